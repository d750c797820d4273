#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Text/TextComponentsStartup.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/GLES/GLESShaderDeviceTest.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tools/BoxFont/BoxFont.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::GUIText;
using TextRenderingPrivate::TextMesh;

namespace
{
::testing::Environment* const gTextComponentsEnvironment = AddEngineEnvironment(
    &RegisterTextComponentTestClasses, &StartTestFontsOnTextures);

// Glyph coverage times the vertex colour, written opaque so the read-back sees coverage.
const std::string kTextComponentsShader =
    OnePassGLES3ShaderText("Test/Text", kMainTexProperty, "Cull Off ZTest Always ZWrite Off", kMvpColorUvVertexStage.c_str(),
                           (std::string(kMainTexColorFragmentHead) + "void main() { fragColor = vec4(color.rgb * texture(_MainTex, uv).a, 1.0); }\n").c_str());


class TextComponentsTest : public GLESShaderDeviceTest
{
protected:
    void SetUpDrawing() override
    {
        SetScreenManager(new ScreenManagerHeadless(kWidth, kHeight));
        m_Shader = MakeShader(kTextComponentsShader);
        m_Material = Material::CreateFromShader(m_Shader, 0);

        // Box glyphs at 16 pixels, one world unit per pixel.
        m_Font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
        const std::vector<uint8_t> file = WriteBoxFont(MakeStandardBoxFont("Text Box"));
        m_Font->SetConvertCase(kDynamicFontConvertCase);
        m_Font->SetFontSize(16);
        m_Font->SetFontData(file.data(), file.size());
        m_Font->SetFontNames({"Text Box"});
        m_Font->SetPixelScale(1.0f);
        m_Glyphs = GetTexture2DFontTextureServices().CreateGlyphTexture();
        m_Font->SetTexture(m_Glyphs);
        m_Font->SetMaterial(m_Material);
        m_Font->PostLoad(0);
        m_Material->SetTexture(PropertyNameToIndex("_MainTex"), m_Glyphs->GetInstanceID());
        m_Device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    }
    void TearDownDrawing() override
    {
        for (Zorvo::GameObject* go : m_Roots)
            DestroyGameObjectHierarchy(*go);
        FlushTextMeshCache();
        for (Object* object : {static_cast<Object*>(m_Font), static_cast<Object*>(m_Glyphs), static_cast<Object*>(m_Material)})
            if (object != nullptr)
                DeleteObject(object);
        // Vertex declarations belong to this test's device.
        GetMeshVertexFormatManager().ClearDeclarationCaches();
    }

    Zorvo::GameObject& NewObject(const char* name)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        m_Roots.push_back(go);
        return *go;
    }
    TextMesh& NewTextMesh(const char* text, int anchor, int alignment)
    {
        Zorvo::GameObject& go = NewObject("text");
        TextMesh& textMesh = *static_cast<TextMesh*>(AddComponent(go, ClassID_TextMesh));
        textMesh.SetFont(m_Font);
        textMesh.SetText(text);
        textMesh.SetAnchor(anchor);
        textMesh.SetAlignment(alignment);
        textMesh.PostLoad(kPostLoadCreated); // as after a change through the transfer
        return textMesh;
    }
    GUIText& NewGUIText(const char* text, Vector3f position)
    {
        Zorvo::GameObject& go = NewObject("label");
        static_cast<Transform*>(go.GetTransform())->SetPosition(position);
        GUIText& label = *static_cast<GUIText*>(AddComponent(go, ClassID_GUIText));
        label.SetFont(m_Font);
        label.SetText(text);
        return label;
    }
    void ClearTarget()
    {
        const ColorRGBAf black(0, 0, 0, 1);
        m_Device->Clear(7, black, 1.0f, 0);
    }

    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    Font* m_Font = nullptr;
    Texture* m_Glyphs = nullptr;
    std::vector<Zorvo::GameObject*> m_Roots;
};
} // namespace

