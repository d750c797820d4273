#include "Runtime/Canvas/CanvasBatchBuilder.h"

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

// floor(x / 120) exactly, for |x| far below 2^53, without a division or a rounding instruction: the
// product's truncation is off by at most one and corrected with exact products.
inline int64_t CanvasFloorCell(double x)
{
    const double q = x * (1.0 / double(kDepthCellSize));
    int64_t c = int64_t(q);
    if (double(c) > q)
        --c;
    if (double(c) * double(kDepthCellSize) > x)
        --c;
    else if (double(c + 1) * double(kDepthCellSize) <= x)
        ++c;
    return c;
}

// The first cell of a coordinate, floor(v / 120), held to +-1,000,000.
inline int CanvasCellIndex(float v)
{
    const double x = double(v);
    if (!(x > -1.2e8))
        return -1000000;
    if (!(x < 1.2e8))
        return 1000000;
    return int(CanvasFloorCell(x));
}

// The last cell of a coordinate, ceil(v / 120) - 1, held to +-1,000,000.
inline int CanvasCellEnd(float v)
{
    const double x = double(v);
    if (!(x > -119999880.0))
        return -1000000;
    if (x > 1.2e8)
        return 1000000;
    return int(-CanvasFloorCell(-x) - 1);
}

// The cells an item's overlap rectangle covers, first and last in each direction.
struct CanvasCellRange
{
    int x0, y0, x1, y1;
};

// The cell range of a rectangle (min x, min y, max x, max y). Within +-16,000,000 all four numbers are
// found at once in floats: the truncated product is corrected to the floor with exact products (a whole
// number of cells stays exact in a float there); the last cell is -floor(-max / 120) - 1.
inline CanvasCellRange CanvasCellsOf(const float* rect)
{
#if defined(__SSE2__)
    const __m128 r = _mm_loadu_ps(rect);
    const __m128 y = _mm_xor_ps(r, _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, INT32_MIN, 0, 0)));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), y);
    if (_mm_movemask_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(1.6e7f))) == 0xF)
    {
        const __m128 cell = _mm_set1_ps(kDepthCellSize);
        const __m128 q = _mm_mul_ps(y, _mm_set1_ps(1.0f / kDepthCellSize));
        __m128i c = _mm_cvttps_epi32(q);
        c = _mm_add_epi32(c, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(c), q)));
        const __m128 low = _mm_mul_ps(_mm_cvtepi32_ps(c), cell);
        const __m128i down = _mm_castps_si128(_mm_cmpgt_ps(low, y));
        const __m128i up = _mm_castps_si128(_mm_cmple_ps(_mm_add_ps(low, cell), y));
        c = _mm_sub_epi32(_mm_add_epi32(c, down), up);
        alignas(16) int32_t f[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(f), c);
        return CanvasCellRange{f[0], f[1], -f[2] - 1, -f[3] - 1};
    }
#endif
    return CanvasCellRange{CanvasCellIndex(rect[0]), CanvasCellIndex(rect[1]), CanvasCellEnd(rect[2]), CanvasCellEnd(rect[3])};
}

#if defined(__SSE2__)
// The one cell of a rectangle that lies in one cell (min x, min y, max x, max y), without the full range:
// a candidate from the truncated product, confirmed exactly by the cell's edges (the rectangle's min at
// least the cell's, its max at most the next cell's). False when the rectangle leaves the cell, the
// candidate is off by one or the numbers are too large for exact edges: CanvasCellsOf decides then.
inline bool CanvasOneCellOf(const float* rect, int& x, int& y)
{
    const __m128 r = _mm_loadu_ps(rect);
    const __m128 sign = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, INT32_MIN, 0, 0));
    const __m128 q = _mm_mul_ps(_mm_movelh_ps(r, r), _mm_set1_ps(1.0f / kDepthCellSize));
    __m128i c = _mm_cvttps_epi32(q);
    c = _mm_add_epi32(c, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(c), q)));
    // (cell min x, cell min y, cell max x, cell max y), then both sides in the (min, min, -max, -max) form.
    const __m128 edges = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(c), _mm_set1_ps(kDepthCellSize)),
                                    _mm_set_ps(kDepthCellSize, kDepthCellSize, 0.0f, 0.0f));
    const __m128 inside = _mm_cmpge_ps(_mm_xor_ps(r, sign), _mm_xor_ps(edges, sign));
    const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), r), _mm_set1_ps(1.6e7f));
    if (_mm_movemask_ps(_mm_and_ps(inside, small)) != 0xF)
        return false;
    x = _mm_cvtsi128_si32(c);
    y = _mm_cvtsi128_si32(_mm_shuffle_epi32(c, _MM_SHUFFLE(1, 1, 1, 1)));
    return true;
}
#else
inline bool CanvasOneCellOf(const float* rect, int& x, int& y)
{
    const CanvasCellRange c = CanvasCellsOf(rect);
    x = c.x0;
    y = c.y0;
    return c.x0 == c.x1 && c.y0 == c.y1;
}
#endif

// The dense cell number (row by row from the area's first cell, `width` cells a row) of each draw item
// that lies inside one cell, as CanvasOneCellOf decides, UINT32_MAX for the rest; two items at a time.
// Only the numbers of flat items are used: their cells lie in the area.
inline void CanvasOneCellsOf(const UIDrawItem* items, size_t n, int areaX, int areaY, int64_t width, uint32_t* out)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(1.0f / kDepthCellSize), cell = _mm_set1_ps(kDepthCellSize);
    const __m128 limit = _mm_set1_ps(1.6e7f), magnitude = _mm_castsi128_ps(_mm_set1_epi32(INT32_MAX));
    const __m128i origin = _mm_set_epi32(areaY, areaX, areaY, areaX);
    const __m128i rowLength = _mm_set_epi32(0, int32_t(width), 0, int32_t(width));
    for (; i + 2 <= n; i += 2)
    {
        const __m128 a = _mm_loadu_ps(items[i].rect), b = _mm_loadu_ps(items[i + 1].rect);
        // (min x, min y) and (max x, max y) of both items.
        const __m128 low = _mm_movelh_ps(a, b), high = _mm_movehl_ps(b, a);
        const __m128 q = _mm_mul_ps(low, scale);
        __m128i c = _mm_cvttps_epi32(q);
        c = _mm_add_epi32(c, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(c), q)));
        const __m128 edge = _mm_mul_ps(_mm_cvtepi32_ps(c), cell);
        const __m128 inside = _mm_and_ps(_mm_cmpge_ps(low, edge), _mm_cmple_ps(high, _mm_add_ps(edge, cell)));
        const __m128 small = _mm_and_ps(_mm_cmplt_ps(_mm_and_ps(low, magnitude), limit), _mm_cmplt_ps(_mm_and_ps(high, magnitude), limit));
        const int mask = _mm_movemask_ps(_mm_and_ps(inside, small));
        // (x - area x) + (y - area y) * width in lanes 0 and 2.
        const __m128i d = _mm_sub_epi32(c, origin);
        const __m128i number = _mm_add_epi32(d, _mm_mul_epu32(_mm_srli_epi64(d, 32), rowLength));
        const uint32_t first = uint32_t(_mm_cvtsi128_si32(number));
        const uint32_t second = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(number, _MM_SHUFFLE(2, 2, 2, 2))));
        out[i] = (mask & 3) == 3 ? first : UINT32_MAX;
        out[i + 1] = (mask & 12) == 12 ? second : UINT32_MAX;
    }
