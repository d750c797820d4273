#include "Game/UI/Framework/UIControlLook.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Selectable.h"

#include <algorithm>
#include <unordered_map>

namespace Game::Ui
{
using System::Ref;

namespace
{
// The controls shown chosen, by their objects' instance ids (never given twice in a run), with a weak
// hold on each so that those gone are dropped as the record grows.
struct ChosenRecord
{
    std::unordered_map<int32_t, System::WeakRef<ZorvoEngine::UI::Selectable>> controls;
    size_t pruneAt = 64;
};

ChosenRecord& Chosen()
{
    static ChosenRecord record;
    return record;
}

void MarkChosen(const Ref<ZorvoEngine::UI::Selectable>& control, bool chosen)
{
    ChosenRecord& record = Chosen();
    const int32_t id = control->GetInstanceID();
    if (!chosen)
    {
        record.controls.erase(id);
        return;
    }
    record.controls[id] = control;
    if (record.controls.size() < record.pruneAt)
        return;
    for (auto it = record.controls.begin(); it != record.controls.end();)
    {
        Ref<ZorvoEngine::UI::Selectable> held = it->second.Lock();
        it = IsDead(held.Get()) ? record.controls.erase(it) : std::next(it);
    }
    record.pruneAt = std::max<size_t>(64, record.controls.size() * 2);
}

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
    MarkChosen(control, false);
}

void ShowRefusing(const Ref<ZorvoEngine::UI::Selectable>& control, bool refusing)
{
    if (IsDead(control.Get()))
        return;
    control->set_interactable(true);
    Fade(control, !refusing);
    MarkChosen(control, false);
}

void ShowChosen(const Ref<ZorvoEngine::UI::Selectable>& control, bool chosen)
{
    if (IsDead(control.Get()))
        return;
    control->set_interactable(!chosen);
    Fade(control, true);
    MarkChosen(control, chosen);
}

bool ShownChosen(const Ref<ZorvoEngine::UI::Selectable>& control)
{
    if (IsDead(control.Get()) || control->get_interactable())
        return false;
    return Chosen().controls.count(control->GetInstanceID()) != 0;
}

void ShowAsPlain(const Ref<ZorvoEngine::UI::Selectable>& control, bool plain)
{
    if (IsDead(control.Get()))
        return;
    control->set_interactable(!plain);
    Fade(control, true);
    MarkChosen(control, false);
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
