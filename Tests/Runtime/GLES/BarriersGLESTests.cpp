#include <GLES3/gl32.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GLES/BarriersGLES.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<GLbitfield> gBarrierIssued;
void BarrierRecordIssue(GLbitfield bits) { gBarrierIssued.push_back(bits); }
}

TEST(BarriersGLESTest, PendingBitsAreIssuedOnlyWhereTheApplicableSetAllows)
{
    gBarrierIssued.clear();
    BarriersGLES barriers(BarrierRecordIssue);
    // A buffer written by a dispatch, then read as storage and updated from the CPU side.
    const uint64_t written = barriers.NextWriteTime();
    barriers.Mark(BarriersGLES::kShaderStorage, written);
    barriers.Mark(BarriersGLES::kBufferUpdate, written);
    barriers.SetApplicable(BarriersGLES::kDispatchSet);
    barriers.Flush();
    ASSERT_EQ(gBarrierIssued.size(), 1u);
    EXPECT_EQ(gBarrierIssued[0], GLbitfield(GL_SHADER_STORAGE_BARRIER_BIT)) << "buffer update is in no set";
    EXPECT_EQ(barriers.Pending(), GLbitfield(GL_BUFFER_UPDATE_BARRIER_BIT));
    EXPECT_EQ(barriers.Applicable(), BarriersGLES::kDrawSet);
    // Only a barrier of that kind at once clears it; a second one for the same write issues nothing.
    barriers.BarrierNow(BarriersGLES::kBufferUpdate, written);
    barriers.BarrierNow(BarriersGLES::kBufferUpdate, written);
    ASSERT_EQ(gBarrierIssued.size(), 2u);
    EXPECT_EQ(gBarrierIssued[1], GLbitfield(GL_BUFFER_UPDATE_BARRIER_BIT));
    EXPECT_EQ(barriers.Pending(), 0u);
    // A read of something written before the last storage barrier (clock 1) needs none.
    barriers.Mark(BarriersGLES::kShaderStorage, 1);
    EXPECT_EQ(barriers.Pending(), 0u);

    // A dispatch with nothing pending keeps the dispatch set until a flush with pending bits.
    barriers.SetApplicable(BarriersGLES::kDispatchSet);
    barriers.Flush();
    EXPECT_EQ(barriers.Applicable(), BarriersGLES::kDispatchSet);
    EXPECT_EQ(gBarrierIssued.size(), 2u);
}

TEST_F(GLESDeviceTest, ComputeUniformsCheckTheirElementCount)
{
    if (!gGraphicsCaps.gles.hasComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    const std::string code = "#version 310 es\nlayout(local_size_x = 1) in;\n"
                             "layout(std430, binding = 0) buffer Out { float v[16]; };\nuniform mat4 m;\n"
                             "void main() { for (int c = 0; c < 4; ++c) for (int r = 0; r < 4; ++r) v[c * 4 + r] = m[c][r]; }\n";
    ComputeProgramHandle program = MakeKernel(code);
    ASSERT_NE(program, nullptr);
    const ComputeBufferID buffer = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(buffer, 16, 4, 0);
    ComputeResourceBinding binding = WrittenBuffer(buffer);
    m_Device->UpdateComputeResources(1, &binding);
    m_Device->DispatchComputeProgram(program, 1, 1, 1);
    ComputeUniformParam param;
    param.location = glGetUniformLocation(m_Device->GetApi().GetBoundProgram(), "m");
    param.rows = 4;
    param.columns = 4;
    ASSERT_GE(param.location, 0);

    float values[20];
    for (int i = 0; i < 20; ++i)
        values[i] = float(i + 1);
    LogCapture capture;
    m_Device->UpdateComputeUniform(program, param, 12 * 4, values);
    EXPECT_TRUE(capture.Contains("ComputeShader: Trying to set uniform with 12 elements whereas 16 were expected. Could not set uniform."));
    m_Device->UpdateComputeUniform(program, param, 20 * 4, values);
    EXPECT_TRUE(capture.Contains("ComputeShader: Trying to set uniform with 20 elements whereas only 16 were expected. "
                                 "The excess data is being discarded."));
    m_Device->UpdateComputeResources(1, &binding);
    m_Device->DispatchComputeProgram(program, 1, 1, 1);
    float read[16] = {};
    m_Device->GetComputeBufferData(buffer, read, sizeof(read));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read[i], float(i + 1)) << i;
    EXPECT_EQ(m_Device->GetBarriers().Pending() & GLbitfield(GL_BUFFER_UPDATE_BARRIER_BIT), 0u)
        << "the read-back issued its barrier";
    m_Device->DestroyComputeBuffer(buffer);
    m_Device->DestroyComputeProgram(program);
}
