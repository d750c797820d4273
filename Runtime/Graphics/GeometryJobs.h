#pragma once
// Geometry jobs: vertices computed on job workers straight into mapped device buffers. The device
// maps the ranges, schedules the jobs, and completes them (unmapping the buffers) when asked.

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Threads/JobQueue.h"

struct GeometryJobOutput
{
    void* vertices = nullptr;
    void* indices = nullptr;
    int64_t vertexBytes = 0; // vertex count in the dynamic variant
    int64_t indexBytes = 0;  // index count in the dynamic variant
};

struct GeometryJobData
{
    uint32_t handle = 0;
    GeometryJobOutput* output = nullptr;
    void* userData = nullptr;
    uint32_t vertexStride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    VertexBuffer* vertexBuffer = nullptr;
    int32_t vertexOffset = 0;
    int32_t vertexSize = 0;
    IndexBuffer* indexBuffer = nullptr;
    int32_t indexOffset = 0;
    int32_t indexSize = 0;
};

class GeometryJobTable
{
public:
    struct Entry
    {
        VertexBuffer* vertexBuffer = nullptr;
        IndexBuffer* indexBuffer = nullptr;
        int32_t vertexBytes = 0;
        int32_t indexBytes = 0;
        JobFence fence;
        uint32_t chunkVertices = 0;
        uint32_t chunkIndices = 0;
    };

    // Bits 0-23 slot, 24-31 generation; slot 0 is never handed out.
    uint32_t Allocate();
    bool IsValid(uint32_t handle) const;
    void Free(uint32_t handle);
    void FreeAll();
    Entry& At(uint32_t slot);
    size_t Size() const { return m_Entries.size(); }

    DynamicVBOChunk chunk;
    bool hasChunk = false;

private:
    std::vector<Entry> m_Entries;
    std::vector<uint8_t> m_Generations;
    std::vector<uint32_t> m_FreeSlots;
    std::vector<bool> m_Live;
};

// The chunk record the next ScheduleDynamicGeometryJobs on this thread fills (one taken from the
// dynamic buffer ahead of the call by the threaded front end); consumed by that call. Null: the call
// takes a record of its own.
void SetNextDynamicGeometryJobRecord(DynamicVBOChunkRecord* record);

// Places requests of different strides one after another, each block at the next multiple of its
// stride; answers the total bytes and writes each request's byte offset.
int64_t LayoutDynamicGeometryJobs(const GeometryJobData* jobs, int count, std::vector<int64_t>& offsets,
                                  uint32_t& totalIndices);
