// The scene triggers over a recording script runner: the sequence start's refusals, attaching by
// kind (an encounter unit always gets an encounter trigger), firing (inactive objects, turning to
// face), and which objects each kind reacts to.
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleScripts.h"
#include "Game/Bootstrap/SceneTrigger.h"
#include "Game/Characters/SceneTags.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Login/Windows/TimedNoticeWindow.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/InteractionFactory.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Tween/TweenOps.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameScripts/ScriptRows.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Game::SceneTrigger;
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

struct Start
{
    GameObject* target;
    int32_t id, source;
    uint8_t kind;
    int32_t unit;
};

// Records every start; a start makes a script run when `starts` is set.
class RecordingScripts final : public Game::IBattleScripts
{
public:
    void StartScript(GameObject* target, int32_t id, int32_t source, uint8_t kind, int32_t unit) override
    {
        calls.push_back({target, id, source, kind, unit});
        running = running || starts;
    }
    bool IsScriptRunning() const override { return running; }
    void Reset() override
    {
        running = false;
        ++resets;
    }
    std::vector<Start> calls;
    int32_t resets = 0;
    bool running = false;
    bool starts = true;
};
RecordingScripts* gScripts = nullptr;

class SceneTriggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        // The interactive tag is one of the project's own tags.
        userTags = GetTagManager().GetUserTagsForWriting();
        std::vector<std::string> tags = userTags;
        tags.push_back(SceneTrigger::InteractiveTag());
        GetTagManager().RegisterUserTags(tags);
        gScripts = &scripts;
        Game::BattleScripts::Install([]() -> Game::IBattleScripts* { return gScripts; });
        Game::BattleScene::Instance()->ResetForTests();
        // 1: a touch sequence, 2: an interaction sequence, 3: a battle-time one, 4: no steps.
        using Game::ScriptTest::Script;
        const Game::ScriptTest::Stage stage{0, 0, 0, 0, 0, 0};
        Game::ScriptTest::Install({Script{1, 1, {stage}, {}, {}}, Script{2, 2, {stage}, {}, {}}, Script{3, 3, {stage}, {}, {}}, Script{4, 1, {}, {}, {}}});
        Game::SceneUnitManager::Release();
        Game::Mod7Ctrl::Release();
        owner = System::New<GameObject>(System::String::New("Trigger"));
        player = System::New<GameObject>(System::String::New("PlayerModel"));
        player->set_tag(System::String::New(SceneTrigger::PlayerTag()));
        stranger = System::New<GameObject>(System::String::New("Other"));
    }
    void TearDown() override
    {
        for (const Ref<GameObject>& o : {owner, player, stranger})
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(o.Get()));
        Game::SceneUnitManager::Release();
        Game::Mod7Ctrl::Release();
        Game::BattleScene::Instance()->ResetForTests();
        Game::BattleScripts::Install(nullptr);
        gScripts = nullptr;
        GetTagManager().RegisterUserTags(userTags);
        Game::ConfigTables::BuildEffectSequenceTable(System::Array<Game::EffectSequenceTableRow>::New(0));
        BehaviourTest::Frames(1);
    }
    template<class T>
    Ref<T> Attached(uint8_t kind, int32_t id, const Game::SceneUnit* unit = nullptr)
    {
        Ref<SceneTrigger> slot;
        EXPECT_TRUE(SceneTrigger::Attach(owner, id, slot, unit, kind));
        Ref<T> typed = System::As<T>(slot);
        EXPECT_NE(typed, nullptr);
        return typed;
    }

    RecordingScripts scripts;
    Ref<GameObject> owner, player, stranger;
    std::vector<std::string> userTags;
};

