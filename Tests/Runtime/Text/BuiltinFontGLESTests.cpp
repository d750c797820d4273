// The built-in resource file as the tool writes it: the font "Arial.ttf" drawing labels on the GL ES
// device (with Chinese text reaching the installed CJK font through the shell's font services), and the
// immediate-mode GUI's shaders compiling and cutting what lies outside the clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Classes/Engine/SystemFontServices.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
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
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Text/TextComponentsStartup.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/GLES/GLESShaderDeviceTest.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::GUIText;

namespace
{
::testing::Environment* const gBuiltinFontEnvironment = AddEngineEnvironment(
    &RegisterTextComponentTestClasses, [] {
        InstallSystemFontServices();
        StartTestFontsOnTextures();
    });

class BuiltinFontTest : public GLESShaderDeviceTest
{
protected:
    void SetUpDrawing() override
    {
        SetScreenManager(new ScreenManagerHeadless(kWidth, kHeight));
        std::string error;
        ASSERT_TRUE(m_Mount.Mount(&error)) << error;
        // The process's one table (the GUI text looks its default font up there), loaded once: its objects
        // then belong to this test's device.
        GetBuiltinResourceManager().InitializeResources();
        // As the player's start-up does: a material read later resets to the error shader, which must not
        // be loaded in the middle of that read.
        Shader::GetErrorShader();
        m_Device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    }
    void TearDownDrawing() override
    {
        for (Zorvo::GameObject* go : m_Roots)
            DestroyGameObjectHierarchy(*go);
        FlushTextMeshCache();
        GetBuiltinResourceManager().UnloadAllResources();
        m_Mount.Unmount();
    }

    Font* BuiltinFont() { return dynamic_object_cast<Font>(GetBuiltinResourceManager().GetResource(ClassID_Font, "Arial.ttf")); }

    GUIText& NewLabel(const char* text)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("label", "Transform", nullptr);
        m_Roots.push_back(go);
        static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(0.5f, 0.5f, 0));
        GUIText& label = *static_cast<GUIText*>(AddComponent(*go, ClassID_GUIText));
        label.SetText(text);
        label.SetAnchor(4);
        label.SetColor(ColorRGBA32(0, 255, 0, 255));
        return label;
    }


    void CheckTheFont();
    void CheckALabel();
    void CheckAChineseLabel();
    void CheckAnEmojiLabel();
    void CheckTheGUIShaders();

    BuiltinResourceFileMount m_Mount;
    std::vector<Zorvo::GameObject*> m_Roots;
};
} // namespace

// One test: the built-in objects are loaded once per process and live on the device they first met.
TEST_F(BuiltinFontTest, BuiltinFontAndGUIShadersDraw)
{
    {
        SCOPED_TRACE("the font");
        CheckTheFont();
    }
    {
        SCOPED_TRACE("a label");
        CheckALabel();
    }
    {
        SCOPED_TRACE("a Chinese label");
        CheckAChineseLabel();
    }
    {
        SCOPED_TRACE("an emoji label");
        CheckAnEmojiLabel();
    }
    {
        SCOPED_TRACE("the GUI shaders");
        CheckTheGUIShaders();
    }
}

void BuiltinFontTest::CheckTheFont()
{
    Font* font = BuiltinFont();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsDynamic());
    const std::vector<std::string>& names = font->GetFontNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Arial"), names.end());
    EXPECT_EQ(font->GetFontSize(), 16);
    EXPECT_GT(font->GetLineSpacing(), 16.0f) << "line metrics come from the face";
    ASSERT_NE(font->GetMaterial(), nullptr);
    ASSERT_NE(font->GetTexture(), nullptr);
    Shader* shader = font->GetMaterial()->GetShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_EQ(font->GetMaterial()->GetTexture(PropertyNameToIndex("_MainTex")), font->GetTexture()->GetInstanceID());
    EXPECT_TRUE(font->HasCharacter('A', 16, 0));
}

