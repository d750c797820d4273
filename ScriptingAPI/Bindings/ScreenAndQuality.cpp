#include "ScriptingAPI/Bindings/ScreenAndQuality.h"

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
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

Ref<Array<Ref<String>>> QualitySettings::get_names()
{
    return ZORVO_ICALL(Ref<Array<Ref<String>>>(), "ZorvoEngine.QualitySettings::get_names()")();
}
int32_t QualitySettings::GetQualityLevel()
{
    return ZORVO_ICALL(int32_t(), "ZorvoEngine.QualitySettings::GetQualityLevel()")();
}
void QualitySettings::IncreaseLevel(bool applyExpensiveChanges)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.QualitySettings::IncreaseLevel(System.Boolean)")(applyExpensiveChanges ? 1 : 0);
}
int32_t QualitySettings::get_activeColorSpace()
{
    return ZORVO_ICALL(int32_t(), "ZorvoEngine.QualitySettings::get_activeColorSpace()")();
}
void QualitySettings::DecreaseLevel(bool applyExpensiveChanges)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.QualitySettings::DecreaseLevel(System.Boolean)")(applyExpensiveChanges ? 1 : 0);
}

namespace
{
int32_t Screen_get_width() { return GetScreenManager().Width(); }
int32_t Screen_get_height() { return GetScreenManager().Height(); }
float Screen_get_dpi() { return GetScreenManager().Dpi(); }
int32_t Screen_get_fullScreen() { return GetScreenManager().FullscreenState() ? 1 : 0; }

// A new request is queued only when it differs from the pending one, or from the state when none is pending.
void Screen_set_fullScreen(int32_t value)
{
    ScreenManager& screen = GetScreenManager();
    const int flag = value != 0 ? 1 : 0;
    const int requested = screen.GetRequestedFullscreen();
    const int current = requested != -1 ? requested : (screen.FullscreenState() ? 1 : 0);
    if (flag != current)
        screen.QueueFullscreen(flag);
}

int32_t Screen_get_orientation() { return GetScreenManager().Orientation(); }
void Screen_set_sleepTimeout(int32_t value) { GetScreenManager().ChangeSleepTimeout(value); }

Ref<Array<Ref<String>>> Quality_get_names()
{
    const std::vector<std::string> names = GetQualitySettings().GetQualityNames();
    Ref<Array<Ref<String>>> array = Array<Ref<String>>::New(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = ScriptingStringNew(names[i].c_str());
    return array;
}
int32_t Quality_GetQualityLevel() { return GetQualitySettings().GetQualityLevel(); }
void Quality_IncreaseLevel(int32_t applyExpensive)
{
    ::QualitySettings& q = GetQualitySettings();
    q.SetQualityLevel(q.GetQualityLevel() + 1, applyExpensive != 0);
}
void Quality_DecreaseLevel(int32_t applyExpensive)
{
    ::QualitySettings& q = GetQualitySettings();
    q.SetQualityLevel(q.GetQualityLevel() - 1, applyExpensive != 0);
}
// Without player settings (before they load) the colour space is gamma.
int32_t Quality_get_activeColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetDesiredColorSpace() : 0;
}
} // namespace

void RegisterScreenAndQualityInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Screen::get_width", &Screen_get_width);
    RegisterTypedInternalCall("ZorvoEngine.Screen::get_height", &Screen_get_height);
    RegisterTypedInternalCall("ZorvoEngine.Screen::get_dpi", &Screen_get_dpi);
    RegisterTypedInternalCall("ZorvoEngine.Screen::get_fullScreen", &Screen_get_fullScreen);
    RegisterTypedInternalCall("ZorvoEngine.Screen::set_fullScreen", &Screen_set_fullScreen);
    RegisterTypedInternalCall("ZorvoEngine.Screen::get_orientation", &Screen_get_orientation);
    RegisterTypedInternalCall("ZorvoEngine.Screen::set_sleepTimeout", &Screen_set_sleepTimeout);
    RegisterTypedInternalCall("ZorvoEngine.QualitySettings::get_names", &Quality_get_names);
    RegisterTypedInternalCall("ZorvoEngine.QualitySettings::GetQualityLevel", &Quality_GetQualityLevel);
    RegisterTypedInternalCall("ZorvoEngine.QualitySettings::IncreaseLevel", &Quality_IncreaseLevel);
    RegisterTypedInternalCall("ZorvoEngine.QualitySettings::DecreaseLevel", &Quality_DecreaseLevel);
    RegisterTypedInternalCall("ZorvoEngine.QualitySettings::get_activeColorSpace", &Quality_get_activeColorSpace);
}
} // namespace ZorvoEngine
