#pragma once
// The role attribute model and the role detail computation: attribute values gathered by index
// from the role definition, equipment, skills, steps, talents and the player state's bonus blocks
// into two accumulators (the stat sums and an extra bonus block), then turned into the primary and
// secondary attributes and the power of the role's detail record.
//
// Float arithmetic is single precision in the order written; conversions to integers floor and
// saturate (NaN gives 0).

#include "Game/Data/Rows/RoleDetailRecords.h"

#include <cstdint>

namespace Game
{
class RoleCalc
{
public:
    // ---- The attribute model ----
    static void AddToSums(int32_t index, int32_t value, RoleSums& sums);
    static void AddToBlock(int32_t index, int32_t value, StatBonusSet& block);
    static void AddToDetail(int32_t index, int32_t value, RoleDetailRecord& detail);
    static void AddBlock(StatBonusSet& dst, const StatBonusSet& src);
    static void AddBlockToSums(RoleSums& sums, const StatBonusSet& block);
    static void ToDetail(const RoleSums& sums, RoleDetailRecord& detail);
    static int32_t GetBaseValueOfPercent(int32_t index, const RoleDetailRecord& detail);
    static uint8_t PercentToBase(int32_t index);
    // The block field of an index, widened (0 for indices without a field).
    static int64_t BlockValue(const StatBonusSet& block, int32_t index);
    // The detail value of attribute 1-28, widened (0 for 25, 27 and others).
    static int64_t DetailValue(const RoleDetailRecord& detail, int32_t index);

    // ---- The computation ----
    // Every step; answers the new detail.
    static RoleDetailRecord ComputeDetail(const RoleRecord& role, const RoleDetailRecord& detail,
                                          const RoleCalcInput& context);
    // Without the special item and the link block; updates the detail.
    static void ComputeDetailInto(const RoleRecord& role, RoleDetailRecord& detail, const RoleCalcInput& context);

    // The working state of one computation.
    struct Work
    {
        RoleSums sums;
        StatBonusSet extra{};
        uint16_t equipLow = 0;
        uint16_t equipHigh = 0;
        // The role's row, looked up once per computation (steps used alone look it up themselves).
        bool roleRowLoaded = false;
        RoleRow roleRow{};
    };
    static void AddRoleAttrRow(Work& w, const RoleRecord& role);
    static void AddPassiveSkills(Work& w, const RoleRecord& role);
    static void AddEquipment(Work& w, const RoleDetailRecord& detail, const RoleCalcInput& context);
    static void AddPoints(Work& w, const RoleRecord& role);
    static void AddSteps(Work& w, const RoleRecord& role);
    static void AddSpecialItem(Work& w, const RoleRecord& role, const RoleCalcInput& context);
    static void AddTalents(Work& w, const RoleRecord& role, const RoleDetailRecord& detail);
    static void AddContextBlocks(Work& w, const RoleCalcInput& context);
    static void ComputePrimaries(Work& w, const RoleRecord& role);
    static void ComputeSecondaries(Work& w, const RoleRecord& role, const RoleCalcInput& context);
    static void ComputePower(Work& w, const RoleCalcInput& context, bool main);

    // The primary formula on a detail's primaries (previews).
    static void ComputeDetailPrimaries(RoleDetailRecord& detail, const StatBonusSet& extra, const RoleRecord& role);
    // The weighted sum of stats 1-28 (stats[0] unused) that the power formula scales, each weighted
    // part floored, without the power's base: an item's rating (0 for no stats).
    static uint32_t StatRating(const int32_t* stats);
    // The power formula on a detail's values, stored in its power.
    static void ComputeDetailPower(RoleDetailRecord& detail, const RoleCalcInput& context, bool main);

    // The condition test of special-item entries (p = formation position 0-8).
    static bool CheckCondition(int32_t code, const RoleRow& roleRow, int32_t position);
    // Whether skill slot i counts for a role of this rank.
    static bool IsSkillSlotOpen(int32_t slot, int32_t rank);
    static bool IsValidRoleIndex(int32_t index);

    // Floor to a signed 32-bit integer, saturating; NaN gives 0.
    static int32_t FloorToInt(float v);
};
} // namespace Game
