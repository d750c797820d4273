#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/BillboardShape.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GeometryJobs.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Threaded/ThreadedDisplayList.h"
#include "Runtime/Threads/CommandRingBuffer.h"
#include "Tests/Runtime/Graphics/Threaded/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Decodes a command stream at byte offsets, independently of the writer's structs.
struct ThrStreamReader
{
    const uint8_t* base;
    size_t pos = 0;

    uint32_t U32()
    {
        uint32_t v;
        std::memcpy(&v, base + pos, 4);
        pos += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32()
    {
        float v;
        std::memcpy(&v, base + pos, 4);
        pos += 4;
        return v;
    }
    uint64_t U64At8()
    {
        pos = (pos + 7) & ~size_t(7);
        uint64_t v;
        std::memcpy(&v, base + pos, 8);
        pos += 8;
        return v;
    }
    const void* PtrAt8() { return reinterpret_cast<const void*>(U64At8()); }
    void Skip(size_t bytes) { pos += bytes; }
};

// A dynamic batch of a mesh, a sprite and billboards; the data behind the pointers is static.
void ThrBatchScene(GfxDevice& d, VertexDeclaration* decl, const Quillon::ChannelAssigns& channels, const float* vertices,
                   const uint16_t* indices)
{
    Matrix4x4f m(Matrix4x4f::kIdentity);
    m.GetPtr()[13] = 4.0f;
    d.BeginDynamicBatching(channels, 1, 12, decl, 300, 600, kPrimitiveTriangles);
    VertexBufferData data;
    data.buffer = reinterpret_cast<const uint8_t*>(vertices);
    data.bufferSize = 48;
    data.vertexCount = 4;
    data.streams[0].stride = 12;
    d.DynamicBatchMesh(m, data, 1, 3, indices, 6, 2);
    d.DynamicBatchSpriteMesh(m, reinterpret_cast<const SpriteVertex*>(vertices), 2, indices, 3, ColorRGBA32(1, 2, 3, 4));
    BillboardShape shapes[2];
    shapes[0].width = 2;
    shapes[1].height = 3;
    shapes[1].material = 7;
    static const uint32_t kWords[5] = {1, 2, 3, 4, 5};
    d.DynamicBatchBillboards(shapes, 2, kWords, 5, 8, 12);
    d.EndDynamicBatching(3);
}

// The same calls, whatever device they go to. Every object the scene makes it also releases.
void ThrDrawScene(GfxDevice& d)
{
    static const float kVertices[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5};
    static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    static const uint8_t kPixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

    d.BeginFrame();
    d.SetViewport(RectInt{0, 0, 64, 32});
    d.SetScissorRect(RectInt{1, 2, 3, 4});
    d.DisableScissor();
    Matrix4x4f m(Matrix4x4f::kIdentity);
    m.GetPtr()[12] = 3.0f;
    d.SetViewMatrix(m);
    d.SetWorldMatrix(m);
    m.GetPtr()[0] = 2.0f;
    d.SetProjectionMatrix(m);
    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha;
    d.SetBlendState(d.CreateBlendState(blend));
    d.Clear(7, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 3);
    GfxTextureParam textures[2];
    textures[0].textureID = TextureID(11);
    textures[1] = {1, 1, TextureID(12)};
    d.SetTextures(1, 2, textures);
    d.SetTextureParams(TextureID(11), kTexDim2D, 1, 0, 4, -0.5f, true, 1);

    VertexBuffer* vb = d.CreateVertexBuffer();
    d.UpdateVertexBuffer(vb, 0, 3, sizeof(kVertices), kVertices, 0);
    uint8_t* write = static_cast<uint8_t*>(d.BeginVertexBufferWrite(vb, 16, 32));
    ASSERT_NE(write, nullptr);
    for (int i = 0; i < 32; ++i)
        write[i] = uint8_t(100 + i);
    d.EndVertexBufferWrite(vb, 32);
    IndexBuffer* ib = d.CreateIndexBuffer();
    d.UpdateIndexBuffer(ib, 1, 4, sizeof(kIndices), kIndices, 1); // by pointer: the data is static
    VertexChannelsInfo layout;
    layout.channels[0] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* decl = d.GetVertexDeclaration(layout);
    VertexStreamSource stream;
    stream.buffer = vb;
    stream.stride = 12;
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    Quillon::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    d.DrawBuffers(ib, &stream, 1, &range, 1, decl, channels);
    ThrBatchScene(d, decl, channels, kVertices, kIndices);

    RenderSurfaceHandle rs = d.CreateRenderColorSurface(TextureID(20), 16, 8, 1, 1, kTexDim2D, RenderTextureFormat(0), 0);
    RenderSurfaceHandle depth = d.CreateRenderDepthSurface(TextureID(21), 16, 8, 1, kTexDim2D, 2, 0);
    RenderSurfaceSetup setup;
    setup.color[0] = rs;
    setup.colorCount = 1;
    setup.depth = depth;
    d.SetRenderTargets(setup);
    d.ImmediateBegin(kPrimitiveQuads, nullptr);
    d.ImmediateVertex(-1, -1, 0);
    d.ImmediateVertex(1, 1, 0);
    d.ImmediateEnd();
    setup.color[0] = d.GetBackBufferColorSurface();
    setup.depth = d.GetBackBufferDepthSurface();
    d.SetRenderTargets(setup);

    d.UploadTexture2D(TextureID(30), kTexDim2D, kPixels, sizeof(kPixels), 2, 2, 4, 1, 0, 0, 0);
    d.SetTextureName(TextureID(30), "albedo");
    d.SetTextureName(TextureID(30), "");
    d.SetGlobalDepthBias(1.5f, 2.5f);
    d.SetWireframe(true);
    d.IssuePluginEvent(3);

    d.DestroyRenderSurface(rs);
    d.DestroyRenderSurface(depth);
    d.DeleteVertexBuffer(vb);
    d.DeleteIndexBuffer(ib);
    d.DeleteTexture(TextureID(30));
    d.EndFrame();
    d.PresentFrame();
}

std::vector<std::string> ThrWithoutOwnership(const std::vector<std::string>& calls)
{
    std::vector<std::string> result;
    for (const std::string& call : calls)
        if (call != "AcquireThreadOwnership()" && call != "ReleaseThreadOwnership()" && call != "FinishRendering()")
            result.push_back(call);
    return result;
}

// Plays the scene through a client over a recording device, straight and threaded: the recording
// device sees the calls expected (thread ownership and finishing aside).
void ThrExpectClientPasses(void (*scene)(GfxDevice&), const std::vector<std::string>& expected)
{
    for (uint32_t flags : {0u, uint32_t(kGfxClientThreaded)})
    {
        SCOPED_TRACE(flags);
        RecordingGfxDevice* real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
        GfxDeviceClient* client = CreateClientGfxDeviceOver(real, flags);
        ASSERT_NE(client, nullptr);
        client->FinishRendering();
        real->ClearCalls();
        scene(*client);
        client->FinishRendering();
        EXPECT_EQ(ThrWithoutOwnership(real->Calls()), expected);
        ZORVO_DELETE(client, kMemGfxDevice);
    }
}

std::vector<std::string> ThrDirectCalls()
{
    RecordingGfxDevice direct;
    ThrDrawScene(direct);
    return direct.Calls();
}
}

