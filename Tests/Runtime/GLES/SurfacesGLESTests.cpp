#include <GLES3/gl32.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GLES/TexturesGLES.h"
#include "Runtime/GLES/TranslateGLES.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Math/Color.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr uint32_t kSurfRed = 0xFF0000FFu;
constexpr uint32_t kSurfGreen = 0xFF00FF00u;
constexpr uint32_t kSurfBlue = 0xFFFF0000u;

// Reads one pixel of a level, face or slice of a texture through a framebuffer of the test's own.
uint32_t SurfTexel(GLenum target, GLuint texture, int x, int y, int layer = 0)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (target == GL_TEXTURE_3D)
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, 0, layer);
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture, 0);
    uint32_t pixel = 0;
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return pixel;
}

const char* const kSurfTexturedGLSL =
    "!!GLES3"
    "#ifdef VERTEX\n#version 300 es\n"
    "in highp vec4 in_POSITION0;\nout highp vec2 uv;\n"
    "void main() { gl_Position = in_POSITION0; uv = in_POSITION0.xy * 0.5 + 0.5; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nuniform lowp sampler2D _MainTex;\nin highp vec2 uv;\n"
    "out lowp vec4 c;\nvoid main() { c = texture(_MainTex, uv); }\n#endif\n";
}

class GLESSurfaceTest : public GLESDeviceTest
{
protected:
    // Draws the texture over the whole back buffer with point filtering and returns the pixel at (x, y).
    uint32_t SampleThroughShader(TextureID texture, int x, int y)
    {
        CreateGpuProgramOutput output;
        GpuProgram* program = MakeProgram(kSurfTexturedGLSL, output);
        EXPECT_NE(program, nullptr);
        if (program == nullptr)
            return 0;
        m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 0, 0.0f, false, 0);
        BindTexturedProgram(program, output, texture);
        m_Device->ImmediateBegin(kPrimitiveQuads, output.GetChannelAssigns());
        m_Device->ImmediateVertex(-1, -1, 0);
        m_Device->ImmediateVertex(1, -1, 0);
        m_Device->ImmediateVertex(1, 1, 0);
        m_Device->ImmediateVertex(-1, 1, 0);
        m_Device->ImmediateEnd();
        const uint32_t pixel = Pixel(x, y);
        m_Device->DestroyGpuProgram(program);
        return pixel;
    }
};

