// The scene spawner with its spawn handlers and the actor registry over it: models taken from and
// given back to the shared pool by kind, cancelled and stopped spawns, the actor list with its ready
// notification, the player's actor and the forwarders by id.
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SceneRules.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Scene/FollowerManager.h"
#include "Game/Scene/InteractionFactory.h"
#include "Game/Scene/PlacedObjectManager.h"
#include "Game/Scene/SceneAreaManager.h"
#include "Game/Scene/SelectionMarker.h"
#include "Game/Text/GameGeometry.h"
#include "Game/MainScreen/SceneObjectEvent.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneSpawner.h"
#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/Scene/UnitEntryIndex.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameScene/TeamScene.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
using Game::ActorModel;
using Game::EffectDisplayInfo;
using Game::SceneActor;
using Game::SceneActorManager;
using Game::SceneSpawner;
using Game::SpawnRequest;
using System::Ref;
using ZorvoEngine::Quaternion;
using ZorvoEngine::Vector3;
namespace ReplySink = Game::ReplySink;

constexpr Quaternion kIdentity{0, 0, 0, 1};

struct CodeProbe final : Game::IEventListener<Game::StateCode>
{
    std::vector<int32_t> codes;
    void OnEvent(const Game::StateCode& code) override { codes.push_back(static_cast<int32_t>(code)); }
    int Count(int32_t code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
};

class SceneRegistryTest : public ::testing::Test
{
public:
    static Ref<EffectDisplayInfo> Info(int32_t id)
    {
        Ref<EffectDisplayInfo> info = EffectDisplayInfo::CreateEmpty();
        info->ActorId = id;
        return info;
    }

protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        // An empty catalogue: every avatar load finds no model and ends.
        root = LoadingTest::NewGameFolders("scene-registry");
        TeamSceneTest::ServePoolBodyOnly(source);
        Game::PlayerData::Release();
        // Look 0 of every record names no role: role row 0 and display row 0.
        Game::EffectDisplayRow display{};
        Game::ConfigTables::BuildEffectDisplayTable(System::Array<Game::EffectDisplayRow>::From({display}));
        // Role 5 (an extra part's look) shows display row 0 as well.
        Game::RoleRow role = Game::NewRecord<Game::RoleRow>();
        Game::RoleRow partRole = Game::NewRecord<Game::RoleRow>();
        partRole.id = 5;
        Game::ConfigTables::FillRoleRows(System::Array<Game::RoleRow>::From({role, partRole}));
        Game::EventHub::Instance()->AddStateCodeListener(&probe);
        SetPlayer(42, true);
    }
    void TearDown() override
    {
        Game::CoroutineMgr::StopAll();
        Game::RemoveHubListener<Game::StateCode>(&Game::EventHub::RemoveStateCodeListener, &probe);
        Game::SetGroundRays(nullptr);
        TeamSceneTest::EndScene(root);
    }
    static void SetPlayer(uint32_t id, bool firstStepsDone)
    {
        Game::PlayerProfile profile = Game::PlayerData::Instance()->GetProfile();
        profile.PlayerId = id;
        Game::PlayerData::Instance()->SetProfile(profile);
        Game::PlayerData::Instance()->SetFlagBit(1996, firstStepsDone);
    }
    static Game::SceneActorRecord Record(int32_t id, float x = 0, float z = 0) { return TeamSceneTest::ActorRecord(id, x, z); }
    static bool Pooled(const Ref<ActorModel>& model)
    {
        return !IsDead(model.Get()) && !model->get_gameObject()->get_activeSelf() &&
               model->CachedTransform()->get_parent().Get() == SceneSpawner::Instance()->GetRoot()->get_transform().Get();
    }

    CodeProbe probe;
    LoadingTest::Source source;
    std::filesystem::path root;
};

class RecordingHandler final : public Game::SpawnHandler
{
    ZORVO_CLASS(RecordingHandler, Game::SpawnHandler)

public:
    std::vector<Ref<SpawnRequest>> delivered;
    Ref<SpawnRequest> Start(int32_t kind, int32_t id, Vector3 at = {0, 0, 0})
    {
        Ref<SpawnRequest> request = CreateRequest(SceneRegistryTest::Info(id), 1, at, kIdentity);
        Spawn(kind, request, nullptr);
        return request;
    }

protected:
    bool IsOwnType(const SpawnRequest&) const override { return true; }
    void Deliver(const Ref<SpawnRequest>& request) override { delivered.push_back(request); }
};
ZORVO_DEFINE_CLASS_IN(RecordingHandler, "Tests", "", "RecordingHandler") {}

TEST_F(SceneRegistryTest, KindZeroHandsOutTheTemplateAndReleasingItChangesNothing)
{
    SceneSpawner* spawner = SceneSpawner::Instance();
    const int32_t pooled = spawner->PooledCount();
    Ref<ActorModel> model = spawner->Spawn(0, Info(1), nullptr, {1, 2, 3}, kIdentity);
    EXPECT_EQ(model.Get(), spawner->GetTemplateModel().Get());
    spawner->ReleaseModel(model);
    EXPECT_EQ(spawner->PooledCount(), pooled);
    EXPECT_FALSE(IsDead(model.Get()));
    // No routine for a kind outside 0-7.
    EXPECT_EQ(spawner->Spawn(8, Info(1), nullptr, {0, 0, 0}, kIdentity), nullptr);
    EXPECT_EQ(spawner->PooledCount(), pooled);
}

TEST_F(SceneRegistryTest, SpawnsTakeFromThePoolAndReleasesGiveBack)
{
    SceneSpawner* spawner = SceneSpawner::Instance();
    const int32_t full = spawner->PooledCount();
    ASSERT_EQ(full, SceneSpawner::kMaxPooled);
    Ref<RecordingHandler> handler = System::New<RecordingHandler>();
    Ref<SpawnRequest> a = handler->Start(2, 7, {3, 0, 4});
    Ref<SpawnRequest> b = handler->Start(7, 8);
    // The model is taken, named, placed under the pool root and active at once.
    ASSERT_FALSE(IsDead(a->model.Get()));
    EXPECT_EQ(spawner->PooledCount(), full - 2);
    EXPECT_TRUE(a->model->get_gameObject()->get_activeSelf());
    EXPECT_EQ(a->model->CachedTransform()->get_parent().Get(), spawner->GetRoot()->get_transform().Get());
    EXPECT_EQ(a->model->CachedTransform()->get_position(), (Vector3{3, 0, 4}));
    EXPECT_EQ(a->model->roleByte, 2);
    EXPECT_EQ(a->model->displayInfo->ActorId, 7);
    EXPECT_EQ(a->state, SpawnRequest::kSpawning);
    BehaviourTest::Frames(120);
    ASSERT_EQ(handler->delivered.size(), 2u);
    EXPECT_EQ(a->state, SpawnRequest::kDelivered);
    EXPECT_EQ(handler->ActiveCount(), 0);

    spawner->ReleaseRequestModel(a);
    spawner->ReleaseModel(b->model);
    EXPECT_EQ(spawner->PooledCount(), full);
    EXPECT_TRUE(Pooled(a->model));
    // With 100 stored a further model is destroyed instead of pooled.
    Ref<ActorModel> extra = ActorModel::CreateModelObject()->GetComponent<ActorModel>();
    spawner->ReleaseModel(extra);
    BehaviourTest::Frames(1);
    EXPECT_TRUE(IsDead(extra.Get()));
    EXPECT_EQ(spawner->PooledCount(), full);
}

