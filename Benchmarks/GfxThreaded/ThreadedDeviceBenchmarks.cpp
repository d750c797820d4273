// The threaded device: recording and playing small commands beside a plain single-producer
// single-consumer ring copying the same bytes, and one frame of 1,000 draws on the OpenGL ES device
// directly and through the render thread (main-thread time and total time).

#include <GLES3/gl3.h>
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/GLESBenchmarkDevice.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/iOS/GLContext.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr int kSmallCommands = 10000;
constexpr int kDraws = 1000;

// A device that does nothing with the commands it is given.
class SinkDevice : public NullGfxDevice
{
public:
    void SetViewport(const RectInt& rect) override { m_Last = rect; }
    RectInt m_Last;
};

void RecordAndPlaySmallCommands(benchmark::State& state)
{
    GfxDeviceClient* client = CreateClientGfxDeviceOver(ZORVO_NEW(SinkDevice, kMemGfxDevice)(), kGfxClientThreaded);
    client->FinishRendering();
    for (auto _ : state)
    {
        for (int i = 0; i < kSmallCommands; ++i)
            client->SetViewport(RectInt{i, 1, 2, 3});
        client->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kSmallCommands);
    ZORVO_DELETE(client, kMemGfxDevice);
}

// The same 20 bytes per command through a plain ring: the producer publishes each command, the
// consumer copies it out and publishes its position; the round ends when the consumer has all.
struct PlainRing
{
    static constexpr size_t kSize = 20 * 52429; // whole commands: none straddles the end
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kSize);
    alignas(64) std::atomic<uint64_t> written{0};
    alignas(64) std::atomic<uint64_t> read{0};
    alignas(64) std::atomic<bool> quit{false};
    RectInt last;
};

void PlainRingConsumer(PlainRing* ring)
{
    uint64_t position = 0;
    while (!ring->quit.load(std::memory_order_acquire))
    {
        const uint64_t end = ring->written.load(std::memory_order_acquire);
        while (position + 20 <= end)
        {
            uint32_t id;
            std::memcpy(&id, &ring->bytes[position % PlainRing::kSize], 4);
            std::memcpy(&ring->last, &ring->bytes[(position + 4) % PlainRing::kSize], 16);
            position += 20;
            ring->read.store(position, std::memory_order_release);
        }
    }
}

void PlainRingSmallCommands(benchmark::State& state)
{
    PlainRing ring;
    std::thread consumer(PlainRingConsumer, &ring);
    uint64_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kSmallCommands; ++i)
        {
            while (position + 20 - ring.read.load(std::memory_order_acquire) > PlainRing::kSize - 20)
            {
            }
            const uint32_t id = 10023;
            const RectInt rect{i, 1, 2, 3};
            std::memcpy(&ring.bytes[position % PlainRing::kSize], &id, 4);
            std::memcpy(&ring.bytes[(position + 4) % PlainRing::kSize], &rect, 16);
            position += 20;
            ring.written.store(position, std::memory_order_release);
        }
        while (ring.read.load(std::memory_order_acquire) != position)
        {
        }
    }
    ring.quit.store(true);
    consumer.join();
    state.SetItemsProcessed(state.iterations() * kSmallCommands);
}

const char* const kProgram =
    "!!GLES3#ifdef VERTEX\n#version 300 es\nuniform highp mat4 glstate_matrix_mvp;\nin highp vec4 in_POSITION0;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nuniform mediump vec4 _Color;\nout mediump vec4 c;\nvoid main() { c = _Color; }\n#endif\n";

// A GL ES device on a 64 x 64 framebuffer, either used directly or behind a threaded client.
struct FrameSetup
{
    std::shared_ptr<ios::GLContext> context;
    GLuint framebuffer = 0, color = 0;
    GfxDeviceGLES* real = nullptr;
    GfxDeviceClient* client = nullptr;
    GfxDevice* device = nullptr;
    GpuProgram* program = nullptr;
    CreateGpuProgramOutput output;
    std::vector<uint8_t> values;
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;

