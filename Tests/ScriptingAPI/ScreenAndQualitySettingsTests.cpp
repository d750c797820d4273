#include "ScriptingAPI/Bindings/QualitySettingsBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"

#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Utilities/PlatformSettings.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;

TEST(ScreenBindings, SizeDpiAndFullScreenRequests)
{
    // SetScreenManager takes ownership and deletes the manager it replaces.
    ScreenManagerHeadless& headless = *new ScreenManagerHeadless(640, 1136, 326.0f);
    SetScreenManager(&headless);
    EXPECT_EQ(Screen::get_width(), 640);
    EXPECT_EQ(Screen::get_height(), 1136);
    EXPECT_EQ(Screen::get_dpi(), 326.0f);

    const bool state = Screen::get_fullScreen();
    EXPECT_EQ(headless.GetRequestedFullscreen(), -1);
    Screen::set_fullScreen(state); // same as the state: nothing requested
    EXPECT_EQ(headless.GetRequestedFullscreen(), -1);
    Screen::set_fullScreen(!state);
    EXPECT_EQ(headless.GetRequestedFullscreen(), state ? 0 : 1);
    Screen::set_fullScreen(!state); // same as the pending request
    EXPECT_EQ(headless.GetRequestedFullscreen(), state ? 0 : 1);
    Screen::set_fullScreen(state);
    EXPECT_EQ(headless.GetRequestedFullscreen(), state ? 1 : 0);
    SetScreenManager(nullptr);
}

// A player without a screen: the calls answer an empty screen and requests are dropped.
TEST(ScreenBindings, WithoutAScreenNothingFails)
{
    SetScreenManager(nullptr);
    Screen::set_sleepTimeout(-1);
    Screen::set_fullScreen(true);
    EXPECT_EQ(Screen::get_width(), 0);
    EXPECT_EQ(Screen::get_height(), 0);
    EXPECT_EQ(Screen::get_dpi(), 0.0f);
    EXPECT_FALSE(Screen::get_fullScreen());
    EXPECT_EQ(Screen::get_orientation(), 0);
}

TEST(QualityBindings, NamesAndLevelSteps)
{
    ::QualitySettings& q = GetQualitySettings();
    const auto names = ZorvoEngine::QualitySettings::get_names();
    ASSERT_EQ(names->GetLength(), static_cast<int32_t>(q.GetQualityNames().size()));
    ASSERT_GT(names->GetLength(), 1);
    EXPECT_EQ((*names)[0]->ToUtf8(), q.GetQualityNames()[0]);

    q.SetQualityLevel(0, false);
    ZorvoEngine::QualitySettings::DecreaseLevel(); // clamped at the first level
    EXPECT_EQ(ZorvoEngine::QualitySettings::GetQualityLevel(), 0);
    ZorvoEngine::QualitySettings::IncreaseLevel();
    EXPECT_EQ(ZorvoEngine::QualitySettings::GetQualityLevel(), 1);
    for (int i = 0; i < names->GetLength() + 2; ++i)
        ZorvoEngine::QualitySettings::IncreaseLevel(true);
    EXPECT_EQ(ZorvoEngine::QualitySettings::GetQualityLevel(), names->GetLength() - 1);
}