TEST_F(SceneRegistryTest, CancelledAndStoppedSpawnsGiveTheirModelsBack)
{
    SceneSpawner* spawner = SceneSpawner::Instance();
    const int32_t full = spawner->PooledCount();
    Ref<RecordingHandler> handler = System::New<RecordingHandler>();
    Ref<SpawnRequest> cancelled = handler->Start(2, 1);
    handler->CancelAll();
    BehaviourTest::Frames(120);
    EXPECT_TRUE(handler->delivered.empty());
    EXPECT_EQ(handler->ActiveCount(), 0);
    EXPECT_TRUE(Pooled(cancelled->model));

    // A stopped routine never calls back; its model still goes back.
    Ref<SpawnRequest> stopped = handler->Start(3, 2);
    EXPECT_EQ(stopped->model->modelFlag, 1);
    Game::CoroutineMgr::StopAll();
    BehaviourTest::Frames(2);
    EXPECT_TRUE(handler->delivered.empty());
    EXPECT_TRUE(Pooled(stopped->model));
    EXPECT_EQ(spawner->PooledCount(), full);
}

TEST_F(SceneRegistryTest, PlayerCharactersSnapToTaggedGroundAndKnowTheOwnPlayer)
{
    Ref<RecordingHandler> handler = System::New<RecordingHandler>();
    // No ground below (no rays): the request's own position.
    Ref<SpawnRequest> other = handler->Start(1, 7, {5, 1, 6});
    EXPECT_EQ(other->model->CachedTransform()->get_position(), (Vector3{5, 1, 6}));
    EXPECT_FALSE(other->model->ownPlayer);
    EXPECT_EQ(other->model->roleByte, 1);
    // Tagged ground 2.5 high under every point, other ground at 1.
    struct Ground final : Game::IGroundRays
    {
        bool CastDown(const Vector3&, int32_t, float& hitHeight) override
        {
            hitHeight = 1;
            return true;
        }
        std::vector<Hit> CastDownAll(const Vector3& origin, float, int32_t) override
        {
            Hit trigger{{origin.x, 9, origin.z}, true, true};
            Hit untagged{{origin.x, 5, origin.z}, false, false};
            Hit ground{{origin.x, 2.5f, origin.z}, false, true};
            return {trigger, untagged, ground};
        }
    } rays;
    Game::SetGroundRays(&rays);
    Ref<SpawnRequest> own = handler->Start(1, 42, {5, 9, 6});
    EXPECT_EQ(own->model->CachedTransform()->get_position(), (Vector3{5, 2.5f, 6}));
    EXPECT_TRUE(own->model->ownPlayer);
    // Battle units keep the requested position and take their display bytes; placed objects stand
    // 0.1 above the ground found around them.
    Ref<SpawnRequest> unit = handler->Start(4, 9, {1, 1, 1});
    EXPECT_EQ(unit->model->CachedTransform()->get_position(), (Vector3{1, 1, 1}));
    EXPECT_EQ(unit->model->displayByteA, 1);
    Ref<SpawnRequest> placed = handler->Start(7, 9, {1, 1, 1});
    EXPECT_EQ(placed->model->CachedTransform()->get_position(), (Vector3{1, 1.1f, 1}));
    Game::SetGroundRays(nullptr);
}

TEST_F(SceneRegistryTest, AnEmptyListIsReadyAtOnce)
{
    SceneActorManager* manager = SceneActorManager::Instance();
    EXPECT_TRUE(manager->IsLoading());
    manager->LoadActorList({});
    EXPECT_FALSE(manager->IsLoading());
    EXPECT_EQ(probe.Count(SceneActorManager::kActorsReady), 1);
    // Hub code 5 awaits the next list.
    Game::EventHub::Instance()->DispatchStateCode(SceneActorManager::kNewList);
    EXPECT_TRUE(manager->IsLoading());
}

TEST_F(SceneRegistryTest, ADuplicatedRecordCountsAsLoadedAndTheListBecomesReady)
{
    SceneActorManager* manager = SceneActorManager::Instance();
    manager->LoadActorList({Record(7, 1, 2), Record(8), Record(7)});
    EXPECT_EQ(manager->ActorCount(), 2);
    EXPECT_EQ(manager->pendingLoads, 2);
    EXPECT_TRUE(manager->IsLoading());
    EXPECT_EQ(probe.Count(SceneActorManager::kActorsReady), 0);
    BehaviourTest::Frames(120);
    EXPECT_FALSE(manager->IsLoading());
    EXPECT_EQ(probe.Count(SceneActorManager::kActorsReady), 1);
    SceneActor* seven = manager->GetActor(7);
    ASSERT_NE(seven, nullptr);
    ASSERT_TRUE(seven->HasModel());
    EXPECT_EQ(seven->GetX(), 1.0f);
    EXPECT_EQ(seven->GetZ(), 2.0f);
    EXPECT_TRUE(seven->IsModelActive());
    EXPECT_EQ(seven->GetModelGameObject()->get_layer(), 9);
    EXPECT_EQ(seven->GetDisplayInfo()->Name->ToUtf8(), "N7");
    EXPECT_EQ(seven->GetState(), 2);

    // Forwarders by id; unknown ids do nothing.
    manager->MoveActorBy(7, -1, 0, 30, 40);
    EXPECT_EQ(seven->GetX(), 30.0f);
    manager->MoveActorBy(99, -1, 0, 0, 0);
    manager->SetActorValue(7, 12);
    EXPECT_EQ(seven->GetDisplayValue(), 12);
    EXPECT_FALSE(manager->SetActorHeading(7, 361));
    EXPECT_TRUE(manager->SetActorHeading(7, 90));
    EXPECT_FALSE(manager->SetActorHeading(99, 90));

    // Leaving: the model goes back to the pool.
    const Ref<ActorModel> model = seven->GetModel();
    manager->RemoveActor(7);
    EXPECT_FALSE(manager->HasActor(7));
    EXPECT_TRUE(Pooled(model));
    manager->ClearActors();
    EXPECT_EQ(manager->ActorCount(), 0);
}

