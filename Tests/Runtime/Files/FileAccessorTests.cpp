#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Tests/Runtime/Files/FilesTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A handler for "fake:" paths whose opens, writes and closes fail or fall short on request.
class FakeFileHandler : public FileSystemHandler
{
public:
    bool Open(FileSystemEntry& entry, int, int) override
    {
        ++opens;
        if (!openSucceeds)
            return false;
        entry.m_Handle = this;
        return true;
    }
    bool ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileSystemEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileSystemEntry& entry, uint64_t, uint64_t size, const void* source, uint64_t* written) override
    {
        return Write(entry, size, source, written);
    }
    bool Write(FileSystemEntry&, uint64_t size, const void*, uint64_t* written) override
    {
        *written = size > shortBy ? size - shortBy : 0;
        return true;
    }
    bool Close(FileSystemEntry& entry) override
    {
        entry.m_Handle = nullptr;
        return closeSucceeds;
    }
    bool Seek(FileSystemEntry&, int64_t, int) override { return false; }
    uint64_t Position(FileSystemEntry&) override { return 0; }
    bool SetLength(FileSystemEntry&, uint64_t) override { return false; }
    uint64_t Size(FileSystemEntry&) override { return 0; }
    bool HandlesPath(const char* path) override { return strncmp(path, "fake:", 5) == 0; }
    std::string ToAbsolutePath(const char* path) override { return path; }
    bool IsAbsolutePath(const char* path) override { return HandlesPath(path); }
    void BindEntry(FileSystemEntry& entry) override
    {
        entry.m_Handler = this;
        entry.m_AccessorHandler = this;
    }
    void ReleaseEntry(FileSystemEntry&) override {}
    const char* Name() override { return "Fake"; }
    bool IsDirectory(FileSystemEntry&) override { return false; }
    bool CreateDirectory(FileSystemEntry&) override { return false; }
    bool Delete(FileSystemEntry&, bool) override { return false; }
    bool Enumerate(const char*, FileEnumerationList&, bool, int, uint32_t) override { return false; }
    bool Exists(FileSystemEntry&) override { return openSucceeds; }

    int opens = 0;
    bool openSucceeds = true;
    bool closeSucceeds = true;
    uint64_t shortBy = 0;
};

class FileAccessorTest : public FilesTest
{
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        GetFileSystem().Mount(&m_Fake);
        m_Memory = GetFileSystem().AcquireMemoryFileSystem();
    }
    void TearDown() override
    {
        GetFileSystem().ReleaseMemoryFileSystem();
        GetFileSystem().Unmount(&m_Fake);
        FilesTest::TearDown();
    }

    std::string ReadMemory(const std::string& path)
    {
        std::string text;
        EXPECT_TRUE(ReadStringFromFile(&text, path) || text.empty());
        return text;
    }

    FakeFileHandler m_Fake;
    MemoryFileSystem* m_Memory = nullptr;
};
}

TEST_F(FileAccessorTest, AccessorForwardsAndClosesTwiceHarmlessly)
{
    WriteText("f", "abcdef");
    FileSystemEntry entry(Path("f"));
    {
        FileAccessor accessor;
        EXPECT_TRUE(accessor.Close()); // never opened
        ASSERT_TRUE(accessor.Open(entry, kFileOpenRead, 0));
        EXPECT_EQ(accessor.Size(), 6u);
        char buffer[4] = {0};
        uint64_t read = 0;
        EXPECT_TRUE(accessor.ReadAt(2, 3, buffer, &read));
        EXPECT_EQ(std::string(buffer, read), "cde");
        EXPECT_TRUE(accessor.Close());
        EXPECT_TRUE(accessor.Close());
    }
    FileAccessor unbound;
    FileSystemEntry none;
    EXPECT_FALSE(unbound.Open(none, kFileOpenRead, 0));
    EXPECT_FALSE(unbound.Read(1, nullptr, nullptr));
    EXPECT_EQ(unbound.Size(), 0u);
}

