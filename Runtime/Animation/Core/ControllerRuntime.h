#pragma once
// The per-instance records of a controller evaluation: the input (speed and one state request per
// layer), the memory that survives from frame to frame (state machines, layer weights, parameter
// values; snapshotted into one relocatable block and restored from it) and the workspace.
#include "Runtime/Animation/Core/BlendTree.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Memory/DynamicArray.h"

namespace animcore
{
namespace animation
{
struct StateRequest
{
    uint32_t stateID = 0;
    float normalizedTime = 0;
    float transitionDuration = 0;
    float transitionTime = 0;
    float elapsedSeconds = 0;
};

struct ControllerInput
{
    float speed = 1.0f;
    uint32_t layerCount = 0;
    StateRequest* layerRequests = nullptr;
};

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    int32_t m_CurrentStateIndex = 0;
    int32_t m_NextStateIndex = 0;
    int32_t m_ExitStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    int32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0;
    float m_NextStatePreviousTime = 0;
    float m_CurrentStateDuration = 0;
    float m_NextStateDuration = 0;
    float m_ExitStateDuration = 0;
    float m_CurrentStateSpeedModifier = 0;
    float m_NextStateSpeedModifier = 0;
    float m_ExitStateSpeedModifier = 0;
    float m_TransitionStartTime = 0;
    float m_TransitionTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool inputSwapPending = false; // not stored

    DECLARE_BLOB_SERIALIZE(StateMachineMemory)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_MotionSetCount, m_MotionSetAutoWeightArray, "m_MotionSetAutoWeightArray", transfer);
        transfer.Transfer(m_CurrentStateIndex, "m_CurrentStateIndex");
        transfer.Transfer(m_NextStateIndex, "m_NextStateIndex");
        transfer.Transfer(m_ExitStateIndex, "m_ExitStateIndex");
        transfer.Transfer(m_TransitionIndex, "m_TransitionIndex");
        transfer.Transfer(m_TransitionSourceStateIndex, "m_TransitionSourceStateIndex");
        transfer.Transfer(m_TransitionType, "m_TransitionType");
        transfer.Transfer(m_CurrentStatePreviousTime, "m_CurrentStatePreviousTime");
        transfer.Transfer(m_NextStatePreviousTime, "m_NextStatePreviousTime");
        transfer.Transfer(m_CurrentStateDuration, "m_CurrentStateDuration");
        transfer.Transfer(m_NextStateDuration, "m_NextStateDuration");
        transfer.Transfer(m_ExitStateDuration, "m_ExitStateDuration");
        transfer.Transfer(m_CurrentStateSpeedModifier, "m_CurrentStateSpeedModifier");
        transfer.Transfer(m_NextStateSpeedModifier, "m_NextStateSpeedModifier");
        transfer.Transfer(m_ExitStateSpeedModifier, "m_ExitStateSpeedModifier");
        transfer.Transfer(m_TransitionStartTime, "m_TransitionStartTime");
        transfer.Transfer(m_TransitionTime, "m_TransitionTime");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_InInterruptedTransition, "m_InInterruptedTransition");
        transfer.Transfer(m_InTransition, "m_InTransition");
        transfer.Transfer(m_InDynamicTransition, "m_InDynamicTransition");
        transfer.Transfer(m_ActiveGotoState, "m_ActiveGotoState");
        transfer.Transfer(m_FixedTransition, "m_FixedTransition");
    }
};

struct ControllerMemory
{
    OffsetPtrArray<StateMachineMemory> m_StateMachineMemory; // count: m_StateMachineCount
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    int32_t m_FirstEval = 0;
    bool m_InPlayback = false;

    uint32_t StateMachineCount() const { return m_StateMachineMemory.m_Count; }
    StateMachineMemory& StateMachine(uint32_t i) const { return m_StateMachineMemory[i]; }

    DECLARE_BLOB_SERIALIZE(ControllerMemory)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_StateMachineMemory, "m_StateMachineMemory", transfer);
        TransferBlobArray(m_LayerCount, m_LayerWeights, "m_LayerWeights", transfer);
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_FirstEval, "m_FirstEval");
        transfer.Transfer(m_InPlayback, "m_InPlayback");
        transfer.Align();
    }
};

struct AnimationMixerRecord;

// Per motion set of a state machine: the blend tree's scratch and its leaves.
// A condition's parameter found in the controller's values: its type (kLastType when the
// condition names no parameter) and its index among the values of that type.
struct ConditionParameter
{
    uint32_t type = kLastType;
    uint32_t index = 0;
};

// A transition condition compiled against the controller's values: the comparison (the
// parameter's type folded into the mode; kCompiledNever for a missing parameter, an unknown mode or
// a mode that does not apply to the type), the parameter's index among the values of its type, and
// the threshold.
enum CompiledConditionOp : uint8_t
{
    kCompiledNever = 0,
    kCompiledBoolSet,
    kCompiledBoolClear,
    kCompiledIntEquals,
    kCompiledIntNotEqual,
    kCompiledIntGreater,
    kCompiledIntLess,
    kCompiledFloatGreater,
    kCompiledFloatLess,
};

