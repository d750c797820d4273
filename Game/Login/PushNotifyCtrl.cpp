#include "Game/Login/PushNotifyCtrl.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Game/Login/NativeDialogPlugin.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"

namespace Game
{
GAME_DEFINE_CLASS(PushNotifyCtrl) {}

namespace
{
void LogError(const char* text) { ZorvoEngine::Debug::LogError(Ref<System::Object>(String::New(text))); }

// What the logging handlers write: the event, its texts and its data.
std::string Describe(NativeDialogEvent event, const NativeDialogArgs& args)
{
    std::string line = std::string("Notifications: ") + NativeDialogEventName(event);
    for (const std::string& text : args.texts)
        line += " \"" + text + "\"";
    for (const auto& [key, value] : args.data)
        line += " " + key + "=" + value;
    return line;
}
} // namespace

void PushNotifyCtrl::Init() { deviceToken = String::Empty(); }

void PushNotifyCtrl::Setup()
{
    LogError("PushNotifyCtrl: set-up begins");
    if (!deviceToken)
        deviceToken = String::Empty();
    DetachHandlers();
    AttachHandlers();
    NativeDialogPlugin& plugin = NativeDialogPlugin::Get();
    plugin.SetBadgeNumber(0);
    plugin.RegisterRemoteNotifications(kRemoteTypes);
    LogError("PushNotifyCtrl: set-up done");
}

void PushNotifyCtrl::AttachHandlers()
{
    NativeDialogPlugin& plugin = NativeDialogPlugin::Get();
    Ref<PushNotifyCtrl> self(this);
    for (int32_t i = 0; i < NativeDialogPlugin::kEventCount; ++i)
    {
        const auto event = static_cast<NativeDialogEvent>(i);
        if (event == NativeDialogEvent::RemoteRegistrationSucceeded)
            plugin.AddHandler(event, this, [self](const NativeDialogArgs& args) { self->OnRegistered(args); });
        else
            plugin.AddHandler(event, this, [event](const NativeDialogArgs& args) {
                GAME_LOG1(String::New(Describe(event, args)));
            });
    }
}

void PushNotifyCtrl::DetachHandlers()
{
    NativeDialogPlugin& plugin = NativeDialogPlugin::Get();
    for (int32_t i = 0; i < NativeDialogPlugin::kEventCount; ++i)
        plugin.RemoveHandler(static_cast<NativeDialogEvent>(i), this);
}

void PushNotifyCtrl::OnRegistered(const NativeDialogArgs& args)
{
    tokenKind = kTokenReceived;
    deviceToken = String::New(args.texts.empty() ? std::string() : args.texts.front());
}

void PushNotifyCtrl::SendPushSetting(bool withdraw)
{
    if (!deviceToken)
        deviceToken = String::Empty();
    if (withdraw)
        deviceToken = String::Empty();
    else if (deviceToken->Length() == 0)
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteByte(tokenKind);
    PacketIO::WriteString(deviceToken);
    NetManager::SendRequest(1, 60, true);
}

void PushNotifyCtrl::OnRelease() { DetachHandlers(); }
} // namespace Game
