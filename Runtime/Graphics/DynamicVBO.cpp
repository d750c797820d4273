#include "Runtime/Graphics/DynamicVBO.h"

#include <mutex>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Shared by every generic dynamic buffer: the frame counter and the list of chunk records.
std::mutex gRecordLock;
DynamicVBOChunkRecord* gRecords = nullptr;
int gLiveRecords = 0;
uint32_t gFrame = 0;

void FreeRecordsLocked(bool all)
{
    DynamicVBOChunkRecord** link = &gRecords;
    while (*link != nullptr)
    {
        DynamicVBOChunkRecord* r = *link;
        // Records stamped in an earlier frame are done with; a record that never got memory
        // (stamp still 0xFFFFFFFF) recorded nothing and is done with too, so none outlive a frame.
        if (all || (!r->pending && (r->frameStamp <= gFrame || r->frameStamp == 0xFFFFFFFFu)))
        {
            *link = r->next;
            ZORVO_DELETE(r, kMemGfxDevice);
            --gLiveRecords;
        }
        else
            link = &r->next;
    }
}
}

bool DynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                          DynamicVBOChunk* handle)
{
    if (handle->record == nullptr)
        handle->record = CreateChunkRecord();
    if (handle->record == nullptr)
    {
        handle->vertices = nullptr;
        handle->indices = nullptr;
        return false;
    }
    DynamicVBOChunkRecord& r = *handle->record;
    r.stride = int32_t(stride);
    r.topology = topology;
    r.indexed = indexCount != 0;
    r.vertexCount = int32_t(vertexCount);
    r.indexCount = int32_t(indexCount);

    bool ok = true;
    int64_t indexBytes = int64_t(indexCount) * 2;
    handle->vertices = nullptr;
    handle->indices = nullptr;
    if (topology == kPrimitiveQuads && !HasNativeQuads() && indexBytes != 0)
    {
        m_QuadIndices.resize(indexCount);
        handle->indices = m_QuadIndices.data();
        indexBytes = 0;
    }
    const int64_t vertexBytes = int64_t(vertexCount) * stride;
    if (vertexBytes != 0)
    {
        handle->vertices = GetChunkVertices(vertexBytes, *handle);
        ok = handle->vertices != nullptr;
    }
    if (ok && indexBytes != 0)
    {
        handle->indices = static_cast<uint16_t*>(GetChunkIndices(indexBytes, *handle));
        ok = handle->indices != nullptr;
    }
    if (ok)
    {
        m_LastChunkValid = true;
        return true;
    }
    FinishChunk(*handle, 0, 0);
    handle->vertices = nullptr;
    handle->indices = nullptr;
    m_LastChunkValid = false;
    return false;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunk& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    if (handle.record == nullptr)
        return;
    DynamicVBOChunkRecord& r = *handle.record;
    r.vertexCount = int32_t(actualVertices);
    r.indexCount = int32_t(actualIndices);
    if (r.topology == kPrimitiveQuads && !HasNativeQuads())
    {
        const uint32_t n = r.indexed ? actualIndices : actualVertices;
        const uint32_t quads = n / 4;
        uint16_t* out = quads != 0 ? static_cast<uint16_t*>(GetChunkIndices(int64_t(quads) * 12, handle)) : nullptr;
        if (out != nullptr)
        {
            for (uint32_t q = 0; q < quads; ++q)
            {
                uint16_t a, b, c, d;
                if (r.indexed)
                {
                    a = m_QuadIndices[q * 4];
                    b = m_QuadIndices[q * 4 + 1];
                    c = m_QuadIndices[q * 4 + 2];
                    d = m_QuadIndices[q * 4 + 3];
                }
                else
                {
                    a = uint16_t(q * 4);
                    b = uint16_t(q * 4 + 1);
                    c = uint16_t(q * 4 + 2);
                    d = uint16_t(q * 4 + 3);
                }
                uint16_t* o = out + q * 6;
                o[0] = a; o[1] = b; o[2] = c;
                o[3] = a; o[4] = c; o[5] = d;
            }
        }
        r.indexCount = out != nullptr ? int32_t(quads * 6) : 0;
        r.topology = kPrimitiveTriangles;
        r.indexed = true;
        m_QuadIndices.clear();
    }
    FinishChunk(handle, uint32_t(r.vertexCount), uint32_t(r.indexCount));
}

