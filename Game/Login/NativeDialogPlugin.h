#pragma once
// The native-dialog plugin as the game sees it: twenty events that components attach handlers to
// (one handler per owner and event), the application icon's badge number and the registration for
// remote notifications. The device's events arrive by name on the frame after through Raise; the
// two requests go to the device's plugin (or to hooks a test installs), only on the iOS player
// (platform 8).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Game
{
enum class NativeDialogEvent : int32_t
{
    // No data.
    AlertCancelled,
    AlertDismissed,
    RateLater,
    RateNever,
    LocalNotificationsCleared,
    // One text.
    AlertButtonClicked,
    PromptTextEntered,
    RateAccepted,
    RemoteRegistrationFailed,
    LocalNotificationScheduled,
    LocalNotificationCancelled,
    ShareFinished,
    ShareFailed,
    UrlOpened,
    // Two texts.
    PromptButtonClicked,
    // The notification's data.
    RemoteNotificationReceived,
    RemoteNotificationAtLaunch,
    LocalNotificationReceived,
    LocalNotificationAtLaunch,
    // The device token.
    RemoteRegistrationSucceeded,
    Count
};

struct NativeDialogArgs
{
    std::vector<std::string> texts;
    std::map<std::string, std::string> data;
};

class NativeDialogPlugin
{
public:
    static constexpr int32_t kEventCount = static_cast<int32_t>(NativeDialogEvent::Count);
    // Remote notification types.
    static constexpr int32_t kAlert = 1;
    static constexpr int32_t kBadge = 2;
    static constexpr int32_t kSound = 4;

    using Handler = std::function<void(const NativeDialogArgs&)>;

    static NativeDialogPlugin& Get();

    // An owner's handler for an event; adding again for the same owner adds a second one.
    void AddHandler(NativeDialogEvent event, const void* owner, Handler handler);
    // Removes every handler of that owner for the event.
    void RemoveHandler(NativeDialogEvent event, const void* owner);
    int32_t HandlerCount(NativeDialogEvent event) const;
    // Called by the platform side: runs the event's handlers in the order they were added.
    void Raise(NativeDialogEvent event, const NativeDialogArgs& args = {});

    void SetBadgeNumber(int32_t number);
    void RegisterRemoteNotifications(int32_t typeMask);

    // Replace the device's badge and registration (tests); absent, the device's plugin serves them.
    std::function<void(int32_t)> badgeHook;
    std::function<void(int32_t)> registerHook;

    // Forgets every handler and hook (tests).
    void Reset();

private:
    struct Entry
    {
        const void* owner;
        Handler handler;
    };
    std::vector<Entry> m_Handlers[kEventCount];
};

const char* NativeDialogEventName(NativeDialogEvent event);
} // namespace Game
