#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Animation/Core/AnimationMath.h"
#include "Runtime/Animation/Core/HumanIK.h"
#include "Runtime/Animation/Core/HumanPoseOps.h"
#include "Runtime/Animation/Core/MotionOutput.h"
#include "Runtime/Animation/Core/MuscleSpace.h"
#include "Tools/AnimationData/HumanoidRig.h"

using namespace animcore;
using namespace animcore::human;
using math::float4;

namespace
{
float Distance(const float4& a, const float4& b) { return am::Length3(am::Sub(a, b)); }
// Rotations equal up to sign.
float QuatDifference(const float4& a, const float4& b) { return 1.0f - std::fabs(am::Dot4(a, b)); }

HumanPose RandomPose(std::mt19937& random)
{
    std::uniform_real_distribution<float> u(-1, 1);
    HumanPose p;
    HumanPoseInit(p);
    p.m_RootX.t = float4(u(random), u(random), u(random), 0);
    p.m_RootX.q = am::QNorm(float4(u(random), u(random), u(random), 1));
    for (int g = 0; g < kLastGoal; ++g)
    {
        p.m_GoalArray[g].m_X.t = float4(u(random), u(random), u(random), 0);
        p.m_GoalArray[g].m_X.q = am::QNorm(float4(u(random), u(random), u(random), 1));
    }
    for (float& v : p.m_DoFArray)
        v = u(random);
    for (float& v : p.m_LeftHandPose.m_DoFArray)
        v = u(random);
    for (float& v : p.m_RightHandPose.m_DoFArray)
        v = u(random);
    for (float4& v : p.m_TDoFArray)
        v = float4(u(random), u(random), u(random), 0);
    return p;
}
} // namespace

TEST(HumanMuscleSpace, MusclesRoundTripThroughEveryAxesType)
{
    // type, limits, signs: the default axes (type 3, no limit), and limited types 1, 2 and 0 with a
    // negative sign and rotated frames.
    struct Case
    {
        int32_t type;
        float4 min, max, sgn;
        bool limited;
    };
    const Case cases[] = {
        {3, float4(1, 1, 1, 1), float4(-1, -1, -1, -1), float4(1, 1, 1, 1), false},
        {1, float4(-0.6f, -0.8f, -1.0f, 0), float4(0.7f, 0.9f, 0.5f, 0), float4(1, -1, 1, 1), true},
        {2, float4(-0.6f, -0.8f, -1.0f, 0), float4(0.7f, 0.9f, 0.5f, 0), float4(-1, 1, 1, 1), true},
        {0, float4(-0.5f, -0.5f, -0.5f, 0), float4(0.5f, 0.5f, 0.5f, 0), float4(1, 1, -1, 1), true},
    };
    memory::ChainedAllocator allocator;
    skeleton::Skeleton* s = skeleton::CreateSkeleton(1, 1, allocator);
    s->m_Node[0].m_AxesId = 0;
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(s, allocator);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> u(-0.9f, 0.9f);
    for (const Case& c : cases)
    {
        skeleton::Axes& axes = s->m_AxesArray[0];
        axes.m_Type = c.type;
        axes.m_Limit.m_Min = c.min;
        axes.m_Limit.m_Max = c.max;
        axes.m_Sgn = c.sgn;
        axes.m_PreQ = am::QNorm(float4(0.1f, 0.2f, 0, 1));
        axes.m_PostQ = am::QNorm(float4(0, -0.3f, 0.1f, 1));
        for (int i = 0; i < 50; ++i)
        {
            const float4 m(u(random), u(random), u(random), 0);
            MusclesToBoneRotation(*s, *pose, m, 0);
            const float4 back = BoneRotationToMuscles(*s, *pose, 0);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(back[k], m[k], 1e-3f) << "type " << c.type << " axis " << k;
        }
    }
    // Without axes: plain half-angle tangents both ways.
    s->m_Node[0].m_AxesId = -1;
    pose->m_X[0].q = am::QNorm(float4(0.2f, -0.1f, 0.3f, 0.9f));
    const float4 q = pose->m_X[0].q;
    MusclesToBoneRotation(*s, *pose, BoneRotationToMuscles(*s, *pose, 0), 0);
    EXPECT_LT(QuatDifference(pose->m_X[0].q, q), 1e-6f);
}

