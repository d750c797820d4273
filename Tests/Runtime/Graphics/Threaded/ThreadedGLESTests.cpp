#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <vector>

#include "Platform/iOS/GLContext.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Threaded/GfxDeviceWorker.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace
{
struct ThrFrameInputs
{
    GpuProgram* program;
    const GpuProgramParameters* params;
    const Quillon::ChannelAssigns* channels;
    std::vector<uint8_t> green;
    std::vector<uint8_t> red;
};

void ThrBind(GfxDevice& device, const ThrFrameInputs& in, const std::vector<uint8_t>& values)
{
    GpuProgram* programs[kShaderStageCount] = {in.program};
    const GpuProgramParameters* params[kShaderStageCount] = {in.params};
    const uint8_t* buffers[kShaderStageCount] = {values.data()};
    if (device.IsThreadable())
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, params, buffers);
    else
        device.SetShadersMainThread(programs, params, buffers);
}


// The start of a frame over the whole target: cleared to the colour, identity matrices, no culling.
void ThrStartFrame(GfxDevice& device, int width, int height, const ColorRGBAf& clear)
{
    device.SetViewport(RectInt{0, 0, width, height});
    device.Clear(7, clear, 1.0f, 0);
    Matrix4x4f identity(Matrix4x4f::kIdentity);
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(noCull));
}

// One frame: a clear, two quads with two colours and a scissored clear; read back whole.
std::vector<uint8_t> ThrDrawFrame(GfxDevice& device, const ThrFrameInputs& in, int width, int height)
{
    ThrStartFrame(device, width, height, ColorRGBAf(0, 0, 1, 1));
    GfxDepthState always;
    always.depthFunc = kFuncAlways;
    device.SetDepthState(device.CreateDepthState(always));
    ThrBind(device, in, in.green);
    ImmediateQuad(device, in.channels, -1, -1, 0, 0.5f);
    Matrix4x4f right(Matrix4x4f::kIdentity);
    right.SetPosition(Vector3f(0.75f, 0.25f, 0));
    device.SetWorldMatrix(right);
    ThrBind(device, in, in.red);
    ImmediateQuad(device, in.channels, -0.5f, -1, 0.2f, 0.6f);
    device.SetScissorRect(RectInt{3, 4, 9, 5});
    device.Clear(1, ColorRGBAf(1, 1, 0, 1), 1.0f, 0);
    device.DisableScissor();

    bool read = false;
    std::vector<uint8_t> pixels = ReadWholeTarget(device, width, height, read);
    EXPECT_TRUE(read);
    return pixels;
}
}

TEST_F(GLESDeviceTest, AFrameThroughTheRenderThreadMatchesTheDirectFrame)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kSolidColorGLSL, output);
    ASSERT_NE(program, nullptr);
    ThrFrameInputs in{program, output.GetParams(), output.GetChannelAssigns(), {}, {}};
    // The value buffers the test fixture lays out for each colour.
    BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
    in.green = m_ValueBuffer;
    BindProgram(program, *output.GetParams(), {{"_Color", {1, 0, 0, 1}}});
    in.red = m_ValueBuffer;

    const std::vector<uint8_t> direct = ThrDrawFrame(*m_Device, in, kWidth, kHeight);
    m_Device->Clear(7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);

    // The device hands its context to the render thread, and takes it back when the client goes.
    GfxDeviceClient* client = CreateClientGfxDeviceOver(m_Device, kGfxClientThreaded);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT) << "the main thread gave the context up";
    SetGfxDevice(client);
    const std::vector<uint8_t> threaded = ThrDrawFrame(*client, in, kWidth, kHeight);
    client->FinishRendering();

    SetGfxDevice(nullptr);
    client->DestroyGpuProgram(program);
    ZORVO_DELETE(client, kMemGfxDevice); // destroys the device it took over
    m_Device = nullptr;
    EXPECT_EQ(eglGetCurrentContext(), static_cast<EGLContext>(m_Context->NativeHandle()))
        << "the context is back on the main thread";
    ios::GLContext::SetCurrent(m_Context.get());

    ASSERT_EQ(direct.size(), threaded.size());
    EXPECT_TRUE(direct == threaded) << "the same frame gives the same bytes";
    // And the frame is not trivially empty: blue, green, red and yellow are all there.
    auto at = [&](int x, int y) { return PixelOfReadBack(direct, kWidth, x, y); };
    EXPECT_EQ(at(2, 2), 0xFF00FF00u);
    EXPECT_EQ(at(kWidth - 2, kHeight - 2), 0xFFFF0000u);
    EXPECT_EQ(at(5, 6), 0xFF00FFFFu);
    int red = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            red += at(x, y) == 0xFF0000FFu;
    EXPECT_GT(red, 0);
}

