// Camera and world canvases on the GL ES device: handed to the cameras as one-frame renderers with the
// canvas's sorting key, drawn by a camera's render with each batch's own texture, placed in front of
// their camera, and handed to one camera by its explicit render.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Core/DataFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tests/Runtime/Canvas/CanvasTestNodes.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/GLES/GLESShaderDeviceTest.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Support/Display/ScreenshotFiles.h"
#include "Tests/Support/TestFolders.h"

using namespace UI;

namespace
{
::testing::Environment* const gCanvasCameraEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterCanvasClasses,
                                   &RegisterMeshClass,      &RegisterShaderClasses,   &RegisterTextureClasses,
                                   &RegisterCameraModule,   &RegisterScriptMapperClass};
    });

// Texture times vertex colour, written opaque; drawn after the opaque scene.
const std::string kCanvasCameraShader =
    OnePassGLES3ShaderText("Test/CanvasCamera", kMainTexProperty, "Cull Off ZTest Always ZWrite Off", kMvpColorUvVertexStage.c_str(),
                           (std::string(kMainTexColorFragmentHead) + "void main() { fragColor = vec4((texture(_MainTex, uv) * color).rgb, 1.0); }\n").c_str(),
                           "Tags { \"Queue\"=\"Transparent\" }");

constexpr uint32_t kCameraCanvasRed = 0xFF0000FFu;
constexpr uint32_t kCameraCanvasBlue = 0xFFFF0000u;
constexpr uint32_t kCameraCanvasBlack = 0xFF000000u;

class CanvasCameraTest : public GLESShaderDeviceTest
{
protected:
    void SetUpDrawing() override
    {
        SetScreenManager(new ScreenManagerHeadless(kWidth, kHeight));
        m_Device->SetBackBufferFramebuffer(m_Framebuffer, kWidth, kHeight);
        m_Shader = MakeShader(kCanvasCameraShader);
        m_Material = Material::CreateFromShader(m_Shader, 0);
        m_Red = SolidTexture(ColorRGBA32(255, 0, 0, 255));
        m_Blue = SolidTexture(ColorRGBA32(0, 0, 255, 255));
    }
    void TearDownDrawing() override
    {
        if (RendererScene* scene = GetRendererScenePtr())
            scene->ClearIntermediateRenderers();
        for (Zorvo::GameObject* root : m_Roots)
            DestroyGameObjectHierarchy(*root);
        for (Object* object : m_Objects)
            DeleteObject(object);
        DeleteObject(m_Material);
        Material::ForgetDefaults();
        GetMeshVertexFormatManager().ClearDeclarationCaches();
    }

    Texture2D* SolidTexture(ColorRGBA32 color)
    {
        Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
        const ColorRGBA32 pixels[4] = {color, color, color, color};
        EXPECT_TRUE(texture->SetPixels32(0, pixels, 4));
        texture->Apply(false, false);
        return texture;
    }

