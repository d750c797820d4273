#include <GLES3/gl32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/GLES/TextureBlitterGLES.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Math/Color.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr uint32_t kFbRed = 0xFF0000FFu;
constexpr uint32_t kFbGreen = 0xFF00FF00u;
constexpr uint32_t kFbBlack = 0xFF000000u;
constexpr uint32_t kFbBlue = 0xFFFF0000u;

// Counting shims around the clear and invalidate entries.
int gFbClears = 0;
int gFbInvalidates = 0;
decltype(&::glClear) gFbRealClear = nullptr;
decltype(&::glInvalidateFramebuffer) gFbRealInvalidate = nullptr;
void FbCountClear(GLbitfield mask)
{
    ++gFbClears;
    gFbRealClear(mask);
}
void FbCountInvalidate(GLenum target, GLsizei count, const GLenum* attachments)
{
    ++gFbInvalidates;
    gFbRealInvalidate(target, count, attachments);
}

// One texel of a level of a 2D texture, read through a framebuffer of the test's own.
uint32_t FbTexel(GLuint texture, int level, int x, int y)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    uint32_t pixel = 0;
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return pixel;
}

class FramebufferGLESTest : public GLESDeviceTest
{
protected:
    void TearDown() override
    {
        if (m_Device != nullptr && gFbRealClear != nullptr)
        {
            m_Device->GetApi().glClear = gFbRealClear;
            m_Device->GetApi().glInvalidateFramebuffer = gFbRealInvalidate;
        }
        gFbRealClear = nullptr;
        gFbRealInvalidate = nullptr;
        GLESDeviceTest::TearDown();
    }
    void InstallCounters()
    {
        ApiGLES& api = m_Device->GetApi();
        gFbRealClear = api.glClear;
        gFbRealInvalidate = api.glInvalidateFramebuffer;
        api.glClear = FbCountClear;
        api.glInvalidateFramebuffer = FbCountInvalidate;
        gFbClears = gFbInvalidates = 0;
    }
    RenderSurfaceHandle MakeTarget(int width, int height, uint32_t flags = 0)
    {
        return m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), width, height, 1, 1, kTexDim2D, 0, flags);
    }
    void Target(RenderSurfaceHandle color)
    {
        RenderSurfaceSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        m_Device->SetRenderTargets(setup);
    }
    void BackBuffer() { Target(m_Device->GetBackBufferColorSurface()); }
    GLuint NameOf(RenderSurfaceHandle rs) { return GLuint(m_Device->GetNativeTexturePointer(rs->textureID)); }
};
}

TEST_F(FramebufferGLESTest, TargetsAreBoundWhenFirstUsedAndDontCareContentsAreClearedNotLoaded)
{
    ASSERT_TRUE(gGraphicsCaps.gles.clearOnDontCareLoad) << "every device here counts as a clearing tiler";
    ASSERT_TRUE(gGraphicsCaps.usesLoadStoreActions);
    RenderSurfaceHandle rt = MakeTarget(8, 8);
    ASSERT_NE(rt, nullptr);
    ApiGLES& api = m_Device->GetApi();

    // Selecting a target binds nothing; the clear binds it.
    Target(rt);
    EXPECT_FALSE(m_Device->IsPendingApplied());
    EXPECT_EQ(api.GetFramebufferBinding(0), m_Framebuffer);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), rt) << "queries answer from the pending setup";
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_NE(api.GetFramebufferBinding(0), m_Framebuffer);
    EXPECT_EQ(FbTexel(NameOf(rt), 0, 3, 3), kFbRed);

    // A target selected and replaced before anything used it never reaches GL.
    InstallCounters();
    BackBuffer();
    Target(rt);
    m_Device->ApplyPending();
    EXPECT_EQ(gFbClears, 0);

    // Discarded contents are invalidated when the target is left and not loaded when it comes back:
    // a partial draw finds it cleared to black, not red.
    m_Device->DiscardContents(rt);
    EXPECT_EQ(rt->loadAction, kRenderLoadActionDontCare);
    BackBuffer();
    m_Device->ApplyPending();
    EXPECT_EQ(gFbInvalidates, 1);
    Target(rt);
    m_Device->SetViewport(RectInt{0, 0, 4, 8});
    m_Device->SetScissorRect(RectInt{0, 0, 4, 8});
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    m_Device->DisableScissor();
    EXPECT_EQ(gFbClears, 2) << "the don't-care load, then the requested clear";
    EXPECT_EQ(FbTexel(NameOf(rt), 0, 1, 1), kFbGreen);
    EXPECT_EQ(FbTexel(NameOf(rt), 0, 6, 1), kFbBlack);
    EXPECT_EQ(rt->loadAction, 0);

    // A clear of the whole target replaces the load: one clear, not two.
    m_Device->DiscardContents(rt);
    BackBuffer();
    m_Device->ApplyPending();
    gFbClears = 0;
    Target(rt);
    EXPECT_EQ(m_Device->GetViewport().width, 8) << "selecting a target views all of it";
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(gFbClears, 1);
    EXPECT_EQ(FbTexel(NameOf(rt), 0, 6, 1), kFbRed);
    m_Device->DestroyRenderSurface(rt);
}

