#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Tests/Runtime/Files/FilesTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Claims paths that begin with its prefix and answers every query with false.
class PrefixHandler : public FileSystemHandler
{
public:
    explicit PrefixHandler(std::string prefix) : m_Prefix(std::move(prefix)) {}
    bool Open(FileSystemEntry&, int, int) override { return false; }
    bool ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileSystemEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileSystemEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileSystemEntry&) override { return true; }
    bool Seek(FileSystemEntry&, int64_t, int) override { return false; }
    uint64_t Position(FileSystemEntry&) override { return 0; }
    bool SetLength(FileSystemEntry&, uint64_t) override { return false; }
    uint64_t Size(FileSystemEntry&) override { return 0; }
    bool HandlesPath(const char* path) override { return std::string(path).rfind(m_Prefix, 0) == 0; }
    std::string ToAbsolutePath(const char* path) override { return path; }
    bool IsAbsolutePath(const char* path) override { return HandlesPath(path); }
    void BindEntry(FileSystemEntry& entry) override
    {
        entry.m_Handler = this;
        entry.m_AccessorHandler = this;
        ++binds;
    }
    void ReleaseEntry(FileSystemEntry&) override {}
    const char* Name() override { return m_Prefix.c_str(); }
    bool IsDirectory(FileSystemEntry&) override { return false; }
    bool CreateDirectory(FileSystemEntry&) override { return false; }
    bool Delete(FileSystemEntry&, bool) override { return false; }
    bool Enumerate(const char*, FileEnumerationList&, bool, int, uint32_t) override { return false; }
    bool Exists(FileSystemEntry&) override { return false; }

    int binds = 0;

private:
    std::string m_Prefix;
};
}

// ---------------------------------------------------------------------------------------------------
// Entries, handler choice and the free functions

TEST_F(FilesTest, HandlerChoice_DefaultThenLastMountedClaimWins)
{
    FileSystem& fs = GetFileSystem();
    FileSystemEntry plain("x:/file");
    EXPECT_EQ(plain.Handler(), fs.GetLocalHandler());

    PrefixHandler first("x:"), second("x:");
    fs.Mount(&first);
    fs.Mount(&second);
    fs.Mount(nullptr);
    FileSystemEntry claimed("x:/file");
    EXPECT_EQ(claimed.Handler(), &second);

    // Unmounting removes every occurrence and keeps the order of the rest.
    fs.Mount(&second);
    fs.Unmount(&second);
    EXPECT_FALSE(fs.IsMounted(&second));
    FileSystemEntry again("x:/file");
    EXPECT_EQ(again.Handler(), &first);
    fs.Unmount(&first);
}

TEST_F(FilesTest, MemoryFileSystemIsMountedWhileAcquired)
{
    FileSystem& fs = GetFileSystem();
    MemoryFileSystem* memory = fs.AcquireMemoryFileSystem();
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(fs.AcquireMemoryFileSystem(), memory);
    EXPECT_EQ(fs.ToAbsolutePath("mem:/a/b"), "mem:/a/b");
    EXPECT_TRUE(fs.IsAbsolutePath("mem:/a"));
    fs.ReleaseMemoryFileSystem();
    EXPECT_TRUE(fs.IsMounted(memory));
    fs.ReleaseMemoryFileSystem();
    EXPECT_FALSE(fs.IsMounted(memory));
    EXPECT_FALSE(fs.IsAbsolutePath("mem:/a"));
}

TEST_F(FilesTest, EntryPathLimit_LongPathIsRefusedNotCut)
{
    std::string fits = m_Root + "/" + std::string(kMaxEntryPathLength - m_Root.size() - 1, 'a');
    ASSERT_EQ(fits.size(), kMaxEntryPathLength);
    FileSystemEntry exact(fits);
    EXPECT_TRUE(exact.IsBound());
    EXPECT_EQ(std::string(exact.Path()), fits);

    // A path whose first 1039 bytes name an existing file must not reach that file.
    WriteText("victim", "keep");
    std::string longPath = Path("victim") + std::string(1100, 'z');
    FileSystemEntry tooLong(longPath);
    EXPECT_FALSE(tooLong.IsBound());
    EXPECT_EQ(std::string(tooLong.Path()), "");
    EXPECT_EQ(tooLong.m_Status, kFileStatusOther);
    EXPECT_FALSE(tooLong.Exists());
    EXPECT_FALSE(tooLong.Delete(true));
    EXPECT_EQ(tooLong.Size(), 0u);
    EXPECT_FALSE(WriteBytesToFile("x", 1, longPath));
    EXPECT_EQ(ReadText("victim"), "keep");
}

