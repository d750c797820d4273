#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/RenderSurfaceHead.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Graphics/BillboardShape.h"
#include "Runtime/Graphics/ComputeProgramReflection.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Graphics/GeometryJobs.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/Graphics/Threaded/ThreadedDisplayList.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CommandRingBuffer.h"
#include "Runtime/Utilities/Log.h"

namespace
{
void ClientLogError(const char* message)
{
    LogMessage(message, 0, __FILE__, __LINE__, kError, 0);
}

template<class Handle>
Handle ClientRealOf(Handle)
{
    return nullptr;
}

IndexBuffer* ClientRealIndexBuffer(IndexBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedIndexBuffer*>(buffer)->real : nullptr;
}

VertexBuffer* ClientRealVertexBuffer(VertexBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedVertexBuffer*>(buffer)->real : nullptr;
}

// The render thread's state behind a state record of the client.
template<class Record, class State>
auto ClientRealState(const State* state)
{
    return state != nullptr ? static_cast<const Record*>(state)->real : nullptr;
}

// Copies a fixed payload block as raw bytes (descriptors and records travel unchanged).
template<class T>
void ClientStoreBlock(void* destination, const T& value)
{
    std::memcpy(destination, &value, sizeof(T));
}
}

// ---------------------------------------------------------------------------------------------------
// Creation

GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, uint32_t flags)
{
    if (flags & kGfxClientNone)
        return CreateRealGfxDevice(renderer);
    if (flags & kGfxClientNoWorker)
        return CreateClientGfxDeviceOver(nullptr, flags);
    GfxDevice* real = CreateRealGfxDevice(renderer);
    if (real == nullptr)
    {
        ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", int(flags & kGfxClientThreaded));
        SetGfxThreadingMode(0);
        return nullptr;
    }
    return CreateClientGfxDeviceOver(real, flags);
}

GfxDeviceClient* CreateClientGfxDeviceOver(GfxDevice* realDevice, uint32_t flags)
{
    const bool threaded = (flags & kGfxClientThreaded) != 0;
    const bool noWorker = (flags & kGfxClientNoWorker) != 0;
    ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    if (realDevice == nullptr && !noWorker)
    {
        SetGfxThreadingMode(0);
        return nullptr;
    }
    SetGfxThreadingMode(threaded ? 1 : 2);
    GfxDeviceClient* client = ZORVO_NEW(GfxDeviceClient, kMemGfxDevice)(threaded, noWorker);
    if (noWorker)
        return client;
    client->GetWorker()->Startup(realDevice, threaded && (flags & kGfxClientDontStartThread) == 0);
    client->AttachRealDevice(realDevice);
    client->AcquireThreadOwnership();
    if (realDevice->IsThreadable())
        static_cast<GfxThreadableDevice*>(realDevice)->OnDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}

GfxDeviceClient::GfxDeviceClient(bool threaded, bool noWorker)
    : GfxDevice(RendererNull), m_Threaded(threaded), m_Serialize(threaded)
{
    for (int i = 0; i < 2; ++i)
        m_Contexts[i].buffer = ZORVO_NEW(CommandRingBuffer, kMemGfxThread)();
    if (threaded)
        m_Contexts[0].buffer->Create(CommandRingBuffer::kModeThreaded, kMainRingSize);
    m_Contexts[1].buffer->Create(CommandRingBuffer::kModeGrowable, 0);
    m_CurrentContext = &m_Contexts[0];
    m_CurrentBuffer = m_Contexts[0].buffer;
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_WorldView.SetIdentity();
    m_CurrentCubeFace = -1;
    if (!noWorker)
        m_Worker = ZORVO_NEW(GfxDeviceWorker, kMemGfxDevice)(4, m_Contexts[0].buffer);
    else
        m_DeviceFlags = 1;
    ClientRenderSurface* color = ZORVO_NEW(ClientRenderSurface, kMemGfxDevice)();
    color->colorSurface = true;
    color->backBuffer = true;
    ClientRenderSurface* depth = ZORVO_NEW(ClientRenderSurface, kMemGfxDevice)();
    depth->backBuffer = true;
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
    m_BoundColor[0] = color;
    m_BoundDepth = depth;
}

GfxDeviceClient::~GfxDeviceClient()
{
    ReleaseDeviceResources();
    if (m_Threaded && m_RealDevice != nullptr && m_Worker != nullptr)
    {
        WriteId(kGfxCmd_Quit);
        SubmitAndWait();
    }
    ZORVO_DELETE(static_cast<ClientRenderSurface*>(m_BackBufferColor), kMemGfxDevice);
    ZORVO_DELETE(static_cast<ClientRenderSurface*>(m_BackBufferDepth), kMemGfxDevice);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    for (auto& entry : m_VertexDeclarations)
        ZORVO_DELETE(entry.second, kMemGfxDevice);
    m_VertexDeclarations.clear();
    m_CurrentBuffer = nullptr;
    ZORVO_DELETE(m_Worker, kMemGfxDevice); // destroys the real device
    m_Worker = nullptr;
    for (RecordingContext& context : m_Contexts)
        ZORVO_DELETE(context.buffer, kMemGfxThread);
}

void GfxDeviceClient::AttachRealDevice(GfxDevice* device)
{
    m_RealDevice = device;
    if (device == nullptr)
        return;
    m_Renderer = device->GetRenderer();
    m_DeviceFlags = device->GetDeviceFlagsWord();
    m_RenderTargetPoolKey = device->GetRenderTargetPoolKey();
    static_cast<ClientRenderSurface*>(m_BackBufferColor)->real = device->GetBackBufferColorSurface();
    static_cast<ClientRenderSurface*>(m_BackBufferDepth)->real = device->GetBackBufferDepthSurface();
    // The real dynamic buffer exists before any command can reach the render thread, so both threads
    // only read the device's pointer to it.
    device->GetDynamicVBO();
}

VertexDeclaration* GfxDeviceClient::RealVertexDeclaration(VertexDeclaration* decl)
{
    return decl != nullptr ? static_cast<ThreadedVertexDeclaration*>(decl)->real : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Recording helpers

template<class T>
void GfxDeviceClient::Write(const T& value)
{
    void* block = m_CurrentBuffer->ReserveWriteBlock(sizeof(T), alignof(T) >= 8 ? 8 : 4);
    ClientStoreBlock(block, value);
}

void GfxDeviceClient::WriteId(GfxCommand id)
{
    uint32_t word = id;
    Write(word);
}

void GfxDeviceClient::WritePointer(const void* pointer)
{
    Write(pointer);
}

template<class Direct, class... Payload>
void GfxDeviceClient::SendOrCall(GfxCommand id, Direct&& direct, const Payload&... payload)
{
    if (m_Serialize)
    {
        WriteId(id);
        (Write(payload), ...);
    }
    else if (m_RealDevice)
        direct(*m_RealDevice);
}

void GfxDeviceClient::WriteBytes(const void* data, size_t size)
{
    if (size == 0)
        return;
    void* block = m_CurrentBuffer->ReserveWriteBlock(GfxCommandStream::Align4(size), 4);
    std::memcpy(block, data, size);
}

void GfxDeviceClient::WriteString(const char* text, size_t length)
{
    char* block = (char*)m_CurrentBuffer->ReserveWriteBlock(GfxCommandStream::StringSlotSize(length), 4);
    if (length > 0)
        std::memcpy(block, text, length);
    block[length] = 0;
}

void GfxDeviceClient::WriteBufferData(const void* data, size_t size, bool byPointer)
{
    if (byPointer)
        WritePointer(data);
    else if (m_RecordingDepth == 0 && m_CurrentBuffer->GetMode() == CommandRingBuffer::kModeThreaded &&
             size > m_CurrentBuffer->GetHalfSize())
    {
        m_CurrentBuffer->SubmitWrites();
        m_CurrentBuffer->WriteStreamingData(data, size, 4, GfxCommandStream::kStreamChunkSize);
    }
    else
    {
        m_CurrentBuffer->SubmitWrites();
        WriteBytes(data, size);
    }
    Submit();
}

void GfxDeviceClient::Submit()
{
    m_CurrentBuffer->SubmitWrites();
}

void GfxDeviceClient::SubmitAndWait()
{
    Submit();
    if (m_Worker == nullptr)
        return;
    if (m_Worker->HasThread())
        m_Worker->WaitForReply();
    else
        m_Worker->PlayUntilReply(); // no render thread: the queue is played here
}

bool GfxDeviceClient::RefuseWhileRecording(const char* operation)
{
    if (m_RecordingDepth == 0)
        return false;
    char message[160];
    std::snprintf(message, sizeof(message), "GfxDevice: %s waits for the render thread and cannot be recorded into a display list",
                  operation);
    ClientLogError(message);
    return true;
}

template<class Record, class Descriptor>
GfxDeviceClient::StateCache<Record, Descriptor>::~StateCache()
{
    for (auto& entry : records)
        ZORVO_DELETE(entry.second, kMemGfxDevice);
}

template<class Record, class Descriptor>
Record* GfxDeviceClient::StateCache<Record, Descriptor>::FindOrInsert(const Descriptor& descriptor, bool& isNew)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&descriptor);
    std::vector<uint8_t> key(bytes, bytes + sizeof(Descriptor));
    auto found = records.find(key);
    if (found != records.end())
    {
        isNew = false;
        return found->second;
    }
    Record* record = ZORVO_NEW(Record, kMemGfxDevice)();
    std::memcpy(&record->sourceState, &descriptor, sizeof(Descriptor));
    records.emplace(std::move(key), record);
    isNew = true;
    return record;
}

