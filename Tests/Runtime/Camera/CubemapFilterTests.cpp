// Blending and convolving cube render textures on the GL ES device, read back face by face.
#include <gtest/gtest.h>

#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// A filter shader: one pass sampling cube textures at the quad's direction and the level "_Level".
std::string CubeFilterShaderText(const char* name, const char* properties, const char* uniforms, const char* body)
{
    const std::string program = "\"" +
                                GLES3ProgramText(kMvpDirectionVertexStage, std::string("#version 300 es\nuniform highp float _Level;\n") + uniforms +
                                                                                "in highp vec3 direction;\nout mediump vec4 fragColor;\nvoid main() { " +
                                                                                body + " }\n") +
                                "\"";
    return std::string("Shader \"") + name + "\" {\n  Properties { " + properties +
           " }\n  SubShader {\n    Pass {\n      Cull Off ZTest Always ZWrite Off\n      Program \"vp\" { SubProgram \"gles3 \" { " +
           program + " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n  }\n}";
}

class CubemapFilters : public CameraGLESTest
{
protected:
    void SetUp() override { SetUpWithScriptMapper(); }
    void TearDown() override
    {
        RemoveScriptMapper();
        for (RenderTexture* texture : m_Textures)
            DeleteObject(texture);
        CameraGLESTest::TearDown();
    }
    void AddFilterShader(const char* name, const char* properties, const char* uniforms, const char* body)
    {
        MapShader(name, CubeFilterShaderText(name, properties, uniforms, body));
    }
    void AddCopyAndBlur()
    {
        // The test's blur is a plain copy: every level of the chain keeps the source colour.
        for (const char* name : {"Hidden/CubeCopy", "Hidden/CubeBlur"})
            AddFilterShader(name, "_MainTex (\"Tex\", Cube) = \"\" {}", "uniform highp samplerCube _MainTex;\n",
                            "fragColor = textureLod(_MainTex, direction, _Level);");
    }
    RenderTexture* NewCube(int size)
    {
        RenderTexture* texture =
            static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDimension(4);
        texture->SetDepthFormat(0);
        texture->SetMipMap(true);
        // The chain is drawn level by level: the device must not rebuild it from level 0.
        texture->SetGenerateMips(false);
        texture->PostLoad(kPostLoadCreated);
        EXPECT_TRUE(texture->Create());
        m_Textures.push_back(texture);
        return texture;
    }
    void Fill(RenderTexture* cube, int level, const ColorRGBAf& color)
    {
        for (int face = 0; face < 6; ++face)
        {
            ASSERT_TRUE(RenderTexture::SetActive(cube, level, face));
            m_Device->Clear(1, color, 1.0f, 0);
        }
    }
    uint32_t FacePixel(RenderTexture* cube, int level, int face)
    {
        EXPECT_TRUE(RenderTexture::SetActive(cube, level, face));
        const uint32_t pixel = At(0, 0);
        RenderTexture::SetActive(nullptr);
        return pixel;
    }

    std::vector<RenderTexture*> m_Textures;
};
} // namespace

TEST_F(CubemapFilters, BlendMixesTwoCubemapsWithTheFactorClamped)
{
    RenderTexture* a = NewCube(4);
    RenderTexture* b = NewCube(4);
    RenderTexture* target = NewCube(4);
    // Without the blend shader nothing happens.
    EXPECT_EQ(BlendCubemaps(a, b, target, 0.5f), 0);
    AddFilterShader("Hidden/CubeBlend", "_TexA (\"A\", Cube) = \"\" {} _TexB (\"B\", Cube) = \"\" {} _value (\"t\", Float) = 0",
                    "uniform highp samplerCube _TexA;\nuniform highp samplerCube _TexB;\nuniform highp float _value;\n",
                    "fragColor = mix(textureLod(_TexA, direction, _Level), textureLod(_TexB, direction, _Level), _value);");
    for (int level = 0; level < 3; ++level)
    {
        Fill(a, level, ColorRGBAf(1, 0, 0, 1));
        Fill(b, level, ColorRGBAf(0, 0, 1, 1));
    }
    EXPECT_EQ(BlendCubemaps(a, b, target, 1.7f), 1);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(FacePixel(target, 0, face), CameraTestRGBA(0, 0, 255)) << face;
    EXPECT_EQ(FacePixel(target, 2, 5), CameraTestRGBA(0, 0, 255));
    EXPECT_EQ(BlendCubemaps(a, b, target, 0.25f), 1);
    const uint32_t mixed = FacePixel(target, 1, 3);
    EXPECT_NEAR(int(mixed & 0xFF), 191, 1);
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 64, 1);
}

TEST_F(CubemapFilters, ConvolutionFillsTheChainInSlices)
{
    RenderTexture* a = NewCube(4);
    RenderTexture* b = NewCube(4);
    // Missing shaders or textures.
    EXPECT_EQ(ConvolveCubemap(a, b, 0, 0x3F, 1, 2, false), -1);
    AddCopyAndBlur();
    EXPECT_EQ(ConvolveCubemap(nullptr, b, 0, 0x3F, 1, 2, false), -1);

    // Level 0 green, the smaller levels red: the chain is built from level 0.
    Fill(a, 0, ColorRGBAf(0, 1, 0, 1));
    for (int level = 1; level < 3; ++level)
    {
        Fill(a, level, ColorRGBAf(1, 0, 0, 1));
        Fill(b, level, ColorRGBAf(1, 0, 0, 1));
    }
    // A slice without face 5 that reaches the last level still answers 0, and leaves face 5 alone.
    EXPECT_EQ(ConvolveCubemap(a, b, 0, 0x1F, 1, 2, false), 0);
    EXPECT_EQ(FacePixel(a, 1, 0), CameraTestRGBA(0, 255, 0));
    EXPECT_EQ(FacePixel(a, 1, 5), CameraTestRGBA(255, 0, 0));
    // Every face, levels 1 to the top: complete, the odd levels copied back into a.
    EXPECT_EQ(ConvolveCubemap(a, b, 0, 0x3F, 1, 2, false), 1);
    for (int level = 1; level < 3; ++level)
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(FacePixel(a, level, face), CameraTestRGBA(0, 255, 0)) << level << " " << face;
    // A slice that stops before the top level is not complete.
    EXPECT_EQ(ConvolveCubemap(a, b, 0, 0x3F, 1, 1, false), 0);
    // Finishing: b gets the whole chain, a the levels remapped from it; both sample trilinearly.
    Fill(a, 2, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(ConvolveCubemap(a, b, 0, 0x3F, 1, 2, true), 1);
    EXPECT_EQ(FacePixel(b, 0, 4), CameraTestRGBA(0, 255, 0));
    EXPECT_EQ(FacePixel(a, 2, 4), CameraTestRGBA(0, 255, 0));
    EXPECT_EQ(a->GetSettings().filterMode, 2);
    EXPECT_EQ(b->GetSettings().filterMode, 2);

    // A 1 x 1 cubemap has no levels to blur.
    RenderTexture* one = NewCube(1);
    RenderTexture* other = NewCube(1);
    EXPECT_EQ(ConvolveCubemap(one, other, 0, 0x3F, 1, 0, false), 0);
}
