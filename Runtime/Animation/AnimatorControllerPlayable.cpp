#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Core/AnimationSet.h"
#include "Runtime/Animation/Core/StateMachine.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/CloneObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
const AnimationSet* SetOf(RuntimeAnimatorController* controller)
{
    AnimationSetBindings* bindings = controller != nullptr ? controller->GetAnimationSetBindings() : nullptr;
    return bindings != nullptr ? bindings->animationSet : nullptr;
}

const ClipMuscleConstant* LookupClip(void* userData, uint32_t clipID)
{
    const AnimationSet* set = static_cast<const AnimationSet*>(userData);
    return set != nullptr && clipID < set->clipCount ? set->clips[clipID].muscleConstant : nullptr;
}

void RemoveInput(AnimationPlayable& parent, int index)
{
    AnimationPlayable* input = parent.GetAnimationInput(index);
    if (input == nullptr)
        return;
    AnimationPlayable::Disconnect(parent, index);
    AnimationPlayable::ReleaseTree(*input);
    input->DestroyTree();
}

bool StateMatches(const StateConstant& state, uint32_t id)
{
    return id != 0 && (state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id);
}
} // namespace

// The sub-graph one state machine's evaluation edits: per motion set a mixer with the current state
// (input 0) and the next state (input 1), each a state mixer of clip playables.
class AnimatorControllerStateGraph final : public StateMachineGraph
{
public:
    AnimatorControllerStateGraph(AnimatorControllerPlayable& owner, uint32_t stateMachine) : m_Owner(owner), m_StateMachine(stateMachine) {}

    AnimationMixerPlayable* MotionSet(uint32_t k) const { return m_Owner.GetMotionSetMixer(m_StateMachine, k); }
    AnimationMixerPlayable* StateMixer(uint32_t k, StateSlot slot) const
    {
        AnimationMixerPlayable* set = MotionSet(k);
        return set != nullptr ? static_cast<AnimationMixerPlayable*>(set->GetAnimationInput(int(slot))) : nullptr;
    }
    uint32_t MotionSetCount() const
    {
        return m_StateMachine < m_Owner.m_StateMachineMixers.size() ? uint32_t(m_Owner.m_StateMachineMixers[m_StateMachine].size()) : 0;
    }
    template<class F>
    void ForClips(uint32_t k, StateSlot slot, F f)
    {
        AnimationMixerPlayable* mixer = StateMixer(k, slot);
        if (mixer == nullptr)
            return;
        // A state mixer holds only the state machine's clip and pose playables.
        for (int i = 0; i < mixer->GetInputCount(); ++i)
        {
            AnimationPlayable* input = mixer->GetAnimationInput(i);
            if (AnimationClipPlayable* clip = input != nullptr ? input->AsClip() : nullptr)
                f(*clip, mixer->GetInputWeight(i));
        }
    }
    void Bind(AnimationPlayable& playable)
    {
        if (m_Owner.m_HasBindContext)
            AnimationPlayable::BindTree(playable, m_Owner.m_BindContext);
    }
    void Put(uint32_t k, StateSlot slot, AnimationPlayable* playable)
    {
        AnimationMixerPlayable* set = MotionSet(k);
        if (set == nullptr)
        {
            playable->DestroyTree();
            return;
        }
        RemoveInput(*set, int(slot));
        AnimationPlayable::Connect(playable, set, 0, int(slot));
        Bind(*playable);
    }

    bool HasStatePlayable(StateSlot slot) override { return StateMixer(0, slot) != nullptr; }

    void CreateStatePlayables(const StateConstant& state, StateSlot slot) override
    {
        AnimationPlayable::PackScope pack(m_Owner.GetRecordPack());
        const AnimationSet* set = SetOf(m_Owner.m_Controller);
        const AnimationClipOverrides* overrides = m_Owner.m_Controller != nullptr ? m_Owner.m_Controller->GetClipOverrides() : nullptr;
        for (uint32_t k = 0; k < MotionSetCount(); ++k)
        {
            AnimationMixerPlayable* mixer = new AnimationMixerPlayable();
            const int32_t treeIndex = k < state.m_BlendTreeConstantIndexCount ? state.m_BlendTreeConstantIndexArray.Get()[k] : -1;
            if (treeIndex >= 0 && uint32_t(treeIndex) < state.m_BlendTreeConstantArray.size() &&
                !state.m_BlendTreeConstantArray.Pointer(uint32_t(treeIndex)).IsNull())
            {
                const BlendTreeConstant& tree = state.m_BlendTreeConstantArray[uint32_t(treeIndex)];
                // One input per leaf in leaf order; a leaf whose clip is missing keeps an empty input.
                for (uint32_t n = 0; n < tree.m_NodeArray.size(); ++n)
                {
                    if (tree.m_NodeArray.Pointer(n).IsNull() || tree.m_NodeArray[n].m_ClipID == uint32_t(-1))
                        continue;
                    const uint32_t clipID = tree.m_NodeArray[n].m_ClipID;
                    AnimationClip* clip = set != nullptr && clipID < set->clipCount ? static_cast<AnimationClip*>(const_cast<void*>(set->clips[clipID].clip)) : nullptr;
                    if (clip != nullptr && overrides != nullptr)
                        for (const AnimationClipOverride& pair : *overrides)
                            if (pair.m_OriginalClip.GetInstanceID() == clip->GetInstanceID())
                            {
                                if (AnimationClip* replacement = pair.m_OverrideClip)
                                    clip = replacement;
                                break;
                            }
                    if (clip == nullptr)
                    {
                        mixer->SetInputConnection(nullptr, -1);
                        continue;
                    }
                    // The state machine sets the clip's times (and its previous time, for events):
                    // paused, the graph's frame walk leaves them alone.
                    AnimationClipPlayable* playable = new AnimationClipPlayable(clip);
                    playable->OnSetPlayState(0);
                    AnimationPlayable::Connect(playable, mixer, 0, -1);
                }
            }
            Put(k, slot, mixer);
        }
    }