RenderSurfaceBase* GfxDeviceClient::RealSurface(RenderSurfaceHandle rs)
{
    return rs != nullptr ? static_cast<ClientRenderSurface*>(rs)->real : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// State

void GfxDeviceClient::InvalidateState()
{
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_WorldView.SetIdentity();
    m_MatrixDirty = 7;
    SendOrCall(kGfxCmd_InvalidateState, [&](GfxDevice& device) { device.InvalidateState(); });
}

void GfxDeviceClient::SetDeviceFlagsWord(uint32_t value)
{
    m_DeviceFlags = value;
    SendOrCall(kGfxCmd_SetDeviceFlagsWord, [&](GfxDevice& device) { device.SetDeviceFlagsWord(value); }, value);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    if (clearFlags & 1)
        for (int i = 0; i < m_BoundColorCount; ++i)
            if (m_BoundColor[i] != nullptr && m_Stats.timing)
                m_BoundColor[i]->surfaceState = kClientSurfaceCleared;
    if ((clearFlags & 6) && m_BoundDepth != nullptr && m_Stats.timing)
        m_BoundDepth->surfaceState = kClientSurfaceCleared;
    if (m_Serialize)
    {
        WriteId(kGfxCmd_Clear);
        GfxCmdClear payload{clearFlags, {color.r, color.g, color.b, color.a}, depth, stencil};
        Write(payload);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->Clear(clearFlags, color, depth, stencil);
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    SendOrCall(kGfxCmd_SetInvertProjectionMatrix, [&](GfxDevice& device) { device.SetInvertProjectionMatrix(invert); },
               uint32_t(invert ? 1 : 0));
}

void GfxDeviceClient::BlendBarrier()
{
    SendOrCall(kGfxCmd_BlendBarrier, [&](GfxDevice& device) { device.BlendBarrier(); });
}

#define ZORVO_CLIENT_CREATE_STATE(Name, Cache, Record, Descriptor, Command)                                       \
    const Device##Name* GfxDeviceClient::Create##Name(const Descriptor& state)                                  \
    {                                                                                                          \
        bool isNew = false;                                                                                    \
        Record* record = Cache.FindOrInsert(state, isNew);                                                     \
        if (!isNew)                                                                                            \
            return record;                                                                                     \
        if (m_Serialize)                                                                                       \
        {                                                                                                      \
            WriteId(Command);                                                                                  \
            WritePointer(record);                                                                              \
            Submit();                                                                                          \
        }                                                                                                      \
        else if (m_RealDevice)                                                                                 \
            record->real = m_RealDevice->Create##Name(state);                                                  \
        return record;                                                                                         \
    }

ZORVO_CLIENT_CREATE_STATE(BlendState, m_BlendStates, ClientBlendState, GfxBlendState, kGfxCmd_CreateBlendState)
ZORVO_CLIENT_CREATE_STATE(DepthState, m_DepthStates, ClientDepthState, GfxDepthState, kGfxCmd_CreateDepthState)
ZORVO_CLIENT_CREATE_STATE(StencilState, m_StencilStates, ClientStencilState, GfxStencilState, kGfxCmd_CreateStencilState)
ZORVO_CLIENT_CREATE_STATE(RasterState, m_RasterStates, ClientRasterState, GfxRasterState, kGfxCmd_CreateRasterState)
#undef ZORVO_CLIENT_CREATE_STATE

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    SendOrCall(kGfxCmd_SetBlendState,
               [&](GfxDevice& device) { device.SetBlendState(ClientRealState<ClientBlendState>(state)); },
               static_cast<const void*>(state));
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    SendOrCall(kGfxCmd_SetRasterState,
               [&](GfxDevice& device) { device.SetRasterState(ClientRealState<ClientRasterState>(state)); },
               static_cast<const void*>(state));
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    SendOrCall(kGfxCmd_SetDepthState,
               [&](GfxDevice& device) { device.SetDepthState(ClientRealState<ClientDepthState>(state)); },
               static_cast<const void*>(state));
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    SendOrCall(kGfxCmd_SetStencilState,
               [&](GfxDevice& device) {
                   device.SetStencilState(ClientRealState<ClientStencilState>(state), stencilRef);
               },
               static_cast<const void*>(state), int32_t(stencilRef));
}

void GfxDeviceClient::SetStencilRefBits(int bits)
{
    m_StencilRefBits = bits;
    m_CurrentContext->stencilRefBits = bits;
}

#define ZORVO_CLIENT_FLAG_SETTER(Name, Command, Store)                                                            \
    void GfxDeviceClient::Name(bool value)                                                                     \
    {                                                                                                          \
        Store = value;                                                                                         \
        if (m_Serialize)                                                                                       \
        {                                                                                                      \
            WriteId(Command);                                                                                  \
            Write(uint32_t(value ? 1 : 0));                                                                    \
        }                                                                                                      \
        else if (m_RealDevice)                                                                                 \
            m_RealDevice->Name(value);                                                                         \
    }

ZORVO_CLIENT_FLAG_SETTER(SetSRGBWrite, kGfxCmd_SetSRGBWrite, m_SRGBWrite)
ZORVO_CLIENT_FLAG_SETTER(SetUserBackfaceMode, kGfxCmd_SetUserBackfaceMode, m_UserBackfaceMode)
ZORVO_CLIENT_FLAG_SETTER(SetWireframe, kGfxCmd_SetWireframe, m_Wireframe)
#undef ZORVO_CLIENT_FLAG_SETTER

void GfxDeviceClient::SetForceCullMode(int cullMode)
{
    m_ForceCullMode = cullMode;
    SendOrCall(kGfxCmd_SetForceCullMode, [&](GfxDevice& device) { device.SetForceCullMode(cullMode); },
               int32_t(cullMode));
}

// ---------------------------------------------------------------------------------------------------
// Matrices

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
    SendOrCall(kGfxCmd_SetWorldMatrix, [&](GfxDevice& device) { device.SetWorldMatrix(matrix); }, matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    m_MatrixDirty |= 3;
    BuiltinParamValues& b = m_BuiltinParamValues;
    b.matrices[BuiltinParamValues::kMatrixView] = matrix;
    MultiplyMatrices4x4(m_DeviceProjection, matrix, b.matrices[BuiltinParamValues::kMatrixViewProj]);
    m_World.SetIdentity();
    SendOrCall(kGfxCmd_SetViewMatrix, [&](GfxDevice& device) { device.SetViewMatrix(matrix); }, matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_MatrixDirty |= 4;
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, gGraphicsCaps.usesOpenGLTextureCoords, m_InvertProjectionMatrix);
    BuiltinParamValues& b = m_BuiltinParamValues;
    b.matrices[BuiltinParamValues::kMatrixProj] = m_DeviceProjection;
    MultiplyMatrices4x4(m_DeviceProjection, m_View, b.matrices[BuiltinParamValues::kMatrixViewProj]);
    SendOrCall(kGfxCmd_SetProjectionMatrix, [&](GfxDevice& device) { device.SetProjectionMatrix(matrix); }, matrix);
}

const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix() const
{
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        m_MatrixDirty &= ~3u;
    }
    return m_WorldView;
}

void GfxDeviceClient::SetLODFade(float fade)
{
    GfxDevice::SetLODFade(fade);
    SendOrCall(kGfxCmd_SetLODFade, [&](GfxDevice& device) { device.SetLODFade(fade); }, fade);
}

void GfxDeviceClient::SetInvertWinding(bool invert)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_SetInvertWinding);
        GfxCmdByteFlagSlot slot{uint8_t(invert ? 1 : 0), {}};
        Write(slot);
    }
    else if (m_RealDevice)
        m_RealDevice->SetInvertWinding(invert);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    SendOrCall(kGfxCmd_SetViewport, [&](GfxDevice& device) { device.SetViewport(rect); }, rect);
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_ScissorRect = rect;
    m_ScissorState = 1;
    SendOrCall(kGfxCmd_SetScissorRect, [&](GfxDevice& device) { device.SetScissorRect(rect); }, rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    SendOrCall(kGfxCmd_DisableScissor, [&](GfxDevice& device) { device.DisableScissor(); });
}

// ---------------------------------------------------------------------------------------------------
// Textures and shaders

void GfxDeviceClient::SetTextures(int stage, int count, const GfxTextureParam* textures)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_SetTextures);
        GfxCmdSetTexturesHeader header{stage, std::max(count, 0)};
        Write(header);
        WriteBytes(textures, sizeof(GfxTextureParam) * size_t(header.count));
    }
    else if (m_RealDevice)
        m_RealDevice->SetTextures(stage, count, textures);
}

void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension dim, int filterMode, int wrapMode,
                                       int anisoLevel, float mipBias, bool hasMipMap, int colorSpace)
{
    if (m_Serialize || RecordsThreadedOps())
    {
        WriteId(kGfxCmd_SetTextureParams);
        GfxCmdSetTextureParams payload{};
        payload.textureID = int32_t(texture);
        payload.dimension = int32_t(dim);
        payload.filterMode = filterMode;
        payload.wrapMode = wrapMode;
        payload.anisoLevel = anisoLevel;
        payload.mipBias = mipBias;
        payload.hasMipMap = hasMipMap ? 1 : 0;
        payload.colorSpace = colorSpace;
        Write(payload);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->SetTextureParams(texture, dim, filterMode, wrapMode, anisoLevel, mipBias, hasMipMap, colorSpace);
}

void GfxDeviceClient::SetShaderPropertyBlock(const MaterialPropertyBlock& block)
{
    if (!m_Serialize)
    {
        if (m_RealDevice)
            m_RealDevice->SetShaderPropertyBlock(block);
        return;
    }
    static_assert(sizeof(MaterialPropertyBlock::Property) == kGfxCmdPropertyBlockEntrySize);
    const uint32_t entryCount = uint32_t(block.GetPropertyCount());
    const uint32_t wordCount = uint32_t(block.GetValueWordCount());
    WriteId(kGfxCmd_SetShaderPropertyBlock);
    Write(GfxCmdPropertyBlockHeader{entryCount, wordCount});
    if (entryCount > 0)
        WriteBytes(block.GetProperties(), size_t(entryCount) * kGfxCmdPropertyBlockEntrySize);
    if (wordCount > 0)
        WriteBytes(block.GetValueWords(), size_t(wordCount) * 4);
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    if (!m_Threaded || m_Worker == nullptr)
        return m_RealDevice ? m_RealDevice->CreateGpuProgram(source, output) : nullptr;
    // The caller needs the program now: always the main queue, also while a list records.
    CommandRingBuffer* saved = m_CurrentBuffer;
    m_CurrentBuffer = m_Contexts[0].buffer;
    GpuProgram* result = nullptr;
    WriteId(kGfxCmd_CreateGpuProgram);
    GfxCmdCreateGpuProgram payload{source.c_str(), &output, &result};
    Write(payload);
    SubmitAndWait();
    m_CurrentBuffer = saved;
    std::atomic_thread_fence(std::memory_order_acquire);
    return result;
}

void GfxDeviceClient::SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                                           const GpuProgramParameters* const params[kShaderStageCount],
                                           const uint8_t* const paramBuffers[kShaderStageCount])
{
    RecordingContext& context = *m_CurrentContext;
    std::memset(context.stageActive, 0, sizeof(context.stageActive));
    GfxCmdSetShaders payload{};
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        GpuProgram* program = programs[stage];
        if (program == nullptr)
            continue;
        payload.programs[stage] = program;
        payload.paramDescriptions[stage] = params[stage];
        payload.paramBufferSizes[stage] =
            params[stage] != nullptr && paramBuffers[stage] != nullptr ? params[stage]->GetValueBufferSize() : 0;
        context.stageActive[stage] = 1;
    }
    context.shadersSet = true;
    if (m_Serialize)
    {
        WriteId(kGfxCmd_SetShadersMainThread);
        Write(payload);
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            const size_t size = size_t(payload.paramBufferSizes[stage]);
            if (size == 0)
                continue;
            uint8_t* block = (uint8_t*)m_CurrentBuffer->ReserveWriteBlock(GfxCommandStream::Align4(size), 4);
            std::memcpy(block, paramBuffers[stage], size);
            if (m_RecordingDepth == 0)
                continue;
            // Values reported while the buffer was prepared become patches at their place in the list.
            const int64_t blockStart = int64_t(block - (const uint8_t*)m_CurrentBuffer->GetBufferData());
            for (const PendingValuePatch& pending : m_PendingPatches)
            {
                if (pending.stage != stage ||
                    uint64_t(pending.patch.destination) + ThreadedDisplayList::PatchValueSize(pending.kind) > size)
                    continue;
                DisplayListPatch patch = pending.patch;
                patch.destination += blockStart;
                context.patches[pending.kind].push_back(patch);
            }
        }
        m_PendingPatches.clear();
        return;
    }
    m_PendingPatches.clear();
    if (m_RealDevice == nullptr)
        return;
    if (m_RealDevice->IsThreadable())
        static_cast<GfxThreadableDevice*>(m_RealDevice)->SetShadersThreadable(programs, params, paramBuffers);
    else
        m_RealDevice->SetShadersMainThread(programs, params, paramBuffers);
}

