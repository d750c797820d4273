#pragma once
// The touch-driven mouse: after the touches of a frame are published, the first three touches hold
// mouse buttons 0 to 2 (while the input manager simulates the mouse with touches), the average
// touch position becomes the mouse position and its change the mouse delta, and the GUI's event
// queue receives the matching move, drag, down and up events.

#include <cstdint>

struct TouchState;
using TouchRecord = TouchState;
class InputManager;
class EventQueue;

class TouchMouseEmulation
{
public:
    // One frame: the touch records published for it, the screen height in pixels (GUI positions
    // run top-down).
    void Update(const TouchRecord* touches, unsigned count, InputManager& input, float screenHeight, EventQueue& queue);
    void Reset();

private:
    unsigned m_PreviousActive = 0;
    bool m_Pressed[2] = {};
    float m_PreviousX = 0.0f;
    float m_PreviousY = 0.0f;
};

// The shell's one emulation, fed from the published touches at the end of each touch update.
TouchMouseEmulation& GetTouchMouseEmulation();
