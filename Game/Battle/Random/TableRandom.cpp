#include "Game/Battle/Random/TableRandom.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Records/PlayerStateRecords.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <string>
#include <vector>

namespace Game
{
namespace
{
struct DigitTable
{
    const void* source = nullptr;
    bool loaded = false;
    int32_t rows = 0;
    std::vector<uint8_t> digits; // rows * 100, row r (1-based) at (r - 1) * 100
    bool emptyLogged = false;
};

DigitTable& Digits()
{
    static DigitTable table;
    return table;
}

void LoadDigits(DigitTable& t)
{
    t.source = ConfigTables::ByteSequenceRowsIdentity();
    t.loaded = true;
    t.rows = 0;
    t.digits.clear();
    System::Ref<System::Dictionary<int32_t, RandomSequenceRow>> rows = ConfigTables::ByteSequenceRows();
    const int32_t count = rows.Get() ? rows->Count() : 0;
    if (count <= 0)
        return;
    t.rows = count;
    t.digits.assign(static_cast<size_t>(count) * TableRandom::Base, 0);
    bool missingLogged = false, digitLogged = false, shortLogged = false;
    for (int32_t r = 1; r <= count; ++r)
    {
        RandomSequenceRow row{};
        if (!rows->TryGetValue(r, row))
        {
            if (!missingLogged)
                ErrorString("Random digit table: row " + std::to_string(r) + " is missing; it reads as zeros.");
            missingLogged = true;
            continue;
        }
        const int32_t length = row.values.Get() ? row.values->GetLength() : 0;
        if (length < TableRandom::Base && !shortLogged)
        {
            ErrorString("Random digit table: row " + std::to_string(r) + " holds fewer than 100 digits.");
            shortLogged = true;
        }
        for (int32_t i = 0; i < TableRandom::Base && i < length; ++i)
        {
            uint8_t d = row.values->Data()[i];
            if (d >= TableRandom::Base)
            {
                if (!digitLogged)
                    ErrorString("Random digit table: row " + std::to_string(r) + " holds a digit of 100 or more.");
                digitLogged = true;
                d = static_cast<uint8_t>(d % TableRandom::Base);
            }
            t.digits[static_cast<size_t>(r - 1) * TableRandom::Base + i] = d;
        }
    }
}

inline DigitTable& CurrentDigits()
{
    DigitTable& t = Digits();
    if (!t.loaded || t.source != ConfigTables::ByteSequenceRowsIdentity())
        LoadDigits(t);
    return t;
}

// Out of the draw's path, so the draw keeps its walk in registers.
[[gnu::noinline, gnu::cold]] void NoteEmptyTable(DigitTable& t)
{
    if (!t.emptyLogged)
        ErrorString("Random digit table is empty: battle rolls draw 0.");
    t.emptyLogged = true;
}

inline uint8_t NextDigitIn(DigitTable& t, uint8_t& row, uint8_t& cursor, uint8_t step)
{
    while (cursor >= TableRandom::Base)
    {
        row = static_cast<uint8_t>(row + 1);
        cursor = static_cast<uint8_t>(cursor - TableRandom::Base);
    }
    if (row == 0 || row > t.rows)
        row = 1;
    uint8_t d = 0;
    if (t.rows == 0) [[unlikely]]
        NoteEmptyTable(t);
    else
        d = t.digits[static_cast<size_t>(row - 1) * TableRandom::Base + cursor];
    cursor = static_cast<uint8_t>(cursor + step);
    return d;
}
} // namespace

uint8_t TableRandom::NextDigit(uint8_t& row, uint8_t& cursor, uint8_t step)
{
    return NextDigitIn(CurrentDigits(), row, cursor, step);
}

int32_t TableRandom::Draw(int32_t n, uint8_t& rowState, uint8_t& cursorState, uint8_t& stepState)
{
    DigitTable& t = CurrentDigits();
    // The walk runs on locals written back once: byte-sized state behind references would alias
    // the digit table and be reloaded on every digit.
    uint8_t row = rowState;
    uint8_t cursor = cursorState;
    const uint8_t step = stepState == 0 ? 1 : stepState;
    int64_t sum = 0;
    if (n < 1)
        NextDigitIn(t, row, cursor, step);
    else
    {
        int32_t k = 0;
        for (int32_t m = n; (m - 1) / Base > 0; m /= Base)
            ++k;
        int64_t weight = 1;
        for (int32_t i = 0; i <= k; ++i)
        {
            if (n > Base)
                n /= Base;
            const float x = static_cast<float>(NextDigitIn(t, row, cursor, step));
            if (i == k)
                sum += weight * static_cast<int64_t>(std::trunc(static_cast<float>(n) * (x / static_cast<float>(Base))));
            else
                sum += static_cast<int64_t>(std::trunc(static_cast<float>(weight) * x));
            weight *= Base;
        }
    }
    rowState = row;
    cursorState = cursor;
    stepState = step;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

int32_t TableRandom::DrawWithState(int32_t n, BattlePair& state)
{
    uint8_t row = static_cast<uint8_t>(state.Value & 0xFF);
    uint8_t cursor = static_cast<uint8_t>(state.Value >> 8);
    uint8_t step = state.Step;
    const int32_t result = Draw(n, row, cursor, step);
    state.Value = static_cast<uint16_t>(row | (cursor << 8));
    state.Step = step;
    return result;
}

uint32_t TableRandom::Pack(const BattlePair& state)
{
    return static_cast<uint32_t>(state.Value) | (static_cast<uint32_t>(state.Step) << 16);
}

BattlePair TableRandom::Unpack(uint32_t packed)
{
    BattlePair p{};
    p.Value = static_cast<uint16_t>(packed & 0xFFFF);
    p.Step = static_cast<uint8_t>((packed >> 16) & 0xFF);
    return p;
}

void TableRandom::ResetForTests()
{
    Digits() = DigitTable{};
}

int32_t TableRandom::RowCount()
{
    return CurrentDigits().rows;
}
} // namespace Game
