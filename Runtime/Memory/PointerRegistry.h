#pragma once
// Exact record of handed-out pointers: a radix tree over the address with one bit per 16-byte unit,
// so that an allocator can answer whether it owns a pointer without touching the block.
//   window: bits 32-63, compared with up to kWindowCount recorded values (window 0 is the low 4 GB)
//   level 1: bits 25-31 (128), level 2: bits 18-24 (128), level 3: bits 13-17 (32)
//   leaf: bits 9-12 select one of 16 32-bit words, bits 4-8 the bit in it
// Not thread-safe: the owning allocator locks around it.
#include <cstddef>
#include <cstdint>

class PointerRegistry
{
public:
    // overheadCounter: the owner's overhead statistic, charged with the tables' sizes.
    explicit PointerRegistry(size_t* overheadCounter);
    ~PointerRegistry();
    PointerRegistry(const PointerRegistry&) = delete;
    PointerRegistry& operator=(const PointerRegistry&) = delete;

    // False when the pointer's 4 GB window cannot be recorded (all windows taken). The pointer is
    // then kept in a plain hash set instead, so it is still found and removed exactly.
    bool Insert(const void* ptr);
    // Answers whether the pointer was recorded.
    bool Remove(const void* ptr);
    bool Contains(const void* ptr);

    // A device's heap lies within a few 4 GB windows; here the C library spreads it over the
    // address space (the break area beside the program, thread arenas and mapped blocks below the
    // libraries, each of them crossing window boundaries as it grows), so that a process with a
    // few dozen threads needs four or five windows above the low one at start-up already. Eight
    // above the low one keep every pointer in the tree.
    static constexpr int kWindowCount = 9;
    static constexpr size_t kLevel1Size = 1032;
    static constexpr size_t kLevel2Size = 1032;
    static constexpr size_t kLevel3Size = 264;
    static constexpr size_t kLeafSize = 136;

private:
    struct Leaf
    {
        uint32_t bits[16];
        uint32_t live;
    };
    struct Level3
    {
        Leaf* leaves[32];
        uint64_t count;
    };
    struct Level2
    {
        Level3* tables[128];
        uint64_t count;
    };
    struct Level1
    {
        Level2* tables[128];
        uint64_t count;
    };

    // -1 when no window can take the address; create: record the high half in a free window.
    int FindWindow(uintptr_t address, bool create);
    void* NewTable(size_t bytes, size_t charged);

    // Pointers outside the windows: open addressing, 0 empty, 1 removed.
    bool SpillInsert(uintptr_t address);
    void SpillRemove(uintptr_t address);
    bool SpillContains(uintptr_t address) const;
    size_t SpillFind(uintptr_t address) const;
    // One emptied leaf kept for reuse, so that a block allocated and freed over and over does not
    // create and release its leaf each time (it counts as released).
    Leaf* m_SpareLeaf = nullptr;
    uintptr_t* m_Spill = nullptr;
    size_t m_SpillCapacity = 0;
    size_t m_SpillUsed = 0; // live and removed slots

    int m_LastWindow = 0; // most recently matched window, tried first
    uint32_t m_WindowHigh[kWindowCount];
    Level1* m_Windows[kWindowCount];
    size_t* m_Overhead;
};
