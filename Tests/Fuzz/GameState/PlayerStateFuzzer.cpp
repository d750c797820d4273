// The player state under random operations with random indices: flags, counters, keyed entries,
// four-bit tables, periodic resets, roles, formations, the bag, buffs and skill pages. Setters with a
// bad index may raise their managed errors; nothing may write out of bounds, and the fixed arrays
// keep their sizes (1024 and 512 flag bytes, 100 roles, 3 formations of 6 places).

#include "Game/Player/PlayerData.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Fuzz/SeedFiles.h"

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
        // Low byte first, one read a statement (the operands of one expression may be read in any
        // order, and an input would then not mean the same in every build).
        uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8)
            v |= static_cast<uint32_t>(Byte()) << shift;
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

#ifdef PLAYER_STATE_SEEDS
// The seed writer: each operation of the harness in turn over the bounds of the player's own tables
// (read from a fresh player state: first, last, one past and before the first of every table, and of
// the flag tables' bits), then a session's worth of them mixed (roles, formations, the bag, resets).
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// The harness's number: below 2^31 it reads v % 9000 - 100, with the top bit set the value itself.
void PutInt(std::vector<uint8_t>& out, int32_t value)
{
    const uint32_t v = value >= -100 && value < 8900 ? static_cast<uint32_t>(value + 100) : static_cast<uint32_t>(value) | 0x80000000u;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutOp(std::vector<uint8_t>& out, int op, int32_t a, int32_t b)
{
    out.push_back(static_cast<uint8_t>(op));
    PutInt(out, a);
    PutInt(out, b);
}

bool WriteSeeds(const std::string& folder)
{
    const Game::PlayerData* p = Game::PlayerData::Instance();
    std::set<int32_t> bounds = {-1, 0, 1};
    for (const int32_t length : {p->Flags->GetLength(), p->FlagsB->GetLength(), p->StepTable->GetLength(), p->StageBytes->GetLength(),
                                 p->Counters->GetLength(), p->KeyedEntries->GetLength(), p->Roles->GetLength(),
                                 p->Details->GetLength(), p->Formations->GetLength(), p->Buffs->GetLength(), int32_t(6)})
        for (const int32_t at : {length - 1, length, length * 8 - 1, length * 8, length * 2})
            bounds.insert(at);
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) { return SeedFiles::Write(folder, name, bytes); };
    for (int op = 0; op < 24; ++op)
    {
        std::vector<uint8_t> bytes;
        for (const int32_t a : bounds)
            for (const int32_t b : {int32_t(0), int32_t(1), int32_t(5), a})
                PutOp(bytes, op, a, b);
        if (!write("op-" + std::to_string(op), bytes))
            return false;
    }
    // A session: roles in the first places, the first formation filled and picked, the bag grown,
    // counters and keyed entries kept, the day's and the week's resets, buffs and skill pages.
    std::vector<uint8_t> session;
    for (int32_t role = 0; role < 6; ++role)
    {
        PutOp(session, 14, role, 0);
        PutOp(session, 17, role, role);
        PutOp(session, 16, 0, role);
        PutOp(session, 20, role, 1);
    }
    for (const auto& [op, a, b] : std::vector<std::tuple<int, int32_t, int32_t>>{
             {21, 0, 0},  {22, 0, 5},   {18, 40, 0}, {9, 7, 3},  {10, 7, 9},  {11, 0, 0},  {12, 3, 77}, {0, 501, 0},
             {2, 12, 255}, {3, 100, 2}, {5, 30, 4},  {6, 30, 1}, {7, 10, 9},  {8, 10, 0},  {13, 1, 0},  {13, 3, 0},
             {19, 2, 1},  {15, 1, 1},   {23, 4, 0},  {1, 501, 0}, {21, 2, 0}, {21, 3, 0}})
        PutOp(session, op, a, b);
    return write("session", session);
}
} // namespace

int main(int argc, char** argv)
{
    return SeedFiles::Main(argc, argv, &WriteSeeds);
}
#endif
