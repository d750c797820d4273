// 1,000 animators of 20 bones each, playing dense rotation clips through their controllers (both
// passes of a frame), beside the plain loop it is measured against in the same run: per bone, two
// rotations interpolated, normalised and written to the transform.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
constexpr int kAnimators = 1000;
constexpr int kBones = 20;

AnimationClip* ReadClip(AnimationData::AnimationClipRecord& record)
{
    memory::ChainedAllocator allocator;
    AnimationData::BuildMuscleClip(record, AnimationData::kDenseForm, allocator);
    record.muscleClip->m_LoopTime = true;
    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    std::vector<uint8_t>& bytes = write.Bytes();
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    MemoryCacheReader source(bytes.data(), bytes.size());
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    clip->VirtualTransferRead(read);
    read.GetCache().End();
    clip->PostLoad(0);
    return clip;
}

// A clip turning every bone of the chain about z between 0 and the given degrees and back.
AnimationClip* ChainClip(const char* name, float degrees)
{
    AnimationData::AnimationClipRecord record;
    record.name = name;
    record.sampleRate = 30;
    std::string path;
    for (int b = 0; b < kBones; ++b)
    {
        path += (b == 0 ? "" : "/") + std::string("B") + std::to_string(b);
        record.rotationCurves.push_back(AnimationData::MakeZRotationCurve(path, {0, 0.5f, 1}, {0, degrees, 0}));
    }
    return ReadClip(record);
}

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
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations, &RegisterAnimationClasses};
        startup.managerContext = false;
        StartEngine(startup);
        ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
        tags->ResetToDefaults();
        SetManagerInSlot(kTagManager, tags);
        SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
        GetTimeManager().Update();

        AnimationClip* idle = ChainClip("Idle", 20);
        AnimationClip* move = ChainClip("Move", 60);
        auto* controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(idle));
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(move));
        memory::ChainedAllocator chain;
        uint32_t size = 0;
        controller->SetControllerConstant(*AnimationData::MakeTriggeredIdleMoveController(chain, size));
        controller->PostLoad(0);
        for (int a = 0; a < kAnimators; ++a)
        {
            Zorvo::GameObject* go = CreateGameObjectWithComponents("Character", "Transform", "Animator", nullptr);
            Transform* parent = static_cast<Transform*>(go->GetTransform());
            for (int b = 0; b < kBones; ++b)
            {
                Transform* bone = static_cast<Transform*>(CreateGameObjectWithComponents(("B" + std::to_string(b)).c_str(), "Transform", nullptr)->GetTransform());
                bone->SetParent(parent);
                bones.push_back(bone);
                parent = bone;
            }
            Animator* animator = static_cast<Animator*>(go->GetComponentDerivedFrom(ClassID_Animator));
            animator->SetRuntimeAnimatorController(controller);
            animators.push_back(animator);
        }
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
