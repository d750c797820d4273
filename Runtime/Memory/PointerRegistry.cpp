#include "Runtime/Memory/PointerRegistry.h"

#include <cstdlib>
#include <type_traits>

namespace
{
// The third-level table of an address below a window's top table, or null where a level is missing.
template<class Level1>
auto Level3Of(const Level1* window, uintptr_t address) -> std::remove_reference_t<decltype(window->tables[0]->tables[0])>
{
    if (window == nullptr)
        return nullptr;
    const auto* level2 = window->tables[(address >> 25) & 127];
    return level2 != nullptr ? level2->tables[(address >> 18) & 127] : nullptr;
}
} // namespace

PointerRegistry::PointerRegistry(size_t* overheadCounter) : m_WindowHigh{}, m_Windows{}, m_Overhead(overheadCounter)
{
}

PointerRegistry::~PointerRegistry()
{
    free(m_Spill);
    free(m_SpareLeaf);
    for (int w = 0; w < kWindowCount; ++w)
    {
        Level1* level1 = m_Windows[w];
        if (level1 == nullptr)
            continue;
        for (Level2* level2 : level1->tables)
        {
            if (level2 == nullptr)
                continue;
            for (Level3* level3 : level2->tables)
            {
                if (level3 == nullptr)
                    continue;
                for (Leaf* leaf : level3->leaves)
                    free(leaf);
                free(level3);
            }
            free(level2);
        }
        free(level1);
    }
}

void* PointerRegistry::NewTable(size_t bytes, size_t charged)
{
    void* table = calloc(1, bytes);
    if (table != nullptr)
        *m_Overhead += charged;
    return table;
}

int PointerRegistry::FindWindow(uintptr_t address, bool create)
{
    uint32_t high = (uint32_t)(address >> 32);
    if (high == 0)
        return 0; // the low 4 GB always use window 0
    if (m_LastWindow != 0 && m_WindowHigh[m_LastWindow] == high)
        return m_LastWindow;
    for (int w = 1; w < kWindowCount; ++w)
        if (m_WindowHigh[w] == high)
        {
            m_LastWindow = w;
            return w;
        }
    for (int w = 1; w < kWindowCount; ++w)
    {
        if (m_Windows[w] == nullptr)
        {
            m_WindowHigh[w] = high;
            return create ? w : -1;
        }
    }
    return -1;
}

bool PointerRegistry::Insert(const void* ptr)
{
    uintptr_t address = (uintptr_t)ptr;
    if ((address & 15) != 0)
        return false;
    int w = FindWindow(address, true);
    if (w < 0)
    {
        SpillInsert(address);
        return false;
    }
    Level1*& level1 = m_Windows[w];
    if (level1 == nullptr && (level1 = (Level1*)NewTable(sizeof(Level1), kLevel1Size)) == nullptr)
        return false;
    Level2*& level2 = level1->tables[(address >> 25) & 127];
    if (level2 == nullptr)
    {
        if ((level2 = (Level2*)NewTable(sizeof(Level2), kLevel2Size)) == nullptr)
            return false;
        ++level1->count;
    }
    Level3*& level3 = level2->tables[(address >> 18) & 127];
    if (level3 == nullptr)
    {
        if ((level3 = (Level3*)NewTable(sizeof(Level3), kLevel3Size)) == nullptr)
            return false;
        ++level2->count;
    }
    Leaf*& leaf = level3->leaves[(address >> 13) & 31];
    if (leaf == nullptr)
    {
        if (m_SpareLeaf != nullptr)
        {
            leaf = m_SpareLeaf;
            m_SpareLeaf = nullptr;
            *m_Overhead += kLeafSize;
        }
        else if ((leaf = (Leaf*)NewTable(sizeof(Leaf), kLeafSize)) == nullptr)
            return false;
        ++level3->count;
    }
    uint32_t bit = 1u << ((address >> 4) & 31);
    uint32_t& word = leaf->bits[(address >> 9) & 15];
    if ((word & bit) == 0)
    {
        word |= bit;
        ++leaf->live;
    }
    return true;
}

