#include "Tools/AnimationData/AnimationDataBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/HumanPoseOps.h"
#include "Runtime/Animation/Core/MuscleSpace.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Tools/AnimationData/HumanoidRig.h"
#include "Runtime/Animation/Core/StateMachine.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/BlobWrite.h"

namespace AnimationData
{
namespace
{
// Catmull-Rom slopes inside, the slope of the first and last segment at the ends.
std::vector<float> Slopes(const std::vector<float>& times, const std::vector<float>& values)
{
    const size_t n = times.size();
    std::vector<float> slopes(n, 0.0f);
    for (size_t i = 1; i + 1 < n; ++i)
        slopes[i] = (values[i + 1] - values[i - 1]) / (times[i + 1] - times[i - 1]);
    if (n >= 2)
    {
        slopes[0] = (values[1] - values[0]) / (times[1] - times[0]);
        slopes[n - 1] = (values[n - 1] - values[n - 2]) / (times[n - 1] - times[n - 2]);
    }
    return slopes;
}
} // namespace

AnimationCurve SmoothCurve(const std::vector<KeyValue>& keys)
{
    std::vector<float> times, values;
    for (const KeyValue& k : keys)
    {
        times.push_back(k.time);
        values.push_back(k.value);
    }
    std::vector<float> slopes = Slopes(times, values);
    AnimationCurve curve;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        Keyframe key(times[i], values[i]);
        key.inSlope = key.outSlope = slopes[i];
        curve.AddKey(key);
    }
    return curve;
}

Vector3Curve MakeVector3Curve(const std::string& path, const std::vector<float>& times, const std::vector<Vector3f>& values)
{
    Vector3Curve record;
    record.path = path;
    std::vector<float> xs, ys, zs;
    for (const Vector3f& v : values)
    {
        xs.push_back(v.x);
        ys.push_back(v.y);
        zs.push_back(v.z);
    }
    std::vector<float> sx = Slopes(times, xs), sy = Slopes(times, ys), sz = Slopes(times, zs);
    for (size_t i = 0; i < times.size(); ++i)
    {
        KeyframeTpl<Vector3f> key(times[i], values[i]);
        key.inSlope = key.outSlope = Vector3f(sx[i], sy[i], sz[i]);
        record.curve.AddKey(key);
    }
    return record;
}

QuaternionCurve MakeZRotationCurve(const std::string& path, const std::vector<float>& times, const std::vector<float>& degrees)
{
    std::vector<Quaternionf> rotations;
    for (float d : degrees)
    {
        const float half = d * 3.14159265f / 360.0f;
        rotations.emplace_back(0.0f, 0.0f, std::sin(half), std::cos(half));
    }
    return MakeRotationCurve(path, times, rotations);
}

QuaternionCurve MakeRotationCurve(const std::string& path, const std::vector<float>& times, const std::vector<Quaternionf>& rotations)
{
    QuaternionCurve record;
    record.path = path;
    std::vector<float> components[4];
    Quaternionf previous(0, 0, 0, 1);
    for (size_t i = 0; i < rotations.size(); ++i)
    {
        Quaternionf q = rotations[i];
        if (i > 0 && Dot(q, previous) < 0)
            q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
        previous = q;
        components[0].push_back(q.x);
        components[1].push_back(q.y);
        components[2].push_back(q.z);
        components[3].push_back(q.w);
    }
    std::vector<float> slopes[4];
    for (int c = 0; c < 4; ++c)
        slopes[c] = Slopes(times, components[c]);
    for (size_t i = 0; i < times.size(); ++i)
    {
        KeyframeTpl<Quaternionf> key(times[i], Quaternionf(components[0][i], components[1][i], components[2][i], components[3][i]));
        key.inSlope = key.outSlope = Quaternionf(slopes[0][i], slopes[1][i], slopes[2][i], slopes[3][i]);
        record.curve.AddKey(key);
    }
    return record;
}

FloatCurve MakeFloatCurve(const std::string& path, int classID, const std::string& attribute, const std::vector<KeyValue>& keys)
{
    FloatCurve record;
    record.path = path;
    record.classID = classID;
    record.attribute = attribute;
    record.curve = SmoothCurve(keys);
    return record;
}

AnimationEvent MakeEvent(float time, const std::string& function, const std::string& data, float floatParameter, int32_t intParameter)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    event.data = data;
    event.floatParameter = floatParameter;
    event.intParameter = intParameter;
    return event;
}

