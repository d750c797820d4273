#pragma once
// The whole of an animator controller in one read-only blob: layers, state machines with their
// states, transitions, conditions and selectors, the states' blend trees and the parameter tables.
#include "Runtime/Animation/Core/ValueArray.h"

class TolerantReadTransfer;

namespace animcore
{
// An array of records held through pointers: one pointer per element, each to its own record.
template<class T>
struct OffsetPtrArray
{
    uint32_t m_Count = 0;
    OffsetPtr<OffsetPtr<T>> m_Data;

    uint32_t size() const { return m_Count; }
    T& operator[](uint32_t i) const { return *m_Data[i]; }
    const OffsetPtr<T>& Pointer(uint32_t i) const { return m_Data[i]; }
};

template<class T, class TransferFunction>
void TransferOffsetPtrArray(OffsetPtrArray<T>& array, const char* name, TransferFunction& transfer)
{
    TransferBlobArray(array.m_Count, array.m_Data, name, transfer);
}

struct Vector2f
{
    float x = 0, y = 0;
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Vector2f)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

namespace animation
{
struct Blend1dDataConstant
{
    uint32_t m_ChildThresholdCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;
    DECLARE_BLOB_SERIALIZE(Blend1dDataConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_ChildThresholdCount, m_ChildThresholdArray, "m_ChildThresholdArray", transfer);
    }
};

struct MotionNeighborList
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_NeighborArray;
    DECLARE_BLOB_SERIALIZE(MotionNeighborList)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_Count, m_NeighborArray, "m_NeighborArray", transfer);
    }
};

