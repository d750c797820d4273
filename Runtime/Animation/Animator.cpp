#include "Runtime/Animation/Animator.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/Core/AnimationSet.h"
#include "Runtime/Animation/Core/AvatarRuntime.h"
#include "Runtime/Animation/Core/ClipEvaluation.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererAnimationBindings.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

using namespace animcore;
using namespace animcore::animation;

IMPLEMENT_OBJECT_CLASS(Animator)

namespace
{
// Destroys a record made from the animator's record pack and forgets it.
template<class T>
void DestroyRecord(T*& record, void (*destroy)(T*, memory::Allocator&), memory::Allocator& records)
{
    destroy(record, records);
    record = nullptr;
}

// The meta flag of the animator's four settings.
constexpr int kSettingFlag = 0x800000;

uint32_t gCrcTable[256];

void BuildCrcTable()
{
    // The reflected form of 0x04C11DB7.
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        gCrcTable[i] = c;
    }
}

bool ClipHasRootMotion(const AnimationSetClip& clip)
{
    return clip.muscleConstant != nullptr && (HasMotionCurves(*clip.muscleConstant) || HasRootCurves(*clip.muscleConstant));
}

// The message handlers of the class.
void HandleTransformChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<Animator&>(receiver).OnTransformChanged(data.GetInt());
}
void HandleClearBindings(Zorvo::Component& receiver, int, MessageData&) { static_cast<Animator&>(receiver).ClearBindings(); }
void HandleAddComponent(Zorvo::Component& receiver, int, MessageData& data)
{
    Object* added = static_cast<Object*>(data.GetPointer());
    if (added != nullptr && IsDerivedFromClassID(added->GetClassID(), ClassID_Renderer))
        static_cast<Animator&>(receiver).SetupCulling();
}
} // namespace

// ---- Construction and storage ----------------------------------------------------------------------

Animator::Animator(int memLabel)
    : DirectorPlayer(memLabel), m_CullingMode(kAnimatorCullAlwaysAnimate), m_UpdateMode(kAnimatorUpdateNormal), m_ApplyRootMotion(false),
      m_LinearVelocityBlending(false), m_HasTransformHierarchy(true), m_AllowConstantClipSamplingOptimization(true), m_RootPosition(0, 0, 0),
      m_RootRotation(0, 0, 0, 1), m_RootScale(1, 1, 1), m_DeltaPosition(0, 0, 0), m_DeltaRotation(0, 0, 0, 1), m_Velocity(0, 0, 0),
      m_AngularVelocity(0, 0, 0), m_Records(kMemAnimation), m_AvatarLink(this), m_ControllerUsers(this)
{
}

Animator::~Animator()
{
    ClearRenderers();
    ClearBindings();
    if (m_ControllerPlayable != nullptr)
    {
        m_ControllerPlayable->DestroyTree();
        m_ControllerPlayable = nullptr;
    }
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kSettingFlag);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kSettingFlag);
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        // Older data says whether it animates physics instead of naming an update mode.
        if (transfer.IsOldVersion(2))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            m_UpdateMode = animatePhysics ? kAnimatorUpdateAnimatePhysics : kAnimatorUpdateNormal;
        }
    }
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kSettingFlag);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", kSettingFlag);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Animator)

void Animator::ResetToDefaults()
{
    DirectorPlayer::ResetToDefaults();
    m_CullingMode = kAnimatorCullAlwaysAnimate;
    m_UpdateMode = kAnimatorUpdateNormal;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
}

void Animator::PostLoad(int mode)
{
    DirectorPlayer::PostLoad(mode);
    m_GraphRoot = nullptr;
    Rebind();
    SetupCulling();
}

void Animator::CleanupBeforeDestroy()
{
    ClearRenderers();
    m_AvatarLink.Clear();
    m_ControllerUsers.Clear();
    ClearBindings();
    Stop();
    if (m_ControllerPlayable != nullptr)
    {
        m_ControllerPlayable->DestroyTree();
        m_ControllerPlayable = nullptr;
    }
    m_GraphRoot = nullptr;
    DirectorPlayer::CleanupBeforeDestroy();
}

void Animator::Deactivate(int mode)
{
    DirectorPlayer::Deactivate(mode);
    ClearAnimatedRenderers();
    ClearBindings();
    ClearRenderers();
}

void Animator::CollectAnimatedRenderers()
{
    m_AnimatedRenderers.clear();
    if (m_GenericBindings == nullptr)
        return;
    for (uint32_t i = 0; i < m_GenericBindings->floatCount; ++i)
    {
        const BoundGenericCurve& bound = m_GenericBindings->floats[i];
        if (bound.customBinding == nullptr || bound.kind != kRendererMaterialPropertyBindingKind || bound.targetObject == nullptr)
            continue;
        const int id = bound.targetObject->GetInstanceID();
        if (m_AnimatedRenderers.empty() || m_AnimatedRenderers.back() != id)
            m_AnimatedRenderers.push_back(id);
    }
}