namespace
{
// One curve of a muscle clip and the binding it belongs to (transform parts take 3 or 4 curves).
struct MuscleChannel
{
    AnimationCurve curve;
    std::string attribute; // animator value name of a float curve
};

template<class T, class Get>
void AppendComponents(const AnimationCurveTpl<T>& source, int count, Get get, std::vector<MuscleChannel>& out)
{
    for (int c = 0; c < count; ++c)
    {
        MuscleChannel channel;
        for (int k = 0; k < source.GetKeyCount(); ++k)
        {
            const KeyframeTpl<T>& key = source.GetKey(k);
            Keyframe component(key.time, get(key.value, c));
            component.inSlope = get(key.inSlope, c);
            component.outSlope = get(key.outSlope, c);
            channel.curve.AddKey(component);
        }
        out.push_back(channel);
    }
}
} // namespace

namespace
{
// A float curve's property that a custom binding registered for its class (or a base class) serves,
// such as a renderer's "material._Color.r": the binding's kind and its attribute go into the record.
// False when none serves it: the curve names a serialized field.
bool GenerateCustomBinding(const std::string& attribute, GenericBindingRecord& generic)
{
    for (int classID = generic.classID; classID > 0; classID = GetSuperClassID(classID))
        for (int kind = 20; kind <= 24; ++kind)
        {
            IAnimationBinding* custom = FindCustomAnimationBinding(classID, kind);
            GenericBinding binding;
            binding.path = generic.path;
            binding.classID = generic.classID;
            if (custom == nullptr || !custom->GenerateBinding(attribute, false, binding))
                continue;
            generic.attribute = binding.attribute;
            generic.customType = uint8_t(kind);
            return true;
        }
    return false;
}
} // namespace

