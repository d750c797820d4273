#pragma once
// How native plugins hear of application events without owning the application delegate:
// notifications republished by the application controller and the view controllers, listeners that
// subscribe to the ones they handle, and render-plugin delegates told about the main display
// surface. A listener "handles" a notification when its callback for it is set.

#include <functional>
#include <vector>

#include "Classes/Zorvo/EngineInterface.h"
#include "Platform/iOS/NotificationCenter.h"

extern const char* const kZorvoDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kZorvoDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kZorvoDidReceiveRemoteNotification;
extern const char* const kZorvoDidReceiveLocalNotification;
extern const char* const kZorvoOnOpenURL;
extern const char* const kZorvoInterfaceWillChangeOrientation;
extern const char* const kZorvoInterfaceDidChangeOrientation;

typedef std::function<void(const ios::Notification&)> NotificationHandler;

struct LifeCycleListener
{
    NotificationHandler didFinishLaunching, didBecomeActive, willResignActive, didEnterBackground,
        willEnterForeground, willTerminate;
};

struct AppDelegateListener : LifeCycleListener
{
    NotificationHandler didRegisterForRemoteNotificationsWithDeviceToken,
        didFailToRegisterForRemoteNotificationsWithError, didReceiveRemoteNotification, didReceiveLocalNotification,
        onOpenURL, applicationDidReceiveMemoryWarning, applicationSignificantTimeChange,
        applicationWillChangeStatusBarFrame, applicationWillChangeStatusBarOrientation;
};

struct ViewControllerListener
{
    NotificationHandler viewDidDisappear, viewWillDisappear, viewDidAppear, viewWillAppear,
        interfaceWillChangeOrientation, interfaceDidChangeOrientation;
};

// The listener must stay alive while it is subscribed; its handlers are read when a notification
// arrives. Life-cycle and app-delegate subscriptions last until UnsubscribeListener.
void SubscribeLifeCycleListener(LifeCycleListener* listener);
void SubscribeAppDelegateListener(AppDelegateListener* listener);
void SubscribeViewControllerListener(ViewControllerListener* listener);
void UnsubscribeViewControllerListener(ViewControllerListener* listener);
void UnsubscribeListener(const void* listener);

// A render plugin: remembers the main display surface when it is initialised and subscribes its
// life-cycle handlers then.
class RenderPluginDelegate : public ShellRenderDelegate
{
public:
    ~RenderPluginDelegate() override;
    void MainDisplayInited(void* surface) override;
    void* mainDisplaySurface = nullptr;
    LifeCycleListener lifeCycle;
};

// Hands every call on to its delegates, in order. Life-cycle events reach an element through the
// array and, when the element subscribed itself, through its own subscription as well.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    RenderPluginArrayDelegate();
    std::vector<ShellRenderDelegate*> delegateArray;

    void MainDisplayInited(void* surface) override;
    bool OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    bool OnAfterMainDisplaySurfaceRecreate() override;
    bool RespondsToOnFrameResolved() override;
    void OnFrameResolved() override;
};
