#include "Runtime/Canvas/CanvasBatchBuilder.h"

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace
{
constexpr float kDepthCellSize = 120.0f;
constexpr uint32_t kMaxBatchVertices = 0xFFFF;
// The most vertices one canvas build writes: its buffers stay far below 2^31 bytes.
constexpr int64_t kMaxCanvasVertices = 16 * 1024 * 1024;

// The draw items recorded in each 120 x 120 cell, as linked entries in one array. An entry keeps its
// draw item's rect so that the overlap test stays in the entry.
struct CanvasDepthEntry
{
    float rect[4];
    int depth;
    int next; // the cell's previously recorded entry, -1 at the end
    const UIDrawItem* item;
};

// Cell heads in a dense array over the cells the items cover when that array is small, else in a
// hash map. Clearing the dense form moves a stamp on instead of touching every cell.
struct CanvasDepthGrid
{
    std::unordered_map<uint64_t, int> heads; // cell -> its last recorded entry
    dynamic_array<int> denseHeads = dynamic_array<int>(kMemRenderer);
    dynamic_array<uint32_t> denseStamps = dynamic_array<uint32_t>(kMemRenderer);
    uint32_t stamp = 1;
    bool dense = false;
    int minX = 0, minY = 0, width = 0, height = 0;
    dynamic_array<CanvasDepthEntry> entries = dynamic_array<CanvasDepthEntry>(kMemRenderer);
    int baseDepth = 0;

    void Clear()
    {
        if (dense)
            ++stamp;
        else
            heads.clear();
        entries.clear();
    }
    // The head slot of a cell, created empty on first use.
    int& HeadSlot(int x, int y)
    {
        if (dense)
        {
            const size_t at = size_t(x - minX) * size_t(height) + size_t(y - minY);
            if (denseStamps[at] != stamp)
            {
                denseStamps[at] = stamp;
                denseHeads[at] = -1;
            }
            return denseHeads[at];
        }
        return heads.emplace(Key(x, y), -1).first->second;
    }
    static uint64_t Key(int x, int y) { return (uint64_t(uint32_t(x)) << 32) | uint64_t(uint32_t(y)); }
};

inline bool CanvasRectsOverlap(const float* b, const float* e)
{
    return b[2] > e[0] && b[3] > e[1] && b[0] < e[2] && b[1] < e[3];
}

int CanvasCellIndex(float v)
{
    const double c = std::floor(double(v) / kDepthCellSize);
    return int(std::clamp(c, -1e6, 1e6));
}

int CanvasCellEnd(float v)
{
    const double c = std::ceil(double(v) / kDepthCellSize) - 1.0;
    return int(std::clamp(c, -1e6, 1e6));
}

// The cells an item's overlap rectangle covers, first and last in each direction.
struct CanvasCellRange
{
    int x0, y0, x1, y1;
};

CanvasCellRange CanvasCellsOf(const UIDrawItem& b)
{
    return CanvasCellRange{CanvasCellIndex(b.rect[0]), CanvasCellIndex(b.rect[1]), CanvasCellEnd(b.rect[2]), CanvasCellEnd(b.rect[3])};
}

int ComputeItemDepth(CanvasDepthGrid& grid, const UIDrawItem& b, const CanvasCellRange& cells)
{
    // The head slots of the covered cells, looked up once for the walk and the recording.
    int* smallSlots[16];
    std::vector<int*> manySlots;
    const int64_t cellCount = (int64_t(cells.x1) - cells.x0 + 1) * (int64_t(cells.y1) - cells.y0 + 1);
    int** slots = smallSlots;
    if (cellCount > 16)
    {
        manySlots.resize(size_t(std::max<int64_t>(cellCount, 0)));
        slots = manySlots.data();
    }
    int n = 0;
    for (int x = cells.x0; x <= cells.x1; ++x)
        for (int y = cells.y0; y <= cells.y1; ++y)
            slots[n++] = &grid.HeadSlot(x, y);
    int d = 0;
    for (int c = 0; c < n; ++c)
    {
        // Entries run from the latest to the earliest: the earliest of equal depths wins.
        int best = -1;
        const UIDrawItem* bestItem = nullptr;
        for (int at = *slots[c]; at >= 0;)
        {
            const CanvasDepthEntry& entry = grid.entries[size_t(at)];
            if (entry.depth >= best && CanvasRectsOverlap(b.rect, entry.rect))
            {
                best = entry.depth;
                bestItem = entry.item;
            }
            at = entry.next;
        }
        if (bestItem != nullptr)
            d = std::max(d, best + (BreaksBatch(*bestItem, b) ? 1 : 0));
    }
    // Recording may move the entries, not the head slots (the dense array and the map keep theirs).
    for (int c = 0; c < n; ++c)
    {
        CanvasDepthEntry entry;
        std::memcpy(entry.rect, b.rect, sizeof(entry.rect));
        entry.depth = d;
        entry.next = *slots[c];
        entry.item = &b;
        grid.entries.push_back(entry);
        *slots[c] = int(grid.entries.size()) - 1;
    }
    return grid.baseDepth + d;
}

// Finds each flat item's cells and chooses the dense cell array when the cells covered are few.
void PrepareDepthGrid(CanvasDepthGrid& grid, const dynamic_array<UIDrawItem>& items, dynamic_array<CanvasCellRange>& cells)
{
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    cells.resize_uninitialized(items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        const UIDrawItem& item = items[i];
        if (!item.isFlat || item.isCanvas)
            continue;
        const CanvasCellRange c = CanvasCellsOf(item);
        cells[i] = c;
        minX = std::min(minX, c.x0);
        minY = std::min(minY, c.y0);
        maxX = std::max(maxX, c.x1);
        maxY = std::max(maxY, c.y1);
    }
    grid.dense = false;
    if (minX > maxX || minY > maxY)
        return;
    const int64_t w = int64_t(maxX) - minX + 1, h = int64_t(maxY) - minY + 1;
    if (w * h > std::max<int64_t>(4096, 8 * int64_t(items.size())))
        return;
    grid.dense = true;
    grid.minX = minX;
    grid.minY = minY;
    grid.width = int(w);
    grid.height = int(h);
    // Cells whose stamp is not the current one are empty: kept arrays need no clearing.
    const size_t cellCount = size_t(w * h);
    if (grid.denseStamps.size() < cellCount || grid.stamp >= UINT32_MAX - 2)
    {
        grid.denseStamps.clear();
        grid.denseStamps.resize_initialized(cellCount, 0u);
        grid.stamp = 0;
    }
    if (grid.denseHeads.size() < cellCount)
        grid.denseHeads.resize_initialized(cellCount, -1);
    ++grid.stamp;
}

bool SameClip(const UIDrawItem& a, const UIDrawItem& b)
{
    if (a.clipEnabled != b.clipEnabled)
        return false;
    if (!a.clipEnabled)
        return true;
    const float* ca = a.source->clipRect;
    const float* cb = b.source->clipRect;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(ca[i] - cb[i]) > 1e-6f)
            return false;
    return true;
}

float SrgbToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.2f);
}

uint8_t ToColorByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return uint8_t(std::floor(v * 255.0f + 0.5f));
}

// The draw order key: depth, then material (signed), then texture (unsigned). Draw items with equal
// keys keep their build order.
struct CanvasGroupKey
{
    int32_t depth;
    int32_t material;
    uint32_t texture;
    bool operator==(const CanvasGroupKey& o) const { return depth == o.depth && material == o.material && texture == o.texture; }
    bool operator<(const CanvasGroupKey& o) const
    {
        if (depth != o.depth)
            return depth < o.depth;
        if (material != o.material)
            return material < o.material;
        return texture < o.texture;
    }
    uint32_t Hash() const
    {
        uint32_t h = uint32_t(depth) * 0x9E3779B1u;
        h ^= uint32_t(material) * 0x85EBCA77u + (h << 6) + (h >> 2);
        h ^= texture * 0xC2B2AE3Du + (h << 6) + (h >> 2);
        return h;
    }
};

// Groups keys with an open-addressing table; neighbours usually share a key, so the last one is tried
// first.
class CanvasKeyGroups
{
public:
    void Reset(size_t expected)
    {
        size_t size = 64;
        while (size < expected * 2 && size < (size_t(1) << 24))
            size *= 2;
        m_Table.clear();
        m_Table.resize_initialized(size, -1);
        m_Keys.clear();
        m_Last = -1;
    }
    int GroupOf(const CanvasGroupKey& key)
    {
        if (m_Last >= 0 && m_Keys[size_t(m_Last)] == key)
            return m_Last;
        const size_t mask = m_Table.size() - 1;
        for (size_t at = key.Hash() & mask;; at = (at + 1) & mask)
        {
            const int g = m_Table[at];
            if (g < 0)
            {
                m_Table[at] = int(m_Keys.size());
                m_Keys.push_back(key);
                m_Last = int(m_Keys.size()) - 1;
                if (m_Keys.size() * 2 > m_Table.size())
                    Grow();
                return m_Last;
            }
            if (m_Keys[size_t(g)] == key)
                return m_Last = g;
        }
    }
    const dynamic_array<CanvasGroupKey>& Keys() const { return m_Keys; }

private:
    void Grow()
    {
        const size_t size = m_Table.size() * 2;
        m_Table.clear();
        m_Table.resize_initialized(size, -1);
        const size_t mask = m_Table.size() - 1;
        for (size_t g = 0; g < m_Keys.size(); ++g)
        {
            size_t at = m_Keys[g].Hash() & mask;
            while (m_Table[at] >= 0)
                at = (at + 1) & mask;
            m_Table[at] = int(g);
        }
    }
    dynamic_array<int> m_Table = dynamic_array<int>(kMemRenderer);
    dynamic_array<CanvasGroupKey> m_Keys = dynamic_array<CanvasGroupKey>(kMemRenderer);
    int m_Last = -1;
};
} // namespace