TEST(TranslateGLESTest, TablesFollowTheLevelAndRefuseNumbersOutsideThem)
{
    GraphicsCaps es2;
    es2.gles.level = kGfxLevelES2;
    es2.gles.bgraMode = 1;
    TranslateGLES t2;
    t2.Init(es2, kGfxLevelES2);
    GraphicsCaps es3;
    es3.gles.level = kGfxLevelES3;
    es3.gles.hasTextureStorage = true;
    es3.gles.hasSeparateReadDrawFramebuffers = true;
    es3.gles.hasStencil = true;
    es3.gles.bgraMode = 2;
    es3.has3DTextures = true;
    TranslateGLES t3;
    t3.Init(es3, kGfxLevelES3);

    // ES2 without immutable storage: unsized formats and the OES half type.
    EXPECT_EQ(t2.TextureFormat(4).linearFormat, GLenum(GL_RGBA));
    EXPECT_EQ(t2.TextureFormat(4).externalFormat, GLenum(GL_RGBA));
    EXPECT_EQ(t2.TextureFormat(4).type, GLenum(GL_UNSIGNED_BYTE));
    EXPECT_EQ(t2.TextureFormat(4).flags & kTextureFormatImmutable, 0u);
    EXPECT_EQ(t2.TextureFormat(17).type, GLenum(GL_HALF_FLOAT_OES));
    EXPECT_EQ(t2.TextureFormat(14).externalFormat, GLenum(GL_BGRA_EXT));
    EXPECT_EQ(t2.TextureTarget(3), kGLESInvalidEnum) << "no volume textures";
    EXPECT_EQ(t2.FramebufferTarget(0), GLenum(GL_FRAMEBUFFER));
    EXPECT_EQ(t2.DepthFormat(2), GLenum(GL_DEPTH_COMPONENT16));
    EXPECT_EQ(t2.VertexType(1), GLenum(GL_HALF_FLOAT_OES));

    EXPECT_EQ(t3.TextureFormat(4).linearFormat, GLenum(GL_RGBA8));
    EXPECT_EQ(t3.TextureFormat(4).srgbFormat, GLenum(GL_SRGB8_ALPHA8));
    EXPECT_NE(t3.TextureFormat(4).flags & kTextureFormatImmutable, 0u);
    EXPECT_EQ(t3.TextureFormat(17).type, GLenum(GL_HALF_FLOAT));
    EXPECT_EQ(t3.TextureFormat(1).linearFormat, GLenum(GL_R8)) << "alpha through the swizzle";
    EXPECT_EQ(t3.TextureFormat(14).externalFormat, GLenum(GL_RGBA));
    EXPECT_EQ(t3.TextureFormat(34).linearFormat, GLenum(GL_COMPRESSED_RGB8_ETC2));
    EXPECT_NE(t3.TextureFormat(45).flags & kTextureFormatETC, 0u);
    EXPECT_EQ(t3.TextureTarget(4), GLenum(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(t3.FramebufferTarget(1), GLenum(GL_READ_FRAMEBUFFER));
    EXPECT_EQ(t3.DepthFormat(2), GLenum(GL_DEPTH24_STENCIL8));
    EXPECT_EQ(t3.RenderTextureFormat(2), GLenum(GL_RGBA16F));
    EXPECT_EQ(t3.RenderTextureFormatIndex(GL_R32F), 14u);
    EXPECT_EQ(t3.RenderTextureFormatIndex(GL_RGB8), kGLESInvalidEnum);

    // Numbers from data outside the tables answer the marker, never a neighbour's value.
    for (int outside : {-1, 21, 62, 1000})
        EXPECT_EQ(t3.TextureFormat(outside).linearFormat, kGLESInvalidEnum) << outside;
    for (int outside : {-1, 22, 500})
        EXPECT_EQ(t3.RenderTextureFormat(outside), kGLESInvalidEnum) << outside;
    EXPECT_EQ(t3.DepthFormat(3), kGLESInvalidEnum);
    EXPECT_EQ(t3.TextureTarget(5), kGLESInvalidEnum);
    EXPECT_EQ(gl::BlendOperation(7), kGLESInvalidEnum) << "logical operations have no GL ES counterpart";
    EXPECT_EQ(gl::BlendOperation(36), kGLESInvalidEnum);
    EXPECT_EQ(gl::MinFilter(2, false), kGLESInvalidEnum);
    EXPECT_EQ(gl::MinFilter(2, true), GLenum(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(gl::ShaderStageIndex(GL_FRAGMENT_SHADER), 4u);
    EXPECT_STREQ(gl::ShaderStageText(4), "fragment evaluation shader");
    EXPECT_STREQ(gl::ShaderStageText(9), "");
    EXPECT_EQ(gl::Capability(26), 0x8642u);
    GLenum swizzle[4];
    ASSERT_TRUE(gl::Swizzle(6, swizzle));
    EXPECT_EQ(swizzle[0], GLenum(GL_BLUE));
    EXPECT_FALSE(gl::Swizzle(9, swizzle));
}

TEST_F(GLESSurfaceTest, RenderTextureFormatsAreProbedWithoutLeavingObjectsBehind)
{
    EXPECT_TRUE(gGraphicsCaps.supportsRenderTextureFormat[0]);
    EXPECT_TRUE(gGraphicsCaps.supportsRenderTextureFormat[2]) << "half float renders on llvmpipe";
    EXPECT_TRUE(gGraphicsCaps.supportsRenderTextureFormat[11]);
    EXPECT_TRUE(gGraphicsCaps.supportsRenderTextureFormat[4]);
    EXPECT_FALSE(gGraphicsCaps.supportsRenderTextureFormat[10]);
    EXPECT_FALSE(gGraphicsCaps.supportsRenderTextureFormat[20]);

    ApiGLES& api = m_Device->GetApi();
    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    LogCapture capture;
    EXPECT_TRUE(IsRenderTextureFormatRenderable(api, 15));
    EXPECT_FALSE(IsRenderTextureFormatRenderable(api, 1)) << "no colour format";
    EXPECT_FALSE(IsRenderTextureFormatRenderable(api, 99));
    EXPECT_EQ(capture.Size(), 0u) << "a failing probe logs nothing";
    GLint after = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(before));
    api.RefreshFramebufferBindings();
}

TEST_F(GLESSurfaceTest, CubeAndVolumeUploadsFillEveryFaceAndSlice)
{
    // A 2x2 cube: face f is filled with byte value 10 * (f + 1) in red; faces are 16 bytes apart.
    std::vector<uint8_t> cube(6 * 16);
    for (int f = 0; f < 6; ++f)
        for (int p = 0; p < 4; ++p)
        {
            cube[size_t(f * 16 + p * 4)] = uint8_t(10 * (f + 1));
            cube[size_t(f * 16 + p * 4 + 3)] = 255;
        }
    const TextureID cubeTexture = m_Device->CreateTextureID();
    m_Device->UploadTextureCube(cubeTexture, cube.data(), int(cube.size()), 16, 2, 4, 1, 0, 0);
    const GLuint cubeName = GLuint(m_Device->GetNativeTexturePointer(cubeTexture));
    ASSERT_NE(cubeName, 0u);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(SurfTexel(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), cubeName, 1, 1) & 0xFF, uint32_t(10 * (f + 1))) << f;

    // A 2x2x2 volume with two mip levels: slice 0 red, slice 1 green, then the 1x1x1 level.
    std::vector<uint8_t> volume(2 * 2 * 2 * 4 + 4, 0);
    for (int p = 0; p < 8; ++p)
    {
        volume[size_t(p * 4 + (p < 4 ? 0 : 1))] = 255;
        volume[size_t(p * 4 + 3)] = 255;
    }
    const TextureID volumeTexture = m_Device->CreateTextureID();
    m_Device->UploadTexture3D(volumeTexture, volume.data(), int(volume.size()), 2, 2, 2, 4, 2, 0);
    const GLuint volumeName = GLuint(m_Device->GetNativeTexturePointer(volumeTexture));
    ASSERT_NE(volumeName, 0u);
    EXPECT_EQ(SurfTexel(GL_TEXTURE_3D, volumeName, 0, 0, 0), kSurfRed);
    EXPECT_EQ(SurfTexel(GL_TEXTURE_3D, volumeName, 1, 1, 1), kSurfGreen);

    // Data that ends inside the second face uploads the first face only, and nothing is read past it.
    LogCapture capture;
    const TextureID shortCube = m_Device->CreateTextureID();
    m_Device->UploadTextureCube(shortCube, cube.data(), 20, 16, 2, 4, 1, 0, 0);
    EXPECT_EQ(SurfTexel(GL_TEXTURE_CUBE_MAP_POSITIVE_X, GLuint(m_Device->GetNativeTexturePointer(shortCube)), 0, 0) & 0xFF, 10u);
    m_Device->DeleteTexture(cubeTexture);
    m_Device->DeleteTexture(volumeTexture);
    m_Device->DeleteTexture(shortCube);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(cubeTexture), 0);
}

TEST_F(GLESSurfaceTest, ConvertedAndSwizzledFormatsSampleInTheirOwnChannelOrder)
{
    struct Case
    {
        int format;
        std::vector<uint8_t> texel;
        uint32_t expected;
    };
    const Case cases[] = {
        {8, {0, 0, 255}, kSurfRed},            // BGR24: converted to RGB24, no swizzle on top
        {14, {255, 0, 0, 255}, kSurfBlue},     // BGRA32: uploaded as it is, swizzled
        {5, {255, 0, 255, 0}, kSurfGreen},     // ARGB32: converted to RGBA32
        {1, {128}, 0x80000000u},               // Alpha8: alpha from the red channel
    };
    for (const Case& c : cases)
    {
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, c.texel.data(), int(c.texel.size()), 1, 1, c.format, 1, 0, 0, 0);
        m_Device->Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        EXPECT_EQ(SampleThroughShader(texture, 5, 5), c.expected) << "format " << c.format;
        m_Device->DeleteTexture(texture);
    }

    // A second upload of another size replaces the immutable storage instead of failing.
    const TextureID texture = m_Device->CreateTextureID();
    const uint8_t one[4] = {255, 0, 0, 255};
    const uint8_t two[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    m_Device->UploadTexture2D(texture, kTexDim2D, one, 4, 1, 1, 4, 1, 0, 0, 0);
    m_Device->UploadTexture2D(texture, kTexDim2D, two, 16, 2, 2, 4, 1, 0, 0, 0);
    EXPECT_EQ(SampleThroughShader(texture, 5, 5), kSurfGreen);
    // A sub-region in a format the upload converts (ARGB32 into the RGBA32 storage) lands converted.
    const uint8_t argb[4] = {255, 0, 0, 255};
    m_Device->UploadTextureSubData2D(texture, argb, 4, 0, 1, 1, 1, 1, 5, 0);
    EXPECT_EQ(SurfTexel(GL_TEXTURE_2D, GLuint(m_Device->GetNativeTexturePointer(texture)), 1, 1), kSurfBlue);
    m_Device->DeleteTexture(texture);
}

TEST_F(GLESSurfaceTest, UnsupportedBlockFormatsAreDecompressedWithTheirWarning)
{
    // One DXT5 block: opaque alpha (both end points 255) and pure red colour end points.
    const uint8_t block[16] = {255, 255, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    const bool supported = gGraphicsCaps.supportsTextureFormat[12];
    gGraphicsCaps.supportsTextureFormat[12] = false;
    LogCapture capture;
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, block, sizeof(block), 4, 4, 12, 1, 0, 0, 0);
    gGraphicsCaps.supportsTextureFormat[12] = supported;
    EXPECT_NE(capture.ConsoleText().find("WARNING: DXT texture format is not supported, decompressing texture\n"),
              std::string::npos);
    EXPECT_EQ(SurfTexel(GL_TEXTURE_2D, GLuint(m_Device->GetNativeTexturePointer(texture)), 2, 2), kSurfRed)
        << "decoded pixels keep their byte order";
    m_Device->DeleteTexture(texture);

    // Where the GPU samples the format, the block goes up as it is.
    if (supported)
    {
        LogCapture quiet;
        const TextureID native = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(native, kTexDim2D, block, sizeof(block), 4, 4, 12, 1, 0, 0, 0);
        EXPECT_EQ(quiet.ConsoleText().find("WARNING"), std::string::npos);
        EXPECT_EQ(SampleThroughShader(native, 5, 5), kSurfRed);
        m_Device->DeleteTexture(native);
    }
}

TEST_F(GLESSurfaceTest, MultisampledTargetsResolveIntoTextures)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasMultiSample);
    ASSERT_GE(gGraphicsCaps.gles.maxSamples, 4);
    RenderSurfaceHandle msaa = m_Device->CreateRenderColorSurface(0, 8, 8, 4, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle msaaDepth = m_Device->CreateRenderDepthSurface(0, 8, 8, 4, kTexDim2D, 2, 0);
    const TextureID resolvedTexture = m_Device->CreateTextureID();
    RenderSurfaceHandle resolved = m_Device->CreateRenderColorSurface(resolvedTexture, 8, 8, 1, 1, kTexDim2D, 0, 0);
    ASSERT_NE(msaa, nullptr);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(msaa->samples, 4);

    RenderSurfaceSetup setup;
    setup.color[0] = msaa;
    setup.depth = msaaDepth;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(7, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // Read-back of a multisampled target resolves first.
    uint8_t rgba[4] = {};
    ASSERT_TRUE(m_Device->CaptureScreenshot(2, 2, 1, 1, rgba));
    EXPECT_EQ(rgba[2], 255);

    LogCapture capture;
    m_Device->ResolveColorSurface(msaa, msaaDepth);
    EXPECT_TRUE(capture.Contains("RenderTexture: Resolving non-color surfaces."));
    m_Device->ResolveColorSurface(resolved, msaa);
    EXPECT_TRUE(capture.Contains("RenderTexture: Resolving NULL buffers.")) << "the destination has no texture";
    m_Device->ResolveColorSurface(msaa, resolved);
    EXPECT_EQ(SurfTexel(GL_TEXTURE_2D, GLuint(m_Device->GetNativeTexturePointer(resolvedTexture)), 4, 4), kSurfBlue);

    m_Device->BeginFrame();
    m_Device->DestroyRenderSurface(msaa);
    m_Device->DestroyRenderSurface(msaaDepth);
    m_Device->DestroyRenderSurface(resolved);
}

TEST_F(GLESSurfaceTest, EachDistinctSetupGetsItsOwnFramebuffer)
{
    RenderSurfaceHandle a = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle b = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    ApiGLES& api = m_Device->GetApi();
    auto bindFor = [&](RenderSurfaceHandle first, RenderSurfaceHandle second, int count) {
        RenderSurfaceSetup setup;
        setup.color[0] = first;
        setup.color[1] = second;
        setup.colorCount = count;
        m_Device->SetRenderTargets(setup);
        m_Device->ApplyPending();
        return api.GetFramebufferBinding(0);
    };
    const GLuint ab = bindFor(a, b, 2);
    const GLuint ba = bindFor(b, a, 2);
    const GLuint aOnly = bindFor(a, nullptr, 1);
    EXPECT_NE(ab, ba);
    EXPECT_NE(ab, aOnly);
    EXPECT_EQ(bindFor(a, b, 2), ab) << "framebuffers are reused";
    // Both attachments of a two-target setup are cleared.
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    EXPECT_EQ(SurfTexel(GL_TEXTURE_2D, GLuint(m_Device->GetNativeTexturePointer(b->textureID)), 1, 1), kSurfGreen);

    // Destroying a target that is current logs once and leaves the back buffer current.
    LogCapture capture;
    m_Device->DestroyRenderSurface(a);
    EXPECT_EQ(capture.Count("RenderTexture warning: Destroying active render texture. Switching to main context."), 1);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), m_Device->GetBackBufferColorSurface());
    EXPECT_EQ(api.GetFramebufferBinding(0), m_Framebuffer);
    m_Device->DestroyRenderSurface(b);

    // Render-texture formats outside the table and unsupported depth codes make no surface.
    EXPECT_EQ(m_Device->CreateRenderColorSurface(0, 4, 4, 1, 1, kTexDim2D, 40, 0), nullptr);
    EXPECT_EQ(m_Device->CreateRenderColorSurface(0, 4, 4, 1, 1, kTexDim2D, 1, 0), nullptr);
    EXPECT_EQ(m_Device->CreateRenderDepthSurface(0, 4, 4, 1, kTexDim2D, 24, 0), nullptr);
}

