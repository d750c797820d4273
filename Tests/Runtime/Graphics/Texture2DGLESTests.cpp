#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLES/GLESShaderDeviceTest.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"
#include "Tests/Support/GLES/ShaderText.h"

namespace
{
// One pass sampling _MainTex at the quad's texture coordinates, written as shader text.
const std::string kTexturedShader =
    OnePassGLES3ShaderText("Test/Textured", "_MainTex (\"Tex\", 2D) = \"white\" {}", "Cull Off ZTest Always ZWrite Off",
                           kClipUvVertexStage,
                           R"(#version 300 es
uniform lowp sampler2D _MainTex;
in highp vec2 uv;
out lowp vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
)");

uint32_t Texture2DPacked(const ColorRGBA32& c)
{
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

class TextureToPixels : public GLESShaderDeviceTest
{
protected:
    void SetUpDrawing() override
    {
        shader = MakeShader(kTexturedShader);
        texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDownDrawing() override
    {
        if (material != nullptr)
            DeleteObject(material);
        if (texture != nullptr)
            DeleteObject(texture);
    }
    // Draws the whole target with the texture through a material; texel (x, y) lands on the matching
    // block of back-buffer pixels.
    void DrawTexture(Texture* source = nullptr)
    {
        if (material != nullptr)
            DeleteObject(material);
        material = Sampling(shader, "_MainTex", source != nullptr ? source : texture);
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

    // A material of the shader whose texture property samples `with`.
    static Material* Sampling(Shader* from, const char* property, Texture* with)
    {
        Material* made = Material::CreateFromShader(from, 0);
        made->SetTexture(PropertyNameToIndex(property), with->GetInstanceID());
        return made;
    }
    // Draws the whole target with the material, every corner at the one texture coordinate (a cube's
    // direction, a volume's place).
    void DrawAtOneCoordinate(Material* with, const float (&coordinate)[3])
    {
        Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
        ASSERT_NE(with->SetPass(0, globals, 0), nullptr);
        ApplyGfxShaderValues(with->GetProperties(), globals);
        m_Device->ImmediateBegin(kPrimitiveQuads, GetGfxShaderChannelAssigns());
        m_Device->ImmediateTexCoordAll(coordinate[0], coordinate[1], coordinate[2]);
        m_Device->ImmediateVertex(-1, -1, 0);
        m_Device->ImmediateVertex(1, -1, 0);
        m_Device->ImmediateVertex(1, 1, 0);
        m_Device->ImmediateVertex(-1, 1, 0);
        m_Device->ImmediateEnd();
    }
    // The shader's texture property sampling `with`, drawn at each coordinate in turn: the middle pixel
    // is that coordinate's colour (`what` names it in a failure). The shader and texture are deleted.
    void ExpectSampledColours(Shader* from, const char* property, Texture* with, const float (*coordinates)[3],
                              const ColorRGBA32* colours, int count, const char* what)
    {
        Material* sampling = Sampling(from, property, with);
        for (int i = 0; i < count; ++i)
        {
            ASSERT_NO_FATAL_FAILURE(DrawAtOneCoordinate(sampling, coordinates[i]));
            EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), Texture2DPacked(colours[i])) << what << " " << i;
        }
        DeleteObject(sampling);
        DeleteObject(with);
        DeleteObject(from);
    }
    // The colours (4 x 2) written as a PNG file by the engine's own encoder, and the file's bytes read
    // back from disk (the file removed).
    void PNGFileBytes(const std::vector<ColorRGBA32>& colors, const char* name, std::vector<uint8_t>& bytes)
    {
        dynamic_array<uint8_t> png(kMemTexture);
        ASSERT_TRUE(WritePNG(reinterpret_cast<const uint8_t*>(colors.data()), 4, 2, 16, kTexFormatRGBA32, png, &AppendImageBytes));
        const std::string path = TestRunFolder() + "/" + name;
        {
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        std::remove(path.c_str());
    }
    // Uploads the texture; false where this device build does not upload its format.
    bool Uploads()
    {
        LogCapture capture;
        texture->UploadTexture(false);
        return !capture.Contains("Unsupported texture format for upload");
    }
    // A render texture of the back buffer's size, made active and cleared to black.
    void MakeActiveTarget(RenderTexture*& target)
    {
        target = static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
        target->SetWidth(kWidth);
        target->SetHeight(kHeight);
        target->SetDepthFormat(0);
        target->PostLoad(kPostLoadCreated);
        ASSERT_TRUE(RenderTexture::SetActive(target));
        m_Device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    // Back to the back buffer, cleared to `clear` over its whole viewport; then the target drawn to it,
    // which must give back the colours' blocks. The material and the target are deleted.
    void ExpectBlocksThroughTarget(RenderTexture* target, const ColorRGBAf& clear, const std::vector<ColorRGBA32>& colors)
    {
        ASSERT_TRUE(RenderTexture::SetActive(nullptr, 0, -1, kRTActivateKeepViewport));
        RectInt full;
        full.x = full.y = 0;
        full.width = kWidth;
        full.height = kHeight;
        m_Device->SetViewport(full);
        m_Device->Clear(7, clear, 1.0f, 0);
        target->SetFilterMode(0);
        DrawTexture(target);
        ExpectBlocks(colors);
        DeleteObject(material);
        material = nullptr;
        DeleteObject(target);
    }
    // The back buffer is 64 x 32: each of the 4 x 2 texels covers a 16 x 16 block.
    void ExpectBlocks(const std::vector<ColorRGBA32>& colors)
    {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(Pixel(x * 16 + 8, y * 16 + 8), Texture2DPacked(colors[size_t(y * 4 + x)])) << x << "," << y;
    }

    Shader* shader = nullptr;
    Texture2D* texture = nullptr;
    Material* material = nullptr;
};
}

// A tinted texture: _MainTex, white unless set, times _Color.
const std::string kTintedShader =
    OnePassGLES3ShaderText("Test/Tinted", "_Color (\"Main Color\", Color) = (1,1,1,1) _MainTex (\"Base (RGB)\", 2D) = \"white\" {}",
                           "Cull Off ZTest Always ZWrite Off",
                           kClipUvVertexStage,
                           R"(#version 300 es
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _Color;
in highp vec2 uv;
out lowp vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, uv).rgb * _Color.rgb, 1.0); }
)");

