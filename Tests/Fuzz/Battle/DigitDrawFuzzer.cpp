// The digit draws over any digit table (rows with any ids and digits, or none) and any state: every
// draw of n >= 1 lies in [0, n) and a draw of n below 1 gives 0.

#include "Game/Battle/Random/TableRandom.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Fuzz/Battle/FuzzBytes.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    BattleFuzz::Bytes in(data, size);
    const int32_t rowCount = in.U8() % 6;
    System::Ref<System::Array<RandomSequenceRow>> rows = System::Array<RandomSequenceRow>::New(rowCount);
    for (int32_t r = 0; r < rowCount; ++r)
    {
        RandomSequenceRow row = NewRecord<RandomSequenceRow>();
        // Mostly the ids a valid table has, sometimes any id (gaps, repeats, 0).
        const uint8_t idByte = in.U8();
        row.id = idByte < 200 ? r + 1 : idByte - 200;
        const uint8_t seed = in.U8();
        for (int32_t i = 0; i < 100; ++i)
            row.values->Data()[i] = seed >= 250 ? in.U8() : static_cast<uint8_t>((seed * 7 + i * 13 + in.U8() % 3) % 100);
        rows->Data()[r] = row;
    }
    ConfigTables::BuildByteSequenceTable(rows);
    TableRandom::ResetForTests();
    PlayerData* player = PlayerData::Instance();
    player->SetRandomState(in.U32() & 0xFFFFFF);
    while (!in.Empty())
    {
        const uint8_t how = in.U8();
        int32_t n = 0;
        switch (how % 4)
        {
        case 0: n = how / 4; break;                                    // small ranges
        case 1: n = static_cast<int32_t>(in.U16()); break;             // up to 65535
        case 2: n = static_cast<int32_t>(in.U32()); break;             // any, negative too
        default: n = static_cast<int32_t>(in.U32() & 0x7FFFFFFF); break; // wide
        }
        const int32_t v = player->RandomBelow(n);
        if (n >= 1 ? (v < 0 || v >= n) : v != 0)
            std::abort();
    }
    return 0;
}
