#include "Game/Player/SpendRule.h"

#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

namespace Game::Spend
{
namespace
{
// "Your bag is full: make room first.", "Your generals' list is full. Make room first." and "The
// material general stands in the formation."
constexpr int32_t kBagFullText = 980071;
constexpr int32_t kRosterFullText = 38145;
constexpr int32_t kInFormationText = 68715;

// In any of the player's formations, not only the one chosen: the server keeps them all.
bool StandsInAFormation(const PlayerData& player, int32_t role)
{
    for (int32_t f = 0; f < PlayerData::kFormationCount; ++f)
        if (const FormationRecord formation = player.GetFormation(f); formation.Slots)
            for (const FormationSlot& slot : *formation.Slots)
                if (slot.RoleIndex == role)
                    return true;
    return false;
}
} // namespace

Refusal RefusalOf(const Ask& ask, const Holdings& held)
{
    if (ask.purse != 0 && held.inPurse < ask.price)
        return Refusal::PurseShort;
    if (ask.bringsItems && held.bagFull)
        return Refusal::BagFull;
    if (ask.bringsRoles && held.roles >= held.roleRoom)
        return Refusal::RosterFull;
    if (held.givenUpInFormation > 0)
        return Refusal::RoleInFormation;
    return Refusal::None;
}

Holdings Held(const Ask& ask)
{
    Holdings held;
    const PlayerData* player = PlayerData::Instance();
    if (ask.purse != 0)
        held.inPurse = GameUtil::GetResourceAmount(ask.purse);
    if (ask.bringsItems)
        held.bagFull = GameUtil::IsBagFull();
    if (ask.bringsRoles && player != nullptr)
    {
        held.roles = player->GetRoleCount();
        held.roleRoom = player->GetRoleCapacity();
    }
    if (player != nullptr)
        for (int32_t role : ask.givesUpRoles)
            held.givenUpInFormation += StandsInAFormation(*player, role) ? 1 : 0;
    return held;
}

void Tell(Refusal refusal, const Ask& ask)
{
    switch (refusal)
    {
    case Refusal::None: return;
    case Refusal::PurseShort: GameUtil::ShowNotEnough(ask.purse); return;
    case Refusal::BagFull: GameUtil::ShowMessage(GameText::GetText(kBagFullText), kMessageNotice); return;
    case Refusal::RosterFull: GameUtil::ShowMessage(GameText::GetText(kRosterFullText), kMessageNotice); return;
    case Refusal::RoleInFormation: GameUtil::ShowMessage(GameText::GetText(kInFormationText), kMessageNotice); return;
    }
}

bool MaySpend(const Ask& ask)
{
    const Refusal refusal = Check(ask);
    Tell(refusal, ask);
    return refusal == Refusal::None;
}
} // namespace Game::Spend
