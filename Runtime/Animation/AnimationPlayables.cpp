#include "Runtime/Animation/AnimationPlayables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Core/AnimationSet.h"
#include "Runtime/Animation/Core/ClipEvaluation.h"
#include "Runtime/Animation/Core/ControllerRuntime.h"
#include "Runtime/Animation/Core/HumanPoseOps.h"
#include "Runtime/Animation/Core/MotionOutput.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
bool EvaluatesMotion(const AnimationEvaluationConstant& c) { return c.rootMotion || c.humanoid; }

const HumanPoseMask& FullHumanMask()
{
    static const HumanPoseMask full = HumanPoseMaskFull();
    return full;
}

const HumanPoseMask& MaskOf(const AnimationEvaluationInput& input) { return input.humanMask != nullptr ? *input.humanMask : FullHumanMask(); }

void ResetMotionAndPose(const AnimationEvaluationConstant& constant, AnimationOutput& output)
{
    if (EvaluatesMotion(constant) && output.motion != nullptr)
        MotionOutputReset(*output.motion);
    if (constant.humanoid)
    {
        if (output.humanPose != nullptr)
            human::HumanPoseReset(*output.humanPose);
        if (output.humanPoseBase != nullptr)
            human::HumanPoseReset(*output.humanPoseBase);
    }
}

AnimationOutput* NewOutput(const AnimationBindContext& context, memory::Allocator& allocator)
{
    if (context.valuesConstant == nullptr)
        return nullptr;
    return CreatePlayableEvaluationOutput(*context.valuesConstant, context.rootMotion, context.humanoid, context.noBasePose, allocator);
}

void CopyDefaults(const AnimationBindContext& context, AnimationOutput& output)
{
    if (context.defaultValues != nullptr && output.values != nullptr)
        ValueArrayCopy(*context.defaultValues, *output.values);
}

// The sampled values through the clip's table; every value the clip does not sample takes its default
// (the first defaultCount have one), in the same pass.
template<class T>
void WriteSampled(const int16_t* table, uint32_t count, const ClipOutput& sampled, T* values, uint8_t* written, int width, const T* defaults,
                  uint32_t defaultCount)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const int16_t curve = table != nullptr ? table[i] : int16_t(-1);
        if (curve < 0 || uint32_t(curve) + uint32_t(width) > sampled.count)
        {
            if (i < defaultCount)
                values[i] = defaults[i];
            continue;
        }
        if constexpr (std::is_same_v<T, float>)
            values[i] = sampled.values[curve];
        else
            values[i] = math::float4(sampled.values[curve], sampled.values[curve + 1], sampled.values[curve + 2], width == 4 ? sampled.values[curve + 3] : 0.0f);
        written[i] = 1;
    }
}
} // namespace

void ClearAnimationOutput(const AnimationEvaluationConstant& constant, AnimationOutput& output)
{
    if (output.valueMask != nullptr)
        ValueArrayMaskFill(*output.valueMask, false);
    ResetMotionAndPose(constant, output);
}

void FinishAnimationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output)
{
    if (output.valueMask != nullptr && output.values != nullptr && constant.defaultValues != nullptr)
    {
        ValueArrayMaskInvert(*output.valueMask);
        ValueArrayCopyMasked(*constant.defaultValues, *output.values, *output.valueMask);
    }
    if (EvaluatesMotion(constant) && output.motion != nullptr)
    {
        MotionOutput& motion = *output.motion;
        if (!input.additive)
        {
            const float scale = input.weight > 0 ? 1.0f / input.weight : 0.0f;
            for (math::float4* v : {&motion.m_Velocity, &motion.m_AngularVelocity})
                *v = math::float4(v->x * scale, v->y * scale, v->z * scale, v->w * scale);
        }
    }
}

AnimationOutput* CreateAnimationOutputFor(const AnimationBindContext& context, memory::Allocator& allocator) { return NewOutput(context, allocator); }

