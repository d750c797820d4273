#pragma once
// Connects the game to the device's remote notifications: at start-up it attaches its handlers to
// the native-dialog plugin, clears the icon badge and registers for alerts, badges and sounds; it
// keeps the device token the plugin reports and, after each login, sends the player's notification
// choice to the game server as request (1,60).

#include "Game/Behaviour/GameBehaviour.h"

#include <cstdint>
#include <string>

namespace Game
{
struct NativeDialogArgs;

class PushNotifyCtrl final : public MonoSingleton<PushNotifyCtrl>
{
    ZORVO_CLASS(PushNotifyCtrl, MonoSingleton<PushNotifyCtrl>)

public:
    static constexpr uint8_t kTokenReceived = 2;
    static constexpr int32_t kRemoteTypes = 7; // alert, badge, sound

    uint8_t tokenKind = 0;
    System::Ref<System::String> deviceToken;

    void Init() override;
    // Attaches the twenty handlers exactly once, however often it runs.
    void Setup();
    // Withdraw empties the token and sends; otherwise sends only while a token is kept.
    void SendPushSetting(bool withdraw);

    // Detaches the handlers when the component is destroyed through MonoSingleton::Destroy.
    void OnRelease() override;

private:
    void OnRegistered(const NativeDialogArgs& args);
    void AttachHandlers();
    void DetachHandlers();
};
} // namespace Game
