#include "ScriptingAPI/Bindings/ScreenBindings.h"

#include "Runtime/Player/ScreenManager.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

int32_t Screen::get_width() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Screen::get_width()")(); }
int32_t Screen::get_height() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Screen::get_height()")(); }
float Screen::get_dpi() { return ZORVO_ICALL(float(), "ZorvoEngine.Screen::get_dpi()")(); }
bool Screen::get_fullScreen() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Screen::get_fullScreen()")() != 0; }
void Screen::set_fullScreen(bool value)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.Screen::set_fullScreen(System.Boolean)")(value ? 1 : 0);
}
int32_t Screen::get_orientation() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Screen::get_orientation()")(); }
void Screen::set_sleepTimeout(int32_t value)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.Screen::set_sleepTimeout(System.Int32)")(value);
}

namespace
{
// Without a screen (a player started without one) the screen reads as empty and requests go nowhere.
int32_t Screen_get_width() { return GetScreenManagerPtr() != nullptr ? GetScreenManager().Width() : 0; }
int32_t Screen_get_height() { return GetScreenManagerPtr() != nullptr ? GetScreenManager().Height() : 0; }
float Screen_get_dpi() { return GetScreenManagerPtr() != nullptr ? GetScreenManager().Dpi() : 0.0f; }
int32_t Screen_get_fullScreen() { return GetScreenManagerPtr() != nullptr && GetScreenManager().FullscreenState() ? 1 : 0; }

// A new request is queued only when it differs from the pending one, or from the state when none is pending.
void Screen_set_fullScreen(int32_t value)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    const int flag = value != 0 ? 1 : 0;
    const int requested = screen->GetRequestedFullscreen();
    const int current = requested != -1 ? requested : (screen->FullscreenState() ? 1 : 0);
    if (flag != current)
        screen->QueueFullscreen(flag);
}

int32_t Screen_get_orientation() { return GetScreenManagerPtr() != nullptr ? GetScreenManager().Orientation() : 0; }
void Screen_set_sleepTimeout(int32_t value)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->ChangeSleepTimeout(value);
}
} // namespace

void RegisterScreenInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Screen::get_width", &Screen_get_width);
    RegisterTypedInternalCall("ZorvoEngine.Screen::get_height", &Screen_get_height);
    RegisterTypedInternalCall("ZorvoEngine.Screen::get_dpi", &Screen_get_dpi);
    RegisterTypedInternalCall("ZorvoEngine.Screen::get_fullScreen", &Screen_get_fullScreen);
    RegisterTypedInternalCall("ZorvoEngine.Screen::set_fullScreen", &Screen_set_fullScreen);
    RegisterTypedInternalCall("ZorvoEngine.Screen::get_orientation", &Screen_get_orientation);
    RegisterTypedInternalCall("ZorvoEngine.Screen::set_sleepTimeout", &Screen_set_sleepTimeout);
}
} // namespace ZorvoEngine
