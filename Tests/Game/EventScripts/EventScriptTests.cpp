// The script context, the condition registry with its stage test and operators, the step table and
// its nesting guard, the conditions, the steps that need no window, and the runner's flows.

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/Fx/BattleFx.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Records/BattleActionRecords.h"
#include "Game/Text/GameText.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneObjectManager.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/MainMenuModeCtrl.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Tween/Tween.h"
#include "Tests/Support/GameReplies/GameStateReset.h"
#include "Tests/Support/GameScripts/ScriptRows.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <tuple>
#include <vector>

namespace Game
{
namespace
{
using namespace ScriptTest;
using Lines = std::vector<std::string>;

// A model given to the player's actor for one test, standing at (x, 0, z).
class PlayerModel
{
public:
    PlayerModel(SceneActor* actor, float x, float z) : m_Actor(actor)
    {
        UITest::StartEngine();
        m_Object = System::New<ZorvoEngine::GameObject>(System::String::New("PlayerModel"));
        System::Ref<ActorModel> model = m_Object->AddComponent<ActorModel>();
        model->avatar = m_Object->AddComponent<ActorAvatar>();
        model->CachedTransform()->set_position(ZorvoEngine::Vector3{x, 0, z});
        m_Actor->SetModelRaw(model);
    }
    ~PlayerModel()
    {
        m_Actor->SetModelRaw(nullptr);
        ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(m_Object.Get()));
    }
    PlayerModel(const PlayerModel&) = delete;
    PlayerModel& operator=(const PlayerModel&) = delete;
    float x() const { return m_Actor->GetX(); }
    float z() const { return m_Actor->GetZ(); }

private:
    System::Ref<SceneActor> m_Actor;
    System::Ref<ZorvoEngine::GameObject> m_Object;
};

// Scene units registered as the unit manager keeps them, in a state at (x, 0, z). Their models count as
// asked for already, so nothing is spawned for them.
struct TestUnit
{
    uint16_t id;
    uint8_t state;
    float x = 0;
    float z = 0;
};
void RegisterUnits(std::initializer_list<TestUnit> list)
{
    for (const TestUnit& u : list)
    {
        System::Ref<SceneUnit> unit = SceneUnit::FromRow(u.id);
        unit->state = u.state;
        unit->position = ZorvoEngine::Vector3{u.x, 0, u.z};
        unit->modelRequested = true;
        SceneUnitManager::Instance()->units[u.id] = unit;
    }
}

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
        ResetGameState();
        BattleScene::Instance()->ResetForTests(); // the battle manager is a real singleton, not a seam
        InstallBattleFx(); // the scripts' staged actions play as tween sequences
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
        ReleaseChatControllers();
        BattleScene::Instance()->ResetForTests();
        BattleTween::InstallPlayerFactory(nullptr);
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
    EXPECT_EQ(ids, (std::vector<int32_t>{1,   101, 103, 104, 107, 108, 109, 110, 112, 114, 115, 116, 117, 120, 121,
                                         122, 123, 124, 128, 129, 130, 135, 141, 159, 160, 161, 166, 167, 168, 169,
                                         402, 405, 407, 408}));
    EXPECT_EQ(conditions.CountHandlers(), static_cast<int32_t>(ids.size()));

    EventStepHandlers& steps = Scripts()->Steps();
    EXPECT_EQ(steps.CountServerSteps(), 44);
    for (int32_t index : EventStepHandlers::ServerStepIndexes())
        EXPECT_TRUE(steps.HasHandler(index)) << index;
    const std::vector<int32_t> others = {0,   3,   5,   100, 199, 200, 201, 205, 215, 216, 218, 219, 220, 223, 224,
                                         229, 263, 266, 272, 273, 292, 296, 297, 298, 299, 302, 305, 306,
                                         301, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319,
                                         501, 502, 510, 511, 512, 513, 514, 515, 516, 517, 518, 519, 520,
                                         521, 522, 523, 524, 525, 526};
    for (int32_t index : others)
        EXPECT_TRUE(steps.HasHandler(index)) << index;
    EXPECT_EQ(steps.CountHandlers(), 44 + static_cast<int32_t>(others.size()));
    for (int32_t index : {-1, 1, 2, 503, 509, 527, 600})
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

// ---- Step execution ----

TEST_F(EventScriptTest, StepExecutionAnnouncesOnceAndLeavesUnknownStepsToTheServer)
{
    // Steps: 0 goes to stage 1 (unset: nothing), 1 a server step, 2 another, 3-5 unknown indexes.
    Script s;
    s.steps = {P(3), P(4), P(202), P(600), P(-1), P(1)};
    LoadOnly(s);
    EventStepHandlers& steps = Scripts()->Steps();
    EventContext& c = Context();

    steps.Execute(c, 0);
    EXPECT_FALSE(c.announced); // step 3 never announces
    EXPECT_TRUE(codes.values.empty());
    for (uint32_t i : {3u, 4u, 5u})
    {
        c.state = 0;
        steps.Execute(c, i);
        EXPECT_EQ(c.state, 1) << i;
        EXPECT_FALSE(c.announced) << i;
    }
    c.state = 4;
    steps.Execute(c, 3);
    EXPECT_EQ(c.state, 4); // a kind-0 script keeps its state

    c.state = 0;
    steps.Execute(c, 1);
    steps.Execute(c, 2);
    EXPECT_TRUE(c.announced);
    EXPECT_EQ(codes.values, (std::vector<int32_t>{8})); // once, before the first handler ran
    EXPECT_EQ(c.state, 1); // server steps outside a battle: reported
    EXPECT_EQ(c.depth, 0);

    // Inside a battle a server step changes nothing.
    c.state = 0;
    BattleScene::Instance()->running = true;
    steps.Execute(c, 1);
    EXPECT_EQ(c.state, 0);
}

TEST_F(EventScriptTest, MalformedStepDataEndsTheScriptAsBroken)
{
    Script s;
    s.steps = {Params{}, Params{299, 5}};
    LoadOnly(s);
    EventStepHandlers& steps = Scripts()->Steps();
    for (uint32_t i : {0u, 1u, 2u, 40u})
    {
        Context().code = kScriptRunning;
        steps.Execute(Context(), i);
        EXPECT_EQ(Context().code, kScriptBroken) << i;
        EXPECT_EQ(Context().depth, 0) << i;
    }
}

TEST_F(EventScriptTest, NestingIsCutAtTwentyExecutions)
{
    // Stage 0 runs step 0, which goes to stage 0 again (every level nests one execution deeper),
    // and step 1, which sets a flag; the flag's event tells the depth at which step 1 ran.
    struct DepthProbe final : IEventListener<PlayerFlag>
    {
        EventContext* context = nullptr;
        int32_t deepest = 0;
        int32_t runs = 0;
        void OnEvent(const PlayerFlag&) override
        {
            deepest = std::max<int32_t>(deepest, context->depth);
            ++runs;
        }
    } probe;
    probe.context = &Context();
    EventHub::Instance()->AddPlayerFlagListener(&probe);
    Script s;
    s.stages = {Steps(0, 1)};
    s.steps = {P(3, {{1, 0}}), P(299, {{1, 7}, {2, 1}})};
    Install({s});
    Scripts()->StartScript(nullptr, 1, 2, 255, 0);
    RemoveHubListener<PlayerFlag>(&EventHub::RemovePlayerFlagListener, &probe);
    EXPECT_EQ(probe.deepest, 20); // 19 nested stage moves and the flag step itself
    EXPECT_GT(probe.runs, 0);
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(7));
    EXPECT_EQ(Context().depth, 0);
    EXPECT_FALSE(Scripts()->IsScriptRunning()); // ended with report state 0
}

// ---- Conditions ----

TEST_F(EventScriptTest, FlagConditions)
{
    PlayerData* player = PlayerData::Instance();
    player->SetFlag(3);
    player->SetFlagB(1, 9);
    struct Case
    {
        Params c;
        bool expected;
        int32_t code;
    };
    const Case cases[] = {
        // 114: mode 3 (any) with none matching, a match on the third, two listed and none matching.
        {P(114, {{1, 1}, {2, 3}, {6, 1}, {7, 2}, {8, 4}, {9, 5}, {10, 6}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}}), false, 1},
        {P(114, {{1, 1}, {2, 3}, {6, 1}, {7, 2}, {8, 3}, {9, 5}, {10, 6}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}}), true, 1},
        {P(114, {{1, 1}, {2, 3}, {6, 1}, {7, 2}, {11, 1}, {12, 1}}), false, 1},
        // mode 1 (every), mode 2 (none): the first matching flag makes mode 2 false.
        {P(114, {{1, 1}, {2, 1}, {6, 3}, {7, 4}, {11, 1}, {12, 0}}), true, 1},
        {P(114, {{1, 1}, {2, 2}, {6, 3}, {11, 1}}), false, 1},
        {P(114, {{1, 1}, {2, 2}, {6, 4}, {11, 1}}), true, 1},
        // bad target, mode or empty list: false, the code untouched.
        {P(114, {{1, 2}, {2, 1}, {6, 3}, {11, 1}}), false, 1},
        {P(114, {{1, 1}, {2, 4}, {6, 3}, {11, 1}}), false, 1},
        {P(114, {{1, 1}, {2, 1}}), false, 1},
        // 116: the same walk on the second set; a bad target stops, a bad mode or list is broken.
        {P(116, {{1, 1}, {2, 1}, {6, 9}, {11, 1}}), true, 1},
        {P(116, {{1, 1}, {2, 1}, {6, 0}, {11, 0}}), true, 1}, // flag 0 is never set
        {P(116, {{1, 1}, {2, 3}, {6, 8}, {7, 9}, {11, 1}, {12, 1}}), true, 1},
        {P(116, {{1, 1}, {2, 2}, {6, 8}, {7, 9}, {11, 1}, {12, 1}}), false, 1},
        {P(116, {{1, 2}, {2, 1}, {6, 9}, {11, 1}}), false, 3},
        {P(116, {{1, 1}, {2, 5}, {6, 9}, {11, 1}}), false, 255},
        {P(116, {{1, 1}, {2, 1}}), false, 255},
    };
    for (const Case& c : cases)
    {
        Context().code = kScriptRunning;
        EXPECT_EQ(Condition(c.c), c.expected) << c.c[0] << " mode " << c.c[2] << " first " << c.c[6];
        EXPECT_EQ(Context().code, c.code) << c.c[0] << " mode " << c.c[2] << " first " << c.c[6];
    }
}

TEST_F(EventScriptTest, SceneUnitCondition)
{
    RegisterUnits({{10, 0}, {11, 4}, {12, 2}});
    struct Case
    {
        Params c;
        bool expected;
        int32_t code;
    };
    const Case cases[] = {
        {P(122, {{1, 1}, {11, 10}, {21, 1}}), true, 1},
        {P(122, {{1, 1}, {11, 11}, {21, 1}}), false, 1},          // state 4: absent
        {P(122, {{1, 1}, {11, 99}, {12, 12}, {21, 2}, {22, 2}}), true, 1}, // unregistered and state 2: absent
        {P(122, {{1, 3}, {11, 11}, {12, 10}, {21, 1}, {22, 1}}), true, 1},
        {P(122, {{1, 2}, {11, 11}, {12, 10}, {21, 1}, {22, 1}}), false, 1},
        {P(122, {{1, 4}, {11, 10}, {21, 1}}), false, 255},
        {P(122, {{1, 1}, {11, 10}}), false, 255},
    };
    for (const Case& c : cases)
    {
        Context().code = kScriptRunning;
        EXPECT_EQ(Condition(c.c), c.expected) << c.c[1] << " " << c.c[11];
        EXPECT_EQ(Context().code, c.code) << c.c[1] << " " << c.c[11];
    }
}

TEST_F(EventScriptTest, CounterTierAndServerConditions)
{
    PlayerData* player = PlayerData::Instance();
    player->SetCounterValue(20, 5, true);
    player->SetCounterValue(21, 9, true);
    PlayerProfile profile = player->GetProfile();
    profile.Tier.Tier = 4;
    player->SetProfile(profile);
    struct Case
    {
        Params c;
        bool expected;
        int32_t code;
    };
    const Case cases[] = {
        {P(115, {{1, 1}, {2, 1}, {6, 20}, {7, 21}, {11, 5}, {12, 9}}), true, 1},
        {P(115, {{1, 1}, {2, 6}, {6, 20}, {11, 5}}), false, 1},
        {P(115, {{1, 1}, {2, 1}, {6, 20}, {7, 21}, {11, 5}}), false, 1}, // an unset threshold fails
        {P(115, {{1, 1}, {2, 1}, {6, 20}, {11, 5}}), true, 1},           // an unset id ends the list
        {P(115, {{1, 1}, {2, 7}, {6, 20}, {11, 5}}), false, 1},
        {P(115, {{1, 1}, {2, 0x10002}, {6, 99}, {11, 0}}), true, 1},     // op from its low 16 bits; absent = 0
        {P(117, {{2, 2}, {3, 4}}), true, 1},
        {P(117, {{2, 6}, {3, 4}}), false, 1},
        {P(117, {{2, 2}, {3, 16}}), false, 255},
        {P(117, {{2, 0}, {3, 4}}), false, 255},
        {P(1), true, 1},
        {P(159), true, 1},
        {P(160), false, 3},
        {P(169), false, 3},
    };
    for (const Case& c : cases)
    {
        Context().code = kScriptRunning;
        EXPECT_EQ(Condition(c.c), c.expected) << c.c[0] << " op " << c.c[2];
        EXPECT_EQ(Context().code, c.code) << c.c[0] << " op " << c.c[2];
    }
}

TEST_F(EventScriptTest, DateTimeCondition)
{
    // Sunday 2026-12-20, 17:45.
    ConfigTables::SetServerTime(System::DateTime::New(2026, 12, 20, 17, 45).ToOADate());
    struct Case
    {
        Params c;
        bool expected;
    };
    const Case cases[] = {
        {P(101, {{6, 7}}), true},
        {P(101, {{6, 1}}), false},
        {P(101, {{6, 0}}), true}, // 0 skips the weekday
        {P(101, {{7, 2}}), true},
        {P(101, {{7, 1}}), false},
        {P(101, {{14, 9}, {19, 17}}), true},
        {P(101, {{14, 9}, {19, 17}, {20, 30}}), false},
        {P(101, {{11, 2026}, {12, 12}, {13, 20}, {16, 2026}, {17, 12}, {18, 20}}), true},
        {P(101, {{11, 2027}}), false},
    };
    for (const Case& c : cases)
    {
        Context().code = kScriptRunning;
        EXPECT_EQ(Condition(c.c), c.expected);
        EXPECT_EQ(Context().code, 1);
    }
    // An array of 15 elements is broken data.
    Params shortArray(15, kScriptUnset);
    shortArray[0] = 101;
    EXPECT_FALSE(Condition(shortArray));
    EXPECT_EQ(Context().code, 255);
}

