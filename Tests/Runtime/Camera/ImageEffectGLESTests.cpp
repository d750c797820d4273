// A camera's image filters on the GL ES device: the rendered image passes through the filters before
// it reaches the camera's target.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/GLES/ShaderText.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
Material* gImageEffectInvert = nullptr;
int gImageEffectCalls = 0;
RenderTexture* gImageEffectLastSource = nullptr;

std::string ImageEffectInvertShaderText()
{
    const std::string program =
        "\"" +
        GLES3ProgramText(kMvpUvVertexStage,
                         std::string(kMainTexFragmentHead) + "void main() { mediump vec4 c = texture(_MainTex, uv); fragColor = vec4(1.0 - c.rgb, c.a); }\n") +
        "\"";
    return "Shader \"Test/Invert\" {\n  Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n  SubShader {\n    Pass {\n"
           "      Cull Off ZTest Always ZWrite Off\n      Program \"vp\" { SubProgram \"gles3 \" { " +
           program + " } }\n      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n    }\n  }\n}";
}

void ImageEffectInvertFilter(Zorvo::Component*, RenderTexture* source, RenderTexture* destination)
{
    ++gImageEffectCalls;
    gImageEffectLastSource = source;
    ImageFilterBlit(source, destination, gImageEffectInvert, -1, true, -1);
}

class ImageEffects : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        Shader* shader = KeepShader(ImageEffectInvertShaderText());
        gImageEffectInvert = MakeMaterial(shader);
        gImageEffectCalls = 0;
        gImageEffectLastSource = nullptr;
    }
    void TearDown() override
    {
        for (RenderTexture* texture : m_Textures)
            DeleteObject(texture);
        gImageEffectInvert = nullptr;
        // Pooled temporaries belong to this test's device.
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->DestroyAll();
        CameraGLESTest::TearDown();
    }
    Camera& NewCamera(bool opaqueFilter)
    {
        Camera& camera = MakeTestCamera();
        m_Objects.push_back(camera.GetGameObjectPtr());
        camera.SetClearFlags(kClearSolidColor);
        ImageFilter filter;
        filter.object = &camera;
        filter.callback = &ImageEffectInvertFilter;
        filter.opaque = opaqueFilter;
        camera.AddImageFilter(filter);
        return camera;
    }
    RenderTexture* NewRenderTexture(int size)
    {
        m_Textures.push_back(MakeTestRenderTexture(size));
        return m_Textures.back();
    }
    std::vector<RenderTexture*> m_Textures;
};
} // namespace

// The camera draws into a pooled temporary; the filter writes the inverted image to the screen, and the
// temporaries go back to the pool.
TEST_F(ImageEffects, FinalFilterInvertsTheScreenImage)
{
    Camera& camera = NewCamera(false);
    AddRenderer("quad", Vector3f(0, 0, 5), MakeMaterial(MakeColorShader(1, 0, 0)));
    RenderCamera(camera);
    EXPECT_EQ(gImageEffectCalls, 1);
    ASSERT_NE(gImageEffectLastSource, nullptr);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(At(32, 32), CameraTestRGBA(0, 255, 255));
    EXPECT_EQ(At(0, 0), CameraTestRGBA(255 - 49, 255 - 77, 255 - 121, 5));
    EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u);

    // Without the filter the camera draws straight to the screen again.
    camera.RemoveImageFilter(&camera, &ImageEffectInvertFilter);
    RenderCamera(camera);
    EXPECT_EQ(gImageEffectCalls, 1);
    EXPECT_EQ(At(32, 32), CameraTestRGBA(255, 0, 0));
}

// A camera with a target texture: the inverted image lands in the texture, the screen is untouched.
TEST_F(ImageEffects, FinalFilterWritesIntoTheTargetTexture)
{
    RenderTexture* target = NewRenderTexture(32);
    Camera& camera = NewCamera(false);
    camera.SetTargetTexture(target);
    AddRenderer("quad", Vector3f(0, 0, 5), MakeMaterial(MakeColorShader(1, 0, 0)));
    m_Device->Clear(7, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    RenderCamera(camera);
    EXPECT_EQ(gImageEffectCalls, 1);
    ASSERT_TRUE(RenderTexture::SetActive(target));
    EXPECT_EQ(At(16, 16), CameraTestRGBA(0, 255, 255));
    EXPECT_EQ(At(0, 0), CameraTestRGBA(255 - 49, 255 - 77, 255 - 121, 5));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(At(32, 32), CameraTestRGBA(0, 255, 0));
    EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u);
}

// An opaque filter runs after the opaque queue, a final one at the end: the opaque quad is inverted
// twice, the transparent quad drawn between them once, the background twice.
TEST_F(ImageEffects, OpaqueFilterRunsBeforeTransparentObjects)
{
    Camera& camera = NewCamera(true);
    ImageFilter final;
    final.object = &camera;
    final.callback = &ImageEffectInvertFilter;
    camera.AddImageFilter(final);
    EXPECT_EQ(camera.GetRenderLoop().GetImageEffects().GetOpaqueCount(), 1u);
    EXPECT_EQ(camera.GetRenderLoop().GetImageEffects().GetNormalCount(), 1u);
    AddRenderer("opaque", Vector3f(0, 0, 5), MakeMaterial(MakeColorShader(1, 0, 0)));
    AddRenderer("transparent", Vector3f(2, 0, 5), MakeMaterial(MakeColorShader(0, 0, 1, "\"Queue\"=\"Transparent\"")));
    RenderCamera(camera);
    EXPECT_EQ(gImageEffectCalls, 2);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(At(32, 32), CameraTestRGBA(255, 0, 0));
    EXPECT_EQ(At(32 + 22, 32), CameraTestRGBA(255, 255, 0));
    EXPECT_EQ(At(0, 0), CameraTestRGBA(49, 77, 121, 5));
    EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u);
}

// The temporary the camera draws into is read the right way up: an object in the upper right of the
// view is in the upper right of the filtered screen image.
TEST_F(ImageEffects, FinalFilterKeepsTheImageUpright)
{
    Camera& camera = NewCamera(false);
    AddRenderer("quad", Vector3f(1.5f, 1.5f, 5), MakeMaterial(MakeColorShader(1, 0, 0)));
    RenderCamera(camera);
    EXPECT_EQ(gImageEffectCalls, 1);
    EXPECT_EQ(At(48, 48), CameraTestRGBA(0, 255, 255)) << "upper right: the inverted quad";
    EXPECT_EQ(At(48, 16), CameraTestRGBA(255 - 49, 255 - 77, 255 - 121, 5)) << "lower right: the inverted clear colour";
}