TEST_F(FramebufferGLESTest, LeavingATargetGeneratesItsMipsWhenItAsksForThem)
{
    const struct
    {
        uint32_t flags;
        bool generated;
    } cases[] = {{kSurfaceFlagMipMaps | kSurfaceFlagAutoGenerateMips, true}, {kSurfaceFlagMipMaps, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        RenderSurfaceHandle rt = MakeTarget(4, 4, c.flags);
        ASSERT_NE(rt, nullptr);
        Target(rt);
        m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        EXPECT_NE(FbTexel(NameOf(rt), 1, 0, 0), kFbGreen) << "not before the target is left";
        BackBuffer();
        m_Device->ApplyPending();
        EXPECT_EQ(FbTexel(NameOf(rt), 1, 0, 0) == kFbGreen, c.generated);
        m_Device->DestroyRenderSurface(rt);
    }

    // A render into a smaller level is kept: leaving it does not rebuild the chain over it.
    RenderSurfaceHandle rt = MakeTarget(4, 4, kSurfaceFlagMipMaps | kSurfaceFlagAutoGenerateMips);
    Target(rt);
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    RenderSurfaceSetup level1;
    level1.color[0] = rt;
    level1.colorCount = 1;
    level1.mipLevel = 1;
    m_Device->SetRenderTargets(level1);
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    BackBuffer();
    m_Device->ApplyPending();
    EXPECT_EQ(FbTexel(NameOf(rt), 1, 0, 0), kFbGreen);
    m_Device->DestroyRenderSurface(rt);
}

TEST_F(FramebufferGLESTest, GrabsFromRenderTexturesDrawTheRectangleThroughTheBlitter)
{
    RenderSurfaceHandle source = MakeTarget(8, 8);
    RenderSurfaceHandle left = MakeTarget(4, 8);
    RenderSurfaceHandle right = MakeTarget(4, 8);
    Target(source);
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    m_Device->SetScissorRect(RectInt{4, 0, 4, 8});
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    m_Device->DisableScissor();

    m_Device->GrabIntoRenderTexture(left, nullptr, 0, 0, 4, 8);
    m_Device->GrabIntoRenderTexture(right, nullptr, 4, 0, 4, 8);
    EXPECT_NE(m_Device->GetBlitter().GetProgram(), 0u);
    for (int y : {0, 7})
        for (int x : {0, 3})
        {
            EXPECT_EQ(FbTexel(NameOf(left), 0, x, y), kFbRed) << x << "," << y;
            EXPECT_EQ(FbTexel(NameOf(right), 0, x, y), kFbGreen) << x << "," << y;
        }
    // The grab leaves the source target bound and the viewport as it was.
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), source);
    EXPECT_EQ(m_Device->GetViewport().width, 8);
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    EXPECT_EQ(FbTexel(NameOf(left), 0, 0, 0), kFbRed);
    BackBuffer();
    for (RenderSurfaceHandle rs : {source, left, right})
        m_Device->DestroyRenderSurface(rs);
}

