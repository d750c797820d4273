// Scene units: the row and record forms, the candidate positions with their task and flag
// conditions, the states with and without a model, the approach and the talk request.
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;
using Lines = std::vector<std::string>;

namespace
{
constexpr uint16_t kUnit = 31;

SceneUnitCandidate Candidate(int32_t x, int32_t z)
{
    SceneUnitCandidate c{};
    c.x = x;
    c.z = z;
    return c;
}

// The selection records on channel 14 as (unit id, shown flag).
struct Selections final : IEventListener<UnitValue>
{
    std::vector<std::pair<uint16_t, int32_t>> seen;
    void OnEvent(const UnitValue& v) override { seen.emplace_back(v.unitId, (v.value >> 16) & 0xFF); }
};

struct BattleCodes final : IEventListener<BattleCode>
{
    std::vector<int32_t> seen;
    void OnEvent(const BattleCode& code) override { seen.push_back(static_cast<int32_t>(code)); }
};

class SceneUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        ReplySink::ResetSeams();
        PlayerData::Release();
        EventHub::Release();
        EventHub::Instance()->AddBattleCodeListener(&codes);
        EventHub::Instance()->AddUnitValueListener(&selections);
        ConfigTables::BuildEffectTable(System::Array<EffectRow>::From({NewRecord<EffectRow>()}));
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({EffectDisplayRow{}}));
        Load(SceneUnitDefRow{});
    }
    void TearDown() override
    {
        // The model spawns the states asked for do not outlive the test.
        Game::CoroutineMgr::StopAll();
        for (const Ref<GameObject>& o : objects)
            if (!IsDead(o.Get()))
                ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(o.Get()));
        BehaviourTest::Frames(1);
        GetGateHooks().BattleBusyFlag = nullptr;
        GetGateHooks().EffectSequenceActive = nullptr;
        ConfigTables::FillSceneUnitDefRows(nullptr, false);
        ConfigTables::FillSceneUnitDefRows(nullptr, true);
        ConfigTables::ResetTablesForTests();
        EventHub::Release();
        ReplySink::ResetSeams();
        PlayerData::Release();
    }
    static void Load(SceneUnitDefRow row, bool perMap = false)
    {
        row.id = kUnit;
        ConfigTables::FillSceneUnitDefRows(System::Array<SceneUnitDefRow>::From({row}), perMap);
    }
    Ref<ActorModel> Model(Vector3 at = {0, 0, 0})
    {
        Ref<GameObject> o = System::New<GameObject>(String::New("UnitModel"));
        objects.push_back(o);
        Ref<ActorModel> m = o->AddComponent<ActorModel>();
        m->avatar = m->GetOrAddAvatar();
        o->get_transform()->set_position(at);
        return m;
    }
    Ref<GameObject> Target(Vector3 at)
    {
        Ref<GameObject> o = System::New<GameObject>(String::New("Target"));
        objects.push_back(o);
        o->get_transform()->set_position(at);
        return o;
    }
    // Model spawns asked for and not yet delivered.
    static int32_t Spawning() { return SceneUnitManager::Instance()->Handler()->ActiveCount(); }

    std::vector<Ref<GameObject>> objects;
    BattleCodes codes;
    Selections selections;
};
} // namespace

TEST_F(SceneUnitTest, RowAndRecordFormsAndThePerMapRow)
{
    SceneUnitDefRow row{};
    row.x = 1999;
    row.z = -500;
    row.scale = 40;
    Load(row);
    Ref<SceneUnit> u = SceneUnit::FromRow(kUnit);
    EXPECT_EQ(u->Id(), kUnit);
    EXPECT_FLOAT_EQ(u->position.x, 1.999f);
    EXPECT_FLOAT_EQ(u->spawn.Z, -0.5f);
    EXPECT_EQ(u->row.scale, 100); // effect row 0: forced
    EXPECT_EQ(u->mark, SceneUnit::kNoMark);

    SceneUnitRecord record{};
    record.UnitId = kUnit;
    record.EffectRowId = 0;
    record.Value6 = SceneUnit::kHidden;
    record.X = 4.0f;
    Ref<SceneUnit> r = SceneUnit::FromRecord(record);
    EXPECT_EQ(r->state, SceneUnit::kHidden);
    EXPECT_EQ(r->position.x, 4.0f);

    // A per-map row of the id wins over the global one; a missing id gives the zero row.
    row.kind = 7;
    Load(row, true);
    EXPECT_EQ(ConfigTables::GetSceneUnitDefRow(kUnit).kind, 7);
    EXPECT_EQ(ConfigTables::GetSceneUnitDefRow(99).x, 0);
}