void Animator::ClearAnimatedRenderers()
{
    // Looked up by ID: a renderer destroyed since binding is skipped.
    for (int id : m_AnimatedRenderers)
        if (Object* object = FindObjectInRegistry(id))
            if (object->IsDerivedFrom(ClassID_Renderer))
                static_cast<Renderer*>(object)->DestroyPropertyBlock();
    m_AnimatedRenderers.clear();
}

uint64_t Animator::s_BindingChanges = 0;

void Animator::AddToManager()
{
    ++s_BindingChanges;
    if (m_ControllerPlayable != nullptr)
        Play(m_ControllerPlayable, nullptr);
    BindGraphContext();
}

void Animator::RemoveFromManager()
{
    ++s_BindingChanges;
    Stop();
}

int Animator::GetTimeMode() const { return m_UpdateMode == kAnimatorUpdateUnscaledTime ? kDirectorTimeUnscaled : kDirectorTimeFrame; }

void Animator::ApplyUpdatePhase()
{
    if (m_Graph != nullptr)
        m_Graph->SetUpdatePhase(m_UpdateMode == kAnimatorUpdateAnimatePhysics ? 0 : 3);
}

namespace
{
void StateMachinePass(PhaseEntry* entries, size_t count) { Animator::UpdateBatch(entries, count, true, false, false); }
void WritePass(PhaseEntry* entries, size_t count) { Animator::UpdateBatch(entries, count, false, true, false); }
} // namespace

void Animator::CollectPhaseCallbacks(PhaseCallbackList& callbacks)
{
    const bool physics = m_UpdateMode == kAnimatorUpdateAnimatePhysics;
    callbacks.push_back({&StateMachinePass, physics ? 0 : 3});
    callbacks.push_back({&WritePass, physics ? 1 : 4});
}

// ---- Settings -----------------------------------------------------------------------------------

Avatar* Animator::GetAvatar() const { return m_Avatar; }

void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = PPtr<Avatar>(avatar);
    ClearBindings();
}

void Animator::SetCullingMode(int mode)
{
    m_CullingMode = mode;
    SetupCulling();
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const { return m_Controller; }

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    const int id = controller != nullptr ? controller->GetInstanceID() : 0;
    if (id == m_Controller.GetInstanceID())
        return;
    const bool isOverride = controller != nullptr && IsDerivedFromClassID(controller->GetClassID(), ClassID_AnimatorOverrideController);
    if (isOverride && controller->GetControllerConstant() == nullptr)
    {
        LogMessage(("Could not set Runtime Animator Controller. The controller " + std::string(controller->GetName()) +
                    " is an AnimatorOverrideController with no AnimatorController to override.")
                       .c_str(),
                   0, "", 0, kModeError, controller->GetInstanceID());
        return;
    }
    if (isOverride && m_ControllerPlayable != nullptr && m_ControllerPlayable->GetController() != nullptr && IsInitialized())
    {
        RuntimeAnimatorController* current = m_Controller;
        if (current != nullptr && GetUnderlyingController(current) == GetUnderlyingController(controller))
        {
            // The same state machines: the graph and its states stay, only the clips change; the
            // animator now hears the new controller instead of the old one.
            m_Controller = PPtr<RuntimeAnimatorController>(id);
            m_ControllerUsers.Clear();
            m_ControllerPlayable->SetController(controller);
            BindController();
            m_ControllerPlayable->SetBindContext(m_BindContext);
            BindGraphContext();
            return;
        }
    }
    m_Controller = PPtr<RuntimeAnimatorController>(id);
    m_GraphRoot = nullptr;
    Rebind();
    SetupCulling();
}

// ---- Binding ------------------------------------------------------------------------------------

const dynamic_array<int32_t>* Animator::GetBehaviourInstances() const
{
    return m_Controller.GetInstanceID() != 0 && m_ControllerPlayable != nullptr ? &m_ControllerPlayable->GetBehaviourInstances() : nullptr;
}

bool Animator::IsInitialized() const { return m_AvatarBound && m_GenericBindings != nullptr; }

bool Animator::EnsureBound()
{
    if (!m_AvatarBound || m_GenericBindings == nullptr)
        Rebind();
    if (m_Controller.GetInstanceID() != 0 && m_ControllerPlayable != nullptr && m_ControllerPlayable->GetControllerInput() != nullptr)
        m_ControllerPlayable->GetControllerInput()->speed = m_Speed;
    return IsInitialized();
}

