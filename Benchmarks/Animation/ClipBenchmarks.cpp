// Clip sampling and the legacy component's update, each beside the plain loop it is measured
// against in the same run: 200 streamed curves against a cubic per curve, 200 dense curves against
// a lerp per curve, and 200 legacy components cross-fading two states of 20 position curves (60
// floats) against evaluating the same curves, blending and writing the positions by hand.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"

namespace
{
using namespace animcore;
using namespace animcore::animation;
constexpr int kCurves = 200;
constexpr int kComponents = 200;
constexpr int kBones = 20;

// 200 float curves of 31 keys over a second, as a muscle clip in the given form.
struct SampledClip
{
    memory::ChainedAllocator allocator;
    AnimationData::AnimationClipRecord record;
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;
    explicit SampledClip(AnimationData::MuscleClipForm form)
    {
        record.name = "Sampled";
        record.sampleRate = 30;
        for (int c = 0; c < kCurves; ++c)
        {
            std::vector<AnimationData::KeyValue> keys;
            for (int k = 0; k <= 30; ++k)
                keys.push_back({float(k) / 30, std::sin(0.1f * float(c) + 0.7f * float(k))});
            record.floatCurves.push_back(AnimationData::MakeFloatCurve("", 0, "C" + std::to_string(c), keys));
        }
        AnimationData::BuildMuscleClip(record, form, allocator);
        const Clip& clip = *record.muscleClip->m_Clip;
        memory = CreateClipMemory(clip, ClipCurveCount(clip), allocator);
        output = CreateClipOutputOfCount(ClipCurveCount(clip), allocator);
    }
};

void BM_SampleStreamedClip(benchmark::State& state)
{
    static SampledClip sampled(AnimationData::kStreamedForm);
    float t = 0;
    for (auto _ : state)
    {
        t = std::fmod(t + 1.0f / 60, 1.0f);
        SampleClip(*sampled.record.muscleClip->m_Clip, t, *sampled.memory, *sampled.output);
        benchmark::DoNotOptimize(sampled.output->values[kCurves - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_SampleStreamedClip);

void BM_PlainCubicPerCurve(benchmark::State& state)
{
    std::vector<float> coefficients(size_t(kCurves) * 5 * 30), out(kCurves);
    for (size_t i = 0; i < coefficients.size(); ++i)
        coefficients[i] = std::sin(float(i));
    float t = 0;
    for (auto _ : state)
    {
        t = std::fmod(t + 1.0f / 60, 1.0f);
        const int segment = std::min(29, int(t * 30));
        for (int c = 0; c < kCurves; ++c)
        {
            const float* k = &coefficients[(size_t(c) * 30 + size_t(segment)) * 5];
            const float d = t - k[0];
            out[size_t(c)] = ((k[1] * d + k[2]) * d + k[3]) * d + k[4];
        }
        benchmark::DoNotOptimize(out[kCurves - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_PlainCubicPerCurve);

void BM_SampleDenseClip(benchmark::State& state)
{
    static SampledClip sampled(AnimationData::kDenseForm);
    float t = 0;
    for (auto _ : state)
    {
        t = std::fmod(t + 1.0f / 60, 1.0f);
        SampleClip(*sampled.record.muscleClip->m_Clip, t, *sampled.memory, *sampled.output);
        benchmark::DoNotOptimize(sampled.output->values[kCurves - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_SampleDenseClip);

void BM_PlainLerpPerCurve(benchmark::State& state)
{
    std::vector<float> frames(size_t(kCurves) * 31), out(kCurves);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = std::sin(float(i));
    float t = 0;
    for (auto _ : state)
    {
        t = std::fmod(t + 1.0f / 60, 1.0f);
        const float p = t * 30;
        const int i = std::min(29, int(p));
        const float u = p - float(i);
        const float* a = &frames[size_t(i) * kCurves];
        const float* b = a + kCurves;
        for (int c = 0; c < kCurves; ++c)
            out[size_t(c)] = a[c] + u * (b[c] - a[c]);
        benchmark::DoNotOptimize(out[kCurves - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_PlainLerpPerCurve);

// Legacy components: a chain of 20 bones below each, two looping states moving every bone.
struct LegacyWorld
{
    std::vector<Animation*> components;
    std::vector<std::vector<Transform*>> bones;
    AnimationClip* clips[2] = {nullptr, nullptr};

    static AnimationClip* ChainClip(const char* name, float height)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
        clip->SetName(name);
        clip->SetLegacy(true);
        clip->SetWrapMode(2);
        std::string path;
        for (int b = 0; b < kBones; ++b)
        {
            path += (b == 0 ? "" : "/") + std::string("B") + std::to_string(b);
            std::vector<float> times;
            std::vector<Vector3f> values;
            for (int k = 0; k <= 10; ++k)
            {
                times.push_back(float(k) / 10);
                values.push_back(Vector3f(0.1f * std::sin(float(k + b)), height + 0.1f * float(k), 0));
            }
            clip->GetPositionCurves().push_back(AnimationData::MakeVector3Curve(path, times, values));
        }
        clip->PostLoad(0);
        return clip;
    }

    LegacyWorld()
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations, &RegisterAnimationClasses};
        startup.managerContext = false;
        StartEngine(startup);
        ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
        tags->ResetToDefaults();
        SetManagerInSlot(kTagManager, tags);
        SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
        clips[0] = ChainClip("Walk", 0);
        clips[1] = ChainClip("Run", 1);
        for (int c = 0; c < kComponents; ++c)
        {
            Zorvo::GameObject* go = CreateGameObjectWithComponents("Legacy", "Transform", "Animation", nullptr);
            Transform* parent = static_cast<Transform*>(go->GetTransform());
            bones.emplace_back();
            for (int b = 0; b < kBones; ++b)
            {
                Transform* bone = static_cast<Transform*>(CreateGameObjectWithComponents(("B" + std::to_string(b)).c_str(), "Transform", nullptr)->GetTransform());
                bone->SetParent(parent);
                bones.back().push_back(bone);
                parent = bone;
            }
            Animation* a = static_cast<Animation*>(go->GetComponentDerivedFrom(ClassID_Animation));
            for (AnimationClip* clip : clips)
                a->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
            for (const char* name : {"Walk", "Run"})
            {
                AnimationState* s = a->GetState(name);
                s->SetEnabled(true);
                s->SetWeight(0.5f);
            }
            components.push_back(a);
        }
    }
};

LegacyWorld& Legacy()
{
    static LegacyWorld world;
    return world;
}

void BM_LegacyTwoStates(benchmark::State& state)
{
    LegacyWorld& world = Legacy();
    float t = 0;
    for (auto _ : state)
    {
        t = std::fmod(t + 1.0f / 60, 1.0f);
        for (Animation* a : world.components)
        {
            a->GetState("Walk")->SetTime(t);
            a->GetState("Run")->SetTime(t);
            a->Sample();
        }
    }
    state.SetItemsProcessed(state.iterations() * kComponents * kBones * 3);
}
BENCHMARK(BM_LegacyTwoStates)->Unit(benchmark::kMillisecond);

void BM_PlainCurvesBlendAndWrite(benchmark::State& state)
{
    LegacyWorld& world = Legacy();
    float t = 0;
    for (auto _ : state)
    {
        t = std::fmod(t + 1.0f / 60, 1.0f);
        for (size_t c = 0; c < world.components.size(); ++c)
            for (int b = 0; b < kBones; ++b)
            {
                const Vector3f a = world.clips[0]->GetPositionCurves()[size_t(b)].curve.EvaluateClamp(t);
                const Vector3f r = world.clips[1]->GetPositionCurves()[size_t(b)].curve.EvaluateClamp(t);
                world.bones[c][size_t(b)]->SetLocalPosition(a * 0.5f + r * 0.5f);
            }
    }
    state.SetItemsProcessed(state.iterations() * kComponents * kBones * 3);
}
BENCHMARK(BM_PlainCurvesBlendAndWrite)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN();
