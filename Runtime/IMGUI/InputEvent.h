#pragma once
// The input event as the immediate-mode GUI and the engine's event queue share it, and the queue as
// the GUI reads it.

#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <string>

enum GUIEventType : int64_t
{
    kEventMouseDown = 0,
    kEventMouseUp = 1,
    kEventMouseMove = 2,
    kEventMouseDrag = 3,
    kEventKeyDown = 4,
    kEventKeyUp = 5,
    kEventScrollWheel = 6,
    kEventRepaint = 7,
    kEventLayout = 8,
    kEventDragUpdated = 9,
    kEventDragPerform = 10,
    kEventIgnore = 11,
    kEventUsed = 12,
    kEventValidateCommand = 13,
    kEventExecuteCommand = 14,
    kEventDragExited = 15,
    kEventContextClick = 16
};

enum GUIEventModifiers : int32_t
{
    kEventModifierShift = 1
};

struct InputEvent
{
    int64_t type = kEventIgnore;
    Vector2f mousePosition = Vector2f(0.0f, 0.0f);
    Vector2f delta = Vector2f(0.0f, 0.0f);
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    std::string commandName; // empty for none

    void Use() { type = kEventUsed; }
};

// The engine's queue of input events, oldest first; the input side installs it.
class GUIEventQueue
{
public:
    virtual ~GUIEventQueue() = default;
    virtual int GetCount() const = 0;
    virtual const InputEvent& Get(int index) const = 0;
    virtual void RemoveAt(int index) = 0;
};
void SetGUIEventQueue(GUIEventQueue* queue);
GUIEventQueue* GetGUIEventQueue();
