#include "Runtime/Memory/PointerRegistry.h"

#include <cstdlib>

PointerRegistry::PointerRegistry(size_t* overheadCounter) : m_WindowHigh{}, m_Windows{}, m_Overhead(overheadCounter)
{
}

PointerRegistry::~PointerRegistry()
{
    free(m_Spill);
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
    for (int w = 1; w < kWindowCount; ++w)
        if (m_WindowHigh[w] == high)
            return w;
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
        if ((leaf = (Leaf*)NewTable(sizeof(Leaf), kLeafSize)) == nullptr)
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

void PointerRegistry::Remove(const void* ptr)
{
    uintptr_t address = (uintptr_t)ptr;
    uint32_t high = (uint32_t)(address >> 32);
    int w = -1;
    if (high == 0)
        w = 0;
    else
        for (int i = 1; i < kWindowCount; ++i)
            if (m_Windows[i] != nullptr && m_WindowHigh[i] == high)
                w = i;
    if (w < 0)
    {
        SpillRemove(address);
        return;
    }
    if (m_Windows[w] == nullptr)
        return;
    Level2* level2 = m_Windows[w]->tables[(address >> 25) & 127];
    if (level2 == nullptr)
        return;
    Level3* level3 = level2->tables[(address >> 18) & 127];
    if (level3 == nullptr)
        return;
    Leaf*& leaf = level3->leaves[(address >> 13) & 31];
    if (leaf == nullptr)
        return;
    uint32_t bit = 1u << ((address >> 4) & 31);
    uint32_t& word = leaf->bits[(address >> 9) & 15];
    if ((word & bit) == 0)
        return;
    word &= ~bit;
    if (--leaf->live == 0)
    {
        // empty leaves go back; upper levels stay
        free(leaf);
        leaf = nullptr;
        --level3->count;
        *m_Overhead -= kLeafSize;
    }
}

bool PointerRegistry::Contains(const void* ptr)
{
    uintptr_t address = (uintptr_t)ptr;
    if ((address & 15) != 0)
        return false; // only 16-byte aligned addresses are ever recorded
    int w = FindWindow(address, false);
    if (w < 0)
        return SpillContains(address);
    if (m_Windows[w] == nullptr)
        return false;
    Level2* level2 = m_Windows[w]->tables[(address >> 25) & 127];
    if (level2 == nullptr)
        return false;
    Level3* level3 = level2->tables[(address >> 18) & 127];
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