// ---- AnimationPlayable -------------------------------------------------------------------------

namespace
{
thread_local memory::PackedAllocator* tPlayablePack = nullptr;
}

AnimationPlayable::PackScope::PackScope(memory::PackedAllocator* pack) : previous(tPlayablePack) { tPlayablePack = pack; }
AnimationPlayable::PackScope::~PackScope() { tPlayablePack = previous; }

void* AnimationPlayable::operator new(size_t size)
{
    void* p = tPlayablePack != nullptr ? tPlayablePack->Allocate(size, alignof(std::max_align_t))
                                       : memory::PackedAllocator::AllocateUnpacked(size, alignof(std::max_align_t), kMemAnimation);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void AnimationPlayable::operator delete(void* pointer) { memory::PackedAllocator::Free(pointer); }

AnimationPlayable::AnimationPlayable() : m_Allocator(kMemAnimation) { m_Allocator.pack = tPlayablePack; }

AnimationPlayable::~AnimationPlayable() = default;

void AnimationPlayable::ReleaseScriptObject()
{
    m_Bound = false;
    Playable::ReleaseScriptObject();
}

bool AnimationPlayable::SetInputConnection(Playable* playable, int index)
{
    if (!Playable::SetInputConnection(playable, index))
        return false;
    SetChangedFlag(true);
    return true;
}

void AnimationPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->Evaluate(constant, input, output);
}

void AnimationPlayable::PrepareEvaluation(AnimationOutput& output)
{
    SetChangedFlag(false);
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->PrepareEvaluation(output);
}

void AnimationPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->CollectClips(clips);
}

void AnimationPlayable::CollectEvents(AnimationClipEventList& events, float weight)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->CollectEvents(events, weight * GetInputWeight(i));
}

bool AnimationPlayable::HasChanged() const
{
    if (HasChangedFlag())
        return true;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i); in != nullptr && in->HasChanged())
            return true;
    return false;
}

void AnimationPlayable::Release()
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->Release();
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->CollectControllerPlayables(playables);
}

void AnimationPlayable::LinkUsers(ObjectLinkList& users)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
            in->LinkUsers(users);
}

void AnimationPlayable::DestroyTree()
{
    // Inputs are unhooked before they go, so nothing below is reached again from here.
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = GetAnimationInput(i))
        {
            Playable::Disconnect(i);
            in->DestroyTree();
        }
    delete this;
}

void AnimationPlayable::BindTree(AnimationPlayable& playable, const AnimationBindContext& context)
{
    playable.Bind(context);
    for (int i = 0; i < playable.GetInputCount(); ++i)
        if (AnimationPlayable* in = playable.GetAnimationInput(i))
            BindTree(*in, context);
}

void AnimationPlayable::ReleaseTree(AnimationPlayable& playable)
{
    for (int i = 0; i < playable.GetInputCount(); ++i)
        if (AnimationPlayable* in = playable.GetAnimationInput(i))
            ReleaseTree(*in);
    playable.ReleaseScriptObject();
}

bool AnimationPlayable::Connect(AnimationPlayable* child, AnimationPlayable* parent, int childPort, int parentIndex)
{
    const bool connected = Playable::Connect(child, parent, childPort, parentIndex);
    if (child != nullptr)
        child->SetChangedFlag(false);
    if (parent != nullptr)
        parent->SetChangedFlag(false);
    return connected;
}

void AnimationPlayable::Disconnect(AnimationPlayable& parent, int inputIndex)
{
    parent.Playable::Disconnect(inputIndex);
    parent.SetChangedFlag(false);
}

// ---- AnimationClipPlayable ---------------------------------------------------------------------

AnimationClipPlayable::AnimationClipPlayable(AnimationClip* clip) : m_Clip(clip) { m_IsClip = true; }

AnimationClipPlayable::~AnimationClipPlayable() { ReleaseClipMemory(); }

