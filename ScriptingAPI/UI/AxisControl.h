#pragma once
// What the slider and the scroll bar share as controls that hold a value along one axis of the
// direction they run in: moves step the value along that axis, automatic navigation does not leave
// the control along it, and a change of direction can turn and mirror the control's layout.

#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/VectorAxis.h"

namespace ZorvoEngine::UI
{
// A move along the control's axis steps its value by its key step through `setValue`, unless an
// explicit target lies that way; other moves navigate as any selectable's do.
template<class Control, class SetValue>
void MoveAlongAxis(Control& control, const Ref<AxisEventRecord>& record, SetValue setValue)
{
    if (!control.IsActive() || !control.CanInteract())
    {
        control.Selectable::OnMoved(record);
        return;
    }
    const float step = control.get_keyStep();
    const float v = control.get_value();
    const bool horizontal = control.AxisIndex() == 0;
    const bool reversed = control.IsReversed();
    bool along = false;
    float increase = 1.0f;
    switch (record->get_direction())
    {
    case NavDirection::Left:
        along = horizontal && !control.TargetOnLeft();
        increase = reversed ? 1.0f : -1.0f;
        break;
    case NavDirection::Right:
        along = horizontal && !control.TargetOnRight();
        increase = reversed ? -1.0f : 1.0f;
        break;
    case NavDirection::Up:
        along = !horizontal && !control.TargetOnUp();
        increase = reversed ? -1.0f : 1.0f;
        break;
    case NavDirection::Down:
        along = !horizontal && !control.TargetOnDown();
        increase = reversed ? 1.0f : -1.0f;
        break;
    default: return;
    }
    if (along)
        setValue(increase > 0.0f ? v + step : v - step);
    else
        control.Selectable::OnMoved(record);
}

// Whether navigation may leave the control along `axis` (0 across, 1 up and down): automatic
// navigation keeps moves along the control's own axis for its value.
template<class Control>
bool NavigatesAlongAxis(const Control& control, int32_t axis)
{
    return !(control.get_navigation().m_Mode == NavigationMode::Automatic && control.AxisIndex() == axis);
}

// Sets the direction; with the layout, a change of axis swaps the control's layout axes and a
// change of sense mirrors it along the new axis.
template<class Control>
void ChangeAxisDirection(Control& control, SliderDirection direction, bool includeLayout)
{
    const int32_t oldAxis = control.AxisIndex();
    const bool oldReversed = control.IsReversed();
    control.set_direction(direction);
    if (!includeLayout)
        return;
    Ref<RectTransform> own = System::As<RectTransform>(control.get_transform());
    if (!own)
        return;
    if (control.AxisIndex() != oldAxis)
        RectTransformUtility::SwapLayoutAxes(own.Get(), true, true);
    if (control.IsReversed() != oldReversed)
        RectTransformUtility::MirrorLayoutOnAxis(own.Get(), control.AxisIndex(), true, true);
}
} // namespace ZorvoEngine::UI