// "DD" is 12 pixels wide (two advances of 6) on a 16-pixel line. The anchor puts one corner or the
// centre of the block at the origin; alignment only moves lines inside the block.
TEST_F(TextComponentsTest, TextMeshPlacesItsBlockByAnchor)
{
    struct Case
    {
        int anchor, alignment;
        float minX, maxX, minY, maxY;
    };
    const Case cases[] = {
        {0, 0, 0, 12, -16, 0},  // upper left
        {8, 0, -12, 0, 0, 16},  // lower right, left aligned
        {8, 2, -12, 0, 0, 16},  // lower right, right aligned
        {4, 1, -6, 6, -8, 8},   // middle centre
        {3, 0, 0, 12, -8, 8},   // middle left
    };
    for (const Case& c : cases)
    {
        TextMesh& textMesh = NewTextMesh("DD", c.anchor, c.alignment);
        const AABB& bounds = textMesh.GetMesh()->GetBounds();
        EXPECT_FLOAT_EQ(bounds.GetMin().x, c.minX) << c.anchor << "/" << c.alignment;
        EXPECT_FLOAT_EQ(bounds.GetMax().x, c.maxX) << c.anchor << "/" << c.alignment;
        EXPECT_FLOAT_EQ(bounds.GetMin().y, c.minY) << c.anchor << "/" << c.alignment;
        EXPECT_FLOAT_EQ(bounds.GetMax().y, c.maxY) << c.anchor << "/" << c.alignment;
    }
}

TEST_F(TextComponentsTest, TextMeshScalesWithCharacterSizeAndMovesWithOffsetZ)
{
    TextMesh& textMesh = NewTextMesh("DD", 8, 0);
    textMesh.SetCharacterSize(2.0f);
    textMesh.SetOffsetZ(0.5f);
    textMesh.ApplyToMesh();
    const AABB& bounds = textMesh.GetMesh()->GetBounds();
    EXPECT_FLOAT_EQ(bounds.GetMin().x, -24.0f);
    EXPECT_FLOAT_EQ(bounds.GetMax().y, 32.0f);
    std::vector<Vector3f> positions(textMesh.GetMesh()->GetVertexCount());
    textMesh.GetMesh()->ExtractPositions(positions.data());
    ASSERT_FALSE(positions.empty());
    for (const Vector3f& p : positions)
        EXPECT_FLOAT_EQ(p.z, 0.5f);
    // The first glyph's quad: 'D' is four pixels wide, one pixel right of the pen, doubled.
    float minX = 1e9f, maxX = -1e9f;
    for (size_t i = 0; i < 4; ++i)
    {
        minX = std::min(minX, positions[i].x);
        maxX = std::max(maxX, positions[i].x);
    }
    EXPECT_FLOAT_EQ(minX, -24.0f + 2.0f);
    EXPECT_FLOAT_EQ(maxX, -24.0f + 10.0f);
}

TEST_F(TextComponentsTest, ResetKeepsContentFields)
{
    TextMesh& textMesh = NewTextMesh("DD", 8, 2);
    textMesh.SetCharacterSize(3.0f);
    textMesh.SetOffsetZ(2.0f);
    textMesh.SetLineSpacing(2.0f);
    textMesh.SetTabSize(8.0f);
    textMesh.SetFontSize(20);
    textMesh.SetFontStyle(1);
    textMesh.SetRichText(false);
    textMesh.SetColor(ColorRGBA32(1, 2, 3, 4));
    textMesh.ResetToDefaults();
    EXPECT_EQ(textMesh.GetAnchor(), 0);
    EXPECT_EQ(textMesh.GetAlignment(), 0);
    EXPECT_EQ(textMesh.GetCharacterSize(), 1.0f);
    EXPECT_EQ(textMesh.GetOffsetZ(), 0.0f);
    EXPECT_EQ(textMesh.GetLineSpacing(), 1.0f);
    EXPECT_EQ(textMesh.GetTabSize(), 4.0f);
    EXPECT_EQ(textMesh.GetText(), "DD");
    EXPECT_EQ(textMesh.GetFontID(), m_Font->GetInstanceID());
    EXPECT_EQ(textMesh.GetFontSize(), 20);
    EXPECT_EQ(textMesh.GetFontStyle(), 1);
    EXPECT_FALSE(textMesh.GetRichText());
    EXPECT_EQ(textMesh.GetColor().GetUInt32(), ColorRGBA32(1, 2, 3, 4).GetUInt32());

    GUIText& label = NewGUIText("DD", Vector3f(0, 0, 0));
    label.SetAnchor(4);
    label.SetPixelCorrect(false);
    label.SetPixelOffset(Vector2f(3, 4));
    label.SetFontSize(20);
    label.ResetToDefaults();
    EXPECT_EQ(label.GetAnchor(), 0);
    EXPECT_TRUE(label.GetPixelCorrect());
    EXPECT_EQ(label.GetPixelOffset().x, 0.0f);
    EXPECT_EQ(label.GetFontSize(), 20);
    EXPECT_EQ(label.GetText(), "DD");
}

