#pragma once
// The animation benchmarks' engine, their clips (made by the animation data tools and read back as
// assets) and their characters: chains of bones B0/B1/... under an animator whose controller plays an
// idle and a move clip turning every bone about z.
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace AnimatorChains
{
// The engine with the transform, tag-manager, player and animation classes, then those of `more`, and
// the tag and time managers in their slots (the time manager not yet updated).
inline void StartEngineWithManagers(std::initializer_list<EngineStartStep> more = {})
{
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations, &RegisterAnimationClasses};
    startup.registerClasses.insert(startup.registerClasses.end(), more);
    startup.managerContext = false;
    StartEngine(startup);
    ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
    tags->ResetToDefaults();
    SetManagerInSlot(kTagManager, tags);
    SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
}

// The record's curves as a dense muscle clip (looping when asked), read back as an asset.
inline AnimationClip* ReadDenseClip(AnimationData::AnimationClipRecord& record, bool loop = false)
{
    memory::ChainedAllocator allocator;
    AnimationData::BuildMuscleClip(record, AnimationData::kDenseForm, allocator);
    if (loop)
        record.muscleClip->m_LoopTime = true;
    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    std::vector<uint8_t>& bytes = write.Bytes();
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    MemoryCacheReader source(bytes.data(), bytes.size());
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    clip->VirtualTransferRead(read);
    read.GetCache().End();
    clip->PostLoad(0);
    return clip;
}

// A looping clip turning every bone of a chain of `bones` about z between 0 and the given degrees
// and back over a second, as a dense muscle clip read back as an asset.
inline AnimationClip* LoopingChainClip(const char* name, float degrees, int bones)
{
    AnimationData::AnimationClipRecord record;
    record.name = name;
    record.sampleRate = 30;
    std::string path;
    for (int b = 0; b < bones; ++b)
    {
        path += (b == 0 ? "" : "/") + std::string("B") + std::to_string(b);
        record.rotationCurves.push_back(AnimationData::MakeZRotationCurve(path, {0, 0.5f, 1}, {0, degrees, 0}));
    }
    return ReadDenseClip(record, true);
}

// A controller of the chain clips "Idle" (20 degrees) and "Move" (60): Idle goes to Move on the
// trigger "Go".
inline AnimatorController* IdleMoveChainController(int bones)
{
    AnimationClip* idle = LoopingChainClip("Idle", 20, bones);
    AnimationClip* move = LoopingChainClip("Move", 60, bones);
    auto* controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(idle));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(move));
    memory::ChainedAllocator chain;
    uint32_t size = 0;
    controller->SetControllerConstant(*AnimationData::MakeTriggeredIdleMoveController(chain, size));
    controller->PostLoad(0);
    return controller;
}

// A game object named `name` with an animator playing the controller over a chain of `count` bones
// below it; each bone, from the top, is added to `bones` when given.
inline Animator* ChainAnimator(const char* name, AnimatorController* controller, int count, std::vector<Transform*>* bones = nullptr)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "Animator", nullptr);
    Transform* parent = static_cast<Transform*>(go->GetTransform());
    for (int b = 0; b < count; ++b)
    {
        Transform* bone = static_cast<Transform*>(CreateGameObjectWithComponents(("B" + std::to_string(b)).c_str(), "Transform", nullptr)->GetTransform());
        bone->SetParent(parent);
        if (bones != nullptr)
            bones->push_back(bone);
        parent = bone;
    }
    Animator* animator = static_cast<Animator*>(go->GetComponentDerivedFrom(ClassID_Animator));
    animator->SetRuntimeAnimatorController(controller);
    return animator;
}
} // namespace AnimatorChains
