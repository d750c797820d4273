#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/CachePaths.h"
#include "Runtime/WebStream/DiskCache.h"
#include "Runtime/Textures/ProceduralCache.h"
#include "Runtime/WebStream/FileStream.h"
#include "Runtime/WebStream/ProceduralOutputDiskCache.h"
#include "Runtime/WebStream/WebStream.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/WebStream/WebStreamWriter.h"
#include "Tests/Support/TestFolders.h"

namespace fs = std::filesystem;

namespace
{
std::string gLibrary;
std::string LibraryQuery() { return gLibrary; }
uint64_t gNow = 2000000000ull; // after 2038's 32-bit limit
uint64_t TestClock() { return gNow; }

class DiskCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLibrary = NewTestFolder("zorvo-cache");
        ASSERT_FALSE(gLibrary.empty());
        SetLibraryDirectoryQuery(LibraryQuery);
        SetDiskCacheClockForTests(TestClock);
        CreateFileSystem();
    }
    void TearDown() override
    {
        DiskCacheManager::ResetForTests();
        DestroyFileSystem();
        SetDiskCacheClockForTests(nullptr);
        SetLibraryDirectoryQuery(nullptr);
        fs::remove_all(gLibrary);
    }

    std::string Root() const { return gLibrary + "/ZorvoCache"; }

    static void WriteText(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // An entry folder written the given number of days before now, with a file of size bytes.
    void MakeEntry(const std::string& name, int daysAgo, size_t size)
    {
        std::string folder = Root() + "/Shared/" + name;
        WriteText(folder + "/data", std::string(size, 'x'));
        WriteText(folder + "/__info", "-1\n" + std::to_string(gNow - uint64_t(daysAgo) * 86400) + "\n1\ndata\n");
    }

    std::string m_Saved;
};
}

TEST_F(DiskCacheTest, EntryNamesFollowTheFileNameAndTheVersion)
{
    DiskCache& cache = *DiskCacheManager::Get().GetCurrentCache();
    std::string a = CacheEntryName(cache, "http://one.example/x/bundle.pack?t=1", 5, 0);
    EXPECT_EQ(a.size(), 40u);
    EXPECT_EQ(a, CacheEntryName(cache, "https://other/y/z/bundle.pack?t=2", 5, 0));
    EXPECT_NE(a, CacheEntryName(cache, "http://one.example/x/bundle.pack", 6, 0));
    EXPECT_NE(a, CacheEntryName(cache, "http://one.example/x/bundle.pack", 0, 0));
    Hash128 zero;
    EXPECT_EQ(CacheEntryName(cache, "http://h/bundle.pack?q", 0, 0), MakeCachedFileName(false, "bundle.pack", zero));
}

TEST_F(DiskCacheTest, StartUpScanExpiresIndexesAndCleansTemp)
{
    MakeEntry("old", 151, 10);
    MakeEntry("recent", 149, 20);
    MakeEntry("x@12", 1, 30);
    WriteText(Root() + "/Shared/noinfo/data", "abcd");
    WriteText(Root() + "/Temp/stale/file", "left over");
    // Index files whose writing was cut short left their temporary files.
    WriteText(Root() + "/Shared/__info.tmp-AbCdEf", "half");
    WriteText(Root() + "/Shared/recent/__info.tmp-123456", "ha");
    WriteText(Root() + "/Temp/busy/__lock", "");
    int fd = open((Root() + "/Temp/busy/__lock").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);

    DiskCache& cache = *DiskCacheManager::Get().GetCurrentCache();
    cache.WaitForIndex();
    close(fd);

    EXPECT_FALSE(fs::exists(Root() + "/Shared/old"));
    EXPECT_TRUE(fs::exists(Root() + "/Shared/recent"));
    EXPECT_FALSE(fs::exists(Root() + "/Temp/stale"));
    EXPECT_TRUE(fs::exists(Root() + "/Temp/busy"));
    EXPECT_FALSE(fs::exists(Root() + "/Shared/__info.tmp-AbCdEf"));
    EXPECT_FALSE(fs::exists(Root() + "/Shared/recent/__info.tmp-123456"));
    std::vector<DiskCacheEntry> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    // Oldest first; a missing information file counts as time 0.
    EXPECT_EQ(fs::path(entries[0].folder).filename(), "noinfo");
    EXPECT_EQ(entries[0].lastUse, 0u);
    EXPECT_EQ(fs::path(entries[1].folder).filename(), "recent");
    EXPECT_EQ(fs::path(entries[2].folder).filename(), "x@12");
    EXPECT_EQ(entries[2].version, 12);
    uint64_t infoSize = std::string("-1\n") .size() + std::to_string(gNow).size() + std::string("\n1\ndata\n").size();
    EXPECT_EQ(cache.GetUsedBytes(), 4u + 20 + 30 + 2 * infoSize);

    // The cache information keeps 64-bit times.
    std::string info = ReadText(Root() + "/Shared/__info");
    EXPECT_EQ(info.substr(0, info.find('\n')), std::to_string(gNow + 12960000));
    DiskCacheManager::ResetForTests();
    gNow += 10;
    DiskCache reopened;
    reopened.Open("Shared", false);
    EXPECT_EQ(reopened.GetExpirationTime(), gNow - 10 + 12960000);
}

