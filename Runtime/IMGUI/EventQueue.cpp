#include "Runtime/IMGUI/EventQueue.h"

#include "Runtime/Memory/MemoryManager.h"

namespace
{
EventQueue* gEngineEventQueue = nullptr;
}

void EventQueue::Add(const InputEvent& event)
{
    if (event.type == kEventIgnore || event.type == kEventContextClick)
        return;
    m_Events.push_back(event);
}

bool EventQueue::Pop(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void EventQueue::RemoveAt(int index)
{
    if (index < 0 || size_t(index) >= m_Events.size())
        return;
    m_Events.erase(m_Events.begin() + index);
}

EventQueue& GetEventQueue()
{
    if (gEngineEventQueue == nullptr)
        gEngineEventQueue = ZORVO_NEW(EventQueue, kMemInput)();
    return *gEngineEventQueue;
}

void DestroyEventQueue()
{
    if (gEngineEventQueue == nullptr)
        return;
    if (GetGUIEventQueue() == gEngineEventQueue)
        SetGUIEventQueue(nullptr);
    ZORVO_DELETE(gEngineEventQueue, kMemInput);
    gEngineEventQueue = nullptr;
}