TEST_F(GLESSurfaceTest, CubeFacesAreRenderTargets)
{
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle cube = m_Device->CreateRenderColorSurface(texture, 4, 4, 1, 1, kTexDimCube, 0, 0);
    ASSERT_NE(cube, nullptr);
    for (int face = 0; face < 6; ++face)
    {
        RenderSurfaceSetup setup;
        setup.color[0] = cube;
        setup.colorCount = 1;
        setup.cubeFace = face;
        m_Device->SetRenderTargets(setup);
        m_Device->Clear(1, ColorRGBAf(float(face) / 10.0f, 0, 0, 1), 1.0f, 0);
    }
    const GLuint name = GLuint(m_Device->GetNativeTexturePointer(texture));
    for (int face = 0; face < 6; ++face)
        EXPECT_NEAR(double(SurfTexel(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), name, 1, 1) & 0xFF),
                    face * 25.5, 1.0) << face;
    m_Device->BeginFrame();
    m_Device->DestroyRenderSurface(cube);
}

TEST_F(GLESSurfaceTest, ReadbackConvertsIntoTheDestinationRectangle)
{
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // An RGB24 image at destination x 10 is written from byte 30 of its row.
    std::vector<uint8_t> rgb(16 * 3, 0xAA);
    ImageDescriptor image;
    image.format = 3;
    image.width = 16;
    image.height = 1;
    image.rowBytes = 48;
    image.data = rgb.data();
    ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, 2, 1, 10, 0));
    EXPECT_EQ(rgb[29], 0xAA);
    EXPECT_EQ(rgb[30], 255);
    EXPECT_EQ(rgb[31], 0);
    EXPECT_EQ(rgb[35], 0);
    EXPECT_EQ(rgb[36], 0xAA);

    // A half-float target reads into a float image with its values.
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle half = m_Device->CreateRenderColorSurface(texture, 4, 4, 1, 1, kTexDim2D, 2, 0);
    ASSERT_NE(half, nullptr);
    RenderSurfaceSetup setup;
    setup.color[0] = half;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(1, ColorRGBAf(2.5f, 0.25f, 0, 1), 1.0f, 0);
    float values[4] = {};
    ImageDescriptor floats;
    floats.format = 20;
    floats.width = 1;
    floats.height = 1;
    floats.rowBytes = 16;
    floats.data = reinterpret_cast<uint8_t*>(values);
    ASSERT_TRUE(m_Device->ReadbackImage(floats, 1, 1, 1, 1, 0, 0));
    EXPECT_FLOAT_EQ(values[0], 2.5f);
    EXPECT_FLOAT_EQ(values[1], 0.25f);
    m_Device->BeginFrame();
    m_Device->DestroyRenderSurface(half);
}

