#include "Runtime/Animation/AnimatorOverrideController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

IMPLEMENT_OBJECT_CLASS(AnimatorOverrideController)

namespace
{
const dynamic_array<int32_t>& EmptyBehaviours()
{
    static dynamic_array<int32_t> empty(kMemDynamicArray);
    return empty;
}
const StateMachineBehaviourVectorDescription& EmptyDescription()
{
    static StateMachineBehaviourVectorDescription empty;
    return empty;
}
dynamic_array<PPtr<AnimationClip>>& EmptyClipList()
{
    static dynamic_array<PPtr<AnimationClip>> empty(kMemDynamicArray);
    return empty;
}

// The controller an override chain ends in, walking the stored references (never GetController, which
// comes here); a loop or a chain deeper than the limit is none.
RuntimeAnimatorController* FollowOverrides(RuntimeAnimatorController* start)
{
    RuntimeAnimatorController* controller = start;
    for (int depth = 0; controller != nullptr; ++depth)
    {
        AnimatorOverrideController* over = dynamic_object_cast<AnimatorOverrideController>(controller);
        if (over == nullptr)
            return controller;
        if (depth >= AnimatorOverrideController::kMaxOverrideDepth)
        {
            ErrorStringObject(FormatString("The override controller '%s' overrides itself or nests too deeply and plays nothing.",
                                           start->GetName()),
                              start->GetInstanceID());
            return nullptr;
        }
        controller = over->GetControllerReference();
    }
    return nullptr;
}
} // namespace

RuntimeAnimatorController* GetUnderlyingController(RuntimeAnimatorController* controller) { return FollowOverrides(controller); }

AnimatorOverrideController::AnimatorOverrideController(int memLabel) : RuntimeAnimatorController(memLabel), m_BindingAllocator(memLabel) {}

AnimatorOverrideController::~AnimatorOverrideController() { ReleaseBindings(); }

void AnimatorOverrideController::CleanupBeforeDestroy()
{
    m_Dependencies.Clear();
    RuntimeAnimatorController::CleanupBeforeDestroy();
}

template<class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    // Stored data read into an override in use: its users drop the bindings built for the clips it
    // had, which are rebuilt for the ones read.
    if constexpr (TransferFunction::IsReading())
        ControllerChanged();
    NamedObject::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
    // A user that bound again while it was told did so to what was there before the read: told
    // once more, it drops those bindings and binds to what was read.
    if constexpr (TransferFunction::IsReading())
        if (m_Bindings != nullptr)
            ControllerChanged();
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

RuntimeAnimatorController* AnimatorOverrideController::GetController() const
{
    // The overridden controller, unless following the chain never reaches a plain controller.
    if (FollowOverrides(const_cast<AnimatorOverrideController*>(this)) == nullptr)
        return nullptr;
    return m_Controller;
}

void AnimatorOverrideController::SetController(RuntimeAnimatorController* controller)
{
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    m_Dependencies.Clear();
    ControllerChanged();
    PostLoad(0);
}

void AnimatorOverrideController::PostLoad(int mode)
{
    RuntimeAnimatorController::PostLoad(mode);
    if (RuntimeAnimatorController* controller = GetController())
    {
        m_Dependencies.Clear();
        controller->GetUserList().AddUser(m_Dependencies);
    }
    SendToUsers(kOnDidModifyAnimatorController);
}

void AnimatorOverrideController::ControllerChanged()
{
    // The users drop what they built over the bindings (finishing their jobs) before they go. The
    // bindings are out of reach meanwhile: a user that binds again while it is told gets bindings
    // of its own, which stay.
    AnimationSetBindings* previous = m_Bindings;
    m_Bindings = nullptr;
    SendToUsers(kOnDidModifyAnimatorController);
    DestroyAnimationSetBindings(previous, m_BindingAllocator);
}

animcore::animation::ControllerConstant* AnimatorOverrideController::GetControllerConstant()
{
    RuntimeAnimatorController* controller = GetController();
    return controller != nullptr ? controller->GetControllerConstant() : nullptr;
}

uint64_t AnimatorOverrideController::GetControllerConstantSerial()
{
    RuntimeAnimatorController* controller = GetController();
    return controller != nullptr ? controller->GetControllerConstantSerial() : 0;
}

AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_Bindings == nullptr)
        BuildBindings();
    return m_Bindings;
}

dynamic_array<PPtr<AnimationClip>>& AnimatorOverrideController::GetAnimationClips()
{
    RuntimeAnimatorController* controller = GetController();
    dynamic_array<PPtr<AnimationClip>>& original = controller != nullptr ? controller->GetAnimationClips() : EmptyClipList();
    m_ClipList.clear();
    m_ClipList.reserve(original.size());
    for (const PPtr<AnimationClip>& clip : original)
    {
        PPtr<AnimationClip> effective = clip;
        for (const AnimationClipOverride& pair : m_Clips)
            if (pair.m_OriginalClip.GetInstanceID() == clip.GetInstanceID())
            {
                if (static_cast<AnimationClip*>(pair.m_OverrideClip) != nullptr)
                    effective = pair.m_OverrideClip;
                break;
            }
        m_ClipList.push_back(effective);
    }
    return m_ClipList;
}

dynamic_array<PPtr<AnimationClip>> AnimatorOverrideController::CollectAnimationClips()
{
    dynamic_array<PPtr<AnimationClip>> result(kMemDynamicArray);
    RuntimeAnimatorController* controller = GetController();
    if (controller == nullptr)
        return result;
    for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
    {
        PPtr<AnimationClip> effective = clip;
        for (const AnimationClipOverride& pair : m_Clips)
            if (pair.m_OriginalClip.GetInstanceID() == clip.GetInstanceID())
            {
                effective = pair.m_OverrideClip;
                break;
            }
        result.push_back(effective);
    }
    return result;
}

EngineString AnimatorOverrideController::StringFromID(uint32_t id) const
{
    RuntimeAnimatorController* controller = GetController();
    return controller != nullptr ? controller->StringFromID(id) : EngineString();
}

dynamic_array<int32_t>& AnimatorOverrideController::GetStateMachineBehaviours()
{
    RuntimeAnimatorController* controller = GetController();
    return controller != nullptr ? controller->GetStateMachineBehaviours() : const_cast<dynamic_array<int32_t>&>(EmptyBehaviours());
}

const StateMachineBehaviourVectorDescription& AnimatorOverrideController::GetStateMachineBehaviourVectorDescription() const
{
    RuntimeAnimatorController* controller = GetController();
    return controller != nullptr ? controller->GetStateMachineBehaviourVectorDescription() : EmptyDescription();
}

void AnimatorOverrideController::BuildBindings()
{
    ReleaseBindings();
    animcore::animation::ControllerConstant* constant = GetControllerConstant();
    if (constant == nullptr)
    {
        m_Clips.clear();
        return;
    }
    RegisterClipDependencies();
    if (RuntimeAnimatorController* controller = GetController())
        controller->GetUserList().AddUser(m_Dependencies);
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    for (const PPtr<AnimationClip>& reference : GetAnimationClips())
        clips.push_back(reference);
    m_Bindings = CreateControllerAnimationSetBindings(*constant, clips.data(), uint32_t(clips.size()), m_BindingAllocator);
}

void AnimatorOverrideController::ReleaseBindings()
{
    DestroyAnimationSetBindings(m_Bindings, m_BindingAllocator);
    m_Bindings = nullptr;
}

namespace
{
void OverrideControllerChanged(Object& receiver, const MessageDescriptor&) { static_cast<AnimatorOverrideController&>(receiver).ControllerChanged(); }

void OverrideControllerClassInit()
{
    RegisterAssetMessageHandler(ClassID_AnimatorOverrideController, kOnDidModifyAnimatorController, &OverrideControllerChanged);
    RegisterAssetMessageHandler(ClassID_AnimatorOverrideController, kOnDidModifyMotion, &OverrideControllerChanged);
    RegisterAssetMessageHandler(ClassID_AnimatorOverrideController, kOnDidDeleteMotion, &OverrideControllerChanged);
}
} // namespace

void RegisterAnimatorOverrideControllerClass()
{
    SetClassImplementation(ClassID_AnimatorOverrideController, &AnimatorOverrideController::ProduceInstance, int(sizeof(AnimatorOverrideController)),
                           &OverrideControllerClassInit);
}
