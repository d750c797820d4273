#include "Tests/Runtime/Math/MathTestHelpers.h"

#include <cmath>
#include <limits>

#include "Runtime/Geometry/Culling.h"
#include "Runtime/Geometry/Segment2D.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Geometry/RendererBounds.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

AABB Box(float cx, float cy, float cz, float ex, float ey, float ez)
{
    return AABB(Vector3f(cx, cy, cz), Vector3f(ex, ey, ez));
}

// Six inward planes of the box [-1, 1]^3.
void UnitCubePlanes(Plane planes[6])
{
    planes[0] = Plane(1, 0, 0, 1);
    planes[1] = Plane(-1, 0, 0, 1);
    planes[2] = Plane(0, 1, 0, 1);
    planes[3] = Plane(0, -1, 0, 1);
    planes[4] = Plane(0, 0, 1, 1);
    planes[5] = Plane(0, 0, -1, 1);
}
}

TEST(BoxTest, TouchingBoxes)
{
    const AABB a = Box(0, 0, 0, 1, 1, 1);
    const AABB b = Box(2, 0.5f, 0, 1, 1, 1);
    EXPECT_TRUE(IntersectAABBAABB(a, b));
    EXPECT_FALSE(IntersectAABBAABBExclusive(a, b));
    EXPECT_TRUE(IntersectMinMaxAABB(MinMaxAABB(a), MinMaxAABB(b)));

    MinMaxAABB overlap;
    ASSERT_TRUE(IntersectionMinMaxAABB(MinMaxAABB(a), MinMaxAABB(b), overlap));
    ExpectVectorNear(Vector3f(1, -0.5f, -1), overlap.m_Min);
    ExpectVectorNear(Vector3f(1, 1, 1), overlap.m_Max);

    const AABB apart = Box(2.5f, 0, 0, 1, 1, 1);
    EXPECT_FALSE(IntersectAABBAABB(a, apart));
    EXPECT_FALSE(IntersectMinMaxAABB(MinMaxAABB(a), MinMaxAABB(apart)));
    EXPECT_FALSE(IntersectionMinMaxAABB(MinMaxAABB(a), MinMaxAABB(apart), overlap));

    const AABB list[2] = {apart, Box(0, 5, 0, 1, 1, 1)};
    EXPECT_FALSE(IntersectAnyAABB(MinMaxAABB(a), list, 2));
    // A reversed min/max box still converts to a positive half size.
    EXPECT_TRUE(IntersectAnyAABB(MinMaxAABB(Vector3f(1, 6, 1), Vector3f(-1, 4, -1)), list, 2));
}

TEST(BoxTest, DistanceContainmentAndCorners)
{
    const AABB box = Box(1, 1, 1, 1, 2, 3);
    EXPECT_EQ(0.0f, CalculateSqrDistance(Vector3f(1.5f, 0, 3), box));
    EXPECT_EQ(4.0f + 9.0f, CalculateSqrDistance(Vector3f(4, -4, 1), box));
    EXPECT_TRUE(box.IsInside(Vector3f(2, 3, 4)));
    EXPECT_FALSE(box.IsInside(Vector3f(2, 3, 4.01f)));
    EXPECT_TRUE(IsContainedInAABB(Box(1, 1, 1, 1, 1, 1), box));
    EXPECT_FALSE(IsContainedInAABB(Box(1, 1, 1, 1.5f, 1, 1), box));

    Vector3f v[8];
    box.GetVertices(v);
    ExpectVectorNear(Vector3f(0, -1, -2), v[0]);
    ExpectVectorNear(Vector3f(2, -1, -2), v[1]);
    ExpectVectorNear(Vector3f(0, 3, -2), v[2]);
    ExpectVectorNear(Vector3f(2, 3, 4), v[7]);

    MinMaxAABB(box).GetVertices(v);
    ExpectVectorNear(Vector3f(2, 3, -2), v[2]);
    ExpectVectorNear(Vector3f(0, 3, -2), v[3]);
    ExpectVectorNear(Vector3f(0, 3, 4), v[7]);

    const BoxEntry entries[2] = {{7, Vector3f(0, 0, 0), Vector3f(1, 1, 1)}, {9, Vector3f(-1, 2, 0), Vector3f(0, 3, 5)}};
    const MinMaxAABB bounds = CalculateBoundsOfBoxEntries(entries, 2);
    ExpectVectorNear(Vector3f(-1, 0, 0), bounds.m_Min);
    ExpectVectorNear(Vector3f(1, 3, 5), bounds.m_Max);
    const MinMaxAABB empty = CalculateBoundsOfBoxEntries(entries, 0);
    EXPECT_EQ(kInf, empty.m_Min.x);
    EXPECT_EQ(-kInf, empty.m_Max.z);
}

