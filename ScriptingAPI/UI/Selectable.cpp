#include "ScriptingAPI/UI/Selectable.h"

#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cmath>
#include <limits>

ZORVO_DEFINE_ENUM(ZorvoEngine::UI::NavigationMode, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Navigation/Mode")
{
    ZORVO_ENUM_VALUE(Off)
    ZORVO_ENUM_VALUE(Horizontal)
    ZORVO_ENUM_VALUE(Vertical)
    ZORVO_ENUM_VALUE(Automatic)
    ZORVO_ENUM_VALUE(Explicit)
}

ZORVO_DEFINE_ENUM(ZorvoEngine::UI::TransitionKind, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Selectable/Transition")
{
    ZORVO_ENUM_VALUE(NoTransition)
    ZORVO_ENUM_VALUE(ColourTint)
    ZORVO_ENUM_VALUE(SpriteSwap)
    ZORVO_ENUM_VALUE(AnimatorTriggers)
}

namespace ZorvoEngine::UI
{
using System::String;

namespace
{
template<class T>
void AddRecordField(System::ClassBuilder& b, const char* name, size_t offset, const char* formerName)
{
    System::FieldSpec spec = System::FieldSpec(System::kFieldPrivate) | UISerialized(formerName);
    b.AddField(name, offset, System::TypeRefOf<T>(), spec);
}

bool SameColour(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

ZORVO_DEFINE_VALUE_TYPE_IN(NavigationSettings, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Navigation")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSealed | System::kTypeAttrSerializable);
    AddRecordField<NavigationMode>(b, "m_Mode", offsetof(NavigationSettings, m_Mode), "mode");
    AddRecordField<Ref<Selectable>>(b, "m_SelectOnUp", offsetof(NavigationSettings, m_SelectOnUp), "selectOnUp");
    AddRecordField<Ref<Selectable>>(b, "m_SelectOnDown", offsetof(NavigationSettings, m_SelectOnDown), "selectOnDown");
    AddRecordField<Ref<Selectable>>(b, "m_SelectOnLeft", offsetof(NavigationSettings, m_SelectOnLeft), "selectOnLeft");
    AddRecordField<Ref<Selectable>>(b, "m_SelectOnRight", offsetof(NavigationSettings, m_SelectOnRight), "selectOnRight");
}

NavigationSettings NavigationSettings::get_defaults()
{
    NavigationSettings settings{};
    settings.m_Mode = NavigationMode::Automatic;
    return settings;
}

bool NavigationSettings::operator==(const NavigationSettings& other) const
{
    return m_Mode == other.m_Mode && m_SelectOnUp.Get() == other.m_SelectOnUp.Get() &&
           m_SelectOnDown.Get() == other.m_SelectOnDown.Get() && m_SelectOnLeft.Get() == other.m_SelectOnLeft.Get() &&
           m_SelectOnRight.Get() == other.m_SelectOnRight.Get();
}

ZORVO_DEFINE_VALUE_TYPE_IN(StateColours, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "ColorBlock")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSealed | System::kTypeAttrSerializable);
    AddRecordField<Color>(b, "m_NormalColor", offsetof(StateColours, m_NormalColor), "normalColor");
    AddRecordField<Color>(b, "m_HighlightedColor", offsetof(StateColours, m_HighlightedColor), "m_SelectedColor");
    AddRecordField<Color>(b, "m_PressedColor", offsetof(StateColours, m_PressedColor), "pressedColor");
    AddRecordField<Color>(b, "m_DisabledColor", offsetof(StateColours, m_DisabledColor), "disabledColor");
    AddRecordField<float>(b, "m_ColorMultiplier", offsetof(StateColours, m_ColorMultiplier), nullptr);
    AddRecordField<float>(b, "m_FadeDuration", offsetof(StateColours, m_FadeDuration), "fadeDuration");
}

StateColours StateColours::get_defaults()
{
    StateColours colours{};
    colours.m_NormalColor = Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
    colours.m_HighlightedColor = Color::Make(245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f);
    colours.m_PressedColor = Color::Make(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f);
    colours.m_DisabledColor = Color::Make(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f);
    colours.m_ColorMultiplier = 1.0f;
    colours.m_FadeDuration = 0.1f;
    return colours;
}

bool StateColours::operator==(const StateColours& other) const
{
    return SameColour(m_NormalColor, other.m_NormalColor) && SameColour(m_HighlightedColor, other.m_HighlightedColor) &&
           SameColour(m_PressedColor, other.m_PressedColor) && SameColour(m_DisabledColor, other.m_DisabledColor) &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

ZORVO_DEFINE_VALUE_TYPE_IN(StateSprites, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "SpriteState")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSealed | System::kTypeAttrSerializable);
    AddRecordField<Ref<Sprite>>(b, "m_HighlightedSprite", offsetof(StateSprites, m_HighlightedSprite), "m_SelectedSprite");
    AddRecordField<Ref<Sprite>>(b, "m_PressedSprite", offsetof(StateSprites, m_PressedSprite), "pressedSprite");
    AddRecordField<Ref<Sprite>>(b, "m_DisabledSprite", offsetof(StateSprites, m_DisabledSprite), "disabledSprite");
}

bool StateSprites::operator==(const StateSprites& other) const
{
    return m_HighlightedSprite.Get() == other.m_HighlightedSprite.Get() &&
           m_PressedSprite.Get() == other.m_PressedSprite.Get() && m_DisabledSprite.Get() == other.m_DisabledSprite.Get();
}

ZORVO_DEFINE_CLASS_IN(StateTriggerNames, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "AnimationTriggers")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(ZORVO_UI_TRIGGER_NAMES_FIELDS)
    ZORVO_CTOR()
}

void StateTriggerNames::Ctor()
{
    m_NormalTrigger = String::New("Normal");
    m_HighlightedTrigger = String::New("Highlighted");
    m_PressedTrigger = String::New("Pressed");
    m_DisabledTrigger = String::New("Disabled");
}

// ---- selectable ----

ZORVO_DEFINE_UI_CLASS(Selectable)
{
    ZORVO_FIELDS(ZORVO_UI_SELECTABLE_FIELDS)
    ZORVO_CTOR()
    b.Interface(IMoveReceiver::StaticClass());
    b.Interface(IPointerDownReceiver::StaticClass());
    b.Interface(IPointerUpReceiver::StaticClass());
    b.Interface(IPointerEnterReceiver::StaticClass());
    b.Interface(IPointerExitReceiver::StaticClass());
    b.Interface(ISelectReceiver::StaticClass());
    b.Interface(IDeselectReceiver::StaticClass());
    ZORVO_METHOD(get_interactable)
    ZORVO_METHOD(set_interactable)
    ZORVO_METHOD(SelectThis)
}

void Selectable::Ctor()
{
    m_Navigation = NavigationSettings::get_defaults();
    m_Transition = TransitionKind::ColourTint;
    m_Colors = StateColours::get_defaults();
    m_AnimationTriggers = System::New<StateTriggerNames>();
    m_Interactable = true;
}

const Ref<System::List<Ref<Selectable>>>& Selectable::get_liveSelectables()
{
    static const Ref<System::List<Ref<Selectable>>> list = System::List<Ref<Selectable>>::New();
    return list;
}

void Selectable::set_navigation(const NavigationSettings& value)
{
    if (PropertySetHelper::SetValue(m_Navigation, value))
        OnPropertyChanged();
}

void Selectable::set_transition(TransitionKind value)
{
    if (PropertySetHelper::SetValue(m_Transition, value))
        OnPropertyChanged();
}

void Selectable::set_colors(const StateColours& value)
{
    if (PropertySetHelper::SetValue(m_Colors, value))
        OnPropertyChanged();
}

void Selectable::set_spriteState(const StateSprites& value)
{
    if (PropertySetHelper::SetValue(m_SpriteState, value))
        OnPropertyChanged();
}

void Selectable::set_animationTriggers(const Ref<StateTriggerNames>& value)
{
    if (PropertySetHelper::SetReference(m_AnimationTriggers, value))
        OnPropertyChanged();
}

void Selectable::set_targetGraphic(const Ref<Graphic>& value)
{
    if (PropertySetHelper::SetReference(m_TargetGraphic, value))
        OnPropertyChanged();
}

void Selectable::set_interactable(bool value)
{
    if (PropertySetHelper::SetValue(m_Interactable, System::Boolean(value)))
        OnPropertyChanged();
}

Ref<Image> Selectable::get_image() const
{
    return System::As<Image>(m_TargetGraphic);
}

bool Selectable::CanInteract()
{
    return m_Interactable && m_GroupsAllowInteraction;
}

void Selectable::Awake()
{
    UIComponentBase::Awake();
    if (!m_TargetGraphic)
        m_TargetGraphic = get_gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIComponentBase::OnEnable();
    get_liveSelectables()->Add(Ref<Selectable>(this));
    m_CurrentState = m_HasSelection ? VisualState::Highlighted : VisualState::Normal;
    RefreshVisualState(true);
}

void Selectable::OnDisable()
{
    get_liveSelectables()->Remove(Ref<Selectable>(this));
    ClearVisualState();
    UIComponentBase::OnDisable();
}

void Selectable::OnDidApplyAnimationProperties()
{
    RefreshVisualState(false);
}

void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    Ref<System::List<Ref<CanvasGroup>>> groups = ListRecycler<Ref<CanvasGroup>>::Get();
    for (Ref<Transform> t = get_transform(); t.GetObject() != nullptr; t = t->get_parent())
    {
        t->GetComponents<CanvasGroup>(groups);
        bool stop = false;
        for (int32_t i = 0; i < groups->get_Count(); ++i)
        {
            if (!(*groups)[i]->get_interactable())
            {
                allow = false;
                stop = true;
            }
            if ((*groups)[i]->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    ListRecycler<Ref<CanvasGroup>>::Release(groups);
    if (allow != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = allow;
        OnPropertyChanged();
    }
}

void Selectable::ClearVisualState()
{
    m_IsPointerInside = m_IsPointerDown = m_HasSelection = false;
    switch (m_Transition)
    {
    case TransitionKind::ColourTint: TintTo(Color::Make(1, 1, 1, 1), true); break;
    case TransitionKind::SpriteSwap: SwapSprite(nullptr); break;
    case TransitionKind::AnimatorTriggers: FireTrigger(m_AnimationTriggers ? m_AnimationTriggers->m_NormalTrigger : nullptr); break;
    default: break;
    }
}

void Selectable::ApplyVisualState(VisualState state, bool instant)
{
    Color colour = Color::Make(0, 0, 0, 1);
    Ref<Sprite> sprite;
    Ref<String> trigger = String::New("");
    const Ref<StateTriggerNames>& names = m_AnimationTriggers;
    switch (state)
    {
    case VisualState::Normal:
        colour = m_Colors.m_NormalColor;
        trigger = names ? names->m_NormalTrigger : nullptr;
        break;
    case VisualState::Highlighted:
        colour = m_Colors.m_HighlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite;
        trigger = names ? names->m_HighlightedTrigger : nullptr;
        break;
    case VisualState::Pressed:
        colour = m_Colors.m_PressedColor;
        sprite = m_SpriteState.m_PressedSprite;
        trigger = names ? names->m_PressedTrigger : nullptr;
        break;
    case VisualState::Disabled:
        colour = m_Colors.m_DisabledColor;
        sprite = m_SpriteState.m_DisabledSprite;
        trigger = names ? names->m_DisabledTrigger : nullptr;
        break;
    default: break;
    }
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case TransitionKind::ColourTint: TintTo(colour * m_Colors.m_ColorMultiplier, instant); break;
    case TransitionKind::SpriteSwap: SwapSprite(sprite); break;
    case TransitionKind::AnimatorTriggers: FireTrigger(trigger); break;
    default: break;
    }
}

void Selectable::TintTo(Color colour, bool instant)
{
    if (!m_TargetGraphic)
        return;
    m_TargetGraphic->FadeColourTo(colour, instant ? 0.0f : m_Colors.m_FadeDuration, true, true, true);
}

void Selectable::SwapSprite(const Ref<Sprite>& sprite)
{
    if (Ref<Image> image = get_image())
        image->set_overrideSprite(sprite);
}

void Selectable::FireTrigger(const Ref<String>&)
{
    // The animator component is not part of this player yet: an animator transition shows nothing.
}

bool Selectable::IsPressedNow()
{
    if (!IsActive())
        return false;
    return m_IsPointerInside && m_IsPointerDown;
}

bool Selectable::IsHighlightedFor(const Ref<EventRecordBase>& record)
{
    if (!IsActive() || IsPressedNow())
        return false;
    bool selected = m_HasSelection;
    if (Ref<PointerEventRecord> pointer = System::As<PointerEventRecord>(record); pointer.Get())
    {
        Ref<GameObject> own = get_gameObject();
        Ref<GameObject> pressed = pointer->get_pressTarget();
        selected |= (m_IsPointerDown && !m_IsPointerInside && pressed == own) ||
                    (!m_IsPointerDown && m_IsPointerInside && pressed == own) ||
                    (!m_IsPointerDown && m_IsPointerInside && !pressed);
    }
    else
        selected |= m_IsPointerInside;
    return selected;
}

void Selectable::ComputeVisualState(const Ref<EventRecordBase>& record)
{
    if (IsPressedNow())
        m_CurrentState = VisualState::Pressed;
    else if (IsHighlightedFor(record))
        m_CurrentState = VisualState::Highlighted;
    else
        m_CurrentState = VisualState::Normal;
}

void Selectable::UpdateVisualState(const Ref<EventRecordBase>& record)
{
    if (!IsActive())
        return;
    ComputeVisualState(record);
    RefreshVisualState(false);
}

void Selectable::RefreshVisualState(bool instant)
{
    VisualState shown = m_CurrentState;
    if (IsActive() && !CanInteract())
        shown = VisualState::Disabled;
    ApplyVisualState(shown, instant);
}

void Selectable::OnPropertyChanged()
{
    RefreshVisualState(false);
}

void Selectable::SelectThis()
{
    Ref<EventSystem> eventSystem = EventSystem::get_current();
    if (!eventSystem || eventSystem->get_isChangingSelection())
        return;
    eventSystem->ChangeSelection(get_gameObject(), eventSystem->get_sharedEventData());
}

namespace
{
Vector3 RotateBy(const Ref<Transform>& t, Vector3 v)
{
    return t->get_rotation() * v;
}
} // namespace

Ref<Selectable> Selectable::TargetOnLeft()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnLeft;
    if ((int32_t(m_Navigation.m_Mode) & 1) != 0)
        return FindNavigationTarget(RotateBy(get_transform(), Vector3{-1, 0, 0}));
    return nullptr;
}

Ref<Selectable> Selectable::TargetOnRight()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnRight;
    if ((int32_t(m_Navigation.m_Mode) & 1) != 0)
        return FindNavigationTarget(RotateBy(get_transform(), Vector3{1, 0, 0}));
    return nullptr;
}