TEST_F(DiskCacheTest, FreeSpaceEvictsTheLeastRecentlyUsedFirst)
{
    struct Case
    {
        int bigDaysAgo, smallDaysAgo;
        bool bigLeft, smallLeft;
    } cases[] = {{5, 2, false, true}, {2, 5, false, false}};
    for (const Case& c : cases)
    {
        DiskCacheManager::ResetForTests();
        fs::remove_all(Root());
        fs::create_directories(Root() + "/Shared");
        DiskCache cache;
        cache.Open("Shared", false);
        cache.SetLimitBytes(1000);
        MakeEntry("big", c.bigDaysAgo, 600);
        MakeEntry("small", c.smallDaysAgo, 300);
        cache.AddEntry(Root() + "/Shared/big", 600);
        cache.AddEntry(Root() + "/Shared/small", 300);
        EXPECT_TRUE(cache.FreeSpace(500));
        EXPECT_EQ(fs::exists(Root() + "/Shared/big"), c.bigLeft);
        EXPECT_EQ(fs::exists(Root() + "/Shared/small"), c.smallLeft);
        EXPECT_FALSE(cache.FreeSpace(2000));
    }
}

TEST_F(DiskCacheTest, ProceduralOutputFoldersAreAccountedTouchedAndEvictedWithTheDownloads)
{
    DiskCacheManager::Get().SetCurrentCache("Shared", 1000);
    DiskCacheManager::Get().GetCurrentCache()->WaitForIndex();
    InstallProceduralOutputDiskCache();
    ProceduralDiskCache* cache = GetProceduralDiskCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_FALSE(fs::exists(cache->GetFolder("001", false))) << "not made without create";
    const std::string older = cache->GetFolder("001", true), newer = cache->GetFolder("002", true);
    ASSERT_EQ(older, Root() + "/Shared/001");
    WriteText(older + "/1.cache", std::string(600, 'a'));
    WriteText(newer + "/1.cache", std::string(300, 'b'));
    ASSERT_GT(cache->WriteFolderIndex(older, {"1.cache"}), 0u);
    uint64_t time = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(cache->ReadFolderIndex(older, &time, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"1.cache"}));
    EXPECT_EQ(time, gNow);
    cache->UpdateFolderSize(older);
    cache->UpdateFolderSize(newer);
    DiskCache& disk = *DiskCacheManager::Get().GetCurrentCache();
    const uint64_t used = disk.GetUsedBytes();
    EXPECT_EQ(used, 600u + 300u + ReadText(older + "/__info").size());

    // The older folder was read last: the other one goes first to make room.
    cache->Touch(older, gNow + 10);
    EXPECT_TRUE(cache->Reserve(1000 - 600 - ReadText(older + "/__info").size()));
    EXPECT_TRUE(fs::exists(older));
    EXPECT_FALSE(fs::exists(newer));
    EXPECT_FALSE(cache->Reserve(2000));
    cache->DeleteFolder(older);
    EXPECT_FALSE(fs::exists(older));
    EXPECT_EQ(disk.GetUsedBytes(), 0u);
    UninstallProceduralOutputDiskCache();
    EXPECT_EQ(GetProceduralDiskCache(), nullptr);
}

TEST_F(DiskCacheTest, CachedDownloadsMoveIntoTheirEntryFolder)
{
    std::vector<WebStreamEntry> entries = {{"CAB-cached", std::string(5000, 'c')}, {"more/b.bin", "bee"}};
    std::string file = BuildWebStream(entries);
    std::string url = "http://127.0.0.1/files/cached.bundle?x=1";
    LogCapture log;
    WebStream* stream = new WebStream(url.c_str(), 7, 0, 0);
    stream->Retain();
    stream->Feed(reinterpret_cast<const uint8_t*>(file.data()), static_cast<uint32_t>(file.size()), true);
    stream->WaitUntilProcessed();
    ASSERT_FALSE(stream->HasFailed()) << stream->GetError();
    EXPECT_EQ(stream->GetFileStream()->GetKind(), FileStream::kCompressedDiskCache);
    EXPECT_EQ(stream->GetCacheKey(), url);

    DiskCache& cache = *DiskCacheManager::Get().GetCurrentCache();
    std::string folder = Root() + "/Shared/" + CacheEntryName(cache, url, 7, 0);
    EXPECT_EQ(stream->GetFileStream()->GetEntries()[1].path, folder + "/more/b.bin");
    EXPECT_EQ(ReadText(folder + "/more/b.bin"), "bee");
    EXPECT_FALSE(fs::exists(folder + "/__lock"));
    std::vector<std::string> names;
    uint64_t time = 0;
    ASSERT_TRUE(ReadEntryInfo(folder, &time, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"CAB-cached", "more/b.bin"}));
    EXPECT_NE(log.ConsoleText().find(url + " cached to " + folder + "\n"), std::string::npos);
    bool indexed = false;
    for (const DiskCacheEntry& e : cache.GetEntries())
        indexed |= e.folder == folder;
    EXPECT_TRUE(indexed);
    stream->Release();
    EXPECT_TRUE(fs::exists(folder + "/CAB-cached")); // the cache keeps it
    EXPECT_TRUE(fs::is_empty(Root() + "/Temp"));
}

TEST_F(DiskCacheTest, WithoutACacheFolderTheDownloadStaysInMemory)
{
    gLibrary.swap(m_Saved);
    std::string file = BuildWebStream({{"CAB-nocache", "payload"}});
    WebStream* stream = new WebStream("http://127.0.0.1/a.bundle", 1, 0, 0);
    stream->Retain();
    stream->Feed(reinterpret_cast<const uint8_t*>(file.data()), static_cast<uint32_t>(file.size()), true);
    stream->WaitUntilProcessed();
    gLibrary.swap(m_Saved);
    EXPECT_FALSE(stream->HasFailed()) << stream->GetError();
    EXPECT_EQ(stream->GetCacheKey(), "");
    EXPECT_EQ(stream->GetFileStream()->GetKind(), FileStream::kCompressedMemory);
    EXPECT_EQ(stream->GetFileStream()->GetEntries()[0].path, "mem:/CAB-nocache/CAB-nocache");
    stream->Release();
}
