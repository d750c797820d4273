// The application controller's life cycle: launch builds the window and the views and starts the
// engine without graphics; the first activation starts it with graphics one run-loop turn later;
// deactivation pauses it (unless the game runs in the background) and covers the view with a
// snapshot; termination quits it.

#include "Runtime/Memory/MemoryManager.h"
#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/SplashScreen.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Classes/Zorvo/PluginNotifications.h"
#include "Classes/Zorvo/Sensors.h"
#include "Classes/Zorvo/ZorvoView.h"
#include "Platform/iOS/Assert.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/Screen.h"
#include "Platform/iOS/View.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kAppLifeCycleSource = "Classes/Zorvo/AppController";
}

ZorvoAppController::ZorvoAppController() = default;

void PostAppNotification(const char* name, const std::map<std::string, std::string>& userInfo)
{
    ios::Notification notification;
    notification.name = name;
    notification.object = GetAppController();
    notification.userInfo = userInfo;
    ios::NotificationCenter::Post(notification);
}

std::unique_ptr<ZorvoView> ZorvoAppController::createZorvoView()
{
    return std::make_unique<ZorvoView>();
}

bool ZorvoAppController::DidFinishLaunching()
{
    ConsolePrintf("-> applicationDidFinishLaunching()\n");
    // What the system launched the application for reaches the engine; plugins hear nothing of it.
    if (launchOptions.localNotification)
        GetShellEngine().ReceivedLocalNotification(*launchOptions.localNotification);
    if (launchOptions.remoteNotification)
        GetShellEngine().ReceivedRemoteNotification(*launchOptions.remoteNotification);

    GetShellEngine().StartNoGraphics(ios::BundlePath().c_str());

    selectRenderingAPI();
    ZorvoRenderingView::InitializeForAPI(renderingAPI());

    _ownedWindow = std::make_unique<ios::Window>();
    _ownedWindow->bounds = ios::Screen::MainScreen()->Bounds();
    _ownedWindow->screen = ios::Screen::MainScreen();
    _window = _ownedWindow.get();
    _ownedZorvoView = createZorvoView();
    _zorvoView = _ownedZorvoView.get();
    SetAppRenderingView(_zorvoView);

    DisplayManager::Initialize();
    _mainDisplay = DisplayManager::Instance().mainDisplay();
    if (_mainDisplay != nullptr)
        _mainDisplay->CreateWithWindow(_window, _zorvoView);

    createUI();
    preStartZorvo();
    KeyboardDelegate::Initialize();
    return true;
}

void ZorvoAppController::DidBecomeActive()
{
    ConsolePrintf("-> applicationDidBecomeActive()\n");
    if (_snapshotView)
    {
        _snapshotView->RemoveFromSuperview();
        _snapshotView.reset();
    }
    if (engineReady)
    {
        if (GetShellEngine().IsPaused())
        {
            GetShellEngine().SetPaused(false);
            GetShellEngine().WillResume();
        }
        GetShellEngine().SetFocus(true);
    }
    else if (!startScheduled)
    {
        // The start runs after this callback has returned, once.
        startScheduled = true;
        ios::MainQueue::Async([this] { startZorvo(); });
    }
    resignedActive = false;
}

void ZorvoAppController::startZorvo()
{
    if (engineReady)
    {
        ios::AssertionFailure("[ZorvoAppController startZorvo:] called after Zorvo has been initialized", kAppLifeCycleSource,
                              __LINE__);
        return;
    }
    GetShellEngine().StartGraphics();
    DisplayManager::Instance().UpdateDisplayListInZorvo();
    GetShellEngine().LoadFirstScene();
    showGameUI();
    createDisplayLink();
    GetShellEngine().SetFocus(true);
}