bool GfxDeviceClient::RecordValuePatch(int stage, int kind, int32_t cachedOffset, int32_t nameId, uint32_t valueOffset,
                                       int32_t extra0, int32_t extra1)
{
    if (m_RecordingDepth == 0 || stage < 0 || stage >= kShaderStageCount || kind < 0 ||
        kind >= kDisplayListPatchKindCount)
        return false;
    PendingValuePatch pending{stage, kind, {}};
    pending.patch.cachedOffset = cachedOffset;
    pending.patch.nameId = nameId;
    pending.patch.destination = int64_t(valueOffset);
    pending.patch.extra[0] = extra0;
    pending.patch.extra[1] = extra1;
    m_PendingPatches.push_back(pending);
    return true;
}

bool GfxDeviceClient::IsShaderActive(int stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_CurrentContext->stageActive[stage] != 0;
}

void GfxDeviceClient::RestoreShaderStageFlags(const uint8_t* stageActive)
{
    std::memcpy(m_CurrentContext->stageActive, stageActive, kShaderStageCount);
}

void GfxDeviceClient::DestroySubProgram(Quillon::SubProgram* subProgram)
{
    if (m_Serialize)
    {
        MarkRecordFailed();
        WriteId(kGfxCmd_DestroySubProgram);
        WritePointer(subProgram);
    }
    else if (m_RealDevice)
        m_RealDevice->DestroySubProgram(subProgram);
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    if (m_RealDevice)
        m_RealDevice->DestroyGpuProgram(program);
}

void GfxDeviceClient::RegisterConstantBuffer(int nameID, int size)
{
    SendOrCall(kGfxCmd_RegisterConstantBuffer, [&](GfxDevice& device) { device.RegisterConstantBuffer(nameID, size); },
               GfxCmdRegisterConstantBuffer{nameID, size});
}

// ---------------------------------------------------------------------------------------------------
// Buffers

IndexBuffer* GfxDeviceClient::CreateIndexBuffer()
{
    ThreadedIndexBuffer* buffer = ZORVO_NEW(ThreadedIndexBuffer, kMemGfxThread)();
    RegisterIndexBuffer(buffer);
    if (m_Serialize)
    {
        WriteId(kGfxCmd_CreateIndexBuffer);
        WritePointer(buffer);
        Submit();
    }
    else if (m_RealDevice)
        buffer->real = m_RealDevice->CreateIndexBuffer();
    return buffer;
}

VertexBuffer* GfxDeviceClient::CreateVertexBuffer()
{
    ThreadedVertexBuffer* buffer = ZORVO_NEW(ThreadedVertexBuffer, kMemGfxThread)();
    RegisterVertexBuffer(buffer);
    if (m_Serialize)
    {
        WriteId(kGfxCmd_CreateVertexBuffer);
        WritePointer(buffer);
        Submit();
    }
    else if (m_RealDevice)
        buffer->real = m_RealDevice->CreateVertexBuffer();
    return buffer;
}

void GfxDeviceClient::CallRealWithUpdateData(bool index, GfxBuffer* buffer, int usageMode, int label, int size,
                                             const void* data, uint32_t flags)
{
    buffer->usageMode = usageMode;
    buffer->size = size;
    if (m_Serialize)
    {
        WriteId(index ? kGfxCmd_UpdateIndexBuffer : kGfxCmd_UpdateVertexBuffer);
        GfxCmdUpdateBuffer payload{buffer, usageMode, label, int64_t(size), int32_t(flags), data != nullptr ? 1u : 0u};
        Write(payload);
        if (data != nullptr)
            WriteBufferData(data, size_t(std::max(size, 0)), (flags & GfxCommandStream::kDataByPointerFlag) != 0);
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    if (index)
        m_RealDevice->UpdateIndexBuffer(static_cast<ThreadedIndexBuffer*>(buffer)->real, usageMode, label, size, data, flags);
    else
        m_RealDevice->UpdateVertexBuffer(static_cast<ThreadedVertexBuffer*>(buffer)->real, usageMode, label, size, data,
                                         flags);
}

void GfxDeviceClient::UpdateIndexBuffer(IndexBuffer* buffer, int usageMode, int label, int size, const void* data,
                                        uint32_t flags)
{
    static_cast<ThreadedIndexBuffer*>(buffer)->label = label;
    CallRealWithUpdateData(true, buffer, usageMode, label, size, data, flags);
}

void GfxDeviceClient::UpdateVertexBuffer(VertexBuffer* buffer, int usageMode, int label, int size, const void* data,
                                         uint32_t flags)
{
    static_cast<ThreadedVertexBuffer*>(buffer)->label = label;
    CallRealWithUpdateData(false, buffer, usageMode, label, size, data, flags);
}

namespace
{
template<class Mirror>
void* ClientBeginStaging(Mirror* mirror, int offset, int size)
{
    int64_t bytes = (offset == 0 && size == 0) ? mirror->size : size;
    if (bytes <= 0)
        return nullptr;
    mirror->staging = (uint8_t*)ZORVO_MALLOC_ALIGNED(kMemGfxThread, size_t(bytes), 32);
    mirror->stagingOffset = offset;
    mirror->stagingSize = bytes;
    return mirror->staging;
}

template<class Mirror>
void ClientEndStaging(Mirror* mirror)
{
    ZORVO_FREE(kMemGfxThread, mirror->staging);
    mirror->staging = nullptr;
    mirror->stagingOffset = 0;
    mirror->stagingSize = 0;
}
}

void* GfxDeviceClient::BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int size)
{
    ThreadedIndexBuffer* mirror = static_cast<ThreadedIndexBuffer*>(buffer);
    if (m_Serialize)
        return ClientBeginStaging(mirror, offset, size);
    return m_RealDevice ? m_RealDevice->BeginIndexBufferWrite(mirror->real, offset, size) : nullptr;
}

void* GfxDeviceClient::BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size)
{
    ThreadedVertexBuffer* mirror = static_cast<ThreadedVertexBuffer*>(buffer);
    if (m_Serialize)
        return ClientBeginStaging(mirror, offset, size);
    return m_RealDevice ? m_RealDevice->BeginVertexBufferWrite(mirror->real, offset, size) : nullptr;
}

void GfxDeviceClient::EndIndexBufferWrite(IndexBuffer* buffer, int bytesWritten)
{
    ThreadedIndexBuffer* mirror = static_cast<ThreadedIndexBuffer*>(buffer);
    if (!m_Serialize || mirror->staging == nullptr)
    {
        if (!m_Serialize && m_RealDevice)
            m_RealDevice->EndIndexBufferWrite(mirror->real, bytesWritten);
        return;
    }
    const int64_t written = std::min<int64_t>(std::max(bytesWritten, 0), mirror->stagingSize);
    if (written > 0)
    {
        WriteId(kGfxCmd_EndIndexBufferWrite);
        Write(GfxCmdEndBufferWrite{mirror, mirror->stagingOffset, written});
        WriteBufferData(mirror->staging, size_t(written), false);
    }
    ClientEndStaging(mirror);
}

void GfxDeviceClient::EndVertexBufferWrite(VertexBuffer* buffer, int bytesWritten)
{
    ThreadedVertexBuffer* mirror = static_cast<ThreadedVertexBuffer*>(buffer);
    if (!m_Serialize || mirror->staging == nullptr)
    {
        if (!m_Serialize && m_RealDevice)
            m_RealDevice->EndVertexBufferWrite(mirror->real, bytesWritten);
        return;
    }
    const int64_t written = std::min<int64_t>(std::max(bytesWritten, 0), mirror->stagingSize);
    if (written > 0)
    {
        WriteId(kGfxCmd_EndVertexBufferWrite);
        Write(GfxCmdEndBufferWrite{mirror, mirror->stagingOffset, written});
        WriteBufferData(mirror->staging, size_t(written), false);
    }
    ClientEndStaging(mirror);
}

void GfxDeviceClient::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    ThreadedIndexBuffer* mirror = static_cast<ThreadedIndexBuffer*>(buffer);
    UnregisterIndexBuffer(mirror);
    if (m_Serialize)
    {
        WriteId(kGfxCmd_DeleteIndexBuffer);
        WritePointer(mirror);
        Submit();
        return;
    }
    if (m_RealDevice && mirror->real)
        m_RealDevice->DeleteIndexBuffer(mirror->real);
    ZORVO_DELETE(mirror, kMemGfxThread);
}

void GfxDeviceClient::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    ThreadedVertexBuffer* mirror = static_cast<ThreadedVertexBuffer*>(buffer);
    UnregisterVertexBuffer(mirror);
    if (m_Serialize)
    {
        WriteId(kGfxCmd_DeleteVertexBuffer);
        WritePointer(mirror);
        Submit();
        return;
    }
    if (m_RealDevice && mirror->real)
        m_RealDevice->DeleteVertexBuffer(mirror->real);
    ZORVO_DELETE(mirror, kMemGfxThread);
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsInfo& layout)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&layout);
    std::vector<uint8_t> key(bytes, bytes + sizeof(layout));
    ThreadedVertexDeclaration*& entry = m_VertexDeclarations[key];
    if (entry == nullptr)
        entry = ZORVO_NEW(ThreadedVertexDeclaration, kMemGfxDevice)();
    if (entry->requested)
        return entry;
    if (m_Threaded)
    {
        // Declarations outlive any display list: always the main queue.
        CommandRingBuffer* saved = m_CurrentBuffer;
        m_CurrentBuffer = m_Contexts[0].buffer;
        WriteId(kGfxCmd_GetVertexDeclaration);
        WritePointer(entry);
        Write(layout);
        Submit();
        m_CurrentBuffer = saved;
    }
    else if (m_RealDevice)
        entry->real = m_RealDevice->GetVertexDeclaration(layout);
    entry->requested = 1;
    return entry;
}