void DynamicVBO::DrawChunk(const DynamicVBOChunk& handle, const Quillon::ChannelAssigns& channels, VertexDeclaration* decl,
                           uint32_t strideOverride, uint32_t firstVertex, uint32_t vertexCountOverride,
                           uint32_t firstIndexByte, uint32_t indexCountOverride)
{
    if (handle.record == nullptr)
        return;
    const DynamicVBOChunkRecord& r = *handle.record;
    if (r.vertexCount == 0 || (r.indexed && r.indexCount == 0))
        return;
    DrawBuffersRange range;
    range.topology = r.topology;
    range.vertexCount = int32_t(vertexCountOverride != 0 ? vertexCountOverride : uint32_t(r.vertexCount));
    if (r.indexed)
    {
        range.firstIndexByte = int32_t(firstIndexByte);
        range.indexCount = int32_t(indexCountOverride != 0 ? indexCountOverride : uint32_t(r.indexCount));
        range.baseVertex = int32_t(firstVertex);
    }
    else
        range.firstVertex = int32_t(firstVertex);
    DrawChunkRange(handle, channels, decl, range, strideOverride != 0 ? strideOverride : uint32_t(r.stride));
}

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int mode, uint32_t minVertexSize, uint32_t minIndexSize)
    : m_Device(device), m_Mode(mode), m_MinVertexSize(minVertexSize), m_MinIndexSize(minIndexSize)
{
    m_VertexBuffers.reserve(8);
    m_IndexBuffers.reserve(8);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (VertexBuffer* vb : m_VertexBuffers)
        m_Device.DeleteVertexBuffer(vb);
    for (IndexBuffer* ib : m_IndexBuffers)
        m_Device.DeleteIndexBuffer(ib);
    std::lock_guard<std::mutex> lock(gRecordLock);
    FreeRecordsLocked(true);
}

bool GenericDynamicVBO::HasNativeQuads() const
{
    // None of the devices of this program draws quads natively.
    return false;
}

bool GenericDynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                                 DynamicVBOChunk* handle)
{
    if (!DynamicVBO::GetChunk(stride, vertexCount, indexCount, topology, handle))
    {
        SetRecordPending(handle->record, false);
        return false;
    }
    std::lock_guard<std::mutex> lock(gRecordLock);
    handle->record->frameStamp = gFrame;
    handle->record->pending = false;
    return true;
}

void GenericDynamicVBO::SetRecordPending(DynamicVBOChunkRecord* record, bool pending)
{
    if (record == nullptr)
        return;
    std::lock_guard<std::mutex> lock(gRecordLock);
    record->pending = pending;
}

void GenericDynamicVBO::NewFrame()
{
    std::lock_guard<std::mutex> lock(gRecordLock);
    FreeRecordsLocked(false);
    if (m_Mode == 2)
    {
        if (m_CurrentVertexBuffer != -1)
            m_CurrentVertexBuffer = 0;
        if (m_CurrentIndexBuffer != -1)
            m_CurrentIndexBuffer = 0;
    }
    else
    {
        // Every chunk takes the next buffer, so the next frame starts again with buffer 0.
        m_CurrentVertexBuffer = -1;
        m_CurrentIndexBuffer = -1;
    }
    m_VertexWriteOffset = 0;
    m_IndexWriteOffset = 0;
    gFrame = gFrame == 0xFFFFFFFEu ? 0 : gFrame + 1;
}

DynamicVBOChunkRecord* GenericDynamicVBO::CreateChunkRecord()
{
    std::lock_guard<std::mutex> lock(gRecordLock);
    DynamicVBOChunkRecord* r = ZORVO_NEW(DynamicVBOChunkRecord, kMemGfxDevice)();
    r->next = gRecords;
    gRecords = r;
    ++gLiveRecords;
    return r;
}

int GenericDynamicVBO::GetLiveRecordCount()
{
    std::lock_guard<std::mutex> lock(gRecordLock);
    return gLiveRecords;
}

uint32_t GenericDynamicVBO::GetFrameCounter()
{
    std::lock_guard<std::mutex> lock(gRecordLock);
    return gFrame;
}