struct CanvasSortScratch
{
    CanvasDepthGrid grid;
    dynamic_array<CanvasCellRange> cells = dynamic_array<CanvasCellRange>(kMemRenderer);
    CanvasKeyGroups groups;
    dynamic_array<int32_t> groupOf = dynamic_array<int32_t>(kMemRenderer);
    dynamic_array<int> order = dynamic_array<int>(kMemRenderer);
    dynamic_array<uint32_t> offsets = dynamic_array<uint32_t>(kMemRenderer);
};

CanvasSortScratch* CreateCanvasSortScratch()
{
    return ZORVO_NEW(CanvasSortScratch, kMemRenderer)();
}

void DestroyCanvasSortScratch(CanvasSortScratch* scratch)
{
    if (scratch != nullptr)
        ZORVO_DELETE(scratch, kMemRenderer);
}

bool BreaksBatch(const UIDrawItem& e, const UIDrawItem& b)
{
    if (&e == &b)
        return false;
    return !b.isFlat || b.isCanvas || e.material != b.material || e.texture != b.texture ||
           e.isAlphaTexture != b.isAlphaTexture || !SameClip(e, b);
}

namespace
{
// Neighbouring items mostly share a material: its liveness is asked once per run.
struct CanvasMaterialCache
{
    CanvasMaterialAlive alive;
    int32_t last = 0;
    bool lastAlive = false;
    bool operator()(int32_t material)
    {
        if (material == 0 || alive == nullptr)
            return false;
        if (material != last)
        {
            last = material;
            lastAlive = alive(material);
        }
        return lastAlive;
    }
};

template<class Alive>
bool FillDrawItemWith(UIDrawItem& out, const UIRenderItem& item, int k, Alive&& materialAlive)
{
    const bool hasSubMesh = k < item.subMeshCount;
    out.source = &item;
    out.geometry = item.geometry;
    out.material = hasSubMesh ? item.materials[k] : 0;
    out.texture = item.texture;
    out.index = 0;
    if (hasSubMesh)
    {
        const UISubMesh& subMesh = item.subMeshes[k];
        out.firstIndexByte = subMesh.firstByte;
        out.indexCount = subMesh.indexCount;
        out.firstVertex = subMesh.firstVertex;
        out.vertexCount = subMesh.vertexCount;
    }
    else
    {
        out.firstIndexByte = out.indexCount = out.firstVertex = out.vertexCount = 0;
    }
    // overlapRects[0] holds (min.x, min.y, ...), overlapRects[1] (max.x, max.y, ...).
    out.rect[0] = item.overlapRects[0][0];
    out.rect[1] = item.overlapRects[0][1];
    out.rect[2] = item.overlapRects[1][0];
    out.rect[3] = item.overlapRects[1][1];
    out.isAlphaTexture = item.isAlphaTexture;
    out.clipEnabled = item.clipEnabled;
    out.isCanvas = item.isCanvas;
    out.isFlat = item.isFlat;
    out.valid = 1;
    if (item.isCanvas)
        return true;
    const bool rect = out.rect[0] < out.rect[2] && out.rect[1] < out.rect[3];
    const bool geometry = out.geometry != nullptr && out.vertexCount != 0 && out.indexCount != 0;
    const bool visible = item.groupAlpha > 0.0f && item.color[3] > 0.0f && !item.cull;
    if (!(rect && geometry && visible && materialAlive(out.material)))
    {
        out.valid = 0;
        return false;
    }
    out.geometry->Retain();
    return true;
}
} // namespace

