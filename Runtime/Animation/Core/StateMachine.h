#pragma once
// The per-frame evaluation of one state machine of a controller: state times, a pending GotoState,
// transitions with their conditions, exit times and interruption rules, entry and exit selectors,
// trigger consumption and cross-fades. What it does to the sub-graph below the controller playable
// (the state mixers under each motion-set mixer and their clip inputs) goes through
// StateMachineGraph, so the same evaluation drives the playables and the tests' recording graphs.
#include "Runtime/Animation/Core/BlendTree.h"
#include "Runtime/Animation/Core/ControllerRuntime.h"

namespace animcore
{
namespace animation
{
enum ConditionMode
{
    kConditionModeIf = 1,
    kConditionModeIfNot = 2,
    kConditionModeGreater = 3,
    kConditionModeLess = 4,
    kConditionModeEquals = 6,
    kConditionModeNotEqual = 7,
};

enum InterruptionSource
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,
    kInterruptionDestination = 2,
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4,
};

// Destination indexes from here on name selector states.
constexpr uint32_t kSelectorStateEncoding = 30000;

enum StateEventCode
{
    kStateEventEnter = 25,
    kStateEventExit = 26,
    kStateEventUpdate = 28,
    kStateEventNone = 128,
};
inline bool IsStateEventCodeSet(int32_t code) { return (code & 0xff) < 128; }

// Transition types (bits of m_TransitionType).
enum
{
    kTransitionTypeNormal = 1,
    kTransitionTypeEntry = 2,
    kTransitionTypeExit = 4,
};

// Message flags of the selector messages.
enum
{
    kStateMachineEnterMessage = 32,
    kStateMachineExitMessage = 64,
};

// Delivers "OnStateMachineEnter"/"OnStateMachineExit" to the state machine behaviours; a behaviour
// may change or remove the controller, after which the sender is aborted and evaluation stops.
class StateMachineBehaviourSender
{
public:
    virtual ~StateMachineBehaviourSender() = default;
    virtual void SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t messageFlags) = 0;
    virtual bool IsAborted() const = 0;
};

enum StateSlot
{
    kCurrentStateSlot = 0,
    kNextStateSlot = 1,
};

// How one blend tree leaf's clip plays in its state.
struct StateLeafPlayback
{
    float speed = 1;
    bool mirror = false;
    float cycleOffset = 0;
    uint32_t nameID = 0;
    uint32_t pathID = 0;
    uint32_t fullPathID = 0;
    uint32_t tagID = 0;
    bool loop = false;
};

// The times a state's clips take in this frame.
struct StateClipTimes
{
    float normalizedTime = 0;
    float previousNormalizedTime = 0;
    float duration = 0;
    float speed = 1;
    float speedModifier = 1;
    bool writeDefaultValues = true;
    int32_t firstEval = 0;
    const StateMachineMemory* memory = nullptr;
};

// The sub-graph the evaluation edits: per motion set a mixer with the current state (input 0) and
// the next state (input 1); each state input a state mixer with one input per blend tree leaf.
class StateMachineGraph
{
public:
    virtual ~StateMachineGraph() = default;
    // Whether the first motion-set mixer has a playable in that slot.
    virtual bool HasStatePlayable(StateSlot slot) = 0;
    // New state mixers (and clip playables) of the state for every motion set, in that slot (the next
    // slot's old state input is removed first).
    virtual void CreateStatePlayables(const StateConstant& state, StateSlot slot) = 0;
    // Every clip input of the slot's state mixers: the code when its weight is above 0, else none.
    virtual void SetStateEventCodes(StateSlot slot, int32_t code) = 0;
    virtual void SetMotionSetInputWeight(uint32_t motionSet, StateSlot slot, float weight) = 0;
    // Whether the slot's state mixer of the motion set has an input of non-zero weight.
    virtual bool HasWeightedStateInput(uint32_t motionSet, StateSlot slot) = 0;
    // The current-state input replaced by a pose playable capturing the layer's last pose.
    virtual void ReplaceCurrentWithCapturedPose(uint32_t motionSet) = 0;
    // After a completed cross-fade: the next-state input becomes the current one.
    virtual void SwapStateInputs() = 0;
    // Blend tree leaves: all inputs of the state mixer to weight 0, then each leaf's.
    virtual void ClearStateWeights(uint32_t motionSet, StateSlot slot) = 0;
    virtual void SetStateLeaf(uint32_t motionSet, StateSlot slot, uint32_t input, float weight, const StateLeafPlayback& playback) = 0;
    // The state's clip inputs take the times (and an update or enter code when theirs is not set).
    virtual void SetStateClipTimes(uint32_t motionSet, StateSlot slot, const StateClipTimes& times) = 0;
    // A state mixer without inputs gets one pose playable (states that do not write defaults).
    virtual void EnsureStatePose(uint32_t motionSet, StateSlot slot) = 0;

