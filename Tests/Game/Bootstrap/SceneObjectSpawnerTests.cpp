// The ground of the world map: areas built around the player from pooled pieces, the 3 x 3 block kept
// as the area triggers report the player's moves, scene mode 1's single area, the special objects,
// and the effect spots' names.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Log/GameLog.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/ColliderPiece.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneObjectSpawner.h"
#include "Game/Text/GameGeometry.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

namespace
{
const bool gSpawnerClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                       BehaviourTest::AddClassRegistration(&RegisterRendererClasses) &&
                                       BehaviourTest::AddClassRegistration(&RegisterPhysicsClasses) &&
                                       BehaviourTest::AddClassRegistration(&RegisterMeshClass);

Ref<ZorvoEngine::Mesh> MakeMesh(const std::string& name)
{
    Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(mesh.Get()), String::New(name));
    return mesh;
}

// A set with a main mesh, two part meshes (material keys 2 and 0), an extra mesh, two collider
// boxes (the first ground) and one effect spot.
Ref<ScenePrefabSet> FullSet()
{
    Ref<ScenePrefabSet> set = ZorvoEngine::ScriptableObject::CreateInstance<ScenePrefabSet>();
    set->mainMesh = MakeMesh("ground");
    set->extraMesh = MakeMesh("extra");
    set->partMeshes = System::Array<Ref<ZorvoEngine::Mesh>>::New(2);
    (*set->partMeshes)[0] = MakeMesh("a_b_c_12");
    (*set->partMeshes)[1] = MakeMesh("tree");
    set->colliderFlags = System::Array<System::Boolean>::New(2);
    (*set->colliderFlags)[0] = true;
    set->colliderPositions = GameTest::ArrayOf<float>({1, 2, 3, 4, 5, 6});
    set->colliderRotations = GameTest::ArrayOf<float>({0, 90, 0, 0, 0, 0});
    set->colliderScales = GameTest::ArrayOf<float>({1, 1, 1, 2, 2, 2});
    set->effectNames = System::Array<Ref<String>>::New(1);
    (*set->effectNames)[0] = String::New("effect_321");
    set->effectPositions = GameTest::ArrayOf<float>({0, 1, 0});
    set->effectRotations = GameTest::ArrayOf<float>({0, 0, 0});
    set->effectScales = GameTest::ArrayOf<float>({2, 2, 2});
    return set;
}

Ref<ScenePrefabSet> PlainSet()
{
    Ref<ScenePrefabSet> set = ZorvoEngine::ScriptableObject::CreateInstance<ScenePrefabSet>();
    set->mainMesh = MakeMesh("plain");
    return set;
}

// Every cell of the grid has a record whose object id is its area id (set key 1); `empty` cells
// have object id 0.
void FillGrid(const std::set<uint16_t>& empty = {})
{
    std::vector<IdBytesRow> rows;
    for (int r = 1; r <= 18; ++r)
        for (int c = 1; c <= 18; ++c)
        {
            IdBytesRow row = NewRecord<IdBytesRow>();
            const uint16_t area = static_cast<uint16_t>(r * 100 + c);
            row.id = empty.count(area) ? 0 : area;
            row.value2 = 1;
            rows.push_back(row);
        }
    // The table is keyed by the record's first field: cells with object id 0 are stored under their
    // area id directly.
    ConfigTables::BuildHomeSpawnTable(System::Array<IdBytesRow>::New(0));
    Ref<AreaRecordTable> table = ConfigTables::HomeSpawnRows();
    for (int r = 1; r <= 18; ++r)
        for (int c = 1; c <= 18; ++c)
            table->set_Item(static_cast<uint16_t>(r * 100 + c), rows[static_cast<size_t>((r - 1) * 18 + (c - 1))]);
}

std::set<uint16_t> Built()
{
    std::set<uint16_t> ids;
    for (auto entry : *SceneObjectSpawner::Instance()->areas)
        ids.insert(entry.Key);
    return ids;
}

