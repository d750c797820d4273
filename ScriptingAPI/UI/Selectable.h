#pragma once
// The base of every interactive widget: its visual state (normal, highlighted, pressed, disabled)
// from pointer and selection flags, shown by a colour tint, a sprite swap or animator triggers; the
// keyboard navigation between the enabled selectables; and the records that configure them.

#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/Image.h"

namespace ZorvoEngine::UI
{
class Selectable;

enum class NavigationMode : int32_t
{
    Off = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};

enum class TransitionKind : int32_t
{
    NoTransition = 0,
    ColourTint = 1,
    SpriteSwap = 2,
    AnimatorTriggers = 3,
};

enum class VisualState : int32_t
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Disabled = 3,
};
} // namespace ZorvoEngine::UI

ZORVO_DECLARE_ENUM(ZorvoEngine::UI::NavigationMode)
ZORVO_DECLARE_ENUM(ZorvoEngine::UI::TransitionKind)

namespace ZorvoEngine::UI
{
struct NavigationSettings
{
    ZORVO_VALUE_TYPE(NavigationSettings)
    NavigationMode m_Mode;
    Ref<Selectable> m_SelectOnUp;
    Ref<Selectable> m_SelectOnDown;
    Ref<Selectable> m_SelectOnLeft;
    Ref<Selectable> m_SelectOnRight;

    static NavigationSettings get_defaults();
    NavigationMode get_mode() const { return m_Mode; }
    void set_mode(NavigationMode value) { m_Mode = value; }
    bool operator==(const NavigationSettings& other) const;
};

struct StateColours
{
    ZORVO_VALUE_TYPE(StateColours)
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier;
    float m_FadeDuration;

    static StateColours get_defaults();
    bool operator==(const StateColours& other) const;
};

struct StateSprites
{
    ZORVO_VALUE_TYPE(StateSprites)
    Ref<Sprite> m_HighlightedSprite;
    Ref<Sprite> m_PressedSprite;
    Ref<Sprite> m_DisabledSprite;
    bool operator==(const StateSprites& other) const;
};

#define ZORVO_UI_TRIGGER_NAMES_FIELDS(F)                                                         \
    F(Ref<System::String>, m_NormalTrigger, ::System::Fields::Private | UISerialized("normalTrigger")) \
    F(Ref<System::String>, m_HighlightedTrigger, ::System::Fields::Private | UISerialized("m_SelectedTrigger")) \
    F(Ref<System::String>, m_PressedTrigger, ::System::Fields::Private | UISerialized("pressedTrigger")) \
    F(Ref<System::String>, m_DisabledTrigger, ::System::Fields::Private | UISerialized("disabledTrigger"))

class StateTriggerNames : public System::Object
{
    ZORVO_CLASS(StateTriggerNames, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_TRIGGER_NAMES_FIELDS)
    void Ctor();
};

#define ZORVO_UI_SELECTABLE_FIELDS(F)                                                            \
    F(NavigationSettings, m_Navigation, ::System::Fields::Private | UISerialized("navigation"))  \
    F(TransitionKind, m_Transition, ::System::Fields::Private | UISerialized("transition"))      \
    F(StateColours, m_Colors, ::System::Fields::Private | UISerialized("colors"))                \
    F(StateSprites, m_SpriteState, ::System::Fields::Private | UISerialized("spriteState"))      \
    F(Ref<StateTriggerNames>, m_AnimationTriggers, ::System::Fields::Private | UISerialized("animationTriggers")) \
    F(System::Boolean, m_Interactable, ::System::Fields::Private | UISerialized(nullptr))         \
    F(Ref<Graphic>, m_TargetGraphic, ::System::Fields::Private | UISerialized("m_HighlightGraphic") | UIFormerly("highlightGraphic"))

class Selectable : public UIComponentBase,
                   public IMoveReceiver,
                   public IPointerDownReceiver,
                   public IPointerUpReceiver,
                   public IPointerEnterReceiver,
                   public IPointerExitReceiver,
                   public ISelectReceiver,
                   public IDeselectReceiver
{
    ZORVO_CLASS(Selectable, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_SELECTABLE_FIELDS)

    void Ctor();
    static const Ref<System::List<Ref<Selectable>>>& get_liveSelectables();

    NavigationSettings get_navigation() const { return m_Navigation; }
    void set_navigation(const NavigationSettings& value);
    TransitionKind get_transition() const { return m_Transition; }
    void set_transition(TransitionKind value);
    StateColours get_colors() const { return m_Colors; }
    void set_colors(const StateColours& value);
    StateSprites get_spriteState() const { return m_SpriteState; }
    void set_spriteState(const StateSprites& value);
    Ref<StateTriggerNames> get_animationTriggers() const { return m_AnimationTriggers; }
    void set_animationTriggers(const Ref<StateTriggerNames>& value);
    Ref<Graphic> get_targetGraphic() const { return m_TargetGraphic; }
    void set_targetGraphic(const Ref<Graphic>& value);
    bool get_interactable() const { return m_Interactable; }
    void set_interactable(bool value);
    Ref<Image> get_image() const;
    void set_image(const Ref<Image>& value) { m_TargetGraphic = value; }
    VisualState get_currentState() const { return m_CurrentState; }
    bool get_isPointerInside() const { return m_IsPointerInside; }
    void set_isPointerInside(bool value) { m_IsPointerInside = value; }
    bool get_isPointerDown() const { return m_IsPointerDown; }
    void set_isPointerDown(bool value) { m_IsPointerDown = value; }
    bool get_hasSelection() const { return m_HasSelection; }
    void set_hasSelection(bool value) { m_HasSelection = value; }

    virtual bool CanInteract();
    virtual void ClearVisualState();
    virtual void ApplyVisualState(VisualState state, bool instant);
    virtual Ref<Selectable> TargetOnLeft();
    virtual Ref<Selectable> TargetOnRight();
    virtual Ref<Selectable> TargetOnUp();
    virtual Ref<Selectable> TargetOnDown();
    void OnMoved(const Ref<AxisEventRecord>& record) override;
    void OnPointerPressed(const Ref<PointerEventRecord>& record) override;
    void OnPointerReleased(const Ref<PointerEventRecord>& record) override;
    void OnPointerEntered(const Ref<PointerEventRecord>& record) override;
    void OnPointerExited(const Ref<PointerEventRecord>& record) override;
    void OnSelected(const Ref<EventRecord>& record) override;
    void OnDeselected(const Ref<EventRecord>& record) override;
    virtual void SelectThis();

    Ref<Selectable> FindNavigationTarget(Vector3 direction);
    static Vector3 EdgePointTowards(const Ref<RectTransform>& rect, Vector2 direction);
    bool IsPressedNow();
    bool IsHighlightedFor(const Ref<EventRecordBase>& record);
    void ComputeVisualState(const Ref<EventRecordBase>& record);
    void UpdateVisualState(const Ref<EventRecordBase>& record);
    void RefreshVisualState(bool instant);
    void OnPropertyChanged();
    void TintTo(Color colour, bool instant);
    void SwapSprite(const Ref<Sprite>& sprite);
    void FireTrigger(const Ref<System::String>& name);
    void MoveSelectionTo(const Ref<AxisEventRecord>& record, const Ref<Selectable>& target);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void OnCanvasGroupChanged() override;

protected:
    bool m_GroupsAllowInteraction = true;
    VisualState m_CurrentState = VisualState::Normal;
    bool m_IsPointerInside = false;
    bool m_IsPointerDown = false;
    bool m_HasSelection = false;
};
} // namespace ZorvoEngine::UI
