#include "Runtime/Serialization/CacheReader.h"

#include <algorithm>

#include "Runtime/Utilities/Log.h"

void* CacheReaderBase::GetAddressOfMemory()
{
    LogMessage("GetAddressOfMemory called on CacheReaderBase which does not support it", 0, __FILE__, __LINE__, kModeError, 0);
    return nullptr;
}

// ---- MemoryCacheReader ---------------------------------------------------------------------------

bool MemoryCacheReader::ReadDirect(void* destination, size_t position, size_t size)
{
    if (position > m_Length || m_Length - position < size)
    {
        std::memset(destination, 0, size);
        return false;
    }
    std::memcpy(destination, m_Data + position, size);
    return true;
}

void MemoryCacheReader::LockBlock(size_t block, uint8_t*& begin, uint8_t*& end)
{
    size_t start = block * kBlockSize;
    if (start < m_Length)
    {
        begin = const_cast<uint8_t*>(m_Data) + start;
        end = begin + std::min<size_t>(kBlockSize, m_Length - start);
    }
    else
        begin = end = nullptr;
    ++m_LockCount;
}

// ---- MemoryCacherReadBlocks ----------------------------------------------------------------------

void MemoryCacherReadBlocks::LockBlock(size_t block, uint8_t*& begin, uint8_t*& end)
{
    size_t start = block * m_BlockSize;
    if (m_Blocks == nullptr || start >= m_Length || m_Blocks[block] == nullptr)
    {
        begin = end = nullptr;
        return;
    }
    begin = m_Blocks[block];
    end = begin + std::min(m_BlockSize, m_Length - start);
}

bool MemoryCacherReadBlocks::ReadDirect(void* destination, size_t position, size_t size)
{
    return ReadFileCacheBlocks(*this, destination, position, size);
}

bool ReadFileCacheBlocks(CacheReaderBase& reader, void* destination, size_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t blockSize = reader.GetBlockSize();
    while (size > 0)
    {
        size_t block = position / blockSize;
        size_t inBlock = position - block * blockSize;
        uint8_t* begin;
        uint8_t* end;
        reader.LockBlock(block, begin, end);
        size_t available = begin != nullptr && size_t(end - begin) > inBlock ? size_t(end - begin) - inBlock : 0;
        size_t n = std::min(available, size);
        if (n == 0)
        {
            reader.UnlockBlock(block);
            std::memset(out, 0, size);
            return false;
        }
        std::memcpy(out, begin + inBlock, n);
        reader.UnlockBlock(block);
        out += n;
        position += n;
        size -= n;
    }
    return true;
}

// ---- BlockCacheReader ----------------------------------------------------------------------------

void BlockCacheReader::Init(CacheReaderBase* reader, size_t position, size_t size)
{
    m_Reader = reader;
    m_Contiguous = reader->GetContiguousData();
    m_ContiguousLength = m_Contiguous != nullptr ? reader->GetLength() : 0;
    m_BlockSize = reader->GetBlockSize();
    if (m_BlockSize == 0)
        m_BlockSize = 1;
    m_MinPos = position;
    m_MaxPos = position + size < position ? SIZE_MAX : position + size;
    m_OutOfBounds = false;
    m_ActiveResourceImage = nullptr;
    m_Block = -1;
    m_Current = m_BlockBegin = m_BlockEnd = nullptr;
    m_WindowPosition = 0;
    m_StalledPosition = position;
    SeekToBlock(position);
}

size_t BlockCacheReader::End()
{
    size_t position = GetPosition();
    CheckBounds(position, 0);
    Unlock();
    m_StalledPosition = position;
    return position;
}

void BlockCacheReader::Unlock()
{
    if (m_BlockBegin == nullptr)
        return;
    m_StalledPosition = GetPosition();
    if (m_Block >= 0)
        m_Reader->UnlockBlock(size_t(m_Block));
    m_Block = -1;
    m_Current = m_BlockBegin = m_BlockEnd = nullptr;
    m_WindowPosition = 0;
}

void BlockCacheReader::ReportCorruption()
{
    if (m_OutOfBounds)
        return;
    std::string message = "The file '" + (m_Reader != nullptr ? m_Reader->GetPath() : std::string()) +
                           "' is corrupted! Remove it and launch zorvo again!\n[Position out of bounds!]";
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeInternalAssert, 0);
    m_OutOfBounds = true;
    // Every later read goes the slow way and yields zeros.
    m_BlockEnd = m_Current;
}

bool BlockCacheReader::CheckBounds(size_t position, size_t size)
{
    if (m_OutOfBounds)
        return false;
    size_t end = position + size < position ? SIZE_MAX : position + size;
    // The common answer without building the report.
    if (end <= m_MaxPos && position >= m_MinPos && m_Reader != nullptr && end <= SourceLength())
        return true;
    std::string message;
    bool bad = false;
    auto report = [&]() {
        if (message.empty())
            message = "The file '" + (m_Reader != nullptr ? m_Reader->GetPath() : std::string()) +
                      "' is corrupted! Remove it and launch zorvo again!\n[Position out of bounds!]";
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeInternalAssert, 0);
        bad = true;
    };
    if (m_Reader == nullptr || m_Reader->GetLength() < end)
        report();
    if (m_MaxPos < end)
        report();
    if (position < m_MinPos)
        report();
    if (bad)
    {
        m_OutOfBounds = true;
        m_BlockEnd = m_Current;
    }
    return !bad;
}

