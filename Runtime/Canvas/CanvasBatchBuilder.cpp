#include "Runtime/Canvas/CanvasBatchBuilder.h"

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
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

// The sort key packed into two words that compare as (depth, material, texture, index).
struct CanvasDrawKey
{
    uint64_t high; // depth, then material with its sign bit flipped
    uint64_t low;  // texture, then the item's index
    int32_t Index() const { return int32_t(uint32_t(low)); }
    int32_t Depth() const { return int32_t(high >> 32); }
};

// The draw items recorded in each 120 x 120 cell, as linked entries in one array.
struct CanvasDepthEntry
{
    const UIDrawItem* item;
    int depth;
    int next; // the cell's previously recorded entry, -1 at the end
};

// Cell heads in a dense array over the cells the items cover when that array is small, else in a
// hash map. Clearing the dense form moves a stamp on instead of touching every cell.
struct CanvasDepthGrid
{
    std::unordered_map<uint64_t, int> heads; // cell -> its last recorded entry
    std::vector<int> denseHeads;
    std::vector<uint32_t> denseStamps;
    uint32_t stamp = 1;
    bool dense = false;
    int minX = 0, minY = 0, width = 0, height = 0;
    std::vector<CanvasDepthEntry> entries;
    int baseDepth = 0;

    void Clear()
    {
        if (dense)
            ++stamp;
        else
            heads.clear();
        entries.clear();
    }
    // The head of a cell, -1 when nothing was recorded in it.
    int Head(int x, int y) const
    {
        if (dense)
        {
            const size_t at = size_t(x - minX) * size_t(height) + size_t(y - minY);
            return denseStamps[at] == stamp ? denseHeads[at] : -1;
        }
        auto it = heads.find(Key(x, y));
        return it != heads.end() ? it->second : -1;
    }
    // Records an entry at the front of a cell's list.
    void Push(int x, int y, const UIDrawItem* item, int depth)
    {
        int* head;
        if (dense)
        {
            const size_t at = size_t(x - minX) * size_t(height) + size_t(y - minY);
            if (denseStamps[at] != stamp)
            {
                denseStamps[at] = stamp;
                denseHeads[at] = -1;
            }
            head = &denseHeads[at];
        }
        else
        {
            head = &heads.emplace(Key(x, y), -1).first->second;
        }
        entries.push_back(CanvasDepthEntry{item, depth, *head});
        *head = int(entries.size()) - 1;
    }
    static uint64_t Key(int x, int y) { return (uint64_t(uint32_t(x)) << 32) | uint64_t(uint32_t(y)); }
};

bool CanvasRectsOverlap(const UIDrawItem& b, const UIDrawItem& e)
{
    // overlapRects[1] holds (max.x, max.y, ...), overlapRects[0] (min.x, min.y, ...).
    return b.overlapRects[1][0] > e.overlapRects[0][0] && b.overlapRects[1][1] > e.overlapRects[0][1] &&
           b.overlapRects[0][0] < e.overlapRects[1][0] && b.overlapRects[0][1] < e.overlapRects[1][1];
}

int CanvasCellDepth(const CanvasDepthGrid& grid, int head, const UIDrawItem& b)
{
    // Entries run from the latest to the earliest: the earliest of equal depths wins.
    int best = -1;
    const UIDrawItem* bestItem = nullptr;
    for (int at = head; at >= 0; at = grid.entries[size_t(at)].next)
    {
        const CanvasDepthEntry& entry = grid.entries[size_t(at)];
        if (entry.depth >= best && CanvasRectsOverlap(b, *entry.item))
        {
            best = entry.depth;
            bestItem = entry.item;
        }
    }
    if (bestItem == nullptr)
        return 0;
    return best + (BreaksBatch(*bestItem, b) ? 1 : 0);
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
    return CanvasCellRange{CanvasCellIndex(b.overlapRects[0][0]), CanvasCellIndex(b.overlapRects[0][1]),
                           CanvasCellEnd(b.overlapRects[1][0]), CanvasCellEnd(b.overlapRects[1][1])};
}

int ComputeItemDepth(CanvasDepthGrid& grid, const UIDrawItem& b, const CanvasCellRange& cells)
{
    const int x0 = cells.x0, x1 = cells.x1, y0 = cells.y0, y1 = cells.y1;
    int d = 0;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
        {
            const int head = grid.Head(x, y);
            if (head >= 0)
                d = std::max(d, CanvasCellDepth(grid, head, b));
        }
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            grid.Push(x, y, &b, d);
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
    grid.denseHeads.assign(size_t(w * h), -1);
    grid.denseStamps.assign(size_t(w * h), 0);
    grid.stamp = 1;
}

