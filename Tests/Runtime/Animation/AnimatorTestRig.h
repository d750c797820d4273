#pragma once
// The parts of the animator tests' rigs: the idle-and-move controller over two clips, and a child
// transform placed under its parent.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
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