#endif
    for (; i < n; ++i)
    {
        int x, y;
        out[i] = CanvasOneCellOf(items[i].rect, x, y) ? uint32_t(int64_t(y - areaY) * width + (x - areaX)) : UINT32_MAX;
    }
}

// A draw item's rectangle in two forms: low = (min x, min y, -max x, -max y), high = (max x, max y,
// -min x, -min y). Two rectangles overlap (strictly) when every number of one's high form exceeds the
// same number of the other's low form.
#if !defined(__SSE2__)
inline void CanvasLowHigh(const UIDrawItem& b, float* low, float* high)
{
    low[0] = b.rect[0];
    low[1] = b.rect[1];
    low[2] = -b.rect[2];
    low[3] = -b.rect[3];
    high[0] = b.rect[2];
    high[1] = b.rect[3];
    high[2] = -b.rect[0];
    high[3] = -b.rect[1];
}
#endif

// A draw item recorded in a cell: its low form, the depth it was given and its position in the build.
struct CanvasCellEntry
{
    float low[4];
    int32_t depth;
    int32_t item;
};

// A rectangle's low and high forms held for the overlap tests against recorded entries.
struct CanvasOverlapForms
{
#if defined(__SSE2__)
    __m128 low, high;
    explicit CanvasOverlapForms(const UIDrawItem& b)
    {
        const __m128 r = _mm_loadu_ps(b.rect);
        const __m128 sign = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, INT32_MIN, 0, 0));
        low = _mm_xor_ps(r, sign);
        high = _mm_xor_ps(_mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 0, 3, 2)), sign);
    }
    bool Overlaps(const float* entryLow) const { return _mm_movemask_ps(_mm_cmpgt_ps(high, _mm_loadu_ps(entryLow))) == 0xF; }
    void StoreLow(float* out) const { _mm_storeu_ps(out, low); }
#else
    float low[4], high[4];
    explicit CanvasOverlapForms(const UIDrawItem& b) { CanvasLowHigh(b, low, high); }
    bool Overlaps(const float* entryLow) const
    {
        return (high[0] > entryLow[0]) & (high[1] > entryLow[1]) & (high[2] > entryLow[2]) & (high[3] > entryLow[3]);
    }
    void StoreLow(float* out) const { std::memcpy(out, low, sizeof(low)); }
#endif
};

// An item's depth in a cell: 0 when it overlaps none of the cell's recorded entries, else the highest
// depth among those it overlaps, one above it when any entry of that depth it overlaps cannot batch
// with it. (Going by the earliest entry of that depth alone would leave the item at the depth of one
// of another material that it covers, and the sort by material could then draw it under that one.)
inline int CanvasCellDepth(const CanvasOverlapForms& forms, const CanvasCellEntry* entry, const CanvasCellEntry* last,
                           const UIDrawItem* items, const UIDrawItem& b)
{
    int best = -1;
    bool above = false;
    for (; entry != last; ++entry)
    {
        if (entry->depth < best || !forms.Overlaps(entry->low))
            continue;
        if (entry->depth > best)
        {
            best = entry->depth;
            above = BreaksBatch(items[size_t(entry->item)], b);
        }
        else if (!above)
            above = BreaksBatch(items[size_t(entry->item)], b);
    }
    return best < 0 ? 0 : best + (above ? 1 : 0);
}

// More cell entries than this for one build (a few per item is usual) means rectangles of absurd size.
constexpr size_t kCanvasMaxCellPairs = size_t(1) << 24;

class CanvasKeyGroups;

// The cells of a sort. Each cell's entries lie side by side in recording order in a stretch of one
// pool; a full stretch moves to the pool's end with twice the room, so cells need no sizing beforehand.
// Cells are numbered densely over the area the flat draw items cover when that is small, row by row
// (elements are mostly laid out in rows, so neighbouring items touch neighbouring cells), else in the
// order a map first sees them. Emptying the grid after a barrier moves an epoch on: a cell of an older
// epoch starts over at the beginning of its stretch.
struct CanvasDepthGrid
{
    // begin, end (past the last recorded entry) and limit (past the stretch) in the pool; the epoch the
    // recorded entries belong to.
    struct Cell
    {
        uint32_t begin, end, limit, epoch;
    };
    std::unordered_map<uint64_t, uint32_t> ids; // sparse cells -> their number
    dynamic_array<Cell> cells = dynamic_array<Cell>(kMemRenderer);
    dynamic_array<CanvasCellEntry> pool = dynamic_array<CanvasCellEntry>(kMemRenderer);
    dynamic_array<uint32_t> itemCells = dynamic_array<uint32_t>(kMemRenderer); // the cells of an item covering several
    dynamic_array<uint32_t> oneCells = dynamic_array<uint32_t>(kMemRenderer);  // each item's one cell (PlaceItems)
    // Entries recorded so far, and the room a cell's first stretch gets.
    size_t recorded = 0;
    uint32_t firstRoom = 4;
    uint32_t epoch = 0;
    int baseDepth = 0;
    int minX = 0, minY = 0;
    int64_t width = 0;
    bool dense = true;
    // Every flat draw item in one shared cell, where the exact rectangle tests still decide overlaps: the
    // grid of a build whose rectangles reach towards infinity (up to 2,000,000 cells a side).
    bool shared = false;

