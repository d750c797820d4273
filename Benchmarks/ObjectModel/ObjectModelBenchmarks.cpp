// Instance-ID lookups and the life of a game object with its transform.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void InitializeOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterTransformClass();
    RegisterAllClasses();
    InitializeAllClasses();
    CreateMessageHandlerTables();
    CallClassInitHooks();
    CallClassPostInitHooks();
    CompleteMessageHandlerTables();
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
} // namespace

BENCHMARK_MAIN();
