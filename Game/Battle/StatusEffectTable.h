#pragma once
// The status effect table: 38 handler slots indexed by an effect entry's kind; slots 1-13, 36 and 37
// change a unit's counters and attributes when a status is put on and take the change back by the
// same amount when it comes off.

#include "Game/Battle/BattleRecords.h"

#include <array>

namespace Game
{
class BattleUnit;

using StatusEffectHandler = void (*)(const BattleManData& data, uint16_t level, uint8_t casterSide, uint8_t casterSlot,
                                     StatusExtra extra, BattleUnit& unit, bool undo);

class StatusEffectTable
{
public:
    static constexpr int32_t kSlots = 38;
    static std::array<StatusEffectHandler, kSlots> handlers;

    // Fills slots 1-13, 36 and 37 (built once at start-up; calling it again rebuilds the same).
    static void Init();
    // The walker contract: every entry of the list whose kind has a handler, in index order.
    static void WalkEntries(uint16_t listId, uint16_t level, uint8_t casterSide, uint8_t casterSlot, StatusExtra extra,
                            BattleUnit& unit, bool undo);
    static void Apply(const BattleManData& entry, uint16_t level, uint8_t casterSide, uint8_t casterSlot,
                      StatusExtra extra, BattleUnit& unit, bool undo);

    static void OnKind1(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind2(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind3(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind4(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind5(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind6(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind7(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind8(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind9(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind10(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind11(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind12(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind13(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind36(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
    static void OnKind37(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit&, bool);
};
} // namespace Game
