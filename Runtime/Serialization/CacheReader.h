#pragma once
// Sources of serialized data and the read cursor over them. A source is a sequence of equal-sized
// blocks that the cursor locks one at a time, or one piece of memory that the cursor reads without
// locking. The cursor reads within a window: the locked block, or the whole memory, clipped to the
// object's range. Every read outside it is checked against the source length and the object's
// range, so damaged data reads as zeros after one corruption report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Memory/DynamicArray.h"

// A file beside a data file holding bulk data (vertex data, textures) that objects point into.
struct ResourceImage
{
    uint8_t* data = nullptr; // label Resource; null for the streamed kind
    uint64_t size = 0;
    std::string path;
};

enum { kResourceImageCount = 3 };

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}
    // Copies bytes straight from the source, bypassing the blocks. Answers false when the source
    // could not deliver them (the destination is then zero-filled).
    virtual bool ReadDirect(void* destination, size_t position, size_t size) = 0;
    // Makes a block available: [begin, end) holds its data. A block that cannot be delivered yields
    // null for both.
    virtual void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(size_t block) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual std::string GetPath() const = 0;
    virtual size_t GetLength() const = 0;
    virtual void* GetAddressOfMemory();
    // The whole source as one byte range in memory that neither moves nor changes length while it
    // is read, or null. A cursor then reads straight from it and locks no blocks.
    virtual const uint8_t* GetContiguousData() const { return nullptr; }
};

// A byte array in memory (not owned), in blocks of 256 bytes.
class MemoryCacheReader : public CacheReaderBase
{
public:
    enum { kBlockSize = 256 };
    explicit MemoryCacheReader(const dynamic_array<uint8_t>& data) : m_Data(data.data()), m_Length(data.size()), m_LockCount(0) {}
    MemoryCacheReader(const void* data, size_t length) : m_Data(static_cast<const uint8_t*>(data)), m_Length(length), m_LockCount(0) {}

    bool ReadDirect(void* destination, size_t position, size_t size) override;
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t block) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPath() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Length; }
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Data); }
    const uint8_t* GetContiguousData() const override { return m_Data; }
    int GetLockCount() const { return m_LockCount; }

private:
    const uint8_t* m_Data;
    size_t m_Length;
    int m_LockCount;
};

// An array of equal-sized memory blocks (not owned).
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t** blocks, size_t length, size_t blockSize) : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize) {}

    bool ReadDirect(void* destination, size_t position, size_t size) override;
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetPath() const override { return "none"; }
    size_t GetLength() const override { return m_Length; }
    void* GetAddressOfMemory() override { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    uint8_t** m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};

// Copies [position, position + size) of a source block by block (shared by the block readers and the
// data-file header reading).
bool ReadFileCacheBlocks(CacheReaderBase& reader, void* destination, size_t position, size_t size);

// The read cursor embedded in every read transfer.
class BlockCacheReader
{
public:
    BlockCacheReader() = default;
    BlockCacheReader(const BlockCacheReader&) = delete;
    BlockCacheReader& operator=(const BlockCacheReader&) = delete;

    // Limits reads to [position, position + size) and moves to position.
    void Init(CacheReaderBase* reader, size_t position, size_t size);
    // Releases the block; answers the stream position.
    size_t End();
    // Releases the block and stays where it is (before another cursor reads the same source: a
    // source may hold only a few blocks at a time).
    void Release() { Unlock(); }

    size_t GetPosition() const { return m_BlockBegin != nullptr ? m_WindowPosition + size_t(m_Current - m_BlockBegin) : m_StalledPosition; }
    void SeekToBlock(size_t position);
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    CacheReaderBase* GetReader() const { return m_Reader; }
    size_t GetUpperLimit() const { return m_MaxPos; }
    // Bytes between the current position and the end of the object's range (and of the source).
    size_t BytesRemaining() const
    {
        const size_t position = GetPosition();
        const size_t limit = m_Reader == nullptr ? 0 : (m_MaxPos < SourceLength() ? m_MaxPos : SourceLength());
        return position < limit ? limit - position : 0;
    }
    // Logs the corruption message and sets the out-of-bounds flag (for counts and lengths that
    // cannot be right).
    void ReportCorruption();
    // The same without a log line, for a corruption another cursor over the source has reported.
    void SetOutOfBounds()
    {
        m_OutOfBounds = true;
        m_BlockEnd = m_Current;
    }