TEST_F(GLESDeviceTest, APropertyBlockOverridesTheBoundValuesDirectAndThroughTheRenderThread)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kSolidColorGLSL, output);
    ASSERT_NE(program, nullptr);
    BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
    ThrFrameInputs in{program, output.GetParams(), output.GetChannelAssigns(), m_ValueBuffer, {}};
    MaterialPropertyBlock block;
    const float red[4] = {1, 0, 0, 1};
    block.AddVector(GetGpuPropertyID("_Color"), red);
    MaterialPropertyBlock unrelated;
    unrelated.AddVector(GetGpuPropertyID("_NotInTheProgram"), red);

    // Left half with the bound green; right half after the block, which turns it red. A block whose
    // names the program does not use changes nothing.
    auto frame = [&](GfxDevice& device) {
        ThrStartFrame(device, kWidth, kHeight, ColorRGBAf(0, 0, 0, 1));
        ThrBind(device, in, in.green);
        device.SetShaderPropertyBlock(unrelated);
        ImmediateQuad(device, in.channels, -1, -1, 0, 1);
        device.SetShaderPropertyBlock(block);
        ImmediateQuad(device, in.channels, 0, -1, 1, 1);
        bool read = false;
        std::vector<uint8_t> pixels = ReadWholeTarget(device, kWidth, kHeight, read);
        EXPECT_TRUE(read);
        return pixels;
    };
    const std::vector<uint8_t> direct = frame(*m_Device);
    auto at = [&](const std::vector<uint8_t>& p, int x, int y) {
        const uint8_t* q = &p[(size_t(y) * kWidth + size_t(x)) * 4];
        return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
    };
    EXPECT_EQ(at(direct, 4, 4), 0xFF00FF00u);
    EXPECT_EQ(at(direct, kWidth - 4, 4), 0xFF0000FFu);

    GfxDeviceClient* client = CreateClientGfxDeviceOver(m_Device, kGfxClientThreaded);
    ASSERT_NE(client, nullptr);
    SetGfxDevice(client);
    const std::vector<uint8_t> threaded = frame(*client);
    client->FinishRendering();
    SetGfxDevice(nullptr);
    client->DestroyGpuProgram(program);
    ZORVO_DELETE(client, kMemGfxDevice);
    m_Device = nullptr;
    ios::GLContext::SetCurrent(m_Context.get());
    EXPECT_TRUE(direct == threaded) << "the block travels with the frame";
}

namespace
{
// What the render thread saw when the plugin callback ran there.
ios::GLContext* gThrSeenOnRenderThread = nullptr;
bool gThrEGLContextOnRenderThread = false;

void ThrRecordRenderThreadContext(int)
{
    gThrSeenOnRenderThread = ios::GLContext::Current();
    gThrEGLContextOnRenderThread = eglGetCurrentContext() != EGL_NO_CONTEXT;
}

// Runs the callback on the render thread and waits for it.
void ThrLookFromRenderThread(GfxDeviceClient& client)
{
    gThrSeenOnRenderThread = reinterpret_cast<ios::GLContext*>(uintptr_t(1));
    gThrEGLContextOnRenderThread = false;
    client.IssuePluginEventAndCallback(ThrRecordRenderThreadContext, 0);
    client.FinishRendering();
}
}

TEST_F(GLESDeviceTest, TheCurrentContextRecordFollowsTheContextBetweenThreads)
{
    ios::GLContext* context = m_Context.get();
    ASSERT_EQ(ios::GLContext::Current(), context);

    GfxDeviceClient* client = CreateClientGfxDeviceOver(m_Device, kGfxClientThreaded);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    SetGfxDevice(client);
    EXPECT_EQ(ios::GLContext::Current(), nullptr) << "the main thread gave the context to the render thread";
    ThrLookFromRenderThread(*client);
    EXPECT_TRUE(gThrEGLContextOnRenderThread);
    EXPECT_EQ(gThrSeenOnRenderThread, context) << "the render thread holds it";

    // The main thread borrows the context for a while and gives it back.
    client->AcquireThreadOwnership();
    EXPECT_EQ(ios::GLContext::Current(), context) << "borrowed by the main thread";
    client->ReleaseThreadOwnership();
    EXPECT_EQ(ios::GLContext::Current(), nullptr) << "given back";
    ThrLookFromRenderThread(*client);
    EXPECT_EQ(gThrSeenOnRenderThread, context) << "the render thread holds it again";

    // Extension checks follow the record: the main thread has no context to ask.
    EXPECT_FALSE(ios::GLHasExtension("GL_OES_depth24"));

    SetGfxDevice(nullptr);
    ZORVO_DELETE(client, kMemGfxDevice); // destroys the device it took over
    m_Device = nullptr;
    EXPECT_EQ(ios::GLContext::Current(), context) << "the context came back with the device's end";
}
