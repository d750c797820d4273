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
    AccountResets::RegisterInstanceReset<ChatCtrl>("ChatCtrl");
    AccountResets::RegisterInstanceReset<Win104Ctrl>("Win104Ctrl");
    AccountResets::RegisterInstanceReset<Win105Ctrl>("Win105Ctrl");
    AccountResets::RegisterInstanceReset<Win10Ctrl>("Win10Ctrl");
    AccountResets::RegisterInstanceReset<Mod7Ctrl>("Mod7Ctrl", &Mod7Ctrl::ResetAll);
}
} // namespace Game
