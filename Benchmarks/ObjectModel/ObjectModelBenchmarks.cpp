// Instance-ID lookups, the life of a game object with its transform, and behaviours leaving and joining
// the update manager.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/CountingBehaviour.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void InitializeOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass};
    startup.managerContext = false;
    StartEngine(startup);
}

// Looks up registered instance IDs in a random order over 100,000 live objects.
void BM_InstanceIDLookup(benchmark::State& state)
{
    InitializeOnce();
    std::vector<Object*> objects;
    std::vector<int> ids;
    for (int i = 0; i < 100000; ++i)
    {
        objects.push_back(ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, kCreateObjectDefault));
        ids.push_back(objects.back()->GetInstanceID());
    }
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FindObjectInRegistry(ids[i]));
        if (++i == ids.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    for (Object* object : objects)
        DeleteObject(object);
}
BENCHMARK(BM_InstanceIDLookup);

// Creates a game object with its Transform (registered), then destroys it again.
void BM_CreateAndDestroyGameObject(benchmark::State& state)
{
    InitializeOnce();
    for (auto _ : state)
    {
        Zorvo::GameObject* g = CreateGameObjectWithComponents("Bench", "Transform", nullptr);
        DestroyObjectChecked(g);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateAndDestroyGameObject);

// 10,000 behaviours on active game objects: each frame, every one is disabled and enabled again in a
// shuffled order, then the update manager runs once.
void BM_ToggleBehavioursThenUpdate(benchmark::State& state)
{
    InitializeOnce();
    std::vector<Zorvo::GameObject*> objects;
    std::vector<Behaviour*> behaviours;
    for (int i = 0; i < 10000; ++i)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Toggled", "Transform", nullptr);
        Behaviour* b = static_cast<Behaviour*>(ConstructObject<CountingBehaviour>(kMemBaseObject));
        b->AssignNewInstanceID();
        go->AddComponentInternal(b);
        go->Activate();
        objects.push_back(go);
        behaviours.push_back(b);
    }
    std::shuffle(behaviours.begin(), behaviours.end(), std::mt19937(11));
    for (auto _ : state)
    {
        for (Behaviour* b : behaviours)
        {
            b->SetEnabled(false);
            b->SetEnabled(true);
        }
        GetBehaviourManager().Update();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(behaviours.size()));
    for (Zorvo::GameObject* go : objects)
        DestroyObjectChecked(go);
}
BENCHMARK(BM_ToggleBehavioursThenUpdate)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
