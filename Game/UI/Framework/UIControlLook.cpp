#include "Game/UI/Framework/UIControlLook.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Selectable.h"

namespace Game::Ui
{
using System::Ref;

void SwitchControl(const Ref<ZorvoEngine::UI::Selectable>& control, bool on)
{
    if (IsDead(control.Get()))
        return;
    control->set_interactable(on);
    Ref<ZorvoEngine::GameObject> object = control->get_gameObject();
    Ref<ZorvoEngine::CanvasGroup> group = object->GetComponent<ZorvoEngine::CanvasGroup>();
    if (!group)
    {
        if (on)
            return;
        group = object->AddComponent<ZorvoEngine::CanvasGroup>();
    }
    group->set_alpha(on ? 1.0f : kSwitchedOffAlpha);
}

bool LooksSwitchedOff(const Ref<ZorvoEngine::UI::Selectable>& control)
{
    if (IsDead(control.Get()))
        return false;
    Ref<ZorvoEngine::CanvasGroup> group = control->get_gameObject()->GetComponent<ZorvoEngine::CanvasGroup>();
    return group && group->get_alpha() < 1.0f;
}
} // namespace Game::Ui