TEST_F(SceneTriggerTest, StartSequenceRefusesByRowKindRunnerAndBattle)
{
    struct Case
    {
        const char* what;
        int32_t id;
        uint8_t kind;
        bool battle, busy;
        bool started;
    };
    const Case cases[] = {
        {"kind matching the row", 1, 1, false, false, true},
        {"kind 0 takes any row", 2, 0, false, false, true},
        {"kind 255 takes any row", 2, 255, false, false, true},
        {"a touch of an interaction row", 2, 1, false, false, false},
        {"a row without steps, even with kind 0", 4, 0, false, false, false},
        {"an id the table lacks", 99, 0, false, false, false},
        {"a script already running", 1, 1, false, true, false},
        {"kind 1 while a battle runs", 1, 1, true, false, false},
        {"kind 0 while a battle runs", 1, 0, true, false, false},
        {"kind 3 while a battle runs", 3, 3, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        scripts.calls.clear();
        scripts.running = c.busy;
        Game::BattleScene::Instance()->running = c.battle;
        EXPECT_EQ(SceneTrigger::StartSequence(player, c.id, 4, c.kind, 77), c.started);
        ASSERT_EQ(scripts.calls.size(), c.started ? 1u : 0u);
        if (c.started)
        {
            EXPECT_EQ(scripts.calls[0].target, player.Get());
            EXPECT_EQ(scripts.calls[0].id, c.id);
            EXPECT_EQ(scripts.calls[0].source, 4);
            EXPECT_EQ(scripts.calls[0].kind, c.kind);
            EXPECT_EQ(scripts.calls[0].unit, 77);
        }
    }
    // The runner's own refusal answers false.
    Game::BattleScene::Instance()->running = false;
    scripts.running = false;
    scripts.starts = false;
    EXPECT_FALSE(SceneTrigger::StartSequence(player, 1, 4, 1, 77));
    // Without a runner nothing starts.
    Game::BattleScripts::Install(nullptr);
    EXPECT_FALSE(SceneTrigger::StartSequence(player, 1, 4, 1, 77));
}

TEST_F(SceneTriggerTest, AttachPicksTheComponentByKindOncePerObject)
{
    // Kind 0 takes the row's trigger kind.
    Ref<Game::InteractTrigger> interact = Attached<Game::InteractTrigger>(0, 2);
    EXPECT_EQ(interact->sequenceId, 2);
    EXPECT_EQ(interact->triggerKind, SceneTrigger::kInteract);
    Ref<Game::TouchTrigger> touch = Attached<Game::TouchTrigger>(1, 1);
    EXPECT_EQ(Attached<Game::TouchTrigger>(1, 3).Get(), touch.Get()); // fetched again, id replaced
    EXPECT_EQ(touch->sequenceId, 3);
    EXPECT_EQ(Attached<Game::ContactTrigger>(3, 3)->triggerKind, SceneTrigger::kContact);
    Ref<Game::GatherTrigger> gather = Attached<Game::GatherTrigger>(201, 5);
    EXPECT_EQ(gather->sequenceId, 0);

    // A unit of unit type 13 gets an encounter trigger whatever was asked.
    Ref<Game::SceneUnit> unit = System::New<Game::SceneUnit>();
    unit->row.id = 31;
    unit->row.unitType = SceneTrigger::kEncounterUnitType;
    Ref<Game::EncounterTrigger> encounter = Attached<Game::EncounterTrigger>(1, 1, unit.Get());
    EXPECT_EQ(encounter->unitId, 31);
    EXPECT_EQ(encounter->sequenceId, 0);
    EXPECT_EQ(encounter->triggerKind, SceneTrigger::kEncounter);

    Ref<SceneTrigger> slot = interact;
    EXPECT_FALSE(SceneTrigger::Attach(owner, 1, slot, nullptr, 7));
    EXPECT_EQ(slot, nullptr);
    EXPECT_FALSE(SceneTrigger::Attach(owner, 99, slot, nullptr, 0)); // no row: kind 0 stays 0
    EXPECT_EQ(System::New<Game::TouchTrigger>()->triggerKind, SceneTrigger::kUnset);
}

TEST_F(SceneTriggerTest, TouchesAndContactsFireOnlyForTheirObjects)
{
    Ref<Game::TouchTrigger> touch = Attached<Game::TouchTrigger>(1, 1);
    touch->ownerKind = 4;
    touch->unitId = 12;
    touch->Touch(stranger);
    touch->Touch(nullptr);
    EXPECT_TRUE(scripts.calls.empty());
    touch->Touch(player);
    ASSERT_EQ(scripts.calls.size(), 1u);
    EXPECT_EQ(scripts.calls[0].kind, SceneTrigger::kTouch);
    EXPECT_EQ(scripts.calls[0].unit, 12);

    // A party in state 1 that the player does not lead ignores the touch; led, it fires.
    scripts.running = false;
    scripts.calls.clear();
    Game::Mod7Ctrl* party = Game::Mod7Ctrl::Instance();
    party->State = 1;
    party->Members[0].Value0 = 5;
    touch->Touch(player);
    EXPECT_TRUE(scripts.calls.empty());
    uint32_t& playerId = Game::PlayerData::Instance()->Profile.PlayerId;
    const uint32_t savedId = playerId;
    playerId = 77;
    party->Members[0].Value0 = 77;
    touch->Touch(player);
    EXPECT_EQ(scripts.calls.size(), 1u);
    playerId = savedId;

    // Contacts take the player's and the interactive tag.
    scripts.running = false;
    scripts.calls.clear();
    Ref<Game::ContactTrigger> contact = Attached<Game::ContactTrigger>(3, 3);
    contact->Contact(stranger);
    EXPECT_TRUE(scripts.calls.empty());
    stranger->set_tag(System::String::New(SceneTrigger::InteractiveTag()));
    contact->Contact(stranger);
    ASSERT_EQ(scripts.calls.size(), 1u);
    EXPECT_EQ(scripts.calls[0].kind, SceneTrigger::kContact);

    // An inactive trigger ignores everything.
    scripts.running = false;
    scripts.calls.clear();
    owner->SetActive(false);
    contact->Contact(stranger);
    touch->Touch(player);
    EXPECT_TRUE(scripts.calls.empty());
}

TEST_F(SceneTriggerTest, AnInteractiveTriggerTurnsTheTargetToItAndAUnitOfOwnerKindOneTurnsBack)
{
    owner->set_tag(System::String::New(SceneTrigger::InteractiveTag()));
    owner->get_transform()->set_position(Vector3{0, 0, 5});
    player->get_transform()->set_position(Vector3{0, 2, 0});
    Ref<Game::InteractTrigger> interact = Attached<Game::InteractTrigger>(2, 2);
    interact->Interact(player);
    ASSERT_EQ(scripts.calls.size(), 1u);
    // The player looks along +z at its own height; the trigger keeps its rotation (no unit).
    const Vector3 forward = player->get_transform()->get_forward();
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    EXPECT_NEAR(owner->get_transform()->get_forward().z, 1.0f, 1e-4f);

    // Owner kind 1 with a registered unit: the trigger turns to the target, unless the byte after
    // the unit type is 3.
    Game::SceneUnitManager* units = Game::SceneUnitManager::Instance();
    Ref<Game::SceneUnit> unit = System::New<Game::SceneUnit>();
    units->units[12] = unit;
    interact->ownerKind = 1;
    interact->unitId = 12;
    unit->row.raw63 = SceneTrigger::kNoTurn;
    scripts.running = false;
    interact->Interact(player);
    EXPECT_NEAR(owner->get_transform()->get_forward().z, 1.0f, 1e-4f);
    unit->row.raw63 = 0;
    scripts.running = false;
    interact->Interact(player);
    EXPECT_NEAR(owner->get_transform()->get_forward().z, -1.0f, 1e-4f);
    units->units.clear();
}
} // namespace

