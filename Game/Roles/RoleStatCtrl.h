#pragma once
// The roles' conditional bonuses: each bonus of a role row holds while its condition does (named
// generals or a count of a role kind or category in the formation, worn items or item sets, known
// actions, the formation's item, the role's step tier). The evaluation keeps one mask bit per bonus
// position; the role windows show which bonuses hold and what they give.

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/PlayerStateRecords.h"

#include <cstdint>

namespace Game
{
class RoleStatCtrl final : public Singleton<RoleStatCtrl>
{
    ZORVO_CLASS(RoleStatCtrl, Singleton<RoleStatCtrl>)

public:
    // Re-evaluates the role's bonuses of one kind (0: all) into the mask; bonuses of other kinds
    // keep their bits. Without a formation the current one is used.
    static void EvaluateBonuses(uint8_t& mask, uint8_t roleIndex, int32_t kindFilter,
                                const System::Ref<System::Array<uint16_t>>& equipIndices,
                                const FormationRecord* formation = nullptr);
    // A copy of the detail with the flags of the kind's bonuses that hold set (role in the current
    // formation only); FlagNewBonuses only for those that did not hold in the previous detail.
    static RoleDetailRecord FlagActiveBonuses(uint8_t roleIndex, const RoleDetailRecord& detail, int32_t kind);
    static RoleDetailRecord FlagNewBonuses(uint8_t roleIndex, const RoleDetailRecord& detail,
                                           const RoleDetailRecord& previous, int32_t kind);
    static System::Ref<System::String> DescribeBonusEffect(uint16_t bonusId);
    // The condition text of a bonus (kinds 1-8; others empty): names of the generals, items,
    // role kind, category, action, formation item kind, step tier or item set it asks for. Parts
    // the player owns or meets are in the met colour, the rest in the grey one; the action, item
    // kind and set parts follow `highlight`. The row's own general is not listed among kind 1's.
    static System::Ref<System::String> DescribeBonusCondition(uint16_t bonusId, uint16_t roleRowId, bool highlight);
    // The action the role uses in slot 0 or 1 after action-replacing bonuses.
    static uint16_t GetEffectiveAction(int32_t slot, const RoleRecord& record, const RoleDetailRecord& detail);
    // Whether the condition of the bonus holds for the role (the evaluation's test of one bonus);
    // -1 when it leaves the bit as it is.
    static int32_t TestCondition(uint16_t bonusId, uint8_t roleIndex, const RoleRecord& role,
                                 const System::Ref<System::Array<uint16_t>>& equipIndices,
                                 const FormationRecord& formation, bool inFormation);

    // The player state's hooks: bonus evaluation and flags on every role, equipment or formation change.
    static void InstallHooks();

    // The separator and suffix texts of the effect descriptions.
    static constexpr const char* kEffectSeparator = ", ";
    static constexpr const char16_t* kConditionSeparator = u", ";
    static constexpr const char* kTenthSuffix = "%";
    static constexpr int32_t kStatText = 20262;
};
} // namespace Game
