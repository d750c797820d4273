#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/StateMachine.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Tests/Runtime/Animation/Core/OffsetPtrArrayFixture.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
// Parameters of every rig: a trigger, a bool, a float and an integer.
constexpr uint32_t kGo = 11, kFlag = 12, kSpeed = 13, kCount = 14;

struct ConditionLayout
{
    uint32_t mode;
    uint32_t parameter;
    float threshold = 0;
};

struct TransitionLayout
{
    uint32_t destination;
    std::vector<ConditionLayout> conditions = {};
    bool hasExitTime = false;
    float exitTime = 0.9f;
    float duration = 0;
    int interruptionSource = 0;
    bool canTransitionToSelf = false;
    bool orderedInterruption = true;
    float offset = 0;
};

struct SelectorLayout
{
    bool entry = true;
    std::vector<std::pair<uint32_t, std::vector<ConditionLayout>>> transitions = {};
};

struct MachineLayout
{
    std::vector<std::vector<TransitionLayout>> states = {}; // per state its transitions
    std::vector<TransitionLayout> anyState = {};
    std::vector<SelectorLayout> selectors = {};
    std::vector<uint32_t> speedParameters = {}; // per state, 0 for none
    // Per state (when given): its speed, whether it writes defaults and uses IK on the feet.
    std::vector<float> speeds = {};
    std::vector<bool> writeDefaults = {};
    std::vector<bool> ikOnFeet = {};
};

void MakeConditions(OffsetPtrArray<ConditionConstant>& array, const std::vector<ConditionLayout>& layouts, memory::Allocator& a)
{
    MakeArray(array, layouts.size(), a);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        array[uint32_t(i)].m_ConditionMode = layouts[i].mode;
        array[uint32_t(i)].m_EventID = layouts[i].parameter;
        array[uint32_t(i)].m_EventThreshold = layouts[i].threshold;
    }
}

void MakeTransitions(OffsetPtrArray<TransitionConstant>& array, const std::vector<TransitionLayout>& layouts, memory::Allocator& a)
{
    MakeArray(array, layouts.size(), a);
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        TransitionConstant& t = array[uint32_t(i)];
        const TransitionLayout& s = layouts[i];
        MakeConditions(t.m_ConditionConstantArray, s.conditions, a);
        t.m_DestinationState = s.destination;
        t.m_HasExitTime = s.hasExitTime;
        t.m_ExitTime = s.exitTime;
        t.m_TransitionDuration = s.duration;
        t.m_TransitionOffset = s.offset;
        t.m_InterruptionSource = s.interruptionSource;
        t.m_CanTransitionToSelf = s.canTransitionToSelf;
        t.m_OrderedInterruption = s.orderedInterruption;
    }
}

// Records what the evaluation does to the sub-graph: which state sits in each slot, event codes,
// weights, swaps and captured poses.
class RecordingGraph : public StateMachineGraph
{
public:
    bool HasStatePlayable(StateSlot slot) override { return state[slot] != kEmpty; }
    void CreateStatePlayables(const StateConstant& s, StateSlot slot) override
    {
        state[slot] = int(s.m_NameID);
        ++created[slot];
    }
    void SetStateEventCodes(StateSlot slot, int32_t code) override { codes[slot] = code; }
    void SetMotionSetInputWeight(uint32_t, StateSlot slot, float weight) override { weights[slot] = weight; }
    bool HasWeightedStateInput(uint32_t, StateSlot slot) override { return state[slot] != kEmpty; }
    void ReplaceCurrentWithCapturedPose(uint32_t) override
    {
        state[kCurrentStateSlot] = kPose;
        ++poses;
    }
    void SwapStateInputs() override
    {
        state[kCurrentStateSlot] = state[kNextStateSlot];
        state[kNextStateSlot] = kEmpty;
        ++swaps;
    }
    void ClearStateWeights(uint32_t, StateSlot) override {}
    void SetStateLeaf(uint32_t, StateSlot, uint32_t, float, const StateLeafPlayback&) override {}
    void SetStateClipTimes(uint32_t, StateSlot slot, const StateClipTimes& times) override
    {
        this->times[slot] = times.normalizedTime;
        clipSpeeds[slot] = times.speed * times.speedModifier;
    }
    void EnsureStatePose(uint32_t, StateSlot) override { ++ensuredPoses; }