    void SetStateEventCodes(StateSlot slot, int32_t code) override
    {
        for (uint32_t k = 0; k < MotionSetCount(); ++k)
            ForClips(k, slot, [&](AnimationClipPlayable& clip, float weight) { clip.SetEventCode(weight > 0 ? code : kStateEventNone); });
    }

    void SetMotionSetInputWeight(uint32_t k, StateSlot slot, float weight) override
    {
        if (AnimationMixerPlayable* set = MotionSet(k))
            set->SetInputWeight(int(slot), weight);
    }

    bool HasWeightedStateInput(uint32_t k, StateSlot slot) override
    {
        AnimationMixerPlayable* mixer = StateMixer(k, slot);
        if (mixer == nullptr)
            return false;
        for (int i = 0; i < mixer->GetInputCount(); ++i)
            if (mixer->GetInput(i) != nullptr && mixer->GetInputWeight(i) > 0)
                return true;
        return false;
    }

    void ReplaceCurrentWithCapturedPose(uint32_t k) override
    {
        AnimationPlayable::PackScope pack(m_Owner.GetRecordPack());
        Put(k, kCurrentStateSlot, new AnimationPosePlayable(true));
    }

    void SwapStateInputs() override
    {
        for (uint32_t k = 0; k < MotionSetCount(); ++k)
        {
            AnimationMixerPlayable* set = MotionSet(k);
            if (set == nullptr || set->GetInputCount() < 2)
                continue;
            RemoveInput(*set, 0);
            AnimationPlayable* next = set->GetAnimationInput(1);
            if (next == nullptr)
                continue;
            AnimationPlayable::Disconnect(*set, 1);
            AnimationPlayable::Connect(next, set, 0, 0);
        }
    }

    void ClearStateWeights(uint32_t k, StateSlot slot) override
    {
        if (AnimationMixerPlayable* mixer = StateMixer(k, slot))
            for (int i = 0; i < mixer->GetInputCount(); ++i)
                mixer->SetInputWeight(i, 0);
    }

    void SetStateLeaf(uint32_t k, StateSlot slot, uint32_t input, float weight, const StateLeafPlayback& playback) override
    {
        AnimationMixerPlayable* mixer = StateMixer(k, slot);
        if (mixer == nullptr || int(input) >= mixer->GetInputCount())
            return;
        mixer->SetInputWeight(int(input), weight);
        AnimationPlayable* leaf = mixer->GetAnimationInput(int(input));
        if (AnimationClipPlayable* clip = leaf != nullptr ? leaf->AsClip() : nullptr)
        {
            clip->speed = playback.speed;
            clip->mirror = playback.mirror;
            clip->cycleOffset = playback.cycleOffset;
            clip->state.nameHash = int32_t(playback.nameID);
            clip->state.pathHash = int32_t(playback.pathID);
            clip->state.fullPathHash = int32_t(playback.fullPathID);
            clip->state.tagHash = int32_t(playback.tagID);
            clip->state.loop = playback.loop ? 1 : 0;
        }
    }

    void SetStateClipTimes(uint32_t k, StateSlot slot, const StateClipTimes& times) override
    {
        ForClips(k, slot, [&](AnimationClipPlayable& clip, float weight) {
            if (!IsStateEventCodeSet(clip.GetEventCode()) && weight > 0)
                clip.SetEventCode(times.firstEval == 1 ? kStateEventEnter : kStateEventUpdate);
            AnimationClip* asset = clip.GetAsset();
            const float length = asset != nullptr ? asset->GetLength() : 0.0f;
            clip.SetTimes(times.normalizedTime * length, times.previousNormalizedTime * length);
            clip.writeDefaults = times.writeDefaultValues;
            clip.stateMachineMemory = times.memory;
            clip.state.normalizedTime = times.normalizedTime;
            clip.state.length = times.duration;
            clip.state.speed = times.speed;
            clip.state.speedMultiplier = times.speedModifier;
        });
    }

