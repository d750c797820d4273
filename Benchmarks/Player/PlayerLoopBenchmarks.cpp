// One player-loop frame with N behaviours whose update does nothing, on a virtual 60 Hz clock.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Startup/EngineStartup.h"

namespace
{
double gClock = 0;
double ReadClock() { return gClock; }

class EmptyBehaviour : public Behaviour
{
public:
    explicit EmptyBehaviour(int label) : Behaviour(label), node(this) {}
    int GetClassID() const override { return ClassID_Light; }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(node, 0); }
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(node); }
    void Update() override {}
    BehaviourListNode node;
};

void SetUpEngineOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    SetPlatformTimeQuery(&ReadClock);
    EngineStartup startup;
    startup.registerClasses = {&RegisterPlayerClassImplementations};
    StartEngine(startup);
    SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
}

void BM_PlayerLoopFrame(benchmark::State& state)
{
    SetUpEngineOnce();
    std::vector<EmptyBehaviour*> behaviours;
    for (int i = 0; i < state.range(0); ++i)
    {
        EmptyBehaviour* behaviour = static_cast<EmptyBehaviour*>(ConstructObject<EmptyBehaviour>(kMemBaseObject));
        behaviour->AddToManager();
        behaviours.push_back(behaviour);
    }
    for (auto _ : state)
    {
        gClock += 1.0 / 60.0;
        PlayerLoop();
    }
    for (EmptyBehaviour* behaviour : behaviours)
    {
        behaviour->RemoveFromManager();
        behaviour->~EmptyBehaviour();
        FreeObjectMemory(behaviour, kMemBaseObject);
    }
}
BENCHMARK(BM_PlayerLoopFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

ZORVO_BENCHMARK_MAIN()
