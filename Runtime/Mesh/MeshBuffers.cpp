// Uploading a mesh's geometry to the graphics device and filling the draw-buffer record.
#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshBufferConversion.h"
#include "Runtime/Mesh/MeshVertexFormat.h"

uint32_t AppendConvertedTriangles(TempIndexArray& indices, std::vector<SubMesh>& subMeshes)
{
    const size_t stored = indices.size();
    uint32_t appended = 0;
    for (SubMesh& sm : subMeshes)
    {
        const size_t first = sm.firstByte / 2;
        // Ranges outside the stored indices convert to nothing.
        const size_t count = first < stored ? std::min<size_t>(sm.indexCount, stored - first) : 0;
        if (sm.topology == kPrimitiveTriangleStrip && count > 2)
        {
            sm.convertedFirstByte = uint32_t(indices.size() * 2);
            const size_t before = indices.size();
            for (size_t l = 0; l + 2 < count; ++l)
            {
                const uint16_t a = indices[first + l], b = indices[first + l + 1], c = indices[first + l + 2];
                if (a == b || b == c || a == c)
                    continue;
                if ((l & 1) == 0)
                    indices.insert(indices.end(), {a, b, c});
                else
                    indices.insert(indices.end(), {b, a, c});
            }
            sm.convertedIndexCount = uint32_t(indices.size() - before);
        }
        else if (sm.topology == kPrimitiveQuads && count > 3)
        {
            sm.convertedFirstByte = uint32_t(indices.size() * 2);
            for (size_t q = 0; q + 4 <= count; q += 4)
            {
                const uint16_t a = indices[first + q], b = indices[first + q + 1], c = indices[first + q + 2],
                               d = indices[first + q + 3];
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
            sm.convertedIndexCount = uint32_t((count / 4) * 6);
        }
        else
            continue;
        appended += sm.convertedIndexCount;
    }
    return appended;
}

void Mesh::UploadToDevice()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_Shared == nullptr)
        return;
    const int usage = (m_StateBits & kDynamic) != 0 ? 1 : 0;
    const int label = (m_StateBits & kInternalBufferLabel) != 0 ? 1 : 0;
    SharedMeshData* shared = AcquireSharedMeshData();
    const char* name = GetName();

    if ((m_StateBits & kVertexDataChanged) != 0)
    {
        const VertexData& vd = shared->m_VertexData;
        ChannelInfo channels[kShaderChannelCount];
        for (int i = 0; i < kShaderChannelCount; ++i)
            channels[i] = vd.GetChannel(i);
        const uint32_t vertexCount = vd.GetVertexCount();
        ReleaseSkinBuffers();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = vd.GetStream(s);
            VertexStreamSource& slot = m_DeviceVertexStreams[s];
            const uint64_t bytes = uint64_t(stream.stride) * vertexCount;
            if (stream.channelMask != 0 && vertexCount != 0 && vd.GetDataPtr() != nullptr &&
                stream.offset + bytes <= vd.GetDataSize())
            {
                if (slot.buffer == nullptr)
                    slot.buffer = device->CreateVertexBuffer();
                device->UpdateVertexBuffer(slot.buffer, usage, label, int(bytes), vd.GetDataPtr() + stream.offset, 1);
                device->SetVertexBufferName(slot.buffer, name);
                slot.stride = stream.stride;
            }
            else
            {
                if (slot.buffer != nullptr)
                    device->DeleteVertexBuffer(slot.buffer);
                slot = VertexStreamSource();
            }
        }
        m_VertexFormat = GetMeshVertexFormatManager().GetOrCreateFormat(channels);
    }

    if ((m_StateBits & kIndexDataChanged) != 0)
    {
        const std::vector<uint8_t>& bytes = shared->m_IndexBuffer;
        if (bytes.size() < 2)
        {
            if (m_DeviceIndexBuffer != nullptr)
                device->DeleteIndexBuffer(m_DeviceIndexBuffer);
            m_DeviceIndexBuffer = nullptr;
        }
        else
        {
            if (m_DeviceIndexBuffer == nullptr)
                m_DeviceIndexBuffer = device->CreateIndexBuffer();
            bool needsConversion = false;
            for (const SubMesh& sm : shared->m_SubMeshes)
                needsConversion |= sm.topology == kPrimitiveTriangleStrip || sm.topology == kPrimitiveQuads;
            if (!needsConversion)
                device->UpdateIndexBuffer(m_DeviceIndexBuffer, usage, label, int(bytes.size()), bytes.data(), 1);
            else
            {
                TempIndexArray temp(bytes.size() / 2);
                std::memcpy(temp.data(), bytes.data(), temp.size() * 2);
                // The converted positions are derived data, kept in the sub-mesh records in place.
                AppendConvertedTriangles(temp, shared->m_SubMeshes);
                device->UpdateIndexBuffer(m_DeviceIndexBuffer, usage, label, int(temp.size() * 2), temp.data(), 0);
            }
            device->SetIndexBufferName(m_DeviceIndexBuffer, name);
        }
    }

    device->ReleaseSharedMeshData(shared);
    m_StateBits &= uint8_t(~(kVertexDataChanged | kIndexDataChanged));
    ReleaseSkinBuffers();
}