struct Blend2dDataConstant
{
    uint32_t m_ChildPositionCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
    DECLARE_BLOB_SERIALIZE(Blend2dDataConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_ChildPositionCount, m_ChildPositionArray, "m_ChildPositionArray", transfer);
        TransferBlobArray(m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray", transfer);
        TransferBlobArray(m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray", transfer);
        TransferBlobArray(m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray", transfer);
        TransferBlobArray(m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray", transfer);
    }
};

struct BlendDirectDataConstant
{
    uint32_t m_ChildBlendEventIDCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
    DECLARE_BLOB_SERIALIZE(BlendDirectDataConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_ChildBlendEventIDCount, m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray", transfer);
        transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
        transfer.Align();
    }
};

struct BlendTreeNodeConstant;
// Version 1 kept the thresholds on the node: they move into the 1D data.
template<class TransferFunction>
void BlendTreeNodeUpgrade(BlendTreeNodeConstant& node, TransferFunction& transfer);

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = 0;
    uint32_t m_BlendEventID = 0xFFFFFFFFu;
    uint32_t m_BlendEventYID = 0xFFFFFFFFu;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = 0xFFFFFFFFu;
    float m_Duration = 0;
    float m_CycleOffset = 0;
    bool m_Mirror = false;

    DECLARE_BLOB_SERIALIZE(BlendTreeNodeConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        TransferBlobArray(m_ChildCount, m_ChildIndices, "m_ChildIndices", transfer);
        transfer.Transfer(m_Blend1dData, "m_Blend1dData");
        transfer.Transfer(m_Blend2dData, "m_Blend2dData");
        transfer.Transfer(m_BlendDirectData, "m_BlendDirectData");
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
            if (transfer.IsOldVersion(1))
                BlendTreeNodeUpgrade(*this, transfer);
    }
};

template<class TransferFunction>
void BlendTreeNodeUpgrade(BlendTreeNodeConstant& node, TransferFunction& transfer)
{
    memory::Allocator* allocator = transfer.GetAllocator();
    if (node.m_Blend1dData.IsNull() && allocator != nullptr)
        node.m_Blend1dData.Set(memory::AllocateDefault<Blend1dDataConstant>(*allocator));
    if (!node.m_Blend1dData.IsNull())
        TransferBlobArray(node.m_Blend1dData->m_ChildThresholdCount, node.m_Blend1dData->m_ChildThresholdArray, "m_ChildThresholdArray",
                          transfer);
}

struct BlendTreeConstant
{
    OffsetPtrArray<BlendTreeNodeConstant> m_NodeArray;
    DECLARE_BLOB_SERIALIZE(BlendTreeConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferOffsetPtrArray(m_NodeArray, "m_NodeArray", transfer);
    }
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = 1;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0;
    float m_ExitTime = 0;
    DECLARE_BLOB_SERIALIZE(ConditionConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

struct TransitionConstant
{
    OffsetPtrArray<ConditionConstant> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
    DECLARE_BLOB_SERIALIZE(TransitionConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferOffsetPtrArray(m_ConditionConstantArray, "m_ConditionConstantArray", transfer);
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
        transfer.Transfer(m_HasExitTime, "m_HasExitTime");
        transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
        transfer.Align();
        transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.Align();
    }
};

struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0;
    OffsetPtrArray<ConditionConstant> m_ConditionConstantArray;
    DECLARE_BLOB_SERIALIZE(SelectorTransitionConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Destination, "m_Destination");
        TransferOffsetPtrArray(m_ConditionConstantArray, "m_ConditionConstantArray", transfer);
    }
};

struct SelectorStateConstant
{
    OffsetPtrArray<SelectorTransitionConstant> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
    DECLARE_BLOB_SERIALIZE(SelectorStateConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferOffsetPtrArray(m_TransitionConstantArray, "m_TransitionConstantArray", transfer);
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_IsEntry, "m_IsEntry");
        transfer.Align();
    }
};

// Old clip IDs of version-2 states: an ID list and the index of its first clip.
struct LeafInfoConstant
{
    uint32_t m_IDCount = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
    DECLARE_BLOB_SERIALIZE(LeafInfoConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_IDCount, m_IDArray, "m_IDArray", transfer);
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

struct StateConstant;
template<class TransferFunction>
void StateConstantUpgrade(StateConstant& state, TransferFunction& transfer);

struct StateConstant
{
    OffsetPtrArray<TransitionConstant> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtrArray<BlendTreeConstant> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    DECLARE_BLOB_SERIALIZE(StateConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        TransferOffsetPtrArray(m_TransitionConstantArray, "m_TransitionConstantArray", transfer);
        TransferBlobArray(m_BlendTreeConstantIndexCount, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray", transfer);
        TransferOffsetPtrArray(m_BlendTreeConstantArray, "m_BlendTreeConstantArray", transfer);
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
        transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
        transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
        transfer.Transfer(m_Loop, "m_Loop");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
            if (transfer.IsOldVersion(2))
                StateConstantUpgrade(*this, transfer);
    }
};

// Version 1: no cycle offset. Version 2: clip IDs become clip indexes through the leaf infos.
template<class TransferFunction>
void StateConstantUpgrade(StateConstant& state, TransferFunction& transfer)
{
    if (transfer.IsOldVersion(1))
        state.m_CycleOffset = 0;
    memory::ChainedAllocator scratch;
    memory::Allocator* previous = transfer.GetAllocator();
    transfer.SetAllocator(&scratch);
    BlobArray<LeafInfoConstant> leafInfos;
    transfer.Transfer(leafInfos, "m_LeafInfoArray");
    transfer.SetAllocator(previous);
    for (uint32_t t = 0; t < state.m_BlendTreeConstantArray.size(); ++t)
    {
        if (state.m_BlendTreeConstantArray.Pointer(t).IsNull())
            continue;
        BlendTreeConstant& tree = state.m_BlendTreeConstantArray[t];
        for (uint32_t n = 0; n < tree.m_NodeArray.size(); ++n)
        {
            if (tree.m_NodeArray.Pointer(n).IsNull())
                continue;
            BlendTreeNodeConstant& node = tree.m_NodeArray[n];
            uint32_t converted = node.m_ClipID;
            for (const LeafInfoConstant& info : leafInfos)
                for (uint32_t k = 0; k < info.m_IDCount; ++k)
                    if (info.m_IDArray[k] == node.m_ClipID)
                        converted = info.m_IndexOffset + k; // the last match wins
            node.m_ClipID = converted;
        }
    }
}

struct StateMachineConstant
{
    OffsetPtrArray<StateConstant> m_StateConstantArray;
    OffsetPtrArray<TransitionConstant> m_AnyStateTransitionConstantArray;
    OffsetPtrArray<SelectorStateConstant> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;
    DECLARE_BLOB_SERIALIZE(StateMachineConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferOffsetPtrArray(m_StateConstantArray, "m_StateConstantArray", transfer);
        TransferOffsetPtrArray(m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray", transfer);
        TransferOffsetPtrArray(m_SelectorStateConstantArray, "m_SelectorStateConstantArray", transfer);
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

struct HumanPoseMask
{
    uint32_t word0 = 0, word1 = 0, word2 = 0;
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(HumanPoseMask)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
        transfer.Transfer(word2, "word2");
    }
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0;
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(SkeletonMaskElement)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
    DECLARE_BLOB_SERIALIZE(SkeletonMask)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferBlobArray(m_Count, m_Data, "m_Data", transfer);
    }
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
    DECLARE_BLOB_SERIALIZE(LayerConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(m_Binding, "m_Binding");
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.Align();
    }
};

// The values parameters start with when their constant has no default values of its own.
struct ParameterStartValues
{
    explicit ParameterStartValues(const ValueArrayConstant& parameters);
    memory::ChainedAllocator allocator;
    OffsetPtr<ValueArray> values;
};

struct ControllerConstant
{
    OffsetPtrArray<LayerConstant> m_LayerArray;
    OffsetPtrArray<StateMachineConstant> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
    DECLARE_BLOB_SERIALIZE(ControllerConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferOffsetPtrArray(m_LayerArray, "m_LayerArray", transfer);
        TransferOffsetPtrArray(m_StateMachineArray, "m_StateMachineArray", transfer);
        transfer.Transfer(m_Values, "m_Values");
        if constexpr (TransferFunction::IsWriting() && !std::is_same_v<TransferFunction, BlobWrite> &&
                      !std::is_same_v<TransferFunction, BlobSize>)
        {
            // Stored data always holds default values: a constant without them is written with
            // those its parameters start with (an empty record would not match the parameters).
            if (m_DefaultValues.IsNull() && !m_Values.IsNull())
            {
                ParameterStartValues start(*m_Values);
                transfer.Transfer(start.values, "m_DefaultValues");
                return;
            }
        }
        transfer.Transfer(m_DefaultValues, "m_DefaultValues");
    }
};

// "m_HumanLayerCount"/"m_HumanLayerArray" of controllers and "m_ID" of states are found under
// their current names.
void RegisterControllerConstantRenames();
// Every index of the controller against what it indexes (layers to state machines and motion sets,
// default states, destinations, blend tree indexes and children, clip indexes below clipCount,
// parameter slots inside their stores). False when the controller cannot be used.
bool ControllerConstantIsValid(const ControllerConstant& constant, uint32_t clipCount);
} // namespace animation
} // namespace animcore
