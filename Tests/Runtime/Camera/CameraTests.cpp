// The camera component's values, matrices, rectangles and conversions, the device helpers and the
// camera manager's ordering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/StoredObject.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
struct CameraObjectScope
{
    Camera& camera;
    explicit CameraObjectScope(const char* name = "Camera") : camera(MakeTestCamera(name)) {}
    ~CameraObjectScope() { DestroyTestObject(*camera.GetGameObjectPtr()); }
    Camera* operator->() { return &camera; }
};

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST(Camera, NewCameraHasTheDocumentedDefaults)
{
    CameraObjectScope c;
    EXPECT_EQ(c->GetClearFlags(), kClearSkybox);
    const ColorRGBAf& bg = c->GetBackgroundColor();
    EXPECT_FLOAT_EQ(bg.r, 49.0f / 255.0f);
    EXPECT_FLOAT_EQ(bg.g, 77.0f / 255.0f);
    EXPECT_FLOAT_EQ(bg.b, 121.0f / 255.0f);
    EXPECT_FLOAT_EQ(bg.a, 5.0f / 255.0f);
    EXPECT_EQ(c->GetNormalizedViewportRect(), Rectf(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(c->GetNear(), 0.3f);
    EXPECT_FLOAT_EQ(c->GetFar(), 1000.0f);
    EXPECT_FLOAT_EQ(c->GetFov(), 60.0f);
    EXPECT_FLOAT_EQ(c->GetOrthographicSize(), 5.0f);
    EXPECT_FLOAT_EQ(c->GetDepth(), 0.0f);
    EXPECT_EQ(c->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(c->GetRenderingPathValue(), -1);
    EXPECT_EQ(c->GetTargetEye(), 3);
    EXPECT_TRUE(c->GetOcclusionCulling());
    EXPECT_FALSE(c->GetHDR());
    EXPECT_FALSE(c->GetOrthographic());
}

TEST(Camera, ConsistencyClampsLoadedValues)
{
    struct Case
    {
        bool ortho;
        float nearPlane, farPlane;
        int path;
        float expectNear, expectFar;
        int expectPath;
    };
    const Case cases[] = {
        {false, 0.001f, 100, 1, 0.01f, 100, 1},
        {false, 0.3f, 0.005f, 7, 0.3f, 0.31f, 3},
        {false, 0.001f, 0.005f, -5, 0.01f, 0.02f, -1},
        {true, -5.0f, 10, 0, -5.0f, 10, 0}, // an orthographic camera may look from behind itself
    };
    for (const Case& k : cases)
    {
        CameraObjectScope c;
        c->SetOrthographic(k.ortho);
        c->SetNear(k.nearPlane);
        c->SetFar(k.farPlane);
        c->SetRenderingPathValue(k.path);
        c->CheckConsistency();
        EXPECT_FLOAT_EQ(c->GetNear(), k.expectNear);
        EXPECT_NEAR(c->GetFar(), k.expectFar, 1e-6f);
        EXPECT_EQ(c->GetRenderingPathValue(), k.expectPath);
    }
}

TEST(Camera, ValidToRenderRejectsEmptyViewsAndPlanes)
{
    struct Case
    {
        Rectf viewport;
        float nearPlane, farPlane;
        bool valid;
    };
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), 0.3f, 1000, true},   {Rectf(0, 0, 0, 1), 0.3f, 1000, false},
        {Rectf(1, 0, 1, 1), 0.3f, 1000, false},  {Rectf(-1, 0, 1, 1), 0.3f, 1000, false},
        {Rectf(0, 0, 1, 1), 5, 5, false},        {Rectf(0, 0, 1, 1), 0, 10, false},
    };
    for (const Case& k : cases)
    {
        CameraObjectScope c;
        c->SetNormalizedViewportRect(k.viewport);
        c->SetNear(k.nearPlane);
        c->SetFar(k.farPlane);
        EXPECT_EQ(c->IsValidToRender(), k.valid) << k.viewport.x << " " << k.viewport.width << " " << k.nearPlane;
    }
}

