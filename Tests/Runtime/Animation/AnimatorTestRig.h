#pragma once
// The parts of the animator tests' rigs: the idle-and-move controller over two clips, a child
// transform placed under its parent, and the arm avatar of an animator without its hierarchy.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/AvatarConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"

// The controller of MakeIdleMoveConstant, Idle playing idle and Move move.
inline AnimatorController* MakeController(AnimationClip* idle, AnimationClip* move)
{
    AnimatorController* controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(idle));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(move));
    memory::ChainedAllocator chain;
    controller->SetControllerConstant(*MakeIdleMoveConstant(chain));
    controller->PostLoad(0);
    return controller;
}

// A new game object with a transform at the local position under the parent.
inline Transform* MakeChild(const char* name, Transform* parent, const Vector3f& position)
{
    Transform* t = static_cast<Transform*>(CreateGameObjectWithComponents(name, "Transform", nullptr)->GetTransform());
    t->SetParent(parent);
    t->SetLocalPosition(position);
    return t;
}

// A generic avatar for an animator without its hierarchy: Root / Arm / Hand (and Finger below it when
// withFinger; node IDs the path hashes, the root 0, name IDs the names), Arm one unit up, each further
// bone one unit further.
inline Avatar* MakeArmAvatar(bool withFinger = false)
{
    using namespace animcore;
    using namespace animcore::animation;
    const uint32_t count = withFinger ? 4 : 3;
    memory::ChainedAllocator chain;
    skeleton::Skeleton* s = skeleton::CreateSkeleton(count, 0, chain);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(s, chain);
    const char* paths[4] = {"", "Arm", "Arm/Hand", "Arm/Hand/Finger"};
    const char* names[4] = {"", "Arm", "Hand", "Finger"};
    uint32_t* nameIDs = memory::AllocateArray<uint32_t>(chain, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        s->m_Node[i].m_ParentId = int32_t(i) - 1;
        s->m_ID[i] = i == 0 ? 0 : AnimationNameHash(paths[i]);
        nameIDs[i] = AnimationNameHash(names[i]);
        pose->m_X[i] = math::xform();
        pose->m_X[i].t = math::float4(0, i == 0 ? 0.0f : 1.0f, 0, 0);
    }
    AvatarConstant* constant = CreateAvatarConstant(s, pose, pose, nullptr, nullptr, -1, math::xform(), chain);
    constant->m_SkeletonNameIDCount = count;
    constant->m_SkeletonNameIDArray.Set(nameIDs);
    Avatar* avatar = static_cast<Avatar*>(ProduceObject(ClassID_Avatar, 0, kMemBaseObject, 0));
    avatar->SetName("Arm");
    avatar->SetAvatarConstant(*constant);
    return avatar;
}