TEST(GfxDeviceClient, RecordedCommandsHaveTheStreamLayout)
{
    GfxDeviceClient* client = CreateClientGfxDeviceOver(nullptr, kGfxClientThreaded | kGfxClientNoWorker);
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->IsScissorEnabled()) << "no scissor state before the first setter";

    client->Clear(5, ColorRGBAf(0.5f, 0.25f, 0, 1), 0.75f, 9);
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    const DeviceStencilState* stencilRecord = client->CreateStencilState(stencil);
    client->SetStencilState(stencilRecord, 7);
    GfxBlendState blend;
    const DeviceBlendState* first = client->CreateBlendState(blend);
    EXPECT_EQ(client->CreateBlendState(blend), first) << "one record per descriptor";
    IndexBuffer* ib = client->CreateIndexBuffer();
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    client->UpdateIndexBuffer(ib, 2, 6, 5, five, 0);
    client->SetTextureName(TextureID(44), "");
    client->PresentFrame();
    client->PresentFrame();
    client->AcquireThreadOwnership();
    client->AcquireThreadOwnership();
    EXPECT_FALSE(client->IsSerializing());
    client->ReleaseThreadOwnership();
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->IsSerializing());
    VertexBuffer* vb = client->CreateVertexBuffer();
    client->UpdateVertexBuffer(vb, 0, 0, 4096, nullptr, 0);
    void* staging = client->BeginVertexBufferWrite(vb, 0, 0);
    ASSERT_NE(staging, nullptr);
    EXPECT_EQ(static_cast<ThreadedVertexBuffer*>(vb)->stagingSize, 4096) << "offset 0 and size 0 mean the whole buffer";
    client->EndVertexBufferWrite(vb, 0);
    EXPECT_EQ(static_cast<ThreadedVertexBuffer*>(vb)->staging, nullptr);
    client->IssuePluginEvent(77);

    const CommandRingBuffer& ring = client->GetMainCommandBuffer();
    ThrStreamReader in{reinterpret_cast<const uint8_t*>(ring.GetBufferData())};
    EXPECT_EQ(in.U32(), 10004u);
    EXPECT_EQ(in.U32(), 5u);
    EXPECT_EQ(in.F32(), 0.5f);
    EXPECT_EQ(in.F32(), 0.25f);
    in.Skip(8);
    EXPECT_EQ(in.F32(), 0.75f);
    EXPECT_EQ(in.I32(), 9);
    EXPECT_EQ(in.pos, 32u);
    EXPECT_EQ(in.U32(), 10011u) << "create stencil state";
    EXPECT_EQ(in.PtrAt8(), stencilRecord) << "the pointer after an id at 4 mod 8 skips 4 bytes";
    EXPECT_EQ(in.pos, 48u);
    EXPECT_EQ(in.U32(), 10015u);
    EXPECT_EQ(in.PtrAt8(), stencilRecord);
    EXPECT_EQ(in.I32(), 7);
    EXPECT_EQ(in.U32(), 10009u) << "the second request for the same blend state records nothing";
    EXPECT_EQ(in.PtrAt8(), first);
    EXPECT_EQ(in.U32(), 10096u);
    EXPECT_EQ(in.PtrAt8(), ib);
    EXPECT_EQ(in.U32(), 10097u);
    EXPECT_EQ(in.PtrAt8(), ib);
    EXPECT_EQ(in.I32(), 2);
    EXPECT_EQ(in.I32(), 6);
    EXPECT_EQ(in.U64At8(), 5u);
    EXPECT_EQ(in.I32(), 0);
    EXPECT_EQ(in.U32(), 1u) << "has data";
    EXPECT_EQ(std::memcmp(in.base + in.pos, five, 5), 0) << "copied, padded to 8 bytes";
    in.Skip(8);
    EXPECT_EQ(in.U32(), 10158u);
    EXPECT_EQ(in.I32(), 44);
    EXPECT_EQ(in.U32(), 1u) << "an empty name is length 1";
    // One 4-byte slot: the terminator, then padding the stream does not clear.
    EXPECT_EQ(in.base[in.pos], 0u) << "one slot holding the terminator";
    in.Skip(4);
    for (uint32_t count = 1; count <= 2; ++count)
    {
        EXPECT_EQ(in.U32(), 10071u);
        uint8_t header[8];
        std::memcpy(header, in.base + in.pos, 8);
        in.Skip(4);
        EXPECT_EQ(header[0], count == 1 ? 1 : 0) << "only the first of two presents asks to be signalled";
        EXPECT_EQ(header[1], 0);
        EXPECT_EQ(in.U32(), count);
    }
    EXPECT_EQ(in.U32(), 10121u) << "nested acquires make one handshake";
    EXPECT_EQ(in.U32(), 10120u) << "and the matching releases one";
    EXPECT_EQ(in.U32(), 10100u);
    EXPECT_EQ(in.PtrAt8(), vb);
    EXPECT_EQ(in.U32(), 10101u);
    in.PtrAt8();
    in.Skip(24);
    EXPECT_EQ(in.U32(), 10131u) << "an end-write of 0 bytes records nothing";
    EXPECT_EQ(in.I32(), 77);
    EXPECT_EQ(in.pos, ring.GetWritePosition());

    client->DeleteIndexBuffer(ib);
    client->DeleteVertexBuffer(vb);
    ZORVO_DELETE(client, kMemGfxDevice);
}

