#pragma once
// The device side of the native-dialog plugin: the application icon's badge number and the
// registration for remote notifications. This platform has no notification service: a
// registration is answered with this run's device token (64 hexadecimal digits from the system's
// random source) or, when its driver asked for one, with a failure text. Answers are events (a
// name and texts) left in the outbox, which the script side takes on its next frame, as a device
// reports them after the call that asked.

#include <cstdint>
#include <string>
#include <vector>

namespace nativedialogs
{
struct Event
{
    std::string name; // "RemoteRegistrationSucceeded", "RemoteRegistrationFailed", ...
    std::vector<std::string> texts;
};

void SetBadgeNumber(int32_t number);
int32_t BadgeNumber();
// Type mask: 1 alert, 2 badge, 4 sound. A mask without any of them registers for nothing and is
// answered with a failure.
void RegisterForRemoteNotifications(int32_t typeMask);
int32_t RegisteredTypes();
// This run's device token (made on first use).
std::string DeviceToken();

// Driver side: the next registration fails with this text (empty: it succeeds).
void SetNextRegistrationFailure(const std::string& text);
// Driver side: any other event of the plugin, as the device would report it.
void Post(const Event& event);

std::vector<Event> TakeEvents();
void Reset();
} // namespace nativedialogs
