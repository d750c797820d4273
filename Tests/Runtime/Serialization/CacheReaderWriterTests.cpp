#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char* kCorrupted = "The file 'MemoryStream' is corrupted! Remove it and launch zorvo again!\n[Position out of bounds!]";

dynamic_array<uint8_t> Sequence(size_t size)
{
    dynamic_array<uint8_t> data(size, kMemTempAlloc);
    for (size_t i = 0; i < size; ++i)
        data[i] = uint8_t(i * 7 + 3);
    return data;
}

// Counts how the cursor reaches its source; contiguous or not, as a source held in blocks.
class CountingReader : public MemoryCacheReader
{
public:
    CountingReader(const dynamic_array<uint8_t>& data, bool contiguous = false) : MemoryCacheReader(data), m_Contiguous(contiguous) {}
    bool ReadDirect(void* destination, size_t position, size_t size) override
    {
        directCalls.push_back({position, size});
        return MemoryCacheReader::ReadDirect(destination, position, size);
    }
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override
    {
        ++locks;
        MemoryCacheReader::LockBlock(block, begin, end);
    }
    const uint8_t* GetContiguousData() const override { return m_Contiguous ? MemoryCacheReader::GetContiguousData() : nullptr; }
    std::vector<std::pair<size_t, size_t>> directCalls;
    int locks = 0;

private:
    bool m_Contiguous;
};
} // namespace

TEST(BlockCacheReader, ValueAcrossABlockEndTakesBothHalves)
{
    dynamic_array<uint8_t> data = Sequence(1024);
    MemoryCacheReader source(data);
    BlockCacheReader reader;
    reader.Init(&source, 254, 100);
    uint32_t value;
    reader.Read(value);
    uint32_t expected;
    std::memcpy(&expected, data.data() + 254, 4);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(reader.GetPosition(), 258u);
    EXPECT_EQ(reader.End(), 258u);
    EXPECT_EQ(source.GetLockCount(), 0);
}

TEST(BlockCacheReader, ReadPastTheUpperLimitLogsOnceAndYieldsZeros)
{
    LogCapture log;
    dynamic_array<uint8_t> data = Sequence(1024);
    MemoryCacheReader source(data);
    BlockCacheReader reader;
    reader.Init(&source, 300, 10);
    uint32_t a, b, c;
    reader.Read(a);
    reader.Read(b);
    c = 0xFFFFFFFF;
    reader.Read(c); // 308..311 ends one past... three bytes past the limit
    EXPECT_EQ(c, 0u);
    EXPECT_EQ(log.Count(kCorrupted), 1);
    EXPECT_EQ(log.Entries()[0].mode, 0x8011);
    uint32_t d = 0xFFFFFFFF;
    reader.Read(d);
    EXPECT_EQ(d, 0u);
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_TRUE(reader.IsOutOfBounds());
    reader.End();
}

TEST(BlockCacheReader, OneReadCanViolateSeveralLimits)
{
    LogCapture log;
    dynamic_array<uint8_t> data = Sequence(100);
    MemoryCacheReader source(data);
    BlockCacheReader reader;
    reader.Init(&source, 10, 80);
    EXPECT_FALSE(reader.CheckBounds(5, 200)); // below the lower limit, past the upper and past the data
    EXPECT_EQ(log.Count(kCorrupted), 3);
}

TEST(BlockCacheReader, BulkReadSplitsIntoHeadWholeBlocksAndTail)
{
    dynamic_array<uint8_t> data = Sequence(2048);
    CountingReader source(data);
    BlockCacheReader reader;
    reader.Init(&source, 0, data.size());
    reader.Skip(100);
    std::vector<uint8_t> out(3 * 256 + 10);
    reader.ReadBytes(out.data(), out.size());
    EXPECT_EQ(0, std::memcmp(out.data(), data.data() + 100, out.size()));
    ASSERT_EQ(source.directCalls.size(), 1u);
    EXPECT_EQ(source.directCalls[0].first, 256u);
    EXPECT_EQ(source.directCalls[0].second, 512u);
    EXPECT_EQ(reader.GetPosition(), 100u + out.size());
    reader.End();
    EXPECT_EQ(source.GetLockCount(), 0);
}

TEST(BlockCacheReader, ContiguousSourceIsReadWithoutLockingBlocks)
{
    dynamic_array<uint8_t> data = Sequence(2048);
    CountingReader source(data, true);
    BlockCacheReader reader;
    reader.Init(&source, 0, data.size());
    reader.Skip(100);
    std::vector<uint8_t> out(3 * 256 + 10);
    reader.ReadBytes(out.data(), out.size());
    EXPECT_EQ(0, std::memcmp(out.data(), data.data() + 100, out.size()));
    EXPECT_EQ(reader.GetPosition(), 100u + out.size());
    uint8_t next;
    reader.Read(next);
    EXPECT_EQ(next, data[100 + out.size()]);
    int32_t early;
    reader.ReadAtInt32(early, 3);
    EXPECT_EQ(0, std::memcmp(&early, data.data() + 3, 4));
    // Released and read again (as when another cursor takes over the source).
    reader.Release();
    EXPECT_EQ(reader.GetPosition(), 7u);
    reader.Read(next);
    EXPECT_EQ(next, data[7]);
    EXPECT_EQ(reader.End(), 8u);
    EXPECT_EQ(source.locks, 0);
    EXPECT_TRUE(source.directCalls.empty());
    EXPECT_EQ(source.GetLockCount(), 0);
}

