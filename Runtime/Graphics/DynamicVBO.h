#pragma once
// The per-device dynamic vertex buffer: geometry rebuilt every frame (immediate mode, dynamic
// batches, particles, GUI) is written into chunks of it and drawn from there.

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class GfxDevice;
namespace Quillon
{
struct ChannelAssigns;
}

struct DynamicVBOChunkRecord;

// Caller-owned handle of one chunk.
struct DynamicVBOChunk
{
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    DynamicVBOChunkRecord* record = nullptr;
};

struct DynamicVBOChunkRecord
{
    bool indexed = false;
    // Handed to another thread that has not filled it yet (the threaded front end): kept by NewFrame.
    bool pending = false;
    int32_t stride = 0;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    int32_t topology = -1;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    uint32_t frameStamp = 0xFFFFFFFFu;
    int64_t vertexByteOffset = 0;
    int64_t indexByteOffset = 0;
    DynamicVBOChunkRecord* next = nullptr;
};

class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;

    virtual bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                          DynamicVBOChunk* handle);
    virtual void ReleaseChunk(DynamicVBOChunk& handle, uint32_t actualVertices, uint32_t actualIndices);
    virtual void DrawChunk(const DynamicVBOChunk& handle, const Quillon::ChannelAssigns& channels, VertexDeclaration* decl,
                           uint32_t strideOverride = 0, uint32_t firstVertex = 0, uint32_t vertexCountOverride = 0,
                           uint32_t firstIndexByte = 0, uint32_t indexCountOverride = 0);
    virtual void NewFrame() {}
    virtual DynamicVBOChunkRecord* CreateChunkRecord() { return nullptr; }
    virtual void* GetChunkVertices(int64_t bytes, DynamicVBOChunk& handle) = 0;
    virtual void* GetChunkIndices(int64_t bytes, DynamicVBOChunk& handle) = 0;
    virtual void DrawChunkRange(const DynamicVBOChunk& handle, const Quillon::ChannelAssigns& channels,
                                VertexDeclaration* decl, const DrawBuffersRange& range, uint32_t stride) = 0;
    virtual void FinishChunk(DynamicVBOChunk& handle, uint32_t vertexCount, uint32_t indexCount) = 0;

    bool IsLastChunkValid() const { return m_LastChunkValid; }

protected:
    // Whether the device draws quads itself; otherwise quads become triangles through indices.
    virtual bool HasNativeQuads() const { return false; }

    std::vector<uint16_t> m_QuadIndices;
    bool m_LastChunkValid = false;
};

// The dynamic buffer over ordinary device buffers. Mode 2: chunks share large buffers that grow to
// powers of two; any other mode: each chunk of a frame takes its own buffer, sized exactly.
class GenericDynamicVBO : public DynamicVBO
{
public:
    // Sizes above this are refused.
    static constexpr int64_t kMaxChunkBytes = int64_t(1) << 30;

    GenericDynamicVBO(GfxDevice& device, int mode, uint32_t minVertexSize = 0, uint32_t minIndexSize = 0);
    ~GenericDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                  DynamicVBOChunk* handle) override;
    void NewFrame() override;
    DynamicVBOChunkRecord* CreateChunkRecord() override;
    void* GetChunkVertices(int64_t bytes, DynamicVBOChunk& handle) override;
    void* GetChunkIndices(int64_t bytes, DynamicVBOChunk& handle) override;
    void DrawChunkRange(const DynamicVBOChunk& handle, const Quillon::ChannelAssigns& channels, VertexDeclaration* decl,
                        const DrawBuffersRange& range, uint32_t stride) override;
    void FinishChunk(DynamicVBOChunk& handle, uint32_t vertexCount, uint32_t indexCount) override;

    int GetVertexBufferCount() const { return int(m_VertexBuffers.size()); }
    int GetIndexBufferCount() const { return int(m_IndexBuffers.size()); }
    int64_t GetCurrentVertexBufferIndex() const { return m_CurrentVertexBuffer; }
    // Live chunk records of every dynamic buffer.
    static int GetLiveRecordCount();
    // Marks a record made by CreateChunkRecord as waiting for its GetChunk on another thread (kept
    // by NewFrame until then) or gives it up (freed by the next NewFrame).
    static void SetRecordPending(DynamicVBOChunkRecord* record, bool pending);
    static uint32_t GetFrameCounter();

protected:
    bool HasNativeQuads() const override;

private:
    template<class Buffer>
    Buffer* ChooseBuffer(std::vector<Buffer*>& buffers, int64_t& current, int64_t& offset, int64_t bytes, uint32_t minSize,
                         int stride);

    GfxDevice& m_Device;
    int m_Mode;
    std::vector<VertexBuffer*> m_VertexBuffers;
    std::vector<IndexBuffer*> m_IndexBuffers;
    int64_t m_VertexWriteOffset = 0;
    int64_t m_IndexWriteOffset = 0;
    int64_t m_CurrentVertexBuffer = -1;
    int64_t m_CurrentIndexBuffer = -1;
    uint32_t m_MinVertexSize;
    uint32_t m_MinIndexSize;
};