TEST(BoxTest, TransformsAgreeWithTheCornerBox)
{
    const AABB box = Box(1, 2, 3, 0.5f, 1, 2);
    const Quaternionf q = Normalize(Quaternionf(0.2f, 0.5f, -0.3f, 0.8f));
    const Vector3f pos(4, -1, 2);

    AABB fast, slow, byMatrix;
    TransformAABB(box, pos, q, fast);
    Matrix4x4f m;
    m.SetTR(pos, q);
    TransformAABBSlow(box, m, slow);
    TransformAABBByMatrix(box, m, byMatrix);
    ExpectVectorNear(slow.m_Center, fast.m_Center, 1e-5f);
    ExpectVectorNear(slow.m_Extent, fast.m_Extent, 1e-5f);
    ExpectVectorNear(fast.m_Center, byMatrix.m_Center, 1e-6f);
    ExpectVectorNear(fast.m_Extent, byMatrix.m_Extent, 1e-6f);

    AABB back;
    InverseTransformAABB(fast, pos, q, back);
    ExpectVectorNear(box.m_Center, back.m_Center, 1e-5f);

    MinMaxAABB mm;
    TransformMinMaxAABBSlow(MinMaxAABB(box), m, mm);
    ExpectVectorNear(slow.GetMin(), mm.m_Min, 1e-5f);
}

TEST(PlaneCullingTest, TouchingBoxIntersectsInEveryForm)
{
    Plane planes[6];
    UnitCubePlanes(planes);
    // Nearest corner exactly on the plane x = -1, from behind.
    const AABB touching = Box(-2, 0, 0, 1, 1, 1);
    const AABB behind = Box(-2.5f, 0, 0, 1, 1, 1);
    EXPECT_TRUE(IntersectAABBPlaneBounds(touching, planes, 6));
    EXPECT_TRUE(IntersectAABBFrustumFull(touching, planes));
    EXPECT_FALSE(IntersectAABBFrustumFull(behind, planes));
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(behind, planes, 0));
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(behind, planes, 0x3E));
    EXPECT_FALSE(IntersectAABBPlaneBoundsMasked(behind, planes, 0x01));

    float optimized[24 * 4];
    const int rounded = PrepareOptimizedPlanes(planes, 6, optimized);
    ASSERT_EQ(8, rounded);
    // The incomplete group repeats the last plane.
    EXPECT_EQ(-1.0f, optimized[16 + 8 + 3]);
    EXPECT_EQ(1.0f, optimized[16 + 12 + 3]);
    EXPECT_TRUE(IntersectAABBOptimizedPlanes(touching, optimized, rounded));
    EXPECT_FALSE(IntersectAABBOptimizedPlanes(behind, optimized, rounded));

    EXPECT_TRUE(IntersectSphereOptimizedPlanes(Vector4f(0, 3, 0, 2), optimized, rounded));
    EXPECT_FALSE(IntersectSphereOptimizedPlanes(Vector4f(0, 3.5f, 0, 2), optimized, rounded));
}

TEST(PlaneCullingTest, OptimizedPlanesMatchTheScalarTest)
{
    Plane planes[5] = {Plane(Normalize(Vector3f(1, 0.2f, 0)), 3), Plane(Normalize(Vector3f(-1, 0.3f, 0.1f)), 3),
        Plane(Normalize(Vector3f(0.1f, 1, 0)), 2), Plane(Normalize(Vector3f(0, -1, 0.4f)), 2), Plane(0, 0, -1, 10)};
    float optimized[32];
    const int rounded = PrepareOptimizedPlanes(planes, 5, optimized);
    for (float x = -6; x <= 6; x += 0.75f)
        for (float y = -5; y <= 5; y += 0.75f)
            for (float z = -2; z <= 14; z += 1.5f)
            {
                const AABB box = Box(x, y, z, 0.5f, 0.25f, 1);
                EXPECT_EQ(IntersectAABBPlaneBounds(box, planes, 5), IntersectAABBOptimizedPlanes(box, optimized, rounded));
            }
}