void BlockCacheReader::SeekToBlock(size_t position)
{
    if (!CheckBounds(position, 0))
        return;
    // Within the window: the bounds are checked, so position lies in the object's range.
    if (m_BlockBegin != nullptr && position >= m_WindowPosition && position - m_WindowPosition <= size_t(m_BlockEnd - m_BlockBegin) &&
        (m_Contiguous != nullptr || position / m_BlockSize == size_t(m_Block)))
    {
        m_Current = m_BlockBegin + (position - m_WindowPosition);
        return;
    }
    Unlock();
    m_StalledPosition = position;
    OpenWindow(position);
}

void BlockCacheReader::OpenWindow(size_t position)
{
    // The object's range within the source (the bounds are checked: position lies in it).
    const size_t rangeEnd = std::min(m_MaxPos, SourceLength());
    if (m_Contiguous != nullptr)
    {
        m_BlockBegin = const_cast<uint8_t*>(m_Contiguous) + m_MinPos;
        m_BlockEnd = const_cast<uint8_t*>(m_Contiguous) + rangeEnd;
        m_WindowPosition = m_MinPos;
        m_Current = m_BlockBegin + (position - m_MinPos);
        return;
    }
    const size_t block = position / m_BlockSize;
    const size_t blockStart = block * m_BlockSize;
    // A position at the very end of the data has no block to lock; the next read goes the slow way
    // and is checked there.
    if (blockStart >= SourceLength())
        return;
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    m_Reader->LockBlock(block, begin, end);
    if (begin == nullptr || end <= begin)
    {
        // The source could not deliver a block that must exist: a failed read.
        m_Reader->UnlockBlock(block);
        ReportCorruption();
        return;
    }
    const size_t windowBegin = std::max(blockStart, m_MinPos);
    const size_t windowEnd = std::max(windowBegin, std::min(blockStart + size_t(end - begin), rangeEnd));
    m_Block = int(block);
    m_BlockBegin = begin + (windowBegin - blockStart);
    m_BlockEnd = begin + (windowEnd - blockStart);
    m_WindowPosition = windowBegin;
    m_Current = m_BlockBegin + (position - windowBegin);
}

void BlockCacheReader::ReadSlowAt(uint8_t* destination, size_t position, size_t size)
{
    // A source in one piece: one copy across the blocks, the cursor moved to the block after it.
    if (m_Contiguous != nullptr && InBounds(position, size))
    {
        std::memcpy(destination, m_Contiguous + position, size);
        SeekToBlock(position + size);
        return;
    }
    while (size > 0)
    {
        SeekToBlock(position);
        size_t available = m_BlockBegin != nullptr && m_Current < m_BlockEnd ? size_t(m_BlockEnd - m_Current) : 0;
        if (m_OutOfBounds || available == 0)
        {
            if (!m_OutOfBounds)
                ReportCorruption();
            std::memset(destination, 0, size);
            return;
        }
        size_t n = std::min(available, size);
        std::memcpy(destination, m_Current, n);
        m_Current += n;
        destination += n;
        position += n;
        size -= n;
    }
}

void BlockCacheReader::ReadSlow(void* destination, size_t size)
{
    size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    ReadSlowAt(static_cast<uint8_t*>(destination), position, size);
}