    // A frame of a state with no transition in progress takes two calls instead of one per step.
    // Before its blend trees: false (and nothing done) when the first motion set has no current state
    // playable; else both slots' event codes to none and each motion set's current input to weight 1.
    virtual bool BeginSteadyFrame(uint32_t motionSetCount) { return SteadyFrameBegin(*this, motionSetCount); }
    // After them: the current state's clips take the times (a pose where the state does not write
    // defaults), and each motion set's auto weight is 1 when its current state mixer has a weighted input.
    virtual void FinishSteadyFrame(uint32_t motionSetCount, const StateClipTimes& times, float* autoWeights)
    {
        SteadyFrameFinish(*this, motionSetCount, times, autoWeights);
    }

protected:
    // The steps the two calls stand for, in their order; a graph of a final class passes itself so
    // they call it directly.
    template<class Graph>
    static bool SteadyFrameBegin(Graph& graph, uint32_t motionSetCount)
    {
        if (!graph.HasStatePlayable(kCurrentStateSlot))
            return false;
        graph.SetStateEventCodes(kCurrentStateSlot, kStateEventNone);
        graph.SetStateEventCodes(kNextStateSlot, kStateEventNone);
        for (uint32_t k = 0; k < motionSetCount; ++k)
            graph.SetMotionSetInputWeight(k, kCurrentStateSlot, 1.0f);
        return true;
    }
    template<class Graph>
    static void SteadyFrameFinish(Graph& graph, uint32_t motionSetCount, const StateClipTimes& times, float* autoWeights)
    {
        for (uint32_t k = 0; k < motionSetCount; ++k)
        {
            graph.SetStateClipTimes(k, kCurrentStateSlot, times);
            if (!times.writeDefaultValues)
                graph.EnsureStatePose(k, kCurrentStateSlot);
        }
        for (uint32_t k = 0; k < motionSetCount; ++k)
            autoWeights[k] = graph.HasWeightedStateInput(k, kCurrentStateSlot) ? 1.0f : 0.0f;
    }
};

struct StateMachineInput
{
    float deltaTime = 0;
    float speed = 1;
    const ValueArrayConstant* valuesConstant = nullptr;
    ValueArray* values = nullptr;
    const float* motionSetWeights = nullptr; // one per motion set
    StateRequest* request = nullptr;          // the owning layer's
    int32_t firstEval = 0;
    StateMachineBehaviourSender* sender = nullptr;
    int32_t layerIndex = 0;
    BlendTreeClips clips;
};

// Conditions and transitions on their own (also used by the tools that preview controllers).
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant, const ValueArray& values);
bool EvaluateConditions(const OffsetPtrArray<ConditionConstant>& conditions, const ValueArrayConstant* valuesConstant, const ValueArray& values);
// The condition on a parameter already found (kLastType: none, the condition fails).
bool EvaluateConditionOn(const ConditionConstant& condition, ConditionParameter parameter, const ValueArray& values);
// Whether the exit time was crossed going from t0 to t1 (normalized), and by how much.
bool CrossedExitTime(float exitTime, float t0, float t1, float& overshoot);
bool EvaluateTransition(const TransitionConstant& transition, float t0, float t1, const ValueArrayConstant* valuesConstant,
                        const ValueArray& values, float& overshoot);

// The compiled transitions of a state machine for values made from `values`, shared by every caller
// that asks for the same machine and values and gets a table of the same content; null when its
// block cannot be had (conditions then find their parameters by ID). Each table acquired is released
// once; the last release frees it.
const StateMachineTable* StateMachineTableAcquire(const StateMachineConstant& machine, const ValueArrayConstant* values);
void StateMachineTableRelease(const StateMachineTable* table);

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, StateMachineOutput& output, StateMachineGraph& graph);
} // namespace animation
} // namespace animcore
