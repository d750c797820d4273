// The scene picking over physics colliders: the hits along the ray nearest first decide the target
// (objects, other characters, an object's part, the ground), the player's own model stops the
// pick, a tap on the current target walks to it; the click that ends a joystick drag is swallowed;
// the nearby list gives the nearest object (ties to the lower index) and cycles on the player's
// moves; window 49 clamps its knob to the joystick's radius. On the walkable ground of a map (a
// grid graph over a floor, the player's character on its own character controller): the joystick
// stops at the edge of the ground or slides along it and the character stands on the floor; a tap
// off the ground walks to its nearest point and stands; a walk that a wall blocks ends.

#include "Game/Characters/ActorModel.h"
#include "Game/Characters/SceneTags.h"
#include "Game/Characters/TriggerRelay.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/ChatServicesInstall.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/SceneHud/ScenePickCtrl.h"
#include "Game/MainScreen/SceneHud/Win49View.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/PlayerHooks.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/FollowerManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/PlayerSceneHooks.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/PathFinding/PathKit.h"
#include "Tests/Support/Physics/PhysicsScriptingEngine.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Game
{
namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;

struct MoveProbe final : IEventListener<MoveCode>
{
    std::vector<int32_t> codes;
    void OnEvent(const MoveCode& code) override { codes.push_back(static_cast<int32_t>(code)); }
};

class ScenePickTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        StartPhysicsScriptingEngine(-1);
        savedTags = GetTagManager().GetUserTagsForWriting();
        std::vector<std::string> tags = savedTags;
        for (const char* tag : {ScenePickCtrl::kObjectTag, ScenePickCtrl::kCharacterTag, ScenePickCtrl::kObjectPartTag, ScenePickCtrl::kGroundTag})
            if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                tags.push_back(tag);
        GetTagManager().RegisterUserTags(tags);
        ReplySink::ResetSeams();
        PlayerData::Release();
        ScenePickCtrl::Release();
        PlayerData::Instance()->SetFlagBit(1996, true);
        HomeSceneManager::Instance()->sceneReady = true;
        HomeSceneManager::Instance()->sceneId = 9;
        PlayerData::Scene().PlayerActorHasModel = [] { return true; };
        PlayerData::Scene().CurrentSceneId = [] { return uint16_t(9); };
        EventHub::Instance()->AddMoveCodeListener(&moves);
        // The player's own character.
        playerModel = Model(ScenePickCtrl::kCharacterTag, "Own", -4, 42);
        player = System::New<SceneActor>(42, std::vector<uint32_t>{0, 0, 0});
        player->SetModelRaw(playerModel);
        SceneActorManager::Instance()->SetPlayerActor(player.Get());
        pick = ScenePickCtrl::Instance();
    }
    void TearDown() override
    {
        RemoveHubListener<MoveCode>(&EventHub::RemoveMoveCodeListener, &moves);
        ScenePickCtrl::Release();
        SceneActorManager::Release();
        for (const Ref<GameObject>& go : objects)
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
        objects.clear();
        PlayerData::Scene() = SceneHooks{};
        PlayerData::Release();
        HomeSceneManager::Release();
        GetTagManager().RegisterUserTags(savedTags);
        ReplySink::ResetSeams();
    }
    // A box on the ray's axis at z with the tag (null: untagged).
    Ref<GameObject> Box(const char* tag, const char* name, float z, bool trigger = false)
    {
        Ref<GameObject> go = System::New<GameObject>(String::New(name));
        Ref<ZorvoEngine::BoxCollider> box = go->AddComponent<ZorvoEngine::BoxCollider>();
        box->set_isTrigger(trigger);
        if (tag)
            go->set_tag(String::New(tag));
        go->get_transform()->set_position(Vector3{0, 0, z});
        objects.push_back(go);
        return go;
    }
    // A tagged box carrying a character model whose display names the actor id.
    Ref<ActorModel> Model(const char* tag, const char* name, float z, int32_t actorId)
    {
        Ref<GameObject> go = Box(tag, name, z);
        Ref<ActorModel> model = go->AddComponent<ActorModel>();
        model->displayInfo = EffectDisplayInfo::CreateEmpty();
        model->displayInfo->ActorId = actorId;
        model->displayInfo->Name = String::New(name);
        return model;
    }
    void Tap()
    {
        StepPhysics(1);
        pick->HandleHits(ScenePickCtrl::RaycastAlong(ZorvoEngine::Ray::Make(Vector3{0, 0, 0}, Vector3{0, 0, 1})));
    }
    Ref<GameObject> Nearby(const char* name, float x, float z)
    {
        Ref<GameObject> go = System::New<GameObject>(String::New(name));
        go->get_transform()->set_position(Vector3{x, 5, z});
        objects.push_back(go);
        pick->nearbyObjects.push_back(go);
        return go;
    }
    void Clear()
    {
        for (const Ref<GameObject>& go : objects)
            if (go.Get() != playerModel->get_gameObject().Get())
                ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
        objects = {playerModel->get_gameObject()};
        pick->SetTarget(nullptr, 0);
        moves.codes.clear();
    }

    std::vector<std::string> savedTags;
    std::vector<Ref<GameObject>> objects;
    Ref<ActorModel> playerModel;
    Ref<SceneActor> player;
    ScenePickCtrl* pick = nullptr;
    MoveProbe moves;
};

