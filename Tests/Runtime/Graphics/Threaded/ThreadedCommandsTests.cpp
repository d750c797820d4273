#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/ComputeProgramReflection.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GeometryJobs.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/Threaded/GfxCommands.h"
#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Threads/CommandRingBuffer.h"
#include "Tests/Runtime/Graphics/Threaded/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A recording device that also keeps the property blocks it is given and answers program
// reflection for one program handle.
class ThrcDevice : public RecordingGfxDevice
{
public:
    struct Block
    {
        std::vector<MaterialPropertyBlock::Property> properties;
        std::vector<uint32_t> values;
    };
    std::vector<Block> blocks;
    int reflections = 0;

    // Frame ends reach the dynamic buffer (the recording device's own do nothing).
    void FinishDynamicVBOFrame() override { GfxDevice::FinishDynamicVBOFrame(); }

    void SetShaderPropertyBlock(const MaterialPropertyBlock& block) override
    {
        Block copy;
        copy.properties.assign(block.GetProperties(), block.GetProperties() + block.GetPropertyCount());
        copy.values.assign(block.GetValueWords(), block.GetValueWords() + block.GetValueWordCount());
        blocks.push_back(copy);
    }
    bool ReflectComputeProgram(ComputeProgramHandle program, ComputeProgramReflection& out) override
    {
        ++reflections;
        if (program == nullptr)
            return false;
        ComputeProgramReflection::Value value;
        value.name = "_Speed";
        value.location = 3;
        out.uniforms.push_back(value);
        return true;
    }
};

uint32_t ThrcWord(const uint8_t* base, size_t offset)
{
    uint32_t v;
    std::memcpy(&v, base + offset, 4);
    return v;
}

// Client over a device whose worker plays only when the client waits, so the ring can be read first.
GfxDeviceClient* ThrcQueuedClient(ThrcDevice*& real)
{
    real = ZORVO_NEW(ThrcDevice, kMemGfxDevice)();
    GfxDeviceClient* client = CreateClientGfxDeviceOver(real, kGfxClientThreaded | kGfxClientDontStartThread);
    client->FinishRendering();
    real->ClearCalls();
    return client;
}

