#include "Game/UI/Widgets/ListenerMuter.h"

#include "Game/Foundation/EngineNames.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(ButtonListenerMuter, "Assembly-CSharp.dll", "", "ButtonListenerMuter")
{
    ZORVO_FIELDS(GAME_BUTTON_LISTENER_MUTER_FIELDS)
    ZORVO_METHOD(Start);
}

namespace
{
constexpr int32_t kCallStateOff = 0;

int32_t MuteEvent(ZorvoEngine::ZorvoEventBase* event, const Ref<System::String>& method)
{
    if (!event)
        return 0;
    int32_t muted = 0;
    for (int32_t i = 0; i < event->GetPersistentCount(); ++i)
        if (System::String::Equals(event->GetPersistentMethodName(i), method))
        {
            event->SetPersistentCallState(i, kCallStateOff);
            ++muted;
        }
    return muted;
}
} // namespace

void ButtonListenerMuter::Start()
{
    const Ref<System::String> method = System::String::New(kMutedMethod);
    mutedCount = 0;
    Ref<ZorvoEngine::GameObject> go = get_gameObject();
    if (auto buttons = go->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Button>(false))
        for (int32_t i = 0; i < buttons->GetLength(); ++i)
            if (ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled((*buttons)[i]))
                mutedCount += MuteEvent((*buttons)[i]->get_clickEvent().Get(), method);
    if (auto toggles = go->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Toggle>(false))
        for (int32_t i = 0; i < toggles->GetLength(); ++i)
            if (ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled((*toggles)[i]))
                mutedCount += MuteEvent((*toggles)[i]->get_valueChanged().Get(), method);
}
} // namespace Game