// ---- Runner ----

// Script n of kind k sets flag n when it runs.
Script FlagScript(int32_t id, uint8_t kind)
{
    Script s;
    s.id = id;
    s.kind = kind;
    s.stages = {Steps(0, 0)};
    s.steps = {P(299, {{1, id}, {2, 1}})};
    return s;
}

TEST_F(EventScriptTest, StartChecksKindsBattlesLocksAndTheSceneInOrder)
{
    Install({FlagScript(11, 2), FlagScript(12, 3), FlagScript(13, 4)});
    PlayerData* player = PlayerData::Instance();
    auto ran = [&](int32_t id) {
        const bool set = player->HasFlag(id);
        player->ClearFlag(id);
        return set;
    };
    EventScriptSystem* scripts = Scripts();

    scripts->StartScript(nullptr, 11, 2, 3, 0); // kind 3 asked, the row is kind 2
    EXPECT_FALSE(ran(11));
    scripts->StartScript(nullptr, 11, 2, 255, 0);
    EXPECT_TRUE(ran(11));
    scripts->StartScript(nullptr, 11, 2, 0, 0);
    EXPECT_TRUE(ran(11));
    scripts->StartScript(nullptr, 99, 2, 0, 0); // no such row: nothing
    EXPECT_FALSE(scripts->IsScriptRunning());

    // During a battle only kinds 3 and 4 start from triggers and features.
    BattleScene::Instance()->running = true;
    scripts->StartScript(nullptr, 11, 2, 255, 0);
    scripts->StartScript(nullptr, 12, 2, 255, 0);
    scripts->StartScript(nullptr, 13, 2, 255, 0);
    EXPECT_FALSE(ran(11));
    EXPECT_TRUE(ran(12));
    EXPECT_TRUE(ran(13));
    BattleScene::Instance()->running = false;

    // Locked ids are refused until unlocked.
    scripts->LockScript(11);
    scripts->StartScript(nullptr, 11, 2, 255, 0);
    EXPECT_FALSE(ran(11));
    scripts->UnlockScript(11);
    scripts->StartScript(nullptr, 11, 2, 255, 0);
    EXPECT_TRUE(ran(11));

    // The battle manager's busy flag, a scene that is not ready and a running scene activity.
    for (int32_t blocker = 0; blocker < 3; ++blocker)
    {
        BattleScene::Instance()->busy = blocker == 0;
        HomeSceneManager::Instance()->sceneReady = blocker != 1;
        Mod19Sub1Ctrl::Instance()->activityId = blocker == 2 ? 1 : 0;
        EXPECT_FALSE(scripts->CanRunScripts());
        scripts->StartScript(nullptr, 11, 2, 255, 0);
        EXPECT_FALSE(ran(11)) << blocker;
    }
}

TEST_F(EventScriptTest, QueuedRequestsAcceptOnlyKindZeroAsAnyAndHeedBattlesWithFlag1996)
{
    Install({FlagScript(11, 2), FlagScript(12, 3)});
    PlayerData* player = PlayerData::Instance();
    EventScriptSystem* scripts = Scripts();
    EventScriptRequest request{};
    request.Reset();
    request.Value = 11;
    request.Marker = 255;
    scripts->StartRequest(nullptr, request); // 255 is not "any" for a queued request
    EXPECT_FALSE(player->HasFlag(11));
    request.Marker = 2;
    scripts->StartRequest(nullptr, request);
    EXPECT_TRUE(player->HasFlag(11));
    EXPECT_EQ(codes.values, (std::vector<int32_t>{8, 8})); // loaded, then the first step announced
    player->ClearFlag(11);

    // A running battle stops kind-2 requests only while flag 1996 is set.
    BattleScene::Instance()->running = true;
    scripts->StartRequest(nullptr, request);
    EXPECT_TRUE(player->HasFlag(11));
    player->ClearFlag(11);
    player->SetFlag(1996);
    scripts->StartRequest(nullptr, request);
    EXPECT_FALSE(player->HasFlag(11));
    request.Value = 12;
    request.Marker = 3;
    scripts->StartRequest(nullptr, request);
    EXPECT_TRUE(player->HasFlag(12));
}

TEST_F(EventScriptTest, ABusyRunnerRefusesStartsWithoutRememberingThem)
{
    Install({FlagScript(11, 2), FlagScript(12, 2)});
    EventScriptSystem* scripts = Scripts();
    Context().code = kScriptWaiting;
    scripts->StartScript(nullptr, 11, 2, 255, 0);
    EXPECT_FALSE(PlayerData::Instance()->HasFlag(11));
    Context().Reset();
    scripts->StartScript(nullptr, 12, 2, 255, 0);
    EXPECT_FALSE(PlayerData::Instance()->HasFlag(11));
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(12));
}

TEST_F(EventScriptTest, StageBranchesAndEmptyRanges)
{
    // Stage 0: flag 5 set? pass -> steps 0-1, fail -> step 2. Stage 1: no steps at all.
    Script s;
    s.id = 20;
    s.stages = {Stage{0, 0, 0, 1, 2, 2}, Stage{1, 0, 255, 3, 4, 2}};
    s.conditions = {P(114, {{1, 1}, {2, 1}, {6, 5}, {11, 1}})};
    s.steps = {P(299, {{1, 30}, {2, 1}}), P(299, {{1, 31}, {2, 1}}), P(299, {{1, 32}, {2, 1}})};
    Install({s});
    PlayerData* player = PlayerData::Instance();
    Scripts()->StartScript(nullptr, 20, 2, 255, 0);
    EXPECT_FALSE(player->HasFlag(30));
    EXPECT_TRUE(player->HasFlag(32));
    EXPECT_FALSE(Scripts()->IsScriptRunning());
    player->SetFlag(5);
    Scripts()->StartScript(nullptr, 20, 2, 255, 0);
    EXPECT_TRUE(player->HasFlag(30));
    EXPECT_TRUE(player->HasFlag(31));

    // A stage whose chosen range queues nothing ends the script at once with state 0.
    Context().Reset();
    ASSERT_TRUE(Context().Load(nullptr, ConfigTables::GetEffectSequenceRow(20), 2, 255, 0));
    Context().stageIndex = 1;
    Scripts()->EvaluateStage(Context());
    EXPECT_FALSE(Scripts()->IsScriptRunning());

    // A branch value other than 0 or 1 neither queues nor runs anything.
    ASSERT_TRUE(Context().Load(nullptr, ConfigTables::GetEffectSequenceRow(20), 2, 255, 0));
    Scripts()->TakeBranch(2, Context());
    EXPECT_TRUE(Context().pendingSteps.empty());
    EXPECT_TRUE(Scripts()->IsScriptRunning());
}

TEST_F(EventScriptTest, AnObserverSeesEachConditionStepAndReportInOrder)
{
    struct Trace final : EventScriptObserver
    {
        void OnCondition(int32_t id, bool result, int32_t code) override
        {
            lines.push_back("condition " + std::to_string(id) + (result ? " true " : " false ") + std::to_string(code));
        }
        void OnStep(int32_t index, int32_t handler, int32_t depth, int32_t code, uint8_t state) override
        {
            lines.push_back("step " + std::to_string(index) + " " + std::to_string(handler) + " depth " +
                            std::to_string(depth) + " " + std::to_string(code) + "/" + std::to_string(state));
        }
        void OnReport(uint8_t main, uint8_t sub, const uint8_t* payload, int32_t length) override
        {
            std::string line = "report " + std::to_string(main) + "," + std::to_string(sub);
            for (int32_t i = 0; i < length; ++i)
                line += " " + std::to_string(payload[i]);
            lines.push_back(line);
        }
        std::vector<std::string> lines;
    } trace;
    // Stage 0 sets flag 30 and moves to stage 1, whose range names a step the script lacks.
    Script s;
    s.id = 21;
    s.stages = {Stage{0, 0, 0, 1, 255, 255}, Stage{1, 1, 2, 3, 255, 255}};
    s.conditions = {P(1), P(114, {{1, 1}, {2, 1}, {6, 5}, {11, 0}})};
    s.steps = {P(299, {{1, 30}, {2, 1}}), P(3, {{1, 1}}), P(299, {{1, 31}, {2, 1}})};
    Install({s});
    EventScriptObserver::Install(&trace);
    Scripts()->StartScript(nullptr, 21, 2, 255, 0);
    EventScriptObserver::Install(nullptr);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "condition 1 true 1",
                               "step 0 299 depth 1 1/0",
                               "condition 114 true 1",
                               "step 2 299 depth 2 1/0",
                               "step 3 -1 depth 2 255/0",
                               "report 18,254 21 0 0 0 1",
                               "step 1 3 depth 1 0/0",
                           }));
    // Removed, it sees nothing.
    trace.lines.clear();
    Scripts()->StartScript(nullptr, 21, 2, 255, 0);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(EventScriptTest, WaitsResumesAndCancels)
{
    Script s;
    s.id = 21;
    s.stages = {Steps(0, 1), Steps(2, 2)};
    s.steps = {P(299, {{1, 40}, {2, 1}}), P(299, {{1, 41}, {2, 1}}), P(299, {{1, 42}, {2, 1}})};
    Install({s});
    EventScriptSystem* scripts = Scripts();
    EventContext& c = Context();
    PlayerData* player = PlayerData::Instance();
    ASSERT_TRUE(c.Load(nullptr, ConfigTables::GetEffectSequenceRow(21), 2, 255, 0));
    c.EnqueueStep(1);

    // Resume acts only on a waiting script.
    scripts->Resume();
    EXPECT_FALSE(player->HasFlag(41));

    // A window the script waits for: closing it without an answer runs the queued steps and,
    // with report state 0, turns the script into an abort.
    c.code = kScriptWaiting;
    c.awaitedWindow = 46;
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{12, WindowAction::Closed, nullptr});
    EXPECT_FALSE(player->HasFlag(41)); // another window
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{46, WindowAction::Opened, nullptr});
    EXPECT_FALSE(player->HasFlag(41)); // opening it keeps the script waiting
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{46, WindowAction::Closed, nullptr});
    EXPECT_TRUE(player->HasFlag(41));
    EXPECT_EQ(c.awaitedWindow, -1);
    EXPECT_FALSE(scripts->IsScriptRunning()); // the abort report freed the runner

    // An answer resumes at its stage when the window closes.
    ASSERT_TRUE(c.Load(nullptr, ConfigTables::GetEffectSequenceRow(21), 2, 255, 0));
    c.awaitedWindow = 46;
    scripts->AnswerChoice(3, 1);
    EXPECT_EQ(c.code, kScriptWaiting);
    EXPECT_EQ(c.choice, 3);
    EXPECT_EQ(c.state, 1);
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{46, WindowAction::Closed, nullptr});
    EXPECT_TRUE(player->HasFlag(42));

    // The answer of a dialogue no script runs leaves the runner free: the next script starts.
    c.Reset();
    scripts->AnswerChoice(1, 255);
    EXPECT_EQ(c.code, kScriptFree);
    EXPECT_FALSE(scripts->IsScriptRunning());
    player->ClearFlag(40);
    scripts->StartScript(nullptr, 21, 2, 255, 0);
    EXPECT_TRUE(player->HasFlag(40));

    // An answer without a next stage drops the script.
    c.Reset();
    ASSERT_TRUE(c.Load(nullptr, ConfigTables::GetEffectSequenceRow(21), 2, 255, 0));
    scripts->AnswerChoice(1, -1);
    EXPECT_FALSE(scripts->IsScriptRunning());

    // A dialogue the server opened, with no script loaded: its answer leaves the runner free.
    c.Reset();
    scripts->AnswerChoice(1, 255);
    EXPECT_FALSE(scripts->IsScriptRunning());
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(c.choice, 0);

    // Cancelling raises 9 only for a script that had announced itself.
    codes.values.clear();
    ASSERT_TRUE(c.Load(nullptr, ConfigTables::GetEffectSequenceRow(21), 2, 255, 0));
    scripts->StartNextRequest(); // nothing queued: cancel
    EXPECT_TRUE(codes.values.empty());
    ASSERT_TRUE(c.Load(nullptr, ConfigTables::GetEffectSequenceRow(21), 2, 255, 0));
    c.announced = true;
    scripts->StartNextRequest();
    EXPECT_EQ(codes.values, (std::vector<int32_t>{9}));
    EXPECT_FALSE(scripts->IsScriptRunning());

    // Notification 6 resets the runner.
    ASSERT_TRUE(c.Load(nullptr, ConfigTables::GetEffectSequenceRow(21), 2, 255, 0));
    EventHub::Instance()->DispatchStateCode(6);
    EXPECT_FALSE(scripts->IsScriptRunning());
}

TEST_F(EventScriptTest, RunScriptStepStopsAndChainsTheQueuedScript)
{
    Script first;
    first.id = 30;
    first.stages = {Steps(0, 1)};
    first.steps = {P(5, {{1, 31}}), P(299, {{1, 50}, {2, 1}})};
    Script second = FlagScript(31, 6);
    Install({first, second});
    Scripts()->StartScript(nullptr, 30, 2, 255, 0);
    EXPECT_FALSE(PlayerData::Instance()->HasFlag(50)); // the first script stopped at its step 0
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(31));  // the queued one ran as a kind-0 request
    EXPECT_EQ(Scripts()->QueuedRequests(), 0u);

    // Broken parameters (no id) end the script as broken data.
    first.id = 32;
    first.steps = {P(5), P(299, {{1, 51}, {2, 1}})};
    Install({first});
    Scripts()->StartScript(nullptr, 32, 2, 255, 0);
    EXPECT_FALSE(PlayerData::Instance()->HasFlag(51));
    EXPECT_FALSE(Scripts()->IsScriptRunning());
}

TEST_F(EventScriptTest, FlagSoundTextAndUnitSteps)
{
    Script s;
    s.steps = {P(299, {{1, 7520}, {2, 1}}), P(299, {{1, 7520}, {2, 0}}), P(299, {{1, 7521}, {2, 1}}),
               P(299, {{1, 0}, {2, 1}}),    P(299, {{1, 5}, {2, 2}}),    P(273, {{1, 1050}}),
               P(273),                      P(215, {{1, 900}}),          P(215, {{1, 901}}),
               P(224, {{2, 1}, {6, 70}, {11, 1999}, {16, -2500}, {7, 71}, {12, 5}, {17, 5}}),
               P(224)};
    LoadOnly(s);
    ConfigTables::GetTextTable()->Add(900, System::String::New("hello"));
    RegisterUnits({{70, 4}});
    EventStepHandlers& steps = Scripts()->Steps();
    struct Case
    {
        uint32_t index;
        int32_t code;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 255}, {3, 255}, {4, 255}, {5, 1}, {6, 255}, {7, 1}, {8, 255}, {9, 1}, {10, 255}};
    for (const Case& c : cases)
    {
        Context().code = kScriptRunning;
        steps.Execute(Context(), c.index);
        EXPECT_EQ(Context().code, c.code) << c.index;
        if (c.index == 0)
        {
            EXPECT_TRUE(PlayerData::Instance()->HasFlag(7520));
        }
        if (c.index == 1)
        {
            EXPECT_FALSE(PlayerData::Instance()->HasFlag(7520));
        }
    }
    // Positions divide as integers; unregistered units are passed over.
    const SceneUnit* placed = SceneUnitManager::Instance()->GetUnit(70);
    EXPECT_EQ(placed->position, (ZorvoEngine::Vector3{1, 0, -2}));
    EXPECT_EQ(placed->state, SceneUnit::kShown);
    // The sound step reaches the real sound manager (which records nothing and, without clips, plays nothing).
    EXPECT_TRUE(ReplySink::LinesOf("SoundMgr").empty());
}

