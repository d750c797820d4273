#include "Runtime/NavMesh/ProximityGrid.h"

#include "Runtime/NavMesh/NavMeshMemory.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint16_t kProximityNull = 0xffff;
// Cells are 16-bit: coordinates are computed in 32 bits and clamped into that range.
constexpr int kProximityCellLimit = 32767;
// A query over more cells than this walks the item pool instead of the cells.
constexpr int64_t kProximityMaxQueryCells = 4096;

// floor(v) clamped into the cell range (NaN: 0). Inside the range the truncated value, one less
// for a negative fraction, is the floor: no library call.
int ProximityClampCell(float v)
{
    if (!(v == v))
        return 0;
    if (v >= float(kProximityCellLimit + 1))
        return kProximityCellLimit;
    if (v < float(-kProximityCellLimit))
        return -kProximityCellLimit;
    const int i = int(v);
    return float(i) > v ? i - 1 : i;
}
} // namespace

ProximityGrid::~ProximityGrid()
{
    dtFree(m_pool);
    dtFree(m_buckets);
    dtFree(m_cellFirst);
    dtFree(m_cellItems);
    dtFree(m_rects);
    dtFree(m_itemCells);
}

bool ProximityGrid::init(int maxItems)
{
    dtFree(m_pool);
    dtFree(m_buckets);
    dtFree(m_cellItems);
    m_pool = nullptr;
    m_buckets = nullptr;
    m_cellItems = nullptr;
    m_table = false;
    m_poolSize = maxItems < 1 ? 1 : (maxItems > 65535 ? 65535 : maxItems);
    m_bucketsSize = NavNextPow2(m_poolSize);
    m_pool = static_cast<Item*>(dtAlloc(sizeof(Item) * size_t(m_poolSize)));
    m_buckets = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * size_t(m_bucketsSize)));
    m_cellItems = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * size_t(m_poolSize)));
    if (m_pool == nullptr || m_buckets == nullptr || m_cellItems == nullptr)
        return false;
    clear(1.0f, 1.0f);
    return true;
}

void ProximityGrid::clear(float cellSizeX, float cellSizeZ, bool deferChains)
{
    if (m_buckets && !deferChains)
        std::memset(m_buckets, 0xff, sizeof(uint16_t) * size_t(m_bucketsSize));
    m_poolHead = 0;
    m_table = false;
    m_chainsDeferred = deferChains;
    m_bounds[0] = 0xffff;
    m_bounds[1] = 0xffff;
    m_bounds[2] = -0xffff;
    m_bounds[3] = -0xffff;
    m_invCellSizeX = 1.0f / cellSizeX;
    m_invCellSizeZ = 1.0f / cellSizeZ;
}

int ProximityGrid::cellX(float v) const { return ProximityClampCell(v * m_invCellSizeX); }
int ProximityGrid::cellZ(float v) const { return ProximityClampCell(v * m_invCellSizeZ); }

int ProximityGrid::bucketOf(int x, int z) const
{
    const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(z) * 19349663u);
    return int(h & uint32_t(m_bucketsSize - 1));
}

// The chains of the items added so far, in the order addItem links them.
void ProximityGrid::linkChains()
{
    m_chainsDeferred = false;
    if (m_buckets == nullptr)
        return;
    std::memset(m_buckets, 0xff, sizeof(uint16_t) * size_t(m_bucketsSize));
    for (int i = 0; i < m_poolHead; ++i)
    {
        const int b = bucketOf(m_pool[i].x, m_pool[i].z);
        m_pool[i].next = m_buckets[b];
        m_buckets[b] = uint16_t(i);
    }
}

void ProximityGrid::addItem(uint16_t id, float minx, float minz, float maxx, float maxz)
{
    if (m_chainsDeferred && m_table)
        linkChains();
    m_table = false;
    const int iminx = cellX(minx), iminz = cellZ(minz);
    const int imaxx = cellX(maxx), imaxz = cellZ(maxz);
    m_bounds[0] = iminx < m_bounds[0] ? iminx : m_bounds[0];
    m_bounds[1] = iminz < m_bounds[1] ? iminz : m_bounds[1];
    m_bounds[2] = imaxx > m_bounds[2] ? imaxx : m_bounds[2];
    m_bounds[3] = imaxz > m_bounds[3] ? imaxz : m_bounds[3];
    for (int z = iminz; z <= imaxz; ++z)
    {
        for (int x = iminx; x <= imaxx; ++x)
        {
            if (m_poolHead >= m_poolSize)
                return;
            const uint16_t idx = uint16_t(m_poolHead++);
            Item& item = m_pool[idx];
            item.id = id;
            item.x = int16_t(x);
            item.z = int16_t(z);
            if (!m_chainsDeferred)
            {
                const int b = bucketOf(x, z);
                item.next = m_buckets[b];
                m_buckets[b] = idx;
            }
        }
    }
}