    static uint64_t Key(int x, int y) { return (uint64_t(uint32_t(x)) << 32) | uint64_t(uint32_t(y)); }

    // An empty grid over the area of the flat draw items (one cell when shared).
    void Prepare(const dynamic_array<UIDrawItem>& items, bool shareOneCell);
    // The depth of draw item i, which is then recorded in its cells; -1 when its cells would take the
    // build past kCanvasMaxCellPairs entries (nothing is recorded then).
    int ComputeItemDepth(const dynamic_array<UIDrawItem>& items, size_t i);
    // The depths and groups of all draw items in build order, barriers included; false when the cells ran
    // out (see ComputeItemDepth): nothing of the pass is used then.
    bool PlaceItems(const dynamic_array<UIDrawItem>& items, CanvasKeyGroups& groups, int32_t* groupOf, int* depths);

private:
    uint32_t CellNumber(int x, int y)
    {
        if (dense)
            return uint32_t(int64_t(y - minY) * width + (x - minX));
        const auto found = ids.emplace(Key(x, y), uint32_t(cells.size()));
        if (found.second)
            cells.push_back(Cell{0u, 0u, 0u, epoch});
        return found.first->second;
    }
    // Room for one more entry in a full cell; false when out of memory (reported).
    bool Widen(Cell& c);
};

void CanvasDepthGrid::Prepare(const dynamic_array<UIDrawItem>& items, bool shareOneCell)
{
    const size_t n = items.size();
    // The union of the flat rectangles: the smallest (min x, min y, -max x, -max y). Cell numbers grow
    // with the coordinate, so its cells bound every item's cells.
    float low[4] = {INFINITY, INFINITY, INFINITY, INFINITY};
    size_t flat = 0;
    if (!shareOneCell)
    {
#if defined(__SSE2__)
        const __m128 sign = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, INT32_MIN, 0, 0));
        __m128 lowest = _mm_loadu_ps(low);
#endif
        for (size_t i = 0; i < n; ++i)
        {
            const UIDrawItem& item = items[i];
            if (!item.isFlat || item.isCanvas)
                continue;
            ++flat;
#if defined(__SSE2__)
            lowest = _mm_min_ps(lowest, _mm_xor_ps(_mm_loadu_ps(item.rect), sign));
#else
            low[0] = std::min(low[0], item.rect[0]);
            low[1] = std::min(low[1], item.rect[1]);
            low[2] = std::min(low[2], -item.rect[2]);
            low[3] = std::min(low[3], -item.rect[3]);
#endif
        }
#if defined(__SSE2__)
        _mm_storeu_ps(low, lowest);
#endif
    }
    CanvasCellRange c{0, 0, 0, 0};
    int64_t w = 1, h = 1;
    bool isDense = true;
    if (flat != 0)
    {
        const float area[4] = {low[0], low[1], -low[2], -low[3]};
        c = CanvasCellsOf(area);
        w = int64_t(c.x1) - c.x0 + 1;
        h = int64_t(c.y1) - c.y0 + 1;
        isDense = w * h <= std::max<int64_t>(4096, 8 * int64_t(n));
        // A dense grid over the area of the last build keeps its cells and their stretches (sized by the
        // builds before): a new epoch empties them all. A canvas rebuilt in place mostly covers the same
        // area. The pool is made anew once moved stretches have grown it well past what a build needs.
        const size_t cellCount = size_t(w * h);
        if (isDense && dense && !shared && c.x0 == minX && c.y0 == minY && w == width && cells.size() == cellCount &&
            epoch < UINT32_MAX - n - 2 && pool.size() <= 4 * std::max(flat * 2, cellCount * firstRoom))
        {
            ++epoch;
            recorded = 0;
            baseDepth = 0;
            return;
        }
    }
    shared = shareOneCell;
    ids.clear();
    cells.clear();
    pool.clear();
    recorded = 0;
    epoch = 0;
    baseDepth = 0;
    minX = minY = 0;
    width = 1;
    dense = true;
    firstRoom = 4;
    if (shared)
    {
        cells.resize_initialized(1, Cell{0u, 0u, 0u, 0u});
        if (pool.capacity() < n)
            pool.reserve(n);
        return;
    }
    if (flat == 0)
        return;
    minX = c.x0;
    minY = c.y0;
    width = w;
    dense = isDense;
    if (dense)
    {
        cells.resize_initialized(size_t(w * h), Cell{0u, 0u, 0u, 0u});
        // A first stretch a little over the items a cell holds on average.
        const size_t perCell = flat / size_t(w * h) + 1;
        while (firstRoom < perCell && firstRoom < 64)
            firstRoom *= 2;
    }
    else
    {
        // Widely spread cells hold few items each (a rectangle of absurd size touches many cells once).
        firstRoom = 1;
    }
    const size_t room = std::max(size_t(flat) * 2, size_t(cells.size()) * firstRoom);
    if (pool.capacity() < room)
        pool.reserve(room);
}

bool CanvasDepthGrid::Widen(Cell& c)
{
    const uint32_t count = c.end - c.begin;
    const uint32_t room = c.limit == c.begin ? firstRoom : (c.limit - c.begin) * 2;
    const size_t at = pool.size();
    if (pool.capacity() < at + room)
        pool.reserve(std::max(at + room, pool.capacity() * 2));
    pool.resize_uninitialized(at + room);
    if (pool.size() != at + room)
        return false;
    if (count != 0)
        std::memcpy(pool.data() + at, pool.data() + c.begin, count * sizeof(CanvasCellEntry));
    c.begin = uint32_t(at);
    c.end = uint32_t(at) + count;
    c.limit = uint32_t(at) + room;
    return true;
}