void BuildMuscleClip(AnimationClipRecord& clip, MuscleClipForm form, memory::ChainedAllocator& allocator)
{
    using namespace animcore;
    using namespace animcore::animation;
    ClipMuscleConstant* constant = memory::AllocateDefault<ClipMuscleConstant>(allocator);
    Clip* data = memory::AllocateDefault<Clip>(allocator);
    constant->m_Clip.Set(data);
    // Transform curves first (one binding each, a curve per component), then the float curves.
    std::vector<MuscleChannel> channels;
    std::vector<GenericBindingRecord> generics;
    auto transformBinding = [&](const std::string& path, uint32_t part) {
        GenericBindingRecord generic;
        generic.path = AnimationNameHash(path.c_str());
        generic.attribute = part;
        generic.classID = uint16_t(ClassID_Transform);
        generics.push_back(generic);
    };
    auto vectorComponent = [](const Vector3f& v, int c) { return c == 0 ? v.x : (c == 1 ? v.y : v.z); };
    auto quaternionComponent = [](const Quaternionf& q, int c) { return c == 0 ? q.x : (c == 1 ? q.y : (c == 2 ? q.z : q.w)); };
    for (const Vector3Curve& c : clip.positionCurves)
    {
        transformBinding(c.path, 1);
        AppendComponents(c.curve, 3, vectorComponent, channels);
    }
    for (const QuaternionCurve& c : clip.rotationCurves)
    {
        transformBinding(c.path, 2);
        AppendComponents(c.curve, 4, quaternionComponent, channels);
    }
    for (const Vector3Curve& c : clip.scaleCurves)
    {
        transformBinding(c.path, 3);
        AppendComponents(c.curve, 3, vectorComponent, channels);
    }
    for (const FloatCurve& c : clip.floatCurves)
    {
        channels.push_back({c.curve, c.attribute});
        // A curve on the animator (or without a class) drives a controller parameter; others a field.
        GenericBindingRecord generic;
        generic.attribute = AnimationNameHash(c.attribute.c_str());
        generic.classID = uint16_t(c.classID != 0 ? c.classID : ClassID_Animator);
        if (generic.classID != ClassID_Animator)
        {
            generic.path = AnimationNameHash(c.path.c_str());
            GenerateCustomBinding(c.attribute, generic);
        }
        else if (const int32_t builtin = MuscleCurveIndexFromId(generic.attribute); builtin >= 0)
        {
            // A built-in curve (root, goals, muscles): the clip evaluation reads it by its index.
            generic.customType = 8;
            constant->m_IndexArray[uint32_t(builtin)] = int32_t(channels.size() - 1);
        }
        generics.push_back(generic);
    }
    const uint32_t curveCount = uint32_t(channels.size());
    float start = std::numeric_limits<float>::infinity(), stop = -std::numeric_limits<float>::infinity();
    for (MuscleChannel& c : channels)
    {
        std::pair<float, float> range = c.curve.GetRange();
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    }
    if (!(start <= stop))
        start = 0, stop = 1;
    constant->m_StartTime = start;
    constant->m_StopTime = stop;
    if (form == kStreamedForm)
    {
        // One frame per distinct key time, with the cubic of every curve's segment that starts there;
        // the last frame lies beyond any sampled time and holds each curve's final value.
        std::vector<float> times;
        for (MuscleChannel& c : channels)
            for (int k = 0; k + 1 < c.curve.GetKeyCount(); ++k)
                times.push_back(c.curve.GetKey(k).time);
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        std::vector<uint32_t> words;
        auto word = [](float f) {
            uint32_t w;
            std::memcpy(&w, &f, 4);
            return w;
        };
        for (float t : times)
        {
            size_t countAt = words.size() + 1;
            words.push_back(word(t));
            words.push_back(0);
            for (uint32_t i = 0; i < curveCount; ++i)
            {
                AnimationCurve& curve = channels[i].curve;
                for (int k = 0; k + 1 < curve.GetKeyCount(); ++k)
                {
                    const Keyframe& a = curve.GetKey(k);
                    const Keyframe& b = curve.GetKey(k + 1);
                    if (a.time != t)
                        continue;
                    const float dt = b.time - a.time;
                    const float dv = b.value - a.value;
                    const float c3 = a.value, c2 = a.outSlope;
                    const float c1 = (3 * dv / dt - 2 * a.outSlope - b.inSlope) / dt;
                    const float c0 = (a.outSlope + b.inSlope - 2 * dv / dt) / (dt * dt);
                    words.insert(words.end(), {i, word(c0), word(c1), word(c2), word(c3)});
                    ++words[countAt];
                }
            }
            if (words[countAt] == 0)
                words.resize(countAt - 1);
        }
        const size_t countAt = words.size() + 1;
        words.push_back(word(std::numeric_limits<float>::max()));
        words.push_back(curveCount);
        for (uint32_t i = 0; i < curveCount; ++i)
        {
            AnimationCurve& curve = channels[i].curve;
            const float last = curve.GetKeyCount() > 0 ? curve.GetKey(curve.GetKeyCount() - 1).value : 0.0f;
            words.insert(words.end(), {i, 0, 0, 0, word(last)});
        }
        if (curveCount == 0)
            words.resize(countAt - 1);
        data->m_StreamedClip.curveCount = curveCount;
        data->m_StreamedClip.m_DataCount = uint32_t(words.size());
        uint32_t* stored = memory::AllocateArray<uint32_t>(allocator, words.size());
        std::copy(words.begin(), words.end(), stored);
        data->m_StreamedClip.data.Set(stored);
    }
    else if (form == kDenseForm)
    {
        const float rate = clip.sampleRate;
        const int32_t frames = int32_t(std::floor((stop - start) * rate)) + 1;
        data->m_DenseClip.m_FrameCount = frames;
        data->m_DenseClip.m_CurveCount = curveCount;
        data->m_DenseClip.m_SampleRate = rate;
        data->m_DenseClip.m_BeginTime = start;
        data->m_DenseClip.m_SampleCount = uint32_t(frames) * curveCount;
        float* samples = memory::AllocateArray<float>(allocator, data->m_DenseClip.m_SampleCount);
        for (int32_t f = 0; f < frames; ++f)
            for (uint32_t i = 0; i < curveCount; ++i)
                samples[size_t(f) * curveCount + i] = channels[i].curve.EvaluateClamp(start + float(f) / rate);
        data->m_DenseClip.m_SampleArray.Set(samples);
    }
    else
    {
        data->m_ConstantClip.m_DataCount = curveCount;
        float* values = memory::AllocateArray<float>(allocator, curveCount);
        for (uint32_t i = 0; i < curveCount; ++i)
            values[i] = channels[i].curve.GetKeyCount() > 0 ? channels[i].curve.GetKey(0).value : 0.0f;
        data->m_ConstantClip.data.Set(values);
    }
    // Every curve's first and last value, and the root and feet where the clip starts.
    ValueDelta* deltas = memory::AllocateArray<ValueDelta>(allocator, curveCount);
    for (uint32_t i = 0; i < curveCount; ++i)
    {
        deltas[i].m_Start = channels[i].curve.EvaluateClamp(start);
        deltas[i].m_Stop = channels[i].curve.EvaluateClamp(stop);
    }
    constant->m_ValueArrayDeltaCount = curveCount;
    constant->m_ValueArrayDelta.Set(deltas);
    auto startX = [&](int first) {
        float v[7];
        for (int k = 0; k < 7; ++k)
        {
            const int32_t index = constant->m_IndexArray[uint32_t(first + k)];
            v[k] = index >= 0 ? deltas[index].m_Start : (k == 6 ? 1.0f : 0.0f);
        }
        const float length = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5] + v[6] * v[6]);
        math::xform x;
        x.t = math::float4(v[0], v[1], v[2], 0);
        if (length > 0)
            x.q = math::float4(v[3] / length, v[4] / length, v[5] / length, v[6] / length);
        return x;
    };
    constant->m_StartX = startX(7);
    constant->m_LeftFootStartX = startX(14);
    constant->m_RightFootStartX = startX(21);
    // Each float curve drives the animator value named by its attribute; transform curves their part.
    ValueArrayConstant* binding = memory::AllocateDefault<ValueArrayConstant>(allocator);
    binding->m_Count = curveCount;
    ValueConstant* values = memory::AllocateArray<ValueConstant>(allocator, curveCount);
    for (uint32_t i = 0; i < curveCount; ++i)
    {
        values[i].m_ID = AnimationNameHash(channels[i].attribute.c_str());
        values[i].m_Type = kFloatType;
        values[i].m_Index = i;
    }
    clip.bindings.genericBindings = generics;
    binding->m_ValueArray.Set(values);
    data->m_Binding.Set(binding);
    // The stored size: the blob of the whole constant.
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWrite write(blob, 0, -2);
    write.WriteRecord(*constant, 16);
    clip.muscleClipSize = uint32_t(blob.size());
    clip.muscleClip = constant;
    clip.legacy = false;
}

