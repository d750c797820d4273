#include "Runtime/Canvas/CanvasGeometryBlock.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Mesh/Mesh.h"

#include <algorithm>
#include <cstring>

namespace UI
{
namespace
{
constexpr uint32_t kUIChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                                 (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelTangent);
// Laid out afresh only once this many vertices are free (and more than are live).
constexpr uint32_t kCompactAbove = 4096;
} // namespace

CanvasGeometryBlock::CanvasGeometryBlock(Canvas& owner)
    : m_Owner(owner), m_Ranges(kMemRenderer), m_FreeRanges(kMemRenderer), m_ChangedRanges(kMemRenderer)
{
}

void CanvasGeometryBlock::HandOverChanges()
{
    // Taking changes lists the owner with the canvas manager and touches no range list.
    for (size_t i = 0; i < m_ChangedRanges.size(); ++i)
    {
        Range& range = m_Ranges[size_t(m_ChangedRanges[i])];
        range.listed = false;
        if (range.owner != nullptr && range.changes != 0)
            range.owner->TakeBlockChanges();
    }
    m_ChangedRanges.clear();
}

void CanvasGeometryBlock::PlaceSubMesh(Range& range)
{
    range.subMesh.firstByte = range.firstIndex * 2;
    range.subMesh.indexCount = range.indexCount;
    range.subMesh.firstVertex = range.firstVertex;
    range.subMesh.vertexCount = range.vertexCount;
}

CanvasGeometryBlock::~CanvasGeometryBlock()
{
    // Moving a renderer out frees its range: the ranges are walked from a copy of the owners.
    dynamic_array<CanvasRenderer*> owners(kMemRenderer);
    for (const Range& range : m_Ranges)
        if (range.owner != nullptr)
            owners.push_back(range.owner);
    for (CanvasRenderer* owner : owners)
        owner->MoveOutOfGeometryBlock();
    if (m_Geometry != nullptr)
        m_Geometry->Release(kMemVertexData);
}

bool CanvasGeometryBlock::MakeStore(uint32_t vertexCapacity, uint32_t indexCapacity, bool compact)
{
    SharedMeshData* store = ZORVO_NEW(SharedMeshData, kMemVertexData)();
    const uint32_t streamMasks[kMaxVertexStreams] = {kUIChannels, 0, 0, 0};
    VertexData& data = store->m_VertexData;
    data.AllocateForFill(vertexCapacity, kUIChannels, streamMasks, kDefaultChannelFormats);
    // The quads are written as packed UI vertices: a layout other than that keeps every renderer on
    // its own store.
    const StreamInfo& stream = data.GetStream(0);
    const bool packed = data.GetDataPtr() != nullptr && stream.stride == kVertexBytes &&
                        data.GetChannel(kShaderChannelVertex).offset == 0 && data.GetChannel(kShaderChannelNormal).offset == 12 &&
                        data.GetChannel(kShaderChannelColor).offset == 24 && data.GetChannel(kShaderChannelTexCoord0).offset == 28 &&
                        data.GetChannel(kShaderChannelTexCoord1).offset == 36 && data.GetChannel(kShaderChannelTangent).offset == 44;
    store->m_IndexBuffer.resize(size_t(indexCapacity) * 2);
    if (!packed || store->m_IndexBuffer.size() != size_t(indexCapacity) * 2)
    {
        store->Release(kMemVertexData);
        return false;
    }
    uint8_t* const vertices = data.GetDataPtr();
    uint32_t vertexEnd = 0, indexEnd = 0;
    if (compact)
    {
        // The owners take what they have not yet (the ranges are numbered afresh).
        HandOverChanges();
        // The live ranges to the front, in order; the free ones are gone.
        dynamic_array<Range> ranges(kMemRenderer);
        for (const Range& range : m_Ranges)
            if (range.owner != nullptr)
                ranges.push_back(range);
        const uint8_t* oldVertices = m_Geometry->m_VertexData.GetDataPtr();
        for (Range& range : ranges)
        {
            std::memcpy(vertices + size_t(vertexEnd) * kVertexBytes, oldVertices + size_t(range.firstVertex) * kVertexBytes,
                        size_t(range.vertexCount) * kVertexBytes);
            range.firstVertex = vertexEnd;
            range.firstIndex = indexEnd;
            PlaceSubMesh(range);
            vertexEnd += range.vertexCount;
            indexEnd += range.indexCount;
        }
        m_Ranges.swap(ranges);
        m_FreeRanges.clear();
        m_FreeVertices = 0;
    }
    else if (m_Geometry != nullptr)
    {
        std::memcpy(vertices, m_Geometry->m_VertexData.GetDataPtr(), size_t(m_VertexEnd) * kVertexBytes);
        std::memcpy(store->m_IndexBuffer.data(), m_Geometry->m_IndexBuffer.data(), size_t(m_IndexEnd) * 2);
        vertexEnd = m_VertexEnd;
        indexEnd = m_IndexEnd;
    }
    if (m_Geometry != nullptr)
        m_Geometry->Release(kMemVertexData);
    m_Geometry = store;
    m_Vertices = vertices;
    m_VertexEnd = vertexEnd;
    m_IndexEnd = indexEnd;
    m_VertexCapacity = vertexCapacity;
    m_IndexCapacity = indexCapacity;
    ++m_StoresMade;
    // Every renderer in the block draws from the new store (the old one stays whole for the render
    // items that still hold it until they are synced).
    for (size_t i = 0; i < m_Ranges.size(); ++i)
    {
        const Range& range = m_Ranges[i];
        if (range.owner == nullptr)
            continue;
        if (compact)
            WriteQuadIndices(range);
        range.owner->OnGeometryBlockStoreChanged(int32_t(i));
    }
    return true;
}

void CanvasGeometryBlock::WriteQuadIndices(const Range& range)
{
    // Numbered from the store's first vertex; 16 bits wrap, as the batch build's rebase does.
    uint16_t* indices = reinterpret_cast<uint16_t*>(m_Geometry->m_IndexBuffer.data()) + range.firstIndex;
    const uint32_t quads = range.vertexCount / 4;
    for (uint32_t q = 0; q < quads; ++q)
        WriteQuadTriangles(indices + size_t(q) * 6, uint16_t(range.firstVertex + q * 4));
}

int32_t CanvasGeometryBlock::Acquire(CanvasRenderer& owner, uint32_t quadCount)
{
    if (quadCount == 0 || quadCount * 4 >= 65000)
        return -1;
    const uint32_t vertexCount = quadCount * 4, indexCount = quadCount * 6;
    if (m_FreeVertices > kCompactAbove && m_FreeVertices > m_LiveVertices)
        MakeStore(std::max(m_VertexCapacity, 64u), std::max(m_IndexCapacity, 96u), true);
    // A freed range of the same size first (the last freed: most likely still in the cache).
    for (size_t i = m_FreeRanges.size(); i-- > 0;)
    {
        const int32_t at = m_FreeRanges[i];
        Range& range = m_Ranges[size_t(at)];
        if (range.vertexCount != vertexCount)
            continue;
        m_FreeRanges.erase(m_FreeRanges.begin() + ptrdiff_t(i));
        range.owner = &owner;
        range.changes = 0;
        range.cull = false;
        range.bounds = MinMaxBounds();
        range.subMesh = SubMesh();
        PlaceSubMesh(range);
        m_FreeVertices -= vertexCount;
        m_LiveVertices += vertexCount;
        return at;
    }
    if (m_Geometry == nullptr || m_VertexEnd + vertexCount > m_VertexCapacity || m_IndexEnd + indexCount > m_IndexCapacity)
    {
        const uint64_t vertices = std::max<uint64_t>({uint64_t(m_VertexCapacity) * 2, uint64_t(m_VertexEnd) + vertexCount, 64});
        const uint64_t indices = std::max<uint64_t>({uint64_t(m_IndexCapacity) * 2, uint64_t(m_IndexEnd) + indexCount, 96});
        if (vertices * kVertexBytes > UINT32_MAX / 2 || !MakeStore(uint32_t(vertices), uint32_t(indices), false))
            return -1;
    }
    Range range;
    range.owner = &owner;
    range.firstVertex = m_VertexEnd;
    range.vertexCount = vertexCount;
    range.firstIndex = m_IndexEnd;
    range.indexCount = indexCount;
    PlaceSubMesh(range);
    m_VertexEnd += vertexCount;
    m_IndexEnd += indexCount;
    m_LiveVertices += vertexCount;
    m_Ranges.push_back(range);
    WriteQuadIndices(range);
    return int32_t(m_Ranges.size() - 1);
}

void CanvasGeometryBlock::Free(int32_t at)
{
    Range& range = m_Ranges[size_t(at)];
    if (range.owner == nullptr)
        return;
    range.owner = nullptr;
    range.changes = 0;
    m_LiveVertices -= range.vertexCount;
    m_FreeVertices += range.vertexCount;
    m_FreeRanges.push_back(at);
}

} // namespace UI