int CanvasDepthGrid::ComputeItemDepth(const dynamic_array<UIDrawItem>& items, size_t i)
{
    const UIDrawItem& b = items[i];
    const CanvasOverlapForms forms(b);
    uint32_t single = 0;
    const uint32_t* itemIds = &single;
    size_t cellCount = 1;
    // Items inside one cell of a dense grid mostly take PlaceItems' own path; here come the rest.
    if (!shared)
    {
        const CanvasCellRange c = CanvasCellsOf(b.rect);
        if (dense && c.x0 == c.x1 && c.y0 == c.y1)
        {
            single = uint32_t(int64_t(c.y0 - minY) * width + (c.x0 - minX));
        }
        else
        {
            cellCount = size_t(int64_t(c.x1) - c.x0 + 1) * size_t(int64_t(c.y1) - c.y0 + 1);
            if (recorded + cellCount > kCanvasMaxCellPairs)
                return -1;
            itemCells.resize_uninitialized(cellCount);
            if (itemCells.size() != cellCount)
                return -1;
            uint32_t* out = itemCells.data();
            for (int x = c.x0; x <= c.x1; ++x)
                for (int y = c.y0; y <= c.y1; ++y)
                    *out++ = CellNumber(x, y);
            itemIds = itemCells.data();
        }
        if (recorded + cellCount > kCanvasMaxCellPairs)
            return -1;
    }
    Cell* const cell = cells.data();
    int d = 0;
    for (size_t k = 0; k < cellCount; ++k)
    {
        Cell& c = cell[itemIds[k]];
        if (c.epoch != epoch)
        {
            c.epoch = epoch;
            c.end = c.begin;
        }
        d = std::max(d, CanvasCellDepth(forms, pool.data() + c.begin, pool.data() + c.end, items.data(), b));
    }
    for (size_t k = 0; k < cellCount; ++k)
    {
        Cell& c = cell[itemIds[k]];
        // Out of memory (reported): the item keeps its depth and stays out of the cell.
        if (c.end == c.limit && !Widen(c))
            continue;
        CanvasCellEntry& entry = pool[c.end++];
        forms.StoreLow(entry.low);
        entry.depth = d;
        entry.item = int32_t(i);
        ++recorded;
    }
    return baseDepth + d;
}

inline bool SameClip(const UIDrawItem& a, const UIDrawItem& b)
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

bool CanvasDepthGrid::PlaceItems(const dynamic_array<UIDrawItem>& items, CanvasKeyGroups& groups, int32_t* groupOf, int* depths)
{
    const size_t n = items.size();
    const UIDrawItem* const all = items.data();
    // The grid's state in locals on the usual path (an item inside one cell of a dense grid): the stores
    // into cells and entries then leave them in registers. The general path works on the members.
    bool oneCellPath = !shared && dense;
    // The cell of every item inside one cell, found in a pass of its own (the steps of one item's test
    // wait on each other; here those of many items overlap). kNoCell for the rest.
    constexpr uint32_t kNoCell = UINT32_MAX;
    if (oneCellPath)
    {
        oneCells.resize_uninitialized(n);
        oneCellPath = oneCells.size() == n;
    }
    if (oneCellPath)
        CanvasOneCellsOf(all, n, minX, minY, width, oneCells.data());
    const uint32_t* const oneCellOf = oneCells.data();
    Cell* cellArray = cells.data();
    CanvasCellEntry* entries = pool.data();
    uint32_t currentEpoch = epoch;
    int currentBase = baseDepth;
    size_t placed = recorded;
    int maxDepth = 0;
    bool afterBarrier = false;
    for (size_t i = 0; i < n; ++i)
    {
        const UIDrawItem& b = all[i];
        CanvasGroupKey key{0, 0, 0};
        if (b.isFlat && !b.isCanvas)
        {
            if (afterBarrier)
            {
                // Nothing before the barrier shares a depth with anything after it.
                ++currentEpoch;
                currentBase = maxDepth + 1;
                afterBarrier = false;
            }
            const uint32_t cellNumber = oneCellPath ? oneCellOf[i] : kNoCell;
            if (cellNumber != kNoCell)
            {
                if (placed + 1 > kCanvasMaxCellPairs)
                    return false;
                Cell& c = cellArray[cellNumber];
                if (c.epoch != currentEpoch)
                {
                    c.epoch = currentEpoch;
                    c.end = c.begin;
                }
                const CanvasOverlapForms forms(b);
                const int d = CanvasCellDepth(forms, entries + c.begin, entries + c.end, all, b);
                // Out of memory (reported): the item keeps its depth and stays out of the cell.
                if (c.end != c.limit || Widen(c))
                {
                    entries = pool.data();
                    CanvasCellEntry& entry = entries[c.end++];
                    forms.StoreLow(entry.low);
                    entry.depth = d;
                    entry.item = int32_t(i);
                    ++placed;
                }
                key.depth = currentBase + d;
            }
            else
            {
                epoch = currentEpoch;
                baseDepth = currentBase;
                recorded = placed;
                key.depth = ComputeItemDepth(items, i);
                if (key.depth < 0)
                    return false;
                cellArray = cells.data();
                entries = pool.data();
                placed = recorded;
            }
            key.material = b.material;
            key.texture = uint32_t(b.texture);
            maxDepth = std::max(maxDepth, key.depth);
        }
        else
        {
            // A barrier.
            key.depth = maxDepth + 1;
            maxDepth = key.depth;
            afterBarrier = true;
        }
        groupOf[i] = groups.GroupOf(key);
        if (depths != nullptr)
            depths[i] = key.depth;
    }
    epoch = currentEpoch;
    baseDepth = currentBase;
    recorded = placed;
    return true;
}
} // namespace

namespace
{
// The end of the run of equal groups that starts at i.
inline size_t CanvasRunEnd(const int32_t* group, size_t i, size_t n)
{
    const int32_t g = group[i];
    size_t end = i + 1;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(g);
    for (; end + 4 <= n; end += 4)
    {
        const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(group + end)), key)));
        if (same != 0xF)
            return end + size_t(__builtin_ctz(unsigned(~same) & 0xFu));
    }
#endif
    while (end < n && group[end] == g)
        ++end;
    return end;
}

// first, first + 1, ... into count places.
inline void CanvasFillPositions(int32_t* out, int32_t first, size_t count)
{
    size_t k = 0;
#if defined(__SSE2__)
    __m128i next = _mm_add_epi32(_mm_set1_epi32(first), _mm_set_epi32(3, 2, 1, 0));
    const __m128i four = _mm_set1_epi32(4);
    for (; k + 4 <= count; k += 4)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), next);
        next = _mm_add_epi32(next, four);
    }
#endif
    for (; k < count; ++k)
        out[k] = first + int32_t(k);
}
} // namespace

