#include "Game/PlayerGroup/Views/MemberRankSelector.h"

#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"

namespace Game
{
GAME_DEFINE_SERIALIZABLE_STRUCT(MemberRankSelector, "MemberRankSelector", GAME_MEMBER_RANK_SELECTOR_FIELDS)

void MemberRankSelector::ShowFor(uint32_t playerId)
{
    Mod10Ctrl* ctrl = Mod10Ctrl::Instance();
    const GroupMember member = ctrl->GetMember(playerId);
    if (member.playerId == 0)
        return;
    const uint8_t own = ctrl->GetMember(PlayerData::Instance()->GetPlayerId()).rank;
    const bool allowed = ctrl->HasPermission(Mod10Ctrl::kPermitChangeRank, own);
    if (!IsDead(rankTabs.Get()))
    {
        rankTabs->SetTabState(0, allowed && own == 0);
        rankTabs->SetTabState(1, allowed && own == 0);
        rankTabs->SetTabState(2, allowed && own < 2);
        rankTabs->SetTabState(3, allowed && own < 3);
    }
    MoveMarker(member.rank);
}

void MemberRankSelector::MoveMarker(int32_t rank)
{
    if (IsDead(rankTabs.Get()) || IsDead(marker.Get()) || rank < 0 || rank >= rankTabs->selectableStrip.Count())
        return;
    const auto& tab = (*rankTabs->selectableStrip.tabs)[rank];
    if (!IsDead(tab.selectable.Get()))
        marker->set_localPosition(tab.selectable->get_transform()->get_localPosition());
}

void MemberRankSelector::Apply()
{
    Mod10Ctrl* ctrl = Mod10Ctrl::Instance();
    const GroupMember member = ctrl->GetMember(static_cast<uint32_t>(Mod1Sub5Ctrl::Instance()->ProfileId));
    if (IsDead(rankTabs.Get()))
        return;
    const int32_t chosen = rankTabs->GetSelectedTab();
    if (chosen == member.rank)
        return;
    ctrl->ChangeMemberRank(member.playerId, static_cast<uint8_t>(chosen));
}
} // namespace Game