    static constexpr int kEmpty = -1, kPose = -2;
    int state[2] = {kEmpty, kEmpty};
    int created[2] = {0, 0};
    int32_t codes[2] = {128, 128};
    float weights[2] = {0, 0};
    float times[2] = {0, 0};
    float clipSpeeds[2] = {0, 0};
    int poses = 0;
    int ensuredPoses = 0; // asked of states that do not write defaults
    int swaps = 0;
};

// One layer, one state machine of states named 100, 101, ... (no motions: one second at speed 1),
// evaluated frame by frame as the controller playable does (trigger reset after the frame).
struct Rig
{
    explicit Rig(const MachineLayout& layout)
    {
        ControllerConstant* c = memory::AllocateDefault<ControllerConstant>(allocator);
        MakeArray(c->m_LayerArray, 1, allocator);
        MakeArray(c->m_StateMachineArray, 1, allocator);
        machine = &c->m_StateMachineArray[0];
        machine->m_MotionSetCount = 1;
        MakeArray(machine->m_StateConstantArray, layout.states.size(), allocator);
        for (size_t s = 0; s < layout.states.size(); ++s)
        {
            StateConstant& state = machine->m_StateConstantArray[uint32_t(s)];
            state.m_NameID = uint32_t(100 + s);
            state.m_FullPathID = uint32_t(1000 + s);
            state.m_Speed = 1;
            if (s < layout.speedParameters.size())
                state.m_SpeedParamID = layout.speedParameters[s];
            if (s < layout.speeds.size())
                state.m_Speed = layout.speeds[s];
            if (s < layout.writeDefaults.size())
                state.m_WriteDefaultValues = layout.writeDefaults[s];
            if (s < layout.ikOnFeet.size())
                state.m_IKOnFeet = layout.ikOnFeet[s];
            MakeTransitions(state.m_TransitionConstantArray, layout.states[s], allocator);
        }
        MakeTransitions(machine->m_AnyStateTransitionConstantArray, layout.anyState, allocator);
        MakeArray(machine->m_SelectorStateConstantArray, layout.selectors.size(), allocator);
        for (size_t i = 0; i < layout.selectors.size(); ++i)
        {
            SelectorStateConstant& selector = machine->m_SelectorStateConstantArray[uint32_t(i)];
            selector.m_IsEntry = layout.selectors[i].entry;
            MakeArray(selector.m_TransitionConstantArray, layout.selectors[i].transitions.size(), allocator);
            for (size_t t = 0; t < layout.selectors[i].transitions.size(); ++t)
            {
                selector.m_TransitionConstantArray[uint32_t(t)].m_Destination = layout.selectors[i].transitions[t].first;
                MakeConditions(selector.m_TransitionConstantArray[uint32_t(t)].m_ConditionConstantArray, layout.selectors[i].transitions[t].second,
                               allocator);
            }
        }
        ValueArrayConstant* values = memory::AllocateDefault<ValueArrayConstant>(allocator);
        values->m_Count = 4;
        values->m_ValueArray.Set(memory::AllocateArray<ValueConstant>(allocator, 4));
        values->m_ValueArray[0] = ValueConstant{kGo, 0, kTriggerType, 0};
        values->m_ValueArray[1] = ValueConstant{kFlag, 0, kBoolType, 1};
        values->m_ValueArray[2] = ValueConstant{kSpeed, 0, kFloatType, 0};
        values->m_ValueArray[3] = ValueConstant{kCount, 0, kInt32Type, 0};
        c->m_Values.Set(values);
        constant = c;
        memory = CreateControllerMemory(*c, allocator);
        workspace = CreateControllerWorkspace(*c, allocator);
        workspace->stateMachineWorkspaces[0]->triggerMask = workspace->triggerFlags;
        workspace->stateMachineWorkspaces[0]->valuesConstant = values;
    }

