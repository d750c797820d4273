#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Tests/Support/LogCapture.h"

namespace
{
InputEvent GUIClipTestEvent(int64_t type, Vector2f mouse, Vector2f delta = Vector2f(0, 0))
{
    InputEvent event;
    event.type = type;
    event.mousePosition = mouse;
    event.delta = delta;
    return event;
}
} // namespace

TEST(GUIClip, PushedRectanglesAreCutByTheirParent)
{
    GUIClipState clip;
    InputEvent event = GUIClipTestEvent(kEventMouseDown, Vector2f(60, 60), Vector2f(4, 0));
    clip.BeginPass(event);
    EXPECT_FLOAT_EQ(event.mousePosition.x, 60.0f) << "the screen entry's coordinates are the screen's";
    clip.Push(event, Rectf(50, 50, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_FLOAT_EQ(event.mousePosition.x, 10.0f);
    EXPECT_TRUE(clip.IsMouseInside());
    // Partly left of the parent: starts at the parent's edge, the cut goes into the scroll.
    clip.Push(event, Rectf(-20, 0, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    const GUIClipEntry& cut = *clip.GetCurrent();
    EXPECT_FLOAT_EQ(cut.physicalRect.x, 50.0f);
    EXPECT_FLOAT_EQ(cut.physicalRect.width, 30.0f);
    EXPECT_FLOAT_EQ(cut.scrollOffset.x, -20.0f);
    EXPECT_FLOAT_EQ(event.mousePosition.x, 30.0f) << "contents stay in place on screen";
    EXPECT_FLOAT_EQ(event.delta.x, 4.0f);
    clip.Pop(event);
    // Entirely outside: empty, and the mouse is never inside.
    clip.Push(event, Rectf(500, 0, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_FLOAT_EQ(clip.GetCurrent()->physicalRect.width, 0.0f);
    EXPECT_FALSE(clip.IsMouseInside());
    clip.Pop(event);
    clip.Pop(event);
    clip.EndPass(event);
    EXPECT_FLOAT_EQ(event.mousePosition.x, 60.0f) << "absolute values given back";
    EXPECT_FLOAT_EQ(event.delta.x, 4.0f);
}

TEST(GUIClip, UnbalancedStacksAndBadMatricesAreReported)
{
    LogCapture log;
    GUIClipState clip;
    InputEvent event = GUIClipTestEvent(kEventRepaint, Vector2f(0, 0));
    clip.BeginPass(event);
    clip.Pop(event);
    EXPECT_TRUE(log.Contains("Invalid GUIClip stack popping"));
    EXPECT_EQ(clip.GetCount(), 1u) << "the screen entry stays";
    clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    clip.Pop(event);
    clip.EndPass(event);
    EXPECT_TRUE(log.Contains("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)"));

    Matrix4x4f flat(Matrix4x4f::kIdentity);
    flat.SetScale(Vector3f(2, 2, 0));
    clip.BeginPass(event);
    clip.SetMatrix(event, flat);
    EXPECT_TRUE(log.Contains("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?"));
    EXPECT_FLOAT_EQ(clip.GetMatrix().Get(0, 0), 1.0f);
    Matrix4x4f twice(Matrix4x4f::kIdentity);
    twice.SetScale(Vector3f(2, 2, 1));
    event.mousePosition = Vector2f(0, 0);
    clip.SetMatrix(event, twice);
    EXPECT_FLOAT_EQ(clip.Unclip(Vector2f(40, 20)).x, 20.0f);
}

TEST(GUIClip, ScrollWheelKeepsItsDelta)
{
    GUIClipState clip;
    InputEvent wheel = GUIClipTestEvent(kEventScrollWheel, Vector2f(10, 10), Vector2f(0, 3));
    clip.BeginPass(wheel);
    Matrix4x4f twice(Matrix4x4f::kIdentity);
    twice.SetScale(Vector3f(2, 2, 1));
    clip.SetMatrix(wheel, twice);
    EXPECT_FLOAT_EQ(wheel.delta.y, 3.0f);
    InputEvent drag = GUIClipTestEvent(kEventMouseDrag, Vector2f(10, 10), Vector2f(0, 4));
    clip.BeginPass(drag);
    clip.SetMatrix(drag, twice);
    EXPECT_FLOAT_EQ(drag.delta.y, 2.0f) << "converted into the matrix's coordinates";
}
