#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GLES/BufferPoolGLES.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/GLES/SkinningGLES.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

using BufferPoolGLESTest = GLESDeviceTest;

namespace
{
// Reads a pooled buffer's bytes back through a read mapping.
std::vector<uint8_t> BufferPoolReadBack(ApiGLES& api, GLuint name, int size)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    api.glBindBuffer(GL_COPY_READ_BUFFER, name);
    if (const void* mapped = api.glMapBufferRange(GL_COPY_READ_BUFFER, 0, size, GL_MAP_READ_BIT))
    {
        std::memcpy(bytes.data(), mapped, bytes.size());
        api.glUnmapBuffer(GL_COPY_READ_BUFFER);
    }
    return bytes;
}

int BufferPoolCount(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}
}

TEST_F(BufferPoolGLESTest, ReleasedBuffersWaitFourFramesAndAreReusedBelowTwiceTheRequest)
{
    DataBufferPoolGLES& pool = GetBufferPool();
    DataBufferGLES* b = pool.Acquire(1999, kBufferUsageDynamicVertex);
    b->Upload(0, 1999, std::vector<uint8_t>(1999, 7).data());
    b->MarkUsed();
    EXPECT_TRUE(b->IsInFlight());
    DataBufferGLES::Release(b);
    EXPECT_EQ(pool.GetInFlightCount(), 1u);
    for (int frame = 0; frame < 3; ++frame)
    {
        pool.AdvanceFrame();
        EXPECT_FALSE(pool.IsFree(b)) << frame;
    }
    pool.AdvanceFrame();
    EXPECT_TRUE(pool.IsFree(b));
    EXPECT_EQ(pool.GetInFlightCount(), 0u);

    // Another usage never takes it; 1000 bytes do (1999 < 2000), and it comes back with its storage.
    DataBufferGLES* other = pool.Acquire(1000, kBufferUsageDynamicIndex);
    EXPECT_NE(other, b);
    DataBufferGLES::Release(other);
    DataBufferGLES* again = pool.Acquire(1000, kBufferUsageDynamicVertex);
    EXPECT_EQ(again, b);
    EXPECT_TRUE(again->HasStorage());
    EXPECT_EQ(BufferPoolReadBack(m_Device->GetApi(), again->GetName(), 4), (std::vector<uint8_t>{7, 7, 7, 7}));
    DataBufferGLES::Release(again);

    // A buffer of exactly twice the request is too large; one smaller than the request is too small.
    for (int f = 0; f < 4; ++f)
        pool.AdvanceFrame();
    struct Case
    {
        int32_t stored, requested;
        bool reused;
    };
    const Case cases[] = {{2000, 1000, false}, {1999, 1000, true}, {999, 1000, false}, {1000, 1000, true}};
    for (const Case& c : cases)
    {
        DestroyBufferPool();
        DataBufferPoolGLES& fresh = GetBufferPool();
        for (int f = 0; f < 4; ++f)
            fresh.AdvanceFrame();
        DataBufferGLES* stored = fresh.Acquire(c.stored, kBufferUsageConstant);
        DataBufferGLES::Release(stored);
        ASSERT_TRUE(fresh.IsFree(stored));
        DataBufferGLES* taken = fresh.Acquire(c.requested, kBufferUsageConstant);
        EXPECT_EQ(taken == stored, c.reused) << c.stored << " for " << c.requested;
        DataBufferGLES::Release(taken);
    }
}

TEST_F(BufferPoolGLESTest, IdleBuffersAreEvictedByAgeAndSize)
{
    // Idle age + min(size / 6000, 50) >= 59, looked at every tenth frame.
    struct Case
    {
        int32_t size;
        uint32_t evictedAt;
    };
    const Case cases[] = {{60000, 50}, {100, 60}, {300000, 10}, {3000000, 10}};
    for (const Case& c : cases)
    {
        DestroyBufferPool();
        DataBufferPoolGLES& pool = GetBufferPool();
        DataBufferGLES* b = pool.Acquire(c.size, kBufferUsageStaticVertex);
        b->EnsureStorage(c.size);
        EXPECT_NE(b->GetName(), 0u);
        // Used at frame 1 and released: in flight first, then free, then evicted.
        pool.AdvanceFrame();
        b->MarkUsed();
        DataBufferGLES::Release(b);
        uint32_t evicted = 0;
        while (pool.GetFrame() < 100 && evicted == 0)
        {
            pool.AdvanceFrame();
            if (pool.GetFreeCount(kBufferUsageStaticVertex) == 0 && pool.GetInFlightCount() == 0)
                evicted = pool.GetFrame();
        }
        EXPECT_EQ(evicted, c.evictedAt) << c.size;
    }
}