    ~Rig() { DestroyControllerWorkspace(workspace, allocator); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    StateMachineMemory& Machine() { return memory->StateMachine(0); }
    ValueArray& Values() { return *memory->m_Values; }
    bool& Bool(uint32_t slot) { return Values().m_BoolValues.Get()[slot]; }

    void Step(float dt)
    {
        if (memory->m_FirstEval == 0 && dt != 0)
            memory->m_FirstEval = 1;
        const float weights[1] = {1};
        StateMachineInput input;
        input.deltaTime = dt;
        input.valuesConstant = constant->m_Values.Get();
        input.values = &Values();
        input.motionSetWeights = weights;
        input.request = &request;
        input.firstEval = memory->m_FirstEval;
        for (uint32_t i = 0; i < workspace->triggerCount; ++i)
            workspace->triggerFlags[i] = 0;
        EvaluateStateMachine(*machine, input, Machine(), *workspace->stateMachineWorkspaces[0], *workspace->stateMachineOutputs[0], graph);
        for (uint32_t i = 0; i < workspace->triggerCount; ++i)
            if (workspace->triggerFlags[i] != 0)
                Bool(i) = false;
        if (memory->m_FirstEval == 1)
            memory->m_FirstEval = 2;
    }
    const StateMachineOutput& Output() { return *workspace->stateMachineOutputs[0]; }

    memory::ChainedAllocator allocator;
    ControllerConstant* constant = nullptr;
    StateMachineConstant* machine = nullptr;
    ControllerMemory* memory = nullptr;
    ControllerWorkspace* workspace = nullptr;
    StateRequest request;
    RecordingGraph graph;
};
} // namespace

TEST(StateMachineEvaluation, ExitTimesAreCrossedOncePerLoopOrOnce)
{
    struct Case
    {
        float exitTime, t0, t1;
        bool crossed;
        float overshoot;
    } cases[] = {
        {0.5f, 0.4f, 0.6f, true, 0.1f},  {0.5f, 0.6f, 0.7f, false, 0},  {0.5f, 1.4f, 1.6f, true, 0.1f}, // every loop
        {0.1f, 0.9f, 1.2f, true, 0.1f},  {0.5f, 0.5f, 0.5f, false, 0},  {0.5f, 0.45f, 0.5f, true, 0},   // wrapped; none; exactly on it
        {1.5f, 0.4f, 0.6f, false, 0},    {1.5f, 1.4f, 1.6f, true, 0.1f}, {1.5f, 2.4f, 2.6f, false, 0}, // beyond one loop: once
        {0.0f, 0.9f, 1.1f, true, 0.1f},                                                                 // 0 is the wrap itself
    };
    for (const Case& c : cases)
    {
        float overshoot = -1;
        EXPECT_EQ(CrossedExitTime(c.exitTime, c.t0, c.t1, overshoot), c.crossed) << c.exitTime << " " << c.t0 << " " << c.t1;
        if (c.crossed)
        {
            EXPECT_NEAR(overshoot, c.overshoot, 1e-5f) << c.exitTime << " " << c.t0 << " " << c.t1;
        }
    }
}

TEST(StateMachineEvaluation, ConditionsByModeAndParameterType)
{
    MachineLayout layout;
    layout.states.resize(1);
    Rig rig(layout);
    rig.Bool(0) = true;                              // Go
    rig.Bool(1) = false;                             // Flag
    rig.Values().m_FloatValues.Get()[0] = 0.5f;      // Speed
    rig.Values().m_IntValues.Get()[0] = 2;           // Count
    struct Case
    {
        uint32_t mode, parameter;
        float threshold;
        bool passes;
    } cases[] = {
        {1, kGo, 0, true},       {2, kGo, 0, false},      {1, kFlag, 0, false},   {2, kFlag, 0, true},
        {3, kSpeed, 0.4f, true}, {4, kSpeed, 0.4f, false}, {6, kSpeed, 0.5f, false}, // floats only compare by order
        {6, kCount, 2.0f, true}, {7, kCount, 2.0f, false}, {3, kCount, 1.5f, true},  {4, kCount, 1.5f, false},
        {5, kCount, 2.0f, false}, {0, kGo, 0, false},     {3, kGo, 0, false},       // unknown modes, order on a bool
        {1, 99, 0, false},                                                          // no such parameter
    };
    for (const Case& c : cases)
    {
        ConditionConstant condition;
        condition.m_ConditionMode = c.mode;
        condition.m_EventID = c.parameter;
        condition.m_EventThreshold = c.threshold;
        EXPECT_EQ(EvaluateCondition(condition, rig.constant->m_Values.Get(), rig.Values()), c.passes) << c.mode << " " << c.parameter;

        // The same condition on a state's second transition, behind one whose two conditions fail, as
        // the evaluation decides it with the parameters found when its workspace was made.
        MachineLayout machine;
        machine.states = {{TransitionLayout{2, {{kConditionModeIf, kSpeed, 0}, {kConditionModeIf, kFlag}}},
                           TransitionLayout{1, {{c.mode, c.parameter, c.threshold}}}},
                          {},
                          {}};
        Rig evaluated(machine);
        ASSERT_NE(evaluated.workspace->stateMachineWorkspaces[0]->table, nullptr);
        evaluated.Bool(0) = true;
        evaluated.Values().m_FloatValues.Get()[0] = 0.5f;
        evaluated.Values().m_IntValues.Get()[0] = 2;
        evaluated.Step(0.1f);
        // Transitions of no duration complete in the frame they fire.
        EXPECT_EQ(evaluated.Machine().m_CurrentStateIndex, c.passes ? 1 : 0) << c.mode << " " << c.parameter;
    }
}

