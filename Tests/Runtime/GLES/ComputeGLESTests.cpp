#include <GLES3/gl32.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/GLES/BufferPoolGLES.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/GLES/TexturesGLES.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Math/Color.h"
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
    ComputeProgramHandle program = MakeKernel(code);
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

TEST_F(ComputeGLESTest, BufferCountersKeepCountingAndCopyIntoOtherBuffers)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasComputeShaders);
    const std::string code = "#version 310 es\nlayout(local_size_x = 1) in;\n"
                             "layout(binding = 1, offset = 8) uniform atomic_uint hits;\n"
                             "layout(std430, binding = 0) buffer Out { uint v[]; };\n"
                             "void main() { uint i = atomicCounterIncrement(hits); v[i] = i + 100u; }\n";
    ComputeProgramHandle program = MakeKernel(code);
    ASSERT_NE(program, nullptr);
    const ComputeBufferID out = m_Device->CreateComputeBufferID();
    const ComputeBufferID counts = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(out, 16, 4, 0);
    m_Device->CreateComputeBuffer(counts, 4, 4, 0);
    ComputeResourceBinding binding = WrittenBuffer(out, 0, 1, 8);
    const struct
    {
        int groups;
        uint32_t total;
    } cases[] = {{5, 5}, {3, 8}};
    for (const auto& c : cases)
    {
        m_Device->UpdateComputeResources(1, &binding);
        m_Device->DispatchComputeProgram(program, c.groups, 1, 1);
        m_Device->CopyComputeBufferCount(out, counts, 4);
        uint32_t values[4] = {};
        m_Device->GetComputeBufferData(counts, values, sizeof(values));
        EXPECT_EQ(values[1], c.total) << "binding for reads does not reset the counter";
    }
    uint32_t written[16] = {};
    m_Device->GetComputeBufferData(out, written, sizeof(written));
    EXPECT_EQ(written[0], 100u);
    EXPECT_EQ(written[7], 107u);

    // Four bytes that would not fit at the destination offset are not copied.
    m_Device->CopyComputeBufferCount(out, counts, 14);
    uint32_t after[4] = {};
    m_Device->GetComputeBufferData(counts, after, sizeof(after));
    EXPECT_EQ(after[3], 0u);
    m_Device->DestroyComputeBuffer(out);
    m_Device->DestroyComputeBuffer(counts);
    m_Device->DestroyComputeProgram(program);
}

TEST_F(ComputeGLESTest, NullGeometryDrawsDirectlyAndFromArgumentsAKernelWrote)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasComputeShaders);
    const char* const triangle =
        "!!GLES3"
        "#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
        "void main() { gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0); }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nuniform lowp vec4 _Color;\nout lowp vec4 c;\nvoid main() { c = _Color; }\n#endif\n";
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(triangle, output);
    ASSERT_NE(program, nullptr);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));

    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(Pixel(kWidth - 2, kHeight - 2), 0xFF00FF00u);

    // A kernel writes the draw arguments (3 vertices, 1 instance); the draw reads them from the buffer.
    const std::string code = "#version 310 es\nlayout(local_size_x = 1) in;\n"
                             "layout(std430, binding = 0) buffer Args { uint a[4]; };\n"
                             "void main() { a[0] = 3u; a[1] = 1u; a[2] = 0u; a[3] = 0u; }\n";
    ComputeProgramHandle kernel = MakeKernel(code);
    ASSERT_NE(kernel, nullptr);
    const ComputeBufferID args = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(args, 4, 4, 0x100);
    ComputeResourceBinding binding = WrittenBuffer(args);
    m_Device->UpdateComputeResources(1, &binding);
    m_Device->DispatchComputeProgram(kernel, 1, 1, 1);
    const struct
    {
        int offset;
        uint32_t expected;
    } cases[] = {{8, 0xFF000000u}, {0, 0xFFFF0000u}}; // arguments past the end draw nothing
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        BindProgram(program, *output.GetParams(), {{"_Color", {0, 0, 1, 1}}});
        m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, args, c.offset);
        EXPECT_EQ(Pixel(kWidth - 2, kHeight - 2), c.expected);
    }
    m_Device->DestroyComputeBuffer(args);
    m_Device->DestroyComputeProgram(kernel);
    m_Device->DestroyGpuProgram(program);
}