struct CanvasSortScratch
{
    CanvasDepthGrid grid;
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
inline __attribute__((always_inline)) bool FillDrawItemWith(UIDrawItem& out, const UIRenderItem& item, int k, Alive&& materialAlive)
{
    // The checks read the render item's own fields (in registers), not the draw item just written: a
    // narrow read of a wide store stalls.
    const bool hasSubMesh = k < item.subMeshCount;
    static const UISubMesh kNoSubMesh;
    const UISubMesh& subMesh = hasSubMesh ? item.subMeshes[k] : kNoSubMesh;
    const int32_t material = hasSubMesh ? item.materials[k] : 0;
    const uint32_t indexCount = subMesh.indexCount, vertexCount = subMesh.vertexCount;
    // overlapRects[0] holds (min.x, min.y, ...), overlapRects[1] (max.x, max.y, ...).
    const float minX = item.overlapRects[0][0], minY = item.overlapRects[0][1];
    const float maxX = item.overlapRects[1][0], maxY = item.overlapRects[1][1];
    out.source = &item;
    out.geometry = item.geometry;
    out.material = material;
    out.texture = item.texture;
    out.firstIndexByte = subMesh.firstByte;
    out.indexCount = indexCount;
    out.firstVertex = subMesh.firstVertex;
    out.vertexCount = vertexCount;
    out.rect[0] = minX;
    out.rect[1] = minY;
    out.rect[2] = maxX;
    out.rect[3] = maxY;
    out.isAlphaTexture = item.isAlphaTexture;
    out.clipEnabled = item.clipEnabled;
    out.isCanvas = item.isCanvas;
    out.isFlat = item.isFlat;
    out.valid = 1;
    out.ownsReference = 0;
    if (item.isCanvas)
        return true;
    const bool rect = minX < maxX && minY < maxY;
    const bool geometry = item.geometry != nullptr && vertexCount != 0 && indexCount != 0;
    const bool visible = item.groupAlpha > 0.0f && item.color[3] > 0.0f && !item.cull;
    if (!(rect && geometry && visible && materialAlive(material)))
    {
        out.valid = 0;
        return false;
    }
    return true;
}
} // namespace