bool ThrcHasCall(const std::vector<std::string>& calls, const std::string& prefix)
{
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

int ThrcCountCalls(const std::vector<std::string>& calls, const std::string& prefix)
{
    return int(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}
}

TEST(ThreadedCommands, PropertyBlockTravelsWholeAndDamagedEntriesAreDropped)
{
    MaterialPropertyBlock block;
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    block.AddVector(17, color);
    block.AddFloat(23, 2.5f);
    block.AddTexture(31, 2, 77);

    ThrcDevice* real = nullptr;
    GfxDeviceClient* client = ThrcQueuedClient(real);
    const size_t start = client->GetMainCommandBuffer().GetWritePosition();
    client->SetShaderPropertyBlock(block);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(client->GetMainCommandBuffer().GetBufferData()) + start;
    EXPECT_EQ(ThrcWord(bytes, 0), 10028u);
    EXPECT_EQ(ThrcWord(bytes, 4), 3u) << "entry count";
    EXPECT_EQ(ThrcWord(bytes, 8), 6u) << "value words: 4 + 1 + 1";
    EXPECT_EQ(ThrcWord(bytes, 12), 17u) << "first entry's name";
    EXPECT_EQ(ThrcWord(bytes, 12 + 16 * 2 + 0), 31u) << "third entry's name";
    float first;
    std::memcpy(&first, bytes + 12 + 48, 4);
    EXPECT_EQ(first, 0.25f) << "the value words follow the entries";
    EXPECT_EQ(ThrcWord(bytes, 12 + 48 + 20), 77u) << "the texture id";

    // A block whose entry indexes past its values (a damaged copy) loses that entry only.
    const MaterialPropertyBlock::Property properties[2] = {{5, 1, 4, 0, 1, 0}, {6, 1, 4, 0, 1, 2}};
    const uint32_t values[4] = {1, 2, 3, 4};
    client->SetShaderPropertyBlock(MaterialPropertyBlock(properties, 2, values, 4));
    client->FinishRendering();

    ASSERT_EQ(real->blocks.size(), 2u);
    const ThrcDevice::Block& got = real->blocks[0];
    ASSERT_EQ(got.properties.size(), 3u);
    EXPECT_EQ(got.properties[1].name, 23);
    EXPECT_EQ(got.properties[2].texDim, 2);
    ASSERT_EQ(got.values.size(), 6u);
    EXPECT_EQ(std::memcmp(got.values.data(), block.GetValueWords(), 24), 0);
    ASSERT_EQ(real->blocks[1].properties.size(), 1u);
    EXPECT_EQ(real->blocks[1].properties[0].name, 5);
    ZORVO_DELETE(client, kMemGfxDevice);

    // Unthreaded, the block reaches the device as it is.
    ThrcDevice* direct = ZORVO_NEW(ThrcDevice, kMemGfxDevice)();
    GfxDeviceClient* forwarding = CreateClientGfxDeviceOver(direct, 0);
    forwarding->SetShaderPropertyBlock(block);
    ASSERT_EQ(direct->blocks.size(), 1u);
    EXPECT_EQ(direct->blocks[0].properties.size(), 3u);
    ZORVO_DELETE(forwarding, kMemGfxDevice);
}

TEST(ThreadedCommands, DynamicChunksHaveTheStreamLayoutAndDrawOnTheRenderThread)
{
    ThrcDevice* real = nullptr;
    GfxDeviceClient* client = ThrcQueuedClient(real);
    DynamicVBO& vbo = client->GetDynamicVBO();
    VertexChannelsInfo layout;
    layout.channels[0] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* decl = client->GetVertexDeclaration(layout);
    Quillon::ChannelAssigns channels;

    // The frame before ends on the render thread after this chunk was taken: its record is kept.
    client->FinishDynamicVBOFrame();
    DynamicVBOChunk chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 0, kPrimitiveTriangles, &chunk));
    ASSERT_NE(chunk.record, nullptr);
    float vertices[12];
    for (int i = 0; i < 12; ++i)
        vertices[i] = float(i) * 0.5f;
    std::memcpy(chunk.vertices, vertices, sizeof(vertices));
    const size_t start = client->GetMainCommandBuffer().GetWritePosition();
    vbo.ReleaseChunk(chunk, 3, 0);
    vbo.DrawChunk(chunk, channels, decl);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(client->GetMainCommandBuffer().GetBufferData());
    size_t at = start;
    EXPECT_EQ(ThrcWord(bytes, at), 10106u);
    at = (at + 4 + 7) & ~size_t(7);
    EXPECT_EQ(ThrcWord(bytes, at + 0), 12u) << "stride";
    EXPECT_EQ(ThrcWord(bytes, at + 4), 3u) << "released vertices";
    EXPECT_EQ(ThrcWord(bytes, at + 8), 0u) << "no indices";
    uint64_t record;
    std::memcpy(&record, bytes + at + 16, 8);
    EXPECT_EQ(record, uint64_t(reinterpret_cast<uintptr_t>(chunk.record)));
    at += 24;
    EXPECT_EQ(ThrcWord(bytes, at), 36u) << "streamed length";
    EXPECT_EQ(std::memcmp(bytes + at + 4, vertices, 36), 0);
    EXPECT_EQ(ThrcWord(bytes, at + 40), 1234u) << "chunk marker";
    at += 44;
    EXPECT_EQ(ThrcWord(bytes, at), 10107u);
    at = (at + 4 + 7) & ~size_t(7);
    uint64_t declaration;
    std::memcpy(&declaration, bytes + at + 40, 8);
    EXPECT_EQ(declaration, uint64_t(reinterpret_cast<uintptr_t>(decl)));
    EXPECT_EQ(std::memcmp(bytes + at + 48, &chunk, 24), 0) << "the chunk handle";
    EXPECT_EQ(ThrcWord(bytes, at + 80), 3u) << "vertex count 0 becomes the released count";

    // A chunk handed index memory but released without indices is neither shipped nor drawn.
    DynamicVBOChunk empty;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, &empty));
    const size_t before = client->GetMainCommandBuffer().GetWritePosition();
    vbo.ReleaseChunk(empty, 3, 0);
    vbo.DrawChunk(empty, channels, decl);
    EXPECT_EQ(client->GetMainCommandBuffer().GetWritePosition(), before);

    client->FinishRendering();
    const std::vector<std::string> calls = real->Calls();
    char written[64];
    std::snprintf(written, sizeof(written), "EndVertexBufferWrite(vb1, 36, %08x)", RecordingChecksum(vertices, 36));
    EXPECT_TRUE(ThrcHasCall(calls, written)) << "the vertices arrive as written";
    EXPECT_EQ(ThrcCountCalls(calls, "DrawBuffers(null, vb1/12"), 1);
    ZORVO_DELETE(client, kMemGfxDevice);
}

