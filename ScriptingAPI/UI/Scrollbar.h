#pragma once
// A selectable with a handle that slides inside its track: the value is the handle's position, the
// size its length; dragged, paged by holding the track, or moved by navigation.

#include "ScriptingAPI/UI/Slider.h"

namespace ZorvoEngine::UI
{
using ScrollbarDirection = SliderDirection;

class ScrollbarEvent : public FloatChangedEvent
{
    ZORVO_CLASS(ScrollbarEvent, FloatChangedEvent)
};

#define ZORVO_UI_SCROLLBAR_FIELDS(F)                                                             \
    F(Ref<RectTransform>, m_HandleRect, ::System::Fields::Private | UISerialized(nullptr))        \
    F(SliderDirection, m_Direction, ::System::Fields::Private | UISerialized(nullptr))            \
    F(float, m_Value, ::System::Fields::Private | UISerialized(nullptr))                          \
    F(float, m_Size, ::System::Fields::Private | UISerialized(nullptr))                           \
    F(int32_t, m_NumberOfSteps, ::System::Fields::Private | UISerialized(nullptr))                \
    F(Ref<ScrollbarEvent>, m_OnValueChanged, ::System::Fields::Private | UISerialized(nullptr))

class Scrollbar : public Selectable, public IDragStartReceiver, public IDragReceiver, public IDragCandidateReceiver, public IRebuildable
{
    ZORVO_CLASS(Scrollbar, Selectable)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_SCROLLBAR_FIELDS)

    void Ctor();
    Ref<RectTransform> get_handleRect() const { return m_HandleRect; }
    void set_handleRect(const Ref<RectTransform>& value);
    SliderDirection get_direction() const { return m_Direction; }
    void set_direction(SliderDirection value);
    float get_value() const;
    void set_value(float value) { ApplyValue(value, true); }
    float get_size() const { return m_Size; }
    // Clamped to 0..1; NaN is ignored.
    void set_size(float value);
    int32_t get_numberOfSteps() const { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    Ref<ScrollbarEvent> get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(const Ref<ScrollbarEvent>& value) { m_OnValueChanged = value; }
    float get_keyStep() const { return m_NumberOfSteps > 1 ? 1.0f / float(m_NumberOfSteps - 1) : 0.1f; }
    // NaN is ignored.
    void ApplyValue(float input, bool notify);
    void CacheTrack();
    void LayOutHandle();
    void ChangeDirection(SliderDirection direction, bool includeLayout);
    bool CanDrag(const Ref<PointerEventRecord>& record);
    void DragTo(const Ref<PointerEventRecord>& record);
    int32_t AxisIndex() const { return m_Direction == SliderDirection::LeftToRight || m_Direction == SliderDirection::RightToLeft ? 0 : 1; }
    bool IsReversed() const { return m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom; }

    void OnDragCandidate(const Ref<PointerEventRecord>& record) override;
    void OnDragStarted(const Ref<PointerEventRecord>& record) override;
    void OnDragged(const Ref<PointerEventRecord>& record) override;
    void OnPointerPressed(const Ref<PointerEventRecord>& record) override;
    void OnPointerReleased(const Ref<PointerEventRecord>& record) override;
    void OnMoved(const Ref<AxisEventRecord>& record) override;
    Ref<Selectable> TargetOnLeft() override;
    Ref<Selectable> TargetOnRight() override;
    Ref<Selectable> TargetOnUp() override;
    Ref<Selectable> TargetOnDown() override;
    void Rebuild(RebuildStage) override {}
    Ref<Transform> get_transform() override { return Component::get_transform(); }
    void OnLayoutDone() override {}
    void OnGraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;

private:
    Ref<System::IEnumerator> RepeatWhileHeld(Ref<PointerEventRecord> record);
    Ref<RectTransform> m_ContainerRect;
    Vector2 m_Offset{};
    Ref<System::IEnumerator> m_PointerDownRepeat;
    bool m_IsPointerDownAndNotDragging = false;
};
} // namespace ZorvoEngine::UI