bool FillDrawItem(UIDrawItem& out, const UIRenderItem& item, int k, CanvasMaterialAlive materialAlive)
{
    if (!FillDrawItemWith(out, item, k, CanvasMaterialCache{materialAlive}))
        return false;
    if (!out.isCanvas)
    {
        out.geometry->Retain();
        out.ownsReference = 1;
    }
    return true;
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
    // Neighbouring draw items often share a geometry (the sub-meshes of one mesh, a mesh used by many
    // renderers): the first of a run takes the reference that covers the run.
    SharedMeshData* held = nullptr;
    for (int i = 0; i < itemCount; ++i)
    {
        const UIRenderItem& item = items[i];
        const int subMeshes = std::min(item.subMeshCount, kMaxCanvasSubMeshes);
        for (int k = 0; k == 0 || k < subMeshes; ++k)
        {
            if (out.capacity() < count + 1)
                out.reserve(out.capacity() * 2 + 16);
            out.resize_uninitialized(count + 1);
            if (out.size() != count + 1)
            {
                // Out of memory (reported by the memory manager): the items gathered so far are drawn.
                out.resize_uninitialized(count);
                return;
            }
            UIDrawItem& drawItem = out[count];
            if (FillDrawItemWith(drawItem, item, k, alive))
            {
                if (!item.isCanvas && item.geometry != held)
                {
                    held = item.geometry;
                    held->Retain();
                    drawItem.ownsReference = 1;
                }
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

void SortDrawItems(const dynamic_array<UIDrawItem>& items, dynamic_array<int32_t>& sorted, dynamic_array<int>* depths,
                   CanvasSortScratch* scratch)
{
    CanvasSortScratch* own = scratch == nullptr ? CreateCanvasSortScratch() : nullptr;
    CanvasSortScratch& work = scratch != nullptr ? *scratch : *own;
    const size_t n = items.size();
    CanvasDepthGrid& grid = work.grid;
    CanvasKeyGroups& groups = work.groups;
    dynamic_array<int32_t>& groupOf = work.groupOf;
    groupOf.resize_uninitialized(n);
    if (depths != nullptr)
        depths->resize_initialized(n, 0);
    // A build whose rectangles would need too many cell entries starts over with one shared cell.
    for (bool shared = false;; shared = true)
    {
        grid.Prepare(items, shared);
        groups.Reset(std::min<size_t>(n, 4096));
        if (grid.PlaceItems(items, groups, groupOf.data(), depths != nullptr ? depths->data() : nullptr) || shared)
            break;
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
    // Neighbours mostly share a group: runs of one group are counted and placed whole.
    const int32_t* const group = groupOf.data();
    for (size_t i = 0; i < n;)
    {
        const size_t end = CanvasRunEnd(group, i, n);
        offsets[size_t(group[i])] += uint32_t(end - i);
        i = end;
    }
    uint32_t at = 0;
    for (int g : order)
    {
        const uint32_t count = offsets[size_t(g)];
        offsets[size_t(g)] = at;
        at += count;
    }
    sorted.resize_uninitialized(n);
    int32_t* const out = sorted.data();
    for (size_t i = 0; i < n;)
    {
        const size_t end = CanvasRunEnd(group, i, n);
        uint32_t& place = offsets[size_t(group[i])];
        CanvasFillPositions(out + place, int32_t(i), end - i);
        place += uint32_t(end - i);
        i = end;
    }
    DestroyCanvasSortScratch(own);
}

namespace
{
// A draw item's material and texture as one word.
inline uint64_t CanvasMaterialAndTexture(const UIDrawItem& item)
{
    static_assert(offsetof(UIDrawItem, texture) == offsetof(UIDrawItem, material) + 4, "texture follows material");
    uint64_t word;
    std::memcpy(&word, &item.material, sizeof(word));
    return word;
}

// A draw item's alpha-texture, clip and canvas flags as one word (the flat flag left out).
inline uint32_t CanvasBatchFlags(const UIDrawItem& item)
{
    static_assert(offsetof(UIDrawItem, clipEnabled) == offsetof(UIDrawItem, isAlphaTexture) + 1 &&
                      offsetof(UIDrawItem, isCanvas) == offsetof(UIDrawItem, isAlphaTexture) + 2 &&
                      offsetof(UIDrawItem, isFlat) == offsetof(UIDrawItem, isAlphaTexture) + 3,
                  "the flags lie side by side");
    uint8_t bytes[4];
    std::memcpy(bytes, &item.isAlphaTexture, sizeof(bytes));
    bytes[3] = 0;
    uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// What every batch of one build shares.
struct CanvasBatchContext
{
    const UIDrawItem* base;
    const int32_t* sorted;
    size_t n;
    UIGeometryRecord* records;
    SharedMeshData** held;
    float tint, tintRGB;
    int64_t indexLimit;
};

// Where a build stands: the next draw item in sorted order, the records and references written so far,
// the running totals and bounds.
struct CanvasBatchCursor
{
    size_t at = 0, recordCount = 0, heldCount = 0;
    int64_t vertexTotal = 0, indexTotal = 0;
#if defined(__SSE2__)
    // Lanes 0-2 of the minimum, lanes 1-3 of the maximum (loaded from min.z on, inside the bounds' 24
    // bytes). The operands are ordered to pick as std::min and std::max do.
    __m128 lowest = _mm_set1_ps(INFINITY), highest = _mm_set1_ps(-INFINITY);
#else
    float boundsMin[3] = {INFINITY, INFINITY, INFINITY}, boundsMax[3] = {-INFINITY, -INFINITY, -INFINITY};
#endif
};

// The draw items from the cursor on that join the batch of `head` (the cursor's draw item, which always
// joins: it passed the checks of BuildBatches): a record each. Kept apart from BuildBatches, whose calls
// would otherwise keep the cursor in memory: here it stays in registers.
template<bool Linear>
__attribute__((noinline)) void AppendBatchMembers(const CanvasBatchContext& context, const UIDrawItem& head, int64_t batchVertexLimit,
                                                  int32_t baseVertex, CanvasBatchCursor& cursor)
{
    static_assert(sizeof(MinMaxBounds) == 6 * sizeof(float), "MinMaxBounds is six floats");
    const UIDrawItem* const base = context.base;
    const int32_t* const sorted = context.sorted;
    const size_t n = context.n;
    UIGeometryRecord* const records = context.records;
    SharedMeshData** const held = context.held;
    const float tint = context.tint, tintRGB = context.tintRGB;
    const int64_t indexLimit = context.indexLimit;
    size_t at = cursor.at, recordCount = cursor.recordCount, heldCount = cursor.heldCount;
    int64_t vertexTotal = cursor.vertexTotal, indexTotal = cursor.indexTotal;
#if defined(__SSE2__)
    __m128 lowest = cursor.lowest, highest = cursor.highest;
#endif
    // What a draw item must share with the head to join, compared as two words: material and texture;
    // alpha texture, clipping and canvas flags (the head is no canvas). The clip rect when clipping; the
    // vertex limits end a batch as well.
    const uint64_t kinds = CanvasMaterialAndTexture(head);
    const uint32_t flags = CanvasBatchFlags(head);
    const bool clipEnabled = head.clipEnabled != 0;
    bool isHead = true;
    while (at < n)
    {
        const UIDrawItem& item = base[sorted[at]];
        if (!isHead && (CanvasMaterialAndTexture(item) != kinds || CanvasBatchFlags(item) != flags || (clipEnabled && !SameClip(item, head))))
            break;
        if (vertexTotal + item.vertexCount > batchVertexLimit || indexTotal + item.indexCount > indexLimit)
            break;
        isHead = false;
        const UIRenderItem& source = *item.source;
        UIGeometryRecord& record = records[recordCount++];
        record.geometry = item.geometry;
        record.matrix = &source.matrix;
        record.firstVertex = int32_t(item.firstVertex);
        record.vertexCount = int32_t(item.vertexCount);
        record.firstIndexByte = int32_t(item.firstIndexByte);
        record.indexCount = int32_t(item.indexCount);
        if (Linear)
        {
            for (int c = 0; c < 3; ++c)
                record.color[c] = tintRGB * GammaToLinearSpace(source.color[c]);
        }
        else
        {
            record.color[0] = source.color[0];
            record.color[1] = source.color[1];
            record.color[2] = source.color[2];
        }
        record.color[3] = tint * source.color[3] * source.groupAlpha;
        record.baseVertex = baseVertex;
        record.valid = 1;
        if (item.ownsReference)
            held[heldCount++] = item.geometry;
        vertexTotal += item.vertexCount;
        indexTotal += item.indexCount;
#if defined(__SSE2__)
        const float* b = reinterpret_cast<const float*>(&source.canvasBounds);
        lowest = _mm_min_ps(_mm_loadu_ps(b), lowest);
        highest = _mm_max_ps(_mm_loadu_ps(b + 2), highest);
#else
        const MinMaxBounds& b = source.canvasBounds;
        cursor.boundsMin[0] = std::min(cursor.boundsMin[0], b.min.x);
        cursor.boundsMin[1] = std::min(cursor.boundsMin[1], b.min.y);
        cursor.boundsMin[2] = std::min(cursor.boundsMin[2], b.min.z);
        cursor.boundsMax[0] = std::max(cursor.boundsMax[0], b.max.x);
        cursor.boundsMax[1] = std::max(cursor.boundsMax[1], b.max.y);
        cursor.boundsMax[2] = std::max(cursor.boundsMax[2], b.max.z);
#endif
        ++at;
    }
    cursor.at = at;
    cursor.recordCount = recordCount;
    cursor.heldCount = heldCount;
    cursor.vertexTotal = vertexTotal;
    cursor.indexTotal = indexTotal;
#if defined(__SSE2__)
    cursor.lowest = lowest;
    cursor.highest = highest;
#endif
}
} // namespace

void BuildBatches(const dynamic_array<UIDrawItem>& items, const dynamic_array<int32_t>& order, uint8_t tintAlpha, bool linear,
                  CanvasBatchOutput& out)
{
    out.ClearBatches();
    out.heldReferences.clear();
    const size_t n = order.size();
    // Every draw item makes at most one record and hands over at most one reference: both are written in
    // place and the rest cut off at the end.
    out.records.resize_uninitialized(n);
    out.heldReferences.resize_uninitialized(n);
    if (out.records.size() != n || out.heldReferences.size() != n)
    {
        // Out of memory (reported by the memory manager): nothing is drawn and the references go back now.
        out.records.clear();
        out.heldReferences.clear();
        for (size_t k = 0; k < n; ++k)
        {
            const UIDrawItem& item = items[size_t(order[k])];
            if (item.ownsReference && item.geometry != nullptr)
                item.geometry->Release(kMemVertexData);
        }
        return;
    }
    CanvasBatchContext context;
    context.base = items.data();
    context.sorted = order.data();
    context.n = n;
    context.records = out.records.data();
    context.held = out.heldReferences.data();
    context.tint = float(tintAlpha) / 255.0f;
    // The tint's colour part is white: 1 in gamma space and after the linear conversion.
    context.tintRGB = linear ? GammaToLinearSpace(1.0f) : 1.0f;
    bool warnedElement = false, warnedCanvas = false;
    const int64_t vertexLimit = out.vertexCapacity >= 0 ? std::min(out.vertexCapacity, kMaxCanvasVertices) : kMaxCanvasVertices;
    context.indexLimit = out.indexCapacity >= 0 ? std::min(out.indexCapacity, kMaxCanvasVertices * 3) : kMaxCanvasVertices * 3;
    const UIDrawItem* const base = context.base;
    const int32_t* const sorted = context.sorted;
    CanvasBatchCursor cursor;
    size_t& at = cursor.at;
    // A draw item that gets no record still hands its reference to the output.
    auto skip = [&]() {
        const UIDrawItem& item = base[sorted[at]];
        if (item.ownsReference && item.geometry != nullptr)
            context.held[cursor.heldCount++] = item.geometry;
        ++at;
    };
    while (at < n)
    {
        const UIDrawItem& first = base[sorted[at]];
        CanvasDrawRange range;
        if (first.isCanvas)
        {
            range.isCanvas = 1;
            out.ranges.push_back(range);
            context.records[cursor.recordCount++] = UIGeometryRecord();
            ++at;
            continue;
        }
        range.material = first.material;
        range.firstBatch = int32_t(out.batches.size());
        while (at < n && !base[sorted[at]].isCanvas && base[sorted[at]].material == first.material)
        {
            const UIDrawItem& head = base[sorted[at]];
            if (head.vertexCount > kMaxBatchVertices)
            {
                // More vertices than 16-bit indices reach: left out of the build.
                warnedElement = true;
                skip();
                continue;
            }
            if (cursor.vertexTotal + head.vertexCount > vertexLimit || cursor.indexTotal + head.indexCount > context.indexLimit)
            {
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
            batch.firstIndexByte = int32_t(cursor.indexTotal * 2);
            batch.baseVertex = int32_t(cursor.vertexTotal);
            batch.firstVertex = 0;
            const int64_t batchVertexLimit = std::min<int64_t>(vertexLimit, cursor.vertexTotal + kMaxBatchVertices);
            if (linear)
                AppendBatchMembers<true>(context, head, batchVertexLimit, batch.baseVertex, cursor);
            else
                AppendBatchMembers<false>(context, head, batchVertexLimit, batch.baseVertex, cursor);
            batch.vertexCount = int32_t(cursor.vertexTotal) - batch.baseVertex;
            batch.indexCount = int32_t(cursor.indexTotal) - batch.firstIndexByte / 2;
            out.batches.push_back(batch);
            range.batchCount += 1;
        }
        if (range.batchCount > 0)
            out.ranges.push_back(range);
    }
    if (warnedElement)
        WarningString("A canvas element has more than 65535 vertices and is not drawn.");
    if (warnedCanvas)
        WarningString("A canvas has more vertices than its buffers hold; the rest is not drawn.");
    out.records.resize_uninitialized(cursor.recordCount);
    out.heldReferences.resize_uninitialized(cursor.heldCount);
    out.vertexTotal = int32_t(cursor.vertexTotal);
    out.indexTotal = int32_t(cursor.indexTotal);
    float boundsMin[3], boundsMax[3];
#if defined(__SSE2__)
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, cursor.lowest);
    std::memcpy(boundsMin, lanes, sizeof(boundsMin));
    _mm_store_ps(lanes, cursor.highest);
    std::memcpy(boundsMax, lanes + 1, sizeof(boundsMax));
#else
    std::memcpy(boundsMin, cursor.boundsMin, sizeof(boundsMin));
    std::memcpy(boundsMax, cursor.boundsMax, sizeof(boundsMax));
#endif
    out.bounds.min = Vector3f(boundsMin[0], boundsMin[1], boundsMin[2]);
    out.bounds.max = Vector3f(boundsMax[0], boundsMax[1], boundsMax[2]);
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
        // The usual UI mesh: whole positions, no normals, tangents or colours, whole or missing uvs.
        plain = position.base != nullptr && position.dimension >= 3 && normal.base == nullptr && tangent.base == nullptr &&
                color.base == nullptr && (uv0.base == nullptr || uv0.dimension >= 2) && (uv1.base == nullptr || uv1.dimension >= 2);
    }
    bool plain = false;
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
#if defined(__SSE2__)
    __m128i columns[3] = {};
#else
    float linear[9] = {};
#endif
    bool valid = false;
    float inverseScale = 1.0f;
    Vector3f fixedNormal;
    Vector4f fixedTangent;

    void Take(const Matrix4x4f& m)
    {
#if defined(__SSE2__)
        // The three columns' x, y and z compared bit for bit with the ones the terms were made from.
        const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m[0]));
        const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m[4]));
        const __m128i c2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m[8]));
        const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(c0, columns[0]), _mm_cmpeq_epi32(c1, columns[1])),
                                           _mm_cmpeq_epi32(c2, columns[2]));
        if (valid && (_mm_movemask_ps(_mm_castsi128_ps(same)) & 0x7) == 0x7)
            return;
        columns[0] = c0;
        columns[1] = c1;
        columns[2] = c2;