TEST(ThreadedCommands, DynamicChunksInADisplayListTakeNewRecordsEachPlay)
{
    RecordingGfxDevice* real = ZORVO_NEW(RecordingGfxDevice, kMemGfxDevice)();
    GfxDeviceClient* client = CreateClientGfxDeviceOver(real, kGfxClientThreaded);
    ASSERT_NE(client, nullptr);
    VertexChannelsInfo layout;
    layout.channels[0] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* decl = client->GetVertexDeclaration(layout);
    client->FinishRendering();
    real->ClearCalls();

    ASSERT_TRUE(client->BeginRecording());
    DynamicVBO& vbo = client->GetDynamicVBO();
    DynamicVBOChunk chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &chunk));
    std::memset(chunk.vertices, 0x3F, 36);
    vbo.ReleaseChunk(chunk, 3, 0);
    vbo.DrawChunk(chunk, Quillon::ChannelAssigns(), decl);
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list));
    ASSERT_NE(list, nullptr);
    // Later frames free the record the recording named; each play still draws its own chunk.
    for (int frame = 0; frame < 2; ++frame)
    {
        client->FinishDynamicVBOFrame();
        list->Call(*client);
    }
    client->FinishRendering();
    EXPECT_EQ(ThrcCountCalls(real->Calls(), "DrawBuffers(null, vb"), 3) << "the recording's play and two calls";
    list->Release();
    ZORVO_DELETE(client, kMemGfxDevice);
}

TEST(ThreadedCommands, ComputeProgramReflectionWaitsForTheRenderThread)
{
    for (uint32_t flags : {0u, uint32_t(kGfxClientThreaded)})
    {
        SCOPED_TRACE(flags);
        ThrcDevice* real = ZORVO_NEW(ThrcDevice, kMemGfxDevice)();
        GfxDeviceClient* client = CreateClientGfxDeviceOver(real, flags);
        ASSERT_NE(client, nullptr);
        const uint8_t code[4] = {1, 2, 3, 4};
        ComputeProgramHandle program = client->CreateComputeProgram(code, 4);
        ComputeProgramReflection reflection;
        EXPECT_TRUE(client->ReflectComputeProgram(program, reflection));
        ASSERT_EQ(reflection.uniforms.size(), 1u);
        EXPECT_EQ(reflection.uniforms[0].name, "_Speed");
        EXPECT_FALSE(client->ReflectComputeProgram(nullptr, reflection)) << "a null handle asks nothing";
        EXPECT_EQ(real->reflections, 1);

        // While a list records, the call would wait on commands that have not run: refused.
        LogCapture log;
        ASSERT_TRUE(client->BeginRecording());
        EXPECT_FALSE(client->ReflectComputeProgram(program, reflection));
        ThreadedDisplayList* list = nullptr;
        EXPECT_TRUE(client->EndRecording(&list));
        if (list != nullptr)
            list->Release();
        EXPECT_TRUE(log.ContainsSubstring("ResolveComputeProgramResources waits for the render thread")) << flags;
        client->DestroyComputeProgram(program);
        client->FinishRendering();
        ZORVO_DELETE(client, kMemGfxDevice);
    }
}

namespace
{
void ThrcFillJob(GeometryJobOutput* output, void* userData)
{
    if (output->vertices != nullptr)
        std::memset(output->vertices, int(reinterpret_cast<uintptr_t>(userData)), size_t(output->vertexBytes) * 12);
}
}

