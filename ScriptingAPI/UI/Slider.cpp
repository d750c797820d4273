#include "ScriptingAPI/UI/Slider.h"

#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/AxisControl.h"

#include <cmath>

ZORVO_DEFINE_ENUM(ZorvoEngine::UI::SliderDirection, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Slider/Direction")
{
    ZORVO_ENUM_VALUE(LeftToRight)
    ZORVO_ENUM_VALUE(RightToLeft)
    ZORVO_ENUM_VALUE(BottomToTop)
    ZORVO_ENUM_VALUE(TopToBottom)
}

namespace ZorvoEngine::UI
{
ZORVO_DEFINE_CLASS_IN(SliderEvent, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "Slider/SliderEvent")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
}

ZORVO_DEFINE_UI_CLASS(Slider)
{
    ZORVO_FIELDS(ZORVO_UI_SLIDER_FIELDS)
    ZORVO_CTOR()
    b.Interface(IDragReceiver::StaticClass());
    b.Interface(IDragCandidateReceiver::StaticClass());
    b.Interface(IRebuildable::StaticClass());
    ZORVO_METHOD(get_value)
    ZORVO_METHOD(set_value)
}

void Slider::Ctor()
{
    Selectable::Ctor();
    m_MaxValue = 1.0f;
    m_OnValueChanged = System::New<SliderEvent>();
}

void Slider::set_fillRectTransform(const Ref<RectTransform>& value)
{
    if (PropertySetHelper::SetReference(m_FillRect, value))
    {
        CacheParts();
        LayOutParts();
    }
}

void Slider::set_handleRectTransform(const Ref<RectTransform>& value)
{
    if (PropertySetHelper::SetReference(m_HandleRect, value))
    {
        CacheParts();
        LayOutParts();
    }
}

void Slider::set_direction(SliderDirection value)
{
    if (PropertySetHelper::SetValue(m_Direction, value))
        LayOutParts();
}

void Slider::set_minimum(float value)
{
    if (PropertySetHelper::SetValue(m_MinValue, value))
    {
        ApplyValue(m_Value, true);
        LayOutParts();
    }
}

void Slider::set_maximum(float value)
{
    if (PropertySetHelper::SetValue(m_MaxValue, value))
    {
        ApplyValue(m_Value, true);
        LayOutParts();
    }
}

void Slider::set_integersOnly(bool value)
{
    if (PropertySetHelper::SetValue(m_WholeNumbers, System::Boolean(value)))
    {
        ApplyValue(m_Value, true);
        LayOutParts();
    }
}

float Slider::get_value()
{
    return m_WholeNumbers ? std::nearbyint(m_Value) : m_Value;
}

float Slider::get_fraction()
{
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::Clamp01((get_value() - m_MinValue) / (m_MaxValue - m_MinValue));
}

void Slider::set_fraction(float value)
{
    set_value(m_MinValue + (m_MaxValue - m_MinValue) * Mathf::Clamp01(value));
}

float Slider::Constrain(float value)
{
    value = Mathf::Clamp(value, m_MinValue, m_MaxValue);
    if (m_WholeNumbers)
        value = std::nearbyint(value);
    return value;
}

void Slider::ApplyValue(float value, bool notify)
{
    // NaN would never equal the stored value and would re-fire forever; it is ignored.
    if (std::isnan(value))
        return;
    const float constrained = Constrain(value);
    if (constrained == m_Value)
        return;
    m_Value = constrained;
    LayOutParts();
    if (notify && m_OnValueChanged.GetObject() != nullptr)
        m_OnValueChanged->Invoke(constrained);
}

void Slider::CacheParts()
{
    if (m_FillRect)
    {
        Ref<Transform> fill = m_FillRect;
        m_FillImage = m_FillRect->get_gameObject()->GetComponent<Image>();
        if (Ref<Transform> parent = fill->get_parent(); parent.GetObject() != nullptr)
            m_FillContainer = System::As<RectTransform>(parent);
    }
    else
    {
        m_FillContainer = nullptr;
        m_FillImage = nullptr;
    }
    if (m_HandleRect)
    {
        Ref<Transform> handle = m_HandleRect;
        if (Ref<Transform> parent = handle->get_parent(); parent.GetObject() != nullptr)
            m_HandleContainer = System::As<RectTransform>(parent);
    }
    else
        m_HandleContainer = nullptr;
}

void Slider::LayOutParts()
{
    const float f = get_fraction();
    const int32_t axis = AxisIndex();
    if (m_FillContainer)
    {
        Vector2 min{0, 0}, max{1, 1};
        if (m_FillImage && m_FillImage->get_type() == ImageType::Filled)
            m_FillImage->set_fillAmount(f);
        else if (IsReversed())
            SetAxisValue(min, axis, 1.0f - f);
        else
            SetAxisValue(max, axis, f);
        m_FillRect->set_anchorMin(min);
        m_FillRect->set_anchorMax(max);
    }
    if (m_HandleContainer)
    {
        Vector2 min{0, 0}, max{1, 1};
        const float p = IsReversed() ? 1.0f - f : f;
        SetAxisValue(min, axis, p);
        SetAxisValue(max, axis, p);
        m_HandleRect->set_anchorMin(min);
        m_HandleRect->set_anchorMax(max);
    }
}

void Slider::DragTo(const Ref<PointerEventRecord>& record, const Ref<Camera>& camera)
{
    Ref<RectTransform> r = m_HandleContainer.GetObject() != nullptr ? m_HandleContainer : m_FillContainer;
    if (r.GetObject() == nullptr)
        return;
    const int32_t axis = AxisIndex();
    const Rect rect = r->get_rect();
    const float size = AxisValue(rect.get_size(), axis);
    if (!(size > 0.0f))
        return;
    Vector2 point{};
    if (!RectTransformUtility::ScreenPointToLocalPoint(r.Get(), record->position, camera.Get(), point))
        return;
    const Vector2 local = point - rect.get_position();
    const float t = Mathf::Clamp01(AxisValue(local - m_Offset, axis) / size);
    set_fraction(IsReversed() ? 1.0f - t : t);
}

bool Slider::CanDrag(const Ref<PointerEventRecord>& record)
{
    return IsActive() && CanInteract() && record->button == PointerButton::Left;
}

void Slider::OnPointerPressed(const Ref<PointerEventRecord>& record)
{
    if (!CanDrag(record))
        return;
    Selectable::OnPointerPressed(record);
    m_Offset = Vector2{0, 0};
    if (m_HandleContainer &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect.Get(), record->position, record->get_enterCamera().Get()))
    {
        Vector2 local{};
        if (RectTransformUtility::ScreenPointToLocalPoint(m_HandleRect.Get(), record->position, record->get_pressCamera().Get(), local))
            m_Offset = local;
    }
    else
        DragTo(record, record->get_pressCamera());
}