TEST_F(ScenePickTest, TheNearestDecidingHitChoosesTheTarget)
{
    struct Case
    {
        const char* name;
        std::function<Ref<GameObject>(ScenePickTest&)> build; // answers the expected target (null: none)
        uint8_t kind;
    };
    const Case cases[] = {
        {"an object", [](ScenePickTest& t) { return t.Box(ScenePickCtrl::kObjectTag, "Figure", 6); }, 2},
        {"another character", [](ScenePickTest& t) { return t.Box(ScenePickCtrl::kCharacterTag, "Other", 6); }, 1},
        {"scenery in front is passed over",
         [](ScenePickTest& t) {
             t.Box(nullptr, "Rock", 5);
             return t.Box(ScenePickCtrl::kObjectTag, "Figure", 8);
         },
         2},
        // The player's own model in front: nothing changes, even with an object behind it.
        {"own model in front",
         [](ScenePickTest& t) {
             t.playerModel->get_transform()->set_position(Vector3{0, 0, 3});
             t.Box(ScenePickCtrl::kObjectTag, "Figure", 8);
             return Ref<GameObject>();
         },
         0},
        // An object's part names its owner.
        {"an object's part",
         [](ScenePickTest& t) {
             const Ref<ActorModel> owner = t.Model(nullptr, "Owner", 40, 7);
             const Ref<GameObject> part = t.Box(ScenePickCtrl::kObjectPartTag, "Part", 6);
             part->AddComponent<PickLink>()->owner = owner;
             return owner->get_gameObject();
         },
         2},
        {"a part without its link ends the pick",
         [](ScenePickTest& t) {
             t.Box(ScenePickCtrl::kObjectPartTag, "Part", 6);
             t.Box(ScenePickCtrl::kObjectTag, "Figure", 8);
             return Ref<GameObject>();
         },
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        playerModel->get_transform()->set_position(Vector3{0, 0, -4});
        const Ref<GameObject> expected = c.build(*this);
        Tap();
        EXPECT_EQ(pick->GetTarget()->obj.Get(), expected.Get());
        EXPECT_EQ(pick->GetTarget()->kind, c.kind);
        Clear();
    }
}

// Characters of the scene's model pool are picked by their bodies: another player's is the target,
// the player its card is asked for; the player's own in front of it stops the pick.
TEST_F(ScenePickTest, PooledCharactersArePickedByTheirBodies)
{
    ChatServices& services = GetChatServices();
    InstallChatServices();
    const Ref<GameObject> templ = ActorModel::CreateModelObject();
    const auto character = [&](const char* name, float z, int32_t actorId) {
        const Ref<GameObject> go = ZorvoEngine::CheckedCast<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(
            Ref<ZorvoEngine::Object>(templ.Get()), Vector3{0, 0, z}, ZorvoEngine::Quaternion{0, 0, 0, 1}));
        go->SetActive(true);
        go->set_tag(String::New(ScenePickCtrl::kCharacterTag));
        objects.push_back(go);
        const Ref<ActorModel> model = go->GetComponent<ActorModel>();
        model->displayInfo = EffectDisplayInfo::CreateEmpty();
        model->displayInfo->ActorId = actorId;
        model->displayInfo->Name = String::New(name);
        return model;
    };
    const Ref<ActorModel> guan = character("Guan", 6, 10011);
    Tap();
    EXPECT_EQ(pick->GetTarget()->obj.Get(), guan->get_gameObject().Get());
    EXPECT_EQ(pick->GetTarget()->kind, 1);
    EXPECT_EQ(GetChatServices().PickedPlayerId(Ref<System::Object>(pick->GetTarget()->obj.Get())), 10011u);
    EXPECT_EQ(GetChatServices().PickedPlayerId(Ref<System::Object>(templ.Get())), 0u) << "a model without a display";
    pick->SetTarget(nullptr, 0);

    const Ref<ActorModel> own = character("Own", 3, 42);
    player->SetModelRaw(own);
    Tap();
    EXPECT_EQ(pick->GetTarget()->obj, nullptr);
    player->SetModelRaw(playerModel);
    Clear();
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(templ.Get()));
    SetChatServices(&services);
}

