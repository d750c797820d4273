#pragma once
// Battle rolls drawn from the random-digit table of the data tables: a walk over base-100 digits
// whose state (row, cursor, step) the player's state keeps, so the same state gives the same rolls.

#include <cstdint>

namespace Game
{
struct BattlePair;

class TableRandom
{
public:
    static constexpr uint8_t Base = 100;

    // The next digit: the cursor carries into the next row past the row's end, a row outside the
    // table starts again at row 1; the cursor then moves by step. An empty table gives 0.
    static uint8_t NextDigit(uint8_t& row, uint8_t& cursor, uint8_t step);
    // A number in [0, n) for n >= 1 (0 for n below 1, a digit still consumed); step 0 becomes 1.
    static int32_t Draw(int32_t n, uint8_t& row, uint8_t& cursor, uint8_t& step);
    // Draw on a kept state: the pair's value holds the row (low byte) and the cursor (high byte).
    static int32_t DrawWithState(int32_t n, BattlePair& state);

    // The state packed as the player state hands it out: row, cursor << 8, step << 16.
    static uint32_t Pack(const BattlePair& state);
    static BattlePair Unpack(uint32_t packed);

    // The digits are read from the data tables when they change (rows 1..n, 100 digits each,
    // checked then: a missing row reads as zeros, a digit of 100 or more is taken modulo 100,
    // each logged once). Tests: forget the cached digits and the logged notes.
    static void ResetForTests();
    static int32_t RowCount();
};
} // namespace Game