void BlockCacheReader::ReadAtSlow(void* destination, size_t position, size_t size)
{
    if (!CheckBounds(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    ReadSlowAt(static_cast<uint8_t*>(destination), position, size);
}

void BlockCacheReader::ReadBytesSlow(void* destination, size_t size)
{
    size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (m_Contiguous != nullptr)
    {
        ReadSlowAt(out, position, size);
        return;
    }
    // Up to the next block boundary through the cache: from the locked block straight away (the
    // range is checked, so the block runs to its boundary), else through the slow read.
    size_t inBlock = position % m_BlockSize;
    if (m_BlockBegin != nullptr && m_Current < m_BlockEnd)
    {
        size_t n = size_t(m_BlockEnd - m_Current);
        std::memcpy(out, m_Current, n);
        m_Current = m_BlockEnd;
        out += n;
        position += n;
        size -= n;
    }
    else if (inBlock != 0)
    {
        size_t n = std::min(m_BlockSize - inBlock, size);
        ReadSlowAt(out, position, n);
        out += n;
        position += n;
        size -= n;
    }
    // Whole blocks straight from the source.
    size_t wholeEnd = std::min(position + size, SourceLength());
    size_t whole = wholeEnd > position ? (wholeEnd - position) / m_BlockSize * m_BlockSize : 0;
    if (whole > 0 && !m_OutOfBounds)
    {
        Unlock();
        if (!m_Reader->ReadDirect(out, position, whole))
        {
            ReportCorruption();
            std::memset(out, 0, size);
            return;
        }
        out += whole;
        position += whole;
        size -= whole;
        m_StalledPosition = position;
        SeekToBlock(position);
    }
    if (size > 0)
        ReadSlowAt(out, position, size);
}

void BlockCacheReader::ReadStridedSlow(uint8_t* destination, size_t count, size_t size, size_t stride)
{
    // A source in one piece: each record copied from it straight into place.
    if (m_Contiguous != nullptr && size != 0 && count <= SIZE_MAX / size)
    {
        const size_t position = GetPosition();
        if (InBounds(position, count * size))
        {
            const uint8_t* in = m_Contiguous + position;
            for (size_t i = 0; i < count; ++i, destination += stride, in += size)
                CopyRecord(destination, in, size);
            SeekToBlock(position + count * size);
            return;
        }
    }
    // Records spanning blocks: whole runs of them through one bulk read each, then spread out.
    constexpr size_t kChunk = 4096;
    if (size > kChunk)
    {
        for (size_t i = 0; i < count; ++i, destination += stride)
            ReadBytes(destination, size);
        return;
    }
    alignas(16) uint8_t chunk[kChunk];
    const size_t perChunk = kChunk / size;
    while (count > 0)
    {
        const size_t n = std::min(count, perChunk);
        ReadBytes(chunk, n * size);
        for (size_t i = 0; i < n; ++i, destination += stride)
            std::memcpy(destination, chunk + i * size, size);
        count -= n;
    }
}

// The wider build is used where the processor has it (the thread sanitizer's run-time is not ready
// when the loader runs clone resolvers).
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define ZORVO_READER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZORVO_READER_CLONES
#endif

namespace
{
template<size_t Lanes>
inline void CopyLanes(uint8_t* out, const uint8_t* in)
{
    typedef uint8_t Lane __attribute__((vector_size(32)));
    Lane v;
    std::memcpy(&v, in, 32);
    std::memcpy(out, &v, 32);
    if constexpr (Lanes > 1)
        CopyLanes<Lanes - 1>(out + 32, in + 32);
}

template<size_t Lanes>
inline void CopyRecordsInLanes(uint8_t* out, const uint8_t* in, size_t count, size_t size)
{
    for (size_t i = 0; i + 1 < count; ++i, out += 32 * Lanes, in += size)
        CopyLanes<Lanes>(out, in);
}
} // namespace

ZORVO_READER_CLONES void BlockCacheReader::CopyWideRecords(uint8_t* out, const uint8_t* in, size_t count, size_t size, size_t stride)
{
    switch (stride)
    {
    case 32: CopyRecordsInLanes<1>(out, in, count, size); break;
    case 64: CopyRecordsInLanes<2>(out, in, count, size); break;
    case 96: CopyRecordsInLanes<3>(out, in, count, size); break;
    default: CopyRecordsInLanes<4>(out, in, count, size); break;
    }
    std::memcpy(out + (count - 1) * stride, in + (count - 1) * size, size);
}

void BlockCacheReader::ReadStridedAt(void* destination, size_t position, size_t count, size_t size, size_t stride)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (!CheckBounds(position, count * size))
    {
        for (size_t i = 0; i < count; ++i, out += stride)
            std::memset(out, 0, size);
        return;
    }
    for (size_t i = 0; i < count; ++i, out += stride, position += size)
    {
        const size_t offset = position - m_WindowPosition;
        if (m_BlockBegin != nullptr && !m_OutOfBounds && position >= m_WindowPosition && offset <= size_t(m_BlockEnd - m_BlockBegin) &&
            size_t(m_BlockEnd - m_BlockBegin) - offset >= size)
        {
            m_Current = m_BlockBegin + offset;
            std::memcpy(out, m_Current, size);
            m_Current += size;
        }
        else
            ReadSlowAt(out, position, size);
    }
}

void BlockCacheReader::SkipSlow(size_t count) { SeekToBlock(GetPosition() + count); }

void BlockCacheReader::Align4Slow()
{
    const size_t aligned = (GetPosition() + 3) & ~size_t(3);
    if (m_BlockBegin == nullptr)
        m_StalledPosition = aligned;
    else
        SeekToBlock(aligned);
}

void BlockCacheReader::SetResourceImages(ResourceImage* const images[kResourceImageCount])
{
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = images != nullptr ? images[i] : nullptr;
}

void* BlockCacheReader::GetResourceImageData(size_t offset, size_t size)
{
    ResourceImage* image = m_ActiveResourceImage;
    // A range outside the image is treated like a missing image rather than read past its end.
    if (image != nullptr && image->data != nullptr && offset <= image->size && image->size - offset >= size)
        return image->data + offset;
    std::string message = "Resource image for '" + (m_Reader != nullptr ? m_Reader->GetPath() : std::string()) + "' couldn't be loaded!";
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeError, 0);
    return nullptr;
}