TEST_F(ScenePickTest, TheGroundWalksThereAndATapOnTheTargetApproachesIt)
{
    // Solid ground: channel 10 says "by tap" and the player walks; a trigger on the ground is passed.
    Box(ScenePickCtrl::kGroundTag, "Water", 4, true);
    Box(ScenePickCtrl::kGroundTag, "Ground", 6);
    Tap();
    EXPECT_EQ(pick->GetTarget()->obj, nullptr);
    EXPECT_EQ(moves.codes, (std::vector<int32_t>{ScenePickCtrl::kMoveByTap}));
    Clear();

    // An object with an actor link: the first tap selects it, the second walks to it (type 1, its id,
    // the model's radius + 0.7, kept as pending).
    const Ref<ActorModel> figure = Model(ScenePickCtrl::kObjectTag, "Figure", 6, 31);
    figure->displayInfo->FadeSeconds = 0.5f;
    Tap();
    ASSERT_EQ(pick->GetTarget()->obj.Get(), figure->get_gameObject().Get());
    EXPECT_EQ(PlayerData::Instance()->GetWalkTarget().TargetId, 0);
    Tap();
    const WalkTarget walk = PlayerData::Instance()->GetWalkTarget();
    EXPECT_EQ(walk.SceneId, 9);
    EXPECT_EQ(walk.TargetType, 1);
    EXPECT_EQ(walk.TargetId, 31);
    EXPECT_EQ(PlayerData::Instance()->GetPendingTarget().TargetId, 31);
}

TEST_F(ScenePickTest, TheClickEndingADragIsSwallowedOnce)
{
    pick->OnJoystickDown(nullptr);
    EXPECT_TRUE(pick->IsJoystickHeld());
    EXPECT_TRUE(pick->GetDisplayState().knobVisible);
    EXPECT_EQ(moves.codes, (std::vector<int32_t>{ScenePickCtrl::kMoveByJoystick}));
    pick->OnJoystickUp();
    EXPECT_FALSE(pick->IsJoystickHeld());
    EXPECT_TRUE(pick->dragEnded);
    EXPECT_FALSE(pick->GetDisplayState().baseVisible);
    pick->OnSceneClick(nullptr);
    EXPECT_FALSE(pick->dragEnded);
    // A release without a press before it leaves the next click a pick.
    pick->OnJoystickUp();
    EXPECT_FALSE(pick->dragEnded);

    // While the guided introduction runs (flag 1996 unset) the joystick does nothing.
    PlayerData::Instance()->SetFlagBit(1996, false);
    pick->OnJoystickDown(nullptr);
    EXPECT_FALSE(pick->IsJoystickHeld());
}