// The title worn is told at the map entry, before the actor's model has loaded: the name plate
// shows it once the model comes, not the record's none; a newer record holds again.
TEST_F(SceneRegistryTest, AValueToldWhileTheModelLoadsShowsOnceItIsAttached)
{
    SceneActorManager* manager = SceneActorManager::Instance();
    manager->AddActor(Record(7));
    SceneActor* seven = manager->GetActor(7);
    ASSERT_NE(seven, nullptr);
    ASSERT_FALSE(seven->HasModel());
    manager->SetActorValue(7, 3);
    BehaviourTest::Frames(120);
    ASSERT_TRUE(seven->HasModel());
    EXPECT_EQ(seven->GetDisplayValue(), 3);
    EXPECT_EQ(seven->GetModel()->displayInfo->ValueI, 3);

    manager->UpdateActor(Record(7));
    EXPECT_EQ(seven->GetDisplayValue(), 0);
    manager->ClearActors();
}

TEST_F(SceneRegistryTest, ThePlaceholderStandsForThePlayerUntilItsModelIsAttached)
{
    SceneActorManager* manager = SceneActorManager::Instance();
    ASSERT_NE(manager->GetPlayerActor(), nullptr);
    EXPECT_EQ(manager->GetPlayerActor()->GetId(), 0);
    manager->AddActor(Record(42));
    manager->AddActor(Record(5));
    EXPECT_EQ(manager->GetPlayerActor()->GetId(), 0);
    BehaviourTest::Frames(120);
    ASSERT_EQ(manager->GetPlayerActor()->GetId(), 42);
    EXPECT_EQ(probe.Count(SceneActorManager::kPlayerActorReady), 1);

    // Hidden: everyone but the player's own actor.
    manager->SetActorsVisible(false, false);
    EXPECT_TRUE(manager->GetPlayerActor()->IsModelActive());
    EXPECT_FALSE(manager->GetActor(5)->IsModelActive());
    manager->SetOthersVisible(true);
    EXPECT_TRUE(manager->GetActor(5)->IsModelActive());

    manager->RemoveActor(42);
    EXPECT_EQ(manager->GetPlayerActor()->GetId(), 0);
}

TEST_F(SceneRegistryTest, BeforeTheFirstStepsOnlyThePlayerEnters)
{
    SetPlayer(42, false);
    SceneActorManager* manager = SceneActorManager::Instance();
    manager->LoadActorList({Record(5), Record(42, 8, 8)});
    EXPECT_FALSE(manager->HasActor(5));
    ASSERT_TRUE(manager->HasActor(42));
    EXPECT_EQ(manager->pendingLoads, 1);
    BehaviourTest::Frames(120);
    EXPECT_FALSE(manager->IsLoading());
    // The player's model starts at the scene's start position, not the record's.
    EXPECT_EQ(manager->GetPlayerActor()->GetId(), 42);
    EXPECT_EQ(manager->GetPlayerActor()->GetX(), 0.0f);
}

TEST_F(SceneRegistryTest, AModelForAnActorThatLeftGoesBackToThePool)
{
    SceneActorManager* manager = SceneActorManager::Instance();
    const int32_t full = SceneSpawner::Instance()->PooledCount();
    manager->AddActor(Record(9));
    manager->RemoveActor(9);
    BehaviourTest::Frames(120);
    EXPECT_FALSE(manager->HasActor(9));
    EXPECT_EQ(SceneSpawner::Instance()->PooledCount(), full);
    // Cleared while loading: the request is cancelled and its model comes back too.
    manager->AddActor(Record(10));
    manager->ClearActors();
    BehaviourTest::Frames(120);
    EXPECT_EQ(SceneSpawner::Instance()->PooledCount(), full);
}

TEST_F(SceneRegistryTest, ThePlayersExtraPartFollowsItsModelOnceLinked)
{
    // The player's own model (here: requested in the first steps) always loads its parts.
    SetPlayer(42, false);
    SceneActorManager* manager = SceneActorManager::Instance();
    Game::SceneActorRecord record = Record(42, 4, 4);
    record.LookIds->Data()[1] = 0x00010005u; // slot 1: role 5, display index 0
    manager->AddActor(record);
    BehaviourTest::Frames(120);
    SceneActor* player = manager->GetActor(42);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->HasModel());
    EXPECT_EQ(player->GetState(), SceneActor::kStateReady);
    ASSERT_TRUE(player->HasPartKind3());
    const std::shared_ptr<Game::ActorPart> part = player->FindPart(3, 1);
    ASSERT_NE(part, nullptr);
    const Ref<ActorModel> partModel = part->GetModel();
    ASSERT_FALSE(IsDead(partModel.Get()));
    EXPECT_EQ(Game::FollowerManager::Instance()->Followers().size(), 1u);

    // The part keeps up: from 10 units away it is placed at the owner at once.
    player->GetModelTransform()->set_position(Vector3{14, 0, 4});
    BehaviourTest::Frames(1);
    EXPECT_EQ(partModel->CachedTransform()->get_position(), (Vector3{14, 0, 4}));

    // An update of the record drops the part (its model back to the pool) and spawns it again (taking
    // that model again).
    const int32_t pooled = SceneSpawner::Instance()->PooledCount();
    manager->UpdateActor(record);
    EXPECT_EQ(SceneSpawner::Instance()->PooledCount(), pooled);
    EXPECT_EQ(player->GetState(), 3);
    BehaviourTest::Frames(120);
    EXPECT_EQ(player->GetState(), SceneActor::kStateReady);
    EXPECT_EQ(Game::FollowerManager::Instance()->Followers().size(), 1u);

    // Leaving releases the body and the part.
    manager->RemoveActor(42);
    EXPECT_TRUE(Game::FollowerManager::Instance()->Followers().empty());
    EXPECT_EQ(SceneSpawner::Instance()->PooledCount(), SceneSpawner::kMaxPooled);
}