TEST(PlaneCullingTest, DistanceOutsidePlanes)
{
    Plane planes[6];
    UnitCubePlanes(planes);
    EXPECT_EQ(0.0f, DistanceOutsidePlanes(Vector3f(0.5f, 0, 0), planes, 6));
    EXPECT_FLOAT_EQ(2.0f, DistanceOutsidePlanes(Vector3f(3, 0, 0), planes, 6));
    // Behind two planes: the smaller distance.
    EXPECT_FLOAT_EQ(1.0f, DistanceOutsidePlanes(Vector3f(3, 2, 0), planes, 6));
}

TEST(RayTest, RayAgainstBox)
{
    const AABB box = Box(0, 0, 0, 1, 1, 1);
    float enter = 0, exit = 0;
    ASSERT_TRUE(IntersectRayAABB(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), box, &enter, &exit));
    EXPECT_FLOAT_EQ(-1.0f, enter);
    EXPECT_FLOAT_EQ(1.0f, exit);

    ASSERT_TRUE(IntersectRayAABB(Ray(Vector3f(-5, 0.5f, 0), Vector3f(2, 0, 0)), box, &enter, &exit));
    EXPECT_FLOAT_EQ(2.0f, enter);
    EXPECT_FLOAT_EQ(3.0f, exit);

    EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(-5, 0, 0), Vector3f(-1, 0, 0)), box));
    EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(-5, 2, 0), Vector3f(1, 0, 0)), box));
    // Zero direction components outside their slab miss.
    EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(-5, 0, 1.5f), Vector3f(1, 0, 0)), box));
}

TEST(RayTest, RayAgainstTriangleAndPlane)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    float t = 0;
    ASSERT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, -1)), a, b, c, &t));
    EXPECT_FLOAT_EQ(2.0f, t);
    // From the back side.
    ASSERT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, -3), Vector3f(0, 0, 1)), a, b, c, &t));
    EXPECT_FLOAT_EQ(3.0f, t);
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.75f, 0.75f, 2), Vector3f(0, 0, -1)), a, b, c, &t));
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, 1)), a, b, c, &t));
    // In the triangle's plane.
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(-1, 0.25f, 0), Vector3f(1, 0, 0)), a, b, c, &t));

    const Plane plane(0, 1, 0, -2); // y = 2
    t = -1;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(5, 2, 0), Vector3f(0, 1, 0)), plane, &t));
    EXPECT_EQ(0.0f, t);
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(0, 0.5f, 0)), plane, &t));
    EXPECT_FLOAT_EQ(4.0f, t);
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), plane, &t));

    Vector3f hit;
    ASSERT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 4, 0), plane, &hit));
    ExpectVectorNear(Vector3f(0, 2, 0), hit);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 1, 0), plane, &hit));

    EXPECT_FLOAT_EQ(0.5f, TriangleArea3D(a, b, c));
}

