#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
AnimationClip* NewClip()
{
    return static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
}

void Destroy(Object* object) { DestroyObjectChecked(object); }

struct StoredClip
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
};

StoredClip Store(AnimationClip& clip, uint32_t flags = 0)
{
    StoredClip stored;
    TypeTreeBuildTransfer build(stored.tree, flags);
    clip.VirtualTransferTypeTree(build);
    MemoryCacheWriter sink(stored.bytes);
    WriteTransfer write(flags);
    write.GetCache().Init(&sink);
    clip.VirtualTransferWrite(write);
    write.GetCache().Finish();
    return stored;
}

void Read(AnimationClip& clip, const StoredClip& stored, uint32_t flags = 0)
{
    MemoryCacheReader source(stored.bytes);
    ReadTransfer read(flags);
    read.GetCache().Init(&source, 0, stored.bytes.size());
    clip.VirtualTransferRead(read);
    read.GetCache().End();
}

void ReadTolerant(AnimationClip& clip, const StoredClip& stored)
{
    MemoryCacheReader source(stored.bytes);
    TolerantReadTransfer read;
    read.SetupRead(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemTempAlloc);
    read.GetCache().Init(&source, 0, stored.bytes.size());
    clip.VirtualTransferTolerantRead(read);
    read.GetCache().End();
}

FloatCurve MakeFloatCurve(const char* attribute, int classID, float from, float to)
{
    FloatCurve c;
    c.attribute = attribute;
    c.classID = classID;
    c.curve.AddKey(Keyframe(from, 0));
    c.curve.AddKey(Keyframe(to, 1));
    return c;
}

QuaternionCurve MakeRotationCurve(const char* path)
{
    QuaternionCurve c;
    c.path = path;
    KeyframeTpl<Quaternionf> a(0, Quaternionf(0, 0, 0, 1));
    KeyframeTpl<Quaternionf> b(1, Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    a.inSlope = a.outSlope = b.inSlope = b.outSlope = Quaternionf(0, 0, 0, 0);
    c.curve.AddKey(a);
    c.curve.AddKey(b);
    return c;
}
} // namespace

TEST(AnimationClipAsset, RangeAndLength)
{
    AnimationClip* clip = NewClip();
    clip->SetLegacy(true);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(clip->GetLength(), 1.0f);
    // Not recomputed until the clip is told it changed.
    clip->GetFloatCurves().push_back(MakeFloatCurve("m_Alpha", 1, 0.5f, 2.0f));
    EXPECT_EQ(clip->GetLength(), 1.0f);
    clip->PostLoad(0);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.5f, 2.0f));
    EXPECT_EQ(clip->GetLength(), 2.0f); // the stop, not stop - start

    clip->GetFloatCurves().clear();
    clip->SetSampleRate(30);
    PPtrCurve objects;
    objects.curve.push_back(PPtrKeyframe{0.25f, PPtr<Object>()});
    objects.curve.push_back(PPtrKeyframe{1.0f, PPtr<Object>()});
    clip->GetPPtrCurves().push_back(objects);
    clip->PostLoad(0);
    EXPECT_FLOAT_EQ(clip->GetRange().second, 1.0f + 1.0f / 30.0f);

    // A run-time clip without a muscle clip: no duration, speeds or looping, length from the curves
    // even when it is not legacy.
    clip->SetLegacy(false);
    EXPECT_EQ(clip->GetDuration(), 0.0f);
    EXPECT_EQ(clip->GetApparentSpeed(), 0.0f);
    EXPECT_FALSE(clip->IsLooping());
    EXPECT_FLOAT_EQ(clip->GetLength(), 1.0f + 1.0f / 30.0f);
    Destroy(clip);
}

