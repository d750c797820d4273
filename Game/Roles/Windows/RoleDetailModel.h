#pragma once
// Window 15's role detail without its widgets: the detail the window computes itself so that
// pending and planned action levels show at once, the attribute table, and the floating texts and
// message that announce what changed.

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
struct StatChangeEntry
{
    System::Ref<System::String> text;
    ZorvoEngine::Color colour;
};

struct StatTableRow
{
    int32_t stat = 0;
    int64_t value = 0;
};

class RoleDetailModel
{
public:
    // Stats in the order of the attribute table's 26 rows.
    static constexpr std::array<int32_t, 26> kTableStats = {9,  10, 6,  8,  7,  11, 1,  2,  3,  4,  5,  12, 13,
                                                            14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 28};
    // Stats announced when they change, in this order (stat 28 is not).
    static constexpr std::array<int32_t, 25> kAnnouncedStats = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                                14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26};
    static constexpr int32_t kTextBonusesGained = 65999;

    uint8_t currentRole = 0;
    RoleDetailRecord detail{};
    bool showStatChanges = false;
    bool showActionEffect = false;
    bool showPowerChange = false;
    std::vector<StatChangeEntry> floatQueue;
    // Where stat-change texts appear, local to window 9's root.
    ZorvoEngine::Vector3 floatAnchor{};
    int32_t powerBefore = 0;
    int32_t powerAfter = 0;

    // The role as shown: the selected slot's action raised by the pending levels and each planned
    // action by its plan.
    RoleRecord ShownRole(uint16_t pendingLevels, uint8_t selectedSlot, const std::vector<uint16_t>& quickPlan) const;
    // Recomputes the detail of the shown role; a set one-shot flag announces the change (stat
    // texts and new bonuses, or the power change) and is cleared.
    void RecomputeDetail(uint16_t pendingLevels, uint8_t selectedSlot, const std::vector<uint16_t>& quickPlan);
    // The attribute table: the role without pending levels.
    std::array<StatTableRow, 26> StatTable() const;
    // Floats every changed stat and announces the role's newly active bonuses of kinds 2, 8, 9.
    void ShowStatChanges(const RoleDetailRecord& before, const RoleDetailRecord& after, uint16_t roleId);
    void QueueStatChange(int32_t stat, int32_t delta);

private:
    void FloatPowerChange();
};
} // namespace Game