bool FillDrawItem(UIDrawItem& out, const UIRenderItem& item, int k, CanvasMaterialAlive materialAlive)
{
    return FillDrawItemWith(out, item, k, CanvasMaterialCache{materialAlive});
}

namespace
{
template<class Alive>
void GatherDrawItemsWith(const UIRenderItem* items, int itemCount, Alive& alive, dynamic_array<UIDrawItem>& out)
{
    // Draw items are filled in place: one slot past the last valid one is always there.
    out.clear();
    out.reserve(size_t(std::max(itemCount, 0)) + 1);
    size_t count = 0;
    for (int i = 0; i < itemCount; ++i)
    {
        const UIRenderItem& item = items[i];
        const int subMeshes = std::min(item.subMeshCount, kMaxCanvasSubMeshes);
        for (int k = 0; k == 0 || k < subMeshes; ++k)
        {
            if (out.capacity() < count + 1)
                out.reserve(out.capacity() * 2 + 16);
            out.resize_uninitialized(count + 1);
            UIDrawItem& drawItem = out[count];
            if (FillDrawItemWith(drawItem, item, k, alive))
            {
                drawItem.index = int32_t(count);
                ++count;
            }
        }
    }
    out.resize_uninitialized(count);
}
} // namespace

void GatherDrawItemsLive(const UIRenderItem* items, int itemCount, const int32_t* liveMaterials, size_t liveCount,
                         dynamic_array<UIDrawItem>& out)
{
    int32_t last = 0;
    bool lastAlive = false;
    auto alive = [&](int32_t material) {
        if (material == 0)
            return false;
        if (material != last)
        {
            last = material;
            lastAlive = std::binary_search(liveMaterials, liveMaterials + liveCount, material);
        }
        return lastAlive;
    };
    GatherDrawItemsWith(items, itemCount, alive, out);
}

void GatherDrawItems(const UIRenderItem* items, int itemCount, CanvasMaterialAlive materialAlive,
                     dynamic_array<UIDrawItem>& out)
{
    CanvasMaterialCache alive{materialAlive};
    GatherDrawItemsWith(items, itemCount, alive, out);
}

void SortDrawItems(const dynamic_array<UIDrawItem>& items, dynamic_array<UIDrawItem>& sorted, dynamic_array<int>* depths,
                   CanvasSortScratch* scratch)
{
    CanvasSortScratch* own = scratch == nullptr ? CreateCanvasSortScratch() : nullptr;
    CanvasSortScratch& work = scratch != nullptr ? *scratch : *own;
    const size_t n = items.size();
    CanvasDepthGrid& grid = work.grid;
    grid.heads.clear();
    grid.entries.clear();
    grid.baseDepth = 0;
    dynamic_array<CanvasCellRange>& cells = work.cells;
    PrepareDepthGrid(grid, items, cells);
    if (!grid.dense)
        grid.heads.reserve(n / 4 + 16);
    grid.entries.reserve(n * 2 + 16);
    CanvasKeyGroups& groups = work.groups;
    groups.Reset(std::min<size_t>(n, 4096));
    dynamic_array<int32_t>& groupOf = work.groupOf;
    groupOf.resize_uninitialized(n);
    if (depths != nullptr)
        depths->resize_initialized(n, 0);
    int maxDepth = 0;
    bool afterBarrier = false;
    for (size_t i = 0; i < n; ++i)
    {
        const UIDrawItem& item = items[i];
        CanvasGroupKey key{0, 0, 0};
        if (item.isFlat && !item.isCanvas)
        {
            if (afterBarrier)
            {
                grid.Clear();
                grid.baseDepth = maxDepth + 1;
                afterBarrier = false;
            }
            key.depth = ComputeItemDepth(grid, item, cells[i]);
            key.material = item.material;
            key.texture = uint32_t(item.texture);
            maxDepth = std::max(maxDepth, key.depth);
        }
        else
        {
            // A barrier: nothing before it shares a depth with anything after it.
            key.depth = maxDepth + 1;
            maxDepth = key.depth;
            afterBarrier = true;
        }
        groupOf[i] = groups.GroupOf(key);
        if (depths != nullptr)
            (*depths)[i] = key.depth;
    }
    // The groups in key order; each group's draw items in build order (the index breaks ties).
    const dynamic_array<CanvasGroupKey>& keys = groups.Keys();
    dynamic_array<int>& order = work.order;
    order.resize_uninitialized(keys.size());
    for (size_t g = 0; g < order.size(); ++g)
        order[g] = int(g);
    std::sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    dynamic_array<uint32_t>& offsets = work.offsets;
    offsets.clear();
    offsets.resize_initialized(keys.size(), 0u);
    for (size_t i = 0; i < n; ++i)
        ++offsets[size_t(groupOf[i])];
    uint32_t at = 0;
    for (int g : order)
    {
        const uint32_t count = offsets[size_t(g)];
        offsets[size_t(g)] = at;
        at += count;
    }
    sorted.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        sorted[offsets[size_t(groupOf[i])]++] = items[i];
    DestroyCanvasSortScratch(own);
}

