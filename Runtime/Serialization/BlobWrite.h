#pragma once
// Builds a position-independent block in a byte array: structures laid out one after another at
// aligned positions, inner pointers written as offsets relative to the pointer's own position, with
// the width and byte order of the target platform.
#include <cstdint>
#include <deque>

#include "Runtime/Memory/DynamicArray.h"

class BlobWrite
{
public:
    struct BlockEntry
    {
        uint64_t position;
        uint64_t cursor;
        const void* source;
        uint64_t size;
    };
    // What a written offset pointer points at; all members 0xfffff for a null pointer.
    struct ReservationRecord
    {
        uint64_t pointerPosition;
        uint64_t targetPosition;
        uint64_t outputLength;
    };

    BlobWrite(dynamic_array<uint8_t>& output, uint32_t transferFlags, int targetPlatform);

    // Reserves size zero bytes at the next position aligned to alignment (a power of two) and opens
    // a block there.
    void ReserveData(size_t size, const void* source, size_t alignment);
    void WriteOffsetPointer(bool hasTarget, ReservationRecord* record, size_t alignment);
    // Stores a value at an output position in the offset width and byte order.
    void WriteValue(uint64_t position, int64_t value);
    // Writes a value of the given size at the top block's cursor and advances it.
    void WriteBlockBytes(const void* data, size_t size);

    bool IsRunningPlatform() const { return m_TargetPlatform == -2; }
    bool Uses64BitOffsets() const { return m_Use64BitOffsets; }
    bool IsSwapping() const { return m_Swap; }
    bool IsPointerPending() const { return m_PointerPending; }
    BlockEntry& Top() { return m_Blocks.back(); }
    void PopBlock() { m_Blocks.pop_back(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    uint32_t m_Flags;
    uint64_t m_Reserved;
    dynamic_array<uint8_t>& m_Output;
    int m_TargetPlatform;
    bool m_PointerPending;
    bool m_Deduplicate;
    bool m_Use64BitOffsets;
    bool m_Swap;
    std::deque<BlockEntry> m_Blocks;
};
