#include "Game/Player/SceneRules.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"

namespace Game
{
namespace
{
bool SceneMapHasFlag(int32_t flag)
{
    const SceneRuleHooks& h = GetSceneRuleHooks();
    return h.CurrentMapHasFlag && h.CurrentMapHasFlag(flag);
}

// Different values are hostile; equal ones only when there is none (0).
template<class T>
bool HostileBy(T mine, T theirs)
{
    return mine != theirs || mine == 0;
}
} // namespace

SceneRuleHooks& GetSceneRuleHooks()
{
    static SceneRuleHooks* hooks = new SceneRuleHooks();
    return *hooks;
}

bool GameUtil::IsEnemyTarget(int32_t kind, const TargetActor& actor)
{
    if (!actor.exists)
        return false;
    if (kind == 1)
    {
        if (!SceneMapHasFlag(10) || !actor.hasData)
            return false;
        const PlayerData* player = PlayerData::Instance();
        if (actor.ownerId == player->GetPlayerId())
            return false;
        const SceneRuleHooks& h = GetSceneRuleHooks();
        if (h.IsPartyMember && h.IsPartyMember(actor.ownerId))
            return false;
        if (SceneMapHasFlag(23))
            return true;
        if (SceneMapHasFlag(24))
            return HostileBy<uint16_t>(player->GetGroupId(), actor.groupId);
        return HostileBy<uint8_t>(player->GetSide(), actor.side);
    }
    if (kind == 2)
    {
        const SceneRuleHooks& h = GetSceneRuleHooks();
        const int32_t unitKind = h.UnitKind ? h.UnitKind(actor.unitId) : -1;
        return unitKind == 11 || unitKind == 12 || unitKind == 13 || unitKind == 19;
    }
    return false;
}

void GameUtil::PlayAnimState(IAnimatorParams* animator, uint32_t state)
{
    if (animator == nullptr || !animator->IsActiveAndEnabled())
        return;
    animator->SetBool(GameConstants::kAnimFlag, false);
    switch (state)
    {
    case 0:
    case 1:
    case 2:
        animator->SetFloat(GameConstants::kAnimFloatA, static_cast<float>(state));
        animator->SetFloat(GameConstants::kAnimFloatB, 0.0f);
        break;
    case 3: animator->SetFloat(GameConstants::kAnimFloatB, 1.0f); break;
    case 4: animator->SetFloat(GameConstants::kAnimFloatB, 7.0f); break;
    case 5: animator->SetTrigger(GameConstants::kAnimTriggerA); break;
    case 6: animator->SetTrigger(GameConstants::kAnimTriggerB); break;
    case 7: animator->SetTrigger(GameConstants::kAnimTriggerC); break;
    case 8: animator->SetTrigger(GameConstants::kAnimTriggerD); break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: animator->SetInteger(GameConstants::kAnimVariant, static_cast<int32_t>(state) - 8); break;
    case 15: animator->Play(kAnimStateName); break;
    case 16:
        animator->SetBool(GameConstants::kAnimFlag, true);
        animator->SetTrigger(GameConstants::kAnimTriggerD);
        break;
    default: break;
    }
}

void GameUtil::SetAnimToggle(IAnimatorParams* animator, int32_t value)
{
    if (animator == nullptr || !animator->IsActiveAndEnabled() || (value != 0 && value != 1))
        return;
    animator->SetInteger(GameConstants::kAnimToggle, value);
}

int32_t GameUtil::UnitTypeToAnimState(int32_t unitType)
{
    static constexpr int32_t kStates[17] = {0, 1, 4, 12, 13, 5, 7, 8, 9, 6, 2, 3, 10, 11, 9, 14, 16};
    return unitType >= 0 && unitType <= 16 ? kStates[unitType] : 0;
}

bool GameUtil::IsBattleActionKind3Or4(uint32_t actionId)
{
    // The kind byte of the action row (0 for an unknown action).
    return IsKind3Or4(ConfigTables::GetBattleActionRow(static_cast<uint16_t>(actionId)).value7);
}

bool GameUtil::RoleRowMatches(const RoleRow& row, int32_t field, int32_t value)
{
    switch (field)
    {
    case 1: return row.category == value;
    case 2: return row.value5 == value;
    case 3: return row.group == value;
    default: return true;
    }
}
uint8_t GameUtil::UnitTypeToObjectKind(int32_t unitType)
{
    static constexpr uint8_t kKinds[17] = {0, 1, 4, 12, 13, 5, 7, 8, 9, 6, 2, 3, 10, 11, 9, 14, 16};
    return unitType >= 0 && unitType <= 16 ? kKinds[unitType] : 0;
}
} // namespace Game
