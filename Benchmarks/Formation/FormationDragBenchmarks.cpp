// One frame of a drag in window 13 over its nine place colliders, against its floor: the physics
// query of that frame (one RaycastAll) and its writes (the model's and the marker's positions).
//
// Pairs to compare (one run, on one core):
//   BM_Win13DragFrame / BM_RaycastAllAndWrites     one frame each, the pointer moving over the places
// The counter "allocs/frame" gives the engine allocations of a frame.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Tests/Support/Physics/PhysicsScriptingEngine.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Formation/Views/Win13Window.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

constexpr float kSpacing = 4;

// A ray straight down onto the place under the pointer's x (one unit per place).
ZorvoEngine::Ray RayAt(const Vector3& screen)
{
    ZorvoEngine::Ray ray;
    ray.m_Origin = Vector3{screen.x * kSpacing, 20, 0};
    ray.m_Direction = Vector3{0, -1, 0};
    return ray;
}

struct DragScene
{
    std::vector<Ref<GameObject>> places;
    Ref<GameObject> windowObject;
    Ref<Win13Window> window;
    Ref<GameObject> marker;
    Ref<GameObject> model;
    Win13Window::Pointer pointer;
    int32_t frame = 0;

    DragScene()
    {
        StartPhysicsScriptingEngine(0);
        for (int32_t p = 0; p < 9; ++p)
        {
            Ref<GameObject> place = System::New<GameObject>(String::New(Win13Window::kPlaceColliderName));
            place->AddComponent<PlaceIndexTag>()->place = p;
            place->AddComponent<ZorvoEngine::BoxCollider>();
            place->get_transform()->set_position(Vector3{p * kSpacing, 0, 0});
            places.push_back(place);
        }
        PlayerData* player = PlayerData::Instance();
        player->SetRoleCapacity(4);
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = 1;
        player->SetRole(0, r, false);
        FormationSlot slot = player->GetFormation(0).Slots->Data()[0];
        slot.RoleIndex = 0;
        slot.Position = 0;
        player->SetFormationSlotRaw(0, 0, slot);
        Win13Ctrl::Instance()->LoadFormations();
        // Pool entry 0 holds the dragged place's model.
        GameObjectPool::Entry* entry = GameObjectPool::GetEntry(0);
        entry->holder = System::New<GameObject>(String::New("PoolEntry0"));
        entry->inUse = true;
        windowObject = System::New<GameObject>(String::New("Wn013Formation"));
        window = windowObject->AddComponent<Win13Window>();
        marker = System::New<GameObject>(String::New("PlaceMarker"));
        window->placeMarker = marker;
        window->Setup();
        windowObject->SetActive(true);
        window->page = 0;
        Win13Window::SetInputForTests([this] { return pointer; }, nullptr);
        Win13Window::SetRayForTests(&RayAt);
        pointer.pressed = pointer.held = true;
        window->Update();
        pointer.pressed = false;
    }
    // The pointer over the next place.
    void Advance()
    {
        frame = (frame + 1) % 9;
        pointer.position = Vector3{static_cast<float>(frame), 0, 0};
    }
};

DragScene& Scene()
{
    static DragScene* scene = new DragScene();
    return *scene;
}

void Report(benchmark::State& state, uint64_t start)
{
    state.counters["allocs/frame"] =
        static_cast<double>(GetThreadAllocationRequests() - start) / static_cast<double>(state.iterations());
}

void BM_Win13DragFrame(benchmark::State& state)
{
    DragScene& s = Scene();
    if (s.window->dragging != 1)
    {
        state.SkipWithError("the drag did not start");
        return;
    }
    const uint64_t start = GetThreadAllocationRequests();
    for (auto _ : state)
    {
        s.Advance();
        s.window->Update();
    }
    Report(state, start);
}
BENCHMARK(BM_Win13DragFrame);

// The floor: the frame's ray query, the first place hit and the model's and marker's writes.
void BM_RaycastAllAndWrites(benchmark::State& state)
{
    DragScene& s = Scene();
    const Ref<ZorvoEngine::Transform> model = GameObjectPool::GetEntry(0)->holder->get_transform();
    const Ref<ZorvoEngine::Transform> marker = s.marker->get_transform();
    const uint64_t start = GetThreadAllocationRequests();
    for (auto _ : state)
    {
        s.Advance();
        model->set_localPosition(Vector3{s.pointer.position.x, 1, 400});
        Ref<System::Array<ZorvoEngine::RaycastHit>> hits = ZorvoEngine::Physics::RaycastAll(RayAt(s.pointer.position));
        if (hits && hits->GetLength() > 0)
            marker->set_localPosition((*hits)[0].get_point());
        benchmark::DoNotOptimize(hits);
    }
    Report(state, start);
}
BENCHMARK(BM_RaycastAllAndWrites);
} // namespace

ZORVO_BENCHMARK_MAIN();