void GfxDeviceClient::DrawBuffers(IndexBuffer* ib, const VertexStreamSource* streams, int streamCount,
                                  const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* decl,
                                  const Quillon::ChannelAssigns& channels)
{
    static_assert(sizeof(Quillon::ChannelAssigns) == sizeof(GfxCmdChannelAssigns), "channel assignments travel whole");
    if (RecordsThreadedOps())
    {
        WriteId(kGfxCmd_DrawBuffers);
        GfxCmdDrawBuffers header{};
        header.indexBuffer = ib;
        header.streamCount = std::max(streamCount, 0);
        header.rangeCount = std::max(rangeCount, 0);
        header.declaration = decl;
        std::memcpy(&header.channels, &channels, sizeof(header.channels));
        Write(header);
        if (header.streamCount > 0)
        {
            void* block = m_CurrentBuffer->ReserveWriteBlock(sizeof(VertexStreamSource) * size_t(header.streamCount), 8);
            std::memcpy(block, streams, sizeof(VertexStreamSource) * size_t(header.streamCount));
        }
        WriteBytes(ranges, sizeof(DrawBuffersRange) * size_t(header.rangeCount));
        Submit();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    VertexStreamSource realStreams[8];
    const int count = std::min(std::max(streamCount, 0), 8);
    for (int i = 0; i < count; ++i)
    {
        realStreams[i] = streams[i];
        realStreams[i].buffer = ClientRealVertexBuffer(streams[i].buffer);
    }
    VertexDeclaration* realDecl = decl ? static_cast<ThreadedVertexDeclaration*>(decl)->real : nullptr;
    m_RealDevice->DrawBuffers(ClientRealIndexBuffer(ib), realStreams, count, ranges, rangeCount, realDecl, channels);
}

// ---------------------------------------------------------------------------------------------------
// Geometry jobs: scheduled where the real buffers are, recorded whenever the client runs threaded
// (also while the main thread holds the device, in order with the draws). Handles come from the
// client's table; the render thread keeps the real device's handle for each.

static_assert(sizeof(GeometryJobData) <= kGfxCmdGeometryJobRecordSize, "job records travel whole");

void GfxDeviceClient::ScheduleGeometryJobs(GeometryJobFunc func, GeometryJobData* jobs, int count)
{
    if (!RecordsThreadedOps())
    {
        GfxDevice::ScheduleGeometryJobs(func, jobs, count);
        return;
    }
    if (jobs == nullptr || count <= 0)
        return;
    WriteId(kGfxCmd_ScheduleGeometryJobs);
    WritePointer(reinterpret_cast<const void*>(func));
    Write(int32_t(count));
    uint8_t* block = (uint8_t*)m_CurrentBuffer->ReserveWriteBlock(size_t(count) * kGfxCmdGeometryJobRecordSize, 8);
    std::memset(block, 0, size_t(count) * kGfxCmdGeometryJobRecordSize);
    for (int i = 0; i < count; ++i)
        std::memcpy(block + size_t(i) * kGfxCmdGeometryJobRecordSize, &jobs[i], sizeof(GeometryJobData));
    Submit();
}

void GfxDeviceClient::ScheduleDynamicGeometryJobs(GeometryJobFunc func, GeometryJobData* jobs, int count,
                                                  GfxPrimitiveType topology, DynamicVBOChunk* outChunk)
{
    if (!RecordsThreadedOps())
    {
        // As the other geometry jobs: the client's job table, the chunk from its (forwarding) buffer.
        GfxDevice::ScheduleDynamicGeometryJobs(func, jobs, count, topology, outChunk);
        return;
    }
    if (jobs == nullptr || count <= 0)
        return;
    // The chunk is made on the render thread; its record is taken from the real buffer now so that
    // the caller's later draw of the chunk names it.
    DynamicVBOChunk chunk;
    if (m_RealDevice != nullptr)
    {
        chunk.record = m_RealDevice->GetDynamicVBO().CreateChunkRecord();
        if (m_RecordingDepth == 0)
            GenericDynamicVBO::SetRecordPending(chunk.record, true);
    }
    if (outChunk != nullptr)
        *outChunk = chunk;
    WriteId(kGfxCmd_ScheduleDynamicGeometryJobs);
    WritePointer(reinterpret_cast<const void*>(func));
    Write(int32_t(count));
    uint8_t* block = (uint8_t*)m_CurrentBuffer->ReserveWriteBlock(size_t(count) * kGfxCmdGeometryJobRecordSize, 8);
    std::memset(block, 0, size_t(count) * kGfxCmdGeometryJobRecordSize);
    for (int i = 0; i < count; ++i)
        std::memcpy(block + size_t(i) * kGfxCmdGeometryJobRecordSize, &jobs[i], sizeof(GeometryJobData));
    Write(int32_t(topology));
    GfxCmdDynamicChunkRecord record{};
    std::memcpy(&record, &chunk, sizeof(record));
    Write(record);
    Submit();
}

void GfxDeviceClient::WaitOnGeometryJob(uint32_t handle)
{
    if (!RecordsThreadedOps())
    {
        GfxDevice::WaitOnGeometryJob(handle);
        return;
    }
    if (!m_GeometryJobs->IsValid(handle))
        return;
    m_GeometryJobs->Free(handle);
    WriteId(kGfxCmd_WaitOnGeometryJob);
    Write(uint32_t(handle & 0xFFFFFFu));
}

void GfxDeviceClient::SyncAllGeometryJobs()
{
    if (!RecordsThreadedOps())
    {
        GfxDevice::SyncAllGeometryJobs();
        return;
    }
    if (m_GeometryJobs != nullptr)
        m_GeometryJobs->FreeAll();
    WriteId(kGfxCmd_SyncAllGeometryJobs);
    Submit();
}

// ---------------------------------------------------------------------------------------------------
// Dynamic batching: the vertices are transformed where the real device is. Mesh, sprite and
// billboard data behind the pointers stays the caller's and must not change until played.

static_assert(sizeof(VertexBufferData) <= sizeof(GfxCmdVertexDataRecord), "the vertex data record travels whole");
static_assert(sizeof(BillboardShape) == kGfxCmdBillboardShapeRecordSize, "billboard shapes travel whole");

void GfxDeviceClient::BeginDynamicBatching(const Quillon::ChannelAssigns& channels, uint32_t availableChannels,
                                           uint32_t stride, VertexDeclaration* decl, int maxVertices, int maxIndices,
                                           GfxPrimitiveType topology)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_BeginDynamicBatching);
        GfxCmdBeginDynamicBatching payload{};
        std::memcpy(&payload.channels, &channels, sizeof(payload.channels));
        payload.availableChannels = availableChannels;
        payload.stride = int32_t(stride);
        payload.declaration = decl;
        payload.maxVertices = uint64_t(int64_t(maxVertices));
        payload.maxIndices = uint64_t(int64_t(maxIndices));
        payload.topology = int32_t(topology);
        Write(payload);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->BeginDynamicBatching(channels, availableChannels, stride,
                                           decl ? static_cast<ThreadedVertexDeclaration*>(decl)->real : nullptr,
                                           maxVertices, maxIndices, topology);
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                       uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_DynamicBatchMesh);
        GfxCmdDynamicBatchMesh payload{};
        std::memcpy(&payload.matrix, &matrix, sizeof(payload.matrix));
        std::memcpy(&payload.vertexData, &vertices, sizeof(vertices));
        payload.firstVertex = firstVertex;
        payload.vertexCount = vertexCount;
        payload.indices = indices;
        payload.indexCount = indexCount;
        payload.flags = flags;
        Write(payload);
        Submit();
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags);
}

void GfxDeviceClient::EndDynamicBatching(int transformType)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_EndDynamicBatching);
        Write(int32_t(transformType));
        Submit();
        return;
    }
    if (m_RealDevice)
        m_RealDevice->EndDynamicBatching(transformType);
}

void GfxDeviceClient::DynamicBatchBillboards(const BillboardShape* shapes, int shapeCount, const uint32_t* instanceWords,
                                             uint64_t wordCount, uint64_t vertexCount, uint64_t indexCount)
{
    if (m_Serialize)
    {
        const int count = shapes != nullptr && shapeCount > 0 ? shapeCount : 0;
        const uint64_t words = instanceWords != nullptr ? wordCount : 0;
        WriteId(kGfxCmd_DynamicBatchBillboards);
        Write(int32_t(count));
        if (count > 0)
        {
            void* block = m_CurrentBuffer->ReserveWriteBlock(size_t(count) * kGfxCmdBillboardShapeRecordSize, 8);
            std::memcpy(block, shapes, size_t(count) * kGfxCmdBillboardShapeRecordSize);
        }
        Write(words);
        WriteBytes(instanceWords, size_t(words) * 4);
        Write(vertexCount);
        Write(indexCount);
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DynamicBatchBillboards(shapes, shapeCount, instanceWords, wordCount, vertexCount, indexCount);
}

void GfxDeviceClient::DynamicBatchSpriteMesh(const Matrix4x4f& matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                                             const uint16_t* indices, uint32_t indexCount, const ColorRGBA32& color)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_DynamicBatchSpriteMesh);
        GfxCmdDynamicBatchSpriteMesh payload{};
        std::memcpy(&payload.matrix, &matrix, sizeof(payload.matrix));
        payload.vertices = vertices;
        payload.vertexCount = vertexCount;
        payload.indices = indices;
        payload.indexCount = indexCount;
        payload.color = color;
        Write(payload);
        Submit();
        return;
    }
    if (m_RealDevice)
        m_RealDevice->DynamicBatchSpriteMesh(matrix, vertices, vertexCount, indices, indexCount, color);
}

// ---------------------------------------------------------------------------------------------------
// Statistics counters and references

#define ZORVO_CLIENT_STATS(Name, Command)                                                                         \
    void GfxDeviceClient::Name(int primitives, int vertices, int batchedDraws)                                 \
    {                                                                                                          \
        if (RecordsThreadedOps())                                                                              \
        {                                                                                                      \
            WriteId(Command);                                                                                  \
            Write(GfxCmdStats{primitives, vertices, batchedDraws});                                            \
            Submit();                                                                                          \
        }                                                                                                      \
        else if (m_RealDevice)                                                                                 \
            m_RealDevice->Name(primitives, vertices, batchedDraws);                                            \
    }
ZORVO_CLIENT_STATS(AddBatchingStats, kGfxCmd_AddBatchingStats)
ZORVO_CLIENT_STATS(AddDrawCallStats, kGfxCmd_AddDrawCallStats)
#undef ZORVO_CLIENT_STATS

void GfxDeviceClient::AddSetPassCallStats()
{
    if (RecordsThreadedOps())
        WriteId(kGfxCmd_AddSetPassCallStats);
    else if (m_RealDevice)
        m_RealDevice->AddSetPassCallStats();
}

void GfxDeviceClient::ReleaseSharedMeshData(ThreadSharedObject* data)
{
    if (m_Threaded)
    {
        WriteId(kGfxCmd_ReleaseSharedMeshData);
        WritePointer(data);
    }
    else if (m_RealDevice)
        m_RealDevice->ReleaseSharedMeshData(data);
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (m_Threaded)
    {
        WriteId(kGfxCmd_ReleaseSharedTextureData);
        WritePointer(data);
    }
    else if (m_RealDevice)
        m_RealDevice->ReleaseSharedTextureData(data);
}

void GfxDeviceClient::ReleaseAsyncCommandArg(GfxDeviceAsyncCommand::Arg* arg)
{
    if (m_Threaded)
    {
        WriteId(kGfxCmd_ReleaseAsyncCommandArg);
        WritePointer(arg);
    }
    else if (m_RealDevice)
        m_RealDevice->ReleaseAsyncCommandArg(arg);
}

// ---------------------------------------------------------------------------------------------------
// Skinning on the GPU

GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    ThreadedGPUSkinPoseBuffer* mirror = ZORVO_NEW(ThreadedGPUSkinPoseBuffer, kMemGfxThread)();
    if (RecordsThreadedOps())
    {
        WriteId(kGfxCmd_CreateGPUSkinPoseBuffer);
        WritePointer(mirror);
        Submit();
    }
    else if (m_RealDevice)
        mirror->real = m_RealDevice->CreateGPUSkinPoseBuffer();
    return mirror;
}

void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poses)
{
    if (poses == nullptr)
        return;
    ThreadedGPUSkinPoseBuffer* mirror = static_cast<ThreadedGPUSkinPoseBuffer*>(poses);
    if (RecordsThreadedOps())
    {
        WriteId(kGfxCmd_DeleteGPUSkinPoseBuffer);
        WritePointer(mirror);
        Submit();
        return;
    }
    if (m_RealDevice && mirror->real)
        m_RealDevice->DeleteGPUSkinPoseBuffer(mirror->real);
    ZORVO_DELETE(mirror, kMemGfxThread);
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poses, const Matrix4x4f* matrices, int boneCount)
{
    ThreadedGPUSkinPoseBuffer* mirror = static_cast<ThreadedGPUSkinPoseBuffer*>(poses);
    mirror->boneCount = std::max(boneCount, 0);
    if (RecordsThreadedOps())
    {
        WriteId(kGfxCmd_UpdateSkinPoseBuffer);
        WritePointer(mirror);
        Write(int32_t(mirror->boneCount));
        WriteBufferData(matrices, sizeof(Matrix4x4f) * size_t(mirror->boneCount), false);
    }
    else if (m_RealDevice && mirror->real)
        m_RealDevice->UpdateSkinPoseBuffer(mirror->real, matrices, boneCount);
}