TEST_F(FramebufferGLESTest, BuiltInSamplersBindByIndexAndLeaveWithTheirTexture)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasComputeShaders);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    const struct
    {
        int index;
        GLint filter;
        GLint wrap;
    } cases[] = {{0, GL_NEAREST, GL_CLAMP_TO_EDGE}, {1, GL_LINEAR, GL_CLAMP_TO_EDGE}, {2, GL_NEAREST, GL_REPEAT}, {3, GL_LINEAR, GL_REPEAT}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        m_Device->BindTextureUnit(texture, GL_TEXTURE_2D, 1, c.index);
        const GLuint sampler = m_Device->GetBuiltinSampler(c.index);
        ASSERT_NE(sampler, 0u);
        EXPECT_EQ(m_Device->GetBuiltinSampler(c.index), sampler) << "made once";
        glActiveTexture(GL_TEXTURE1);
        GLint bound = 0;
        glGetIntegerv(GL_SAMPLER_BINDING, &bound);
        EXPECT_EQ(GLuint(bound), sampler);
        GLint filter = 0, wrap = 0;
        glGetSamplerParameteriv(sampler, GL_TEXTURE_MIN_FILTER, &filter);
        glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_T, &wrap);
        EXPECT_EQ(filter, c.filter);
        EXPECT_EQ(wrap, c.wrap);
    }
    // Index 4 takes the sampler off.
    m_Device->BindTextureUnit(texture, GL_TEXTURE_2D, 1, kBuiltinSamplerNone);
    glActiveTexture(GL_TEXTURE1);
    GLint bound = -1;
    glGetIntegerv(GL_SAMPLER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    // A texture deleted while a built-in sampler is bound with it takes the sampler off its unit.
    const TextureID id = m_Device->CreateTextureID();
    m_Device->RegisterNativeTexture(id, intptr_t(texture), kTexDim2D);
    m_Device->BindTextureUnit(texture, GL_TEXTURE_2D, 1, 3);
    m_Device->DeleteTexture(id);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_SAMPLER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    m_Device->GetApi().ActivateTextureUnit(0);
    glActiveTexture(GL_TEXTURE0);
}

// With the caps that desktop-like drivers set: targets bound at once, and sRGB write only while
// the targets allow it (an sRGB colour surface or the back buffer). GL ES leaves all of them off.
TEST_F(FramebufferGLESTest, CapsBindTargetsAtOnceAndLetSRGBWriteFollowTheTargets)
{
    RenderSurfaceHandle plain = MakeTarget(8, 8);
    RenderSurfaceHandle srgb = MakeTarget(8, 8, kSurfaceFlagSRGB);
    GraphicsCaps saved = gGraphicsCaps;

    Target(plain);
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    GLint boundBefore = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundBefore);
    gGraphicsCaps.gles.applyRenderTargetsAtOnce = true;
    Target(srgb);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_NE(bound, boundBefore) << "the framebuffer of the new targets is bound without waiting for a draw";

    gGraphicsCaps.hasSRGBReadWrite = true;
    gGraphicsCaps.gles.hasFramebufferSRGBEnable = true;
    gGraphicsCaps.srgbWriteFollowsTargets = true;
    const ApiGLES& api = m_Device->GetApi();
    m_Device->SetSRGBWrite(true);
    EXPECT_TRUE(m_Device->GetSRGBWrite());
    const struct
    {
        RenderSurfaceHandle target;
        bool enabled;
    } steps[] = {{srgb, true}, {plain, false}, {m_Device->GetBackBufferColorSurface(), true}, {plain, false}};
    for (const auto& step : steps)
    {
        Target(step.target);
        EXPECT_EQ(api.IsEnabled(ApiGLES::kCapFramebufferSRGB), step.enabled);
    }
    Target(srgb);
    m_Device->SetSRGBWrite(false);
    EXPECT_FALSE(api.IsEnabled(ApiGLES::kCapFramebufferSRGB));
    while (glGetError() != GL_NO_ERROR)
    {
    }
    gGraphicsCaps = saved;
    EXPECT_FALSE(m_Device->GetSRGBWrite());
}