TEST_F(FilesTest, EntryCopyRebindsAndDropsOpenState)
{
    PrefixHandler handler("p:");
    GetFileSystem().Mount(&handler);
    FileSystemEntry original("p:\\dir\\name.txt");
    EXPECT_EQ(std::string(original.Path()), "p:/dir/name.txt");
    EXPECT_STREQ(original.Name(), "name.txt");
    original.m_Handle = &handler;
    original.m_Status = kFileStatusNotFound;
    int bindsBefore = handler.binds;
    FileSystemEntry copy(original);
    EXPECT_EQ(handler.binds, bindsBefore + 1);
    EXPECT_EQ(copy.Handler(), &handler);
    EXPECT_EQ(copy.m_Handle, nullptr);
    EXPECT_EQ(copy.m_Status, kFileStatusNone);
    GetFileSystem().Unmount(&handler);

    FileSystemEntry unbound;
    EXPECT_FALSE(unbound.Exists());
    EXPECT_FALSE(unbound.IsDirectory());
    EXPECT_FALSE(unbound.CreateFile());
    EXPECT_FALSE(unbound.SetFlags(1, 1));
    EXPECT_STREQ(unbound.Name(), "");
}

TEST_F(FilesTest, FileAndDirectoryExistence)
{
    WriteText("file", "x");
    MakeFolder("dir");
    EXPECT_TRUE(EngineFileExists(Path("file")));
    EXPECT_FALSE(EngineFileExists(Path("dir")));
    EXPECT_TRUE(EngineDirectoryExists(Path("dir")));
    EXPECT_FALSE(EngineDirectoryExists(Path("file")));
    EXPECT_FALSE(EngineFileExists(Path("missing")));

    EXPECT_TRUE(CreateDirectoryIfMissing(Path("dir")));
    EXPECT_FALSE(CreateDirectoryIfMissing(Path("file")));
    EXPECT_TRUE(CreateDirectoryIfMissing(Path("dir2")));
    EXPECT_TRUE(CreateFileIfMissing(Path("file")));
    EXPECT_EQ(ReadText("file"), "x");
    EXPECT_FALSE(CreateFileIfMissing(Path("dir")));
    EXPECT_TRUE(CreateFileIfMissing(Path("new")));
    EXPECT_TRUE(EngineFileExists(Path("new")));
}

TEST_F(FilesTest, CurrentDirectoryResolvesRelativePaths)
{
    EXPECT_EQ(SetCurrentDirectory(m_Root), "");
    EXPECT_EQ(SetCurrentDirectory(Path("sub")), m_Root);
    EXPECT_EQ(GetCurrentDirectory(), Path("sub"));
    EXPECT_EQ(PathToAbsolutePath("a/b"), Path("sub/a/b"));
    EXPECT_TRUE(IsAbsoluteFilePath("/x"));
    EXPECT_FALSE(IsAbsoluteFilePath("x"));

    MakeFolder("sub");
    WriteText("sub/f", "1");
    EXPECT_TRUE(EngineFileExists("f"));

    LogCapture capture;
    std::string tooLong(1100, 'd');
    EXPECT_EQ(SetCurrentDirectory(tooLong), Path("sub"));
    EXPECT_EQ(GetCurrentDirectory(), Path("sub"));
    EXPECT_EQ(capture.Size(), 1u);
}