    void EnsureStatePose(uint32_t k, StateSlot slot) override
    {
        AnimationMixerPlayable* mixer = StateMixer(k, slot);
        if (mixer == nullptr || mixer->GetInputCount() != 0)
            return;
        AnimationPlayable::PackScope pack(m_Owner.GetRecordPack());
        AnimationPosePlayable* pose = new AnimationPosePlayable(true);
        AnimationPlayable::Connect(pose, mixer, 0, -1);
        Bind(*pose);
    }

    bool BeginSteadyFrame(uint32_t motionSetCount) override { return SteadyFrameBegin(*this, motionSetCount); }
    void FinishSteadyFrame(uint32_t motionSetCount, const StateClipTimes& times, float* autoWeights) override
    {
        SteadyFrameFinish(*this, motionSetCount, times, autoWeights);
    }

private:
    AnimatorControllerPlayable& m_Owner;
    uint32_t m_StateMachine;
};

// ---- AnimatorControllerPlayable ----------------------------------------------------------------

AnimatorControllerPlayable::AnimatorControllerPlayable() = default;

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    RemoveInputs();
    ReleaseMemory();
}

void AnimatorControllerPlayable::ReleaseMemory()
{
    m_EvaluationDeferred = false;
    for (AnimatorControllerStateGraph* graph : m_StateGraphs)
        delete graph;
    m_StateGraphs.clear();
    m_StateMachineMixers.clear();
    DestroyControllerWorkspace(m_Workspace, m_Allocator);
    DestroyControllerMemory(m_Memory, m_Allocator);
    DestroyControllerInput(m_Input, m_Allocator);
    m_Workspace = nullptr;
    m_Memory = nullptr;
    m_Input = nullptr;
    m_Constant = nullptr;
    m_ConstantSerial = 0;
}

void AnimatorControllerPlayable::RemoveInputs()
{
    for (int i = GetInputCount() - 1; i >= 0; --i)
        RemoveInput(*this, i);
}

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* controller)
{
    const bool sameConstant = m_Memory != nullptr && controller != nullptr && controller->GetControllerConstant() == m_Constant &&
                              controller->GetControllerConstantSerial() == m_ConstantSerial;
    m_Controller = controller;
    if (sameConstant)
    {
        // Another controller over the same constant (an override of the same controller): the
        // sub-graph takes the new clips, the parameters and state machines keep where they are.
        RemoveInputs();
        BuildSubGraph();
        return;
    }
    Rebind();
}

void AnimatorControllerPlayable::BindController(RuntimeAnimatorController* controller)
{
    if (controller != m_Controller)
        SetController(controller);
}

void AnimatorControllerPlayable::BindBehaviours(Object* animator)
{
    if (m_Controller == nullptr || m_Controller->GetControllerConstant() == nullptr || !m_BehaviourInstances.empty())
        return;
    m_BehaviourAnimator = animator;
    const dynamic_array<int32_t>& behaviours = m_Controller->GetStateMachineBehaviours();
    m_BehaviourInstances.reserve(behaviours.size());
    m_BehaviourOwned.reserve(behaviours.size());
    for (int32_t id : behaviours)
    {
        Object* behaviour = PPtr<Object>(id);
        MonoBehaviour* script = behaviour != nullptr && behaviour->GetClassID() == ClassID_MonoBehaviour ? static_cast<MonoBehaviour*>(behaviour) : nullptr;
        if (script == nullptr || script->GetInstance() == nullptr)
        {
            // Keeps the positions the controller's description counts in.
            m_BehaviourInstances.push_back(0);
            m_BehaviourOwned.push_back(0);
            continue;
        }
        if (script->GetScriptCache() != nullptr && script->GetScriptCache()->sharedBetweenAnimators)
        {
            // One instance for every animator of the controller: its fields are shared.
            m_BehaviourInstances.push_back(script->GetInstanceID());
            m_BehaviourOwned.push_back(0);
            continue;
        }
        // Each animator plays its own copy, so a behaviour's fields are per animator.
        Object* copy = CloneObject(*script);
        if (copy != nullptr)
            copy->SetHideFlags(61);
        m_BehaviourInstances.push_back(copy != nullptr && copy->GetClassID() == ClassID_MonoBehaviour ? copy->GetInstanceID() : 0);
        // A copy that is not a behaviour is not used, but it is still this playable's to destroy.
        if (copy != nullptr && m_BehaviourInstances.back() == 0)
            DestroyObjectChecked(copy);
        m_BehaviourOwned.push_back(1);
    }
}

