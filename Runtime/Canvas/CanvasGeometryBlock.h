#pragma once
// One vertex and index store for the plain quads of many renderers of a canvas: each renderer owns a
// range of it, rewrites that range in place when its quads change, and hands the whole store to its
// render item with the range as its sub-mesh, so a frame that rebuilds many images writes one
// contiguous block instead of a buffer per renderer, and the batch build reads it as it reads any
// geometry. The store's indices count from the block's first vertex (stored in 16 bits, wrapping:
// the batch build rebases them with the same wrap).
//
// A range freed by one renderer is reused only for the same vertex count; when the freed vertices
// outnumber the live ones the store is laid out afresh. A store that grows or is laid out afresh is a
// new geometry: the old one stays whole for the render items that still hold it.

#include "Runtime/Canvas/CanvasData.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Mesh/MeshTypes.h"

#include <cstdint>

class SharedMeshData;

namespace UI
{
class Canvas;
class CanvasRenderer;

// A quad's two triangles, (0, 1, 2) and (2, 3, 0) from its first vertex (16 bits wrap).
inline void WriteQuadTriangles(uint16_t* triangles, uint16_t base)
{
    triangles[0] = base;
    triangles[1] = uint16_t(base + 1);
    triangles[2] = uint16_t(base + 2);
    triangles[3] = uint16_t(base + 2);
    triangles[4] = uint16_t(base + 3);
    triangles[5] = base;
}

// A renderer's vertices and indices in a block, and what its owner keeps of them while it draws from
// the range, here as their one copy, so that a pass over many renderers writes the block alone: the
// sub-mesh drawn (with its bounds over the triangles), the bounds over the vertices, the owner's cull
// flag (a mirror its setter keeps), and the changes written through the block that the owner has yet
// to take (listed: the range is in the block's list of changed ranges).
struct CanvasGeometryRange
{
    CanvasRenderer* owner = nullptr; // null: free
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint16_t changes = 0;
    bool cull = false;
    bool listed = false;
    MinMaxBounds bounds;
    SubMesh subMesh;
};

class CanvasGeometryBlock
{
public:
    // A packed UI vertex: positions, normals, colours, two texture coordinate sets and tangents.
    static constexpr uint32_t kVertexBytes = 60;

    explicit CanvasGeometryBlock(Canvas& owner);
    // Every renderer still in the block keeps its geometry in a store of its own.
    ~CanvasGeometryBlock();
    CanvasGeometryBlock(const CanvasGeometryBlock&) = delete;
    CanvasGeometryBlock& operator=(const CanvasGeometryBlock&) = delete;

    using Range = CanvasGeometryRange;

    Canvas& GetOwner() const { return m_Owner; }
    // The store every range lies in now (the block holds a reference).
    SharedMeshData* GetGeometry() const { return m_Geometry; }
    const Range& GetRange(int32_t range) const { return m_Ranges[size_t(range)]; }
    Range& GetRange(int32_t range) { return m_Ranges[size_t(range)]; }
    // The range if the owner holds it now (an index kept from an earlier write may name a range laid
    // out afresh, given back or taken by another renderer since), else null.
    Range* FindOwnedRange(int32_t range, const CanvasRenderer* owner)
    {
        return size_t(range) < m_Ranges.size() && m_Ranges[size_t(range)].owner == owner && owner != nullptr
                   ? &m_Ranges[size_t(range)]
                   : nullptr;
    }
    // Changes written into a range through the block; its owner takes them when its canvas next
    // syncs its renderers, or when it reads its state or leaves the range first.
    __attribute__((always_inline)) void NoteRangeChanged(int32_t range, uint16_t changes)
    {
        Range& r = m_Ranges[size_t(range)];
        r.changes = uint16_t(r.changes | changes);
        if (!r.listed)
        {
            r.listed = true;
            m_ChangedRanges.push_back(range);
        }
    }
    bool HasChangedRanges() const { return !m_ChangedRanges.empty(); }
    // Every changed range's owner takes its changes (and is listed for its canvas's sync).
    void HandOverChanges();
    // A range of quadCount quads (4 vertices, 6 indices each) whose indices are written; -1 when the
    // block cannot hold them (16-bit vertex numbering of one sub-mesh, or out of memory).
    int32_t Acquire(CanvasRenderer& owner, uint32_t quadCount);
    void Free(int32_t range);
    uint8_t* VerticesOf(int32_t range) { return VerticesAt(m_Ranges[size_t(range)].firstVertex); }
    uint8_t* VerticesAt(uint32_t firstVertex) const { return m_Vertices + size_t(firstVertex) * kVertexBytes; }

    // Live and free vertices, and stores made (for tests).
    uint32_t GetLiveVertexCount() const { return m_LiveVertices; }
    uint32_t GetFreeVertexCount() const { return m_FreeVertices; }
    uint32_t GetStoresMade() const { return m_StoresMade; }

private:
    // A new store of at least the given vertex and index capacity with the live ranges copied in;
    // compact moves them to the front, in order, and tells their renderers.
    bool MakeStore(uint32_t vertexCapacity, uint32_t indexCapacity, bool compact);
    void WriteQuadIndices(const Range& range);
    // The range's sub-mesh from its place in the store (its bounds kept).
    static void PlaceSubMesh(Range& range);

    Canvas& m_Owner;
    SharedMeshData* m_Geometry = nullptr;
    uint8_t* m_Vertices = nullptr;
    dynamic_array<Range> m_Ranges;
    dynamic_array<int32_t> m_FreeRanges;
    dynamic_array<int32_t> m_ChangedRanges;
    uint32_t m_VertexEnd = 0, m_IndexEnd = 0;
    uint32_t m_VertexCapacity = 0, m_IndexCapacity = 0;
    uint32_t m_LiveVertices = 0, m_FreeVertices = 0;
    uint32_t m_StoresMade = 0;
};
} // namespace UI