TEST(GfxDeviceClient, UnthreadedClientForwardsTheSameCalls)
{
    const std::vector<std::string> expected = ThrDirectCalls();
    ASSERT_GT(expected.size(), 30u);

    RecordingGfxDevice* real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
    GfxDeviceClient* client = CreateClientGfxDeviceOver(real, 0);
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->IsSerializing());
    real->ClearCalls();
    ThrDrawScene(*client);
    EXPECT_EQ(real->Calls(), expected);
    EXPECT_EQ(client->GetCurrentTargetWidth(), 0) << "the null back buffer has no size";
    ZORVO_DELETE(client, kMemGfxDevice);
}

TEST(GfxDeviceClient, RenderThreadPlaysTheSameCallsInOrder)
{
    const std::vector<std::string> expected = ThrDirectCalls();
    RecordingGfxDevice* real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
    GfxDeviceClient* client = CreateClientGfxDeviceOver(real, kGfxClientThreaded);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    EXPECT_TRUE(client->IsSerializing());
    client->FinishRendering();
    real->ClearCalls();
    ThrDrawScene(*client);
    client->FinishRendering();
    EXPECT_EQ(ThrWithoutOwnership(real->Calls()), expected);

    // A read-back waits for its result; a second frame waits for the first present.
    std::vector<uint8_t> pixels(16, 0);
    ImageDescriptor image;
    image.width = 2;
    image.height = 2;
    image.rowBytes = 8;
    image.data = pixels.data();
    client->BeginFrame();
    EXPECT_TRUE(client->ReadbackImage(image, 1, 2, 2, 2, 0, 0));
    EXPECT_EQ(pixels[15], 0x5A);
    EXPECT_EQ(client->GetWorker()->GetLastPresentedFrame(), 1);
    ZORVO_DELETE(client, kMemGfxDevice);
}

