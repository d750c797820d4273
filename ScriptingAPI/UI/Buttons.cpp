#include "ScriptingAPI/UI/Buttons.h"

#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/UI/UITime.h"

#include <string>

ZORVO_DEFINE_ENUM(ZorvoEngine::UI::ToggleEffect, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Toggle/ToggleTransition")
{
    ZORVO_ENUM_VALUE(NoFade)
    ZORVO_ENUM_VALUE(Fade)
}

namespace ZorvoEngine::UI
{
using System::String;

ZORVO_DEFINE_CLASS_IN(ClickEvent, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Button/ButtonClickedEvent")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
}

ZORVO_DEFINE_UI_CLASS(Button)
{
    ZORVO_FIELDS(ZORVO_UI_BUTTON_FIELDS)
    ZORVO_CTOR()
    b.Interface(IPointerClickReceiver::StaticClass());
    b.Interface(ISubmitReceiver::StaticClass());
    ZORVO_METHOD(get_clickEvent)
    ZORVO_METHOD(Press)
}

void Button::Ctor()
{
    Selectable::Ctor();
    m_OnClick = System::New<ClickEvent>();
}

namespace
{
thread_local Button* s_Pressing = nullptr;
}

Button* Button::Pressing() { return s_Pressing; }

void Button::Press()
{
    if (!IsActive() || !CanInteract())
        return;
    if (m_OnClick.GetObject() == nullptr)
        return;
    // A click can press another button from its handler: the outer one is back after it.
    // The button stays in memory while its handlers run, even one that destroys it.
    const Ref<Button> self(this);
    Button* const outer = s_Pressing;
    s_Pressing = this;
    struct Restore
    {
        Button* outer;
        ~Restore() { s_Pressing = outer; }
    } restore{outer};
    m_OnClick->Invoke();
}

void Button::OnPointerClicked(const Ref<PointerEventRecord>& record)
{
    if (record->button != PointerButton::Left)
        return;
    Press();
}

void Button::OnSubmitted(const Ref<EventRecord>&)
{
    Press();
    if (!IsActive() || !CanInteract())
        return;
    ApplyVisualState(VisualState::Pressed, false);
    StartCoroutine(FinishSubmit());
}

Ref<System::IEnumerator> Button::FinishSubmit()
{
    const float duration = m_Colors.m_FadeDuration;
    float elapsed = 0.0f;
    while (elapsed < duration)
    {
        elapsed += UIDeltaTime(true);
        co_yield nullptr;
    }
    ApplyVisualState(m_CurrentState, false);
}

// ---- toggle ----

ZORVO_DEFINE_CLASS_IN(ToggleEvent, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Toggle/ToggleEvent")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
}

ZORVO_DEFINE_UI_CLASS(Toggle)
{
    ZORVO_FIELDS(ZORVO_UI_TOGGLE_FIELDS)
    ZORVO_CTOR()
    b.Interface(IPointerClickReceiver::StaticClass());
    b.Interface(ISubmitReceiver::StaticClass());
    b.Interface(IRebuildable::StaticClass());
    ZORVO_METHOD(get_checked)
    ZORVO_METHOD(set_checked)
}

void Toggle::Ctor()
{
    Selectable::Ctor();
    toggleTransition = ToggleEffect::Fade;
    onValueChanged = System::New<ToggleEvent>();
}

void Toggle::SetChecked(bool value, bool notify)
{
    if (m_IsOn == value)
        return;
    m_IsOn = value;
    if (m_Group && IsActive())
    {
        if (m_IsOn)
        {
            m_IsOn = true;
            m_Group->ToggleTurnedOn(Ref<Toggle>(this));
        }
        else if (!m_Group->AnyChecked() && !m_Group->get_allowAllOff())
        {
            m_IsOn = true;
            m_Group->ToggleTurnedOn(Ref<Toggle>(this));
        }
    }
    PlayEffect(toggleTransition == ToggleEffect::NoFade);
    if (notify && onValueChanged.GetObject() != nullptr)
        onValueChanged->Invoke(bool(m_IsOn));
}

void Toggle::set_group(const Ref<ToggleGroup>& value)
{
    ChangeGroup(value, true);
    PlayEffect(true);
}

void Toggle::ChangeGroup(const Ref<ToggleGroup>& newGroup, bool store)
{
    Ref<ToggleGroup> old = m_Group;
    if (m_Group)
        m_Group->Leave(Ref<Toggle>(this));
    if (store)
        m_Group = newGroup;
    if (m_Group && IsActive())
        m_Group->Join(Ref<Toggle>(this));
    if (newGroup && newGroup != old && m_IsOn && IsActive())
        m_Group->ToggleTurnedOn(Ref<Toggle>(this));
}

void Toggle::PlayEffect(bool instant)
{
    if (!graphic)
        return;
    graphic->FadeAlphaTo(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::Flip()
{
    if (!IsActive() || !CanInteract())
        return;
    SetChecked(!m_IsOn, true);
}

void Toggle::OnPointerClicked(const Ref<PointerEventRecord>& record)
{
    if (record->button != PointerButton::Left)
        return;
    Flip();
}

void Toggle::OnSubmitted(const Ref<EventRecord>&)
{
    Flip();
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    ChangeGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::Start()
{
    Selectable::Start();
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    ChangeGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::OnDidApplyAnimationProperties()
{
    if (graphic)
    {
        const bool shown = !Mathf::Approximately(graphic->get_canvasRenderer()->GetColor().a, 0.0f);
        if (bool(m_IsOn) != shown)
        {
            m_IsOn = shown;
            SetChecked(!shown, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

// ---- toggle group ----

ZORVO_DEFINE_UI_CLASS(ToggleGroup)
{
    ZORVO_FIELDS(ZORVO_UI_TOGGLE_GROUP_FIELDS)
    ZORVO_CTOR()
}

void ToggleGroup::Ctor()
{
    m_Toggles = System::List<Ref<Toggle>>::New();
}

void ToggleGroup::Join(const Ref<Toggle>& toggle)
{
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

void ToggleGroup::Leave(const Ref<Toggle>& toggle)
{
    m_Toggles->Remove(toggle);
}

void ToggleGroup::CheckMember(const Ref<Toggle>& toggle)
{
    if (!toggle || !m_Toggles->Contains(toggle))
    {
        const std::string text = "Toggle " + std::string(toggle ? toggle->get_name()->ToUtf8() : "null") +
                                 " is not part of ToggleGroup " + get_name()->ToUtf8();
        System::ThrowArgumentException(text.c_str(), nullptr);
    }
}

void ToggleGroup::ToggleTurnedOn(const Ref<Toggle>& toggle)
{
    CheckMember(toggle);
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if ((*m_Toggles)[i].Get() != toggle.Get())
            (*m_Toggles)[i]->SetChecked(false, true);
}

bool ToggleGroup::AnyChecked()
{
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if ((*m_Toggles)[i]->get_checked())
            return true;
    return false;
}

Ref<System::IEnumerator> ToggleGroup::CheckedMembers()
{
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if ((*m_Toggles)[i]->get_checked())
            co_yield Ref<System::Object>((*m_Toggles)[i]);
}

void ToggleGroup::UncheckAll()
{
    const bool allow = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        (*m_Toggles)[i]->SetChecked(false, true);
    m_AllowSwitchOff = allow;
}
} // namespace ZorvoEngine::UI
