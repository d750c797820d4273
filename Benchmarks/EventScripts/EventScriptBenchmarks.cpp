// Event scripts against hand-written equivalents: a stage test of 30 flag and counter conditions
// against the bare tests on the player state, a registered step run through the step table against
// a switch calling the same handler, and a 30-step script loaded and run against its handlers
// called in a loop.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameScripts/ScriptRows.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace Game;
using namespace Game::ScriptTest;

// Script 1: one stage of 30 conditions (even: flag 100 + i set; odd: counter 200 + i >= 3).
// Script 2: one step, a stage move without a stage (a registered step that does nothing).
// Script 3: 30 steps setting flags 300-329.
void SetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // A script start asks the battle manager, a scene object, whether it is busy.
    BehaviourTest::StartEngine();
    PlayerData* player = PlayerData::Instance();
    std::vector<Params> conditions;
    for (int32_t i = 0; i < 30; ++i)
    {
        if (i % 2 == 0)
        {
            player->SetFlag(100 + i);
            conditions.push_back(P(114, {{1, 1}, {2, 1}, {6, 100 + i}, {11, 1}}));
        }
        else
        {
            player->SetCounterValue(static_cast<uint16_t>(200 + i), 5, true);
            conditions.push_back(P(115, {{1, 1}, {2, 1}, {6, 200 + i}, {11, 3}}));
        }
    }
    std::vector<Params> flagSteps;
    for (int32_t i = 0; i < 30; ++i)
        flagSteps.push_back(P(299, {{1, 300 + i}, {2, 1}}));
    auto rows = System::Array<EffectSequenceTableRow>::New(3);
    for (int32_t n = 0; n < 3; ++n)
    {
        EffectSequenceTableRow& row = rows->Data()[n];
        row.id = n + 1;
        row.kind = 2;
        row.stepCount = 1;
        row.steps = System::Array<EffectSequenceStep>::New(20);
        row.listA = Lists(n == 0 ? conditions : std::vector<Params>{}, 30);
        row.listB = Lists(n == 1 ? std::vector<Params>{P(3)} : n == 2 ? flagSteps : std::vector<Params>{}, 30);
        row.listACount = static_cast<uint8_t>(n == 0 ? 30 : 0);
        row.listBCount = static_cast<uint8_t>(n == 1 ? 1 : n == 2 ? 30 : 0);
    }
    rows->Data()[0].steps->Data()[0] = EffectSequenceStep{0, 29, 255, 255, 255, 255};
    rows->Data()[2].steps->Data()[0] = EffectSequenceStep{1, 0, 0, 29, 255, 255};
    ConfigTables::BuildEffectSequenceTable(rows);
}

// The scripts set up and the script system's context reset on the script's row, running when asked.
EventContext& ContextOn(int32_t script, bool running)
{
    SetUp();
    EventContext& context = EventScriptSystem::Instance()->Context();
    context.Reset();
    context.row = ConfigTables::GetEffectSequenceRow(script);
    if (running)
        context.code = kScriptRunning;
    return context;
}

void BM_StageOf30Conditions(benchmark::State& state)
{
    EventContext& context = ContextOn(1, true);
    const EventStage stage = (*context.row.Steps)[0];
    EventConditionRegistry& registry = EventScriptSystem::Instance()->Conditions();
    for (auto _ : state)
        for (int32_t s = 0; s < 20; ++s)
            benchmark::DoNotOptimize(registry.CheckStage(nullptr, context.row, stage, context));
}
BENCHMARK(BM_StageOf30Conditions);

void BM_StageOf30BareTests(benchmark::State& state)
{
    SetUp();
    const PlayerData* player = PlayerData::Instance();
    for (auto _ : state)
        for (int32_t s = 0; s < 20; ++s)
        {
            bool all = true;
            for (int32_t i = 0; i < 30 && all; ++i)
                all = i % 2 == 0 ? player->HasFlag(100 + i) == true
                                 : player->GetCounter(static_cast<uint16_t>(200 + i)).Value >= 3;
            benchmark::DoNotOptimize(all);
        }
}
BENCHMARK(BM_StageOf30BareTests);

void BM_StepTable1e6(benchmark::State& state)
{
    EventContext& context = ContextOn(2, true);
    EventStepHandlers& steps = EventScriptSystem::Instance()->Steps();
    for (auto _ : state)
        for (int32_t i = 0; i < 1000000; ++i)
            steps.Execute(context, 0);
    benchmark::DoNotOptimize(context.code);
}
BENCHMARK(BM_StepTable1e6)->Unit(benchmark::kMillisecond);

void BM_StepSwitch1e6(benchmark::State& state)
{
    EventContext& context = ContextOn(2, true);
    EventStepHandlers& steps = EventScriptSystem::Instance()->Steps();
    for (auto _ : state)
        for (int32_t i = 0; i < 1000000; ++i)
        {
            // The step is fetched from the script as the table's execution fetches it.
            const ScriptParams s = ScriptEntry(context.row.ListB, 0);
            switch (s[0])
            {
                case 3: steps.StepGotoStage(context, s); break;
                case 299: steps.StepSetPlayerFlag(context, s); break;
                default: break;
            }
        }
    benchmark::DoNotOptimize(context.code);
}
BENCHMARK(BM_StepSwitch1e6)->Unit(benchmark::kMillisecond);

void BM_Script30Steps(benchmark::State& state)
{
    SetUp();
    EventScriptSystem* scripts = EventScriptSystem::Instance();
    scripts->ResetContext();
    for (auto _ : state)
    {
        scripts->StartScript(nullptr, 3, 2, 255, 0);
        benchmark::DoNotOptimize(scripts->IsScriptRunning());
    }
    if (!PlayerData::Instance()->HasFlag(329))
        state.SkipWithError("the script did not run");
}
BENCHMARK(BM_Script30Steps);

void BM_Script30HandlersInALoop(benchmark::State& state)
{
    EventContext& context = ContextOn(3, false);
    EventStepHandlers& steps = EventScriptSystem::Instance()->Steps();
    std::vector<ScriptParams> params;
    for (int32_t i = 0; i < 30; ++i)
        params.push_back(ScriptEntry(context.row.ListB, i));
    for (auto _ : state)
        for (const ScriptParams& s : params)
            steps.StepSetPlayerFlag(context, s);
    benchmark::DoNotOptimize(context.code);
}
BENCHMARK(BM_Script30HandlersInALoop);
} // namespace

ZORVO_BENCHMARK_MAIN()
