// The event-script runner over scripts built from the input: stages, conditions and steps drawn
// from the registered handlers (and some that are not), parameters from the bytes. Every run must
// end within its step bound: the runner free again, or waiting for the server's answer (state 5).

#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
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
    int32_t Value()
    {
        switch (Byte() % 6)
        {
            case 0: return kScriptUnset;
            case 1: return Byte() % 4;
            case 2: return Byte();
            case 3: return static_cast<int32_t>(Byte() | (Byte() << 8));
            case 4: return -static_cast<int32_t>(Byte());
            default: return static_cast<int32_t>(Byte() | (Byte() << 8) | (Byte() << 16) | (static_cast<uint32_t>(Byte()) << 24));
        }
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

// Steps that wait for a window or an answer are driven to their end below.
const int32_t kConditions[] = {1,   101, 103, 104, 107, 108, 109, 110, 112, 114, 115, 116, 117, 120, 122,
                               128, 129, 130, 135, 141, 160, 166, 167, 168, 402, 405, 407, 408, 2, 600, -1};
const int32_t kSteps[] = {0,   3,   4,   5,   100, 199, 200, 201, 202, 205, 215, 216, 218, 219, 220, 223, 224,
                          229, 263, 266, 272, 273, 292, 296, 297, 298, 299, 301, 302, 305, 306, 307, 308, 309,
                          310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 501, 502, 510, 511, 512, 513, 514,
                          515, 516, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 1,   600, -1};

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
    // The tables the battle steps read (unit effects, tween rows), as the start-up load leaves
    // them: present (an effect table built from no rows stays absent, so it gets one row).
    auto effects = System::Array<EffectRow>::New(1);
    effects->Data()[0].id = 1;
    ConfigTables::BuildEffectTable(effects);
    ConfigTables::BuildTweenTable(System::Array<BattleActionTableRow>::New(0));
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