TEST(GfxDeviceClient, CPUFences)
{
    RecordingGfxDevice* real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
    GfxDeviceClient* client = CreateClientGfxDeviceOver(real, kGfxClientThreaded);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetNextCPUFence(), 1u);
    const uint32_t fence = client->InsertCPUFence();
    EXPECT_EQ(fence, 1u);
    EXPECT_EQ(client->InsertCPUFence(), 2u);
    client->WaitOnCPUFence(fence);
    EXPECT_GE(client->GetWorker()->GetPassedCPUFences(), 1);
    client->WaitOnCPUFence(2);
    EXPECT_EQ(client->GetWorker()->GetPassedCPUFences(), 2);
    {
        LogCapture capture;
        client->WaitOnCPUFence(client->GetNextCPUFence());
        EXPECT_EQ(capture.Count("CPU fence is invalid or very old!"), 1);
    }
    ZORVO_DELETE(client, kMemGfxDevice);

    RecordingGfxDevice* plain = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
    GfxDeviceClient* unthreaded = CreateClientGfxDeviceOver(plain, 0);
    EXPECT_EQ(unthreaded->InsertCPUFence(), 0u) << "no render thread, no fences";
    unthreaded->WaitOnCPUFence(5);
    ZORVO_DELETE(unthreaded, kMemGfxDevice);
}

