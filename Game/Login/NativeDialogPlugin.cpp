#include "Game/Login/NativeDialogPlugin.h"

#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Plugins/NativeDialogsPlugin.h"

#include <algorithm>

namespace Game
{
NativeDialogPlugin& NativeDialogPlugin::Get()
{
    static NativeDialogPlugin plugin;
    // The device's events come in by name.
    static const bool connected = [] {
        ZorvoEngine::NativeDialogsPlugin::SetEventSink([](const std::string& name, const std::vector<std::string>& texts) {
            for (int32_t i = 0; i < kEventCount; ++i)
                if (name == NativeDialogEventName(static_cast<NativeDialogEvent>(i)))
                {
                    NativeDialogArgs args;
                    args.texts = texts;
                    plugin.Raise(static_cast<NativeDialogEvent>(i), args);
                    return;
                }
            LogString("NativeDialogPlugin: unknown event " + name);
        });
        return true;
    }();
    (void)connected;
    return plugin;
}

void NativeDialogPlugin::AddHandler(NativeDialogEvent event, const void* owner, Handler handler)
{
    const auto i = static_cast<int32_t>(event);
    if (i < 0 || i >= kEventCount || !handler)
        return;
    m_Handlers[i].push_back({owner, std::move(handler)});
}

void NativeDialogPlugin::RemoveHandler(NativeDialogEvent event, const void* owner)
{
    const auto i = static_cast<int32_t>(event);
    if (i < 0 || i >= kEventCount)
        return;
    auto& list = m_Handlers[i];
    list.erase(std::remove_if(list.begin(), list.end(), [owner](const Entry& e) { return e.owner == owner; }), list.end());
}

int32_t NativeDialogPlugin::HandlerCount(NativeDialogEvent event) const
{
    const auto i = static_cast<int32_t>(event);
    return i < 0 || i >= kEventCount ? 0 : static_cast<int32_t>(m_Handlers[i].size());
}

void NativeDialogPlugin::Raise(NativeDialogEvent event, const NativeDialogArgs& args)
{
    const auto i = static_cast<int32_t>(event);
    if (i < 0 || i >= kEventCount)
        return;
    // A handler may attach or detach others: run over a copy.
    const std::vector<Entry> handlers = m_Handlers[i];
    for (const Entry& e : handlers)
        e.handler(args);
}

void NativeDialogPlugin::SetBadgeNumber(int32_t number)
{
    if (!ZorvoEngine::Application::IsPlatform(ZorvoEngine::PlatformId::IOS))
        return;
    if (badgeHook)
        badgeHook(number);
    else
        ZorvoEngine::NativeDialogsPlugin::SetBadgeNumber(number);
}

void NativeDialogPlugin::RegisterRemoteNotifications(int32_t typeMask)
{
    if (!ZorvoEngine::Application::IsPlatform(ZorvoEngine::PlatformId::IOS))
        return;
    if (registerHook)
        registerHook(typeMask);
    else
        ZorvoEngine::NativeDialogsPlugin::RegisterRemoteNotifications(typeMask);
}

void NativeDialogPlugin::Reset()
{
    for (auto& list : m_Handlers)
        list.clear();
    badgeHook = nullptr;
    registerHook = nullptr;
}

const char* NativeDialogEventName(NativeDialogEvent event)
{
    static constexpr const char* kNames[NativeDialogPlugin::kEventCount] = {
        "AlertCancelled",
        "AlertDismissed",
        "RateLater",
        "RateNever",
        "LocalNotificationsCleared",
        "AlertButtonClicked",
        "PromptTextEntered",
        "RateAccepted",
        "RemoteRegistrationFailed",
        "LocalNotificationScheduled",
        "LocalNotificationCancelled",
        "ShareFinished",
        "ShareFailed",
        "UrlOpened",
        "PromptButtonClicked",
        "RemoteNotificationReceived",
        "RemoteNotificationAtLaunch",
        "LocalNotificationReceived",
        "LocalNotificationAtLaunch",
        "RemoteRegistrationSucceeded",
    };
    const auto i = static_cast<int32_t>(event);
    return i < 0 || i >= NativeDialogPlugin::kEventCount ? "?" : kNames[i];
}
} // namespace Game