// Reads are checked against the object's range in every block, not only the first: a value just
// past the range's end in a later block, or just before its start, is reported and reads as zero,
// from a source in one piece as from one in blocks.
TEST(BlockCacheReader, EveryBlockIsClippedToTheObjectsRange)
{
    dynamic_array<uint8_t> data = Sequence(2048);
    for (int contiguous = 0; contiguous < 2; ++contiguous)
    {
        SCOPED_TRACE(contiguous);
        LogCapture log;
        CountingReader source(data, contiguous != 0);
        BlockCacheReader reader;
        reader.Init(&source, 300, 700); // [300, 1000): ends inside block 3
        uint32_t value = 0;
        reader.ReadAtUInt32(value, 992);
        EXPECT_EQ(0, std::memcmp(&value, data.data() + 992, 4));
        EXPECT_EQ(log.Size(), 0u);
        reader.ReadAtUInt32(value, 298); // starts in block 1, before the range
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(log.Count(kCorrupted), 1);
        reader.End();

        BlockCacheReader late;
        late.Init(&source, 300, 700);
        late.Skip(696);
        late.Read(value); // the range's last four bytes
        EXPECT_EQ(0, std::memcmp(&value, data.data() + 996, 4));
        EXPECT_FALSE(late.IsOutOfBounds());
        late.Read(value); // past it, though block 3 holds the bytes
        EXPECT_EQ(value, 0u);
        EXPECT_TRUE(late.IsOutOfBounds());
        EXPECT_EQ(log.Count(kCorrupted), 2);
        EXPECT_EQ(late.End(), 1000u);
        EXPECT_EQ(source.GetLockCount(), 0);
    }
}

// The same reads from a source in one piece and from one in blocks give the same bytes, positions
// and reports, within the data and past its end.
TEST(BlockCacheReader, ContiguousAndBlockSourcesReadAlike)
{
    struct Case
    {
        size_t begin, rangeSize, skip, bytes, records, recordSize, stride;
    } cases[] = {
        {0, 2048, 10, 600, 0, 0, 0},      // bytes spanning blocks
        {0, 2048, 250, 0, 20, 88, 96},    // records spanning blocks, spread out
        {0, 2048, 0, 256, 20, 4, 8},      // a whole block, then small records
        {300, 700, 5, 800, 0, 0, 0},      // past the object's range
        {0, 2048, 1900, 100, 10, 20, 24}, // bytes to the end, then records past the data
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.skip);
        dynamic_array<uint8_t> data = Sequence(2048);
        std::vector<uint8_t> results[2];
        size_t positions[2];
        int reports[2];
        for (int contiguous = 0; contiguous < 2; ++contiguous)
        {
            LogCapture log;
            CountingReader source(data, contiguous != 0);
            BlockCacheReader reader;
            reader.Init(&source, c.begin, c.rangeSize);
            reader.Skip(c.skip);
            std::vector<uint8_t>& out = results[contiguous];
            out.assign(c.bytes + c.records * c.stride, 0xEE);
            reader.ReadBytes(out.data(), c.bytes);
            if (c.records != 0)
                reader.ReadStrided(out.data() + c.bytes, c.records, c.recordSize, c.stride);
            positions[contiguous] = reader.End();
            reports[contiguous] = log.Count(kCorrupted);
            EXPECT_EQ(source.GetLockCount(), 0);
        }
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(positions[0], positions[1]);
        EXPECT_EQ(reports[0], reports[1]);
        // Within the data the bytes are the source's; the gaps between records keep their filler.
        if (c.begin + c.skip + c.bytes + c.records * c.recordSize <= std::min<size_t>(data.size(), c.begin + c.rangeSize))
        {
            EXPECT_EQ(reports[1], 0);
            EXPECT_EQ(0, std::memcmp(results[1].data(), data.data() + c.begin + c.skip, c.bytes));
            const uint8_t* record = data.data() + c.begin + c.skip + c.bytes;
            for (size_t r = 0; r < c.records; ++r, record += c.recordSize)
            {
                EXPECT_EQ(0, std::memcmp(results[1].data() + c.bytes + r * c.stride, record, c.recordSize));
                EXPECT_EQ(results[1][c.bytes + r * c.stride + c.recordSize], 0xEE);
            }
        }
    }
}