void AnimatorControllerPlayable::SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t messageFlags)
{
    if (m_Controller == nullptr || m_BehaviourInstances.empty())
        return;
    ::SendStateMachineMessage(BehaviourMessageDispatcher{m_BehaviourAnimator, this}, fullPathID, layerIndex, messageFlags);
}

void AnimatorControllerPlayable::UnbindBehaviours()
{
    m_BehaviourAnimator = nullptr;
    const dynamic_array<int32_t> instances = m_BehaviourInstances.take_contents();
    const dynamic_array<uint8_t> owned = m_BehaviourOwned.take_contents();
    for (size_t i = 0; i < instances.size(); ++i)
        if (Object* copy = instances[i] != 0 && i < owned.size() && owned[i] != 0 ? FindObjectInRegistry(instances[i]) : nullptr)
            DestroyObjectChecked(copy);
}

void AnimatorControllerPlayable::SetBindContext(const AnimationBindContext& context)
{
    m_BindContext = context;
    m_HasBindContext = true;
}

bool AnimatorControllerPlayable::BoundToCurrentConstant() const
{
    return m_Controller != nullptr && m_Controller->GetControllerConstant() == m_Constant &&
           m_Controller->GetControllerConstantSerial() == m_ConstantSerial;
}

void AnimatorControllerPlayable::Rebind()
{
    RemoveInputs();
    ReleaseMemory();
    m_Constant = m_Controller != nullptr ? m_Controller->GetControllerConstant() : nullptr;
    m_ConstantSerial = m_Controller != nullptr ? m_Controller->GetControllerConstantSerial() : 0;
    if (m_Constant != nullptr)
    {
        m_Input = CreateControllerInput(*m_Constant, m_Allocator);
        m_Memory = CreateControllerMemory(*m_Constant, m_Allocator);
        m_Workspace = CreateControllerWorkspace(*m_Constant, m_Allocator);
    }
    BuildSubGraph();
}

void AnimatorControllerPlayable::BuildSubGraph()
{
    if (m_Controller == nullptr || m_Constant == nullptr || m_Memory == nullptr)
        return;
    PackScope pack(GetRecordPack());
    AnimationLayerMixerPlayable* layers = new AnimationLayerMixerPlayable();
    // A rebuilt graph takes the emptied port of the one before.
    AnimationPlayable::Connect(layers, this, 0, GetInputCount() > 0 ? 0 : -1);
    const uint32_t machines = m_Constant->m_StateMachineArray.size();
    m_StateMachineMixers.resize_initialized(machines);
    for (uint32_t i = 0; i < machines; ++i)
    {
        const uint32_t sets = m_Constant->m_StateMachineArray.Pointer(i).IsNull() ? 0 : m_Constant->m_StateMachineArray[i].m_MotionSetCount;
        m_StateMachineMixers[i].set_memory_label(kMemDynamicArray);
        m_StateMachineMixers[i].resize_initialized(sets, nullptr);
        m_StateGraphs.push_back(new AnimatorControllerStateGraph(*this, i));
    }
    for (uint32_t l = 0; l < m_Constant->m_LayerArray.size(); ++l)
    {
        AnimationMixerPlayable* motionSet = new AnimationMixerPlayable();
        AnimationPlayable::Connect(motionSet, layers, 0, -1);
        motionSet->SetInputConnection(nullptr, -1);
        motionSet->SetInputConnection(nullptr, -1);
        if (m_Constant->m_LayerArray.Pointer(l).IsNull())
            continue;
        const LayerConstant& layer = m_Constant->m_LayerArray[l];
        if (layer.m_StateMachineIndex < machines && layer.m_StateMachineMotionSetIndex < m_StateMachineMixers[layer.m_StateMachineIndex].size())
            m_StateMachineMixers[layer.m_StateMachineIndex][layer.m_StateMachineMotionSetIndex] = motionSet;
    }
    if (!m_HasBindContext)
        if (const AnimationSet* set = SetOf(m_Controller))
        {
            m_BindContext.valuesConstant = set->valuesConstant;
            m_BindContext.clips = set->clips;
            m_BindContext.clipCount = set->clipCount;
        }
    if (m_HasBindContext || m_BindContext.valuesConstant != nullptr)
        AnimationPlayable::BindTree(*layers, m_BindContext);
}

AnimationLayerMixerPlayable* AnimatorControllerPlayable::GetLayerMixer() const { return static_cast<AnimationLayerMixerPlayable*>(GetAnimationInput(0)); }

AnimationMixerPlayable* AnimatorControllerPlayable::GetMotionSetMixer(uint32_t stateMachine, uint32_t motionSet) const
{
    if (stateMachine >= m_StateMachineMixers.size() || motionSet >= m_StateMachineMixers[stateMachine].size())
        return nullptr;
    return m_StateMachineMixers[stateMachine][motionSet];
}