const AvatarConstant* Animator::GetAvatarConstant()
{
    if (!m_AvatarBound)
        Rebind();
    return m_AvatarConstant;
}

void Animator::Rebind()
{
    ++s_BindingChanges;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    ClearBindings();
    if (Avatar* avatar = m_Avatar)
    {
        m_AvatarConstant = avatar->GetAvatarConstant();
        m_AvatarLink.SetTarget(avatar->GetUserList());
    }
    BindAvatar();
    BindController();
    CreateControllerPlayable();
}

void Animator::BindAvatar()
{
    if (m_AvatarConstant == nullptr)
    {
        m_OwnedAvatarConstant = memory::AllocateDefault<AvatarConstant>(m_Records);
        m_AvatarConstant = m_OwnedAvatarConstant;
    }
    m_AvatarInput = CreateAvatarInput(*m_AvatarConstant, m_Records);
    ReadRootState();
    m_Humanoid = AvatarConstantIsHuman(*m_AvatarConstant);
    const bool hasSkeleton = !m_AvatarConstant->m_AvatarSkeleton.IsNull() && m_AvatarConstant->m_AvatarSkeleton->m_Count > 0;
    // The human pose, IK and optimized-pose steps keep their records here.
    if (m_Humanoid || (!m_HasTransformHierarchy && hasSkeleton))
    {
        m_AvatarMemory = CreateAvatarMemory(*m_AvatarConstant, m_Records);
        m_AvatarWorkspace = CreateAvatarWorkspace(*m_AvatarConstant, m_HasTransformHierarchy, m_ApplyRootMotion, m_Records);
        m_AvatarOutput = CreateAvatarOutput(*m_AvatarConstant, m_Records);
    }
    if (hasSkeleton)
    {
        if (m_HasTransformHierarchy)
        {
            if (Transform* root = FindBindingRoot())
                m_AvatarBindings = CreateAvatarBindings(*root, *m_AvatarConstant, m_Records);
        }
        else if (Transform* own = OwnTransform())
            m_AvatarBindings = CreateExposedTransformBindings(*own, *m_AvatarConstant, m_Records);
    }
    m_ForceEvaluate = true;
    m_PoseWritten = false;
    m_AvatarBound = true;
}

void Animator::DestroyAvatarRecords()
{
    DestroyRecord(m_AvatarBindings, &DestroyAvatarBindings, m_Records);
    DestroyRecord(m_AvatarOutput, &DestroyAvatarOutput, m_Records);
    DestroyRecord(m_AvatarWorkspace, &DestroyAvatarWorkspace, m_Records);
    DestroyRecord(m_AvatarMemory, &DestroyAvatarMemory, m_Records);
    m_Humanoid = false;
    m_InitialIKPass = false;
    m_IKPassRequested = false;
}

// The hierarchy the curves bind to: the avatar's root when its skeleton matches something below.
Transform* Animator::FindBindingRoot()
{
    Transform* own = OwnTransform();
    if (own == nullptr || m_AvatarConstant == nullptr)
        return own;
    if (const skeleton::Skeleton* s = m_AvatarConstant->m_AvatarSkeleton.IsNull() ? nullptr : m_AvatarConstant->m_AvatarSkeleton.Get())
        if (s->m_Count > 0)
            if (Transform* found = FindAvatarRoot(*s, m_AvatarConstant->m_SkeletonNameIDArray.IsNull() ? nullptr : m_AvatarConstant->m_SkeletonNameIDArray.Get(),
                                                  m_AvatarConstant->m_SkeletonNameIDCount, *own, m_HasTransformHierarchy))
                return found;
    return own;
}

void Animator::ReadRootState()
{
    if (Transform* t = OwnTransform())
    {
        t->GetPositionAndRotation(m_RootPosition, m_RootRotation);
        m_RootScale = t->GetLossyScale();
    }
}