// A material that sets only its colour samples the texture its shader names as the default, the
// engine's white: it draws its colour, not black.
TEST_F(TextureToPixels, AMaterialWithOnlyItsColourSetDrawsItOverTheWhiteDefaultTexture)
{
    BuiltinTextures::Init();
    Shader* tinted = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    tinted->SetScript(kTintedShader);
    Material* coloured = Material::CreateFromShader(tinted, 0);
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    coloured->SetColor(PropertyNameToIndex("_Color"), orange);
    m_Device->Clear(7, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    ASSERT_NE(coloured->SetPass(0, globals, 0), nullptr);
    ApplyGfxShaderValues(coloured->GetProperties(), globals);
    m_Device->ImmediateBegin(kPrimitiveQuads, GetGfxShaderChannelAssigns());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const float* corner : corners)
    {
        m_Device->ImmediateTexCoordAll((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0);
        m_Device->ImmediateVertex(corner[0], corner[1], 0);
    }
    m_Device->ImmediateEnd();
    const uint32_t drawn = Pixel(kWidth / 2, kHeight / 2);
    DeleteObject(coloured);
    DeleteObject(tinted);
    BuiltinTextures::Cleanup();
    // Red 255, green 127 or 128 (the colour's rounding), blue 0.
    EXPECT_EQ(drawn & 0xFF, 0xFFu);
    EXPECT_NEAR(double((drawn >> 8) & 0xFF), 127.5, 1.0);
    EXPECT_EQ((drawn >> 16) & 0xFF, 0u);
}

TEST_F(TextureToPixels, APNGReadFromDiskIsUploadedAndSampledExactly)
{
    // A 4 x 2 picture of distinct colours, written as a PNG file by the engine's own encoder.
    std::vector<ColorRGBA32> colors;
    for (int i = 0; i < 8; ++i)
        colors.push_back(ColorRGBA32(uint8_t(30 * i), uint8_t(255 - 20 * i), uint8_t(i & 1 ? 200 : 10), 255));
    std::vector<uint8_t> bytes;
    ASSERT_NO_FATAL_FAILURE(PNGFileBytes(colors, "texture2d-readback-.png", bytes));

    ASSERT_TRUE(LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), false, false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    texture->SetFilterMode(0);
    if (!Uploads())
        GTEST_SKIP() << "this device build does not upload ARGB32 textures";
    ASSERT_TRUE(texture->IsUploaded());
    DrawTexture();
    ExpectBlocks(colors);
}

// The whole way: a PNG file read from disk, uploaded, drawn into a render texture, and the render
// texture drawn to the back buffer gives back the file's texels.
TEST_F(TextureToPixels, APNGFromDiskDrawnThroughARenderTextureReachesTheBackBufferUnchanged)
{
    std::vector<ColorRGBA32> colors;
    for (int i = 0; i < 8; ++i)
        colors.push_back(ColorRGBA32(uint8_t(25 * i + 5), uint8_t(240 - 30 * i), uint8_t(i & 1 ? 60 : 190), 255));
    std::vector<uint8_t> bytes;
    ASSERT_NO_FATAL_FAILURE(PNGFileBytes(colors, "texture2d-through-target-.png", bytes));
    ASSERT_TRUE(LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), false, false));
    texture->SetFilterMode(0);
    if (!Uploads())
        GTEST_SKIP() << "this device build does not upload ARGB32 textures";

    RenderTexture* target = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeActiveTarget(target));
    DrawTexture();

    ExpectBlocksThroughTarget(target, ColorRGBAf(1, 0, 1, 1), colors);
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
    DrawTexture();
    EXPECT_EQ(Pixel(32, 16), 0xFFFFFFFFu);
}

