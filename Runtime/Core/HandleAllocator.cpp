#include "Runtime/Core/HandleAllocator.h"

HandleAllocator::HandleAllocator(MemLabelIdentifier label) : m_Slots(label), m_FreeHead(1)
{
    ReserveSlotZero();
}

void HandleAllocator::ReserveSlotZero()
{
    m_Slots.push_back(kIndexMask);
    m_FreeHead = 1;
}

uint32_t HandleAllocator::Allocate()
{
    if (m_Slots.empty())
        ReserveSlotZero(); // allocating again after Destroy
    uint32_t count = static_cast<uint32_t>(m_Slots.size());
    if (m_FreeHead == count)
        m_Slots.push_back(count + 1);

    uint32_t index = m_FreeHead;
    uint32_t slot = m_Slots[index];
    m_FreeHead = slot & kIndexMask;
    uint32_t generation = ((slot >> 24) + 1) & 0xFF;
    uint32_t handle = index | (generation << 24);
    m_Slots[index] = handle;
    return handle;
}

void HandleAllocator::Free(uint32_t handleOrIndex)
{
    uint32_t index = handleOrIndex & kIndexMask;
    // Slot 0, slots beyond the array and slots already free stay as they are: linking them again
    // would break the free list.
    if (index == 0 || index >= m_Slots.size() || (m_Slots[index] & kIndexMask) != index)
        return;
    m_Slots[index] = (m_Slots[index] & ~kIndexMask) | m_FreeHead;
    m_FreeHead = index;
}

bool HandleAllocator::IsValid(uint32_t handle) const
{
    uint32_t index = handle & kIndexMask;
    return index < m_Slots.size() && m_Slots[index] == handle;
}

void HandleAllocator::FreeAll()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
    {
        if ((m_Slots[index] & kIndexMask) == index)
            Free(index);
    }
}

void HandleAllocator::Destroy()
{
    m_Slots.clear_dealloc();
    m_FreeHead = 1;
}
