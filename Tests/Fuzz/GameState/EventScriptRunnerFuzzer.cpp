// The event-script runner over scripts built from the input: stages, conditions and steps drawn
// from the registered handlers (and some that are not), parameters from the bytes. Every run must
// end within its step bound: the runner free again, or waiting for the server's answer (state 5).

#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/BattleActionRecords.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using namespace Game;

class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_Pos < m_Size ? m_Data[m_Pos++] : 0; }
    // The bytes of a wider value are read in turn, low byte first (the operands of one expression
    // could be read in any order, and then an input would not mean the same in every build).
    uint32_t Bytes16()
    {
        const uint32_t low = Byte();
        return low | static_cast<uint32_t>(Byte()) << 8;
    }
    int32_t Value()
    {
        switch (Byte() % 6)
        {
            case 0: return kScriptUnset;
            case 1: return Byte() % 4;
            case 2: return Byte();
            case 3: return static_cast<int32_t>(Bytes16());
            case 4: return -static_cast<int32_t>(Byte());
            default:
            {
                const uint32_t low = Bytes16();
                return static_cast<int32_t>(low | Bytes16() << 16);
            }
        }
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

// Steps that wait for a window or an answer are driven to their end below. The last of each list
// stands for any id not in it.
const int32_t kConditions[] = {1,   101, 103, 104, 107, 108, 109, 110, 112, 114, 115, 116, 117, 120, 122,
                               128, 129, 130, 135, 141, 160, 166, 167, 168, 402, 405, 407, 408, 2, 600, -1};
const int32_t kSteps[] = {0,   3,   4,   5,   100, 199, 200, 201, 202, 205, 215, 216, 218, 219, 220, 223, 224,
                          229, 263, 266, 272, 273, 292, 296, 297, 298, 299, 301, 302, 305, 306, 307, 308, 309,
                          310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 501, 502, 510, 511, 512, 513, 514,
                          515, 516, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 1,   230, 600, -1};

System::Ref<System::Array<EffectParamList>> Lists(Bytes& in, int32_t count, const int32_t* ids, size_t idCount)
{
    auto lists = System::Array<EffectParamList>::New(30);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t length = in.Byte() % 32;
        auto values = System::Array<int32_t>::New(length);
        for (int32_t k = 0; k < length; ++k)
            values->Data()[k] = k == 0 ? ids[in.Byte() % idCount] : in.Value();
        lists->Data()[i].values = values;
    }
    return lists;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Steps reach real behaviours (the battle manager, the sound manager): the engine runs, as in the tests.
    static const bool registered = [] {
        BehaviourTest::StartEngine();
        return true;
    }();
    (void)registered;
    Bytes in(data, size);
    ReplySink::ResetSeams();
    ConfigTables::ResetForTests();
    PlayerData::Release();
    EventScriptSystem::Release();
    auto rows = System::Array<EffectSequenceTableRow>::New(2);
    for (int32_t n = 0; n < 2; ++n)
    {
        EffectSequenceTableRow& row = rows->Data()[n];
        row.id = n + 1;
        row.kind = in.Byte() % 5;
        row.stepCount = static_cast<uint8_t>(in.Byte() % 21);
        row.listACount = static_cast<uint8_t>(in.Byte() % 31);
        row.listBCount = static_cast<uint8_t>(in.Byte() % 31);
        row.steps = System::Array<EffectSequenceStep>::New(20);
        for (int32_t i = 0; i < row.stepCount; ++i)
        {
            auto bound = [&] { return static_cast<uint8_t>(in.Byte() % 8 == 0 ? 255 : in.Byte() % 34); };
            row.steps->Data()[i] = EffectSequenceStep{bound(), bound(), bound(), bound(), bound(), bound()};
        }
        row.listA = Lists(in, row.listACount, kConditions, std::size(kConditions));
        row.listB = Lists(in, row.listBCount, kSteps, std::size(kSteps));
    }
    ConfigTables::BuildEffectSequenceTable(rows);
    // The tables the battle steps read (unit effects, tween rows, battle setups), as the start-up
    // load leaves them: present (a table built from no rows stays absent, so it gets one row).
    auto effects = System::Array<EffectRow>::New(1);
    effects->Data()[0].id = 1;
    ConfigTables::BuildEffectTable(effects);
    ConfigTables::BuildTweenTable(System::Array<BattleActionTableRow>::New(0));
    // A battle a script sets up starts from the battle setup rows when the script ends.
    auto setups = System::Array<BattleSetupRow>::New(1);
    setups->Data()[0] = NewRecord<BattleSetupRow>();
    setups->Data()[0].id = 1;
    ConfigTables::BuildBattleEntryTable(setups);
    BattleScene::Instance()->ResetForTests();
    BattleScene::Instance()->running = in.Byte() % 4 == 0;
    EventScriptSystem* scripts = EventScriptSystem::Instance();
    scripts->StartScript(nullptr, 1 + in.Byte() % 2, 2, 255, 0);
    // Waits: an answer, a closed window, the end of a cutscene; each at most a few times.
    for (int32_t round = 0; round < 8 && scripts->GetCode() == kScriptWaiting; ++round)
    {
        switch (in.Byte() % 4)
        {
            case 0: scripts->Resume(); break;
            case 1: scripts->OnWindowEvent(scripts->Context().awaitedWindow, 2); break;
            case 2: scripts->OnWindowEvent(52, 1); scripts->OnGameEvent(13); break;
            default: scripts->AnswerChoice(in.Byte() % 7, in.Byte() % 3 - 1); scripts->OnWindowEvent(46, 2); break;
        }
    }
    const bool ended = !scripts->IsScriptRunning() || scripts->GetState() == 5 || scripts->GetCode() == kScriptWaiting;
    if (!ended || scripts->Context().depth != 0)
        std::abort();
    BattleScene::Instance()->ResetForTests();
    EventScriptSystem::Release();
    return 0;
}