std::vector<AnimationClipRecord> MakeSampleSceneClips(const std::string& path)
{
    std::vector<AnimationClipRecord> clips(3);
    // Rise: half a second up from y -3 to -1.5, a quarter turn and from dark to bright red.
    AnimationClipRecord& rise = clips[0];
    rise.name = "Rise";
    rise.wrapMode = 1;
    rise.positionCurves.push_back(MakeVector3Curve(path, {0, 0.5f}, {Vector3f(0, -3, 8), Vector3f(0, -1.5f, 8)}));
    rise.rotationCurves.push_back(MakeZRotationCurve(path, {0, 0.5f}, {0, 90}));
    rise.floatCurves.push_back(MakeFloatCurve(path, ClassID_Material, "_Color.r", {{0, 0.2f}, {0.5f, 1.0f}}));
    rise.events.push_back(MakeEvent(0.25f, "OnRiseHalfway", "rise", 0.5f));
    // Bob: a loop of one second up and down about y -1.5, with a beat event in the middle.
    AnimationClipRecord& bob = clips[1];
    bob.name = "Bob";
    bob.wrapMode = 2;
    bob.positionCurves.push_back(
        MakeVector3Curve(path, {0, 0.5f, 1}, {Vector3f(0, -1.5f, 8), Vector3f(0, -1.0f, 8), Vector3f(0, -1.5f, 8)}));
    bob.rotationCurves.push_back(MakeZRotationCurve(path, {0, 1}, {90, 90}));
    bob.events.push_back(MakeEvent(0.5f, "OnBeat", "bob"));
    // Sway: a loop turning 30 degrees to either side while keeping its place.
    AnimationClipRecord& sway = clips[2];
    sway.name = "Sway";
    sway.wrapMode = 2;
    sway.positionCurves.push_back(MakeVector3Curve(path, {0, 1}, {Vector3f(0, -1.5f, 8), Vector3f(0, -1.5f, 8)}));
    sway.rotationCurves.push_back(MakeZRotationCurve(path, {0, 0.5f, 1}, {60, 120, 60}));
    sway.floatCurves.push_back(MakeFloatCurve(path, ClassID_Material, "_Color.g", {{0, 0.6f}, {0.5f, 0.2f}, {1, 0.6f}}));
    return clips;
}