void AnimatorControllerPlayable::ReleaseScriptObject()
{
    const bool wasBound = m_Bound;
    AnimationPlayable::ReleaseScriptObject();
    if (wasBound)
    {
        m_Controller = nullptr;
        Rebind();
    }
}

void AnimatorControllerPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectControllerPlayables(playables);
}

void AnimatorControllerPlayable::LinkUsers(ObjectLinkList& users)
{
    if (m_Controller != nullptr)
        m_Controller->GetUserList().AddUser(users);
    AnimationPlayable::LinkUsers(users);
}

void AnimatorControllerPlayable::Release()
{
    if (m_Controller != nullptr && !BoundToCurrentConstant())
        Rebind();
    AnimationPlayable::Release();
}

void AnimatorControllerPlayable::PrepareFrame(const PlayerFrameData& frame)
{
    if (m_Controller == nullptr || GetInputCount() == 0 || GetInput(0) == nullptr || m_Memory == nullptr)
        return;
    if (!BoundToCurrentConstant())
    {
        Rebind();
        if (m_Memory == nullptr)
            return;
    }
    const float dt = float(frame.time - frame.previousTime);
    // A step noted earlier that nobody ran (the animator missed its pass) goes first.
    RunDeferredEvaluation();
    if (m_Memory->m_FirstEval == 0 && dt != 0)
        m_Memory->m_FirstEval = 1;
    const float speed = m_Input != nullptr ? m_Input->speed : 1.0f;
    if (m_EvaluatedByPlayerJob && (frame.flags & kPlayerFrameNoScripts) != 0 && m_BehaviourInstances.empty())
    {
        m_DeferredDeltaTime = dt;
        m_DeferredSpeed = speed;
        m_EvaluationDeferred = true;
        return;
    }
    EvaluateController(dt, speed);
}

bool AnimatorControllerPlayable::PrepareFrameStaysLocal() const
{
    if (m_Controller == nullptr || GetInputCount() == 0 || GetInput(0) == nullptr || m_Memory == nullptr)
        return true;
    // An override controller finds the controller it overrides through its references; the step
    // of a controller with behaviours runs there, and tells them of sub-state machines entered and
    // left (script).
    return m_Controller->GetClassID() == ClassID_AnimatorController && BoundToCurrentConstant() && m_BehaviourInstances.empty();
}

void AnimatorControllerPlayable::RunDeferredEvaluation()
{
    if (!m_EvaluationDeferred)
        return;
    m_EvaluationDeferred = false;
    EvaluateController(m_DeferredDeltaTime, m_DeferredSpeed);
}

void AnimatorControllerPlayable::MarkFirstEvalDone()
{
    if (m_Memory != nullptr && m_Memory->m_FirstEval == 1)
        m_Memory->m_FirstEval = 2;
}

void AnimatorControllerPlayable::EvaluateController(float deltaTime) { EvaluateController(deltaTime, m_Input != nullptr ? m_Input->speed : 1.0f); }