void Animator::BindController()
{
    DestroyControllerBindings();
    m_ControllerClips.clear();
    RuntimeAnimatorController* controller = m_Controller;
    if (m_GraphRoot != nullptr && m_GraphRoot != m_ControllerPlayable)
        m_GraphRoot->CollectClips(m_ControllerClips);
    else if (controller != nullptr)
        for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
            m_ControllerClips.push_back(clip);

    AnimationSetBindings* set = nullptr;
    if (controller != nullptr && controller->GetControllerConstant() != nullptr)
    {
        controller->GetUserList().AddUser(m_ControllerUsers);
        set = controller->GetAnimationSetBindings();
    }
    else if (controller == nullptr && m_GraphRoot != nullptr)
    {
        m_OwnedSetBindings = CreateAnimationSetBindingsForClips(m_ControllerClips.data(), uint32_t(m_ControllerClips.size()), m_Records);
        set = m_OwnedSetBindings;
        m_GraphRoot->LinkUsers(m_ControllerUsers);
    }
    if (set == nullptr || set->animationSet == nullptr)
        return;
    m_SetBindings = set;

    Transform* own = OwnTransform();
    if (own == nullptr)
        return;
    const ControllerConstant* controllerConstant = controller != nullptr ? controller->GetControllerConstant() : nullptr;
    if (!m_HasTransformHierarchy && m_AvatarBindings != nullptr && m_AvatarWorkspace != nullptr)
        m_GenericBindings = CreateAnimatorGenericBindingsOptimized(*set, *own, *m_AvatarConstant, controllerConstant, *m_AvatarBindings,
                                                                   m_AllowConstantClipSamplingOptimization, m_Records);
    else
        m_GenericBindings = CreateAnimatorGenericBindings(*set, *FindBindingRoot(), m_AvatarConstant, controllerConstant,
                                                          m_AllowConstantClipSamplingOptimization, m_Records);
    if (m_GenericBindings == nullptr || m_GenericBindings->valuesConstant == nullptr)
    {
        DestroyControllerBindings();
        return;
    }
    FillEvaluationContext();
    CollectAnimatedRenderers();
    m_Output = CreateAnimationOutputFor(m_BindContext, m_Records);
    if (m_Output != nullptr && m_Output->values != nullptr && m_GenericBindings->defaultValues != nullptr)
        ValueArrayCopy(*m_GenericBindings->defaultValues, *m_Output->values);
}

void Animator::FillEvaluationContext()
{
    m_BindContext = AnimationBindContext();
    m_EvaluationConstant = AnimationEvaluationConstant();
    m_AnimatesRoot = false;
    if (m_GenericBindings == nullptr || m_SetBindings == nullptr || m_SetBindings->animationSet == nullptr)
        return;
    const AnimationSet& set = *m_SetBindings->animationSet;
    bool rootCurves = false;
    for (uint32_t i = 0; i < set.clipCount; ++i)
        rootCurves = rootCurves || ClipHasRootMotion(set.clips[i]);
    m_BindContext.valuesConstant = m_GenericBindings->valuesConstant;
    m_BindContext.defaultValues = m_GenericBindings->defaultValues;
    m_BindContext.clips = set.clips;
    m_BindContext.clipCount = set.clipCount;
    m_BindContext.humanoid = m_Humanoid;
    m_BindContext.rootMotion = !m_Humanoid && ((m_AvatarConstant != nullptr && m_AvatarConstant->m_RootMotionBoneIndex != -1) || rootCurves);
    m_EvaluationConstant.valuesConstant = m_BindContext.valuesConstant;
    m_EvaluationConstant.defaultValues = m_BindContext.defaultValues;
    m_EvaluationConstant.rootMotion = m_BindContext.rootMotion;
    m_EvaluationConstant.humanoid = m_BindContext.humanoid;
    m_EvaluationConstant.gravityWeightIndex = set.gravityWeightIndex;
    if (m_Humanoid)
    {
        const human::Human& h = *m_AvatarConstant->m_Human;
        m_EvaluationConstant.hasLeftHand = h.m_HasLeftHand;
        m_EvaluationConstant.hasRightHand = h.m_HasRightHand;
    }
    m_AnimatesRoot = m_Humanoid || m_BindContext.rootMotion || m_GenericBindings->rootPositionIndex >= 0 || m_GenericBindings->rootRotationIndex >= 0;
}

void Animator::CreateControllerPlayable()
{
    ++s_BindingChanges;
    RuntimeAnimatorController* controller = m_Controller;
    if (controller != nullptr)
    {
        if (m_ControllerPlayable == nullptr)
        {
            AnimationPlayable::PackScope pack(&m_Records);
            m_ControllerPlayable = new AnimatorControllerPlayable();
            m_ControllerPlayable->SetEvaluatedByPlayerJob(true);
        }
        if (m_GenericBindings != nullptr)
            m_ControllerPlayable->SetBindContext(m_BindContext);
        m_ControllerPlayable->BindController(controller);
        if (IsAddedToManager())
            Play(m_ControllerPlayable, nullptr);
        m_GraphRoot = m_ControllerPlayable;
        m_ControllerPlayable->BindBehaviours(this);
    }
    BindGraphContext();
}

void Animator::BindGraphContext()
{
    if (m_GraphRoot == nullptr || m_GenericBindings == nullptr)
        return;
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetBindContext(m_BindContext);
    AnimationPlayable::BindTree(*m_GraphRoot, m_BindContext);
}