// A label without a font of its own draws with "Arial.ttf": glyph pixels inside its screen rect only.
void BuiltinFontTest::CheckALabel()
{
    LogCapture log;
    GUIText& label = NewLabel("Hi");
    const ColorRGBAf black(0, 0, 0, 1);
    m_Device->Clear(7, black, 1.0f, 0);
    label.RenderGUIElement(Rectf(0, 0, float(kWidth), float(kHeight)));
    EXPECT_FALSE(log.Contains("Couldn't load default font")) << log.ConsoleText();
    int box[4], count = 0;
    GreenBox(box, count);
    const Rectf r = label.GetScreenRect(Rectf(0, 0, float(kWidth), float(kHeight)));
    ASSERT_GT(r.width, 0.0f);
    // "Hi" at 16 pixels: the H stem and bar and the i fill a good part of a 12 x 12 box.
    EXPECT_GE(count, 20);
    EXPECT_GE(box[0], int(std::floor(r.x)));
    EXPECT_LE(box[2], int(std::ceil(r.x + r.width)));
    EXPECT_GE(box[1], int(std::floor(r.y)));
    EXPECT_LE(box[3], int(std::ceil(r.y + r.height)));
    EXPECT_GE(box[2] - box[0], 8);
    EXPECT_GE(box[3] - box[1], 10);
}

// Chinese text is not in the built-in font's face: the glyphs come from the installed CJK font.
void BuiltinFontTest::CheckAChineseLabel()
{
    Font* font = BuiltinFont();
    ASSERT_NE(font, nullptr);
    FontFaceCacheList noFallbacks(kMemFont);
    FT_Face face = font->GetFaceCache().SelectFaceForCharacter(font->GetFontNames(), noFallbacks, 0, 0x4E2D);
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "Droid Sans Fallback");

    GUIText& label = NewLabel("\xE4\xB8\xAD"); // U+4E2D
    const ColorRGBAf black(0, 0, 0, 1);
    m_Device->Clear(7, black, 1.0f, 0);
    label.RenderGUIElement(Rectf(0, 0, float(kWidth), float(kHeight)));
    int box[4], count = 0;
    GreenBox(box, count);
    // The glyph's frame and stroke: a box about as tall as it is wide.
    EXPECT_GE(count, 25);
    EXPECT_GE(box[2] - box[0], 10);
    EXPECT_GE(box[3] - box[1], 10);
}

// An emoji (two UTF-16 units) is drawn once, by the installed emoji face, between its neighbours; a
// character no installed face has (an emoji newer than the face) shows the face's missing-glyph mark,
// one box, rather than nothing; a variation selector after either adds nothing.
void BuiltinFontTest::CheckAnEmojiLabel()
{
    Font* font = BuiltinFont();
    ASSERT_NE(font, nullptr);
    FontFaceCacheList noFallbacks(kMemFont);
    FT_Face face = font->GetFaceCache().SelectFaceForCharacter(font->GetFontNames(), noFallbacks, 0, 0x1F600);
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "Symbola");

    const ColorRGBAf black(0, 0, 0, 1);
    struct Drawn
    {
        int box[4];
        int count;
    };
    auto draw = [&](const char* text) {
        Drawn d{};
        GUIText& label = NewLabel(text);
        m_Device->Clear(7, black, 1.0f, 0);
        label.RenderGUIElement(Rectf(0, 0, float(kWidth), float(kHeight)));
        GreenBox(d.box, d.count);
        return d;
    };
    const Drawn plain = draw("ii");
    ASSERT_GT(plain.count, 0);
    struct Case
    {
        const char* text;
        const char* withSelector;
        const char* what;
    } cases[] = {
        {"i\xF0\x9F\x98\x80i", "i\xF0\x9F\x98\x80\xEF\xB8\x8Fi", "an emoji the emoji face has"}, // U+1F600
        {"i\xF0\x9F\xAB\xA0i", "i\xF0\x9F\xAB\xA0\xEF\xB8\x8Fi", "an emoji no face has"},       // U+1FAE0
    };
    for (const Case& c : cases)
    {
        const Drawn one = draw(c.text);
        const Drawn selected = draw(c.withSelector);
        // One glyph of about a letter's size or more between the two i's.
        EXPECT_GE(one.box[2] - one.box[0], plain.box[2] - plain.box[0] + 6) << c.what << " left nothing";
        EXPECT_GE(one.count, plain.count + 10) << c.what;
        EXPECT_LT(one.box[2] - one.box[0], plain.box[2] - plain.box[0] + 30) << c.what << ": more than one glyph";
        EXPECT_EQ(selected.box[2] - selected.box[0], one.box[2] - one.box[0]) << c.what;
        EXPECT_EQ(selected.count, one.count) << c.what;
    }
}