TEST(SphereTest, SphereAgainstBoxesInTheirOwnSpace)
{
    const AABB box = Box(0, 0, 0, 1, 1, 1);
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(1.5f, 0, 0), 0.6f)));
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(1.5f, 0, 0), 0.5f)));

    struct Case
    {
        Vector3f axes[3];
        int type;
        Sphere sphere;
        bool expected;
    } cases[] = {
        // Rotation only: the box spans [9, 11] along world x.
        {{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}, 0, Sphere(Vector3f(12.4f, 0, 0), 1.5f), true},
        {{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}, 0, Sphere(Vector3f(12.6f, 0, 0), 1.5f), false},
        // Uniform scale 2: half size 2 around x = 10.
        {{Vector3f(0, 2, 0), Vector3f(-2, 0, 0), Vector3f(0, 0, 2)}, 1, Sphere(Vector3f(13.4f, 0, 0), 1.5f), true},
        {{Vector3f(0, 2, 0), Vector3f(-2, 0, 0), Vector3f(0, 0, 2)}, 1, Sphere(Vector3f(13.6f, 0, 0), 1.5f), false},
        // Non-uniform scale (3, 1, 1).
        {{Vector3f(3, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}, 2, Sphere(Vector3f(14.4f, 0, 0), 1.5f), true},
        {{Vector3f(3, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}, 2, Sphere(Vector3f(14.6f, 0, 0), 1.5f), false},
        {{Vector3f(3, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}, 2, Sphere(Vector3f(14, 2, 0), 1.5f), true},
        {{Vector3f(3, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}, 2, Sphere(Vector3f(14, 2.2f, 0), 1.5f), false},
        // Sheared: the top face y = 1 still bounds the box; the sphere centre is 1.4 above it.
        {{Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 1)}, 2, Sphere(Vector3f(10, 2.4f, 0), 1.5f), true},
        {{Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 1)}, 2, Sphere(Vector3f(10, 2.6f, 0), 1.5f), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, IntersectTransformedAABBSphere(box, c.axes, Vector3f(10, 0, 0), c.type, c.sphere))
            << c.sphere.center.x << " " << c.sphere.center.y << " type " << c.type;
    }
}

TEST(FrustumTest, CornersOfAPerspectiveFrustum)
{
    Matrix4x4f proj, inv;
    proj.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    ASSERT_TRUE(Matrix4x4f::Invert(proj, inv));
    Vector3f corners[8];
    ExtractFrustumCorners(inv, corners);
    const Vector3f expected[8] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
        Vector3f(-10, -10, -10), Vector3f(10, -10, -10), Vector3f(10, 10, -10), Vector3f(-10, 10, -10)};
    for (int i = 0; i < 8; ++i)
        ExpectVectorNear(expected[i], corners[i], 1e-4f);

    Vector3f slice[8];
    GetFrustumSlice(corners, slice, 0.0f, 0.5f);
    ExpectVectorNear(corners[0], slice[0], 0.0f);
    ExpectVectorNear(Vector3f(5.5f, 5.5f, -5.5f), slice[6], 1e-4f);

    // A point at infinity (w = 0) comes out as the origin.
    Matrix4x4f zeroW;
    zeroW.SetZero();
    ExtractFrustumCorners(zeroW, corners);
    ExpectVectorNear(Vector3f(0, 0, 0), corners[3], 0.0f);
}

TEST(FrustumTest, PyramidAndBoundingSpheres)
{
    Matrix4x4f m;
    m.SetTR(Vector3f(1, 2, 3), Quaternionf::identity());
    Vector3f pyramid[5];
    CalculatePyramidPoints(m, pyramid, 4.0f, 2.0f);
    ExpectVectorNear(Vector3f(1, 2, 3), pyramid[0]);
    ExpectVectorNear(Vector3f(-1, 0, 7), pyramid[1]);
    ExpectVectorNear(Vector3f(3, 0, 7), pyramid[2]);
    ExpectVectorNear(Vector3f(3, 4, 7), pyramid[3]);
    ExpectVectorNear(Vector3f(-1, 4, 7), pyramid[4]);

    const Vector3f four[4] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    Vector3f centre;
    float radius;
    CalculateSphereFrom4Points(four, &centre, &radius);
    ExpectVectorNear(Vector3f(0, 0, 0), centre);
    EXPECT_NEAR(1.0f, radius, 1e-6f);

    // A long frustum: the far diagonal's sphere (points 5 and 7) holds the near corners.
    Matrix4x4f proj, inv;
    proj.SetPerspective(60.0f, 1.5f, 0.5f, 100.0f);
    Matrix4x4f::Invert(proj, inv);
    Vector3f corners[8];
    ExtractFrustumCorners(inv, corners);
    CalculateFrustumBoundingSphere(corners, &centre, &radius);
    ExpectVectorNear((corners[5] + corners[7]) * 0.5f, centre, 1e-4f);

    // A long box (orthographic) fits neither diagonal sphere: the sphere through four corners.
    proj.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 10.0f);
    Matrix4x4f::Invert(proj, inv);
    ExtractFrustumCorners(inv, corners);
    CalculateFrustumBoundingSphere(corners, &centre, &radius);
    for (int i : {0, 3, 5, 7})
        EXPECT_NEAR(radius, Magnitude(corners[i] - centre), radius * 1e-4f) << i;
}