TEST(StateMachineEvaluation, TriggeredCrossFadeAndExitTimeBack)
{
    // Idle (0) goes to Move (1) on Go over a quarter of Idle; Move returns at its exit time 0.75.
    MachineLayout layout;
    layout.states = {{TransitionLayout{1, {{kConditionModeIf, kGo}}, false, 0.9f, 0.25f}},
                   {TransitionLayout{0, {}, true, 0.75f, 0.0f}}};
    Rig rig(layout);
    StateMachineMemory& m = rig.Machine();

    // No transition before the controller has been advanced once.
    rig.Bool(0) = true;
    rig.Step(0);
    EXPECT_FALSE(m.m_InTransition);
    EXPECT_TRUE(rig.Bool(0));
    EXPECT_EQ(rig.graph.state[0], 100);

    rig.Step(0.1f);
    EXPECT_EQ(rig.Output().nextEventCode, kStateEventEnter);
    ASSERT_TRUE(m.m_InTransition);
    EXPECT_EQ(m.m_NextStateIndex, 1);
    EXPECT_FALSE(rig.Bool(0)); // consumed
    EXPECT_EQ(rig.graph.state[1], 101);
    EXPECT_EQ(rig.graph.codes[1], kStateEventEnter);
    // It fired without exit time: no overshoot, the fade starts at 0.
    EXPECT_FLOAT_EQ(m.m_TransitionTime, 0);

    // Per frame the fade moves 0.1 / 1 s / 0.25 = 0.4; the weights follow it.
    rig.Step(0.1f);
    EXPECT_NEAR(m.m_TransitionTime, 0.4f, 1e-5f);
    EXPECT_NEAR(rig.graph.weights[1], 0.4f, 1e-5f);
    EXPECT_NEAR(rig.graph.weights[0], 0.6f, 1e-5f);
    rig.Step(0.1f);
    EXPECT_TRUE(m.m_InTransition);
    rig.Step(0.1f);
    EXPECT_FALSE(m.m_InTransition);
    EXPECT_EQ(rig.Output().eventCode, kStateEventExit);
    EXPECT_EQ(m.m_CurrentStateIndex, 1);
    EXPECT_EQ(m.m_ExitStateIndex, 0);
    EXPECT_TRUE(m.inputSwapPending);
    EXPECT_EQ(rig.graph.swaps, 0); // the swap waits for the next frame
    EXPECT_NEAR(m.m_CurrentStatePreviousTime, 0.3f, 1e-5f);
    rig.Step(0.1f);
    EXPECT_EQ(rig.graph.swaps, 1);
    EXPECT_EQ(rig.graph.state[0], 101);
    EXPECT_EQ(rig.Output().nextEventCode, kStateEventUpdate);

    // Move's exit time 0.75 is crossed between 0.7 and 0.8; duration 0 completes in the same frame.
    rig.Step(0.3f);
    EXPECT_FALSE(m.m_InTransition);
    rig.Step(0.1f);
    EXPECT_EQ(m.m_CurrentStateIndex, 0);
    EXPECT_EQ(rig.Output().eventCode, kStateEventExit);
    // The new state starts past its offset by the overshoot (0.05 of Move's second).
    EXPECT_NEAR(m.m_CurrentStatePreviousTime, 0.05f, 1e-4f);
}