TEST(HumanMuscleSpace, LimitsMapMusclesToAngles)
{
    skeleton::Axes axes;
    axes.m_Type = 1;
    axes.m_Limit.m_Min = float4(-0.25f, 0, 1, 0);
    axes.m_Limit.m_Max = float4(0.5f, 0, -1, 0);
    const float4 up = AxesMuscleToAngle(axes, float4(1, 1, 0.3f, 0));
    EXPECT_FLOAT_EQ(up.x, 0.5f);
    EXPECT_FLOAT_EQ(up.y, 0.0f);  // a zero limit gives 0 whatever the muscle
    EXPECT_FLOAT_EQ(up.z, 0.3f);  // no limit: passed through
    EXPECT_FLOAT_EQ(AxesMuscleToAngle(axes, float4(-1, 0, 0, 0)).x, -0.25f);
    // An angle beyond a half turn is wrapped before halving; the tangent stays finite.
    const float4 q = AxesCompose(axes, float4(3 * am::kPi, 0, 0, 0));
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w));
}

TEST(HumanPoseOps, MirrorTwiceAndMaskedBlends)
{
    std::mt19937 random(3);
    const HumanPose original = RandomPose(random);
    HumanPose p = original;
    HumanPoseMirror(p);
    EXPECT_NE(p.m_DoFArray[1], original.m_DoFArray[1]);
    HumanPoseMirror(p);
    for (int j = 0; j < kLastDoF; ++j)
        EXPECT_EQ(p.m_DoFArray[j], original.m_DoFArray[j]);
    for (int j = 0; j < hand::kFingerDoFCount; ++j)
        EXPECT_EQ(p.m_LeftHandPose.m_DoFArray[j], original.m_LeftHandPose.m_DoFArray[j]);
    for (int k = 0; k < kLastTDoF; ++k)
        EXPECT_EQ(p.m_TDoFArray[k], original.m_TDoFArray[k]);
    EXPECT_LT(QuatDifference(p.m_RootX.q, original.m_RootX.q), 1e-6f);
    for (int g = 0; g < kLastGoal; ++g)
    {
        EXPECT_LT(QuatDifference(p.m_GoalArray[g].m_X.q, original.m_GoalArray[g].m_X.q), 1e-5f);
        EXPECT_NEAR(p.m_GoalArray[g].m_X.t.x, original.m_GoalArray[g].m_X.t.x, 1e-6f);
    }

    // Override at weight 1 copies masked channels exactly; weight 0 and unmasked channels stay.
    const HumanPose source = RandomPose(random);
    HumanPose d = original;
    HumanPoseMask mask;
    mask.word1 = 1u << 25; // bit 57: the left hand's fingers only
    HumanPoseBlendOverride(d, source, mask, 1);
    EXPECT_EQ(d.m_LeftHandPose.m_DoFArray[3], source.m_LeftHandPose.m_DoFArray[3]);
    EXPECT_EQ(d.m_RightHandPose.m_DoFArray[3], original.m_RightHandPose.m_DoFArray[3]);
    EXPECT_EQ(d.m_DoFArray[0], original.m_DoFArray[0]);
    HumanPose unchanged = original;
    HumanPoseBlendOverride(unchanged, source, animation::HumanPoseMaskFull(), 0);
    EXPECT_EQ(unchanged.m_DoFArray[5], original.m_DoFArray[5]);

    // q and -q accumulated half and half finish at q.
    HumanPose acc;
    HumanPoseInit(acc);
    HumanPoseClear(acc);
    HumanPose negated = original;
    negated.m_RootX.q = am::Mul(original.m_RootX.q, -1);
    HumanPoseAddWeighted(acc, original, 0.5f);
    HumanPoseAddWeighted(acc, negated, 0.5f);
    HumanPoseFinishWeightedSum(acc, 1);
    EXPECT_LT(QuatDifference(acc.m_RootX.q, original.m_RootX.q), 1e-6f);

    // A pose minus itself is the identity with zero muscles.
    HumanPose self = original;
    HumanPoseSub(self, self, original);
    EXPECT_LT(QuatDifference(self.m_RootX.q, float4(0, 0, 0, 1)), 1e-6f);
    EXPECT_EQ(self.m_DoFArray[10], 0.0f);
}

