#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Core/DataFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tests/Runtime/Canvas/CanvasTestNodes.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/GLES/GLESShaderDeviceTest.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tools/BoxFont/BoxFont.h"
#include "Tests/Support/Display/ScreenshotFiles.h"
#include "Tests/Support/TestFolders.h"

using namespace UI;
using TextRenderingPrivate::Font;

namespace
{
::testing::Environment* const gCanvasGLESEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterCanvasClasses,
                                   &RegisterMeshClass, &RegisterShaderClasses, &RegisterTextureClasses,
                                   &RegisterFontClass};
    },
    [] {
        InitializeFontClass();
        SetFontTextureServices(&GetTexture2DFontTextureServices());
    });

// The UI shading: texture plus the alpha-texture add, times the vertex colour, clipped to _ClipRect in
// canvas space; written premultiplied and opaque so that the read-back sees coverage.
const std::string kCanvasGLESVertex = std::string(kMvpColorUvVertexHead) +
                                      "out highp vec2 canvasPosition;\n"
                                      "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy;\n"
                                      "  color = in_COLOR0; canvasPosition = in_POSITION0.xy; }\n";
const std::string kCanvasGLESShader = OnePassGLES3ShaderText(
    "Test/CanvasUI", kMainTexProperty, "Cull Off ZTest Always ZWrite Off", kCanvasGLESVertex.c_str(),
    "#version 300 es\n"
    "uniform lowp sampler2D _MainTex;\n"
    "uniform mediump vec4 _TextureSampleAdd;\n"
    "uniform mediump float _UseClipRect;\n"
    "uniform highp vec4 _ClipRect;\n"
    "in highp vec2 uv;\n"
    "in lowp vec4 color;\n"
    "in highp vec2 canvasPosition;\n"
    "out lowp vec4 fragColor;\n"
    "void main() { lowp vec4 c = (texture(_MainTex, uv) + _TextureSampleAdd) * color;\n"
    "  if (_UseClipRect > 0.5) { highp vec2 inside = step(_ClipRect.xy, canvasPosition) *\n"
    "      step(canvasPosition, _ClipRect.zw); c.a *= inside.x * inside.y; }\n"
    "  fragColor = vec4(c.rgb * c.a, 1.0); }\n");

class CanvasGLESTest : public GLESShaderDeviceTest
{
protected:
    void SetUpDrawing() override
    {
        SetScreenManager(new ScreenManagerHeadless(kWidth, kHeight));
        m_Shader = MakeShader(kCanvasGLESShader);
        m_Material = Material::CreateFromShader(m_Shader, 0);
    }
    void TearDownDrawing() override
    {
        for (Zorvo::GameObject* root : m_Roots)
            DestroyGameObjectHierarchy(*root);
        for (Object* object : m_Objects)
            DeleteObject(object);
        if (m_Material != nullptr)
            DeleteObject(m_Material);
    }

