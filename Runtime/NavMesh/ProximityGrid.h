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
    void clear(float cellSizeX, float cellSizeZ);
    void addItem(uint16_t id, float minx, float minz, float maxx, float maxz);
    int queryItems(float minx, float minz, float maxx, float maxz, uint16_t* ids, int maxIds) const;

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

    float m_invCellSizeX = 1.0f;
    float m_invCellSizeZ = 1.0f;
    Item* m_pool = nullptr;
    int m_poolHead = 0;
    int m_poolSize = 0;
    uint16_t* m_buckets = nullptr;
    int m_bucketsSize = 0;
    int m_bounds[4] = {0, 0, 0, 0};
};