class SceneObjectSpawnerTest : public ::testing::Test
{
protected:
    EffectTest::EffectSpawns spawns;
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        LoadingTest::TheSource().Clear();
        AssetSource::Install(&LoadingTest::TheSource());
        EffectManager::ResetForTests();
        HomeSceneManager::Release();
        SceneObjectSpawner::Release();
        spawner = SceneObjectSpawner::Instance();
        environment = spawner->GetMainEnvironment();
        environment->prefabSets->Add(1, PlainSet());
        FillGrid();
        player = System::New<GameObject>(String::New("PlayerModel"));
        player->set_tag(String::New("Player"));
        playerBox = player->AddComponent<ZorvoEngine::BoxCollider>();
        other = System::New<GameObject>(String::New("Other"));
        otherBox = other->AddComponent<ZorvoEngine::BoxCollider>();
    }
    void TearDown() override
    {
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(player.Get()));
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(other.Get()));
        SceneObjectSpawner::Release();
        HomeSceneManager::Release();
        ConfigTables::BuildHomeSpawnTable(System::Array<IdBytesRow>::New(0));
        EffectManager::ResetForTests();
        BehaviourTest::Frames(2);
        AssetSource::Install(nullptr);
    }
    Ref<AreaTrigger> Trigger(uint16_t id) { return spawner->GetAreaObject(id)->get_gameObject()->GetComponent<AreaTrigger>(); }

    SceneObjectSpawner* spawner = nullptr;
    Ref<SceneEnvironment> environment;
    Ref<GameObject> player, other;
    Ref<ZorvoEngine::BoxCollider> playerBox, otherBox;
};
} // namespace

TEST(SceneObjectSpawnerKeys, AreasAndPartMaterialKeys)
{
    EXPECT_EQ(SceneObjectSpawner::AreaOfPosition(0, 0), 101);
    EXPECT_EQ(SceneObjectSpawner::AreaOfPosition(44.9f, 45.0f), 102);
    EXPECT_EQ(SceneObjectSpawner::AreaOfPosition(100, 800), 318);
    const Vector3 centre = SceneObjectSpawner::AreaCentre(3, 2);
    EXPECT_EQ(centre.x, 112.5f);
    EXPECT_EQ(centre.z, 67.5f);

    const std::pair<const char*, int> keys[] = {{"a_b_c_12", 2}, {"a_b_c_7_x", 7}, {"a_b_c", 0}, {"a_b_c_x", 0}, {"tree", 0}, {"a_b_c_-13", 3}};
    for (auto [name, key] : keys)
        EXPECT_EQ(SceneObjectSpawner::PartMaterialKey(String::New(name)), key) << name;

    const std::pair<const char*, int> names[] = {{"effect_321", 321}, {"321", 321}, {" effect_ 5 ", 5}, {"effect_+7", 7},
                                                 {"effect_70000", -1}, {"effect_-1", -1}, {"effect_x", -1}, {"", -1}};
    for (auto [name, id] : names)
    {
        uint16_t parsed = 0;
        const bool ok = SceneEffectSpot::ParseEffectId(String::New(name), parsed);
        EXPECT_EQ(ok, id >= 0) << name;
        if (ok)
        {
            EXPECT_EQ(parsed, id) << name;
        }
    }
}

TEST_F(SceneObjectSpawnerTest, TheBlockAroundThePlayerInsideTheGrid)
{
    // Row 1 at the grid's corner: 2 x 2; on the first row's middle: 2 x 3.
    spawner->SpawnAround(environment, 10, 10);
    EXPECT_EQ(Built(), (std::set<uint16_t>{101, 102, 201, 202}));
    EXPECT_EQ(spawner->currentArea, 101);
    for (uint16_t id : Built())
    {
        Ref<SceneMeshPiece> object = spawner->GetAreaObject(id);
        EXPECT_EQ(object->get_gameObject()->get_name()->ToUtf8(), std::to_string(id));
        EXPECT_EQ(Trigger(id)->GetAreaId(), id);
        const Vector3 at = object->CachedTransform()->get_position();
        EXPECT_EQ(at.x, SceneObjectSpawner::AreaCentre(id / 100, id % 100).x) << id;
        EXPECT_EQ(at.z, SceneObjectSpawner::AreaCentre(id / 100, id % 100).z) << id;
    }
    EXPECT_TRUE(spawner->IsAreaBuiltAt(50, 10));
    EXPECT_FALSE(spawner->IsAreaBuiltAt(100, 10));

    spawner->LoadAreasAround(environment, 109);
    EXPECT_EQ(Built().size(), 4u + 6u);
    // Refreshing around one area keeps at most its nine.
    spawner->RefreshAreasAround(109);
    EXPECT_EQ(Built(), (std::set<uint16_t>{108, 109, 110, 208, 209, 210}));
    spawner->LoadAreasAround(environment, 505);
    spawner->RefreshAreasAround(505);
    EXPECT_EQ(Built().size(), 9u);
    EXPECT_EQ(Built().count(109), 0u);
}