TEST(ThreadedCommands, DynamicGeometryJobsFillAChunkThatTheRenderThreadDraws)
{
    ThrcDevice* real = nullptr;
    GfxDeviceClient* client = ThrcQueuedClient(real);
    VertexChannelsInfo layout;
    layout.channels[0] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* decl = client->GetVertexDeclaration(layout);

    GeometryJobOutput output;
    GeometryJobData job;
    job.handle = client->AllocateGeometryJobHandle();
    job.output = &output;
    job.userData = reinterpret_cast<void*>(uintptr_t(0x22));
    job.vertexStride = 12;
    job.vertexCount = 3;
    DynamicVBOChunk chunk;
    const size_t start = client->GetMainCommandBuffer().GetWritePosition();
    client->ScheduleDynamicGeometryJobs(&ThrcFillJob, &job, 1, kPrimitiveTriangles, &chunk);
    ASSERT_NE(chunk.record, nullptr) << "the caller gets the record its draw names";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(client->GetMainCommandBuffer().GetBufferData());
    size_t at = start;
    EXPECT_EQ(ThrcWord(bytes, at), 10036u);
    at = ((at + 4 + 7) & ~size_t(7)) + 8;
    EXPECT_EQ(ThrcWord(bytes, at), 1u) << "job count";
    at = ((at + 4 + 7) & ~size_t(7)) + kGfxCmdGeometryJobRecordSize;
    EXPECT_EQ(ThrcWord(bytes, at), uint32_t(kPrimitiveTriangles)) << "topology";
    at = ((at + 4 + 7) & ~size_t(7));
    uint64_t record;
    std::memcpy(&record, bytes + at + 16, 8);
    EXPECT_EQ(record, uint64_t(reinterpret_cast<uintptr_t>(chunk.record))) << "the chunk record's last 8 bytes";

    client->WaitOnGeometryJob(job.handle);
    client->GetDynamicVBO().DrawChunk(chunk, Quillon::ChannelAssigns(), decl);
    client->FinishRendering();
    const std::vector<std::string> calls = real->Calls();
    uint8_t filled[36];
    std::memset(filled, 0x22, sizeof(filled));
    char written[64];
    std::snprintf(written, sizeof(written), "EndVertexBufferWrite(vb1, 36, %08x)", RecordingChecksum(filled, 36));
    EXPECT_TRUE(ThrcHasCall(calls, written)) << "the job wrote the chunk on the render thread's side";
    EXPECT_EQ(ThrcCountCalls(calls, "DrawBuffers(null, vb1/12"), 1) << "drawn by the counts the render thread released";
    ZORVO_DELETE(client, kMemGfxDevice);

    // Unthreaded, the same calls run at once on the real buffers with the same result.
    ThrcDevice* direct = ZORVO_NEW(ThrcDevice, kMemGfxDevice)();
    GfxDeviceClient* forwarding = CreateClientGfxDeviceOver(direct, 0);
    GeometryJobOutput directOutput;
    GeometryJobData directJob = job;
    directJob.handle = forwarding->AllocateGeometryJobHandle();
    directJob.output = &directOutput;
    DynamicVBOChunk directChunk;
    forwarding->ScheduleDynamicGeometryJobs(&ThrcFillJob, &directJob, 1, kPrimitiveTriangles, &directChunk);
    forwarding->WaitOnGeometryJob(directJob.handle);
    forwarding->GetDynamicVBO().DrawChunk(directChunk, Quillon::ChannelAssigns(), forwarding->GetVertexDeclaration(layout));
    const std::vector<std::string> directCalls = direct->Calls();
    EXPECT_TRUE(ThrcHasCall(directCalls, written));
    EXPECT_EQ(ThrcCountCalls(directCalls, "DrawBuffers(null, vb1/12"), 1);
    ZORVO_DELETE(forwarding, kMemGfxDevice);
}