TEST_F(ScenePickTest, TheNearestNearbyObjectWinsTiesGoToTheLowerIndexAndInactiveOnesGo)
{
    playerModel->get_transform()->set_position(Vector3{0, 0, 0});
    const Ref<GameObject> far = Nearby("Far", 9, 0);
    const Ref<GameObject> tieLow = Nearby("TieLow", 0, 3);
    const Ref<GameObject> gone = Nearby("Gone", 1, 0);
    gone->SetActive(false);
    const Ref<GameObject> tieHigh = Nearby("TieHigh", 3, 0);
    pick->SelectNearestNearby();
    EXPECT_EQ(pick->GetTarget()->obj.Get(), tieLow.Get());
    EXPECT_EQ(pick->GetTarget()->kind, 2);
    EXPECT_EQ(pick->nearbyObjects.size(), 3u) << "the inactive entry is dropped";
    EXPECT_TRUE(pick->GetDisplayState().actionVisible);

    // An object at distance 0 is the nearest too.
    const Ref<GameObject> here = Nearby("Here", 0, 0);
    pick->SelectNearestNearby();
    EXPECT_EQ(pick->GetTarget()->obj.Get(), here.Get());

    // Each move report takes the next entry, wrapping round.
    std::vector<GameObject*> cycled;
    for (int i = 0; i < 5; ++i)
    {
        EventHub::Instance()->DispatchStartupRecord(StartupRecord{});
        cycled.push_back(pick->GetTarget()->obj.Get());
    }
    EXPECT_EQ(cycled, (std::vector<GameObject*>{far.Get(), tieLow.Get(), tieHigh.Get(), here.Get(), far.Get()}));
}

TEST_F(ScenePickTest, NoticesKeepTheNearbyListAndTheTarget)
{
    playerModel->get_transform()->set_position(Vector3{0, 0, 0});
    const Ref<SceneObjectNotice> notice = System::New<SceneObjectNotice>();
    EXPECT_EQ(notice->kind, 1);
    const auto send = [&](int32_t kind, const Ref<GameObject>& obj) {
        notice->kind = kind;
        notice->obj = obj;
        EventHub::Instance()->DispatchUnitRecord(Ref<UnitRecord>(notice.Get()));
    };
    const Ref<GameObject> a = Box(nullptr, "A", 2);
    const Ref<GameObject> b = Box(nullptr, "B", 5);
    send(3, a);
    send(3, b);
    send(3, a);
    EXPECT_EQ(pick->nearbyObjects.size(), 2u);
    // Not while the scene is not ready.
    HomeSceneManager::Instance()->sceneReady = false;
    send(4, a);
    EXPECT_EQ(pick->nearbyObjects.size(), 2u);
    HomeSceneManager::Instance()->sceneReady = true;

    // The target leaves the range: the next nearest is chosen.
    pick->SetTarget(a, 2);
    send(4, a);
    EXPECT_EQ(pick->nearbyObjects.size(), 1u);
    EXPECT_EQ(pick->GetTarget()->obj.Get(), b.Get());

    // Scene state 5 clears the list and the target; another value changes nothing.
    EventHub::Instance()->DispatchStateCode(4);
    EXPECT_EQ(pick->nearbyObjects.size(), 1u);
    EventHub::Instance()->DispatchStateCode(5);
    EXPECT_TRUE(pick->nearbyObjects.empty());
    EXPECT_EQ(pick->GetTarget()->obj, nullptr);
    EXPECT_EQ(pick->GetTarget()->kind, 0);
    EXPECT_FALSE(pick->GetDisplayState().panelVisible);
    EXPECT_TRUE(pick->GetDisplayState().targetName.empty());
}

// A character picked on the map goes from window 49 once the player walked out of his reach, by
// whatever way he walked (each position report asks), and stays while the player is near.
TEST_F(ScenePickTest, APickedCharacterGoesOnceThePlayerWalkedOutOfHisReach)
{
    const Ref<ActorModel> guan = Model(ScenePickCtrl::kCharacterTag, "Guan", 6, 10011);
    pick->SetTarget(guan->get_gameObject(), 1);
    pick->ShowCharacterTarget();
    ASSERT_TRUE(pick->GetDisplayState().panelVisible);
    ASSERT_TRUE(pick->GetDisplayState().actionVisible);
    const auto walkTo = [&](float x, float z) {
        StartupRecord report;
        report.position = Vector3{x, 0, z};
        EventHub::Instance()->DispatchStartupRecord(report);
    };
    walkTo(3, 6 + ScenePickCtrl::kCharacterReach - 4);
    EXPECT_EQ(pick->GetTarget()->obj.Get(), guan->get_gameObject().Get());
    EXPECT_TRUE(pick->GetDisplayState().panelVisible);
    walkTo(0, 6 + ScenePickCtrl::kCharacterReach + 1);
    EXPECT_EQ(pick->GetTarget()->obj, nullptr);
    EXPECT_FALSE(pick->GetDisplayState().panelVisible);
    EXPECT_FALSE(pick->GetDisplayState().actionVisible);
    EXPECT_TRUE(pick->GetDisplayState().targetName.empty());
    Clear();
}