TEST_F(FileAccessorTest, EngineFileKeepsItsPosition)
{
    EngineFile file;
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.OpenPath(Path("e"), kFileOpenReadWrite, 0));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Write("0123456789", 10));
    EXPECT_EQ(file.m_Position, 10u);
    EXPECT_TRUE(file.WriteAt(2, "ab", 2));
    EXPECT_EQ(file.m_Position, 4u);
    char buffer[8] = {0};
    EXPECT_EQ(file.ReadAt(8, buffer, 8), 2u);
    EXPECT_EQ(file.m_Position, 10u);
    file.m_OwnerWord = 7;
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.m_OwnerWord, 0u);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadText("e"), "01ab456789");
    EXPECT_EQ(file.Read(buffer, 1), 0u);
}

TEST_F(FileAccessorTest, EngineFileOpenRetriesOnlyWhenAsked)
{
    m_Fake.openSucceeds = false;
    EngineFile file;
    EXPECT_FALSE(file.OpenPath("fake:/never", kFileOpenRead, 0));
    EXPECT_EQ(m_Fake.opens, 1);
    EXPECT_FALSE(file.IsOpen());
    m_Fake.opens = 0;
    EXPECT_FALSE(file.OpenPath("fake:/never", kFileOpenRead, 2));
    EXPECT_EQ(m_Fake.opens, 5);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileAccessorTest, EngineFileShortWriteAndFailedClose)
{
    m_Fake.shortBy = 1;
    EngineFile file;
    ASSERT_TRUE(file.OpenPath("fake:/short", kFileOpenWrite, 0));
    EXPECT_FALSE(file.Write("0123456789", 10));
    EXPECT_EQ(file.m_Position, 9u);

    m_Fake.closeSucceeds = false;
    LogCapture capture;
    EXPECT_FALSE(file.Close());
    ASSERT_EQ(capture.Size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Closing file fake:/short");
    EXPECT_EQ(capture.Entries()[0].mode, 1);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileAccessorTest, CopyFilesAndFoldersAcrossHandlers)
{
    WriteText("empty", "");
    FileSystemEntry empty(Path("empty")), emptyCopy(Path("emptyCopy"));
    EXPECT_TRUE(CopyFileOrDirectory(empty, emptyCopy, 0));
    EXPECT_TRUE(OnDisk("emptyCopy"));

    // A file larger than one 64 KiB chunk, local to memory and back.
    std::string big(150000, 0);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (char)(i * 7);
    WriteText("big", big);
    FileSystemEntry bigEntry(Path("big")), memoryBig("mem:/big");
    EXPECT_TRUE(CopyFileOrDirectory(bigEntry, memoryBig, 0));
    EXPECT_EQ(ReadMemory("mem:/big"), big);
    FileSystemEntry back(Path("back"));
    EXPECT_TRUE(CopyFileOrDirectory(memoryBig, back, 0));
    EXPECT_EQ(ReadText("back"), big);

    MakeFolder("tree/sub");
    WriteText("tree/a", "A");
    WriteText("tree/sub/b", "B");
    FileSystemEntry tree(Path("tree")), memoryTree("mem:/tree");
    EXPECT_TRUE(CopyFileOrDirectory(tree, memoryTree, 0));
    EXPECT_EQ(ReadMemory("mem:/tree/a"), "A");
    EXPECT_EQ(ReadMemory("mem:/tree/sub/b"), "B");
    EXPECT_TRUE(EngineDirectoryExists("mem:/tree/sub"));

    // Flag 4: an existing source file counts as copied; flag 1 empties the destination first.
    FileSystemEntry a(Path("tree/a")), elsewhere(Path("elsewhere"));
    EXPECT_TRUE(CopyFileOrDirectory(a, elsewhere, kCopySkipExistingSourceFile));
    EXPECT_FALSE(OnDisk("elsewhere"));
    MakeFolder("dest/old");
    FileSystemEntry dest(Path("dest"));
    EXPECT_TRUE(CopyFileOrDirectory(tree, dest, kCopyDeleteDestination));
    EXPECT_FALSE(OnDisk("dest/old"));
    EXPECT_EQ(ReadText("dest/sub/b"), "B");

    FileSystemEntry missing(Path("missing")), target(Path("target")), none;
    EXPECT_FALSE(CopyFileOrDirectory(missing, target, 0));
    EXPECT_FALSE(CopyFileOrDirectory(a, none, 0));
}

TEST_F(FileAccessorTest, CopyStopsWhenTheDestinationTakesNoMore)
{
    // A wrapped 4-byte buffer takes 4 bytes; the copy must end false rather than loop.
    static char wrapped[4];
    m_Memory->SetFileData("mem:/small", wrapped, sizeof(wrapped), false);
    WriteText("ten", "0123456789");
    FileSystemEntry source(Path("ten")), destination("mem:/small");
    EXPECT_FALSE(CopyFileOrDirectory(source, destination, 0));
}

TEST_F(FileAccessorTest, PublicMoveRenamesAndReplaces)
{
    WriteText("a", "first");
    EXPECT_TRUE(MoveFileOrDirectory(Path("a"), Path("b")));
    EXPECT_FALSE(OnDisk("a"));
    EXPECT_EQ(ReadText("b"), "first");
    EXPECT_FALSE(OnDisk("b.bak"));

    WriteText("c", "second");
    EXPECT_TRUE(MoveFileOrDirectory(Path("c"), Path("b")));
    EXPECT_EQ(ReadText("b"), "second");
    EXPECT_FALSE(OnDisk("b.bak"));

    MakeFolder("dir");
    WriteText("d", "x");
    EXPECT_FALSE(MoveFileOrDirectory(Path("d"), Path("nofolder/d")));
    EXPECT_FALSE(MoveFileOrDirectory(Path("d"), Path("dir")));
    EXPECT_TRUE(OnDisk("d"));
    MakeFolder("Case");
    EXPECT_TRUE(MoveFileOrDirectory(Path("Case"), Path("case")));
    EXPECT_TRUE(OnDisk("case"));
}

TEST_F(FileAccessorTest, MoveAcrossHandlersCopiesAndCleansUp)
{
    WriteText("file", "payload");
    EXPECT_TRUE(MoveFileOrDirectory(Path("file"), "mem:/file"));
    EXPECT_FALSE(OnDisk("file"));
    EXPECT_EQ(ReadMemory("mem:/file"), "payload");

    MakeFolder("folder/sub");
    WriteText("folder/sub/x", "X");
    FileSystemEntry from(Path("folder")), to("mem:/folder");
    EXPECT_TRUE(MoveWithBackup(from, to, kMoveBackupDestination));
    EXPECT_FALSE(OnDisk("folder"));
    EXPECT_FALSE(OnDisk("folder.tmp"));
    EXPECT_EQ(ReadMemory("mem:/folder/sub/x"), "X");
}

TEST_F(FileAccessorTest, FailedCopyRestoresTheBackedUpDestination)
{
    WriteText("dest", "original");
    FileSystemEntry from("mem:/does-not-exist"), to(Path("dest"));
    LogCapture capture;
    EXPECT_FALSE(MoveWithBackup(from, to, kMoveBackupDestination));
    EXPECT_EQ(ReadText("dest"), "original");
    EXPECT_FALSE(OnDisk("dest.bak"));
    EXPECT_TRUE(capture.Contains("Unable to cleanup copied data after failed file move operation from "
                                 "'mem:/does-not-exist' to '" + Path("dest") + "'."));
    EXPECT_FALSE(capture.ContainsSubstring("Error while rolling data back"));

    // The backup name needs room: a destination that leaves none is refused untouched.
    std::string relative;
    while (m_Root.size() + 1 + relative.size() + 200 < kMaxEntryPathLength - 2)
        relative += std::string(199, 'n') + "/";
    MakeFolder(relative);
    relative += std::string(kMaxEntryPathLength - 2 - m_Root.size() - 1 - relative.size(), 'f');
    WriteText(relative, "kept");
    ASSERT_EQ(Path(relative).size(), kMaxEntryPathLength - 2);
    FileSystemEntry source("mem:/does-not-exist"), longDestination(Path(relative));
    ASSERT_TRUE(longDestination.IsBound());
    EXPECT_FALSE(MoveWithBackup(source, longDestination, kMoveBackupDestination));
    EXPECT_EQ(longDestination.m_Status, kFileStatusDifferentDevice);
    EXPECT_EQ(ReadText(relative), "kept");
}