TEST(AnimationClipAsset, RoundTripWithMuscleClipDefaults)
{
    AnimationClip* clip = NewClip();
    clip->SetName("Walk");
    clip->SetLegacy(true);
    clip->GetRotationCurves().push_back(MakeRotationCurve("Body/Arm"));
    Vector3Curve position;
    position.path = "Body";
    position.curve.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(1, 2, 3)));
    clip->GetPositionCurves().push_back(position);
    clip->GetFloatCurves().push_back(MakeFloatCurve("material._Color.r", 23, 0, 1));
    AnimationEvent e;
    e.time = 0.5f;
    e.functionName = "Step";
    e.data = "left";
    e.intParameter = 3;
    clip->GetEvents().push_back(e);
    clip->GetBindingConstant().genericBindings.push_back(GenericBinding{7, 2, 0, 4, 0, 0});
    EXPECT_EQ(clip->GetMuscleClipConstant(), nullptr);

    StoredClip stored = Store(*clip);
    // Writing made the default muscle clip.
    ASSERT_NE(clip->GetMuscleClipConstant(), nullptr);
    EXPECT_EQ(clip->GetMuscleClip(), nullptr); // size 0: only defaults
    EXPECT_EQ(stored.tree.Nodes()[0].m_Version, 6);
    EXPECT_STREQ(FindTypeTreeChildByPath(stored.tree.Root(), "m_MuscleClip.m_IndexArray").Type(), "staticvector");
    EXPECT_STREQ(FindTypeTreeChildByPath(stored.tree.Root(), "m_ClipBindingConstant.genericBindings.Array.data.classID").Type(), "UInt16");
    EXPECT_STREQ(FindTypeTreeChildByPath(stored.tree.Root(), "m_FloatCurves.Array.data.script").Type(), "PPtr<MonoScript>");
    EXPECT_STREQ(FindTypeTreeChildByPath(stored.tree.Root(), "m_RotationCurves.Array.data.curve").Type(), "AnimationCurve");

    for (int pass = 0; pass < 2; ++pass)
    {
        AnimationClip* read = NewClip();
        if (pass == 0)
            Read(*read, stored);
        else
            ReadTolerant(*read, stored);
        read->PostLoad(0);
        EXPECT_STREQ(read->GetName(), "Walk");
        EXPECT_TRUE(read->IsLegacy());
        ASSERT_EQ(read->GetRotationCurves().size(), 1u);
        EXPECT_EQ(read->GetRotationCurves()[0].path, "Body/Arm");
        EXPECT_EQ(read->GetPositionCurves()[0].curve.GetKey(0).value.y, 2.0f);
        EXPECT_EQ(read->GetFloatCurves()[0].classID, 23);
        ASSERT_EQ(read->GetEvents().size(), 1u);
        EXPECT_EQ(read->GetEvents()[0].functionName, "Step");
        EXPECT_EQ(read->GetEvents()[0].intParameter, 3);
        ASSERT_EQ(read->GetBindingConstant().genericBindings.size(), 1u);
        EXPECT_EQ(read->GetBindingConstant().genericBindings[0].classID, 4);
        ASSERT_NE(read->GetMuscleClipConstant(), nullptr);
        EXPECT_EQ(read->GetMuscleClipConstant()->m_IndexArray[154], -1);
        EXPECT_EQ(read->GetLength(), 1.0f);
        Destroy(read);
    }

    // A non-legacy clip read with size 0 and a default muscle clip has length 1.
    clip->SetLegacy(false);
    StoredClip plain = Store(*clip);
    AnimationClip* nonLegacy = NewClip();
    Read(*nonLegacy, plain);
    EXPECT_EQ(nonLegacy->GetLength(), 1.0f);
    EXPECT_EQ(nonLegacy->GetMuscleClip(), nullptr);
    Destroy(nonLegacy);
    Destroy(clip);
}

TEST(AnimationClipAsset, CompressedRotations)
{
    AnimationClip* clip = NewClip();
    clip->SetCompressed(true);
    clip->GetRotationCurves().push_back(MakeRotationCurve("Root"));
    StoredClip stored = Store(*clip);
    EXPECT_EQ(clip->GetRotationCurves().size(), 1u);
    AnimationClip* read = NewClip();
    Read(*read, stored);
    ASSERT_EQ(read->GetRotationCurves().size(), 1u);
    EXPECT_EQ(read->GetRotationCurves()[0].path, "Root");
    EXPECT_EQ(read->GetRotationCurves()[0].curve.GetKeyCount(), 2);
    EXPECT_NEAR(read->GetRotationCurves()[0].curve.GetKey(1).value.y, 0.7071f, 0.002f);

    // Without the compressed field neither the tree nor the data hold it; readers keep their curves.
    StoredClip bare = Store(*clip, AnimationClip::kTransferNoCompressedRotations);
    EXPECT_TRUE(FindTypeTreeChildByPath(bare.tree.Root(), "m_CompressedRotationCurves").IsNull());
    Read(*read, bare, AnimationClip::kTransferNoCompressedRotations);
    EXPECT_EQ(read->GetRotationCurves().size(), 1u);

    // Negative key times are reported once per write.
    clip->GetRotationCurves()[0].curve.GetKey(0).time = -0.5f;
    clip->GetRotationCurves().push_back(clip->GetRotationCurves()[0]);
    LogCapture log;
    Store(*clip);
    EXPECT_EQ(log.Count("Animation Clip  contains negative time keys. This may cause your animation to look wrong, as negative time keys "
                        "are not supported in compressed animation clips!"),
              1);
    Destroy(read);
    Destroy(clip);
}

TEST(AnimationClipAsset, OldVersionsConvertInTolerantReadingOnly)
{
    AnimationClip* clip = NewClip();
    clip->GetFloatCurves().push_back(MakeFloatCurve("MotionQ.w", ClassID_Animator, 0, 1));
    clip->SetLegacy(false);
    StoredClip stored = Store(*clip);
    stored.tree.Nodes()[0].m_Version = 4;

    AnimationClip* read = NewClip();
    ReadTolerant(*read, stored);
    EXPECT_EQ(read->GetFloatCurves()[0].attribute, "RootQ.w");
    EXPECT_TRUE(read->IsLegacy()); // version 5 or older without m_AnimationType
    AnimationClip* binary = NewClip();
    Read(*binary, stored);
    EXPECT_EQ(binary->GetFloatCurves()[0].attribute, "MotionQ.w");
    EXPECT_FALSE(binary->IsLegacy());

    // With a muscle curve the clip is a human motion and keeps its motion curves.
    clip->GetFloatCurves().push_back(MakeFloatCurve("Spine Front-Back", ClassID_Animator, 0, 1));
    StoredClip human = Store(*clip);
    human.tree.Nodes()[0].m_Version = 4;
    AnimationClip* humanRead = NewClip();
    ReadTolerant(*humanRead, human);
    EXPECT_EQ(humanRead->GetFloatCurves()[0].attribute, "MotionQ.w");
    EXPECT_TRUE(humanRead->IsHumanMotion());
    Destroy(humanRead);
    Destroy(binary);
    Destroy(read);
    Destroy(clip);
}