TEST(GfxDeviceClient, BulkDataAboveHalfTheRingIsStreamedIntact)
{
    RecordingGfxDevice* real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
    GfxDeviceClient* client = CreateClientGfxDeviceOver(real, kGfxClientThreaded);
    ASSERT_NE(client, nullptr);
    std::vector<uint8_t> data(6 * 1024 * 1024 + 3);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + (i >> 12));
    const uint32_t sum = RecordingChecksum(data.data(), data.size());
    char expected[96];

    VertexBuffer* vb = client->CreateVertexBuffer();
    client->UpdateVertexBuffer(vb, 0, 0, int(data.size()), data.data(), 0);
    client->UploadTexture2D(TextureID(50), kTexDim2D, data.data(), int(data.size()), 1024, 1536, 4, 1, 0, 0, 0);
    // Small commands behind it must wrap around the ring and still arrive.
    for (int i = 0; i < 20000; ++i)
        client->SetViewport(RectInt{i, 0, 1, 1});
    // Inside a display list the same data is copied in one piece.
    ASSERT_TRUE(client->BeginRecording());
    client->UpdateVertexBuffer(vb, 0, 0, int(data.size()), data.data(), 0);
    ThreadedDisplayList* list = nullptr;
    EXPECT_TRUE(client->EndRecording(&list));
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->GetCommands().size(), data.size());
    client->DeleteVertexBuffer(vb);
    client->FinishRendering();

    const std::vector<std::string> calls = real->Calls();
    std::snprintf(expected, sizeof(expected), "UpdateVertexBuffer(vb1, 0, 0, %d, %08x, 0)", int(data.size()), sum);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string(expected)), 2);
    std::snprintf(expected, sizeof(expected), "UploadTexture2D(50, 2, %08x, %d, 1024, 1536, 4, 1, 0, 0, 0)", sum,
                  int(data.size()));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string(expected)), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("SetViewport(19999 0 1 1)")), 1);
    list->Release();
    ZORVO_DELETE(client, kMemGfxDevice);
}

TEST(GfxDeviceClient, RenderTargetsKeepTheirSurfacesAndCheckSizes)
{
    RecordingGfxDevice* real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
    real->GetBackBufferColorSurface()->width = 320;
    GfxDeviceClient* client = CreateClientGfxDeviceOver(real, 0);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetCurrentTargetWidth(), 320) << "the back buffer's size is the real one";

    RenderSurfaceHandle color = client->CreateRenderColorSurface(TextureID(40), 512, 512, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = client->CreateRenderDepthSurface(TextureID(41), 256, 256, 1, kTexDim2D, 2, 0);
    RenderSurfaceSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    {
        LogCapture capture;
        client->SetRenderTargets(setup);
        EXPECT_EQ(capture.Count("Dimensions of color surface does not match dimensions of depth surface"), 1);
        setup.color[0] = client->GetBackBufferColorSurface();
        client->SetRenderTargets(setup);
        EXPECT_EQ(capture.Count("Dimensions of color surface does not match dimensions of depth surface"), 1)
            << "no comparison against a back buffer";
    }
    setup.color[0] = color;
    client->SetRenderTargets(setup);
    EXPECT_EQ(client->GetActiveRenderColorSurface(0), color) << "both stay bound";
    EXPECT_EQ(client->GetActiveRenderDepthSurface(), depth);
    EXPECT_EQ(client->GetCurrentTargetWidth(), 512);
    const std::vector<std::string> calls = real->Calls();
    EXPECT_EQ(calls.back(), "SetRenderTargets(rs1, depth rs2, face -1)") << "the real surfaces are passed on";

    RenderSurfaceHandle none = nullptr;
    client->DestroyRenderSurface(none);
    client->DestroyRenderSurface(color);
    client->DestroyRenderSurface(depth);
    EXPECT_EQ(color, nullptr);
    ZORVO_DELETE(client, kMemGfxDevice);
}

