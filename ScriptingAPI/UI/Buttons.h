#pragma once
// Buttons that report clicks and submits, toggles with a check graphic, and toggle groups that keep
// at most one (or exactly one) of their toggles on.

#include "ScriptingAPI/Events/ZorvoEventGeneric.h"
#include "ScriptingAPI/UI/Selectable.h"

namespace ZorvoEngine::UI
{
class ClickEvent : public ZorvoEvent
{
    ZORVO_CLASS(ClickEvent, ZorvoEvent)
};

#define ZORVO_UI_BUTTON_FIELDS(F)                                                                \
    F(Ref<ClickEvent>, m_OnClick, ::System::Fields::Private | UISerialized("onClick"))

class Button : public Selectable, public IPointerClickReceiver, public ISubmitReceiver
{
    ZORVO_CLASS(Button, Selectable)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_BUTTON_FIELDS)

    void Ctor();
    Ref<ClickEvent> get_clickEvent() const { return m_OnClick; }
    void set_clickEvent(const Ref<ClickEvent>& value) { m_OnClick = value; }
    void Press();
    void OnPointerClicked(const Ref<PointerEventRecord>& record) override;
    void OnSubmitted(const Ref<EventRecord>& record) override;
    Ref<System::IEnumerator> FinishSubmit();

    // The button whose click event runs now (a tap, a submit or Press), null outside one: lets a
    // handler bound to several buttons tell which one the player used.
    static Button* Pressing();
};

enum class ToggleEffect : int32_t
{
    NoFade = 0,
    Fade = 1,
};
} // namespace ZorvoEngine::UI

ZORVO_DECLARE_ENUM(ZorvoEngine::UI::ToggleEffect)

namespace ZorvoEngine::UI
{
class ToggleGroup;
using ToggleChangedEvent = TypedZorvoEvent<bool>;

class ToggleEvent : public ToggleChangedEvent
{
    ZORVO_CLASS(ToggleEvent, ToggleChangedEvent)
};

#define ZORVO_UI_TOGGLE_FIELDS(F)                                                                \
    F(ToggleEffect, toggleTransition, ::System::Fields::Public | UISerialized(nullptr))            \
    F(Ref<Graphic>, graphic, ::System::Fields::Public | UISerialized(nullptr))                    \
    F(Ref<ToggleGroup>, m_Group, ::System::Fields::Private | UISerialized(nullptr))               \
    F(Ref<ToggleEvent>, onValueChanged, ::System::Fields::Public | UISerialized("onValueChange")) \
    F(System::Boolean, m_IsOn, ::System::Fields::Private | UISerialized("m_IsActive"))

class Toggle : public Selectable, public IPointerClickReceiver, public ISubmitReceiver, public IRebuildable
{
    ZORVO_CLASS(Toggle, Selectable)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_TOGGLE_FIELDS)

    void Ctor();
    bool get_checked() const { return m_IsOn; }
    void set_checked(bool value) { SetChecked(value, true); }
    void SetChecked(bool value) { SetChecked(value, true); }
    void SetChecked(bool value, bool notify);
    Ref<ToggleGroup> get_group() const { return m_Group; }
    void set_group(const Ref<ToggleGroup>& value);
    Ref<Graphic> get_checkGraphic() const { return graphic; }
    void set_checkGraphic(const Ref<Graphic>& value) { graphic = value; }
    ToggleEffect get_toggleEffect() const { return toggleTransition; }
    void set_toggleEffect(ToggleEffect value) { toggleTransition = value; }
    Ref<ToggleEvent> get_valueChanged() const { return onValueChanged; }
    void ChangeGroup(const Ref<ToggleGroup>& newGroup, bool store);
    void PlayEffect(bool instant);
    void Flip();
    void OnPointerClicked(const Ref<PointerEventRecord>& record) override;
    void OnSubmitted(const Ref<EventRecord>& record) override;

    void Rebuild(RebuildStage) override {}
    Ref<Transform> get_transform() override { return Component::get_transform(); }
    void OnLayoutDone() override {}
    void OnGraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
};

#define ZORVO_UI_TOGGLE_GROUP_FIELDS(F)                                                          \
    F(System::Boolean, m_AllowSwitchOff, ::System::Fields::Private | UISerialized(nullptr))

class ToggleGroup : public UIComponentBase
{
    ZORVO_CLASS(ToggleGroup, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_TOGGLE_GROUP_FIELDS)

    void Ctor();
    bool get_allowAllOff() const { return m_AllowSwitchOff; }
    void set_allowAllOff(bool value) { m_AllowSwitchOff = value; }
    const Ref<System::List<Ref<Toggle>>>& get_members() const { return m_Toggles; }
    void Join(const Ref<Toggle>& toggle);
    void Leave(const Ref<Toggle>& toggle);
    void CheckMember(const Ref<Toggle>& toggle);
    void ToggleTurnedOn(const Ref<Toggle>& toggle);
    bool AnyChecked();
    // The members that are on when the sequence is walked.
    Ref<System::IEnumerator> CheckedMembers();
    void UncheckAll();

private:
    Ref<System::List<Ref<Toggle>>> m_Toggles;
};
} // namespace ZorvoEngine::UI