void GfxDeviceClient::SkinOnGPU(const VertexStreamSource& source, VertexBuffer* skinStream, GPUSkinPoseBuffer* poses,
                                VertexBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channels,
                                bool executeNow)
{
    if (RecordsThreadedOps())
    {
        WriteId(kGfxCmd_SkinOnGPU);
        GfxCmdSkinOnGPU payload{};
        payload.sourceVertexBuffer = source.buffer;
        payload.sourceCompanion = uint64_t(uint32_t(source.stride));
        payload.skinVertexBuffer = skinStream;
        payload.poseBuffer = poses;
        payload.outputVertexBuffer = destination;
        payload.arg0 = vertexCount;
        payload.arg1 = bonesPerVertex;
        payload.arg2 = int32_t(channels);
        payload.flag = executeNow ? 1 : 0;
        Write(payload);
        Submit();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    VertexStreamSource realSource = source;
    realSource.buffer = ClientRealVertexBuffer(source.buffer);
    GPUSkinPoseBuffer* realPoses = poses ? static_cast<ThreadedGPUSkinPoseBuffer*>(poses)->real : nullptr;
    m_RealDevice->SkinOnGPU(realSource, ClientRealVertexBuffer(skinStream), realPoses, ClientRealVertexBuffer(destination),
                            vertexCount, bonesPerVertex, channels, executeNow);
}

// ---------------------------------------------------------------------------------------------------
// Render surfaces

void GfxDeviceClient::SetRenderTargets(const RenderSurfaceSetup& setup)
{
    const int colorCount = std::clamp(setup.colorCount, 0, int(kMaxSupportedRenderTargets));
    if (m_Stats.timing)
    {
        auto stillBound = [&](ClientRenderSurface* rs) {
            for (int i = 0; i < colorCount; ++i)
                if (setup.color[i] == rs)
                    return true;
            return setup.depth == rs;
        };
        for (int i = 0; i < m_BoundColorCount; ++i)
            if (m_BoundColor[i] && !stillBound(m_BoundColor[i]) && m_BoundColor[i]->surfaceState != kClientSurfaceIdle)
                m_BoundColor[i]->surfaceState = kClientSurfaceSwitchedAway;
        if (m_BoundDepth && !stillBound(m_BoundDepth) && m_BoundDepth->surfaceState != kClientSurfaceIdle)
            m_BoundDepth->surfaceState = kClientSurfaceSwitchedAway;
    }
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_BoundColor[i] = i < colorCount ? static_cast<ClientRenderSurface*>(setup.color[i]) : nullptr;
    m_BoundDepth = static_cast<ClientRenderSurface*>(setup.depth);
    m_BoundColorCount = colorCount;
    m_CurrentCubeFace = setup.cubeFace;
    const RenderSurfaceBase* color0 = setup.color[0];
    if (colorCount > 0 && color0 != nullptr && !color0->backBuffer && setup.depth != nullptr &&
        (color0->width != setup.depth->width || color0->height != setup.depth->height))
        ClientLogError("Dimensions of color surface does not match dimensions of depth surface");
    if (m_Serialize)
    {
        WriteId(kGfxCmd_SetRenderTargets);
        Write(setup);
        Submit();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    RenderSurfaceSetup real = setup;
    for (int i = 0; i < colorCount; ++i)
    {
        RenderSurfaceBase* rs = RealSurface(setup.color[i]);
        real.color[i] = rs != nullptr ? rs : m_RealDevice->GetBackBufferColorSurface();
    }
    RenderSurfaceBase* depth = RealSurface(setup.depth);
    real.depth = depth != nullptr ? depth : m_RealDevice->GetBackBufferDepthSurface();
    m_RealDevice->SetRenderTargets(real);
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                              int depth, TextureDimension dim, RenderTextureFormat format,
                                                              uint32_t createFlags)
{
    ClientRenderSurface* rs = ZORVO_NEW(ClientRenderSurface, kMemGfxDevice)();
    SetRenderSurfaceHead(*rs, texture, width, height, samples, createFlags);
    rs->depth = depth;
    rs->dimension = int32_t(dim);
    rs->colorSurface = true;
    if (m_Serialize)
    {
        WriteId(kGfxCmd_CreateRenderColorSurface);
        WritePointer(rs);
        GfxCmdCreateColorSurfaceArgs args{{int32_t(texture), width, height, samples, depth, int32_t(dim), int32_t(format),
                                           int32_t(createFlags)}};
        Write(args);
    }
    else if (m_RealDevice)
        rs->real = m_RealDevice->CreateRenderColorSurface(texture, width, height, samples, depth, dim, format, createFlags);
    return rs;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                              TextureDimension dim, int depthFormat, uint32_t createFlags)
{
    ClientRenderSurface* rs = ZORVO_NEW(ClientRenderSurface, kMemGfxDevice)();
    SetRenderSurfaceHead(*rs, texture, width, height, samples, createFlags);
    rs->dimension = int32_t(dim);
    rs->depthFormat = depthFormat;
    if (m_Serialize)
    {
        WriteId(kGfxCmd_CreateRenderDepthSurface);
        WritePointer(rs);
        GfxCmdCreateDepthSurfaceArgs args{{int32_t(texture), width, height, samples, int32_t(dim), depthFormat,
                                           int32_t(createFlags)}};
        Write(args);
    }
    else if (m_RealDevice)
        rs->real = m_RealDevice->CreateRenderDepthSurface(texture, width, height, samples, dim, depthFormat, createFlags);
    return rs;
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& rs)
{
    if (rs == nullptr)
        return;
    ClientRenderSurface* client = static_cast<ClientRenderSurface*>(rs);
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        if (m_BoundColor[i] == client)
            m_BoundColor[i] = nullptr;
    if (m_BoundDepth == client)
        m_BoundDepth = nullptr;
    if (m_Serialize)
    {
        WriteId(kGfxCmd_DestroyRenderSurface);
        WritePointer(client);
    }
    else
    {
        if (m_RealDevice && client->real)
            m_RealDevice->DestroyRenderSurface(client->real);
        ZORVO_DELETE(client, kMemGfxDevice);
    }
    rs = nullptr;
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    SendOrCall(kGfxCmd_ResolveColorSurface,
               [&](GfxDevice& device) { device.ResolveColorSurface(RealSurface(src), RealSurface(dst)); },
               static_cast<const void*>(src), static_cast<const void*>(dst));
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    SendOrCall(kGfxCmd_ResolveDepthIntoTexture,
               [&](GfxDevice& device) { device.ResolveDepthIntoTexture(RealSurface(color), RealSurface(depth)); },
               GfxCmdResolveDepthIntoTexture{color, depth});
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& rs)
{
    if (rs == nullptr)
        return;
    ClientRenderSurface* client = static_cast<ClientRenderSurface*>(rs);
    client->surfaceState = kClientSurfaceIdle;
    if (m_Serialize)
    {
        WriteId(kGfxCmd_DiscardContents);
        WritePointer(client);
    }
    else if (m_RealDevice && client->real)
        m_RealDevice->DiscardContents(client->real);
}

void GfxDeviceClient::SetSurfaceStates(int32_t state, bool colorOnly, bool depthOnly)
{
    if (state != kClientSurfaceIdle && !m_Stats.timing)
        return;
    if (!depthOnly)
        for (int i = 0; i < m_BoundColorCount; ++i)
            if (m_BoundColor[i])
                m_BoundColor[i]->surfaceState = state;
    if (!colorOnly && m_BoundDepth)
        m_BoundDepth->surfaceState = state;
}

void GfxDeviceClient::IgnoreNextUnresolveOnCurrentRenderTarget()
{
    SetSurfaceStates(kClientSurfaceIdle, false, false);
}

void GfxDeviceClient::IgnoreNextUnresolveOnRS(RenderSurfaceHandle rs)
{
    if (rs != nullptr)
        static_cast<ClientRenderSurface*>(rs)->surfaceState = kClientSurfaceIdle;
}

void GfxDeviceClient::BeforeDrawCall()
{
    SetSurfaceStates(kClientSurfaceDrawn, false, false);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_BoundColor[index] : nullptr;
}

int GfxDeviceClient::GetCurrentTargetWidth() const
{
    const ClientRenderSurface* rs = m_BoundColor[0];
    if (rs == nullptr)
        return 0;
    if (rs->width != 0)
        return rs->width;
    return rs->real != nullptr ? rs->real->width : 0;
}

int GfxDeviceClient::GetCurrentTargetHeight() const
{
    const ClientRenderSurface* rs = m_BoundColor[0];
    if (rs == nullptr)
        return 0;
    if (rs->height != 0)
        return rs->height;
    return rs->real != nullptr ? rs->real->height : 0;
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    ClientRenderSurface* rs = ZORVO_NEW(ClientRenderSurface, kMemGfxDevice)();
    rs->colorSurface = colorSurface;
    if (m_Serialize)
    {
        WriteId(kGfxCmd_AllocRenderSurface);
        WritePointer(rs);
        Write(GfxCmdByteFlagSlot{uint8_t(colorSurface ? 1 : 0), {}});
    }
    else if (m_RealDevice)
        rs->real = m_RealDevice->AllocRenderSurface(colorSurface);
    return rs;
}

void GfxDeviceClient::AliasRenderSurface(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    ClientRenderSurface* d = static_cast<ClientRenderSurface*>(dst);
    const ClientRenderSurface* s = static_cast<const ClientRenderSurface*>(src);
    RenderSurfaceBase* keep = d->real;
    *d = *s;
    d->real = keep;
    SendOrCall(kGfxCmd_AliasRenderSurface, [&](GfxDevice& device) { device.AliasRenderSurface(d->real, s->real); },
               static_cast<const void*>(dst), static_cast<const void*>(src));
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* rs)
{
    if (rs == nullptr)
        return;
    ClientRenderSurface* client = static_cast<ClientRenderSurface*>(rs);
    if (m_Serialize)
    {
        WriteId(kGfxCmd_DeallocRenderSurface);
        WritePointer(client);
        return;
    }
    if (m_RealDevice && client->real)
        m_RealDevice->DeallocRenderSurface(client->real);
    ZORVO_DELETE(client, kMemGfxDevice);
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int width, int height, int colorFormat, int depthFormat) const
{
    return m_RealDevice ? m_RealDevice->IsRenderTargetSizeSupported(width, height, colorFormat, depthFormat)
                        : GfxDevice::IsRenderTargetSizeSupported(width, height, colorFormat, depthFormat);
}

void GfxDeviceClient::SetRenderSurfaceFlags(RenderSurfaceHandle rs, uint32_t flags, uint32_t keepMask)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_SetRenderSurfaceFlags);
        Write(GfxCmdSetRenderSurfaceFlags{rs, flags, keepMask});
    }
    else if (m_RealDevice && RealSurface(rs))
        m_RealDevice->SetRenderSurfaceFlags(RealSurface(rs), flags, keepMask);
}

