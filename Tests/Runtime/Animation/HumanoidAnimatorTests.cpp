// An animator on a humanoid avatar: muscle clips drive the human bones through the human pose, the
// feet reach their goals when the state asks for IK on feet, generic curves keep their own
// transforms, and without a transform hierarchy the pose stays in the avatar skeleton.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/AnimationMath.h"
#include "Runtime/Animation/Core/AvatarRuntime.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/HumanPoseOps.h"
#include "Runtime/Animation/Core/MuscleSpace.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestClock.h"
#include "Tests/Support/Animation/AnimatorHierarchyField.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/AnimationData/HumanoidRig.h"

using namespace animcore;
using namespace animcore::animation;
using AnimationData::KeyValue;

namespace
{
// The feet goals below the character; the clip holds them relative to the body, one unit up.
constexpr float kLeftGoal[3] = {0.12f, 0.15f, 0.08f};
constexpr float kRightGoal[3] = {-0.12f, 0.2f, -0.05f};
constexpr float kBodyHeight = 1.0f;

void AddConstant(AnimationData::AnimationClipRecord& record, const char* name, float value)
{
    record.floatCurves.push_back(AnimationData::MakeFloatCurve("", ClassID_Animator, name, {{0, value}, {1, value}}));
}

// A humanoid clip: the body one unit up, both feet on their goals, the spine bending from 0 to
// spineEnd over a second; and generic curves on a human bone (Hips/Spine, which the human pose
// owns) and on a prop that is no bone.
AnimationClip* MakeHumanClip(const char* name, float spineEnd)
{
    AnimationData::AnimationClipRecord record;
    record.name = name;
    record.sampleRate = 30;
    AddConstant(record, "RootT.y", kBodyHeight);
    AddConstant(record, "RootQ.w", 1.0f);
    const char* axes[3] = {"T.x", "T.y", "T.z"};
    for (int k = 0; k < 3; ++k)
    {
        AddConstant(record, (std::string("LeftFoot") + axes[k]).c_str(), kLeftGoal[k] - (k == 1 ? kBodyHeight : 0.0f));
        AddConstant(record, (std::string("RightFoot") + axes[k]).c_str(), kRightGoal[k] - (k == 1 ? kBodyHeight : 0.0f));
    }
    AddConstant(record, "LeftFootQ.w", 1.0f);
    AddConstant(record, "RightFootQ.w", 1.0f);
    record.floatCurves.push_back(AnimationData::MakeFloatCurve("", ClassID_Animator, "Spine Front-Back", {{0, 0}, {1, spineEnd}}));
    record.positionCurves.push_back(AnimationData::MakeVector3Curve("Hips/Spine", {0, 1}, {Vector3f(0, 5, 0), Vector3f(0, 6, 0)}));
    record.positionCurves.push_back(AnimationData::MakeVector3Curve("Prop", {0, 1}, {Vector3f(0, 2, 0), Vector3f(0, 3, 0)}));
    return MakeMuscleClip(record);
}

float Distance(const Vector3f& a, const math::float4& b) { return Magnitude(a - Vector3f(b.x, b.y, b.z)); }

// The character of the rig's nodes below an animator, its avatar and a controller over Idle
// (spine to 1) and Move (spine to -1).
struct HumanoidCharacter
{
    explicit HumanoidCharacter(bool ikOnFeet, bool hasTransformHierarchy = true)
    {
        AnimationData::HumanoidRig built = AnimationData::BuildHumanoidRig(rigMemory);
        rig = built;
        avatar = static_cast<Avatar*>(ProduceObject(ClassID_Avatar, 0, kMemBaseObject, 0));
        avatar->SetName("Humanoid");
        avatar->SetAvatarConstant(*rig.avatar);

        Zorvo::GameObject* go = CreateGameObjectWithComponents("Character", "Transform", "Animator", nullptr);
        character = static_cast<Transform*>(go->GetTransform());
        animator = static_cast<Animator*>(go->GetComponentDerivedFrom(ClassID_Animator));
        const skeleton::Skeleton& s = *rig.avatar->m_AvatarSkeleton;
        const skeleton::SkeletonPose& pose = *rig.avatar->m_AvatarSkeletonPose;
        nodes.push_back(character);
        for (uint32_t i = 1; i < s.m_Count; ++i)
        {
            Transform* t = static_cast<Transform*>(CreateGameObjectWithComponents(rig.names[i].c_str(), "Transform", nullptr)->GetTransform());
            t->SetParent(nodes[uint32_t(s.m_Node[i].m_ParentId)]);
            t->SetLocalPosition(Vector3f(pose.m_X[i].t.x, pose.m_X[i].t.y, pose.m_X[i].t.z));
            nodes.push_back(t);
        }
        prop = static_cast<Transform*>(CreateGameObjectWithComponents("Prop", "Transform", nullptr)->GetTransform());
        prop->SetParent(character);

        idle = MakeHumanClip("Idle", 1.0f);
        move = MakeHumanClip("Move", -1.0f);
        controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(idle));
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(move));
        memory::ChainedAllocator chain;
        ControllerConstant* constant = MakeIdleMoveConstant(chain);
        for (uint32_t i = 0; i < constant->m_StateMachineArray[0].m_StateConstantArray.size(); ++i)
            constant->m_StateMachineArray[0].m_StateConstantArray[i].m_IKOnFeet = ikOnFeet;
        controller->SetControllerConstant(*constant);
        controller->PostLoad(0);