TEST(ClipTest, ClipPolygonByPlane)
{
    const Plane plane(1, 0, 0, 0); // keep x >= 0
    const Vector3f behind[3] = {Vector3f(-1, 0, 0), Vector3f(-2, 0, 0), Vector3f(-1, 1, 0)};
    Vector3f out[8], cap[8];
    int outCount = 99, capCount = 0;
    EXPECT_FALSE(ClipPolygonByPlane(3, behind, plane, outCount, out, capCount, cap));
    EXPECT_EQ(0, outCount);
    EXPECT_EQ(0, capCount);

    const Vector3f quad[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    ASSERT_TRUE(ClipPolygonByPlane(4, quad, plane, outCount, out, capCount, cap));
    ASSERT_EQ(4, outCount);
    ExpectVectorNear(Vector3f(0, -1, 0), out[0]);
    ExpectVectorNear(Vector3f(1, -1, 0), out[1]);
    ExpectVectorNear(Vector3f(1, 1, 0), out[2]);
    ExpectVectorNear(Vector3f(0, 1, 0), out[3]);
    ASSERT_EQ(2, capCount);
    ExpectVectorNear(Vector3f(0, -1, 0), cap[0]);
    ExpectVectorNear(Vector3f(0, 1, 0), cap[1]);

    EXPECT_FALSE(ClipPolygonByPlane(2, quad, plane, outCount, out, capCount, cap));
    EXPECT_EQ(0, outCount);
}

TEST(ClipTest, ClippedScreenBounds)
{
    Matrix4x4f proj;
    proj.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    // One quad half in front of and half behind the near plane z = -1, wider than the view.
    const Vector3f quad[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, -4), Vector3f(-0.5f, -0.5f, -4)};
    const int counts[1] = {4};
    MinMaxAABB bounds;
    CalculateClippedScreenBounds(quad, counts, 1, Plane(0, 0, -1, -1), proj, bounds);
    EXPECT_NEAR(-0.5f, bounds.m_Min.x, 1e-5f);
    EXPECT_NEAR(0.5f, bounds.m_Max.x, 1e-5f);
    EXPECT_NEAR(-0.5f, bounds.m_Min.y, 1e-5f);
    EXPECT_NEAR(-0.125f, bounds.m_Max.y, 1e-5f);
    EXPECT_NEAR(-1.0f, bounds.m_Min.z, 1e-5f);

    // Projections beyond the viewport are pulled back to [-1, 1] in x and y.
    const Vector3f wide[3] = {Vector3f(-50, 0, -2), Vector3f(50, 0, -2), Vector3f(0, 50, -2)};
    const int wideCounts[1] = {3};
    MinMaxAABB wideBounds;
    CalculateClippedScreenBounds(wide, wideCounts, 1, Plane(0, 0, -1, -1), proj, wideBounds);
    EXPECT_EQ(-1.0f, wideBounds.m_Min.x);
    EXPECT_EQ(1.0f, wideBounds.m_Max.x);
    EXPECT_EQ(1.0f, wideBounds.m_Max.y);
}

TEST(LightHullTest, FrustumInsideOutsideAndAcrossTheBox)
{
    // A box-shaped "frustum" [-1, 1]^3 in the corner order of ExtractFrustumCorners.
    Vector3f corners[8];
    Matrix4x4f identity = Matrix4x4f::identity;
    ExtractFrustumCorners(identity, corners);
    const Vector3f dir(0, -1, 0);

    dynamic_array<Vector3f> out(kMemTempAlloc);
    CalculateLightHull(corners, dir, MinMaxAABB(Vector3f(-5, -5, -5), Vector3f(5, 5, 5)), out);
    ASSERT_EQ(48u, out.size());
    // Each vertex is followed by its projection against the light direction onto the box's top.
    for (size_t i = 0; i < out.size(); i += 2)
    {
        EXPECT_EQ(1.0f, std::fabs(out[i].x));
        EXPECT_EQ(1.0f, std::fabs(out[i].y));
        ExpectVectorNear(Vector3f(out[i].x, 5, out[i].z), out[i + 1]);
    }

    out.clear();
    CalculateLightHull(corners, dir, MinMaxAABB(Vector3f(10, 10, 10), Vector3f(12, 12, 12)), out);
    EXPECT_EQ(0u, out.size());

    // Cut by the box's plane x <= 0: the cut adds a cap face; every point stays inside the box.
    const MinMaxAABB half(Vector3f(-5, -5, -5), Vector3f(0, 5, 5));
    CalculateLightHull(corners, dir, half, out);
    ASSERT_GT(out.size(), 0u);
    for (const Vector3f& p : out)
    {
        EXPECT_LE(p.x, 1e-5f);
        EXPECT_GE(p.x, -1.0f - 1e-5f);
    }
}

namespace
{
class FakeBounds : public RendererBoundsAccess
{
public:
    bool hasRenderer = true;
    bool dirty = true;
    int refreshes = 0;
    AABB local = AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;

