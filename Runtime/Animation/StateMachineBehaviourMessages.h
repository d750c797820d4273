#pragma once
// Tells the state machine behaviours of a (state, layer) key that their state was entered, updated,
// left, moved or passed through IK, or that their state machine was entered or left: each message id
// selects one of the script's fixed method slots.
#include <cstdint>

class Object;
class AnimatorControllerPlayable;
struct AnimatorStateInfo;

enum StateMachineBehaviourMessageID : uint32_t
{
    kStateEnterMessage = 1,
    kStateExitMessage = 2,
    kStateUpdateMessage = 4,
    kStateMoveMessage = 8,
    kStateIKMessage = 16,
    // 32 and 64: the state machine enter and exit messages of the controller core.
};

// The animator that sends and the controller playable whose behaviours hear it.
struct BehaviourMessageDispatcher
{
    Object* animator = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
};

// The script method slot (21-27) of a message id, -1 for an id that selects none.
int BehaviourMessageSlot(uint32_t messageID);
// True when at least one behaviour's call finished without an exception.
bool SendStateMessage(const BehaviourMessageDispatcher& dispatcher, const AnimatorStateInfo& info, int layer, uint32_t messageID);
bool SendStateMachineMessage(const BehaviourMessageDispatcher& dispatcher, uint32_t stateMachineKey, int layer, uint32_t messageID);