// ---------------------------------------------------------------------------------------------------
// Textures

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dim)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_RegisterNativeTexture);
        GfxCmdRegisterNativeTexture payload{};
        payload.textureID = int32_t(texture);
        payload.nativeHandle = int64_t(nativeTexture);
        payload.dimension = int32_t(dim);
        Write(payload);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->RegisterNativeTexture(texture, nativeTexture, dim);
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_UnregisterNativeTexture);
        Write(int32_t(texture));
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->UnregisterNativeTexture(texture);
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                                      int height, int format, int mipCount, uint32_t uploadFlags, int usageMode,
                                      int colorSpace)
{
    if (m_Serialize || RecordsThreadedOps())
    {
        MarkRecordFailed();
        WriteId(kGfxCmd_UploadTexture2D);
        Write(GfxCmdUploadTexture2D{int32_t(texture), int32_t(dim), dataSize, width, height, format, mipCount,
                                    int32_t(uploadFlags), usageMode, colorSpace});
        WriteBufferData(data, size_t(std::max(dataSize, 0)),
                        (uploadFlags & GfxCommandStream::kDataByPointerFlag) != 0 && m_RecordingDepth == 0);
    }
    else if (m_RealDevice)
        m_RealDevice->UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags, usageMode,
                                      colorSpace);
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                             int y, int width, int height, int format, int colorSpace)
{
    if (m_Serialize || RecordsThreadedOps())
    {
        MarkRecordFailed();
        WriteId(kGfxCmd_UploadTextureSubData2D);
        Write(GfxCmdUploadTextureSubData2D{int32_t(texture), dataSize, mipLevel, x, y, width, height, format, colorSpace});
        WriteBufferData(data, size_t(std::max(dataSize, 0)), false);
    }
    else if (m_RealDevice)
        m_RealDevice->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                        int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    if (m_Serialize || RecordsThreadedOps())
    {
        MarkRecordFailed();
        WriteId(kGfxCmd_UploadTextureCube);
        Write(GfxCmdUploadTextureCube{int32_t(texture), dataSize, faceDataSize, size, format, mipCount,
                                      int32_t(uploadFlags), colorSpace});
        WriteBufferData(data, size_t(std::max(dataSize, 0)),
                        (uploadFlags & GfxCommandStream::kDataByPointerFlag) != 0 && m_RecordingDepth == 0);
    }
    else if (m_RealDevice)
        m_RealDevice->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                                        colorSpace);
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                      int depth, int format, int mipCount, uint32_t uploadFlags)
{
    if (m_Serialize || RecordsThreadedOps())
    {
        MarkRecordFailed();
        WriteId(kGfxCmd_UploadTexture3D);
        Write(GfxCmdUploadTexture3D{int32_t(texture), dataSize, width, height, depth, format, mipCount,
                                    int32_t(uploadFlags)});
        WriteBufferData(data, size_t(std::max(dataSize, 0)),
                        (uploadFlags & GfxCommandStream::kDataByPointerFlag) != 0 && m_RecordingDepth == 0);
    }
    else if (m_RealDevice)
        m_RealDevice->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    SendOrCall(kGfxCmd_DeleteTexture, [&](GfxDevice& device) { device.DeleteTexture(texture); }, int32_t(texture));
}

void GfxDeviceClient::CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount,
                                          int colorSpace, int& tileWidth, int& tileHeight)
{
    tileWidth = 1;
    tileHeight = 1;
    if (m_Serialize)
    {
        if (RefuseWhileRecording("CreateSparseTexture"))
            return;
        int32_t result[2] = {1, 1};
        WriteId(kGfxCmd_CreateSparseTexture);
        Write(GfxCmdCreateSparseTexture{{int32_t(texture), width, height, format, mipCount, colorSpace}, result});
        SubmitAndWait();
        std::atomic_thread_fence(std::memory_order_acquire);
        tileWidth = result[0];
        tileHeight = result[1];
    }
    else if (m_RealDevice)
        m_RealDevice->CreateSparseTexture(texture, width, height, format, mipCount, colorSpace, tileWidth, tileHeight);
}

void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
                                              int size, int rowPitch)
{
    if (m_Serialize)
    {
        MarkRecordFailed();
        WriteId(kGfxCmd_UploadSparseTextureTile);
        Write(GfxCmdUploadSparseTextureTile{int32_t(texture), tileX, tileY, mip, data != nullptr ? size : 0, rowPitch});
        if (data != nullptr && size > 0)
            WriteBufferData(data, size_t(size), false);
    }
    else if (m_RealDevice)
        m_RealDevice->UploadSparseTextureTile(texture, tileX, tileY, mip, data, size, rowPitch);
}

// ---------------------------------------------------------------------------------------------------
// Frames, presents and waiting calls

bool GfxDeviceClient::ResetsStatsAfterRendering() const
{
    return m_Threaded || (m_RealDevice && m_RealDevice->ResetsStatsAfterRendering());
}

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (m_Serialize)
    {
        if (m_PresentPending && m_Worker != nullptr && m_Worker->HasThread())
            m_Worker->WaitForPresent();
        m_PresentPending = false;
        WriteId(kGfxCmd_BeginFrame);
    }
    else if (m_RealDevice)
        m_RealDevice->BeginFrame();
    if (m_RealDevice)
        m_RenderTargetPoolKey = m_RealDevice->GetRenderTargetPoolKey();
}

void GfxDeviceClient::EndFrame()
{
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    SendOrCall(kGfxCmd_EndFrame, [&](GfxDevice& device) { device.EndFrame(); });
}

void GfxDeviceClient::PresentFrame(void* presentArgument)
{
    static_cast<ClientRenderSurface*>(m_BackBufferColor)->surfaceState = kClientSurfaceIdle;
    static_cast<ClientRenderSurface*>(m_BackBufferDepth)->surfaceState = kClientSurfaceIdle;
    if (!m_Serialize)
    {
        if (m_RealDevice)
            m_RealDevice->PresentFrame(presentArgument);
        return;
    }
    const bool wasPending = m_PresentPending;
    // A list's present is played whenever the list is; only the main queue paces frames.
    if (m_RecordingDepth == 0)
    {
        m_PresentPending = true;
        ++m_PresentCount;
    }
    WriteId(kGfxCmd_PresentFrame);
    GfxCmdPresentFrame header{};
    header.signalPresented = (!wasPending && m_RecordingDepth == 0) ? 1 : 0;
    header.hasArgument = presentArgument != nullptr ? 1 : 0;
    header.presentedFrameCount = m_PresentCount;
    Write(header);
    if (presentArgument != nullptr)
        WriteBytes(presentArgument, sizeof(GfxCmdPresentArgument));
    Submit();
}

void GfxDeviceClient::FinishDynamicVBOFrame()
{
    if (HasDynamicVBO())
        GetDynamicVBO().NewFrame();
    if (RecordsThreadedOps())
    {
        WriteId(kGfxCmd_FinishDynamicVBOFrame);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->FinishDynamicVBOFrame();
}

bool GfxDeviceClient::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    RenderSurfaceSetup setup;
    setup.color[0] = m_BackBufferColor;
    setup.depth = m_BackBufferDepth;
    setup.colorCount = 1;
    SetRenderTargets(setup);
    RenderTexture::ReleaseAll();
    const bool wasInFrame = m_InsideFrame;
    if (wasInFrame)
        EndFrame();
    AcquireThreadOwnership();
    const bool usable = m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    if (wasInFrame && usable)
    {
        BeginFrame();
        return true;
    }
    return usable;
}

void GfxDeviceClient::FinishRendering()
{
    if (m_Serialize)
    {
        if (RefuseWhileRecording("FinishRendering"))
            return;
        WriteId(kGfxCmd_FinishRendering);
        SubmitAndWait();
    }
    else if (m_RealDevice)
        m_RealDevice->FinishRendering();
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    // Fences number the main queue: never part of a display list.
    CommandRingBuffer* saved = m_CurrentBuffer;
    m_CurrentBuffer = m_Contexts[0].buffer;
    WriteId(kGfxCmd_InsertCPUFence);
    Submit();
    m_CurrentBuffer = saved;
    return ++m_FenceCounter;
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    return m_Threaded ? m_FenceCounter + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded || m_Worker == nullptr)
        return;
    if (int32_t(fence - m_FenceCounter) > 0)
    {
        ClientLogError("CPU fence is invalid or very old!");
        return;
    }
    m_Worker->WaitOnCPUFence(fence);
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_OwnershipNesting++ != 0)
        return;
    CommandRingBuffer* saved = m_CurrentBuffer;
    m_CurrentBuffer = m_Contexts[0].buffer;
    WriteId(kGfxCmd_AcquireThreadOwnership);
    SubmitAndWait();
    m_CurrentBuffer = saved;
    if (m_RealDevice)
        m_RealDevice->AcquireThreadOwnership();
    SetRenderThreadToCurrent();
    m_Serialize = m_RecordingDepth > 0;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_OwnershipNesting <= 0 || --m_OwnershipNesting != 0)
        return;
    if (m_RealDevice)
        m_RealDevice->ReleaseThreadOwnership();
    m_Serialize = true;
    CommandRingBuffer* saved = m_CurrentBuffer;
    m_CurrentBuffer = m_Contexts[0].buffer;
    WriteId(kGfxCmd_ReleaseThreadOwnership);
    SubmitAndWait();
    m_CurrentBuffer = saved;
}

// ---------------------------------------------------------------------------------------------------
// Immediate mode

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_ImmediateVertex);
        Write(GfxCmdVector3{x, y, z});
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->ImmediateVertex(x, y, z);
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    SendOrCall(kGfxCmd_ImmediateNormal, [&](GfxDevice& device) { device.ImmediateNormal(x, y, z); },
               GfxCmdVector3{x, y, z});
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    SendOrCall(kGfxCmd_ImmediateColor, [&](GfxDevice& device) { device.ImmediateColor(r, g, b, a); },
               GfxCmdColor{r, g, b, a});
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    SendOrCall(kGfxCmd_ImmediateTexCoordAll, [&](GfxDevice& device) { device.ImmediateTexCoordAll(x, y, z); },
               GfxCmdVector3{x, y, z});
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    SendOrCall(kGfxCmd_ImmediateTexCoord, [&](GfxDevice& device) { device.ImmediateTexCoord(unit, x, y, z); },
               GfxCmdImmediateTexCoord{unit, x, y, z});
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type, const Quillon::ChannelAssigns* channels)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_ImmediateBegin);
        Write(uint32_t(type));
        Write(uint32_t(channels != nullptr ? 1 : 0));
        if (channels != nullptr)
            WriteBytes(channels, sizeof(GfxCmdChannelAssigns));
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->ImmediateBegin(type, channels);
}

void GfxDeviceClient::ImmediateEnd()
{
    BeforeDrawCall();
    if (m_Serialize)
    {
        WriteId(kGfxCmd_ImmediateEnd);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->ImmediateEnd();
}

bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (!m_Serialize)
        return m_RealDevice && m_RealDevice->CaptureScreenshot(left, bottom, width, height, rgba32);
    if (RefuseWhileRecording("CaptureScreenshot"))
        return false;
    bool result = false;
    WriteId(kGfxCmd_CaptureScreenshot);
    Write(GfxCmdCaptureScreenshot{left, bottom, width, height, rgba32, &result});
    SubmitAndWait();
    std::atomic_thread_fence(std::memory_order_acquire);
    return result;
}