TEST_F(SceneRegistryTest, FollowersCloseInByDistance)
{
    Ref<ActorModel> owner = SceneSpawner::Instance()->Spawn(2, Info(1), nullptr, {0, 0, 0}, kIdentity);
    Ref<ActorModel> own = SceneSpawner::Instance()->Spawn(2, Info(2), nullptr, {0, 0, 0}, kIdentity);
    Game::FollowerManager* followers = Game::FollowerManager::Instance();
    const Ref<Game::FollowerComponent> follower = followers->Attach(nullptr, own, 2, 7);
    follower->SetOwnerModel(owner);
    owner->SetMoveSpeed(5);
    const struct
    {
        float distance;
        bool ownerMoving;
        Vector3 position; // after the step
        Vector3 direction;
        float reach; // how far the step may go (negative: no step asked for)
    } cases[] = {
        {9, false, {9, 0, 0}, {0, 0, 0}, -1},     // beyond 8: placed at the owner
        {8, false, {0, 0, 0}, {8, 0, 0}, 6},      // exactly 8: walks toward it, up to 2 from it
        {2, true, {0, 0, 0}, {1.2f, 0, 0}, 1.2f}, // within 2, owner moving: toward the 0.6 point
        {2, false, {0, 0, 0}, {0, 0, 0}, -1},     // owner standing: nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        own->StopMove();
        own->moveOffset = {0, 0, 0};
        own->CachedTransform()->set_position({0, 0, 0});
        owner->CachedTransform()->set_position({c.distance, 0, 0});
        owner->currentSpeed = c.ownerMoving ? 1.0f : 0.0f;
        follower->Update();
        EXPECT_EQ(own->GetMoveSpeed(), 5.0f);
        EXPECT_EQ(own->CachedTransform()->get_position(), c.position);
        EXPECT_NEAR(own->moveOffset.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(own->moveReach, c.reach, 1e-5f);
    }

    // Hidden and shown together; released back to the spawner.
    followers->HideAll();
    EXPECT_FALSE(follower->IsVisible());
    followers->ShowAll();
    EXPECT_TRUE(follower->IsVisible());
    followers->ReleaseAll();
    EXPECT_TRUE(followers->Followers().empty());
    EXPECT_TRUE(Pooled(own));
    SceneSpawner::Instance()->ReleaseModel(owner);
}

TEST_F(SceneRegistryTest, PlacedObjectsAreKeptByIdAndGiveTheirModelsBack)
{
    Game::HomeObjectRow row = Game::NewRecord<Game::HomeObjectRow>();
    row.id = 3;
    row.value2 = 44;
    Game::ConfigTables::BuildHomeObjectTable(System::Array<Game::HomeObjectRow>::From({row}));
    Game::PlacedObjectManager* objects = Game::PlacedObjectManager::Instance();
    SceneSpawner* spawner = SceneSpawner::Instance();
    const int32_t full = spawner->PooledCount();
    const auto record = [](uint16_t id, uint16_t key, float x, float z) {
        Game::SpotRecord r{};
        r.Id = id;
        r.RowKey = key;
        r.X = x;
        r.Z = z;
        return r;
    };
    // Id 0 and a key without a row place nothing; the same id twice keeps the first object.
    objects->AddAll({record(0, 3, 0, 0), record(5, 9, 0, 0), record(5, 3, 2, 3), record(5, 3, 7, 7)});
    EXPECT_EQ(spawner->PooledCount(), full - 2);
    BehaviourTest::Frames(120);
    EXPECT_EQ(objects->Count(), 1);
    EXPECT_EQ(spawner->PooledCount(), full - 1);
    Game::PlacedObject* placed = objects->Get(5);
    ASSERT_NE(placed, nullptr);
    const Ref<ActorModel> model = placed->model;
    EXPECT_EQ(model->CachedTransform()->get_position(), (Vector3{2, 0, 3}));
    EXPECT_EQ(model->displayInfo->DisplayId, 44);
    EXPECT_EQ(model->displayInfo->BodyKind, 7);
    objects->SetVisible(5, false);
    EXPECT_FALSE(model->get_gameObject()->get_activeSelf());
    objects->SetVisible(5, true);

    // Close to the player's actor (with a model) the touch succeeds; far from it, not.
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    player->SetModelRaw(spawner->Spawn(2, Info(0), nullptr, {3, 0, 3}, kIdentity));
    EXPECT_TRUE(placed->TryInteract());
    player->SetPosition(30, 0, 3);
    EXPECT_FALSE(placed->TryInteract());
    spawner->ReleaseModel(player->GetModel());
    player->SetModelRaw(nullptr);

    objects->Remove(5);
    objects->Remove(5);
    EXPECT_EQ(objects->Get(5), nullptr);
    EXPECT_TRUE(Pooled(model));

    // Torn down while spawning: cancelled, the model comes back when it arrives.
    objects->Add(record(6, 3, 0, 0));
    objects->ReleaseAll();
    BehaviourTest::Frames(120);
    EXPECT_EQ(objects->Count(), 0);
    EXPECT_EQ(spawner->PooledCount(), full);
    Game::ConfigTables::DropHomeObjectTable();
}

TEST_F(SceneRegistryTest, TheSelectionMarkerFollowsTouchedObjectsWhileEnabled)
{
    Game::SelectionMarker* selection = Game::SelectionMarker::Instance();
    selection->EnsureCreated();
    const Ref<ZorvoEngine::GameObject> marker = selection->marker;
    ASSERT_FALSE(Game::IsDead(marker.Get()));
    EXPECT_FALSE(marker->get_activeSelf());
    const auto touch = [](const Ref<ZorvoEngine::GameObject>& target) {
        Ref<Game::SceneObjectEvent> event = System::New<Game::SceneObjectEvent>();
        event->kind = 1;
        event->obj = target;
        Game::EventHub::Instance()->DispatchUnitRecord(event);
    };
    Ref<ZorvoEngine::GameObject> first = System::New<ZorvoEngine::GameObject>(System::String::New("First"));
    Ref<ZorvoEngine::GameObject> hidden = System::New<ZorvoEngine::GameObject>(System::String::New("Hidden"));
    hidden->SetActive(false);

    // Disabled: nothing happens, not even for a touch without target.
    touch(first);
    touch(nullptr);
    EXPECT_FALSE(marker->get_activeSelf());
    EXPECT_NE(marker->get_transform()->get_parent().Get(), first->get_transform().Get());

    Game::EventHub::Instance()->DispatchStateCode(4);
    touch(first);
    EXPECT_TRUE(marker->get_activeSelf());
    EXPECT_EQ(marker->get_transform()->get_parent().Get(), first->get_transform().Get());
    touch(hidden); // an inactive target leaves it where it is
    EXPECT_EQ(marker->get_transform()->get_parent().Get(), first->get_transform().Get());
    touch(nullptr);
    EXPECT_FALSE(marker->get_activeSelf());

    touch(first);
    Game::EventHub::Instance()->DispatchStateCode(5);
    EXPECT_FALSE(marker->get_activeSelf());
    touch(first);
    EXPECT_FALSE(marker->get_activeSelf());
    for (const auto& go : {first, hidden})
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
}

TEST_F(SceneRegistryTest, ATapOnAnotherPlayerNeedsReachMapFlagTenAndAnEnemy)
{
    SceneActorManager* manager = SceneActorManager::Instance();
    manager->AddActor(Record(7, 5, 0));
    BehaviourTest::Frames(120);
    SceneActor* other = manager->GetActor(7);
    ASSERT_TRUE(other->HasModel());
    SceneActor* player = manager->GetPlayerActor(); // the placeholder, at the origin with a model
    player->SetModelRaw(SceneSpawner::Instance()->Spawn(2, Info(0), nullptr, {0, 0, 0}, kIdentity));
    std::vector<int32_t> flags;
    Game::GetSceneRuleHooks().CurrentMapHasFlag = [&flags](int32_t flag) { return std::count(flags.begin(), flags.end(), flag) != 0; };

    EXPECT_FALSE(manager->InteractWithActor(99, 10)); // not registered
    EXPECT_FALSE(other->Interact(3));                  // 5 units away, range 3
    EXPECT_FALSE(other->Interact(10));                 // no map flag 10
    flags = {10, 23};
    Game::GetSceneRuleHooks().IsPartyMember = [](uint32_t id) { return id == 7; };
    EXPECT_FALSE(other->Interact(10)); // a party member is no target
    Game::GetSceneRuleHooks().IsPartyMember = nullptr;
    EXPECT_TRUE(manager->InteractWithActor(7, 10)); // sent (no connection here: dropped with the notice)
    Game::GetSceneRuleHooks().CurrentMapHasFlag = nullptr;
    SceneSpawner::Instance()->ReleaseModel(player->GetModel());
    player->SetModelRaw(nullptr);
}

TEST_F(SceneRegistryTest, AreasSpanTheirCornersAndTakeUpdatesThatArrivedFirst)
{
    Game::SceneAreaManager* areas = Game::SceneAreaManager::Instance();
    const auto update = [](int32_t interaction, int32_t x1, int32_t z1, int32_t x2, int32_t z2, uint8_t state) {
        Game::SceneAreaRecord r{};
        r.EffectId = interaction;
        r.X1 = x1;
        r.Z1 = z1;
        r.X2 = x2;
        r.Z2 = z2;
        r.Mode = state;
        return r;
    };
    // Area 2's update arrives before the area: it waits, and a second one for it is refused.
    areas->AddArea(2, update(9, 0, 0, 4000, 4000, 1));
    EXPECT_ANY_THROW(areas->AddArea(2, update(9, 0, 0, 1000, 1000, 0)));
    EXPECT_EQ(areas->PendingCount(), 1);

    Game::SceneAreaRow one;
    one.id = 1;
    one.x2 = 1999;
    one.z2 = 500;
    one.interactionId = 5;
    Game::SceneAreaRow two = one;
    two.id = 2;
    two.x1 = 1999; // corner order does not matter
    two.x2 = 0;
    areas->CreateAreas({one, two, one}); // no effect rows: at once; a second area 1 stays unregistered
    EXPECT_EQ(areas->Count(), 2);
    EXPECT_EQ(areas->PendingCount(), 0);
    Game::SceneArea* first = areas->Get(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state, 0);
    EXPECT_EQ(first->CachedTransform()->get_position(), (Vector3{0.9995f, 0, 0.25f}));
    EXPECT_EQ(first->CachedTransform()->get_localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(first->interactionId, 5);
    // (no physics here: the box collider is checked in the physics tests)
    // Area 2 took the waiting update: its corners, state 1 (hidden) and interaction id.
    Game::SceneArea* second = areas->Get(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->state, 1);
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf());
    EXPECT_EQ(second->CachedTransform()->get_position(), (Vector3{2, 0, 2}));
    EXPECT_EQ(second->interactionId, 9);

    // Later updates apply at once; an interaction id of 0 keeps the one held. Count 0 hides all.
    areas->AddArea(1, update(0, 0, 0, 2000, 0, 0));
    EXPECT_EQ(first->interactionId, 5);
    EXPECT_EQ(first->CachedTransform()->get_position(), (Vector3{1, 0, 0}));
    areas->Clear(1);
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());

    const Ref<ZorvoEngine::GameObject> object = first->get_gameObject();
    areas->Reset();
    EXPECT_EQ(areas->Count(), 0);
    BehaviourTest::Frames(1);
    EXPECT_TRUE(Game::IsDead(object.Get()));
}

