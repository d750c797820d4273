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
