#pragma once
// A selectable that holds a value in a range and shows it by anchoring a fill and a handle; it is
// set by pressing or dragging along its axis, or by moves.

#include "ScriptingAPI/UI/Buttons.h"

namespace ZorvoEngine::UI
{
enum class SliderDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};
} // namespace ZorvoEngine::UI

ZORVO_DECLARE_ENUM(ZorvoEngine::UI::SliderDirection)

namespace ZorvoEngine::UI
{
using FloatChangedEvent = TypedZorvoEvent<float>;

class SliderEvent : public FloatChangedEvent
{
    ZORVO_CLASS(SliderEvent, FloatChangedEvent)
};

#define ZORVO_UI_SLIDER_FIELDS(F)                                                                \
    F(Ref<RectTransform>, m_FillRect, ::System::Fields::Private | UISerialized(nullptr))          \
    F(Ref<RectTransform>, m_HandleRect, ::System::Fields::Private | UISerialized(nullptr))        \
    F(SliderDirection, m_Direction, ::System::Fields::Private | UISerialized(nullptr))            \
    F(float, m_MinValue, ::System::Fields::Private | UISerialized(nullptr))                       \
    F(float, m_MaxValue, ::System::Fields::Private | UISerialized(nullptr))                       \
    F(System::Boolean, m_WholeNumbers, ::System::Fields::Private | UISerialized(nullptr))         \
    F(float, m_Value, ::System::Fields::Protected | UISerialized(nullptr))                        \
    F(Ref<SliderEvent>, m_OnValueChanged, ::System::Fields::Private | UISerialized(nullptr))

class Slider : public Selectable, public IDragReceiver, public IDragCandidateReceiver, public IRebuildable
{
    ZORVO_CLASS(Slider, Selectable)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_SLIDER_FIELDS)

    void Ctor();
    Ref<RectTransform> get_fillRectTransform() const { return m_FillRect; }
    void set_fillRectTransform(const Ref<RectTransform>& value);
    Ref<RectTransform> get_handleRectTransform() const { return m_HandleRect; }
    void set_handleRectTransform(const Ref<RectTransform>& value);
    SliderDirection get_direction() const { return m_Direction; }
    void set_direction(SliderDirection value);
    float get_minimum() const { return m_MinValue; }
    void set_minimum(float value);
    float get_maximum() const { return m_MaxValue; }
    void set_maximum(float value);
    bool get_integersOnly() const { return m_WholeNumbers; }
    void set_integersOnly(bool value);
    virtual float get_value();
    // NaN is ignored.
    virtual void set_value(float value) { ApplyValue(value, true); }
    float get_fraction();
    void set_fraction(float value);
    float get_keyStep() const { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
    Ref<SliderEvent> get_valueChanged() const { return m_OnValueChanged; }
    void set_valueChanged(const Ref<SliderEvent>& value) { m_OnValueChanged = value; }
    virtual void ApplyValue(float value, bool notify);
    void ApplyValue(float value) { ApplyValue(value, true); }
    void ChangeDirection(SliderDirection direction, bool includeLayout);
    int32_t AxisIndex() const { return m_Direction == SliderDirection::LeftToRight || m_Direction == SliderDirection::RightToLeft ? 0 : 1; }
    bool IsReversed() const { return m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom; }

    void Rebuild(RebuildStage) override {}
    Ref<Transform> get_transform() override { return Component::get_transform(); }
    void OnLayoutDone() override {}
    void OnGraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnPointerPressed(const Ref<PointerEventRecord>& record) override;
    void OnDragged(const Ref<PointerEventRecord>& record) override;
    void OnDragCandidate(const Ref<PointerEventRecord>& record) override;
    void OnMoved(const Ref<AxisEventRecord>& record) override;
    Ref<Selectable> TargetOnLeft() override;
    Ref<Selectable> TargetOnRight() override;
    Ref<Selectable> TargetOnUp() override;
    Ref<Selectable> TargetOnDown() override;
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override;

protected:
    float Constrain(float value);
    void CacheParts();
    void LayOutParts();
    void DragTo(const Ref<PointerEventRecord>& record, const Ref<Camera>& camera);
    bool CanDrag(const Ref<PointerEventRecord>& record);

    Ref<Image> m_FillImage;
    Ref<RectTransform> m_FillContainer;
    Ref<RectTransform> m_HandleContainer;
    Vector2 m_Offset{};
};
} // namespace ZorvoEngine::UI