std::vector<AnimationClipRecord> MakeSampleCharacterClips(const std::string& upperPath, const std::string& lowerPath,
                                                          memory::ChainedAllocator& allocator)
{
    std::vector<AnimationClipRecord> clips(2);
    AnimationClipRecord& idle = clips[0];
    idle.name = "Idle";
    idle.positionCurves.push_back(MakeVector3Curve(upperPath, {0, 0.5f, 1}, {Vector3f(0, 1, 0), Vector3f(0, 1.2f, 0), Vector3f(0, 1, 0)}));
    idle.rotationCurves.push_back(MakeZRotationCurve(upperPath, {0, 1}, {0, 0}));
    idle.rotationCurves.push_back(MakeZRotationCurve(lowerPath, {0, 1}, {0, 0}));
    AnimationClipRecord& move = clips[1];
    move.name = "Move";
    move.positionCurves.push_back(MakeVector3Curve(upperPath, {0, 0.5f, 1}, {Vector3f(0, 1, 0), Vector3f(0, 1.4f, 0), Vector3f(0, 1, 0)}));
    // Leaning forward all the way through its swing, so that every moment of it shows.
    move.rotationCurves.push_back(MakeZRotationCurve(upperPath, {0, 0.5f, 1}, {15, 40, 15}));
    move.rotationCurves.push_back(MakeZRotationCurve(lowerPath, {0, 0.5f, 1}, {30, 65, 30}));
    for (AnimationClipRecord& clip : clips)
    {
        clip.sampleRate = 30;
        BuildMuscleClip(clip, kStreamedForm, allocator);
        clip.muscleClip->m_LoopTime = true;
    }
    return clips;
}

AvatarRecord MakeHumanoidAvatar(memory::ChainedAllocator& allocator)
{
    using animcore::AnimationNameHash;
    HumanoidRig rig = BuildHumanoidRig(allocator);
    AvatarRecord record;
    record.name = "Humanoid";
    record.avatar = rig.avatar;
    for (size_t i = 0; i < rig.names.size(); ++i)
    {
        record.names[AnimationNameHash(rig.names[i].c_str())] = rig.names[i];
        if (!rig.paths[i].empty())
            record.names[AnimationNameHash(rig.paths[i].c_str())] = rig.paths[i];
    }
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWrite write(blob, 0, -2);
    write.WriteRecord(*rig.avatar, 16);
    record.avatarSize = uint32_t(blob.size());
    return record;
}