bool SameClip(const UIDrawItem& a, const UIDrawItem& b)
{
    if (a.clipEnabled != b.clipEnabled)
        return false;
    if (!a.clipEnabled)
        return true;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a.clipRect[i] - b.clipRect[i]) > 1e-6f)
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
} // namespace

bool BreaksBatch(const UIDrawItem& e, const UIDrawItem& b)
{
    if (&e == &b)
        return false;
    return !b.isFlat || b.isCanvas || e.material != b.material || e.texture != b.texture ||
           e.isAlphaTexture != b.isAlphaTexture || !SameClip(e, b);
}

bool FillDrawItem(UIDrawItem& out, const UIRenderItem& item, int k, CanvasMaterialAlive materialAlive)
{
    out.material = k < item.subMeshCount ? item.materials[k] : 0;
    out.texture = item.texture;
    out.geometry = item.geometry;
    out.subMesh = k < item.subMeshCount ? item.subMeshes[k] : SubMesh();
    if (k >= item.subMeshCount)
    {
        out.subMesh.indexCount = 0;
        out.subMesh.vertexCount = 0;
    }
    out.matrix = item.matrix;
    std::memcpy(out.overlapRects, item.overlapRects, sizeof(out.overlapRects));
    out.canvasBounds = item.canvasBounds;
    std::memcpy(out.color, item.color, sizeof(out.color));
    out.groupAlpha = item.groupAlpha;
    std::memcpy(out.clipRect, item.clipRect, sizeof(out.clipRect));
    out.isAlphaTexture = item.isAlphaTexture;
    out.clipEnabled = item.clipEnabled;
    out.isCanvas = item.isCanvas;
    out.isFlat = item.isFlat;
    out.cull = item.cull;
    out.valid = 1;
    if (item.isCanvas)
        return true;
    const bool rect = item.overlapRects[0][0] < item.overlapRects[1][0] && item.overlapRects[0][1] < item.overlapRects[1][1];
    const bool geometry = out.geometry != nullptr && out.subMesh.vertexCount != 0 && out.subMesh.indexCount != 0;
    const bool visible = item.groupAlpha > 0.0f && item.color[3] > 0.0f && !item.cull;
    const bool material = materialAlive != nullptr && out.material != 0 && materialAlive(out.material);
    if (!(rect && geometry && visible && material))
    {
        out.valid = 0;
        return false;
    }
    out.geometry->Retain();
    return true;
}

void GatherDrawItems(const UIRenderItem* items, int itemCount, CanvasMaterialAlive materialAlive,
                     dynamic_array<UIDrawItem>& out)
{
    out.clear();
    for (int i = 0; i < itemCount; ++i)
    {
        const UIRenderItem& item = items[i];
        for (int k = 0; k == 0 || k < std::min(item.subMeshCount, kMaxCanvasSubMeshes); ++k)
        {
            UIDrawItem drawItem;
            if (FillDrawItem(drawItem, item, k, materialAlive))
            {
                drawItem.index = int32_t(out.size());
                out.push_back(drawItem);
            }
        }
    }
}

void SortDrawItems(const dynamic_array<UIDrawItem>& items, dynamic_array<UIDrawItem>& sorted, dynamic_array<int>* depths)
{
    const size_t n = items.size();
    dynamic_array<CanvasDrawKey> keys(kMemTempAlloc);
    keys.resize_uninitialized(n);
    CanvasDepthGrid grid;
    dynamic_array<CanvasCellRange> cells(kMemTempAlloc);
    PrepareDepthGrid(grid, items, cells);
    if (!grid.dense)
        grid.heads.reserve(n / 4 + 16);
    grid.entries.reserve(n * 2 + 16);
    int maxDepth = 0;
    bool afterBarrier = false;
    for (size_t i = 0; i < n; ++i)
    {
        const UIDrawItem& item = items[i];
        int depth;
        int32_t material = 0;
        uint32_t texture = 0;
        if (item.isFlat && !item.isCanvas)
        {
            if (afterBarrier)
            {
                grid.Clear();
                grid.baseDepth = maxDepth + 1;
                afterBarrier = false;
            }
            depth = ComputeItemDepth(grid, item, cells[i]);
            material = item.material;
            texture = uint32_t(item.texture);
            maxDepth = std::max(maxDepth, depth);
        }
        else
        {
            // A barrier: nothing before it shares a depth with anything after it.
            depth = maxDepth + 1;
            maxDepth = depth;
            afterBarrier = true;
        }
        keys[i].high = (uint64_t(uint32_t(depth)) << 32) | uint64_t(uint32_t(material) ^ 0x80000000u);
        keys[i].low = (uint64_t(texture) << 32) | uint64_t(uint32_t(i));
    }
    std::sort(keys.begin(), keys.end(), [](const CanvasDrawKey& a, const CanvasDrawKey& b) {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    });
    sorted.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = items[size_t(keys[i].Index())];
    if (depths != nullptr)
    {
        depths->resize_initialized(n, 0);
        for (const CanvasDrawKey& key : keys)
            (*depths)[size_t(key.Index())] = key.Depth();
    }
}

