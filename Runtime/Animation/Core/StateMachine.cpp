#include "Runtime/Animation/Core/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace animcore
{
namespace animation
{
namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

const ValueConstant* FindParameter(const ValueArrayConstant* valuesConstant, uint32_t id)
{
    const int32_t index = AnimationBlob::FindIndexById(valuesConstant, id);
    return index >= 0 ? &valuesConstant->m_ValueArray[uint32_t(index)] : nullptr;
}

bool ReadFloatParameter(const StateMachineInput& input, uint32_t id, float& value)
{
    if (id == 0 || input.values == nullptr)
        return false;
    const ValueConstant* parameter = FindParameter(input.valuesConstant, id);
    if (parameter == nullptr || parameter->m_Type != kFloatType || parameter->m_Index >= input.values->m_FloatCount)
        return false;
    value = input.values->m_FloatValues.Get()[parameter->m_Index];
    return true;
}

bool ReadBoolParameter(const StateMachineInput& input, uint32_t id, bool& value)
{
    if (id == 0 || input.values == nullptr)
        return false;
    const ValueConstant* parameter = FindParameter(input.valuesConstant, id);
    if (parameter == nullptr || (parameter->m_Type != kBoolType && parameter->m_Type != kTriggerType) ||
        parameter->m_Index >= input.values->m_BoolCount)
        return false;
    value = input.values->m_BoolValues.Get()[parameter->m_Index];
    return true;
}

// The If conditions on triggers mark their triggers for the reset after all state machines ran.
void ConsumeTriggers(const OffsetPtrArray<ConditionConstant>& conditions, const ValueArrayConstant* valuesConstant, uint8_t* mask,
                     uint32_t maskCount)
{
    if (mask == nullptr)
        return;
    for (uint32_t i = 0; i < conditions.size(); ++i)
    {
        if (conditions.Pointer(i).IsNull() || conditions[i].m_ConditionMode != kConditionModeIf)
            continue;
        const ValueConstant* parameter = FindParameter(valuesConstant, conditions[i].m_EventID);
        if (parameter != nullptr && parameter->m_Type == kTriggerType && parameter->m_Index < maskCount)
            mask[parameter->m_Index] = 1;
    }
}

float FractionalPart(float t) { return t - std::trunc(t); }

// The conditions of a transition, each on the parameter found for it beforehand.
bool ConditionsHoldOn(const OffsetPtrArray<ConditionConstant>& conditions, const ConditionParameter* parameters, const ValueArray& values)
{
    for (uint32_t i = 0; i < conditions.size(); ++i)
        if (conditions.Pointer(i).IsNull() || !EvaluateConditionOn(conditions[i], parameters[i], values))
            return false;
    return true;
}

// A transition passes when its exit time (if any) was crossed and its conditions hold; one without
// exit time needs at least one condition.
template<class Conditions>
bool TransitionPasses(const TransitionConstant& transition, float t0, float t1, float& overshoot, Conditions&& conditionsHold)
{
    overshoot = 0;
    const bool hasConditions = transition.m_ConditionConstantArray.size() != 0;
    if (!transition.m_HasExitTime)
        return hasConditions && conditionsHold();
    if (!CrossedExitTime(transition.m_ExitTime, t0, t1, overshoot))
        return false;
    return !hasConditions || conditionsHold();
}

struct Evaluation
{
    const StateMachineConstant& constant;
    const StateMachineInput& input;
    StateMachineMemory& memory;
    StateMachineWorkspace& workspace;
    StateMachineOutput& output;
    StateMachineGraph& graph;
    uint32_t motionSetCount;
    bool gotoAppliedThisFrame = false;

    bool Aborted() const { return input.sender != nullptr && input.sender->IsAborted(); }
    uint32_t TriggerMaskCount() const { return input.values != nullptr ? input.values->m_BoolCount : 0; }

    const StateConstant* State(int32_t index) const
    {
        if (index < 0 || uint32_t(index) >= constant.m_StateConstantArray.size() || constant.m_StateConstantArray.Pointer(uint32_t(index)).IsNull())
            return nullptr;
        return &constant.m_StateConstantArray[uint32_t(index)];
    }

    const OffsetPtrArray<TransitionConstant>* TransitionList(int32_t sourceIndex) const
    {
        if (sourceIndex == -1)
            return &constant.m_AnyStateTransitionConstantArray;
        const StateConstant* state = State(sourceIndex);
        return state != nullptr ? &state->m_TransitionConstantArray : nullptr;
    }

    const TransitionConstant* ActiveTransition() const
    {
        if (memory.m_TransitionIndex < 0)
            return nullptr;
        const OffsetPtrArray<TransitionConstant>* list = TransitionList(memory.m_TransitionSourceStateIndex);
        if (list == nullptr || uint32_t(memory.m_TransitionIndex) >= list->size() || list->Pointer(uint32_t(memory.m_TransitionIndex)).IsNull())
            return nullptr;
        return &(*list)[uint32_t(memory.m_TransitionIndex)];
    }

    // A selector (or -1) followed to a real state; every failure is the first state.
    int32_t ResolveDestination(uint32_t destination)
    {
        // A selector may lead to itself; following one more step than there are selectors is a loop.
        for (uint32_t steps = 0; steps <= constant.m_SelectorStateConstantArray.size(); ++steps)
        {
            if (Aborted() || destination == uint32_t(-1))
                return 0;
            if (destination < kSelectorStateEncoding)
                return int32_t(destination);
            const uint32_t selectorIndex = destination - kSelectorStateEncoding;
            if (selectorIndex >= constant.m_SelectorStateConstantArray.size() || constant.m_SelectorStateConstantArray.Pointer(selectorIndex).IsNull())
                return 0;
            const SelectorStateConstant& selector = constant.m_SelectorStateConstantArray[selectorIndex];
            memory.m_TransitionType |= selector.m_IsEntry ? kTransitionTypeEntry : kTransitionTypeExit;
            if (input.sender != nullptr)
            {
                input.sender->SendStateMachineMessage(selector.m_FullPathID, input.layerIndex,
                                                      selector.m_IsEntry ? kStateMachineEnterMessage : kStateMachineExitMessage);
                if (Aborted())
                    return 0;
            }
            bool found = false;
            for (uint32_t t = 0; t < selector.m_TransitionConstantArray.size() && !found; ++t)
            {
                if (selector.m_TransitionConstantArray.Pointer(t).IsNull())
                    continue;
                const SelectorTransitionConstant& transition = selector.m_TransitionConstantArray[t];
                if (input.values == nullptr && transition.m_ConditionConstantArray.size() != 0)
                    continue;
                if (transition.m_ConditionConstantArray.size() == 0 ||
                    EvaluateConditions(transition.m_ConditionConstantArray, input.valuesConstant, *input.values))
                {
                    ConsumeTriggers(transition.m_ConditionConstantArray, input.valuesConstant, workspace.triggerMask, TriggerMaskCount());
                    destination = transition.m_Destination;
                    found = true;
                }
            }
            if (!found)
                return 0;
        }
        return 0;
    }

    // Where the list's transitions have their conditions' parameters in the workspace's index; null
    // when the index was not made for these values or this list (conditions then find them by ID).
    const uint32_t* ConditionStarts(const OffsetPtrArray<TransitionConstant>& list, int32_t sourceIndex) const
    {
        const StateMachineConditionIndex& index = workspace.conditions;
        const uint32_t number = uint32_t(sourceIndex + 1);
        if (index.listCount == 0 || index.valuesConstant != input.valuesConstant || number >= index.listCount ||
            index.listStart[number + 1] - index.listStart[number] != list.size())
            return nullptr;
        return index.transitionStart + index.listStart[number];
    }

    // The first passing transition of the list (of count entries) fires; false when none did.
    bool EvaluateTransitionList(const OffsetPtrArray<TransitionConstant>& list, uint32_t count, float t0, float t1, int32_t sourceIndex,
                                float& firedOvershoot)
    {
        static const ValueArray kNoValues;
        const ValueArray& values = input.values != nullptr ? *input.values : kNoValues;
        const uint32_t* conditionStarts = ConditionStarts(list, sourceIndex);
        count = std::min(count, list.size());
        for (uint32_t i = 0; i < count; ++i)
        {
            if (list.Pointer(i).IsNull())
                continue;
            const TransitionConstant& transition = list[i];
            float overshoot = 0;
            const bool passes =
                conditionStarts != nullptr
                    ? TransitionPasses(transition, t0, t1, overshoot,
                                       [&] {
                                           return ConditionsHoldOn(transition.m_ConditionConstantArray,
                                                                   workspace.conditions.parameters + conditionStarts[i], values);
                                       })
                    : EvaluateTransition(transition, t0, t1, input.valuesConstant, values, overshoot);
            if (!passes)
                continue;
            if (!transition.m_CanTransitionToSelf && !memory.m_InTransition && transition.m_DestinationState == uint32_t(memory.m_CurrentStateIndex))
                continue;

            ConsumeTriggers(transition.m_ConditionConstantArray, input.valuesConstant, workspace.triggerMask, TriggerMaskCount());
            memory.m_InInterruptedTransition = memory.m_InTransition;
            memory.m_InTransition = true;
            memory.m_TransitionType = kTransitionTypeNormal;
            memory.m_NextStateIndex = ResolveDestination(transition.m_DestinationState);
            if (Aborted())
                return false;
            memory.m_TransitionIndex = int32_t(i);
            memory.m_TransitionSourceStateIndex = sourceIndex;
            memory.m_TransitionDuration = transition.m_TransitionDuration;
            memory.m_TransitionOffset = transition.m_TransitionOffset;
            memory.m_TransitionTime = 0;
            memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : t1;
            memory.m_ActiveGotoState = true;
            if (input.request != nullptr)
            {
                input.request->stateID = 0;
                input.request->normalizedTime = transition.m_TransitionOffset;
                input.request->elapsedSeconds = std::isinf(memory.m_CurrentStateDuration) ? 0.0f : overshoot * memory.m_CurrentStateDuration;
            }
            memory.m_FixedTransition = transition.m_HasFixedDuration;
            output.nextEventCode = kStateEventEnter;
            firedOvershoot = overshoot;
            return true;
        }
        return false;
    }

    // The motions of the state for this frame; its length in seconds.
    float StateMotions(const StateConstant& state, StateSlot slot)
    {
        bool mirror = state.m_Mirror;
        ReadBoolParameter(input, state.m_MirrorParamID, mirror);
        float cycleOffset = state.m_CycleOffset;
        ReadFloatParameter(input, state.m_CycleOffsetParamID, cycleOffset);
        cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);

        const uint32_t sets = std::min({motionSetCount, state.m_BlendTreeConstantIndexCount, workspace.motionSetCount});
        // Only the entries of the motion sets present are used (clearing all 64 cost more than the rest).
        float durations[64];
        bool hasTree[64];
        const uint32_t limited = std::min(sets, 64u);
        for (uint32_t k = 0; k < limited; ++k)
        {
            durations[k] = 0;
            hasTree[k] = false;
            const int32_t treeIndex = state.m_BlendTreeConstantIndexArray.Get()[k];
            if (treeIndex < 0 || uint32_t(treeIndex) >= state.m_BlendTreeConstantArray.size() ||
                state.m_BlendTreeConstantArray.Pointer(uint32_t(treeIndex)).IsNull())
                continue;
            hasTree[k] = true;
            graph.ClearStateWeights(k, slot);
            BlendTreeInput treeInput;
            treeInput.valuesConstant = input.valuesConstant;
            treeInput.values = input.values;
            BlendTreeOutput& leaves = *workspace.leafLists[k];
            EvaluateBlendTree(state.m_BlendTreeConstantArray[uint32_t(treeIndex)], treeInput, leaves, *workspace.blendTreeWorkspaces[k], input.clips);
            durations[k] = leaves.duration;
            for (uint32_t l = 0; l < leaves.leafCount; ++l)
            {
                const BlendTreeLeaf& leaf = leaves.leaves[l];
                if (leaf.clipID == -1)
                    break;
                StateLeafPlayback playback;
                playback.speed = state.m_Speed * (leaf.reciprocalDuration != 0 ? 1.0f / leaf.reciprocalDuration : 1.0f);
                playback.mirror = mirror != leaf.mirror;
                playback.cycleOffset = (mirror ? 0.5f : 0.0f) + cycleOffset + leaf.cycleOffset;
                playback.nameID = state.m_NameID;
                playback.pathID = state.m_PathID;
                playback.fullPathID = state.m_FullPathID;
                playback.tagID = state.m_TagID;
                playback.loop = state.m_Loop;
                graph.SetStateLeaf(k, slot, uint32_t(leaf.leafIndex), leaf.weight, playback);
            }
        }
        // A synchronized layer that affects timing pulls the length toward its own by its weight.
        float length = 0;
        for (uint32_t k = 0; k < limited; ++k)
        {
            if (!hasTree[k])
                continue;
            float later = 1;
            for (uint32_t j = k + 1; j < limited; ++j)
                if (hasTree[j])
                    later *= 1.0f - MotionSetWeight(j);
            length += later * durations[k] * MotionSetWeight(k);
        }
        return length;
    }

    float MotionSetWeight(uint32_t k) const { return input.motionSetWeights != nullptr ? input.motionSetWeights[k] : (k == 0 ? 1.0f : 0.0f); }

    // Advances the state in the slot; its time before and after this frame.
    void UpdateState(const StateConstant& state, StateSlot slot, float& previousTime, float& newTime)
    {
        float length = StateMotions(state, slot);
        if (length == 0)
            length = 1;
        float modifier = 1;
        ReadFloatParameter(input, state.m_SpeedParamID, modifier);
        const float speed = modifier * std::fabs(state.m_Speed) * input.speed;
        const float duration = speed != 0 ? length / std::fabs(speed) : kInfinity;
        const float step = speed * input.deltaTime / length;

        float& storedTime = slot == kCurrentStateSlot ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        (slot == kCurrentStateSlot ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier) = modifier;
        (slot == kCurrentStateSlot ? memory.m_CurrentStateDuration : memory.m_NextStateDuration) = duration;

        StateRequest* request = input.request;
        const float startSeconds = request != nullptr && !std::isinf(duration) ? request->elapsedSeconds / duration : 0.0f;
        if (memory.m_ActiveGotoState && request != nullptr && request->stateID == 0)
        {
            newTime = request->normalizedTime + startSeconds;
            previousTime = newTime - step;
            memory.m_ActiveGotoState = false;
            request->elapsedSeconds = 0;
        }
        else if (slot == kNextStateSlot && gotoAppliedThisFrame)
        {
            newTime = memory.m_NextStatePreviousTime + startSeconds;
            previousTime = newTime - step;
            if (request != nullptr)
                request->elapsedSeconds = 0;
        }
        else
        {
            previousTime = storedTime;
            newTime = storedTime + step;
        }

        StateClipTimes times;
        times.normalizedTime = newTime;
        times.previousNormalizedTime = previousTime;
        times.duration = duration;
        times.speed = state.m_Speed;
        times.speedModifier = modifier;
        times.writeDefaultValues = state.m_WriteDefaultValues;
        times.firstEval = input.firstEval;
        times.memory = &memory;
        for (uint32_t k = 0; k < motionSetCount; ++k)
        {
            graph.SetStateClipTimes(k, slot, times);
            if (!state.m_WriteDefaultValues)
                graph.EnsureStatePose(k, slot);
        }
        if (!IsStateEventCodeSet(output.nextEventCode))
            output.nextEventCode = input.firstEval == 1 ? kStateEventEnter : kStateEventUpdate;
        storedTime = newTime;
    }

    // Applies a GotoState request naming a state of this machine; true when one was applied.
    bool ApplyPendingGotoState()
    {
        if (!memory.m_ActiveGotoState || input.request == nullptr)
            return false;
        const StateRequest& request = *input.request;
        int32_t found = -1;
        for (uint32_t s = 0; s < constant.m_StateConstantArray.size() && found < 0; ++s)
        {
            const StateConstant* state = State(int32_t(s));
            if (state != nullptr && request.stateID != 0 &&
                (state->m_FullPathID == request.stateID || state->m_PathID == request.stateID || state->m_NameID == request.stateID))
                found = int32_t(s);
        }
        if (found < 0)
            return false;
        const bool wasInTransition = memory.m_InTransition;
        memory.m_ActiveGotoState = false;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_TransitionIndex = -1;
        memory.m_NextStateIndex = found;
        memory.m_InTransition = true;
        memory.m_InDynamicTransition = true;
        memory.m_TransitionDuration = request.transitionDuration;
        memory.m_TransitionOffset = request.normalizedTime;
        memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
        memory.m_TransitionTime = request.transitionTime;
        memory.m_NextStatePreviousTime = request.normalizedTime + request.transitionTime;
        memory.m_FixedTransition = false;
        memory.m_InInterruptedTransition = wasInTransition;
        output.interrupted = wasInTransition;
        output.nextEventCode = kStateEventEnter;
        return true;
    }

    void Run()
    {
        output.interrupted = false;
        float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
        if (constant.m_StateConstantArray.size() == 0)
        {
            for (uint32_t k = 0; k < memory.m_MotionSetCount; ++k)
                autoWeights[k] = 0;
            return;
        }
        output.eventCode = kStateEventNone;
        output.nextEventCode = kStateEventNone;
        graph.SetStateEventCodes(kCurrentStateSlot, kStateEventNone);
        graph.SetStateEventCodes(kNextStateSlot, kStateEventNone);

        if (memory.inputSwapPending)
        {
            graph.SwapStateInputs();
            memory.inputSwapPending = false;
        }
        const StateConstant* current = State(memory.m_CurrentStateIndex);
        if (current == nullptr)
        {
            // A damaged index (a restored snapshot of another controller): start from the first state.
            memory.m_CurrentStateIndex = 0;
            current = State(0);
            if (current == nullptr)
                return;
        }
        if (!graph.HasStatePlayable(kCurrentStateSlot))
            graph.CreateStatePlayables(*current, kCurrentStateSlot);
        for (uint32_t k = 0; k < motionSetCount; ++k)
            graph.SetMotionSetInputWeight(k, kCurrentStateSlot, 1.0f);

        float currentT0 = memory.m_CurrentStatePreviousTime, currentT1 = currentT0;
        if (!memory.m_InInterruptedTransition)
            UpdateState(*current, kCurrentStateSlot, currentT0, currentT1);
        output.ikOnFeet = current->m_IKOnFeet;
        for (uint32_t k = 0; k < motionSetCount; ++k)
            autoWeights[k] = memory.m_InInterruptedTransition || graph.HasWeightedStateInput(k, kCurrentStateSlot) ? 1.0f : 0.0f;

        gotoAppliedThisFrame = ApplyPendingGotoState();
        if (input.firstEval == 0 && !memory.m_InDynamicTransition)
            return;

        const TransitionConstant* activeBefore = ActiveTransition();
        bool firedByPasses = false;
        float firedOvershoot = 0;
        RunTransitionPasses(activeBefore, currentT0, currentT1, firedByPasses, firedOvershoot);
        if (Aborted())
            return;
        if (!memory.m_InTransition)
            return;

        const bool startedThisFrame = gotoAppliedThisFrame || firedByPasses;
        const StateConstant* next = State(memory.m_NextStateIndex);
        if (next == nullptr)
        {
            memory.m_NextStateIndex = 0;
            next = State(0);
        }
        if (startedThisFrame || !graph.HasStatePlayable(kNextStateSlot))
        {
            graph.CreateStatePlayables(*next, kNextStateSlot);
            graph.SetStateEventCodes(kNextStateSlot, kStateEventEnter);
        }

        // Cross-fade progress.
        const bool fixed = memory.m_FixedTransition || (activeBefore != nullptr && activeBefore->m_HasFixedDuration);
        float progress;
        if (memory.m_TransitionDuration == 0)
            progress = 1;
        else if (firedByPasses)
        {
            const float scale = fixed ? (std::isinf(memory.m_CurrentStateDuration) ? 1.0f : memory.m_CurrentStateDuration) : 1.0f;
            progress = firedOvershoot * scale / memory.m_TransitionDuration;
        }
        else
        {
            const float d = fixed ? 1.0f : (memory.m_CurrentStateDuration == 0 ? 1.0f : memory.m_CurrentStateDuration);
            progress = (input.deltaTime / d) / memory.m_TransitionDuration;
        }
        if (!std::isfinite(progress))
            progress = std::isnan(progress) ? 0.0f : 1.0f;
        memory.m_TransitionTime += progress;
        const float blend = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);

        float nextT0 = 0, nextT1 = 0;
        UpdateState(*next, kNextStateSlot, nextT0, nextT1);
        output.ikOnFeet = output.ikOnFeet || next->m_IKOnFeet;

        for (uint32_t k = 0; k < motionSetCount; ++k)
        {
            const bool currentHas = memory.m_InInterruptedTransition || graph.HasWeightedStateInput(k, kCurrentStateSlot);
            const bool nextHas = graph.HasWeightedStateInput(k, kNextStateSlot);
            float nextWeight = blend;
            if (!currentHas && nextHas)
            {
                autoWeights[k] = blend;
                nextWeight = 1;
            }
            else if (currentHas && !nextHas)
            {
                autoWeights[k] = 1 - blend;
                nextWeight = 0;
            }
            graph.SetMotionSetInputWeight(k, kCurrentStateSlot, 1 - nextWeight);
            graph.SetMotionSetInputWeight(k, kNextStateSlot, nextWeight);
        }

        if (memory.m_TransitionTime >= 1)
        {
            memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
            memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
            memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
            output.eventCode = kStateEventExit;
            graph.SetStateEventCodes(kCurrentStateSlot, kStateEventExit);
            memory.m_InTransition = false;
            memory.m_InInterruptedTransition = false;
            memory.m_InDynamicTransition = false;
            memory.m_TransitionTime = 0;
            memory.m_TransitionOffset = 0;
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            memory.m_CurrentStateIndex = memory.m_NextStateIndex;
            memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
            memory.m_CurrentStateDuration = memory.m_NextStateDuration;
            memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
            memory.inputSwapPending = true;
        }
    }

    void RunTransitionPasses(const TransitionConstant* active, float currentT0, float currentT1, bool& fired, float& overshoot)
    {
        if (memory.m_InDynamicTransition || gotoAppliedThisFrame)
            return;
        static const int kPassesBySource[] = {0, 2, 2, 3, 3};
        const int source = active != nullptr ? active->m_InterruptionSource : -1;
        const int passes = active == nullptr ? 2 : (source >= 0 && source <= 4 ? kPassesBySource[source] : 0);
        // Which list each pass tests: -1 any state, 0 the current state, 1 the next state.
        int lists[3] = {-1, 0, 0};
        if (active != nullptr)
        {
            switch (source)
            {
            case kInterruptionSource: lists[1] = 0; break;
            case kInterruptionDestination: lists[1] = 1; break;
            case kInterruptionSourceThenDestination: lists[1] = 0, lists[2] = 1; break;
            case kInterruptionDestinationThenSource: lists[1] = 1, lists[2] = 0; break;
            default: break;
            }
        }
        // Ordered interruption: the pass holding the active transition's own list is the last one, and
        // in it only the transitions before the active one are tested.
        int limitPass = -1;
        uint32_t limitCount = 0;
        if (memory.m_InTransition && active != nullptr && active->m_OrderedInterruption)
        {
            const bool fromAnyState = memory.m_TransitionSourceStateIndex == -1;
            const bool fromCurrent = memory.m_TransitionSourceStateIndex == memory.m_CurrentStateIndex;
            if (fromAnyState)
                limitPass = 0;
            else
                for (int p = 1; p < passes; ++p)
                    if (lists[p] == (fromCurrent ? 0 : 1))
                    {
                        limitPass = p;
                        break;
                    }
            limitCount = fromAnyState || fromCurrent ? uint32_t(std::max(memory.m_TransitionIndex, 0)) : uint32_t(-1);
        }

        const bool wasInTransition = memory.m_InTransition;
        const float nextTime = memory.m_NextStatePreviousTime;
        const float nextPrevious = memory.m_NextStateDuration != 0 ? nextTime - input.deltaTime / memory.m_NextStateDuration : nextTime;
        for (int p = 0; p < passes; ++p)
        {
            if (limitPass >= 0 && p > limitPass)
                break;
            const uint32_t count = p == limitPass ? limitCount : uint32_t(-1);
            bool firedHere = false;
            if (lists[p] == -1)
                firedHere = EvaluateTransitionList(constant.m_AnyStateTransitionConstantArray, count, currentT0, currentT1, -1, overshoot);
            else if (lists[p] == 0)
            {
                if (const StateConstant* state = State(memory.m_CurrentStateIndex))
                    firedHere = EvaluateTransitionList(state->m_TransitionConstantArray, count, currentT0, currentT1, memory.m_CurrentStateIndex, overshoot);
            }
            else if (const StateConstant* state = State(memory.m_NextStateIndex))
                firedHere = EvaluateTransitionList(state->m_TransitionConstantArray, count, nextPrevious, nextTime, memory.m_NextStateIndex, overshoot);
            if (Aborted())
                return;
            if (firedHere && wasInTransition)
            {
                output.interrupted = true;
                for (uint32_t k = 0; k < motionSetCount; ++k)
                    graph.ReplaceCurrentWithCapturedPose(k);
            }
            if (firedHere)
            {
                fired = true;
                return;
            }
        }
    }
};
} // namespace

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant, const ValueArray& values)
{
    const ValueConstant* parameter = FindParameter(valuesConstant, condition.m_EventID);
    if (parameter == nullptr)
        return false;
    return EvaluateConditionOn(condition, ConditionParameter{parameter->m_Type, parameter->m_Index}, values);
}