        if (!hasTransformHierarchy)
        {
            HierarchyField field;
            ReadFieldsTolerant(*animator, StoreFields(field));
        }
        animator->SetAvatar(avatar);
        animator->SetRuntimeAnimatorController(controller);
    }
    ~HumanoidCharacter()
    {
        DestroyObjectChecked(&character->GetGameObject());
        DestroyObjectChecked(controller);
        DestroyObjectChecked(idle);
        DestroyObjectChecked(move);
        DestroyObjectChecked(avatar);
    }

    memory::ChainedAllocator rigMemory;
    AnimationData::HumanoidRig rig;
    Avatar* avatar = nullptr;
    Transform* character = nullptr;
    Transform* prop = nullptr;
    std::vector<Transform*> nodes; // per rig node; node 0 is the character
    Animator* animator = nullptr;
    AnimationClip* idle = nullptr;
    AnimationClip* move = nullptr;
    AnimatorController* controller = nullptr;
};

// The rig's local pose for the body one unit up and the spine muscle at value, without IK.
struct ExpectedPose
{
    ExpectedPose(const AnimationData::HumanoidRig& rig, float spine)
    {
        const human::Human& h = *rig.avatar->m_Human;
        local = skeleton::CreateSkeletonPose(h.m_Skeleton.Get(), memory);
        global = skeleton::CreateSkeletonPose(h.m_Skeleton.Get(), memory);
        human::HumanPose pose, applied;
        human::HumanPoseInit(pose);
        human::HumanPoseInit(applied);
        pose.m_RootX.t = math::float4(0, 1, 0, 0);
        pose.m_DoFArray[0] = spine;
        human::HumanPoseToSkeleton(h, pose, nullptr, math::xform(), applied, *local, *global);
        // The body root is the human skeleton's root: the hips hang from it.
        hips = xform_ops::Mul(local->m_X[0], local->m_X[AnimationData::kRigHips]);
    }
    memory::ChainedAllocator memory;
    skeleton::SkeletonPose* local = nullptr;
    skeleton::SkeletonPose* global = nullptr;
    math::xform hips;
};

float RotationDifference(const Quaternionf& a, const math::float4& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 1.0f - std::min(dot, 1.0f);
}
} // namespace

TEST(HumanoidAnimator, MusclesDriveTheHumanBonesAndGenericCurvesTheirOwnTransforms)
{
    HumanoidCharacter c(false);
    Animator& a = *c.animator;
    ASSERT_TRUE(a.IsInitialized());
    ASSERT_TRUE(a.IsHumanoid());
    ASSERT_NE(a.GetAvatarBindings(), nullptr);
    // The human bones and the root above the hips have transforms; the prop is no bone.
    EXPECT_EQ(a.GetAvatarBindings()->skeletonCount, uint32_t(AnimationData::kRigNodeCount));
    for (int i = 0; i < AnimationData::kRigNodeCount; ++i)
        EXPECT_EQ(a.GetAvatarBindings()->skeletonTransforms[i], c.nodes[size_t(i)]) << i;

    for (int frame = 1; frame <= 4; ++frame)
    {
        AnimationTestPlayerFrame(0.1);
        const float spine = 0.1f * float(frame);
        ExpectedPose expected(c.rig, spine);
        const Transform& hips = *c.nodes[AnimationData::kRigHips];
        const Transform& spineBone = *c.nodes[AnimationData::kRigSpine];
        EXPECT_LT(Distance(hips.GetLocalPosition(), expected.hips.t), 1e-3f) << frame;
        EXPECT_LT(RotationDifference(spineBone.GetLocalRotation(), expected.local->m_X[AnimationData::kRigSpine].q), 1e-5f) << frame;
        // The human pose owns the spine: its generic position curve stays unbound.
        EXPECT_LT(Distance(spineBone.GetLocalPosition(), expected.local->m_X[AnimationData::kRigSpine].t), 1e-4f) << frame;
        EXPECT_NEAR(c.prop->GetLocalPosition().y, 2 + spine, 1e-3f) << frame;
    }
    // The spine bends: the muscle's rotation is not the rest pose.
    EXPECT_GT(RotationDifference(c.nodes[AnimationData::kRigSpine]->GetLocalRotation(), math::float4(0, 0, 0, 1)), 1e-4f);

    // Move bends the other way once the cross-fade is over.
    a.SetTrigger(AnimationNameHash("Go"));
    for (int frame = 0; frame < 6; ++frame)
        AnimationTestPlayerFrame(0.1);
    ASSERT_FALSE(a.IsInTransition(0));
    AnimatorStateInfo info;
    a.GetCurrentStateInfo(0, info);
    ASSERT_EQ(info.nameHash, int32_t(AnimationNameHash("Move")));
    const float spine = -std::fmod(info.normalizedTime, 1.0f);
    ExpectedPose expected(c.rig, spine);
    EXPECT_LT(RotationDifference(c.nodes[AnimationData::kRigSpine]->GetLocalRotation(), expected.local->m_X[AnimationData::kRigSpine].q), 1e-4f);

    // Writing the defaults puts the skeleton back to the pose found at binding.
    a.WriteDefaultValues();
    EXPECT_LT(RotationDifference(c.nodes[AnimationData::kRigSpine]->GetLocalRotation(), math::float4(0, 0, 0, 1)), 1e-6f);
    EXPECT_NEAR(c.nodes[AnimationData::kRigHips]->GetLocalPosition().y, 1.0f, 1e-6f);
}