#else
        const float part[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
        if (valid && std::memcmp(part, linear, sizeof(part)) == 0)
            return;
        std::memcpy(linear, part, sizeof(part));
#endif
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

// The vertices of a record of the usual UI mesh (see CanvasGeometryLayout::plain) that lie inside its data:
// each one the record's fixed parts with its own position and uvs.
inline void WritePlainRecordVertices(const UIGeometryRecord& record, const CanvasGeometryLayout& layout,
                                     const CanvasMatrixTerms& terms, ColorRGBA32 recordColor, UIVertex* __restrict target)
{
    const Matrix4x4f& m = *record.matrix;
    const size_t first = size_t(uint32_t(record.firstVertex));
    const uint8_t* position = layout.position.base + first * layout.position.stride;
    const uint32_t positionStride = layout.position.stride;
    // A missing uv set reads (0, 0) from one place.
    static const float kNoUv[2] = {0.0f, 0.0f};
    const uint8_t* uv0 = layout.uv0.base != nullptr ? layout.uv0.base + first * layout.uv0.stride : reinterpret_cast<const uint8_t*>(kNoUv);
    const uint8_t* uv1 = layout.uv1.base != nullptr ? layout.uv1.base + first * layout.uv1.stride : reinterpret_cast<const uint8_t*>(kNoUv);
    const size_t uv0Stride = layout.uv0.base != nullptr ? layout.uv0.stride : 0;
    const size_t uv1Stride = layout.uv1.base != nullptr ? layout.uv1.stride : 0;
    const Vector3f normal = terms.fixedNormal;
    const Vector4f tangent = terms.fixedTangent;
#if defined(__SSE2__)
    const __m128 c0 = _mm_loadu_ps(&m[0]), c1 = _mm_loadu_ps(&m[4]), c2 = _mm_loadu_ps(&m[8]), c3 = _mm_loadu_ps(&m[12]);
#else
    const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6], m8 = m[8], m9 = m[9], m10 = m[10];
    const float m12 = m[12], m13 = m[13], m14 = m[14];
#endif
    const int32_t count = record.vertexCount;
    for (int32_t i = 0; i < count; ++i)
    {
        UIVertex& o = target[i];
        // Each coordinate read straight from the mesh: a copy of all three to the stack read back one by
        // one stalls on the store.
        const uint8_t* from = position + size_t(i) * positionStride;
        float p[3];
        std::memcpy(&p[0], from, sizeof(float));
        std::memcpy(&p[1], from + 4, sizeof(float));
        std::memcpy(&p[2], from + 8, sizeof(float));
#if defined(__SSE2__)
        // The columns summed in the same order as the scalar form; the fourth lane falls under the normal.
        const __m128 q = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(p[0])), _mm_mul_ps(c1, _mm_set1_ps(p[1]))),
                                               _mm_mul_ps(c2, _mm_set1_ps(p[2]))),
                                    c3);
        _mm_storeu_ps(&o.position.x, q);
