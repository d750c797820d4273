#pragma once
// A uniform x-z grid over the crowd's agents and obstacles whose cells live in a hash table, so it
// needs no world bounds. Every item is entered into all cells its bounds touch.

#include <cstdint>

class ProximityGrid
{
public:
    ProximityGrid() = default;
    ~ProximityGrid();
    ProximityGrid(const ProximityGrid&) = delete;
    ProximityGrid& operator=(const ProximityGrid&) = delete;

    bool init(int maxItems);
    // With deferChains the items go into the bucket chains only if finishItems cannot lay out its
    // table (or an item is added after it): such a grid is queried only once it is finished.
    void clear(float cellSizeX, float cellSizeZ, bool deferChains = false);
    void addItem(uint16_t id, float minx, float minz, float maxx, float maxz);
    // Lays the items out cell by cell over the bounds of what was added, when that table is not
    // too large: queries then read each cell's items in one run instead of walking a bucket's
    // chain. The answers stay the same; an addItem afterwards goes back to the chains.
    void finishItems();
    // Adds count items, ids 0 to count - 1, item i with the bounds boxes[4 * i] to boxes[4 * i + 3]
    // (min x, min z, max x, max z), and finishes the grid: the same grid as addItem for each in
    // turn and finishItems, laid out in fewer passes when the grid was cleared with deferChains.
    void addItemsAndFinish(const float* boxes, int count);
    // Marks of the ids a query has written, for a caller that queries a finished grid often: one
    // per thread querying at a time. They grow to the grid's largest id when a query needs them.
    class QueryMarks
    {
    public:
        QueryMarks() = default;
        ~QueryMarks();
        QueryMarks(const QueryMarks&) = delete;
        QueryMarks& operator=(const QueryMarks&) = delete;

    private:
        friend class ProximityGrid;
        uint16_t* m_marks = nullptr;
        int m_size = 0;
        uint16_t m_stamp = 0;
    };
    // The ids of the items whose cells meet the range, each once, the cells taken in a spiral
    // from the middle, until maxIds are found. With marks (and a finished grid) the same answer
    // comes without the small set of written ids.
    int queryItems(float minx, float minz, float maxx, float maxz, uint16_t* ids, int maxIds, QueryMarks* marks = nullptr) const;

    int getItemCount() const { return m_poolHead; }
    int getCapacity() const { return m_poolSize; }
    float getInvCellSizeX() const { return m_invCellSizeX; }
    float getInvCellSizeZ() const { return m_invCellSizeZ; }

private:
    struct Item
    {
        uint16_t id;
        uint16_t next;
        int16_t x;
        int16_t z;
    };
    int cellX(float v) const;
    int cellZ(float v) const;
    int bucketOf(int x, int z) const;
    // Ids already written by a query: a small open-addressing set, so skipping duplicates does
    // not rescan the output for every item.
    struct SeenIds
    {
        static constexpr int kSlots = 256;
        uint16_t slots[kSlots];
        int count = 0;
        SeenIds();
        bool insert(uint16_t id); // false when id was already present; id must not be 0xFFFF
    };
    int collectCell(int x, int z, uint16_t* ids, int n, int maxIds, bool checkDuplicates, SeenIds* seen) const;
    void linkChains();
    void layOutTable();
    // The table's cell count over bounds (min x, min z, max x, max z), its slots grown and zeroed
    // for the counts, or -1 where such a table is not laid out.
    int64_t prepareTable(const int* bounds);
    // Sums the counts of each item's slot (slotOf(pool index)) and places the pool's items.
    template <class SlotOf>
    void placeTableItems(int64_t cells, SlotOf slotOf);
    int collectTableCell(int x, int z, uint16_t* ids, int n, int maxIds, bool checkDuplicates, SeenIds* seen) const;
    template <class Collect>
    int querySpiral(int iminx, int iminz, int imaxx, int imaxz, int maxIds, Collect collect) const;

    float m_invCellSizeX = 1.0f;
    float m_invCellSizeZ = 1.0f;
    Item* m_pool = nullptr;
    int m_poolHead = 0;
    int m_poolSize = 0;
    uint16_t* m_buckets = nullptr;
    int m_bucketsSize = 0;
    int m_bounds[4] = {0, 0, 0, 0};
    // The cell table (finishItems): the items of cell (x, z) are m_cellItems[m_cellFirst[c]] up to
    // m_cellFirst[c + 1], c = (z - bounds z) * width + x - bounds x, in the order of its chain.
    uint32_t* m_cellFirst = nullptr;
    uint16_t* m_cellItems = nullptr;
    int m_cellCapacity = 0;
    int m_tableWidth = 0;
    int m_tableIds = 0; // 1 + the largest id in the table
    bool m_table = false;
    bool m_chainsDeferred = false;
    // The cells each item of addItemsAndFinish covers (min x, min z, max x, max z).
    int16_t* m_rects = nullptr;
    int m_rectCapacity = 0;
    uint32_t* m_itemCells = nullptr; // per pool item, the slot of its cell in m_cellFirst
    int m_itemCellCapacity = 0;
};
