#include "Runtime/Graphics/Threaded/GfxDeviceWorker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Graphics/BillboardShape.h"
#include "Runtime/Graphics/ComputeProgramReflection.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GeometryJobs.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/Threaded/GfxCommands.h"
#include "Runtime/Graphics/Threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/Threaded/ThreadedObjects.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Threads/CommandRingBuffer.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

namespace
{
std::atomic<int32_t> gWorkerLastCommand{0};

void WorkerLogError(const char* message)
{
    LogMessage(message, 0, __FILE__, __LINE__, kError, 0);
}

// The main stream a reader thread plays: its read position is published before the reader
// sleeps, so a writer waiting for space never waits on commands that were already played.
thread_local CommandRingBuffer* tWorkerMainStream = nullptr;

bool WorkerPublishBeforeWait()
{
    if (tWorkerMainStream != nullptr)
        tWorkerMainStream->ReleaseReadData();
    return false;
}

// The greatest count of vertex streams a draw may carry.
constexpr int kWorkerMaxVertexStreams = 8;
}

int GfxDeviceWorker::GetLastCommand()
{
    return gWorkerLastCommand.load();
}

GfxDeviceWorker::GfxDeviceWorker(int capacity, CommandRingBuffer* mainStream)
    : m_CurrentReader(mainStream), m_MainStream(mainStream), m_Capacity(capacity)
{
    m_ListReaders.resize(size_t(capacity));
    for (CommandRingBuffer*& reader : m_ListReaders)
        reader = ZORVO_NEW(CommandRingBuffer, kMemGfxThread)();
    m_ListStack.assign(size_t(capacity), nullptr);
    if (mainStream != nullptr)
        mainStream->SetReaderPollCallback(&WorkerPublishBeforeWait);
    m_StartSemaphore.Signal();
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        ZORVO_DELETE(m_Thread, kMemGfxThread);
        m_Thread = nullptr;
        if (m_RealDevice != nullptr)
            m_RealDevice->AcquireThreadOwnership();
    }
    SetRenderThreadToCurrent();
    if (m_RealDevice != nullptr)
    {
        if (GetRealGfxDevicePtr() == m_RealDevice)
            SetRealGfxDevice(nullptr);
        DestroyGfxDevice(m_RealDevice);
        m_RealDevice = nullptr;
    }
    while (m_ListDepth > 0)
        PopDisplayList();
    for (CommandRingBuffer* reader : m_ListReaders)
        ZORVO_DELETE(reader, kMemGfxThread);
}

void GfxDeviceWorker::Startup(GfxDevice* realDevice, bool createThread)
{
    m_RealDevice = realDevice;
    if (realDevice == nullptr)
        return;
    SetRealGfxDevice(realDevice);
    if (!createThread)
        return;
    m_Thread = ZORVO_NEW(Thread, kMemGfxThread)();
    m_Thread->SetName("ZorvoGfxDeviceWorker");
    realDevice->ReleaseThreadOwnership();
    m_OwnsDevice = false;
    m_Thread->Run(&GfxDeviceWorker::ThreadEntry, this, 0, GetThreadProcessor());
    m_Thread->SetPriority(GetThreadPriority());
}

void* GfxDeviceWorker::ThreadEntry(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    worker->m_RealDevice->AcquireThreadOwnership();
    worker->m_OwnsDevice = true;
    SetRenderThreadToCurrent();
    tWorkerMainStream = worker->m_MainStream;
    worker->RunCommandLoop();
    tWorkerMainStream = nullptr;
    // The thread ends: the context goes back to whoever destroys the device.
    if (worker->m_OwnsDevice)
        worker->m_RealDevice->ReleaseThreadOwnership();
    worker->m_OwnsDevice = false;
    return nullptr;
}

void GfxDeviceWorker::RunCommandLoop()
{
    while (!m_Quit)
        ExecuteCommand();
}

void GfxDeviceWorker::PlayUntilReply()
{
    tWorkerMainStream = m_MainStream;
    while (!m_ReplySemaphore.TryWait())
    {
        if (!ExecuteCommand() && m_ListDepth == 0 && m_Quit)
            break;
    }
}

void GfxDeviceWorker::PlayDisplayListNow(ThreadedDisplayList* list)
{
    if (list == nullptr)
        return;
    if (m_ListDepth >= m_Capacity)
    {
        WorkerLogError("Display lists nest deeper than the render thread plays; the list is skipped");
        return;
    }
    list->AddRef();
    PushDisplayList(list);
    const int base = m_ListDepth - 1;
    while (m_ListDepth > base)
        ExecuteCommand();
}

void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    while (int32_t(fence - uint32_t(m_CPUFence.load())) > 0)
        m_FenceSemaphore.WaitForSignal();
}

void GfxDeviceWorker::GetFrameStatistics(GfxDeviceStats& out)
{
    m_StatisticsMutex.Lock();
    out = m_StatisticsCopy;
    m_StatisticsMutex.Unlock();
}

void GfxDeviceWorker::ReportUnhandledCommand(int lastCommand, int command)
{
    char message[96];
    std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", command, lastCommand);
    WorkerLogError(message);
}

void GfxDeviceWorker::PayloadError(uint32_t id)
{
    char message[128];
    std::snprintf(message, sizeof(message), "Gfx command %d carries a payload that does not fit its stream; skipped",
                  int(id));
    WorkerLogError(message);
    if (PlayingList())
        PopDisplayList(); // the rest of the list cannot be trusted
}

void GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list)
{
    CommandRingBuffer* reader = m_ListReaders[size_t(m_ListDepth)];
    const std::vector<uint8_t>& commands = list->GetCommands();
    reader->CreateReadOnly(commands.data(), uint32_t(commands.size()));
    m_ListStack[size_t(m_ListDepth)] = list;
    ++m_ListDepth;
    m_CurrentReader = reader;
}

void GfxDeviceWorker::PopDisplayList()
{
    if (m_ListDepth <= 0)
        return;
    --m_ListDepth;
    ThreadedDisplayList* list = m_ListStack[size_t(m_ListDepth)];
    m_ListStack[size_t(m_ListDepth)] = nullptr;
    m_ListReaders[size_t(m_ListDepth)]->Destroy();
    if (list != nullptr)
        list->Release();
    m_CurrentReader = m_ListDepth > 0 ? m_ListReaders[size_t(m_ListDepth - 1)] : m_MainStream;
    if (m_ListDepth == 0)
        m_ListChunkRecords.clear();
}

namespace
{
// Reads fixed items of the current reader; a failed read leaves the value zeroed and sets failed.
struct WorkerReader
{
    CommandRingBuffer* stream;
    bool failed = false;

    template<class T>
    T Get()
    {
        T value{};
        const void* p = stream->ReadBlock(sizeof(T), alignof(T) >= 8 ? 8 : 4);
        if (p == nullptr)
            failed = true;
        else
            std::memcpy(&value, p, sizeof(T));
        return value;
    }
    const void* Block(size_t size, size_t alignment)
    {
        if (size == 0)
            return nullptr;
        const void* p = stream->ReadBlock(size, alignment);
        if (p == nullptr)
            failed = true;
        return p;
    }
};

// Plays a command of one fixed value: the call is made only with a value read whole.
template<class T, class Call>
bool PlayIfRead(WorkerReader& in, Call&& call)
{
    const T value = in.Get<T>();
    if (in.failed)
        return false;
    call(value);
    return true;
}

template<class T>
T* WorkerAs(const void* pointer)
{
    return static_cast<T*>(const_cast<void*>(pointer));
}

// Plays a command naming one object of the client's; nothing is called for a null one.
template<class Object, class Call>
void PlayOnObject(WorkerReader& in, Call&& call)
{
    if (Object* object = WorkerAs<Object>(in.Get<const void*>()))
        call(*object);
}

// Plays the deletion of a client's object: its render-thread object goes first, then the wrapper.
template<class Wrapper, class Delete>
void PlayDelete(WorkerReader& in, MemLabelIdentifier label, Delete&& destroy)
{
    Wrapper* wrapper = WorkerAs<Wrapper>(in.Get<const void*>());
    if (wrapper == nullptr)
        return;
    if (wrapper->real)
        destroy(wrapper->real);
    ZORVO_DELETE(wrapper, label);
}

// The render thread's object behind a wrapper of the client's.
template<class Wrapper>
auto WorkerRealOf(const void* wrapper)
{
    return wrapper != nullptr ? static_cast<const Wrapper*>(wrapper)->real : nullptr;
}

RenderSurfaceBase* WorkerRealSurface(const void* wrapper)
{
    return wrapper != nullptr ? static_cast<const ClientRenderSurface*>(wrapper)->real : nullptr;
}

IndexBuffer* WorkerRealIndexBuffer(const void* wrapper)
{
    return wrapper != nullptr ? static_cast<const ThreadedIndexBuffer*>(wrapper)->real : nullptr;
}

VertexBuffer* WorkerRealVertexBuffer(const void* wrapper)
{
    return wrapper != nullptr ? static_cast<const ThreadedVertexBuffer*>(wrapper)->real : nullptr;
}
}

