#include "Classes/Engine/TouchMouseEmulation.h"

#include "Classes/Zorvo/TouchInput.h"
#include "Runtime/IMGUI/EventQueue.h"
#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int32_t kTouchMousePhaseEnded = 3;
constexpr int32_t kTouchMousePhaseCancelled = 4;

bool TouchMouseIsActive(const TouchRecord& touch)
{
    return touch.phase != kTouchMousePhaseEnded && touch.phase != kTouchMousePhaseCancelled;
}
} // namespace

void TouchMouseEmulation::Update(const TouchRecord* touches, unsigned count, InputManager& input, float screenHeight,
                                 EventQueue& queue)
{
    unsigned active = 0;
    for (unsigned i = 0; i < count; ++i)
        active += TouchMouseIsActive(touches[i]) ? 1 : 0;

    // Buttons 0-2 follow the number of touches down; a button is only written while it is down or
    // was down the frame before, so that a real mouse's buttons are left alone otherwise.
    bool pressedNow[3];
    for (unsigned i = 0; i < 3; ++i)
    {
        pressedNow[i] = active > i;
        if (input.GetSimulateMouseWithTouches() && (pressedNow[i] || i < m_PreviousActive))
            input.ApplyKeyTransition(kMouseButtonKeyCode + int(i), pressedNow[i]);
    }
    m_PreviousActive = active;

    if (count > 0)
    {
        float x = 0.0f, y = 0.0f;
        for (unsigned i = 0; i < count; ++i)
            x += touches[i].positionX, y += touches[i].positionY;
        x /= float(count);
        y /= float(count);
        input.SetMousePosition(x, y);
        input.SetMouseDelta(x - m_PreviousX, y - m_PreviousY);
        m_PreviousX = x;
        m_PreviousY = y;
    }

    InputEvent base;
    base.mousePosition = Vector2f(input.GetMousePositionX(), screenHeight - input.GetMousePositionY());
    base.delta = Vector2f(input.GetMouseDeltaX(), input.GetMouseDeltaY());
    base.pressure = 1.0f;
    base.clickCount = 1;
    for (unsigned i = 0; i < active && i < count; ++i)
        base.clickCount = std::max(base.clickCount, touches[i].tapCount);

    const float dx = input.GetMouseDeltaX(), dy = input.GetMouseDeltaY();
    if (dx * dx + dy * dy > 1e-6f)
    {
        InputEvent move = base;
        move.type = kEventMouseMove;
        move.button = 0;
        if (pressedNow[0] && m_Pressed[0])
            move.type = kEventMouseDrag;
        if (pressedNow[1] && m_Pressed[1])
            move.type = kEventMouseDrag, move.button = 1;
        queue.Add(move);
    }

    for (int button = 0; button < 2; ++button)
    {
        if (pressedNow[button] == m_Pressed[button])
            continue;
        InputEvent change = base;
        change.type = pressedNow[button] ? kEventMouseDown : kEventMouseUp;
        change.button = button;
        queue.Add(change);
        if (!pressedNow[button])
        {
            // After a release the pointer is nowhere: controls under the last position lose their
            // hover.
            InputEvent away;
            away.type = kEventMouseUp;
            away.mousePosition = Vector2f(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
            queue.Add(away);
        }
        m_Pressed[button] = pressedNow[button];
    }
}

void TouchMouseEmulation::Reset() { *this = TouchMouseEmulation(); }

TouchMouseEmulation& GetTouchMouseEmulation()
{
    static TouchMouseEmulation emulation;
    return emulation;
}
