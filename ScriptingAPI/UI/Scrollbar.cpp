#include "ScriptingAPI/UI/Scrollbar.h"

#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/AxisControl.h"

#include <cmath>

namespace ZorvoEngine::UI
{
ZORVO_DEFINE_CLASS_IN(ScrollbarEvent, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Scrollbar/ScrollEvent")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
}

ZORVO_DEFINE_UI_CLASS(Scrollbar)
{
    ZORVO_FIELDS(ZORVO_UI_SCROLLBAR_FIELDS)
    ZORVO_CTOR()
    b.Interface(IDragStartReceiver::StaticClass());
    b.Interface(IDragReceiver::StaticClass());
    b.Interface(IDragCandidateReceiver::StaticClass());
    b.Interface(IRebuildable::StaticClass());
    ZORVO_METHOD(get_value)
    ZORVO_METHOD(set_value)
}

void Scrollbar::Ctor()
{
    Selectable::Ctor();
    m_Size = 0.2f;
    m_OnValueChanged = System::New<ScrollbarEvent>();
}

void Scrollbar::set_handleRect(const Ref<RectTransform>& value)
{
    if (PropertySetHelper::SetReference(m_HandleRect, value))
    {
        CacheTrack();
        LayOutHandle();
    }
}

void Scrollbar::set_direction(SliderDirection value)
{
    if (PropertySetHelper::SetValue(m_Direction, value))
        LayOutHandle();
}

float Scrollbar::get_value() const
{
    float v = m_Value;
    if (m_NumberOfSteps > 1)
        v = std::nearbyint(v * float(m_NumberOfSteps - 1)) / float(m_NumberOfSteps - 1);
    return v;
}

void Scrollbar::set_size(float value)
{
    if (std::isnan(value))
        return;
    if (PropertySetHelper::SetValue(m_Size, Mathf::Clamp01(value)))
        LayOutHandle();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (PropertySetHelper::SetValue(m_NumberOfSteps, value))
    {
        ApplyValue(m_Value, true);
        LayOutHandle();
    }
}

void Scrollbar::ApplyValue(float input, bool notify)
{
    if (std::isnan(input))
        return;
    const float previous = m_Value;
    m_Value = Mathf::Clamp01(input);
    if (previous == get_value())
        return;
    LayOutHandle();
    if (notify && m_OnValueChanged.GetObject() != nullptr)
        m_OnValueChanged->Invoke(get_value());
}

void Scrollbar::CacheTrack()
{
    m_ContainerRect = nullptr;
    if (m_HandleRect)
        if (Ref<Transform> parent = m_HandleRect->get_parent(); parent.GetObject() != nullptr)
            m_ContainerRect = System::As<RectTransform>(parent);
}

void Scrollbar::LayOutHandle()
{
    if (!m_ContainerRect || !m_HandleRect)
        return;
    Vector2 min{0, 0}, max{1, 1};
    const float m = get_value() * (1.0f - m_Size);
    const float low = IsReversed() ? 1.0f - m - m_Size : m;
    const float high = IsReversed() ? 1.0f - m : m + m_Size;
    SetAxisValue(min, AxisIndex(), low);
    SetAxisValue(max, AxisIndex(), high);
    m_HandleRect->set_anchorMin(min);
    m_HandleRect->set_anchorMax(max);
}

bool Scrollbar::CanDrag(const Ref<PointerEventRecord>& record)
{
    return IsActive() && CanInteract() && record->button == PointerButton::Left;
}

void Scrollbar::OnDragCandidate(const Ref<PointerEventRecord>& record)
{
    record->applyDragThreshold = false;
}

void Scrollbar::OnDragStarted(const Ref<PointerEventRecord>& record)
{
    m_IsPointerDownAndNotDragging = false;
    if (!CanDrag(record) || !m_ContainerRect)
        return;
    m_Offset = Vector2{0, 0};
    Vector2 local{};
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect.Get(), record->position, record->get_enterCamera().Get()) &&
        RectTransformUtility::ScreenPointToLocalPoint(m_HandleRect.Get(), record->position, record->get_pressCamera().Get(), local))
        m_Offset = local - m_HandleRect->get_rect().get_center();
}

