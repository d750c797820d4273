#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
uint32_t Word(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// Two streamed curves: a frame at 0 with keys for both, a frame at 0.5 for curve 1 only.
Clip* MakeStreamedClip(memory::Allocator& allocator)
{
    Clip* clip = memory::AllocateDefault<Clip>(allocator);
    const uint32_t words[] = {Word(0), 2, 0, Word(0), Word(0), Word(1), Word(10), 1, Word(0), Word(0), Word(0), Word(20),
                              Word(0.5f), 1, 1, Word(0), Word(0), Word(2), Word(30)};
    clip->m_StreamedClip.curveCount = 2;
    clip->m_StreamedClip.m_DataCount = sizeof(words) / 4;
    uint32_t* data = memory::AllocateArray<uint32_t>(allocator, clip->m_StreamedClip.m_DataCount);
    std::memcpy(data, words, sizeof(words));
    clip->m_StreamedClip.data.Set(data);
    // Dense: two curves over three frames at 10 frames a second, from time 0.
    clip->m_DenseClip.m_FrameCount = 3;
    clip->m_DenseClip.m_CurveCount = 2;
    clip->m_DenseClip.m_SampleRate = 10;
    clip->m_DenseClip.m_SampleCount = 6;
    float* samples = memory::AllocateArray<float>(allocator, 6);
    const float values[] = {0, 100, 1, 110, 2, 120};
    std::memcpy(samples, values, sizeof(values));
    clip->m_DenseClip.m_SampleArray.Set(samples);
    clip->m_ConstantClip.m_DataCount = 1;
    clip->m_ConstantClip.data.Set(memory::AllocateArray<float>(allocator, 1));
    clip->m_ConstantClip.data[0] = 7;
    return clip;
}

} // namespace