// A player with an own role (id 300, level 30, step 2, options (7, 40) and (8, 5)), a second copy
// of role 301 at levels 10 and 20, equipment in slots 1 and 2 of the own role, role 301 (level 20)
// in the current formation.
class PlayerConditionTest : public EventScriptTest
{
protected:
    void SetUp() override
    {
        EventScriptTest::SetUp();
        auto roles = System::Array<RoleRow>::New(2);
        roles->Data()[0].id = 300;
        roles->Data()[0].type = 6; // class byte
        roles->Data()[0].baseAttrs = PrimaryAttrs{11, 12, 14, 13, 15};
        roles->Data()[1].id = 301;
        roles->Data()[1].characterId = 77;
        ConfigTables::BuildRoleTable(roles);
        auto steps = System::Array<StepRow>::New(1);
        steps->Data()[0].id = 2;
        steps->Data()[0].tier = 3;
        ConfigTables::BuildStepTable(steps);
        auto items = System::Array<ItemRow>::New(1);
        items->Data()[0].id = 900;
        items->Data()[0].quality = 3; // grade
        items->Data()[0].value6 = 40; // level
        ConfigTables::BuildItemTable(items);

        PlayerData* player = PlayerData::Instance();
        RoleRecord own = player->GetRole(0);
        own.roleId = 300;
        own.level = 30;
        own.step = 2;
        own.skills = System::Array<RoleSkill>::New(5);
        own.skills->Data()[0] = RoleSkill{7, 40};
        own.skills->Data()[1] = RoleSkill{8, 5};
        player->SetRole(0, own, false);
        RoleRecord low{};
        low.roleId = 301;
        low.level = 10;
        player->SetRole(1, low, false);
        RoleRecord high{};
        high.roleId = 301;
        high.level = 20;
        player->SetRole(2, high, false);
        RoleDetailRecord detail = player->GetRoleDetail(0);
        detail.equipSlots = System::Array<uint16_t>::New(10);
        for (int32_t i = 0; i < 10; ++i)
            detail.equipSlots->Data()[i] = 65535;
        detail.equipSlots->Data()[1] = 4; // entry 1: bag record 4
        player->SetRoleDetail(0, detail);
        EquipRecord equip = player->GetEquipRecord(4);
        equip.itemId = 900;
        equip.bonus = 6; // upgrade level
        player->SetEquipRecord(4, equip);
        auto slots = System::Array<FormationSlot>::New(6);
        for (int32_t i = 0; i < 6; ++i)
            slots->Data()[i] = FormationSlot{Win13Ctrl::kNoPlace, 0};
        slots->Data()[0] = FormationSlot{2, 4};
        player->SetFormation(player->GetCurrentFormationIndex(), -1, slots);
        PlayerProfile profile = player->GetProfile();
        profile.PlayerId = 1001;
        profile.Gender = 1;
        profile.Category = 2;
        profile.Side = 2;
        profile.Currency1 = 3000000000u;
        profile.GroupId = 0;
        player->SetProfile(profile);
    }

    struct Case
    {
        Params c;
        bool expected;
        int32_t code;
    };
    void Check(const std::vector<Case>& cases)
    {
        for (size_t i = 0; i < cases.size(); ++i)
        {
            Context().code = kScriptRunning;
            EXPECT_EQ(Condition(cases[i].c), cases[i].expected) << "case " << i << " (condition " << cases[i].c[0] << ")";
            EXPECT_EQ(Context().code, cases[i].code) << "case " << i << " (condition " << cases[i].c[0] << ")";
        }
    }
};

TEST_F(PlayerConditionTest, ProfileAndOwnRole)
{
    Check({
        {P(103, {{1, 1}, {2, 1}, {3, 1}, {6, 6}, {7, 2}}), true, 1},
        {P(103, {{1, 1}, {2, 1}, {3, 0}}), false, 1},
        {P(103, {{1, 1}, {2, 2}, {3, 0}, {6, 5}, {7, 3}}), true, 1},
        {P(103, {{1, 1}, {2, 3}, {3, 0}, {6, 1}, {7, 9}}), true, 1},     // mode 3: nothing compared
        {P(103, {{1, 1}, {2, 1}, {6, 6}}), true, 1},                     // gender unset = any, category unset
        {P(103, {{1, 2}, {2, 1}}), true, 3},
        {P(103, {{1, 1}, {2, 4}}), false, 1},
        {P(107, {{1, 1}, {2, 1}, {6, 7}, {7, 8}, {11, 40}, {12, 5}}), true, 1},
        {P(107, {{1, 1}, {2, 6}, {6, 7}, {11, 40}}), false, 1},
        {P(107, {{1, 1}, {2, 2}, {6, 99}, {11, 1}}), true, 1},          // a key the list lacks passes
        {P(107, {{1, 2}}), true, 3},
        {P(117, {{2, 3}, {3, 1}}), true, 1},
        {P(135, {{1, 1}, {2, 2}, {6, 300}, {7, 30}, {8, 0}, {9, 0}, {10, 11}, {11, 12}, {12, 13}, {13, 14}, {14, 15}}), true, 1},
        {P(135, {{1, 1}, {2, 2}, {6, 300}, {7, 31}}), false, 1},
        {P(135, {{1, 1}, {2, 7}, {6, 300}}), false, 1},
        {P(135, {{1, 1}, {2, 8}, {6, 300}}), false, 255},
        {P(135, {{1, 3}, {2, 2}, {6, 300}}), false, 3},
    });
}

TEST_F(PlayerConditionTest, RolesLevelsAndSteps)
{
    Check({
        {P(120, {{1, 1}, {2, 3}, {3, 1}, {4, 1}, {5, 30}, {6, 2}, {7, 1}, {8, 99}}), true, 1}, // step test off
        {P(120, {{1, 1}, {2, 3}, {3, 1}, {4, 1}, {5, 30}, {6, 1}, {7, 2}, {8, 3}}), true, 1},
        {P(120, {{1, 1}, {2, 3}, {3, 1}, {4, 1}, {5, 31}}), false, 1},
        {P(120, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 10}, {11, 301}}), true, 1},
        {P(120, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 15}, {11, 301}}), false, 1}, // one copy below
        {P(120, {{1, 1}, {2, 1}, {3, 2}, {11, 302}}), false, 1},                  // not owned
        {P(120, {{1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 15}, {11, 301}}), true, 1},  // the formation's copy
        {P(120, {{1, 1}, {2, 2}, {3, 1}, {11, 300}}), false, 1},                  // not in the formation
        {P(120, {{1, 1}, {2, 1}, {3, 1}}), true, 255},
        {P(120, {{1, 2}}), true, 3},
        {P(120, {{1, 1}, {3, 4}}), true, 255},
        {P(167, {{1, 77}}), true, 1},
        {P(167, {{1, 78}}), false, 1},
        {P(167, {{2, 301}}), true, 1},
        {P(167, {{2, 300}}), false, 1},
        {P(167), false, 255},
    });
}

TEST_F(PlayerConditionTest, Equipment)
{
    Check({
        // Position 11 + j flags entry j + 1: position 11 the worn record, position 12 an empty entry.
        {P(109, {{1, 1}, {2, 2}, {3, 3}, {6, 2}, {7, 6}, {8, 2}, {9, 40}, {11, 1}, {12, 1}}), true, 1},
        {P(109, {{1, 1}, {2, 2}, {3, 4}, {6, 7}, {7, 0}, {8, 7}, {9, 0}, {11, 1}}), false, 1},  // grade
        {P(109, {{1, 1}, {2, 7}, {3, 0}, {6, 1}, {7, 7}, {8, 7}, {9, 0}, {11, 1}}), false, 1},  // upgrade
        {P(109, {{1, 1}, {2, 7}, {3, 0}, {6, 7}, {7, 0}, {8, 6}, {9, 40}, {11, 1}}), false, 1}, // level
        {P(109, {{1, 1}, {2, 2}, {3, 4}, {6, 7}, {7, 0}, {8, 7}, {9, 0}, {11, 0}, {12, 1}}), true, 1},
        {P(109, {{1, 1}, {2, 1}, {3, 4}, {6, 1}, {7, 19}, {8, 1}, {9, 254}, {11, 0}}), true, 1}, // no slot flagged
        {P(109, {{1, 1}, {2, 1}, {3, 5}, {6, 1}, {7, 0}, {8, 1}, {9, 0}, {11, 0}}), false, 255},
        {P(109, {{1, 2}}), false, 3},
        {P(109, {{1, 4}}), false, 255},
        {P(110, {{1, 1}, {2, 2}, {4, 1}}), true, 1},
        {P(110, {{1, 1}, {2, 1}, {3, 0}, {4, 2}}), true, 1},
        {P(110, {{1, 1}, {2, 2}, {3, 4}}), false, 1},
        {P(110, {{1, 1}, {2, 2}, {4, 3}}), false, 255},
        {P(110, {{1, 1}, {2, 11}}), false, 255},
        {P(110, {{1, 0}}), false, 3},
    });
}

TEST_F(PlayerConditionTest, PlayerValueList)
{
    Mod4Sub110Ctrl::Instance()->value = 4;
    Mod7Ctrl* party = Mod7Ctrl::Instance();
    Check({
        {P(104, {{1, 1}, {2, 1}, {3, 1}, {4, 4}, {5, 2}, {6, 2000000000}}), true, 1},
        {P(104, {{1, 1}, {2, 2}, {3, 2}, {4, -1294967296}}), false, 1}, // 3000000000 is not negative
        {P(104, {{1, 1}, {2, 2}, {3, 6}, {4, 2}}), true, 1},            // not in a group
        {P(104, {{1, 1}, {2, 2}, {3, 6}, {4, 1}}), false, 1},
        {P(104, {{1, 1}, {2, 2}, {3, 12}, {4, 2}}), true, 1},
        {P(104, {{1, 1}, {2, 2}, {3, 12}, {4, 1}}), false, 1},
        {P(104, {{1, 1}, {2, 2}, {3, 12}, {4, 0}, {5, 3}, {6, 5}}), true, 1}, // 0 skips; 3 has no test
        {P(104, {{1, 1}, {2, 2}, {3, 12}, {4, 3}}), false, 255},
        {P(104, {{1, 1}, {2, 2}, {3, 9}, {4, 0}, {5, 2}, {6, 999999}}), true, 1}, // decides alone
        {P(104, {{1, 1}, {2, 2}, {3, 9}, {4, 7}}), false, 255},
        {P(104, {{1, 1}, {2, 2}, {3, 8}, {4, 1}}), false, 1},           // party not active
        {P(104, {{1, 1}, {2, 2}, {3, 15}, {4, 0}}), false, 1},          // not in a group
        {P(104, {{1, 1}}), false, 1},
        {P(104, {{1, 2}}), true, 3},
    });
    party->Active = true;
    party->Members[0].Value0 = static_cast<int32_t>(PlayerData::Instance()->GetPlayerId());
    party->Members[1].Value0 = 55;
    Check({
        {P(104, {{1, 1}, {2, 2}, {3, 8}, {4, 1}}), true, 1},
        {P(104, {{1, 1}, {2, 2}, {3, 9}, {4, 2}}), true, 1},
        {P(104, {{1, 1}, {2, 2}, {3, 9}, {4, 0}}), false, 1},
    });
}

TEST_F(PlayerConditionTest, PlaceAndWorld)
{
    SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    const PlayerModel body(actor, 5, -2);
    std::vector<System::Ref<ZorvoEngine::GameObject>> triggerObjects;
    for (const auto& [id, active, state] : {std::tuple<uint16_t, bool, int32_t>{40, true, 1}, {41, false, 0}})
    {
        triggerObjects.push_back(System::New<ZorvoEngine::GameObject>(System::String::New("Trigger")));
        System::Ref<SceneTriggerObject> trigger = triggerObjects.back()->AddComponent<SceneTriggerObject>();
        trigger->state = state;
        triggerObjects.back()->SetActive(active);
        SceneTriggerManager::Instance()->objects[id] = trigger;
    }
    HomeSceneManager::Instance()->slotEntries[2] = 7u << 16; // slot 3 holds 7
    // The activity started a minute ago on the server clock.
    Mod19Sub1Ctrl::Instance()->startTime = ConfigTables::GetServerTime().AddSeconds(-60);
    Check({
        {P(112, {{1, 1}, {2, 1}, {7, 0}, {8, -2}, {9, 5}, {10, 0}}), true, 1}, // on the maximum x: inside
        {P(112, {{1, 1}, {2, 2}, {7, 0}, {8, -2}, {9, 5}, {10, 0}}), false, 1},
        {P(112, {{1, 1}, {2, 1}, {7, 6}, {8, -2}, {9, 9}, {10, 0}}), false, 1},
        {P(112, {{1, 1}, {2, 9}, {7, 6}, {8, -2}, {9, 9}, {10, 0}}), true, 1},
        {P(112, {{1, 2}}), true, 3},
        {P(128, {{1, 1}, {6, 3}, {7, 1}}), false, 1}, // no state entry of kind 2
        {P(128, {{1, 1}, {7, 1}}), false, 255},
        {P(128, {{1, 2}, {6, 3}, {7, 1}}), false, 3},
        {P(129, {{1, 1}, {6, 0}, {7, 40}, {8, 1}}), true, 1},
        {P(129, {{1, 1}, {6, 0}, {7, 41}, {8, 1}}), false, 1},
        {P(129, {{1, 2}, {6, 0}, {7, 40}}), false, 1},                // no tests: a = true, sense 2
        {P(129, {{1, 1}, {6, 0}, {7, 40}, {9, 2}}), true, 1},         // state 1 = position 9 - 1
        {P(129, {{1, 2}, {6, 0}, {7, 99}, {9, 1}}), true, 1},         // missing trigger, sense 2
        {P(129, {{1, 1}, {6, 0}, {7, 99}, {9, 1}}), false, 1},
        {P(129, {{1, 1}, {6, 0}, {7, 40}, {8, 2}, {9, 2}}), true, 1}, // both: the state test decides
        {P(129, {{1, 1}, {6, 0}, {7, 40}, {8, 3}}), false, 255},
        {P(129, {{1, 1}, {6, 0}, {7, 40}, {9, 3}}), false, 255},
        {P(129, {{1, 3}, {6, 0}, {7, 40}}), false, 255},
        {P(129, {{1, 1}, {7, 40}}), false, 255},
        {P(130, {{1, 1}, {6, 3}, {11, 2}, {16, 7}}), true, 1},
        {P(130, {{1, 1}, {6, 3}, {11, 6}, {16, 7}}), false, 1},
        {P(130, {{1, 1}, {6, 3}, {11, 2}, {16, 7}, {21, 1}, {26, 3}, {27, 8}}), false, 1},
        {P(130, {{1, 1}, {6, 3}, {11, 2}, {16, 7}, {21, 1}, {26, 3}, {27, 7}}), true, 1},
        {P(130, {{1, 2}}), false, 3},
        {P(130, {{1, 1}, {6, 11}, {11, 2}, {16, 7}}), false, 255},
        {P(141, {{1, 1}, {2, 59}}), true, 1},
        {P(141, {{1, 1}, {2, 60}}), false, 1}, // exactly the threshold
        {P(141, {{1, 2}, {2, 61}}), true, 1},
        {P(141, {{1, 3}, {2, 61}}), false, 255},
        {P(141, {{1, 1}, {2, 65536}}), false, 255},
    });
    actor->states[2] = 3;
    Check({
        {P(128, {{1, 1}, {6, 3}, {7, 1}}), true, 1},
        {P(128, {{1, 1}, {6, 3}, {7, 2}}), false, 1},
        {P(128, {{1, 1}, {6, 9}, {7, 3}}), true, 1},
    });
    SceneTriggerManager::Instance()->objects.clear();
    for (const System::Ref<ZorvoEngine::GameObject>& o : triggerObjects)
        ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(o.Get()));
}