TEST_F(FilesTest, CreateDirectoryRecursiveAndLogged)
{
    FileSystem& fs = GetFileSystem();
    EXPECT_TRUE(fs.CreateDirectoryRecursive(Path("a//b/c/").c_str()));
    EXPECT_TRUE(EngineDirectoryExists(Path("a/b/c")));

    SetCurrentDirectory(m_Root);
    std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(m_Root);
    EXPECT_TRUE(fs.CreateDirectoryRecursive("rel/one"));
    std::filesystem::current_path(previous);
    EXPECT_TRUE(EngineDirectoryExists(Path("rel/one")));

    WriteText("plain", "x");
    LogCapture capture;
    EXPECT_FALSE(CreateDirectoryLogged(Path("plain")));
    EXPECT_TRUE(CreateDirectoryLogged(Path("a")));
    EXPECT_TRUE(CreateDirectoryLogged(Path("fresh")));
    EXPECT_EQ(capture.ConsoleText(), "");
    EXPECT_FALSE(CreateDirectoryLogged(Path("missing/deeper")));
    EXPECT_EQ(capture.ConsoleText(), "CreateDirectory '" + Path("missing/deeper") + "' failed: \n");
}

TEST_F(FilesTest, WholeFileHelpers)
{
    const std::string text = "hello, files";
    EXPECT_TRUE(WriteBytesToFile(text.data(), text.size(), Path("t.txt")));
    EXPECT_EQ(GetFileLength(Path("t.txt")), text.size());
    std::string read;
    EXPECT_TRUE(ReadStringFromFile(&read, Path("t.txt")));
    EXPECT_EQ(read, text);
    char part[5] = {0};
    EXPECT_TRUE(ReadFromFile(Path("t.txt"), part, 7, 4));
    EXPECT_EQ(std::string(part), "file");

    read = "stale";
    EXPECT_FALSE(ReadStringFromFile(&read, Path("missing")));
    EXPECT_EQ(GetFileLength(Path("missing")), 0u);

    // An empty file reads as the empty text.
    EXPECT_TRUE(WriteBytesToFile("", 0, Path("empty")));
    read = "stale";
    EXPECT_TRUE(ReadStringFromFile(&read, Path("empty")));
    EXPECT_EQ(read, "");

    MakeFolder("d/e");
    WriteText("d/f", "");
    std::set<std::string> contents;
    EXPECT_TRUE(GetFolderContentsAtPath(Path("d"), contents));
    EXPECT_EQ(contents, (std::set<std::string>{Path("d/e"), Path("d/f")}));
    EXPECT_TRUE(DeletePathRecursive(Path("d")));
    EXPECT_FALSE(OnDisk("d"));
}

TEST(FileEnumerationFilter, FlagsSkipByKindAndName)
{
    struct Case
    {
        bool directory;
        bool hidden;
        const char* name;
        uint32_t filter;
        bool skipped;
    };
    const Case cases[] = {
        {false, true, ".f", kSkipHiddenFiles, true},
        {true, true, ".d", kSkipHiddenFiles, false},
        {true, true, ".d", kSkipHiddenDirectories, true},
        {false, false, "f", kSkipVisibleFiles, true},
        {false, true, ".f", kSkipVisibleFiles, false},
        {true, false, "d", kSkipVisibleDirectories, true},
        {false, false, ".f", kSkipDotNames, true},
        {true, false, "d", kSkipDotNames, false},
        {false, true, ".f", 0, false},
    };
    for (const Case& c : cases)
    {
        FileEnumerationEntry entry;
        entry.isDirectory = c.directory;
        entry.isHidden = c.hidden;
        EXPECT_EQ(IsSkippedByEnumerationFilter(entry, c.name, c.filter), c.skipped) << c.name << " " << c.filter;
    }
}

TEST(FileTimeLayout, SplitsUnixSeconds)
{
    FileTime t = FileTime::FromUnixSeconds(0x123456789ALL);
    EXPECT_EQ(t.high, 0x12);
    EXPECT_EQ(t.zero, 0);
    EXPECT_EQ(t.low, 0x3456789Au);
    EXPECT_EQ(t.UnixSeconds(), 0x123456789ALL);
    EXPECT_TRUE(FileTime().IsEmpty());
}
