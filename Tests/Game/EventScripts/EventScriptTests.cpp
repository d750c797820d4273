// The script context, the condition registry with its stage test and operators, the step table and
// its nesting guard, the conditions, the steps that need no window, and the runner's flows.

#include "Game/Battle/BattleScene.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Data/ConfigTables.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/DateTime.h"
#include "Tests/Game/EventScripts/ScriptRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Game
{
namespace
{
using namespace ScriptTest;
using Lines = std::vector<std::string>;

class ManualClock final : public GameClock::Source
{
public:
    float now = 0;
    float Time() override { return now; }
    float RealTime() override { return now; }
    float DeltaTime() override { return 0.02f; }
};

// Channel 7's values as the scripts raise them.
class StateCodes final : public IEventListener<StateCode>
{
public:
    std::vector<int32_t> values;
    void OnEvent(const StateCode& code) override { values.push_back(static_cast<int32_t>(code)); }
};

class EventScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventScriptSystem::Release();
        ConfigTables::ResetForTests();
        ConfigTables::SetTextTable(ConfigTables::TextTable::New());
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        PlayerData::Tables() = PlayerTables{};
        ReplySink::ResetSeams();
        previousClock = GameClock::CurrentSource();
        GameClock::SetSource(&clock);
        EventHub::Instance()->AddStateCodeListener(&codes);
    }
    void TearDown() override
    {
        RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, &codes);
        EventScriptSystem::Release();
        GameClock::SetSource(previousClock);
        ReplySink::ResetSeams();
        PlayerData::Release();
        ConfigTables::ResetForTests();
    }

    EventScriptSystem* Scripts() { return EventScriptSystem::Instance(); }
    EventContext& Context() { return Scripts()->Context(); }
    // Loads a script row into the context without running it.
    void LoadOnly(const Script& s)
    {
        Install({s});
        ASSERT_TRUE(Context().Load(nullptr, ConfigTables::GetEffectSequenceRow(s.id), 2, 255, 0));
    }
    bool Condition(const Params& c)
    {
        return Scripts()->Conditions().Evaluate(nullptr, Context(), ScriptParams(c.data(), static_cast<int32_t>(c.size())));
    }

    ManualClock clock;
    GameClock::Source* previousClock = nullptr;
    StateCodes codes;
};

// ---- Tables ----

TEST_F(EventScriptTest, TablesHoldTheirHandlersAtTheirIndexes)
{
    EventConditionRegistry& conditions = Scripts()->Conditions();
    std::vector<int32_t> ids;
    for (int32_t id = -1; id <= 600; ++id)
        if (conditions.HasHandler(id))
            ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 101, 108, 114, 115, 116, 117, 121, 122, 123, 124, 159, 160, 161, 168, 169}));
    EXPECT_EQ(conditions.CountHandlers(), static_cast<int32_t>(ids.size()));

    EventStepHandlers& steps = Scripts()->Steps();
    EXPECT_EQ(steps.CountServerSteps(), 44);
    for (int32_t index : EventStepHandlers::ServerStepIndexes())
        EXPECT_TRUE(steps.HasHandler(index)) << index;
    for (int32_t index : {0, 3, 5, 215, 223, 224, 273, 299})
        EXPECT_TRUE(steps.HasHandler(index)) << index;
    EXPECT_EQ(steps.CountHandlers(), 44 + 8);
    for (int32_t index : {-1, 1, 2, 600})
        EXPECT_FALSE(steps.HasHandler(index)) << index;
}

TEST_F(EventScriptTest, ComparisonOperators)
{
    struct Case
    {
        int32_t op;
        int32_t actual;
        int32_t threshold;
        bool expected;
    };
    const Case cases[] = {
        {1, 5, 5, true}, {1, 4, 5, false}, {2, 5, 5, true}, {2, 4, 5, false}, {3, 5, 5, true}, {3, 6, 5, false},
        {4, 4, 5, true}, {4, 5, 5, false}, {5, 4, 5, true}, {5, 5, 5, false}, {6, 6, 5, true}, {6, 5, 5, false},
        {0, 5, 5, false}, {7, 5, 5, false}, {-1, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EventConditionRegistry::Compare(c.op, c.actual, c.threshold), c.expected) << c.op << " " << c.actual;
        EXPECT_EQ(EventConditionRegistry::CompareF(c.op, static_cast<float>(c.actual), static_cast<float>(c.threshold)),
                  c.expected);
    }
    // Unsigned actual values are not read as negative numbers.
    EXPECT_FALSE(EventConditionRegistry::CompareU(2, 4294967295u, -1));
    EXPECT_TRUE(EventConditionRegistry::CompareU(6, 4294967295u, -1));
    EXPECT_TRUE(EventConditionRegistry::CompareU(1, 3000000000u, 2000000000));
    EXPECT_FALSE(EventConditionRegistry::Compare(1, static_cast<int32_t>(3000000000u), 2000000000));
}