TEST(Camera, DeferredPathsFallBackToForward)
{
    CameraObjectScope c;
    for (int path : {2, 3})
    {
        c->SetRenderingPathValue(path);
        EXPECT_EQ(c->GetRenderingPath(), kRenderPathForward);
    }
    c->SetRenderingPathValue(0);
    EXPECT_EQ(c->GetRenderingPath(), kRenderPathVertexLit);
}

TEST(Camera, AspectFollowsTheViewportUntilSet)
{
    CameraObjectScope c;
    // Without a device the target is the screen (the headless screen manager's size).
    ScreenManager* screen = GetScreenManagerPtr();
    ASSERT_NE(screen, nullptr);
    const float w = float(screen->Width()), h = float(screen->Height());
    c->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(c->GetAspect(), (w / 2) / h);
    EXPECT_EQ(c->ComputePixelRect(), Rectf(0, 0, w / 2, h));
    c->SetAspect(2.0f);
    c->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(c->GetAspect(), 2.0f) << "an explicit aspect no longer follows";
    c->ResetAspect();
    EXPECT_FLOAT_EQ(c->GetAspect(), w / h);
}

TEST(Camera, ViewMatrixLooksAlongTheTransformsForwardAxis)
{
    CameraObjectScope c;
    Transform* t = static_cast<Transform*>(c->GetGameObjectPtr()->GetTransform());
    t->SetPosition(Vector3f(1, 2, 3));
    // A point in front of the camera has negative view z.
    const Vector3f inView = c->GetViewMatrix().MultiplyPoint3(Vector3f(1, 2, 8));
    ExpectNear(inView, Vector3f(0, 0, -5));
    ExpectNear(c->GetCameraToWorldMatrix().GetPosition(), Vector3f(1, 2, 3));
    ExpectNear(c->GetPosition(), Vector3f(1, 2, 3));
}