AnimationClipRecord MakeHumanoidWalkClip(memory::ChainedAllocator& allocator)
{
    using namespace animcore;
    HumanoidRig rig = BuildHumanoidRig(allocator);
    const human::Human& h = *rig.avatar->m_Human;
    const skeleton::Skeleton& s = *h.m_Skeleton;
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(&s, allocator);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(&s, allocator);
    // The body root of the rest pose: the pose's root at its height keeps the hips where the rig has them.
    skeleton::SkeletonPoseLocalToGlobal(s, *h.m_SkeletonPose, *global);
    const float bodyHeight = human::HumanComputeBodyRoot(h, *global).t.y;

    struct MuscleKeys
    {
        const char* name;
        float swing; // added at a quarter, taken away at three quarters
        float rest = 0;
    };
    const MuscleKeys muscles[] = {
        {"Left Upper Leg Front-Back", 0.4f}, {"Right Upper Leg Front-Back", -0.4f}, {"Left Lower Leg Stretch", 0.3f},
        {"Right Lower Leg Stretch", -0.3f},  {"Left Arm Front-Back", 0.4f},         {"Right Arm Front-Back", 0.4f},
        {"Left Arm Down-Up", 0, -0.9f},      {"Right Arm Down-Up", 0, -0.9f},
        {"Spine Twist Left-Right", 0.2f},
    };
    const float times[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    const float shares[5] = {0, 1, 0, -1, 0};
    AnimationClipRecord clip;
    clip.name = "Walk";
    clip.sampleRate = 30;
    clip.floatCurves.push_back(MakeFloatCurve("", ClassID_Animator, "RootT.y", {{0, bodyHeight}, {1, bodyHeight}}));
    clip.floatCurves.push_back(MakeFloatCurve("", ClassID_Animator, "RootQ.w", {{0, 1}, {1, 1}}));
    for (const MuscleKeys& m : muscles)
    {
        std::vector<KeyValue> keys;
        for (int k = 0; k < 5; ++k)
            keys.push_back({times[k], m.rest + m.swing * shares[k]});
        clip.floatCurves.push_back(MakeFloatCurve("", ClassID_Animator, m.name, keys));
    }
    // The feet goals: where the muscles put the feet, relative to the body, in the feet's axes.
    const char* goalNames[2] = {"LeftFoot", "RightFoot"};
    const int feet[2] = {kRigLeftFoot, kRigRightFoot};
    std::vector<KeyValue> goalKeys[2][7];
    for (int k = 0; k < 5; ++k)
    {
        human::HumanPose pose, applied;
        human::HumanPoseInit(pose);
        human::HumanPoseInit(applied);
        pose.m_RootX.t = math::float4(0, bodyHeight, 0, 0);
        for (const MuscleKeys& m : muscles)
            for (int d = 0; d < human::kLastDoF; ++d)
                if (std::strcmp(HumanMuscleName(d), m.name) == 0)
                    pose.m_DoFArray[uint32_t(d)] = m.rest + m.swing * shares[k];
        human::HumanPoseToSkeleton(h, pose, nullptr, math::xform(), applied, *local, *global);
        skeleton::SkeletonPoseLocalToGlobal(s, *local, *global);
        for (int f = 0; f < 2; ++f)
        {
            const math::xform& foot = global->m_X[uint32_t(feet[f])];
            const math::float4 post = s.m_AxesArray[uint32_t(s.m_Node[feet[f]].m_AxesId)].m_PostQ;
            const math::float4 q = xform_ops::QuatNormalize(xform_ops::QuatMul(foot.q, post));
            const float values[7] = {foot.t.x, foot.t.y - bodyHeight, foot.t.z, q.x, q.y, q.z, q.w};
            for (int c = 0; c < 7; ++c)
                goalKeys[f][c].push_back({times[k], values[c]});
        }
    }
    const char* components[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
    for (int f = 0; f < 2; ++f)
        for (int c = 0; c < 7; ++c)
            clip.floatCurves.push_back(MakeFloatCurve("", ClassID_Animator, std::string(goalNames[f]) + components[c], goalKeys[f][c]));
    BuildMuscleClip(clip, kStreamedForm, allocator);
    clip.muscleClip->m_LoopTime = true;
    clip.wrapMode = 2;
    return clip;
}

namespace
{
template<class T>
void FillArray(animcore::OffsetPtrArray<T>& array, size_t count, memory::Allocator& allocator)
{
    array.m_Count = uint32_t(count);
    OffsetPtr<T>* pointers = memory::AllocateArray<OffsetPtr<T>>(allocator, count);
    for (size_t i = 0; i < count; ++i)
        pointers[i].Set(memory::AllocateDefault<T>(allocator));
    array.m_Data.Set(pointers);
}
} // namespace

animcore::animation::ControllerConstant* MakeTriggeredIdleMoveController(memory::Allocator& a, uint32_t& size)
{
    TriggeredState move{"Move", 1, true, "Go", false};
    move.blend = 0.25f;
    return MakeTriggeredStatesController(a, {{"Idle", 0, true, "", false}, move}, {{"Go", animcore::kTriggerType}}, size);
}

animcore::animation::ControllerConstant* MakeTriggeredStatesController(memory::Allocator& a, const std::vector<TriggeredState>& states,
                                                                       const std::vector<ControllerParameter>& parameters, uint32_t& size)
{
    std::vector<ControllerState> built;
    for (uint32_t s = 0; s < states.size(); ++s)
    {
        const TriggeredState& wanted = states[s];
        ControllerState& state = built.emplace_back();
        state.name = wanted.name;
        state.clip = wanted.clip;
        state.loop = wanted.loop;
        if (s == 0)
            for (uint32_t d = 1; d < states.size(); ++d)
                state.transitions.push_back({d, {{animcore::animation::kConditionModeIf, states[d].trigger, 0}}, states[d].blend, false, 0.9f});
        else if (wanted.returns)
            state.transitions.push_back({0, {}, 0, true, 1});
    }
    return MakeStatesController(a, built, {}, parameters, size);
}

animcore::animation::ControllerConstant* MakeStatesController(memory::Allocator& a, const std::vector<ControllerState>& states,
                                                              const std::vector<StateTransition>& anyState,
                                                              const std::vector<ControllerParameter>& parameters, uint32_t& size)
{
    using namespace animcore;
    using namespace animcore::animation;
    ControllerConstant* c = memory::AllocateDefault<ControllerConstant>(a);
    FillArray(c->m_LayerArray, 1, a);
    c->m_LayerArray[0].m_DefaultWeight = 1;
    c->m_LayerArray[0].m_Binding = AnimationNameHash("Base Layer");
    FillArray(c->m_StateMachineArray, 1, a);
    StateMachineConstant& machine = c->m_StateMachineArray[0];
    machine.m_MotionSetCount = 1;
    FillArray(machine.m_StateConstantArray, states.size(), a);
    auto fill = [&](TransitionConstant& t, const StateTransition& wanted) {
        t.m_DestinationState = wanted.destination;
        t.m_TransitionDuration = wanted.duration;
        t.m_HasExitTime = wanted.hasExitTime;
        t.m_ExitTime = wanted.exitTime;
        FillArray(t.m_ConditionConstantArray, wanted.conditions.size(), a);
        for (size_t k = 0; k < wanted.conditions.size(); ++k)
        {
            ConditionConstant& condition = t.m_ConditionConstantArray[uint32_t(k)];
            condition.m_ConditionMode = wanted.conditions[k].mode;
            condition.m_EventID = AnimationNameHash(wanted.conditions[k].parameter.c_str());
            condition.m_EventThreshold = wanted.conditions[k].threshold;
        }
    };
    for (uint32_t s = 0; s < states.size(); ++s)
    {
        const ControllerState& wanted = states[s];
        StateConstant& state = machine.m_StateConstantArray[s];
        state.m_NameID = AnimationNameHash(wanted.name.c_str());
        state.m_PathID = AnimationNameHash(("Base Layer." + wanted.name).c_str());
        state.m_FullPathID = state.m_PathID;
        state.m_TagID = wanted.tag.empty() ? 0 : AnimationNameHash(wanted.tag.c_str());
        state.m_Speed = wanted.speed;
        state.m_Loop = wanted.loop;
        state.m_BlendTreeConstantIndexCount = 1;
        state.m_BlendTreeConstantIndexArray.Set(memory::AllocateArray<int32_t>(a, 1));
        state.m_BlendTreeConstantIndexArray[0] = 0;
        FillArray(state.m_BlendTreeConstantArray, 1, a);
        BlendTreeConstant& tree = state.m_BlendTreeConstantArray[0];
        FillArray(tree.m_NodeArray, 1, a);
        tree.m_NodeArray[0].m_ClipID = wanted.clip;
        tree.m_NodeArray[0].m_Duration = 1;
        FillArray(state.m_TransitionConstantArray, wanted.transitions.size(), a);
        for (size_t t = 0; t < wanted.transitions.size(); ++t)
            fill(state.m_TransitionConstantArray[uint32_t(t)], wanted.transitions[t]);
    }
    FillArray(machine.m_AnyStateTransitionConstantArray, anyState.size(), a);
    for (size_t t = 0; t < anyState.size(); ++t)
        fill(machine.m_AnyStateTransitionConstantArray[uint32_t(t)], anyState[t]);
    ValueArrayConstant* values = memory::AllocateDefault<ValueArrayConstant>(a);
    values->m_Count = uint32_t(parameters.size());
    values->m_ValueArray.Set(memory::AllocateArray<ValueConstant>(a, parameters.size()));
    uint32_t bools = 0, ints = 0, floats = 0;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const uint32_t type = parameters[i].type;
        uint32_t& slot = type == kFloatType ? floats : type == kInt32Type ? ints : bools;
        values->m_ValueArray[i] = ValueConstant{AnimationNameHash(parameters[i].name.c_str()), 0, type, slot++};
    }
    c->m_Values.Set(values);
    c->m_DefaultValues.Set(CreateValueArray(*values, a));
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWrite write(blob, 0, -2);
    write.WriteRecord(*c, 16);
    size = uint32_t(blob.size());
    return c;
}
} // namespace AnimationData