TEST_F(FramebufferGLESTest, ThePresentedBackBufferIsClearedNotLoadedWhenTheFrameFirstBindsIt)
{
    GraphicsCaps saved = gGraphicsCaps;
    RenderSurfaceHandle rt = MakeTarget(8, 8);
    // A frame that ends on a render texture: the back buffer is bound again only in the next frame.
    gGraphicsCaps.gles.hasInvalidateFramebuffer = false;
    BackBuffer();
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    Target(rt);
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    m_Device->EndFrame();
    m_Device->BeginFrame();
    EXPECT_EQ(m_Device->GetBackBufferColorSurface()->loadAction, kRenderLoadActionDontCare);
    InstallCounters();
    m_Device->SetViewport(RectInt{0, 0, 4, 4});
    m_Device->SetScissorRect(RectInt{0, 0, 4, 4});
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    m_Device->DisableScissor();
    EXPECT_EQ(gFbClears, 2) << "the don't-care load, then the requested clear";
    EXPECT_EQ(Pixel(1, 1), kFbGreen);
    EXPECT_EQ(Pixel(20, 20), kFbBlack) << "last frame's red is not loaded";

    // A whole-target clear replaces the load.
    Target(rt);
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    m_Device->EndFrame();
    m_Device->BeginFrame();
    gFbClears = 0;
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(gFbClears, 1);
    EXPECT_EQ(Pixel(20, 20), kFbRed);

    // A frame that draws into the back buffer while it is still bound keeps what it drew when it leaves
    // the back buffer and comes back later in the frame.
    m_Device->EndFrame();
    BackBuffer();
    m_Device->ApplyPending();
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt{0, 0, 4, 4});
    m_Device->SetScissorRect(RectInt{0, 0, 4, 4});
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    m_Device->DisableScissor();
    Target(rt);
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    BackBuffer();
    m_Device->ApplyPending();
    EXPECT_EQ(Pixel(1, 1), kFbGreen);
    EXPECT_EQ(Pixel(20, 20), kFbRed);
    gGraphicsCaps = saved;
    m_Device->DestroyRenderSurface(rt);
}

TEST_F(FramebufferGLESTest, EndingAFrameDropsTheBackBuffersDepthAndStencilAndLeavesItPending)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasInvalidateFramebuffer);
    RenderSurfaceHandle rt = MakeTarget(8, 8);
    BackBuffer();
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    Target(rt);
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    InstallCounters();
    m_Device->EndFrame();
    EXPECT_EQ(gFbInvalidates, 1);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), m_Device->GetBackBufferColorSurface());
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), m_Framebuffer);
    EXPECT_EQ(Pixel(20, 20), kFbGreen) << "the colour stays for the present";
    m_Device->BeginFrame();
    m_Device->DestroyRenderSurface(rt);
}

TEST_F(FramebufferGLESTest, GrabsFromSurfacesWithoutTexturesCopyBlitOrReadBackByFormat)
{
    GraphicsCaps saved = gGraphicsCaps;
    const struct
    {
        int sourceFormat;
        bool blit;
        ColorRGBAf clear;
        uint32_t expected;
        bool refused;
    } cases[] = {
        {0, false, ColorRGBAf(0, 1, 0, 1), kFbGreen, false},   // equal formats copy
        {2, true, ColorRGBAf(0, 1, 0, 1), kFbGreen, false},    // float into bytes: a framebuffer blit
        {2, false, ColorRGBAf(0, 1, 0, 1), kFbGreen, false},   // no blit: read back as floats, uploaded as bytes
        {16, false, ColorRGBAf(1, 0, 0, 1), kFbRed, false},    // one channel into four: read back as bytes
        {19, false, ColorRGBAf(0, 0, 0, 1), kFbBlue, true},    // integer into bytes: refused
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sourceFormat);
        gGraphicsCaps.gles.hasFramebufferBlit = c.blit;
        RenderSurfaceHandle source = m_Device->CreateRenderColorSurface(0, 8, 8, 1, 1, kTexDim2D, c.sourceFormat, 0);
        RenderSurfaceHandle destination = MakeTarget(8, 8);
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(source->textureID, 0u) << "a renderbuffer surface";
        Target(destination);
        m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        Target(source);
        if (!c.refused)
            m_Device->Clear(1, c.clear, 1.0f, 0);
        else
            m_Device->ApplyPending();
        LogCapture capture;
        m_Device->GrabIntoRenderTexture(destination, nullptr, 2, 2, 4, 4);
        EXPECT_EQ(capture.Contains("Unsupported render texture format :32856"), c.refused);
        EXPECT_EQ(FbTexel(NameOf(destination), 0, 0, 0), c.expected);
        EXPECT_EQ(FbTexel(NameOf(destination), 0, 3, 3), c.expected);
        EXPECT_EQ(FbTexel(NameOf(destination), 0, 6, 6), kFbBlue) << "outside the grabbed rectangle";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        BackBuffer();
        m_Device->DestroyRenderSurface(source);
        m_Device->DestroyRenderSurface(destination);
    }
    gGraphicsCaps = saved;
}

