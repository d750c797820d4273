#pragma once
// The playable that runs one animator controller: it owns the controller's run-time memory
// (parameters, layer weights, state machines), builds below itself the sub-graph of mixers and clip
// playables that mirrors the layers and states, advances every state machine once per frame and
// answers parameter, state and layer queries.
#include "Runtime/Animation/AnimationPlayables.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Core/ControllerRuntime.h"
#include "Runtime/Animation/Core/StateMachine.h"

class RuntimeAnimatorController;
class AnimatorControllerStateGraph;

// Parameter access results (bits).
enum AnimatorParameterResult
{
    kParameterSucceeded = 1,
    kParameterWrongType = 2,
    kParameterNotFound = 4,
    kParameterNoMemory = 8,
    kParameterDrivenByCurve = 16,
};

class AnimatorControllerPlayable : public AnimationPlayable, public animcore::animation::StateMachineBehaviourSender
{
public:
    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    void PrepareFrame(const PlayerFrameData& frame) override;
    void ReleaseScriptObject() override;
    void PrepareEvaluation(AnimationOutput& output) override;
    void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables) override;
    void LinkUsers(ObjectLinkList& users) override;
    // Rebinds when the controller's constant changed since the last binding.
    void Release() override;

    // Stores the controller and rebuilds the memory and the sub-graph from its constant.
    void SetController(RuntimeAnimatorController* controller);
    // As SetController, when the controller differs from the bound one.
    void BindController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    // The animator's bind context: new state playables are bound with it.
    void SetBindContext(const AnimationBindContext& context);

    void EvaluateController(float deltaTime);
    void MarkFirstEvalDone();
    // Set by the animator that plays this playable as its own graph's root and runs its evaluation
    // job. In a phase without playables that run script, the frame walk then only notes the step of a
    // controller without behaviours; the animator runs it (RunDeferredEvaluation) in its job, as no
    // script can see the controller in between.
    void SetEvaluatedByPlayerJob(bool evaluated) { m_EvaluatedByPlayerJob = evaluated; }
    bool HasDeferredEvaluation() const { return m_EvaluationDeferred; }
    // Whether PrepareFrame surely touches only this playable's records and its sub-graph and runs no
    // script: it rebinds when the controller's constant changed since the last binding, and calls
    // the state machine behaviours.
    bool PrepareFrameStaysLocal() const;
    void RunDeferredEvaluation();

    int SetFloat(uint32_t id, float value);
    int GetFloat(uint32_t id, float& value) const;
    int SetInteger(uint32_t id, int32_t value);
    int GetInteger(uint32_t id, int32_t& value) const;
    int SetBool(uint32_t id, bool value);
    int GetBool(uint32_t id, bool& value) const;
    int SetTrigger(uint32_t id) { return SetBool(id, true); }
    int ResetTrigger(uint32_t id) { return SetBool(id, false); }

    bool GotoState(int layerIndex, uint32_t stateID, float normalizedTime, float transitionDuration, float transitionTime);
    // which: 0 current state, 1 next state (only in a transition), 2 the state last left.
    bool GetAnimatorStateInfo(int layerIndex, int which, AnimatorStateInfo& info) const;
    bool ValidateLayerIndex(int layerIndex) const;
    int GetLayerCount() const;
    bool IsLayerInTransition(int layerIndex) const;
    float GetLayerWeight(int layerIndex) const;
    void SetLayerWeight(int layerIndex, float weight);

    // State machine behaviours: one instance per behaviour of the controller, made when the animator
    // binds. A behaviour whose script class is marked shared between animators is used itself; every
    // other one is a copy owned by this playable and destroyed when the animator unbinds.
    void BindBehaviours(Object* animator);
    void UnbindBehaviours();
    bool HasBehaviours() const { return !m_BehaviourInstances.empty(); }
    const dynamic_array<int32_t>& GetBehaviourInstances() const { return m_BehaviourInstances; }
    // The behaviours of a sub-state machine hear it entered (32) or left (64) through a selector.
    void SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t messageFlags) override;
    // A behaviour changed or took away the controller: the evaluation in progress stops.
    bool IsAborted() const override { return m_Memory == nullptr; }

    bool HasMemory() const { return m_Memory != nullptr; }
    const animcore::animation::ControllerConstant* GetConstant() const { return m_Constant; }
    // Whether what this playable holds was built for its controller's current constant.
    bool BoundToCurrentConstant() const;
    animcore::animation::ControllerMemory* GetMemory() const { return m_Memory; }
    animcore::animation::ControllerInput* GetControllerInput() const { return m_Input; }
    animcore::animation::ControllerWorkspace* GetWorkspace() const { return m_Workspace; }
    AnimationLayerMixerPlayable* GetLayerMixer() const;
    // The mixer of a state machine's motion set: input 0 the current state, input 1 the next.
    AnimationMixerPlayable* GetMotionSetMixer(uint32_t stateMachine, uint32_t motionSet) const;

private:
    friend class AnimatorControllerStateGraph;
    void Rebind();
    void ReleaseMemory();
    void EvaluateController(float deltaTime, float speed);
    void BuildSubGraph();
    void RemoveInputs();
    const animcore::ValueConstant* FindParameter(uint32_t id, int& index) const;
    // Finds the parameter where the memory holds values: kParameterSucceeded, or why not.
    int LookUpParameter(uint32_t id, int& index, const animcore::ValueConstant*& parameter) const;
    int CheckSetter(uint32_t id, uint32_t type, const animcore::ValueConstant*& parameter) const;
    // A parameter of `type` read from or written to the memory's `values`, of which there are `count`.
    template<class T>
    int GetParameter(uint32_t id, uint32_t type, uint32_t animcore::ValueArray::*count,
                     OffsetPtr<T> animcore::ValueArray::*values, T& value) const;
    template<class T>
    int SetParameter(uint32_t id, uint32_t type, uint32_t animcore::ValueArray::*count,
                     OffsetPtr<T> animcore::ValueArray::*values, T value);

    RuntimeAnimatorController* m_Controller = nullptr;
    animcore::animation::ControllerConstant* m_Constant = nullptr;
    uint64_t m_ConstantSerial = 0;
    animcore::animation::ControllerInput* m_Input = nullptr;
    animcore::animation::ControllerMemory* m_Memory = nullptr;
    animcore::animation::ControllerWorkspace* m_Workspace = nullptr;
    // Per state machine: its motion-set mixers and the graph its evaluation edits.
    dynamic_array<dynamic_array<AnimationMixerPlayable*>> m_StateMachineMixers{kMemDynamicArray};
    dynamic_array<AnimatorControllerStateGraph*> m_StateGraphs{kMemDynamicArray};
    AnimationBindContext m_BindContext;
    bool m_HasBindContext = false;
    dynamic_array<int32_t> m_BehaviourInstances{kMemDynamicArray};
    // Per instance: 1 when it is this playable's copy (destroyed on unbind), 0 for a shared behaviour.
    dynamic_array<uint8_t> m_BehaviourOwned{kMemDynamicArray};
    Object* m_BehaviourAnimator = nullptr;
    // The step noted by the frame walk, with the speed it would have run at.
    float m_DeferredDeltaTime = 0;
    float m_DeferredSpeed = 1;
    bool m_EvaluationDeferred = false;
    bool m_EvaluatedByPlayerJob = false;
};
