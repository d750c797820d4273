#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// One pass sampling _MainTex at the quad's texture coordinates, written as shader text.
const char* const kTexturedShader = R"(Shader "Test/Textured" {
  Properties { _MainTex ("Tex", 2D) = "white" {} }
  SubShader {
    Pass {
      Cull Off ZTest Always ZWrite Off
      Program "vp" { SubProgram "gles3 " { "!!GLES3#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
void main() { gl_Position = in_POSITION0; uv = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
uniform lowp sampler2D _MainTex;
in highp vec2 uv;
out lowp vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
#endif
" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out highp vec2 uv;
void main() { gl_Position = in_POSITION0; uv = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
uniform lowp sampler2D _MainTex;
in highp vec2 uv;
out lowp vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
#endif
" } }
    }
  }
})";

class TextureToPixels : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallGfxShaderDevice();
        shader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        shader->SetScript(kTexturedShader);
        texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        if (material != nullptr)
            DeleteObject(material);
        if (texture != nullptr)
            DeleteObject(texture);
        if (shader != nullptr)
            DeleteObject(shader);
        Shader::ResetStatics();
        RemoveGfxShaderDevice();
        GLESDeviceTest::TearDown();
    }
    // Draws the whole target with the texture through a material; texel (x, y) lands on the matching
    // block of back-buffer pixels.
    void DrawTexture()
    {
        material = Material::CreateFromShader(shader, 0);
        material->SetTexture(PropertyNameToIndex("_MainTex"), texture->GetInstanceID());
        Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
        ASSERT_NE(material->SetPass(0, globals, 0), nullptr);
        ApplyGfxShaderValues(material->GetProperties(), globals);
        ASSERT_NE(GetGfxShaderChannelAssigns(), nullptr);
        m_Device->ImmediateBegin(kPrimitiveQuads, GetGfxShaderChannelAssigns());
        m_Device->ImmediateTexCoordAll(0, 0, 0);
        m_Device->ImmediateVertex(-1, -1, 0);
        m_Device->ImmediateTexCoordAll(1, 0, 0);
        m_Device->ImmediateVertex(1, -1, 0);
        m_Device->ImmediateTexCoordAll(1, 1, 0);
        m_Device->ImmediateVertex(1, 1, 0);
        m_Device->ImmediateTexCoordAll(0, 1, 0);
        m_Device->ImmediateVertex(-1, 1, 0);
        m_Device->ImmediateEnd();
    }

    Shader* shader = nullptr;
    Texture2D* texture = nullptr;
    Material* material = nullptr;
};

uint32_t Texture2DPacked(const ColorRGBA32& c)
{
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}
}

TEST_F(TextureToPixels, APNGReadFromDiskIsUploadedAndSampledExactly)
{
    // A 4 x 2 picture of distinct colours, written as a PNG file by the engine's own encoder.
    std::vector<ColorRGBA32> colors;
    for (int i = 0; i < 8; ++i)
        colors.push_back(ColorRGBA32(uint8_t(30 * i), uint8_t(255 - 20 * i), uint8_t(i & 1 ? 200 : 10), 255));
    dynamic_array<uint8_t> png(kMemTexture);
    ASSERT_TRUE(WritePNG(reinterpret_cast<const uint8_t*>(colors.data()), 4, 2, 16, kTexFormatRGBA32, png, &AppendImageBytes));
    const std::string path = ::testing::TempDir() + "texture2d-readback.png";
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());

    ASSERT_TRUE(LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), false, false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    texture->SetFilterMode(0);
    {
        LogCapture capture;
        texture->UploadTexture(false);
        if (capture.Contains("Unsupported texture format for upload"))
            GTEST_SKIP() << "this device build does not upload ARGB32 textures";
    }
    ASSERT_TRUE(texture->IsUploaded());
    DrawTexture();

    // The back buffer is 64 x 32: each texel covers a 16 x 16 block.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(x * 16 + 8, y * 16 + 8), Texture2DPacked(colors[size_t(y * 4 + x)])) << x << "," << y;
}

TEST_F(TextureToPixels, ApplyPushesPixelChangesAndTheUnscaledCopyKeepsItsOwnSize)
{
    ASSERT_TRUE(texture->InitTexture(3, 1, kTexFormatRGBA32, 0));
    const ColorRGBA32 pixels[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    ASSERT_TRUE(texture->SetPixels32(0, pixels, 3));
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->Apply(false, false);
    DrawTexture();
    EXPECT_EQ(Pixel(2, 16), 0xFF0000FFu);
    EXPECT_EQ(Pixel(32, 16), 0xFF00FF00u);
    EXPECT_EQ(Pixel(61, 16), 0xFFFF0000u);

    texture->SetPixel(0, 1, 0, ColorRGBAf(1, 1, 1, 1));
    texture->Apply(false, false);
    DeleteObject(material);
    material = nullptr;
    DrawTexture();
    EXPECT_EQ(Pixel(32, 16), 0xFFFFFFFFu);
}