TEST_F(SceneObjectSpawnerTest, EmptyCellsAndSceneModeOne)
{
    // The player's own cell has object id 0: nothing there, its neighbours still built.
    FillGrid({505});
    spawner->SpawnAround(environment, 4 * 45 + 1, 4 * 45 + 1);
    EXPECT_EQ(spawner->currentArea, 505);
    EXPECT_EQ(Built().size(), 8u);
    EXPECT_EQ(Built().count(505), 0u);
    spawner->Reset();
    EXPECT_TRUE(Built().empty());

    // Scene mode 1: area (1, 1) alone, at the origin, without a trigger.
    FillGrid();
    HomeSceneManager::Instance()->sceneMode = 1;
    spawner->SpawnAround(environment, 300, 300);
    ASSERT_EQ(Built(), (std::set<uint16_t>{101}));
    Ref<SceneMeshPiece> only = spawner->GetAreaObject(101);
    const Vector3 at = only->CachedTransform()->get_position();
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_TRUE(IsDead(only->get_gameObject()->GetComponent<AreaTrigger>().Get())) << "a reused piece drops its old trigger";
    EXPECT_TRUE(IsDead(only->get_gameObject()->GetComponent<ZorvoEngine::BoxCollider>().Get()));
}

TEST_F(SceneObjectSpawnerTest, AnAreaObjectIsBuiltFromItsSetAndGoesBackToThePools)
{
    environment->prefabSets->Add(2, FullSet());
    environment->groundMaterial = System::New<ZorvoEngine::Material>(ZorvoEngine::Shader::Find(String::New("Diffuse")));
    Ref<SceneMeshPiece> object = spawner->BuildAreaObject(environment, String::New("707"), 2);
    ASSERT_NE(object.Get(), nullptr);
    EXPECT_EQ(object->GetMesh()->get_name()->ToUtf8(), "ground");
    ASSERT_EQ(object->parts.size(), 2u);
    EXPECT_EQ(object->parts[0]->GetMesh()->get_name()->ToUtf8(), "a_b_c_12");
    EXPECT_EQ(object->parts[0]->CachedTransform()->get_parent().Get(), object->CachedTransform().Get());
    ASSERT_NE(object->extraPiece.Get(), nullptr);
    EXPECT_EQ(object->extraPiece->GetMesh()->get_name()->ToUtf8(), "extra");
    ASSERT_EQ(object->colliders.size(), 2u);
    EXPECT_EQ(object->colliders[0]->get_gameObject()->get_layer(), ColliderPiece::kGroundLayer);
    EXPECT_EQ(object->colliders[1]->get_gameObject()->get_layer(), 0);
    const Vector3 boxAt = object->colliders[1]->CachedTransform()->get_localPosition();
    EXPECT_EQ(boxAt.x, 4.0f);
    EXPECT_EQ(boxAt.z, 6.0f);
    ASSERT_EQ(object->spots.size(), 1u);
    // The spot's effect: kind 1, looping, absolute offsets, set up under the spot.
    const Ref<Game::EffectData> record = object->spots[0]->effect;
    ASSERT_NE(record.Get(), nullptr);
    EXPECT_EQ(record->kind, 1);
    EXPECT_EQ(record->effectId, 321);
    EXPECT_TRUE(record->HasFlag(Game::EffectData::kLoop));
    EXPECT_TRUE(record->HasFlag(Game::EffectData::kAbsolute));
    Ref<GameObject> effect = record->instance;
    ASSERT_FALSE(IsDead(effect.Get()));
    EXPECT_EQ(effect->get_transform()->get_parent().Get(), object->spots[0]->CachedTransform().Get());
    EXPECT_EQ(effect->get_transform()->get_localScale().x, 2.0f);
    EXPECT_EQ(effect->get_transform()->get_localPosition().y, 1.0f);

    // Back to the pools: four pieces, two boxes, one spot (its effect stopped).
    const int pieces = spawner->piecePool->Count();
    const int boxes = spawner->colliderPool->Count();
    const int spots = spawner->spotPool->Count();
    spawner->Despawn(object);
    EXPECT_EQ(spawner->piecePool->Count(), pieces + 4);
    EXPECT_EQ(spawner->colliderPool->Count(), boxes + 2);
    EXPECT_EQ(spawner->spotPool->Count(), spots + 1);
    EXPECT_TRUE(object->parts.empty());
    EXPECT_EQ(object->GetMesh().Get(), nullptr);
    BehaviourTest::Frame();
    EXPECT_TRUE(IsDead(effect.Get()));
    EXPECT_EQ(record->effectId, 0) << "the manager freed the record";

    // A set whose collider arrays are short: no object, the pieces taken go back.
    Ref<ScenePrefabSet> broken = FullSet();
    broken->colliderScales = GameTest::ArrayOf<float>({1, 1});
    environment->prefabSets->Add(3, broken);
    const int before = spawner->piecePool->Count();
    EXPECT_EQ(spawner->BuildAreaObject(environment, String::New("808"), 3).Get(), nullptr);
    EXPECT_EQ(spawner->piecePool->Count(), before);
    // A key without a set: nothing.
    EXPECT_EQ(spawner->BuildAreaObject(environment, String::New("909"), 42).Get(), nullptr);
}