TEST_F(PlayerConditionTest, ItemAmountsAndCounters)
{
    PlayerData::Instance()->SetCounterValue(20, 5, true);
    PlayerData::Instance()->SetCounterValue(21, 9, true);
    Check({
        {P(166, {{1, 1}, {7, 20}, {8, 5}, {9, 21}}), true, 1},
        {P(166, {{1, 1}, {7, 20}, {8, 6}, {9, 21}}), false, 1},
        {P(166, {{1, 1}, {2, 900}, {3, 2}, {4, 901}}), true, 1}, // no bag: both 0
        {P(166, {{1, 1}, {7, 20}, {8, 6}}), true, 1},
        {P(166, {{1, 2}}), true, 3},
        {P(166), true, 255},
        {P(108, {{1, 1}, {2, 900}, {6, 2}, {7, 0}, {3, 901}}), true, 1},  // the entry without a count is skipped
        {P(108, {{1, 1}, {2, 900}, {6, 7}, {7, 0}}), false, 1},          // operator 7 never passes
        {P(108, {{1, 1}, {2, 900}, {6, 8}, {7, 0}}), false, 255},
        {P(108, {{1, 1}, {2, 900}}), false, 255},
        {P(108, {{1, 3}, {2, 900}, {6, 2}, {7, 0}}), false, 3},
    });
}

// ---- Window, message, return-point and battle steps ----

class StepTest : public EventScriptTest
{
protected:
    // Runs one step array on a loaded script; answers the run code.
    int32_t Run(const Params& step)
    {
        // The store keeps the first row of an id: every run stores a script of its own.
        Script s;
        s.id = ++m_NextId;
        s.steps = {step};
        Install({s});
        Context().Reset();
        EXPECT_TRUE(Context().Load(nullptr, ConfigTables::GetEffectSequenceRow(s.id), 2, 255, 0));
        Scripts()->Steps().Execute(Context(), 0);
        return Context().code;
    }
    RecordingGameUi ui;

private:
    int32_t m_NextId = 1000;
};

TEST_F(StepTest, WindowSixtyFiveFadeAndWindowFiftySix)
{
    struct FadeProbe final : IEventListener<Window65Record>
    {
        std::vector<Window65Record> fades;
        void OnEvent(const Window65Record& r) override { fades.push_back(r); }
    } probe;
    EventHub::Instance()->AddWindow65RecordListener(&probe);
    EXPECT_EQ(Run(P(200, {{1, 500}, {3, 0}, {6, 1}, {7, 2}, {8, 3}, {9, 4}, {11, 255}, {12, 254}, {13, 253}, {14, 252}})), 1);
    EXPECT_EQ(Run(P(200, {{6, 0}, {7, 0}, {8, 0}, {9, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}})), 1);
    EXPECT_EQ(Run(P(200, {{3, 7}, {6, 0}, {7, 0}, {8, 0}, {9, 256}, {11, 0}, {12, 0}, {13, 0}, {14, 0}})), 255);
    EXPECT_EQ(Run(Params{200, 1, 1, 1, 1}), 255); // fewer than fifteen elements
    RemoveHubListener<Window65Record>(&EventHub::RemoveWindow65RecordListener, &probe);
    ASSERT_EQ(probe.fades.size(), 2u);
    EXPECT_EQ(probe.fades[0].duration, 0.5f);
    EXPECT_EQ(probe.fades[0].closeWhenDone, 0);
    EXPECT_EQ(probe.fades[0].from.r, 1);
    EXPECT_EQ(probe.fades[0].from.a, 4);
    EXPECT_EQ(probe.fades[0].to.g, 254);
    EXPECT_EQ(probe.fades[1].duration, 1.0f);
    EXPECT_EQ(probe.fades[1].closeWhenDone, 1); // unset: true
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 65), 2);

    EXPECT_EQ(Run(P(199, {{1, 5}})), 1);
    EXPECT_EQ(Win56Ctrl::Instance()->selectedId, 5);
    for (int32_t bad : {0, -1, 65536, kScriptUnset})
        EXPECT_EQ(Run(P(199, {{1, bad}})), 255) << bad;
    EXPECT_EQ(Run(P(298)), 1);
    EXPECT_EQ(Win56Ctrl::Instance()->selectedId, 65535);
}

TEST_F(StepTest, ChoiceWindowWaitsOrLeavesTheChoiceToTheServer)
{
    const Params choice = P(201, {{3, 2}, {4, 3}});
    EXPECT_EQ(Run(choice), kScriptWaiting);
    EXPECT_EQ(Context().awaitedWindow, 46);
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events.back().params, choice); // the window reads the whole step

    ui.events.clear();
    EXPECT_EQ(Run(P(201, {{2, 1}})), 1);
    EXPECT_EQ(Context().awaitedWindow, 46);
    EXPECT_EQ(Context().state, 1);
    EXPECT_TRUE(ui.events.empty());

    BattleScene::Instance()->running = true;
    EXPECT_EQ(Run(choice), 1);
    EXPECT_EQ(Context().awaitedWindow, -1);
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(StepTest, ChatAndSystemMessages)
{
    ConfigTables::GetTextTable()->Add(800, System::String::New("news"));
    EXPECT_EQ(Run(P(205, {{1, 2}})), 1); // not 3: nothing shown
    EXPECT_EQ(Run(P(205, {{1, 3}, {3, 8}, {6, 800}})), 1);
    EXPECT_EQ(Run(P(205, {{1, 3}, {3, 2}, {6, 800}})), 1);
    EXPECT_EQ(Run(P(205, {{1, 3}, {3, 0}, {6, 800}})), 255);
    EXPECT_EQ(Run(P(205, {{1, 3}, {3, 8}, {6, 801}})), 255); // no text
    EXPECT_EQ(Run(P(205)), 255);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].type, 8);
    EXPECT_EQ(ui.messages[0].text, "news");
    // The chat line goes to channel 2.
    const ChatCtrl* chat = ChatCtrl::Instance();
    ASSERT_EQ(chat->GetChannelCount(2), 1);
    EXPECT_EQ(chat->GetChannelMessage(2, 0).Text->ToUtf8(), "news");
}

TEST_F(StepTest, ReturnPointAfterBattle)
{
    struct CodeProbe final : IEventListener<BattleCode>
    {
        int32_t raised = 0;
        void OnEvent(const BattleCode& code) override { raised += static_cast<int32_t>(code); }
    } probe;
    EventHub::Instance()->AddBattleCodeListener(&probe);
    PlayerData* player = PlayerData::Instance();
    EXPECT_EQ(Run(P(263, {{3, 1}, {6, 12}, {7, 2}, {8, 33}, {9, 2999}, {10, -1500}})), 1);
    PlayerData::ReturnPoint point = player->GetReturnPoint();
    EXPECT_EQ(point.mode, 1);
    EXPECT_EQ(point.map, 12);
    EXPECT_EQ(point.x, 2.0f);
    EXPECT_EQ(point.z, -1.0f);
    EXPECT_EQ(point.kind, 2);
    EXPECT_EQ(point.value, 33);
    EXPECT_EQ(Context().state, 1); // left to the server outside a battle
    EXPECT_EQ(probe.raised, 1);

    // An incomplete place is refused before the point is touched.
    EXPECT_EQ(Run(P(263, {{6, 12}, {7, 3}, {8, 33}, {9, 1000}, {10, 1000}})), 255);
    EXPECT_EQ(player->GetReturnPoint().map, 12);
    EXPECT_EQ(probe.raised, 1);
    // Without a value the point returns to its default.
    EXPECT_EQ(Run(P(263, {{3, 5}})), 1);
    EXPECT_EQ(player->GetReturnPoint().mode, 4);
    EXPECT_EQ(player->GetReturnPoint().map, 0);
    EXPECT_EQ(probe.raised, 2);
    RemoveHubListener<BattleCode>(&EventHub::RemoveBattleCodeListener, &probe);
}

TEST_F(StepTest, StartBattleWaitsForTheScriptToEndWithStateZero)
{
    // Switches 1-8, places 2 and 3, own rows 40 (gender 0) / 41, two enemy rows, a return place.
    const Params battle = P(297, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 0x108}, {11, 2}, {12, 2}, {13, 3},
                                  {14, 40}, {15, 41}, {16, 501}, {17, 502}, {21, 9}, {22, 1}, {23, 7}, {24, 1500}, {25, 2500}});
    Script s;
    s.stages = {Steps(0, 1)};
    s.steps = {P(4), battle};
    Install({s});
    // The battle manager reads its formation rows (none here: empty formations).
    BattleSetupRow own{}, enemyA{}, enemyB{};
    own.id = 40;
    enemyA.id = 501;
    enemyB.id = 502;
    ConfigTables::BuildBattleEntryTable(System::Array<BattleSetupRow>::From({own, enemyA, enemyB}));
    Scripts()->StartScript(nullptr, 1, 2, 255, 0);
    // The server step set state 1, the battle step state 0: the script ended without a report
    // and the battle started.
    EXPECT_FALSE(Scripts()->IsScriptRunning());
    EXPECT_TRUE(bool(BattleScene::Instance()->localBattle)) << "the battle manager started a local battle";
    EXPECT_FALSE(Scripts()->GetDeferredBattle().pending);
    const PlayerData::ReturnPoint point = PlayerData::Instance()->GetReturnPoint();
    EXPECT_EQ(point.mode, 2);
    EXPECT_EQ(point.map, 9);
    EXPECT_EQ(point.x, 1.0f);
    EXPECT_EQ(point.z, 2.0f);
    EXPECT_EQ(point.value, 7);

    // A script that ends in another state keeps the battle pending.
    ReplySink::Clear();
    BattleScene::Instance()->ResetForTests();
    s.id = 2;
    s.steps = {battle, P(4)};
    Install({s});
    Scripts()->StartScript(nullptr, 2, 2, 255, 0);
    EXPECT_TRUE(Scripts()->GetDeferredBattle().pending);
    EXPECT_FALSE(bool(BattleScene::Instance()->localBattle));

    // Bad parameters: broken data, nothing stored or reset.
    PlayerData::Instance()->SetReturnPoint(PlayerData::ReturnPoint{5, 1, 0, 0, 0, 0});
    Params noEnemies = battle;
    noEnemies[17] = kScriptUnset;
    Params badPlace = battle;
    badPlace[12] = 10;
    for (const Params& bad : {noEnemies, badPlace, P(297)})
    {
        EXPECT_EQ(Run(bad), 255);
        EXPECT_EQ(PlayerData::Instance()->GetReturnPoint().mode, 5);
    }
    // No enemy rows: nothing is stored, so no battle follows.
    Params none = battle;
    none[11] = 0;
    Scripts()->ResetContext();
    EventScriptSystem::Release();
    EXPECT_EQ(Run(none), 1);
    EXPECT_FALSE(Scripts()->GetDeferredBattle().pending);

    // An incomplete return place (a value with a wrong kind or no map) is not broken data: the
    // script goes on with state 0 and the record already reset, but no battle is stored.
    Params badKind = battle;
    badKind[22] = 3;
    Params noMap = battle;
    noMap[21] = kScriptUnset;
    for (const Params& incomplete : {badKind, noMap})
    {
        PlayerData::Instance()->SetReturnPoint(PlayerData::ReturnPoint{5, 1, 3, 3, 1, 1});
        EXPECT_EQ(Run(incomplete), 1);
        EXPECT_EQ(Context().state, 0);
        const PlayerData::ReturnPoint reset = PlayerData::Instance()->GetReturnPoint();
        EXPECT_EQ(reset.mode, 4);
        EXPECT_EQ(reset.map, 0);
        EXPECT_EQ(reset.x, 0.0f);
        EXPECT_EQ(reset.value, 0);
        EXPECT_FALSE(Scripts()->GetDeferredBattle().pending);
    }
}

TEST_F(StepTest, PlayerDataAndFeatures)
{
    EXPECT_EQ(Run(P(296, {{1, 0}})), 1);
    for (const Params& bad : {P(296, {{1, 1}, {2, 300}, {3, 1}, {4, 6}, {5, 1}}), P(296, {{1, 1}, {2, 300}, {3, 1}, {4, 1}, {5, 10}}),
                              P(296, {{1, 1}, {3, 1}, {4, 1}, {5, 1}}), P(296, {{1, 2}}), P(296)})
        EXPECT_EQ(Run(bad), 255);

    Params feature = P(272, {{1, 77}, {5, 1}, {20, 16}});
    EXPECT_EQ(Run(feature), 1);
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events.back().id, 77);
    std::vector<int32_t> args(16, kScriptUnset);
    args[0] = 1;
    args[15] = 16;
    EXPECT_EQ(ui.events.back().params, args);
    EXPECT_EQ(Run(P(272)), 255);
    ui.events.clear();
    EXPECT_EQ(Run(P(272, {{1, 77}, {2, 3}})), 1); // another feature: nothing
    EXPECT_TRUE(ui.events.empty());

    EXPECT_EQ(Run(P(100)), 1);
    EXPECT_EQ(ReplySink::LinesOf("HomeSceneManager"), Lines{"HomeSceneManager.ExitWorld()"});
    EXPECT_EQ(ReplySink::LinesOf("Win56Ctrl"), Lines{"Win56Ctrl.Reset()"});
}

