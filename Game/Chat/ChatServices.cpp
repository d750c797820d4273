#include "Game/Chat/ChatServices.h"

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/FontWarmupCtrl.h"
#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/Win10Ctrl.h"
#include "Game/Chat/Win113BadgeCtrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Foundation/AccountResets.h"

namespace Game
{
namespace
{
ChatServices* g_ChatServices = nullptr;
} // namespace

void SetChatServices(ChatServices* services) { g_ChatServices = services; }

ChatServices& GetChatServices()
{
    static ChatServices none;
    return g_ChatServices != nullptr ? *g_ChatServices : none;
}

void ReleaseChatControllers()
{
    ChatCtrl::Release();
    ChatCtrl::CurrentVoiceData = nullptr;
    ChatCtrl::ExtrasTab = 0;
    ChatCtrl::SettingsTab = 0;
    ChatCtrl::PendingBlockKind = 0;
    ChatCtrl::VoiceInputMode = 0;
    ChatCtrl::ChannelNew = {};
    ChatWindowCalls::Mode = 0;
    Win104Ctrl::Release();
    Win105Ctrl::Release();
    Win10Ctrl::Release();
    Mod7Ctrl::Release();
    Mod1Sub5Ctrl::Release();
    Mod1Sub5Ctrl::CardSubMode = 0;
    MainPanelCtrl::Release();
    MainPanelCtrl::AnyBadge = false;
    Win113BadgeCtrl::Release();
    FontWarmupCtrl::Release();
}

void RegisterChatResets()
{
    AccountResets::Register("ChatCtrl", [] {
        if (ChatCtrl::HasInstance())
            ChatCtrl::Instance()->Reset();
    });
    AccountResets::Register("Win104Ctrl", [] {
        if (Win104Ctrl::HasInstance())
            Win104Ctrl::Instance()->Reset();
    });
    AccountResets::Register("Win105Ctrl", [] {
        if (Win105Ctrl::HasInstance())
            Win105Ctrl::Instance()->Reset();
    });
    AccountResets::Register("Win10Ctrl", [] {
        if (Win10Ctrl::HasInstance())
            Win10Ctrl::Instance()->Reset();
    });
    AccountResets::Register("Mod7Ctrl", [] {
        if (Mod7Ctrl::HasInstance())
            Mod7Ctrl::Instance()->ResetAll();
    });
}
} // namespace Game