TEST_F(GLESSurfaceTest, FramebufferStatusDescribesIncompleteFramebuffers)
{
    ApiGLES& api = m_Device->GetApi();
    const GLuint before = api.GetFramebufferBinding(0);
    LogCapture capture;
    EXPECT_TRUE(api.CheckFramebufferStatus(m_Framebuffer, 1));
    EXPECT_EQ(capture.Size(), 0u);
    EXPECT_EQ(api.GetFramebufferBinding(0), before);

    GLuint framebuffer = 0, texture = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture); // a texture without storage
    api.BindFramebuffer(0, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    api.BindFramebuffer(0, before);
    EXPECT_FALSE(api.CheckFramebufferStatus(framebuffer, 0));
    EXPECT_EQ(capture.Size(), 0u) << "no report without the flag";
    EXPECT_FALSE(api.CheckFramebufferStatus(framebuffer, 1));
    const std::string expected = "OPENGL ERROR, framebuffer fail: INCOMPLETE_ATTACHMENT\nDetailed description:\n"
                                 "GL_COLOR_ATTACHMENT0 Type:GL_TEXTURE Value:" + std::to_string(texture) + "\n";
    EXPECT_TRUE(capture.Contains(expected)) << (capture.Size() ? capture.Messages()[0] : std::string());
    EXPECT_EQ(api.GetFramebufferBinding(0), before);
    EXPECT_STREQ(ApiGLES::FramebufferStatusText(GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE), "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE");
    EXPECT_STREQ(ApiGLES::FramebufferStatusText(0x1234), "unknown error");
    api.ForgetFramebuffer(framebuffer);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_Device->InvalidateState();
}