TEST(GfxDeviceClient, DynamicVertexBufferChunksReachTheRenderThread)
{
    RecordingGfxDevice* real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
    GfxDeviceClient* client = CreateClientGfxDeviceOver(real, kGfxClientThreaded);
    ASSERT_NE(client, nullptr);
    DynamicVBO& vbo = client->GetDynamicVBO();
    DynamicVBOChunk chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &chunk));
    ASSERT_NE(chunk.vertices, nullptr);
    float vertices[9];
    for (int i = 0; i < 9; ++i)
        vertices[i] = float(i + 1);
    std::memcpy(chunk.vertices, vertices, sizeof(vertices));
    vbo.ReleaseChunk(chunk, 3, 0);
    VertexChannelsInfo layout;
    layout.channels[0] = {0, 0, kChannelFormatFloat, 3};
    Quillon::ChannelAssigns channels;
    vbo.DrawChunk(chunk, channels, client->GetVertexDeclaration(layout));
    client->FinishRendering();

    const std::vector<std::string> calls = real->Calls();
    char written[64];
    std::snprintf(written, sizeof(written), "%08x)", RecordingChecksum(vertices, sizeof(vertices)));
    auto has = [&](const std::string& prefix, const std::string& suffix) {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.rfind(prefix, 0) == 0 && c.size() >= suffix.size() && c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0;
        });
    };
    EXPECT_TRUE(has("EndVertexBufferWrite(vb", written)) << "the chunk's vertices arrive as written";
    EXPECT_TRUE(has("DrawBuffers(null, vb", ")")) << "and are drawn";
    ZORVO_DELETE(client, kMemGfxDevice);
}

TEST(GfxDeviceClient, CreationFlags)
{
    GfxDevice* alone = CreateClientGfxDevice(RendererNull, kGfxClientNone | kGfxClientThreaded);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(dynamic_cast<GfxDeviceClient*>(alone), nullptr) << "no client: the real device alone";
    DestroyGfxDevice(alone);

    GfxDevice* threaded = CreateClientGfxDevice(RendererNull, kGfxClientThreaded);
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(threaded);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->IsThreaded());
    EXPECT_TRUE(client->GetWorker()->HasThread());
    EXPECT_EQ(GetGfxThreadingMode(), 1u);
    EXPECT_EQ(client->GetRenderer(), RendererNull);
    client->EndFrame();
    client->EndFrame(); // outside a frame: nothing
    ZORVO_DELETE(client, kMemGfxDevice);

    // Without starting the render thread the calling thread plays the queue at each wait.
    RecordingGfxDevice* real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
    GfxDeviceClient* unstarted = CreateClientGfxDeviceOver(real, kGfxClientThreaded | kGfxClientDontStartThread);
    ASSERT_NE(unstarted, nullptr);
    EXPECT_FALSE(unstarted->GetWorker()->HasThread());
    real->ClearCalls();
    unstarted->DisableScissor();
    EXPECT_TRUE(real->Calls().empty());
    unstarted->FinishRendering();
    EXPECT_EQ(real->Calls(), (std::vector<std::string>{"DisableScissor()", "FinishRendering()"}));
    ZORVO_DELETE(unstarted, kMemGfxDevice);
    SetGfxThreadingMode(0);
}

