#include "Runtime/Animation/Core/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Memory/MemoryLabels.h"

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

inline bool ExitTimeCrossed(float exitTime, float t0, float t1, float& overshoot)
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

// ---- The compiled table ---------------------------------------------------------------------------

// The values a compiled condition or state parameter reads.
struct ValueViews
{
    const bool* bools;
    const int32_t* ints;
    const float* floats;
};

inline __attribute__((always_inline)) bool CompiledHolds(const CompiledCondition& condition, const ValueViews& values)
{
    // Tested in turn rather than through a jump table: bool parameters come first, as most conditions
    // test one.
    const uint8_t op = condition.op;
    const uint32_t index = condition.index;
    if (op == kCompiledBoolSet)
        return values.bools[index];
    if (op == kCompiledBoolClear)
        return !values.bools[index];
    if (op == kCompiledFloatGreater)
        return values.floats[index] > condition.threshold;
    if (op == kCompiledFloatLess)
        return values.floats[index] < condition.threshold;
    if (op < kCompiledIntEquals || op > kCompiledIntLess)
        return false;
    const float value = float(values.ints[index]);
    if (op == kCompiledIntEquals)
        return value == condition.threshold;
    if (op == kCompiledIntNotEqual)
        return value != condition.threshold;
    if (op == kCompiledIntGreater)
        return value > condition.threshold;
    return value < condition.threshold;
}

// As TransitionPasses, on the compiled transition.
inline __attribute__((always_inline)) bool CompiledPasses(const CompiledTransition& transition, const CompiledCondition* conditions, float t0, float t1,
                           const ValueViews& values, float& overshoot)
{
    overshoot = 0;
    // Most transitions test one bool and nothing else.
    const uint32_t flags = transition.flags;
    if (flags & (kCompiledTransitionBoolSet | kCompiledTransitionBoolClear))
        return values.bools[transition.boolIndex] == ((flags & kCompiledTransitionBoolSet) != 0);
    if (flags & kCompiledTransitionNever)
        return false;
    if ((transition.flags & kCompiledTransitionHasExitTime) && !ExitTimeCrossed(transition.exitTime, t0, t1, overshoot))
        return false;
    const CompiledCondition* condition = conditions + transition.firstCondition;
    // Most transitions test one condition.
    if (transition.conditionCount == 1)
        return CompiledHolds(condition[0], values);
    for (uint32_t k = 0; k < transition.conditionCount; ++k)
        if (!CompiledHolds(condition[k], values))
            return false;
    return true;
}

// The largest value index each compiled entry reads, per type: the table holds for values with more.
struct TableCounts
{
    uint32_t bools = 0, ints = 0, floats = 0;
    void Note(uint32_t type, uint32_t index)
    {
        uint32_t& count = type == kFloatType ? floats : type == kInt32Type ? ints : bools;
        count = std::max(count, index + 1);
    }
};

CompiledCondition CompileCondition(const ConditionConstant& condition, const ValueArrayConstant* values, TableCounts& counts)
{
    CompiledCondition compiled;
    compiled.threshold = condition.m_EventThreshold;
    const ValueConstant* parameter = FindParameter(values, condition.m_EventID);
    if (parameter == nullptr)
        return compiled;
    compiled.index = parameter->m_Index;
    const uint32_t mode = condition.m_ConditionMode;
    switch (parameter->m_Type)
    {
    case kBoolType:
    case kTriggerType:
        if (mode == kConditionModeIf)
            compiled.op = kCompiledBoolSet, compiled.consumesTrigger = parameter->m_Type == kTriggerType;
        else if (mode == kConditionModeIfNot)
            compiled.op = kCompiledBoolClear;
        break;
    case kInt32Type:
        compiled.op = mode == kConditionModeEquals    ? kCompiledIntEquals
                      : mode == kConditionModeNotEqual ? kCompiledIntNotEqual
                      : mode == kConditionModeGreater  ? kCompiledIntGreater
                      : mode == kConditionModeLess     ? kCompiledIntLess
                                                       : kCompiledNever;
        break;
    case kFloatType:
        compiled.op = mode == kConditionModeGreater ? kCompiledFloatGreater : mode == kConditionModeLess ? kCompiledFloatLess : kCompiledNever;
        break;
    default: break;
    }
    if (compiled.op != kCompiledNever)
        counts.Note(parameter->m_Type, compiled.index);
    return compiled;
}

