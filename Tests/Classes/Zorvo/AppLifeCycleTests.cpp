// The application controller's life cycle over the fake engine, on the headless driver.

#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/SplashScreen.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Classes/Zorvo/PluginNotifications.h"
#include "Classes/Zorvo/ZorvoView.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/Bundle.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/GLContext.h"
#include "Platform/iOS/HeadlessDriver.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"
#include "Tests/Support/Shell/FakeShellEngine.h"
#include "Tests/Support/Shell/ShellFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The shell's fixture, with the application's own state and its bundle folder.
class AppLifeCycleTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ios::Application::Reset();
        ios::SetBundlePath("/bundle");
        ShellFixture::SetUp();
        engine.wantedAPIs = {apiOpenGLES3};
    }

    void TearDown() override
    {
        ResetSplashScreenState();
        KeyboardDelegate::Destroy();
        ShellFixture::TearDown();
        ios::Application::Reset();
        ios::ResetInfoPlist();
    }

    // The calls from the first one with the name on.
    std::vector<std::string> CallsFrom(const std::string& first) const
    {
        auto it = std::find(engine.calls.begin(), engine.calls.end(), first);
        return std::vector<std::string>(it, engine.calls.end());
    }

    std::vector<std::string> Posted(const char* name)
    {
        std::vector<std::string> seen;
        ios::NotificationCenter::AddObserver(name, [&seen, this](const ios::Notification& n) {
            seen.push_back(n.name);
            EXPECT_EQ(n.object, &controller);
        });
        return seen;
    }
};
}

TEST_F(AppLifeCycleTest, LaunchStartsWithoutGraphicsAndTheFirstActivationStartsTheEngineOnceATurnLater)
{
    controller.launchOptions.remoteNotification = NotificationDictionary{{"aps", "x"}};
    int remotePosts = 0;
    ios::NotificationCenter::AddObserver(kZorvoDidReceiveRemoteNotification,
                                         [&](const ios::Notification&) { ++remotePosts; });
    testing::internal::CaptureStdout();
    ios::Application::Launch(&controller);
    // A second activation before the start has run schedules nothing more.
    ios::Application::ResignActive();
    ios::Application::BecomeActive();
    EXPECT_EQ(engine.CountCalls("StartGraphics"), 0);
    EXPECT_NE(SplashScreen::Instance(), nullptr);
    EXPECT_FALSE(controller.engineReady);

    ios::MainQueue::Drain();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"
                       "-> applicationWillResignActive()\n-> applicationDidBecomeActive()\n");

    EXPECT_EQ(remotePosts, 0); // the launch payload goes to the engine only
    ASSERT_GE(engine.calls.size(), 2u);
    EXPECT_EQ(engine.calls[0], "ReceivedRemoteNotification");
    EXPECT_EQ(engine.calls[1], "StartNoGraphics(/bundle)");
    EXPECT_EQ(engine.CountCalls("StartGraphics"), 1);
    EXPECT_EQ(engine.CountCalls("LoadFirstScene"), 1);
    EXPECT_TRUE(controller.engineReady);
    EXPECT_TRUE(controller.graphicsReady);
    ASSERT_NE(controller.displayLink(), nullptr);
    EXPECT_EQ(engine.calls.back(), "SetFocus(1)");
    // The first frame was drawn inside showGameUI and the repaint followed at once.
    EXPECT_EQ(engine.CountCalls("RunFrame"), 2);
    std::vector<std::string> start = CallsFrom("StartGraphics");
    EXPECT_LT(std::find(start.begin(), start.end(), "UpdateDisplayList"),
              std::find(start.begin(), start.end(), "LoadFirstScene"));
    // The splash screen made way for the game view.
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(controller.window()->RootViewController(), controller.rootViewController());
    EXPECT_EQ(controller.window()->subviews.back(), controller.rootView());
    EXPECT_TRUE(KeyboardDelegate::Exists());

    // Frames follow on the display link.
    ios::HeadlessDriver::Instance().StepRefresh(4);
    EXPECT_GT(engine.CountCalls("RunFrame"), 2);

    // A later activation never starts the engine again.
    LogCapture capture;
    ios::Application::ResignActive();
    ios::Application::BecomeActive();
    ios::MainQueue::Drain();
    EXPECT_EQ(engine.CountCalls("StartGraphics"), 1);
    EXPECT_FALSE(capture.Contains("called after Zorvo has been initialized"));
    controller.startZorvo();
    EXPECT_TRUE(capture.Contains("[ZorvoAppController startZorvo:] called after Zorvo has been initialized"));
}

TEST_F(AppLifeCycleTest, ResigningBeforeTheFirstActivationOnlyMarksTheApplicationInactive)
{
    testing::internal::CaptureStdout();
    controller.DidFinishLaunching();
    engine.calls.clear();
    controller.WillResignActive();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(controller.resignedActive);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(controller.snapshotView(), nullptr);
}