bool Mesh::GetDrawBuffers(MeshBuffers& buffers, uint32_t wantedChannels, const Mesh* secondMesh, bool append)
{
    if ((m_IsReadable || m_KeepVertices) && (m_StateBits & (kVertexDataChanged | kIndexDataChanged)) != 0)
        UploadToDevice();
    if (m_VertexFormat == nullptr || GetVertexCount() == 0)
    {
        buffers.Clear();
        return false;
    }
    if (!append)
    {
        buffers.indexBuffer = m_DeviceIndexBuffer;
        buffers.streamCount = 0;
    }
    uint32_t present = GetChannelMask();
    for (int s = 0; s < kMaxVertexStreams && m_DeviceVertexStreams[s].buffer != nullptr; ++s)
    {
        if (buffers.streamCount >= uint32_t(kMeshBufferStreamSlots))
            break;
        buffers.streams[buffers.streamCount++] = m_DeviceVertexStreams[s];
    }
    MeshVertexFormat* second = nullptr;
    if (secondMesh != nullptr)
    {
        bool appended = false;
        for (int s = 0; s < kMaxVertexStreams && secondMesh->m_DeviceVertexStreams[s].buffer != nullptr; ++s)
        {
            // Streams past the record's four slots are dropped with their channels.
            if (buffers.streamCount >= uint32_t(kMeshBufferStreamSlots))
                break;
            buffers.streams[buffers.streamCount++] = secondMesh->m_DeviceVertexStreams[s];
            appended = true;
        }
        if (appended && secondMesh->m_VertexFormat != nullptr)
        {
            present |= secondMesh->GetChannelMask();
            second = secondMesh->m_VertexFormat;
        }
    }
    if (!append)
    {
        AddDefaultStreams(buffers, GetVertexCount(), wantedChannels, present);
        buffers.vertexDecl = m_VertexFormat->GetVertexDeclaration(wantedChannels, second);
    }
    return buffers.indexBuffer != nullptr || buffers.streamCount != 0;
}

VertexBuffer* Mesh::GetSkinBuffer(int bonesPerVertex)
{
    int slot;
    uint32_t bytesPerVertex;
    switch (bonesPerVertex)
    {
        case 4: slot = 0; bytesPerVertex = sizeof(BoneInfluence); break;
        case 2: slot = 1; bytesPerVertex = sizeof(BoneInfluence2); break;
        case 1: slot = 2; bytesPerVertex = sizeof(int32_t); break;
        default: return nullptr;
    }
    if (GetSkin(bonesPerVertex) == nullptr)
        return nullptr;
    MeshBuffers buffers;
    GetDrawBuffers(buffers, GetChannelMask());
    if (m_DeviceIndexBuffer == nullptr)
        return nullptr;
    if (m_DeviceSkinBuffers[slot] != nullptr)
        return m_DeviceSkinBuffers[slot];
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return nullptr;
    // The upload above may have emptied the caches: ask again for the bytes.
    const void* skin = GetSkin(bonesPerVertex);
    const size_t count = bonesPerVertex == 4 ? m_Shared->m_Skin.size()
                       : bonesPerVertex == 2 ? m_Shared->m_Skin2.size() : m_Shared->m_Skin1.size();
    if (skin == nullptr)
        return nullptr;
    VertexBuffer* vb = device->CreateVertexBuffer();
    if (vb == nullptr)
        return nullptr;
    device->UpdateVertexBuffer(vb, 0, 0, int(count * bytesPerVertex), skin, 0);
    m_DeviceSkinBuffers[slot] = vb;
    return vb;
}

void Mesh::ReleaseDeviceBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (m_DeviceIndexBuffer != nullptr && device != nullptr)
        device->DeleteIndexBuffer(m_DeviceIndexBuffer);
    m_DeviceIndexBuffer = nullptr;
    for (VertexStreamSource& slot : m_DeviceVertexStreams)
    {
        if (slot.buffer != nullptr && device != nullptr)
            device->DeleteVertexBuffer(slot.buffer);
        slot = VertexStreamSource();
    }
}

void Mesh::ReleaseSkinBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    for (VertexBuffer*& vb : m_DeviceSkinBuffers)
    {
        if (vb != nullptr && device != nullptr)
            device->DeleteVertexBuffer(vb);
        vb = nullptr;
    }
}
