#pragma once
// Builds a position-independent block in a byte array: structures laid out one after another at
// aligned positions, inner pointers written as offsets relative to the pointer's own position, with
// the width and byte order of the target platform.
#include <cstdint>
#include <deque>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/BlobSize.h"

class BlobWrite : public BlobTransferBase<BlobWrite, true>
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

    // As a transfer over a record's field list: the record and everything reachable from it, depth
    // first, each pointee at its alignment behind what was written before, every link relative.
    // The first record transferred is placed at the given alignment at the output's end.
    template<class T>
    void WriteRecord(T& record, size_t alignment)
    {
        m_PointerPending = false;
        ReserveData(BlobSize::Of(record, IsRunningPlatform(), m_Use64BitOffsets), &record, alignment);
        SerializeTraits<T>::Transfer(record, *this);
        PopBlock();
    }

    uint32_t GetFlags() const { return m_Flags; }

    template<class T>
    void Transfer(T& data, const char*, uint32_t = 0)
    {
        if constexpr (SerializeTraits<T>::IsBasicType)
            TransferBasicData(data);
        else if constexpr (requires { SerializeTraits<T>::kBlobTransparent; })
            SerializeTraits<T>::Transfer(data, *this);
        else if (m_PointerPending)
        {
            // The pointee of the pointer just written: a region of its own at the reserved target.
            ReserveData(BlobSize::Of(data, IsRunningPlatform(), m_Use64BitOffsets), &data, alignof(T));
            SerializeTraits<T>::Transfer(data, *this);
            PopBlock();
        }
        else
            TransferArrayElement(data, false);
    }

    // A record inside the current region, at its alignment. An array element takes its whole size
    // (the array's stride); a record field ends after its last field, as the blob size counts it.
    template<class T>
    void TransferArrayElement(T& data, bool wholeSize = true)
    {
        if constexpr (SerializeTraits<T>::IsBasicType)
            TransferBasicData(data);
        else
        {
            AlignCursor(alignof(T));
            uint64_t start = Top().cursor;
            SerializeTraits<T>::Transfer(data, *this);
            if (wholeSize)
            {
                uint64_t used = Top().cursor - start;
                Top().cursor = start + ((used + alignof(T) - 1) & ~uint64_t(alignof(T) - 1));
            }
        }
    }

    template<class T>
    void TransferBasicData(T& data)
    {
        AlignCursor(sizeof(T));
        T value = data;
        if (m_Swap)
            SwapEndianBytes(value);
        WriteBlockBytes(&value, sizeof(T));
    }

    // An offset pointer field: the link to the target reserved next (null when there is none).
    void BeginPointer(bool hasTarget, size_t alignment)
    {
        AlignCursor(8);
        WriteOffsetPointer(hasTarget, nullptr, alignment);
    }

private:
    void AlignCursor(size_t alignment)
    {
        BlockEntry& top = Top();
        uint64_t absolute = top.position + top.cursor;
        uint64_t aligned = (absolute + alignment - 1) & ~uint64_t(alignment - 1);
        top.cursor += aligned - absolute;
    }

    uint32_t m_Flags;
    dynamic_array<uint8_t>& m_Output;
    int m_TargetPlatform;
    bool m_PointerPending;
    bool m_Use64BitOffsets;
    bool m_Swap;
    std::deque<BlockEntry> m_Blocks;
};