TEST(StateMachineEvaluation, WhichTransitionFires)
{
    struct Case
    {
        const char* name;
        MachineLayout layout;
        bool flag;
        int expectedNext; // -1: none fires
    };
    const std::vector<ConditionLayout> onFlag = {{kConditionModeIf, kFlag}};
    std::vector<Case> cases = {
        {"neither exit time nor conditions", MachineLayout{{{TransitionLayout{1}}, {}}}, true, -1},
        {"to itself without the flag", MachineLayout{{{TransitionLayout{0, onFlag}}, {}}}, true, -1},
        {"to itself with the flag", MachineLayout{{{TransitionLayout{0, onFlag, false, 0.9f, 0.5f, 0, true}}, {}}}, true, 0},
        {"the first of two passing", MachineLayout{{{TransitionLayout{2, onFlag}, TransitionLayout{1, onFlag}}, {}, {}}}, true, 2},
        {"a condition failing", MachineLayout{{{TransitionLayout{1, onFlag}}, {}}}, false, -1},
        {"any state before the state's own", MachineLayout{{{TransitionLayout{1, onFlag}}, {}, {}}, {TransitionLayout{2, onFlag}}}, true, 2},
        {"an entry selector by condition", MachineLayout{{{TransitionLayout{30000, onFlag}}, {}, {}}, {}, {SelectorLayout{true, {{2, onFlag}, {1, {}}}}}},
         true, 2},
        {"an entry selector's default", MachineLayout{{{TransitionLayout{30000, {{kConditionModeIfNot, kFlag}}}}, {}, {}}, {},
                                                    {SelectorLayout{true, {{2, onFlag}, {1, {}}}}}},
         false, 1},
        {"a selector leading to itself", MachineLayout{{{TransitionLayout{30000, onFlag}}, {}}, {}, {SelectorLayout{false, {{30000, {}}}}}}, true, 0},
        {"a destination of -1", MachineLayout{{{TransitionLayout{uint32_t(-1), onFlag}}, {}}}, true, 0},
    };
    for (Case& c : cases)
    {
        Rig rig(c.layout);
        rig.Bool(1) = c.flag;
        rig.Step(0.1f);
        StateMachineMemory& m = rig.Machine();
        if (c.expectedNext < 0)
        {
            EXPECT_FALSE(m.m_InTransition) << c.name;
            continue;
        }
        EXPECT_TRUE(m.m_InTransition || m.inputSwapPending) << c.name;
        EXPECT_EQ(m.m_InTransition ? m.m_NextStateIndex : m.m_CurrentStateIndex, c.expectedNext) << c.name;
        if (!c.layout.selectors.empty())
        {
            EXPECT_NE(m.m_TransitionType & (c.layout.selectors[0].entry ? kTransitionTypeEntry : kTransitionTypeExit), 0) << c.name;
        }
    }
}