void AnimatorControllerPlayable::EvaluateController(float deltaTime, float speed)
{
    if (m_Memory == nullptr || m_Constant == nullptr || m_Workspace == nullptr)
        return;
    ControllerWorkspace& workspace = *m_Workspace;
    for (uint32_t i = 0; i < workspace.triggerCount; ++i)
        workspace.triggerFlags[i] = 0;
    workspace.anyIKOnFeet = false;
    const AnimationSet* set = SetOf(m_Controller);
    const uint32_t layers = m_Constant->m_LayerArray.size();
    float* layerWeights = m_Memory->m_LayerWeights.Get();

    for (uint32_t i = 0; i < workspace.stateMachineCount && i < m_Memory->StateMachineCount(); ++i)
    {
        if (m_Constant->m_StateMachineArray.Pointer(i).IsNull() || i >= m_StateGraphs.size())
            continue;
        StateMachineInput input;
        input.deltaTime = deltaTime;
        input.speed = speed;
        input.valuesConstant = m_Constant->m_Values.Get();
        input.values = m_Memory->m_Values.Get();
        input.firstEval = m_Memory->m_FirstEval;
        input.sender = m_BehaviourInstances.empty() ? nullptr : this;
        input.clips.lookup = &LookupClip;
        input.clips.userData = const_cast<AnimationSet*>(set);
        for (uint32_t k = 0; k < workspace.motionSetWeightCount; ++k)
            workspace.motionSetWeights[k] = 0;
        for (uint32_t l = 0; l < layers; ++l)
        {
            if (m_Constant->m_LayerArray.Pointer(l).IsNull())
                continue;
            const LayerConstant& layer = m_Constant->m_LayerArray[l];
            if (layer.m_StateMachineIndex != i || layer.m_StateMachineMotionSetIndex >= workspace.motionSetWeightCount)
                continue;
            if (layer.m_StateMachineMotionSetIndex == 0)
            {
                input.layerIndex = int32_t(l);
                if (m_Input != nullptr && l < m_Input->layerCount)
                    input.request = &m_Input->layerRequests[l];
                workspace.motionSetWeights[0] = 1;
            }
            else
                workspace.motionSetWeights[layer.m_StateMachineMotionSetIndex] =
                    layer.m_SyncedLayerAffectsTiming && l < m_Memory->m_LayerCount ? layerWeights[l] : 0.0f;
        }
        input.motionSetWeights = workspace.motionSetWeights;
        StateMachineWorkspace& machineWorkspace = *workspace.stateMachineWorkspaces[i];
        machineWorkspace.valuesConstant = m_Constant->m_Values.Get();
        machineWorkspace.triggerMask = workspace.triggerFlags;
        StateMachineOutput& output = *workspace.stateMachineOutputs[i];
        EvaluateStateMachine(m_Constant->m_StateMachineArray[i], input, m_Memory->StateMachine(i), machineWorkspace, output, *m_StateGraphs[i]);
        // A behaviour changed or took away the controller: nothing more this frame.
        if (IsAborted())
            return;
        workspace.anyIKOnFeet = workspace.anyIKOnFeet || output.ikOnFeet;
    }

    // Triggers used this frame go back to false after every layer has seen them.
    if (ValueArray* values = m_Memory->m_Values.Get())
        for (uint32_t i = 0; i < workspace.triggerCount && i < values->m_BoolCount; ++i)
            if (workspace.triggerFlags[i] != 0)
                values->m_BoolValues.Get()[i] = false;

    AnimationLayerMixerPlayable* mixer = GetLayerMixer();
    if (mixer == nullptr)
        return;
    for (uint32_t l = 0; l < layers && int(l) < mixer->GetInputCount(); ++l)
    {
        if (m_Constant->m_LayerArray.Pointer(l).IsNull())
            continue;
        const LayerConstant& layer = m_Constant->m_LayerArray[l];
        float weight = 1;
        if (l > 0)
        {
            float autoWeight = 0;
            if (layer.m_StateMachineIndex < m_Memory->StateMachineCount())
            {
                const StateMachineMemory& machine = m_Memory->StateMachine(layer.m_StateMachineIndex);
                if (layer.m_StateMachineMotionSetIndex < machine.m_MotionSetCount)
                    autoWeight = machine.m_MotionSetAutoWeightArray.Get()[layer.m_StateMachineMotionSetIndex];
            }
            weight = autoWeight * (l < m_Memory->m_LayerCount ? layerWeights[l] : 0.0f);
        }
        mixer->SetInputWeight(int(l), weight);
        mixer->GetLayer(int(l)).additive = layer.m_LayerBlendingMode == 1;
    }
}

void AnimatorControllerPlayable::PrepareEvaluation(AnimationOutput& output)
{
    SetChangedFlag(false);
    AnimationLayerMixerPlayable* mixer = GetLayerMixer();
    if (mixer == nullptr || m_Constant == nullptr)
    {
        AnimationPlayable::PrepareEvaluation(output);
        return;
    }
    mixer->SetChangedFlag(false);
    for (int l = 0; l < mixer->GetInputCount(); ++l)
    {
        if (uint32_t(l) < m_Constant->m_LayerArray.size() && !m_Constant->m_LayerArray.Pointer(uint32_t(l)).IsNull())
            mixer->GetLayer(l).humanMask = &m_Constant->m_LayerArray[uint32_t(l)].m_BodyMask;
        // Frozen poses below a layer take over what that layer last produced.
        const AnimationOutput* cached = mixer->GetLayerOutput(l);
        if (AnimationPlayable* input = mixer->GetAnimationInput(l))
            input->PrepareEvaluation(cached != nullptr ? *const_cast<AnimationOutput*>(cached) : output);
    }
}

// ---- Parameters --------------------------------------------------------------------------------

const ValueConstant* AnimatorControllerPlayable::FindParameter(uint32_t id, int& index) const
{
    index = m_Constant != nullptr ? AnimationBlob::FindIndexById(m_Constant->m_Values.Get(), id) : -1;
    return index >= 0 ? &m_Constant->m_Values->m_ValueArray[uint32_t(index)] : nullptr;
}

namespace
{
// A bool parameter is set and read as a trigger too.
bool ParameterTypeMatches(uint32_t wanted, uint32_t actual)
{
    return wanted == kBoolType ? (actual == kBoolType || actual == kTriggerType) : actual == wanted;
}
} // namespace

