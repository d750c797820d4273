// Delivery of Update to script behaviours against plain virtual calls, and reading the script fields
// of small behaviours from bytes.
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/CountingBehaviour.h"
#include "Benchmarks/Support/ScriptingEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Benchmarks/Mono/PlainObjects.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Attributes/StackTraceUtility.h"
#include "ScriptingAPI/Bindings/MonoBehaviourBindings.h"
#include "ScriptingAPI/Bindings/ScriptingObjectBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"

using System::Ref;

namespace
{
class Counter : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Counter, ZorvoEngine::MonoBehaviour)
#define COUNTER_FIELDS(F) F(int32_t, count, Public) F(float, speed, Public) F(Ref<System::String>, label, Public)
    ZORVO_DECLARE_FIELDS(COUNTER_FIELDS)
    void Update() { ++count; }
};
} // namespace

ZORVO_DEFINE_CLASS_IN(Counter, "Assembly-CSharp.dll", "", "Counter")
{
    ZORVO_FIELDS(COUNTER_FIELDS)
    ZORVO_METHOD(Update)
}

namespace
{
void SetUpEngine()
{
    if (StartScriptingEngineOnce())
        CreateMonoScriptForClass(Counter::StaticClass());
}

// The figure is for 10,000 behaviours; 1,000 fit in the processor's caches, which shows what
// the calls cost apart from reading the objects from memory.
void BM_ScriptUpdate(benchmark::State& state)
{
    SetUpEngine();
    std::vector<Zorvo::GameObject*> objects;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        Zorvo::GameObject* go = CreateGameObjectWithHideFlags("Counter", false, 0, "Transform", nullptr);
        AddComponent(*go, ClassID_MonoBehaviour, Counter::StaticClass());
        go->Activate();
        objects.push_back(go);
    }
    GetBehaviourManager().Update(); // first call runs Start checks
    for (auto _ : state)
        GetBehaviourManager().Update();
    state.SetItemsProcessed(state.iterations() * count);
    for (Zorvo::GameObject* go : objects)
        DestroyObjectChecked(go);
}
BENCHMARK(BM_ScriptUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Native behaviours doing the same work, called by the same manager: the cost of the bridge alone.
void BM_NativeBehaviourUpdate(benchmark::State& state)
{
    SetUpEngine();
    std::vector<Zorvo::GameObject*> objects;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        Zorvo::GameObject* go = CreateGameObjectWithHideFlags("Native", false, 0, "Transform", nullptr);
        CountingBehaviour* b = static_cast<CountingBehaviour*>(ConstructObject<CountingBehaviour>(kMemBaseObject));
        b->AssignNewInstanceID();
        go->AddComponentInternal(b);
        go->Activate();
        objects.push_back(go);
    }
    for (auto _ : state)
        GetBehaviourManager().Update();
    state.SetItemsProcessed(state.iterations() * count);
    for (Zorvo::GameObject* go : objects)
        DestroyObjectChecked(go);
}
BENCHMARK(BM_NativeBehaviourUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One Update per object of the vector that make() fills, through the base class's virtual call.
template<class Make>
void RunVirtualUpdates(benchmark::State& state, Make make)
{
    std::vector<decltype(make())> objects;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
        objects.push_back(make());
    for (auto _ : state)
        for (auto& o : objects)
        {
            o->Update();
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same work through a plain virtual call per object. The objects come from another translation
// unit, so that the compiler cannot see the only override and inline it (see below).
void BM_PlainVirtualUpdate(benchmark::State& state) { RunVirtualUpdates(state, &MakePlainCounter); }
BENCHMARK(BM_PlainVirtualUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The plain loop over objects as large as the script behaviours' managed objects (64 bytes, 80 apart
// as the allocator places them): a script pass touches one line of memory per behaviour for the
// count it increments, where the small plain objects share a line by twos; this separates what the
// objects' size costs from what the runtime's calls cost.
void BM_PlainVirtualUpdateOfScriptSize(benchmark::State& state) { RunVirtualUpdates(state, &MakePlainCounterOfScriptSize); }
BENCHMARK(BM_PlainVirtualUpdateOfScriptSize)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same loop with the derived class in sight: the compiler proves the only override and inlines
// it, so no call is made at all (an increment through a pointer per object). Shown for comparison.
struct LocalBase
{
    virtual ~LocalBase() = default;
    virtual void Update() = 0;
};
struct LocalCounter final : LocalBase
{
    int count = 0;
    void Update() override { ++count; }
};

void BM_InlinedVirtualUpdate(benchmark::State& state)
{
    RunVirtualUpdates(state, [] { return std::unique_ptr<LocalBase>(std::make_unique<LocalCounter>()); });
}
BENCHMARK(BM_InlinedVirtualUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ReadScriptFields(benchmark::State& state)
{
    SetUpEngine();
    MonoScriptCache* cache = GetOrCreateScriptCache(Counter::StaticClass(), 0, nullptr);
    RetainScriptCache(cache);
    Ref<Counter> source = System::New<Counter>();
    source->count = 12;
    source->speed = 2.5f;
    source->label = System::String::New("counter");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    WriteTransfer writer;
    writer.GetCache().Init(&sink);
    for (int i = 0; i < 100000; ++i)
        TransferScriptFieldsWrite(writer, source.Get(), Counter::StaticClass(), cache);
    writer.GetCache().Finish();
    std::vector<Ref<Counter>> targets;
    for (int i = 0; i < 100000; ++i)
        targets.push_back(System::NewUninitialized<Counter>());
    for (auto _ : state)
    {
        MemoryCacheReader input(bytes);
        ReadTransfer reader;
        reader.GetCache().Init(&input, 0, bytes.size());
        for (Ref<Counter>& target : targets)
            TransferScriptFieldsRead(reader, target.Get(), Counter::StaticClass(), cache);
        reader.GetCache().End();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(targets.size()));
    ReleaseScriptCache(cache);
}
BENCHMARK(BM_ReadScriptFields)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
