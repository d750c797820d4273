#pragma once
// The pre-built form of a clip that the animator evaluates: its values in streamed, dense and
// constant form with their binding, a human pose, start transforms, speeds and loop settings.
#include "Runtime/Animation/Core/HumanPose.h"
#include "Runtime/Animation/Core/ValueArray.h"

class TolerantReadTransfer;

namespace animcore
{
namespace animation
{
struct StreamedClip
{
    uint32_t m_DataCount = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;

    DECLARE_BLOB_SERIALIZE(StreamedClip)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_DataCount, data, "data", transfer);
        transfer.Transfer(curveCount, "curveCount");
    }
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0;
    float m_BeginTime = 0;
    uint32_t m_SampleCount = 0;
    OffsetPtr<float> m_SampleArray;

    DECLARE_BLOB_SERIALIZE(DenseClip)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        TransferBlobArray(m_SampleCount, m_SampleArray, "m_SampleArray", transfer);
    }
};

struct ConstantClip
{
    uint32_t m_DataCount = 0;
    OffsetPtr<float> data;

    DECLARE_BLOB_SERIALIZE(ConstantClip)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_DataCount, data, "data", transfer);
    }
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    DECLARE_BLOB_SERIALIZE(Clip)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        transfer.Transfer(m_Binding, "m_Binding");
    }
};

struct ValueDelta
{
    float m_Start = 0;
    float m_Stop = 0;

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(ValueDelta)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

enum
{
    kClipMuscleCurveCount = 155
};

struct ClipMuscleConstant;
// Older stored data: m_LoopTime follows m_LoopBlend.
void ClipMuscleConstantUpgrade(ClipMuscleConstant& constant);

struct ClipMuscleConstant
{
    human::HumanPose m_DeltaPose;
    math::xform m_StartX;
    math::xform m_LeftFootStartX;
    math::xform m_RightFootStartX;
    math::float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0;
    float m_StopTime = 1;
    float m_OrientationOffsetY = 0;
    float m_Level = 0;
    float m_CycleOffset = 0;
    float m_AverageAngularSpeed = 0;
    StaticArray<int32_t, kClipMuscleCurveCount> m_IndexArray;
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    static constexpr int kVersion = 2;

    ClipMuscleConstant()
    {
        for (int32_t& index : m_IndexArray)
            index = -1;
    }

    DECLARE_BLOB_SERIALIZE(ClipMuscleConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        transfer.Transfer(m_DeltaPose, "m_DeltaPose");
        transfer.Transfer(m_StartX, "m_StartX");
        transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
        transfer.Transfer(m_Clip, "m_Clip");
        transfer.Transfer(m_StartTime, "m_StartTime");
        transfer.Transfer(m_StopTime, "m_StopTime");
        transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
        transfer.Transfer(m_IndexArray, "m_IndexArray");
        TransferBlobArray(m_ValueArrayDeltaCount, m_ValueArrayDelta, "m_ValueArrayDelta", transfer);
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Transfer(m_LoopTime, "m_LoopTime");
        transfer.Transfer(m_LoopBlend, "m_LoopBlend");
        transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
        transfer.Align();
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        {
            if (transfer.IsOldVersion(1))
                ClipMuscleConstantUpgrade(*this);
        }
    }
};

// The curves of a clip: streamed, dense, then constant.
uint32_t ClipCurveCount(const Clip& clip);
uint32_t ClipCurveCount(const ClipMuscleConstant& constant);
// Checks a clip read from data: a streamed form whose frames do not chain up to its word count or
// name curves past its count, a dense form without frames or with a short sample array, and index
// entries past the curves are emptied (their curves sample 0). Returns false when anything was
// emptied (logged once by the caller with the clip).
bool ValidateClipMuscleConstant(ClipMuscleConstant& constant);

// Per playback of one clip: the streamed curves' segment cache.
struct ClipMemory
{
    float* cache = nullptr; // five floats per streamed curve: segment time, c0..c3
    uint32_t cacheCount = 0;
    float cachedTime = 0;
    int32_t cursor = 0;
    int32_t constantCount = 0;
};

struct ClipOutput
{
    float* values = nullptr;
    uint32_t count = 0;
};

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator);
ClipOutput* CreateClipOutputOfCount(uint32_t count, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);
// Every curve at time: streamed, dense, constant.
void SampleClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curveIndex);
} // namespace animation
} // namespace animcore