TEST_F(GLESSurfaceTest, DebugOutputPrintsDriverMessagesAndLabelsNeedTheirEntryPoints)
{
    ApiGLES& api = m_Device->GetApi();
    ASSERT_NE(api.glDebugMessageCallback, nullptr);
    GraphicsCapsGLES saved = gGraphicsCaps.gles;
    gGraphicsCaps.gles.hasKHRDebug = true;
    gGraphicsCaps.gles.hasDebugOutput = true;
    api.translate.Init(gGraphicsCaps, m_Device->GetDeviceLevel());
    ApiGLES::DebugRecord record;
    record.function = "stale";
    {
        LogCapture capture;
        api.InitDebugOutput(&record);
        EXPECT_EQ(record.function, nullptr) << "the record starts empty";
        glBindTexture(0x1234, 0); // an invalid target: the driver reports an error
        const std::string text = capture.ConsoleText();
        EXPECT_EQ(text.rfind("OPENGL DEBUG: OpenGL: error(high) ", 0), 0u) << text;
        EXPECT_NE(text.find(" (:0, )\n"), std::string::npos) << text;
    }
    api.glDebugMessageCallback(nullptr, nullptr);
    glDisable(GL_DEBUG_OUTPUT);
    while (glGetError() != GL_NO_ERROR)
    {
    }

    // Labels: the KHR form when the device uses it, nothing without an entry point.
    gGraphicsCaps.gles.hasDebugLabel = true;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    api.SetObjectLabel(0, buffer, -1, "vertices");
    char label[32] = {};
    int length = 0;
    api.GetObjectLabel(0, buffer, sizeof(label), &length, label);
    EXPECT_STREQ(label, "vertices");
    gGraphicsCaps.gles.hasKHRDebug = false;
    auto ext = api.glLabelObjectEXT;
    api.glLabelObjectEXT = nullptr;
    api.SetObjectLabel(0, buffer, -1, "other"); // no EXT entry: no call
    api.glLabelObjectEXT = ext;
    gGraphicsCaps.gles.hasKHRDebug = true;
    api.GetObjectLabel(0, buffer, sizeof(label), &length, label);
    EXPECT_STREQ(label, "vertices");
    glDeleteBuffers(1, &buffer);
    gGraphicsCaps.gles = saved;
    api.translate.Init(gGraphicsCaps, m_Device->GetDeviceLevel());
}