const void* GfxDeviceWorker::ReadData(size_t size, bool byPointer)
{
    WorkerReader in{m_CurrentReader};
    if (byPointer)
    {
        const void* pointer = in.Get<const void*>();
        m_ReadFailed = in.failed;
        return pointer;
    }
    if (!PlayingList() && m_CurrentReader->GetMode() == CommandRingBuffer::kModeThreaded &&
        size > m_CurrentReader->GetHalfSize())
    {
        m_Scratch.resize(size);
        m_CurrentReader->ReadStreamingData(m_Scratch.data(), size, 4, GfxCommandStream::kStreamChunkSize);
        return m_Scratch.data();
    }
    // In place: never more than half of the ring (larger blocks are streamed by the writer).
    if (!PlayingList() && size > m_CurrentReader->GetHalfSize())
    {
        m_ReadFailed = true;
        return nullptr;
    }
    m_CurrentReader->ReleaseReadData();
    if (size == 0)
        return nullptr;
    const void* data = in.Block(GfxCommandStream::Align4(size), 4);
    m_ReadFailed = in.failed;
    return data;
}

bool GfxDeviceWorker::ReadChunked(void* destination, size_t size)
{
    CommandRingBuffer* stream = m_CurrentReader;
    const void* sizeWord = stream->ReadBlock(4, 4);
    uint32_t written = 0;
    if (sizeWord == nullptr)
        return false;
    std::memcpy(&written, sizeWord, 4);
    if (written != size)
        return false;
    // The writer's chunk size: 4096 bytes, or less than half of a small ring.
    size_t chunk = GfxCommandStream::kStreamChunkSize;
    if (stream->GetMode() == CommandRingBuffer::kModeThreaded && stream->GetHalfSize() >= 8 &&
        chunk > stream->GetHalfSize() - 8)
        chunk = stream->GetHalfSize() - 8;
    uint8_t* target = static_cast<uint8_t*>(destination);
    size_t left = size;
    while (left > 0)
    {
        const size_t length = std::min(chunk, left);
        const void* block = stream->ReadBlock(GfxCommandStream::Align4(length), 4);
        const void* marker = block != nullptr ? stream->ReadBlock(4, 4) : nullptr;
        if (marker == nullptr)
            return false;
        if (target != nullptr)
        {
            std::memcpy(target, block, length);
            target += length;
        }
        stream->ReleaseReadData();
        left -= length;
    }
    return true;
}

bool GfxDeviceWorker::ExecuteCommand()
{
    CommandRingBuffer* reader = m_CurrentReader;
    if (reader == nullptr)
        return false;
    const void* idBlock = reader->ReadBlock(4, 4);
    if (idBlock == nullptr)
    {
        if (PlayingList())
        {
            PayloadError(0);
            return true;
        }
        return false;
    }
    uint32_t id;
    std::memcpy(&id, idBlock, 4);
    m_ReadFailed = false;
    const bool handled = PlayCommand(id);
    if (!handled)
        ReportUnhandledCommand(gWorkerLastCommand.load(), int(id));
    else if (m_ReadFailed)
        PayloadError(id);
    gWorkerLastCommand.store(int32_t(id));
    return !m_Quit;
}

std::vector<GeometryJobData> GfxDeviceWorker::ReadGeometryJobs(const uint8_t* records, int32_t count, GfxDevice& device)
{
    std::vector<GeometryJobData> jobs(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        GeometryJobData& job = jobs[size_t(i)];
        std::memcpy(&job, records + size_t(i) * kGfxCmdGeometryJobRecordSize, sizeof(job));
        job.vertexBuffer = WorkerRealVertexBuffer(job.vertexBuffer);
        job.indexBuffer = WorkerRealIndexBuffer(job.indexBuffer);
        // The real device waits on handles of its own table.
        const uint32_t slot = job.handle & 0xFFFFFFu;
        auto found = m_GeometryJobHandles.find(slot);
        if (found == m_GeometryJobHandles.end())
            found = m_GeometryJobHandles.emplace(slot, device.AllocateGeometryJobHandle()).first;
        job.handle = found->second;
    }
    return jobs;
}

template<class Header, bool kMayPassPointer, class Upload>
void GfxDeviceWorker::PlayUpload(Upload&& upload)
{
    WorkerReader in{m_CurrentReader};
    const Header header = in.Get<Header>();
    if (in.failed || header.dataSize < 0)
    {
        m_ReadFailed = true;
        return;
    }
    bool byPointer = false;
    if constexpr (kMayPassPointer)
        byPointer = (header.uploadFlags & GfxCommandStream::kDataByPointerFlag) != 0 && !PlayingList();
    const void* data = ReadData(size_t(header.dataSize), byPointer);
    if (!m_ReadFailed)
        upload(header, static_cast<const uint8_t*>(data));
    m_CurrentReader->ReleaseReadData();
    std::vector<uint8_t>().swap(m_Scratch);
}