TEST(ThreadedCommands, DynamicChunkRecordsAreKeptOnlyWhileTheRenderThreadNeedsThem)
{
    ThrcDevice* real = nullptr;
    GfxDeviceClient* client = ThrcQueuedClient(real);
    DynamicVBO& vbo = client->GetDynamicVBO();
    client->FinishDynamicVBOFrame();
    client->FinishRendering();
    const int live = GenericDynamicVBO::GetLiveRecordCount();

    // A chunk taken and never released, one released empty, and one shipped then released again.
    DynamicVBOChunk abandoned, empty, shipped;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &abandoned));
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &empty));
    vbo.ReleaseChunk(empty, 0, 0);
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &shipped));
    std::memset(shipped.vertices, 1, 36);
    vbo.ReleaseChunk(shipped, 3, 0);
    const size_t before = client->GetMainCommandBuffer().GetWritePosition();
    vbo.ReleaseChunk(shipped, 3, 0);
    EXPECT_EQ(client->GetMainCommandBuffer().GetWritePosition(), before) << "a second release ships nothing";
    EXPECT_EQ(GenericDynamicVBO::GetLiveRecordCount(), live + 3);

    // Two frame ends on the render thread: every record is done with and freed.
    client->FinishDynamicVBOFrame();
    client->FinishDynamicVBOFrame();
    client->FinishRendering();
    EXPECT_EQ(GenericDynamicVBO::GetLiveRecordCount(), live);
    EXPECT_EQ(ThrcCountCalls(real->Calls(), "EndVertexBufferWrite("), 1) << "only the shipped chunk was written";
    ZORVO_DELETE(client, kMemGfxDevice);
}

namespace
{
void ThrcFillBufferJob(GeometryJobOutput* output, void* userData)
{
    if (output->vertices != nullptr)
        std::memset(output->vertices, int(reinterpret_cast<uintptr_t>(userData)), size_t(output->vertexBytes));
}
}

// Geometry jobs are recorded whenever the client runs threaded: also while the main thread holds the
// device (not serializing), so that they stay in order with the draws, which are recorded then too.
TEST(ThreadedCommands, GeometryJobsAreRecordedWhileThreadedEvenWhenNotSerializing)
{
    ThrcDevice* real = nullptr;
    GfxDeviceClient* client = ThrcQueuedClient(real);
    VertexBuffer* vb = client->CreateVertexBuffer();
    client->UpdateVertexBuffer(vb, 0, 0, 32, nullptr, 0);
    client->AcquireThreadOwnership();
    ASSERT_FALSE(client->IsSerializing());
    real->ClearCalls();

    GeometryJobOutput output;
    GeometryJobData job;
    job.handle = client->AllocateGeometryJobHandle();
    job.output = &output;
    job.userData = reinterpret_cast<void*>(uintptr_t(0x33));
    job.vertexBuffer = vb;
    job.vertexSize = 32;
    const struct
    {
        const char* what;
        uint32_t command;
    } expected[] = {{"schedule", 10035u}, {"wait", 10034u}, {"sync", 10033u}};
    for (const auto& c : expected)
    {
        SCOPED_TRACE(c.what);
        const size_t start = client->GetMainCommandBuffer().GetWritePosition();
        if (c.command == 10035u)
            client->ScheduleGeometryJobs(&ThrcFillBufferJob, &job, 1);
        else if (c.command == 10034u)
            client->WaitOnGeometryJob(job.handle);
        else
            client->SyncAllGeometryJobs();
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(client->GetMainCommandBuffer().GetBufferData());
        EXPECT_EQ(ThrcWord(bytes, start), c.command);
    }
    EXPECT_FALSE(ThrcHasCall(real->Calls(), "EndVertexBufferWrite")) << "nothing ran on the calling thread";
    client->ReleaseThreadOwnership();
    client->FinishRendering();
    EXPECT_TRUE(ThrcHasCall(real->Calls(), "EndVertexBufferWrite(vb")) << "the render thread ran the job";
    client->DeleteVertexBuffer(vb);
    client->FinishRendering();
    ZORVO_DELETE(client, kMemGfxDevice);
}

namespace
{
// Writes one line for each of the plain calls that have no line of the recording device's own.
class ThrcPlainDevice : public ThrcDevice
{
public:
    std::vector<std::string> plain;

