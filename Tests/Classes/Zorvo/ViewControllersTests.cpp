#include <gtest/gtest.h>

#include <vector>

#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/ViewControllers.h"
#include "Classes/Zorvo/ZorvoView.h"
#include "Platform/iOS/Bundle.h"
#include "Platform/iOS/Device.h"
#include "Tests/Support/Shell/FakeShellEngine.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class ViewControllersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ios::SetDeviceProfile(ios::DeviceProfile());
        ios::NotificationCenter::Reset();
        ios::ResetOrientation();
        ios::ResetInfoPlist();
        ResetStatusBarPreferences();
        SetShellEngine(&engine);
        SetAppController(&controller);
        view = std::make_unique<ZorvoView>();
        controller.setWindow(&window);
        controller.setZorvoView(view.get());
        window.bounds = ios::Screen::MainScreen()->Bounds();
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        window.SetRootViewController(nullptr);
        view.reset();
        SetAppController(nullptr);
        SetShellEngine(nullptr);
        ios::NotificationCenter::Reset();
        ios::ResetOrientation();
        ios::ResetInfoPlist();
        ResetStatusBarPreferences();
    }
    FakeShellEngine engine;
    ZorvoAppController controller;
    ios::Window window;
    std::unique_ptr<ZorvoView> view;
};
}

TEST_F(ViewControllersTest, CreateUIChoosesTheControllerForTheRequest)
{
    engine.requestedOrientation = 3;
    controller.createUI();
    ASSERT_NE(controller.rootViewController(), nullptr);
    EXPECT_EQ(controller.rootViewController(), controller.viewControllerForOrientation(3));
    EXPECT_EQ(controller.interfaceOrientation(), 3);
    EXPECT_EQ(controller.rootView(), view.get());
    EXPECT_EQ(controller.rootViewController()->view, view.get());
    EXPECT_TRUE(window.IsKey());
    EXPECT_EQ(view->contentScaleFactor, 2.0);
    EXPECT_EQ(controller.rootViewController()->SupportedInterfaceOrientations(), 8u);

    ZorvoAppController bare;
    LogCapture capture;
    bare.createUI();
    EXPECT_TRUE(capture.Contains("_zorvoView should be inited at this point"));
    EXPECT_TRUE(capture.Contains("_window should be inited at this point"));
    EXPECT_EQ(bare.createRootViewControllerForOrientation(0), nullptr);
    EXPECT_TRUE(capture.Contains("Bad UIInterfaceOrientation provided"));
    EXPECT_EQ(bare.createZorvoViewControllerForOrientation(7), nullptr);
    EXPECT_TRUE(capture.Contains("bad UIInterfaceOrientation provided"));
}

TEST_F(ViewControllersTest, OrientationRequestsSwapTheRootController)
{
    engine.requestedOrientation = 1;
    controller.createUI();
    controller.transitionToViewController(controller.rootViewController());
    ios::ViewController* portrait = controller.rootViewController();
    engine.calls.clear();
    controller.checkOrientationRequest(); // the current orientation: nothing
    EXPECT_EQ(controller.rootViewController(), portrait);
    EXPECT_EQ(engine.CountCalls("FinishRendering"), 0);

    engine.requestedOrientation = 4;
    controller.engineReady = true;
    controller.checkOrientationRequest();
    EXPECT_EQ(controller.rootViewController(), controller.viewControllerForOrientation(4));
    EXPECT_EQ(window.RootViewController(), controller.rootViewController());
    EXPECT_EQ(portrait->view, nullptr);
    EXPECT_EQ(controller.rootViewController()->view, view.get());
    EXPECT_EQ(controller.interfaceOrientation(), 4);
    EXPECT_EQ(ios::StatusBarOrientation(), 4);
    EXPECT_EQ(view->contentOrientation(), 4);
    EXPECT_EQ(view->bounds.width, 667); // laid out for landscape
    EXPECT_EQ(engine.CountCalls("FinishRendering"), 1);

    // Back to autorotation: slot 0, and the interface follows the device.
    ios::RotateDevice(3);
    EXPECT_EQ(ios::StatusBarOrientation(), 4); // the fixed controller does not rotate
    engine.requestedOrientation = 5;
    controller.checkOrientationRequest();
    EXPECT_EQ(controller.rootViewController(), controller.viewControllerForOrientation(0));
    EXPECT_EQ(ios::StatusBarOrientation(), 3);
    EXPECT_EQ(controller.interfaceOrientation(), 3);
    EXPECT_EQ(view->contentOrientation(), 3);

    // The current orientation requested while autorotating switches to the fixed controller.
    engine.requestedOrientation = 3;
    controller.checkOrientationRequest();
    EXPECT_EQ(controller.rootViewController(), controller.viewControllerForOrientation(3));
}

