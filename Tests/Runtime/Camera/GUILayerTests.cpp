// The GUI layer's element manager, hit test and nine-slice counts.
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Input/MouseEvents.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct GUITestScene
{
    Camera& camera = MakeTestCamera("GUI camera");
    GUILayer* layer = nullptr;
    std::vector<Zorvo::GameObject*> elements;

    GUITestScene()
    {
        layer = static_cast<GUILayer*>(AddComponent(*camera.GetGameObjectPtr(), ClassID_GUILayer));
    }
    ~GUITestScene()
    {
        for (Zorvo::GameObject* go : elements)
            DestroyTestObject(*go);
        DestroyTestObject(*camera.GetGameObjectPtr());
        GetGUIElementManager().ApplyPending();
    }
    // An element covering the viewport rectangle [x, x + w) x [y, y + h) at local z.
    GUITexture& Add(float x, float y, float w, float h, float z, uint32_t layerIndex = 0)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("element", "Transform", "GUITexture", nullptr);
        go->SetLayer(layerIndex);
        Transform* t = static_cast<Transform*>(go->GetTransform());
        t->SetLocalPosition(Vector3f(x + w / 2, y + h / 2, z));
        t->SetLocalScale(Vector3f(w, h, 1));
        elements.push_back(go);
        return *static_cast<GUITexture*>(go->GetComponentExactClassID(ClassID_GUITexture));
    }
};
} // namespace

TEST(GUILayer, TheHighestElementUnderThePointWins)
{
    GUITestScene scene;
    GUITexture& low = scene.Add(0, 0, 0.5f, 0.5f, 1);
    GUITexture& high = scene.Add(0.25f, 0.25f, 0.5f, 0.5f, 2);
    // Registration waits for the next layer render.
    EXPECT_EQ(scene.layer->HitTest(Vector3f(200, 150, 0)), nullptr);
    GetGUIElementManager().ApplyPending();
    // The screen is 640 x 480.
    EXPECT_EQ(scene.layer->HitTest(Vector3f(200, 150, 0)), &high);
    EXPECT_EQ(scene.layer->HitTest(Vector3f(100, 100, 0)), &low);
    EXPECT_EQ(scene.layer->HitTest(Vector3f(600, 400, 0)), nullptr);
}

TEST(GUILayer, EdgesLayerTwoAndTheViewportBorder)
{
    GUITestScene scene;
    GUITexture& element = scene.Add(0, 0, 0.5f, 0.5f, 0);
    GUITexture& ignored = scene.Add(0.5f, 0.5f, 0.5f, 0.5f, 0, 2);
    (void)ignored;
    GetGUIElementManager().ApplyPending();
    EXPECT_EQ(scene.layer->HitTest(Vector3f(0, 0, 0)), &element) << "left and bottom edges hit";
    EXPECT_EQ(scene.layer->HitTest(Vector3f(320, 100, 0)), nullptr) << "the right edge does not";
    EXPECT_EQ(scene.layer->HitTest(Vector3f(100, 240, 0)), nullptr) << "nor the top edge";
    EXPECT_EQ(scene.layer->HitTest(Vector3f(500, 400, 0)), nullptr) << "layer 2 is never hit";
    EXPECT_EQ(scene.layer->HitTest(Vector3f(640, 10, 0)), nullptr) << "viewport x of 1 misses";
}

TEST(GUILayer, PixelInsetAddsToTheRectangle)
{
    GUITestScene scene;
    GUITexture& element = scene.Add(0.5f, 0.5f, 0, 0, 0);
    element.SetPixelInset(Rectf(-10, -20, 20, 40));
    const Rectf r = element.GetScreenRect(Rectf(0, 0, 640, 480));
    EXPECT_EQ(r, Rectf(310, 220, 20, 40));
}

