#pragma once
// The engine's one queue of input events: the input side adds, the GUI's event step and scripts
// consume, and the frame empties it once it is over.

#include "Runtime/IMGUI/InputEvent.h"

#include <deque>

class EventQueue final : public GUIEventQueue
{
public:
    // Appends a copy; ignored (11) and context-click (16) events are never queued.
    void Add(const InputEvent& event);
    // Copies the oldest event into out and removes it; false (out untouched) when empty.
    bool Pop(InputEvent& out);
    int GetCount() const override { return int(m_Events.size()); }
    // 0 = oldest; index must be below the count.
    const InputEvent& Get(int index) const override { return m_Events[size_t(index)]; }
    // Removes one event, keeping the order of the others; an index outside the queue changes nothing.
    void RemoveAt(int index) override;
    void Clear() { m_Events.clear(); }

private:
    std::deque<InputEvent> m_Events;
};

// The queue, created on first use.
EventQueue& GetEventQueue();
// Frees the queue and every event still in it (shutdown); the next GetEventQueue makes a new one.
void DestroyEventQueue();
