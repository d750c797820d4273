#include "Runtime/Animation/Core/ControllerConstant.h"

#include <cmath>

#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"

namespace animcore
{
namespace animation
{
ParameterStartValues::ParameterStartValues(const ValueArrayConstant& parameters)
{
    values.Set(CreateValueArray(parameters, allocator));
}

void RegisterControllerConstantRenames()
{
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
}

namespace
{
template<class T>
bool PointersPresent(const OffsetPtrArray<T>& array)
{
    if (array.m_Count != 0 && array.m_Data.IsNull())
        return false;
    for (uint32_t i = 0; i < array.m_Count; ++i)
        if (array.Pointer(i).IsNull())
            return false;
    return true;
}

template<class T>
bool ArrayPresent(uint32_t count, const OffsetPtr<T>& data)
{
    return count == 0 || !data.IsNull();
}

// The numbers the evaluation computes with: finite and within a million.
bool ControllerNumberPlausible(float v) { return std::isfinite(v) && std::fabs(v) <= 1e6f; }
bool ControllerNumberPlausible(const float* values, uint32_t count)
{
    for (uint32_t i = 0; values != nullptr && i < count; ++i)
        if (!ControllerNumberPlausible(values[i]))
            return false;
    return true;
}

bool DestinationValid(uint32_t destination, const StateMachineConstant& machine)
{
    if (destination == 0xFFFFFFFFu)
        return true;
    if (destination < 30000)
        return destination < machine.m_StateConstantArray.size();
    return destination - 30000 < machine.m_SelectorStateConstantArray.size();
}

bool ConditionsValid(const OffsetPtrArray<ConditionConstant>& conditions) { return PointersPresent(conditions); }

bool TransitionsValid(const OffsetPtrArray<TransitionConstant>& transitions, const StateMachineConstant& machine)
{
    if (!PointersPresent(transitions))
        return false;
    for (uint32_t i = 0; i < transitions.size(); ++i)
    {
        const TransitionConstant& t = transitions[i];
        if (!ConditionsValid(t.m_ConditionConstantArray) || !DestinationValid(t.m_DestinationState, machine))
            return false;
        if (!ControllerNumberPlausible(t.m_TransitionDuration) || !ControllerNumberPlausible(t.m_TransitionOffset) || !ControllerNumberPlausible(t.m_ExitTime))
            return false;
        for (uint32_t c = 0; c < t.m_ConditionConstantArray.size(); ++c)
            if (!ControllerNumberPlausible(t.m_ConditionConstantArray[c].m_EventThreshold) || !ControllerNumberPlausible(t.m_ConditionConstantArray[c].m_ExitTime))
                return false;
    }
    return true;
}

bool BlendTreeValid(const BlendTreeConstant& tree, uint32_t clipCount)
{
    if (!PointersPresent(tree.m_NodeArray))
        return false;
    const uint32_t nodes = tree.m_NodeArray.size();
    for (uint32_t n = 0; n < nodes; ++n)
    {
        const BlendTreeNodeConstant& node = tree.m_NodeArray[n];
        if (!ArrayPresent(node.m_ChildCount, node.m_ChildIndices))
            return false;
        // Children come after their parent.
        for (uint32_t c = 0; c < node.m_ChildCount; ++c)
            if (node.m_ChildIndices[c] <= n || node.m_ChildIndices[c] >= nodes)
                return false;
        if (node.m_ClipID != 0xFFFFFFFFu && node.m_ClipID >= clipCount)
            return false;
        if (node.m_BlendType > 4)
            return false;
        if (!ControllerNumberPlausible(node.m_Duration) || !ControllerNumberPlausible(node.m_CycleOffset))
            return false;
        if (!node.m_Blend1dData.IsNull() &&
            !ControllerNumberPlausible(node.m_Blend1dData->m_ChildThresholdArray.Get(), node.m_Blend1dData->m_ChildThresholdCount))
            return false;
        if (!node.m_Blend2dData.IsNull())
        {
            const Blend2dDataConstant& d = *node.m_Blend2dData;
            if (!ControllerNumberPlausible(d.m_ChildMagnitudeArray.Get(), d.m_ChildMagnitudeCount) ||
                !ControllerNumberPlausible(d.m_ChildPairAvgMagInvArray.Get(), d.m_ChildPairAvgMagInvCount))
                return false;
            for (uint32_t k = 0; !d.m_ChildPositionArray.IsNull() && k < d.m_ChildPositionCount; ++k)
                if (!ControllerNumberPlausible(d.m_ChildPositionArray[k].x) || !ControllerNumberPlausible(d.m_ChildPositionArray[k].y))
                    return false;
            for (uint32_t k = 0; !d.m_ChildPairVectorArray.IsNull() && k < d.m_ChildPairVectorCount; ++k)
                if (!ControllerNumberPlausible(d.m_ChildPairVectorArray[k].x) || !ControllerNumberPlausible(d.m_ChildPairVectorArray[k].y))
                    return false;
        }
        if (!node.m_Blend1dData.IsNull() &&
            !ArrayPresent(node.m_Blend1dData->m_ChildThresholdCount, node.m_Blend1dData->m_ChildThresholdArray))
            return false;
        if (node.m_BlendType == 0 && node.m_ChildCount != 0 &&
            (node.m_Blend1dData.IsNull() || node.m_Blend1dData->m_ChildThresholdCount < node.m_ChildCount))
            return false;
        if (node.m_BlendType >= 1 && node.m_BlendType <= 3 && node.m_ChildCount != 0)
        {
            if (node.m_Blend2dData.IsNull())
                return false;
            const Blend2dDataConstant& d = *node.m_Blend2dData;
            const uint64_t n2 = uint64_t(node.m_ChildCount) * node.m_ChildCount;
            if (d.m_ChildPositionCount < node.m_ChildCount || !ArrayPresent(d.m_ChildPositionCount, d.m_ChildPositionArray))
                return false;
            if (node.m_BlendType >= 2 && (d.m_ChildPairVectorCount < n2 || d.m_ChildPairAvgMagInvCount < n2 ||
                                          d.m_ChildNeighborListCount < node.m_ChildCount))
                return false;
            if (node.m_BlendType == 2 && d.m_ChildMagnitudeCount < node.m_ChildCount)
                return false;
            for (uint32_t k = 0; k < d.m_ChildNeighborListCount; ++k)
            {
                const MotionNeighborList& list = d.m_ChildNeighborListArray[k];
                for (uint32_t m = 0; m < list.m_Count; ++m)
                    if (list.m_NeighborArray[m] >= node.m_ChildCount)
                        return false;
            }
        }
        if (node.m_BlendType == 4 && node.m_ChildCount != 0 &&
            (node.m_BlendDirectData.IsNull() || node.m_BlendDirectData->m_ChildBlendEventIDCount < node.m_ChildCount))
            return false;
    }
    return true;
}

bool ValuesValid(const ValueArrayConstant& values, const ValueArray* defaults)
{
    if (!ArrayPresent(values.m_Count, values.m_ValueArray))
        return false;
    if (defaults == nullptr)
        return true;
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const ValueConstant& v = values.m_ValueArray[i];
        uint32_t store = 0;
        switch (v.m_Type)
        {
        case kFloatType: store = defaults->m_FloatCount; break;
        case kInt32Type: store = defaults->m_IntCount; break;
        case kBoolType:
        case kTriggerType: store = defaults->m_BoolCount; break;
        case kPositionType: store = defaults->m_PositionCount; break;
        case kQuaternionType: store = defaults->m_QuaternionCount; break;
        case kScaleType: store = defaults->m_ScaleCount; break;
        default: continue; // no storage: never matched to a store
        }
        if (v.m_Index >= store)
            return false;
    }
    return true;
}
} // namespace

bool ControllerConstantIsValid(const ControllerConstant& constant, uint32_t clipCount)
{
    if (!PointersPresent(constant.m_LayerArray) || !PointersPresent(constant.m_StateMachineArray))
        return false;
    for (uint32_t s = 0; s < constant.m_StateMachineArray.size(); ++s)
    {
        const StateMachineConstant& machine = constant.m_StateMachineArray[s];
        if (!PointersPresent(machine.m_StateConstantArray) || !PointersPresent(machine.m_SelectorStateConstantArray))
            return false;
        if (machine.m_StateConstantArray.size() != 0 && machine.m_DefaultState >= machine.m_StateConstantArray.size())
            return false;
        // A motion set per layer that plays the machine: never more than the layers.
        if (machine.m_MotionSetCount > constant.m_LayerArray.size())
            return false;
        if (!TransitionsValid(machine.m_AnyStateTransitionConstantArray, machine))
            return false;
        for (uint32_t i = 0; i < machine.m_StateConstantArray.size(); ++i)
            if (!ControllerNumberPlausible(machine.m_StateConstantArray[i].m_Speed) || !ControllerNumberPlausible(machine.m_StateConstantArray[i].m_CycleOffset))
                return false;
        for (uint32_t k = 0; k < machine.m_SelectorStateConstantArray.size(); ++k)
        {
            const SelectorStateConstant& selector = machine.m_SelectorStateConstantArray[k];
            if (!PointersPresent(selector.m_TransitionConstantArray))
                return false;
            for (uint32_t t = 0; t < selector.m_TransitionConstantArray.size(); ++t)
            {
                const SelectorTransitionConstant& transition = selector.m_TransitionConstantArray[t];
                if (!ConditionsValid(transition.m_ConditionConstantArray) || !DestinationValid(transition.m_Destination, machine))
                    return false;
            }
        }
        for (uint32_t i = 0; i < machine.m_StateConstantArray.size(); ++i)
        {
            const StateConstant& state = machine.m_StateConstantArray[i];
            if (!TransitionsValid(state.m_TransitionConstantArray, machine) || !PointersPresent(state.m_BlendTreeConstantArray))
                return false;
            if (!ArrayPresent(state.m_BlendTreeConstantIndexCount, state.m_BlendTreeConstantIndexArray) ||
                state.m_BlendTreeConstantIndexCount < machine.m_MotionSetCount)
                return false;
            for (uint32_t m = 0; m < state.m_BlendTreeConstantIndexCount; ++m)
            {
                const int32_t tree = state.m_BlendTreeConstantIndexArray[m];
                if (tree < -1 || tree >= int32_t(state.m_BlendTreeConstantArray.size()))
                    return false;
            }
            for (uint32_t t = 0; t < state.m_BlendTreeConstantArray.size(); ++t)
                if (!BlendTreeValid(state.m_BlendTreeConstantArray[t], clipCount))
                    return false;
        }
    }
    for (uint32_t l = 0; l < constant.m_LayerArray.size(); ++l)
    {
        const LayerConstant& layer = constant.m_LayerArray[l];
        if (layer.m_StateMachineIndex >= constant.m_StateMachineArray.size())
            return false;
        if (layer.m_StateMachineMotionSetIndex >= constant.m_StateMachineArray[layer.m_StateMachineIndex].m_MotionSetCount &&
            layer.m_StateMachineMotionSetIndex != 0)
            return false;
        if (!layer.m_SkeletonMask.IsNull() && !ArrayPresent(layer.m_SkeletonMask->m_Count, layer.m_SkeletonMask->m_Data))
            return false;
        if (!ControllerNumberPlausible(layer.m_DefaultWeight))
            return false;
    }
    if (!constant.m_Values.IsNull() && !ValuesValid(*constant.m_Values, constant.m_DefaultValues.Get()))
        return false;
    if (!constant.m_DefaultValues.IsNull() &&
        !ControllerNumberPlausible(constant.m_DefaultValues->m_FloatValues.Get(), constant.m_DefaultValues->m_FloatCount))
        return false;
    return true;
}
} // namespace animation
} // namespace animcore