// A unit the server hides (its model deactivated, then its selection raised with the shown flag
// clear) takes the target's panel and action with it, the next nearby object shown instead; a
// target gone without a word is dropped at the action's tap, which then acts on nothing.
TEST_F(ScenePickTest, ATargetThatLeavesTheSceneTakesItsPanelAndActionWithIt)
{
    playerModel->get_transform()->set_position(Vector3{0, 0, 0});
    const Ref<GameObject> cache = Nearby("Cache", 1, 0);
    const Ref<GameObject> rock = Nearby("Rock", 4, 0);
    pick->SelectNearestNearby();
    ASSERT_EQ(pick->GetTarget()->obj.Get(), cache.Get());
    ASSERT_TRUE(pick->GetDisplayState().panelVisible);
    ASSERT_TRUE(pick->GetDisplayState().actionVisible);
    const auto selection = [](uint16_t unit, bool shown) {
        EventHub::Instance()->DispatchUnitValue(UnitValue{1 | (shown ? 1 << 16 : 0), unit});
    };

    // Another unit hidden, or this one shown: the target stays.
    selection(507, true);
    selection(508, false);
    EXPECT_EQ(pick->GetTarget()->obj.Get(), cache.Get());

    cache->SetActive(false);
    selection(507, false);
    EXPECT_EQ(pick->GetTarget()->obj.Get(), rock.Get()) << "the nearest left is shown";
    EXPECT_EQ(pick->nearbyObjects.size(), 1u) << "the hidden unit left the range's list";
    EXPECT_TRUE(pick->GetDisplayState().actionVisible);

    // The last one goes without a selection: the tap on the action drops it and does nothing else.
    rock->SetActive(false);
    moves.codes.clear();
    pick->OnActionButton();
    EXPECT_EQ(pick->GetTarget()->obj, nullptr);
    EXPECT_EQ(pick->GetTarget()->kind, 0);
    EXPECT_FALSE(pick->GetDisplayState().panelVisible);
    EXPECT_FALSE(pick->GetDisplayState().actionVisible);
    EXPECT_TRUE(pick->GetDisplayState().targetName.empty());
    EXPECT_TRUE(pick->nearbyObjects.empty());
    EXPECT_TRUE(moves.codes.empty());
    Clear();
}

