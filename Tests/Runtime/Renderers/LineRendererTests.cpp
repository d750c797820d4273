#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

namespace LineTesting
{
double gLineTestTime = 0.0;
double LineTestClock()
{
    return gLineTestTime;
}

std::vector<LineVertex> Build(LineParameters p, std::vector<Vector3f> points)
{
    std::vector<LineVertex> out(points.size() * 2);
    p.vertexOutput = reinterpret_cast<uint8_t*>(out.data());
    BuildLineStrip(p, points.data(), int(points.size()));
    return out;
}
} // namespace LineTesting
using namespace LineTesting;

TEST(LineStrip, WidthsTaperAndTheBandFacesTheCamera)
{
    LineParameters p;
    p.startWidth = 1.0f;
    p.endWidth = 0.0f;
    p.m_StartColor = ColorRGBA32(255, 0, 0, 255);
    p.m_EndColor = ColorRGBA32(0, 0, 255, 255);
    const std::vector<LineVertex> v = Build(p, {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(2, 0, -5)});
    const float halfWidths[] = {0.5f, 0.25f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(v[size_t(2 * i) + 1].position.y - v[size_t(2 * i)].position.y, 2 * halfWidths[i], 1e-6f) << i;
        EXPECT_EQ(v[size_t(2 * i)].position.x, float(i));
        EXPECT_EQ(v[size_t(2 * i)].u, float(i) / 2.0f);
        EXPECT_EQ(v[size_t(2 * i)].v, 1.0f);
        EXPECT_EQ(v[size_t(2 * i) + 1].v, 0.0f);
    }
    EXPECT_EQ(v[2].color, ColorRGBA32(128, 0, 128, 255));
    EXPECT_EQ(v[5].color, ColorRGBA32(0, 0, 255, 255));
    // Straight along the view direction the offset collapses instead of dividing by zero.
    const std::vector<LineVertex> along = Build(p, {Vector3f(0, 0, -1), Vector3f(0, 0, -2)});
    EXPECT_EQ(along[0].position, along[1].position);

    // Five colour keys: the head is key 0, the tail key 3 moved 255/256 of the way to key 4 (the
    // alpha step truncates to 0).
    const ColorRGBA32 keys[5] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                 ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                 ColorRGBA32(255, 255, 255, 0)};
    EXPECT_EQ(LookupColorKeys(keys, 0.0f), keys[0]);
    EXPECT_EQ(LookupColorKeys(keys, 1.0f).a, 0);
    EXPECT_EQ(LookupColorKeys(keys, 1.0f).r, 255);
}

TEST(LineRenderer, PointsDecideSceneMembershipAndBounds)
{
    Zorvo::GameObject& go = MakeRendererObject("Line", {ClassID_LineRenderer});
    LineRenderer& line = GetComponentOf<LineRenderer>(go);
    // A new component gets the two default points in world space.
    EXPECT_EQ(line.GetPositionCount(), 2);
    EXPECT_TRUE(line.GetUseWorldSpace());
    UpdateDirtyRenderers();
    EXPECT_TRUE(line.IsInScene());
    const Vector3f one[1] = {Vector3f(1, 1, 1)};
    line.SetPositions(one, 1);
    EXPECT_FALSE(line.IsInScene());

    // Local points follow the transform and its scale.
    const Vector3f points[2] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0)};
    line.SetPositions(points, 2);
    line.SetUseWorldSpace(false);
    line.SetWidths(4.0f, 4.0f);
    Transform& t = *static_cast<Transform*>(go.GetTransform());
    t.SetPosition(Vector3f(0, 10, 0));
    t.SetLocalScale(Vector3f(3, 3, 3));
    AABB world;
    line.GetWorldAABB(world);
    EXPECT_EQ(world.m_Center, Vector3f(3, 10, 0));
    EXPECT_EQ(world.m_Extent, Vector3f(3, 0, 0)) << "the width is not part of the bounds";
    DestroyRendererObject(go);
}

TEST(TrailRenderer, PointsAreRecordedAndExpire)
{
    SetRendererGameTimeQuery(&LineTestClock);
    gLineTestTime = 1.0;
    Zorvo::GameObject& go = MakeRendererObject("Trail", {ClassID_TrailRenderer});
    TrailRenderer& trail = GetComponentOf<TrailRenderer>(go);
    trail.SetTime(1.0f);
    trail.SetMinVertexDistance(0.5f);
    Transform& t = *static_cast<Transform*>(go.GetTransform());
    UpdateDirtyRenderers();
    EXPECT_EQ(trail.GetPointCount(), 1);
    // Short moves add nothing; a longer one adds the newest point in front.
    t.SetPosition(Vector3f(0.3f, 0, 0));
    gLineTestTime = 1.2;
    UpdateDirtyRenderers();
    EXPECT_EQ(trail.GetPointCount(), 1);
    t.SetPosition(Vector3f(1, 0, 0));
    gLineTestTime = 1.4;
    UpdateDirtyRenderers();
    ASSERT_EQ(trail.GetPointCount(), 2);
    EXPECT_EQ(trail.GetPoints().front(), Vector3f(1, 0, 0));
    EXPECT_TRUE(trail.IsArmed());
    // Bounds carry half the larger width on every side.
    EXPECT_EQ(trail.GetStoredBounds()[1].x, 1.5f);
    // Standing still: the points expire one after the other, each m_Time after it was taken.
    gLineTestTime = 2.05;
    UpdateDirtyRenderers();
    EXPECT_EQ(trail.GetPointCount(), 1);
    gLineTestTime = 2.5;
    UpdateDirtyRenderers();
    EXPECT_EQ(trail.GetPointCount(), 0);
    SetRendererGameTimeQuery(nullptr);
    DestroyRendererObject(go);
}
