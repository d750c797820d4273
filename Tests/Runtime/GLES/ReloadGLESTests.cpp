#include <GLES3/gl32.h>

#include <gtest/gtest.h>

#include <string>

#include "Platform/iOS/GLContext.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/GLES/TextureBlitterGLES.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/TextureResourceReload.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace
{
using ReloadGLESTest = GLESDeviceTest;

// The shell's answers, set per case.
struct ShellAnswers
{
    bool valid = true;
    bool usable = true;
    bool recreate = false;
    int checks = 0;
};
ShellAnswers gShell;
int gShaderReloads = 0;

bool ShellIsValid() { return gShell.valid; }
bool ShellCheckRecreate(bool* recreate)
{
    ++gShell.checks;
    *recreate = gShell.recreate;
    return gShell.usable;
}
void CountShaderReload() { ++gShaderReloads; }

// A kernel that counts its invocations in counter slot 1.
const char* const kCountingKernel = "#version 310 es\nlayout(local_size_x = 1) in;\n"
                                    "layout(binding = 1, offset = 0) uniform atomic_uint hits;\n"
                                    "layout(std430, binding = 0) buffer Out { uint v[]; };\n"
                                    "void main() { uint i = atomicCounterIncrement(hits); v[i] = 1u; }\n";

int GfxAllocationCount()
{
    return GetMemoryManager().GetAllocatorForLabel(kMemGfxDevice)->GetAllocationCount();
}
}

TEST_F(ReloadGLESTest, TheShellsContextChecksDecideWhetherTheDeviceReloads)
{
    const struct
    {
        bool installed, valid, usable, recreate;
        bool expectValid, expectHandled;
        int expectReloads;
    } cases[] = {
        {false, false, false, false, true, true, 0}, // no shell answers: always valid, never reloads
        {true, true, true, false, true, true, 0},    // valid
        {true, false, false, true, false, false, 0}, // unusable: the frame is skipped, nothing reloaded
        {true, false, true, false, false, true, 0},  // usable again, the same context
        {true, false, true, true, false, true, 1},   // made anew: every resource reloaded
    };
    SetShaderReloadHook(&CountShaderReload);
    for (const auto& c : cases)
    {
        gShell = ShellAnswers();
        gShell.valid = c.valid;
        gShell.usable = c.usable;
        gShell.recreate = c.recreate;
        gShaderReloads = 0;
        GfxDeviceGLES::ContextChecks checks;
        if (c.installed)
        {
            checks.isValid = &ShellIsValid;
            checks.checkRecreate = &ShellCheckRecreate;
        }
        m_Device->SetContextChecks(checks);
        EXPECT_EQ(m_Device->IsValidState(), c.expectValid) << c.valid;
        EXPECT_EQ(m_Device->HandleInvalidState(), c.expectHandled) << c.usable;
        EXPECT_EQ(gShell.checks, c.installed ? 1 : 0);
        EXPECT_EQ(gShaderReloads, c.expectReloads) << "shaders rebuilt once per recreated context";
    }
    SetShaderReloadHook(nullptr);
    m_Device->SetContextChecks(GfxDeviceGLES::ContextChecks());
}

namespace
{
// The context is lost with every object of it and the shell makes a new one, with a new back buffer.
void LoseAndRecreateContext(std::shared_ptr<ios::GLContext>& context, uint32_t& color, uint32_t& depth,
                            uint32_t& framebuffer, int width, int height)
{
    ios::GLContext::SetCurrent(nullptr);
    context.reset();
    context = ios::GLContext::Create(ios::kGLESAPI3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(ios::GLContext::SetCurrent(context.get()));
    MakeRenderTarget(width, height, color, depth, framebuffer);
}
}

TEST_F(ReloadGLESTest, TenRecreatedContextsLeaveSamplersCountersAndTheBlitterWorkingAndNothingBehind)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasComputeShaders);
    ASSERT_TRUE(gGraphicsCaps.gles.hasSamplerObjects);
    GfxDeviceGLES::ContextChecks checks;
    checks.isValid = &ShellIsValid;
    checks.checkRecreate = &ShellCheckRecreate;
    m_Device->SetContextChecks(checks);
    gShell = ShellAnswers();
    const std::string code = kCountingKernel;
    const ComputeBufferID out = m_Device->CreateComputeBufferID();
    const ComputeBufferID counts = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(out, 16, 4, 0);
    m_Device->CreateComputeBuffer(counts, 1, 4, 0);
    ComputeResourceBinding binding = WrittenBuffer(out, 0, 1, 0);

    int allocationsAfterFirst = 0;
    for (int loss = 1; loss <= 10; ++loss)
    {
        // Use what a reload must renew: a built-in sampler, the blitter, a counter slot.
        ASSERT_NE(m_Device->GetBuiltinSampler(1), 0u);
        ASSERT_NE(m_Device->GetBlitter().GetProgram(), 0u);
        ComputeProgramHandle program = MakeKernel(code);
        ASSERT_NE(program, nullptr);
        m_Device->UpdateComputeResources(1, &binding);
        m_Device->DispatchComputeProgram(program, 3, 1, 1);
        m_Device->DestroyComputeProgram(program);
        m_Device->EndFrame();

        LoseAndRecreateContext(m_Context, m_Color, m_Depth, m_Framebuffer, kWidth, kHeight);
        m_Device->SetBackBufferFramebuffer(m_Framebuffer, kWidth, kHeight);
        gShell.valid = false;
        gShell.recreate = true;
        ASSERT_FALSE(m_Device->IsValidState());
        ASSERT_TRUE(m_Device->HandleInvalidState());
        gShell.valid = true;
        m_Device->BeginFrame();

        EXPECT_EQ(glIsSampler(m_Device->GetBuiltinSampler(1)), GL_TRUE) << "loss " << loss;
        EXPECT_EQ(glIsProgram(m_Device->GetBlitter().GetProgram()), GL_TRUE) << "loss " << loss;
        // The counter slot has new storage that counts from zero: a copy of its count reads 0.
        const uint32_t filler = 0xFFFFFFFFu;
        m_Device->SetComputeBufferData(counts, &filler, 4);
        m_Device->CopyComputeBufferCount(out, counts, 0);
        uint32_t count = 1234;
        m_Device->GetComputeBufferData(counts, &count, 4);
        EXPECT_EQ(count, 0u) << "loss " << loss;
        // The new back buffer is drawn into.
        m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        EXPECT_EQ(Pixel(3, 3), 0xFF00FF00u) << "loss " << loss;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "loss " << loss;
        if (loss == 1)
            allocationsAfterFirst = GfxAllocationCount();
    }
    EXPECT_EQ(GfxAllocationCount(), allocationsAfterFirst) << "nine more losses keep nothing more";
    m_Device->DestroyComputeBuffer(out);
    m_Device->DestroyComputeBuffer(counts);
    m_Device->SetContextChecks(GfxDeviceGLES::ContextChecks());
}