void Animator::DestroyControllerBindings()
{
    ++s_BindingChanges;
    DestroyRecord(m_Output, &DestroyPlayableEvaluationOutput, m_Records);
    DestroyRecord(m_GenericBindings, &DestroyAnimatorGenericBindings, m_Records);
    DestroyRecord(m_OwnedSetBindings, &DestroyAnimationSetBindings, m_Records);
    m_SetBindings = nullptr;
    m_BindContext = AnimationBindContext();
    m_EvaluationConstant = AnimationEvaluationConstant();
    m_AnimatesRoot = false;
}

void Animator::ReleaseRootPlayable()
{
    if (m_ControllerPlayable != nullptr)
    {
        m_ControllerPlayable->UnbindBehaviours();
        m_ControllerPlayable->ReleaseScriptObject();
        m_ControllerPlayable->BindController(nullptr);
    }
}

Transform* Animator::OwnTransform()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
    {
        m_OwnTransformObject = nullptr;
        return nullptr;
    }
    if (go != m_OwnTransformObject || go->GetComponentListVersion() != m_OwnTransformListVersion)
    {
        m_OwnTransform = static_cast<Transform*>(go->GetTransform());
        m_OwnTransformObject = go;
        m_OwnTransformListVersion = go->GetComponentListVersion();
    }
    return m_OwnTransform;
}

void Animator::ClearBindings()
{
    ++s_BindingChanges;
    m_OwnTransformObject = nullptr;
    m_QuietSubtree = nullptr;
    InvokeEvent(3);
    // Copied: a listener may remove itself.
    dynamic_array<SkeletonEvent> events(m_SkeletonEvents);
    for (const SkeletonEvent& e : events)
        e.callback(e.userData, 3);
    CompleteJob(m_JobFence);
    if (m_AvatarInput != nullptr)
        DestroyAvatarInput(m_AvatarInput, m_Records);
    m_AvatarInput = nullptr;
    DestroyAvatarRecords();
    if (m_OwnedAvatarConstant != nullptr)
        m_Records.Deallocate(m_OwnedAvatarConstant);
    m_OwnedAvatarConstant = nullptr;
    m_AvatarConstant = nullptr;
    m_AvatarBound = false;
    m_ControllerClips.clear();
    m_ControllerPlayables.clear();
    m_PendingEvents.clear();
    DestroyControllerBindings();
    ReleaseRootPlayable();
    if (!IsAddedToManager())
        Stop();
    m_ControllerUsers.Clear();
    m_AvatarLink.Clear();
}

void Animator::WriteDefaultValues()
{
    if (m_GenericBindings == nullptr || m_Output == nullptr || m_Output->values == nullptr)
        return;
    WriteGenericFloatCurves(m_GenericBindings->floats, m_GenericBindings->floatCount, *m_Output->values);
    WriteGenericPPtrCurves(m_GenericBindings->pptrs, m_GenericBindings->pptrCount, *m_Output->values);
    if (m_GenericBindings->defaultValues != nullptr)
    {
        // A human avatar's skeleton goes back to the pose captured at binding.
        if (m_HasTransformHierarchy && m_AvatarBindings != nullptr && m_AvatarBindings->defaultPose != nullptr)
            WriteSkeletonPoseToTransforms(*m_AvatarBindings, *m_AvatarBindings->defaultPose, 1);
        WriteTransformBindings(*m_GenericBindings, *m_GenericBindings->defaultValues, nullptr);
        if (Transform* t = OwnTransform())
            FlushTransformChanges(*t);
    }
}

void Animator::OnTopologyChanged(PlayerFrameData&, Playable*, int)
{
    if ((m_ControllerPlayable != nullptr && m_ControllerPlayable->GetController() == nullptr) || m_GraphRoot == nullptr)
        return;
    if (m_GraphRoot->HasChanged() && m_GraphRoot != m_ControllerPlayable)
    {
        WriteDefaultValues();
        DestroyControllerBindings();
        BindController();
    }
    else if (!IsInitialized())
    {
        WriteDefaultValues();
        Rebind();
    }
    BindGraphContext();
}

// ---- Speed --------------------------------------------------------------------------------------

void Animator::SetSpeed(float speed)
{
    m_Speed = speed > 0 ? speed : 0.0f; // a NaN is not above 0 either
    if (m_Controller.GetInstanceID() != 0 && m_ControllerPlayable != nullptr && m_ControllerPlayable->HasMemory())
    {
        m_ControllerPlayable->GetMemory()->m_InPlayback = false;
        if (ControllerInput* input = m_ControllerPlayable->GetControllerInput())
            input->speed = m_Speed;
    }
}