// ---- Stage test ----

TEST_F(EventScriptTest, StageTestWalksItsRangeAndReportsBadData)
{
    // Conditions: 0 holds, 1 fails (flag 5 is clear), 2 is a short array, 3 has no handler,
    // 4-6 lie outside the table.
    Script s;
    s.conditions = {P(1), P(114, {{1, 1}, {2, 1}, {6, 5}, {11, 1}}), Params{114, 1}, P(2), P(600), P(700), P(-1)};
    LoadOnly(s);
    EventConditionRegistry& r = Scripts()->Conditions();
    const EventScriptRow& row = Context().row;
    struct Case
    {
        Stage stage;
        bool passed;
        int32_t code;
    };
    const Case cases[] = {
        {{3, 2, 0, 0, 0, 0}, true, 1},    // no conditions: passes without testing any
        {{255, 0, 0, 0, 0, 0}, false, 255},
        {{0, 255, 0, 0, 0, 0}, false, 255},
        {{0, 0, 0, 0, 0, 0}, true, 1},
        {{0, 2, 0, 0, 0, 0}, false, 1},   // stops at the first failure: the short array is not read
        {{2, 2, 0, 0, 0, 0}, false, 255}, // a short array is broken data, not an exception
        {{3, 3, 0, 0, 0, 0}, false, 3},   // an empty slot: the server decides
        {{4, 4, 0, 0, 0, 0}, false, 255},
        {{5, 5, 0, 0, 0, 0}, false, 255},
        {{6, 6, 0, 0, 0, 0}, false, 255},
    };
    for (const Case& c : cases)
    {
        Context().code = kScriptRunning;
        EventStage stage{c.stage[0], c.stage[1], c.stage[2], c.stage[3], c.stage[4], c.stage[5]};
        const bool passed = r.CheckStage(nullptr, row, stage, Context());
        EXPECT_EQ(passed, c.passed) << int(c.stage[0]) << "-" << int(c.stage[1]);
        EXPECT_EQ(Context().code, c.code) << int(c.stage[0]) << "-" << int(c.stage[1]);
    }
    // A range past the end of the list is broken data.
    Context().code = kScriptRunning;
    EventStage beyond{7, 8, 0, 0, 0, 0};
    EXPECT_FALSE(r.CheckStage(nullptr, row, beyond, Context()));
    EXPECT_EQ(Context().code, 255);
}

// ---- Context ----

TEST_F(EventScriptTest, ContextLoadsOnceAndQueuesSteps)
{
    EventContext& c = Context();
    EXPECT_EQ(c.NextStep(), 255);
    c.EnqueueStep(4);
    c.EnqueueStep(2);
    EXPECT_EQ(c.NextStep(), 4);
    EXPECT_EQ(c.NextStep(), 2);
    EXPECT_EQ(c.NextStep(), 255);

    Script s;
    s.id = 7;
    s.kind = 2;
    Install({s});
    const EventScriptRow row = ConfigTables::GetEffectSequenceRow(7);
    EventScriptRequest request{};
    request.Reset();
    request.Value = 7;
    request.Marker = 0;
    clock.now = 12;
    ASSERT_TRUE(c.LoadRequest(nullptr, row, request));
    EXPECT_EQ(c.state, 4); // kind 0: reported with (18,3)
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.startTime, 12.0f);
    EXPECT_FALSE(c.Load(nullptr, row, 2, 255, 0)); // refused while loaded
    EXPECT_FALSE(c.LoadRequest(nullptr, row, request));

    c.Reset();
    PlayerData::Instance()->SetCurrentMapId(31);
    ASSERT_TRUE(c.Load(nullptr, row, 3, 2, 44));
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(c.request.Kind, 3);
    EXPECT_EQ(c.request.Value, 7);
    EXPECT_EQ(c.request.Marker, 2);
    EXPECT_EQ(c.request.SceneId, 31);
    EXPECT_EQ(c.request.Value12, 44);
}

TEST_F(EventScriptTest, BusyDiagnosticAtMostEveryThreeSeconds)
{
    EventContext& c = Context();
    EXPECT_FALSE(c.IsBusy());
    c.code = kScriptRunning;
    c.startTime = 10;
    clock.now = 12.9f;
    EXPECT_FALSE(c.ReportBusy());
    clock.now = 13;
    EXPECT_TRUE(c.ReportBusy());
    EXPECT_EQ(c.startTime, 13.0f);
    clock.now = 15;
    EXPECT_FALSE(c.ReportBusy());
    EXPECT_TRUE(c.IsBusy());
}
} // namespace
} // namespace Game
