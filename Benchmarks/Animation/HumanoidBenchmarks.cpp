// The human pose on the sample humanoid rig (18 nodes, argument 0) and on the full rig of 54 human
// bones with fingers (argument 1): muscles to skeleton, and IK with four goals and the look-at,
// beside the plain local-to-global pass of the same skeleton they are measured against in the same
// run.

#include <benchmark/benchmark.h>

#include <cmath>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/HumanIK.h"
#include "Runtime/Animation/Core/HumanPoseOps.h"
#include "Runtime/Animation/Core/MuscleSpace.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Tools/AnimationData/HumanoidRig.h"

namespace
{
using namespace animcore;

struct Rig
{
    memory::ChainedAllocator allocator;
    AnimationData::HumanoidRig rig;
    const human::Human* human = nullptr;
    const skeleton::Skeleton* skeleton = nullptr;
    skeleton::SkeletonPose* local = nullptr;
    skeleton::SkeletonPose* global = nullptr;
    skeleton::SkeletonPose* scratch = nullptr;
    human::HumanPose pose;
    human::HumanPose applied;

    explicit Rig(bool full)
    {
        rig = full ? AnimationData::BuildFullHumanoidRig(allocator) : AnimationData::BuildHumanoidRig(allocator);
        human = rig.avatar->m_Human.Get();
        skeleton = human->m_Skeleton.Get();
        local = skeleton::CreateSkeletonPose(skeleton, allocator);
        global = skeleton::CreateSkeletonPose(skeleton, allocator);
        scratch = skeleton::CreateSkeletonPose(skeleton, allocator);
        human::HumanPoseInit(pose);
        human::HumanPoseInit(applied);
        pose.m_RootX.t = math::float4(0, 1.09f, 0, 0);
        for (int d = 0; d < human::kLastDoF; ++d)
            pose.m_DoFArray[uint32_t(d)] = 0.3f * std::sin(float(d));
        for (int d = 0; d < hand::kFingerDoFCount; ++d)
        {
            pose.m_LeftHandPose.m_DoFArray[uint32_t(d)] = 0.4f * std::sin(float(d));
            pose.m_RightHandPose.m_DoFArray[uint32_t(d)] = 0.4f * std::cos(float(d));
        }
    }
    void Goals(float t)
    {
        const float x[4] = {-0.15f, 0.15f, -0.45f, 0.45f}, y[4] = {0.1f, 0.15f, 1.2f, 1.25f};
        for (int g = 0; g < 4; ++g)
        {
            human::HumanGoal& goal = applied.m_GoalArray[uint32_t(g)];
            goal.m_X.t = math::float4(x[g], y[g], 0.2f * std::sin(t + float(g)), 0);
            goal.m_WeightT = 1;
            goal.m_WeightR = 0.5f;
            goal.m_HintT = math::float4(x[g], 0.6f, 0.5f, 0);
            goal.m_HintWeightT = 0.5f;
        }
        applied.m_LookAtPosition = math::float4(std::sin(t), 1.6f, 2, 0);
        applied.m_LookAtWeight = math::float4(0.5f, 0.3f, 0.8f, 1);
    }
};

Rig& TheRig(const benchmark::State& state)
{
    static Rig small(false);
    static Rig full(true);
    return state.range(0) != 0 ? full : small;
}

void BM_LocalToGlobal(benchmark::State& state)
{
    Rig& r = TheRig(state);
    skeleton::SkeletonPoseCopy(r.human->m_SkeletonPose.Get(), r.local);
    for (auto _ : state)
    {
        r.local->m_X[1].t.y += 1e-7f;
        skeleton::SkeletonPoseLocalToGlobal(*r.skeleton, *r.local, *r.global);
        benchmark::DoNotOptimize(r.global->m_X[r.skeleton->m_Count - 1].t.x);
    }
    state.SetItemsProcessed(state.iterations() * r.skeleton->m_Count);
}
BENCHMARK(BM_LocalToGlobal)->Arg(0)->Arg(1);

void BM_HumanPoseToSkeleton(benchmark::State& state)
{
    Rig& r = TheRig(state);
    float t = 0;
    for (auto _ : state)
    {
        r.pose.m_DoFArray[0] = 0.3f * std::sin(t += 0.01f);
        human::HumanPoseToSkeleton(*r.human, r.pose, nullptr, math::xform(), r.applied, *r.local, *r.global);
        benchmark::DoNotOptimize(r.local->m_X[r.skeleton->m_Count - 1].q.x);
    }
    state.SetItemsProcessed(state.iterations() * r.skeleton->m_Count);
}
BENCHMARK(BM_HumanPoseToSkeleton)->Arg(0)->Arg(1);

void BM_HumanIKFourGoalsAndLookAt(benchmark::State& state)
{
    Rig& r = TheRig(state);
    human::HumanPoseToSkeleton(*r.human, r.pose, nullptr, math::xform(), r.applied, *r.local, *r.global);
    skeleton::SkeletonPose* start = skeleton::CreateSkeletonPose(r.skeleton, r.allocator);
    skeleton::SkeletonPoseCopy(r.local, start);
    float t = 0;
    for (auto _ : state)
    {
        r.Goals(t += 0.01f);
        skeleton::SkeletonPoseCopy(start, r.local);
        skeleton::SkeletonPoseLocalToGlobal(*r.skeleton, *r.local, *r.global);
        human::HumanIK(*r.human, r.applied, *r.local, *r.global, *r.scratch);
        benchmark::DoNotOptimize(r.local->m_X[r.skeleton->m_Count - 1].q.x);
    }
    state.SetItemsProcessed(state.iterations() * r.skeleton->m_Count);
}
BENCHMARK(BM_HumanIKFourGoalsAndLookAt)->Arg(0)->Arg(1);
} // namespace

ZORVO_BENCHMARK_MAIN();