TEST_F(SceneUnitTest, PickPositionTakesTheFirstCandidateWhoseConditionsPass)
{
    PlayerData* player = PlayerData::Instance();
    CounterEntry task{};
    task.Id = 500;
    task.Value = 3;
    player->SetCounterEntry(0, task);
    player->SetFlag(20);

    struct Case
    {
        const char* name;
        std::vector<SceneUnitCandidate> list;
        int32_t result;
        float x;
    };
    SceneUnitCandidate needsFlag = Candidate(5000, 0);
    needsFlag.setFlag = 21;
    SceneUnitCandidate flagClear = Candidate(6000, 0);
    flagClear.clearFlag = 20;
    SceneUnitCandidate inSteps = Candidate(7000, 0);
    inSteps.activeTask = 500;
    inSteps.lowestStep = 2;
    inSteps.highestStep = 3;
    SceneUnitCandidate pastSteps = inSteps;
    pastSteps.lowestStep = 4;
    pastSteps.highestStep = 9;
    SceneUnitCandidate absent = Candidate(8000, 0);
    absent.absentTask = 500;
    const Case cases[] = {
        {"no list", {}, SceneUnit::kPickNone, 2.5f},
        {"first entry ends the list", {Candidate(SceneUnitCandidate::kEndMarker, 0), Candidate(1000, 0)}, SceneUnit::kPickNone, 2.5f},
        {"whole metres by integer division", {Candidate(1999, -1999)}, SceneUnit::kPickFound, 1.0f},
        {"flag and task conditions", {needsFlag, flagClear, pastSteps, absent, inSteps}, SceneUnit::kPickFound, 7.0f},
        {"none passes", {needsFlag, flagClear, Candidate(SceneUnitCandidate::kEndMarker, 0), inSteps}, SceneUnit::kPickNonePassed, 2.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneUnitDefRow row{};
        if (!c.list.empty())
        {
            row.candidates = System::Array<SceneUnitCandidate>::New(static_cast<int32_t>(c.list.size()));
            std::copy(c.list.begin(), c.list.end(), row.candidates->Data());
        }
        Load(row);
        Ref<SceneUnit> u = SceneUnit::FromRow(kUnit);
        u->position = Vector3{2.5f, 0, 0};
        float x = 0, z = 0;
        EXPECT_EQ(u->PickPosition(x, z), c.result);
        EXPECT_EQ(x, c.x);
    }
}

TEST_F(SceneUnitTest, StatesRequestShowHideAndReleaseTheModel)
{
    Ref<SceneUnit> u = SceneUnit::FromRow(kUnit);
    // Without a model: every state change asks for it once; state 1 passes on to 4.
    u->SetState(SceneUnit::kShown);
    u->SetState(SceneUnit::kArrived);
    EXPECT_EQ(u->state, SceneUnit::kHidden);
    EXPECT_EQ(Spawning(), 1);

    u->OnModelLoaded(Model());
    EXPECT_FALSE(u->modelRequested);
    EXPECT_FALSE(u->model->get_gameObject()->get_activeSelf()); // state 4 at arrival
    u->SetState(SceneUnit::kShown);
    EXPECT_TRUE(u->model->get_gameObject()->get_activeSelf());
    u->SetState(SceneUnit::kHiddenWithModel);
    EXPECT_FALSE(u->model->get_gameObject()->get_activeSelf());
    EXPECT_EQ(selections.seen, (std::vector<std::pair<uint16_t, int32_t>>{{kUnit, 1}, {kUnit, 0}}));
    u->SetState(SceneUnit::kArrived);
    EXPECT_EQ(u->state, SceneUnit::kShown);

    // Lazy models: state 4 gives the model back; only state 0 asks for one.
    SceneUnitManager::Instance()->lazyModelFlag = true;
    u->SetState(SceneUnit::kHidden);
    EXPECT_FALSE(u->HasModel());
    u->SetState(SceneUnit::kHiddenWithModel);
    EXPECT_EQ(Spawning(), 1);
    u->SetState(SceneUnit::kShown);
    EXPECT_EQ(Spawning(), 2);
}

TEST_F(SceneUnitTest, ApproachWalksUntilWithinOneAndAHalfMetres)
{
    SceneUnitDefRow row{};
    row.talkFlag = 0;
    Load(row);
    Ref<SceneUnit> u = SceneUnit::FromRow(kUnit);
    u->OnModelLoaded(Model());
    u->SetState(SceneUnit::kShown);

    Ref<GameObject> far = Target({1.5001f, 0, 0});
    u->Approach(far);
    EXPECT_EQ(u->state, SceneUnit::kApproaching);
    EXPECT_EQ(u->lastTargetPosition.x, 1.5001f);
    EXPECT_EQ(u->model->pathTarget.x, 1.5001f);
    // The same target position again does not restart the walk; a moved one does.
    u->model->pathTarget = Vector3{0, 0, 0};
    u->SetState(SceneUnit::kApproaching);
    EXPECT_EQ(u->model->pathTarget.x, 0.0f);
    far->get_transform()->set_position({3, 0, 0});
    u->SetState(SceneUnit::kApproaching);
    EXPECT_EQ(u->model->pathTarget.x, 3.0f);
    far->get_transform()->set_position({1.5001f, 0, 0});

    Ref<GameObject> near = Target({1.5f, 0, 0});
    u->SetState(SceneUnit::kShown);
    u->Approach(near);
    EXPECT_EQ(u->state, SceneUnit::kShown); // arrived, no talk flag
    EXPECT_EQ(u->lastTargetPosition.x, 0.0f);

    // Approach only starts in state 0; a running effect sequence sends the unit back to 0.
    u->SetState(SceneUnit::kHiddenWithModel);
    u->Approach(far);
    EXPECT_EQ(u->state, SceneUnit::kHiddenWithModel);
    GetGateHooks().EffectSequenceActive = [] { return true; };
    u->SetState(SceneUnit::kShown);
    u->Approach(far);
    EXPECT_EQ(u->state, SceneUnit::kShown);
}

TEST_F(SceneUnitTest, TalkIsAskedForUnlessTheBattleSceneIsBusy)
{
    SceneUnitDefRow row{};
    row.talkFlag = 1;
    Load(row);
    Ref<SceneUnit> u = SceneUnit::FromRow(kUnit);
    EXPECT_FALSE(u->OnReached()); // no model
    u->OnModelLoaded(Model());
    SceneUnit::GetHooks().PlayerWithin = [](Vector3, float distance) { return distance == 2.5f; };
    EXPECT_TRUE(u->OnReached());
    EXPECT_EQ(codes.seen, (std::vector<int32_t>{1}));
    GetGateHooks().BattleBusyFlag = [] { return true; };
    EXPECT_TRUE(u->OnReached());
    EXPECT_EQ(codes.seen.size(), 1u);
    SceneUnit::GetHooks().PlayerWithin = nullptr;

    // Without the talk flag an interaction id of 0 leaves the reach unhandled.
    row.talkFlag = 0;
    Load(row);
    Ref<SceneUnit> plain = SceneUnit::FromRow(kUnit);
    plain->OnModelLoaded(Model());
    EXPECT_FALSE(plain->OnReached());

    // A talk-and-battle unit hands its interaction to the unit-battle trigger and counts as handled.
    row.kind = 13;
    Load(row);
    Ref<SceneUnit> fighter = SceneUnit::FromRow(kUnit);
    fighter->OnModelLoaded(Model());
    int triggered = 0;
    SceneUnit::GetHooks().TriggerUnitBattle = [&triggered](const Ref<ZorvoEngine::Component>&) { ++triggered; };
    EXPECT_TRUE(fighter->OnReached());
    EXPECT_EQ(triggered, 1);
    SceneUnit::GetHooks().TriggerUnitBattle = nullptr;
}

TEST_F(SceneUnitTest, AGreetingUnitGreetsOverTheSceneOnlyWhereTheSceneAllowsMessages)
{
    RecordingGameUi ui;
    Ref<ConfigTables::TextTable> texts = ConfigTables::TextTable::New();
    texts->set_Item(777, String::New(u"Welcome"));
    ConfigTables::SetTextTable(texts);
    MapRow map = NewRecord<MapRow>();
    map.id = 10;
    map.kind = 1;
    ConfigTables::FillMapRows(System::Array<MapRow>::From({map}));
    SceneUnitDefRow row{};
    row.kind = 12;
    row.greetingTextId = 777;
    Load(row);
    Ref<SceneUnit> u = SceneUnit::FromRow(kUnit);
    u->OnModelLoaded(Model());
    for (const auto& [mapId, greets] : {std::pair<uint16_t, bool>{10, true}, {0, false}, {10, true}})
    {
        PlayerData::Instance()->SetCurrentMapId(mapId);
        ui.messages.clear();
        u->SetState(SceneUnit::kHiddenWithModel);
        u->SetState(SceneUnit::kShown);
        ASSERT_EQ(ui.messages.size(), greets ? 1u : 0u) << "map " << mapId;
        if (greets)
        {
            EXPECT_EQ(ui.messages[0].text, "Welcome");
        }
    }
    ConfigTables::SetTextTable(nullptr);
}