TEST_F(StepTest, DialogStep)
{
    ConfigTables::GetTextTable()->Add(980006, System::String::New("Notice"));
    ConfigTables::GetTextTable()->Add(980007, System::String::New("Something happened"));
    ConfigTables::GetTextTable()->Add(820, System::String::New("Title"));
    ConfigTables::GetTextTable()->Add(821, System::String::New("Go"));
    // Three buttons, the click opens window 77 with positions 12 and up (this step has 31
    // elements, so 16 of them); default title, body and second label.
    Params navigate = P(216, {{1, 1}, {4, 821}, {6, 1}, {11, 77}, {12, 5}, {13, 6}});
    EXPECT_EQ(Run(navigate), 1);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    const RecordingGameUi::Dialog d = ui.dialogs[0];
    EXPECT_TRUE(d.threeButtons);
    EXPECT_EQ(d.title, "Notice");
    EXPECT_EQ(d.body, "Something happened");
    EXPECT_EQ(d.button1, "Go");
    EXPECT_FALSE(d.onButton1);
    EXPECT_EQ(d.button, GameText::SharedText(7)->ToUtf8());
    EXPECT_EQ(d.mode, 4);
    ASSERT_TRUE(d.onButton);
    // A later step that fills the shared argument buffer does not change what the click opens.
    EXPECT_EQ(Run(P(216, {{1, 3}, {6, 1}, {11, 78}, {12, 9}})), 1);
    d.onButton();
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events.back().id, 77);
    std::vector<int32_t> args(16, kScriptUnset);
    args[0] = 5;
    args[1] = 6;
    EXPECT_EQ(ui.events.back().params, args);

    // Two buttons: the first label on button 2 with the click; the click walks to destination 12.
    std::vector<uint16_t> destinations;
    const std::function<bool()> hadModel = PlayerData::Scene().PlayerActorHasModel;
    PlayerData::Scene().PlayerActorHasModel = [] { return true; };
    PlayerData::Tables().Destination = [&](uint16_t id) {
        destinations.push_back(id);
        return DestinationEntry{};
    };
    EXPECT_EQ(Run(P(216, {{1, 2}, {2, 820}, {6, 2}, {11, 0x1000C}})), 1);
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_FALSE(ui.dialogs[1].threeButtons);
    EXPECT_EQ(ui.dialogs[1].title, "Title");
    EXPECT_EQ(ui.dialogs[1].button, GameText::SharedText(8)->ToUtf8());
    ui.dialogs[1].onButton();
    EXPECT_EQ(destinations, std::vector<uint16_t>{12});
    PlayerData::Scene().PlayerActorHasModel = hadModel;

    // Another kind of click: a box without a handler; an unknown box kind: no box.
    EXPECT_EQ(Run(P(216, {{1, 2}, {6, 3}})), 1);
    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_FALSE(ui.dialogs[2].onButton);
    for (const Params& bad : {P(216, {{6, 1}}), P(216, {{1, 1}}), P(216, {{1, 1}, {6, 1}}), P(216, {{1, 1}, {6, 2}})})
        EXPECT_EQ(Run(bad), 255);
    EXPECT_EQ(ui.dialogs.size(), 3u);
}

TEST_F(StepTest, TableTweenPlaysTheRowAsOneGroup)
{
    auto rows = System::Array<BattleActionTableRow>::New(2);
    for (int32_t r = 0; r < 2; ++r)
    {
        rows->Data()[r].Actions = System::Array<BattleAction>::New(30);
        for (int32_t i = 0; i < 30; ++i)
            rows->Data()[r].Actions->Data()[i].InitDefaults();
    }
    rows->Data()[0].Id = 40;
    rows->Data()[0].Group = 1;
    rows->Data()[0].Count = 2;
    rows->Data()[0].Actions->Data()[0].Value1 = 300;
    rows->Data()[0].Actions->Data()[1].Value1 = 500;
    rows->Data()[1].Id = 41;
    rows->Data()[1].Count = 31; // more than the row holds: left out
    ConfigTables::BuildTweenTable(rows);
    Scripts()->StopTweens();
    EXPECT_EQ(Run(P(301, {{1, 40}})), 1);
    ASSERT_EQ(Scripts()->QueuedTweens().size(), 2u);
    EXPECT_EQ(Scripts()->QueuedTweens()[1].Value1, 500);
    for (int32_t id : {41, 42, -1, kScriptUnset})
        EXPECT_EQ(Run(P(301, {{1, id}})), 255) << id;
    EXPECT_EQ(Scripts()->QueuedTweens().size(), 2u);
}

TEST_F(StepTest, SceneUnitAndActorSteps)
{
    RegisterUnits({{70, 4}, {71, 4}});
    ConfigTables::GetTextTable()->Add(810, System::String::New("hi"));
    // Move: slot 0 only (slot 1's mode is unset); positions as floats (place divides as integers);
    // facing as integer degrees. Then an unregistered unit is passed over and slot 1 goes on.
    EXPECT_EQ(Run(P(218, {{1, 1}, {6, 70}, {7, 71}, {11, 1250}, {16, 0}, {21, 90500}})), 1);
    EXPECT_EQ(Run(P(218, {{1, 2}, {2, 1}, {6, 99}, {7, 71}, {11, 5}, {16, 5}})), 1);
    EXPECT_EQ(Run(P(218, {{1, 3}})), 255);
    EXPECT_EQ(Run(P(219, {{1, 70}, {2, 71}, {6, 3}, {7, 17}})), 1);
    EXPECT_EQ(Run(P(219, {{1, 70}})), 255);
    EXPECT_EQ(Run(P(220, {{2, 3}})), 1);
    EXPECT_EQ(Run(P(220, {{2, -1}})), 1); // a negative type: kind 0
    EXPECT_EQ(Run(P(220, {{2, 16}})), 255);
    EXPECT_EQ(Run(P(229, {{1, 1}, {2, 8}})), 1);
    EXPECT_EQ(Run(P(229, {{1, 2}, {2, 8}})), 3);
    EXPECT_EQ(Run(P(229, {{1, 1}, {2, 9}})), 255);
    EXPECT_EQ(Run(P(229)), 255);
    EXPECT_EQ(Run(P(292, {{1, 1}, {2, 810}, {3, 3000}})), 1);
    EXPECT_EQ(Run(P(292, {{1, 2}, {2, 810}, {3, 30000}, {6, 70}, {8, 71}})), 1);
    EXPECT_EQ(Run(P(292, {{1, 1}, {2, 810}, {3, 30001}})), 255);
    EXPECT_EQ(Run(P(292, {{1, 1}, {2, 811}, {3, 1}})), 255);
    EXPECT_EQ(Run(P(223, {{2, 1}, {6, 5}, {11, 1500}})), 1);
    EXPECT_EQ(Run(P(223, {{2, 3}, {6, 5}})), 255);
    // Both units are shown at their positions; facing, action and bubble need a model (none here).
    EXPECT_EQ(SceneUnitManager::Instance()->GetUnit(70)->position, (ZorvoEngine::Vector3{1.25f, 0, 0}));
    EXPECT_EQ(SceneUnitManager::Instance()->GetUnit(70)->state, SceneUnit::kShown);
    EXPECT_EQ(SceneUnitManager::Instance()->GetUnit(71)->state, SceneUnit::kShown);
    EXPECT_TRUE(ReplySink::LinesOf("SceneUnit").empty());
    EXPECT_EQ(ReplySink::LinesOf("SceneActor"),
              (Lines{"SceneActor.SetLayerKind(12)", "SceneActor.SetLayerKind(0)", "SceneActor.SetFacing(315)",
                     "SceneActor.ShowBubble(\"hi\", 126, 3000)"}));
}

// ---- Staged actions ----

// A record as text: target kind:id, second kind:id, duration, vector 1, vector 2, motion, action
// type, placement and the non-zero arguments.
std::string Rec(const BattleAction& a)
{
    std::string t = "t" + std::to_string(a.Byte1) + ":" + std::to_string(a.Kind) + " s" + std::to_string(a.Byte2) + ":" +
                    std::to_string(a.Sub) + " d" + std::to_string(a.Value1) + " v" + std::to_string(a.Value2) + "," +
                    std::to_string(a.Value3) + "," + std::to_string(a.Value4) + " w" + std::to_string(a.Value5) + "," +
                    std::to_string(a.Value6) + "," + std::to_string(a.Value7) + " m" + std::to_string(a.Byte3) + " a" +
                    std::to_string(a.Byte4) + " p" + std::to_string(a.Byte5);
    for (int32_t i = 0; i < 10; ++i)
        if (a.Params.Get() && a.Params->Data()[i] != 0)
            t += " " + std::to_string(i) + "=" + std::to_string(a.Params->Data()[i]);
    return t;
}

class StagedStepTest : public StepTest
{
protected:
    // Runs the step and answers its code and the records it queued.
    std::pair<int32_t, Lines> Staged(const Params& step)
    {
        Scripts()->StopTweens();
        const int32_t code = Run(step);
        Lines records;
        for (const BattleAction& a : Scripts()->QueuedTweens())
            records.push_back(Rec(a));
        return {code, records};
    }
};

const char* const kPause100 = "t1:0 s0:0 d100 v0,0,0 w0,0,0 m7 a0 p1";

TEST_F(StagedStepTest, PlaceUnitsShowsTurnsPlacesAndPauses)
{
    // Units 70, 71 and 72 (the fourth is unset with visibility 5); yaw for 71, a place for 70 and 72.
    const auto [code, records] = Staged(P(305, {{1, 1}, {2, 0}, {3, 1}, {4, 5}, {6, 70}, {7, 71}, {8, 72}, {11, 1000}, {16, 2000},
                                                {13, 3000}, {18, 4000}, {22, 90000}, {26, 250}}));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(records, (Lines{
                           "t2:70 s0:1 d0 v0,0,0 w0,0,0 m0 a9 p1",
                           "t2:71 s0:0 d0 v0,0,0 w0,0,0 m0 a9 p1",
                           "t2:72 s0:1 d0 v0,0,0 w0,0,0 m0 a9 p1",
                           "t1:72 s0:1 d100 v0,0,0 w0,0,0 m7 a0 p1",
                           "t2:71 s0:1 d0 v0,90000,0 w0,0,0 m2 a0 p2",
                           "t2:70 s0:1 d0 v1000,0,2000 w0,0,0 m1 a0 p2",
                           "t2:72 s0:1 d0 v3000,0,4000 w0,0,0 m1 a0 p2",
                           "t1:72 s0:1 d250 v3000,0,4000 w0,0,0 m7 a0 p1",
                       }));
    EXPECT_EQ(Staged(P(305)), (std::pair<int32_t, Lines>{255, {}}));
}

