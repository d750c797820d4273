#include "Runtime/Serialization/BlobWrite.h"

#include <cstring>

BlobWrite::BlobWrite(dynamic_array<uint8_t>& output, uint32_t transferFlags, int targetPlatform)
    : m_Flags(transferFlags), m_Output(output), m_TargetPlatform(targetPlatform), m_PointerPending(true),
      m_Use64BitOffsets(targetPlatform == -2 || targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25),
      m_Swap((transferFlags & 0x200) != 0)
{
}

static uint64_t AlignUp(uint64_t value, size_t alignment)
{
    uint64_t mask = alignment > 0 ? uint64_t(alignment) - 1 : 0;
    return (value + mask) & ~mask;
}

void BlobWrite::ReserveData(size_t size, const void* source, size_t alignment)
{
    uint64_t position = AlignUp(m_Output.size(), alignment);
    m_Blocks.push_back(BlockEntry{position, 0, source, size});
    m_Output.resize(size_t(position + size), 0);
    m_PointerPending = false;
}

void BlobWrite::WriteValue(uint64_t position, int64_t value)
{
    size_t width = m_Use64BitOffsets ? 8 : 4;
    if (position + width > m_Output.size())
        m_Output.resize(size_t(position + width), 0);
    uint8_t raw[8];
    if (m_Use64BitOffsets)
    {
        uint64_t v = uint64_t(value);
        if (m_Swap)
            v = __builtin_bswap64(v);
        std::memcpy(raw, &v, 8);
    }
    else
    {
        uint32_t v = uint32_t(int32_t(value));
        if (m_Swap)
            v = __builtin_bswap32(v);
        std::memcpy(raw, &v, 4);
    }
    std::memcpy(m_Output.data() + position, raw, width);
}

void BlobWrite::WriteOffsetPointer(bool hasTarget, ReservationRecord* record, size_t alignment)
{
    m_PointerPending = hasTarget;
    uint64_t target = AlignUp(m_Output.size(), alignment);
    BlockEntry& top = m_Blocks.back();
    uint64_t pointer = top.position + top.cursor;
    WriteValue(pointer, hasTarget ? int64_t(target - pointer) : 0);
    if (record != nullptr)
    {
        if (hasTarget)
            *record = ReservationRecord{pointer, target, m_Output.size()};
        else
            *record = ReservationRecord{0xfffff, 0xfffff, 0xfffff};
    }
    top.cursor += m_Use64BitOffsets ? 8 : 4;
    if (IsRunningPlatform())
        top.cursor += 8;
}

void BlobWrite::WriteBlockBytes(const void* data, size_t size)
{
    BlockEntry& top = m_Blocks.back();
    uint64_t position = top.position + top.cursor;
    if (position + size > m_Output.size())
        m_Output.resize(size_t(position + size), 0);
    std::memcpy(m_Output.data() + position, data, size);
    top.cursor += size;
}