#ifdef EVENT_SCRIPT_RUNNER_SEEDS
// The seed writer: event scripts as the project's tools write their tables (battle-sim's sample
// tables, EffectSequenceTableRow.bytes; scene-sim's sample rows, EffectSequenceTableRow.json), each
// script turned into the harness's bytes as its first row beside the next script as its second,
// started from either, with the waits answered in each of the harness's ways.
#include "Tests/Fuzz/GameState/TableFileRows.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
class SeedBytes
{
public:
    std::vector<uint8_t> out;
    void Byte(uint32_t b) { out.push_back(static_cast<uint8_t>(b)); }
    // A step's bound: 255 (one byte that is a multiple of 8) or a number below 34.
    void Bound(uint8_t v)
    {
        if (v == 255 || v >= 34)
            Byte(0);
        else
        {
            Byte(1);
            Byte(v);
        }
    }
    void Value(int32_t v)
    {
        if (v == kScriptUnset)
            Byte(0);
        else if (v >= 0 && v <= 255)
        {
            Byte(2);
            Byte(static_cast<uint32_t>(v));
        }
        else if (v < 0 && v >= -255)
        {
            Byte(4);
            Byte(static_cast<uint32_t>(-v));
        }
        else
        {
            Byte(5);
            for (int i = 0; i < 4; ++i)
                Byte(static_cast<uint32_t>(v) >> (8 * i));
        }
    }
    void List(const EffectParamList& list, const int32_t* ids, size_t idCount)
    {
        const int32_t length = list.values.Get() != nullptr ? std::min<int32_t>(list.values->GetLength(), 31) : 0;
        Byte(static_cast<uint32_t>(length));
        for (int32_t k = 0; k < length; ++k)
        {
            const int32_t v = list.values->Data()[k];
            if (k == 0)
                Byte(static_cast<uint32_t>(std::find(ids, ids + idCount - 1, v) - ids));
            else
                Value(v);
        }
    }
    void Row(const EffectSequenceTableRow& row)
    {
        const int32_t steps = std::min<int32_t>(row.stepCount, 20);
        const int32_t a = std::min<int32_t>(row.listACount, 30);
        const int32_t b = std::min<int32_t>(row.listBCount, 30);
        Byte(row.kind);
        Byte(static_cast<uint32_t>(steps));
        Byte(static_cast<uint32_t>(a));
        Byte(static_cast<uint32_t>(b));
        for (int32_t i = 0; i < steps; ++i)
        {
            const EffectSequenceStep& s = row.steps->Data()[i];
            for (const uint8_t v : {s.value1, s.value2, s.value3, s.value4, s.value5, s.value6})
                Bound(v);
        }
        for (int32_t i = 0; i < a; ++i)
            List(row.listA->Data()[i], kConditions, std::size(kConditions));
        for (int32_t i = 0; i < b; ++i)
            List(row.listB->Data()[i], kSteps, std::size(kSteps));
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s FOLDER TABLE...\n", argv[0]);
        return 2;
    }
    std::vector<EffectSequenceTableRow> scripts;
    for (int a = 2; a < argc; ++a)
        if (!TableFileRows::Read(argv[a], "EffectSequenceTableRow", scripts))
        {
            std::fprintf(stderr, "%s does not read as event scripts\n", argv[a]);
            return 1;
        }
    if (scripts.empty())
    {
        std::fprintf(stderr, "the tables hold no event script\n");
        return 1;
    }
    // The waits: resumed, the awaited window closed, a cutscene's end, a choice answered.
    const std::vector<uint8_t> waits[] = {{0, 0, 0, 0}, {1, 1, 0, 1}, {2, 0, 2, 1}, {3, 2, 1, 3, 0, 2}};
    int written = 0;
    for (size_t n = 0; n < scripts.size(); ++n)
        for (uint8_t start = 0; start < 2; ++start)
        {
            SeedBytes seed;
            seed.Row(scripts[n]);
            seed.Row(scripts[(n + 1) % scripts.size()]);
            seed.Byte(n % 2 == 0 ? 0 : 1); // the battle running or not
            seed.Byte(start);
            const std::vector<uint8_t>& w = waits[(n + start) % std::size(waits)];
            seed.out.insert(seed.out.end(), w.begin(), w.end());
            std::ofstream out(std::string(argv[1]) + "/script-" + std::to_string(n) + "-" + std::to_string(start), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.out.data()), static_cast<std::streamsize>(seed.out.size()));
            if (!out)
                return 1;
            ++written;
        }
    return written > 0 ? 0 : 1;
}
#endif