int AnimatorControllerPlayable::LookUpParameter(uint32_t id, int& index, const ValueConstant*& parameter) const
{
    if (m_Memory == nullptr || m_Memory->m_Values.IsNull())
        return kParameterNoMemory;
    parameter = FindParameter(id, index);
    return parameter == nullptr ? kParameterNotFound : kParameterSucceeded;
}

int AnimatorControllerPlayable::CheckSetter(uint32_t id, uint32_t type, const ValueConstant*& parameter) const
{
    int index = -1;
    const int found = LookUpParameter(id, index, parameter);
    if (found != kParameterSucceeded)
        return found;
    const AnimationSet* set = SetOf(m_Controller);
    if (set != nullptr && uint32_t(index) < set->additionalCount && set->additionalIndexes[index] >= 0)
        return kParameterDrivenByCurve;
    return ParameterTypeMatches(type, parameter->m_Type) ? kParameterSucceeded : kParameterWrongType;
}

template<class T>
int AnimatorControllerPlayable::SetParameter(uint32_t id, uint32_t type, uint32_t ValueArray::*count, OffsetPtr<T> ValueArray::*values, T value)
{
    const ValueConstant* parameter = nullptr;
    const int result = CheckSetter(id, type, parameter);
    if (result != kParameterSucceeded)
        return result;
    ValueArray& memory = *m_Memory->m_Values;
    if (parameter->m_Index < memory.*count)
        (memory.*values).Get()[parameter->m_Index] = value;
    return result;
}

template<class T>
int AnimatorControllerPlayable::GetParameter(uint32_t id, uint32_t type, uint32_t ValueArray::*count, OffsetPtr<T> ValueArray::*values,
                                             T& value) const
{
    value = T();
    int index = -1;
    const ValueConstant* parameter = nullptr;
    const int found = LookUpParameter(id, index, parameter);
    if (found != kParameterSucceeded)
        return found;
    const ValueArray& memory = *m_Memory->m_Values;
    if (!ParameterTypeMatches(type, parameter->m_Type) || parameter->m_Index >= memory.*count)
        return kParameterWrongType;
    value = (memory.*values).Get()[parameter->m_Index];
    return kParameterSucceeded;
}

int AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    return SetParameter(id, kFloatType, &ValueArray::m_FloatCount, &ValueArray::m_FloatValues, value);
}

int AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    return SetParameter(id, kInt32Type, &ValueArray::m_IntCount, &ValueArray::m_IntValues, value);
}

int AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    return SetParameter(id, kBoolType, &ValueArray::m_BoolCount, &ValueArray::m_BoolValues, value);
}

int AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    return GetParameter(id, kFloatType, &ValueArray::m_FloatCount, &ValueArray::m_FloatValues, value);
}

int AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const
{
    return GetParameter(id, kInt32Type, &ValueArray::m_IntCount, &ValueArray::m_IntValues, value);
}

int AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    return GetParameter(id, kBoolType, &ValueArray::m_BoolCount, &ValueArray::m_BoolValues, value);
}

// ---- States and layers -------------------------------------------------------------------------

