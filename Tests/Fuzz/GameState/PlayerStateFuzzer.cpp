// The player state under random operations with random indices: flags, counters, keyed entries,
// four-bit tables, periodic resets, roles, formations, the bag, buffs and skill pages. Setters with a
// bad index may raise their managed errors; nothing may write out of bounds, and the fixed arrays
// keep their sizes (1024 and 512 flag bytes, 100 roles, 3 formations of 6 places).

#include "Game/Player/PlayerData.h"
#include "Platform/Managed/Exception.h"

#include <cstdlib>

namespace
{
struct FuzzInput
{
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    int32_t Int()
    {
        const uint32_t v = static_cast<uint32_t>(Byte()) | static_cast<uint32_t>(Byte()) << 8 |
                           static_cast<uint32_t>(Byte()) << 16 | static_cast<uint32_t>(Byte()) << 24;
        // Mostly small numbers around the tables' bounds, sometimes any 32-bit value.
        return (v & 0x80000000u) ? static_cast<int32_t>(v) : static_cast<int32_t>(v % 9000) - 100;
    }
};

void FuzzCheckInvariants(const Game::PlayerData& p)
{
    if (p.Flags->GetLength() != 1024 || p.FlagsB->GetLength() != 512 || p.StepTable->GetLength() != 512 ||
        p.StageBytes->GetLength() != 50 || p.Counters->GetLength() != 100 || p.KeyedEntries->GetLength() != 20 ||
        p.Roles->GetLength() != 100 || p.Details->GetLength() != 100 || p.Formations->GetLength() != 3 ||
        p.Buffs->GetLength() != 20)
        std::abort();
    for (const Game::FormationRecord& f : *p.Formations)
        if (!f.Slots || f.Slots->GetLength() != 6)
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    PlayerData::Release();
    PlayerData* p = PlayerData::Instance();
    FuzzInput in{data, size};
    while (in.pos < size)
    {
        const uint8_t op = in.Byte();
        const int32_t a = in.Int();
        const int32_t b = in.Int();
        try
        {
            switch (op % 24)
            {
            case 0: p->SetFlag(a); break;
            case 1: p->ClearFlag(a); break;
            case 2: p->SetFlagByte(a, static_cast<uint8_t>(b)); break;
            case 3: p->SetFlagB(b & 3, a); break;
            case 4: p->SetFlagBByte(a, static_cast<uint8_t>(b)); break;
            case 5: p->SetStepByte(a, static_cast<uint8_t>(b)); break;
            case 6: (void)p->GetStep(a, b); break;
            case 7: p->SetStageByte(a, static_cast<uint8_t>(b)); break;
            case 8: (void)p->GetStageNibble(a); break;
            case 9: p->SetCounterValue(static_cast<uint16_t>(a), static_cast<uint16_t>(b), (b & 1) != 0); break;
            case 10: p->SetCounterValueAtOrAdd(a, static_cast<uint16_t>(b), 1, true); break;
            case 11: p->ClearCounterAt(a); break;
            case 12: p->SetKeyedEntryAt(a, KeyedEntry{b, 1}); break;
            case 13: p->ResetPeriodic((a & 1) != 0, (a & 2) != 0); break;
            case 14: p->SetRole(a, RoleRecord{}, false); break;
            case 15: p->SetRoleBusyFlag(a, static_cast<uint8_t>(b)); break;
            case 16: p->SetFormationSlotRaw(a, b, FormationSlot{static_cast<uint8_t>(a), static_cast<uint8_t>(b)}); break;
            case 17: p->PlaceInFirstFormation(a, b, b >> 8); break;
            case 18: p->SetExtraBagSlots(static_cast<uint16_t>(a & 0x3FF)); break;
            case 19: p->SetEquipHolder(a, static_cast<uint8_t>(b)); break;
            case 20: p->SetSkillLevel(a, b, 3); break;
            case 21: p->SetCurrentFormationIndex(a); break;
            case 22: (void)p->GetFormationSlotValue(a, b); break;
            default: p->ApplyBuff(0, a); break;
            }
        }
        catch (const System::ManagedException&)
        {
            // An index outside a table: the setter's managed error, nothing written.
        }
        FuzzCheckInvariants(*p);
    }
    PlayerData::Release();
    return 0;
}