void ProximityGrid::finishItems()
{
    m_table = false;
    layOutTable();
    if (!m_table && m_chainsDeferred)
        linkChains();
}

int64_t ProximityGrid::prepareTable(const int* bounds)
{
    // Every item lies inside the bounds; a table much larger than the items is not worth it.
    const int64_t width = int64_t(bounds[2]) - bounds[0] + 1;
    const int64_t height = int64_t(bounds[3]) - bounds[1] + 1;
    const int64_t cells = width * height;
    if (cells > 4 * int64_t(m_poolSize) + 1024)
        return -1;
    if (cells + 2 > m_cellCapacity)
    {
        dtFree(m_cellFirst);
        m_cellCapacity = int(cells + 2);
        m_cellFirst = static_cast<uint32_t*>(dtAlloc(sizeof(uint32_t) * size_t(m_cellCapacity)));
        if (m_cellFirst == nullptr)
        {
            m_cellCapacity = 0;
            return -1;
        }
    }
    m_tableWidth = int(width);
    std::memset(m_cellFirst, 0, sizeof(uint32_t) * size_t(cells + 2));
    return cells;
}

// Counted into slot c + 1 and summed, slot c + 1 ends cell c; placing each item at its cell's end
// minus one moves the slot to the cell's start. Items go in as added, so each cell's run holds
// them last added first, as its chain does. Cell c is then slots c + 1 to c + 2.
template <class SlotOf>
void ProximityGrid::placeTableItems(int64_t cells, SlotOf slotOf)
{
    uint32_t* first = m_cellFirst;
    for (int64_t c = 1; c <= cells; ++c)
        first[c] += first[c - 1];
    for (int i = 0; i < m_poolHead; ++i)
        m_cellItems[--first[slotOf(i)]] = m_pool[i].id;
    first[cells + 1] = uint32_t(m_poolHead);
    m_table = true;
}

void ProximityGrid::addItemsAndFinish(const float* boxes, int count)
{
    // Each item's cells and the bounds as addItem finds them, the grid left as it is until the
    // items are known to fit the pool and the table.
    bool fast = m_chainsDeferred && !m_table && m_poolHead == 0 && count > 0 && count <= 0x10000 && m_cellItems != nullptr;
    if (fast && count > m_rectCapacity)
    {
        dtFree(m_rects);
        m_rects = static_cast<int16_t*>(dtAlloc(sizeof(int16_t) * 4 * size_t(count)));
        m_rectCapacity = m_rects != nullptr ? count : 0;
        fast = m_rects != nullptr;
    }
    int bounds[4] = {m_bounds[0], m_bounds[1], m_bounds[2], m_bounds[3]};
    int64_t total = 0;
    int lastId = -1; // the last item given any cell
    for (int i = 0; fast && i < count; ++i)
    {
        const float* b = &boxes[size_t(i) * 4];
        const int iminx = cellX(b[0]), iminz = cellZ(b[1]);
        const int imaxx = cellX(b[2]), imaxz = cellZ(b[3]);
        bounds[0] = iminx < bounds[0] ? iminx : bounds[0];
        bounds[1] = iminz < bounds[1] ? iminz : bounds[1];
        bounds[2] = imaxx > bounds[2] ? imaxx : bounds[2];
        bounds[3] = imaxz > bounds[3] ? imaxz : bounds[3];
        int16_t* r = &m_rects[size_t(i) * 4];
        r[0] = int16_t(iminx);
        r[1] = int16_t(iminz);
        r[2] = int16_t(imaxx);
        r[3] = int16_t(imaxz);
        if (iminx <= imaxx && iminz <= imaxz)
        {
            total += int64_t(imaxx - iminx + 1) * (imaxz - iminz + 1);
            lastId = i;
        }
    }
    // A pool that fills up keeps only some of the items' cells, and a table larger than
    // layOutTable lays out goes to the chains: both as the items one by one.
    fast = fast && total > 0 && total <= m_poolSize;
    const int64_t cells = fast ? prepareTable(bounds) : -1;
    fast = cells >= 0;
    if (fast && total > m_itemCellCapacity)
    {
        dtFree(m_itemCells);
        m_itemCells = static_cast<uint32_t*>(dtAlloc(sizeof(uint32_t) * size_t(m_poolSize)));
        m_itemCellCapacity = m_itemCells != nullptr ? m_poolSize : 0;
        fast = m_itemCells != nullptr;
    }
    if (!fast)
    {
        for (int i = 0; i < count; ++i)
        {
            const float* b = &boxes[size_t(i) * 4];
            addItem(uint16_t(i), b[0], b[1], b[2], b[3]);
        }
        finishItems();
        return;
    }
    // The pool in the order addItem fills it, counting each cell's items as layOutTable does, and
    // then each item placed at its cell's end minus one (m_itemCells: the slot of its cell's count).
    std::memcpy(m_bounds, bounds, sizeof(m_bounds));
    uint32_t* first = m_cellFirst;
    int head = 0;
    for (int i = 0; i < count; ++i)
    {
        const int16_t* r = &m_rects[size_t(i) * 4];
        for (int z = r[1]; z <= r[3]; ++z)
        {
            const int row = (z - bounds[1]) * m_tableWidth - bounds[0] + 1;
            for (int x = r[0]; x <= r[2]; ++x)
            {
                Item& item = m_pool[head];
                item.id = uint16_t(i);
                item.x = int16_t(x);
                item.z = int16_t(z);
                m_itemCells[head++] = uint32_t(row + x);
                ++first[row + x];
            }
        }
    }
    m_poolHead = head;
    placeTableItems(cells, [this](int i) { return m_itemCells[i]; });
    m_tableIds = lastId + 1;
}