// ---- The unit and trigger managers over the spawner ----

struct UnitSelections final : Game::IEventListener<Game::UnitValue>
{
    std::vector<std::pair<uint16_t, int32_t>> seen; // unit id, set | mark << 8 | shown << 16
    void OnEvent(const Game::UnitValue& v) override { seen.emplace_back(v.unitId, v.value); }
};

class SceneManagersTest : public SceneRegistryTest
{
protected:
    void SetUp() override
    {
        SceneRegistryTest::SetUp();
        Game::EffectRow plain = Game::NewRecord<Game::EffectRow>();
        Game::EffectRow shown = Game::NewRecord<Game::EffectRow>();
        shown.id = 1;
        shown.displayId = 3;
        Game::ConfigTables::BuildEffectTable(System::Array<Game::EffectRow>::From({plain, shown}));
        Game::EventHub::Instance()->AddUnitValueListener(&selections);
        full = SceneSpawner::Instance()->PooledCount();
    }
    void TearDown() override
    {
        Game::RemoveHubListener<Game::UnitValue>(&Game::EventHub::RemoveUnitValueListener, &selections);
        SceneRegistryTest::TearDown();
    }
    static Game::SceneUnitRecord UnitRecord(uint16_t id, uint8_t state, float x = 0, float z = 0)
    {
        Game::SceneUnitRecord r{};
        r.UnitId = id;
        r.Value6 = state;
        r.X = x;
        r.Z = z;
        return r;
    }
    static Game::SceneUnitDefRow UnitRow(uint16_t id, uint8_t kind, std::vector<Game::SceneUnitCandidate> candidates = {})
    {
        Game::SceneUnitDefRow row{};
        row.id = id;
        row.kind = kind;
        if (!candidates.empty())
        {
            row.candidates = System::Array<Game::SceneUnitCandidate>::New(static_cast<int32_t>(candidates.size()));
            std::copy(candidates.begin(), candidates.end(), row.candidates->Data());
        }
        return row;
    }

    UnitSelections selections;
    int32_t full = 0;
};