TEST(StateMachineEvaluation, InterruptionsByTheSourceSettings)
{
    // 0 fades to 1 over a whole second on Go; 0's second transition (to 2 on Flag) and an any-state
    // transition (to 3 on Count > 0) may interrupt it depending on the fading transition's source.
    struct Case
    {
        int source;
        bool setFlag, setCount;
        int expectedNext;
        bool interrupted;
    } cases[] = {
        {kInterruptionNone, true, true, 1, false},     // nothing interrupts, not even any-state
        {kInterruptionSource, true, false, 2, true},   // the source's own (unordered: any of them)
        {kInterruptionSource, false, true, 3, true},   // any-state interrupts
        {kInterruptionDestination, true, false, 1, false},
    };
    for (const Case& c : cases)
    {
        MachineLayout layout;
        TransitionLayout fade{1, {{kConditionModeIf, kGo}}, false, 0.9f, 1.0f, c.source};
        fade.orderedInterruption = false;
        layout.states = {{fade, TransitionLayout{2, {{kConditionModeIf, kFlag}}, false, 0.9f, 1.0f}}, {}, {}, {}};
        layout.anyState = {TransitionLayout{3, {{kConditionModeGreater, kCount, 0}}, false, 0.9f, 1.0f}};
        Rig rig(layout);
        rig.Bool(0) = true;
        rig.Step(0.1f);
        ASSERT_EQ(rig.Machine().m_NextStateIndex, 1);
        rig.Bool(1) = c.setFlag;
        rig.Values().m_IntValues.Get()[0] = c.setCount ? 1 : 0;
        rig.Step(0.1f);
        EXPECT_EQ(rig.Machine().m_NextStateIndex, c.expectedNext) << c.source;
        EXPECT_EQ(rig.Output().interrupted, c.interrupted) << c.source;
        EXPECT_EQ(rig.graph.poses, c.interrupted ? 1 : 0) << c.source;
        EXPECT_EQ(rig.Machine().m_InInterruptedTransition, c.interrupted) << c.source;
    }

    // Ordered interruption: only the source's transitions before the active one may interrupt.
    MachineLayout layout;
    TransitionLayout fade{1, {{kConditionModeIf, kGo}}, false, 0.9f, 1.0f, kInterruptionSource};
    layout.states = {{TransitionLayout{2, {{kConditionModeIf, kFlag}}}, fade, TransitionLayout{3, {{kConditionModeGreater, kCount, 0}}}}, {}, {}, {}};
    Rig rig(layout);
    rig.Bool(0) = true;
    rig.Step(0.1f);
    ASSERT_EQ(rig.Machine().m_NextStateIndex, 1);
    rig.Values().m_IntValues.Get()[0] = 1;
    rig.Step(0.1f);
    EXPECT_EQ(rig.Machine().m_NextStateIndex, 1); // the later one may not
    rig.Bool(1) = true;
    rig.Step(0.1f);
    EXPECT_EQ(rig.Machine().m_NextStateIndex, 2); // the earlier one may
}

TEST(StateMachineEvaluation, TriggersStayUntilAFiringTransitionUsesThem)
{
    // Go and Flag both needed: with Flag false the transition does not fire and Go stays set.
    MachineLayout layout;
    layout.states = {{TransitionLayout{1, {{kConditionModeIf, kFlag}, {kConditionModeIf, kGo}}}}, {}};
    Rig rig(layout);
    rig.Bool(0) = true;
    rig.Step(0.1f);
    EXPECT_TRUE(rig.Bool(0));
    rig.Bool(1) = true;
    rig.Step(0.1f);
    EXPECT_FALSE(rig.Bool(0));
    EXPECT_TRUE(rig.Bool(1)); // a bool is not a trigger
}

TEST(StateMachineEvaluation, GotoStateCrossFadesWithoutTransitions)
{
    MachineLayout layout;
    layout.states = {{TransitionLayout{1, {{kConditionModeIf, kFlag}}}}, {}, {}};
    Rig rig(layout);
    rig.Step(0.1f);
    // A request naming state 102 by name: half a second of dynamic fade starting at 0.25.
    rig.request.stateID = 102;
    rig.request.normalizedTime = 0.25f;
    rig.request.transitionDuration = 0.5f;
    rig.Machine().m_ActiveGotoState = true;
    rig.Bool(1) = true; // would fire 0 -> 1, but no transition runs during the dynamic fade
    rig.Step(0.1f);
    StateMachineMemory& m = rig.Machine();
    EXPECT_TRUE(m.m_InDynamicTransition);
    EXPECT_EQ(m.m_NextStateIndex, 2);
    EXPECT_FALSE(m.m_ActiveGotoState);
    EXPECT_NEAR(m.m_NextStatePreviousTime, 0.25f, 1e-5f);
    EXPECT_EQ(rig.graph.state[1], 102);
    rig.Step(0.1f);
    EXPECT_EQ(m.m_NextStateIndex, 2);
    rig.Step(0.2f);
    rig.Step(0.2f);
    EXPECT_FALSE(m.m_InTransition);
    EXPECT_EQ(m.m_CurrentStateIndex, 2);
    // A request naming no state of this machine stays pending for another.
    rig.request.stateID = 999;
    m.m_ActiveGotoState = true;
    rig.Step(0.1f);
    EXPECT_FALSE(m.m_InTransition);
    EXPECT_TRUE(m.m_ActiveGotoState);
}

