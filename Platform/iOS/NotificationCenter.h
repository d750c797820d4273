#pragma once
// The default notification centre: observers register a callback for a notification name and
// receive every notification of that name posted afterwards, in the order they registered.

#include <functional>
#include <map>
#include <string>

namespace ios
{
struct Notification
{
    std::string name;
    void* object = nullptr;                      // the sender, e.g. a Screen
    std::map<std::string, std::string> userInfo; // optional details
};

// Names of the platform's notifications.
extern const char* const kApplicationDidFinishLaunchingNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationSignificantTimeChangeNotification;
extern const char* const kApplicationWillChangeStatusBarFrameNotification;
extern const char* const kApplicationWillChangeStatusBarOrientationNotification;
extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationWillTerminateNotification;
extern const char* const kApplicationDidReceiveMemoryWarningNotification;
extern const char* const kScreenDidConnectNotification;
extern const char* const kScreenDidDisconnectNotification;
extern const char* const kKeyboardWillShowNotification;
extern const char* const kKeyboardDidShowNotification;
extern const char* const kKeyboardWillHideNotification;
extern const char* const kKeyboardDidHideNotification;
extern const char* const kKeyboardDidChangeFrameNotification;
extern const char* const kDeviceOrientationDidChangeNotification;

class NotificationCenter
{
public:
    typedef int ObserverID;
    static ObserverID AddObserver(const std::string& name, std::function<void(const Notification&)> callback);
    static void RemoveObserver(ObserverID id);
    static void Post(const Notification& notification);
    static void Post(const std::string& name, void* object = nullptr);
    static void Reset();
};
}