// The renderer added after the text mesh gets its mesh and, in its one slot, the font's material; the
// material goes only into an empty first slot.
TEST_F(TextComponentsTest, TextMeshWiresUpALaterMeshRenderer)
{
    // A text mesh stored without its renderer (the add rules would put one in first).
    Zorvo::GameObject& go = NewObject("text");
    TextMesh& textMesh = *static_cast<TextMesh*>(AddComponentUnchecked(go, ClassID_TextMesh, nullptr, nullptr, nullptr));
    textMesh.SetFont(m_Font);
    textMesh.SetText("D");
    MeshRenderer* added = static_cast<MeshRenderer*>(AddComponent(go, ClassID_MeshRenderer));
    ASSERT_NE(added, nullptr);
    MeshRenderer& renderer = *added;
    EXPECT_EQ(renderer.GetSharedMeshID(), textMesh.GetMesh()->GetInstanceID());
    ASSERT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterialID(0), m_Material->GetInstanceID());

    // Another component added later leaves a renderer without slots as it is.
    renderer.SetMaterialCount(0);
    ASSERT_NE(AddComponent(go, ClassID_GUIText), nullptr);
    EXPECT_EQ(renderer.GetMaterialCount(), 0);

    // Added the usual way, the renderer comes first with one empty slot and the text mesh's post-load
    // fills it with the font's material.
    TextMesh& usual = NewTextMesh("D", 0, 0);
    MeshRenderer& usualRenderer =
        *static_cast<MeshRenderer*>(usual.GetGameObjectPtr()->GetComponentExactClassID(ClassID_MeshRenderer));
    EXPECT_EQ(usualRenderer.GetSharedMeshID(), usual.GetMesh()->GetInstanceID());
    ASSERT_EQ(usualRenderer.GetMaterialCount(), 1);
    EXPECT_EQ(usualRenderer.GetMaterialID(0), m_Material->GetInstanceID());

    // A renderer without slots gets no material; a slot holding another material keeps it.
    renderer.SetMaterialCount(0);
    textMesh.SetupRenderer();
    EXPECT_EQ(renderer.GetMaterialCount(), 0);
    renderer.SetMaterialCount(1);
    textMesh.SetupRenderer();
    EXPECT_EQ(renderer.GetMaterialID(0), m_Material->GetInstanceID());
    Material* other = Material::CreateFromShader(m_Shader, 0);
    renderer.SetMaterialIDAt(other->GetInstanceID(), 0);
    textMesh.SetupRenderer();
    EXPECT_EQ(renderer.GetMaterialID(0), other->GetInstanceID());
    DeleteObject(other);
}

// The renderer draws the text mesh's own mesh: 'D' at the world origin, anchor upper left, lands as a
// 4 x 8 box one pixel right of the origin and four pixels under it.
TEST_F(TextComponentsTest, TextMeshGlyphsReachThePixels)
{
    TextMesh& textMesh = NewTextMesh("D", 0, 0);
    textMesh.SetColor(ColorRGBA32(0, 255, 0, 255));
    MeshRenderer& renderer =
        *static_cast<MeshRenderer*>(textMesh.GetGameObjectPtr()->GetComponentExactClassID(ClassID_MeshRenderer));
    renderer.SetMaterialCount(1);
    textMesh.SetupRenderer();
    textMesh.ApplyToMesh();

    ClearTarget();
    Matrix4x4f projection;
    projection.SetOrtho(0, float(kWidth), 0, float(kHeight), -1, 100);
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    Matrix4x4f world;
    world.SetTranslate(Vector3f(10, 28, 0));
    m_Device->SetWorldMatrix(world);
    Material& material = *PPtr<Material>(renderer.GetMaterialID(0));
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    ASSERT_NE(material.SetPass(0, globals, 0), nullptr);
    ApplyGfxShaderValues(material.GetProperties(), globals);
    renderer.Render(0, *GetGfxShaderChannelAssigns());

    int box[4], count = 0;
    GreenBox(box, count);
    EXPECT_EQ(box[0], 11);
    EXPECT_EQ(box[2], 15);
    EXPECT_EQ(box[1], 16);
    EXPECT_EQ(box[3], 24);
    EXPECT_EQ(count, 32) << "a solid box";
}