namespace
{
TEST_F(SceneTriggerTest, TheInteractionFactoryAttachesTriggersWithTheirTargets)
{
    SceneTrigger::InstallInteractionFactory();
    const Ref<ZorvoEngine::Component> touch = Game::InteractionFactory::Attach(owner, 1, nullptr, 4, 21);
    const Ref<Game::TouchTrigger> trigger = System::As<Game::TouchTrigger>(touch);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->sequenceId, 1);
    EXPECT_EQ(trigger->ownerKind, 4);
    EXPECT_EQ(trigger->unitId, 21);
    // An id without a sequence attaches nothing; a unit of unit type 13 its encounter trigger.
    EXPECT_EQ(Game::InteractionFactory::Attach(stranger, 99, nullptr, 1, 5), nullptr);
    Ref<Game::SceneUnit> unit = System::New<Game::SceneUnit>();
    unit->row.id = 13;
    unit->row.unitType = SceneTrigger::kEncounterUnitType;
    const Ref<Game::EncounterTrigger> encounter =
        System::As<Game::EncounterTrigger>(Game::InteractionFactory::Attach(stranger, 0, unit.Get(), 1, 13));
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(encounter->ownerKind, 1);
    EXPECT_EQ(encounter->unitId, 13);
    Game::InteractionFactory::Install(nullptr);
    EXPECT_EQ(Game::InteractionFactory::Attach(player, 1, nullptr, 4, 21), nullptr);
    Game::SceneUnit::GetHooks() = {};
    Game::SceneTriggerObject::GetHooks() = {};
}
} // namespace

