#include <gtest/gtest.h>

#include "Runtime/IMGUI/EventQueue.h"

namespace
{
InputEvent EventQueueTestEvent(int64_t type, float x, const char* command = "")
{
    InputEvent e;
    e.type = type;
    e.mousePosition = Vector2f(x, 0.0f);
    e.commandName = command;
    return e;
}
} // namespace

// Ignored and context-click events never enter the queue; everything else is kept in order.
TEST(EventQueueTest, AddDropsIgnoreAndContextClick)
{
    EventQueue queue;
    for (int64_t type : {kEventMouseDown, kEventIgnore, kEventKeyDown, kEventContextClick, kEventUsed})
        queue.Add(EventQueueTestEvent(type, float(type)));
    ASSERT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.Get(0).type, kEventMouseDown);
    EXPECT_EQ(queue.Get(1).type, kEventKeyDown);
    EXPECT_EQ(queue.Get(2).type, kEventUsed);
}

// Pop hands out the oldest event with its own copy of the command text; an empty queue leaves out alone.
TEST(EventQueueTest, PopCopiesOutOldestAndEmptyLeavesOutUntouched)
{
    EventQueue queue;
    InputEvent out = EventQueueTestEvent(kEventRepaint, 42.0f, "keep");
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_EQ(out.type, kEventRepaint);
    EXPECT_EQ(out.mousePosition.x, 42.0f);
    EXPECT_EQ(out.commandName, "keep");

    {
        InputEvent source = EventQueueTestEvent(kEventExecuteCommand, 1.0f, "Copy");
        queue.Add(source);
        source.commandName = "changed";
    }
    queue.Add(EventQueueTestEvent(kEventKeyUp, 2.0f));
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out.type, kEventExecuteCommand);
    EXPECT_EQ(out.commandName, "Copy");
    EXPECT_EQ(queue.GetCount(), 1);
    queue.Clear();
    EXPECT_EQ(out.commandName, "Copy") << "the handed-out copy outlives the queued event";
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_FALSE(queue.Pop(out));
}

// Removing from the highest index down keeps the order of what stays; indices outside change nothing.
TEST(EventQueueTest, RemoveAtKeepsOrder)
{
    EventQueue queue;
    for (int i = 0; i < 5; ++i)
        queue.Add(EventQueueTestEvent(kEventMouseDrag, float(i)));
    queue.RemoveAt(3);
    queue.RemoveAt(1);
    queue.RemoveAt(-1);
    queue.RemoveAt(3);
    ASSERT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.Get(0).mousePosition.x, 0.0f);
    EXPECT_EQ(queue.Get(1).mousePosition.x, 2.0f);
    EXPECT_EQ(queue.Get(2).mousePosition.x, 4.0f);
}

// The engine's queue is made on first use and can be freed with events still in it.
TEST(EventQueueTest, EngineQueueLifetime)
{
    EventQueue& queue = GetEventQueue();
    EXPECT_EQ(&queue, &GetEventQueue());
    queue.Add(EventQueueTestEvent(kEventMouseDown, 1.0f, "left"));
    SetGUIEventQueue(&queue);
    DestroyEventQueue();
    EXPECT_EQ(GetGUIEventQueue(), nullptr) << "the GUI no longer reads a freed queue";
    EXPECT_EQ(GetEventQueue().GetCount(), 0);
    DestroyEventQueue();
}