// Pixel-correct GUI text at the screen centre, anchor middle centre: the 6 x 16 cell of 'D' is centred
// at whole pixels; the pixel offset moves it by whole pixels.
TEST_F(TextComponentsTest, PixelCorrectGUITextIsCentredAndOffset)
{
    struct Case
    {
        Vector2f offset;
        int x0, y0;
    };
    const Case cases[] = {{Vector2f(0, 0), 30, 12}, {Vector2f(10, -5), 40, 7}};
    for (const Case& c : cases)
    {
        GUIText& label = NewGUIText("D", Vector3f(0.5f, 0.5f, 0));
        label.SetAnchor(4);
        label.SetColor(ColorRGBA32(0, 255, 0, 255));
        label.SetPixelOffset(c.offset);
        ClearTarget();
        label.RenderGUIElement(Rectf(0, 0, float(kWidth), float(kHeight)));
        int box[4], count = 0;
        GreenBox(box, count);
        EXPECT_EQ(box[0], c.x0) << c.offset.x;
        EXPECT_EQ(box[1], c.y0) << c.offset.x;
        EXPECT_EQ(box[2], c.x0 + 4) << c.offset.x;
        EXPECT_EQ(box[3], c.y0 + 8) << c.offset.x;
        EXPECT_EQ(count, 32);
        const Rectf r = label.GetScreenRect(Rectf(0, 0, float(kWidth), float(kHeight)));
        EXPECT_FLOAT_EQ(r.x, 29.0f + c.offset.x);
        EXPECT_FLOAT_EQ(r.y, 8.0f + c.offset.y);
        EXPECT_FLOAT_EQ(r.width, 6.0f);
        EXPECT_FLOAT_EQ(r.height, 16.0f) << "made non-negative";
        DestroyGameObjectHierarchy(*label.GetGameObjectPtr());
        m_Roots.pop_back();
    }
}

// Scaled GUI text: the transform's scale sizes it (one pixel per 0.05 of scale at pixel scale 1); the
// pixel offset plays no part.
TEST_F(TextComponentsTest, ScaledGUITextFollowsTheTransformScale)
{
    GUIText& label = NewGUIText("DD", Vector3f(0.25f, 0.75f, 0));
    label.SetPixelCorrect(false);
    label.SetPixelOffset(Vector2f(10, 10));
    Transform& transform = *static_cast<Transform*>(label.GetGameObjectPtr()->GetTransform());
    const Rectf camera(0, 0, float(kWidth), float(kHeight));
    transform.SetLocalScale(Vector3f(1, 1, 1));
    const Rectf one = label.GetScreenRect(camera);
    transform.SetLocalScale(Vector3f(2, 2, 1));
    const Rectf two = label.GetScreenRect(camera);
    EXPECT_FLOAT_EQ(one.width, 12.0f * 0.05f * float(kWidth));
    EXPECT_FLOAT_EQ(two.width, 2.0f * one.width);
    EXPECT_FLOAT_EQ(two.height, 2.0f * one.height);
    EXPECT_GT(one.height, 0.0f);
    EXPECT_FLOAT_EQ(one.x, 0.25f * float(kWidth));
    EXPECT_FLOAT_EQ(one.y + one.height, 0.75f * float(kHeight)) << "the text hangs below its point";

    // Drawn at one screen pixel per layout pixel, then at twice that: the glyph box doubles both ways.
    label.SetText("D");
    label.SetColor(ColorRGBA32(0, 255, 0, 255));
    int counts[2] = {0, 0};
    for (int k = 1; k <= 2; ++k)
    {
        transform.SetLocalScale(Vector3f(float(k) / (0.05f * float(kWidth)), float(k) / (0.05f * float(kHeight)), 1));
        ClearTarget();
        label.RenderGUIElement(camera);
        int box[4];
        GreenBox(box, counts[k - 1]);
        EXPECT_EQ(box[0], 16 + k) << k;
        EXPECT_EQ(box[2], 16 + 5 * k) << k;
        EXPECT_EQ(box[1], 24 - 12 * k) << k;
        EXPECT_EQ(box[3], 24 - 4 * k) << k;
    }
    EXPECT_EQ(counts[0], 32);
    EXPECT_EQ(counts[1], 128);
}