template<class Buffer>
Buffer* GenericDynamicVBO::ChooseBuffer(std::vector<Buffer*>& buffers, int64_t& current, int64_t& offset, int64_t bytes,
                                        uint32_t minSize, int stride)
{
    if (bytes <= 0 || bytes > kMaxChunkBytes)
        return nullptr;
    if (m_Mode != 2)
    {
        ++current;
        offset = 0;
    }
    else if (current < 0)
    {
        current = 0;
        offset = 0;
    }
    else
    {
        if (stride != 0)
            offset = (offset + stride - 1) / stride * stride;
        if (current < int64_t(buffers.size()) && offset + bytes >= buffers[size_t(current)]->size)
        {
            ++current;
            offset = 0;
        }
    }
    if (current >= int64_t(buffers.size()))
    {
        Buffer* created = nullptr;
        if constexpr (std::is_same_v<Buffer, VertexBuffer>)
            created = m_Device.CreateVertexBuffer();
        else
            created = m_Device.CreateIndexBuffer();
        if (created == nullptr)
            return nullptr;
        buffers.push_back(created);
        current = int64_t(buffers.size()) - 1;
    }
    Buffer* buffer = buffers[size_t(current)];
    const int64_t wanted = std::max<int64_t>(bytes, minSize);
    int64_t newSize = 0;
    if (m_Mode == 2)
    {
        if (buffer->size < wanted)
        {
            newSize = 1;
            while (newSize < wanted)
                newSize <<= 1;
        }
    }
    else if (wanted != buffer->size)
        newSize = wanted;
    if (newSize != 0 && newSize <= kMaxChunkBytes)
    {
        if constexpr (std::is_same_v<Buffer, VertexBuffer>)
            m_Device.UpdateVertexBuffer(buffer, m_Mode, 1, int(newSize), nullptr, 0);
        else
            m_Device.UpdateIndexBuffer(buffer, m_Mode, 1, int(newSize), nullptr, 0);
    }
    if (buffer->size < wanted)
        return nullptr;
    return buffer;
}

void* GenericDynamicVBO::GetChunkVertices(int64_t bytes, DynamicVBOChunk& handle)
{
    VertexBuffer* vb = ChooseBuffer(m_VertexBuffers, m_CurrentVertexBuffer, m_VertexWriteOffset, bytes, m_MinVertexSize,
                                    handle.record->stride);
    if (vb == nullptr)
        return nullptr;
    handle.record->vertexBuffer = vb;
    return m_Device.BeginVertexBufferWrite(vb, int(m_VertexWriteOffset), int(bytes));
}

void* GenericDynamicVBO::GetChunkIndices(int64_t bytes, DynamicVBOChunk& handle)
{
    IndexBuffer* ib = ChooseBuffer(m_IndexBuffers, m_CurrentIndexBuffer, m_IndexWriteOffset, bytes, m_MinIndexSize, 0);
    if (ib == nullptr)
        return nullptr;
    handle.record->indexBuffer = ib;
    return m_Device.BeginIndexBufferWrite(ib, int(m_IndexWriteOffset), int(bytes));
}

void GenericDynamicVBO::FinishChunk(DynamicVBOChunk& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunkRecord& r = *handle.record;
    r.vertexByteOffset = m_VertexWriteOffset;
    m_VertexWriteOffset += int64_t(vertexCount) * r.stride;
    r.indexByteOffset = m_IndexWriteOffset;
    m_IndexWriteOffset += int64_t(indexCount) * 2;
    if (r.vertexBuffer != nullptr)
        m_Device.EndVertexBufferWrite(r.vertexBuffer, int(int64_t(vertexCount) * r.stride));
    if (r.indexBuffer != nullptr)
        m_Device.EndIndexBufferWrite(r.indexBuffer, int(indexCount) * 2);
}

void GenericDynamicVBO::DrawChunkRange(const DynamicVBOChunk& handle, const Quillon::ChannelAssigns& channels,
                                       VertexDeclaration* decl, const DrawBuffersRange& rangeIn, uint32_t stride)
{
    const DynamicVBOChunkRecord& r = *handle.record;
    if (stride == 0 || r.vertexBuffer == nullptr)
        return;
    VertexStreamSource stream;
    stream.buffer = r.vertexBuffer;
    stream.stride = int32_t(stride);
    DrawBuffersRange range = rangeIn;
    // The chunk's first vertex is its byte offset over the stride; the range counts from there.
    const int32_t chunkFirstVertex = int32_t(r.vertexByteOffset / stride);
    IndexBuffer* ib = r.indexed ? r.indexBuffer : nullptr;
    if (ib != nullptr)
    {
        range.firstIndexByte += int32_t(r.indexByteOffset);
        range.baseVertex = chunkFirstVertex + range.baseVertex;
    }
    else
        range.firstVertex = chunkFirstVertex + range.firstVertex;
    m_Device.DrawBuffers(ib, &stream, 1, &range, 1, decl, channels);
}
