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

#ifdef DIGIT_DRAW_SEEDS
// The seed writer: the digit table of the game sample's battle description (its RandomSequenceRow
// rows, in the harness's bytes), drawn from the states a battle starts at and through the wrap of a
// row, with the ranges the battle draws over (percent checks, a unit of a wave, a slot of six) and a
// few of the harness's own (none, negative, wide); then the same rows with their ids mixed up.
#include <nlohmann/json.hpp>

#include "Tests/Fuzz/SeedDescriptions.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
void FindDigitRows(const nlohmann::json& j, std::vector<std::vector<uint8_t>>& rows)
{
    if (j.is_object())
    {
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            if (it.key() == "RandomSequenceRow" && it->is_array())
                for (const nlohmann::json& row : *it)
                {
                    std::vector<uint8_t> values;
                    for (const nlohmann::json& v : row.value("values", nlohmann::json::array()))
                        values.push_back(static_cast<uint8_t>(v.get<int>()));
                    values.resize(100);
                    rows.push_back(values);
                }
            else
                FindDigitRows(*it, rows);
        }
    }
    else if (j.is_array())
        for (const nlohmann::json& e : j)
            FindDigitRows(e, rows);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The rows (their bytes as the harness reads them: ids in order unless mixed), a start state
// (row, cursor, step as the battle packs it), then the draws.
std::vector<uint8_t> DigitSeed(const std::vector<std::vector<uint8_t>>& rows, bool mixedIds, uint32_t row, uint32_t cursor,
                               uint32_t step, const std::vector<int32_t>& draws)
{
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
    {
        out.push_back(mixedIds ? static_cast<uint8_t>(200 + (r + 1) % 2) : 0);
        out.push_back(250); // the values as they stand
        out.insert(out.end(), rows[r].begin(), rows[r].end());
    }
    PutU32(out, row | cursor << 8 | step << 16);
    for (const int32_t n : draws)
    {
        if (n >= 0 && n < 64)
            out.push_back(static_cast<uint8_t>(n * 4));
        else if (n >= 0 && n <= 0xFFFF)
        {
            out.push_back(1);
            out.push_back(static_cast<uint8_t>(n));
            out.push_back(static_cast<uint8_t>(n >> 8));
        }
        else
        {
            out.push_back(2);
            PutU32(out, static_cast<uint32_t>(n));
        }
    }
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::vector<uint8_t>> rows;
    if (const int failed = SeedDescriptions::Read(argc, argv, [&](const nlohmann::json& j) { FindDigitRows(j, rows); }))
        return failed;
    if (rows.empty() || rows.size() > 5)
    {
        std::fprintf(stderr, "the descriptions hold %zu digit rows (1 to 5 wanted)\n", rows.size());
        return 1;
    }
    std::vector<int32_t> battle;
    for (int i = 0; i < 12; ++i)
        battle.insert(battle.end(), {100, 2, 3, 6, 9});
    const std::vector<int32_t> odd = {0, 1, -1, -100, 65535, 65536, 0x7FFFFFFF, int32_t(0x80000000u), 1000, 7};
    struct Seed
    {
        const char* name;
        bool mixed;
        uint32_t row, cursor, step;
        const std::vector<int32_t>& draws;
    };
    const Seed seeds[] = {
        {"battle-start", false, 2, 0, 1, battle},      {"first-row", false, 1, 0, 1, battle},
        {"row-wrap", false, 1, 99, 1, battle},         {"wide-step", false, 2, 37, 200, battle},
        {"odd-ranges", false, 1, 0, 1, odd},           {"row-past-table", false, 9, 0, 1, battle},
        {"mixed-ids", true, 2, 10, 3, battle},         {"mixed-ids-odd", true, 0, 255, 255, odd},
    };
    for (const Seed& s : seeds)
    {
        const std::vector<uint8_t> bytes = DigitSeed(rows, s.mixed, s.row, s.cursor, s.step, s.draws);
        std::ofstream out(std::string(argv[1]) + "/" + s.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return 1;
    }
    return 0;
}
#endif