    // An orthographic camera at the origin looking along +z, one unit per pixel.
    Camera& NewCamera()
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("camera", "Transform", "Camera", nullptr);
        m_Roots.push_back(go);
        Camera& camera = *static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(float(kHeight) / 2.0f);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }

    Transform& Node(const char* name, Transform* parent) { return NewCanvasNode(name, parent, m_Roots); }

    Canvas& NewCanvas(int mode)
    {
        Transform& root = Node("canvas", nullptr);
        Canvas& canvas = *static_cast<Canvas*>(AddComponent(root.GetGameObject(), ClassID_Canvas));
        canvas.SetRenderMode(mode);
        return canvas;
    }

    // An image quad (x0, y0) .. (x1, y1) in canvas space with the texture.
    CanvasRenderer& AddImage(Canvas& canvas, float x0, float y0, float x1, float y1, Texture2D* texture)
    {
        Transform& node = Node("image", static_cast<Transform*>(canvas.GetGameObject().GetTransform()));
        CanvasRenderer& image = *static_cast<CanvasRenderer*>(AddComponent(node.GetGameObject(), ClassID_CanvasRenderer));
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        const Vector3f positions[4] = {Vector3f(x0, y0, 0), Vector3f(x1, y0, 0), Vector3f(x1, y1, 0), Vector3f(x0, y1, 0)};
        const ColorRGBA32 colors[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                       ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->ResizeVerticesDefault(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0));
        mesh->SetVertices(positions, 4);
        mesh->SetColors32(colors, 4);
        mesh->SetUv(0, uvs, 2, 4);
        mesh->SetTrianglesU16(indices, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        image.SetMesh(mesh);
        image.SetMaterialCount(1);
        image.SetMaterial(m_Material, 0);
        image.SetTexture(int(texture->GetTextureID()), false);
        return image;
    }

    void RenderCamera(Camera& camera)
    {
        CullingOutput output;
        camera.CullDefault(output);
        camera.Render(output, nullptr, kRenderFlagSetRenderTarget);
    }
    // The frame's canvas steps up to the cameras, then one camera's render; the scene's one-frame
    // renderers are dropped afterwards as the player loop does.
    void RenderFrame(Camera& camera)
    {
        CanvasManager& manager = *GetCanvasManagerPtr();
        manager.UpdateCanvasRectTransforms();
        manager.PlaceCameraCanvases();
        manager.WillRenderCanvases();
        manager.SubmitWorldCanvases();
        manager.SubmitCameraCanvases();
        RenderCamera(camera);
        GetRendererScene().ClearIntermediateRenderers();
    }

    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    Texture2D* m_Red = nullptr;
    Texture2D* m_Blue = nullptr;
    std::vector<Zorvo::GameObject*> m_Roots;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST(CanvasSortingKey, LayerThenOrderBothSigned)
{
    struct Case
    {
        int layerValue, order;
        uint32_t key;
    };
    const Case cases[] = {{0, 0, 0x80008000u}, {0, -1, 0x80007FFFu}, {1, 1, 0x80018001u}, {-1, 0, 0x7FFF8000u}, {0, 32767, 0x8000FFFFu},
                          {0, -32768, 0x80000000u}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeCanvasSortingKey(c.layerValue, c.order), c.key) << c.layerValue << " " << c.order;
}

// A world canvas 10 units in front of the camera: its two images (two textures, two batches) each show
// their own texture; nothing is drawn without the frame's submission.
TEST_F(CanvasCameraTest, WorldCanvasIsDrawnByTheCameraWithEachBatchTexture)
{
    Camera& camera = NewCamera();
    Canvas& canvas = NewCanvas(kRenderModeWorldSpace);
    static_cast<Transform*>(canvas.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, 10));
    AddImage(canvas, -32, -16, 0, 16, m_Red);
    AddImage(canvas, 8, -8, 24, 8, m_Blue);

    RenderFrame(camera);
    ASSERT_EQ(canvas.GetBatches().batches.size(), 2u);
    EXPECT_EQ(Pixel(2, 2), kCameraCanvasRed);
    EXPECT_EQ(Pixel(31, 29), kCameraCanvasRed);
    EXPECT_EQ(Pixel(32, 16), kCameraCanvasBlack);
    EXPECT_EQ(Pixel(40, 16), kCameraCanvasBlue);
    EXPECT_EQ(Pixel(55, 23), kCameraCanvasBlue);
    EXPECT_EQ(Pixel(40, 25), kCameraCanvasBlack);

    // Without the submission the camera sees no canvas.
    GetCanvasManagerPtr()->WillRenderCanvases();
    RenderCamera(camera);
    EXPECT_EQ(Pixel(2, 2), kCameraCanvasBlack);
}