TEST_F(TextComponentsTest, GUITextWithoutAnyFontDrawsNothingAndSaysSoOnce)
{
    GUIText::CleanupClass(); // the default font is looked for once in the class's life
    GUIText& label = NewGUIText("D", Vector3f(0.5f, 0.5f, 0));
    label.SetFont(nullptr);
    label.SetMaterial(m_Material);
    LogCapture log;
    ClearTarget();
    label.RenderGUIElement(Rectf(0, 0, float(kWidth), float(kHeight)));
    label.RenderGUIElement(Rectf(0, 0, float(kWidth), float(kHeight)));
    EXPECT_EQ(log.Count("Couldn't load default font!"), 1);
    int box[4], count = 0;
    GreenBox(box, count);
    EXPECT_EQ(count, 0);
    const Rectf r = label.GetScreenRect(Rectf(0, 0, float(kWidth), float(kHeight)));
    EXPECT_EQ(r.width, 0.0f);
}

// The stored forms: every field comes back, in the stored order and widths.
TEST_F(TextComponentsTest, StoredFormsRoundTrip)
{
    TextMesh& source = NewTextMesh("ab", 5, 2);
    source.SetOffsetZ(0.25f);
    source.SetCharacterSize(3.0f);
    source.SetTabSize(2.0f);
    source.SetFontSize(12);
    source.SetFontStyle(2);
    source.SetRichText(false);
    source.SetColor(ColorRGBA32(1, 2, 3, 4));
    dynamic_array<uint8_t> bytes = WriteFields(source);
    // Game object 12, text 4 + 2 + 2, three floats, two shorts, float, two ints, bool 1 + 3, font 12, colour 4.
    EXPECT_EQ(bytes.size(), 68u);
    TextMesh& copy = *static_cast<TextMesh*>(ProduceObject(ClassID_TextMesh, 0, kMemBaseObject, kCreateObjectDefault));
    bytes[48] = 2; // the rich-text flag: a stored bool byte other than 0 or 1
    ReadFields(copy, bytes);
    EXPECT_EQ(copy.GetText(), "ab");
    EXPECT_EQ(copy.GetAnchor(), 5);
    EXPECT_EQ(copy.GetAlignment(), 2);
    EXPECT_EQ(copy.GetOffsetZ(), 0.25f);
    EXPECT_EQ(copy.GetCharacterSize(), 3.0f);
    EXPECT_EQ(copy.GetTabSize(), 2.0f);
    EXPECT_EQ(copy.GetFontSize(), 12);
    EXPECT_EQ(copy.GetFontStyle(), 2);
    EXPECT_TRUE(copy.GetRichText()) << "any non-zero byte reads as true";
    EXPECT_EQ(copy.GetFontID(), m_Font->GetInstanceID());
    EXPECT_EQ(copy.GetColor().GetUInt32(), ColorRGBA32(1, 2, 3, 4).GetUInt32());
    DeleteObject(&copy);

    GUIText& label = NewGUIText("xy", Vector3f(0, 0, 0));
    label.SetPixelOffset(Vector2f(3, -4));
    label.SetMaterial(m_Material);
    label.SetPixelCorrect(false);
    GUIText& labelCopy = *static_cast<GUIText*>(ProduceObject(ClassID_GUIText, 0, kMemBaseObject, kCreateObjectDefault));
    ReadFields(labelCopy, WriteFields(label));
    EXPECT_EQ(labelCopy.GetText(), "xy");
    EXPECT_EQ(labelCopy.GetPixelOffset().y, -4.0f);
    EXPECT_EQ(labelCopy.GetMaterialID(), m_Material->GetInstanceID());
    EXPECT_FALSE(labelCopy.GetPixelCorrect());
    EXPECT_TRUE(labelCopy.GetRichText());
    DeleteObject(&labelCopy);
}