void AnimationClipPlayable::ReleaseClipMemory()
{
    DestroyClipMemory(m_ClipMemory, m_Allocator);
    DestroyClipOutput(m_ClipOutput, m_Allocator);
    m_ClipMemory = nullptr;
    m_ClipOutput = nullptr;
    m_MuscleClip = nullptr;
    m_ClipBindings = nullptr;
}

void AnimationClipPlayable::PrepareFrame(const PlayerFrameData& frame)
{
    if (GetPlayState() == 0 || frame.frameCount == m_LastFrameID)
        return;
    m_PreviousTime = m_Time;
    m_Time = m_Time + timeScale * float(frame.time - frame.previousTime);
    m_LastFrameID = frame.frameCount;
}

void AnimationClipPlayable::OnSetTime(double time)
{
    m_PreviousTime = m_Time;
    m_Time = float(time);
}

void AnimationClipPlayable::ReleaseScriptObject()
{
    if (m_Bound)
        ReleaseClipMemory();
    AnimationPlayable::ReleaseScriptObject();
}

void AnimationClipPlayable::Release()
{
    if (m_Bound)
        ReleaseClipMemory();
    m_Bound = false;
}

void AnimationClipPlayable::Bind(const AnimationBindContext& context)
{
    if (m_Bound)
        return;
    m_Bound = true;
    if (m_Clip == nullptr)
        return;
    for (uint32_t i = 0; i < context.clipCount; ++i)
    {
        const AnimationSetClip& entry = context.clips[i];
        if (entry.clip != m_Clip || entry.muscleConstant == nullptr || entry.muscleConstant->m_Clip.IsNull())
            continue;
        m_ClipBindings = &entry;
        m_MuscleClip = entry.muscleConstant;
        const Clip& data = *m_MuscleClip->m_Clip;
        const uint32_t curves = std::max(entry.curveCount, ClipCurveCount(*m_MuscleClip));
        m_ClipMemory = CreateClipMemory(data, curves, m_Allocator);
        m_ClipOutput = CreateClipOutputOfCount(ClipCurveCount(*m_MuscleClip), m_Allocator);
        return;
    }
}

void AnimationClipPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output)
{
    if (m_MuscleClip == nullptr || m_ClipMemory == nullptr || m_ClipOutput == nullptr)
    {
        if (output.valueMask != nullptr)
        {
            ValueArrayMaskFill(*output.valueMask, !writeDefaults);
            if (!writeDefaults && input.defaultValues != nullptr && output.values != nullptr)
                ValueArrayCopy(*input.defaultValues, *output.values);
        }
        ResetMotionAndPose(constant, output);
        return;
    }
    const ClipMuscleConstant& muscle = *m_MuscleClip;
    const float length = muscle.m_StopTime - muscle.m_StartTime;
    ClipInput clipInput;
    clipInput.normalizedTime = length > 0 ? m_Time / length : 0.0f;
    clipInput.previousNormalizedTime = length > 0 ? m_PreviousTime / length : 0.0f;
    clipInput.cycleOffset = cycleOffset;
    clipInput.speed = speed;
    clipInput.mirror = mirror;
    clipInput.targetIndex = std::clamp(input.targetIndex, 0, 5);
    clipInput.targetNormalizedTime = input.targetNormalizedTime;

    float normalizedInCycle = 0, cycles = 0;
    const float clipTime = ComputeClipTime(muscle.m_LoopTime, clipInput.normalizedTime, clipInput.normalizedTime < 0, muscle.m_StartTime, muscle.m_StopTime,
                                           muscle.m_CycleOffset + cycleOffset, speed, normalizedInCycle, cycles);
    const bool human = constant.humanoid && output.humanPose != nullptr;
    if (EvaluatesMotion(constant) && output.motion != nullptr)
    {
        if (human)
            StorePreviousTransforms(muscle, clipInput, *output.motion, *m_ClipMemory);
        else
            EvaluateGenericRootMotion(muscle, clipInput, *output.motion, *m_ClipMemory);
    }
    SampleClip(*muscle.m_Clip, clipTime, *m_ClipMemory, *m_ClipOutput);

    // Values through the set's tables; the rest keep the defaults (or stay unwritten).
    if (output.values != nullptr && output.valueMask != nullptr)
    {
        ValueArray& values = *output.values;
        ValueArrayMask& mask = *output.valueMask;
        const ValueArray* defaults = writeDefaults || input.defaultValues == nullptr ? constant.defaultValues : input.defaultValues;
        // Parameters have no curves: their defaults as they are; the sampled types' below.
        static const ValueArray kNoDefaults;
        const ValueArray& from = defaults != nullptr ? *defaults : kNoDefaults;
        for (uint32_t i = 0, n = std::min(values.m_BoolCount, from.m_BoolCount); i < n; ++i)
            values.m_BoolValues.Get()[i] = from.m_BoolValues.Get()[i];
        for (uint32_t i = 0, n = std::min(values.m_IntCount, from.m_IntCount); i < n; ++i)
            values.m_IntValues.Get()[i] = from.m_IntValues.Get()[i];
        ValueArrayMaskFill(mask, false);
        const AnimationSetClip& tables = *m_ClipBindings;
        WriteSampled(tables.floatIndex, values.m_FloatCount, *m_ClipOutput, values.m_FloatValues.Get(), mask.m_FloatValues.Get(), 1,
                     from.m_FloatValues.Get(), from.m_FloatCount);
        WriteSampled(tables.positionIndex, values.m_PositionCount, *m_ClipOutput, values.m_PositionValues.Get(), mask.m_PositionValues.Get(), 3,
                     from.m_PositionValues.Get(), from.m_PositionCount);
        WriteSampled(tables.rotationIndex, values.m_QuaternionCount, *m_ClipOutput, values.m_QuaternionValues.Get(), mask.m_QuaternionValues.Get(), 4,
                     from.m_QuaternionValues.Get(), from.m_QuaternionCount);
        WriteSampled(tables.scaleIndex, values.m_ScaleCount, *m_ClipOutput, values.m_ScaleValues.Get(), mask.m_ScaleValues.Get(), 3,
                     from.m_ScaleValues.Get(), from.m_ScaleCount);
    }
    if (human)
        EvaluateHumanoidClip(muscle, clipInput, m_ClipOutput->values, m_ClipOutput->count, *output.motion, *output.humanPose, *m_ClipMemory);

    if (output.motion != nullptr)
    {
        const int32_t gravity = constant.gravityWeightIndex;
        const bool curveWritten = gravity >= 0 && output.values != nullptr && output.valueMask != nullptr && uint32_t(gravity) < output.values->m_FloatCount &&
                                  output.valueMask->m_FloatValues.Get()[gravity] != 0;
        if (curveWritten)
            output.motion->m_GravityWeight = output.values->m_FloatValues.Get()[gravity];
        else
            output.motion->m_GravityWeight = EvaluatesMotion(constant) ? (muscle.m_LoopBlendPositionY ? 1.0f : 0.0f) : 1.0f;
    }
}

void AnimationClipPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectClips(clips);
}