bool PointerRegistry::Remove(const void* ptr)
{
    uintptr_t address = (uintptr_t)ptr;
    if ((address & 15) != 0)
        return false;
    uint32_t high = (uint32_t)(address >> 32);
    int w = -1;
    if (high == 0)
        w = 0;
    else if (m_LastWindow != 0 && m_WindowHigh[m_LastWindow] == high && m_Windows[m_LastWindow] != nullptr)
        w = m_LastWindow;
    else
        for (int i = 1; i < kWindowCount; ++i)
            if (m_Windows[i] != nullptr && m_WindowHigh[i] == high)
                w = i;
    if (w < 0)
    {
        size_t slot = SpillFind(address);
        if (slot == (size_t)-1)
            return false;
        m_Spill[slot] = 1;
        return true;
    }
    auto* level3 = Level3Of(m_Windows[w], address);
    if (level3 == nullptr)
        return false;
    Leaf*& leaf = level3->leaves[(address >> 13) & 31];
    if (leaf == nullptr)
        return false;
    uint32_t bit = 1u << ((address >> 4) & 31);
    uint32_t& word = leaf->bits[(address >> 9) & 15];
    if ((word & bit) == 0)
        return false;
    word &= ~bit;
    if (--leaf->live == 0)
    {
        // empty leaves go back; upper levels stay
        if (m_SpareLeaf == nullptr)
            m_SpareLeaf = leaf; // all zero again: its one live bit was just cleared
        else
            free(leaf);
        leaf = nullptr;
        --level3->count;
        *m_Overhead -= kLeafSize;
    }
    return true;
}

bool PointerRegistry::Contains(const void* ptr)
{
    uintptr_t address = (uintptr_t)ptr;
    if ((address & 15) != 0)
        return false; // only 16-byte aligned addresses are ever recorded
    int w = FindWindow(address, false);
    if (w < 0)
        return SpillContains(address);
    auto* level3 = Level3Of(m_Windows[w], address);
    if (level3 == nullptr)
        return false;
    Leaf* leaf = level3->leaves[(address >> 13) & 31];
    if (leaf == nullptr)
        return false;
    return (leaf->bits[(address >> 9) & 15] >> ((address >> 4) & 31)) & 1;
}

namespace
{
size_t SpillHash(uintptr_t address, size_t capacity)
{
    return (size_t)((address >> 4) * 0x9E3779B97F4A7C15ull) & (capacity - 1);
}
}

size_t PointerRegistry::SpillFind(uintptr_t address) const
{
    if (m_SpillCapacity == 0)
        return (size_t)-1;
    for (size_t i = SpillHash(address, m_SpillCapacity), n = 0; n < m_SpillCapacity; i = (i + 1) & (m_SpillCapacity - 1), ++n)
    {
        if (m_Spill[i] == address)
            return i;
        if (m_Spill[i] == 0)
            return (size_t)-1;
    }
    return (size_t)-1;
}

bool PointerRegistry::SpillContains(uintptr_t address) const
{
    return SpillFind(address) != (size_t)-1;
}

bool PointerRegistry::SpillInsert(uintptr_t address)
{
    if (SpillContains(address))
        return true;
    if ((m_SpillUsed + 1) * 2 > m_SpillCapacity)
    {
        // rebuild without the removed slots, doubling when needed
        size_t live = 0;
        for (size_t i = 0; i < m_SpillCapacity; ++i)
            live += m_Spill[i] > 1;
        size_t capacity = 64;
        while ((live + 1) * 4 > capacity)
            capacity *= 2;
        uintptr_t* table = (uintptr_t*)calloc(capacity, sizeof(uintptr_t));
        if (table == nullptr)
            return false;
        for (size_t i = 0; i < m_SpillCapacity; ++i)
        {
            if (m_Spill[i] <= 1)
                continue;
            size_t j = SpillHash(m_Spill[i], capacity);
            while (table[j] != 0)
                j = (j + 1) & (capacity - 1);
            table[j] = m_Spill[i];
        }
        *m_Overhead += capacity * sizeof(uintptr_t);
        *m_Overhead -= m_SpillCapacity * sizeof(uintptr_t);
        free(m_Spill);
        m_Spill = table;
        m_SpillCapacity = capacity;
        m_SpillUsed = live;
    }
    size_t i = SpillHash(address, m_SpillCapacity);
    while (m_Spill[i] > 1)
        i = (i + 1) & (m_SpillCapacity - 1);
    if (m_Spill[i] == 0)
        ++m_SpillUsed;
    m_Spill[i] = address;
    return true;
}

void PointerRegistry::SpillRemove(uintptr_t address)
{
    size_t i = SpillFind(address);
    if (i != (size_t)-1)
        m_Spill[i] = 1;
}