TEST(BlockCacheReader, AbsoluteReadsBeforeTheLockedBlock)
{
    dynamic_array<uint8_t> data = Sequence(1024);
    MemoryCacheReader source(data);
    BlockCacheReader reader;
    reader.Init(&source, 0, data.size());
    reader.Skip(600);
    int32_t value;
    reader.ReadAtInt32(value, 10);
    int32_t expected;
    std::memcpy(&expected, data.data() + 10, 4);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(reader.GetPosition(), 14u);
    uint8_t byte;
    reader.ReadAtByte(byte, 1023);
    EXPECT_EQ(byte, data[1023]);
    reader.End();
}

TEST(BlockCacheReader, AlignAndSkip)
{
    dynamic_array<uint8_t> data = Sequence(600);
    MemoryCacheReader source(data);
    BlockCacheReader reader;
    reader.Init(&source, 0, data.size());
    reader.Skip(253);
    reader.Align4();
    EXPECT_EQ(reader.GetPosition(), 256u);
    reader.Skip(300);
    EXPECT_EQ(reader.GetPosition(), 556u);
    uint8_t b;
    reader.Read(b);
    EXPECT_EQ(b, data[556]);
    reader.End();
}

TEST(BlockCacheReader, FailedBlockIsCorruptionNotGarbage)
{
    LogCapture log;
    uint8_t first[16];
    std::memset(first, 0xAB, sizeof(first));
    uint8_t* blocks[2] = {first, nullptr};
    MemoryCacherReadBlocks source(blocks, 32, 16);
    BlockCacheReader reader;
    reader.Init(&source, 0, 32);
    uint32_t values[6];
    for (uint32_t& v : values)
        reader.Read(v);
    EXPECT_EQ(values[0], 0xABABABABu);
    EXPECT_EQ(values[4], 0u);
    EXPECT_EQ(values[5], 0u);
    EXPECT_EQ(log.Count("The file 'none' is corrupted! Remove it and launch zorvo again!\n[Position out of bounds!]"), 1);
}

TEST(BlockCacheReader, ResourceImageRangesAreChecked)
{
    LogCapture log;
    dynamic_array<uint8_t> data = Sequence(16);
    MemoryCacheReader source(data);
    BlockCacheReader reader;
    reader.Init(&source, 0, 16);
    EXPECT_EQ(reader.GetResourceImageData(0, 4), nullptr);
    uint8_t bytes[64] = {};
    ResourceImage image;
    image.data = bytes;
    image.size = sizeof(bytes);
    reader.SetActiveResourceImage(&image);
    EXPECT_EQ(reader.GetResourceImageData(8, 56), bytes + 8);
    EXPECT_EQ(reader.GetResourceImageData(60, 8), nullptr);
    EXPECT_EQ(reader.GetResourceImageData(SIZE_MAX - 2, 8), nullptr);
    EXPECT_EQ(log.Count("Resource image for 'MemoryStream' couldn't be loaded!"), 3);
}

TEST(CacheReaders, AddressOfMemory)
{
    LogCapture log;
    dynamic_array<uint8_t> data = Sequence(16);
    MemoryCacheReader memory(data);
    EXPECT_EQ(memory.GetAddressOfMemory(), data.data());
    struct NoMemory : MemoryCacheReader
    {
        using MemoryCacheReader::MemoryCacheReader;
        void* GetAddressOfMemory() override { return CacheReaderBase::GetAddressOfMemory(); }
    } plain(data);
    EXPECT_EQ(plain.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}

TEST(BlockCacheWriter, GrowsByBlocksAndTrimsOnFinish)
{
    dynamic_array<uint8_t> out(kMemTempAlloc);
    MemoryCacheWriter sink(out);
    BlockCacheWriter writer;
    writer.Init(&sink);
    for (int i = 0; i < 300; ++i)
        writer.WriteByte(uint8_t(i));
    EXPECT_EQ(out.size(), 512u);
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(out.size(), 300u);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(out[i], uint8_t(i));
    EXPECT_EQ(sink.GetLockCount(), 0);
}

TEST(BlockCacheWriter, ValueEndingAtTheBlockEndAndBulkWrites)
{
    dynamic_array<uint8_t> out(kMemTempAlloc);
    MemoryCacheWriter sink(out);
    BlockCacheWriter writer;
    writer.Init(&sink);
    std::vector<uint8_t> head(252, 1);
    writer.WriteBytes(head.data(), head.size());
    writer.Write(uint32_t(0x04030201)); // ends exactly at 256: slow path, next block locked
    EXPECT_EQ(writer.GetPosition(), 256u);
    std::vector<uint8_t> big(1000);
    std::iota(big.begin(), big.end(), 0);
    writer.WriteBytes(big.data(), big.size());
    writer.WriteByte(9);
    writer.Align4();
    EXPECT_EQ(writer.GetPosition(), 1260u);
    EXPECT_TRUE(writer.Finish());
    ASSERT_EQ(out.size(), 1260u);
    EXPECT_EQ(out[252], 1);
    EXPECT_EQ(out[255], 4);
    EXPECT_EQ(0, std::memcmp(out.data() + 256, big.data(), big.size()));
    EXPECT_EQ(out[1256], 9);
    EXPECT_EQ(out[1259], 0);
}