TEST(AnimationNames, PropertyIDsAndMuscleCurves)
{
    EXPECT_EQ(GetAnimationValueNameID(kAnimationValueGravityWeight), AnimationNameHash("GravityWeight"));
    EXPECT_EQ(GetAnimationValueNameID(kAnimationValuePositionX), AnimationNameHash("PositionX"));
    EXPECT_EQ(GetAnimationValueNameID(67), AnimationNameHash("LeftFoot.WeightT"));
    EXPECT_EQ(AnimationNameHash("abc"), 0x352441C2u);
    // First use from two threads at once gives one complete table.
    uint32_t a = 0, b = 0;
    std::thread t1([&] { a = GetAnimationValueNameID(102); });
    std::thread t2([&] { b = GetAnimationValueNameID(102); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, AnimationNameHash("DynamicCurve"));
    EXPECT_EQ(a, b);

    InitializeMuscleCurveNames();
    EXPECT_EQ(AnimationNameHash("MotionT.x"), 0x0934FEA1u);
    EXPECT_EQ(MuscleCurveIndexFromId(0x0934FEA1u), 0);
    EXPECT_EQ(MuscleCurveIndexFromId(0x87A3E40Cu), 13);
    EXPECT_EQ(MuscleCurveIndexFromId(12345), -1);
    EXPECT_STREQ(GetMuscleCurveName(14), "LeftFootT.x");
    EXPECT_STREQ(GetMuscleCurveName(113), "LeftHand.Little.3 Stretched");
    EXPECT_STREQ(GetMuscleCurveName(114), "RightHand.Thumb.1 Stretched");
    EXPECT_STREQ(GetMuscleCurveName(154), "RightShoulderTDOF.z");
    EXPECT_EQ(HumanTDoFBone(6), 12);
    EXPECT_EQ(HumanTDoFBone(7), -1);

    ValueConstant entries[2] = {{5, 0, kFloatType, 0}, {5, 0, kBoolType, 1}};
    ValueArrayConstant table;
    table.m_Count = 2;
    table.m_ValueArray.Set(entries);
    EXPECT_EQ(AnimationBlob::FindIndexById(&table, 5), 0);
    EXPECT_EQ(AnimationBlob::FindIndexById(&table, 6), -1);
    EXPECT_EQ(AnimationBlob::FindIndexById(nullptr, 5), -1);
}

TEST(MuscleClips, SamplingStreamedDenseAndConstant)
{
    memory::ChainedAllocator chain;
    Clip* clip = MakeStreamedClip(chain);
    ASSERT_EQ(ClipCurveCount(*clip), 5u);
    ClipMemory* memory = CreateClipMemory(*clip, 5, chain);
    ClipOutput* output = CreateClipOutput(*clip, chain);
    SampleClip(*clip, 0.75f, *memory, *output);
    // Curve 0 from the frame at 0 (d = 0.75): 1 * 0.75 + 10; curve 1 from the frame at 0.5 (d = 0.25).
    EXPECT_FLOAT_EQ(output->values[0], 10.75f);
    EXPECT_FLOAT_EQ(output->values[1], 2 * 0.25f + 30);
    EXPECT_FLOAT_EQ(output->values[2], 2); // dense beyond the last frame: the last frame
    EXPECT_FLOAT_EQ(output->values[4], 7);
    int32_t cursor = memory->cursor;
    SampleClip(*clip, 0.75f, *memory, *output);
    EXPECT_EQ(memory->cursor, cursor);
    // Backwards: the stream is read again from its start.
    SampleClip(*clip, 0.25f, *memory, *output);
    EXPECT_FLOAT_EQ(output->values[1], 20);
    EXPECT_FLOAT_EQ(output->values[2], 2);
    EXPECT_FLOAT_EQ(SampleClipCurve(*clip, 0.15f, *memory, 2), 1.5f);
    EXPECT_FLOAT_EQ(SampleClipCurve(*clip, 0.05f, *memory, 3), 105);
    // A time before the dense begin extrapolates within the frame before it; further back, frame 0.
    EXPECT_FLOAT_EQ(SampleClipCurve(*clip, -0.05f, *memory, 2), -0.5f);
    EXPECT_FLOAT_EQ(SampleClipCurve(*clip, -5.0f, *memory, 2), 0);
    EXPECT_FLOAT_EQ(SampleClipCurve(*clip, 0, *memory, 4), 7);
}

TEST(MuscleClips, BadFormsAreEmptiedAtLoad)
{
    memory::ChainedAllocator chain;
    ClipMuscleConstant* constant = memory::AllocateDefault<ClipMuscleConstant>(chain);
    constant->m_Clip.Set(MakeStreamedClip(chain));
    EXPECT_TRUE(ValidateClipMuscleConstant(*constant));

    Clip& clip = *constant->m_Clip;
    clip.m_StreamedClip.data[1] = 0x7FFFFFFF; // a key count past the data
    clip.m_DenseClip.m_FrameCount = 4;          // more frames than samples
    constant->m_IndexArray[20] = 5;             // past the 5 curves
    EXPECT_FALSE(ValidateClipMuscleConstant(*constant));
    EXPECT_EQ(clip.m_StreamedClip.m_DataCount, 0u);
    EXPECT_EQ(clip.m_DenseClip.m_SampleCount, 0u);
    EXPECT_EQ(constant->m_IndexArray[20], -1);
    // Emptied forms sample 0 and keep their curve numbering.
    ClipMemory* memory = CreateClipMemory(clip, 5, chain);
    ClipOutput* output = CreateClipOutput(clip, chain);
    SampleClip(clip, 0.5f, *memory, *output);
    EXPECT_EQ(output->values[0], 0);
    EXPECT_EQ(output->values[3], 0);
    EXPECT_EQ(output->values[4], 7);
}

TEST(MuscleClips, CurveCountsBeyondTheDataAreCutToIt)
{
    memory::ChainedAllocator chain;
    ClipMuscleConstant* constant = memory::AllocateDefault<ClipMuscleConstant>(chain);
    constant->m_Clip.Set(MakeStreamedClip(chain));
    Clip& clip = *constant->m_Clip;
    const uint32_t words = clip.m_StreamedClip.m_DataCount;
    const uint32_t samples = clip.m_DenseClip.m_SampleCount;
    // Counts a damaged file may carry: the sampling memory and output are sized from them.
    clip.m_StreamedClip.curveCount = 0xFFFFFFF0u;
    clip.m_DenseClip.m_CurveCount = 0x40000000u;
    EXPECT_FALSE(ValidateClipMuscleConstant(*constant));
    EXPECT_LE(clip.m_StreamedClip.curveCount, words);
    EXPECT_LE(clip.m_DenseClip.m_CurveCount, samples);
    ClipMemory* memory = CreateClipMemory(clip, ClipCurveCount(clip), chain);
    ClipOutput* output = CreateClipOutput(clip, chain);
    ASSERT_NE(output, nullptr);
    EXPECT_LE(output->count, words + samples + clip.m_ConstantClip.m_DataCount);
    SampleClip(clip, 0.5f, *memory, *output);
}

TEST(MuscleClips, StoredFormDefaultsAndOldVersions)
{
    memory::ChainedAllocator chain;
    ClipMuscleConstant* constant = memory::AllocateDefault<ClipMuscleConstant>(chain);
    EXPECT_EQ(constant->m_IndexArray[154], -1);
    EXPECT_TRUE(constant->m_KeepOriginalPositionY);
    // An empty constant writes its clip with three empty forms and an empty binding.
    dynamic_array<uint8_t> bytes = WriteBase(*constant);
    ClipMuscleConstant* read = memory::AllocateDefault<ClipMuscleConstant>(chain);
    {
        MemoryCacheReader source(bytes);
        ReadTransfer reader;
        reader.SetAllocator(&chain);
        reader.GetCache().Init(&source, 0, bytes.size());
        reader.Transfer(*read, "Base");
        EXPECT_EQ(reader.GetCache().GetPosition(), bytes.size());
        reader.GetCache().End();
    }
    ASSERT_FALSE(read->m_Clip.IsNull());
    EXPECT_FALSE(read->m_Clip->m_Binding.IsNull());
    EXPECT_EQ(read->m_Clip->m_Binding->m_Count, 0u);
    EXPECT_EQ(read->m_IndexArray[0], -1);
    EXPECT_EQ(read->m_StopTime, 1.0f);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(*constant, "Base");
    EXPECT_EQ(tree.Nodes()[0].m_Version, 2);
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_Clip.data.m_Binding.data.m_ValueArray").Type(), "vector");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_DeltaPose.m_GoalArray").Type(), "staticvector");

    // Version 1: m_LoopTime follows m_LoopBlend in tolerant reading only.
    constant->m_LoopBlend = true;
    constant->m_LoopTime = false;
    dynamic_array<uint8_t> v1 = WriteBase(*constant);
    tree.Nodes()[0].m_Version = 1;
    ClipMuscleConstant* old = memory::AllocateDefault<ClipMuscleConstant>(chain);
    MemoryCacheReader source(v1);
    TolerantReadTransfer tolerant;
    tolerant.SetAllocator(&chain);
    tolerant.SetupRead(tree.Root(), 0, v1.size(), 0, kMemTempAlloc);
    tolerant.GetCache().Init(&source, 0, v1.size());
    tolerant.Transfer(*old, "Base");
    tolerant.GetCache().End();
    EXPECT_TRUE(old->m_LoopTime);
}
