#include "Runtime/Animation/AnimatorController.h"

#include <atomic>
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Serialization/BlobWrite.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

using animcore::animation::ControllerConstant;

IMPLEMENT_ABSTRACT_OBJECT_CLASS(RuntimeAnimatorController)
IMPLEMENT_OBJECT_CLASS(AnimatorController)

template<class TransferFunction>
void StateMachineBehaviourVectorDescription::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
    transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
}

// The ranges are stored as a map: "Array" of "pair" of key and range.
template<>
struct SerializeTraits<std::vector<std::pair<StateKey, StateRange>>>
{
    typedef std::vector<std::pair<StateKey, StateRange>> ContainerType;
    static const char* GetTypeString() { return CommonString::gLiteral_map; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    template<class TransferFunction>
    static void Transfer(ContainerType& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

bool StateMachineBehaviourVectorDescription::FindRange(StateKey key, StateRange& range) const
{
    auto it = std::lower_bound(m_StateMachineBehaviourRanges.begin(), m_StateMachineBehaviourRanges.end(), key,
                               [](const std::pair<StateKey, StateRange>& e, const StateKey& k) { return e.first < k; });
    if (it == m_StateMachineBehaviourRanges.end() || !(it->first == key))
        return false;
    range = it->second;
    return true;
}

namespace
{
struct BehaviourReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<MonoBehaviour>"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};
} // namespace

// ---- RuntimeAnimatorController ----

RuntimeAnimatorController::RuntimeAnimatorController(int memLabel) : NamedObject(memLabel), m_Users(this), m_Dependencies(this) {}
RuntimeAnimatorController::~RuntimeAnimatorController() = default;

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    m_Users.SendMessage(kOnDidModifyAnimatorController);
    m_Dependencies.Clear();
    m_Users.Clear();
    NamedObject::CleanupBeforeDestroy();
}

void RuntimeAnimatorController::RegisterClipDependencies()
{
    dynamic_array<PPtr<AnimationClip>> clips = CollectAnimationClips();
    m_Dependencies.Clear();
    m_Dependencies.Reserve(int(clips.size()));
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference)
            clip->AddUser(m_Dependencies);
}

// ---- AnimatorController ----

AnimatorController::AnimatorController(int memLabel)
    : RuntimeAnimatorController(memLabel), m_Allocator(4096), m_BindingAllocator(memLabel), m_Controller(nullptr), m_ControllerSize(0)
{
}

AnimatorController::~AnimatorController() { ReleaseRuntimeData(); }

void AnimatorController::ReleaseBindings()
{
    DestroyAnimationSetBindings(m_Bindings, m_BindingAllocator);
    m_Bindings = nullptr;
}

void AnimatorController::BuildBindings()
{
    ReleaseBindings();
    if (m_Controller == nullptr)
        return;
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    for (const PPtr<AnimationClip>& reference : m_AnimationClips)
        clips.push_back(reference);
    m_Bindings = CreateControllerAnimationSetBindings(*m_Controller, clips.data(), uint32_t(clips.size()), m_BindingAllocator);
}

AnimationSetBindings* AnimatorController::GetAnimationSetBindings()
{
    if (m_Bindings == nullptr && m_Controller != nullptr)
        BuildBindings();
    return m_Bindings;
}

void AnimatorController::ClipsChanged()
{
    // The users drop what they built over the bindings (finishing their jobs) before they go. The
    // bindings are out of reach meanwhile: a user that binds again while it is told gets bindings
    // of the clips as they are now, which stay.
    AnimationSetBindings* previous = m_Bindings;
    m_Bindings = nullptr;
    SendToUsers(kOnDidModifyAnimatorController);
    DestroyAnimationSetBindings(previous, m_BindingAllocator);
}

void AnimatorController::DropConstant(const void* replacement, size_t replacementSize)
{
    // What the users built for the constant points into it and into its bindings: they drop it
    // (finishing their jobs) before both go, and bind again to what follows on their next use.
    AnimationSetBindings* previous = m_Bindings;
    m_Bindings = nullptr;
    SendToUsers(kOnDidModifyAnimatorController);
    memory::ChainedAllocator previousConstant;
    previousConstant.TakeBlocks(m_Allocator);
    m_Controller = nullptr;
    if (replacement != nullptr)
    {
        m_Allocator.Reserve(replacementSize);
        void* placed = m_Allocator.Allocate(replacementSize, 16);
        std::memcpy(placed, replacement, replacementSize);
        m_Controller = static_cast<ControllerConstant*>(placed);
        m_ControllerSize = uint32_t(replacementSize);
        NextConstantSerial();
    }
    if (m_Bindings != nullptr || m_Users.GetCount() != 0)
    {
        // A user bound again while it was told, to the constant that goes (itself, or through an
        // override, which stays linked): told once more (that constant still there), it drops it
        // and binds to what follows, as when the clips change.
        ClipsChanged();
    }
    DestroyAnimationSetBindings(previous, m_BindingAllocator);
}

void AnimatorController::ReleaseRuntimeData()
{
    DropConstant();
    NextConstantSerial();
    m_TOS.clear();
    m_AnimationClips.clear();
    m_StateMachineBehaviours.clear();
    m_Description.m_StateMachineBehaviourIndices.clear();
    m_Description.m_StateMachineBehaviourRanges.clear();
}

void AnimatorController::CleanupBeforeDestroy()
{
    ReleaseRuntimeData();
    RuntimeAnimatorController::CleanupBeforeDestroy();
}

void AnimatorController::PostLoad(int mode)
{
    RuntimeAnimatorController::PostLoad(mode);
    if (m_Controller == nullptr || m_Bindings != nullptr)
        return;
    RegisterClipDependencies();
    BuildBindings();
}

EngineString AnimatorController::StringFromID(uint32_t id) const
{
    auto it = m_TOS.find(id);
    return it != m_TOS.end() ? it->second : EngineString();
}

dynamic_array<PPtr<AnimationClip>> AnimatorController::CollectAnimationClips()
{
    dynamic_array<PPtr<AnimationClip>> copy(m_AnimationClips.get_memory_label());
    copy.assign(m_AnimationClips.begin(), m_AnimationClips.end());
    return copy;
}

void AnimatorController::SetControllerConstant(ControllerConstant& constant)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWrite write(blob, 0, -2);
    write.WriteRecord(constant, 8);
    DropConstant(blob.data(), blob.size());
}