TEST(HumanPoseOps, FoldsMusclesOfMissingBones)
{
    Human h;
    HumanPose p;
    HumanPoseInit(p);
    for (int j = 0; j < kLastDoF; ++j)
        p.m_DoFArray[j] = 1.0f + j;
    h.m_HumanBoneIndex[kNeck] = -1;
    h.m_HumanBoneIndex[kChest] = 3;
    h.m_HumanBoneIndex[kLeftShoulder] = -1;
    h.m_HumanBoneIndex[kRightShoulder] = 4;
    HumanFoldMissingBoneMuscles(h, p);
    EXPECT_FLOAT_EQ(p.m_DoFArray[9], 10.0f + 7.0f);
    EXPECT_FLOAT_EQ(p.m_DoFArray[6], 0.0f);
    EXPECT_FLOAT_EQ(p.m_DoFArray[3], 4.0f);
    EXPECT_FLOAT_EQ(p.m_DoFArray[36], 37.0f + 0.15f * 35.0f);
    EXPECT_FLOAT_EQ(p.m_DoFArray[37], 38.0f + 0.28125f * 36.0f);
    EXPECT_FLOAT_EQ(p.m_DoFArray[34], 0.0f);
    EXPECT_FLOAT_EQ(p.m_DoFArray[43], 44.0f);
}

TEST(HumanIK, FootReachesItsGoalAndWeightsPullPartWay)
{
    memory::ChainedAllocator allocator;
    AnimationData::HumanoidRig rig = AnimationData::BuildHumanoidRig(allocator);
    const Human& h = *rig.avatar->m_Human;
    const skeleton::Skeleton& s = *h.m_Skeleton;
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(&s, allocator);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(&s, allocator);
    skeleton::SkeletonPose* scratch = skeleton::CreateSkeletonPose(&s, allocator);
    const int foot = AnimationData::kRigLeftFoot;
    for (float weight : {1.0f, 0.5f})
    {
        skeleton::SkeletonPoseCopy(h.m_SkeletonPose.Get(), local);
        skeleton::SkeletonPoseLocalToGlobal(s, *local, *global);
        const float4 start = global->m_X[foot].t;
        HumanPose pose;
        HumanPoseInit(pose);
        pose.m_GoalArray[0].m_X.t = am::Add(start, float4(0.1f, 0.2f, 0.15f, 0));
        pose.m_GoalArray[0].m_WeightT = weight;
        HumanIK(h, pose, *local, *global, *scratch);
        skeleton::SkeletonPoseLocalToGlobal(s, *local, *global);
        const float missed = Distance(global->m_X[foot].t, pose.m_GoalArray[0].m_X.t);
        if (weight == 1.0f)
            EXPECT_LT(missed, 1e-3f);
        else
        {
            EXPECT_GT(missed, 0.01f);
            EXPECT_LT(missed, Distance(start, pose.m_GoalArray[0].m_X.t));
        }
        // The other leg is untouched.
        EXPECT_LT(Distance(global->m_X[AnimationData::kRigRightFoot].t, float4(0.1f, 0.05f, 0, 0)), 1e-5f);
    }
    // A rotation goal turns the hand to the goal's rotation.
    skeleton::SkeletonPoseCopy(h.m_SkeletonPose.Get(), local);
    skeleton::SkeletonPoseLocalToGlobal(s, *local, *global);
    HumanPose pose;
    HumanPoseInit(pose);
    const float4 wanted = am::QNorm(float4(0, 0.3f, 0.2f, 1));
    pose.m_GoalArray[2].m_X.q = wanted;
    pose.m_GoalArray[2].m_WeightR = 1;
    HumanIK(h, pose, *local, *global, *scratch);
    skeleton::SkeletonPoseLocalToGlobal(s, *local, *global);
    // The goal turns the hand's axes frame.
    const float4 post = s.m_AxesArray[uint32_t(s.m_Node[AnimationData::kRigLeftHand].m_AxesId)].m_PostQ;
    EXPECT_LT(QuatDifference(am::QNorm(am::QMul(global->m_X[AnimationData::kRigLeftHand].q, post)), wanted), 1e-4f);
}