void Animator::StopPlayback()
{
    if (!(m_Speed > 0))
        m_Speed = 0;
    if (m_Controller.GetInstanceID() != 0 && m_ControllerPlayable != nullptr && m_ControllerPlayable->HasMemory())
        m_ControllerPlayable->GetMemory()->m_InPlayback = false;
}

// ---- Parameters ---------------------------------------------------------------------------------

void Animator::CollectControllerPlayables()
{
    if (m_ControllerPlayables.empty() && m_GraphRoot != nullptr)
        m_GraphRoot->CollectControllerPlayables(m_ControllerPlayables);
}

namespace
{
// The controller playables under the graph's root, collected on first use; false without a graph.
bool CollectOnce(AnimationPlayable* root, dynamic_array<AnimatorControllerPlayable*>& playables)
{
    if (root == nullptr)
        return false;
    if (playables.empty())
        root->CollectControllerPlayables(playables);
    return true;
}

template<class Setter>
int SetOnAll(AnimationPlayable* root, dynamic_array<AnimatorControllerPlayable*>& playables, Setter set)
{
    if (!CollectOnce(root, playables))
        return kParameterNoControllerPlayable;
    int result = 0;
    for (AnimatorControllerPlayable* p : playables)
        result |= set(*p);
    return result;
}

template<class Getter>
int AskFirst(AnimationPlayable* root, dynamic_array<AnimatorControllerPlayable*>& playables, Getter get)
{
    if (!CollectOnce(root, playables) || playables.empty())
        return kParameterNoControllerPlayable;
    return get(*playables[0]);
}
} // namespace

int Animator::SetFloat(uint32_t id, float value)
{
    return SetOnAll(m_GraphRoot, m_ControllerPlayables, [&](AnimatorControllerPlayable& p) { return p.SetFloat(id, value); });
}
int Animator::SetBool(uint32_t id, bool value)
{
    return SetOnAll(m_GraphRoot, m_ControllerPlayables, [&](AnimatorControllerPlayable& p) { return p.SetBool(id, value); });
}
int Animator::SetInteger(uint32_t id, int32_t value)
{
    return SetOnAll(m_GraphRoot, m_ControllerPlayables, [&](AnimatorControllerPlayable& p) { return p.SetInteger(id, value); });
}
int Animator::GetFloat(uint32_t id, float& value)
{
    value = 0;
    return AskFirst(m_GraphRoot, m_ControllerPlayables, [&](AnimatorControllerPlayable& p) { return p.GetFloat(id, value); });
}
int Animator::GetBool(uint32_t id, bool& value)
{
    value = false;
    return AskFirst(m_GraphRoot, m_ControllerPlayables, [&](AnimatorControllerPlayable& p) { return p.GetBool(id, value); });
}
int Animator::GetInteger(uint32_t id, int32_t& value)
{
    value = 0;
    return AskFirst(m_GraphRoot, m_ControllerPlayables, [&](AnimatorControllerPlayable& p) { return p.GetInteger(id, value); });
}
int Animator::SetTrigger(uint32_t id)
{
    return AskFirst(m_GraphRoot, m_ControllerPlayables, [&](AnimatorControllerPlayable& p) { return p.SetTrigger(id); });
}
int Animator::ResetTrigger(uint32_t id)
{
    return AskFirst(m_GraphRoot, m_ControllerPlayables, [&](AnimatorControllerPlayable& p) { return p.ResetTrigger(id); });
}

bool Animator::ParameterErrorText(int result, const char* name, std::string& text)
{
    const char* format = result == kParameterDrivenByCurve ? "Parameter '%s' is controlled by a curve."
                         : result == kParameterNotFound    ? "Parameter '%s' does not exist."
                         : result == kParameterWrongType   ? "Parameter type '%s' does not match."
                                                           : nullptr;
    if (format == nullptr)
        return false;
    const char* at = std::strstr(format, "%s");
    text.assign(format, size_t(at - format));
    text += name != nullptr ? name : "";
    text += at + 2;
    return true;
}

void Animator::ReportParameterError(int result, const char* name) const
{
    std::string text;
    if (ParameterErrorText(result, name, text))
        WarningStringObject(text, GetInstanceID());
}

void Animator::ReportParameterErrorByHash(int result, int32_t id) const
{
    ReportParameterError(result, ("Hash " + std::to_string(id)).c_str());
}

