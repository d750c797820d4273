#include "Classes/Zorvo/PluginNotifications.h"

#include <map>

const char* const kZorvoDidRegisterForRemoteNotificationsWithDeviceToken =
    "kZorvoDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kZorvoDidFailToRegisterForRemoteNotificationsWithError =
    "kZorvoDidFailToRegisterForRemoteNotificationsWithError";
const char* const kZorvoDidReceiveRemoteNotification = "kZorvoDidReceiveRemoteNotification";
const char* const kZorvoDidReceiveLocalNotification = "kZorvoDidReceiveLocalNotification";
const char* const kZorvoOnOpenURL = "kZorvoOnOpenURL";
const char* const kZorvoInterfaceWillChangeOrientation = "kZorvoInterfaceWillChangeOrientation";
const char* const kZorvoInterfaceDidChangeOrientation = "kZorvoInterfaceDidChangeOrientation";

extern const char* const kZorvoViewWillAppear;
extern const char* const kZorvoViewDidAppear;
extern const char* const kZorvoViewWillDisappear;
extern const char* const kZorvoViewDidDisappear;

namespace
{
// The observers added for each subscribed listener, so that they can be removed again.
std::map<const void*, std::vector<ios::NotificationCenter::ObserverID>>& Subscriptions()
{
    static std::map<const void*, std::vector<ios::NotificationCenter::ObserverID>> subscriptions;
    return subscriptions;
}

// Observes the name when the handler is set; the handler is looked up when the notification comes,
// through the member pointer, so the listener may change it later.
template <class Listener>
void Observe(Listener* listener, NotificationHandler Listener::*handler, const char* name)
{
    if (!(listener->*handler))
        return;
    ios::NotificationCenter::ObserverID id = ios::NotificationCenter::AddObserver(
        name, [listener, handler](const ios::Notification& n) {
            if (listener->*handler)
                (listener->*handler)(n);
        });
    Subscriptions()[listener].push_back(id);
}
}

void SubscribeLifeCycleListener(LifeCycleListener* listener)
{
    typedef LifeCycleListener L;
    Observe<L>(listener, &L::didFinishLaunching, ios::kApplicationDidFinishLaunchingNotification);
    Observe<L>(listener, &L::didBecomeActive, ios::kApplicationDidBecomeActiveNotification);
    Observe<L>(listener, &L::willResignActive, ios::kApplicationWillResignActiveNotification);
    Observe<L>(listener, &L::didEnterBackground, ios::kApplicationDidEnterBackgroundNotification);
    Observe<L>(listener, &L::willEnterForeground, ios::kApplicationWillEnterForegroundNotification);
    Observe<L>(listener, &L::willTerminate, ios::kApplicationWillTerminateNotification);
}

void SubscribeAppDelegateListener(AppDelegateListener* listener)
{
    typedef AppDelegateListener A;
    SubscribeLifeCycleListener(listener);
    Observe<A>(listener, &A::didRegisterForRemoteNotificationsWithDeviceToken,
               kZorvoDidRegisterForRemoteNotificationsWithDeviceToken);
    Observe<A>(listener, &A::didFailToRegisterForRemoteNotificationsWithError,
               kZorvoDidFailToRegisterForRemoteNotificationsWithError);
    Observe<A>(listener, &A::didReceiveRemoteNotification, kZorvoDidReceiveRemoteNotification);
    Observe<A>(listener, &A::didReceiveLocalNotification, kZorvoDidReceiveLocalNotification);
    Observe<A>(listener, &A::onOpenURL, kZorvoOnOpenURL);
    Observe<A>(listener, &A::applicationDidReceiveMemoryWarning, ios::kApplicationDidReceiveMemoryWarningNotification);
    Observe<A>(listener, &A::applicationSignificantTimeChange, ios::kApplicationSignificantTimeChangeNotification);
    Observe<A>(listener, &A::applicationWillChangeStatusBarFrame,
               ios::kApplicationWillChangeStatusBarFrameNotification);
    Observe<A>(listener, &A::applicationWillChangeStatusBarOrientation,
               ios::kApplicationWillChangeStatusBarOrientationNotification);
}

void SubscribeViewControllerListener(ViewControllerListener* listener)
{
    typedef ViewControllerListener V;
    Observe<V>(listener, &V::viewDidDisappear, kZorvoViewDidDisappear);
    Observe<V>(listener, &V::viewWillDisappear, kZorvoViewWillDisappear);
    Observe<V>(listener, &V::viewDidAppear, kZorvoViewDidAppear);
    Observe<V>(listener, &V::viewWillAppear, kZorvoViewWillAppear);
    Observe<V>(listener, &V::interfaceWillChangeOrientation, kZorvoInterfaceWillChangeOrientation);
    Observe<V>(listener, &V::interfaceDidChangeOrientation, kZorvoInterfaceDidChangeOrientation);
}

void UnsubscribeViewControllerListener(ViewControllerListener* listener)
{
    UnsubscribeListener(listener);
}

void UnsubscribeListener(const void* listener)
{
    auto it = Subscriptions().find(listener);
    if (it == Subscriptions().end())
        return;
    for (ios::NotificationCenter::ObserverID id : it->second)
        ios::NotificationCenter::RemoveObserver(id);
    Subscriptions().erase(it);
}

RenderPluginDelegate::~RenderPluginDelegate()
{
    UnsubscribeListener(&lifeCycle);
}

void RenderPluginDelegate::MainDisplayInited(void* surface)
{
    mainDisplaySurface = surface;
    SubscribeLifeCycleListener(&lifeCycle);
}

RenderPluginArrayDelegate::RenderPluginArrayDelegate()
{
    // The array's own life-cycle handlers hand each event on to the elements that handle it.
    auto forward = [this](NotificationHandler LifeCycleListener::*handler) {
        return [this, handler](const ios::Notification& n) {
            for (ShellRenderDelegate* element : delegateArray)
                if (auto* plugin = dynamic_cast<RenderPluginDelegate*>(element); plugin && plugin->lifeCycle.*handler)
                    (plugin->lifeCycle.*handler)(n);
        };
    };
    lifeCycle.didBecomeActive = forward(&LifeCycleListener::didBecomeActive);
    lifeCycle.willResignActive = forward(&LifeCycleListener::willResignActive);
    lifeCycle.didEnterBackground = forward(&LifeCycleListener::didEnterBackground);
    lifeCycle.willEnterForeground = forward(&LifeCycleListener::willEnterForeground);
    lifeCycle.willTerminate = forward(&LifeCycleListener::willTerminate);
}

void RenderPluginArrayDelegate::MainDisplayInited(void* surface)
{
    RenderPluginDelegate::MainDisplayInited(surface);
    for (ShellRenderDelegate* element : delegateArray)
        element->MainDisplayInited(surface);
}

bool RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    bool handled = false;
    for (ShellRenderDelegate* element : delegateArray)
        handled = element->OnBeforeMainDisplaySurfaceRecreate(params) || handled;
    return handled;
}

bool RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    bool handled = false;
    for (ShellRenderDelegate* element : delegateArray)
        handled = element->OnAfterMainDisplaySurfaceRecreate() || handled;
    return handled;
}

bool RenderPluginArrayDelegate::RespondsToOnFrameResolved()
{
    return true;
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    for (ShellRenderDelegate* element : delegateArray)
        if (element->RespondsToOnFrameResolved())
            element->OnFrameResolved();
}
