#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/AvatarRuntime.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"

namespace
{
AnimationClip* ReadRecord(AnimationData::AnimationClipRecord& record)
{
    size_t unread = 0;
    AnimationClip* clip = ReadClipRecord(record, &unread);
    EXPECT_EQ(unread, 0u);
    return clip;
}
} // namespace

TEST(AnimationDataTool, ClipRecordsStoreTheClipsForm)
{
    std::vector<AnimationData::AnimationClipRecord> records = AnimationData::MakeSampleSceneClips();
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    TypeTree engine, tool;
    TypeTreeBuildTransfer engineBuild(engine, 0);
    clip->VirtualTransferTypeTree(engineBuild);
    TypeTreeBuildTransfer toolBuild(tool, 0);
    toolBuild.Transfer(records[0], "Base");
    EXPECT_TRUE(TypeTreeIsEqual(engine.Root(), tool.Root()));
    DestroyObjectChecked(clip);

    // The sample clips read back as written: curves sampled as built, the event in place.
    AnimationClip* rise = ReadRecord(records[0]);
    EXPECT_STREQ(rise->GetName(), "Rise");
    EXPECT_TRUE(rise->IsLegacy());
    EXPECT_FLOAT_EQ(rise->GetLength(), 0.5f);
    ASSERT_EQ(rise->GetPositionCurves().size(), 1u);
    EXPECT_NEAR(rise->GetPositionCurves()[0].curve.EvaluateClamp(0.25f).y, -2.25f, 1e-4f);
    ASSERT_EQ(rise->GetEvents().size(), 1u);
    EXPECT_EQ(rise->GetEvents()[0].functionName, "OnRiseHalfway");
    DestroyObjectChecked(rise);
}

TEST(AnimationDataTool, MuscleClipsInEachFormSampleTheirCurves)
{
    for (int form = 0; form < 3; ++form)
    {
        AnimationData::AnimationClipRecord record;
        record.name = "Muscle";
        record.sampleRate = 30;
        record.floatCurves.push_back(AnimationData::MakeFloatCurve("", ClassID_Animator, "Speed", {{0, 0}, {0.5f, 2}, {1, 1}}));
        record.floatCurves.push_back(AnimationData::MakeFloatCurve("", ClassID_Animator, "Lean", {{0, 1}, {1, -1}}));
        memory::ChainedAllocator allocator;
        AnimationData::BuildMuscleClip(record, AnimationData::MuscleClipForm(form), allocator);
        AnimationClip* clip = ReadRecord(record);
        animcore::animation::ClipMuscleConstant* muscle = clip->GetMuscleClip();
        ASSERT_NE(muscle, nullptr) << form;
        EXPECT_FALSE(clip->IsLegacy());
        EXPECT_FLOAT_EQ(clip->GetLength(), 1.0f);
        EXPECT_EQ(clip->GetBindingConstant().genericBindings.size(), 2u);
        const animcore::animation::Clip& data = *muscle->m_Clip;
        memory::ChainedAllocator scratch;
        animcore::animation::ClipMemory* memory = animcore::animation::CreateClipMemory(data, 2, scratch);
        animcore::animation::ClipOutput* output = animcore::animation::CreateClipOutput(data, scratch);
        ASSERT_EQ(output->count, 2u);
        for (float t : {0.0f, 0.3f, 0.5f, 0.9f})
        {
            animcore::animation::SampleClip(data, t, *memory, *output);
            if (form == AnimationData::kConstantForm)
            {
                EXPECT_FLOAT_EQ(output->values[0], 0);
                continue;
            }
            // Streamed: the curves exactly; dense: within what 30 samples a second keep.
            const float tolerance = form == AnimationData::kStreamedForm ? 1e-4f : 0.02f;
            EXPECT_NEAR(output->values[0], record.floatCurves[0].curve.EvaluateClamp(t), tolerance) << form << " " << t;
            EXPECT_NEAR(output->values[1], record.floatCurves[1].curve.EvaluateClamp(t), tolerance) << form << " " << t;
        }
        // Backwards as well.
        animcore::animation::SampleClip(data, 0.1f, *memory, *output);
        if (form != AnimationData::kConstantForm)
        {
            EXPECT_NEAR(output->values[0], record.floatCurves[0].curve.EvaluateClamp(0.1f), 0.02f);
        }
        DestroyObjectChecked(clip);
    }
}

TEST(AnimationDataTool, TheSampleHumanoidStoresTheAvatarsFormAndWalksInPlace)
{
    memory::ChainedAllocator allocator;
    AnimationData::AvatarRecord record = AnimationData::MakeHumanoidAvatar(allocator);
    Avatar* avatar = static_cast<Avatar*>(ProduceObject(ClassID_Avatar, 0, kMemBaseObject, 0));
    TypeTree engine, tool;
    TypeTreeBuildTransfer engineBuild(engine, 0);
    avatar->VirtualTransferTypeTree(engineBuild);
    TypeTreeBuildTransfer toolBuild(tool, 0);
    toolBuild.Transfer(record, "Base");
    EXPECT_TRUE(TypeTreeIsEqual(engine.Root(), tool.Root()));

    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    std::vector<uint8_t>& bytes = write.Bytes();
    MemoryCacheReader source(bytes.data(), bytes.size());
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    avatar->VirtualTransferRead(read);
    EXPECT_EQ(read.GetCache().GetPosition(), bytes.size());
    read.GetCache().End();
    ASSERT_NE(avatar->GetAvatarConstant(), nullptr);
    EXPECT_TRUE(animcore::animation::AvatarConstantIsHuman(*avatar->GetAvatarConstant()));
    EXPECT_STREQ(avatar->GetTOS().Find(animcore::AnimationNameHash("Hips/LeftUpperLeg")), "Hips/LeftUpperLeg");
    DestroyObjectChecked(avatar);

    // The walk loops and its feet goals start where the legs are, the feet near the ground.
    AnimationData::AnimationClipRecord walk = AnimationData::MakeHumanoidWalkClip(allocator);
    AnimationClip* clip = ReadRecord(walk);
    const animcore::animation::ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_TRUE(clip->IsHumanMotion());
    EXPECT_NEAR(muscle->m_LeftFootStartX.t.x, -0.1f, 0.02f);
    EXPECT_NEAR(muscle->m_RightFootStartX.t.x, 0.1f, 0.02f);
    EXPECT_NEAR(muscle->m_StartX.t.y + muscle->m_LeftFootStartX.t.y, 0.05f, 0.03f);
    DestroyObjectChecked(clip);
}