void Slider::OnDragged(const Ref<PointerEventRecord>& record)
{
    if (CanDrag(record))
        DragTo(record, record->get_pressCamera());
}

void Slider::OnDragCandidate(const Ref<PointerEventRecord>& record)
{
    record->applyDragThreshold = false;
}

void Slider::OnMoved(const Ref<AxisEventRecord>& record)
{
    MoveAlongAxis(*this, record, [this](float v) { set_value(v); });
}

Ref<Selectable> Slider::TargetOnLeft() { return NavigatesAlongAxis(*this, 0) ? Selectable::TargetOnLeft() : nullptr; }
Ref<Selectable> Slider::TargetOnRight() { return NavigatesAlongAxis(*this, 0) ? Selectable::TargetOnRight() : nullptr; }
Ref<Selectable> Slider::TargetOnUp() { return NavigatesAlongAxis(*this, 1) ? Selectable::TargetOnUp() : nullptr; }
Ref<Selectable> Slider::TargetOnDown() { return NavigatesAlongAxis(*this, 1) ? Selectable::TargetOnDown() : nullptr; }

void Slider::ChangeDirection(SliderDirection direction, bool includeLayout)
{
    ChangeAxisDirection(*this, direction, includeLayout);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    CacheParts();
    ApplyValue(m_Value, false);
    LayOutParts();
}

void Slider::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    if (IsActive())
        LayOutParts();
}

void Slider::OnDidApplyAnimationProperties()
{
    m_Value = Constrain(m_Value);
    const int32_t axis = AxisIndex();
    float shown = get_fraction();
    if (m_FillContainer)
    {
        if (m_FillImage && m_FillImage->get_type() == ImageType::Filled)
            shown = m_FillImage->get_fillAmount();
        else
            shown = IsReversed() ? 1.0f - AxisValue(m_FillRect->get_anchorMin(), axis) : AxisValue(m_FillRect->get_anchorMax(), axis);
    }
    else if (m_HandleContainer)
        shown = IsReversed() ? 1.0f - AxisValue(m_HandleRect->get_anchorMin(), axis) : AxisValue(m_HandleRect->get_anchorMin(), axis);
    LayOutParts();
    if (shown != get_fraction() && m_OnValueChanged.GetObject() != nullptr)
        m_OnValueChanged->Invoke(m_Value);
}
} // namespace ZorvoEngine::UI