void BuildBatches(const dynamic_array<UIDrawItem>& sorted, uint8_t tintAlpha, bool linear, CanvasBatchOutput& out)
{
    out.ranges.clear();
    out.batches.clear();
    out.records.clear();
    out.records.reserve(sorted.size());
    out.bounds = MinMaxBounds();
    out.vertexTotal = 0;
    out.indexTotal = 0;
    const float tint = float(tintAlpha) / 255.0f;
    // The tint's colour part is white: 1 in gamma space and after the linear conversion.
    const float tintRGB = linear ? SrgbToLinear(1.0f) : 1.0f;
    bool warnedElement = false, warnedCanvas = false;
    const int64_t vertexLimit = out.vertexCapacity >= 0 ? std::min(out.vertexCapacity, kMaxCanvasVertices) : kMaxCanvasVertices;
    const int64_t indexLimit = out.indexCapacity >= 0 ? std::min(out.indexCapacity, kMaxCanvasVertices * 3) : kMaxCanvasVertices * 3;
    size_t at = 0;
    const size_t n = sorted.size();
    Vector3f boundsMin = out.bounds.min, boundsMax = out.bounds.max;
    // Gives back the reference of a draw item that gets no record.
    auto skip = [&sorted, &at]() {
        if (SharedMeshData* geometry = sorted[at].geometry)
            geometry->Release(kMemVertexData);
        ++at;
    };
    while (at < n)
    {
        const UIDrawItem& first = sorted[at];
        CanvasDrawRange range;
        if (first.isCanvas)
        {
            range.isCanvas = 1;
            out.ranges.push_back(range);
            out.records.push_back(UIGeometryRecord());
            ++at;
            continue;
        }
        range.material = first.material;
        range.firstBatch = int32_t(out.batches.size());
        while (at < n && !sorted[at].isCanvas && sorted[at].material == first.material)
        {
            const UIDrawItem& head = sorted[at];
            if (head.vertexCount > kMaxBatchVertices)
            {
                // More vertices than 16-bit indices reach: left out of the build.
                if (!warnedElement)
                    WarningString("A canvas element has more than 65535 vertices and is not drawn.");
                warnedElement = true;
                skip();
                continue;
            }
            if (int64_t(out.vertexTotal) + head.vertexCount > vertexLimit || int64_t(out.indexTotal) + head.indexCount > indexLimit)
            {
                if (!warnedCanvas)
                    WarningString("A canvas has more vertices than its buffers hold; the rest is not drawn.");
                warnedCanvas = true;
                skip();
                continue;
            }
            CanvasBatch batch;
            batch.mainTexture = head.texture;
            const float add = head.isAlphaTexture ? 1.0f : 0.0f;
            batch.textureSampleAdd[0] = batch.textureSampleAdd[1] = batch.textureSampleAdd[2] = add;
            batch.useClipRect = head.clipEnabled ? 1.0f : 0.0f;
            const float* clip = head.source->clipRect;
            batch.clipRect[0] = clip[0];
            batch.clipRect[1] = clip[1];
            batch.clipRect[2] = clip[0] + clip[2];
            batch.clipRect[3] = clip[1] + clip[3];
            batch.topology = 0;
            batch.firstIndexByte = out.indexTotal * 2;
            batch.baseVertex = out.vertexTotal;
            batch.firstVertex = 0;
            while (at < n)
            {
                const UIDrawItem& item = sorted[at];
                if (&item != &head && (item.isCanvas || item.material != head.material || item.texture != head.texture ||
                                       item.isAlphaTexture != head.isAlphaTexture || !SameClip(item, head)))
                    break;
                if (item.vertexCount > kMaxBatchVertices ||
                    uint32_t(out.vertexTotal - batch.baseVertex) + item.vertexCount > kMaxBatchVertices ||
                    int64_t(out.vertexTotal) + item.vertexCount > vertexLimit || int64_t(out.indexTotal) + item.indexCount > indexLimit)
                    break;
                const UIRenderItem& source = *item.source;
                UIGeometryRecord& record = out.records.push_back();
                record.geometry = item.geometry;
                record.matrix = &source.matrix;
                record.firstVertex = int32_t(item.firstVertex);
                record.vertexCount = int32_t(item.vertexCount);
                record.firstIndexByte = int32_t(item.firstIndexByte);
                record.indexCount = int32_t(item.indexCount);
                for (int c = 0; c < 3; ++c)
                    record.color[c] = linear ? tintRGB * SrgbToLinear(source.color[c]) : source.color[c];
                record.color[3] = tint * source.color[3] * source.groupAlpha;
                record.baseVertex = batch.baseVertex;
                record.valid = 1;
                out.vertexTotal += record.vertexCount;
                out.indexTotal += record.indexCount;
                const MinMaxBounds& b = source.canvasBounds;
                boundsMin = Vector3f(std::min(boundsMin.x, b.min.x), std::min(boundsMin.y, b.min.y), std::min(boundsMin.z, b.min.z));
                boundsMax = Vector3f(std::max(boundsMax.x, b.max.x), std::max(boundsMax.y, b.max.y), std::max(boundsMax.z, b.max.z));
                ++at;
            }
            batch.vertexCount = out.vertexTotal - batch.baseVertex;
            batch.indexCount = out.indexTotal - batch.firstIndexByte / 2;
            out.batches.push_back(batch);
            range.batchCount += 1;
        }
        if (range.batchCount > 0)
            out.ranges.push_back(range);
    }
    out.bounds.min = boundsMin;
    out.bounds.max = boundsMax;
}