void ProximityGrid::layOutTable()
{
    if (m_poolHead == 0 || m_cellItems == nullptr)
        return;
    const int64_t cells = prepareTable(m_bounds);
    if (cells < 0)
        return;
    auto slotOf = [this](int i) { return (m_pool[i].z - m_bounds[1]) * m_tableWidth + (m_pool[i].x - m_bounds[0]) + 1; };
    m_tableIds = 0;
    for (int i = 0; i < m_poolHead; ++i)
    {
        ++m_cellFirst[slotOf(i)];
        m_tableIds = m_pool[i].id >= m_tableIds ? m_pool[i].id + 1 : m_tableIds;
    }
    placeTableItems(cells, slotOf);
}

ProximityGrid::SeenIds::SeenIds() { std::memset(slots, 0xff, sizeof(slots)); }

bool ProximityGrid::SeenIds::insert(uint16_t id)
{
    uint32_t h = (uint32_t(id) * 2654435761u) >> 24;
    for (;;)
    {
        uint16_t& slot = slots[h & (kSlots - 1)];
        if (slot == id)
            return false;
        if (slot == kProximityNull)
        {
            slot = id;
            ++count;
            return true;
        }
        ++h;
    }
}

namespace
{
// Writes id unless a query that skips duplicates has it already.
template <class Seen>
inline int ProximityAppend(uint16_t id, uint16_t* ids, int n, bool checkDuplicates, Seen* seen)
{
    bool present = false;
    if (checkDuplicates)
    {
        // The set cannot hold its own free mark 0xFFFF; that id is looked for in the output.
        if (seen != nullptr && id != kProximityNull)
            present = !seen->insert(id);
        else
            for (int k = 0; k < n && !present; ++k)
                present = ids[k] == id;
    }
    if (!present)
        ids[n++] = id;
    return n;
}
} // namespace

int ProximityGrid::collectCell(int x, int z, uint16_t* ids, int n, int maxIds, bool checkDuplicates, SeenIds* seen) const
{
    for (uint16_t idx = m_buckets[bucketOf(x, z)]; idx != kProximityNull && n < maxIds; idx = m_pool[idx].next)
    {
        const Item& item = m_pool[idx];
        if (item.x == x && item.z == z)
            n = ProximityAppend(item.id, ids, n, checkDuplicates, seen);
    }
    return n;
}

int ProximityGrid::collectTableCell(int x, int z, uint16_t* ids, int n, int maxIds, bool checkDuplicates, SeenIds* seen) const
{
    const int c = (z - m_bounds[1]) * m_tableWidth + (x - m_bounds[0]);
    const uint16_t* item = &m_cellItems[m_cellFirst[c + 1]];
    const uint16_t* end = &m_cellItems[m_cellFirst[c + 2]];
    for (; item != end && n < maxIds; ++item)
        n = ProximityAppend(*item, ids, n, checkDuplicates, seen);
    return n;
}

ProximityGrid::QueryMarks::~QueryMarks() { dtFree(m_marks); }