bool AnimatorControllerPlayable::ValidateLayerIndex(int layerIndex) const
{
    if (m_Memory != nullptr && layerIndex >= 0 && uint32_t(layerIndex) < m_Constant->m_LayerArray.size())
        return true;
    WarningStringObject(FormatString("Invalid Layer Index '%d'", layerIndex), m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
    return false;
}

int AnimatorControllerPlayable::GetLayerCount() const { return m_Memory != nullptr ? int(m_Constant->m_LayerArray.size()) : 0; }

bool AnimatorControllerPlayable::IsLayerInTransition(int layerIndex) const
{
    if (!ValidateLayerIndex(layerIndex))
        return false;
    const LayerConstant& layer = m_Constant->m_LayerArray[uint32_t(layerIndex)];
    return layer.m_StateMachineIndex < m_Memory->StateMachineCount() && m_Memory->StateMachine(layer.m_StateMachineIndex).m_InTransition;
}

float AnimatorControllerPlayable::GetLayerWeight(int layerIndex) const
{
    if (!ValidateLayerIndex(layerIndex) || uint32_t(layerIndex) >= m_Memory->m_LayerCount)
        return 0;
    return m_Memory->m_LayerWeights.Get()[layerIndex];
}

void AnimatorControllerPlayable::SetLayerWeight(int layerIndex, float weight)
{
    if (ValidateLayerIndex(layerIndex) && uint32_t(layerIndex) < m_Memory->m_LayerCount)
        m_Memory->m_LayerWeights.Get()[layerIndex] = weight;
}

bool AnimatorControllerPlayable::GotoState(int layerIndex, uint32_t stateID, float normalizedTime, float transitionDuration, float transitionTime)
{
    if (m_Memory == nullptr)
        return false;
    if (layerIndex == -1)
    {
        if (stateID == 0)
            layerIndex = 0;
        else
        {
            for (uint32_t l = 0; l < m_Constant->m_LayerArray.size() && layerIndex == -1; ++l)
            {
                if (m_Constant->m_LayerArray.Pointer(l).IsNull())
                    continue;
                const LayerConstant& layer = m_Constant->m_LayerArray[l];
                if (layer.m_StateMachineMotionSetIndex != 0 || layer.m_StateMachineIndex >= m_Constant->m_StateMachineArray.size() ||
                    m_Constant->m_StateMachineArray.Pointer(layer.m_StateMachineIndex).IsNull())
                    continue;
                const StateMachineConstant& machine = m_Constant->m_StateMachineArray[layer.m_StateMachineIndex];
                for (uint32_t s = 0; s < machine.m_StateConstantArray.size(); ++s)
                    if (!machine.m_StateConstantArray.Pointer(s).IsNull() && StateMatches(machine.m_StateConstantArray[s], stateID))
                    {
                        layerIndex = int(l);
                        break;
                    }
            }
            if (layerIndex == -1)
                WarningString("Animator.GotoState: State could not be found");
        }
    }
    if (!ValidateLayerIndex(layerIndex))
        return false;
    const LayerConstant& layer = m_Constant->m_LayerArray[uint32_t(layerIndex)];
    if (layer.m_StateMachineIndex == uint32_t(-1))
        return false;
    if (layer.m_StateMachineIndex >= m_Memory->StateMachineCount())
    {
        WarningString("Animator.GotoState: Cannot find statemachine");
        return false;
    }
    if (layer.m_StateMachineMotionSetIndex != 0)
    {
        WarningString("Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    if (normalizedTime == -std::numeric_limits<float>::infinity())
    {
        AnimatorStateInfo current;
        if (GetAnimatorStateInfo(layerIndex, 0, current) &&
            (uint32_t(current.fullPathHash) == stateID || uint32_t(current.pathHash) == stateID || uint32_t(current.nameHash) == stateID))
            return true;
        normalizedTime = 0;
    }
    if (std::isnan(normalizedTime))
        normalizedTime = 0;
    m_Memory->StateMachine(layer.m_StateMachineIndex).m_ActiveGotoState = true;
    if (m_Input != nullptr && uint32_t(layerIndex) < m_Input->layerCount)
    {
        StateRequest& request = m_Input->layerRequests[layerIndex];
        request.stateID = stateID;
        request.normalizedTime = normalizedTime;
        request.transitionDuration = transitionDuration;
        request.transitionTime = transitionTime;
    }
    return true;
}

bool AnimatorControllerPlayable::GetAnimatorStateInfo(int layerIndex, int which, AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layerIndex))
        return false;
    const LayerConstant& layer = m_Constant->m_LayerArray[uint32_t(layerIndex)];
    if (layer.m_StateMachineIndex >= m_Memory->StateMachineCount() || layer.m_StateMachineIndex >= m_Constant->m_StateMachineArray.size())
        return false;
    const StateMachineMemory& memory = m_Memory->StateMachine(layer.m_StateMachineIndex);
    const StateMachineConstant& machine = m_Constant->m_StateMachineArray[layer.m_StateMachineIndex];
    int32_t index = which == 0 ? memory.m_CurrentStateIndex : (which == 1 ? (memory.m_InTransition ? memory.m_NextStateIndex : -1) : memory.m_ExitStateIndex);
    if (index < 0 || uint32_t(index) >= machine.m_StateConstantArray.size() || machine.m_StateConstantArray.Pointer(uint32_t(index)).IsNull())
        return false;
    const StateConstant& state = machine.m_StateConstantArray[uint32_t(index)];
    info.nameHash = int32_t(state.m_NameID);
    info.pathHash = int32_t(state.m_PathID);
    info.fullPathHash = int32_t(state.m_FullPathID);
    if (index == memory.m_CurrentStateIndex)
    {
        info.normalizedTime = memory.m_CurrentStatePreviousTime;
        info.length = memory.m_CurrentStateDuration;
        info.speedMultiplier = memory.m_CurrentStateSpeedModifier;
    }
    else if (index == memory.m_NextStateIndex)
    {
        info.normalizedTime = memory.m_NextStatePreviousTime;
        info.length = memory.m_NextStateDuration;
        info.speedMultiplier = memory.m_NextStateSpeedModifier;
    }
    else
    {
        info.normalizedTime = 1.0f;
        info.length = memory.m_ExitStateDuration;
        info.speedMultiplier = memory.m_ExitStateSpeedModifier;
    }
    info.speed = state.m_Speed;
    info.tagHash = int32_t(state.m_TagID);
    info.loop = state.m_Loop ? 1 : 0;
    return true;
}