    Transform& Node(const char* name, Transform* parent) { return NewCanvasNode(name, parent, m_Roots); }
    Mesh* NewMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        return mesh;
    }
    // A mesh from UI vertices in groups of four (layout y down is flipped to canvas y up).
    Mesh* MeshFromQuads(const UIVertex* vertices, int count, bool flipY)
    {
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions;
        std::vector<ColorRGBA32> colors;
        std::vector<float> uvs;
        std::vector<uint16_t> indices;
        for (int i = 0; i < count; ++i)
        {
            positions.push_back(Vector3f(vertices[i].position.x, flipY ? -vertices[i].position.y : vertices[i].position.y, 0));
            colors.push_back(vertices[i].color);
            uvs.push_back(vertices[i].uv0.x);
            uvs.push_back(vertices[i].uv0.y);
        }
        for (int q = 0; q + 4 <= count; q += 4)
        {
            const uint16_t b = uint16_t(q);
            const uint16_t quad[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
            indices.insert(indices.end(), quad, quad + 6);
        }
        mesh->ResizeVerticesDefault(uint32_t(count), (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                                         (1u << kShaderChannelTexCoord0));
        mesh->SetVertices(positions.data(), uint32_t(count));
        mesh->SetColors32(colors.data(), uint32_t(count));
        mesh->SetUv(0, uvs.data(), 2, uint32_t(count));
        mesh->SetTrianglesU16(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }
    // A 2 x 2 red texture, deleted with the test.
    void MakeRedTexture(Texture2D*& red)
    {
        red = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(red);
        ASSERT_TRUE(red->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
        const ColorRGBA32 redPixels[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
        ASSERT_TRUE(red->SetPixels32(0, redPixels, 4));
        red->Apply(false, false);
    }
    // An image under root drawing the texture over the canvas's left half (x -32 .. 0, y -16 .. 16).
    CanvasRenderer& AddLeftHalfImage(Transform& root, Texture2D* texture)
    {
        UIVertex quad[4];
        const float corners[4][2] = {{-32, 16}, {0, 16}, {0, -16}, {-32, -16}};
        const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i)
        {
            quad[i] = MakeDefaultUIVertex();
            quad[i].position = Vector3f(corners[i][0], corners[i][1], 0);
            quad[i].uv0 = Vector2f(uvs[i][0], uvs[i][1]);
        }
        CanvasRenderer& image = *static_cast<CanvasRenderer*>(AddComponent(Node("image", &root).GetGameObject(), ClassID_CanvasRenderer));
        image.SetMesh(MeshFromQuads(quad, 4, false));
        image.SetMaterialCount(1);
        image.SetMaterial(m_Material, 0);
        image.SetTexture(int(texture->GetTextureID()), false);
        return image;
    }
    void DrawFrame()
    {
        GetCanvasManagerPtr()->WillRenderCanvases();
        GetCanvasManagerPtr()->DrawOverlayCanvases();
    }

    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    std::vector<Zorvo::GameObject*> m_Roots;
    std::vector<Object*> m_Objects;
};

constexpr uint32_t kCanvasRed = 0xFF0000FFu;
constexpr uint32_t kCanvasGreen = 0xFF00FF00u;
constexpr uint32_t kCanvasBlack = 0xFF000000u;
// What the target holds where nothing was drawn.
constexpr uint32_t kCanvasUntouched = 0u;
} // namespace

// An overlay canvas over the 64 x 32 target: canvas space has its origin at the centre. A red image on
// the left half is clipped to its left 16 pixels; a label of box glyphs in green sits right of centre.
TEST_F(CanvasGLESTest, ClippedImageAndLabelReachThePixels)
{
    Transform& root = Node("canvas", nullptr);
    Canvas& canvas = *static_cast<Canvas*>(AddComponent(root.GetGameObject(), ClassID_Canvas));
    canvas.SetRenderMode(kRenderModeScreenSpaceOverlay);

    Texture2D* red = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeRedTexture(red));

    CanvasRenderer& image = AddLeftHalfImage(root, red);
    image.EnableRectClipping(Rectf(-32, -16, 16, 32));

    Font* font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(font);
    const std::vector<uint8_t> file = WriteBoxFont(MakeStandardBoxFont("Canvas Box"));
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(16);
    font->SetFontData(file.data(), file.size());
    font->SetFontNames({"Canvas Box"});
    Texture* glyphs = GetTexture2DFontTextureServices().CreateGlyphTexture();
    m_Objects.push_back(glyphs);
    font->SetTexture(glyphs);
    font->PostLoad(0);
    const uint16_t text[] = {'D'};
    dynamic_array<UIVertex> textVertices(kMemTempAlloc);
    textVertices.resize_initialized(8, MakeDefaultUIVertex());
    TextMeshGenerator layout(text, 1, *font, ColorRGBA32(0, 255, 0, 255), 0, 0.0f, FLT_MAX, false, 0, 1.0f, 1.0f, 1.0f,
                             kTextAlignLeft, 4, true, false, textVertices);
    layout.Prepare();
    layout.Generate();
    Transform& labelNode = Node("label", &root);
    static_cast<RectTransform&>(labelNode).SetAnchoredPosition(Vector2f(0, 16));
    CanvasRenderer& label = *static_cast<CanvasRenderer*>(AddComponent(labelNode.GetGameObject(), ClassID_CanvasRenderer));
    label.SetMesh(MeshFromQuads(textVertices.data(), 4, true));
    label.SetMaterialCount(1);
    label.SetMaterial(m_Material, 0);
    label.SetTexture(int(glyphs->GetTextureID()), true);

    const int drawsBefore = m_Device->GetFrameStats().drawCalls;
    DrawFrame();
    ASSERT_EQ(canvas.GetBatches().batches.size(), 2u) << "two textures, two batches";
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls - drawsBefore, 2) << "one draw call per batch";

    EXPECT_EQ(Pixel(2, 16), kCanvasRed);
    EXPECT_EQ(Pixel(15, 30), kCanvasRed);
    EXPECT_EQ(Pixel(16, 16), kCanvasBlack) << "clipped: drawn with zero coverage";
    EXPECT_EQ(Pixel(40, 8), kCanvasUntouched);
    EXPECT_EQ(Pixel(30, 2), kCanvasBlack);
    // 'D': a 4 x 8 box one pixel right of the pen, its top 4 pixels under the line top.
    for (int y = 18; y < 30; ++y)
        for (int x = 32; x < 38; ++x)
        {
            const bool inside = x >= 33 && x < 37 && y >= 20 && y < 28;
            EXPECT_EQ(Pixel(x, y), inside ? kCanvasGreen : kCanvasUntouched) << x << "," << y;
        }
}