// The immediate-mode GUI's shaders: each compiles; the clip shader draws inside the clip rectangle and
// nothing outside it.
void BuiltinFontTest::CheckTheGUIShaders()
{
    const char* const names[] = {"Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
                                 "Internal-GUITextureBlit.shader", "Font.shader"};
    for (const char* name : names)
    {
        Shader* shader = dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, name));
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_TRUE(shader->IsSupported()) << name;
    }

    // The clip texture: opaque inside a one-texel transparent frame.
    Texture2D* clip = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(clip->InitTexture(16, 16, kTexFormatAlpha8, 0, 1));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            clip->GetRawImageData()[y * 16 + x] = (x > 0 && x < 15 && y > 0 && y < 15) ? 255 : 0;
    clip->SetFilterMode(0);
    clip->SetWrapMode(1);
    clip->Apply(false, false);
    Texture2D* white = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(white->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
    std::memset(white->GetRawImageData(), 255, 16);
    white->Apply(false, false);

    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    ASSERT_NE(globals.sheet, nullptr);
    Quillon::ShaderTextureInfo info;
    info.textureID = clip->GetTextureID();
    info.width = info.height = 16;
    globals.sheet->SetTexture(PropertyNameToIndex("_GUIClipTexture"), &info);
    // The clip rectangle (16, 8) .. (48, 24) of the drawing coordinates onto 1/16 .. 15/16.
    const float rx = 16, ry = 8, rw = 32, rh = 16;
    const float sx = 0.875f / rw, sy = 0.875f / rh;
    Matrix4x4f clipMatrix;
    clipMatrix.SetIdentity();
    clipMatrix.Get(0, 0) = sx;
    clipMatrix.Get(0, 3) = 0.0625f - rx * sx;
    clipMatrix.Get(1, 1) = sy;
    clipMatrix.Get(1, 3) = 0.0625f - ry * sy;
    clipMatrix.Get(2, 2) = 0;
    clipMatrix.Get(2, 3) = 1;
    const int32_t clipName = PropertyNameToIndex("_GUIClipTextureMatrix");
    ASSERT_EQ(uint32_t(clipName) & kShaderPropBuiltinMask, uint32_t(kShaderPropBuiltinMatrix));
    std::memcpy(Quillon::GetBuiltinParamValues().matrices[uint32_t(clipName) & ~kShaderPropBuiltinMask], clipMatrix.m_Data,
                sizeof(clipMatrix.m_Data));

    Shader* shader = dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, "Internal-GUITextureClip.shader"));
    Material* material = Material::CreateFromShader(shader, 61);
    Matrix4x4f projection;
    projection.SetOrtho(0, float(kWidth), 0, float(kHeight), -1, 100);
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    m_Device->SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    const ColorRGBAf black(0, 0, 0, 1);
    m_Device->Clear(7, black, 1.0f, 0);
    // A texture over the whole target in green.
    DrawGUITexture(Rectf(0, 0, float(kWidth), float(kHeight)), white, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ColorRGBA32(0, 255, 0, 255),
                   material);
    int box[4], count = 0;
    GreenBox(box, count);
    EXPECT_EQ(box[0], 16);
    EXPECT_EQ(box[1], 8);
    EXPECT_EQ(box[2], 48);
    EXPECT_EQ(box[3], 24);
    EXPECT_EQ(count, 32 * 16);
    globals.sheet->SetTexture(PropertyNameToIndex("_GUIClipTexture"), nullptr);
    DeleteObject(material);
    DeleteObject(white);
    DeleteObject(clip);
}
