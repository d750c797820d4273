#pragma once
// The dynamic vertex buffer the device client hands out. While the client records, a chunk's
// vertices and indices are gathered in main-thread memory and shipped with the release; the render
// thread writes them into a chunk of the real device's dynamic buffer and draws it from there. The
// chunk record is taken from the real buffer up front, so a draw can name it before the render
// thread has filled it. While the client forwards, every call goes to the real buffer unchanged.

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/DynamicVBO.h"

class GfxDeviceClient;

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

    bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                  DynamicVBOChunk* handle) override;
    void ReleaseChunk(DynamicVBOChunk& handle, uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const DynamicVBOChunk& handle, const Quillon::ChannelAssigns& channels, VertexDeclaration* decl,
                   uint32_t strideOverride = 0, uint32_t firstVertex = 0, uint32_t vertexCountOverride = 0,
                   uint32_t firstIndexByte = 0, uint32_t indexCountOverride = 0) override;
    void* GetChunkVertices(int64_t, DynamicVBOChunk&) override { return nullptr; }
    void* GetChunkIndices(int64_t, DynamicVBOChunk&) override { return nullptr; }
    void DrawChunkRange(const DynamicVBOChunk&, const Quillon::ChannelAssigns&, VertexDeclaration*, const DrawBuffersRange&,
                        uint32_t) override {}
    void FinishChunk(DynamicVBOChunk&, uint32_t, uint32_t) override {}

    bool IsDrawable() const { return m_Drawable; }

private:
    // The real device's dynamic buffer; null without a real device.
    DynamicVBO* Real() const;

    GfxDeviceClient& m_Client;
    std::vector<uint8_t> m_VertexData;
    std::vector<uint16_t> m_IndexData;
    int32_t m_VertexCount = 0;
    int32_t m_IndexCount = 0;
    int32_t m_Stride = 0;
    int32_t m_Topology = 0;
    const DynamicVBOChunkRecord* m_LastRecord = nullptr;
    // The record of the chunk taken last, until its release; pending when it is kept for the render
    // thread.
    DynamicVBOChunkRecord* m_Current = nullptr;
    bool m_CurrentPending = false;
    bool m_Valid = false;
    bool m_Drawable = false;
};