namespace
{
// The player's actor with a model of its own, for the triggers that react to the player's model.
class PlayerModelTriggerTest : public SceneTriggerTest
{
protected:
    void SetUp() override
    {
        SceneTriggerTest::SetUp();
        modelObject = System::New<GameObject>(System::String::New("PlayerActorModel"));
        model = modelObject->AddComponent<Game::ActorModel>();
        actor = Game::SceneActorManager::Instance()->GetPlayerActor();
        ASSERT_NE(actor, nullptr);
        actor->SetModelRaw(model);
    }
    void TearDown() override
    {
        if (actor != nullptr)
            actor->SetModelRaw(nullptr);
        Game::NetManager::SetAwaitingReply(false);
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(modelObject.Get()));
        Game::Win54Ctrl::Release();
        SceneTriggerTest::TearDown();
    }
    int Opened(int32_t id) const
    {
        int n = 0;
        for (const RecordingGameUi::WindowEvent& e : ui.events)
            n += e.kind == RecordingGameUi::WindowEvent::kOpen && e.id == id ? 1 : 0;
        return n;
    }

    RecordingGameUi ui;
    Ref<GameObject> modelObject;
    Ref<Game::ActorModel> model;
    Game::SceneActor* actor = nullptr;
};

TEST_F(PlayerModelTriggerTest, AnEncounterTriggerAsksForTheUnitBattleOnlyForThePlayersModel)
{
    Ref<Game::SceneUnit> unit = System::New<Game::SceneUnit>();
    unit->row.id = 31;
    unit->row.unitType = SceneTrigger::kEncounterUnitType;
    Ref<Game::EncounterTrigger> encounter = Attached<Game::EncounterTrigger>(0, 0, unit.Get());
    encounter->Touch(player); // tagged as the player, but not the player's model
    EXPECT_FALSE(Game::NetManager::IsAwaitingReply());
    encounter->Touch(modelObject);
    EXPECT_TRUE(Game::NetManager::IsAwaitingReply());
    EXPECT_TRUE(scripts.calls.empty());
}