void AnimatorController::NextConstantSerial()
{
    static std::atomic<uint64_t> serials{0};
    m_ConstantSerial = ++serials;
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    // Stored data read into a controller in use replaces its constant as a new one does; read into
    // the old constant in place it would change under its users, and they would keep their bindings.
    if constexpr (TransferFunction::IsReading())
        DropConstant();
    NamedObject::Transfer(transfer);
    transfer.Align();
    transfer.SetVersion(kVersion);
    memory::Allocator* previous = transfer.GetAllocator();
    transfer.SetAllocator(&m_Allocator);
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        ControllerConstant sample;
        transfer.Transfer(sample, "m_Controller");
    }
    else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        if (m_Controller == nullptr)
        {
            // A stored size far beyond what is left to read is not trusted for one block.
            if constexpr (TransferFunction::IsReading())
            {
                if (uint64_t(m_ControllerSize) <= 4 * uint64_t(transfer.GetCache().BytesRemaining()))
                    m_Allocator.Reserve(m_ControllerSize);
            }
            else
                m_Allocator.Reserve(m_ControllerSize);
            m_Controller = memory::AllocateDefault<ControllerConstant>(m_Allocator);
        }
        transfer.Transfer(*m_Controller, "m_Controller");
    }
    transfer.SetAllocator(previous);
    if constexpr (TransferFunction::IsReading())
        m_TOS.clear();
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Transfer(m_Description, "m_StateMachineBehaviourVectorDescription");
    // Behaviour references are stored as "PPtr<MonoBehaviour>".
    std::vector<BehaviourReference> behaviours;
    for (int32_t id : m_StateMachineBehaviours)
        behaviours.push_back(BehaviourReference{id});
    transfer.Transfer(behaviours, "m_StateMachineBehaviours");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        m_StateMachineBehaviours.clear();
        for (const BehaviourReference& b : behaviours)
            m_StateMachineBehaviours.push_back(b.instanceID);
    }
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        NextConstantSerial();
        // A constant whose indexes run past what they name cannot be played: it is dropped.
        if (m_Controller != nullptr && !animcore::animation::ControllerConstantIsValid(*m_Controller, uint32_t(m_AnimationClips.size())))
        {
            ErrorStringObject(Format("The animator controller '%s' holds damaged data and is dropped.", GetName()), GetInstanceID());
            ReleaseBindings();
            m_Controller = nullptr;
            m_Allocator.Reset();
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

namespace
{
// A clip of the controller changed or went: its bindings and its users rebuild.
void ControllerClipChanged(Object& receiver, const MessageDescriptor&) { static_cast<AnimatorController&>(receiver).ClipsChanged(); }

void AnimatorControllerClassInit()
{
    animcore::animation::RegisterControllerConstantRenames();
    RegisterAssetMessageHandler(ClassID_AnimatorController, kOnDidModifyMotion, &ControllerClipChanged);
    RegisterAssetMessageHandler(ClassID_AnimatorController, kOnDidDeleteMotion, &ControllerClipChanged);
}
} // namespace

void RegisterAnimatorControllerClasses()
{
    SetClassImplementation(ClassID_RuntimeAnimatorController, &RuntimeAnimatorController::ProduceInstance, int(sizeof(AnimatorController)));
    SetClassImplementation(ClassID_AnimatorController, &AnimatorController::ProduceInstance, int(sizeof(AnimatorController)),
                           &AnimatorControllerClassInit);
    RegisterAnimatorOverrideControllerClass();
}