int32_t Animator::StringToHash(const char* text)
{
    if (text == nullptr || *text == 0)
        return 0;
    if (gCrcTable[1] == 0)
        BuildCrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        crc = gCrcTable[(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return int32_t(~crc);
}

// ---- States -------------------------------------------------------------------------------------

void Animator::GotoState(int layerIndex, uint32_t stateID, float normalizedTime, float transitionDuration)
{
    if (m_Controller.GetInstanceID() == 0 || m_ControllerPlayable == nullptr)
        return;
    CollectControllerPlayables();
    for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        p->GotoState(layerIndex, stateID, normalizedTime, transitionDuration, 0);
}

bool Animator::GetStateInfo(int layerIndex, int which, AnimatorStateInfo& info)
{
    info = AnimatorStateInfo();
    if (m_GraphRoot == nullptr)
        return false;
    CollectControllerPlayables();
    return !m_ControllerPlayables.empty() && m_ControllerPlayables[0]->GetAnimatorStateInfo(layerIndex, which, info);
}

bool Animator::GetCurrentStateInfo(int layerIndex, AnimatorStateInfo& info) { return GetStateInfo(layerIndex, 0, info); }

bool Animator::GetNextStateInfo(int layerIndex, AnimatorStateInfo& info) { return GetStateInfo(layerIndex, 1, info); }

bool Animator::IsInTransition(int layerIndex)
{
    if (m_GraphRoot == nullptr)
        return false;
    CollectControllerPlayables();
    return !m_ControllerPlayables.empty() && m_ControllerPlayables[0]->IsLayerInTransition(layerIndex);
}

int Animator::GetLayerCount()
{
    if (m_GraphRoot == nullptr)
        return 0;
    CollectControllerPlayables();
    return m_ControllerPlayables.empty() ? 0 : m_ControllerPlayables[0]->GetLayerCount();
}

float Animator::GetLayerWeight(int layerIndex)
{
    if (m_GraphRoot == nullptr)
        return 0;
    CollectControllerPlayables();
    return m_ControllerPlayables.empty() ? 0.0f : m_ControllerPlayables[0]->GetLayerWeight(layerIndex);
}

void Animator::SetLayerWeight(int layerIndex, float weight)
{
    if (m_GraphRoot == nullptr)
        return;
    CollectControllerPlayables();
    for (AnimatorControllerPlayable* p : m_ControllerPlayables)
        p->SetLayerWeight(layerIndex, weight);
}

// ---- Culling ------------------------------------------------------------------------------------

void Animator::ClearRenderers()
{
    for (Renderer* renderer : m_Renderers)
        renderer->RemoveEvent(&Animator::RendererEvent, this);
    m_Renderers.clear();
}

void Animator::SetupCulling()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    ClearRenderers();
    if (m_CullingMode == kAnimatorCullAlwaysAnimate)
    {
        m_Visible = true;
        return;
    }
    Transform* root = OwnTransform();
    if (root == nullptr)
        return;
    // Depth first, children in order.
    dynamic_array<Transform*> stack(kMemTempAlloc);
    stack.push_back(root);
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->GetGameObjectPtr() != nullptr)
            if (Renderer* renderer = static_cast<Renderer*>(t->GetGameObject().GetComponentDerivedFrom(ClassID_Renderer)))
            {
                m_Renderers.push_back(renderer);
                renderer->AddEvent(&Animator::RendererEvent, this);
            }
        for (int i = t->GetChildrenCount() - 1; i >= 0; --i)
            stack.push_back(&t->GetChild(i));
    }
    if (m_Renderers.empty())
        m_Visible = false;
}

bool Animator::AnyRendererVisible() const
{
    for (Renderer* renderer : m_Renderers)
        if (renderer->IsVisibleInScene() && renderer->GetVisible())
            return true;
    return false;
}

void Animator::SetVisible(bool visible)
{
    const bool became = visible && !m_Visible;
    m_Visible = visible;
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (!became || dt == 0 || m_Graph == nullptr || !EnsureBound())
        return;
    // Seen again in the middle of a frame: caught up at once rather than one frame late.
    const bool wasForced = m_ForceEvaluate;
    m_ForceEvaluate = true;
    if (m_ControllerPlayable == nullptr)
        return;
    m_Graph->AdvanceTime(dt);
    PhaseEntry entry;
    entry.graph = m_Graph;
    entry.player = this;
    entry.root = m_GraphRoot;
    UpdateBatch(&entry, 1, m_CullingMode == kAnimatorCullCompletely || wasForced, true, true);
}

void Animator::RendererEvent(void* userData, Object* sender, int kind)
{
    Animator& self = *static_cast<Animator*>(userData);
    if (kind == 0)
        self.SetVisible(true);
    else if (kind == 1)
        self.SetVisible(self.AnyRendererVisible());
    else if (kind == 2)
    {
        for (size_t i = 0; i < self.m_Renderers.size(); ++i)
            if (self.m_Renderers[i] == sender)
            {
                self.m_Renderers[i] = self.m_Renderers.back();
                self.m_Renderers.pop_back();
                break;
            }
        self.SetVisible(self.AnyRendererVisible());
    }
}