void AnimationClipPlayable::CollectEvents(AnimationClipEventList& events, float weight)
{
    const bool entering = (m_EventCode & 1) != 0, leaving = (m_EventCode & 2) != 0;
    if (m_Clip != nullptr && !m_Clip->GetEvents().empty() && (weight > 0 || entering || leaving))
    {
        AnimationClipEventInfo info;
        info.clip = m_Clip;
        info.state = state;
        info.clipInstanceID = m_Clip->GetInstanceID();
        info.weight = weight;
        info.speed = speed * state.speedMultiplier;

        const float start = m_MuscleClip != nullptr ? m_MuscleClip->m_StartTime : 0.0f;
        const float stop = m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime : m_Clip->GetLength();
        const float clipCycleOffset = m_MuscleClip != nullptr ? m_MuscleClip->m_CycleOffset : 0.0f;
        const bool loop = m_MuscleClip != nullptr ? m_MuscleClip->m_LoopTime : m_Clip->IsLooping();
        float length = m_Clip->GetLength();
        if (length == 0)
            length = 1;
        auto clipTime = [&](float normalized) {
            float inCycle = 0, cycles = 0;
            return ComputeClipTime(loop, normalized, normalized < 0, start, stop, clipCycleOffset + cycleOffset, speed, inCycle, cycles);
        };
        info.time = clipTime(m_Time / length);
        info.previousTime = clipTime(m_PreviousTime / length);
        if (entering)
        {
            // Events at the very start of an entered state are included.
            if (info.time == 0 || info.previousTime == 0)
                info.previousTime = -0.000001f;
            else if (info.time == 1 || info.previousTime == 1)
                info.previousTime = 1.0f + 8.0f * std::ldexp(1.0f, -23);
        }
        else if (leaving && loop && stateMachineMemory != nullptr)
        {
            // A leaving state's events are collected up to the end of its cross-fade.
            const float end = clipTime(stateMachineMemory->m_TransitionStartTime + stateMachineMemory->m_TransitionDuration);
            if (end <= stop)
            {
                info.time = end;
                info.previousTime = std::min(info.previousTime, end);
            }
        }
        events.push_back(info);
    }
    AnimationPlayable::CollectEvents(events, weight);
}

// ---- AnimationMixerPlayable --------------------------------------------------------------------

void AnimationMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output)
{
    int active = 0, only = -1;
    for (int i = 0; i < GetInputCount(); ++i)
        if (GetInput(i) != nullptr && GetInputWeight(i) > 0)
            ++active, only = i;
    if (active == 0)
    {
        if (output.valueMask != nullptr)
            ValueArrayMaskFill(*output.valueMask, false);
        ResetMotionAndPose(constant, output);
        return;
    }
    if (active == 1 && GetInputWeight(only) == 1.0f)
    {
        GetAnimationInput(only)->Evaluate(constant, input, output);
        return;
    }

    const bool motion = EvaluatesMotion(constant) && output.motion != nullptr;
    const bool human = constant.humanoid && output.humanPose != nullptr;
    const HumanPoseMask& humanMask = MaskOf(input);
    if (output.valueMask != nullptr)
        ValueArrayMaskClear(*output.valueMask);
    if (motion)
        MotionOutputClear(*output.motion);
    if (human)
    {
        human::HumanPoseClear(*output.humanPose);
        if (output.humanPoseBase != nullptr)
            human::HumanPoseClear(*output.humanPoseBase);
    }
    memory::ChainedAllocator scratch(4096);
    ValueArrayWeight* weights = constant.valuesConstant != nullptr ? CreateValueArrayWeight(*constant.valuesConstant, scratch) : nullptr;
    AnimationOutput* temporary = constant.valuesConstant != nullptr
                                     ? CreatePlayableEvaluationOutput(*constant.valuesConstant, constant.rootMotion, constant.humanoid, constant.noBasePose, scratch)
                                     : nullptr;
    if (temporary == nullptr)
        return;
    float weightSum = 0;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* in = GetAnimationInput(i);
        const float w = GetInputWeight(i);
        if (in == nullptr || !(w > 0))
            continue;
        in->Evaluate(constant, input, *temporary);
        if (weights != nullptr && output.values != nullptr && temporary->values != nullptr)
            ValueArrayAccumulateWeighted(*output.values, *weights, *output.valueMask, *temporary->values, *temporary->valueMask, w);
        if (motion && temporary->motion != nullptr)
            MotionOutputAccumulate(*output.motion, *temporary->motion, constant.rootMotion, constant.humanoid, humanMask, w);
        if (human && temporary->humanPose != nullptr)
        {
            human::HumanPoseAddWeighted(*output.humanPose, *temporary->humanPose, w);
            if (output.humanPoseBase != nullptr && temporary->humanPoseBase != nullptr)
                human::HumanPoseAddWeighted(*output.humanPoseBase, *temporary->humanPoseBase, w);
        }
        weightSum += w;
    }
    if (weights != nullptr && output.values != nullptr)
        ValueArrayFinishWeighted(*output.values, *output.valueMask, *weights, input.defaultValues != nullptr ? input.defaultValues : constant.defaultValues);
    if (motion)
        MotionOutputNormalize(*output.motion, constant.rootMotion, constant.humanoid, humanMask, weightSum);
    if (human)
    {
        human::HumanPoseFinishWeightedSum(*output.humanPose, weightSum);
        if (output.humanPoseBase != nullptr)
            human::HumanPoseFinishWeightedSum(*output.humanPoseBase, weightSum);
    }
}