TEST_F(AppLifeCycleTest, DeactivationPausesOnlyForTheBackgroundBehavioursThatAskForIt)
{
    for (int behaviour : {0, 1, 2})
    {
        SCOPED_TRACE(behaviour);
        TearDown();
        SetUp();
        engine.backgroundBehavior = behaviour;
        ios::Application::Launch(&controller);
        ios::MainQueue::Drain();
        engine.calls.clear();
        ios::Application::ResignActive();
        const bool pauses = behaviour != 2;
        ASSERT_GE(engine.calls.size(), 2u);
        EXPECT_EQ(engine.calls[0], "FinishFullScreenMovie");
        EXPECT_EQ(engine.calls[1], "SetFocus(0)");
        if (pauses)
        {
            // The game runs one more frame, hearing of the pause, before the engine is paused.
            std::vector<std::string> rest = CallsFrom("WillPause");
            ASSERT_EQ(rest.size() + 2, engine.calls.size());
            EXPECT_NE(std::find(rest.begin(), rest.end(), "RunFrame"), rest.end());
            EXPECT_EQ(rest.back(), "SetPaused(1)");
        }
        else
            EXPECT_EQ(engine.calls.size(), 2u);
        EXPECT_TRUE(controller.resignedActive);
        EXPECT_EQ(controller.snapshotView() != nullptr, pauses);
        if (pauses)
        {
            EXPECT_EQ(controller.snapshotView()->superview, controller.rootView());
        }

        // Inactive: ticks repaint nothing.
        const int frames = engine.CountCalls("RunFrame");
        ios::HeadlessDriver::Instance().StepRefresh(4);
        EXPECT_EQ(engine.CountCalls("RunFrame"), frames);

        engine.calls.clear();
        ios::Application::BecomeActive();
        EXPECT_EQ(controller.snapshotView(), nullptr);
        EXPECT_FALSE(controller.resignedActive);
        if (pauses)
            EXPECT_EQ(engine.calls, (std::vector<std::string>{"SetPaused(0)", "WillResume", "SetFocus(1)"}));
        else
            EXPECT_EQ(engine.calls, (std::vector<std::string>{"SetFocus(1)"}));
    }
}

TEST_F(AppLifeCycleTest, TerminationQuitsTheEngine)
{
    testing::internal::CaptureStdout();
    ios::Application::Launch(&controller);
    ios::MainQueue::Drain();
    ios::Application::Terminate();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("-> applicationWillTerminate()\n"), std::string::npos);
    EXPECT_EQ(engine.calls.back(), "Quit");
}

TEST_F(AppLifeCycleTest, SystemCallbacksArePublishedForPluginsAndHandedToTheEngine)
{
    AppDelegateListener listener;
    std::vector<ios::Notification> opened;
    listener.onOpenURL = [&](const ios::Notification& n) { opened.push_back(n); };
    SubscribeAppDelegateListener(&listener);

    EXPECT_TRUE(controller.openURL("myapp://x", std::nullopt, std::string("note")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].userInfo, (std::map<std::string, std::string>{{"url", "myapp://x"}, {"annotation", "note"}}));
    EXPECT_EQ(opened[0].object, &controller);
    EXPECT_EQ(engine.calls, std::vector<std::string>{}); // the URL does not reach the engine

    // A listener with only the URL handler hears of nothing else.
    controller.didReceiveLocalNotification({{"alertBody", "hi"}});
    controller.didReceiveRemoteNotification(NotificationDictionary{{"aps", "x"}});
    controller.didRegisterForRemoteNotificationsWithDeviceToken("token");
    controller.didFailToRegisterForRemoteNotificationsWithError("");
    ios::NotificationCenter::Post(ios::kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(engine.localNotifications.size(), 1u);
    EXPECT_EQ(engine.remoteNotifications.size(), 1u);
    EXPECT_EQ(engine.deviceToken, "token");
    EXPECT_EQ(engine.registrationError, "unknown error");

    UnsubscribeListener(&listener);
    controller.openURL("myapp://y", std::string("com.example"), std::nullopt);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(AppLifeCycleTest, RenderPluginArrayHandsEveryCallToItsDelegates)
{
    struct Plugin : RenderPluginDelegate
    {
        int active = 0;
        Plugin() { lifeCycle.didBecomeActive = [this](const ios::Notification&) { ++active; }; }
    } plugin;
    struct FrameOnly : ShellRenderDelegate
    {
        int resolved = 0, inited = 0;
        bool RespondsToOnFrameResolved() override { return true; }
        void OnFrameResolved() override { ++resolved; }
    } frameOnly;
    RenderPluginArrayDelegate array;
    array.delegateArray = {&plugin, &frameOnly};
    int surface = 0;
    array.MainDisplayInited(&surface);
    EXPECT_EQ(array.mainDisplaySurface, &surface);
    EXPECT_EQ(plugin.mainDisplaySurface, &surface);

    // The element hears the event through its own subscription and from the array.
    ios::NotificationCenter::Post(ios::kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(plugin.active, 2);

    EXPECT_TRUE(array.RespondsToOnFrameResolved());
    array.OnFrameResolved();
    EXPECT_EQ(frameOnly.resolved, 1);
}
