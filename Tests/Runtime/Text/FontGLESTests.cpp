#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture2D.h"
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
#include "Runtime/Textures/TextureClasses.h"
#include "Tests/Support/GLES/GLESShaderDeviceTest.h"
#include "Tools/BoxFont/BoxFont.h"
#include "Tests/Support/GLES/ShaderText.h"

using TextRenderingPrivate::Font;

namespace
{
class FontGLESEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterShaderClasses, &RegisterTextureClasses, &RegisterFontClass};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
        InitializeFontClass();
        SetFontTextureServices(&GetTexture2DFontTextureServices());
    }
    void TearDown() override
    {
        SetFontTextureServices(nullptr);
        CleanupFontClass();
    }
};
::testing::Environment* const gFontGLESEnvironment = ::testing::AddGlobalTestEnvironment(new FontGLESEnvironment());

// Samples the texture's alpha as the colour's alpha over a full-target quad.
const std::string kFontGLESShader =
    OnePassGLES3ShaderText("Test/GlyphAlpha", R"(_MainTex ("Tex", 2D) = "white" {})", "Cull Off ZTest Always ZWrite Off",
                           kClipUvVertexStage,
                           R"(#version 300 es
uniform lowp sampler2D _MainTex;
in highp vec2 uv;
out lowp vec4 fragColor;
void main() { fragColor = vec4(1.0, 1.0, 1.0, texture(_MainTex, uv).a); }
)");

class FontGLESTest : public GLESShaderDeviceTest
{
protected:
    void SetUpDrawing() override { m_Shader = MakeShader(kFontGLESShader); }
    void TearDownDrawing() override
    {
        for (Object* object : m_Objects)
            DeleteObject(object);
    }

    // Draws texels (0..63, 0..31) of the texture one to one onto the back buffer.
    void DrawTexelsOf(Texture& texture)
    {
        Material* material = Material::CreateFromShader(m_Shader, 0);
        m_Objects.push_back(material);
        material->SetTexture(PropertyNameToIndex("_MainTex"), texture.GetInstanceID());
        Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
        ASSERT_NE(material->SetPass(0, globals, 0), nullptr);
        ApplyGfxShaderValues(material->GetProperties(), globals);
        const float u = float(kWidth) / float(texture.GetDataWidth());
        const float v = float(kHeight) / float(texture.GetDataHeight());
        m_Device->ImmediateBegin(kPrimitiveQuads, GetGfxShaderChannelAssigns());
        m_Device->ImmediateTexCoordAll(0, 0, 0);
        m_Device->ImmediateVertex(-1, -1, 0);
        m_Device->ImmediateTexCoordAll(u, 0, 0);
        m_Device->ImmediateVertex(1, -1, 0);
        m_Device->ImmediateTexCoordAll(u, v, 0);
        m_Device->ImmediateVertex(1, 1, 0);
        m_Device->ImmediateTexCoordAll(0, v, 0);
        m_Device->ImmediateVertex(-1, 1, 0);
        m_Device->ImmediateEnd();
    }

    Shader* m_Shader = nullptr;
    std::vector<Object*> m_Objects;
};
} // namespace

// Glyphs reach the device texture as sub-rectangles: box glyphs at 16 pixels cover whole texels.
TEST_F(FontGLESTest, GlyphTexelsReadBackExactly)
{
    Font* font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(font);
    const std::vector<uint8_t> file = WriteBoxFont(MakeStandardBoxFont("GLES Box"));
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(16);
    font->SetFontData(file.data(), file.size());
    font->SetFontNames({"GLES Box"});
    Texture* texture = GetTexture2DFontTextureServices().CreateGlyphTexture();
    m_Objects.push_back(texture);
    font->SetTexture(texture);
    font->PostLoad(0);
    ASSERT_TRUE(static_cast<Texture2D*>(texture)->IsUploaded());

    const uint16_t text[] = {'A', 'D'};
    ASSERT_TRUE(font->RequestCharacters(text, 2, 0, 0, FormatChanges(kMemTempAlloc)));
    DrawTexelsOf(*texture);
    // 'A' is one texel wide at x 0, 'D' four wide at x 1..4; both eight rows from row 0.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(x, y) >> 24, (x < 5 && y < 8) ? 255u : 0u) << x << "," << y;
    // The CPU copy holds the same texels.
    EXPECT_EQ(static_cast<Texture2D*>(texture)->GetRawImageData()[7 * 256 + 4], 255);
}