    void Note(const char* name, double a = 0, double b = 0, double c = 0, double d = 0)
    {
        char line[160];
        std::snprintf(line, sizeof(line), "%s %g %g %g %g", name, a, b, c, d);
        plain.emplace_back(line);
    }
    void InvalidateState() override { Note("InvalidateState"); }
    void SetDeviceFlagsWord(uint32_t v) override { Note("SetDeviceFlagsWord", v); }
    void SetInvertProjectionMatrix(bool v) override { Note("SetInvertProjectionMatrix", v); }
    void SetSRGBWrite(bool v) override { Note("SetSRGBWrite", v); }
    void SetUserBackfaceMode(bool v) override { Note("SetUserBackfaceMode", v); }
    void SetForceCullMode(int v) override { Note("SetForceCullMode", v); }
    void SetLODFade(float v) override { Note("SetLODFade", v); }
    void SetInvertWinding(bool v) override { Note("SetInvertWinding", v); }
    void RegisterConstantBuffer(int name, int size) override { Note("RegisterConstantBuffer", name, size); }
    void AddSetPassCallStats() override { Note("AddSetPassCallStats"); }
    void RegisterNativeTexture(TextureID t, intptr_t native, TextureDimension dim) override
    {
        Note("RegisterNativeTexture", double(t), double(native), double(dim));
    }
    void UnregisterNativeTexture(TextureID t) override { Note("UnregisterNativeTexture", double(t)); }
    void ImmediateNormal(float x, float y, float z) override { Note("ImmediateNormal", x, y, z); }
    void ImmediateColor(float r, float g, float b, float a) override { Note("ImmediateColor", r, g, b, a); }
    void ImmediateTexCoordAll(float x, float y, float z) override { Note("ImmediateTexCoordAll", x, y, z); }
    void ImmediateTexCoord(int unit, float x, float y, float z) override { Note("ImmediateTexCoord", unit, x, y, z); }
    void BeginFrame() override { Note("BeginFrame"); }
    void EndFrame() override { Note("EndFrame"); }
    void ResetFrameStats() override { Note("ResetFrameStats"); }
    void IssuePluginEvent(int id) override { Note("IssuePluginEvent", id); }
    void SetRandomWriteTargetTexture(int index, TextureID t) override { Note("SetRandomWriteTargetTexture", index, double(t)); }
    void ClearRandomWriteTargets() override { Note("ClearRandomWriteTargets"); }
    void DispatchComputeProgram(ComputeProgramHandle, int x, int y, int z) override { Note("DispatchComputeProgram", x, y, z); }
    void DrawNullGeometry(GfxPrimitiveType t, int vertices, int instances) override
    {
        Note("DrawNullGeometry", double(t), vertices, instances);
    }
};
}