TEST_F(SceneManagersTest, AUnitLoadCountsItsAwaitedModelsDownToTheLoadedEvent)
{
    Game::SceneUnitManager* units = Game::SceneUnitManager::Instance();
    EXPECT_EQ(units->pendingModels, -1);
    EXPECT_TRUE(units->IsLoading()); // no load running
    // An empty list is loaded at once.
    units->LoadUnits({});
    EXPECT_EQ(units->pendingModels, 0);
    EXPECT_EQ(probe.Count(Game::SceneUnitManager::kLoadedCode), 1);
    probe.codes.clear();

    // Lazy models: the hidden unit is not awaited; the event comes with the second model.
    units->lazyModelFlag = true;
    units->LoadUnits({UnitRecord(11, 0, 1, 2), UnitRecord(12, 4), UnitRecord(13, 0)});
    EXPECT_EQ(units->pendingModels, 2);
    EXPECT_TRUE(units->IsLoading());
    EXPECT_EQ(probe.Count(Game::SceneUnitManager::kLoadedCode), 0);
    BehaviourTest::Frames(120);
    EXPECT_EQ(units->pendingModels, 0);
    EXPECT_FALSE(units->IsLoading());
    EXPECT_EQ(probe.Count(Game::SceneUnitManager::kLoadedCode), 1);
    ASSERT_TRUE(units->GetUnit(11)->HasModel());
    EXPECT_EQ(units->GetUnit(11)->model->CachedTransform()->get_position(), (Vector3{1, 0, 2}));
    EXPECT_FALSE(units->GetUnit(12)->HasModel());
    EXPECT_TRUE(units->IsUnitPresent(11));
    EXPECT_FALSE(units->IsUnitPresent(12));

    // A model arriving with nothing awaited leaves the count at 0 and, while loading, announces again.
    units->ShowUnit(12);
    BehaviourTest::Frames(120);
    EXPECT_EQ(units->pendingModels, 0);
    EXPECT_TRUE(units->GetUnit(12)->HasModel());
    EXPECT_EQ(probe.Count(Game::SceneUnitManager::kLoadedCode), 2);
    // Scene event 5 ends the load phase.
    Game::EventHub::Instance()->DispatchStateCode(5);
    EXPECT_TRUE(units->IsLoading());

    // A duplicate id keeps the first unit; teardown gives every model back.
    EXPECT_EQ(units->AddUnitFromRecord(UnitRecord(11, 4), 0, 0), nullptr);
    EXPECT_EQ(units->GetUnit(11)->state, Game::SceneUnit::kShown);
    units->DestroyAllUnits();
    EXPECT_TRUE(units->units.empty());
    EXPECT_EQ(SceneSpawner::Instance()->PooledCount(), full);
}

TEST_F(SceneManagersTest, PlacementStatesSelectionsAndIcons)
{
    Game::SceneUnitCandidate passing{};
    passing.x = 2999;
    passing.z = -4000;
    Game::SceneUnitCandidate blocked = passing;
    blocked.setFlag = 77;
    Game::ConfigTables::FillSceneUnitDefRows(System::Array<Game::SceneUnitDefRow>::From(
                                                 {UnitRow(21, 14, {passing}), UnitRow(22, 13), UnitRow(23, 5, {blocked}),
                                                  UnitRow(24, 5, {passing})}),
                                             false);
    Game::SceneUnitManager* units = Game::SceneUnitManager::Instance();
    units->lazyModelFlag = true;
    units->AddUnit(0);
    for (uint16_t id : {21, 22, 23, 24})
        units->AddUnit(id);
    units->AddUnit(24); // registered: changes nothing
    EXPECT_EQ(units->units.size(), 4u);
    // Kind 14 always ends hidden at its placement point; no candidate passing hides; a passing one
    // places and shows (whole metres).
    EXPECT_EQ(units->GetUnit(21)->state, Game::SceneUnit::kHidden);
    EXPECT_EQ(units->GetUnit(21)->position, (Vector3{2, 0, -4}));
    EXPECT_EQ(units->GetUnit(23)->state, Game::SceneUnit::kHidden);
    EXPECT_EQ(units->GetUnit(24)->state, Game::SceneUnit::kShown);
    EXPECT_EQ(units->GetUnit(24)->position, (Vector3{2, 0, -4}));

    // State 4 on a kind-13 unit raises its selection (not shown), and the unit goes; other kinds stay.
    selections.seen.clear();
    units->SetUnitState(22, Game::SceneUnit::kHidden, false);
    EXPECT_EQ(units->GetUnit(22), nullptr);
    EXPECT_EQ(selections.seen, (std::vector<std::pair<uint16_t, int32_t>>{{22, 1}}));
    // Its model, still loading then, goes back when it arrives: only unit 24 holds one.
    BehaviourTest::Frames(120);
    EXPECT_TRUE(units->GetUnit(24)->HasModel());
    EXPECT_EQ(SceneSpawner::Instance()->PooledCount(), full - 1);
    units->SetUnitState(24, Game::SceneUnit::kHidden, false);
    EXPECT_EQ(units->GetUnit(24)->state, Game::SceneUnit::kHidden);
    // A mark by id: the unit's mark, raised with its shown flag.
    selections.seen.clear();
    units->SelectUnitById(24, 6);
    units->SelectUnitById(99, 6);
    EXPECT_EQ(units->GetUnit(24)->mark, 6);
    EXPECT_EQ(selections.seen, (std::vector<std::pair<uint16_t, int32_t>>{{24, 1 | 6 << 8}}));
    units->ResetAllMarks();
    EXPECT_EQ(units->GetUnit(24)->mark, 255);
    // Reposition on state 0: the placement point.
    units->GetUnit(24)->position = Vector3{9, 0, 9};
    units->SetUnitState(24, Game::SceneUnit::kShown, true);
    EXPECT_EQ(units->GetUnit(24)->position, (Vector3{2, 0, -4}));

    const std::pair<uint8_t, uint8_t> icons[] = {{1, 1}, {2, 5}, {10, 255}, {11, 12}, {12, 2}, {13, 3}, {16, 12},
                                                 {17, 255}, {18, 255}, {19, 2}, {0, 255}, {20, 255}, {200, 255}};
    for (const auto& [kind, icon] : icons)
        EXPECT_EQ(Game::SceneUnitManager::GetMarkerIcon(kind), icon) << int(kind);
    units->DestroyAllUnits();
    BehaviourTest::Frames(120);
    EXPECT_EQ(SceneSpawner::Instance()->PooledCount(), full);
}