bool EvaluateConditionOn(const ConditionConstant& condition, ConditionParameter parameter, const ValueArray& values)
{
    const uint32_t mode = condition.m_ConditionMode;
    const uint32_t index = parameter.index;
    switch (parameter.type)
    {
    case kBoolType:
    case kTriggerType:
        if (index >= values.m_BoolCount)
            return false;
        if (mode == kConditionModeIf)
            return values.m_BoolValues.Get()[index];
        if (mode == kConditionModeIfNot)
            return !values.m_BoolValues.Get()[index];
        return false;
    case kInt32Type:
    {
        if (index >= values.m_IntCount)
            return false;
        const float value = float(values.m_IntValues.Get()[index]);
        switch (mode)
        {
        case kConditionModeEquals: return value == condition.m_EventThreshold;
        case kConditionModeNotEqual: return value != condition.m_EventThreshold;
        case kConditionModeGreater: return value > condition.m_EventThreshold;
        case kConditionModeLess: return value < condition.m_EventThreshold;
        default: return false;
        }
    }
    case kFloatType:
    {
        if (index >= values.m_FloatCount)
            return false;
        const float value = values.m_FloatValues.Get()[index];
        if (mode == kConditionModeGreater)
            return value > condition.m_EventThreshold;
        if (mode == kConditionModeLess)
            return value < condition.m_EventThreshold;
        return false;
    }
    default: return false;
    }
}