TEST_F(TextureToPixels, ATextureDrawnThroughARenderTextureReachesTheBackBufferUnchanged)
{
    ASSERT_TRUE(texture->InitTexture(4, 2, kTexFormatRGBA32, 0));
    std::vector<ColorRGBA32> colors;
    for (int i = 0; i < 8; ++i)
        colors.push_back(ColorRGBA32(uint8_t(255 - 30 * i), uint8_t(17 * i), uint8_t(i & 1 ? 40 : 220), 255));
    ASSERT_TRUE(texture->SetPixels32(0, colors.data(), 8));
    texture->SetFilterMode(0);
    texture->Apply(false, false);

    RenderTexture* target = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeActiveTarget(target));
    EXPECT_EQ(m_Device->GetViewport().width, kWidth);
    DrawTexture();

    // Back to the back buffer, which is cleared to another colour; then the render texture is drawn to it.
    ExpectBlocksThroughTarget(target, ColorRGBAf(1, 1, 0, 1), colors);
}

namespace
{
// A shader that samples its one texture (`property`, of the sampler kind) at the coordinate the
// corners give.
std::string SampleAtCoordinateShader(const std::string& name, const std::string& property, const std::string& kind,
                                     const std::string& sampler)
{
    const std::string fragment = "#version 300 es\nuniform lowp " + sampler + " " + property +
                                 ";\nin highp vec3 at;\nout lowp vec4 fragColor;\nvoid main() { fragColor = texture(" +
                                 property + ", at); }\n";
    return OnePassGLES3ShaderText("Test/" + name, property + " (\"" + name + "\", " + kind + ") = \"\" {}",
                                  "Cull Off ZTest Always ZWrite Off",
                                  R"(#version 300 es
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out highp vec3 at;
void main() { gl_Position = in_POSITION0; at = in_TEXCOORD0.xyz; }
)",
                                  fragment.c_str());
}
const std::string kCubeShader = SampleAtCoordinateShader("Cube", "_Cube", "Cube", "samplerCube");
}

TEST_F(TextureToPixels, CubemapFacesAreUploadedInDeviceOrder)
{
    Shader* cubeShader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    cubeShader->SetScript(kCubeShader);
    Cubemap* cube = static_cast<Cubemap*>(ProduceObject(ClassID_Cubemap, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(cube->InitTexture(1, 1, kTexFormatRGBA32, 0));
    const ColorRGBA32 faces[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                  {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    for (int face = 0; face < 6; ++face)
        std::memcpy(cube->GetRawImageData(face), &faces[face], 4);
    cube->SetFilterMode(0);
    cube->Apply(false, false);
    ASSERT_TRUE(cube->IsUploaded());

    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    ExpectSampledColours(cubeShader, "_Cube", cube, directions, faces, 6, "face");
}

namespace
{
const std::string kVolumeShader = SampleAtCoordinateShader("Volume", "_Volume", "3D", "sampler3D");
}

TEST_F(TextureToPixels, VolumeTextureSlicesAreSampledInPlace)
{
    ASSERT_TRUE(gGraphicsCaps.has3DTextures);
    Shader* volumeShader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    volumeShader->SetScript(kVolumeShader);
    Texture3D* volume = static_cast<Texture3D*>(ProduceObject(ClassID_Texture3D, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(volume->Init(2, 1, 2, kTexFormatRGBA32, false));
    // Voxels in slice-major, row-major order: (x, z) = (0, 0), (1, 0), (0, 1), (1, 1).
    const ColorRGBA32 voxels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    std::memcpy(volume->GetData(), voxels, sizeof(voxels));
    volume->SetFilterMode(0);
    volume->Apply(false);
    ASSERT_TRUE(volume->IsUploaded());
    const float coordinates[4][3] = {{0.25f, 0.5f, 0.25f}, {0.75f, 0.5f, 0.25f}, {0.25f, 0.5f, 0.75f}, {0.75f, 0.5f, 0.75f}};
    ExpectSampledColours(volumeShader, "_Volume", volume, coordinates, voxels, 4, "voxel");
}

TEST_F(TextureToPixels, ReadPixelsCopiesTheCurrentTargetClippedToTheTexture)
{
    m_Device->Clear(7, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    ASSERT_TRUE(texture->InitTexture(16, 8, kTexFormatRGBA32, 0));
    std::vector<ColorRGBA32> black(16 * 8, ColorRGBA32(0, 0, 0, 255));
    texture->SetPixels32(0, black.data(), 16 * 8);
    // A source rectangle starting at -2 reads 8 columns from column 0 into columns 4-11.
    texture->ReadPixels(0, -2, 0, 10, 4, 4, 2, false, false);
    dynamic_array<ColorRGBA32> read(kMemTexture);
    ASSERT_TRUE(texture->GetPixels32(0, read));
    EXPECT_EQ(read[2 * 16 + 3], ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(read[2 * 16 + 4], ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(read[5 * 16 + 11], ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(read[5 * 16 + 12], ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(read[6 * 16 + 4], ColorRGBA32(0, 0, 0, 255));
}