// A map left and entered again (the areas reset and built anew from the pooled pieces): every area's
// props stand on their own area, not where the pieces stood under the last one.
TEST_F(SceneObjectSpawnerTest, AreasBuiltAgainFromThePoolsHaveTheirPartsOnTheirOwnArea)
{
    Ref<ScenePrefabSet> withParts = PlainSet();
    withParts->partMeshes = System::Array<Ref<ZorvoEngine::Mesh>>::New(1);
    (*withParts->partMeshes)[0] = MakeMesh("props");
    environment->prefabSets->set_Item(1, withParts);
    for (int pass = 0; pass < 3; ++pass)
    {
        spawner->SpawnAround(environment, 10, 10);
        ASSERT_EQ(Built(), (std::set<uint16_t>{101, 102, 201, 202})) << "pass " << pass;
        for (uint16_t id : Built())
        {
            Ref<SceneMeshPiece> object = spawner->GetAreaObject(id);
            ASSERT_EQ(object->parts.size(), 1u);
            const Vector3 part = object->parts[0]->CachedTransform()->get_position();
            const Vector3 area = object->CachedTransform()->get_position();
            EXPECT_EQ(part.x, area.x) << "area " << id << ", pass " << pass;
            EXPECT_EQ(part.z, area.z) << "area " << id << ", pass " << pass;
        }
        spawner->Reset();
        BehaviourTest::Frame();
    }
}

TEST_F(SceneObjectSpawnerTest, AreaTriggersFollowThePlayer)
{
    spawner->SpawnAround(environment, 10, 10);
    ASSERT_EQ(spawner->currentArea, 101);
    spawner->previousArea = 0;

    // Another collider: ignored. The current area again: nothing.
    Trigger(102)->OnTriggerEnter(Ref<ZorvoEngine::Collider>(otherBox.Get()));
    EXPECT_EQ(spawner->currentArea, 101);
    Trigger(101)->OnTriggerEnter(Ref<ZorvoEngine::Collider>(playerBox.Get()));
    EXPECT_EQ(spawner->currentArea, 101);
    EXPECT_EQ(spawner->previousArea, 0);

    // Into 202 while still in 101's box: the block around 202 loads.
    Trigger(202)->OnTriggerEnter(Ref<ZorvoEngine::Collider>(playerBox.Get()));
    EXPECT_EQ(spawner->currentArea, 202);
    EXPECT_EQ(spawner->previousArea, 101);
    EXPECT_EQ(Built().size(), 9u);

    // Out of 202's box again (back towards 101): only the current area goes back.
    Trigger(202)->OnTriggerExit(Ref<ZorvoEngine::Collider>(playerBox.Get()));
    EXPECT_EQ(spawner->currentArea, 101);
    EXPECT_EQ(Built().size(), 9u);

    // Into 303, then out of 101's box: the cells outside the block around 303 go.
    Trigger(202)->OnTriggerEnter(Ref<ZorvoEngine::Collider>(playerBox.Get()));
    spawner->LoadAreasAround(environment, 303);
    Trigger(303)->OnTriggerEnter(Ref<ZorvoEngine::Collider>(playerBox.Get()));
    EXPECT_EQ(spawner->previousArea, 202);
    Trigger(202)->OnTriggerExit(Ref<ZorvoEngine::Collider>(playerBox.Get()));
    EXPECT_EQ(Built().size(), 9u);
    EXPECT_EQ(Built().count(101), 0u);
    EXPECT_EQ(Built().count(404), 1u);

    // The trigger's own box: 45 units, a trigger.
    Ref<ZorvoEngine::BoxCollider> box = spawner->GetAreaObject(303)->get_gameObject()->GetComponent<ZorvoEngine::BoxCollider>();
    ASSERT_FALSE(IsDead(box.Get()));
    EXPECT_TRUE(box->get_isTrigger());
    EXPECT_EQ(box->get_size().x, AreaTrigger::kSize);
}