void BuildBatches(const dynamic_array<UIDrawItem>& sorted, uint8_t tintAlpha, bool linear, CanvasBatchOutput& out)
{
    out.ranges.clear();
    out.batches.clear();
    out.records.clear();
    out.bounds = MinMaxBounds();
    out.vertexTotal = 0;
    out.indexTotal = 0;
    const float tint = float(tintAlpha) / 255.0f;
    bool warned = false;
    size_t at = 0;
    const size_t n = sorted.size();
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
            if (head.subMesh.vertexCount > kMaxBatchVertices)
            {
                // More vertices than 16-bit indices reach: left out of the build.
                if (!warned)
                    WarningString("A canvas element has more than 65535 vertices and is not drawn.");
                warned = true;
                if (head.geometry != nullptr)
                    head.geometry->Release(kMemVertexData);
                ++at;
                continue;
            }
            CanvasBatch batch;
            batch.mainTexture = head.texture;
            const float add = head.isAlphaTexture ? 1.0f : 0.0f;
            batch.textureSampleAdd[0] = batch.textureSampleAdd[1] = batch.textureSampleAdd[2] = add;
            batch.useClipRect = head.clipEnabled ? 1.0f : 0.0f;
            batch.clipRect[0] = head.clipRect[0];
            batch.clipRect[1] = head.clipRect[1];
            batch.clipRect[2] = head.clipRect[0] + head.clipRect[2];
            batch.clipRect[3] = head.clipRect[1] + head.clipRect[3];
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
                if (item.subMesh.vertexCount > kMaxBatchVertices ||
                    uint32_t(out.vertexTotal - batch.baseVertex) + item.subMesh.vertexCount > kMaxBatchVertices)
                    break;
                UIGeometryRecord record;
                record.geometry = item.geometry;
                record.firstVertex = int32_t(item.subMesh.firstVertex);
                record.vertexCount = int32_t(item.subMesh.vertexCount);
                record.firstIndexByte = int32_t(item.subMesh.firstByte);
                record.indexCount = int32_t(item.subMesh.indexCount);
                record.matrix = item.matrix;
                const uint8_t tintBytes[4] = {255, 255, 255, tintAlpha};
                for (int c = 0; c < 3; ++c)
                {
                    const float t = float(tintBytes[c]) / 255.0f;
                    record.color[c] = linear ? SrgbToLinear(t) * SrgbToLinear(item.color[c]) : t * item.color[c];
                }
                record.color[3] = tint * item.color[3] * item.groupAlpha;
                record.baseVertex = batch.baseVertex;
                record.valid = 1;
                out.records.push_back(record);
                out.vertexTotal += record.vertexCount;
                out.indexTotal += record.indexCount;
                out.bounds.min = Vector3f(std::min(out.bounds.min.x, item.canvasBounds.min.x),
                                          std::min(out.bounds.min.y, item.canvasBounds.min.y),
                                          std::min(out.bounds.min.z, item.canvasBounds.min.z));
                out.bounds.max = Vector3f(std::max(out.bounds.max.x, item.canvasBounds.max.x),
                                          std::max(out.bounds.max.y, item.canvasBounds.max.y),
                                          std::max(out.bounds.max.z, item.canvasBounds.max.z));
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
}

