#include "Game/Chat/MainPanelCtrl.h"

#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Win113BadgeCtrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/Inventory.h"

namespace Game
{
namespace
{
constexpr int32_t kPanelNoticeUnlock = 33;
} // namespace

bool MainPanelCtrl::UpdateAnyBadge()
{
    AnyBadge = Mod4Sub17Badge || ConditionBadge || FriendBadge || GroupBadge;
    return AnyBadge;
}

void MainPanelCtrl::Refresh()
{
    UpdateAnyBadge();
    ChatServices& services = GetChatServices();
    if (services.MainWindowLoaded())
        services.SetMainBadge(MainBadge::Aggregate, AnyBadge);
}

void MainPanelCtrl::SetGroupBadge(bool on)
{
    GroupBadge = on;
    RefreshBadges();
    Refresh();
}

void MainPanelCtrl::RefreshBadges()
{
    ChatServices& services = GetChatServices();
    if (!services.MainWindowLoaded())
        return;
    services.SetMainBadge(MainBadge::Bag, Inventory::HasBadge());
    services.RefreshEntryBadge([](bool on) {
        ChatServices& later = GetChatServices();
        if (later.MainWindowLoaded())
            later.SetMainBadge(MainBadge::FeatureEntry, on);
    });
    services.SetMainBadge(MainBadge::Role, services.HasRoleBadge());
    services.SetMainBadge(MainBadge::Placement, services.UpdatePlacementBadge(services.HasPlacementBadge()));
    services.SetMainBadge(MainBadge::Module3, services.HasDrawBadge());
    services.SetMainBadge(MainBadge::List, services.HasListEntry());
    services.SetMainBadge(MainBadge::Win36, services.HasWin36Badge());
    services.SetMainBadge(MainBadge::Group, GroupBadge);
}

void MainPanelCtrl::RefreshBagBadges()
{
    ChatServices& services = GetChatServices();
    if (!services.MainWindowLoaded())
        return;
    services.SetMainBadge(MainBadge::Bag, Inventory::HasBadge());
    services.SetMainBadge(MainBadge::Module3, services.HasDrawBadge());
}

void MainPanelCtrl::RefreshNoticeBadge()
{
    ChatServices& services = GetChatServices();
    if (!services.MainWindowLoaded())
        return;
    // The notice flag is asked only while the unlock holds.
    services.SetMainBadge(MainBadge::Notice, GameUtil::IsUnlocked(kPanelNoticeUnlock) && services.GetNoticeFlag());
}

void Win113BadgeCtrl::ClearBadge()
{
    MainPanelCtrl* panel = MainPanelCtrl::Instance();
    panel->Win113Badge = false;
    panel->Refresh();
    ChatServices& services = GetChatServices();
    if (services.MainWindowLoaded())
        services.SetMainBadge(MainBadge::Friend, false);
}

GAME_DEFINE_CLASS(MainPanelCtrl) {}
GAME_DEFINE_CLASS(Win113BadgeCtrl) {}
} // namespace Game