// A camera canvas covers its camera's view at any scale factor: its rect is the view in pixels divided
// by the scale factor, scaled back up in front of the camera at the plane distance.
TEST_F(CanvasCameraTest, CameraCanvasIsPlacedInFrontOfItsCamera)
{
    Camera& camera = NewCamera();
    Transform& cameraTransform = *static_cast<Transform*>(camera.GetGameObject().GetTransform());
    cameraTransform.SetPosition(Vector3f(5, -3, 2));
    for (float scaleFactor : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scaleFactor);
        Canvas& canvas = NewCanvas(kRenderModeScreenSpaceCamera);
        canvas.SetCamera(camera.GetInstanceID());
        canvas.SetPlaneDistance(10);
        canvas.SetScaleFactor(scaleFactor);
        const float halfWidth = float(kWidth) / 2.0f / scaleFactor, halfHeight = float(kHeight) / 2.0f / scaleFactor;
        AddImage(canvas, -halfWidth, -halfHeight, 0, halfHeight, m_Red);
        RenderFrame(camera);
        Transform& placed = *static_cast<Transform*>(canvas.GetGameObject().GetTransform());
        EXPECT_EQ(placed.GetPosition(), Vector3f(5, -3, 12));
        EXPECT_EQ(static_cast<RectTransform&>(placed).GetSizeDelta(), Vector2f(float(kWidth) / scaleFactor, float(kHeight) / scaleFactor));
        EXPECT_EQ(Pixel(0, 0), kCameraCanvasRed);
        EXPECT_EQ(Pixel(31, 31), kCameraCanvasRed);
        EXPECT_EQ(Pixel(32, 16), kCameraCanvasBlack);
        EXPECT_EQ(Pixel(63, 31), kCameraCanvasBlack);
        DestroyGameObjectHierarchy(canvas.GetGameObject());
        m_Roots.pop_back();
    }
}

// A camera canvas of a disabled camera is not handed over in the frame; the explicit render of one
// camera hands it the canvases itself.
TEST_F(CanvasCameraTest, ExplicitRenderSubmitsCanvasesForThatCamera)
{
    Camera& camera = NewCamera();
    Canvas& canvas = NewCanvas(kRenderModeScreenSpaceCamera);
    canvas.SetCamera(camera.GetInstanceID());
    canvas.SetPlaneDistance(10);
    AddImage(canvas, -32, -16, 0, 16, m_Red);
    CanvasManager& manager = *GetCanvasManagerPtr();
    manager.UpdateCanvasRectTransforms();
    manager.WillRenderCanvases();

    camera.SetEnabled(false);
    manager.SubmitCameraCanvases();
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty());

    camera.SetEnabled(true);
    camera.RenderOnDemand(kRenderFlagSetRenderTarget, nullptr, std::string());
    EXPECT_EQ(Pixel(2, 2), kCameraCanvasRed);
    EXPECT_EQ(Pixel(40, 2), kCameraCanvasBlack);
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty()) << "dropped after the render";
}

// Releasing every canvas's batches drops the buffers and marks the canvases; the next update rebuilds.
TEST_F(CanvasCameraTest, ReleaseAllCanvasBatchesRebuildsNextFrame)
{
    Camera& camera = NewCamera();
    Canvas& canvas = NewCanvas(kRenderModeWorldSpace);
    static_cast<Transform*>(canvas.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, 10));
    AddImage(canvas, -32, -16, 0, 16, m_Red);
    RenderFrame(camera);
    ASSERT_TRUE(canvas.HasDeviceBuffers());

    ReleaseAllCanvasBatches();
    EXPECT_FALSE(canvas.HasDeviceBuffers());
    EXPECT_TRUE(canvas.GetBatches().ranges.empty());
    EXPECT_EQ(canvas.GetBatchProperties(0), nullptr);
    RenderFrame(camera);
    EXPECT_TRUE(canvas.HasDeviceBuffers());
    EXPECT_EQ(Pixel(2, 2), kCameraCanvasRed);
}