// A multisampled source is resolved before the grab: straight into the destination when the
// rectangle starts at the origin and the formats agree, else through a resolved copy.
TEST_F(FramebufferGLESTest, GrabsFromMultisampledTargetsResolveFirst)
{
    if (!gGraphicsCaps.gles.hasMultiSample)
        GTEST_SKIP() << "no multisampled targets";
    const int origins[2] = {0, 2};
    for (int origin : origins)
    {
        SCOPED_TRACE(origin);
        RenderSurfaceHandle source = m_Device->CreateRenderColorSurface(0, 8, 8, 4, 1, kTexDim2D, 0, 0);
        RenderSurfaceHandle destination = MakeTarget(8, 8);
        ASSERT_NE(source, nullptr);
        Target(destination);
        m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        Target(source);
        m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        m_Device->GrabIntoRenderTexture(destination, nullptr, origin, origin, 4, 4);
        EXPECT_EQ(FbTexel(NameOf(destination), 0, 0, 0), kFbGreen);
        EXPECT_EQ(FbTexel(NameOf(destination), 0, 3, 3), kFbGreen);
        EXPECT_EQ(FbTexel(NameOf(destination), 0, 6, 6), kFbBlue) << "outside the grabbed rectangle";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        BackBuffer();
        m_Device->DestroyRenderSurface(source);
        m_Device->DestroyRenderSurface(destination);
    }
}

TEST_F(FramebufferGLESTest, AFramebufferTakesTheLabelItsAttachmentsShare)
{
    GraphicsCaps saved = gGraphicsCaps;
    // The driver labels objects only through the core entry points: let the device use them.
    gGraphicsCaps.gles.hasDebugLabel = true;
    gGraphicsCaps.gles.hasKHRDebug = true;
    ASSERT_NE(m_Device->GetApi().glObjectLabel, nullptr);
    const auto labelOfBound = [] {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        char label[64] = {};
        GLsizei length = 0;
        glGetObjectLabel(GL_FRAMEBUFFER, GLuint(bound), sizeof(label), &length, label);
        return std::string(label, size_t(length));
    };
    RenderSurfaceHandle color = MakeTarget(8, 8);
    RenderSurfaceHandle other = MakeTarget(8, 8);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 2, 0);
    ASSERT_NE(depth, nullptr);
    m_Device->SetRenderSurfaceName(color, "Shadows");
    m_Device->SetRenderSurfaceName(depth, "Shadows");
    m_Device->SetRenderSurfaceName(other, "Reflection");
    const struct
    {
        RenderSurfaceHandle color, depth;
        const char* expected;
    } cases[] = {
        {color, depth, "Shadows"},  // colour texture and depth renderbuffer agree
        {other, nullptr, "Reflection"},
        {other, depth, ""},  // they differ: no label
    };
    for (const auto& c : cases)
    {
        RenderSurfaceSetup setup;
        setup.color[0] = c.color;
        setup.colorCount = 1;
        setup.depth = c.depth;
        m_Device->SetRenderTargets(setup);
        m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        EXPECT_EQ(labelOfBound(), c.expected);
        EXPECT_EQ(FbTexel(NameOf(c.color), 0, 2, 2), kFbGreen);
    }
    BackBuffer();
    gGraphicsCaps = saved;
    for (RenderSurfaceHandle rs : {color, other, depth})
        m_Device->DestroyRenderSurface(rs);
}

