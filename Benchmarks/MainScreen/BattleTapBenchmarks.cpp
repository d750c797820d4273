// A touch on the battle field: the ray through 64 unit colliders along its way, sorted by distance,
// the nearest carrying the unit component and a numeric name opening its unit's panel.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Tests/Support/Physics/PhysicsScriptingEngine.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Characters/ActionPlayer.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/BattleWindow/Win11View.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

void BM_BattleTapOver64Colliders(benchmark::State& state)
{
    StartPhysicsScriptingEngine(-1);
    ReplySink::ResetSeams();
    ConfigTables::ResetForTests();
    ConfigTables::SetTextTable(ConfigTables::TextTable::New());
    ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::New(1));
    BattleScene::Instance()->ResetForTests();
    BattleFlow::Instance()->ResetForTests();
    BattleUnit& unit = *BattleScene::Instance()->units[1][4];
    unit.data = BattleUnitRecord::Create();
    unit.serial = 14;
    unit.view->Setup(unit.serial, unit.data);
    Ref<GameObject> windowObject = System::New<GameObject>(String::New("Wn011Battle"));
    Ref<Win11View> w = windowObject->AddComponent<Win11View>();
    std::vector<Ref<GameObject>> boxes;
    // 63 pieces of scenery ahead of the unit, then the unit itself.
    for (int i = 0; i < 64; ++i)
    {
        Ref<GameObject> go = System::New<GameObject>(String::New(i == 63 ? std::string("14") : "Scenery" + std::to_string(i)));
        go->AddComponent<ZorvoEngine::BoxCollider>();
        if (i == 63 || i % 2 == 0)
            go->AddComponent<ActionPlayer>();
        go->get_transform()->set_position(Vector3{0, 0, 2.0f + float(i)});
        boxes.push_back(go);
    }
    StepPhysics(1);
    const ZorvoEngine::Ray ray = ZorvoEngine::Ray::Make(Vector3{0, 0, 0}, Vector3{0, 0, 1});
    for (auto _ : state)
    {
        w->PickAlong(ray);
        benchmark::DoNotOptimize(w->SelectedUnit);
    }
    for (const Ref<GameObject>& go : boxes)
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(windowObject.Get()));
    BattleScene::Instance()->ResetForTests();
    ConfigTables::ResetForTests();
}
BENCHMARK(BM_BattleTapOver64Colliders)->Unit(benchmark::kMicrosecond);

// The floor of the tap: the ray's hits and their stable sort by distance.
void BM_RaycastAllAndSortAlone(benchmark::State& state)
{
    StartPhysicsScriptingEngine(-1);
    std::vector<Ref<GameObject>> boxes;
    for (int i = 0; i < 64; ++i)
    {
        Ref<GameObject> go = System::New<GameObject>(String::New("Box" + std::to_string(i)));
        go->AddComponent<ZorvoEngine::BoxCollider>();
        go->get_transform()->set_position(Vector3{0, 0, 2.0f + float(i)});
        boxes.push_back(go);
    }
    StepPhysics(1);
    const ZorvoEngine::Ray ray = ZorvoEngine::Ray::Make(Vector3{0, 0, 0}, Vector3{0, 0, 1});
    for (auto _ : state)
    {
        const Ref<System::Array<ZorvoEngine::RaycastHit>> hits = ZorvoEngine::Physics::RaycastAll(ray);
        std::vector<std::pair<float, int32_t>> order;
        for (int32_t i = 0; i < hits->GetLength(); ++i)
            order.emplace_back((*hits)[i].get_distance(), i);
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(order.data());
    }
    for (const Ref<GameObject>& go : boxes)
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
}
BENCHMARK(BM_RaycastAllAndSortAlone)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