TEST(StateMachineEvaluation, EmptyMachinesContributeNothing)
{
    Rig rig(MachineLayout{});
    rig.Machine().m_MotionSetAutoWeightArray.Get()[0] = 1;
    rig.Step(0.1f);
    EXPECT_EQ(rig.Machine().m_MotionSetAutoWeightArray.Get()[0], 0);
    EXPECT_EQ(rig.graph.created[0], 0);
}

TEST(StateMachineEvaluation, CompiledTablesChooseAsConditionsFoundById)
{
    // Random machines run twice over the same random parameters: once on the workspace's compiled
    // table, once with conditions and state parameters found by ID each frame. Every frame's memory,
    // output, sub-graph edits and consumed triggers must be the same.
    std::mt19937 random(46);
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    // Mostly valid parameters and modes, some missing or unknown.
    const uint32_t parameters[] = {kGo, kFlag, kSpeed, kCount, kGo, kFlag, kSpeed, kCount, 99};
    const uint32_t modes[] = {1, 2, 3, 4, 6, 7, 1, 2, 3, 4, 6, 7, 0, 5};
    auto randomTransitions = [&](int states, int most) {
        std::vector<TransitionLayout> list;
        for (int t = pick(most + 1); t > 0; --t)
        {
            TransitionLayout transition{uint32_t(pick(states))};
            for (int c = pick(3); c > 0; --c)
                transition.conditions.push_back({modes[pick(14)], parameters[pick(9)], float(pick(4)) * 0.5f - 0.5f});
            transition.hasExitTime = pick(3) == 0;
            transition.exitTime = float(pick(8)) * 0.25f;
            transition.duration = float(pick(4)) * 0.25f;
            transition.interruptionSource = pick(6);
            transition.canTransitionToSelf = pick(2) == 0;
            transition.orderedInterruption = pick(2) == 0;
            transition.offset = float(pick(3)) * 0.25f;
            list.push_back(transition);
        }
        return list;
    };
    const uint32_t speeds[] = {0, kSpeed, kCount, kFlag, 99};
    const float stateSpeeds[] = {1, -0.5f, 2, 0, 1};
    // Everything a frame leaves behind: the machine's memory, the output, the sub-graph's record and Go.
    auto Snapshot = [](Rig& rig) {
        const StateMachineMemory& m = rig.Machine();
        const StateMachineOutput& o = rig.Output();
        const RecordingGraph& g = rig.graph;
        return std::vector<float>{float(m.m_CurrentStateIndex), float(m.m_NextStateIndex), float(m.m_ExitStateIndex),
                                  float(m.m_TransitionIndex), float(m.m_TransitionSourceStateIndex), float(m.m_TransitionType),
                                  m.m_CurrentStatePreviousTime, m.m_NextStatePreviousTime, m.m_CurrentStateDuration, m.m_NextStateDuration,
                                  m.m_CurrentStateSpeedModifier, m.m_NextStateSpeedModifier, m.m_TransitionStartTime, m.m_TransitionTime,
                                  m.m_TransitionDuration, m.m_TransitionOffset, float(m.m_InInterruptedTransition), float(m.m_InTransition),
                                  float(m.m_InDynamicTransition), float(m.m_ActiveGotoState), float(m.m_FixedTransition),
                                  float(m.inputSwapPending), float(o.eventCode), float(o.nextEventCode), float(o.interrupted),
                                  float(g.state[0]), float(g.state[1]), float(g.codes[0]), float(g.codes[1]), g.weights[0], g.weights[1],
                                  g.times[0], g.times[1], float(g.poses), float(g.swaps), float(rig.Bool(0)),
                                  m.m_MotionSetAutoWeightArray.Get()[0], float(o.ikOnFeet), float(g.created[0]), float(g.created[1]),
                                  float(g.ensuredPoses), g.clipSpeeds[0], g.clipSpeeds[1]};
    };
    for (int machine = 0; machine < 400; ++machine)
    {
        MachineLayout layout;
        const int states = 1 + pick(5);
        for (int st = 0; st < states; ++st)
        {
            layout.states.push_back(randomTransitions(states, 4));
            layout.speedParameters.push_back(speeds[pick(5)]);
            layout.speeds.push_back(stateSpeeds[pick(5)]);
            layout.writeDefaults.push_back(pick(2) == 0);
            layout.ikOnFeet.push_back(pick(2) == 0);
        }
        layout.anyState = randomTransitions(states, 2);
        Rig compiled(layout), byId(layout);
        ASSERT_NE(compiled.workspace->stateMachineWorkspaces[0]->table, nullptr);
        StateMachineWorkspace& plain = *byId.workspace->stateMachineWorkspaces[0];
        StateMachineTableRelease(plain.table);
        plain.table = nullptr;

        for (int frame = 0; frame < 60; ++frame)
        {
            const bool go = pick(4) == 0, flag = pick(2) == 0;
            const float speed = float(pick(5)) * 0.5f - 0.5f;
            const int32_t count = pick(4) - 1;
            const float dt = float(pick(6)) * 0.1f;
            for (Rig* rig : {&compiled, &byId})
            {
                if (go)
                    rig->Bool(0) = true;
                rig->Bool(1) = flag;
                rig->Values().m_FloatValues.Get()[0] = speed;
                rig->Values().m_IntValues.Get()[0] = count;
                rig->Step(dt);
            }
            const std::vector<float> left = Snapshot(compiled), right = Snapshot(byId);
            // NaN durations compare by their bits.
            ASSERT_EQ(std::memcmp(left.data(), right.data(), left.size() * sizeof(float)), 0) << "machine " << machine << " frame " << frame;
        }
    }
}

