#include "Runtime/Animation/StateMachineBehaviourMessages.h"

#include <cstdio>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Utilities/Log.h"

int BehaviourMessageSlot(uint32_t messageID)
{
    switch (messageID)
    {
        case 1: return kSlotOnStateEnter;
        case 2: return kSlotOnStateExit;
        case 4: return kSlotOnStateUpdate;
        case 8: return kSlotOnStateMove;
        case 16: return kSlotOnStateIK;
        case 32: return kSlotOnStateMachineEnter;
        case 64: return kSlotOnStateMachineExit;
        default: return -1;
    }
}

namespace
{
// The arguments the sender prepared, added to each behaviour's call.
struct PreparedArguments
{
    ScriptingObjectPtr animator = nullptr;
    const AnimatorStateInfo* info = nullptr; // state messages only
    int32_t number = 0;                      // the layer, or the state machine's key
};

bool DispatchBehaviourMessage(const BehaviourMessageDispatcher& dispatcher, StateKey key, const PreparedArguments& arguments,
                              uint32_t messageID, bool stateMessage)
{
    AnimatorControllerPlayable* playable = dispatcher.playable;
    RuntimeAnimatorController* controller = playable != nullptr ? playable->GetController() : nullptr;
    if (controller == nullptr)
        return false;
    const StateMachineBehaviourVectorDescription& description = controller->GetStateMachineBehaviourVectorDescription();
    StateRange range;
    if (!description.FindRange(key, range) || range.m_Count == 0)
        return false;
    // Copied: a behaviour may change the controller.
    dynamic_array<int32_t> instances(playable->GetBehaviourInstances());
    const int slot = BehaviourMessageSlot(messageID);
    bool result = false;
    for (uint32_t k = 0; k < range.m_Count; ++k)
    {
        // A behaviour changed or took away the controller: the rest are not told.
        if (!playable->HasMemory())
            break;
        const uint32_t position = range.m_StartIndex + k;
        if (position >= description.m_StateMachineBehaviourIndices.size())
            break;
        const uint32_t index = description.m_StateMachineBehaviourIndices[position];
        if (index >= instances.size() || instances[index] == 0)
            continue;
        MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(FindObjectInRegistry(instances[index]));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        if (slot < 0)
        {
            char text[48];
            std::snprintf(text, sizeof(text), "Unknow Message ID: %x", messageID);
            WarningStringObject(text, dispatcher.animator != nullptr ? dispatcher.animator->GetInstanceID() : 0);
            continue;
        }
        ScriptingMethod method = behaviour->GetMethod(slot);
        if (method == nullptr)
            continue;
        ScriptingInvocation invocation(method, behaviour->GetInstance());
        invocation.logException = false;
        invocation.AddObject(arguments.animator);
        AnimatorStateInfo info;
        if (stateMessage)
        {
            info = *arguments.info;
            invocation.AddArgument(&info);
        }
        invocation.AddInt(arguments.number);
        // A method that declares one parameter more receives the controller playable.
        const size_t parameters = method->parameters.size();
        if ((parameters == 4 && stateMessage) || (parameters == 3 && !stateMessage))
            invocation.AddObject(static_cast<ScriptingObjectPtr>(playable->GetScriptObject()));
        System::Ref<System::Exception> exception;
        invocation.Invoke(&exception);
        if (exception != nullptr)
            LogScriptingException(exception.Get(), behaviour->GetInstanceID(), nullptr);
        else
            result = true;
    }
    return result;
}

ScriptingObjectPtr AnimatorObject(const BehaviourMessageDispatcher& dispatcher)
{
    return dispatcher.animator != nullptr ? GetScriptingObjectOf(dispatcher.animator) : nullptr;
}
} // namespace

bool SendStateMessage(const BehaviourMessageDispatcher& dispatcher, const AnimatorStateInfo& info, int layer, uint32_t messageID)
{
    PreparedArguments arguments;
    arguments.animator = AnimatorObject(dispatcher);
    arguments.info = &info;
    arguments.number = layer;
    return DispatchBehaviourMessage(dispatcher, StateKey{uint32_t(info.fullPathHash), layer}, arguments, messageID, true);
}

bool SendStateMachineMessage(const BehaviourMessageDispatcher& dispatcher, uint32_t stateMachineKey, int layer, uint32_t messageID)
{
    PreparedArguments arguments;
    arguments.animator = AnimatorObject(dispatcher);
    arguments.number = int32_t(stateMachineKey);
    return DispatchBehaviourMessage(dispatcher, StateKey{stateMachineKey, layer}, arguments, messageID, false);
}