    explicit FrameSetup(bool threaded)
    {
        const GLESBenchmarkDevice gles =
            CreateGLESBenchmarkBareDevice(64, 64, {.depthStencil = false, .current = false});
        context = gles.context;
        framebuffer = gles.framebuffer;
        color = gles.color;
        real = gles.device;
        device = real;
        if (threaded)
        {
            // The device hands its context to the render thread.
            client = CreateClientGfxDeviceOver(real, kGfxClientThreaded);
            device = client;
        }
        SetGfxDevice(device);
        program = device->CreateGpuProgram(kProgram, output);
        values.assign(size_t(output.GetParams()->GetValueBufferSize()) + 16, 0);
        const float red[4] = {1, 0, 0, 1};
        std::memcpy(values.data(), red, 16);
        const float positions[12] = {-0.1f, -0.1f, 0, 0.1f, -0.1f, 0, 0.1f, 0.1f, 0, -0.1f, 0.1f, 0};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        vb = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(vb, 0, 0, sizeof(positions), positions, 0);
        ib = device->CreateIndexBuffer();
        device->UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices, 0);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex].dimension = 3;
        decl = device->GetVertexDeclaration(layout);
        Matrix4x4f identity(Matrix4x4f::kIdentity);
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        GpuProgram* programs[kShaderStageCount] = {program};
        const GpuProgramParameters* params[kShaderStageCount] = {output.GetParams()};
        const uint8_t* buffers[kShaderStageCount] = {values.data()};
        if (device->IsThreadable())
            static_cast<GfxThreadableDevice*>(device)->SetShadersThreadable(programs, params, buffers);
        else
            device->SetShadersMainThread(programs, params, buffers);
        device->FinishRendering();
    }

    // The frame's calls; returns when they are all issued (not necessarily played).
    void IssueFrame()
    {
        VertexStreamSource stream{vb, 12};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        Matrix4x4f world(Matrix4x4f::kIdentity);
        for (int i = 0; i < kDraws; ++i)
        {
            world.SetPosition(Vector3f(float(i % 10) * 0.1f - 0.5f, float(i / 100) * 0.1f - 0.5f, 0));
            device->SetWorldMatrix(world);
            device->DrawBuffers(ib, &stream, 1, &range, 1, decl, *output.GetChannelAssigns());
        }
    }

    ~FrameSetup()
    {
        device->DeleteVertexBuffer(vb);
        device->DeleteIndexBuffer(ib);
        device->DestroyGpuProgram(program);
        if (client != nullptr)
        {
            client->FinishRendering();
            SetGfxDevice(nullptr);
            ZORVO_DELETE(client, kMemGfxDevice); // the context comes back to this thread
            ios::GLContext::SetCurrent(context.get());
        }
        else
        {
            SetGfxDevice(nullptr);
            DestroyGfxDevice(real);
        }
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
        ios::GLContext::SetCurrent(nullptr);
    }
};

// Main-thread time: from the first call of the frame until the last call returns. Total: until the
// frame is finished on the GPU.
void FrameOfDraws(benchmark::State& state, bool threaded, bool mainThreadOnly)
{
    FrameSetup setup(threaded);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        setup.IssueFrame();
        auto end = std::chrono::steady_clock::now();
        setup.device->FinishRendering();
        if (!mainThreadOnly)
            end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void FrameDirectMain(benchmark::State& state) { FrameOfDraws(state, false, true); }
void FrameDirectTotal(benchmark::State& state) { FrameOfDraws(state, false, false); }
void FrameThreadedMain(benchmark::State& state) { FrameOfDraws(state, true, true); }
void FrameThreadedTotal(benchmark::State& state) { FrameOfDraws(state, true, false); }
}

BENCHMARK(RecordAndPlaySmallCommands)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlainRingSmallCommands)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameDirectMain)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(FrameThreadedMain)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(FrameDirectTotal)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(FrameThreadedTotal)->Unit(benchmark::kMicrosecond)->UseManualTime();
ZORVO_BENCHMARK_MAIN()