TEST(GUILayer, MouseEventsSeeTheCamerasAndTheirLayers)
{
    GUITestScene scene;
    GUITexture& element = scene.Add(0, 0, 1, 1, 0);
    GetGUIElementManager().ApplyPending();
    MouseEventScene& events = GetMouseEventScene();
    const int id = scene.camera.GetInstanceID();
    std::vector<int32_t> cameras(size_t(events.GetAllCamerasCount()));
    ASSERT_GE(events.GetAllCameras(cameras.data(), int(cameras.size())), 1);
    EXPECT_NE(std::find(cameras.begin(), cameras.end(), id), cameras.end());
    EXPECT_TRUE(events.HasGUILayer(id));
    EXPECT_EQ(events.GUILayerHitTest(id, Vector3f(10, 10, 0)), element.GetGameObjectPtr()->GetInstanceID());
    EXPECT_EQ(events.GetPixelRect(id), Rectf(0, 0, 640, 480));
}

// The frame's mouse events go through the camera module's scene: the element under the pointer is
// the GUI hit of the camera that shows it; where no element is, there is none. (This program has no
// input manager, so the pointer stays at the bottom-left corner.)
TEST(GUILayer, MouseEventsHitTheElementUnderThePointer)
{
    GUITestScene scene;
    GUITexture& element = scene.Add(0, 0, 0.25f, 0.25f, 0);
    GetGUIElementManager().ApplyPending();
    SendMouseEvents::ResetForTests();
    SendMouseEvents::DoSendMouseEvents(0);
    const MouseHit& hit = SendMouseEvents::GetCurrentHit(SendMouseEvents::kGUISlot);
    EXPECT_EQ(hit.target, element.GetGameObjectPtr()->GetInstanceID());
    EXPECT_EQ(hit.camera, scene.camera.GetInstanceID());

    static_cast<Transform*>(element.GetGameObjectPtr()->GetTransform())->SetLocalPosition(Vector3f(0.6f, 0.6f, 0));
    GetGUIElementManager().ApplyPending();
    SendMouseEvents::DoSendMouseEvents(0);
    EXPECT_EQ(SendMouseEvents::GetCurrentHit(SendMouseEvents::kGUISlot).target, 0);
    SendMouseEvents::ResetForTests();
}

TEST(GUILayer, DrawGUITextureWithoutATextureReportsIt)
{
    LogCapture log;
    DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(255, 255, 255, 255), nullptr);
    EXPECT_EQ(log.Count("DrawGUITexture: texture is null"), 1);
}

class GUIDraw : public CameraGLESTest
{
};

TEST_F(GUIDraw, DrawGUITextureFillsTheScreenRectangleWithFourOrSixteenVertices)
{
    Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->InitTexture(4, 4, 4, 0));
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    m_Device->SetViewport(RectInt{0, 0, kSize, kSize});
    m_Device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    LoadPixelMatrix(Rectf(0, 0, kSize, kSize), *m_Device, true, false);
    m_Device->SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    DrawGUITexture(Rectf(0, 0, kSize / 2, kSize), texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(255, 255, 255, 255), red);
    int vertices = 0, indices = 0;
    GetLastGUIDrawCounts(vertices, indices);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, 1);
    EXPECT_EQ(vertices, 4);
    EXPECT_EQ(indices, 6);
    EXPECT_EQ(At(4, kSize / 2), CameraTestRGBA(255, 0, 0));
    EXPECT_EQ(At(kSize - 4, kSize / 2), CameraTestRGBA(0, 0, 0));
    DrawGUITexture(Rectf(kSize / 2, 0, kSize / 2, kSize), texture, Rectf(0, 0, 1, 1), 1, 0, 0, 0, ColorRGBA32(255, 255, 255, 255), red);
    GetLastGUIDrawCounts(vertices, indices);
    EXPECT_EQ(vertices, 16);
    EXPECT_EQ(indices, 54);
    EXPECT_EQ(At(kSize - 4, kSize / 2), CameraTestRGBA(255, 0, 0));
    DeleteObject(texture);
}
