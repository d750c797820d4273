#pragma once
// Battle actions: one step of a battle presentation, the table row holding a prepared sequence of
// up to 30 of them, and the variable-length list the configuration service keeps per id.

#include "Game/Records/Record.h"

#include <vector>

namespace Game
{
// One action (48 bytes in memory; 77 bytes in the table file).
#define GAME_BATTLE_ACTION_FIELDS(F)                                                             \
    F(uint16_t, Kind, Public)                                                                    \
    F(uint16_t, Sub, Public)                                                                     \
    F(int32_t, Value1, Public)                                                                   \
    F(int32_t, Value2, Public)                                                                   \
    F(int32_t, Value3, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(int32_t, Value5, Public)                                                                   \
    F(int32_t, Value6, Public)                                                                   \
    F(int32_t, Value7, Public)                                                                   \
    F(uint8_t, Byte1, Public)                                                                    \
    F(uint8_t, Byte2, Public)                                                                    \
    F(uint8_t, Byte3, Public)                                                                    \
    F(uint8_t, Byte4, Public)                                                                    \
    F(uint8_t, Byte5, Public)                                                                    \
    F(System::Ref<System::Array<int32_t>>, Params, Public | FixedSize(10))
struct BattleAction
{
    GAME_RECORD(BattleAction, GAME_BATTLE_ACTION_FIELDS)
    static constexpr int32_t kParamCount = 10;

    // Every number 0 and a new array of ten zero parameters.
    void InitDefaults();
    // The other's numbers and a new array with its first ten parameters (a shorter or missing
    // parameter array raises the index or null error and leaves this action unchanged).
    void CopyFrom(const BattleAction& other);
};

struct BattleActionList;

// A prepared sequence of actions; Count says how many of the 30 are meaningful.
#define GAME_BATTLE_ACTION_TABLE_ROW_FIELDS(F)                                                   \
    F(uint16_t, Id, Public)                                                                      \
    F(uint16_t, Group, Public)                                                                   \
    F(int32_t, Count, Public)                                                                    \
    F(System::Ref<System::Array<BattleAction>>, Actions, Public | FixedSize(30))
struct BattleActionTableRow
{
    GAME_RECORD(BattleActionTableRow, GAME_BATTLE_ACTION_TABLE_ROW_FIELDS)
    static constexpr int32_t kActionCount = 30;

    // All 30 slots: copies of the list's first actions, defaults after them; Count is the list's
    // count even beyond 30.
    static BattleActionTableRow FromList(const BattleActionList& list);
};

// The actions of one sequence, as many as it has.
#define GAME_BATTLE_ACTION_LIST_FIELDS(F)                                                        \
    F(uint16_t, Id, Public)                                                                      \
    F(uint16_t, Group, Public)                                                                   \
    F(System::Ref<System::Array<BattleAction>>, Actions, Public)
struct BattleActionList
{
    GAME_RECORD(BattleActionList, GAME_BATTLE_ACTION_LIST_FIELDS)

    // Copies of the row's first Count actions (none for a count of 0 or less; a count beyond the
    // row's actions is a data error).
    static BattleActionList FromRow(const BattleActionTableRow& row);
    // Copies of the actions held by the developer window's editors, one per editor, in order.
    static BattleActionList FromEditors(uint16_t id, uint16_t group, const std::vector<const BattleAction*>& editors);
};
} // namespace Game
