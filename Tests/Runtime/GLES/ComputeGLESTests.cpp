#include <GLES3/gl32.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/GLES/TexturesGLES.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char* const kComputeImageText =
    "#version 310 es\nlayout(local_size_x = 1) in;\n"
    "layout(std140, binding = 3) uniform Params { vec4 color; };\n"
    "layout(rgba8, binding = 2) writeonly uniform highp image2D outImage;\n"
    "void main() { imageStore(outImage, ivec2(gl_GlobalInvocationID.xy), color); }\n";

// One texel of a 2D texture, read after every GPU write is made visible.
uint32_t ComputeTexel(GLuint texture, int x, int y)
{
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    uint32_t pixel = 0;
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return pixel;
}

using ComputeGLESTest = GLESDeviceTest;
}

TEST_F(ComputeGLESTest, KernelsWriteImagesWithValuesFromConstantBuffers)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasComputeShaders) << "llvmpipe runs GL ES 3.1 compute";
    const std::string code = kComputeImageText;
    ComputeProgramHandle program = m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(code.data()), int(code.size()));
    ASSERT_NE(program, nullptr);
    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    ASSERT_NE(target, nullptr);
    const GLuint texture = GLuint(m_Device->GetNativeTexturePointer(target->textureID));

    const int sizes[1] = {16};
    ConstantBufferHandle cb[1] = {};
    m_Device->CreateComputeConstantBuffers(1, sizes, cb);
    ASSERT_NE(cb[0], nullptr);
    const int offsets[1] = {16};
    const int bindPoints[1] = {3};
    // The buffer's values sit 16 bytes into the data block.
    const struct
    {
        float color[4];
        uint32_t expected;
    } cases[] = {{{0, 1, 0, 1}, 0xFF00FF00u}, {{1, 0, 0, 1}, 0xFF0000FFu}};
    ConstantBufferHandle first = nullptr;
    for (const auto& c : cases)
    {
        uint8_t data[32] = {};
        std::memcpy(data + 16, c.color, 16);
        m_Device->UpdateComputeConstantBuffers(1, cb, 1u, sizeof(data), data, sizes, offsets, bindPoints);
        ComputeResourceBinding image;
        image.texture = target->textureID;
        image.bindPoint = int32_t(0x80000000u | 2u); // an image unit
        m_Device->UpdateComputeResources(1, &image);
        m_Device->DispatchComputeProgram(program, 4, 4, 1);
        EXPECT_EQ(ComputeTexel(texture, 0, 0), c.expected);
        EXPECT_EQ(ComputeTexel(texture, 3, 3), c.expected);
        if (first == nullptr)
            first = cb[0];
    }
    EXPECT_NE(cb[0], first) << "the second values went to another buffer: the GPU may still read the first";
    EXPECT_GT(FindTextureGLES(target->textureID)->computeWriteTime, 0u);

    // A data slice outside the block is not uploaded; the buffer is still bound.
    const int badOffsets[1] = {24};
    uint8_t small[32] = {};
    m_Device->UpdateComputeConstantBuffers(1, cb, 1u, sizeof(small), small, sizes, badOffsets, bindPoints);
    m_Device->DispatchComputeProgram(program, 4, 4, 1);
    EXPECT_EQ(ComputeTexel(texture, 1, 1), 0xFF0000FFu);

    m_Device->DestroyComputeConstantBuffers(1, cb);
    EXPECT_EQ(cb[0], nullptr);
    m_Device->DestroyComputeProgram(program);
    m_Device->DestroyRenderSurface(target);
}

TEST_F(ComputeGLESTest, RandomWriteTexturesBindAsImagesAtDrawsWhenTheirFormatAllowsIt)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasComputeShaders);
    EXPECT_TRUE(gGraphicsCaps.supportsRandomWriteFormat[0]);
    EXPECT_FALSE(gGraphicsCaps.supportsRandomWriteFormat[4]);
    RenderSurfaceHandle usable = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle refused = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 4, 0);
    ASSERT_NE(usable, nullptr);
    ASSERT_NE(refused, nullptr);

    m_Device->SetRandomWriteTargetTexture(1, usable->textureID);
    m_Device->SetRandomWriteTargetTexture(2, refused->textureID);
    LogCapture capture;
    m_Device->BeforeDrawCall();
    GLint bound = 0;
    glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 1, &bound);
    EXPECT_EQ(GLuint(bound), GLuint(m_Device->GetNativeTexturePointer(usable->textureID)));
    glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 2, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(capture.Count("Bad render texture format for random writes: Not supported as GL image unit format."), 1);
    EXPECT_GT(FindTextureGLES(usable->textureID)->computeWriteTime, 0u) << "a draw writes it";
    m_Device->ClearRandomWriteTargets();
    m_Device->DestroyRenderSurface(usable);
    m_Device->DestroyRenderSurface(refused);
}