TEST(StateMachineEvaluation, OneTableServesEveryWorkspaceOfAMachine)
{
    MachineLayout layout;
    layout.states = {{TransitionLayout{1, {{kConditionModeIf, kGo}}}}, {}};
    Rig rig(layout);
    const StateMachineTable* table = rig.workspace->stateMachineWorkspaces[0]->table;
    ASSERT_NE(table, nullptr);
    ControllerWorkspace* second = CreateControllerWorkspace(*rig.constant, rig.allocator);
    EXPECT_EQ(second->stateMachineWorkspaces[0]->table, table);
    DestroyControllerWorkspace(second, rig.allocator);
    // Still held by the first; the machine changed afterwards gets a table of its own.
    EXPECT_EQ(table->listCount, 3u);
    rig.machine->m_StateConstantArray[0].m_TransitionConstantArray[0].m_ConditionConstantArray[0].m_ConditionMode = kConditionModeIfNot;
    ControllerWorkspace* changed = CreateControllerWorkspace(*rig.constant, rig.allocator);
    EXPECT_NE(changed->stateMachineWorkspaces[0]->table, table);
    DestroyControllerWorkspace(changed, rig.allocator);

    // A table whose values lack an index it reads is not used: the condition finds its parameter by ID.
    rig.Bool(0) = true;
    rig.Values().m_BoolCount = 0;
    rig.Step(0.1f);
    EXPECT_FALSE(rig.Machine().m_InTransition);
    rig.Values().m_BoolCount = 2;
    rig.Step(0.1f);
    EXPECT_TRUE(rig.Machine().m_InTransition || rig.Machine().inputSwapPending);
}

TEST(StateMachineEvaluation, ATransitionToAMissingStateWithoutAFirstStateStopsTheFrame)
{
    // State 1 fires to a state that does not exist; the fallback, the first state, is missing too
    // (damaged data): the frame ends with the transition pending instead of updating a null state.
    MachineLayout layout;
    layout.states = {{}, {TransitionLayout{7, {{kConditionModeIf, kFlag}}, false, 0.9f, 0.5f}}};
    Rig rig(layout);
    rig.machine->m_StateConstantArray.m_Data.Get()[0].Set(nullptr);
    rig.Machine().m_CurrentStateIndex = 1;
    rig.Bool(1) = true;
    rig.Step(0.1f);
    EXPECT_TRUE(rig.Machine().m_InTransition);
    EXPECT_EQ(rig.Machine().m_NextStateIndex, 0);
    EXPECT_EQ(rig.graph.state[1], RecordingGraph::kEmpty);
}