// The plain commands, written by the client and read back by the render thread: the bytes on the
// queue and what the device is then told are both fixed.
TEST(ThreadedCommands, PlainCommandsKeepTheirBytesAndArriveWithTheirArguments)
{
    ThrcPlainDevice* real = ZORVO_NEW(ThrcPlainDevice, kMemGfxDevice)();
    GfxDeviceClient* client = CreateClientGfxDeviceOver(real, kGfxClientThreaded | kGfxClientDontStartThread);
    client->FinishRendering();
    real->ClearCalls();
    real->plain.clear();
    const size_t start = client->GetMainCommandBuffer().GetWritePosition();

    auto playAll = [](GfxDeviceClient& c) {
        Matrix4x4f m;
        for (int i = 0; i < 16; ++i)
            m.m_Data[i] = float(i) * 0.5f - 2.0f;
        c.InvalidateState();
        c.SetDeviceFlagsWord(0x10203u);
        c.Clear(7, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), 0.75f, 3);
        c.SetInvertProjectionMatrix(true);
        c.SetSRGBWrite(true);
        c.SetUserBackfaceMode(true);
        c.SetWireframe(true);
        c.SetForceCullMode(2);
        c.SetWorldMatrix(m);
        c.SetViewMatrix(m);
        c.SetProjectionMatrix(m);
        c.SetLODFade(0.625f);
        c.SetInvertWinding(true);
        c.SetViewport(RectInt(1, 2, 300, 400));
        c.SetScissorRect(RectInt(5, 6, 70, 80));
        c.DisableScissor();
        c.RegisterConstantBuffer(41, 256);
        c.AddSetPassCallStats();
        c.RegisterNativeTexture(TextureID(12), intptr_t(99), TextureDimension(2));
        c.UnregisterNativeTexture(TextureID(12));
        c.DeleteTexture(TextureID(13));
        c.SetGlobalDepthBias(1.5f, 2.5f);
        c.ImmediateBegin(GfxPrimitiveType(0), nullptr);
        c.ImmediateVertex(1, 2, 3);
        c.ImmediateNormal(4, 5, 6);
        c.ImmediateColor(0.5f, 0.25f, 0.125f, 1);
        c.ImmediateTexCoordAll(7, 8, 9);
        c.ImmediateTexCoord(1, 10, 11, 12);
        c.ImmediateEnd();
        c.BeginFrame();
        c.ResetFrameStats();
        c.IssuePluginEvent(17);
        c.SetRandomWriteTargetTexture(1, TextureID(21));
        c.ClearRandomWriteTargets();
        c.DispatchComputeProgram(nullptr, 2, 3, 4);
        c.DrawNullGeometry(GfxPrimitiveType(1), 6, 2);
        c.EndFrame();
    };
    playAll(*client);

    const size_t end = client->GetMainCommandBuffer().GetWritePosition();
    ASSERT_GT(end, start);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(client->GetMainCommandBuffer().GetBufferData()) + start;
    EXPECT_EQ(end - start, 580u) << "bytes written";
    EXPECT_EQ(RecordingChecksum(bytes, end - start), 2851823642u) << "the queue's bytes";

    client->FinishRendering();
    auto lines = [](const std::vector<std::string>& calls) {
        std::string text;
        for (const std::string& call : calls)
            text += call + "\n";
        return text;
    };
    const std::string calls = lines(real->Calls());
    const std::string plain = lines(real->plain);
    EXPECT_EQ(calls,
              "Clear(7, 0.1 0.2 0.3 0.4, 0.75, 3)\n"
              "SetWireframe(1)\n"
              "SetWorldMatrix(c726d345)\n"
              "SetViewMatrix(c726d345)\n"
              "SetProjectionMatrix(c726d345)\n"
              "SetViewport(1 2 300 400)\n"
              "SetScissorRect(5 6 70 80)\n"
              "DisableScissor()\n"
              "DeleteTexture(13)\n"
              "SetGlobalDepthBias(1.5, 2.5)\n"
              "ImmediateBegin(0, 00000000)\n"
              "ImmediateVertex(1, 2, 3)\n"
              "ImmediateEnd()\n"
              "FinishRendering()\n");
    EXPECT_EQ(plain,
              "InvalidateState 0 0 0 0\n"
              "SetDeviceFlagsWord 66051 0 0 0\n"
              "SetInvertProjectionMatrix 1 0 0 0\n"
              "SetSRGBWrite 1 0 0 0\n"
              "SetUserBackfaceMode 1 0 0 0\n"
              "SetForceCullMode 2 0 0 0\n"
              "SetLODFade 0.625 0 0 0\n"
              "SetInvertWinding 1 0 0 0\n"
              "RegisterConstantBuffer 41 256 0 0\n"
              "AddSetPassCallStats 0 0 0 0\n"
              "RegisterNativeTexture 12 99 2 0\n"
              "UnregisterNativeTexture 12 0 0 0\n"
              "ImmediateNormal 4 5 6 0\n"
              "ImmediateColor 0.5 0.25 0.125 1\n"
              "ImmediateTexCoordAll 7 8 9 0\n"
              "ImmediateTexCoord 1 10 11 12\n"
              "BeginFrame 0 0 0 0\n"
              "ResetFrameStats 0 0 0 0\n"
              "IssuePluginEvent 17 0 0 0\n"
              "SetRandomWriteTargetTexture 1 21 0 0\n"
              "ClearRandomWriteTargets 0 0 0 0\n"
              "DrawNullGeometry 1 6 2 0\n"
              "EndFrame 0 0 0 0\n");
    ZORVO_DELETE(client, kMemGfxDevice);

    // Unthreaded, the same calls reach the device at once with the same arguments.
    ThrcPlainDevice* direct = ZORVO_NEW(ThrcPlainDevice, kMemGfxDevice)();
    GfxDeviceClient* forwarding = CreateClientGfxDeviceOver(direct, 0);
    direct->ClearCalls();
    direct->plain.clear();
    playAll(*forwarding);
    forwarding->FinishRendering();
    EXPECT_EQ(lines(direct->Calls()), calls);
    EXPECT_EQ(lines(direct->plain), plain);
    ZORVO_DELETE(forwarding, kMemGfxDevice);
}