Ref<Selectable> Selectable::TargetOnUp()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnUp;
    if ((int32_t(m_Navigation.m_Mode) & 2) != 0)
        return FindNavigationTarget(RotateBy(get_transform(), Vector3{0, 1, 0}));
    return nullptr;
}

Ref<Selectable> Selectable::TargetOnDown()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnDown;
    if ((int32_t(m_Navigation.m_Mode) & 2) != 0)
        return FindNavigationTarget(RotateBy(get_transform(), Vector3{0, -1, 0}));
    return nullptr;
}

Vector3 Selectable::EdgePointTowards(const Ref<RectTransform>& rect, Vector2 direction)
{
    if (!rect)
        return Vector3{};
    if (!(direction == Vector2{0, 0}))
        direction = direction / std::max(std::fabs(direction.x), std::fabs(direction.y));
    const Rect r = rect->get_rect();
    const Vector2 point = r.get_center() + Vector2::Scale(r.get_size(), direction * 0.5f);
    return Vector3{point.x, point.y, 0.0f};
}

Ref<Selectable> Selectable::FindNavigationTarget(Vector3 direction)
{
    direction = direction.get_normalized();
    Ref<Transform> own = get_transform();
    const Vector3 localDirection = Quaternion::Inverse(own->get_rotation()) * direction;
    const Vector3 origin = own->TransformPoint(
        EdgePointTowards(System::As<RectTransform>(own), Vector2{localDirection.x, localDirection.y}));
    Ref<Selectable> best;
    float bestScore = -std::numeric_limits<float>::infinity();
    const Ref<System::List<Ref<Selectable>>>& live = get_liveSelectables();
    for (int32_t i = 0; i < live->get_Count(); ++i)
    {
        Ref<Selectable> candidate = (*live)[i];
        if (candidate.Get() == this || !candidate)
            continue;
        if (!candidate->CanInteract() || candidate->m_Navigation.m_Mode == NavigationMode::Off)
            continue;
        Ref<Transform> t = candidate->get_transform();
        Ref<RectTransform> rect = System::As<RectTransform>(t);
        const Vector2 centre = rect ? rect->get_rect().get_center() : Vector2{0, 0};
        const Vector3 toCandidate = t->TransformPoint(Vector3{centre.x, centre.y, 0.0f}) - origin;
        const float dot = Vector3::Dot(direction, toCandidate);
        if (dot <= 0.0f)
            continue;
        const float score = dot / toCandidate.get_squaredLength();
        if (score > bestScore)
        {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

void Selectable::MoveSelectionTo(const Ref<AxisEventRecord>& record, const Ref<Selectable>& target)
{
    if (target && target->IsActive())
        record->set_selection(target->get_gameObject());
}

void Selectable::OnMoved(const Ref<AxisEventRecord>& record)
{
    switch (record->get_direction())
    {
    case NavDirection::Left: MoveSelectionTo(record, TargetOnLeft()); break;
    case NavDirection::Up: MoveSelectionTo(record, TargetOnUp()); break;
    case NavDirection::Right: MoveSelectionTo(record, TargetOnRight()); break;
    case NavDirection::Down: MoveSelectionTo(record, TargetOnDown()); break;
    default: break;
    }
}

void Selectable::OnPointerPressed(const Ref<PointerEventRecord>& record)
{
    if (record->button != PointerButton::Left)
        return;
    if (CanInteract() && m_Navigation.m_Mode != NavigationMode::Off)
        if (Ref<EventSystem> eventSystem = EventSystem::get_current())
            eventSystem->ChangeSelection(get_gameObject(), record);
    m_IsPointerDown = true;
    UpdateVisualState(record);
}

void Selectable::OnPointerReleased(const Ref<PointerEventRecord>& record)
{
    if (record->button != PointerButton::Left)
        return;
    m_IsPointerDown = false;
    UpdateVisualState(record);
}

void Selectable::OnPointerEntered(const Ref<PointerEventRecord>& record)
{
    m_IsPointerInside = true;
    UpdateVisualState(record);
}

void Selectable::OnPointerExited(const Ref<PointerEventRecord>& record)
{
    m_IsPointerInside = false;
    UpdateVisualState(record);
}

void Selectable::OnSelected(const Ref<EventRecord>& record)
{
    m_HasSelection = true;
    UpdateVisualState(record);
}

void Selectable::OnDeselected(const Ref<EventRecord>& record)
{
    m_HasSelection = false;
    UpdateVisualState(record);
}
} // namespace ZorvoEngine::UI