void ZorvoAppController::showGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    if (recreateGLESSurfaceHook)
        recreateGLESSurfaceHook();
    else if (_zorvoView != nullptr)
        _zorvoView->recreateGLESSurface();
    if (_window != nullptr && _rootView != nullptr)
    {
        _window->AddSubview(_rootView);
        _window->SetRootViewController(_rootController);
        _window->BringSubviewToFront(_rootView);
    }
    engineReady = true;
    // The first frame is drawn before anything is shown; its present is skipped.
    firstFrameInProgress = true;
    if (!GetShellEngine().IsPaused())
        produceFrame();
    firstFrameInProgress = false;
    repaint();
}

void ZorvoAppController::WillResignActive()
{
    ConsolePrintf("-> applicationWillResignActive()\n");
    if (engineReady)
    {
        GetShellEngine().FinishFullScreenMovie();
        GetShellEngine().SetFocus(false);
        const int behaviour = GetShellEngine().AppBackgroundBehavior();
        if (behaviour == 0 || behaviour == 1)
        {
            // One more frame, so the game hears of the pause while it is still visible.
            GetShellEngine().WillPause();
            repaint();
            GetShellEngine().SetPaused(true);
            _snapshotView = createSnapshotView();
            if (_snapshotView && _rootView != nullptr)
                _rootView->AddSubview(_snapshotView.get());
        }
    }
    resignedActive = true;
}

std::unique_ptr<ios::View> ZorvoAppController::createSnapshotView()
{
    if (!ios::SystemVersionAtLeast(8, 0) || _rootView == nullptr)
        return nullptr;
    auto snapshot = std::make_unique<ios::View>();
    snapshot->bounds = _rootView->bounds;
    snapshot->contentScaleFactor = _rootView->contentScaleFactor;
    return snapshot;
}

void ZorvoAppController::DidEnterBackground()
{
    ConsolePrintf("-> applicationDidEnterBackground()\n");
}

void ZorvoAppController::WillEnterForeground()
{
    ConsolePrintf("-> applicationWillEnterForeground()\n");
    if (engineReady && _zorvoView != nullptr)
        _zorvoView->recreateGLESSurfaceIfNeeded();
}

void ZorvoAppController::DidReceiveMemoryWarning()
{
    ConsolePrintf("WARNING -> applicationDidReceiveMemoryWarning()\n");
    if (GetMemoryManager().IsInService())
        GetMemoryManager().ReleaseCachedMemory();
}

void ZorvoAppController::WillTerminate()
{
    ConsolePrintf("-> applicationWillTerminate()\n");
    GetShellEngine().Quit();
    StopMotionSensors();
}

void ZorvoAppController::didReceiveLocalNotification(const std::map<std::string, std::string>& notification)
{
    PostAppNotification(kZorvoDidReceiveLocalNotification, notification);
    GetShellEngine().ReceivedLocalNotification(notification);
}

void ZorvoAppController::didReceiveRemoteNotification(const NotificationDictionary& payload)
{
    // The observers' user info carries the payload's top-level texts.
    std::map<std::string, std::string> userInfo;
    for (const auto& entry : payload)
        if (const std::string* text = entry.second.AsString())
            userInfo[entry.first] = *text;
    PostAppNotification(kZorvoDidReceiveRemoteNotification, userInfo);
    GetShellEngine().ReceivedRemoteNotification(payload);
}

void ZorvoAppController::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token)
{
    PostAppNotification(kZorvoDidRegisterForRemoteNotificationsWithDeviceToken, {{"token", token}});
    GetShellEngine().ReceivedDeviceToken(token);
}

void ZorvoAppController::didFailToRegisterForRemoteNotificationsWithError(const std::string& description)
{
    PostAppNotification(kZorvoDidFailToRegisterForRemoteNotificationsWithError, {{"error", description}});
    GetShellEngine().ReceivedRegistrationError(description);
}

bool ZorvoAppController::openURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                                 const std::optional<std::string>& annotation)
{
    std::map<std::string, std::string> info{{"url", url}};
    if (sourceApplication)
        info["sourceApplication"] = *sourceApplication;
    if (annotation)
        info["annotation"] = *annotation;
    PostAppNotification(kZorvoOnOpenURL, info);
    return true;
}