bool EvaluateConditions(const OffsetPtrArray<ConditionConstant>& conditions, const ValueArrayConstant* valuesConstant, const ValueArray& values)
{
    for (uint32_t i = 0; i < conditions.size(); ++i)
        if (conditions.Pointer(i).IsNull() || !EvaluateCondition(conditions[i], valuesConstant, values))
            return false;
    return true;
}

bool CrossedExitTime(float exitTime, float t0, float t1, float& overshoot)
{
    if (exitTime > 1)
    {
        if (t0 < exitTime && exitTime <= t1)
        {
            overshoot = t1 - exitTime;
            return true;
        }
        return false;
    }
    // Exit times within one loop repeat every loop.
    const float f0 = FractionalPart(t0), f1 = FractionalPart(t1);
    float pairs[2][2];
    if (f1 < f0)
        pairs[0][0] = f0 - 1, pairs[0][1] = f1, pairs[1][0] = f0, pairs[1][1] = f1 + 1;
    else
        pairs[0][0] = pairs[1][0] = f0, pairs[0][1] = pairs[1][1] = f1;
    for (const auto& pair : pairs)
        if (pair[0] < exitTime && exitTime <= pair[1])
        {
            overshoot = pair[1] - exitTime;
            return true;
        }
    return false;
}

bool EvaluateTransition(const TransitionConstant& transition, float t0, float t1, const ValueArrayConstant* valuesConstant,
                        const ValueArray& values, float& overshoot)
{
    return TransitionPasses(transition, t0, t1, overshoot,
                            [&] { return EvaluateConditions(transition.m_ConditionConstantArray, valuesConstant, values); });
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, StateMachineOutput& output, StateMachineGraph& graph)
{
    Evaluation evaluation{constant, input, memory, workspace, output, graph, memory.m_MotionSetCount};
    evaluation.Run();
}
} // namespace animation
} // namespace animcore