void WriteCanvasGeometry(CanvasBatchOutput& out, UIVertex* vertices, uint16_t* indices, bool linear)
{
    int32_t v = 0, x = 0;
    for (UIGeometryRecord& record : out.records)
    {
        if (!record.valid || record.geometry == nullptr)
            continue;
        const SharedMeshData& geometry = *record.geometry;
        const VertexData& data = geometry.m_VertexData;
        float scale = std::sqrt(record.matrix[0] * record.matrix[0] + record.matrix[1] * record.matrix[1] +
                                record.matrix[2] * record.matrix[2]);
        if (scale <= 1e-6f)
            scale = 1.0f;
        // Each channel's first vertex and stride, once per record; null for a channel the layout lacks.
        struct ChannelCursor
        {
            const uint8_t* base = nullptr;
            uint32_t stride = 0;
            int dimension = 0;
        };
        auto cursor = [&data, &record](int channel, uint8_t format) {
            ChannelCursor c;
            const ChannelInfo& info = data.GetChannel(channel);
            if (!info.IsValid() || info.format != format || uint32_t(record.firstVertex) + uint32_t(record.vertexCount) > data.GetVertexCount())
                return c;
            c.base = data.ChannelAt(channel, uint32_t(record.firstVertex), &c.stride);
            c.dimension = info.dimension;
            return c;
        };
        const ChannelCursor positionCursor = cursor(kShaderChannelVertex, kChannelFormatFloat32);
        const ChannelCursor normalCursor = cursor(kShaderChannelNormal, kChannelFormatFloat32);
        const ChannelCursor colorCursor = cursor(kShaderChannelColor, kChannelFormatUNorm8);
        const ChannelCursor uv0Cursor = cursor(kShaderChannelTexCoord0, kChannelFormatFloat32);
        const ChannelCursor uv1Cursor = cursor(kShaderChannelTexCoord1, kChannelFormatFloat32);
        const ChannelCursor tangentCursor = cursor(kShaderChannelTangent, kChannelFormatFloat32);
        // Whole components copied with a fixed size when the channel has them all (the usual case).
        auto read = [](const ChannelCursor& c, int32_t i, float* out, auto count) {
            constexpr int kCount = decltype(count)::value;
            if (c.base == nullptr)
                return;
            const uint8_t* at = c.base + size_t(i) * c.stride;
            if (c.dimension >= kCount)
                std::memcpy(out, at, kCount * sizeof(float));
            else
                std::memcpy(out, at, size_t(c.dimension) * sizeof(float));
        };
        using Two = std::integral_constant<int, 2>;
        using Three = std::integral_constant<int, 3>;
        using Four = std::integral_constant<int, 4>;
        // A channel the layout lacks gives every vertex the same transformed default.
        const Vector3f defaultNormal = record.matrix.MultiplyVector3(Vector3f(0, 0, -1));
        const Vector3f defaultTangent = record.matrix.MultiplyVector3(Vector3f(1, 0, 0));
        const Vector3f fixedNormal(defaultNormal.x / scale, defaultNormal.y / scale, defaultNormal.z / scale);
        const Vector4f fixedTangent(defaultTangent.x / scale, defaultTangent.y / scale, defaultTangent.z / scale, -1.0f);
        const uint8_t* colorBase = colorCursor.base;
        const bool plainColor = colorBase == nullptr;
        uint8_t recordColor[4];
        for (int c = 0; c < 4; ++c)
            recordColor[c] = ToColorByte(record.color[c]);
        if (vertices != nullptr)
        {
            for (int32_t i = 0; i < record.vertexCount; ++i)
            {
                UIVertex& out = vertices[v + i];
                float position[3] = {0, 0, 0}, uv0[2] = {0, 0}, uv1[2] = {0, 0};
                read(positionCursor, i, position, Three());
                read(uv0Cursor, i, uv0, Two());
                read(uv1Cursor, i, uv1, Two());
                out.position = record.matrix.MultiplyPoint3(Vector3f(position[0], position[1], position[2]));
                if (normalCursor.base != nullptr)
                {
                    float normal[3] = {0, 0, -1};
                    read(normalCursor, i, normal, Three());
                    const Vector3f n = record.matrix.MultiplyVector3(Vector3f(normal[0], normal[1], normal[2]));
                    out.normal = Vector3f(n.x / scale, n.y / scale, n.z / scale);
                }
                else
                {
                    out.normal = fixedNormal;
                }
                if (tangentCursor.base != nullptr)
                {
                    float tangent[4] = {1, 0, 0, -1};
                    read(tangentCursor, i, tangent, Four());
                    const Vector3f t = record.matrix.MultiplyVector3(Vector3f(tangent[0], tangent[1], tangent[2]));
                    out.tangent = Vector4f(t.x / scale, t.y / scale, t.z / scale, tangent[3]);
                }
                else
                {
                    out.tangent = fixedTangent;
                }
                if (plainColor)
                {
                    // White times the record colour.
                    out.color = ColorRGBA32(recordColor[0], recordColor[1], recordColor[2], recordColor[3]);
                }
                else
                {
                    const uint8_t* color = colorBase + size_t(i) * colorCursor.stride;
                    for (int c = 0; c < 4; ++c)
                    {
                        float value = float(color[c]) / 255.0f;
                        if (linear && c < 3)
                            value = SrgbToLinear(value);
                        value *= record.color[c];
                        (&out.color.r)[c] = ToColorByte(value);
                    }
                }
                out.uv0 = Vector2f(uv0[0], uv0[1]);
                out.uv1 = Vector2f(uv1[0], uv1[1]);
            }
        }
        if (indices != nullptr)
        {
            const size_t byteOffset = size_t(record.firstIndexByte);
            const size_t available = geometry.m_IndexBuffer.size();
            for (int32_t j = 0; j < record.indexCount; ++j)
            {
                const size_t at = byteOffset + size_t(j) * 2;
                uint16_t sourceIndex = 0;
                if (at + 2 <= available)
                    std::memcpy(&sourceIndex, geometry.m_IndexBuffer.data() + at, 2);
                indices[x + j] = uint16_t(v + int32_t(sourceIndex) - record.firstVertex - record.baseVertex);
            }
        }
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
