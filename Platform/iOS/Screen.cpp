#include "Platform/iOS/Screen.h"

#include <algorithm>
#include <cmath>

#include "Platform/iOS/Device.h"
#include "Platform/iOS/NotificationCenter.h"

namespace ios
{
namespace
{
std::unique_ptr<Screen> gMain;
std::vector<std::unique_ptr<Screen>> gExternal;
}

Screen::Screen(Size pointSize, double scale, double nativeScale)
    : m_PointSize(pointSize), m_Scale(scale), m_NativeScale(nativeScale)
{
    m_PreferredMode.size = {std::round(pointSize.width * nativeScale), std::round(pointSize.height * nativeScale)};
    m_CurrentMode = m_PreferredMode;
}

Screen* Screen::MainScreen()
{
    if (!gMain)
    {
        const DeviceProfile& p = GetDeviceProfile();
        gMain = std::make_unique<Screen>(Size{p.screenWidthPoints, p.screenHeightPoints}, p.screenScale,
                                         p.screenNativeScale);
    }
    return gMain.get();
}

std::vector<Screen*> Screen::Screens()
{
    std::vector<Screen*> result{MainScreen()};
    for (auto& s : gExternal)
        result.push_back(s.get());
    return result;
}

Screen* Screen::Connect(Size pointSize, double scale)
{
    gExternal.push_back(std::make_unique<Screen>(pointSize, scale, scale));
    Screen* screen = gExternal.back().get();
    NotificationCenter::Post(kScreenDidConnectNotification, screen);
    return screen;
}

void Screen::Disconnect(Screen* screen)
{
    auto it = std::find_if(gExternal.begin(), gExternal.end(), [screen](auto& s) { return s.get() == screen; });
    if (it == gExternal.end())
        return;
    // Observers see the screen while it still exists.
    NotificationCenter::Post(kScreenDidDisconnectNotification, screen);
    gExternal.erase(it);
}

void Screen::Reset()
{
    gExternal.clear();
    gMain.reset();
}
}