namespace
{
// A channel of a geometry: its data at vertex 0, stride and float count; null when the layout lacks it.
struct CanvasChannelCursor
{
    const uint8_t* base = nullptr;
    uint32_t stride = 0;
    int dimension = 0;
};

// The six channels the canvas reads, taken from a geometry's layout once and reused while neighbouring
// records share the geometry.
struct CanvasGeometryLayout
{
    const SharedMeshData* geometry = nullptr;
    uint32_t vertexCount = 0;
    CanvasChannelCursor position, normal, color, uv0, uv1, tangent;

    void Take(const SharedMeshData& g)
    {
        geometry = &g;
        const VertexData& data = g.m_VertexData;
        vertexCount = data.GetVertexCount();
        position = Channel(data, kShaderChannelVertex, kChannelFormatFloat32);
        normal = Channel(data, kShaderChannelNormal, kChannelFormatFloat32);
        color = Channel(data, kShaderChannelColor, kChannelFormatUNorm8);
        uv0 = Channel(data, kShaderChannelTexCoord0, kChannelFormatFloat32);
        uv1 = Channel(data, kShaderChannelTexCoord1, kChannelFormatFloat32);
        tangent = Channel(data, kShaderChannelTangent, kChannelFormatFloat32);
    }
    static CanvasChannelCursor Channel(const VertexData& data, int channel, uint8_t format)
    {
        CanvasChannelCursor c;
        const ChannelInfo& info = data.GetChannel(channel);
        if (!info.IsValid() || info.format != format)
            return c;
        c.base = data.ChannelAt(channel, 0, &c.stride);
        c.dimension = info.dimension;
        return c;
    }
};

// The cursor moved to a record's first vertex; null when the record's vertices lie beyond the data.
inline CanvasChannelCursor CanvasAt(const CanvasChannelCursor& c, uint32_t firstVertex, bool inside)
{
    CanvasChannelCursor moved = c;
    if (c.base == nullptr || !inside)
        moved.base = nullptr;
    else
        moved.base = c.base + size_t(firstVertex) * c.stride;
    return moved;
}

// Reads up to `count` floats of a vertex; components the channel lacks keep what `out` holds.
inline void CanvasReadFloats(const CanvasChannelCursor& c, int32_t i, float* out, int count)
{
    if (c.base == nullptr)
        return;
    std::memcpy(out, c.base + size_t(i) * c.stride, size_t(std::min(c.dimension, count)) * sizeof(float));
}

// What a record's matrix gives every vertex: the scale taken out of normals and tangents and the
// transformed defaults of missing normals and tangents. Reused while the 3 x 3 part stays the same.
struct CanvasMatrixTerms
{
    float linear[9] = {};
    bool valid = false;
    float inverseScale = 1.0f;
    Vector3f fixedNormal;
    Vector4f fixedTangent;