TEST_F(SceneObjectSpawnerTest, SpecialObjectsAndSpotsRelease)
{
    environment->prefabSets->Add(SceneEnvironment::kSpecialSetKey, PlainSet());
    spawner->RebuildSpecialObjects(environment, false);
    std::vector<Ref<GameObject>> first = spawner->GetSpecialObjects();
    ASSERT_EQ(first.size(), 3u);
    for (size_t i = 0; i < first.size(); ++i)
    {
        ASSERT_FALSE(IsDead(first[i].Get()));
        EXPECT_FALSE(first[i]->get_activeSelf());
        EXPECT_EQ(first[i]->get_name()->ToUtf8(), "Special_" + std::to_string(i + 1));
    }
    // Alive and no rebuild: the same objects; rebuild: new ones.
    spawner->RebuildSpecialObjects(environment, false);
    EXPECT_EQ(spawner->GetSpecialObjects()[0].Get(), first[0].Get());
    Ref<SceneMeshPiece> before = spawner->specialObjects[0];
    spawner->RebuildSpecialObjects(environment, true);
    EXPECT_NE(spawner->specialObjects[0].Get(), nullptr);
    EXPECT_EQ(spawner->specialObjects[0]->GetMesh()->get_name()->ToUtf8(), "plain");

    // A spot released twice stops its effect twice; the second finds it stopped.
    Ref<GameObject> go = SceneEffectSpot::Create();
    Ref<SceneEffectSpot> spot = go->GetComponent<SceneEffectSpot>();
    spot->Play(String::New("effect_12"), 1, 2, 3, 0, 0, 0, 1);
    Ref<System::Object> effect = spot->effect;
    ASSERT_NE(effect.Get(), nullptr);
    spot->Release();
    spot->Release();
    EXPECT_EQ(spot->effect.Get(), effect.Get()) << "the spot keeps its reference";
    // A name that does not read plays nothing and keeps the old reference.
    spot->Play(String::New("effect_70000"), 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(spot->effect.Get(), effect.Get());
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
}

// A decoration is a clone of its prefab under the decoration holder, placed by its row's nine
// thousandths; a missing prefab places nothing, a row whose display names no object loads nothing,
// and a reset destroys the decorations.
TEST_F(SceneObjectSpawnerTest, DecorationsArePlacedFromTheirRowsAndGoWithAReset)
{
    Ref<GameObject> prefab = System::New<GameObject>(String::New("TreePrefab"));
    prefab->SetActive(false);
    IdPointsRow row = NewRecord<IdPointsRow>();
    row.id = 7;
    row.points = System::Array<IdPoint>::New(3);
    row.points->Data()[0] = IdPoint{-4500, 250, 12000};
    row.points->Data()[1] = IdPoint{0, 90000, 0};
    row.points->Data()[2] = IdPoint{1500, 1500, 1500};
    spawner->OnDecorationLoaded(prefab, row);
    spawner->OnDecorationLoaded(nullptr, row);
    ASSERT_EQ(spawner->decorations.size(), 1u);
    const Ref<GameObject> made = spawner->decorations[0];
    EXPECT_NE(made.Get(), prefab.Get());
    EXPECT_TRUE(made->get_activeSelf());
    EXPECT_EQ(made->get_name()->ToUtf8(), "Decoration_7");
    const Ref<ZorvoEngine::Transform> t = made->get_transform();
    EXPECT_EQ(t->get_parent().Get(), spawner->decorationHolder->get_transform().Get());
    EXPECT_FLOAT_EQ(t->get_localPosition().x, -4.5f);
    EXPECT_FLOAT_EQ(t->get_localPosition().y, 0.25f);
    EXPECT_FLOAT_EQ(t->get_localPosition().z, 12.0f);
    EXPECT_NEAR(t->get_localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t->get_localScale().x, 1.5f);

    // A row whose display row is no prefab model (body kind 0) names no object.
    IdPointsRow plain = NewRecord<IdPointsRow>();
    plain.id = 8;
    plain.value2 = 5;
    auto rows = System::Array<IdPointsRow>::New(1);
    rows->Data()[0] = plain;
    ConfigTables::BuildHomeObjectTable(rows);
    auto displays = System::Array<EffectDisplayRow>::New(1);
    displays->Data()[0] = NewRecord<EffectDisplayRow>();
    displays->Data()[0].id = 5;
    ConfigTables::BuildEffectDisplayTable(displays);
    spawner->BuildDecorations();
    BehaviourTest::Frames(3);
    EXPECT_EQ(spawner->decorations.size(), 1u);

    spawner->Reset();
    EXPECT_TRUE(spawner->decorations.empty());
    EXPECT_TRUE(IsDead(made.Get()));
    ConfigTables::DropHomeObjectTable();
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(prefab.Get()));
}