// A state's parameter of one of the two types by index; -1 when it names none or another type's.
int32_t CompileParameter(const ValueArrayConstant* values, uint32_t id, uint32_t type, uint32_t otherType, TableCounts& counts)
{
    if (id == 0)
        return -1;
    const ValueConstant* parameter = FindParameter(values, id);
    if (parameter == nullptr || (parameter->m_Type != type && parameter->m_Type != otherType) || parameter->m_Index > uint32_t(INT32_MAX))
        return -1;
    counts.Note(parameter->m_Type, parameter->m_Index);
    return int32_t(parameter->m_Index);
}

const OffsetPtrArray<TransitionConstant>* TransitionListAt(const StateMachineConstant& machine, uint32_t list)
{
    if (list == 0)
        return &machine.m_AnyStateTransitionConstantArray;
    return machine.m_StateConstantArray.Pointer(list - 1).IsNull() ? nullptr : &machine.m_StateConstantArray[list - 1].m_TransitionConstantArray;
}

template<class T>
T* Carve(uint8_t*& cursor, size_t count)
{
    T* start = reinterpret_cast<T*>(cursor);
    for (size_t i = 0; i < count; ++i)
        new (start + i) T();
    cursor += count * sizeof(T);
    return start;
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

// A state's step this frame: its length (0: one second), speed modifier and absolute speed give the
// duration and the normalized step; the modifier and duration are stored for the slot.
struct StateStep
{
    float duration;
    float step;
};
inline __attribute__((always_inline)) StateStep StepState(float length, float modifier, float absoluteSpeed, const StateMachineInput& input,
                                                          StateMachineMemory& memory, StateSlot slot)
{
    if (length == 0)
        length = 1;
    const float speed = modifier * absoluteSpeed * input.speed;
    const float duration = speed != 0 ? length / std::fabs(speed) : kInfinity;
    (slot == kCurrentStateSlot ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier) = modifier;
    (slot == kCurrentStateSlot ? memory.m_CurrentStateDuration : memory.m_NextStateDuration) = duration;
    return StateStep{duration, speed * input.deltaTime / length};
}

inline __attribute__((always_inline)) StateClipTimes ClipTimes(float previousTime, float newTime, float duration, float speed, float modifier,
                                                               bool writeDefaultValues, const StateMachineInput& input, const StateMachineMemory& memory)
{
    StateClipTimes times;
    times.normalizedTime = newTime;
    times.previousNormalizedTime = previousTime;
    times.duration = duration;
    times.speed = speed;
    times.speedModifier = modifier;
    times.writeDefaultValues = writeDefaultValues;
    times.firstEval = input.firstEval;
    times.memory = &memory;
    return times;
}

// After the graph took a state's times: the layer's event code and the state's stored time.
inline __attribute__((always_inline)) void StateUpdated(const StateMachineInput& input, StateMachineMemory& memory, StateMachineOutput& output,
                                                        StateSlot slot, const StateClipTimes& times)
{
    if (!IsStateEventCodeSet(output.nextEventCode))
        output.nextEventCode = input.firstEval == 1 ? kStateEventEnter : kStateEventUpdate;
    (slot == kCurrentStateSlot ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime) = times.normalizedTime;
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
    // The workspace's compiled table when it holds for this frame's values, else null.
    const StateMachineTable* table;
    ValueViews views;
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

    // The compiled entries of the list (source index -1 any-state), or null to evaluate it from the
    // constant.
    const CompiledTransition* CompiledList(const OffsetPtrArray<TransitionConstant>& list, int32_t sourceIndex) const
    {
        const uint32_t number = uint32_t(sourceIndex + 1);
        if (table == nullptr || number >= table->listCount || table->listStart[number + 1] - table->listStart[number] != list.size())
            return nullptr;
        return table->transitions + table->listStart[number];
    }

    enum class Firing
    {
        Skipped,
        Fired,
        Aborted,
    };

    // A transition of the list that passed fires, unless it leads back to the current state outside a
    // transition without being allowed to.
    __attribute__((noinline)) Firing Fire(const TransitionConstant& transition, const CompiledTransition* compiled, uint32_t i, float t1,
                                          int32_t sourceIndex, float overshoot, float& firedOvershoot)
    {
        if (!transition.m_CanTransitionToSelf && !memory.m_InTransition && transition.m_DestinationState == uint32_t(memory.m_CurrentStateIndex))
            return Firing::Skipped;
        if (compiled != nullptr)
        {
            // The table holds for these values: every index is below the mask's count.
            const CompiledCondition* condition = table->conditions + compiled->firstCondition;
            for (uint32_t k = 0; workspace.triggerMask != nullptr && k < compiled->conditionCount; ++k)
                if (condition[k].consumesTrigger)
                    workspace.triggerMask[condition[k].index] = 1;
        }
        else
            ConsumeTriggers(transition.m_ConditionConstantArray, input.valuesConstant, workspace.triggerMask, TriggerMaskCount());
        memory.m_InInterruptedTransition = memory.m_InTransition;
        memory.m_InTransition = true;
        memory.m_TransitionType = kTransitionTypeNormal;
        memory.m_NextStateIndex = ResolveDestination(transition.m_DestinationState);
        if (Aborted())
            return Firing::Aborted;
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
        return Firing::Fired;
    }

    // The first passing transition of the list (of count entries) fires; false when none did.
    bool EvaluateTransitionList(const OffsetPtrArray<TransitionConstant>& list, uint32_t count, float t0, float t1, int32_t sourceIndex,
                                float& firedOvershoot)
    {
        count = std::min(count, list.size());
        if (count == 0)
            return false;
        if (const CompiledTransition* compiled = CompiledList(list, sourceIndex))
            return ScanCompiledList(compiled, count, t0, t1, sourceIndex, firedOvershoot);
        static const ValueArray kNoValues;
        const ValueArray& values = input.values != nullptr ? *input.values : kNoValues;
        for (uint32_t i = 0; i < count; ++i)
        {
            if (list.Pointer(i).IsNull())
                continue;
            const TransitionConstant& transition = list[i];
            float overshoot = 0;
            if (!EvaluateTransition(transition, t0, t1, input.valuesConstant, values, overshoot))
                continue;
            const Firing firing = Fire(transition, nullptr, i, t1, sourceIndex, overshoot, firedOvershoot);
            if (firing != Firing::Skipped)
                return firing == Firing::Fired;
        }
        return false;
    }

    // A state's bool or float parameter: from the table's index when it holds, else found by ID; the
    // value is left as it is when there is none.
    void ReadBool(uint32_t id, int32_t compiledIndex, bool& value) const
    {
        if (table == nullptr)
            ReadBoolParameter(input, id, value);
        else if (compiledIndex >= 0)
            value = views.bools[compiledIndex];
    }
    void ReadFloat(uint32_t id, int32_t compiledIndex, float& value) const
    {
        if (table == nullptr)
            ReadFloatParameter(input, id, value);
        else if (compiledIndex >= 0)
            value = views.floats[compiledIndex];
    }
    const CompiledState* CompiledStateAt(int32_t index) const { return table != nullptr ? &table->states[index] : nullptr; }

    // The motions of the state for this frame; its length in seconds.
    __attribute__((noinline)) float StateMotions(const StateConstant& state, const CompiledState* compiled, StateSlot slot)
    {
        const uint32_t sets = std::min({motionSetCount, state.m_BlendTreeConstantIndexCount, workspace.motionSetCount});
        if (sets == 0)
            return 0;
        bool mirror = state.m_Mirror;
        ReadBool(state.m_MirrorParamID, compiled != nullptr ? compiled->mirrorIndex : -1, mirror);
        float cycleOffset = compiled != nullptr ? compiled->cycleOffset : state.m_CycleOffset;
        ReadFloat(state.m_CycleOffsetParamID, compiled != nullptr ? compiled->cycleOffsetIndex : -1, cycleOffset);
        cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);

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
    void UpdateState(const StateConstant& state, int32_t stateIndex, StateSlot slot, float& previousTime, float& newTime)
    {
        const StateClipTimes times = AdvanceState(state, CompiledStateAt(stateIndex), stateIndex, slot);
        for (uint32_t k = 0; k < motionSetCount; ++k)
        {
            graph.SetStateClipTimes(k, slot, times);
            if (!state.m_WriteDefaultValues)
                graph.EnsureStatePose(k, slot);
        }
        EndStateUpdate(slot, times);
        previousTime = times.previousNormalizedTime;
        newTime = times.normalizedTime;
    }

    // After the graph took a state's times: the layer's event code and the state's stored time.
    void EndStateUpdate(StateSlot slot, const StateClipTimes& times) { StateUpdated(input, memory, output, slot, times); }

    // The state's motions evaluated and its speed and length stored; the times its clips take.
    StateClipTimes AdvanceState(const StateConstant& state, const CompiledState* compiled, int32_t stateIndex, StateSlot slot)
    {
        float previousTime, newTime;
        const float length = state.m_BlendTreeConstantIndexCount != 0 ? StateMotions(state, compiled, slot) : 0.0f;
        float modifier = 1;
        ReadFloat(state.m_SpeedParamID, compiled != nullptr ? compiled->speedIndex : -1, modifier);
        const StateStep stateStep = StepState(length, modifier, std::fabs(state.m_Speed), input, memory, slot);
        const float duration = stateStep.duration, step = stateStep.step;

        const float storedTime = slot == kCurrentStateSlot ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        StateRequest* request = input.request;
        // The time already spent past a transition's exit point, as a share of this state (only read
        // when a start time is applied).
        auto startSeconds = [&] { return request != nullptr && !std::isinf(duration) ? request->elapsedSeconds / duration : 0.0f; };
        if (memory.m_ActiveGotoState && request != nullptr && request->stateID == 0)
        {
            newTime = request->normalizedTime + startSeconds();
            previousTime = newTime - step;
            memory.m_ActiveGotoState = false;
            request->elapsedSeconds = 0;
        }
        else if (slot == kNextStateSlot && gotoAppliedThisFrame)
        {
            newTime = memory.m_NextStatePreviousTime + startSeconds();
            previousTime = newTime - step;
            if (request != nullptr)
                request->elapsedSeconds = 0;
        }
        else
        {
            previousTime = storedTime;
            newTime = storedTime + step;
        }
        return ClipTimes(previousTime, newTime, duration, state.m_Speed, modifier, state.m_WriteDefaultValues, input, memory);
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

    // The passes of a frame with no transition to interrupt: the any-state list, then the current
    // state's, each from the table when it holds for the list; true when one fired.
    __attribute__((always_inline)) bool UninterruptedPasses(const StateConstant* current, float t0, float t1, float& overshoot)
    {
        const OffsetPtrArray<TransitionConstant>& any = constant.m_AnyStateTransitionConstantArray;
        if (any.size() != 0 && ListPasses(any, -1, t0, t1, overshoot))
            return true;
        return current != nullptr && current->m_TransitionConstantArray.size() != 0 && !Aborted() &&
               ListPasses(current->m_TransitionConstantArray, memory.m_CurrentStateIndex, t0, t1, overshoot);
    }

    __attribute__((always_inline)) bool ListPasses(const OffsetPtrArray<TransitionConstant>& list, int32_t sourceIndex, float t0, float t1,
                                                   float& overshoot)
    {
        if (const CompiledTransition* compiled = CompiledList(list, sourceIndex))
            return ScanCompiledList(compiled, list.size(), t0, t1, sourceIndex, overshoot);
        return EvaluateTransitionList(list, uint32_t(-1), t0, t1, sourceIndex, overshoot);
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
            UpdateState(*current, memory.m_CurrentStateIndex, kCurrentStateSlot, currentT0, currentT1);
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
        RunTransition(activeBefore, firedByPasses, firedOvershoot);
    }

    // A transition in progress (or begun this frame) after the passes: the next state advanced, the
    // cross-fade's weights, and its end.
    void RunTransition(const TransitionConstant* activeBefore, bool firedByPasses, float firedOvershoot)
    {
        float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
        const bool startedThisFrame = gotoAppliedThisFrame || firedByPasses;
        const StateConstant* next = State(memory.m_NextStateIndex);
        if (next == nullptr)
        {
            memory.m_NextStateIndex = 0;
            next = State(0);
            if (next == nullptr)
                return;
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
        UpdateState(*next, memory.m_NextStateIndex, kNextStateSlot, nextT0, nextT1);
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

    // The compiled entries of the source's list (count of them) from the first on (none firing: a few
    // compares each); true when one fired, in which case scanning stops. The list itself is read only
    // for a transition that passed.
    __attribute__((always_inline)) bool ScanCompiledList(const CompiledTransition* compiled, uint32_t count, float t0, float t1, int32_t sourceIndex,
                                                         float& firedOvershoot)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            float overshoot;
            if (__builtin_expect(!CompiledPasses(compiled[i], table->conditions, t0, t1, views, overshoot), 1))
                continue;
            // Missing entries compile to transitions that never pass.
            const OffsetPtrArray<TransitionConstant>* list = TransitionList(sourceIndex);
            if (list == nullptr || i >= list->size() || list->Pointer(i).IsNull())
                continue;
            const Firing firing = Fire((*list)[i], compiled + i, i, t1, sourceIndex, overshoot, firedOvershoot);
            if (firing != Firing::Skipped)
                return firing == Firing::Fired;
        }
        return false;
    }

    void RunTransitionPasses(const TransitionConstant* active, float currentT0, float currentT1, bool& fired, float& overshoot)
    {
        if (memory.m_InDynamicTransition || gotoAppliedThisFrame)
            return;
        // The usual frame: no transition in progress, so nothing to interrupt.
        if (active == nullptr && !memory.m_InTransition)
        {
            fired = UninterruptedPasses(State(memory.m_CurrentStateIndex), currentT0, currentT1, overshoot);
            return;
        }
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
            {
                const float nextTime = memory.m_NextStatePreviousTime;
                const float nextPrevious = memory.m_NextStateDuration != 0 ? nextTime - input.deltaTime / memory.m_NextStateDuration : nextTime;
                firedHere = EvaluateTransitionList(state->m_TransitionConstantArray, count, nextPrevious, nextTime, memory.m_NextStateIndex, overshoot);
            }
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

// The usual frame: no transition in progress or to start, nothing pending, no behaviours to tell, the
// compiled table in use. The same steps on the graph and the memory as the general path, from the
// current state's compiled record, with the graph's in two calls and none of the general path's
// tests; false (and nothing done) for any other frame. The Evaluation is made only for blend trees and
// when a transition passes (the scan is then run again by it: passing has no side effects).
inline __attribute__((always_inline)) bool SteadyFrame(const StateMachineConstant& constant, const StateMachineInput& input,
                                                       StateMachineMemory& memory, StateMachineWorkspace& workspace, StateMachineOutput& output,
                                                       StateMachineGraph& graph, const StateMachineTable& table, const ValueViews& views)
{
    if (input.sender != nullptr || input.firstEval == 0)
        return false;
    if (memory.inputSwapPending || memory.m_InInterruptedTransition || memory.m_InTransition || memory.m_InDynamicTransition ||
        memory.m_ActiveGotoState || memory.m_TransitionIndex >= 0)
        return false;
    // The table was compiled from this machine (its state count checked): the record stands for the
    // state.
    const int32_t index = memory.m_CurrentStateIndex;
    if (uint32_t(index) >= table.stateCount)
        return false;
    const CompiledState& record = table.states[index];
    const uint32_t motionSetCount = memory.m_MotionSetCount;
    if (!(record.flags & kCompiledStatePresent) || !graph.BeginSteadyFrame(motionSetCount))
        return false;
    output.interrupted = false;
    output.eventCode = kStateEventNone;
    output.nextEventCode = kStateEventNone;

    float length = 0;
    if (record.flags & kCompiledStateHasMotions)
    {
        Evaluation evaluation{constant, input, memory, workspace, output, graph, motionSetCount, &table, views};
        length = evaluation.StateMotions(constant.m_StateConstantArray[uint32_t(index)], &record, kCurrentStateSlot);
    }
    const float modifier = record.speedIndex >= 0 ? views.floats[record.speedIndex] : 1.0f;
    const StateStep step = StepState(length, modifier, record.absoluteSpeed, input, memory, kCurrentStateSlot);
    const float t0 = memory.m_CurrentStatePreviousTime, t1 = t0 + step.step;
    const StateClipTimes times =
        ClipTimes(t0, t1, step.duration, record.speed, modifier, (record.flags & kCompiledStateWritesDefaults) != 0, input, memory);
    graph.FinishSteadyFrame(motionSetCount, times, memory.m_MotionSetAutoWeightArray.Get());
    StateUpdated(input, memory, output, kCurrentStateSlot, times);
    output.ikOnFeet = (record.flags & kCompiledStateIKOnFeet) != 0;

    // The any-state list, then the state's own, as UninterruptedPasses (no sender: nothing aborts
    // between them).
    const uint32_t anyCount = table.listStart[1] - table.listStart[0];
    const CompiledTransition* any = table.transitions + table.listStart[0];
    const CompiledTransition* own = table.transitions + record.firstTransition;
    bool passes = false;
    float overshoot;
    for (uint32_t i = 0; i < anyCount && !passes; ++i)
        passes = CompiledPasses(any[i], table.conditions, t0, t1, views, overshoot);
    for (uint32_t i = 0; i < record.transitionCount && !passes; ++i)
        passes = CompiledPasses(own[i], table.conditions, t0, t1, views, overshoot);
    if (__builtin_expect(!passes, 1))
        return true;
    Evaluation evaluation{constant, input, memory, workspace, output, graph, motionSetCount, &table, views};
    overshoot = 0;
    bool fired = anyCount != 0 && evaluation.ScanCompiledList(any, anyCount, t0, t1, -1, overshoot);
    if (!fired && record.transitionCount != 0)
        fired = evaluation.ScanCompiledList(own, record.transitionCount, t0, t1, index, overshoot);
    if (memory.m_InTransition)
        evaluation.RunTransition(nullptr, fired, overshoot);
    return true;
}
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

bool CrossedExitTime(float exitTime, float t0, float t1, float& overshoot) { return ExitTimeCrossed(exitTime, t0, t1, overshoot); }

bool EvaluateTransition(const TransitionConstant& transition, float t0, float t1, const ValueArrayConstant* valuesConstant,
                        const ValueArray& values, float& overshoot)
{
    return TransitionPasses(transition, t0, t1, overshoot,
                            [&] { return EvaluateConditions(transition.m_ConditionConstantArray, valuesConstant, values); });
}

namespace
{
// Compiles the table into a block of the allocator; false (and nothing held) when it cannot be had.
bool BuildStateMachineTable(const StateMachineConstant& machine, const ValueArrayConstant* values, StateMachineTable& table,
                            memory::Allocator& allocator)
{
    table = StateMachineTable();
    const uint32_t states = machine.m_StateConstantArray.size();
    const uint32_t lists = states + 1;
    size_t transitions = 0, conditions = 0;
    for (uint32_t l = 0; l < lists; ++l)
    {
        const OffsetPtrArray<TransitionConstant>* list = TransitionListAt(machine, l);
        if (list == nullptr)
            continue;
        transitions += list->size();
        for (uint32_t t = 0; t < list->size(); ++t)
            if (!list->Pointer(t).IsNull())
                conditions += (*list)[t].m_ConditionConstantArray.size();
    }
    // Every index of the table is 32 bits.
    if (transitions > UINT32_MAX || conditions > UINT32_MAX)
        return false;
    const size_t bytes = transitions * sizeof(CompiledTransition) + conditions * sizeof(CompiledCondition) + states * sizeof(CompiledState) +
                         (size_t(lists) + 1) * sizeof(uint32_t);
    uint8_t* cursor = static_cast<uint8_t*>(allocator.Allocate(bytes, alignof(CompiledTransition)));
    if (cursor == nullptr)
        return false;
    table.block = cursor;
    table.blockSize = bytes;
    table.transitions = Carve<CompiledTransition>(cursor, transitions);
    table.conditions = Carve<CompiledCondition>(cursor, conditions);
    table.states = Carve<CompiledState>(cursor, states);
    table.listStart = Carve<uint32_t>(cursor, size_t(lists) + 1);

    TableCounts counts;
    uint32_t transition = 0, condition = 0;
    for (uint32_t l = 0; l < lists; ++l)
    {
        table.listStart[l] = transition;
        const OffsetPtrArray<TransitionConstant>* list = TransitionListAt(machine, l);
        for (uint32_t t = 0; list != nullptr && t < list->size(); ++t, ++transition)
        {
            CompiledTransition& compiled = table.transitions[transition];
            compiled.firstCondition = condition;
            if (list->Pointer(t).IsNull())
            {
                compiled.flags = kCompiledTransitionNever;
                continue;
            }
            const TransitionConstant& source = (*list)[t];
            const OffsetPtrArray<ConditionConstant>& conditionList = source.m_ConditionConstantArray;
            compiled.exitTime = source.m_ExitTime;
            compiled.conditionCount = conditionList.size();
            if (source.m_HasExitTime)
                compiled.flags |= kCompiledTransitionHasExitTime;
            else if (conditionList.size() == 0)
                compiled.flags |= kCompiledTransitionNever;
            for (uint32_t c = 0; c < conditionList.size(); ++c, ++condition)
                if (!conditionList.Pointer(c).IsNull())
                    table.conditions[condition] = CompileCondition(conditionList[c], values, counts);
            const CompiledCondition& first = table.conditions[compiled.firstCondition];
            if (!source.m_HasExitTime && conditionList.size() == 1 && (first.op == kCompiledBoolSet || first.op == kCompiledBoolClear))
            {
                compiled.flags |= first.op == kCompiledBoolSet ? kCompiledTransitionBoolSet : kCompiledTransitionBoolClear;
                compiled.boolIndex = first.index;
            }
        }
    }
    table.listStart[lists] = transition;
    for (uint32_t st = 0; st < states; ++st)
    {
        if (machine.m_StateConstantArray.Pointer(st).IsNull())
            continue;
        const StateConstant& state = machine.m_StateConstantArray[st];
        CompiledState& compiled = table.states[st];
        compiled.speed = state.m_Speed;
        compiled.absoluteSpeed = std::fabs(state.m_Speed);
        compiled.cycleOffset = state.m_CycleOffset;
        compiled.firstTransition = table.listStart[st + 1];
        compiled.transitionCount = table.listStart[st + 2] - table.listStart[st + 1];
        compiled.flags = kCompiledStatePresent | (state.m_BlendTreeConstantIndexCount != 0 ? kCompiledStateHasMotions : 0) |
                         (state.m_WriteDefaultValues ? kCompiledStateWritesDefaults : 0) | (state.m_IKOnFeet ? kCompiledStateIKOnFeet : 0);
        compiled.speedIndex = CompileParameter(values, state.m_SpeedParamID, kFloatType, kFloatType, counts);
        compiled.mirrorIndex = CompileParameter(values, state.m_MirrorParamID, kBoolType, kTriggerType, counts);
        compiled.cycleOffsetIndex = CompileParameter(values, state.m_CycleOffsetParamID, kFloatType, kFloatType, counts);
    }
    table.boolCount = counts.bools;
    table.intCount = counts.ints;
    table.floatCount = counts.floats;
    table.stateCount = states;
    table.listCount = lists;
    table.valuesConstant = values;
    return true;
}

// The tables in use, with the machine they were compiled from and their users. A table is shared only
// when a fresh compile gives the same bytes, so a machine freed and another made at its address never
// reads the old one's table.
struct SharedTable
{
    const StateMachineConstant* machine;
    StateMachineTable table;
    uint32_t users;
};

// Never destroyed: a workspace may be released while the program's statics are torn down.
struct TableRegistry
{
    std::mutex mutex;
    std::vector<SharedTable*> tables;
    memory::AnimationAllocator allocator{kMemAnimation};
};

TableRegistry& Tables()
{
    static TableRegistry* registry = new TableRegistry();
    return *registry;
}

bool SameTable(const StateMachineTable& a, const StateMachineTable& b)
{
    return a.valuesConstant == b.valuesConstant && a.listCount == b.listCount && a.stateCount == b.stateCount && a.boolCount == b.boolCount &&
           a.intCount == b.intCount && a.floatCount == b.floatCount && a.blockSize == b.blockSize &&
           std::memcmp(a.block, b.block, a.blockSize) == 0;
}
} // namespace

const StateMachineTable* StateMachineTableAcquire(const StateMachineConstant& machine, const ValueArrayConstant* values)
{
    TableRegistry& registry = Tables();
    memory::Allocator& allocator = registry.allocator;
    StateMachineTable fresh;
    if (!BuildStateMachineTable(machine, values, fresh, allocator))
        return nullptr;
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (SharedTable* shared : registry.tables)
        if (shared->machine == &machine && SameTable(shared->table, fresh))
        {
            allocator.Deallocate(fresh.block);
            ++shared->users;
            return &shared->table;
        }
    SharedTable* shared = new (std::nothrow) SharedTable{&machine, fresh, 1};
    if (shared == nullptr)
    {
        allocator.Deallocate(fresh.block);
        return nullptr;
    }
    registry.tables.push_back(shared);
    return &shared->table;
}

void StateMachineTableRelease(const StateMachineTable* table)
{
    if (table == nullptr)
        return;
    TableRegistry& registry = Tables();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (size_t i = 0; i < registry.tables.size(); ++i)
    {
        SharedTable* shared = registry.tables[i];
        if (&shared->table != table)
            continue;
        if (--shared->users == 0)
        {
            registry.allocator.Deallocate(shared->table.block);
            delete shared;
            registry.tables[i] = registry.tables.back();
            registry.tables.pop_back();
        }
        return;
    }
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, StateMachineOutput& output, StateMachineGraph& graph)
{
    // The table holds when it was compiled from this machine and these values and they have every
    // value it reads.
    const StateMachineTable* table = workspace.table;
    const ValueArray* values = input.values;
    const bool usable = table != nullptr && table->valuesConstant == input.valuesConstant && values != nullptr &&
                        table->stateCount == constant.m_StateConstantArray.size() && values->m_BoolCount >= table->boolCount &&
                        values->m_IntCount >= table->intCount && values->m_FloatCount >= table->floatCount;
    ValueViews views{nullptr, nullptr, nullptr};
    if (usable)
        views = ValueViews{values->m_BoolValues.Get(), values->m_IntValues.Get(), values->m_FloatValues.Get()};
    if (usable && SteadyFrame(constant, input, memory, workspace, output, graph, *table, views))
        return;
    Evaluation evaluation{constant, input, memory, workspace, output, graph, memory.m_MotionSetCount, usable ? table : nullptr, views};
    evaluation.Run();
}
} // namespace animation
} // namespace animcore