TEST_F(GLESSurfaceTest, DynamicBatchesDrawSeveralMeshesWithOneCall)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kSolidColorGLSL, output);
    ASSERT_NE(program, nullptr);
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
    UseUnculledView(Matrix4x4f(Matrix4x4f::kIdentity));

    // A quad mesh covering x in [0, 0.5], y in [-1, 1]: positions only, one stream.
    const float positions[4][3] = {{0, -1, 0}, {0.5f, -1, 0}, {0.5f, 1, 0}, {0, 1, 0}};
    VertexBufferData data;
    data.channels[kShaderChannelVertex].dimension = 3;
    data.channels[kShaderChannelVertex].format = kChannelFormatFloat;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<const uint8_t*>(positions);
    data.bufferSize = sizeof(positions);
    data.vertexCount = 4;
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = data.channels[kShaderChannelVertex];
    VertexDeclaration* decl = m_Device->GetVertexDeclaration(layout);
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};

    // Two copies, one moved to the far left, one to the middle right: one draw.
    Matrix4x4f left(Matrix4x4f::kIdentity), right(Matrix4x4f::kIdentity);
    left.SetPosition(Vector3f(-1, 0, 0));
    const GfxDeviceStats before = m_Device->GetFrameStats();
    m_Device->BeginDynamicBatching(*output.GetChannelAssigns(), 1, 12, decl, 8, 12, kPrimitiveTriangles);
    m_Device->DynamicBatchMesh(left, data, 0, 4, triangles, 6, 0);
    m_Device->DynamicBatchMesh(right, data, 0, 4, triangles, 6, 0);
    m_Device->EndDynamicBatching(0);
    const GfxDeviceStats& after = m_Device->GetFrameStats();
    EXPECT_EQ(after.drawCalls - before.drawCalls, 1);
    EXPECT_EQ(after.draws - before.draws, 1);
    EXPECT_EQ(after.objectsDrawn - before.objectsDrawn, 2);
    EXPECT_EQ(after.drawPrimitives - before.drawPrimitives, 4);
    EXPECT_EQ(Pixel(2, kHeight / 2), kSurfGreen) << "the left copy";
    EXPECT_EQ(Pixel(kWidth / 2 + 4, kHeight / 2), kSurfGreen) << "the right copy";
    EXPECT_EQ(Pixel(kWidth / 2 - 4, kHeight / 2), kSurfBlue) << "between them";

    // Strips join with two indices; an odd strip repeats its last index. Quads count two triangles each.
    struct Case
    {
        GfxPrimitiveType topology;
        std::vector<uint16_t> indices;
        int meshes;
        int primitives;
    };
    const Case cases[] = {
        {kPrimitiveTriangleStrip, {0, 1, 3, 2}, 2, 8},   // 4 + 2 + 4 = 10 indices
        {kPrimitiveTriangleStrip, {0, 1, 3, 2, 2}, 1, 4}, // 5 + 1 = 6 indices
        {kPrimitiveQuads, {0, 1, 2, 3}, 2, 4},           // 2 x 6 indices
    };
    for (const Case& c : cases)
    {
        const GfxDeviceStats start = m_Device->GetFrameStats();
        m_Device->BeginDynamicBatching(*output.GetChannelAssigns(), 1, 12, decl, 8, 16, c.topology);
        for (int i = 0; i < c.meshes; ++i)
            m_Device->DynamicBatchMesh(i == 0 ? left : right, data, 0, 4, c.indices.data(), uint32_t(c.indices.size()), 0);
        m_Device->EndDynamicBatching(0);
        EXPECT_EQ(m_Device->GetFrameStats().drawPrimitives - start.drawPrimitives, c.primitives) << int(c.topology);
    }

    // A batch the dynamic buffer cannot hold is never open: appending and ending change nothing.
    const GfxDeviceStats start = m_Device->GetFrameStats();
    m_Device->BeginDynamicBatching(*output.GetChannelAssigns(), 1, 12, decl, 0, 6, kPrimitiveTriangles);
    m_Device->DynamicBatchMesh(left, data, 0, 4, triangles, 6, 0);
    m_Device->EndDynamicBatching(0);
    EXPECT_EQ(m_Device->GetFrameStats().draws, start.draws);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, start.drawCalls);
    m_Device->DestroyGpuProgram(program);
}
