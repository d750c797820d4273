// Walking across the 18 x 18 world map: the spawner keeps the 3 x 3 block around the player built as
// the area triggers report each new area (areas built from pooled pieces, the ones left behind freed),
// against the same pool and mesh calls made in a plain loop (the builds and frees one walk makes,
// without the area bookkeeping).

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Scene/ColliderPiece.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneObjectSpawner.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using Game::SceneObjectSpawner;
using System::Ref;

constexpr int kPartMeshes = 2;
constexpr int kColliders = 2;

Ref<System::Array<float>> Floats(int count, float value)
{
    Ref<System::Array<float>> a = System::Array<float>::New(count);
    for (int i = 0; i < count; ++i)
        (*a)[i] = value;
    return a;
}

struct WalkSetup
{
    SceneObjectSpawner* spawner = nullptr;
    Ref<Game::SceneEnvironment> environment;
    Ref<Game::ScenePrefabSet> set;
    // One walk: along row 9 from column 1 to 18 and back.
    std::vector<uint16_t> path;

    WalkSetup()
    {
        BehaviourTest::AddClassRegistration(&RegisterShaderClasses);
        BehaviourTest::AddClassRegistration(&RegisterRendererClasses);
        BehaviourTest::AddClassRegistration(&RegisterPhysicsClasses);
        BehaviourTest::AddClassRegistration(&RegisterMeshClass);
        BehaviourTest::StartEngine();
        spawner = SceneObjectSpawner::Instance();
        environment = spawner->GetMainEnvironment();
        set = ZorvoEngine::ScriptableObject::CreateInstance<Game::ScenePrefabSet>();
        set->mainMesh = System::New<ZorvoEngine::Mesh>();
        set->partMeshes = System::Array<Ref<ZorvoEngine::Mesh>>::New(kPartMeshes);
        for (int i = 0; i < kPartMeshes; ++i)
            (*set->partMeshes)[i] = System::New<ZorvoEngine::Mesh>();
        set->colliderFlags = System::Array<System::Boolean>::New(kColliders);
        set->colliderPositions = Floats(3 * kColliders, 1);
        set->colliderRotations = Floats(3 * kColliders, 0);
        set->colliderScales = Floats(3 * kColliders, 1);
        environment->prefabSets->Add(1, set);
        Ref<Game::AreaRecordTable> table = System::New<Game::AreaRecordTable>();
        for (int r = 1; r <= 18; ++r)
            for (int c = 1; c <= 18; ++c)
            {
                Game::IdBytesRow row = Game::NewRecord<Game::IdBytesRow>();
                row.id = static_cast<uint16_t>(r * 100 + c);
                row.value2 = 1;
                table->Add(row.id, row);
            }
        Game::ConfigTables::BuildHomeSpawnTable(table->ValuesToArray());
        for (int c = 1; c <= 18; ++c)
            path.push_back(static_cast<uint16_t>(900 + c));
        for (int c = 17; c >= 2; --c)
            path.push_back(static_cast<uint16_t>(900 + c));
        spawner->SpawnAt(environment, 9, 1, false);
    }
};

WalkSetup& TheWalk()
{
    static WalkSetup* setup = new WalkSetup();
    return *setup;
}

// What the area triggers do at each new area.
void Step(WalkSetup& walk, uint16_t area)
{
    SceneObjectSpawner* spawner = walk.spawner;
    spawner->previousArea = spawner->currentArea;
    spawner->currentArea = area;
    spawner->LoadAreasAround(walk.environment, area);
    spawner->RefreshAreasAround(area);
}

void BM_WalkAcrossTheMap(benchmark::State& state)
{
    WalkSetup& walk = TheWalk();
    for (auto _ : state)
        for (uint16_t area : walk.path)
            Step(walk, area);
    state.counters["areas"] = static_cast<double>(walk.spawner->areas->Count());
}
BENCHMARK(BM_WalkAcrossTheMap)->Unit(benchmark::kMicrosecond);

// The builds and frees of one walk, counted once, then made directly on the pools: per build a root
// and its part pieces with their meshes and materials, the collider boxes set up, the root placed;
// per free every piece back to its pool.
void BM_SamePoolAndMeshCallsInALoop(benchmark::State& state)
{
    WalkSetup& walk = TheWalk();
    SceneObjectSpawner* spawner = walk.spawner;
    // Each step of the walk across the row builds three areas and frees three (the column ahead
    // comes, the one behind goes), except at the ends.
    int builds = 0;
    for (size_t i = 1; i < walk.path.size(); ++i)
    {
        const int column = walk.path[i] % 100;
        builds += (column == 1 || column == 18) ? 0 : 3;
    }
    const Ref<ZorvoEngine::Material> ground = walk.environment->GetMaterial(0);
    std::vector<Ref<Game::SceneMeshPiece>> pieces;
    std::vector<Ref<Game::ColliderPiece>> boxes;
    for (auto _ : state)
    {
        for (int b = 0; b < builds; ++b)
        {
            Ref<Game::SceneMeshPiece> root = spawner->piecePool->Get();
            root->SetMesh(walk.set->mainMesh);
            root->SetMaterial(ground);
            root->SetCastShadows(false);
            pieces.push_back(root);
            for (int p = 0; p < kPartMeshes; ++p)
            {
                Ref<Game::SceneMeshPiece> part = spawner->piecePool->Get();
                part->CachedTransform()->SetParent(root->CachedTransform(), false);
                part->SetMesh((*walk.set->partMeshes)[p]);
                part->SetMaterial(ground);
                pieces.push_back(part);
            }
            for (int c = 0; c < kColliders; ++c)
            {
                Ref<Game::ColliderPiece> box = spawner->colliderPool->Get();
                box->CachedTransform()->SetParent(root->CachedTransform(), false);
                box->Setup(false, ZorvoEngine::Vector3{1, 1, 1}, ZorvoEngine::Vector3{0, 0, 0}, ZorvoEngine::Vector3{1, 1, 1});
                boxes.push_back(box);
            }
            root->CachedTransform()->set_position(ZorvoEngine::Vector3{22.5f, 0, 22.5f});
            // Freed in the same step as built, as the walk frees one column per new one.
            // Parts first, the root last, then the boxes: the order the spawner frees an area in.
            for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
                spawner->piecePool->Release(*piece);
            for (const Ref<Game::ColliderPiece>& box : boxes)
                spawner->colliderPool->Release(box);
            pieces.clear();
            boxes.clear();
        }
    }
    state.counters["builds"] = builds;
}
BENCHMARK(BM_SamePoolAndMeshCallsInALoop)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