TEST_F(ViewControllersTest, AutorotatingMaskAndTransitionsToUnsupportedOrientations)
{
    engine.requestedOrientation = 5;
    engine.allowedOrientations = 0b0101; // 1 and 3
    controller.createUI();
    ios::ViewController* autorotating = controller.rootViewController();
    EXPECT_EQ(autorotating->SupportedInterfaceOrientations(), 10u);
    controller.transitionToViewController(autorotating);

    int posted = 0;
    std::vector<ios::NotificationCenter::ObserverID> observers;
    for (const char* name : {kZorvoViewWillAppear, kZorvoViewDidAppear, kZorvoViewWillDisappear, kZorvoViewDidDisappear})
        observers.push_back(ios::NotificationCenter::AddObserver(name, [&](const ios::Notification&) { ++posted; }));
    const int before = controller.interfaceOrientation();
    ios::TransitionCoordinator coordinator;
    coordinator.targetQuarterTurns = 2; // to upside down: not allowed
    autorotating->ViewWillTransitionToSize({375, 667}, &coordinator);
    coordinator.Complete();
    EXPECT_EQ(controller.interfaceOrientation(), before);
    EXPECT_EQ(posted, 0);
    ios::RotateDevice(4); // not allowed either
    EXPECT_EQ(ios::StatusBarOrientation(), 1);
    ios::RotateDevice(3);
    EXPECT_EQ(ios::StatusBarOrientation(), 3);
    EXPECT_EQ(posted, 0); // no notification on the size-transition path

    engine.requestedOrientation = 1;
    LogCapture capture;
    autorotating->SupportedInterfaceOrientations();
    EXPECT_TRUE(capture.Contains("ZorvoDefaultViewController should be used only if zorvo is set to autorotate"));
    // The observers count into a local: they go before the tear-down's disappearance posts.
    for (ios::NotificationCenter::ObserverID id : observers)
        ios::NotificationCenter::RemoveObserver(id);
}

TEST_F(ViewControllersTest, FixedControllersSetTheOrientationBeforeAnnouncingTheirAppearance)
{
    engine.requestedOrientation = 1;
    controller.createUI();
    int seen = -1;
    void* sender = nullptr;
    ios::NotificationCenter::AddObserver(kZorvoViewWillAppear, [&](const ios::Notification& n) {
        seen = controller.interfaceOrientation();
        sender = n.object;
    });
    ios::ViewController* upsideDown = controller.createRootViewControllerForOrientation(2);
    window.SetRootViewController(upsideDown);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(sender, controller.rootViewController());
}

TEST_F(ViewControllersTest, StatusBarPreferences)
{
    ZorvoPortraitOnlyViewController vc;
    EXPECT_TRUE(vc.PrefersStatusBarHidden()); // absent: hidden
    EXPECT_EQ(vc.PreferredStatusBarStyle(), 0);
    ResetStatusBarPreferences();
    ios::SetInfoPlistValue("UIStatusBarHidden", "false");
    ios::SetInfoPlistValue("UIStatusBarStyle", "UIStatusBarStyleBlackTranslucent");
    EXPECT_FALSE(vc.PrefersStatusBarHidden());
    EXPECT_EQ(vc.PreferredStatusBarStyle(), 1);
    ios::SetInfoPlistValue("UIStatusBarHidden", "true");
    EXPECT_FALSE(vc.PrefersStatusBarHidden()); // read once
}