TEST_F(StagedStepTest, FamilyRecords)
{
    RegisterUnits({{80, 0, 1.5f, -2.25f}, {81, 0, 3.0f, 4.0f}});
    struct Case
    {
        Params step;
        int32_t code;
        Lines records;
    };
    const Case cases[] = {
        {P(306, {{1, 70}, {6, 3}, {2, 71}, {7, 16}, {11, 300}}), 1,
         {"t2:70 s0:3 d0 v0,0,0 w0,0,0 m0 a3 p1 6=1", "t2:71 s0:16 d0 v0,0,0 w0,0,0 m0 a3 p1 6=1",
          "t1:71 s0:16 d300 v0,0,0 w0,0,0 m7 a0 p1 6=1"}},
        {P(306, {{1, 0}, {6, 16}}), 255, {}},
        {P(307, {{1, 5}, {2, 16}}), 1, {"t1:5 s0:16 d0 v0,0,0 w0,0,0 m0 a3 p1 6=1", "t1:5 s0:16 d100 v0,0,0 w0,0,0 m7 a0 p1 6=1"}},
        {P(307, {{1, 5}, {2, 17}}), 255, {}},
        {P(308, {{1, 2}, {2, 70}, {6, 1}, {7, 900}, {11, 1}, {12, 2}, {13, 3}}), 1,
         {"t2:70 s0:900 d1000 v1,2,3 w0,0,0 m0 a2 p1 0=1", "t1:70 s0:900 d100 v1,2,3 w0,0,0 m7 a0 p1 0=1"}},
        {P(308, {{1, 3}, {6, 2}, {7, 900}, {8, 45}, {9, 500}, {11, 1}}), 1,
         {"t0:0 s0:900 d500 v0,0,0 w0,45,0 m0 a2 p1 0=2", "t1:0 s0:900 d100 v0,0,0 w0,45,0 m7 a0 p1 0=2"}},
        {P(308, {{1, 4}, {6, 1}}), 1, {}},
        {P(308, {{1, 4}}), 255, {}},
        {P(309, {{2, 3}, {3, 500}}), 1, {}},
        {P(309, {{2, 1}, {3, 500}, {6, 70}, {16, 10}, {21, 20}, {7, 71}, {17, 30}, {22, 40}}), 1,
         {"t2:70 s0:0 d500 v10,0,20 w0,0,0 m0 a14 p1 5=-1 6=1", "t2:71 s0:0 d500 v30,0,40 w0,0,0 m0 a14 p1 0=1 5=-1 6=1",
          "t1:71 s0:0 d100 v30,0,40 w0,0,0 m7 a0 p1 0=1 5=-1 6=1"}},
        {P(309, {{2, 2}, {3, 500}, {6, 70}, {11, 80}, {27, 0}}), 1,
         {"t2:70 s0:0 d500 v1500,0,-2250 w0,0,0 m0 a14 p1 5=-1 6=1", "t1:70 s0:0 d100 v1500,0,-2250 w0,0,0 m7 a0 p1 5=-1 6=1"}},
        {P(309, {{2, 2}, {3, 500}, {6, 70}, {11, 81}, {7, 71}, {12, 99}}), 255, {"t2:70 s0:0 d500 v3000,0,4000 w0,0,0 m0 a14 p1 5=-1 6=1"}},
        {P(310, {{1, 1}, {3, 200}, {11, 45000}}), 1, {"t1:0 s0:0 d200 v0,45000,0 w0,0,0 m2 a0 p1", "t1:0 s0:0 d100 v0,45000,0 w0,0,0 m7 a0 p1"}},
        {P(310, {{1, 2}, {3, 200}, {6, 70}, {11, 10}}), 1,
         {kPause100, "t2:70 s0:0 d200 v0,10,0 w0,0,0 m2 a0 p2", "t1:70 s0:0 d100 v0,10,0 w0,0,0 m7 a0 p1"}},
        {P(310, {{1, 2}, {3, 200}, {11, 10}}), 255, {}},
        {P(311, {{1, 2}, {2, 810}, {3, 900}, {6, 70}, {7, 71}}), 1,
         {"t2:70 s0:0 d900 v0,0,0 w0,0,0 m0 a1 p1 0=810", "t2:71 s0:0 d900 v0,0,0 w0,0,0 m0 a1 p1 0=810",
          "t1:71 s0:0 d100 v0,0,0 w0,0,0 m7 a0 p1 0=810"}},
        {P(312, {{1, 700}}), 1, {"t1:0 s0:0 d700 v0,0,0 w0,0,0 m3 a0 p1"}},
        {P(312), 255, {}},
        {P(314, {{1, 10}, {2, 90}, {3, 400}, {6, 1}, {7, 2}, {8, 3}}), 1,
         {"t3:0 s0:0 d0 v0,0,0 w0,0,0 m0 a5 p1", "t3:0 s0:0 d400 v0,0,0 w1,2,3 m5 a0 p1 0=10 1=90 6=1",
          "t1:0 s0:0 d100 v0,0,0 w1,2,3 m7 a0 p1 0=10 1=90 6=1"}},
        {P(314, {{1, 51}, {2, 90}, {6, 1}, {7, 2}, {8, 3}}), 255, {}},
        {P(315, {{1, 1}, {7, 5}, {8, 6}}), 1,
         {"t1:0 s0:0 d0 v5,0,6 w0,0,0 m0 a14 p1 0=1 5=-1 6=1", "t1:0 s0:0 d100 v5,0,6 w0,0,0 m7 a0 p1 0=1 5=-1 6=1"}},
        {P(315, {{1, 2}, {2, 2}, {6, 81}, {3, 50}}), 1,
         {"t1:0 s0:0 d0 v3000,0,4000 w0,0,0 m0 a14 p1 0=1 5=-1 6=1", "t1:0 s0:0 d50 v3000,0,4000 w0,0,0 m7 a0 p1 0=1 5=-1 6=1"}},
        {P(315, {{1, 2}, {2, 1}, {6, 81}}), 1, {}},
        {P(315, {{1, 2}, {2, 2}, {6, 99}}), 255, {}},
        {P(316, {{6, 1}, {7, 2}, {8, 3}}), 1, {"t1:0 s0:0 d1000 v1,2,3 w0,0,0 m1 a0 p1", "t1:0 s0:0 d100 v1,2,3 w0,0,0 m7 a0 p1"}},
        {P(317, {{2, 0}, {6, 1}, {7, 2}, {8, 3}, {9, 4}, {11, 5}, {12, 6}, {13, 7}, {14, 8}}), 1,
         {"t0:0 s0:0 d100 v1,2,3 w5,6,7 m0 a15 p0 0=4 1=4 2=8", "t1:0 s0:0 d100 v1,2,3 w5,6,7 m7 a0 p1 0=4 1=4 2=8"}},
        {P(317, {{2, 1}, {6, 1}, {7, 2}, {8, 3}, {9, 4}, {11, 5}, {12, 6}, {13, 7}, {14, 8}}), 1,
         {"t0:0 s0:0 d100 v1,2,3 w5,6,7 m0 a15 p0 1=4 2=8", "t1:0 s0:0 d100 v1,2,3 w5,6,7 m7 a0 p1 1=4 2=8"}},
        {P(318, {{1, 5}, {3, 300}, {5, 0}, {6, 0}, {11, 1}, {16, 9}}), 1,
         {"t3:0 s0:0 d0 v0,0,0 w0,0,0 m0 a5 p1", "t3:0 s0:0 d0 v1,0,0 w0,0,0 m1 a0 p1", "t3:0 s0:0 d300 v9,0,0 w0,0,0 m1 a0 p1",
          "t1:0 s0:0 d100 v9,0,0 w0,0,0 m7 a0 p1"}},
        {P(318, {{1, 1}, {2, 70}, {5, 0}, {6, 0}, {18, 4}}), 1,
         {"t3:0 s0:0 d0 v0,0,0 w0,0,0 m0 a5 p1", "t3:0 s0:0 d0 v0,0,0 w0,0,0 m1 a0 p1", "t3:0 s2:70 d100 v0,0,4 w0,0,0 m6 a0 p1",
          "t1:0 s2:70 d100 v0,0,4 w0,0,0 m7 a0 p1"}},
        {P(319, {{1, 600}, {3, 0}, {4, 0}, {6, 10}, {13, 30}}), 1,
         {"t3:0 s0:0 d0 v0,0,0 w0,0,0 m0 a5 p1", "t3:0 s0:0 d0 v10,0,0 w0,0,0 m2 a0 p1", "t3:0 s0:0 d600 v10,0,30 w0,0,0 m2 a0 p1",
          "t1:0 s0:0 d100 v10,0,30 w0,0,0 m7 a0 p1"}},
    };
    for (const Case& c : cases)
    {
        const auto [code, records] = Staged(c.step);
        EXPECT_EQ(code, c.code) << "step " << c.step[0];
        EXPECT_EQ(records, c.records) << "step " << c.step[0];
    }
}

TEST_F(StagedStepTest, TheCutsceneWindowPlaysTheStagedSequenceToItsEnd)
{
    Tweening::Tweens::ResetForTests();
    Script s;
    s.id = 61;
    s.stages = {Steps(0, 2)};
    s.steps = {P(312, {{1, 500}}), P(313, {{2, 1}, {6, 7}}), P(299, {{1, 60}, {2, 1}})};
    Install({s});
    auto runCutscene = [&] {
        Scripts()->StopTweens();
        Context().Reset();
        Scripts()->StartScript(nullptr, 61, 2, 255, 0);
        ASSERT_EQ(Context().awaitedWindow, 52);
    };
    runCutscene();
    ASSERT_TRUE(Scripts()->IsTweenPlaying());
    // Nothing plays before window 52 opens.
    Tweening::Tweens::Update(10.0f);
    EXPECT_TRUE(Scripts()->IsTweenPlaying());
    EXPECT_EQ(Scripts()->TweensCompleted(), 0);
    // Then a second of stillness, the staged actions (no scene here resolves their targets) and two
    // seconds after them; the end runs the runner's completion, which forgets the sequence.
    codes.values.clear();
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{52, WindowAction::Opened, nullptr});
    Tweening::Tweens::Update(2.9f);
    EXPECT_EQ(Scripts()->TweensCompleted(), 0);
    EXPECT_EQ(Scripts()->QueuedTweens().size(), 1u);
    EXPECT_EQ(codes.values, (std::vector<int32_t>{10}));
    Tweening::Tweens::Update(0.5f);
    EXPECT_EQ(Scripts()->TweensCompleted(), 1);
    EXPECT_FALSE(Scripts()->IsTweenPlaying());
    EXPECT_TRUE(Scripts()->QueuedTweens().empty());
    // The end tells the cutscene window (12), whose closing (13) goes on with the script.
    EXPECT_EQ(codes.values, (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(Context().code, kScriptWaiting);
    EXPECT_FALSE(PlayerData::Instance()->HasFlag(60));
    EventHub::Instance()->DispatchStateCode(13);
    EXPECT_FALSE(Scripts()->IsCutsceneMode());
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(60));

    // Notification 11 kills a playing sequence: its completion still runs and tells the window.
    runCutscene();
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{52, WindowAction::Opened, nullptr});
    Tweening::Tweens::Update(0.5f);
    codes.values.clear();
    EventHub::Instance()->DispatchStateCode(11);
    EXPECT_EQ(Scripts()->TweensCompleted(), 2);
    EXPECT_FALSE(Scripts()->IsTweenPlaying());
    EXPECT_EQ(codes.values, (std::vector<int32_t>{11, 12}));
    EventHub::Instance()->DispatchStateCode(13);

    // A sequence that ends outside a cutscene (skipped before its window opened) tells no window.
    runCutscene();
    codes.values.clear();
    Scripts()->SkipTweens();
    EXPECT_EQ(Scripts()->TweensCompleted(), 3);
    EXPECT_EQ(codes.values, (std::vector<int32_t>{}));
    Tweening::Tweens::ResetForTests();
}

TEST_F(StagedStepTest, PlayActionNowKeepsOnlyParametersInRange)
{
    Scripts()->StopTweens();
    EXPECT_EQ(Run(P(302, {{1, 70000}, {2, 12}, {3, 300}, {10, 2}, {12, 5}, {13, 8}, {14, 2}, {15, 7}})), 1);
    EXPECT_EQ(Run(P(302, {{1, 5}, {13, 7}, {14, 3}})), 1);
    EXPECT_EQ(Run(Params{302, 1, 2}), 255); // fewer than 20 elements
    ASSERT_EQ(Scripts()->ActionsPlayedNow().size(), 2u);
    EXPECT_EQ(Rec(Scripts()->ActionsPlayedNow()[0]), "t2:0 s0:12 d300 v0,0,0 w0,0,0 m5 a0 p2 0=7");
    EXPECT_EQ(Rec(Scripts()->ActionsPlayedNow()[1]), "t0:5 s0:0 d0 v0,0,0 w0,0,0 m0 a7 p0");
    EXPECT_TRUE(Scripts()->QueuedTweens().empty()); // not part of the script's sequence
}

TEST_F(StagedStepTest, CutsceneHidesTheSceneWhileItsWindowPlaysTheStagedActions)
{
    const PlayerModel body(SceneActorManager::Instance()->GetPlayerActor(), 0, 0);
    // Nothing staged: nothing happens and the script does not wait.
    Scripts()->StopTweens();
    EXPECT_EQ(Run(P(313, {{2, 1}, {3, 1000}, {4, 2000}, {5, 90500}, {6, 7}})), 1);
    EXPECT_TRUE(ui.events.empty());

    // Staged: the player is placed and turned, the sequence padded, the cutscene window opened.
    Script s;
    s.id = 60;
    s.stages = {Steps(0, 2)};
    s.steps = {P(312, {{1, 500}}), P(313, {{2, 1}, {3, 1000}, {4, 2000}, {5, 90500}, {6, 7}}), P(299, {{1, 60}, {2, 1}})};
    Install({s});
    Scripts()->StopTweens();
    Context().Reset();
    Scripts()->StartScript(nullptr, 60, 2, 255, 0);
    EXPECT_EQ(Context().code, kScriptWaiting);
    EXPECT_EQ(Context().awaitedWindow, 52);
    EXPECT_EQ(Scripts()->PaddingBefore(), 1.0f);
    EXPECT_EQ(Scripts()->PaddingAfter(), 2.0f);
    EXPECT_EQ(Scripts()->TweenEndCallbacks(), 1);
    EXPECT_EQ(ReplySink::LinesOf("SceneActor"), (Lines{"SceneActor.SetFacing(90)"}));
    EXPECT_EQ(body.x(), 1.0f);
    EXPECT_EQ(body.z(), 2.0f);
    ASSERT_GE(ui.events.size(), 4u);
    const RecordingGameUi::WindowEvent& opened = ui.events.back();
    EXPECT_EQ(opened.kind, RecordingGameUi::WindowEvent::kOpen);
    EXPECT_EQ(opened.id, 52);
    EXPECT_EQ(opened.params, (std::vector<int32_t>{7, 1}));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 8), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 2), 1);

    // The window's opening hides the scene's objects and starts the sequence; notification 13 ends
    // the cutscene, shows them again and the script goes on.
    const System::Ref<ZorvoEngine::GameObject> placed = System::New<ZorvoEngine::GameObject>(System::String::New("Placed"));
    SceneObjectManager::Instance()->Register(5, placed);
    codes.values.clear();
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{52, WindowAction::Opened, nullptr});
    EXPECT_TRUE(Scripts()->IsCutsceneMode());
    EXPECT_TRUE(Scripts()->AreTweensStarted());
    EXPECT_EQ(Context().awaitedWindow, -1);
    EXPECT_EQ(codes.values, (std::vector<int32_t>{10}));
    EXPECT_FALSE(placed->get_activeSelf());
    EventHub::Instance()->DispatchStateCode(13);
    EXPECT_FALSE(Scripts()->IsCutsceneMode());
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(60));
    EXPECT_TRUE(placed->get_activeSelf());

    // Without a script the scene is still shown again.
    Scripts()->ResetContext();
    placed->SetActive(false);
    EventHub::Instance()->DispatchStateCode(13);
    EXPECT_TRUE(placed->get_activeSelf());
    SceneObjectManager::Instance()->ClearObjects();

    // p2 = 2: no padding, window 52 gets [p6, 2]; p5 = 360000 faces 360.
    Scripts()->StopTweens();
    Scripts()->PlayTween(BattleAction{});
    EXPECT_EQ(Run(P(313, {{2, 2}, {5, 360000}, {6, 3}})), kScriptWaiting);
    EXPECT_EQ(Scripts()->PaddingBefore(), 0.0f);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(ReplySink::LinesOf("SceneActor", "SetFacing").back(), "SceneActor.SetFacing(360)");

    // A main menu in its special mode skips the sequence: its end runs, the script does not wait.
    MainMenuModeCtrl::Instance()->mode = 1;
    Scripts()->StopTweens();
    Scripts()->PlayTween(BattleAction{});
    Scripts()->AddTweenEndCallback();
    EXPECT_EQ(Run(P(313, {{6, 3}})), 1);
    EXPECT_FALSE(Scripts()->IsTweenPlaying());
}

TEST_F(StepTest, PlayerNearness)
{
    // The player's actor without a model: at the origin with radius 0.5.
    EXPECT_TRUE(Scripts()->IsPlayerNear(2.5f, 100, 0, 1.0f)); // at least 2.5
    EXPECT_FALSE(Scripts()->IsPlayerNear(2.6f, 0, 0, 1.0f));
    EXPECT_TRUE(Scripts()->IsPlayerNear(3.0f, 0, 4.0f, 4.5f)); // 5 = 0.5 + 4.5
    EXPECT_FALSE(Scripts()->IsPlayerNear(3.0f, 0, 4.1f, 4.5f));
}

