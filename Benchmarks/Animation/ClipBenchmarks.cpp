// Clip sampling and the legacy component's update, each beside the plain loop it is measured
// against in the same run: 200 streamed curves against a cubic per curve, 200 dense curves against
// a lerp per curve, and 200 legacy components cross-fading two states of 20 position curves (60
// floats) against evaluating the same curves, blending and writing the positions by hand. Loading:
// a clip of 200 compressed rotation curves of 100 keys read from its stored bytes against reading
// the same keys from bytes as raw arrays, and a 100-bone avatar read binary and through its type
// tree (tolerant) against copying its stored bytes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Benchmarks/Support/AnimatorChains.h"
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Serialization/BlobWrite.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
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

// The clip sampled at 60 frames a second, looping over its second.
void SampleEveryFrame(benchmark::State& state, SampledClip& sampled)
{
    float t = 0;
    for (auto _ : state)
    {
        t = std::fmod(t + 1.0f / 60, 1.0f);
        SampleClip(*sampled.record.muscleClip->m_Clip, t, *sampled.memory, *sampled.output);
        benchmark::DoNotOptimize(sampled.output->values[kCurves - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}

void BM_SampleStreamedClip(benchmark::State& state)
{
    static SampledClip sampled(AnimationData::kStreamedForm);
    SampleEveryFrame(state, sampled);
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
    SampleEveryFrame(state, sampled);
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

void StartEngineOnce()
{
    static const bool started = (AnimatorChains::StartEngineWithManagers(), true);
    (void)started;
}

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
        StartEngineOnce();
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

// The scene of the Godot anchor (godot/anchor.gd): 1,000 objects of a 20-bone chain, each playing one
// looping clip of a position and a rotation curve per bone (11 keys), one frame of them per iteration.
struct AnchorWorld
{
    static constexpr int kObjects = 1000;
    std::vector<Animation*> components;
    AnimationClip* clip = nullptr;
    AnchorWorld()
    {
        StartEngineOnce();
        clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
        clip->SetName("Walk");
        clip->SetLegacy(true);
        clip->SetWrapMode(2);
        std::string path;
        for (int b = 0; b < kBones; ++b)
        {
            path += (b == 0 ? "" : "/") + std::string("B") + std::to_string(b);
            std::vector<float> times, degrees;
            std::vector<Vector3f> values;
            for (int k = 0; k <= 10; ++k)
            {
                times.push_back(float(k) / 10);
                values.push_back(Vector3f(0.1f * std::sin(float(k + b)), 0.1f * float(k), 0));
                degrees.push_back(17.2f * std::sin(float(k + b)));
            }
            clip->GetPositionCurves().push_back(AnimationData::MakeVector3Curve(path, times, values));
            clip->GetRotationCurves().push_back(AnimationData::MakeZRotationCurve(path, times, degrees));
        }
        clip->PostLoad(0);
        for (int c = 0; c < kObjects; ++c)
        {
            Zorvo::GameObject* go = CreateGameObjectWithComponents("Anchor", "Transform", "Animation", nullptr);
            Transform* parent = static_cast<Transform*>(go->GetTransform());
            for (int b = 0; b < kBones; ++b)
            {
                Transform* bone = static_cast<Transform*>(CreateGameObjectWithComponents(("B" + std::to_string(b)).c_str(), "Transform", nullptr)->GetTransform());
                bone->SetParent(parent);
                parent = bone;
            }
            Animation* a = static_cast<Animation*>(go->GetComponentDerivedFrom(ClassID_Animation));
            a->AddClip(clip, "Walk", INT32_MIN, INT32_MAX, false);
            a->Play("Walk", kStopSameLayer);
            components.push_back(a);
        }
    }
};

void BM_LegacyAnchorScene(benchmark::State& state)
{
    static AnchorWorld world;
    float t = 0;
    for (auto _ : state)
    {
        t = std::fmod(t + 1.0f / 60, 1.0f);
        for (Animation* a : world.components)
        {
            a->GetState("Walk")->SetTime(t);
            a->Sample();
        }
    }
    // Per bone, to set beside the anchor's figure.
    state.counters["per_bone"] = benchmark::Counter(double(state.iterations()) * AnchorWorld::kObjects * kBones,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LegacyAnchorScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Loading ----
constexpr int kLoadCurves = 200;
constexpr int kLoadKeys = 100;
constexpr int kAvatarBones = 100;

template<class Record>
std::vector<uint8_t> Stored(Record& record)
{
    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    return write.Bytes();
}

template<class T>
void ReadBinary(T& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.GetCache().Init(&source, 0, bytes.size());
    object.VirtualTransferRead(read);
    read.GetCache().End();
}

// 200 rotation curves of 100 keys over ten seconds, stored compressed.
const dynamic_array<uint8_t>& CompressedClipBytes()
{
    static dynamic_array<uint8_t> bytes = [] {
        AnimationData::AnimationClipRecord record;
        record.name = "Compressed";
        record.legacy = true;
        record.compressed = true;
        for (int c = 0; c < kLoadCurves; ++c)
        {
            std::vector<float> times, degrees;
            for (int k = 0; k < kLoadKeys; ++k)
            {
                times.push_back(float(k) / 10);
                degrees.push_back(90.0f * std::sin(0.05f * float(c) + 0.3f * float(k)));
            }
            record.rotationCurves.push_back(AnimationData::MakeZRotationCurve("B" + std::to_string(c), times, degrees));
        }
        std::vector<uint8_t> stored = Stored(record);
        dynamic_array<uint8_t> out(kMemTempAlloc);
        out.assign(stored.data(), stored.data() + stored.size());
        return out;
    }();
    return bytes;
}

void BM_LoadCompressedClip(benchmark::State& state)
{
    StartEngineOnce();
    const dynamic_array<uint8_t>& bytes = CompressedClipBytes();
    // Made, read and destroyed each time (pausing the timer costs more than destroying).
    size_t loaded = 0;
    for (auto _ : state)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
        ReadBinary(*clip, bytes);
        loaded = clip->GetRotationCurves().size();
        benchmark::DoNotOptimize(loaded);
        DestroyObjectChecked(clip);
    }
    if (loaded != size_t(kLoadCurves))
        state.SkipWithError("the clip did not load its curves");
    state.SetItemsProcessed(state.iterations() * kLoadCurves * kLoadKeys);
}
BENCHMARK(BM_LoadCompressedClip)->Unit(benchmark::kMicrosecond);

// The same keys (time, rotation, in and out slopes: 13 floats) read from bytes into one array per
// curve.
void BM_LoadRawKeyArrays(benchmark::State& state)
{
    constexpr size_t kKeyFloats = 13;
    std::vector<uint8_t> bytes(size_t(kLoadCurves) * kLoadKeys * kKeyFloats * sizeof(float) + size_t(kLoadCurves) * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 31);
    for (size_t c = 0; c < size_t(kLoadCurves); ++c)
    {
        const uint32_t count = kLoadKeys;
        std::memcpy(&bytes[c * (4 + kLoadKeys * kKeyFloats * sizeof(float))], &count, 4);
    }
    for (auto _ : state)
    {
        std::vector<std::vector<float>> curves(kLoadCurves);
        size_t at = 0;
        for (std::vector<float>& curve : curves)
        {
            uint32_t count = 0;
            std::memcpy(&count, &bytes[at], 4);
            at += 4;
            curve.resize(size_t(count) * kKeyFloats);
            std::memcpy(curve.data(), &bytes[at], curve.size() * sizeof(float));
            at += curve.size() * sizeof(float);
        }
        benchmark::DoNotOptimize(curves.back().back());
    }
    state.SetItemsProcessed(state.iterations() * kLoadCurves * kLoadKeys);
}
BENCHMARK(BM_LoadRawKeyArrays)->Unit(benchmark::kMicrosecond);

// A generic avatar of a 100-bone chain (no human), with or without the names of its bones and
// paths (199 strings), its stored bytes and type tree.
struct StoredAvatar
{
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
    TypeTree tree;
    explicit StoredAvatar(bool withNames)
    {
        StartEngineOnce();
        memory::ChainedAllocator allocator;
        skeleton::Skeleton* s = skeleton::CreateSkeleton(kAvatarBones, kAvatarBones, allocator);
        skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(s, allocator);
        skeleton::SkeletonPose* defaults = skeleton::CreateSkeletonPose(s, allocator);
        AnimationData::AvatarRecord record;
        record.name = "Chain";
        std::string path;
        for (int i = 0; i < kAvatarBones; ++i)
        {
            const std::string name = "B" + std::to_string(i);
            path = i == 0 ? std::string() : (i == 1 ? name : path + "/" + name);
            s->m_Node[i].m_ParentId = i - 1;
            s->m_Node[i].m_AxesId = i;
            s->m_ID[i] = i == 0 ? 0u : AnimationNameHash(path.c_str());
            pose->m_X[i].t = math::float4(0, 0.1f, 0, 0);
            if (!withNames)
                continue;
            record.names[AnimationNameHash(name.c_str())] = name;
            if (!path.empty())
                record.names[AnimationNameHash(path.c_str())] = path;
        }
        skeleton::SkeletonPoseCopy(pose, defaults);
        record.avatar = animation::CreateAvatarConstant(s, pose, defaults, nullptr, nullptr, -1, math::xform(), allocator);
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        BlobWrite write(blob, 0, -2);
        write.WriteRecord(*record.avatar, 16);
        record.avatarSize = uint32_t(blob.size());
        std::vector<uint8_t> stored = Stored(record);
        bytes.assign(stored.data(), stored.data() + stored.size());
        Avatar* avatar = static_cast<Avatar*>(ProduceObject(ClassID_Avatar, 0, kMemBaseObject, 0));
        TypeTreeBuildTransfer build(tree, 0);
        avatar->VirtualTransferTypeTree(build);
        DestroyObjectChecked(avatar);
    }
};

StoredAvatar& GetStoredAvatar(bool withNames)
{
    static StoredAvatar named(true);
    static StoredAvatar unnamed(false);
    return withNames ? named : unnamed;
}

void LoadAvatar(benchmark::State& state, bool tolerant)
{
    StoredAvatar& stored = GetStoredAvatar(state.range(0) != 0);
    // Made, read and destroyed each time (pausing the timer costs more than destroying).
    bool loaded = false;
    for (auto _ : state)
    {
        Avatar* avatar = static_cast<Avatar*>(ProduceObject(ClassID_Avatar, 0, kMemBaseObject, 0));
        if (tolerant)
        {
            MemoryCacheReader source(stored.bytes);
            TolerantReadTransfer read;
            read.SetupRead(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemTempAlloc);
            read.GetCache().Init(&source, 0, stored.bytes.size());
            avatar->VirtualTransferTolerantRead(read);
            read.GetCache().End();
        }
        else
            ReadBinary(*avatar, stored.bytes);
        loaded = avatar->GetAvatarSize() != 0 && avatar->GetAvatarConstant() != nullptr;
        benchmark::DoNotOptimize(loaded);
        DestroyObjectChecked(avatar);
    }
    if (!loaded)
        state.SkipWithError("the avatar did not load");
    state.SetBytesProcessed(state.iterations() * int64_t(stored.bytes.size()));
}
void BM_LoadAvatarBinary(benchmark::State& state) { LoadAvatar(state, false); }
BENCHMARK(BM_LoadAvatarBinary)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
void BM_LoadAvatarTolerant(benchmark::State& state) { LoadAvatar(state, true); }
BENCHMARK(BM_LoadAvatarTolerant)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CopyAvatarBytes(benchmark::State& state)
{
    StoredAvatar& stored = GetStoredAvatar(state.range(0) != 0);
    for (auto _ : state)
    {
        std::vector<uint8_t> copy(stored.bytes.size());
        std::memcpy(copy.data(), stored.bytes.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(stored.bytes.size()));
}
BENCHMARK(BM_CopyAvatarBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN();