TEST(Win49JoystickTest, KnobOffsetsClampToTheRadiusAndNaNSteersNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vector2 offset;
        Vector2 clamped;
    };
    for (const Case c : {Case{{3, 4}, {3, 4}}, Case{{30, 40}, {6, 8}}, Case{{0, -20}, {0, -10}}, Case{{0, 0}, {0, 0}}, Case{{nan, 1}, {0, 0}}})
    {
        const Vector2 got = Win49View::ClampToRadius(c.offset, 10);
        EXPECT_NEAR(got.x, c.clamped.x, 1e-5f);
        EXPECT_NEAR(got.y, c.clamped.y, 1e-5f);
    }
}
// The player's walk orders through the installed scene hooks: the player's own actor and its model,
// the home scene's id and the registries of targets.
TEST_F(ScenePickTest, WalkOrdersReachThePlayersActorThroughTheInstalledSceneHooks)
{
    PlayerSceneHooks::Install();
    playerModel->avatar = playerModel->get_gameObject()->AddComponent<ActorAvatar>();
    PlayerData* data = PlayerData::Instance();
    data->SetCurrentMapId(9);
    int32_t called = 0;
    // Within range of the model (at z -4): the walk arrives at once and its callback runs.
    EXPECT_TRUE(data->WalkTo(9, 0, 0, [&] { ++called; }, false, 0, 1, -3, 2.5f));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(data->GetWalkTarget().SceneId, 0);
    // Farther: the model takes the target and the order stays until it arrives.
    EXPECT_TRUE(data->WalkTo(9, 0, 0, [&] { ++called; }, true, 0, 0, 20, 2.5f));
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(playerModel->arrivePending);
    EXPECT_EQ(playerModel->moveTarget.z, 20);
    EXPECT_EQ(data->GetWalkTarget().SceneId, 9);
    EXPECT_EQ(data->GetPendingTarget().SceneId, 9);
    playerModel->StopMove();
    // A unit that is not in the scene: no walk, the order cleared.
    EXPECT_FALSE(data->WalkTo(9, 1, 77, nullptr, false, 0, 0, 0, 2.5f));
    EXPECT_EQ(data->GetWalkTarget().SceneId, 0);
    // A destination of kind 0 on this scene starts and walks there.
    PlayerTables& tables = PlayerData::Tables();
    const auto destinations = tables.Destination;
    tables.Destination = [](uint16_t id) {
        DestinationEntry row;
        if (id == 1)
        {
            row.scene1 = 9;
            row.z1 = -3;
        }
        return row;
    };
    int32_t started = 0;
    int32_t failed = 0;
    data->GoToDestination(1, [&] { ++started; }, [&] { ++failed; });
    EXPECT_EQ(started, 1);
    EXPECT_EQ(failed, 0);
    data->GoToDestination(2, [&] { ++started; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    // Without a model on the player's actor nothing walks and a destination fails.
    player->SetModelRaw(nullptr);
    EXPECT_FALSE(data->WalkTo(9, 0, 0, nullptr, false, 0, 1, 1, 2.5f));
    data->GoToDestination(1, [&] { ++started; }, [&] { ++failed; });
    EXPECT_EQ(started, 1);
    EXPECT_EQ(failed, 2);
    player->SetModelRaw(playerModel);
    tables.Destination = destinations;
    ActorModel::CurrentMapSource() = nullptr;
}

// The frames of the walking tests: a thirtieth of a second each, unless a test says otherwise.
struct WalkClock final : GameClock::Source
{
    float now = 0;
    float dt = 1.0f / 30.0f;
    float Time() override { return now; }
    float RealTime() override { return now; }
    float DeltaTime() override { return dt; }
};

// A map of 10 x 10 units: a floor box and its grid graph (one node a unit from the origin), the
// node at (2, 7) not walkable; the player's character on a pooled model's character controller,
// standing on the floor at (5, 5).
class WalkableGroundTest : public ScenePickTest
{
public:
    void SetUp() override
    {
        ScenePickTest::SetUp();
        previousClock = GameClock::CurrentSource();
        GameClock::SetSource(&clock);
        floor = &MakePhysicsObject("Floor", {ClassID_BoxCollider}, Vector3f(5, -0.5f, 5));
        ComponentOf<::BoxCollider>(*floor).SetSize(Vector3f(10, 1, 10));
        hostObject = System::New<GameObject>(String::New("PathFinding"));
        host = hostObject->AddComponent<AstarPath>();
        if (!host->data)
            host->Awake();
        auto grid = std::make_unique<Pathfinding::GridGraph>(10, 10, 1.0f, Pathfinding::Point3{});
        grid->SetWalkable(2, 7, false);
        host->data->graphs.push_back(std::move(grid));
        ActorModel::PathSeeker() = ActorModel::KitSeeker();
        templ = ActorModel::CreateModelObject();
        body = ZorvoEngine::CheckedCast<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(
            Ref<ZorvoEngine::Object>(templ.Get()), Vector3{5, 0.05f, 5}, ZorvoEngine::Quaternion{0, 0, 0, 1}));
        body->SetActive(true);
        walker = body->GetComponent<ActorModel>();
        walker->GetOrAddAvatar();
        walker->SetDisplayInfo(EffectDisplayInfo::CreateEmpty());
        walker->displayInfo->FadeSeconds = 0.4f;
        walker->SetControllerHeight(true, 2.0f);
        player->SetModelRaw(walker);
        Frames(10); // settles on the floor
    }
    void TearDown() override
    {
        player->SetModelRaw(playerModel);
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(body.Get()));
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(templ.Get()));
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(hostObject.Get()));
        for (Zorvo::GameObject* wall : walls)
            DestroyPhysicsObject(*wall);
        DestroyPhysicsObject(*floor);
        GameClock::SetSource(previousClock);
        ScenePickTest::TearDown();
    }
    // Frames of the character's movement, the joystick's knob held at the offset (none: released),
    // and the path-finding host answering.
    void Frames(int count, Vector3 steer = {0, 0, 0})
    {
        for (int i = 0; i < count; ++i)
        {
            clock.now += clock.DeltaTime();
            if (steer != Vector3{0, 0, 0})
            {
                player->CancelWalk();
                player->SetMoveDirection(steer.x, steer.y, steer.z);
            }
            host->Update();
            walker->UpdateMovement();
        }
    }
    Vector3 At() { return walker->CachedTransform()->get_position(); }
    void PutAt(float x, float z)
    {
        walker->StopMove();
        walker->CachedTransform()->set_position(Vector3{x, 0.05f, z});
        Frames(5);
    }
    // On the floor: neither fallen off it nor sunk into it.
    void ExpectOnTheFloor(const char* where)
    {
        const Vector3 at = At();
        EXPECT_GE(at.x, 0.0f) << where;
        EXPECT_LE(at.x, 10.0f) << where;
        EXPECT_GE(at.z, 0.0f) << where;
        EXPECT_LE(at.z, 10.0f) << where;
        EXPECT_NEAR(at.y, standY, 0.05f) << where;
    }
    // Released: the character stands where it is, and stays.
    void ExpectStanding(const char* where)
    {
        Frames(3);
        const Vector3 at = At();
        Frames(30);
        EXPECT_NEAR(At().x, at.x, 1e-4f) << where;
        EXPECT_NEAR(At().y, at.y, 1e-4f) << where;
        EXPECT_NEAR(At().z, at.z, 1e-4f) << where;
        EXPECT_EQ(walker->currentSpeed, 0.0f) << where;
        EXPECT_TRUE(walker->path.empty()) << where;
    }

    WalkClock clock;
    GameClock::Source* previousClock = nullptr;
    Zorvo::GameObject* floor = nullptr;
    std::vector<Zorvo::GameObject*> walls;
    Ref<GameObject> hostObject;
    Ref<AstarPath> host;
    Ref<GameObject> templ;
    Ref<GameObject> body;
    Ref<ActorModel> walker;
    float standY = 0;
};