// With job threads the build runs on them and writes straight into the device buffers: a checkerboard
// of 2,048 one-pixel images (two gather blocks, two textures) reaches every pixel.
TEST_F(CanvasCameraTest, BuildOnTheJobThreadsWritesEveryImage)
{
    const bool ownQueue = !JobQueueExists();
    if (ownQueue)
        CreateJobQueue();
    Camera& camera = NewCamera();
    Canvas& canvas = NewCanvas(kRenderModeWorldSpace);
    static_cast<Transform*>(canvas.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, 10));
    for (int y = -kHeight / 2; y < kHeight / 2; ++y)
        for (int x = -kWidth / 2; x < kWidth / 2; ++x)
            AddImage(canvas, float(x), float(y), float(x + 1), float(y + 1), ((x + y) & 1) == 0 ? m_Red : m_Blue);
    CanvasManager& manager = *GetCanvasManagerPtr();
    manager.WillRenderCanvases();
    EXPECT_TRUE(canvas.IsBuildInFlight());
    manager.SubmitWorldCanvases();
    EXPECT_FALSE(canvas.IsBuildInFlight()) << "submission waits for the build";
    RenderCamera(camera);
    GetRendererScene().ClearIntermediateRenderers();
    EXPECT_EQ(canvas.GetBatches().batches.size(), 2u);
    int wrong = 0;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            if (Pixel(px, py) != ((((px - kWidth / 2) + (py - kHeight / 2)) & 1) == 0 ? kCameraCanvasRed : kCameraCanvasBlue))
                ++wrong;
    EXPECT_EQ(wrong, 0);
    DestroyGameObjectHierarchy(canvas.GetGameObject());
    m_Roots.pop_back();
    if (ownQueue)
        DestroyJobQueue();
}

// Under a perspective camera a camera canvas is scaled so that its pixels cover the view at the plane
// distance: 2 d tan(fov / 2) / height units per pixel.
TEST_F(CanvasCameraTest, CameraCanvasScaleFollowsThePerspectiveView)
{
    Camera& camera = NewCamera();
    camera.SetOrthographic(false);
    camera.SetFov(60.0f);
    Canvas& canvas = NewCanvas(kRenderModeScreenSpaceCamera);
    canvas.SetCamera(camera.GetInstanceID());
    canvas.SetPlaneDistance(10);
    canvas.UpdateCanvasRectTransform(true);
    const float unitsPerPixel = 2.0f * 10.0f * std::tan(30.0f * 3.14159265f / 180.0f) / float(kHeight);
    const Vector3f scale = static_cast<Transform*>(canvas.GetGameObject().GetTransform())->GetLocalScale();
    EXPECT_NEAR(scale.x, unitsPerPixel, 1e-5f);
    EXPECT_NEAR(scale.z, unitsPerPixel, 1e-5f);
    EXPECT_EQ(static_cast<RectTransform*>(canvas.GetGameObject().GetTransform())->GetSizeDelta(), Vector2f(float(kWidth), float(kHeight)));
}

// A super-size screenshot taken after the frame (when the frame's one-frame renderers are gone) still shows
// a world canvas in every sub-pixel render, and leaves no renderer of its own behind.
TEST_F(CanvasCameraTest, SuperSizeScreenshotShowsWorldCanvases)
{
    ScreenshotFiles::InUse shots("zorvo-world-shot");
    ASSERT_FALSE(ScreenshotFiles::Folder().empty());

    Camera& camera = NewCamera();
    Canvas& canvas = NewCanvas(kRenderModeWorldSpace);
    static_cast<Transform*>(canvas.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, 10));
    AddImage(canvas, -32, -16, 0, 16, m_Red);
    RenderFrame(camera);
    ASSERT_EQ(Pixel(2, 2), kCameraCanvasRed);
    ASSERT_TRUE(GetRendererScene().GetIntermediateRenderers().empty());

    QueueScreenshot("world.png", 2);
    CaptureQueuedScreenshot();
    WaitForScreenshotWriter();
    shots.Release();
    EXPECT_TRUE(GetRendererScene().GetIntermediateRenderers().empty());
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty());

    const ScreenshotFiles::PngFile file = ScreenshotFiles::TakeFromFolder("world.png");
    ASSERT_TRUE(file.ok) << "world.png";
    ASSERT_EQ(file.width, kWidth * 2);
    ASSERT_EQ(file.height, kHeight * 2);
    // Away from the image's edge every one of the four renders shows red on the left, black on the right.
    int wrong = 0;
    for (int y = 0; y < kHeight * 2; ++y)
        for (int x = 0; x < kWidth * 2; ++x)
        {
            if (x >= kWidth - 2 && x < kWidth + 2)
                continue;
            const uint8_t* pixel = file.Pixel(x, y);
            if (pixel[0] != (x < kWidth ? 255 : 0) || pixel[1] != 0 || pixel[2] != 0)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}