void Animator::OnTransformChanged(int flags)
{
    if (!m_AvatarBound)
        return;
    Transform* t = OwnTransform();
    if (t == nullptr)
        return;
    if ((flags & kTransformPositionRotationChanged) == kTransformPositionRotationChanged)
        t->GetPositionAndRotation(m_RootPosition, m_RootRotation);
    else if ((flags & kTransformPositionChanged) != 0)
        m_RootPosition = t->GetPosition();
    else if ((flags & kTransformRotationChanged) != 0)
        m_RootRotation = t->GetRotation();
    if ((flags & kTransformScaleChanged) != 0)
        m_RootScale = t->GetLossyScale();
}

// ---- Skeleton pose -----------------------------------------------------------------------------

skeleton::SkeletonPose* Animator::GetGlobalSkeletonPose(skeleton::SkeletonPose*& temporaryPose)
{
    temporaryPose = nullptr;
    // Asked from skin jobs too: nothing is bound here.
    const AvatarConstant* constant = m_AvatarBound ? m_AvatarConstant : nullptr;
    if (m_AvatarWorkspace != nullptr && m_AvatarWorkspace->avatarPose != nullptr && m_PoseWritten)
        return m_AvatarWorkspace->avatarPose;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_DefaultPose.IsNull())
        return nullptr;
    const skeleton::Skeleton& s = *constant->m_AvatarSkeleton;
    const skeleton::SkeletonPose& defaults = *constant->m_DefaultPose;
    if (s.m_Count == 0 || defaults.m_Count < s.m_Count)
        return nullptr;
    memory::AnimationAllocator temporary(kMemTempJobAlloc);
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(&s, temporary);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(&s, temporary);
    if (local == nullptr || global == nullptr)
    {
        skeleton::DestroySkeletonPose(local, temporary);
        skeleton::DestroySkeletonPose(global, temporary);
        return nullptr;
    }
    skeleton::SkeletonPoseCopy(&defaults, local);
    math::xform& root = local->m_X[0];
    root.t = math::float4(m_RootPosition.x, m_RootPosition.y, m_RootPosition.z, 0);
    root.q = math::float4(m_RootRotation.x, m_RootRotation.y, m_RootRotation.z, m_RootRotation.w);
    root.s = math::float4(m_RootScale.x, m_RootScale.y, m_RootScale.z, 1);
    skeleton::SkeletonPoseLocalToGlobal(s, *local, *global);
    skeleton::DestroySkeletonPose(local, temporary);
    temporaryPose = global;
    return global;
}

void Animator::ReleaseSkeletonPose(skeleton::SkeletonPose* pose)
{
    memory::AnimationAllocator temporary(kMemTempJobAlloc);
    skeleton::DestroySkeletonPose(pose, temporary);
}

void Animator::AddSkeletonEvent(SkeletonEventCallback callback, void* userData)
{
    for (const SkeletonEvent& e : m_SkeletonEvents)
        if (e.callback == callback && e.userData == userData)
            return;
    m_SkeletonEvents.push_back({callback, userData});
}

void Animator::RemoveSkeletonEvent(SkeletonEventCallback callback, void* userData)
{
    for (size_t i = 0; i < m_SkeletonEvents.size(); ++i)
        if (m_SkeletonEvents[i].callback == callback && m_SkeletonEvents[i].userData == userData)
        {
            m_SkeletonEvents.erase(m_SkeletonEvents.begin() + i);
            return;
        }
}

// ---- Registration -------------------------------------------------------------------------------

void Animator::InitializeClass()
{
    BuildCrcTable();
    RegisterMessageHandler(ClassID_Animator, kOnTransformChanged, &HandleTransformChanged, kMessageParamInt);
    RegisterMessageHandler(ClassID_Animator, kOnDidModifyAnimatorController, &HandleClearBindings, kMessageParamNone);
    RegisterMessageHandler(ClassID_Animator, kOnDidModifyMotion, &HandleClearBindings, kMessageParamNone);
    RegisterMessageHandler(ClassID_Animator, kOnDidDeleteMotion, &HandleClearBindings, kMessageParamNone);
    RegisterMessageHandler(ClassID_Animator, kOnDidModifyAvatar, &HandleClearBindings, kMessageParamNone);
    RegisterMessageHandler(ClassID_Animator, kOnDidAddComponent, &HandleAddComponent, ClassID_Component);
}

void Animator::CleanupClass() {}

void RegisterAnimatorClass()
{
    SetClassImplementation(ClassID_Animator, &Animator::ProduceInstance, int(sizeof(Animator)), &Animator::InitializeClass, nullptr,
                           &Animator::CleanupClass);
}