TEST_F(WalkableGroundTest, TheJoystickStopsAtTheGroundsEdgeOrSlidesAlongIt)
{
    standY = At().y;
    ASSERT_NEAR(standY, 0.05f, 0.06f) << "stands on the floor";
    struct Case
    {
        const char* name;
        Vector2 from;
        Vector3 steer;
        // Where the character stands after three seconds of it.
        float minX, maxX, minZ, maxZ;
    };
    const Case cases[] = {
        {"towards the edge at x 0: stops within a step of it", {5, 5}, {-80, 0, 0}, 0, 0.3f, 4.9f, 5.1f},
        {"towards the far edge", {5, 8}, {0, 0, 80}, 4.9f, 5.1f, 9, 10},
        {"slanting into the edge: slides along it to the corner", {5, 5}, {-60, 0, -20}, 0, 1, 0, 1},
        {"into the node that is not walkable: stops within a step of it", {5, 7.5f}, {-80, 0, 0}, 3, 3.3f, 7.4f, 7.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PutAt(c.from.x, c.from.y);
        Frames(90, c.steer);
        ExpectOnTheFloor("steered");
        const Vector3 at = At();
        EXPECT_GE(at.x, c.minX);
        EXPECT_LE(at.x, c.maxX);
        EXPECT_GE(at.z, c.minZ);
        EXPECT_LE(at.z, c.maxZ);
        EXPECT_EQ(walker->currentSpeed, 0.0f) << "held against the edge, it stands";
        ExpectStanding("released");
        ExpectOnTheFloor("released");
    }
    // Put off the ground (where the floor still is), it walks back onto it, not farther away.
    ComponentOf<::BoxCollider>(*floor).SetSize(Vector3f(30, 1, 30));
    Frames(2);
    PutAt(-3, 5);
    Frames(30, {-80, 0, 0});
    EXPECT_NEAR(At().x, -3.0f, 1e-3f) << "farther off: held";
    Frames(30, {80, 0, 0});
    EXPECT_GT(At().x, 0.0f) << "towards the ground: goes";
}

TEST_F(WalkableGroundTest, ATapOffTheGroundWalksToItsNearestPointAndAWalkAWallBlocksEnds)
{
    standY = At().y;
    // Beyond the edge at x 0 (the floor is wider than the ground's graph, as a map's backdrop is).
    ComponentOf<::BoxCollider>(*floor).SetSize(Vector3f(30, 1, 30));
    Frames(2);
    player->WalkToPoint(false, false, -4, 5.5f);
    Frames(120);
    EXPECT_NEAR(At().x, 0.0f, 0.45f) << "on the ground's edge nearest the tap";
    EXPECT_NEAR(At().z, 5.5f, 0.45f);
    ExpectStanding("arrived");
    EXPECT_NEAR(walker->avatar->GetMoveBlend(), 0.0f, 1e-6f);

    // Onto the node that is not walkable: its walkable neighbour nearest the tap.
    PutAt(5, 7.5f);
    player->WalkToPoint(false, false, 2.5f, 7.5f);
    Frames(90);
    EXPECT_LE(std::hypot(At().x - 2.5f, At().z - 7.5f), 0.75f) << "beside the tap";
    EXPECT_TRUE(At().x >= 2.95f || At().z <= 7.05f) << "not on the node that is not walkable";
    ExpectStanding("beside the node");

    // A path whose end lies beyond the ground's edge (a tap where the graph and its ground differ):
    // the character stops at the edge, and with the path held back the walk ends there.
    PutAt(2, 5.5f);
    walker->path.assign({Vector3{-3, 0, 5.5f}});
    Frames(60);
    ExpectOnTheFloor("held at the edge");
    EXPECT_TRUE(walker->path.empty()) << "the walk has ended";
    ExpectStanding("at the edge");
    EXPECT_NEAR(walker->avatar->GetMoveBlend(), 0.0f, 1e-6f) << "no walk on the spot";

    // A wall the graph does not know of across the way: the character walks into it, and once it
    // has not moved for half a second the walk ends where it stands.
    Zorvo::GameObject& wall = MakePhysicsObject("Wall", {ClassID_BoxCollider}, Vector3f(7, 1, 5));
    ComponentOf<::BoxCollider>(wall).SetSize(Vector3f(0.5f, 2, 8));
    walls.push_back(&wall);
    PutAt(5, 5);
    StepPhysics(1);
    player->WalkToPoint(false, false, 9, 5);
    Frames(60);
    EXPECT_LT(At().x, 7.0f) << "stopped by the wall";
    EXPECT_TRUE(walker->path.empty()) << "the walk has ended";
    ExpectStanding("at the wall");
}

// A follower closing on its leader goes no farther than its distance from it in a frame, however
// long the frame: at a slow frame rate it once walked into the leader's body, where a tap on the
// leader picked the follower.
TEST_F(WalkableGroundTest, AFollowerStopsAtItsDistanceFromItsLeaderAtAnyFrameRate)
{
    standY = At().y;
    const Ref<GameObject> leaderBody = ZorvoEngine::CheckedCast<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(
        Ref<ZorvoEngine::Object>(templ.Get()), Vector3{3, 0.05f, 5}, ZorvoEngine::Quaternion{0, 0, 0, 1}));
    leaderBody->SetActive(true);
    const Ref<ActorModel> leader = leaderBody->GetComponent<ActorModel>();
    const Ref<Game::FollowerComponent> follower = body->AddComponent<Game::FollowerComponent>();
    follower->Init(0, walker, 1);
    follower->SetOwnerModel(leader);
    const Vector3 lead = leader->CachedTransform()->get_position();
    const auto flat = [&] { return std::hypot(At().x - lead.x, At().z - lead.z); };
    const auto follow = [&](float dt, int frames, bool leaderMoving) {
        clock.dt = dt;
        for (int i = 0; i < frames; ++i)
        {
            clock.now += dt;
            leader->currentSpeed = leaderMoving ? 1.0f : 0.0f;
            follower->Update();
            walker->UpdateMovement();
        }
    };
    for (const float dt : {1.0f / 60, 1.0f / 10, 1.0f / 3})
    {
        SCOPED_TRACE(dt);
        PutAt(6, 5);
        follow(dt, 30, false);
        EXPECT_NEAR(flat(), Game::FollowerComponent::kNearDistance, 0.05f) << "closed in to its distance, not beyond";
        ExpectOnTheFloor("following");
        // Within its distance of a leader that moves, it closes on a point between them, never past him.
        follow(dt, 1, true);
        EXPECT_GT(At().x, lead.x);
        EXPECT_LT(flat(), Game::FollowerComponent::kNearDistance);
    }
    clock.dt = 1.0f / 30;
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(follower.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(leaderBody.Get()));
}

} // namespace
} // namespace Game