TEST_F(StepTest, ProgressActionWaitsForWindowFiftyFour)
{
    struct PromptProbe final : IEventListener<System::Ref<TimedPromptRecord>>
    {
        std::vector<System::Ref<TimedPromptRecord>> records;
        void OnEvent(const System::Ref<TimedPromptRecord>& r) override { records.push_back(r); }
    } probe;
    EventHub::Instance()->AddPromptRecordListener(&probe);
    Tweening::Tweens::ResetForTests();
    ConfigTables::GetTextTable()->Add(820, System::String::New("digging"));
    // Done: the model shows unit type 3's layer kind (12) while the bar runs, then kind 0, and
    // the script goes on.
    EXPECT_EQ(Run(P(266, {{2, 2000}, {3, 3}, {5, 820}})), kScriptWaiting);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 54), 1);
    EXPECT_EQ(Scripts()->GetProgressWindowId(), 54);
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{54, WindowAction::Opened, nullptr});
    EXPECT_EQ(Scripts()->GetProgressWindowId(), -1);
    ASSERT_EQ(probe.records.size(), 1u);
    EXPECT_EQ(probe.records[0]->GetDuration(), 2.0f);
    EXPECT_EQ(probe.records[0]->GetText()->ToUtf8(), "digging");
    Tweening::Tweens::Update(0.1f);
    EXPECT_EQ(ReplySink::LinesOf("SceneActor"), Lines{"SceneActor.SetLayerKind(12)"});
    probe.records[0]->InvokeSecond();
    EXPECT_EQ(Context().code, 0); // the queue was empty: the script ended with state 0
    EXPECT_EQ(ReplySink::LinesOf("SceneActor").back(), "SceneActor.SetLayerKind(0)");

    // Cancelled: an abort (report state 2); unset values give 1 s and kind 0.
    ReplySink::Clear();
    EXPECT_EQ(Run(P(266, {{3, 17}})), kScriptWaiting);
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{54, WindowAction::Opened, nullptr});
    ASSERT_EQ(probe.records.size(), 2u);
    EXPECT_EQ(probe.records[1]->GetDuration(), 1.0f);
    Tweening::Tweens::Update(0.1f);
    probe.records[1]->InvokeFirst();
    EXPECT_EQ(Context().state, 5);
    EXPECT_EQ(Context().code, 0);
    EXPECT_EQ(ReplySink::LinesOf("SceneActor"), (Lines{"SceneActor.SetLayerKind(0)", "SceneActor.SetLayerKind(0)"}));
    EXPECT_EQ(Scripts()->GetProgressWindowData().Get(), nullptr);
    RemoveHubListener<System::Ref<TimedPromptRecord>>(&EventHub::RemovePromptRecordListener, &probe);
    Tweening::Tweens::ResetForTests();
}

TEST_F(EventScriptTest, ASelfChainingScriptRunsInALoopWithABound)
{
    // Script 33 sets a flag and queues itself: each end starts it again.
    Script s;
    s.id = 33;
    s.stages = {Steps(0, 1)};
    s.steps = {P(299, {{1, 33}, {2, 1}}), P(5, {{1, 33}})};
    Install({s});
    struct RunCounter final : IEventListener<PlayerFlag>
    {
        int32_t runs = 0;
        void OnEvent(const PlayerFlag&) override { ++runs; }
    } counter;
    EventHub::Instance()->AddPlayerFlagListener(&counter);
    Scripts()->StartScript(nullptr, 33, 2, 255, 0);
    RemoveHubListener<PlayerFlag>(&EventHub::RemovePlayerFlagListener, &counter);
    EXPECT_EQ(counter.runs, 1 + EventScriptSystem::kMaxChainedStarts);
    EXPECT_FALSE(Scripts()->IsScriptRunning());
    EXPECT_EQ(Scripts()->QueuedRequests(), 1u); // the next start waits for the next chain
}

// ---- The running battle ----

// The battle's sequence as records: the steps appended to it, and the windows its steps open.
struct BattleSequenceLog
{
    static inline Lines records;
    static inline std::vector<std::pair<int32_t, std::vector<int32_t>>> windows;
};

class RecordingSequencePlayer final : public IBattleSequencePlayer
{
public:
    bool HasSequence() const override { return !BattleSequenceLog::records.empty(); }
    bool IsActive() const override { return false; }
    void Play(const BattleAction& step) override { BattleSequenceLog::records.push_back(Rec(step)); }
    void PlayWindowStep(const BattleAction& step, int32_t windowId, const System::Ref<System::Array<int32_t>>& params) override
    {
        BattleSequenceLog::records.push_back(Rec(step) + " window" + std::to_string(windowId));
        std::vector<int32_t> copy;
        if (params)
            copy.assign(params->Data(), params->Data() + params->GetLength());
        BattleSequenceLog::windows.emplace_back(windowId, copy);
    }
    void Start() override {}
    void Pause() override {}
    void Kill() override {}
    void Clear() override {}
};

std::unique_ptr<IBattleSequencePlayer> MakeRecordingPlayer() { return std::make_unique<RecordingSequencePlayer>(); }

class BattleScriptTest : public StepTest
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        StepTest::SetUp();
        Scripts(); // the runner keeps the effect sequences' player
        BattleFlow::Instance()->ResetForTests();
        BattleTween::InstallPlayerFactory(&MakeRecordingPlayer);
        BattleTween::Release();
        BattleTween::Instance();
        BattleSequenceLog::records.clear();
        BattleSequenceLog::windows.clear();
        MainMenuModeCtrl::Instance()->mode = 0;
        BattleScene::Instance()->running = true;
    }
    void TearDown() override
    {
        BattleTween::Release();
        BattleTween::InstallPlayerFactory(nullptr);
        BattleFlow::Instance()->ResetForTests();
        MainMenuModeCtrl::Instance()->mode = 0;
        StepTest::TearDown();
    }

    // A present unit of that unit id (and key) on a place.
    static BattleUnit& Place(uint8_t side, uint8_t slot, uint16_t unitId, uint32_t hp, uint32_t maxHp, uint16_t key = 0)
    {
        BattleUnit& u = *BattleScene::Instance()->units[side][slot];
        u.data.Side = side;
        u.data.Slot = slot;
        u.data.DisplayId = unitId;
        u.data.Tag = key;
        u.data.Attributes.Attributes.Stat9 = maxHp;
        u.data.State.Hp = static_cast<int32_t>(hp);
        u.view->SetModel(System::New<ZorvoEngine::GameObject>(System::String::New("Model")));
        u.view->SetModelShown(true);
        return u;
    }

    // Runs the step and answers its code and what went into the battle's sequence.
    std::pair<int32_t, Lines> Battle(const Params& step)
    {
        BattleSequenceLog::records.clear();
        const int32_t code = Run(step);
        return {code, BattleSequenceLog::records};
    }

    // Evaluates one condition on a clean context: its answer and the run code.
    std::pair<bool, int32_t> Check(const Params& c)
    {
        Context().Reset();
        const bool result = Condition(c);
        return {result, Context().code};
    }
};

TEST_F(BattleScriptTest, BattleConditions)
{
    // Side 0: unit 7 on places 0 (40 of 80) and 3 (80 of 80, marked); side 1: unit 9 on place 2
    // (10 of 100). Round 6, the flow playing a round (phase 3).
    Place(0, 0, 7, 40, 80);
    Place(0, 3, 7, 80, 80).data.Flag32 |= 1;
    Place(1, 2, 9, 10, 100);
    BattleFlow::Instance()->round = 6;
    BattleFlow::Instance()->state = 3;
    struct Case
    {
        Params condition;
        bool result;
        int32_t code;
    };
    const Case cases[] = {
        {P(402, {{1, 2}}), true, 0}, // the player is not side one: side byte 2
        {P(402, {{1, 1}}), false, 0},
        {P(402, {{1, 3}}), false, 255},
        {P(402), false, 255},
        // 40 x 100 >= 50 x 80 and 80 x 100 >= 50 x 80.
        {P(405, {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 50}, {6, 7}}), true, 0},
        {P(405, {{1, 1}, {2, 1}, {3, 5}, {4, 1}, {5, 50}, {6, 7}}), false, 0}, // place 3 has 80
        {P(405, {{1, 1}, {2, 1}, {3, 5}, {4, 1}, {5, 50}, {6, 99}}), false, 0}, // no slot holds 99
        {P(405, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}, {6, 99}, {7, 7}}), true, 0},
        {P(405, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}}), false, 255},
        {P(405, {{1, 2}, {2, 2}, {3, 3}, {4, 1}, {5, 10}}), true, 0},
        {P(405, {{1, 2}, {2, 2}, {3, 5}, {4, 1}, {5, 10}}), false, 0},
        {P(405, {{1, 3}, {3, 2}, {4, 1}, {5, 80}}), true, 0}, // the marked unit; selection not read
        {P(405, {{1, 4}, {2, 2}, {3, 1}, {4, 1}, {5, 0}}), false, 255},
        {P(405, {{1, 1}, {2, 3}, {3, 1}, {4, 1}, {5, 0}}), false, 255},
        {P(405, {{1, 1}, {2, 2}, {3, 7}, {4, 1}, {5, 0}}), false, 255},
        {P(405, {{1, 1}, {2, 2}, {3, 1}, {4, 3}, {5, 0}}), false, 255},
        {P(407, {{1, 2}}), true, 0},
        {P(407, {{1, 1}}), false, 0},
        {P(407, {{1, 5}}), false, 255},
        {P(408, {{1, 2}, {2, 6}}), true, 0},
        {P(408, {{1, 6}, {2, 6}, {3, 4}}), false, 0}, // the threshold wins over the divisor
        {P(408, {{1, 1}, {3, 3}}), true, 0},
        {P(408, {{1, 1}, {3, 4}}), false, 0},
        {P(408, {{1, 1}, {3, -1}}), true, 0},
        {P(408, {{1, 1}, {3, 0}}), false, 0},
        {P(408, {{1, 7}, {3, 3}}), false, 255},
        {P(408, {{1, 1}}), false, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.condition), std::make_pair(c.result, c.code)) << c.condition[0] << " " << c.condition[1];

    BattleFlow::Instance()->round = 7;
    EXPECT_EQ(Check(P(408, {{1, 1}, {3, 3}})), std::make_pair(false, 0));
    BattleFlow::Instance()->round = 0;
    EXPECT_EQ(Check(P(408, {{1, 1}, {3, 0}})), std::make_pair(true, 0));
    BattleScene::Instance()->playerIsSideOne = true;
    EXPECT_EQ(Check(P(402, {{1, 1}})), std::make_pair(true, 0));

    // A side whose units are all absent: nothing passed.
    BattleScene::Instance()->units[1][2]->view->SetModelShown(false);
    EXPECT_EQ(Check(P(405, {{1, 2}, {2, 2}, {3, 3}, {4, 1}, {5, 10}})), std::make_pair(false, 0));
    // The marked unit absent: false without an error; no marked unit: an error.
    BattleScene::Instance()->units[0][3]->data.State.Hp = 0;
    EXPECT_EQ(Check(P(405, {{1, 3}, {3, 1}, {4, 1}, {5, 0}})), std::make_pair(false, 0));
    BattleScene::Instance()->units[0][3]->data.Flag32 = 0;
    EXPECT_EQ(Check(P(405, {{1, 3}, {3, 1}, {4, 1}, {5, 0}})), std::make_pair(false, 255));

    // Hit points in percent do not wrap: 50,000,000 x 100 against 100 x 50,000,000.
    Place(0, 5, 8, 50000000, 50000000);
    EXPECT_EQ(Check(P(405, {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 100}, {6, 8}})), std::make_pair(true, 0));
    EXPECT_EQ(Check(P(405, {{1, 1}, {2, 1}, {3, 6}, {4, 2}, {5, 99}, {6, 8}})), std::make_pair(true, 0));

    // Outside a battle every one of them ends the script as broken data.
    BattleScene::Instance()->running = false;
    for (const Params& c : {P(402, {{1, 1}}), P(405, {{1, 3}, {3, 1}, {4, 1}, {5, 0}}), P(407, {{1, 1}}), P(408, {{1, 1}, {3, -1}})})
        EXPECT_EQ(Check(c), std::make_pair(false, 255)) << c[0];
}

