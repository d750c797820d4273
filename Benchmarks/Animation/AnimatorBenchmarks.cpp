// 1,000 animators of 20 bones each, playing dense rotation clips through their controllers (both
// passes of a frame), beside the plain loop it is measured against in the same run: per bone, two
// rotations interpolated, normalised and written to the transform.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Benchmarks/Support/AnimatorChains.h"
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int kAnimators = 1000;
constexpr int kBones = 20;

double gNow = 0;
double BenchClock() { return gNow; }

struct AnimatorWorld
{
    std::vector<Animator*> animators;
    std::vector<Transform*> bones;

    AnimatorWorld()
    {
        if (const char* workers = std::getenv("ZORVO_BENCH_WORKERS"))
            SetProcessorCountOverride(std::atoi(workers) + 1);
        if (!JobQueueExists())
            CreateJobQueue();
        SetPlatformTimeQuery(&BenchClock);
        AnimatorChains::StartEngineWithManagers();
        GetTimeManager().Update();

        AnimatorController* controller = AnimatorChains::IdleMoveChainController(kBones);
        for (int a = 0; a < kAnimators; ++a)
            animators.push_back(AnimatorChains::ChainAnimator("Character", controller, kBones, &bones));
    }

    // One frame of the player loop's animator part.
    void Frame()
    {
        gNow += 1.0 / 60.0;
        GetTimeManager().Update();
        PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
        hooks.directorBeginFrame();
        hooks.directorStage3();
        hooks.directorStage4();
    }
};

AnimatorWorld& World()
{
    static AnimatorWorld world;
    return world;
}

void BM_AnimatorFrame(benchmark::State& state)
{
    AnimatorWorld& world = World();
    const bool fading = state.range(0) != 0;
    int frame = 0;
    for (auto _ : state)
    {
        // Half of the animators start a cross-fade every 30 frames (it lasts 15): half of them blend.
        if (fading && frame % 30 == 0)
            for (int a = 0; a < kAnimators; a += 2)
                world.animators[size_t(a)]->GotoState(0, animcore::AnimationNameHash((frame / 30) % 2 == 0 ? "Base Layer.Move" : "Base Layer.Idle"),
                                                       0, 0.25f);
        world.Frame();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kAnimators * kBones);
}
BENCHMARK(BM_AnimatorFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The plain loop: per bone two rotations interpolated, normalised and written.
void BM_LerpNormaliseWrite(benchmark::State& state)
{
    AnimatorWorld& world = World();
    float t = 0;
    for (auto _ : state)
    {
        t += 0.01f;
        const float w = 0.5f + 0.5f * std::sin(t);
        for (Transform* bone : world.bones)
        {
            const float a = 0.2f * w, b = 0.6f * (1 - w);
            Quaternionf q(0, 0, a + b, 1 - 0.5f * (a * a + b * b));
            bone->SetLocalRotation(Normalize(q));
        }
    }
    state.SetItemsProcessed(state.iterations() * kAnimators * kBones);
}
BENCHMARK(BM_LerpNormaliseWrite)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN();