TEST_F(FramebufferGLESTest, AfterAContextLossTargetsGetNewFramebuffers)
{
    RenderSurfaceHandle rt = MakeTarget(8, 8);
    Target(rt);
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    GLint lost = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &lost);
    ASSERT_NE(GLuint(lost), m_Framebuffer);
    // The framebuffer dies as it would with its context; the device is told to reload.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glDeleteFramebuffers(1, reinterpret_cast<const GLuint*>(&lost));
    m_Device->ReloadResources();
    BackBuffer();
    Target(rt);
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(GLuint(attached), NameOf(rt)) << "a framebuffer of its own again";
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(FbTexel(NameOf(rt), 0, 3, 3), kFbGreen) << "the clear reached the target";
    BackBuffer();
    m_Device->DestroyRenderSurface(rt);
}

TEST_F(FramebufferGLESTest, AFrameLeftUndrawnSparesOnlyTheBackBuffer)
{
    // What the last drawn frame left.
    BackBuffer();
    m_Device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    RenderSurfaceHandle rt = MakeTarget(8, 8);
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kGreenGLSL, output);
    ASSERT_NE(program, nullptr);

    m_Device->SetScreenDrawsSkipped(true);
    EXPECT_TRUE(m_Device->ScreenDrawsSkipped());
    // Clears, draws and blits into the back buffer are left out...
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    BindProgram(program, *output.GetParams(), {});
    UseClipSpaceMatrices();
    const int drawCalls = m_Device->GetFrameStats().drawCalls;
    ImmediateQuad(*m_Device, output.GetChannelAssigns(), -1, -1, 1, 1);
    // ...but counted as ever: the frame's statistics do not change with its picture.
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, drawCalls + 1);
    // A render texture is drawn: what it holds may be shown in a later frame.
    Target(rt);
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    BindProgram(program, *output.GetParams(), {});
    ImmediateQuad(*m_Device, output.GetChannelAssigns(), -1, -1, 0, 1);
    EXPECT_EQ(FbTexel(NameOf(rt), 0, 1, 3), kFbGreen);
    EXPECT_EQ(FbTexel(NameOf(rt), 0, 6, 3), kFbBlue);
    BackBuffer();
    m_Device->ApplyPending();
    EXPECT_EQ(Pixel(20, 20), kFbRed);
    EXPECT_EQ(Pixel(2, 2), kFbRed);

    // The back buffer may change (the shell's frame start): the new one is spared as well.
    GLuint other = 0, otherColor = 0;
    glGenRenderbuffers(1, &otherColor);
    glBindRenderbuffer(GL_RENDERBUFFER, otherColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, otherColor);
    const float black[4] = {0, 0, 0, 1};
    glClearBufferfv(GL_COLOR, 0, black);
    m_Device->GetApi().RefreshFramebufferBindings();
    m_Device->SetBackBufferFramebuffer(other, kWidth, kHeight);
    BackBuffer();
    m_Device->ApplyPending();
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    EXPECT_EQ(Pixel(5, 5), kFbBlack);
    m_Device->SetBackBufferFramebuffer(m_Framebuffer, kWidth, kHeight);

    // Drawn again, the back buffer takes every call.
    m_Device->SetScreenDrawsSkipped(false);
    BackBuffer();
    m_Device->ApplyPending();
    m_Device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    EXPECT_EQ(Pixel(20, 20), kFbBlue);
    BindProgram(program, *output.GetParams(), {});
    UseClipSpaceMatrices();
    ImmediateQuad(*m_Device, output.GetChannelAssigns(), -1, -1, 0, 1);
    EXPECT_EQ(Pixel(2, 2), kFbGreen);
    EXPECT_EQ(Pixel(kWidth - 2, 2), kFbBlue);

    m_Device->DestroyRenderSurface(rt);
    m_Device->DestroyGpuProgram(program);
    glDeleteFramebuffers(1, &other);
    glDeleteRenderbuffers(1, &otherColor);
}