TEST_F(ComputeGLESTest, ARandomWriteBufferCountsThroughTheCounterTheDrawingProgramDeclares)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasComputeShaders);
    const char* const writer =
        "!!GLES3"
        "#ifdef VERTEX\n#version 310 es\nin highp vec4 in_POSITION0;\n"
        "void main() { gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0); }\n#endif\n"
        "#ifdef FRAGMENT\n#version 310 es\n"
        "layout(std430, binding = 1) buffer Hits { uint v[]; };\n"
        "layout(binding = 2, offset = 4) uniform atomic_uint Hits_counter;\n"
        "out lowp vec4 c;\n"
        "void main() { uint i = atomicCounterIncrement(Hits_counter); v[i] = 7u; c = vec4(0.0, 1.0, 0.0, 1.0); }\n#endif\n";
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(writer, output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    const ComputeBufferID hits = m_Device->CreateComputeBufferID();
    const ComputeBufferID counts = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(hits, 8, 4, 0);
    m_Device->CreateComputeBuffer(counts, 1, 4, 0);
    // A counter recorded for the buffer by an earlier kernel binding is not the one the draw uses.
    ComputeResourceBinding earlier;
    earlier.buffer = hits;
    earlier.bindPoint = 0;
    earlier.counterIndex = 5;
    earlier.counterOffset = 0;
    m_Device->UpdateComputeResources(1, &earlier);

    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    m_Device->SetViewport(RectInt{0, 0, 2, 2});
    m_Device->SetRandomWriteTargetBuffer(1, hits);
    for (int draw = 0; draw < 2; ++draw)
    {
        SCOPED_TRACE(draw);
        BindProgram(program, *output.GetParams(), {});
        m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        m_Device->CopyComputeBufferCount(hits, counts, 0);
        uint32_t count = 0;
        m_Device->GetComputeBufferData(counts, &count, sizeof(count));
        EXPECT_EQ(count, 4u) << "four fragments, counted from zero at every draw";
    }
    m_Device->ClearRandomWriteTargets();
    uint32_t values[8] = {};
    m_Device->GetComputeBufferData(hits, values, sizeof(values));
    EXPECT_EQ(values[0], 7u);
    EXPECT_EQ(values[3], 7u);
    EXPECT_EQ(values[4], 0u);
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    m_Device->DestroyComputeBuffer(hits);
    m_Device->DestroyComputeBuffer(counts);
    m_Device->DestroyGpuProgram(program);
}

TEST_F(ComputeGLESTest, ComputeBuffersLiveOnTheBufferPoolAndAWriteNeverTouchesOneTheGPUMayRead)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasComputeShaders);
    const std::string code = "#version 310 es\nlayout(local_size_x = 4) in;\n"
                             "layout(std430, binding = 0) buffer Out { uint v[]; };\n"
                             "void main() { v[gl_LocalInvocationIndex] = 50u + gl_LocalInvocationIndex; }\n";
    ComputeProgramHandle kernel = MakeKernel(code);
    ASSERT_NE(kernel, nullptr);
    DataBufferPoolGLES& pool = GetBufferPool();
    const size_t inFlight = pool.GetInFlightCount();
    const ComputeBufferID id = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(id, 4, 4, 0);
    uint32_t values[4] = {1, 1, 1, 1};
    m_Device->GetComputeBufferData(id, values, sizeof(values));
    EXPECT_EQ(values[0], 0u) << "created zero-filled";
    EXPECT_EQ(values[3], 0u);

    // Not used by the GPU yet: written in place.
    const uint32_t first[4] = {9, 9, 9, 9};
    m_Device->SetComputeBufferData(id, first, sizeof(first));
    EXPECT_EQ(pool.GetInFlightCount(), inFlight);

    // A kernel wrote it this frame: half of it written again goes into another buffer, and the other
    // half carries over.
    ComputeResourceBinding binding = WrittenBuffer(id);
    m_Device->UpdateComputeResources(1, &binding);
    m_Device->DispatchComputeProgram(kernel, 1, 1, 1);
    const uint32_t half[2] = {1, 2};
    m_Device->SetComputeBufferData(id, half, sizeof(half));
    EXPECT_EQ(pool.GetInFlightCount(), inFlight + 1) << "the old storage waits for the GPU";
    m_Device->GetComputeBufferData(id, values, sizeof(values));
    EXPECT_EQ(values[0], 1u);
    EXPECT_EQ(values[1], 2u);
    EXPECT_EQ(values[2], 52u);
    EXPECT_EQ(values[3], 53u);

    const size_t free = pool.GetFreeCount(kBufferUsageCompute);
    m_Device->DestroyComputeBuffer(id);
    EXPECT_EQ(pool.GetInFlightCount() + pool.GetFreeCount(kBufferUsageCompute), inFlight + 1 + free + 1)
        << "destroying gives the storage back to the pool";
    m_Device->DestroyComputeProgram(kernel);
}