bool GfxDeviceWorker::PlayCommand(uint32_t id)
{
    if (id < 10001 || id > kGfxCmd_Last || IsReservedGfxCommand(id))
        return false;
    GfxDevice& device = *m_RealDevice;
    CommandRingBuffer* stream = m_CurrentReader;
    WorkerReader in{stream};
    auto release = [&] { stream->ReleaseReadData(); };
    // Bytes a payload may take in place: the rest of a list, or half of the ring.
    const size_t limit = PlayingList() ? stream->GetCurrentSize() : stream->GetHalfSize();
    auto fits = [&](int64_t count, size_t each) { return count >= 0 && uint64_t(count) * each <= limit; };
    // The head of a geometry-job command: its function, then its count and records.
    auto readJobRecords = [&](GeometryJobFunc& func, int32_t& count, const uint8_t*& records) {
        func = reinterpret_cast<GeometryJobFunc>(const_cast<void*>(in.Get<const void*>()));
        count = in.Get<int32_t>();
        if (in.failed || !fits(count, kGfxCmdGeometryJobRecordSize))
        {
            m_ReadFailed = true;
            return false;
        }
        records = count > 0 ? static_cast<const uint8_t*>(in.Block(size_t(count) * kGfxCmdGeometryJobRecordSize, 8))
                            : nullptr;
        return true;
    };

    switch (id)
    {
        case kGfxCmd_InvalidateState: device.InvalidateState(); break;
        case kGfxCmd_SetDeviceFlagsWord:
            PlayIfRead<uint32_t>(in, [&](uint32_t v) { device.SetDeviceFlagsWord(v); });
            break;
        case kGfxCmd_Clear:
            PlayIfRead<GfxCmdClear>(in, [&](const GfxCmdClear& c) {
                device.Clear(c.clearFlags, ColorRGBAf(c.color[0], c.color[1], c.color[2], c.color[3]), c.depth,
                             c.stencil);
            });
            release();
            break;
        case kGfxCmd_SetUserBackfaceMode:
            PlayIfRead<uint32_t>(in, [&](uint32_t v) { device.SetUserBackfaceMode(v != 0); });
            break;
        case kGfxCmd_SetForceCullMode:
            PlayIfRead<int32_t>(in, [&](int32_t v) { device.SetForceCullMode(v); });
            break;
        case kGfxCmd_SetInvertProjectionMatrix:
            PlayIfRead<uint32_t>(in, [&](uint32_t v) { device.SetInvertProjectionMatrix(v != 0); });
            break;
        case kGfxCmd_BlendBarrier: device.BlendBarrier(); break;
        case kGfxCmd_CreateBlendState:
            PlayOnObject<ClientBlendState>(
                in, [&](ClientBlendState& r) { r.real = device.CreateBlendState(r.sourceState); });
            release();
            break;
        case kGfxCmd_CreateDepthState:
            PlayOnObject<ClientDepthState>(
                in, [&](ClientDepthState& r) { r.real = device.CreateDepthState(r.sourceState); });
            release();
            break;
        case kGfxCmd_CreateStencilState:
            PlayOnObject<ClientStencilState>(
                in, [&](ClientStencilState& r) { r.real = device.CreateStencilState(r.sourceState); });
            release();
            break;
        case kGfxCmd_CreateRasterState:
            PlayOnObject<ClientRasterState>(
                in, [&](ClientRasterState& r) { r.real = device.CreateRasterState(r.sourceState); });
            release();
            break;
        case kGfxCmd_SetBlendState:
            PlayIfRead<const void*>(in,
                                    [&](const void* r) { device.SetBlendState(WorkerRealOf<ClientBlendState>(r)); });
            break;
        case kGfxCmd_SetDepthState:
            PlayIfRead<const void*>(in,
                                    [&](const void* r) { device.SetDepthState(WorkerRealOf<ClientDepthState>(r)); });
            break;
        case kGfxCmd_SetStencilState:
        {
            const ClientStencilState* r = WorkerAs<ClientStencilState>(in.Get<const void*>());
            const int32_t ref = in.Get<int32_t>();
            if (in.failed)
                break;
            device.SetStencilState(r ? r->real : nullptr, ref);
            break;
        }
        case kGfxCmd_SetRasterState:
            PlayIfRead<const void*>(in,
                                    [&](const void* r) { device.SetRasterState(WorkerRealOf<ClientRasterState>(r)); });
            break;
        case kGfxCmd_SetSRGBWrite:
            PlayIfRead<uint32_t>(in, [&](uint32_t v) { device.SetSRGBWrite(v != 0); });
            break;
        case kGfxCmd_SetWorldMatrix:
            PlayIfRead<Matrix4x4f>(in, [&](const Matrix4x4f& v) { device.SetWorldMatrix(v); });
            break;
        case kGfxCmd_SetViewMatrix:
            PlayIfRead<Matrix4x4f>(in, [&](const Matrix4x4f& v) { device.SetViewMatrix(v); });
            break;
        case kGfxCmd_SetProjectionMatrix:
            PlayIfRead<Matrix4x4f>(in, [&](const Matrix4x4f& v) { device.SetProjectionMatrix(v); });
            break;
        case kGfxCmd_SetLODFade:
            PlayIfRead<float>(in, [&](float v) { device.SetLODFade(v); });
            break;
        case kGfxCmd_SetInvertWinding:
            PlayIfRead<GfxCmdByteFlagSlot>(in,
                                           [&](const GfxCmdByteFlagSlot& v) { device.SetInvertWinding(v.flag != 0); });
            break;
        case kGfxCmd_SetViewport:
            PlayIfRead<RectInt>(in, [&](const RectInt& v) { device.SetViewport(v); });
            break;
        case kGfxCmd_SetScissorRect:
            PlayIfRead<RectInt>(in, [&](const RectInt& v) { device.SetScissorRect(v); });
            break;
        case kGfxCmd_DisableScissor: device.DisableScissor(); break;
        case kGfxCmd_SetTextures:
        {
            GfxCmdSetTexturesHeader h = in.Get<GfxCmdSetTexturesHeader>();
            if (in.failed || !fits(h.count, sizeof(GfxTextureParam)))
            {
                m_ReadFailed = true;
                break;
            }
            const void* p = in.Block(sizeof(GfxTextureParam) * size_t(h.count), 4);
            if (!in.failed)
                device.SetTextures(h.shaderStage, h.count, static_cast<const GfxTextureParam*>(p));
            break;
        }
        case kGfxCmd_SetTextureParams:
            PlayIfRead<GfxCmdSetTextureParams>(in, [&](const GfxCmdSetTextureParams& p) {
                device.SetTextureParams(TextureID(p.textureID), TextureDimension(p.dimension), p.filterMode, p.wrapMode,
                                        p.anisoLevel, p.mipBias, p.hasMipMap != 0, p.colorSpace);
            });
            release();
            break;
        case kGfxCmd_SetShaderPropertyBlock:
        {
            const GfxCmdPropertyBlockHeader h = in.Get<GfxCmdPropertyBlockHeader>();
            if (in.failed || !fits(int64_t(h.entryCount), kGfxCmdPropertyBlockEntrySize) || !fits(int64_t(h.valueWordCount), 4) ||
                uint64_t(h.entryCount) * kGfxCmdPropertyBlockEntrySize + uint64_t(h.valueWordCount) * 4 > limit)
            {
                m_ReadFailed = true;
                break;
            }
            const void* entries = in.Block(size_t(h.entryCount) * kGfxCmdPropertyBlockEntrySize, 4);
            const void* words = in.Block(size_t(h.valueWordCount) * 4, 4);
            if (in.failed)
                break;
            // Entries are copied so that each can be checked against the value words it indexes; one
            // that reaches outside them is dropped.
            std::vector<MaterialPropertyBlock::Property> properties(h.entryCount);
            if (h.entryCount > 0)
                std::memcpy(properties.data(), entries, properties.size() * sizeof(MaterialPropertyBlock::Property));
            std::vector<uint32_t> values(h.valueWordCount);
            if (h.valueWordCount > 0)
                std::memcpy(values.data(), words, values.size() * 4);
            properties.erase(std::remove_if(properties.begin(), properties.end(),
                                            [&](const MaterialPropertyBlock::Property& p) {
                                                const int64_t words = int64_t(p.rows) * p.columns * p.arraySize;
                                                return p.offset < 0 || p.arraySize <= 0 ||
                                                       int64_t(p.offset) + words > int64_t(values.size());
                                            }),
                             properties.end());
            release();
            const MaterialPropertyBlock block(properties.data(), properties.size(), values.data(), values.size());
            device.SetShaderPropertyBlock(block);
            break;
        }
        case kGfxCmd_CreateGpuProgram:
        {
            GfxCmdCreateGpuProgram p = in.Get<GfxCmdCreateGpuProgram>();
            release();
            if (!in.failed && p.source && p.output && p.result)
                *static_cast<GpuProgram**>(p.result) =
                    device.CreateGpuProgram(std::string(p.source), *static_cast<CreateGpuProgramOutput*>(p.output));
            std::atomic_thread_fence(std::memory_order_release);
            m_ReplySemaphore.Signal();
            break;
        }
        case kGfxCmd_SetShadersMainThread:
        {
            GfxCmdSetShaders p = in.Get<GfxCmdSetShaders>();
            GpuProgram* programs[kShaderStageCount] = {};
            const GpuProgramParameters* params[kShaderStageCount] = {};
            const uint8_t* buffers[kShaderStageCount] = {};
            for (int stage = 0; stage < kShaderStageCount && !in.failed; ++stage)
            {
                programs[stage] = static_cast<GpuProgram*>(p.programs[stage]);
                params[stage] = static_cast<const GpuProgramParameters*>(p.paramDescriptions[stage]);
                const int32_t size = p.paramBufferSizes[stage];
                if (size < 0 || !fits(size, 1))
                    in.failed = true;
                else if (size > 0)
                    buffers[stage] = static_cast<const uint8_t*>(in.Block(GfxCommandStream::Align4(size_t(size)), 4));
            }
            if (in.failed)
                break;
            if (device.IsThreadable())
                static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, params, buffers);
            else
                device.SetShadersMainThread(programs, params, buffers);
            break;
        }
        case kGfxCmd_DestroySubProgram:
            if (const void* p = in.Get<const void*>())
                device.DestroySubProgram(WorkerAs<Quillon::SubProgram>(p));
            break;
        case kGfxCmd_RegisterConstantBuffer:
            PlayIfRead<GfxCmdRegisterConstantBuffer>(
                in, [&](const GfxCmdRegisterConstantBuffer& p) { device.RegisterConstantBuffer(p.nameID, p.size); });
            break;
        case kGfxCmd_AddBatchingStats:
        case kGfxCmd_AddDrawCallStats:
        {
            GfxCmdStats s = in.Get<GfxCmdStats>();
            if (in.failed)
                break;
            if (id == kGfxCmd_AddBatchingStats)
                device.AddBatchingStats(s.triangles, s.vertices, s.calls);
            else
                device.AddDrawCallStats(s.triangles, s.vertices, s.calls);
            release();
            break;
        }
        case kGfxCmd_AddSetPassCallStats: device.AddSetPassCallStats(); break;
        case kGfxCmd_ReleaseSharedMeshData:
            if (const void* p = in.Get<const void*>())
                device.ReleaseSharedMeshData(WorkerAs<ThreadSharedObject>(p));
            break;
        case kGfxCmd_ReleaseSharedTextureData:
            if (const void* p = in.Get<const void*>())
                device.ReleaseSharedTextureData(WorkerAs<SharedTextureData>(p));
            break;
        case kGfxCmd_ReleaseAsyncCommandArg:
            if (const void* p = in.Get<const void*>())
                device.ReleaseAsyncCommandArg(WorkerAs<GfxDeviceAsyncCommand::Arg>(p));
            break;
        case kGfxCmd_CreateGPUSkinPoseBuffer:
            PlayOnObject<ThreadedGPUSkinPoseBuffer>(
                in, [&](ThreadedGPUSkinPoseBuffer& w) { w.real = device.CreateGPUSkinPoseBuffer(); });
            break;
        case kGfxCmd_DeleteGPUSkinPoseBuffer:
            PlayDelete<ThreadedGPUSkinPoseBuffer>(in, kMemGfxThread,
                                                  [&](auto* real) { device.DeleteGPUSkinPoseBuffer(real); });
            break;
        case kGfxCmd_UpdateSkinPoseBuffer:
        {
            ThreadedGPUSkinPoseBuffer* w = WorkerAs<ThreadedGPUSkinPoseBuffer>(in.Get<const void*>());
            const int32_t bones = in.Get<int32_t>();
            if (in.failed || bones < 0 || (PlayingList() && !fits(bones, sizeof(Matrix4x4f))))
            {
                m_ReadFailed = true;
                break;
            }
            const void* data = ReadData(sizeof(Matrix4x4f) * size_t(std::max(bones, 0)), false);
            if (!m_ReadFailed && w && w->real)
                device.UpdateSkinPoseBuffer(w->real, static_cast<const Matrix4x4f*>(data), bones);
            break;
        }
        case kGfxCmd_SkinOnGPU:
        {
            GfxCmdSkinOnGPU p = in.Get<GfxCmdSkinOnGPU>();
            release();
            if (in.failed)
                break;
            VertexStreamSource source;
            source.buffer = WorkerRealVertexBuffer(p.sourceVertexBuffer);
            source.stride = int32_t(p.sourceCompanion);
            const ThreadedGPUSkinPoseBuffer* poses = static_cast<const ThreadedGPUSkinPoseBuffer*>(p.poseBuffer);
            device.SkinOnGPU(source, WorkerRealVertexBuffer(p.skinVertexBuffer), poses ? poses->real : nullptr,
                             WorkerRealVertexBuffer(p.outputVertexBuffer), p.arg0, p.arg1, uint32_t(p.arg2), p.flag != 0);
            break;
        }
        case kGfxCmd_CreateRenderColorSurface:
        {
            ClientRenderSurface* w = WorkerAs<ClientRenderSurface>(in.Get<const void*>());
            GfxCmdCreateColorSurfaceArgs a = in.Get<GfxCmdCreateColorSurfaceArgs>();
            if (!in.failed && w)
                w->real = device.CreateRenderColorSurface(TextureID(a.args[0]), a.args[1], a.args[2], a.args[3], a.args[4],
                                                          TextureDimension(a.args[5]), RenderTextureFormat(a.args[6]),
                                                          uint32_t(a.args[7]));
            release();
            break;
        }
        case kGfxCmd_CreateRenderDepthSurface:
        {
            ClientRenderSurface* w = WorkerAs<ClientRenderSurface>(in.Get<const void*>());
            GfxCmdCreateDepthSurfaceArgs a = in.Get<GfxCmdCreateDepthSurfaceArgs>();
            if (!in.failed && w)
                w->real = device.CreateRenderDepthSurface(TextureID(a.args[0]), a.args[1], a.args[2], a.args[3],
                                                          TextureDimension(a.args[4]), a.args[5], uint32_t(a.args[6]));
            release();
            break;
        }
        case kGfxCmd_DestroyRenderSurface:
            PlayDelete<ClientRenderSurface>(in, kMemGfxDevice,
                                            [&](RenderSurfaceBase* real) { device.DestroyRenderSurface(real); });
            release();
            break;
        case kGfxCmd_DiscardContents:
        {
            ClientRenderSurface* w = WorkerAs<ClientRenderSurface>(in.Get<const void*>());
            if (w && w->real)
                device.DiscardContents(w->real);
            release();
            break;
        }
        case kGfxCmd_SetRenderTargets:
        {
            RenderSurfaceSetup setup = in.Get<RenderSurfaceSetup>();
            release();
            if (in.failed)
                break;
            const int count = std::clamp(setup.colorCount, 0, int(kMaxSupportedRenderTargets));
            setup.colorCount = count;
            for (int i = 0; i < count; ++i)
            {
                RenderSurfaceBase* rs = WorkerRealSurface(setup.color[i]);
                setup.color[i] = rs != nullptr ? rs : device.GetBackBufferColorSurface();
            }
            RenderSurfaceBase* depth = WorkerRealSurface(setup.depth);
            setup.depth = depth != nullptr ? depth : device.GetBackBufferDepthSurface();
            device.SetRenderTargets(setup);
            break;
        }
        case kGfxCmd_ResolveColorSurface:
        {
            const void* source = in.Get<const void*>();
            const void* dest = in.Get<const void*>();
            if (in.failed)
                break;
            device.ResolveColorSurface(WorkerRealSurface(source), WorkerRealSurface(dest));
            release();
            break;
        }
        case kGfxCmd_ResolveDepthIntoTexture:
            if (PlayIfRead<GfxCmdResolveDepthIntoTexture>(in, [&](const GfxCmdResolveDepthIntoTexture& p) {
                    device.ResolveDepthIntoTexture(WorkerRealSurface(p.colorSurface),
                                                   WorkerRealSurface(p.depthSurface));
                }))
                release();
            break;
        case kGfxCmd_SetRenderSurfaceFlags:
        {
            GfxCmdSetRenderSurfaceFlags p = in.Get<GfxCmdSetRenderSurfaceFlags>();
            if (RenderSurfaceBase* rs = WorkerRealSurface(p.surface))
                device.SetRenderSurfaceFlags(rs, p.flags, p.keepMask);
            release();
            break;
        }
        case kGfxCmd_RegisterNativeTexture:
            PlayIfRead<GfxCmdRegisterNativeTexture>(in, [&](const GfxCmdRegisterNativeTexture& p) {
                device.RegisterNativeTexture(TextureID(p.textureID), intptr_t(p.nativeHandle),
                                             TextureDimension(p.dimension));
            });
            break;
        case kGfxCmd_UnregisterNativeTexture:
            PlayIfRead<int32_t>(in, [&](int32_t v) { device.UnregisterNativeTexture(TextureID(v)); });
            break;
        case kGfxCmd_UploadTexture2D:
            PlayUpload<GfxCmdUploadTexture2D, true>([&](const GfxCmdUploadTexture2D& p, const uint8_t* data) {
                device.UploadTexture2D(TextureID(p.textureID), TextureDimension(p.dimension), data, p.dataSize, p.width,
                                       p.height, p.format, p.mipCount, uint32_t(p.uploadFlags), p.usageMode,
                                       p.colorSpace);
            });
            break;
        case kGfxCmd_UploadTextureSubData2D:
            PlayUpload<GfxCmdUploadTextureSubData2D, false>(
                [&](const GfxCmdUploadTextureSubData2D& p, const uint8_t* data) {
                    device.UploadTextureSubData2D(TextureID(p.textureID), data, p.dataSize, p.mipLevel, p.x, p.y,
                                                  p.width, p.height, p.format, p.colorSpace);
                });
            break;
        case kGfxCmd_UploadTextureCube:
            PlayUpload<GfxCmdUploadTextureCube, true>([&](const GfxCmdUploadTextureCube& p, const uint8_t* data) {
                device.UploadTextureCube(TextureID(p.textureID), data, p.dataSize, p.faceDataSize, p.width, p.format,
                                         p.mipCount, uint32_t(p.uploadFlags), p.colorSpace);
            });
            break;
        case kGfxCmd_UploadTexture3D:
            PlayUpload<GfxCmdUploadTexture3D, true>([&](const GfxCmdUploadTexture3D& p, const uint8_t* data) {
                device.UploadTexture3D(TextureID(p.textureID), data, p.dataSize, p.width, p.height, p.depth, p.format,
                                       p.mipCount, uint32_t(p.uploadFlags));
            });
            break;
        case kGfxCmd_DeleteTexture:
            if (const int32_t texture = in.Get<int32_t>(); !in.failed)
                device.DeleteTexture(TextureID(texture));
            release();
            break;
        case kGfxCmd_CreateSparseTexture:
        {
            GfxCmdCreateSparseTexture p = in.Get<GfxCmdCreateSparseTexture>();
            release();
            if (!in.failed && p.result)
                device.CreateSparseTexture(TextureID(p.args[0]), p.args[1], p.args[2], p.args[3], p.args[4], p.args[5],
                                           p.result[0], p.result[1]);
            std::atomic_thread_fence(std::memory_order_release);
            m_ReplySemaphore.Signal();
            break;
        }
        case kGfxCmd_UploadSparseTextureTile:
            PlayUpload<GfxCmdUploadSparseTextureTile, false>(
                [&](const GfxCmdUploadSparseTextureTile& p, const uint8_t* data) {
                    device.UploadSparseTextureTile(TextureID(p.textureID), p.tileX, p.tileY, p.mip, data, p.dataSize,
                                                   p.rowPitch);
                });
            break;
        case kGfxCmd_BeginFrame: device.BeginFrame(); break;
        case kGfxCmd_EndFrame: device.EndFrame(); break;
        case kGfxCmd_PresentFrame:
        {
            GfxCmdPresentFrame h = in.Get<GfxCmdPresentFrame>();
            GfxCmdPresentArgument argument{};
            if (h.hasArgument)
                argument = in.Get<GfxCmdPresentArgument>();
            release();
            if (in.failed)
                break;
            if (h.hasArgument)
                device.PresentFrame(&argument);
            else
                device.PresentBackBuffer();
            if (h.signalPresented)
                m_PresentSemaphore.Signal();
            std::atomic_thread_fence(std::memory_order_release);
            m_LastPresentedFrame.store(int32_t(h.presentedFrameCount));
            break;
        }
        case kGfxCmd_FinishRendering:
            release();
            device.FinishRendering();
            m_ReplySemaphore.Signal();
            break;
        case kGfxCmd_InsertCPUFence:
            release();
            m_CPUFence.fetch_add(1);
            m_FenceSemaphore.Signal();
            break;
        case kGfxCmd_ImmediateVertex:
            if (PlayIfRead<GfxCmdVector3>(in, [&](const GfxCmdVector3& v) { device.ImmediateVertex(v.x, v.y, v.z); }))
                release();
            break;
        case kGfxCmd_ImmediateNormal:
            if (PlayIfRead<GfxCmdVector3>(in, [&](const GfxCmdVector3& v) { device.ImmediateNormal(v.x, v.y, v.z); }))
                release();
            break;
        case kGfxCmd_ImmediateColor:
            if (PlayIfRead<GfxCmdColor>(in, [&](const GfxCmdColor& c) { device.ImmediateColor(c.r, c.g, c.b, c.a); }))
                release();
            break;
        case kGfxCmd_ImmediateTexCoordAll:
            if (PlayIfRead<GfxCmdVector3>(in,
                                          [&](const GfxCmdVector3& v) { device.ImmediateTexCoordAll(v.x, v.y, v.z); }))
                release();
            break;
        case kGfxCmd_ImmediateTexCoord:
            if (PlayIfRead<GfxCmdImmediateTexCoord>(
                    in, [&](const GfxCmdImmediateTexCoord& t) { device.ImmediateTexCoord(t.unit, t.x, t.y, t.z); }))
                release();
            break;
        case kGfxCmd_ImmediateBegin:
        {
            const uint32_t type = in.Get<uint32_t>();
            const uint32_t hasChannels = in.Get<uint32_t>();
            GfxCmdChannelAssigns channels{};
            if (hasChannels & 0xFF)
                channels = in.Get<GfxCmdChannelAssigns>();
            if (in.failed)
                break;
            device.ImmediateBegin(GfxPrimitiveType(type),
                                  (hasChannels & 0xFF) ? reinterpret_cast<const Quillon::ChannelAssigns*>(&channels) : nullptr);
            break;
        }
        case kGfxCmd_ImmediateEnd:
            device.ImmediateEnd();
            release();
            break;
        case kGfxCmd_CaptureScreenshot:
        {
            GfxCmdCaptureScreenshot p = in.Get<GfxCmdCaptureScreenshot>();
            release();
            const bool ok = !in.failed && p.rgba32 && device.CaptureScreenshot(p.left, p.bottom, p.width, p.height, p.rgba32);
            if (p.result)
                *p.result = ok;
            std::atomic_thread_fence(std::memory_order_release);
            m_ReplySemaphore.Signal();
            break;
        }
        case kGfxCmd_ReadbackImage:
        {
            GfxCmdReadbackImage p = in.Get<GfxCmdReadbackImage>();
            release();
            const bool ok = !in.failed && p.image &&
                            device.ReadbackImage(*static_cast<ImageDescriptor*>(p.image), p.left, p.bottom, p.width,
                                                 p.height, p.destX, p.destY);
            if (p.result)
                *p.result = ok;
            std::atomic_thread_fence(std::memory_order_release);
            m_ReplySemaphore.Signal();
            break;
        }
        case kGfxCmd_GrabIntoRenderTexture:
            if (PlayIfRead<GfxCmdGrabIntoRenderTexture>(in, [&](const GfxCmdGrabIntoRenderTexture& p) {
                    device.GrabIntoRenderTexture(WorkerRealSurface(p.colorSurface), WorkerRealSurface(p.depthSurface),
                                                 p.x, p.y, p.width, p.height);
                }))
                release();
            break;
        case kGfxCmd_SetActiveContext:
        {
            void* context = WorkerAs<void>(in.Get<const void*>());
            release();
            device.SetActiveContext(context);
            m_ReplySemaphore.Signal();
            break;
        }
        case kGfxCmd_ResetFrameStats: device.ResetFrameStats(); break;
        case kGfxCmd_BeginFrameStats:
            device.BeginFrameStats();
            m_ReaderWaitAtFrameStart = stream->GetReaderWaitTime();
            break;
        case kGfxCmd_EndFrameStats:
        {
            device.EndFrameStats();
            // Waiting for commands is not render-thread work.
            GfxDeviceStats& stats = device.GetFrameStats();
            const double waited = stream->GetReaderWaitTime() - m_ReaderWaitAtFrameStart;
            stats.clientFrameTime = std::max(0.0f, stats.clientFrameTime - float(waited));
            break;
        }
        case kGfxCmd_SaveStats: device.SaveStats(); break;
        case kGfxCmd_RestoreStats: device.RestoreStats(); break;
        case kGfxCmd_SynchronizeStats:
            m_StatisticsMutex.Lock();
            m_StatisticsCopy = device.GetFrameStats();
            m_StatisticsMutex.Unlock();
            break;
        case kGfxCmd_SetGlobalDepthBias:
            PlayIfRead<GfxCmdDepthBias>(
                in, [&](const GfxCmdDepthBias& b) { device.SetGlobalDepthBias(b.bias, b.slopeBias); });
            break;
        case kGfxCmd_SetWireframe:
            PlayIfRead<uint32_t>(in, [&](uint32_t v) { device.SetWireframe(v != 0); });
            break;
        case kGfxCmd_Quit:
            release();
            m_Quit = true;
            m_ReplySemaphore.Signal();
            break;
        case kGfxCmd_CreateIndexBuffer:
            PlayOnObject<ThreadedIndexBuffer>(in, [&](ThreadedIndexBuffer& w) { w.real = device.CreateIndexBuffer(); });
            break;
        case kGfxCmd_CreateVertexBuffer:
            PlayOnObject<ThreadedVertexBuffer>(in,
                                               [&](ThreadedVertexBuffer& w) { w.real = device.CreateVertexBuffer(); });
            break;
        case kGfxCmd_UpdateIndexBuffer:
        case kGfxCmd_UpdateVertexBuffer:
        {
            GfxCmdUpdateBuffer p = in.Get<GfxCmdUpdateBuffer>();
            if (in.failed || p.size < 0 || p.size > INT32_MAX)
            {
                m_ReadFailed = true;
                break;
            }
            const void* data = nullptr;
            if (p.hasData)
            {
                const bool byPointer = (p.flags & GfxCommandStream::kDataByPointerFlag) != 0;
                data = ReadData(size_t(p.size), byPointer);
                if (m_ReadFailed)
                    break;
            }
            if (id == kGfxCmd_UpdateIndexBuffer)
            {
                if (IndexBuffer* real = WorkerRealIndexBuffer(p.buffer))
                    device.UpdateIndexBuffer(real, p.usageMode, p.label, int(p.size), data, uint32_t(p.flags));
            }
            else if (VertexBuffer* real = WorkerRealVertexBuffer(p.buffer))
                device.UpdateVertexBuffer(real, p.usageMode, p.label, int(p.size), data, uint32_t(p.flags));
            break;
        }
        case kGfxCmd_EndIndexBufferWrite:
        case kGfxCmd_EndVertexBufferWrite:
        {
            GfxCmdEndBufferWrite p = in.Get<GfxCmdEndBufferWrite>();
            if (in.failed || p.bytesWritten < 0 || p.bytesWritten > INT32_MAX)
            {
                m_ReadFailed = true;
                break;
            }
            const void* data = ReadData(size_t(p.bytesWritten), false);
            if (m_ReadFailed)
                break;
            const bool index = id == kGfxCmd_EndIndexBufferWrite;
            GfxBuffer* real = index ? static_cast<GfxBuffer*>(WorkerRealIndexBuffer(p.buffer))
                                    : static_cast<GfxBuffer*>(WorkerRealVertexBuffer(p.buffer));
            if (real == nullptr)
                break;
            if (p.offset < 0 || p.offset > real->size || p.bytesWritten > real->size - p.offset)
            {
                WorkerLogError(index ? "Illegal offset/size in BeginWriteIndices()" : "Illegal offset/size in BeginWriteVertices()");
                break;
            }
            void* target = index ? device.BeginIndexBufferWrite(static_cast<IndexBuffer*>(real), int(p.offset), int(p.bytesWritten))
                                 : device.BeginVertexBufferWrite(static_cast<VertexBuffer*>(real), int(p.offset), int(p.bytesWritten));
            if (target == nullptr)
                break;
            std::memcpy(target, data, size_t(p.bytesWritten));
            if (index)
                device.EndIndexBufferWrite(static_cast<IndexBuffer*>(real), int(p.bytesWritten));
            else
                device.EndVertexBufferWrite(static_cast<VertexBuffer*>(real), int(p.bytesWritten));
            break;
        }
        case kGfxCmd_DeleteIndexBuffer:
            PlayDelete<ThreadedIndexBuffer>(in, kMemGfxThread, [&](auto* real) { device.DeleteIndexBuffer(real); });
            break;
        case kGfxCmd_DeleteVertexBuffer:
            PlayDelete<ThreadedVertexBuffer>(in, kMemGfxThread, [&](auto* real) { device.DeleteVertexBuffer(real); });
            break;
        case kGfxCmd_GetVertexDeclaration:
        {
            ThreadedVertexDeclaration* w = WorkerAs<ThreadedVertexDeclaration>(in.Get<const void*>());
            VertexChannelsInfo layout = in.Get<VertexChannelsInfo>();
            if (!in.failed && w)
                w->real = device.GetVertexDeclaration(layout);
            break;
        }
        case kGfxCmd_DrawBuffers:
        {
            GfxCmdDrawBuffers h = in.Get<GfxCmdDrawBuffers>();
            if (in.failed || h.streamCount < 0 || h.streamCount > kWorkerMaxVertexStreams ||
                !fits(h.rangeCount, sizeof(DrawBuffersRange)))
            {
                m_ReadFailed = true;
                break;
            }
            VertexStreamSource streams[kWorkerMaxVertexStreams];
            if (h.streamCount > 0)
            {
                const void* p = in.Block(sizeof(VertexStreamSource) * size_t(h.streamCount), 8);
                if (p != nullptr)
                    std::memcpy(streams, p, sizeof(VertexStreamSource) * size_t(h.streamCount));
            }
            const void* ranges = in.Block(sizeof(DrawBuffersRange) * size_t(h.rangeCount), 4);
            release();
            if (in.failed)
                break;
            for (int i = 0; i < h.streamCount; ++i)
                streams[i].buffer = WorkerRealVertexBuffer(streams[i].buffer);
            const ThreadedVertexDeclaration* decl = static_cast<const ThreadedVertexDeclaration*>((const void*)h.declaration);
            device.DrawBuffers(WorkerRealIndexBuffer(h.indexBuffer), streams, h.streamCount,
                               static_cast<const DrawBuffersRange*>(ranges), h.rangeCount, decl ? decl->real : nullptr,
                               *reinterpret_cast<const Quillon::ChannelAssigns*>(&h.channels));
            break;
        }
        case kGfxCmd_ScheduleGeometryJobs:
        {
            GeometryJobFunc func = nullptr;
            int32_t count = 0;
            const uint8_t* records = nullptr;
            if (!readJobRecords(func, count, records))
                break;
            if (in.failed || records == nullptr || func == nullptr)
            {
                release();
                break;
            }
            std::vector<GeometryJobData> jobs = ReadGeometryJobs(records, count, device);
            release();
            device.ScheduleGeometryJobs(func, jobs.data(), count);
            break;
        }
        case kGfxCmd_ScheduleDynamicGeometryJobs:
        {
            GeometryJobFunc func = nullptr;
            int32_t count = 0;
            const uint8_t* records = nullptr;
            if (!readJobRecords(func, count, records))
                break;
            const int32_t topology = in.Get<int32_t>();
            const GfxCmdDynamicChunkRecord carried = in.Get<GfxCmdDynamicChunkRecord>();
            if (in.failed)
                break;
            DynamicVBOChunk chunk;
            std::memcpy(static_cast<void*>(&chunk), &carried, sizeof(chunk));
            chunk.vertices = nullptr;
            chunk.indices = nullptr;
            if (PlayingList())
                chunk.record = nullptr; // a recorded record is not this play's
            if (records == nullptr || func == nullptr)
            {
                GenericDynamicVBO::SetRecordPending(chunk.record, false);
                release();
                break;
            }
            std::vector<GeometryJobData> jobs = ReadGeometryJobs(records, count, device);
            release();
            SetNextDynamicGeometryJobRecord(chunk.record);
            device.ScheduleDynamicGeometryJobs(func, jobs.data(), count, GfxPrimitiveType(topology), &chunk);
            SetNextDynamicGeometryJobRecord(nullptr);
            if (PlayingList() && carried.words[2] != 0)
                m_ListChunkRecords[reinterpret_cast<const void*>(carried.words[2])] = chunk.record;
            break;
        }
        case kGfxCmd_DynamicVBOReleaseChunk:
        {
            const GfxCmdDynamicVBOReleaseChunk h = in.Get<GfxCmdDynamicVBOReleaseChunk>();
            if (in.failed || h.stride < 0 || h.vertexCount < 0 || h.indexCount < 0 ||
                uint64_t(h.vertexCount) * uint64_t(h.stride) > uint64_t(GenericDynamicVBO::kMaxChunkBytes))
            {
                m_ReadFailed = true;
                break;
            }
            DynamicVBO& vbo = device.GetDynamicVBO();
            DynamicVBOChunk handle;
            handle.record = static_cast<DynamicVBOChunkRecord*>(h.record);
            if (PlayingList() && h.record != nullptr)
            {
                handle.record = vbo.CreateChunkRecord();
                m_ListChunkRecords[h.record] = handle.record;
            }
            const bool ok = handle.record != nullptr &&
                            vbo.GetChunk(uint32_t(h.stride), uint32_t(h.vertexCount), uint32_t(h.indexCount),
                                         GfxPrimitiveType(h.topology), &handle);
            if (!ok)
            {
                handle.vertices = nullptr;
                handle.indices = nullptr;
            }
            const size_t vertexBytes = size_t(h.vertexCount) * size_t(h.stride);
            bool read = ReadChunked(handle.vertices, vertexBytes);
            if (read && h.indexCount != 0)
                read = ReadChunked(handle.indices, size_t(h.indexCount) * 2);
            if (!read)
                m_ReadFailed = true;
            if (ok)
                vbo.ReleaseChunk(handle, uint32_t(h.vertexCount), read ? uint32_t(h.indexCount) : 0);
            release();
            break;
        }
        case kGfxCmd_DynamicVBODrawChunk:
        {
            const GfxCmdDynamicVBODrawChunk r = in.Get<GfxCmdDynamicVBODrawChunk>();
            if (in.failed)
                break;
            DynamicVBOChunk handle;
            std::memcpy(static_cast<void*>(&handle), &r.chunk, sizeof(handle));
            if (PlayingList())
            {
                auto found = m_ListChunkRecords.find(handle.record);
                handle.record = found != m_ListChunkRecords.end() ? found->second : nullptr;
            }
            if (handle.record != nullptr)
            {
                Quillon::ChannelAssigns channels;
                std::memcpy(static_cast<void*>(&channels), &r.channels, sizeof(r.channels));
                VertexDeclaration* decl =
                    r.declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(r.declaration)->real : nullptr;
                device.GetDynamicVBO().DrawChunk(handle, channels, decl, uint32_t(r.strideOverride),
                                                 uint32_t(r.firstVertex), uint32_t(r.vertexCount),
                                                 uint32_t(r.firstIndexByte), uint32_t(r.indexCount));
            }
            release();
            break;
        }
        case kGfxCmd_WaitOnGeometryJob:
        {
            const uint32_t slot = in.Get<uint32_t>() & 0xFFFFFFu;
            if (in.failed)
                break;
            auto found = m_GeometryJobHandles.find(slot);
            if (found != m_GeometryJobHandles.end())
            {
                const uint32_t real = found->second;
                m_GeometryJobHandles.erase(found);
                device.WaitOnGeometryJob(real);
            }
            break;
        }
        case kGfxCmd_SyncAllGeometryJobs:
            release();
            device.SyncAllGeometryJobs();
            m_GeometryJobHandles.clear();
            break;
        case kGfxCmd_BeginDynamicBatching:
        {
            const GfxCmdBeginDynamicBatching p = in.Get<GfxCmdBeginDynamicBatching>();
            if (in.failed)
                break;
            Quillon::ChannelAssigns channels;
            static_assert(sizeof(channels) == sizeof(p.channels));
            std::memcpy(static_cast<void*>(&channels), &p.channels, sizeof(channels));
            const ThreadedVertexDeclaration* decl = static_cast<const ThreadedVertexDeclaration*>((const void*)p.declaration);
            device.BeginDynamicBatching(channels, p.availableChannels, uint32_t(p.stride), decl ? decl->real : nullptr,
                                        int(p.maxVertices), int(p.maxIndices), GfxPrimitiveType(p.topology));
            break;
        }
        case kGfxCmd_DynamicBatchMesh:
        {
            const GfxCmdDynamicBatchMesh p = in.Get<GfxCmdDynamicBatchMesh>();
            release();
            if (in.failed)
                break;
            Matrix4x4f matrix;
            std::memcpy(&matrix, &p.matrix, sizeof(matrix));
            VertexBufferData vertices;
            std::memcpy(static_cast<void*>(&vertices), &p.vertexData, sizeof(vertices)); // the front of the record
            device.DynamicBatchMesh(matrix, vertices, p.firstVertex, p.vertexCount, p.indices, p.indexCount, p.flags);
            break;
        }
        case kGfxCmd_DynamicBatchBillboards:
        {
            const int32_t count = in.Get<int32_t>();
            if (in.failed || !fits(count, kGfxCmdBillboardShapeRecordSize))
            {
                m_ReadFailed = true;
                break;
            }
            std::vector<BillboardShape> shapes(static_cast<size_t>(count));
            if (count > 0)
                if (const void* block = in.Block(size_t(count) * kGfxCmdBillboardShapeRecordSize, 8))
                    std::memcpy(shapes.data(), block, size_t(count) * kGfxCmdBillboardShapeRecordSize);
            const uint64_t words = in.Get<uint64_t>();
            if (in.failed || words > uint64_t(INT32_MAX) || !fits(int64_t(words), 4))
            {
                m_ReadFailed = true;
                break;
            }
            const uint32_t* instanceWords = words > 0 ? static_cast<const uint32_t*>(in.Block(size_t(words) * 4, 4)) : nullptr;
            const uint64_t vertexCount = in.Get<uint64_t>();
            const uint64_t indexCount = in.Get<uint64_t>();
            if (in.failed)
            {
                m_ReadFailed = true;
                break;
            }
            device.DynamicBatchBillboards(shapes.data(), count, instanceWords, words, vertexCount, indexCount);
            release();
            break;
        }
        case kGfxCmd_DynamicBatchSpriteMesh:
        {
            const GfxCmdDynamicBatchSpriteMesh p = in.Get<GfxCmdDynamicBatchSpriteMesh>();
            release();
            if (in.failed)
                break;
            Matrix4x4f matrix;
            std::memcpy(&matrix, &p.matrix, sizeof(matrix));
            device.DynamicBatchSpriteMesh(matrix, static_cast<const SpriteVertex*>(p.vertices), p.vertexCount, p.indices,
                                          p.indexCount, p.color);
            break;
        }
        case kGfxCmd_EndDynamicBatching:
        {
            const int32_t transformType = in.Get<int32_t>();
            release();
            if (!in.failed)
                device.EndDynamicBatching(transformType);
            break;
        }
        case kGfxCmd_UpdateComputeUniform:
        {
            const ClientComputeProgramCell* cell = WorkerAs<ClientComputeProgramCell>(in.Get<const void*>());
            const GfxCmdComputeUniform u = in.Get<GfxCmdComputeUniform>();
            if (in.failed || !fits(u.byteSize, 1))
            {
                m_ReadFailed = true;
                break;
            }
            const void* data = u.byteSize > 0 ? in.Block(GfxCommandStream::Align4(size_t(u.byteSize)), 4) : nullptr;
            if (!in.failed && cell != nullptr)
            {
                ComputeUniformParam param;
                param.type = u.type;
                param.location = u.location;
                param.arraySize = u.arraySize;
                param.rows = u.rows;
                param.columns = u.columns;
                device.UpdateComputeUniform(cell->real, param, u.byteSize, data);
            }
            release();
            break;
        }
        case kGfxCmd_FinishDynamicVBOFrame:
            release();
            device.FinishDynamicVBOFrame();
            break;
        case kGfxCmd_CallDisplayList:
        {
            ThreadedDisplayList* list = WorkerAs<ThreadedDisplayList>(in.Get<const void*>());
            if (in.failed || list == nullptr)
            {
                m_ReadFailed = true;
                break;
            }
            // Patch values of each kind, copied into the list before it is played.
            std::vector<uint8_t>& commands = list->GetCommandsForPlayback();
            for (int kind = 0; kind < kDisplayListPatchKindCount && !in.failed; ++kind)
            {
                const std::vector<DisplayListPatch>& patches = list->GetPatches(kind);
                const size_t valueSize = ThreadedDisplayList::PatchValueSize(kind);
                for (const DisplayListPatch& patch : patches)
                {
                    const void* value = in.Block(valueSize, 4);
                    // Only inside the list's own bytes: a destination from another sheet's layout is never applied.
                    if (value != nullptr && patch.destination >= 0 &&
                        uint64_t(patch.destination) + valueSize <= commands.size())
                        std::memcpy(commands.data() + patch.destination, value, valueSize);
                }
            }
            release();
            if (in.failed)
            {
                list->Release();
                break;
            }
            if (m_ListDepth >= m_Capacity)
            {
                WorkerLogError("Display lists nest deeper than the render thread plays; the list is skipped");
                list->Release();
                break;
            }
            PushDisplayList(list);
            break;
        }
        case kGfxCmd_EndOfDisplayList:
            if (!PlayingList())
                return false;
            PopDisplayList();
            break;
        case kGfxCmd_AllocRenderSurface:
        {
            ClientRenderSurface* w = WorkerAs<ClientRenderSurface>(in.Get<const void*>());
            const GfxCmdByteFlagSlot flag = in.Get<GfxCmdByteFlagSlot>();
            if (!in.failed && w)
                w->real = device.AllocRenderSurface(flag.flag != 0);
            release();
            break;
        }
        case kGfxCmd_AliasRenderSurface:
        {
            const void* dest = in.Get<const void*>();
            const void* source = in.Get<const void*>();
            if (!in.failed && WorkerRealSurface(dest) && WorkerRealSurface(source))
                device.AliasRenderSurface(WorkerRealSurface(dest), WorkerRealSurface(source));
            release();
            break;
        }
        case kGfxCmd_DeallocRenderSurface:
        {
            ClientRenderSurface* w = WorkerAs<ClientRenderSurface>(in.Get<const void*>());
            if (w)
            {
                if (w->real)
                    device.DeallocRenderSurface(w->real);
                ZORVO_DELETE(w, kMemGfxDevice);
            }
            release();
            break;
        }
        case kGfxCmd_ReleaseThreadOwnership:
            release();
            device.AcquireThreadOwnership();
            SetRenderThreadToCurrent();
            m_OwnsDevice = true;
            m_ReplySemaphore.Signal();
            break;
        case kGfxCmd_AcquireThreadOwnership:
            release();
            device.ReleaseThreadOwnership();
            m_OwnsDevice = false;
            m_ReplySemaphore.Signal();
            break;
        case kGfxCmd_IssuePluginEvent:
            PlayIfRead<int32_t>(in, [&](int32_t v) { device.IssuePluginEvent(v); });
            break;
        case kGfxCmd_IssuePluginEventAndCallback:
        {
            typedef void (*Callback)(int);
            Callback callback = in.Get<Callback>();
            const int32_t eventID = in.Get<int32_t>();
            if (!in.failed)
                device.IssuePluginEventAndCallback(callback, eventID);
            break;
        }
        case kGfxCmd_SetComputeBufferData:
        {
            const int32_t buffer = in.Get<int32_t>();
            const uint64_t size = in.Get<uint64_t>();
            if (in.failed || size > uint64_t(INT32_MAX))
            {
                m_ReadFailed = true;
                break;
            }
            m_Scratch.resize(size_t(size));
            stream->ReadStreamingData(m_Scratch.data(), size_t(size), 4, GfxCommandStream::kStreamChunkSize);
            device.SetComputeBufferData(ComputeBufferID(buffer), m_Scratch.data(), int(size));
            std::vector<uint8_t>().swap(m_Scratch);
            break;
        }
        case kGfxCmd_GetComputeBufferData:
        {
            const int32_t buffer = in.Get<int32_t>();
            const uint64_t size = in.Get<uint64_t>();
            void* dest = WorkerAs<void>(in.Get<const void*>());
            release();
            if (!in.failed && dest != nullptr && size <= uint64_t(INT32_MAX))
                device.GetComputeBufferData(ComputeBufferID(buffer), dest, int(size));
            std::atomic_thread_fence(std::memory_order_release);
            m_ReplySemaphore.Signal();
            break;
        }
        case kGfxCmd_CopyComputeBufferCount:
            PlayIfRead<GfxCmdCopyComputeBufferCount>(in, [&](const GfxCmdCopyComputeBufferCount& p) {
                device.CopyComputeBufferCount(ComputeBufferID(p.sourceID), ComputeBufferID(p.destID), p.destOffset);
            });
            break;
        case kGfxCmd_SetRandomWriteTargetTexture:
        {
            const int32_t index = in.Get<int32_t>();
            const int32_t texture = in.Get<int32_t>();
            if (!in.failed)
                device.SetRandomWriteTargetTexture(index, TextureID(texture));
            break;
        }
        case kGfxCmd_SetRandomWriteTargetBuffer:
        {
            const int32_t index = in.Get<int32_t>();
            const int32_t buffer = in.Get<int32_t>();
            if (!in.failed)
                device.SetRandomWriteTargetBuffer(index, ComputeBufferID(buffer));
            break;
        }
        case kGfxCmd_ClearRandomWriteTargets: device.ClearRandomWriteTargets(); break;
        case kGfxCmd_CreateComputeBuffer:
        {
            const int32_t buffer = in.Get<int32_t>();
            const uint64_t count = in.Get<uint64_t>();
            const uint64_t stride = in.Get<uint64_t>();
            const int32_t flags = in.Get<int32_t>();
            if (!in.failed)
                device.CreateComputeBuffer(ComputeBufferID(buffer), int(count), int(stride), uint32_t(flags));
            break;
        }
        case kGfxCmd_DestroyComputeBuffer:
            PlayIfRead<int32_t>(in, [&](int32_t v) { device.DestroyComputeBuffer(ComputeBufferID(v)); });
            break;
        case kGfxCmd_DrawNullGeometry:
            PlayIfRead<GfxCmdInt3>(
                in, [&](const GfxCmdInt3& p) { device.DrawNullGeometry(GfxPrimitiveType(p.a), p.b, p.c); });
            break;
        case kGfxCmd_DrawNullGeometryIndirect:
            PlayIfRead<GfxCmdInt3>(in, [&](const GfxCmdInt3& p) {
                device.DrawNullGeometryIndirect(GfxPrimitiveType(p.a), ComputeBufferID(p.b), p.c);
            });
            break;
        case kGfxCmd_CreateComputeProgram:
        {
            ClientComputeProgramCell* cell = WorkerAs<ClientComputeProgramCell>(in.Get<const void*>());
            const uint64_t size = in.Get<uint64_t>();
            if (in.failed || size > uint64_t(INT32_MAX))
            {
                m_ReadFailed = true;
                break;
            }
            m_Scratch.resize(size_t(size));
            stream->ReadStreamingData(m_Scratch.data(), size_t(size), 4, GfxCommandStream::kStreamChunkSize);
            if (cell != nullptr)
                cell->real = device.CreateComputeProgram(m_Scratch.data(), int(size));
            std::vector<uint8_t>().swap(m_Scratch);
            break;
        }
        case kGfxCmd_DestroyComputeProgram:
        {
            ClientComputeProgramCell* cell = WorkerAs<ClientComputeProgramCell>(in.Get<const void*>());
            if (cell != nullptr)
            {
                if (cell->real)
                    device.DestroyComputeProgram(cell->real);
                ZORVO_DELETE(cell, kMemGfxThread);
            }
            break;
        }
        case kGfxCmd_SetComputeProgram:
        {
            const ClientComputeProgramCell* cell = WorkerAs<ClientComputeProgramCell>(in.Get<const void*>());
            if (cell != nullptr)
                device.SetComputeProgram(cell->real);
            break;
        }
        case kGfxCmd_ResolveComputeProgramResources:
        {
            const GfxCmdResolveComputeProgramResources p = in.Get<GfxCmdResolveComputeProgramResources>();
            release();
            if (!in.failed && p.handleCell != nullptr && p.kernel != 0 && p.constantBuffers != 0)
            {
                const ClientComputeProgramCell* cell = static_cast<const ClientComputeProgramCell*>(p.handleCell);
                ComputeProgramReflection& out = *reinterpret_cast<ComputeProgramReflection*>(uintptr_t(p.kernel));
                *reinterpret_cast<uint8_t*>(uintptr_t(p.constantBuffers)) =
                    device.ReflectComputeProgram(cell->real, out) ? 1 : 0;
            }
            std::atomic_thread_fence(std::memory_order_release);
            m_ReplySemaphore.Signal();
            break;
        }
        case kGfxCmd_DispatchComputeProgram:
        {
            const ClientComputeProgramCell* cell = WorkerAs<ClientComputeProgramCell>(in.Get<const void*>());
            const GfxCmdInt3 groups = in.Get<GfxCmdInt3>();
            if (!in.failed && cell != nullptr)
                device.DispatchComputeProgram(cell->real, groups.a, groups.b, groups.c);
            break;
        }
        case kGfxCmd_CreateComputeConstantBuffers:
        case kGfxCmd_DestroyComputeConstantBuffers:
        {
            const int32_t count = in.Get<int32_t>();
            if (in.failed || count < 0 || count > kClientMaxConstantBuffers)
            {
                m_ReadFailed = true;
                break;
            }
            ClientConstantBufferCell* cells[kClientMaxConstantBuffers] = {};
            for (int i = 0; i < count; ++i)
                cells[i] = WorkerAs<ClientConstantBufferCell>(in.Get<const void*>());
            release();
            if (in.failed)
                break;
            ConstantBufferHandle real[kClientMaxConstantBuffers] = {};
            if (id == kGfxCmd_CreateComputeConstantBuffers)
            {
                int sizes[kClientMaxConstantBuffers] = {};
                for (int i = 0; i < count; ++i)
                    sizes[i] = cells[i] ? cells[i]->size : 0;
                device.CreateComputeConstantBuffers(count, sizes, real);
                for (int i = 0; i < count; ++i)
                    if (cells[i])
                        cells[i]->real = real[i];
                break;
            }
            for (int i = 0; i < count; ++i)
                if (cells[i])
                {
                    real[i] = cells[i]->real;
                    ZORVO_DELETE(cells[i], kMemGfxThread);
                }
            device.DestroyComputeConstantBuffers(count, real);
            break;
        }
        case kGfxCmd_UpdateComputeConstantBuffers:
        {
            const int32_t count = in.Get<int32_t>();
            const uint32_t dirtyMask = in.Get<uint32_t>();
            if (in.failed || count < 1 || count > kClientMaxConstantBuffers)
            {
                m_ReadFailed = true;
                break;
            }
            ConstantBufferHandle real[kClientMaxConstantBuffers] = {};
            int sizes[kClientMaxConstantBuffers] = {}, offsets[kClientMaxConstantBuffers] = {},
                bindPoints[kClientMaxConstantBuffers] = {};
            for (int i = 0; i < count; ++i)
            {
                const ClientConstantBufferCell* cell = WorkerAs<ClientConstantBufferCell>(in.Get<const void*>());
                const GfxCmdConstantBufferUpdate u = in.Get<GfxCmdConstantBufferUpdate>();
                real[i] = cell ? cell->real : nullptr;
                sizes[i] = u.size;
                offsets[i] = u.offset;
                bindPoints[i] = u.bindPoint;
            }
            const uint64_t size = in.Get<uint64_t>();
            if (in.failed || size > uint64_t(INT32_MAX))
            {
                m_ReadFailed = true;
                break;
            }
            m_Scratch.resize(size_t(size));
            stream->ReadStreamingData(m_Scratch.data(), size_t(size), 4, GfxCommandStream::kStreamChunkSize);
            device.UpdateComputeConstantBuffers(count, real, dirtyMask, int(size), m_Scratch.data(), sizes, offsets,
                                                bindPoints);
            break;
        }
        case kGfxCmd_UpdateComputeResources:
        {
            const int32_t count = in.Get<int32_t>();
            if (in.failed || !fits(count, sizeof(ComputeResourceBinding)))
            {
                m_ReadFailed = true;
                break;
            }
            const void* records = in.Block(sizeof(ComputeResourceBinding) * size_t(count), 4);
            release();
            if (!in.failed)
                device.UpdateComputeResources(count, static_cast<const ComputeResourceBinding*>(records));
            break;
        }
        case kGfxCmd_SetStereoTarget:
            PlayIfRead<int32_t>(in, [&](int32_t v) { device.SetStereoTarget(v); });
            break;
        case kGfxCmd_VRBeginFrameEvent:
            PlayIfRead<int32_t>(in, [&](int32_t v) { device.VRBeginFrameEvent(v); });
            break;
        case kGfxCmd_VRPostPresentEvent:
            PlayIfRead<int32_t>(in, [&](int32_t v) { device.VRPostPresentEvent(v); });
            break;
        case kGfxCmd_VRPrePresentEvent:
            PlayIfRead<int32_t>(in, [&](int32_t v) { device.VRPrePresentEvent(v); });
            break;
        case kGfxCmd_SetTextureName:
        case kGfxCmd_SetRenderSurfaceName:
        case kGfxCmd_SetIndexBufferName:
        case kGfxCmd_SetVertexBufferName:
        case kGfxCmd_SetGpuProgramName:
        {
            const void* object = nullptr;
            int32_t textureID = 0;
            int64_t nameSize = 0;
            if (id == kGfxCmd_SetTextureName)
            {
                GfxCmdSetTextureName h = in.Get<GfxCmdSetTextureName>();
                textureID = h.textureID;
                nameSize = int64_t(h.nameSize);
            }
            else
            {
                GfxCmdSetObjectName h = in.Get<GfxCmdSetObjectName>();
                object = h.object;
                nameSize = h.nameSize;
            }
            if (in.failed || nameSize < 1 || !fits(nameSize, 1))
            {
                m_ReadFailed = true;
                break;
            }
            const char* text = static_cast<const char*>(in.Block(GfxCommandStream::StringSlotSize(size_t(nameSize - 1)), 4));
            if (in.failed)
                break;
            const std::string name(text, strnlen(text, size_t(nameSize - 1)));
            switch (id)
            {
                case kGfxCmd_SetTextureName: device.SetTextureName(TextureID(textureID), name.c_str()); break;
                case kGfxCmd_SetRenderSurfaceName:
                    if (RenderSurfaceBase* rs = WorkerRealSurface(object))
                        device.SetRenderSurfaceName(rs, name.c_str());
                    break;
                case kGfxCmd_SetIndexBufferName:
                    if (IndexBuffer* b = WorkerRealIndexBuffer(object))
                        device.SetIndexBufferName(b, name.c_str());
                    break;
                case kGfxCmd_SetVertexBufferName:
                    if (VertexBuffer* b = WorkerRealVertexBuffer(object))
                        device.SetVertexBufferName(b, name.c_str());
                    break;
                default: device.SetGpuProgramName(WorkerAs<GpuProgram>(object), name.c_str()); break;
            }
            break;
        }
        case kGfxCmd_SetDisplayTarget:
            PlayIfRead<int32_t>(in, [&](int32_t v) { device.SetDisplayTarget(v); });
            break;
        default:
            // Ids whose writers this client does not have (property blocks, geometry jobs, dynamic
            // batching, compute programs and constant buffers, dynamic-buffer chunk commands).
            return false;
    }
    if (in.failed)
        m_ReadFailed = true;
    return true;
}