    template<class T>
    void Read(T& value)
    {
        if (size_t(m_BlockEnd - m_Current) >= sizeof(T))
        {
            std::memcpy(&value, m_Current, sizeof(T));
            m_Current += sizeof(T);
        }
        else
            ReadSlow(&value, sizeof(T));
    }
    void ReadByte(uint8_t& value) { Read(value); }
    void ReadChar(char& value) { Read(value); }

    // Reads at an absolute stream position; the cursor ends just after the value.
    template<class T>
    void ReadAt(T& value, size_t position)
    {
        const size_t offset = position - m_WindowPosition;
        if (m_BlockBegin != nullptr && !m_OutOfBounds && position >= m_WindowPosition && offset <= size_t(m_BlockEnd - m_BlockBegin) &&
            size_t(m_BlockEnd - m_BlockBegin) - offset >= sizeof(T))
        {
            m_Current = m_BlockBegin + offset;
            std::memcpy(&value, m_Current, sizeof(T));
            m_Current += sizeof(T);
        }
        else
            ReadAtSlow(&value, position, sizeof(T));
    }
    void ReadAtByte(uint8_t& value, size_t position) { ReadAt(value, position); }
    void Read1At(char& value, size_t position) { ReadAt(value, position); }
    void ReadAtInt16(int16_t& value, size_t position) { ReadAt(value, position); }
    void ReadAtUInt16(uint16_t& value, size_t position) { ReadAt(value, position); }
    void ReadAtInt32(int32_t& value, size_t position) { ReadAt(value, position); }
    void ReadAtUInt32(uint32_t& value, size_t position) { ReadAt(value, position); }
    void ReadAtFloat(float& value, size_t position) { ReadAt(value, position); }
    void ReadAtInt64(int64_t& value, size_t position) { ReadAt(value, position); }
    void Read8At(uint64_t& value, size_t position) { ReadAt(value, position); }

    void ReadBytes(void* destination, size_t size)
    {
        if (size_t(m_BlockEnd - m_Current) >= size)
        {
            if (size != 0)
                std::memcpy(destination, m_Current, size);
            m_Current += size;
            return;
        }
        ReadBytesSlow(destination, size);
    }
    void ReadBytesSlow(void* destination, size_t size);
    // count records of size bytes each from the stream into destination, stride bytes apart (the
    // bytes between them are left as they are).
    void ReadStrided(void* destination, size_t count, size_t size, size_t stride)
    {
        uint8_t* out = static_cast<uint8_t*>(destination);
        if (size != 0 && size_t(m_BlockEnd - m_Current) / size >= count)
        {
            for (size_t i = 0; i < count; ++i, out += stride, m_Current += size)
                CopyRecord(out, m_Current, size);
            return;
        }
        ReadStridedSlow(out, count, size, stride);
    }
    // count records of size stored bytes each into elements of Stride bytes (size <= Stride): the
    // same as ReadStrided, except that the bytes of an element past size (its padding) may be
    // overwritten. Each element but the last is copied whole, in registers.
    template<size_t Stride>
    void ReadPackedRecords(void* destination, size_t count, size_t size)
    {
        uint8_t* out = static_cast<uint8_t*>(destination);
        if (count != 0 && size != 0 && size <= Stride && Stride <= 2 * size && count <= SIZE_MAX / size)
        {
            const uint8_t* in = nullptr;
            size_t position = 0;
            bool seek = false;
            if (size_t(m_BlockEnd - m_Current) / size >= count)
            {
                in = m_Current;
                m_Current += count * size;
            }
            else if (m_Contiguous != nullptr && InBounds(position = GetPosition(), count * size))
            {
                in = m_Contiguous + position;
                seek = true;
            }
            if (in != nullptr)
            {
                // The last element's copy would read past the records: it takes only its own bytes.
                if constexpr (Stride % 32 == 0 && Stride <= 128)
                    CopyWideRecords(out, in, count, size, Stride);
                else
                {
                    for (size_t i = 0; i + 1 < count; ++i)
                        std::memcpy(out + i * Stride, in + i * size, Stride);
                    std::memcpy(out + (count - 1) * Stride, in + (count - 1) * size, size);
                }
                if (seek)
                    SeekToBlock(position + count * size);
                return;
            }
        }
        ReadStrided(out, count, size, Stride);
    }
    // The copy of ReadPackedRecords for elements of 32, 64, 96 or 128 bytes: each but the last
    // whole, in 32-byte registers where the processor has them.
    static void CopyWideRecords(uint8_t* out, const uint8_t* in, size_t count, size_t size, size_t stride);
    // One record of a few dozen bytes, copied in registers (a call per record would cost more).
    static void CopyRecord(uint8_t* out, const uint8_t* in, size_t size)
    {
        size_t k = 0;
        for (; k + 16 <= size; k += 16)
            std::memcpy(out + k, in + k, 16);
        for (; k + 4 <= size; k += 4)
            std::memcpy(out + k, in + k, 4);
        for (; k < size; ++k)
            out[k] = in[k];
    }
    // The same from an absolute stream position; the cursor ends just after the last record.
    void ReadStridedAt(void* destination, size_t position, size_t count, size_t size, size_t stride);
    void ReadSlow(void* destination, size_t size);
    void ReadStridedSlow(uint8_t* destination, size_t count, size_t size, size_t stride);
    void ReadAtSlow(void* destination, size_t position, size_t size);
    void Skip(size_t count)
    {
        if (m_BlockBegin != nullptr && size_t(m_BlockEnd - m_Current) >= count)
            m_Current += count;
        else
            SkipSlow(count);
    }
    void SkipSlow(size_t count);
    // The window's bytes from the current position on, for reading records in place (then Skip
    // what was read); none while there is no window or after a corruption. The window lies in the
    // object's range, so they are never more than BytesRemaining.
    const uint8_t* GetWindow(size_t& available) const
    {
        available = BytesInWindow();
        return m_Current;
    }
    size_t BytesInWindow() const { return size_t(m_BlockEnd - m_Current); }
    // Moves to the next stream position that is a multiple of 4.
    void Align4()
    {
        const size_t padding = (size_t(0) - GetPosition()) & 3;
        if (m_BlockBegin != nullptr && size_t(m_BlockEnd - m_Current) >= padding)
        {
            m_Current += padding;
            return;
        }
        Align4Slow();
    }
    void Align4Slow();
    // Answers true when [position, position + size) may be read; logs and sets the flag otherwise.
    bool CheckBounds(size_t position, size_t size);