#else
        o.position = Vector3f(m0 * p[0] + m4 * p[1] + m8 * p[2] + m12, m1 * p[0] + m5 * p[1] + m9 * p[2] + m13,
                              m2 * p[0] + m6 * p[1] + m10 * p[2] + m14);
#endif
        o.normal = normal;
        o.color = recordColor;
        std::memcpy(&o.uv0, uv0 + size_t(i) * uv0Stride, sizeof(Vector2f));
        std::memcpy(&o.uv1, uv1 + size_t(i) * uv1Stride, sizeof(Vector2f));
        o.tangent = tangent;
    }
}

void WriteRecordVertices(const UIGeometryRecord& record, const CanvasGeometryLayout& layout, const CanvasMatrixTerms& terms,
                         ColorRGBA32 recordColor, bool linear, UIVertex* target)
{
    const Matrix4x4f& m = *record.matrix;
    const uint32_t first = uint32_t(record.firstVertex);
    const bool inside = uint64_t(first) + uint64_t(uint32_t(record.vertexCount)) <= layout.vertexCount;
    if (layout.plain && inside)
    {
        WritePlainRecordVertices(record, layout, terms, recordColor, target);
        return;
    }
    const CanvasChannelCursor position = CanvasAt(layout.position, first, inside);
    const CanvasChannelCursor normal = CanvasAt(layout.normal, first, inside);
    const CanvasChannelCursor color = CanvasAt(layout.color, first, inside);
    const CanvasChannelCursor uv0 = CanvasAt(layout.uv0, first, inside);
    const CanvasChannelCursor uv1 = CanvasAt(layout.uv1, first, inside);
    const CanvasChannelCursor tangent = CanvasAt(layout.tangent, first, inside);
    const int32_t count = record.vertexCount;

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
                    value = GammaToLinearSpace(value);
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

inline void WriteRecordIndices(const UIGeometryRecord& record, int32_t v, uint16_t* __restrict target)
{
    const SharedMeshData& geometry = *record.geometry;
    const size_t byteOffset = size_t(uint32_t(record.firstIndexByte));
    const size_t available = geometry.m_IndexBuffer.size();
    const uint8_t* source = geometry.m_IndexBuffer.data();
    const int32_t rebase = v - record.firstVertex - record.baseVertex;
    if (byteOffset + size_t(record.indexCount) * 2 <= available)
    {
        const uint8_t* from = source + byteOffset;
        const int32_t count = record.indexCount;
        int32_t j = 0;
#if defined(__SSE2__)
        // Eight, four and two at a time: 16-bit sums wrap as the narrowing below does.
        const __m128i add = _mm_set1_epi16(int16_t(uint16_t(rebase)));
        for (; j + 8 <= count; j += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + j),
                             _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size_t(j) * 2)), add));
        if (j + 4 <= count)
        {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target + j),
                             _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + size_t(j) * 2)), add));
            j += 4;
        }
        if (j + 2 <= count)
        {
            int32_t pair;
            std::memcpy(&pair, from + size_t(j) * 2, sizeof(pair));
            pair = _mm_cvtsi128_si32(_mm_add_epi16(_mm_cvtsi32_si128(pair), add));
            std::memcpy(target + j, &pair, sizeof(pair));
            j += 2;
        }
#endif
        for (; j < count; ++j)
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
            const uint32_t first = uint32_t(record.firstVertex);
            if (layout.plain && uint64_t(first) + uint64_t(uint32_t(record.vertexCount)) <= layout.vertexCount)
                WritePlainRecordVertices(record, layout, terms, recordColor, vertices + v);
            else
                WriteRecordVertices(record, layout, terms, recordColor, linear, vertices + v);
        }
        if (indices != nullptr)
            WriteRecordIndices(record, v, indices + x);
        v += record.vertexCount;
        x += record.indexCount;
        // The output's references hold the geometry until the end; the record is done with it.
        record.geometry = nullptr;
    }
    for (SharedMeshData* geometry : out.heldReferences)
        geometry->Release(kMemVertexData);
    out.heldReferences.clear();
}

void ReleaseDrawItems(dynamic_array<UIDrawItem>& items)
{
    for (UIDrawItem& item : items)
    {
        if (item.ownsReference && item.geometry != nullptr)
            item.geometry->Release(kMemVertexData);
        item.geometry = nullptr;
        item.ownsReference = 0;
    }
    items.clear();
}