TEST_F(PlayerModelTriggerTest, ReachChecksAskThePlayersDistanceAndFireTheObjectsInteraction)
{
    // The player's model stands at the origin with the flat-ground motor's radius 0.5.
    struct Case
    {
        Vector3 point;
        float radius;
        bool within;
    };
    for (const Case& c : {Case{{2.4f, 0, 0}, 0, true}, Case{{3, 0, 0}, 1, false}, Case{{3, 0, 0}, 2.6f, true},
                          Case{{0, 5, 2}, 0, true}, Case{{0, 0, -2.6f}, 0, false}})
        EXPECT_EQ(SceneTrigger::IsPlayerWithin(c.point, c.radius), c.within) << c.point.x << "," << c.point.z << " r " << c.radius;

    EXPECT_FALSE(SceneTrigger::FireInteraction(stranger)); // no interaction on it
    Ref<Game::InteractTrigger> interact = Attached<Game::InteractTrigger>(2, 2);
    interact->ownerKind = 4;
    interact->unitId = 9;
    EXPECT_TRUE(SceneTrigger::FireInteraction(owner));
    ASSERT_EQ(scripts.calls.size(), 1u);
    EXPECT_EQ(scripts.calls[0].target, modelObject.Get());
    EXPECT_EQ(scripts.calls[0].kind, SceneTrigger::kInteract);
    EXPECT_EQ(scripts.calls[0].unit, 9);

    // The installed hooks: a talk-and-battle unit's encounter trigger asks for its battle.
    SceneTrigger::InstallInteractionFactory();
    Ref<Game::SceneUnit> unit = System::New<Game::SceneUnit>();
    unit->row.id = 31;
    unit->row.unitType = SceneTrigger::kEncounterUnitType;
    Ref<SceneTrigger> slot;
    ASSERT_TRUE(SceneTrigger::Attach(stranger, 0, slot, unit.Get(), 0));
    ASSERT_TRUE(Game::SceneUnit::GetHooks().TriggerUnitBattle);
    Game::SceneUnit::GetHooks().TriggerUnitBattle(Ref<ZorvoEngine::Component>(interact.Get())); // not the battle one
    EXPECT_FALSE(Game::NetManager::IsAwaitingReply());
    Game::SceneUnit::GetHooks().TriggerUnitBattle(Ref<ZorvoEngine::Component>(slot.Get()));
    EXPECT_TRUE(Game::NetManager::IsAwaitingReply());
    EXPECT_TRUE(Game::SceneTriggerObject::GetHooks().PlayerWithin({1, 0, 1}, 0));
    Game::InteractionFactory::Install(nullptr);
    Game::SceneUnit::GetHooks() = {};
    Game::SceneTriggerObject::GetHooks() = {};
}

TEST_F(PlayerModelTriggerTest, AGatheringOpensOneProgressWindowAndItsCancelStopsTheTween)
{
    Ref<Game::GatherTrigger> gather = Attached<Game::GatherTrigger>(201, 0);
    gather->unitId = 77;
    gather->Touch(player);
    EXPECT_EQ(gather->tween, nullptr);
    gather->Touch(modelObject);
    ASSERT_NE(gather->tween, nullptr);
    EXPECT_EQ(Opened(Game::Win54Ctrl::kWindowId), 1);
    // The window shows: a second touch starts another tween but opens no second window.
    Game::WindowEvent opened;
    opened.windowId = Game::Win54Ctrl::kWindowId;
    opened.action = Game::WindowAction::Opened;
    Game::EventHub::Instance()->DispatchWindowEvent(opened);
    const Ref<Tweening::Tween> first = gather->tween;
    gather->Touch(modelObject);
    EXPECT_NE(gather->tween.Get(), first.Get());
    EXPECT_EQ(Opened(Game::Win54Ctrl::kWindowId), 1);
    EXPECT_TRUE(Game::Win54Ctrl::Instance()->IsShowing());
    BehaviourTest::Frames(10);
    EXPECT_TRUE(Tweening::TweenIsActive(gather->tween));
    gather->Cancel();
    EXPECT_EQ(gather->tween, nullptr);
    EXPECT_TRUE(scripts.calls.empty());
}
} // namespace
