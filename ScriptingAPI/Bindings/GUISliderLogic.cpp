#include "ScriptingAPI/Bindings/GUISliderLogic.h"

#include "Runtime/IMGUI/InputEvent.h"

#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <algorithm>
#include <chrono>

namespace ZorvoEngine
{
using System::Ref;

ZORVO_DEFINE_CLASS_IN(SliderDragState, "ZorvoEngine.dll", "ZorvoEngine", "SliderDragState")
{
    ZORVO_FIELDS(ZORVO_SLIDERDRAGSTATE_FIELDS)
    ZORVO_CTOR()
}

int64_t GUIScrollTiming::nextScrollStepTime = 0;
int32_t GUIScrollTiming::scrollTroughSide = 0;

int64_t GUIScrollTiming::NowTicks()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

namespace
{
bool SliderRectContains(const Rect& r, Vector2 p)
{
    return r.m_XMin <= p.x && p.x < r.m_XMin + r.m_Width && r.m_YMin <= p.y && p.y < r.m_YMin + r.m_Height;
}

void SliderSetChanged() { ZORVO_ICALL(void(int32_t), "ZorvoEngine.GUI::set_changed(System.Boolean)")(1); }

bool SliderUsePageScrollbars() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.GUI::get_usePageScrollbars()")() != 0; }

constexpr int64_t kSliderTicksPerMillisecond = 10000;
} // namespace

Vector2 SliderLogic::Pointer() { return Event::get_current()->get_mousePosition(); }

SliderDragState& SliderLogic::DragState()
{
    Ref<System::Object> state = GUIUtility::FetchStateObject(SliderDragState::StaticClass(), id);
    return *static_cast<SliderDragState*>(state.Get());
}

float SliderLogic::RangeMin() const { return std::min(start, end); }
float SliderLogic::RangeMax() const { return std::max(start, end) - size; }
float SliderLogic::ClampValue(float v) const
{
    if (v < RangeMin())
        return RangeMin();
    if (v > RangeMax())
        return RangeMax();
    return v;
}

float SliderLogic::HandleEvent()
{
    if (sliderStyle == nullptr || thumbStyle == nullptr)
        return currentValue;
    switch (Event::get_current()->GetTypeForControl(id))
    {
    case kEventMouseDown: return OnPress();
    case kEventMouseUp: return OnRelease();
    case kEventMouseDrag: return OnDrag();
    case kEventRepaint: return OnDraw();
    default: return currentValue;
    }
}

float SliderLogic::OnPress()
{
    if (!SliderRectContains(position, Pointer()) || start == end)
        return currentValue;
    GUIScrollTiming::scrollTroughSide = 0;
    GUIUtility::set_hotControl(id);
    Event::get_current()->Use();
    if (SliderRectContains(ThumbHitRect(), Pointer()))
    {
        BeginDrag(ClampedValue());
        return currentValue;
    }
    SliderSetChanged();
    if (PagingAllowed())
    {
        DragState().dragging = false;
        GUIScrollTiming::nextScrollStepTime = GUIScrollTiming::NowTicks() + 250 * kSliderTicksPerMillisecond;
        GUIScrollTiming::scrollTroughSide = TroughSide();
        return PageStepValue();
    }
    const float v = ValueAtPointer();
    BeginDrag(v);
    return ClampValue(v);
}

float SliderLogic::OnDrag()
{
    if (GUIUtility::get_hotControl() != id)
        return currentValue;
    SliderDragState& drag = DragState();
    if (!drag.dragging)
        return currentValue;
    SliderSetChanged();
    Event::get_current()->Use();
    return ClampValue(drag.dragStartValue + (PointerOffset() - drag.dragStartPointer) / PixelsPerValue());
}

float SliderLogic::OnRelease()
{
    if (GUIUtility::get_hotControl() == id)
    {
        Event::get_current()->Use();
        GUIUtility::set_hotControl(0);
    }
    return currentValue;
}

float SliderLogic::OnDraw()
{
    GUIContent* none = GUIContent::get_none().Get();
    sliderStyle->Draw(position, none, id, false);
    if (start != end)
        thumbStyle->Draw(ThumbRect(), none, id, false);
    if (GUIUtility::get_hotControl() != id || !SliderRectContains(position, Pointer()) || start == end)
        return currentValue;
    if (SliderRectContains(ThumbRect(), Pointer()))
    {
        if (GUIScrollTiming::scrollTroughSide != 0)
            GUIUtility::set_hotControl(0);
        return currentValue;
    }
    const int64_t now = GUIScrollTiming::NowTicks();
    if (now < GUIScrollTiming::nextScrollStepTime)
        return currentValue;
    if (TroughSide() != GUIScrollTiming::scrollTroughSide)
        return currentValue;
    GUIScrollTiming::nextScrollStepTime = now + 30 * kSliderTicksPerMillisecond;
    if (PagingAllowed())
    {
        DragState().dragging = false;
        SliderSetChanged();
        return PageStepValue();
    }
    return ClampedValue();
}

float SliderLogic::ThumbSize()
{
    const float fixed = horizontal ? thumbStyle->get_fixedWidth() : thumbStyle->get_fixedHeight();
    if (fixed != 0.0f)
        return fixed;
    Ref<RectOffset> padding = thumbStyle->get_padding();
    return float(horizontal ? padding->get_horizontal() : padding->get_vertical());
}

float SliderLogic::PixelsPerValue()
{
    Ref<RectOffset> pad = sliderStyle->get_padding();
    const float extent = horizontal ? position.m_Width - float(pad->get_horizontal()) : position.m_Height - float(pad->get_vertical());
    return (extent - ThumbSize()) / (end - start);
}

Rect SliderLogic::ThumbRect()
{
    Ref<RectOffset> pad = sliderStyle->get_padding();
    const float r = PixelsPerValue(), v = ClampedValue(), thumb = ThumbSize();
    const float left = float(pad->get_left()), right = float(pad->get_right()), top = float(pad->get_top()), bottom = float(pad->get_bottom());
    if (horizontal)
    {
        if (start < end)
            return Rect::Make(position.m_XMin + left + (v - start) * r, position.m_YMin + top, size * r + thumb,
                              position.m_Height - top - bottom);
        return Rect::Make(position.m_XMin + left + (v + size - start) * r, position.m_YMin, thumb - size * r, position.m_Height);
    }
    if (start < end)
        return Rect::Make(position.m_XMin + left, position.m_YMin + top + (v - start) * r, position.m_Width - left - right,
                          size * r + thumb);
    return Rect::Make(position.m_XMin + left, position.m_YMin + top + (v + size - start) * r, position.m_Width - left - right,
                      thumb - size * r);
}

Rect SliderLogic::ThumbHitRect()
{
    Rect r = ThumbRect();
    if (r.m_Width < 12.0f)
    {
        r.m_XMin -= (12.0f - r.m_Width) / 2.0f;
        r.m_Width = 12.0f;
    }
    if (r.m_Height < 12.0f)
    {
        r.m_YMin -= (12.0f - r.m_Height) / 2.0f;
        r.m_Height = 12.0f;
    }
    return r;
}

float SliderLogic::PointerOffset()
{
    const Vector2 p = Pointer();
    return horizontal ? p.x - position.m_XMin : p.y - position.m_YMin;
}

float SliderLogic::ThumbEnd()
{
    const Rect t = ThumbRect();
    return horizontal ? t.m_XMin + t.m_Width - position.m_XMin : t.m_YMin + t.m_Height - position.m_YMin;
}

float SliderLogic::ValueAtPointer()
{
    const Rect t = ThumbRect();
    const float extent = horizontal ? t.m_Width : t.m_Height;
    return (PointerOffset() - extent * 0.5f) / PixelsPerValue() + start - size * 0.5f;
}

bool SliderLogic::PagingAllowed() { return size != 0.0f && SliderUsePageScrollbars(); }

int32_t SliderLogic::TroughSide()
{
    const Rect t = ThumbRect();
    const Vector2 p = Pointer();
    return (horizontal ? p.x > t.m_XMin : p.y > t.m_YMin) ? 1 : -1;
}

float SliderLogic::PageStepValue()
{
    const float d = start > end ? -1.0f : 1.0f;
    const float step = d * size * 0.9f;
    return ClampValue(PointerOffset() > ThumbEnd() ? currentValue + step : currentValue - step);
}

void SliderLogic::BeginDrag(float v)
{
    SliderDragState& drag = DragState();
    drag.dragStartPointer = PointerOffset();
    drag.dragStartValue = v;
    drag.dragging = true;
}
} // namespace ZorvoEngine