// Visits the cells of the range in a spiral from its middle until maxIds ids are found: the
// middle cell, then ring by ring (ring k starts at x + k, z - k + 1 and runs up z, down x, down z
// and up x), each side clipped to the range. Over the odd square of the range's longer side this
// is the order of stepping round the spiral cell by cell and skipping the cells outside.
template <class Collect>
int ProximityGrid::querySpiral(int iminx, int iminz, int imaxx, int imaxz, int maxIds, Collect collect) const
{
    const int cx = (iminx + imaxx) / 2;
    const int cz = (iminz + imaxz) / 2;
    const int w = (imaxx - iminx + 1) | 1;
    const int h = (imaxz - iminz + 1) | 1;
    const int rings = ((w > h ? w : h) - 1) / 2;
    int n = collect(cx, cz, 0);
    // A side at a fixed coordinate, from a to b (either way), clipped to [lo, hi].
    auto side = [&](bool vertical, int fixed, int a, int b, int lo, int hi) {
        if (vertical ? (fixed < iminx || fixed > imaxx) : (fixed < iminz || fixed > imaxz))
            return;
        if (a <= b)
        {
            for (int v = a < lo ? lo : a, end = b > hi ? hi : b; v <= end && n < maxIds; ++v)
                n = vertical ? collect(fixed, v, n) : collect(v, fixed, n);
        }
        else
        {
            for (int v = a > hi ? hi : a, end = b < lo ? lo : b; v >= end && n < maxIds; --v)
                n = vertical ? collect(fixed, v, n) : collect(v, fixed, n);
        }
    };
    for (int k = 1; k <= rings && n < maxIds; ++k)
    {
        side(true, cx + k, cz - k + 1, cz + k, iminz, imaxz);
        side(false, cz + k, cx + k - 1, cx - k, iminx, imaxx);
        side(true, cx - k, cz + k - 1, cz - k, iminz, imaxz);
        side(false, cz - k, cx - k + 1, cx + k, iminx, imaxx);
    }
    return n;
}

int ProximityGrid::queryItems(float minx, float minz, float maxx, float maxz, uint16_t* ids, int maxIds, QueryMarks* marks) const
{
    int iminx = cellX(minx), iminz = cellZ(minz);
    int imaxx = cellX(maxx), imaxz = cellZ(maxz);
    iminx = iminx > m_bounds[0] ? iminx : m_bounds[0];
    iminz = iminz > m_bounds[1] ? iminz : m_bounds[1];
    imaxx = imaxx < m_bounds[2] ? imaxx : m_bounds[2];
    imaxz = imaxz < m_bounds[3] ? imaxz : m_bounds[3];
    if (iminx > imaxx || iminz > imaxz || maxIds <= 0)
        return 0;
    if (iminx == imaxx && iminz == imaxz)
        return m_table ? collectTableCell(iminx, iminz, ids, 0, maxIds, false, nullptr)
                       : collectCell(iminx, iminz, ids, 0, maxIds, false, nullptr);

    const int64_t cells = int64_t(imaxx - iminx + 1) * int64_t(imaxz - iminz + 1);
    int n = 0;
    if (cells > kProximityMaxQueryCells)
    {
        // A range this wide is answered from the items themselves, so the work stays bounded.
        for (int i = 0; i < m_poolHead && n < maxIds; ++i)
        {
            const Item& item = m_pool[i];
            if (item.x < iminx || item.x > imaxx || item.z < iminz || item.z > imaxz)
                continue;
            bool seen = false;
            for (int k = 0; k < n && !seen; ++k)
                seen = ids[k] == item.id;
            if (!seen)
                ids[n++] = item.id;
        }
        return n;
    }

    if (m_table && marks != nullptr)
    {
        if (marks->m_size < m_tableIds)
        {
            dtFree(marks->m_marks);
            marks->m_marks = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * size_t(m_tableIds)));
            marks->m_size = marks->m_marks != nullptr ? m_tableIds : 0;
            if (marks->m_marks != nullptr)
                std::memset(marks->m_marks, 0, sizeof(uint16_t) * size_t(m_tableIds));
            marks->m_stamp = 0;
        }
        if (marks->m_marks != nullptr)
        {
            if (++marks->m_stamp == 0)
            {
                std::memset(marks->m_marks, 0, sizeof(uint16_t) * size_t(marks->m_size));
                marks->m_stamp = 1;
            }
            uint16_t* const mark = marks->m_marks;
            const uint16_t stamp = marks->m_stamp;
            // Every id is written; the count moves on only for one not marked yet.
            return querySpiral(iminx, iminz, imaxx, imaxz, maxIds, [&](int x, int z, int count) {
                const int c = (z - m_bounds[1]) * m_tableWidth + (x - m_bounds[0]);
                const uint16_t* item = &m_cellItems[m_cellFirst[c + 1]];
                const uint16_t* end = &m_cellItems[m_cellFirst[c + 2]];
                for (; item != end && count < maxIds; ++item)
                {
                    const uint16_t id = *item;
                    const bool present = mark[id] == stamp;
                    mark[id] = stamp;
                    ids[count] = id;
                    count += present ? 0 : 1;
                }
                return count;
            });
        }
    }
    // Up to half its slots the set keeps probes short; larger outputs scan what they hold.
    SeenIds seen;
    SeenIds* const seenSet = maxIds <= SeenIds::kSlots / 2 ? &seen : nullptr;
    return querySpiral(iminx, iminz, imaxx, imaxz, maxIds, [&](int x, int z, int count) {
        return m_table ? collectTableCell(x, z, ids, count, maxIds, true, seenSet) : collectCell(x, z, ids, count, maxIds, true, seenSet);
    });
}