TEST_F(SceneManagersTest, CompanionsFollowThePlayerAsCopiesOfTheirUnit)
{
    Game::SceneUnitDefRow row = UnitRow(31, 5);
    row.effectRowId = 1;
    row.scale = 50;
    Game::ConfigTables::FillSceneUnitDefRows(System::Array<Game::SceneUnitDefRow>::From({row}), false);
    Game::SceneUnitManager* units = Game::SceneUnitManager::Instance();
    units->lazyModelFlag = true;
    units->AddUnit(31);
    units->HideUnit(31);
    BehaviourTest::Frames(120);
    const auto companions = [] {
        std::vector<Ref<Game::FollowerComponent>> found;
        for (const Ref<Game::FollowerComponent>& f : Game::FollowerManager::Instance()->Followers())
            if (!Game::IsDead(f.Get()) && f->GetFollowerKind() == Game::SceneUnitManager::kCompanionFollowerKind)
                found.push_back(f);
        return found;
    };
    // Reply 18:28 with result 1: released (none yet) and spawned; the copy takes the unit's scale.
    units->PlayUnitEffect(31);
    units->PlayUnitEffect(99); // no such unit: counted, nothing spawned
    EXPECT_EQ(units->companionCount, 2);
    BehaviourTest::Frames(120);
    EXPECT_EQ(units->companionCount, 1);
    ASSERT_EQ(companions().size(), 1u);
    const Ref<ActorModel> copy = companions()[0]->GetModel();
    EXPECT_EQ(companions()[0]->GetNumber(), 31);
    EXPECT_FLOAT_EQ(copy->CachedTransform()->get_localScale().x, 0.5f);
    EXPECT_EQ(copy->get_gameObject()->get_layer(), 9);
    // Result 2 releases it again.
    units->ReleaseActorObject();
    EXPECT_TRUE(companions().empty());
    units->DestroyAllUnits();
    BehaviourTest::Frames(120);
    EXPECT_EQ(SceneSpawner::Instance()->PooledCount(), full);
}