TEST_F(BufferPoolGLESTest, ContextLossForgetsNamesAndAnUnknownUsageStillWorks)
{
    LogCapture capture;
    DataBufferPoolGLES& pool = GetBufferPool();
    DataBufferGLES* odd = pool.Acquire(16, 9);
    EXPECT_EQ(BufferPoolCount(capture.ConsoleText(), "ERROR: Invalid DataBufferGLES usage: 9"), 1);
    const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    odd->Upload(0, 16, bytes);
    EXPECT_EQ(BufferPoolReadBack(m_Device->GetApi(), odd->GetName(), 16), std::vector<uint8_t>(bytes, bytes + 16));
    odd->Upload(4, 4, bytes + 8);
    EXPECT_EQ(BufferPoolReadBack(m_Device->GetApi(), odd->GetName(), 8), (std::vector<uint8_t>{1, 2, 3, 4, 9, 10, 11, 12}));
    // It has no free list: once idle it is deleted rather than pooled.
    for (int f = 0; f < 4; ++f)
        pool.AdvanceFrame();
    DataBufferGLES::Release(odd);
    EXPECT_EQ(pool.GetInFlightCount(), 0u);
    EXPECT_EQ(BufferPoolCount(capture.ConsoleText(), "ERROR: Invalid DataBufferGLES usage: 9"), 1);

    // Pooled names die with the context: the pool lets them go without a GL delete.
    DataBufferGLES* kept = pool.Acquire(64, kBufferUsageCompute);
    kept->EnsureStorage(64);
    kept->MarkUsed();
    const GLuint name = kept->GetName();
    DataBufferGLES::Release(kept);
    EXPECT_EQ(pool.GetInFlightCount(), 1u);
    pool.OnContextLost();
    EXPECT_EQ(pool.GetInFlightCount(), 0u);
    EXPECT_TRUE(::glIsBuffer(name));
    m_Device->GetApi().glDeleteBuffers(1, &name);
}

TEST_F(BufferPoolGLESTest, SkinningPosesInAUniformBufferTakeAFreshPooledBufferPerUpdate)
{
    const GraphicsCapsGLES saved = gGraphicsCaps.gles;
    gGraphicsCaps.gles.maxVertexUniforms = 64;
    gGraphicsCaps.gles.useUniformBufferForSkinning = true;
    if (gGraphicsCaps.gles.maxUniformBlockSize / 48 < 40)
    {
        gGraphicsCaps.gles = saved;
        GTEST_SKIP() << "uniform blocks too small";
    }
    GPUSkinPoseBuffer* poses = m_Device->CreateGPUSkinPoseBuffer();
    auto* tf = static_cast<TransformFeedbackSkinPoseBuffer*>(poses);
    std::vector<Matrix4x4f> bones(33, Matrix4x4f(Matrix4x4f::kIdentity));
    bones[32].SetPosition(Vector3f(5, 6, 7));
    m_Device->UpdateSkinPoseBuffer(poses, bones.data(), 33);
    ASSERT_EQ(tf->GetKind(), TransformFeedbackSkinPoseBuffer::kUniformBuffer);
    const DataBufferGLES* first = tf->GetUniformBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetUsage(), kBufferUsageConstant);
    EXPECT_EQ(first->GetSize(), 40 * 48);
    // Bone 32's first row holds its x translation in its fourth float.
    std::vector<uint8_t> bytes = BufferPoolReadBack(m_Device->GetApi(), first->GetName(), 40 * 48);
    float row[4];
    std::memcpy(row, &bytes[32 * 48], sizeof(row));
    EXPECT_EQ(row[0], 1.0f);
    EXPECT_EQ(row[3], 5.0f);

    // The next update must not write the buffer the GPU may still read: it goes in flight.
    const GLuint firstName = first->GetName();
    const_cast<DataBufferGLES*>(first)->MarkUsed(); // as a skinning draw reading it does
    m_Device->UpdateSkinPoseBuffer(poses, bones.data(), 33);
    EXPECT_NE(tf->GetUniformBuffer(), first);
    EXPECT_EQ(GetBufferPool().GetInFlightCount(), 1u);
    // Four frames later it is free again, and an update then recycles its GL buffer.
    for (int f = 0; f < 4; ++f)
    {
        m_Device->BeginFrame();
        m_Device->EndFrame();
    }
    EXPECT_EQ(GetBufferPool().GetInFlightCount(), 0u);
    m_Device->UpdateSkinPoseBuffer(poses, bones.data(), 33);
    EXPECT_EQ(tf->GetUniformBuffer()->GetName(), firstName);
    m_Device->DeleteGPUSkinPoseBuffer(poses);
    gGraphicsCaps.gles = saved;
}
