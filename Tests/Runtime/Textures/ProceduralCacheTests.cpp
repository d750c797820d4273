#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Runtime/Serialization/Hash128.h"
#include "Runtime/Textures/ProceduralCache.h"
#include "Tests/Support/TestFolders.h"

TEST(ProceduralCacheTest, FolderNamesKeepEveryByteApart)
{
    Hash128 hash;
    hash.bytes[0] = 1;
    hash.bytes[1] = 0;
    hash.bytes[2] = 255;
    EXPECT_EQ(ProceduralCacheFolderName(hash), "001000255" + std::string(39, '0'));
    // Bytes {1, 10} and {11, 0} made the same name when written without padding.
    Hash128 a, b;
    a.bytes[0] = 1;
    a.bytes[1] = 10;
    b.bytes[0] = 11;
    b.bytes[1] = 0;
    EXPECT_NE(ProceduralCacheFolderName(a), ProceduralCacheFolderName(b));
    EXPECT_EQ(ProceduralCacheFileName(4000000000u), "4000000000.cache");
}

TEST(ProceduralCacheTest, FilesRoundTripAndBadSizesAreDeleted)
{
    ProceduralCacheEntry entry;
    entry.width = 300;
    entry.height = 2;
    entry.pixelFormat = 16;
    entry.channelOrder = 3;
    entry.mipCount = 1;
    entry.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> bytes = EncodeProceduralCacheFile(entry);
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<uint8_t>{44, 1, 2, 0, 16, 3, 1, 0, 8, 0, 0, 0}));

    const std::string path = TestRunFolder() + "/proceduralcache_test.cache";
    ASSERT_TRUE(WriteProceduralCacheFile(path, entry));
    {
        // A rewrite replaces the file whole: a reader of the old file keeps the old bytes.
        std::FILE* old = std::fopen(path.c_str(), "rb");
        ASSERT_NE(old, nullptr);
        ProceduralCacheEntry other = entry;
        other.pixels = {9, 9, 9, 9, 9, 9, 9, 9};
        ASSERT_TRUE(WriteProceduralCacheFile(path, other));
        uint8_t held[32];
        ASSERT_EQ(std::fread(held, 1, sizeof(held), old), bytes.size());
        std::fclose(old);
        EXPECT_EQ(std::vector<uint8_t>(held, held + bytes.size()), bytes);
        ASSERT_TRUE(WriteProceduralCacheFile(path, entry));
        // What a write cut short left beside the file goes when the file is next read.
        std::FILE* stale = std::fopen((path + ".tmp-q1w2e3").c_str(), "wb");
        ASSERT_NE(stale, nullptr);
        std::fclose(stale);
    }
    ProceduralCacheEntry read;
    ASSERT_TRUE(ReadProceduralCacheFile(path, read));
    EXPECT_EQ(read.width, 300);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.pixelFormat, 16);
    EXPECT_EQ(read.channelOrder, 3);
    EXPECT_EQ(read.mipCount, 1);
    EXPECT_EQ(read.pixels, entry.pixels);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp-q1w2e3"));

    // One byte short, one byte long and a negative size: each is a miss and the file is gone.
    for (int variant = 0; variant < 3; ++variant)
    {
        std::vector<uint8_t> bad = bytes;
        if (variant == 0)
            bad.pop_back();
        else if (variant == 1)
            bad.push_back(0);
        else
            bad[11] = 0x80;
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
        }
        EXPECT_FALSE(ReadProceduralCacheFile(path, read)) << variant;
        EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr) << variant;
    }
    EXPECT_FALSE(ReadProceduralCacheFile(path, read));
}
