#include "Platform/iOS/NotificationCenter.h"

#include <vector>

namespace ios
{
const char* const kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kApplicationSignificantTimeChangeNotification = "UIApplicationSignificantTimeChangeNotification";
const char* const kApplicationWillChangeStatusBarFrameNotification = "UIApplicationWillChangeStatusBarFrameNotification";
const char* const kApplicationWillChangeStatusBarOrientationNotification =
    "UIApplicationWillChangeStatusBarOrientationNotification";
const char* const kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const kApplicationDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
const char* const kScreenDidConnectNotification = "UIScreenDidConnectNotification";
const char* const kScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";
const char* const kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
const char* const kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
const char* const kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

namespace
{
struct Observer
{
    NotificationCenter::ObserverID id;
    std::string name;
    std::function<void(const Notification&)> callback;
};
// Never destroyed: observers removed during exit still find it.
std::vector<Observer>& gObservers = *new std::vector<Observer>();
NotificationCenter::ObserverID gNextID = 1;
}

NotificationCenter::ObserverID NotificationCenter::AddObserver(const std::string& name,
                                                               std::function<void(const Notification&)> callback)
{
    gObservers.push_back({gNextID, name, std::move(callback)});
    return gNextID++;
}

void NotificationCenter::RemoveObserver(ObserverID id)
{
    std::erase_if(gObservers, [id](const Observer& o) { return o.id == id; });
}

void NotificationCenter::Post(const Notification& notification)
{
    // Observers may add or remove observers while being notified: call a snapshot, skipping any
    // that were removed meanwhile.
    std::vector<ObserverID> ids;
    for (const Observer& o : gObservers)
        if (o.name == notification.name)
            ids.push_back(o.id);
    for (ObserverID id : ids)
    {
        for (const Observer& o : gObservers)
        {
            if (o.id != id)
                continue;
            auto callback = o.callback;
            callback(notification);
            break;
        }
    }
}

void NotificationCenter::Post(const std::string& name, void* object)
{
    Notification n;
    n.name = name;
    n.object = object;
    Post(n);
}

void NotificationCenter::Reset()
{
    gObservers.clear();
}
}