TEST(HumanoidAnimator, FeetReachTheirGoalsWhenTheStateAsksForIK)
{
    struct Case
    {
        bool ikOnFeet;
        bool reached;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& k : cases)
    {
        HumanoidCharacter c(k.ikOnFeet);
        c.character->SetPosition(Vector3f(3, 0, -2)); // the goals are the character's
        for (int frame = 0; frame < 3; ++frame)
        {
            AnimationTestPlayerFrame(0.1);
            const Vector3f left = c.nodes[AnimationData::kRigLeftFoot]->GetPosition() - Vector3f(3, 0, -2);
            const Vector3f right = c.nodes[AnimationData::kRigRightFoot]->GetPosition() - Vector3f(3, 0, -2);
            const float missedLeft = Magnitude(left - Vector3f(kLeftGoal[0], kLeftGoal[1], kLeftGoal[2]));
            const float missedRight = Magnitude(right - Vector3f(kRightGoal[0], kRightGoal[1], kRightGoal[2]));
            if (k.reached)
            {
                EXPECT_LT(missedLeft, 1e-3f) << frame;
                EXPECT_LT(missedRight, 1e-3f) << frame;
            }
            else
            {
                EXPECT_GT(missedLeft, 0.05f) << frame;
                EXPECT_GT(missedRight, 0.05f) << frame;
            }
            EXPECT_TRUE(std::isfinite(left.x + left.y + left.z));
        }
    }
}

TEST(HumanoidAnimator, WithoutItsHierarchyThePoseStaysInTheAvatarSkeleton)
{
    HumanoidCharacter c(false, false);
    Animator& a = *c.animator;
    ASSERT_TRUE(a.IsInitialized());
    ASSERT_FALSE(a.GetHasTransformHierarchy());
    c.character->SetPosition(Vector3f(0, 0, 4));
    const Quaternionf spineBefore = c.nodes[AnimationData::kRigSpine]->GetLocalRotation();
    AnimationTestPlayerFrame(0.1);
    AnimationTestPlayerFrame(0.1);
    // No bone transform is written.
    EXPECT_LT(RotationDifference(c.nodes[AnimationData::kRigSpine]->GetLocalRotation(),
                                 math::float4(spineBefore.x, spineBefore.y, spineBefore.z, spineBefore.w)),
              1e-7f);
    // The global pose has the evaluated body at the character's place.
    skeleton::SkeletonPose* temporary = nullptr;
    skeleton::SkeletonPose* pose = a.GetGlobalSkeletonPose(temporary);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(temporary, nullptr); // the animator's own, written this frame
    ExpectedPose expected(c.rig, 0.2f);
    const math::xform hips = pose->m_X[AnimationData::kRigHips];
    EXPECT_NEAR(hips.t.x, expected.hips.t.x, 1e-3f);
    EXPECT_NEAR(hips.t.y, expected.hips.t.y, 1e-3f);
    EXPECT_NEAR(hips.t.z, expected.hips.t.z + 4, 1e-3f);
    Animator::ReleaseSkeletonPose(temporary);
}
