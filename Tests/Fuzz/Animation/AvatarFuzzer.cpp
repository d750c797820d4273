// Reads any bytes as a stored avatar (selector byte: bit 0x80 big endian, bit 1 without a transform
// hierarchy). A human avatar's pose (muscles, goals and look-at from the rest of the bytes) goes to
// its skeleton and through IK, which must give finite transforms; then the avatar is bound on an
// animator over the sample rig's hierarchy and plays the walk for a few frames.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Runtime/Animation/Core/AvatarRuntime.h"
#include "Runtime/Animation/Core/HumanIK.h"
#include "Runtime/Animation/Core/HumanPoseOps.h"
#include "Runtime/Animation/Core/MuscleSpace.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/Animation/AnimationFuzzShared.h"
#include "Tests/Fuzz/FuzzFault.h"
#include "Tests/Support/Animation/AnimatorHierarchyField.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tools/AnimationData/HumanoidRig.h"

namespace
{
using FuzzFault::RequireFinite;

void RequireFinite(const animcore::skeleton::SkeletonPose& pose, const char* what)
{
    for (uint32_t i = 0; i < pose.m_Count; ++i)
    {
        const math::xform& x = pose.m_X[i];
        RequireFinite(x.t.x + x.t.y + x.t.z + x.q.x + x.q.y + x.q.z + x.q.w, what);
    }
}

// Bytes as values in [-range, range].
struct ValueReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    float Next(float range) { return size == 0 ? 0.0f : (float(data[at++ % size]) - 127.5f) / 127.5f * range; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace animcore;
    AnimationFuzz::HarnessInput in;
    if (!AnimationFuzz::OpenInput(data, size, in))
        return 0;
    const uint8_t selector = in.selector;
    Avatar* avatar = static_cast<Avatar*>(ProduceObject(ClassID_Avatar, 0, kMemBaseObject, 0));
    AnimationFuzz::ReadStored(*avatar, in.Swapped(), in.stored, in.storedSize);
    avatar->PostLoad(0);
    const animation::AvatarConstant* constant = avatar->GetAvatarConstant();

    if (constant != nullptr && animation::AvatarConstantIsHuman(*constant))
    {
        const human::Human& h = *constant->m_Human;
        const skeleton::Skeleton& s = *h.m_Skeleton;
        memory::ChainedAllocator allocator;
        skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(&s, allocator);
        skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(&s, allocator);
        skeleton::SkeletonPose* scratch = skeleton::CreateSkeletonPose(&s, allocator);
        ValueReader values{data, size};
        human::HumanPose pose, applied;
        human::HumanPoseInit(pose);
        human::HumanPoseInit(applied);
        pose.m_RootX.t = math::float4(values.Next(1), 1 + values.Next(1), values.Next(1), 0);
        for (int d = 0; d < human::kLastDoF; ++d)
            pose.m_DoFArray[uint32_t(d)] = values.Next(1.5f);
        for (int k = 0; k < human::kLastTDoF; ++k)
            pose.m_TDoFArray[uint32_t(k)] = math::float4(values.Next(0.2f), values.Next(0.2f), values.Next(0.2f), 0);
        human::HumanPoseToSkeleton(h, pose, nullptr, math::xform(), applied, *local, *global);
        skeleton::SkeletonPoseLocalToGlobal(s, *local, *global);
        RequireFinite(*global, "the pose on the skeleton");
        for (human::HumanGoal& goal : applied.m_GoalArray)
        {
            goal.m_X.t = math::float4(values.Next(1), 1 + values.Next(1), values.Next(1), 0);
            goal.m_X.q = math::float4(values.Next(1), values.Next(1), values.Next(1), 1 + values.Next(1));
            goal.m_WeightT = values.Next(1) + 0.5f;
            goal.m_WeightR = values.Next(1) + 0.5f;
            goal.m_HintT = math::float4(values.Next(1), 1 + values.Next(1), values.Next(1), 0);
            goal.m_HintWeightT = values.Next(1) + 0.5f;
        }
        applied.m_LookAtPosition = math::float4(values.Next(2), 1.5f + values.Next(2), values.Next(2), 0);
        applied.m_LookAtWeight = math::float4(values.Next(1) + 0.5f, values.Next(1) + 0.5f, values.Next(1) + 0.5f, values.Next(1) + 0.5f);
        human::HumanIK(h, applied, *local, *global, *scratch);
        skeleton::SkeletonPoseLocalToGlobal(s, *local, *global);
        RequireFinite(*global, "the pose after IK");
    }

    // On an animator over the rig's hierarchy, playing the walk.
    AnimationFuzz::Content& content = AnimationFuzz::GetContent();
    AnimatorController* controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
    AnimationFuzz::ReadStored(*controller, false, content.controllerBytes.data(), content.controllerBytes.size());
    controller->GetAnimationClips().clear();
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(content.clips[2]));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(content.clips[0]));
    controller->PostLoad(0);
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Root", "Transform", "Animator", nullptr);
    Transform& root = *static_cast<Transform*>(go->GetTransform());
    {
        memory::ChainedAllocator allocator;
        AnimationData::HumanoidRig rig = AnimationData::BuildHumanoidRig(allocator);
        const skeleton::Skeleton& s = *rig.avatar->m_AvatarSkeleton;
        std::vector<Transform*> nodes = {&root};
        for (uint32_t i = 1; i < s.m_Count; ++i)
        {
            Transform* t = static_cast<Transform*>(CreateGameObjectWithComponents(rig.names[i].c_str(), "Transform", nullptr)->GetTransform());
            t->SetParent(nodes[uint32_t(s.m_Node[i].m_ParentId)]);
            const math::float4& p = rig.avatar->m_AvatarSkeletonPose->m_X[i].t;
            t->SetLocalPosition(Vector3f(p.x, p.y, p.z));
            nodes.push_back(t);
        }
    }
    Animator& animator = *static_cast<Animator*>(go->GetComponentDerivedFrom(ClassID_Animator));
    if (selector & 1)
    {
        HierarchyField field;
        ReadFieldsTolerant(animator, StoreFields(field));
    }
    animator.SetAvatar(avatar);
    animator.SetRuntimeAnimatorController(controller);
    for (int frame = 0; frame < 4; ++frame)
    {
        AnimationFuzz::Frame(1.0 / 30.0);
        std::vector<Transform*> stack = {&root};
        while (!stack.empty())
        {
            Transform* t = stack.back();
            stack.pop_back();
            const Vector3f p = t->GetLocalPosition();
            const Quaternionf q = t->GetLocalRotation();
            RequireFinite(p.x + p.y + p.z + q.x + q.y + q.z + q.w, t->GetName());
            for (int i = 0; i < t->GetChildrenCount(); ++i)
                stack.push_back(&t->GetChild(i));
        }
        animcore::skeleton::SkeletonPose* temporary = nullptr;
        if (animcore::skeleton::SkeletonPose* global = animator.GetGlobalSkeletonPose(temporary))
            RequireFinite(*global, "the animator's pose");
        Animator::ReleaseSkeletonPose(temporary);
    }
    DestroyObjectChecked(go);
    DestroyObjectChecked(controller);
    DestroyObjectChecked(avatar);
    return 0;
}