namespace
{
// A frame without cameras: the target is cleared to opaque black, so whatever the picture holds beyond
// that was drawn by the capture's hooks.
class CanvasShotServices : public RenderingServices
{
public:
    int GetScreenWidth() override { return 64; }
    int GetScreenHeight() override { return 32; }
    bool GetCurrentCameraPixelSize(int&, int&) override { return false; }
    void GetCameraInstanceIDs(std::vector<int>& result) override { result.clear(); }
    Rectf GetNormalizedViewportRect(Object&) override { return Rectf(0, 0, 1, 1); }
    void SetNormalizedViewportRect(Object&, const Rectf&) override {}
    void ResetProjectionMatrix(Object&) override {}
    Rectf ComputePixelRect(Object&) override { return Rectf(0, 0, 1, 1); }
    bool IsOrthographic(Object&) override { return false; }
    Matrix4x4f GetProjectionMatrix(Object&) override { return Matrix4x4f(Matrix4x4f::kIdentity); }
    void SetProjectionMatrix(Object&, const Matrix4x4f&) override {}
    void RenderFrame() override
    {
        ++renders;
        GetGfxDevice().Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    int renders = 0;
};
} // namespace

// A super-size screenshot redraws the overlay canvases over every sub-pixel render: a red image on the
// left half of the screen shows in the left half of the twice-as-large picture.
TEST_F(CanvasGLESTest, SuperSizeScreenshotShowsOverlayCanvases)
{
    // The writer stores through the engine's file system.
    ScreenshotFiles::InUse shots("zorvo-canvas-shot");
    ASSERT_FALSE(ScreenshotFiles::Folder().empty());
    CanvasShotServices services;
    RenderingServices* previous = GetRenderingServices();
    SetRenderingServices(&services);

    Transform& root = Node("canvas", nullptr);
    Canvas& canvas = *static_cast<Canvas*>(AddComponent(root.GetGameObject(), ClassID_Canvas));
    canvas.SetRenderMode(kRenderModeScreenSpaceOverlay);
    Texture2D* red = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeRedTexture(red));
    AddLeftHalfImage(root, red);

    QueueScreenshot("canvas.png", 2);
    CaptureQueuedScreenshot();
    WaitForScreenshotWriter();
    SetRenderingServices(previous);
    shots.Release();
    EXPECT_EQ(services.renders, 4);

    const ScreenshotFiles::PngFile file = ScreenshotFiles::TakeFromFolder("canvas.png");
    ASSERT_TRUE(file.ok) << "canvas.png";
    ASSERT_EQ(file.width, kWidth * 2);
    ASSERT_EQ(file.height, kHeight * 2);
    for (int y = 0; y < kHeight * 2; y += 7)
        for (int x = 0; x < kWidth * 2; x += 5)
        {
            const uint8_t* pixel = file.Pixel(x, y);
            EXPECT_EQ(pixel[0], x < kWidth ? 255 : 0) << x << "," << y;
            EXPECT_EQ(pixel[1], 0) << x << "," << y;
        }
}