// ---- AnimationLayerMixerPlayable ---------------------------------------------------------------

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable() { ReleaseLayerOutputs(); }

void AnimationLayerMixerPlayable::ReleaseLayerOutputs()
{
    for (AnimationOutput* output : m_LayerOutputs)
        DestroyPlayableEvaluationOutput(output, m_Allocator);
    m_LayerOutputs.clear();
}

void AnimationLayerMixerPlayable::ReleaseScriptObject()
{
    if (m_Bound)
        ReleaseLayerOutputs();
    AnimationPlayable::ReleaseScriptObject();
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* playable, int index)
{
    if (!AnimationPlayable::SetInputConnection(playable, index))
        return false;
    while (m_Layers.size() < size_t(GetInputCount()))
        m_Layers.push_back(Layer());
    return true;
}

void AnimationLayerMixerPlayable::Bind(const AnimationBindContext& context)
{
    m_Context = context;
    if (cacheLayerOutputs && !m_Bound)
    {
        if (m_LayerOutputs.size() != size_t(GetInputCount()))
        {
            ReleaseLayerOutputs();
            for (int i = 0; i < GetInputCount(); ++i)
                m_LayerOutputs.push_back(NewOutput(context, m_Allocator));
        }
        for (AnimationOutput* output : m_LayerOutputs)
            if (output != nullptr)
                CopyDefaults(context, *output);
    }
    m_Bound = true;
}

void AnimationLayerMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output)
{
    const bool motion = EvaluatesMotion(constant) && output.motion != nullptr;
    const bool human = constant.humanoid && output.humanPose != nullptr;
    auto layerInput = [&](const Layer& layer) {
        AnimationEvaluationInput in = input;
        in.additive = layer.additive;
        if (layer.humanMask != nullptr)
            in.humanMask = layer.humanMask;
        return in;
    };
    const bool caching = cacheLayerOutputs && m_LayerOutputs.size() == size_t(GetInputCount());

    if (GetInputCount() == 1)
    {
        AnimationPlayable* in = GetAnimationInput(0);
        if (in == nullptr)
            return;
        const Layer& layer = m_Layers[0];
        in->Evaluate(constant, layerInput(layer), output);
        if (layer.valueMask != nullptr && output.valueMask != nullptr)
            ValueArrayMaskAnd(*output.valueMask, *layer.valueMask);
        if (human && layer.valueMask != nullptr && layer.humanMask != nullptr)
            human::HumanPoseClearUnmasked(*output.humanPose, *layer.humanMask);
        if (caching && m_LayerOutputs[0] != nullptr)
            CopyPlayableEvaluationOutput(output, *m_LayerOutputs[0], constant.rootMotion, constant.humanoid, FullHumanMask());
        return;
    }

    if (output.valueMask != nullptr)
        ValueArrayMaskFill(*output.valueMask, true);
    ResetMotionAndPose(constant, output);
    memory::ChainedAllocator scratch(4096);
    AnimationOutput* shared = nullptr;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* in = GetAnimationInput(i);
        const float w = GetInputWeight(i);
        if (in == nullptr || !(w > 0))
            continue;
        const Layer& layer = m_Layers[size_t(i)];
        AnimationOutput* target = caching ? m_LayerOutputs[size_t(i)] : nullptr;
        if (target == nullptr)
        {
            if (shared == nullptr && constant.valuesConstant != nullptr)
                shared = CreatePlayableEvaluationOutput(*constant.valuesConstant, constant.rootMotion, constant.humanoid, constant.noBasePose, scratch);
            target = shared;
        }
        if (target == nullptr)
            continue;
        in->Evaluate(constant, layerInput(layer), *target);
        if (layer.valueMask != nullptr && target->valueMask != nullptr)
            ValueArrayMaskAnd(*target->valueMask, *layer.valueMask);
        if (output.values != nullptr && target->values != nullptr && output.valueMask != nullptr)
        {
            const ValueArray& base = constant.defaultValues != nullptr ? *constant.defaultValues : *output.values;
            ValueArrayBlendLayer(base, *target->values, *target->valueMask, layer.additive, *output.values, *output.valueMask, w);
        }
        if (!layer.additive && motion && target->motion != nullptr)
            MotionOutputBlend(*output.motion, *target->motion, constant.rootMotion && layer.motion, constant.humanoid,
                              layer.humanMask != nullptr ? *layer.humanMask : FullHumanMask(), w);
        if (human && target->humanPose != nullptr)
        {
            HumanPoseMask mask = layer.humanMask != nullptr ? *layer.humanMask : FullHumanMask();
            if (!constant.hasLeftHand)
                mask.word1 &= ~(1u << 25);
            if (!constant.hasRightHand)
                mask.word1 &= ~(1u << 26);
            if (layer.additive)
                human::HumanPoseBlendAdditive(*output.humanPose, *target->humanPose, mask, w);
            else
                human::HumanPoseBlendOverride(*output.humanPose, *target->humanPose, mask, w);
            if (output.humanPoseBase != nullptr && target->humanPoseBase != nullptr && HumanPoseMaskBit(mask, 0))
            {
                if (layer.additive)
                    human::HumanPoseBlendAdditive(*output.humanPoseBase, *target->humanPoseBase, mask, w);
                else
                    human::HumanPoseBlendOverride(*output.humanPoseBase, *target->humanPoseBase, mask, w);
            }
        }
    }
    if (output.valueMask != nullptr)
        ValueArrayMaskInvert(*output.valueMask);
}

// ---- AnimationPosePlayable ---------------------------------------------------------------------

AnimationPosePlayable::~AnimationPosePlayable() { DestroyPlayableEvaluationOutput(m_Pose, m_Allocator); }

void AnimationPosePlayable::ReleaseScriptObject()
{
    if (m_Bound)
    {
        DestroyPlayableEvaluationOutput(m_Pose, m_Allocator);
        m_Pose = nullptr;
    }
    AnimationPlayable::ReleaseScriptObject();
}

void AnimationPosePlayable::Bind(const AnimationBindContext& context)
{
    if (m_Bound)
        return;
    m_Context = context;
    m_Pose = NewOutput(context, m_Allocator);
    if (m_Pose != nullptr)
        CopyDefaults(context, *m_Pose);
    m_Bound = true;
}

void AnimationPosePlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output)
{
    if (m_Pose == nullptr)
    {
        if (output.valueMask != nullptr)
            ValueArrayMaskFill(*output.valueMask, false);
        ResetMotionAndPose(constant, output);
        return;
    }
    CopyPlayableEvaluationOutput(*m_Pose, output, constant.rootMotion, constant.humanoid, MaskOf(input));
}

void AnimationPosePlayable::PrepareEvaluation(AnimationOutput& output)
{
    if (m_CapturePending && m_Pose != nullptr)
    {
        CopyPlayableEvaluationOutput(output, *m_Pose, m_Context.rootMotion, m_Context.humanoid, FullHumanMask());
        m_CapturePending = false;
    }
    AnimationPlayable::PrepareEvaluation(output);
}
