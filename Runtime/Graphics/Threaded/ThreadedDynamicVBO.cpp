#include "Runtime/Graphics/Threaded/ThreadedDynamicVBO.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/Threaded/GfxCommands.h"
#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Threads/CommandRingBuffer.h"

DynamicVBO* ThreadedDynamicVBO::Real() const
{
    GfxDevice* real = m_Client.GetRealDevice();
    return real != nullptr ? &real->GetDynamicVBO() : nullptr;
}

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                                  DynamicVBOChunk* handle)
{
    if (!m_Client.IsSerializing())
    {
        DynamicVBO* real = Real();
        if (real == nullptr)
        {
            handle->vertices = nullptr;
            handle->indices = nullptr;
            return false;
        }
        m_LastChunkValid = real->GetChunk(stride, vertexCount, indexCount, topology, handle);
        return m_LastChunkValid;
    }
    // A chunk taken before and never released gives its record up, else it would be kept forever.
    if (m_CurrentPending)
        GenericDynamicVBO::SetRecordPending(m_Current, false);
    m_Current = nullptr;
    m_CurrentPending = false;
    m_Stride = int32_t(stride);
    m_Topology = int32_t(topology);
    const uint64_t vertexBytes = uint64_t(vertexCount) * stride;
    bool memory = vertexBytes <= uint64_t(GenericDynamicVBO::kMaxChunkBytes) &&
                  uint64_t(indexCount) * 2 <= uint64_t(GenericDynamicVBO::kMaxChunkBytes);
    if (memory)
    {
        m_VertexData.resize(size_t(vertexBytes));
        m_IndexData.resize(indexCount);
    }
    handle->vertices = memory && vertexBytes != 0 ? m_VertexData.data() : nullptr;
    handle->indices = memory && indexCount != 0 ? m_IndexData.data() : nullptr;
    // The record comes from the real buffer now; it is kept for the render thread until that fills it.
    DynamicVBO* real = Real();
    handle->record = real != nullptr ? real->CreateChunkRecord() : nullptr;
    // A display list names the record only to pair its release with its draws (each play takes
    // records of its own), so then it is not kept.
    m_Current = handle->record;
    if (handle->record != nullptr && !m_Client.IsRecordingList())
    {
        GenericDynamicVBO::SetRecordPending(handle->record, true);
        m_CurrentPending = true;
    }
    m_Valid = memory && handle->record != nullptr;
    m_LastChunkValid = m_Valid;
    return m_Valid;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunk& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    if (!m_Client.IsSerializing())
    {
        if (DynamicVBO* real = Real())
            real->ReleaseChunk(handle, actualVertices, actualIndices);
        return;
    }
    const bool wasValid = m_Valid;
    m_Valid = false;
    m_LastRecord = handle.record;
    // Only the chunk taken last is released; another handle (released twice, or stale) is not
    // shipped and its record, which may be gone, is not touched.
    const bool current = handle.record != nullptr && handle.record == m_Current;
    const bool pending = current && m_CurrentPending;
    m_Current = nullptr;
    m_CurrentPending = false;
    // Counts beyond what GetChunk handed out would read past the gathered data.
    const uint32_t vertexLimit = m_Stride > 0 ? uint32_t(m_VertexData.size() / size_t(m_Stride)) : 0;
    m_VertexCount = int32_t(std::min(actualVertices, vertexLimit));
    m_IndexCount = int32_t(std::min<uint64_t>(actualIndices, m_IndexData.size()));
    const bool indexed = handle.indices != nullptr && !m_IndexData.empty();
    bool ship = wasValid && current && m_VertexCount != 0;
    if (m_VertexCount == 0)
        m_Drawable = false;
    else if (indexed)
    {
        m_Drawable = m_IndexCount != 0;
        ship = ship && m_IndexCount != 0;
    }
    else
        m_Drawable = true;
    m_Drawable = m_Drawable && ship;
    if (!ship)
    {
        // Nothing goes to the render thread: the record is given up.
        if (pending)
            GenericDynamicVBO::SetRecordPending(handle.record, false);
        m_VertexData.clear();
        m_IndexData.clear();
        return;
    }
    CommandRingBuffer& out = m_Client.GetCommandBuffer();
    const int32_t indexCount = indexed ? m_IndexCount : 0;
    m_Client.WriteCommandId(kGfxCmd_DynamicVBOReleaseChunk);
    GfxCmdDynamicVBOReleaseChunk header{m_Stride, m_VertexCount, indexCount, m_Topology, handle.record};
    std::memcpy(out.ReserveWriteBlock(sizeof(header), 8), &header, sizeof(header));
    out.WriteStreamingData(m_VertexData.data(), size_t(m_VertexCount) * size_t(m_Stride), 4,
                           GfxCommandStream::kStreamChunkSize);
    if (indexCount != 0)
        out.WriteStreamingData(m_IndexData.data(), size_t(indexCount) * 2, 4, GfxCommandStream::kStreamChunkSize);
    out.SubmitWrites();
    m_VertexData.clear();
    m_IndexData.clear();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunk& handle, const Quillon::ChannelAssigns& channels,
                                   VertexDeclaration* decl, uint32_t strideOverride, uint32_t firstVertex,
                                   uint32_t vertexCountOverride, uint32_t firstIndexByte, uint32_t indexCountOverride)
{
    if (!m_Client.IsSerializing())
    {
        if (DynamicVBO* real = Real())
            real->DrawChunk(handle, channels, m_Client.RealVertexDeclaration(decl), strideOverride, firstVertex,
                            vertexCountOverride, firstIndexByte, indexCountOverride);
        return;
    }
    // A chunk released here draws by what was released; any other chunk (one filled by geometry jobs
    // and released on the render thread) draws by its record's counts there.
    const bool releasedHere = handle.record == m_LastRecord;
    if (releasedHere && !m_Drawable)
        return;
    if (handle.record == nullptr)
        return;
    m_Client.BeforeDrawCall();
    GfxCmdDynamicVBODrawChunk record{};
    static_assert(sizeof(Quillon::ChannelAssigns) == sizeof(record.channels));
    std::memcpy(&record.channels, &channels, sizeof(record.channels));
    record.declaration = decl;
    std::memcpy(&record.chunk, &handle, sizeof(record.chunk));
    record.strideOverride = int32_t(strideOverride);
    record.firstVertex = int32_t(firstVertex);
    record.vertexCount = int32_t(vertexCountOverride != 0 || !releasedHere ? vertexCountOverride : uint32_t(m_VertexCount));
    record.firstIndexByte = int32_t(firstIndexByte);
    record.indexCount = int32_t(indexCountOverride != 0 || !releasedHere ? indexCountOverride : uint32_t(m_IndexCount));
    CommandRingBuffer& out = m_Client.GetCommandBuffer();
    m_Client.WriteCommandId(kGfxCmd_DynamicVBODrawChunk);
    std::memcpy(out.ReserveWriteBlock(sizeof(record), 8), &record, sizeof(record));
    out.SubmitWrites();
}