    void Take(const Matrix4x4f& m)
    {
        const float part[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
        if (valid && std::memcmp(part, linear, sizeof(part)) == 0)
            return;
        std::memcpy(linear, part, sizeof(part));
        valid = true;
        float scale = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        if (scale <= 1e-6f)
            scale = 1.0f;
        inverseScale = 1.0f / scale;
        const Vector3f n = m.MultiplyVector3(Vector3f(0, 0, -1));
        const Vector3f t = m.MultiplyVector3(Vector3f(1, 0, 0));
        fixedNormal = Vector3f(n.x * inverseScale, n.y * inverseScale, n.z * inverseScale);
        fixedTangent = Vector4f(t.x * inverseScale, t.y * inverseScale, t.z * inverseScale, -1.0f);
    }
};

void WriteRecordVertices(const UIGeometryRecord& record, const CanvasGeometryLayout& layout, const CanvasMatrixTerms& terms,
                         ColorRGBA32 recordColor, bool linear, UIVertex* target)
{
    const Matrix4x4f& m = *record.matrix;
    const uint32_t first = uint32_t(record.firstVertex);
    const bool inside = uint64_t(first) + uint64_t(uint32_t(record.vertexCount)) <= layout.vertexCount;
    const CanvasChannelCursor position = CanvasAt(layout.position, first, inside);
    const CanvasChannelCursor normal = CanvasAt(layout.normal, first, inside);
    const CanvasChannelCursor color = CanvasAt(layout.color, first, inside);
    const CanvasChannelCursor uv0 = CanvasAt(layout.uv0, first, inside);
    const CanvasChannelCursor uv1 = CanvasAt(layout.uv1, first, inside);
    const CanvasChannelCursor tangent = CanvasAt(layout.tangent, first, inside);
    const int32_t count = record.vertexCount;

    // The usual UI mesh: whole positions, no normals, tangents or colours, whole or missing uvs.
    const bool plain = position.base != nullptr && position.dimension >= 3 && normal.base == nullptr && tangent.base == nullptr &&
                       color.base == nullptr && (uv0.base == nullptr || uv0.dimension >= 2) &&
                       (uv1.base == nullptr || uv1.dimension >= 2);
    if (plain)
    {
        const Vector2f zero(0, 0);
        for (int32_t i = 0; i < count; ++i)
        {
            UIVertex& o = target[i];
            float p[3];
            std::memcpy(p, position.base + size_t(i) * position.stride, sizeof(p));
            o.position = Vector3f(m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                                  m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
            o.normal = terms.fixedNormal;
            o.color = recordColor;
            if (uv0.base != nullptr)
                std::memcpy(&o.uv0, uv0.base + size_t(i) * uv0.stride, sizeof(Vector2f));
            else
                o.uv0 = zero;
            if (uv1.base != nullptr)
                std::memcpy(&o.uv1, uv1.base + size_t(i) * uv1.stride, sizeof(Vector2f));
            else
                o.uv1 = zero;
            o.tangent = terms.fixedTangent;
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        UIVertex& o = target[i];
        float p[3] = {0, 0, 0};
        CanvasReadFloats(position, i, p, 3);
        o.position = m.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
        if (normal.base != nullptr)
        {
            float nv[3] = {0, 0, -1};
            CanvasReadFloats(normal, i, nv, 3);
            const Vector3f t = m.MultiplyVector3(Vector3f(nv[0], nv[1], nv[2]));
            o.normal = Vector3f(t.x * terms.inverseScale, t.y * terms.inverseScale, t.z * terms.inverseScale);
        }
        else
        {
            o.normal = terms.fixedNormal;
        }
        if (tangent.base != nullptr)
        {
            float tv[4] = {1, 0, 0, -1};
            CanvasReadFloats(tangent, i, tv, 4);
            const Vector3f t = m.MultiplyVector3(Vector3f(tv[0], tv[1], tv[2]));
            o.tangent = Vector4f(t.x * terms.inverseScale, t.y * terms.inverseScale, t.z * terms.inverseScale, tv[3]);
        }
        else
        {
            o.tangent = terms.fixedTangent;
        }
        if (color.base == nullptr)
        {
            // White times the record colour.
            o.color = recordColor;
        }
        else
        {
            const uint8_t* c = color.base + size_t(i) * color.stride;
            uint8_t bytes[4];
            for (int k = 0; k < 4; ++k)
            {
                float value = float(c[k]) / 255.0f;
                if (linear && k < 3)
                    value = SrgbToLinear(value);
                bytes[k] = ToColorByte(value * record.color[k]);
            }
            o.color = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
        }
        float a[2] = {0, 0}, b[2] = {0, 0};
        CanvasReadFloats(uv0, i, a, 2);
        CanvasReadFloats(uv1, i, b, 2);
        o.uv0 = Vector2f(a[0], a[1]);
        o.uv1 = Vector2f(b[0], b[1]);
    }
}

void WriteRecordIndices(const UIGeometryRecord& record, int32_t v, uint16_t* target)
{
    const SharedMeshData& geometry = *record.geometry;
    const size_t byteOffset = size_t(uint32_t(record.firstIndexByte));
    const size_t available = geometry.m_IndexBuffer.size();
    const uint8_t* source = geometry.m_IndexBuffer.data();
    const int32_t rebase = v - record.firstVertex - record.baseVertex;
    if (byteOffset + size_t(record.indexCount) * 2 <= available)
    {
        const uint8_t* from = source + byteOffset;
        for (int32_t j = 0; j < record.indexCount; ++j)
        {
            uint16_t sourceIndex;
            std::memcpy(&sourceIndex, from + size_t(j) * 2, 2);
            target[j] = uint16_t(int32_t(sourceIndex) + rebase);
        }
        return;
    }
    // Indices beyond the mesh's index data read as 0.
    for (int32_t j = 0; j < record.indexCount; ++j)
    {
        const size_t at = byteOffset + size_t(j) * 2;
        uint16_t sourceIndex = 0;
        if (at + 2 <= available)
            std::memcpy(&sourceIndex, source + at, 2);
        target[j] = uint16_t(int32_t(sourceIndex) + rebase);
    }
}
} // namespace

void WriteCanvasGeometry(CanvasBatchOutput& out, UIVertex* vertices, uint16_t* indices, bool linear)
{
    int32_t v = 0, x = 0;
    CanvasGeometryLayout layout;
    CanvasMatrixTerms terms;
    float lastColor[4] = {-1, -1, -1, -1};
    ColorRGBA32 recordColor(0, 0, 0, 0);
    for (UIGeometryRecord& record : out.records)
    {
        if (!record.valid || record.geometry == nullptr || record.matrix == nullptr)
            continue;
        if (vertices != nullptr)
        {
            if (layout.geometry != record.geometry)
                layout.Take(*record.geometry);
            terms.Take(*record.matrix);
            if (std::memcmp(lastColor, record.color, sizeof(lastColor)) != 0)
            {
                std::memcpy(lastColor, record.color, sizeof(lastColor));
                recordColor = ColorRGBA32(ToColorByte(record.color[0]), ToColorByte(record.color[1]), ToColorByte(record.color[2]),
                                          ToColorByte(record.color[3]));
            }
            WriteRecordVertices(record, layout, terms, recordColor, linear, vertices + v);
        }
        if (indices != nullptr)
            WriteRecordIndices(record, v, indices + x);
        v += record.vertexCount;
        x += record.indexCount;
    }
    for (UIGeometryRecord& record : out.records)
    {
        if (record.valid && record.geometry != nullptr)
            record.geometry->Release(kMemVertexData);
        record.geometry = nullptr;
    }
}

void ReleaseDrawItems(dynamic_array<UIDrawItem>& items)
{
    for (UIDrawItem& item : items)
    {
        if (item.valid && !item.isCanvas && item.geometry != nullptr)
            item.geometry->Release(kMemVertexData);
        item.geometry = nullptr;
    }
    items.clear();
}
