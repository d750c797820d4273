#include "Game/UI/Hub/HubRecords.h"

#include "Platform/Managed/Runtime.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(MoveCommand, "Assembly-CSharp.dll", "", "MoveCommand")
{
    ZORVO_FIELDS(GAME_MOVE_COMMAND_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(Reset)
}

ZORVO_DEFINE_CLASS_IN(UnitRecord, "Assembly-CSharp.dll", "", "UnitRecord") {}
ZORVO_DEFINE_CLASS_IN(PickRecord, "Assembly-CSharp.dll", "", "PickRecord") {}
ZORVO_DEFINE_CLASS_IN(DirectRecord, "Assembly-CSharp.dll", "", "DirectRecord") {}
ZORVO_DEFINE_CLASS_IN(SceneRecord, "Assembly-CSharp.dll", "", "SceneRecord") {}
ZORVO_DEFINE_CLASS_IN(EffectRecord, "Assembly-CSharp.dll", "", "EffectRecord") {}
ZORVO_DEFINE_CLASS_IN(TimedPromptRecord, "Assembly-CSharp.dll", "", "TimedPromptRecord")
{
    ZORVO_FIELDS(GAME_TIMED_PROMPT_RECORD_FIELDS)
    ZORVO_METHOD(GetDuration)
    ZORVO_METHOD(GetText)
    ZORVO_METHOD(InvokeFirst)
    ZORVO_METHOD(InvokeSecond)
}

void TimedPromptRecord::Ctor(const System::Ref<System::String>& t, const System::Ref<System::Action<>>& first,
                             const System::Ref<System::Action<>>& second, float seconds)
{
    text = t;
    firstCallback = first;
    secondCallback = second;
    duration = seconds;
}

void TimedPromptRecord::InvokeFirst()
{
    if (firstCallback.Get())
        firstCallback->Invoke();
}

void TimedPromptRecord::InvokeSecond()
{
    if (secondCallback.Get())
        secondCallback->Invoke();
}

void MoveCommand::Reset()
{
    phase = kPhaseReset;
    target = ZorvoEngine::Vector3{0, 0, 0};
    speed = 0;
    duration = 1.0f;
    layout = 0;
}
} // namespace Game