TEST_F(SceneManagersTest, TriggerObjectsComeFromTheirRowsOncePerId)
{
    Game::SceneObjectRow plain{};
    plain.id = 7;
    plain.x = 1500;
    plain.z = -2500;
    plain.scale = 40; // effect row 0: shown at 100 percent anyway
    plain.initialState = 1;
    Game::SceneObjectRow shown = plain;
    shown.id = 8;
    shown.effectRowId = 1;
    shown.initialState = 0;
    Game::ConfigTables::FillSceneObjectRows(System::Array<Game::SceneObjectRow>::From({plain, shown}));
    Game::SceneTriggerManager* triggers = Game::SceneTriggerManager::Instance();

    Game::SceneSpawnEntry entry{};
    entry.Id = 7;
    entry.Value2 = 1;
    entry.Seconds1 = 4;
    triggers->SpawnAll({});
    triggers->SpawnAll({entry, entry});
    triggers->Show(8);  // not registered: spawned from its row
    triggers->Show(99); // no row: nothing
    EXPECT_EQ(triggers->Handler()->ActiveCount(), 3);
    BehaviourTest::Frames(120);
    // The second model of id 7 went back at once.
    ASSERT_EQ(triggers->objects.size(), 2u);
    EXPECT_EQ(SceneSpawner::Instance()->PooledCount(), full - 2);
    Game::SceneTriggerObject* seven = triggers->GetById(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->state, 1);
    EXPECT_EQ(seven->row.scale, 100);
    EXPECT_EQ(seven->model->CachedTransform()->get_localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(seven->model->CachedTransform()->get_position(), (Vector3{1.5f, 0, -2.5f}));
    EXPECT_EQ(seven->model->get_gameObject()->get_layer(), 9);
    EXPECT_FLOAT_EQ(triggers->GetById(8)->model->CachedTransform()->get_localScale().x, 0.4f);
    Game::SceneTriggerManager::TriggerState state;
    ASSERT_TRUE(triggers->GetById(7, state));
    EXPECT_TRUE(state.active);
    EXPECT_EQ(state.state, 1);

    // Hide and show; state 2 hides and forgets the id, and a later spawn registers a new object.
    EXPECT_TRUE(triggers->SetVisible(7, false));
    EXPECT_FALSE(seven->model->get_gameObject()->get_activeSelf());
    triggers->Show(7);
    EXPECT_TRUE(seven->model->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(triggers->SetState(7, 2));
    EXPECT_EQ(triggers->GetById(7), nullptr);
    EXPECT_FALSE(seven->model->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(triggers->SetState(7, 1));
    triggers->Spawn(Game::SceneTriggerManager::SpawnKeyOf(entry), Game::SceneTriggerManager::SpawnExtraOf(entry));
    BehaviourTest::Frames(120);
    ASSERT_NE(triggers->GetById(7), nullptr);
    EXPECT_NE(triggers->GetById(7), seven);

    // The bubble goes to the model's head display (these models have none: no UI layer roots here).
    EXPECT_TRUE(triggers->ShowBubble(8, System::String::New("hi"), 2));
    EXPECT_FALSE(triggers->ShowBubble(99, System::String::New("hi"), 2));
    EXPECT_EQ(triggers->GetById(8)->model->headDisplay, nullptr);

    // Reset: spawns cancelled, every registered model back in the pool without its trigger component.
    const Ref<ActorModel> eight = triggers->GetById(8)->model;
    triggers->Show(99);
    triggers->Reset();
    EXPECT_TRUE(triggers->objects.empty());
    BehaviourTest::Frames(1);
    EXPECT_TRUE(Game::IsDead(eight->get_gameObject()->GetComponent<Game::SceneTriggerObject>().Get()));
    // The object removed by state 2 is its own (not registered any more): one model stays out.
    EXPECT_EQ(SceneSpawner::Instance()->PooledCount(), full - 1);
}

// What the interaction factory was asked, answered with a component of this test.
class RecordedInteraction final : public Game::GameBehaviour
{
    ZORVO_CLASS(RecordedInteraction, Game::GameBehaviour)
};
ZORVO_DEFINE_CLASS_IN(RecordedInteraction, "Tests", "", "RecordedInteraction") {}

TEST_F(SceneManagersTest, UnitsAndTriggerObjectsTakeTheirInteractionsFromTheFactory)
{
    struct Asked
    {
        int32_t id;
        bool withUnit;
        uint8_t type;
        uint16_t target;
    };
    std::vector<Asked> asked;
    Game::InteractionFactory::Install([&](const Ref<ZorvoEngine::GameObject>& object, int32_t id, const Game::SceneUnit* unit,
                                          uint8_t type, uint16_t target) -> Ref<ZorvoEngine::Component> {
        asked.push_back({id, unit != nullptr, type, target});
        return id == 0 && unit == nullptr ? nullptr : Ref<ZorvoEngine::Component>(object->AddComponent<RecordedInteraction>().Get());
    });
    Game::SceneUnitDefRow talker = UnitRow(41, 5);
    talker.interactionId = 3001;
    Game::SceneUnitDefRow fighter = UnitRow(42, 13); // talk-and-battle: id 0 with the unit
    fighter.interactionId = 3002;
    Game::ConfigTables::FillSceneUnitDefRows(System::Array<Game::SceneUnitDefRow>::From({talker, fighter}), false);
    Game::SceneObjectRow object{};
    object.id = 9;
    object.interactionId = 3003;
    Game::ConfigTables::FillSceneObjectRows(System::Array<Game::SceneObjectRow>::From({object}));

    Game::SceneUnitManager* units = Game::SceneUnitManager::Instance();
    units->AddUnit(41);
    units->AddUnit(42);
    Game::SceneTriggerManager::Instance()->Show(9);
    BehaviourTest::Frames(120);
    ASSERT_EQ(asked.size(), 3u);
    std::sort(asked.begin(), asked.end(), [](const Asked& a, const Asked& b) { return a.target < b.target; });
    EXPECT_EQ(asked[0].target, 9);
    EXPECT_EQ(asked[0].id, 3003);
    EXPECT_FALSE(asked[0].withUnit);
    EXPECT_EQ(asked[0].type, 4);
    EXPECT_EQ(asked[1].target, 41);
    EXPECT_EQ(asked[1].id, 3001);
    EXPECT_TRUE(asked[1].withUnit);
    EXPECT_EQ(asked[1].type, 1);
    EXPECT_EQ(asked[2].target, 42);
    EXPECT_EQ(asked[2].id, 0);
    const Ref<ZorvoEngine::Component> interaction = units->GetUnit(41)->interaction;
    ASSERT_FALSE(Game::IsDead(interaction.Get()));
    EXPECT_FALSE(Game::IsDead(Game::SceneTriggerManager::Instance()->GetById(9)->interaction.Get()));

    // A released model goes back to the pool without the unit's interaction.
    const Ref<ActorModel> model = units->GetUnit(41)->model;
    units->GetUnit(41)->ReleaseModel();
    BehaviourTest::Frames(1);
    EXPECT_TRUE(Game::IsDead(interaction.Get()));
    EXPECT_TRUE(Game::IsDead(model->get_gameObject()->GetComponent<RecordedInteraction>().Get()));
    Game::InteractionFactory::Install(nullptr);
    units->DestroyAllUnits();
    Game::SceneTriggerManager::Instance()->Reset();
    BehaviourTest::Frames(120);
}

TEST(EncounterCells, CellNumbersAndLookups)
{
    const struct
    {
        float x, z;
        int32_t cell;
    } cases[] = {{0, 0, 101}, {-10, 0, 1}, {44.9f, 45, 102}, {-50, -50, 0}, {90, 10, 301}};
    for (const auto& c : cases)
        EXPECT_EQ(Game::EncounterCellRow::CellNumber(c.x, c.z), c.cell) << c.x << ", " << c.z;
    Game::EncounterCellRow row{};
    row.encounterId = 4;
    row.chance = 30;
    Game::ConfigTables::SetEncounterCell(6, 101, row);
    Game::ConfigTables::SetEncounterCell(6, 0, row); // cell 0 never answers
    EXPECT_EQ(Game::ConfigTables::GetEncounterCellAt(6, 10, 10).chance, 30);
    EXPECT_EQ(Game::ConfigTables::GetEncounterCellAt(7, 10, 10).encounterId, 0);
    EXPECT_EQ(Game::ConfigTables::GetEncounterCellAt(6, -50, -50).encounterId, 0);
    Game::ConfigTables::ClearEncounterCells();
    EXPECT_EQ(Game::ConfigTables::GetEncounterCellAt(6, 10, 10).encounterId, 0);
}
} // namespace

namespace
{
// A list entry whose groups' actions name the ids given, each group using the first `used` actions.
Ref<Game::UnitEntry> ListEntry(uint16_t id, const std::vector<std::vector<uint16_t>>& groups, int32_t usedGroups = -1,
                               int32_t usedActions = -1)
{
    Game::ListEntryRow row = Game::NewRecord<Game::ListEntryRow>();
    row.header.id = id;
    row.groupCount = usedGroups >= 0 ? usedGroups : static_cast<int32_t>(groups.size());
    for (size_t k = 0; k < groups.size(); ++k)
    {
        Game::ListEntryGroup& group = row.groups->Data()[k];
        group.actionCount = usedActions >= 0 ? usedActions : static_cast<int32_t>(groups[k].size());
        for (size_t j = 0; j < groups[k].size(); ++j)
            group.actions->Data()[j].refId = groups[k][j];
    }
    return Game::UnitEntry::FromRow(row);
}

std::vector<uint16_t> Naming(uint16_t refId)
{
    std::vector<uint16_t> ids;
    for (const Ref<Game::UnitEntry>& e : Game::UnitEntryIndex::Instance()->EntriesNaming(refId))
        ids.push_back(e->Id);
    return ids;
}
} // namespace

// The scene's index of list entries: each entry under every non-zero id its used actions name, once
// per id, in registration order; unused groups and actions name nothing; an entry id delivered again
// takes the earlier entry's place.
TEST(UnitEntryIndex, EntriesAreListedUnderTheIdsTheirUsedActionsName)
{
    Game::UnitEntryIndex::Release();
    Game::UnitEntryIndex* index = Game::UnitEntryIndex::Instance();
    index->Register(ListEntry(1, {{310, 0, 402}, {310}}));
    index->Register(ListEntry(2, {{402, 205}}, -1, 1));
    index->Register(ListEntry(3, {{205}, {310}}, 1));
    index->Register(nullptr);
    const struct
    {
        uint16_t refId;
        std::vector<uint16_t> entries;
    } cases[] = {{310, {1}}, {402, {1, 2}}, {205, {3}}, {0, {}}, {999, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(Naming(c.refId), c.entries) << c.refId;

    index->Register(ListEntry(1, {{205}}));
    EXPECT_TRUE(Naming(310).empty());
    EXPECT_EQ(Naming(402), (std::vector<uint16_t>{2}));
    EXPECT_EQ(Naming(205), (std::vector<uint16_t>{3, 1}));
    index->Clear();
    EXPECT_TRUE(Naming(205).empty());
    Game::UnitEntryIndex::Release();
}
