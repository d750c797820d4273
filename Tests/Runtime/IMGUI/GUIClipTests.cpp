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

namespace
{
// Where the projection puts a point of the clip's coordinates on a width x height target, in pixels
// from the top left.
Vector2f GUIClipTestPixel(const Matrix4x4f& projection, Vector2f p, float width, float height)
{
    const Vector4f c = projection.MultiplyVector4(Vector4f(p.x, p.y, 0.0f, 1.0f));
    return Vector2f((c.x / c.w + 1.0f) * 0.5f * width, (1.0f - c.y / c.w) * 0.5f * height);
}
} // namespace

// Drawing coordinates: a clip's origin lands at its screen position, scaled by pixels per point and
// the GUI matrix; the clip texture covers the visible rectangle.
TEST(GUIClip, RepaintProjectionAndClipTexture)
{
    GUIClipState clip;
    InputEvent event = GUIClipTestEvent(kEventRepaint, Vector2f(0, 0));
    clip.BeginPass(event);
    Vector2f at = GUIClipTestPixel(ComputeGUIClipProjection(clip, *clip.GetCurrent(), 200, 100, 1.0f), Vector2f(30, 20), 200, 100);
    EXPECT_NEAR(at.x, 30.0f, 1e-3f);
    EXPECT_NEAR(at.y, 20.0f, 1e-3f);
    clip.Push(event, Rectf(50, 10, 40, 40), Vector2f(-5, 0), Vector2f(0, 0), false);
    at = GUIClipTestPixel(ComputeGUIClipProjection(clip, *clip.GetCurrent(), 200, 100, 2.0f), Vector2f(0, 0), 200, 100);
    EXPECT_NEAR(at.x, 90.0f, 1e-3f) << "2 x (50 - 5)";
    EXPECT_NEAR(at.y, 20.0f, 1e-3f);
    const Matrix4x4f texture = ComputeGUIClipTextureMatrix(clip.GetVisibleRect());
    const Rectf& visible = clip.GetVisibleRect();
    EXPECT_NEAR(texture.MultiplyPoint3(Vector3f(visible.x, visible.y, 0)).x, 0.0625f, 1e-6f);
    EXPECT_NEAR(texture.MultiplyPoint3(Vector3f(visible.x + visible.width, visible.y + visible.height, 0)).y, 0.9375f, 1e-6f);
    // An empty clip draws nothing: every point lands on the same spot.
    clip.Push(event, Rectf(500, 0, 40, 40), Vector2f(0, 0), Vector2f(0, 0), false);
    const Matrix4x4f none = ComputeGUIClipProjection(clip, *clip.GetCurrent(), 200, 100, 1.0f);
    const Vector2f a = GUIClipTestPixel(none, Vector2f(0, 0), 200, 100), b = GUIClipTestPixel(none, Vector2f(10, 10), 200, 100);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}
