#include "Game/UI/Framework/UIControlLook.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Selectable.h"

namespace Game::Ui
{
using System::Ref;

namespace
{
void Fade(const Ref<ZorvoEngine::UI::Selectable>& control, bool on)
{
    Ref<ZorvoEngine::GameObject> object = control->get_gameObject();
    Ref<ZorvoEngine::CanvasGroup> group = object->GetComponent<ZorvoEngine::CanvasGroup>();
    if (!group)
    {
        if (on)
            return;
        group = object->AddComponent<ZorvoEngine::CanvasGroup>();
        // A program without the group's class (a test of a window's logic alone) draws it as it was.
        if (!group)
            return;
    }
    group->set_alpha(on ? 1.0f : kSwitchedOffAlpha);
}
} // namespace

void SwitchControl(const Ref<ZorvoEngine::UI::Selectable>& control, bool on)
{
    if (IsDead(control.Get()))
        return;
    control->set_interactable(on);
    Fade(control, on);
}

void ShowRefusing(const Ref<ZorvoEngine::UI::Selectable>& control, bool refusing)
{
    if (IsDead(control.Get()))
        return;
    control->set_interactable(true);
    Fade(control, !refusing);
}

void ShowChosen(const Ref<ZorvoEngine::UI::Selectable>& control, bool chosen)
{
    if (IsDead(control.Get()))
        return;
    control->set_interactable(!chosen);
    Fade(control, true);
}

void ShowAsPlain(const Ref<ZorvoEngine::UI::Selectable>& control, bool plain)
{
    if (IsDead(control.Get()))
        return;
    control->set_interactable(!plain);
    Fade(control, true);
    if (System::As<ZorvoEngine::UI::Button>(control).Get() != nullptr)
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(control.Get()), !plain);
}

bool LooksSwitchedOff(const Ref<ZorvoEngine::UI::Selectable>& control)
{
    if (IsDead(control.Get()))
        return false;
    Ref<ZorvoEngine::CanvasGroup> group = control->get_gameObject()->GetComponent<ZorvoEngine::CanvasGroup>();
    return group && group->get_alpha() < 1.0f;
}
void ReadyGate::Hold(const Ref<ZorvoEngine::UI::Selectable>& control)
{
    if (IsDead(control.Get()))
        return;
    m_Controls.push_back(control);
    if (m_State >= 0)
        SwitchControl(control, m_State != 0);
}

void ReadyGate::Ready(bool ready)
{
    const int8_t state = ready ? 1 : 0;
    if (state == m_State)
        return;
    m_State = state;
    for (const Ref<ZorvoEngine::UI::Selectable>& control : m_Controls)
        SwitchControl(control, ready);
}

Ref<ZorvoEngine::UI::Button> ButtonOfPart(const Ref<ZorvoEngine::Component>& part)
{
    if (IsDead(part.Get()))
        return nullptr;
    const Ref<ZorvoEngine::Transform> parent = part->get_transform()->get_parent();
    if (IsDead(parent.Get()))
        return nullptr;
    return parent->get_gameObject()->GetComponent<ZorvoEngine::UI::Button>();
}
} // namespace Game::Ui