namespace
{
void ThrComputeScene(GfxDevice& d)
{
    std::vector<uint8_t> code(5000);
    for (size_t i = 0; i < code.size(); ++i)
        code[i] = uint8_t(i * 7);
    ComputeProgramHandle program = d.CreateComputeProgram(code.data(), int(code.size()));
    ASSERT_NE(program, nullptr);
    const int sizes[2] = {64, 32};
    ConstantBufferHandle buffers[2] = {};
    d.CreateComputeConstantBuffers(2, sizes, buffers);
    std::vector<uint8_t> data(96, 3);
    const int offsets[2] = {0, 64};
    const int bindPoints[2] = {1, 2};
    d.UpdateComputeConstantBuffers(2, buffers, 3, int(data.size()), data.data(), sizes, offsets, bindPoints);
    ComputeResourceBinding resources[2];
    resources[0].buffer = 5;
    resources[1].texture = 11;
    resources[1].written = true;
    d.UpdateComputeResources(2, resources);
    d.SetComputeProgram(program);
    ComputeUniformParam uniform;
    uniform.location = 3;
    uniform.rows = 4;
    const float values[5] = {1, 2, 3, 4, 5};
    d.UpdateComputeUniform(program, uniform, int(sizeof(values)), values);
    d.DispatchComputeProgram(program, 4, 2, 1);
    d.DestroyComputeConstantBuffers(2, buffers);
    d.DestroyComputeProgram(program);
    EXPECT_EQ(program, nullptr);
    ComputeProgramHandle none = nullptr;
    d.DestroyComputeProgram(none);
    d.DispatchComputeProgram(none, 1, 1, 1);
}
}

TEST(GfxDeviceClient, ComputeCallsReachTheDeviceThroughCells)
{
    RecordingGfxDevice direct;
    ThrComputeScene(direct);
    std::vector<std::string> expected = direct.Calls();
    ASSERT_EQ(expected.size(), 11u);
    expected.resize(9); // the client passes no null program on
    ThrExpectClientPasses(&ThrComputeScene, expected);
}