bool GfxDeviceClient::ReadbackImage(ImageDescriptor& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    if (!m_Serialize)
        return m_RealDevice && m_RealDevice->ReadbackImage(image, left, bottom, width, height, destX, destY);
    if (RefuseWhileRecording("ReadbackImage"))
        return false;
    bool result = false;
    WriteId(kGfxCmd_ReadbackImage);
    Write(GfxCmdReadbackImage{&image, left, bottom, width, height, destX, destY, &result});
    SubmitAndWait();
    std::atomic_thread_fence(std::memory_order_acquire);
    return result;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                            int height)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_GrabIntoRenderTexture);
        Write(GfxCmdGrabIntoRenderTexture{color, depth, x, y, width, height});
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->GrabIntoRenderTexture(RealSurface(color), RealSurface(depth), x, y, width, height);
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    if (m_Serialize)
    {
        if (RefuseWhileRecording("SetActiveContext"))
            return;
        WriteId(kGfxCmd_SetActiveContext);
        WritePointer(context);
        SubmitAndWait();
    }
    else if (m_RealDevice)
        m_RealDevice->SetActiveContext(context);
}

// ---------------------------------------------------------------------------------------------------
// Statistics

#define ZORVO_CLIENT_STATS_OP(Name, Command, Local)                                                               \
    void GfxDeviceClient::Name()                                                                               \
    {                                                                                                          \
        Local;                                                                                                 \
        if (m_Serialize)                                                                                       \
            WriteId(Command);                                                                                  \
        else if (m_RealDevice)                                                                                 \
            m_RealDevice->Name();                                                                              \
    }

ZORVO_CLIENT_STATS_OP(ResetFrameStats, kGfxCmd_ResetFrameStats, m_Stats.ResetFrame())
ZORVO_CLIENT_STATS_OP(SaveStats, kGfxCmd_SaveStats, m_SavedStats.CopyFrameFieldsFrom(m_Stats))
ZORVO_CLIENT_STATS_OP(RestoreStats, kGfxCmd_RestoreStats, m_Stats.CopyFrameFieldsFrom(m_SavedStats))
#undef ZORVO_CLIENT_STATS_OP

void GfxDeviceClient::BeginFrameStats()
{
    static_cast<ClientRenderSurface*>(m_BackBufferColor)->surfaceState = kClientSurfaceIdle;
    static_cast<ClientRenderSurface*>(m_BackBufferDepth)->surfaceState = kClientSurfaceIdle;
    GfxDevice::BeginFrameStats();
    m_WriterWaitAtFrameStart = m_CurrentBuffer->GetWriterWaitTime();
    SendOrCall(kGfxCmd_BeginFrameStats, [&](GfxDevice& device) { device.BeginFrameStats(); });
}

void GfxDeviceClient::EndFrameStats()
{
    GfxDevice::EndFrameStats();
    if (m_Serialize)
    {
        // Time spent waiting for ring space is the render thread's, not the frame's.
        const double waited = m_CurrentBuffer->GetWriterWaitTime() - m_WriterWaitAtFrameStart;
        m_Stats.clientFrameTime = std::max(0.0f, m_Stats.clientFrameTime - float(waited));
        WriteId(kGfxCmd_EndFrameStats);
    }
    else if (m_RealDevice)
        m_RealDevice->EndFrameStats();
}

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
    {
        if (m_RealDevice)
            m_Stats.CopyFrameFieldsFrom(m_RealDevice->GetFrameStats());
        return;
    }
    if (m_Worker != nullptr)
    {
        GfxDeviceStats published;
        m_Worker->GetFrameStatistics(published);
        m_Stats.CopyFrameFieldsFrom(published);
    }
    WriteId(kGfxCmd_SynchronizeStats);
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    SendOrCall(kGfxCmd_SetGlobalDepthBias, [&](GfxDevice& device) { device.SetGlobalDepthBias(bias, slopeBias); },
               GfxCmdDepthBias{bias, slopeBias});
}

// ---------------------------------------------------------------------------------------------------
// Names

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Serialize)
    {
        if (m_RealDevice)
            m_RealDevice->SetTextureName(texture, name);
        return;
    }
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    WriteId(kGfxCmd_SetTextureName);
    Write(GfxCmdSetTextureName{int32_t(texture), uint32_t(length + 1)});
    WriteString(name, length);
}

void GfxDeviceClient::WriteObjectName(GfxCommand id, const void* object, const char* name)
{
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    WriteId(id);
    GfxCmdSetObjectName header{};
    header.object = object;
    header.nameSize = int32_t(length + 1);
    Write(header);
    WriteString(name, length);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name)
{
    if (m_Serialize)
        WriteObjectName(kGfxCmd_SetRenderSurfaceName, rs, name);
    else if (m_RealDevice)
        m_RealDevice->SetRenderSurfaceName(RealSurface(rs), name);
}

void GfxDeviceClient::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    if (m_Serialize)
        WriteObjectName(kGfxCmd_SetIndexBufferName, buffer, name);
    else if (m_RealDevice)
        m_RealDevice->SetIndexBufferName(ClientRealIndexBuffer(buffer), name);
}

void GfxDeviceClient::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    if (m_Serialize)
        WriteObjectName(kGfxCmd_SetVertexBufferName, buffer, name);
    else if (m_RealDevice)
        m_RealDevice->SetVertexBufferName(ClientRealVertexBuffer(buffer), name);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (m_Serialize)
        WriteObjectName(kGfxCmd_SetGpuProgramName, program, name);
    else if (m_RealDevice)
        m_RealDevice->SetGpuProgramName(program, name);
}

// ---------------------------------------------------------------------------------------------------
// Everything else

void GfxDeviceClient::FlushCommands()
{
    m_CurrentBuffer->WakeReader();
}

int GfxDeviceClient::GetDefaultRTFormat() const
{
    return m_RealDevice ? m_RealDevice->GetDefaultRTFormat() : GfxDevice::GetDefaultRTFormat();
}

int GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    return m_RealDevice ? m_RealDevice->GetDefaultHDRRTFormat() : GfxDevice::GetDefaultHDRRTFormat();
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    if (m_RealDevice == nullptr)
        return nullptr;
    AcquireThreadOwnership();
    void* result = m_RealDevice->GetNativeGfxDevice();
    ReleaseThreadOwnership();
    return result;
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    if (m_RealDevice == nullptr)
        return 0;
    AcquireThreadOwnership();
    intptr_t result = m_RealDevice->GetNativeTexturePointer(texture);
    ReleaseThreadOwnership();
    return result;
}

void GfxDeviceClient::IssuePluginEvent(int eventID)
{
    SendOrCall(kGfxCmd_IssuePluginEvent, [&](GfxDevice& device) { device.IssuePluginEvent(eventID); },
               int32_t(eventID));
}

void GfxDeviceClient::IssuePluginEventAndCallback(void (*callback)(int), int eventID)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_IssuePluginEventAndCallback);
        Write(callback);
        Write(int32_t(eventID));
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->IssuePluginEventAndCallback(callback, eventID);
}

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID buffer, const void* data, int size)
{
    if (m_Serialize)
    {
        MarkRecordFailed();
        WriteId(kGfxCmd_SetComputeBufferData);
        Write(int32_t(buffer));
        const uint64_t bytes = uint64_t(std::max(size, 0));
        Write(bytes);
        m_CurrentBuffer->WriteStreamingData(data, size_t(bytes), 4, GfxCommandStream::kStreamChunkSize);
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->SetComputeBufferData(buffer, data, size);
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID buffer, void* dest, int size)
{
    if (m_Serialize)
    {
        if (RefuseWhileRecording("GetComputeBufferData"))
            return;
        WriteId(kGfxCmd_GetComputeBufferData);
        Write(int32_t(buffer));
        Write(uint64_t(std::max(size, 0)));
        WritePointer(dest);
        SubmitAndWait();
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    else if (m_RealDevice)
        m_RealDevice->GetComputeBufferData(buffer, dest, size);
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID dest, int destOffset)
{
    SendOrCall(kGfxCmd_CopyComputeBufferCount,
               [&](GfxDevice& device) { device.CopyComputeBufferCount(source, dest, destOffset); },
               GfxCmdCopyComputeBufferCount{int32_t(source), int32_t(dest), destOffset});
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    m_RandomWriteActive = true;
    SendOrCall(kGfxCmd_SetRandomWriteTargetTexture,
               [&](GfxDevice& device) { device.SetRandomWriteTargetTexture(index, texture); },
               int32_t(index), int32_t(texture));
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    m_RandomWriteActive = true;
    SendOrCall(kGfxCmd_SetRandomWriteTargetBuffer,
               [&](GfxDevice& device) { device.SetRandomWriteTargetBuffer(index, buffer); },
               int32_t(index), int32_t(buffer));
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteActive = false;
    SendOrCall(kGfxCmd_ClearRandomWriteTargets, [&](GfxDevice& device) { device.ClearRandomWriteTargets(); });
}

bool GfxDeviceClient::HasActiveRandomWriteTarget() const
{
    return gGraphicsCaps.hasComputeShaders && m_RandomWriteActive;
}

void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags)
{
    SendOrCall(kGfxCmd_CreateComputeBuffer,
               [&](GfxDevice& device) { device.CreateComputeBuffer(id, count, stride, flags); },
               int32_t(id), uint64_t(int64_t(count)), uint64_t(int64_t(stride)), int32_t(flags));
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID id)
{
    if (id == 0)
        return;
    SendOrCall(kGfxCmd_DestroyComputeBuffer, [&](GfxDevice& device) { device.DestroyComputeBuffer(id); }, int32_t(id));
}

namespace
{
ClientComputeProgramCell* ClientProgramCell(ComputeProgramHandle handle)
{
    return reinterpret_cast<ClientComputeProgramCell*>(handle);
}

ClientConstantBufferCell* ClientBufferCell(ConstantBufferHandle handle)
{
    return reinterpret_cast<ClientConstantBufferCell*>(handle);
}
}

ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const uint8_t* code, int size)
{
    ClientComputeProgramCell* cell = ZORVO_NEW(ClientComputeProgramCell, kMemGfxThread)();
    if (m_Serialize)
    {
        MarkRecordFailed();
        WriteId(kGfxCmd_CreateComputeProgram);
        WritePointer(cell);
        const uint64_t bytes = uint64_t(std::max(size, 0));
        Write(bytes);
        m_CurrentBuffer->WriteStreamingData(code, size_t(bytes), 4, GfxCommandStream::kStreamChunkSize);
        Submit();
    }
    else if (m_RealDevice)
        cell->real = m_RealDevice->CreateComputeProgram(code, size);
    return reinterpret_cast<ComputeProgramHandle>(cell);
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& program)
{
    ClientComputeProgramCell* cell = ClientProgramCell(program);
    if (cell == nullptr)
        return;
    if (m_Serialize)
    {
        WriteId(kGfxCmd_DestroyComputeProgram);
        WritePointer(cell);
    }
    else
    {
        if (m_RealDevice && cell->real)
            m_RealDevice->DestroyComputeProgram(cell->real);
        ZORVO_DELETE(cell, kMemGfxThread);
    }
    program = nullptr;
}