TEST(Camera, ScreenAndWorldPointsConvertBothWays)
{
    CameraObjectScope c;
    const Vector3f world(1, -0.5f, 10);
    bool ok = false;
    const Vector3f screen = c->WorldToScreenPoint(world, &ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(screen.z, 10.0f, 1e-4f);
    ExpectNear(c->ScreenToWorldPoint(screen), world, 2e-3f);
    const Vector3f viewport = c->WorldToViewportPoint(Vector3f(0, 0, 10));
    ExpectNear(viewport, Vector3f(0.5f, 0.5f, 10));
    ExpectNear(c->ViewportToWorldPoint(Vector3f(0.5f, 0.5f, 4)), Vector3f(0, 0, 4));

    Vector3f origin, direction;
    c->ScreenPointToRay(Vector2f(screen.x, screen.y), origin, direction);
    ExpectNear(Normalize(world - origin), direction);

    c->SetOrthographic(true);
    ExpectNear(c->ScreenToWorldPoint(c->WorldToScreenPoint(world)), world, 2e-3f);
}

// The camera-space point for a viewport point and a distance lies on that point's view ray: for a
// camera at the origin looking along +Z it is the world point (x, y, distance).
TEST(Camera, ViewportToCameraPointIsOnTheViewRay)
{
    CameraObjectScope c;
    const Vector3f points[] = {{0.5f, 0.5f, 5}, {1, 0.5f, 5}, {0, 1, 10}, {0.25f, 0.8f, 0.3f}, {0.9f, 0.1f, 1000}};
    for (bool ortho : {false, true})
    {
        c->SetOrthographic(ortho);
        for (const Vector3f& p : points)
        {
            SCOPED_TRACE(testing::Message() << (ortho ? "orthographic " : "perspective ") << p.x << " " << p.y << " " << p.z);
            const Vector3f world = c->ViewportToWorldPoint(p);
            ExpectNear(c->ViewportToCameraPoint(p), world, 1e-3f * std::max(1.0f, p.z / 10));
        }
    }
    // Perspective: half the view height at distance 10 is 10 x tan(30 degrees).
    c->SetOrthographic(false);
    ExpectNear(c->ViewportToCameraPoint(Vector3f(0.5f, 1, 10)), Vector3f(0, 10 * std::tan(3.14159265f / 6), 10));
}

TEST(Camera, ConversionsOfAZeroViewportFail)
{
    CameraObjectScope c;
    c->SetNormalizedViewportRect(Rectf(0, 0, 0, 0));
    bool ok = true;
    ExpectNear(c->ScreenToWorldPoint(Vector3f(10, 10, 5), &ok), Vector3f(0, 0, 0));
    EXPECT_FALSE(ok);
    ExpectNear(c->ScreenToViewportPoint(Vector3f(10, 10, 5)), Vector3f(0, 0, 5));
    ExpectNear(c->WorldToViewportPoint(Vector3f(0, 0, 5)), Vector3f(0, 0, 5));
    Vector3f origin, direction;
    c->ScreenPointToRay(Vector2f(3, 3), origin, direction);
    ExpectNear(direction, Vector3f(0, 0, 1));
}

TEST(Camera, ProjectionNearAndFarOfAnExplicitMatrix)
{
    CameraObjectScope c;
    Matrix4x4f projection;
    projection.SetPerspective(50, 1.5f, 2.0f, 300.0f);
    c->SetProjectionMatrix(projection);
    EXPECT_NEAR(c->GetProjectionNear(), 2.0f, 1e-3f);
    EXPECT_NEAR(c->GetProjectionFar(), 300.0f, 0.5f);
    // An oblique projection is not taken as the non-oblique one.
    Matrix4x4f oblique = projection;
    oblique.Get(2, 0) = 0.25f;
    c->SetProjectionMatrix(oblique);
    const Matrix4x4f nearer = c->GetProjectionWithNear(1.0f);
    // Built from the last non-oblique matrix: same field of view, the new near plane.
    EXPECT_NEAR(nearer.Get(0, 0), projection.Get(0, 0), 1e-4f);
    EXPECT_NEAR(nearer.Get(1, 1), projection.Get(1, 1), 1e-4f);
    EXPECT_EQ(nearer.Get(2, 0), 0.0f);
    c->ResetProjectionMatrix();
    EXPECT_FLOAT_EQ(c->GetProjectionNear(), 0.3f);
}

TEST(CameraUtil, RoundRectToRectIntRoundsEdges)
{
    struct Case
    {
        Rectf in;
        RectInt out;
    };
    const Case cases[] = {
        {Rectf(0.4f, 0.6f, 10.2f, 10.2f), RectInt{0, 1, 11, 10}},
        {Rectf(-0.6f, 0, 1, 1), RectInt{-1, 0, 1, 1}},
        {Rectf(-5, -5, 2, 2), RectInt{-5, -5, 5, 5}}, // right and top never go below 0
    };
    for (const Case& k : cases)
    {
        const RectInt r = RoundRectToRectInt(k.in);
        EXPECT_EQ(r.x, k.out.x);
        EXPECT_EQ(r.y, k.out.y);
        EXPECT_EQ(r.width, k.out.width);
        EXPECT_EQ(r.height, k.out.height);
    }
}

TEST(CameraUtil, FrustumPlanesPointInwards)
{
    Matrix4x4f projection;
    projection.SetPerspective(60, 1, 1, 100);
    Matrix4x4f flip(Matrix4x4f::kIdentity);
    flip.SetScale(Vector3f(1, 1, -1));
    Matrix4x4f clip;
    MultiplyMatrices4x4(projection, flip, clip);
    CullingPlane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(clip, planes);
    for (const CullingPlane& p : planes)
    {
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0f, 1e-5f);
        EXPECT_GT(p.Distance(Vector3f(0, 0, 10)), 0.0f);
    }
    EXPECT_LT(planes[kPlaneNear].Distance(Vector3f(0, 0, 0.5f)), 0.0f);
    EXPECT_LT(planes[kPlaneFar].Distance(Vector3f(0, 0, 101)), 0.0f);
    EXPECT_NEAR(planes[kPlaneNear].Distance(Vector3f(0, 0, 1)), 0.0f, 1e-4f);
}