struct CompiledCondition
{
    uint8_t op = kCompiledNever;
    uint8_t consumesTrigger = 0; // an If on a trigger: marked for the reset when its transition fires
    uint16_t reserved = 0;
    uint32_t index = 0;
    float threshold = 0;
};

enum
{
    kCompiledTransitionNever = 1,       // a missing entry, or one with neither exit time nor conditions
    kCompiledTransitionHasExitTime = 2,
    // No exit time and one condition, an If (BoolSet) or IfNot (BoolClear) on the bool at boolIndex.
    kCompiledTransitionBoolSet = 4,
    kCompiledTransitionBoolClear = 8,
};

struct CompiledTransition
{
    float exitTime = 0;
    uint32_t firstCondition = 0;
    uint32_t conditionCount = 0;
    uint32_t flags = 0;
    uint32_t boolIndex = 0;
};

enum
{
    kCompiledStatePresent = 1,         // the machine has the state (its entry is not missing)
    kCompiledStateHasMotions = 2,      // it names blend trees
    kCompiledStateWritesDefaults = 4,
    kCompiledStateIKOnFeet = 8,
};

// What a frame of the state reads: the parameters, by index among the values of their type (-1 when
// the state names none or it is not there with that type), its speed and cycle offset, and its own
// transitions' entries in the table (firstTransition on, transitionCount of them). A frame with no
// transition in progress reads this record and not the state.
struct CompiledState
{
    int32_t speedIndex = -1;
    int32_t mirrorIndex = -1;
    int32_t cycleOffsetIndex = -1;
    float speed = 1;
    float absoluteSpeed = 1;
    float cycleOffset = 0;
    uint32_t firstTransition = 0;
    uint32_t transitionCount = 0;
    uint32_t flags = 0;
};

// One state machine's transitions compiled when the workspace is made, so that a frame in which
// nothing fires tests a few compares per transition instead of finding each parameter by ID.
// Transition lists are numbered any-state first (0), then each state's (state index + 1); list l's
// transitions are entries listStart[l] to listStart[l + 1] of `transitions`, and a transition's
// conditions its conditionCount entries of `conditions` from firstCondition on. The table holds for
// values made from `valuesConstant` with at least the counts given (checked once per evaluation;
// otherwise conditions find their parameters by ID). It depends on nothing but the machine and the
// values, so one table serves every workspace made from them (StateMachineTableAcquire).
struct StateMachineTable
{
    const ValueArrayConstant* valuesConstant = nullptr;
    uint32_t listCount = 0;
    uint32_t stateCount = 0;
    uint32_t boolCount = 0, intCount = 0, floatCount = 0;
    uint32_t* listStart = nullptr; // listCount + 1 entries
    CompiledTransition* transitions = nullptr;
    CompiledCondition* conditions = nullptr;
    CompiledState* states = nullptr; // stateCount entries
    void* block = nullptr;           // the one allocation holding the arrays, position-independent
    size_t blockSize = 0;
};

struct StateMachineWorkspace
{
    const ValueArrayConstant* valuesConstant = nullptr;
    const StateMachineTable* table = nullptr; // shared; null when it could not be had
    uint8_t* triggerMask = nullptr;
    uint32_t motionSetCount = 0;
    BlendTreeWorkspace** blendTreeWorkspaces = nullptr;
    BlendTreeOutput** leafLists = nullptr;
};

struct StateMachineOutput
{
    bool ikOnFeet = false;
    int32_t eventCode = 128;
    int32_t nextEventCode = 128;
    void* mixers = nullptr;
    bool interrupted = false;
};

struct ControllerWorkspace
{
    uint32_t stateMachineCount = 0;
    StateMachineWorkspace** stateMachineWorkspaces = nullptr;
    StateMachineOutput** stateMachineOutputs = nullptr;
    uint32_t triggerCount = 0;
    uint8_t* triggerFlags = nullptr; // one byte per bool value of the parameters
    uint32_t motionSetWeightCount = 0;
    float* motionSetWeights = nullptr;
    bool anyIKOnFeet = false;
};

ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

// The memory written as one relocatable block (position-independent bytes).
void ControllerMemoryToBlob(const ControllerMemory& memory, dynamic_array<uint8_t>& bytes);
// A memory in one block of the allocator copied from a blob; the old memory (built piecewise)
// is destroyed. blockSize receives the block's size; null when the block cannot be had.
ControllerMemory* CompactControllerMemory(ControllerMemory* memory, memory::Allocator& allocator, size_t& blockSize);
// Restores a snapshot into the current block when it fits (the block is reused), else into a new
// block (the old one is given back); the restored memory is in playback.
ControllerMemory* RestoreControllerMemory(const dynamic_array<uint8_t>& snapshot, ControllerMemory* block, size_t& blockSize,
                                          memory::Allocator& allocator);
} // namespace animation
} // namespace animcore