void GfxDeviceClient::SetComputeProgram(ComputeProgramHandle program)
{
    ClientComputeProgramCell* cell = ClientProgramCell(program);
    if (cell == nullptr)
        return;
    SendOrCall(kGfxCmd_SetComputeProgram, [&](GfxDevice& device) { device.SetComputeProgram(cell->real); },
               static_cast<const void*>(cell));
}

void GfxDeviceClient::UpdateComputeUniform(ComputeProgramHandle program, const ComputeUniformParam& param, int byteSize,
                                           const void* data)
{
    ClientComputeProgramCell* cell = ClientProgramCell(program);
    if (cell == nullptr)
        return;
    const int size = data != nullptr && byteSize > 0 ? byteSize : 0;
    if (m_Serialize)
    {
        WriteId(kGfxCmd_UpdateComputeUniform);
        WritePointer(cell);
        Write(GfxCmdComputeUniform{param.type, param.location, param.arraySize, param.rows, param.columns, int32_t(size)});
        WriteBytes(data, size_t(size));
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->UpdateComputeUniform(cell->real, param, byteSize, data);
}

bool GfxDeviceClient::ReflectComputeProgram(ComputeProgramHandle program, ComputeProgramReflection& out)
{
    ClientComputeProgramCell* cell = ClientProgramCell(program);
    if (cell == nullptr)
        return false;
    if (!m_Serialize)
        return m_RealDevice != nullptr && m_RealDevice->ReflectComputeProgram(cell->real, out);
    if (RefuseWhileRecording("ResolveComputeProgramResources"))
        return false;
    // The render thread fills the caller's record and the result byte; the wait orders the reads.
    uint8_t result = 0;
    WriteId(kGfxCmd_ResolveComputeProgramResources);
    GfxCmdResolveComputeProgramResources payload{};
    payload.handleCell = cell;
    payload.kernel = uint64_t(reinterpret_cast<uintptr_t>(&out));
    payload.constantBuffers = uint64_t(reinterpret_cast<uintptr_t>(&result));
    Write(payload);
    SubmitAndWait();
    std::atomic_thread_fence(std::memory_order_acquire);
    return result != 0;
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z)
{
    ClientComputeProgramCell* cell = ClientProgramCell(program);
    if (cell == nullptr)
        return;
    SendOrCall(kGfxCmd_DispatchComputeProgram,
               [&](GfxDevice& device) { device.DispatchComputeProgram(cell->real, x, y, z); },
               static_cast<const void*>(cell), GfxCmdInt3{x, y, z});
}

void GfxDeviceClient::CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out)
{
    count = std::clamp(count, 0, kClientMaxConstantBuffers);
    ClientConstantBufferCell* cells[kClientMaxConstantBuffers] = {};
    for (int i = 0; i < count; ++i)
    {
        cells[i] = ZORVO_NEW(ClientConstantBufferCell, kMemGfxThread)();
        cells[i]->size = sizes[i];
        out[i] = reinterpret_cast<ConstantBufferHandle>(cells[i]);
    }
    if (m_Serialize)
    {
        WriteId(kGfxCmd_CreateComputeConstantBuffers);
        Write(int32_t(count));
        for (int i = 0; i < count; ++i)
            WritePointer(cells[i]);
        return;
    }
    if (m_RealDevice == nullptr || count == 0)
        return;
    ConstantBufferHandle real[kClientMaxConstantBuffers] = {};
    m_RealDevice->CreateComputeConstantBuffers(count, sizes, real);
    for (int i = 0; i < count; ++i)
        cells[i]->real = real[i];
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers)
{
    count = std::clamp(count, 0, kClientMaxConstantBuffers);
    if (m_Serialize)
    {
        WriteId(kGfxCmd_DestroyComputeConstantBuffers);
        Write(int32_t(count));
        for (int i = 0; i < count; ++i)
            WritePointer(buffers[i]);
    }
    else
    {
        ConstantBufferHandle real[kClientMaxConstantBuffers] = {};
        for (int i = 0; i < count; ++i)
            if (ClientConstantBufferCell* cell = ClientBufferCell(buffers[i]))
            {
                real[i] = cell->real;
                ZORVO_DELETE(cell, kMemGfxThread);
            }
        if (m_RealDevice && count > 0)
            m_RealDevice->DestroyComputeConstantBuffers(count, real);
    }
    for (int i = 0; i < count; ++i)
        buffers[i] = nullptr;
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                                   int dataSize, const uint8_t* data, const int* sizes, const int* offsets,
                                                   const int* bindPoints)
{
    count = std::clamp(count, 0, kClientMaxConstantBuffers);
    if (count == 0)
        return;
    if (m_Serialize)
    {
        WriteId(kGfxCmd_UpdateComputeConstantBuffers);
        Write(int32_t(count));
        Write(dirtyMask);
        for (int i = 0; i < count; ++i)
        {
            WritePointer(buffers[i]);
            Write(GfxCmdConstantBufferUpdate{sizes[i], offsets[i], bindPoints[i]});
        }
        const uint64_t bytes = uint64_t(std::max(dataSize, 0));
        Write(bytes);
        m_CurrentBuffer->WriteStreamingData(data, size_t(bytes), 4, GfxCommandStream::kStreamChunkSize);
        Submit();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    ConstantBufferHandle real[kClientMaxConstantBuffers] = {};
    for (int i = 0; i < count; ++i)
        real[i] = buffers[i] ? ClientBufferCell(buffers[i])->real : nullptr;
    m_RealDevice->UpdateComputeConstantBuffers(count, real, dirtyMask, dataSize, data, sizes, offsets, bindPoints);
}

void GfxDeviceClient::UpdateComputeResources(int count, const ComputeResourceBinding* resources)
{
    count = std::max(count, 0);
    if (m_Serialize)
    {
        // This system binds compute resources as one list of bindings: its count, then the records.
        WriteId(kGfxCmd_UpdateComputeResources);
        Write(int32_t(count));
        WriteBytes(resources, sizeof(ComputeResourceBinding) * size_t(count));
    }
    else if (m_RealDevice)
        m_RealDevice->UpdateComputeResources(count, resources);
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    SendOrCall(kGfxCmd_DrawNullGeometry,
               [&](GfxDevice& device) { device.DrawNullGeometry(topology, vertexCount, instanceCount); },
               GfxCmdInt3{int32_t(topology), vertexCount, instanceCount});
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, int offset)
{
    SendOrCall(kGfxCmd_DrawNullGeometryIndirect,
               [&](GfxDevice& device) { device.DrawNullGeometryIndirect(topology, buffer, offset); },
               GfxCmdInt3{int32_t(topology), int32_t(buffer), offset});
}

#define ZORVO_CLIENT_INT_OP(Name, Command)                                                                        \
    void GfxDeviceClient::Name(int value)                                                                      \
    {                                                                                                          \
        if (m_Serialize)                                                                                       \
        {                                                                                                      \
            WriteId(Command);                                                                                  \
            Write(int32_t(value));                                                                             \
        }                                                                                                      \
        else if (m_RealDevice)                                                                                 \
            m_RealDevice->Name(value);                                                                         \
    }
ZORVO_CLIENT_INT_OP(SetStereoTarget, kGfxCmd_SetStereoTarget)
ZORVO_CLIENT_INT_OP(VRBeginFrameEvent, kGfxCmd_VRBeginFrameEvent)
ZORVO_CLIENT_INT_OP(VRPostPresentEvent, kGfxCmd_VRPostPresentEvent)
ZORVO_CLIENT_INT_OP(VRPrePresentEvent, kGfxCmd_VRPrePresentEvent)
#undef ZORVO_CLIENT_INT_OP

bool GfxDeviceClient::IsOwnedByMainThread() const
{
    return m_RealDevice == nullptr || m_RealDevice->IsOwnedByMainThread();
}

bool GfxDeviceClient::SetDisplayTarget(int display)
{
    if (m_Serialize)
    {
        WriteId(kGfxCmd_SetDisplayTarget);
        Write(int32_t(display));
        Submit();
    }
    else if (m_RealDevice)
        m_RealDevice->SetDisplayTarget(display);
    return true;
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    return ZORVO_NEW(ThreadedDynamicVBO, kMemGfxDevice)(*this);
}

// ---------------------------------------------------------------------------------------------------
// Display lists

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth > 0)
    {
        ClientLogError("GfxDevice: a display list is already being recorded; nested recording is refused");
        return false;
    }
    RecordingContext* previous = m_CurrentContext;
    ++m_RecordingDepth;
    m_IsRecording = true;
    RecordingContext& list = m_Contexts[1];
    std::memcpy(list.stageActive, previous->stageActive, sizeof(list.stageActive));
    list.shadersSet = false;
    list.stencilRefBits = 0;
    list.recordFailed = false;
    for (std::vector<DisplayListPatch>& patches : list.patches)
        patches.clear();
    m_PendingPatches.clear();
    list.buffer->Create(CommandRingBuffer::kModeGrowable, 0);
    m_CurrentContext = &list;
    m_CurrentBuffer = list.buffer;
    m_Serialize = true;
    return true;
}

bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList, const Quillon::PropertySheet* sheet)
{
    if (outList != nullptr)
        *outList = nullptr;
    if (m_RecordingDepth == 0)
        return false;
    RecordingContext& list = m_Contexts[1];
    WriteId(kGfxCmd_EndOfDisplayList);
    const bool failed = list.recordFailed;
    ThreadedDisplayList* displayList =
        ZORVO_NEW(ThreadedDisplayList, kMemGfxDevice)(list.buffer->GetBufferData(), list.buffer->GetWritePosition(),
                                                       list.patches, sheet, list.shadersSet, list.stageActive,
                                                       list.stencilRefBits);
    list.recordFailed = false;
    list.shadersSet = false;
    std::memset(list.stageActive, 0, sizeof(list.stageActive));
    list.stencilRefBits = 0;
    for (std::vector<DisplayListPatch>& patches : list.patches)
        patches.clear();
    m_PendingPatches.clear();
    list.buffer->Create(CommandRingBuffer::kModeGrowable, 0);
    --m_RecordingDepth;
    m_IsRecording = m_RecordingDepth > 0;
    m_Serialize = m_RecordingDepth > 0 || (m_Threaded && m_OwnershipNesting == 0);
    m_CurrentContext = &m_Contexts[0];
    m_CurrentBuffer = m_Contexts[0].buffer;
    displayList->Call(*this, sheet);
    if (failed)
    {
        displayList->Release();
        return false;
    }
    if (outList != nullptr)
        *outList = displayList;
    else
        displayList->Release();
    return true;
}

void GfxDeviceClient::WriteCallDisplayList(ThreadedDisplayList* list, const Quillon::PropertySheet* sheet)
{
    list->AddRef();
    WriteId(kGfxCmd_CallDisplayList);
    WritePointer(list);
    // The current value of every patch, kind by kind; the render thread copies them into the list.
    for (int kind = 0; kind < kDisplayListPatchKindCount; ++kind)
    {
        const std::vector<DisplayListPatch>& patches = list->GetPatches(kind);
        if (patches.empty())
            continue;
        const size_t valueSize = ThreadedDisplayList::PatchValueSize(kind);
        uint8_t* values = (uint8_t*)m_CurrentBuffer->ReserveWriteBlock(patches.size() * valueSize, 4);
        for (size_t i = 0; i < patches.size(); ++i)
            list->GetPatchValue(kind, patches[i], sheet, values + i * valueSize);
    }
    Submit();
}