TEST(CameraManager, CamerasRenderByDepthInOrderOfAddition)
{
    CameraObjectScope a("a"), b("b"), c("c");
    CameraManager& manager = GetCameraManager();
    // a, b and c were added at depth 0; new depths re-sort them.
    a->SetDepth(1);
    b->SetDepth(0);
    c->SetDepth(1);
    std::vector<int> expected = {b->GetInstanceID(), a->GetInstanceID(), c->GetInstanceID()};
    std::vector<int> ours;
    for (int id : manager.GetOnscreenCameras())
        if (id == a->GetInstanceID() || id == b->GetInstanceID() || id == c->GetInstanceID())
            ours.push_back(id);
    EXPECT_EQ(ours, expected);

    // Adding again leaves one entry.
    manager.AddCamera(a.camera);
    EXPECT_EQ(std::count(manager.GetOnscreenCameras().begin(), manager.GetOnscreenCameras().end(), a->GetInstanceID()), 1);

    // Removing the current camera makes the first on-screen camera current.
    manager.SetCurrentCamera(&c.camera);
    c->SetEnabled(false);
    EXPECT_EQ(manager.GetCurrentCameraID(), manager.GetOnscreenCameras().front());
    c->SetEnabled(true);
}

namespace
{
struct CameraTestRenderable : Renderable
{
    std::vector<int>* order;
    int id;
    CameraTestRenderable(std::vector<int>* o, int i) : order(o), id(i) {}
    void RenderRenderable(const CullingOutput&) override { order->push_back(id); }
};
} // namespace

TEST(CameraManager, RenderablesDrawInQueueOrderWithinARange)
{
    CameraManager& manager = GetCameraManager();
    std::vector<int> order;
    CameraTestRenderable first(&order, 1), second(&order, 2), early(&order, 3), opaque(&order, 4);
    manager.AddRenderable(&first, 3000);
    manager.AddRenderable(&second, 3000);
    manager.AddRenderable(&early, 2501);
    manager.AddRenderable(&opaque, 2450);
    CullingOutput output;
    {
        RenderableCursor cursor(output, 2501, 5000);
        cursor.DrawUpTo(2501);
        EXPECT_EQ(order, std::vector<int>({3}));
        cursor.DrawRemaining();
    }
    EXPECT_EQ(order, std::vector<int>({3, 1, 2})) << "the opaque renderable belongs to the opaque range";
    manager.RemoveRenderable(&first);
    manager.RemoveRenderable(&second);
    manager.RemoveRenderable(&early);
    manager.RemoveRenderable(&opaque);
    // What stays is the halo manager, registered with the camera manager at queue 3000.
    ASSERT_EQ(manager.GetRenderables().size(), 1u);
    EXPECT_EQ(manager.GetRenderables().begin()->first, 3000);
    EXPECT_EQ(manager.GetRenderables().begin()->second, GetHaloManager());
}

TEST(Camera, StoredFieldsInOrderAndARoundTrip)
{
    CameraObjectScope c;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    StoredObject<Camera, "Camera"> stored{c.camera};
    build.Transfer(stored, "Base");
    std::vector<std::string> names;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
        names.push_back(i.Name());
    const std::vector<std::string> expected = {"m_GameObject", "m_Enabled", "m_ClearFlags", "m_BackGroundColor", "m_NormalizedViewPortRect",
                                               "near clip plane", "far clip plane", "field of view", "orthographic", "orthographic size",
                                               "m_Depth", "m_CullingMask", "m_RenderingPath", "m_TargetTexture", "m_TargetDisplay",
                                               "m_TargetEye", "m_HDR", "m_OcclusionCulling", "m_StereoConvergence", "m_StereoSeparation",
                                               "m_StereoMirrorMode"};
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_CullingMask").Type(), "BitField");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_BackGroundColor").Type(), "ColorRGBA");

    c->SetFar(250);
    c->SetOrthographic(true);
    c->SetCullingMask(0x0F0F);
    dynamic_array<uint8_t> bytes = WriteThrough(0, kMemDynamicArray, [&](WriteTransfer& write) { c->Transfer(write); });
    // Read back over changed values (the component part names this camera's own game object).
    c->SetFar(10);
    c->SetOrthographic(false);
    c->SetCullingMask(0);
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.GetCache().Init(&source, 0, bytes.size());
    c->Transfer(read);
    EXPECT_FLOAT_EQ(c->GetFar(), 250.0f);
    EXPECT_TRUE(c->GetOrthographic());
    EXPECT_EQ(c->GetCullingMask(), 0x0F0Fu);
}
