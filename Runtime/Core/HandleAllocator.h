#pragma once
// Generation-tagged 32-bit handles: the low 24 bits are a slot index, the high 8 bits the slot's
// generation, which grows each time the slot is handed out, so a freed handle stops being valid.
// Slot 0 is reserved, so 0 is never a valid handle.

#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"

class HandleAllocator
{
public:
    explicit HandleAllocator(MemLabelIdentifier label);

    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }
    // Takes a handle or an index (only the low 24 bits count). Slots not in use are left alone.
    void Free(uint32_t handleOrIndex);
    bool IsValid(uint32_t handle) const;
    // Frees every slot in use, in index order.
    void FreeAll();
    // Releases the slot memory.
    void Destroy();

    static constexpr uint32_t kIndexMask = 0xFFFFFF;

private:
    void ReserveSlotZero();

    dynamic_array<uint32_t> m_Slots;
    uint32_t m_FreeHead;
};
