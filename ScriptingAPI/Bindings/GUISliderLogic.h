#pragma once
// The event handling shared by the immediate-mode slider and the scrollbars' bodies: thumb drags,
// paging presses on the track and their repeat while the press is held.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>

namespace ZorvoEngine
{
class GUIStyle;

#define ZORVO_SLIDERDRAGSTATE_FIELDS(F)                                                            \
    F(float, dragStartPointer, ::System::Fields::Public)                                          \
    F(float, dragStartValue, ::System::Fields::Public)                                            \
    F(bool, dragging, ::System::Fields::Public)

class SliderDragState : public System::Object
{
    ZORVO_CLASS(SliderDragState, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_SLIDERDRAGSTATE_FIELDS)
    void Ctor() {}
};

// The GUI's trough timing shared with the scrollbar step buttons, and the page-scrollbar flag.
struct GUIScrollTiming
{
    static int64_t nextScrollStepTime; // ticks of 100 ns
    static int32_t scrollTroughSide;
    static int64_t NowTicks();
};

struct SliderLogic
{
    Rect position;
    float currentValue;
    float size;
    float start;
    float end;
    GUIStyle* sliderStyle;
    GUIStyle* thumbStyle;
    bool horizontal;
    int32_t id;

    // The new value for the current event.
    float HandleEvent();

    float RangeMin() const;
    float RangeMax() const;
    float ClampValue(float v) const;
    float ClampedValue() const { return ClampValue(currentValue); }
    Rect ThumbRect();
    Rect ThumbHitRect();
    float ThumbSize();
    float PixelsPerValue();

private:
    float OnPress();
    float OnDrag();
    float OnRelease();
    float OnDraw();
    float PointerOffset();
    float ThumbEnd();
    float ValueAtPointer();
    float PageStepValue();
    int32_t TroughSide();
    bool PagingAllowed();
    void BeginDrag(float v);
    SliderDragState& DragState();
    Vector2 Pointer();
};
} // namespace ZorvoEngine