TEST(GfxDeviceClient, BatchCommandsHaveTheStreamLayout)
{
    GfxDeviceClient* client = CreateClientGfxDeviceOver(nullptr, kGfxClientThreaded | kGfxClientNoWorker);
    ASSERT_NE(client, nullptr);
    static const float kVerts[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    static const uint16_t kIdx[6] = {0, 1, 2, 0, 2, 3};
    Quillon::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    VertexDeclaration* decl = reinterpret_cast<VertexDeclaration*>(uintptr_t(0x5550));
    const size_t start = client->GetMainCommandBuffer().GetWritePosition();
    ThrBatchScene(*client, decl, channels, kVerts, kIdx);

    const CommandRingBuffer& ring = client->GetMainCommandBuffer();
    ThrStreamReader in{reinterpret_cast<const uint8_t*>(ring.GetBufferData()), start};
    EXPECT_EQ(in.U32(), 10037u);
    in.pos = (in.pos + 7) & ~size_t(7);
    EXPECT_EQ(std::memcmp(in.base + in.pos, &channels, 36), 0);
    in.Skip(36);
    EXPECT_EQ(in.U32(), 1u) << "available channels at 36";
    EXPECT_EQ(in.I32(), 12) << "stride at 40";
    EXPECT_EQ(in.PtrAt8(), decl) << "declaration at 48";
    EXPECT_EQ(in.U64At8(), 300u);
    EXPECT_EQ(in.U64At8(), 600u);
    EXPECT_EQ(in.I32(), int32_t(kPrimitiveTriangles));
    in.Skip(4);
    EXPECT_EQ(in.U32(), 10039u);
    in.pos = (in.pos + 7) & ~size_t(7);
    const size_t mesh = in.pos;
    float translation;
    std::memcpy(&translation, in.base + mesh + 13 * 4, 4);
    EXPECT_EQ(translation, 4.0f) << "the matrix first";
    VertexBufferData data;
    std::memcpy(&data, in.base + mesh + 64, sizeof(data));
    EXPECT_EQ(data.buffer, reinterpret_cast<const uint8_t*>(kVerts)) << "the vertex data record is copied at 64";
    EXPECT_EQ(data.vertexCount, 4u);
    in.pos = mesh + 160;
    EXPECT_EQ(in.U32(), 1u);
    EXPECT_EQ(in.U32(), 3u);
    EXPECT_EQ(in.PtrAt8(), kIdx);
    EXPECT_EQ(in.U32(), 6u);
    EXPECT_EQ(in.U32(), 2u);
    EXPECT_EQ(in.pos, mesh + 184);
    EXPECT_EQ(in.U32(), 10041u);
    in.pos = (in.pos + 7) & ~size_t(7);
    in.pos += 64;
    EXPECT_EQ(in.PtrAt8(), kVerts);
    EXPECT_EQ(in.U32(), 2u);
    EXPECT_EQ(in.PtrAt8(), kIdx) << "indices at 80";
    EXPECT_EQ(in.U32(), 3u);
    EXPECT_EQ(in.U32(), 0x04030201u) << "colour at 92";
    EXPECT_EQ(in.U32(), 10040u);
    EXPECT_EQ(in.I32(), 2);
    in.pos = (in.pos + 7) & ~size_t(7);
    BillboardShape shape;
    std::memcpy(&shape, in.base + in.pos + 80, sizeof(shape));
    EXPECT_EQ(shape.material, 7) << "shapes copied whole, 80 bytes each";
    in.Skip(160);
    EXPECT_EQ(in.U64At8(), 5u);
    for (uint32_t w = 1; w <= 5; ++w)
        EXPECT_EQ(in.U32(), w) << "instance words directly behind the count";
    EXPECT_EQ(in.U64At8(), 8u);
    EXPECT_EQ(in.U64At8(), 12u);
    EXPECT_EQ(in.U32(), 10042u);
    EXPECT_EQ(in.I32(), 3);
    EXPECT_EQ(in.pos, ring.GetWritePosition());
    ZORVO_DELETE(client, kMemGfxDevice);
}

namespace
{
void ThrFillJob(GeometryJobOutput* output, void* userData)
{
    if (output->vertices != nullptr)
        std::memset(output->vertices, int(reinterpret_cast<uintptr_t>(userData)), size_t(output->vertexBytes));
}

// Two jobs fill two halves of a vertex buffer; one is waited for, then all; a stale handle is ignored.
void ThrJobScene(GfxDevice& d)
{
    VertexBuffer* vb = d.CreateVertexBuffer();
    d.UpdateVertexBuffer(vb, 0, 0, 64, nullptr, 0);
    GeometryJobOutput outputs[2];
    GeometryJobData jobs[2];
    for (int i = 0; i < 2; ++i)
    {
        jobs[i].handle = d.AllocateGeometryJobHandle();
        jobs[i].output = &outputs[i];
        jobs[i].userData = reinterpret_cast<void*>(uintptr_t(7 + i));
        jobs[i].vertexBuffer = vb;
        jobs[i].vertexOffset = 32 * i;
        jobs[i].vertexSize = 32;
        d.ScheduleGeometryJobs(&ThrFillJob, &jobs[i], 1);
    }
    d.WaitOnGeometryJob(jobs[1].handle);
    d.SyncAllGeometryJobs();
    d.WaitOnGeometryJob(jobs[1].handle);
    d.FinishRendering(); // the outputs live until the jobs have run
    d.DeleteVertexBuffer(vb);
}
}

TEST(GfxDeviceClient, GeometryJobsRunWhereTheRealBuffersAre)
{
    RecordingGfxDevice direct;
    ThrJobScene(direct);
    const std::vector<std::string> expected = ThrWithoutOwnership(direct.Calls());
    ASSERT_EQ(expected.size(), 7u) << "create, update, two begin-writes, two end-writes, delete";
    ThrExpectClientPasses(&ThrJobScene, expected);
}