    BaseRenderer* FindRenderer(Zorvo::GameObject& go) override { return hasRenderer ? reinterpret_cast<BaseRenderer*>(this) : nullptr; }
    void UpdateTransformInfoIfDirty(BaseRenderer&) override
    {
        if (dirty)
        {
            ++refreshes;
            dirty = false;
        }
    }
    AABB GetLocalAABB(BaseRenderer&) override { return local; }
    Matrix4x4f GetCachedLocalToWorldMatrix(BaseRenderer&) override { return localToWorld; }
    AABB GetWorldAABB(BaseRenderer&) override
    {
        AABB world;
        TransformAABBByMatrix(local, localToWorld, world);
        return world;
    }
    Matrix4x4f GetWorldToLocalMatrix(Zorvo::GameObject&) override { return worldToLocal; }
};
}

TEST(RendererBoundsTest, LocalBoxThroughTheGameObjectsTransform)
{
    FakeBounds fake;
    // The renderer sits 5 units along x in the world, scaled by 2; the game object is at x = 3.
    fake.localToWorld.SetTRS(Vector3f(5, 0, 0), Quaternionf::identity(), Vector3f(2, 2, 2));
    fake.worldToLocal.SetTranslate(Vector3f(-3, 0, 0));
    Zorvo::GameObject& go = *reinterpret_cast<Zorvo::GameObject*>(&fake);

    AABB out;
    EXPECT_FALSE(CalculateLocalAABBFromRenderer(go, out)); // nothing installed yet
    EXPECT_EQ(AABB::zero, out);

    SetRendererBoundsAccess(&fake);
    ASSERT_TRUE(CalculateLocalAABBFromRenderer(go, out));
    EXPECT_EQ(1, fake.refreshes);
    ExpectVectorNear(Vector3f(4, 0, 0), out.m_Center);
    ExpectVectorNear(Vector3f(2, 4, 6), out.m_Extent);

    ASSERT_TRUE(GetRendererWorldAABB(go, out));
    ExpectVectorNear(Vector3f(7, 0, 0), out.m_Center);

    fake.local = AABB(Vector3f(1, 1, 1), Vector3f(0, 0, 0));
    EXPECT_FALSE(CalculateLocalAABBFromRenderer(go, out));
    EXPECT_EQ(AABB::zero, out);
    EXPECT_FALSE(GetRendererWorldAABB(go, out));

    fake.hasRenderer = false;
    EXPECT_FALSE(CalculateLocalAABBFromRenderer(go, out));
    SetRendererBoundsAccess(nullptr);
}

TEST(BoxTest, ClosestPointOnBox)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Vector3f closest;
    float distance = -1;
    ClosestPointOnBox(Vector3f(0.5f, -0.25f, 1.0f), box, closest, distance);
    EXPECT_EQ(closest, Vector3f(0.5f, -0.25f, 1.0f));
    EXPECT_EQ(distance, 0.0f);

    ClosestPointOnBox(Vector3f(3, 0, 0), box, closest, distance);
    EXPECT_EQ(closest, Vector3f(1, 0, 0));
    EXPECT_EQ(distance, 4.0f);

    const AABB moved(Vector3f(10, 0, 0), Vector3f(1, 2, 3));
    ClosestPointOnBox(Vector3f(8, 5, -4), moved, closest, distance);
    EXPECT_EQ(closest, Vector3f(9, 2, -3));
    EXPECT_EQ(distance, 1.0f + 9.0f + 1.0f);
}

TEST(Segment2DTest, ClosestPointClampsToTheEnds)
{
    struct Case
    {
        Vector2f p, a, b, expected;
    };
    const Case cases[] = {
        {{3, 4}, {1, 1}, {1, 1}, {1, 1}},   // no length: a
        {{5, 1}, {0, 0}, {2, 0}, {2, 0}},   // beyond b
        {{-3, 2}, {0, 0}, {2, 0}, {0, 0}},  // behind a
        {{1, 7}, {0, 0}, {2, 0}, {1, 0}},   // over the middle
        {{0, 2}, {-1, 1}, {1, 3}, {0, 2}},  // on the segment
    };
    for (const Case& c : cases)
    {
        const Vector2f r = ClosestPointOnSegment2D(c.p, c.a, c.b);
        EXPECT_NEAR(r.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-6f);
    }
}