    // Resource images of the file being read; the active one serves the next bulk field.
    void SetResourceImages(ResourceImage* const images[kResourceImageCount]);
    ResourceImage* GetResourceImage(int kind) const { return m_ResourceImages[kind]; }
    void SetActiveResourceImage(ResourceImage* image) { m_ActiveResourceImage = image; }
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    // A pointer to [offset, offset + size) of the active image, or null (logged) when there is none
    // or the range lies outside it.
    void* GetResourceImageData(size_t offset, size_t size);

private:
    void Unlock();
    // Makes position's window current: the whole memory of a source in one piece, else the block
    // holding position; either clipped to the object's range.
    void OpenWindow(size_t position);
    void ReadSlowAt(uint8_t* destination, size_t position, size_t size);
    size_t SourceLength() const { return m_Contiguous != nullptr ? m_ContiguousLength : m_Reader->GetLength(); }
    // Whether [position, position + size) lies in the range and the source (no report).
    bool InBounds(size_t position, size_t size) const
    {
        return !m_OutOfBounds && m_Reader != nullptr && position >= m_MinPos && size <= m_MaxPos && position <= m_MaxPos - size &&
               size <= SourceLength() && position <= SourceLength() - size;
    }

    // The window [m_BlockBegin, m_BlockEnd) holds the stream's bytes from m_WindowPosition on; null
    // while there is none.
    uint8_t* m_Current = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    size_t m_WindowPosition = 0;
    CacheReaderBase* m_Reader = nullptr;
    int m_Block = -1; // the locked block, or -1
    size_t m_BlockSize = 1;
    size_t m_MinPos = 0;
    size_t m_MaxPos = 0;
    bool m_OutOfBounds = false;
    size_t m_StalledPosition = 0; // the position while there is no window
    // The source's memory when it lies in one piece (see GetContiguousData), and its length.
    const uint8_t* m_Contiguous = nullptr;
    size_t m_ContiguousLength = 0;
    ResourceImage* m_ActiveResourceImage = nullptr;
    ResourceImage* m_ResourceImages[kResourceImageCount] = {nullptr, nullptr, nullptr};
};
