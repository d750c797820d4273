#pragma once
// The native-dialog plugin's device calls as script code makes them: the badge number and the
// remote-notification registration. The device's events reach script code on a later frame,
// through a receiver component placed on a persistent object at registration, which hands each
// to the installed event sink.

#include "ScriptingAPI/Core/EngineObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZorvoEngine
{
struct NativeDialogsPlugin
{
    using EventSink = std::function<void(const std::string& name, const std::vector<std::string>& texts)>;
    static constexpr const char* kReceiverName = "NativeDialogsReceiver";

    static void SetBadgeNumber(int32_t number);
    static void RegisterRemoteNotifications(int32_t typeMask);
    // Null: events are dropped (logged).
    static void SetEventSink(EventSink sink);
    static void DeliverEvents();
    // Removes the receiver (tests).
    static void Reset();
};

class NativeDialogsReceiver final : public MonoBehaviour
{
    ZORVO_CLASS(NativeDialogsReceiver, MonoBehaviour)

public:
    void Update();
};
} // namespace ZorvoEngine
