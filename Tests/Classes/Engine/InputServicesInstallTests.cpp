#include <gtest/gtest.h>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Engine/InputServicesInstall.h"
#include "Classes/Services/FullScreenMovie.h"
#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Classes/Zorvo/TouchInput.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/Screen.h"
#include "Platform/iOS/TextInput.h"
#include "Runtime/Input/InputServices.h"

namespace
{
class InstalledInputServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ios::SetDeviceProfile(ios::DeviceProfile());
        ios::NotificationCenter::Reset();
        ios::ResetKeyboard();
        KeyboardDelegate::Destroy();
        ResetTouches();
        window.bounds = ios::Screen::MainScreen()->Bounds();
        view.bounds = window.bounds;
        window.AddSubview(&view);
        SetAppRenderingView(&view);
        InstallShellInputServices();
    }
    void TearDown() override
    {
        UninstallShellInputServices();
        KeyboardDelegate::Destroy();
        ios::ResetKeyboard();
        SetAppRenderingView(nullptr);
        ios::NotificationCenter::Reset();
    }
    ios::Window window;
    ios::View view;
};
} // namespace

TEST_F(InstalledInputServices, KeyboardOpenedByTheEngineIsTheShellsKeyboard)
{
    OnScreenKeyboardArguments arguments;
    arguments.text = "start";
    arguments.placeholder = "name";
    arguments.autocorrection = true;
    std::unique_ptr<OnScreenKeyboard> keyboard = GetKeyboardService().Open(arguments);
    ASSERT_NE(keyboard, nullptr);
    DeliverDeferredKeyboardShow();
    EXPECT_TRUE(keyboard->IsActive());
    EXPECT_EQ(KeyboardDelegate::Instance().textField.placeholder, "name");
    ios::TypeText(" more");
    EXPECT_EQ(keyboard->GetText(), "start more");
    keyboard->SetText("replaced");
    EXPECT_EQ(GetKeyboardText(), "replaced");
    ios::PressReturn();
    EXPECT_TRUE(keyboard->IsDone());
    EXPECT_FALSE(keyboard->WasCanceled());
    EXPECT_FALSE(keyboard->IsActive());
    keyboard->SetActive(true);
    EXPECT_TRUE(keyboard->IsActive());
    keyboard->SetActive(false);
    EXPECT_FALSE(keyboard->IsActive());
}

// The repaint's deferred UI events show the keyboard that script code opened since the last one:
// the shell's text field becomes first responder and takes what is typed.
TEST_F(InstalledInputServices, TheEnginesDeferredUIEventsShowTheOpenedKeyboard)
{
    InstallEngineShellEngine();
    OnScreenKeyboardArguments arguments;
    arguments.text = "Zhao";
    std::unique_ptr<OnScreenKeyboard> keyboard = GetKeyboardService().Open(arguments);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(IsKeyboardShowDeferred());
    EXPECT_EQ(ios::FirstResponder(), nullptr);
    GetShellEngine().DeliverDeferredUIEvents();
    EXPECT_FALSE(IsKeyboardShowDeferred());
    EXPECT_TRUE(keyboard->IsActive());
    ASSERT_NE(ios::FirstResponder(), nullptr);
    ios::TypeText("Yun");
    EXPECT_EQ(keyboard->GetText(), "ZhaoYun");
    // Nothing more is deferred: a second delivery changes nothing.
    GetShellEngine().DeliverDeferredUIEvents();
    EXPECT_TRUE(keyboard->IsActive());
}

TEST_F(InstalledInputServices, TouchesAndMovies)
{
    EXPECT_EQ(GetTouchService().GetTouchCount(), 0u);
    TouchState touch;
    EXPECT_FALSE(GetTouchService().GetTouch(0, touch));
    const uint8_t black[4] = {0, 0, 0, 255};
    // Nothing starts for an empty path.
    EXPECT_FALSE(GetMovieService().PlayFullScreenMovie("", black, 3, 1));
    EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
}