TEST_F(BattleScriptTest, BattleStepRecords)
{
    ConfigTables::GetTextTable()->Add(810, System::String::New("charge"));
    ConfigTables::GetTextTable()->Add(811, System::String::New(""));
    Place(0, 1, 7, 100, 100, 300);
    Place(0, 4, 7, 100, 100);
    Place(1, 2, 9, 100, 100, 301).data.Flag32 |= 1; // marked, but only side 0's marks count
    Place(0, 6, 5, 100, 100).data.Flag32 |= 1;
    struct Case
    {
        Params step;
        int32_t code;
        Lines records;
    };
    const Case cases[] = {
        // Speech: unit 7 stands on two places: two records, then one closing pause.
        {P(502, {{1, 1}, {2, 810}, {3, 900}, {6, 7}, {7, 99}}), 1,
         {"t6:1 s0:0 d900 v0,0,0 w0,0,0 m0 a1 p1 0=810", "t6:4 s0:0 d900 v0,0,0 w0,0,0 m0 a1 p1 0=810",
          "t1:4 s0:0 d900 v0,0,0 w0,0,0 m7 a0 p1 0=810"}},
        {P(502, {{1, 2}, {2, 810}, {3, 900}, {6, 9}}), 1,
         {"t7:2 s0:0 d900 v0,0,0 w0,0,0 m0 a1 p1 0=810", "t1:2 s0:0 d900 v0,0,0 w0,0,0 m7 a0 p1 0=810"}},
        {P(502, {{1, 3}, {2, 810}, {3, 30000}}), 1,
         {"t5:0 s0:0 d30000 v0,0,0 w0,0,0 m0 a1 p1 0=810", "t1:0 s0:0 d30000 v0,0,0 w0,0,0 m7 a0 p1 0=810"}},
        {P(502, {{1, 1}, {2, 810}, {3, 900}, {6, 99}}), 1, {}}, // no slot: no pause either
        {P(502, {{1, 1}, {2, 811}, {3, 900}, {6, 7}}), 255, {}}, // an empty text
        {P(502, {{1, 1}, {2, 810}, {3, 30001}, {6, 7}}), 255, {}},
        {P(502, {{1, 4}, {2, 810}, {3, 900}}), 255, {}},
        // Unit effects: on the marked unit, placed in the scene; removal of the attached one.
        {P(511, {{1, 3}, {2, 2}, {3, 4000}, {5, 2}}), 1,
         {"t5:0 s0:4000 d100 v0,0,0 w0,0,0 m0 a2 p1 0=2 1=1 2=1", "t1:0 s0:4000 d100 v0,0,0 w0,0,0 m7 a0 p1 0=2 1=1 2=1"}},
        {P(511, {{1, 1}, {2, 3}, {3, 4000}, {4, 250}, {6, 5}, {15, 40}}), 1,
         {"t6:6 s0:4000 d250 v0,0,0 w0,0,0 m0 a10 p1 0=1", "t1:6 s0:4000 d40 v0,0,0 w0,0,0 m7 a0 p1 0=1"}},
        {P(511, {{1, 1}, {2, 0}, {3, 4000}}), 255, {}},
        {Params{511, 1, 1, 4000}, 255, {}}, // shorter than 16 elements
        // Layers: the marked unit's type below 16; per place from the id and type lists.
        {P(512, {{1, 3}, {4, 300}, {21, 15}}), 1,
         {"t5:0 s0:15 d300 v0,0,0 w0,0,0 m0 a3 p1", "t1:0 s0:15 d300 v0,0,0 w0,0,0 m7 a0 p1"}},
        {P(512, {{1, 3}, {21, 16}}), 255, {}},
        {P(512, {{1, 1}, {11, 7}, {21, 2}, {12, 5}, {22, 16}}), 1,
         {"t6:1 s0:2 d100 v0,0,0 w0,0,0 m0 a3 p1", "t6:4 s0:2 d100 v0,0,0 w0,0,0 m0 a3 p1",
          "t1:4 s0:2 d100 v0,0,0 w0,0,0 m7 a0 p1"}},
        {P(518, {{1, 700}, {2, 3}, {6, 1}, {7, 2}, {8, 3}, {9, 4}, {11, 5}, {12, 6}, {13, 7}, {14, 8}}), 1,
         {"t0:0 s0:0 d700 v1,2,3 w5,6,7 m0 a15 p0 0=2 1=4 2=8", "t1:0 s0:0 d700 v1,2,3 w5,6,7 m7 a0 p1 0=2 1=4 2=8"}},
        {P(518, {{6, 1}}), 255, {}},
        // A model change at the first place of the unit key.
        {P(519, {{1, 1}, {2, 1}, {3, 300}, {4, 12}, {5, 13}}), 1,
         {"t0:0 s0:0 d1000 v0,0,0 w0,0,0 m0 a16 p0 1=1 2=12 3=13", "t1:0 s0:0 d1000 v0,0,0 w0,0,0 m7 a0 p1 1=1 2=12 3=13"}},
        {P(519, {{1, 2}, {2, 1}, {3, 301}, {4, 12}, {5, 13}, {6, 50}}), 1,
         {"t0:0 s0:0 d50 v0,0,0 w0,0,0 m0 a16 p0 0=1 1=2 2=12 3=13", "t1:0 s0:0 d50 v0,0,0 w0,0,0 m7 a0 p1 0=1 1=2 2=12 3=13"}},
        {P(519, {{1, 1}, {2, 0}, {3, 99}, {4, 12}, {5, 13}}), 1, {}},
        {P(521, {{1, 2}}), 1,
         {"t0:0 s0:0 d1000 v0,0,0 w0,0,0 m0 a17 p0 0=2", "t1:0 s0:0 d100 v0,0,0 w0,0,0 m7 a0 p1 0=2"}},
        {P(521, {{1, 4}}), 255, {}},
        {P(522, {{1, 2}, {2, 9}, {3, 1}, {4, 600}, {6, 20}}), 1,
         {"t0:0 s0:0 d1000 v0,0,0 w0,0,0 m0 a18 p1 0=1 1=8 2=1 3=600", "t1:0 s0:0 d20 v0,0,0 w0,0,0 m7 a0 p1 0=1 1=8 2=1 3=600"}},
        {P(522, {{1, 2}, {2, 9}, {3, 3}, {4, 600}}), 255, {}},
        // Moves: only the given coordinates.
        {P(523, {{1, 400}, {4, 1}, {5, 7}, {6, 1500}, {8, -200}}), 1,
         {"t6:1 s0:0 d400 v1500,0,-200 w0,0,0 m1 a0 p1", "t6:4 s0:0 d400 v1500,0,-200 w0,0,0 m1 a0 p1",
          "t1:4 s0:0 d100 v1500,0,-200 w0,0,0 m7 a0 p1"}},
        {P(523, {{4, 2}, {5, 7}}), 1, {}},
        {P(523, {{4, 3}, {5, 7}}), 255, {}},
        {P(524, {{1, 600}, {3, 0}, {4, 0}, {6, 10}, {13, 30}}), 1,
         {"t3:0 s0:0 d0 v0,0,0 w0,0,0 m0 a5 p1", "t3:0 s0:0 d0 v10,0,0 w0,0,0 m2 a0 p1", "t3:0 s0:0 d600 v10,0,30 w0,0,0 m2 a0 p1",
          "t1:0 s0:0 d100 v10,0,30 w0,0,0 m7 a0 p1"}},
        {P(525, {{5, 9}}), 1, {"t3:0 s0:0 d100 v0,0,0 w0,0,0 m0 a7 p1 0=9"}},
        {P(526, {{5, 9}}), 1, {"t2:0 s0:0 d100 v0,0,0 w0,0,0 m0 a19 p1 0=9"}},
        {Params{526, 0, 0, 0, 0}, 255, {}},
    };
    for (const Case& c : cases)
    {
        const auto [code, records] = Battle(c.step);
        EXPECT_EQ(code, c.code) << "step " << c.step[0] << " " << c.step[1];
        EXPECT_EQ(records, c.records) << "step " << c.step[0] << " " << c.step[1];
    }
    EXPECT_TRUE(Scripts()->QueuedTweens().empty()); // nothing went to the script's own sequence
}

TEST_F(BattleScriptTest, GuardAndMenuMode)
{
    ConfigTables::GetTextTable()->Add(810, System::String::New("charge"));
    Place(0, 6, 5, 100, 100).data.Flag32 |= 1;
    const Params speech = P(502, {{1, 3}, {2, 810}, {3, 900}});
    MainMenuModeCtrl::Instance()->mode = 1;
    EXPECT_EQ(Battle(speech), (std::pair<int32_t, Lines>{1, {}})); // nothing at all, not even the guard
    MainMenuModeCtrl::Instance()->mode = 0;
    BattleScene::Instance()->running = false;
    for (int32_t index : {501, 502, 510, 511, 512, 513, 514, 515, 516, 517, 518, 519, 520, 523})
        EXPECT_EQ(Battle(P(index, {{1, 1}, {23, 1}})), (std::pair<int32_t, Lines>{255, {}})) << index;
    // The camera and layer steps need no battle.
    EXPECT_EQ(Battle(P(521, {{1, 1}})).first, 1);
    EXPECT_EQ(Battle(P(525, {{5, 1}})).first, 1);
}

TEST_F(BattleScriptTest, OpenWindowStepCarriesTheWholeStepAndPauses)
{
    Mod7Ctrl::Instance()->State = 1;
    Mod7Ctrl::Instance()->Members[0].Value0 = 55; // the player is not the party's first member
    EXPECT_EQ(Battle(P(501, {{23, 0}})), (std::pair<int32_t, Lines>{1, {}}));
    EXPECT_TRUE(BattleSequenceLog::windows.empty());

    Params step = P(501, {{1, 4}, {23, 1}});
    Context().state = 1;
    Script s;
    s.id = 2000;
    s.steps = {step};
    Install({s});
    Context().Reset();
    ASSERT_TRUE(Context().Load(nullptr, ConfigTables::GetEffectSequenceRow(2000), 2, 255, 0));
    Context().state = 1;
    BattleSequenceLog::records.clear();
    Scripts()->Steps().Execute(Context(), 0);
    EXPECT_EQ(Context().code, 1);
    EXPECT_EQ(Context().state, 0);
    EXPECT_EQ(BattleSequenceLog::records,
              (Lines{"t0:0 s0:0 d0 v0,0,0 w0,0,0 m0 a13 p0 window46", "t1:0 s0:0 d500 v0,0,0 w0,0,0 m7 a0 p1"}));
    ASSERT_EQ(BattleSequenceLog::windows.size(), 1u);
    EXPECT_EQ(BattleSequenceLog::windows[0].first, 46);
    EXPECT_EQ(BattleSequenceLog::windows[0].second, step);
    EXPECT_EQ(Battle(Params{501, 0, 0}).first, 255); // 23 elements or fewer
}

TEST_F(BattleScriptTest, StepsThatActOnTheBattle)
{
    BattleScene* battle = BattleScene::Instance().Get();
    // Summons: the first entry's start place 300 is out of range and skipped; the second comes in
    // on side 1 at place 3 (its start place plus one is 4) with the summon object named 42.
    Place(1, 2, 9, 100, 100, 301);
    auto monsters = System::Array<BattleUnitRow>::New(2);
    monsters->Data()[0] = NewRecord<BattleUnitRow>();
    monsters->Data()[0].id = 41;
    monsters->Data()[1] = NewRecord<BattleUnitRow>();
    monsters->Data()[1].id = 42;
    ConfigTables::BuildBattleUnitTable(monsters);
    const auto first = System::New<ZorvoEngine::GameObject>(System::String::New("41"));
    const auto second = System::New<ZorvoEngine::GameObject>(System::String::New("42"));
    battle->summonObjects->Add(first);
    battle->summonObjects->Add(second);
    EXPECT_EQ(Battle(P(513, {{1, 2}, {11, 41}, {16, 300}, {12, 42}, {17, 4}, {22, 1}, {27, 5}})),
              (std::pair<int32_t, Lines>{1, {"t1:0 s0:0 d0 v0,0,0 w0,0,0 m0 a11 p0", "t1:0 s0:0 d100 v0,0,0 w0,0,0 m7 a0 p1"}}));
    ASSERT_EQ(battle->summonObjects->Count(), 1); // 41 stays, 42 came in
    EXPECT_EQ(battle->units[1][3]->view->GetModel().Get(), second.Get());
    EXPECT_EQ(battle->summonObjects->get_Item(0).Get(), first.Get());
    EXPECT_EQ(Battle(P(513, {{1, 2}, {11, 41}})).first, 255);

    // Removals: one that finds nothing queues nothing; a removed key queues the flow's second list.
    EXPECT_EQ(Battle(P(515, {{1, 2}, {6, 999}, {11, 0}})), (std::pair<int32_t, Lines>{1, {}}));
    EXPECT_EQ(Battle(P(515, {{1, 2}, {6, 301}, {11, 0}, {4, 60}})),
              (std::pair<int32_t, Lines>{1, {"t0:0 s0:0 d0 v0,0,0 w0,0,0 m0 a12 p0", "t1:0 s0:0 d60 v0,0,0 w0,0,0 m7 a0 p1"}}));
    EXPECT_FALSE(battle->units[1][2]->IsPresent());

    // Unit actions by unit id: entries 0 and 1 while both lists are set; the value's low byte.
    BattleUnit& u = Place(0, 1, 7, 100, 100);
    u.data.State.Skills = System::Array<ActionChoice>::New(10);
    EXPECT_EQ(Run(P(517, {{1, 1}, {2, 0}, {3, 7}, {6, 21}, {11, 0x1FF}, {7, 22}, {12, 3}, {8, 23}})), 1);
    EXPECT_EQ(u.data.State.Skills->Data()[1].Value8, 3);
    EXPECT_EQ(u.data.State.Skills->Data()[0].Value8, 0xFF);
    EXPECT_EQ(u.data.State.Skills->Data()[2].Value8, 0);
    EXPECT_EQ(Run(P(517, {{1, 1}, {3, 7}, {6, 21}})), 255);

    // Unit effects: only rows with a display spawn.
    auto rows = System::Array<EffectRow>::New(2);
    rows->Data()[0].id = 60;
    rows->Data()[0].displayId = 600;
    rows->Data()[1].id = 61;
    ConfigTables::BuildEffectTable(rows);
    EXPECT_TRUE(battle->PlayUnitEffect(3, 60));
    EXPECT_FALSE(battle->PlayUnitEffect(3, 61));
    EXPECT_EQ(Run(P(514, {{1, 60}, {11, 3}, {2, 60}, {12, 70000}})), 1);

    // The end: result 4 is nothing; 2 ends the battle with reason 0.
    EXPECT_EQ(Run(P(516, {{1, 4}})), 1);
    EXPECT_NE(BattleFlow::Instance()->GetState(), BattleFlow::Over);
    EXPECT_EQ(Run(P(516, {{1, 2}})), 1);
    EXPECT_EQ(BattleFlow::Instance()->GetState(), BattleFlow::Over);
    EXPECT_EQ(battle->result, 2);
    EXPECT_EQ(battle->endReason, 0);
}

TEST_F(BattleScriptTest, EndCallbackReachesWindowFiftySixOnce)
{
    EXPECT_EQ(Run(P(520)), 1);
    EXPECT_TRUE(BattleFlow::Instance()->callbackPending);
    BattleScene::Instance()->InvokeEndCallback();
    BattleScene::Instance()->InvokeEndCallback();
    EXPECT_EQ(ReplySink::LinesOf("Win56Ctrl"), Lines{"Win56Ctrl.OnBattleEnd(1, 0)"});
    bool continued = false;
    EventStepHandlers::OnBattleEnd(1, [&] { continued = true; });
    EXPECT_TRUE(continued);
}
// ---- The battle's calls into the scripts ----

TEST_F(EventScriptTest, TheBattleFlowStartsTheWaveScriptWhenAskedOrWhileEntering)
{
    Install({FlagScript(21, 4)});
    PlayerData* player = PlayerData::Instance();
    auto ran = [&] {
        const bool set = player->HasFlag(21);
        player->ClearFlag(21);
        return set;
    };
    InstallEventScriptsForBattle();
    BattleScene* scene = BattleScene::Instance().Get();
    BattleWaveRow wave{};
    wave.value14 = 21; // the stage record's script id (u32 at 28)
    scene->AddWave(wave);
    scene->waveIndex = 1;
    scene->running = true; // battle scripts are kind 4, allowed during a battle
    BattleFlow* flow = BattleFlow::Instance().Get();
    flow->ResetForTests();

    flow->StartStageSequence(); // idle, nothing asked
    EXPECT_FALSE(ran());
    flow->SetState(BattleFlow::Entering);
    flow->StartStageSequence();
    EXPECT_TRUE(ran());

    flow->SetState(BattleFlow::Playing);
    flow->RequestStageSequence();
    flow->StartStageSequence();
    EXPECT_TRUE(ran());
    flow->StartStageSequence(); // the request was taken
    EXPECT_FALSE(ran());

    // A new round asks for the wave's script.
    flow->SetState(BattleFlow::Playing);
    flow->PrepareNextTurn();
    EXPECT_TRUE(ran());

    // The runner answers the battle's question while a script runs.
    EXPECT_FALSE(BattleScripts::IsScriptRunning());
    LoadOnly(FlagScript(22, 4));
    EXPECT_TRUE(BattleScripts::IsScriptRunning());
    Context().Reset();

    // Without an installed runner the battle starts nothing.
    BattleScripts::Install(nullptr);
    flow->RequestStageSequence();
    flow->StartStageSequence();
    EXPECT_FALSE(ran());
    EXPECT_FALSE(flow->stageSequenceRequest);
    EXPECT_FALSE(BattleScripts::IsScriptRunning());

    // The opening's form: the wave's script, then the queued battle tweens with a completion.
    InstallEventScriptsForBattle();
    flow->SetState(BattleFlow::Playing);
    bool done = false;
    flow->StartStageSequenceThen([&] { done = true; });
    EXPECT_TRUE(ran());
    EXPECT_TRUE(done) << "nothing queued: at once";
    BattleTween::Instance()->Stop();
    BattleAction pause;
    pause.InitDefaults();
    pause.Value1 = 200; // milliseconds
    pause.Byte3 = 3;    // motion 3 lengthens the sequence
    BattleTween::Instance()->AppendAction(pause);
    done = false;
    flow->StartStageSequenceThen([&] { done = true; });
    EXPECT_TRUE(ran());
    EXPECT_FALSE(done) << "waits for the queued tweens";
    for (int32_t i = 0; i < 10 && !done; ++i)
        Tweening::Tweens::Update(0.05f);
    EXPECT_TRUE(done);
    BattleTween::Instance()->Stop();
    flow->ResetForTests();
}
} // namespace
} // namespace Game