void Scrollbar::OnDragged(const Ref<PointerEventRecord>& record)
{
    if (CanDrag(record) && m_ContainerRect)
        DragTo(record);
}

void Scrollbar::DragTo(const Ref<PointerEventRecord>& record)
{
    if (record->button != PointerButton::Left || !m_ContainerRect)
        return;
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPoint(m_ContainerRect.Get(), record->position, record->get_pressCamera().Get(), local))
        return;
    const Rect track = m_ContainerRect->get_rect();
    const Vector2 corner = local - m_Offset - track.get_position() -
                           (m_HandleRect->get_rect().get_size() - m_HandleRect->get_sizeDelta()) * 0.5f;
    const float length = AxisIndex() == 0 ? track.m_Width : track.m_Height;
    const float remaining = length * (1.0f - m_Size);
    if (remaining <= 0.0f)
        return;
    switch (m_Direction)
    {
    case SliderDirection::LeftToRight: ApplyValue(corner.x / remaining, true); break;
    case SliderDirection::RightToLeft: ApplyValue(1.0f - corner.x / remaining, true); break;
    case SliderDirection::BottomToTop: ApplyValue(corner.y / remaining, true); break;
    case SliderDirection::TopToBottom: ApplyValue(1.0f - corner.y / remaining, true); break;
    }
}

void Scrollbar::OnPointerPressed(const Ref<PointerEventRecord>& record)
{
    if (!CanDrag(record))
        return;
    Selectable::OnPointerPressed(record);
    m_IsPointerDownAndNotDragging = true;
    m_PointerDownRepeat = RepeatWhileHeld(record);
    StartCoroutine(m_PointerDownRepeat);
}

Ref<System::IEnumerator> Scrollbar::RepeatWhileHeld(Ref<PointerEventRecord> record)
{
    while (m_IsPointerDownAndNotDragging)
    {
        Vector2 local{};
        if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect.Get(), record->position, record->get_enterCamera().Get()) &&
            RectTransformUtility::ScreenPointToLocalPoint(m_HandleRect.Get(), record->position, record->get_pressCamera().Get(), local))
        {
            const float c = AxisValue(local, AxisIndex());
            const float v = get_value();
            if (!IsReversed())
                ApplyValue(c < 0.0f ? v - m_Size : v + m_Size, true);
            else
                ApplyValue(c < 0.0f ? v + m_Size : v - m_Size, true);
        }
        co_yield Ref<System::Object>(System::New<WaitForEndOfFrame>());
    }
    if (m_PointerDownRepeat.GetObject() != nullptr)
        m_PointerDownRepeat = nullptr;
}

void Scrollbar::OnPointerReleased(const Ref<PointerEventRecord>& record)
{
    Selectable::OnPointerReleased(record);
    m_IsPointerDownAndNotDragging = false;
}

void Scrollbar::OnMoved(const Ref<AxisEventRecord>& record)
{
    MoveAlongAxis(*this, record, [this](float v) { ApplyValue(v, true); });
}

Ref<Selectable> Scrollbar::TargetOnLeft() { return NavigatesAlongAxis(*this, 0) ? Selectable::TargetOnLeft() : nullptr; }
Ref<Selectable> Scrollbar::TargetOnRight() { return NavigatesAlongAxis(*this, 0) ? Selectable::TargetOnRight() : nullptr; }
Ref<Selectable> Scrollbar::TargetOnUp() { return NavigatesAlongAxis(*this, 1) ? Selectable::TargetOnUp() : nullptr; }
Ref<Selectable> Scrollbar::TargetOnDown() { return NavigatesAlongAxis(*this, 1) ? Selectable::TargetOnDown() : nullptr; }

void Scrollbar::ChangeDirection(SliderDirection direction, bool includeLayout)
{
    ChangeAxisDirection(*this, direction, includeLayout);
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    CacheTrack();
    ApplyValue(m_Value, false);
    LayOutHandle();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    if (IsActive())
        LayOutHandle();
}
} // namespace ZorvoEngine::UI