TEST(HumanMuscleSpace, PoseToSkeletonPlacesTheBodyRoot)
{
    memory::ChainedAllocator allocator;
    AnimationData::HumanoidRig rig = AnimationData::BuildHumanoidRig(allocator);
    const Human& h = *rig.avatar->m_Human;
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(h.m_Skeleton.Get(), allocator);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(h.m_Skeleton.Get(), allocator);
    HumanPose pose, out;
    HumanPoseInit(pose);
    HumanPoseInit(out);
    pose.m_RootX.t = float4(0, 1, 0, 0);
    math::xform avatarX;
    avatarX.t = float4(2, 0, 0, 0);
    HumanPoseToSkeleton(h, pose, nullptr, avatarX, out, *local, *global);
    skeleton::SkeletonPoseLocalToGlobal(*h.m_Skeleton, *local, *global);
    // The body root lands at the avatar position plus the pose's root.
    const math::xform bodyRoot = HumanComputeBodyRoot(h, *global);
    EXPECT_NEAR(bodyRoot.t.x, 2.0f, 1e-4f);
    EXPECT_NEAR(bodyRoot.t.y, 1.0f, 1e-4f);
    // A degenerate body (no bones) has an identity root.
    Human empty;
    const math::xform none = HumanComputeBodyRoot(empty, *global);
    EXPECT_EQ(none.q, float4(0, 0, 0, 1));
}

TEST(HumanMuscleSpace, FullRigBendsItsFingersAndKeepsItsBody)
{
    memory::ChainedAllocator allocator;
    AnimationData::HumanoidRig rig = AnimationData::BuildFullHumanoidRig(allocator);
    ASSERT_TRUE(animation::AvatarConstantIsValid(*rig.avatar));
    const Human& h = *rig.avatar->m_Human;
    const skeleton::Skeleton& s = *h.m_Skeleton;
    ASSERT_EQ(s.m_Count, 55u);
    for (int b = 0; b < kLastBone; ++b)
        EXPECT_GE(h.m_HumanBoneIndex[b], 0) << b;
    ASSERT_TRUE(h.m_HasLeftHand && h.m_HasRightHand);
    for (int p = 0; p < hand::kLastPhalange; ++p)
    {
        EXPECT_GE(h.m_LeftHand->m_HandBoneIndex[p], 0) << p;
        EXPECT_GE(h.m_RightHand->m_HandBoneIndex[p], 0) << p;
    }
    for (uint32_t i = 1; i < s.m_Count; ++i)
        EXPECT_LT(s.m_Node[i].m_ParentId, int32_t(i)) << rig.names[i];

    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(&s, allocator);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(&s, allocator);
    HumanPose pose, out;
    HumanPoseInit(pose);
    HumanPoseInit(out);
    HumanPoseToSkeleton(h, pose, nullptr, math::xform(), out, *local, *global);
    const int32_t indexProximal = h.m_LeftHand->m_HandBoneIndex[3];
    const float4 straight = local->m_X[uint32_t(indexProximal)].q;
    const float4 elbow = local->m_X[uint32_t(h.m_HumanBoneIndex[kLeftLowerArm])].q;
    // The left index finger closes; the right hand and the arm stay as they were.
    pose.m_LeftHandPose.m_DoFArray[4] = 0.8f;
    HumanPoseToSkeleton(h, pose, nullptr, math::xform(), out, *local, *global);
    EXPECT_GT(QuatDifference(local->m_X[uint32_t(indexProximal)].q, straight), 1e-3f);
    EXPECT_LT(QuatDifference(local->m_X[uint32_t(h.m_HumanBoneIndex[kLeftLowerArm])].q, elbow), 1e-5f);
    for (uint32_t i = 0; i < s.m_Count; ++i)
        EXPECT_TRUE(std::isfinite(local->m_X[i].q.x) && std::isfinite(local->m_X[i].t.y)) << rig.names[i];
}
