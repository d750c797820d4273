#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Tests/Runtime/Files/FilesTestFixture.h"
#include "Tests/Support/LogCapture.h"

// Some tests ask for absurd sizes on purpose to see the write fail cleanly.
#include "Tests/Support/AllocatorMayReturnNull.h"

namespace
{
class MemoryFileSystemTest : public FilesTest
{
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        m_Memory = GetFileSystem().AcquireMemoryFileSystem();
    }
    void TearDown() override
    {
        GetFileSystem().ReleaseMemoryFileSystem();
        FilesTest::TearDown();
    }

    void MakeFile(const std::string& path, const std::string& text = "")
    {
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), path)) << path;
    }

    std::set<std::string> List(const std::string& path, bool recursive, uint32_t filter = 0)
    {
        FileEnumerationList list;
        EXPECT_TRUE(m_Memory->Enumerate(path.c_str(), list, recursive, 0, filter));
        std::set<std::string> names;
        for (const FileEnumerationEntry& entry : list)
            names.insert(std::string(entry.path) + (entry.isDirectory ? "/" : ""));
        return names;
    }

    MemoryFileSystem* m_Memory = nullptr;
};
}

TEST_F(MemoryFileSystemTest, KeysIgnoreCaseAndSlashesAroundThePrefix)
{
    MakeFile("mem:/Dir/File.TXT", "x");
    for (const char* alias : {"mem:/dir/file.txt", "mem:///DIR/file.txt/", "mem:dir/FILE.txt"})
    {
        FileSystemEntry entry(alias);
        EXPECT_EQ(entry.Handler(), m_Memory) << alias;
        EXPECT_TRUE(entry.Exists()) << alias;
        EXPECT_EQ(entry.Size(), 1u) << alias;
    }
    EXPECT_EQ(m_Memory->KeyOfPath("mem:/A/B/"), "a/b");
    EXPECT_EQ(m_Memory->KeyOfPath("x/mem:/c"), "c");
    EXPECT_EQ(m_Memory->KeyOfPath("mem:/"), "");
    EXPECT_STREQ(m_Memory->Name(), "Memory");
    EXPECT_EQ(m_Memory->ToAbsolutePath("a/b"), "mem:/a/b");
}

TEST_F(MemoryFileSystemTest, SparseBlocksReadAsZeros)
{
    MultiBlocksMemoryFileData data(kMemFile);
    const char one = 'z';
    EXPECT_EQ(data.WriteAt(20000, 1, &one), 1u);
    EXPECT_EQ(data.Size(), 20001u);
    EXPECT_EQ(data.BlockSlotCount(), 3u);
    EXPECT_EQ(data.AllocatedBlockCount(), 1u);
    std::vector<char> bytes(20001, 'q');
    EXPECT_EQ(data.ReadAt(0, bytes.size(), bytes.data()), 20001u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end() - 1, 0), 20000);
    EXPECT_EQ(bytes.back(), 'z');
    EXPECT_EQ(data.ReadAt(20001, 5, bytes.data()), 0u);
}

TEST_F(MemoryFileSystemTest, SetLengthKeepsTheStartAndClearsTheCutTail)
{
    MultiBlocksMemoryFileData data(kMemFile);
    std::string text(20000, 0);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = (char)('a' + i % 26);
    data.WriteAt(0, text.size(), text.data());
    data.SetLength(10000);
    EXPECT_EQ(data.Size(), 10000u);
    EXPECT_EQ(data.BlockSlotCount(), 2u);
    std::string back(10000, 0);
    EXPECT_EQ(data.ReadAt(0, 10000, back.data()), 10000u);
    EXPECT_EQ(back, text.substr(0, 10000));

    // Growing again must not bring the cut bytes back.
    data.SetLength(20000);
    std::string grown(10000, 'q');
    EXPECT_EQ(data.ReadAt(10000, 10000, grown.data()), 10000u);
    EXPECT_EQ(grown, std::string(10000, 0));

    void* buffer = nullptr;
    ASSERT_TRUE(data.LockBuffer(&buffer));
    EXPECT_EQ(memcmp(buffer, text.data(), 10000), 0);
    data.UnlockBuffer(buffer);
}

TEST_F(MemoryFileSystemTest, WrappedBufferIsAHardLimit)
{
    char caller[100];
    memset(caller, '.', sizeof(caller));
    SingleBlockMemoryFileData* data = ZORVO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, caller, sizeof(caller), false);
    EXPECT_EQ(data->WriteAt(90, 30, std::string(30, 'w').data()), 10u);
    EXPECT_EQ(data->Size(), 100u);
    EXPECT_EQ(data->WriteAt(100, 1, "x"), 0u);
    EXPECT_EQ(std::string(caller + 88, 4), "..ww");
    EXPECT_FALSE(data->OwnsMemory());
    void* buffer = nullptr;
    data->LockBuffer(&buffer);
    EXPECT_EQ(buffer, caller);
    data->UnlockBuffer(buffer);

    // Growing the length copies into memory of its own; the caller's buffer stays as it was.
    data->SetLength(150);
    EXPECT_TRUE(data->OwnsMemory());
    EXPECT_GE(data->Capacity(), 150u);
    EXPECT_EQ(data->WriteAt(140, 20, std::string(20, 'v').data()), 20u);
    EXPECT_EQ(data->Size(), 160u);
    char tail[2];
    EXPECT_EQ(data->ReadAt(98, 2, tail), 2u);
    EXPECT_EQ(std::string(tail, 2), "ww");
    data->Release(kMemFile);

    SingleBlockMemoryFileData* owned = ZORVO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, 8, false);
    EXPECT_EQ(owned->Size(), 0u);
    EXPECT_EQ(owned->WriteAt(4, 8, "abcdefgh"), 8u);
    char all[12];
    EXPECT_EQ(owned->ReadAt(0, 12, all), 12u);
    EXPECT_EQ(std::string(all, 12), std::string("\0\0\0\0abcdefgh", 12));
    owned->Release(kMemFile);
}

TEST_F(MemoryFileSystemTest, WritersAreExclusive)
{
    MakeFile("mem:/f", "abc");
    FileSystemEntry writer("mem:/f"), second("mem:/f"), reader("mem:/f");
    ASSERT_TRUE(m_Memory->Open(writer, kFileOpenReadWrite, 0));
    EXPECT_TRUE(m_Memory->IsLocked(writer));
    EXPECT_FALSE(m_Memory->Open(second, kFileOpenWrite, 0));
    EXPECT_FALSE(m_Memory->Open(reader, kFileOpenRead, 0));
    EXPECT_TRUE(m_Memory->Close(writer));
    EXPECT_FALSE(m_Memory->IsLocked(writer));

    // A reader does not block a writer.
    ASSERT_TRUE(m_Memory->Open(reader, kFileOpenRead, 0));
    ASSERT_TRUE(m_Memory->Open(second, kFileOpenAppend, 0));
    EXPECT_EQ(m_Memory->Position(second), 3u);
    EXPECT_TRUE(m_Memory->Write(second, 2, "de", nullptr));
    char buffer[8];
    uint64_t read = 0;
    EXPECT_TRUE(m_Memory->ReadAt(reader, 0, 8, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "abcde");
    EXPECT_FALSE(m_Memory->Write(reader, 1, "x", nullptr));
    m_Memory->Close(second);
    m_Memory->Close(reader);

    m_Memory->CreateDirectory(*std::make_unique<FileSystemEntry>("mem:/folder"));
    FileSystemEntry folder("mem:/folder");
    EXPECT_FALSE(m_Memory->Open(folder, kFileOpenWrite, 0));
    EXPECT_FALSE(m_Memory->Open(folder, 9, 0));
    FileSystemEntry missing("mem:/missing");
    EXPECT_FALSE(m_Memory->Open(missing, kFileOpenRead, 0));
}

TEST_F(MemoryFileSystemTest, MemoryFileReadsSeeksAndModes)
{
    MakeFile("mem:/s", "0123456789");
    FileSystemEntry entry("mem:/s");
    ASSERT_TRUE(m_Memory->Open(entry, kFileOpenRead, 0));
    char buffer[4];
    uint64_t read = 9;
    EXPECT_TRUE(m_Memory->Seek(entry, 0, kFileSeekEnd));
    EXPECT_TRUE(m_Memory->Read(entry, 4, buffer, &read)); // at the end: nothing, but true
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(m_Memory->Seek(entry, 3, kFileSeekEnd)); // measured back from the end
    EXPECT_EQ(m_Memory->Position(entry), 7u);
    EXPECT_FALSE(m_Memory->Seek(entry, 11, kFileSeekBegin));
    EXPECT_FALSE(m_Memory->Seek(entry, -8, kFileSeekCurrent));
    EXPECT_EQ(m_Memory->Position(entry), 7u);
    EXPECT_TRUE(m_Memory->Seek(entry, -2, kFileSeekCurrent));
    EXPECT_TRUE(m_Memory->Read(entry, 2, buffer, &read));
    EXPECT_EQ(std::string(buffer, 2), "56");
    EXPECT_FALSE(m_Memory->SetLength(entry, 2));
    m_Memory->Close(entry);

    FileSystemEntry writer("mem:/s");
    ASSERT_TRUE(m_Memory->Open(writer, kFileOpenWrite, 0)); // truncates
    EXPECT_EQ(m_Memory->Size(writer), 0u);
    EXPECT_FALSE(m_Memory->Read(writer, 1, buffer, &read));
    m_Memory->Close(writer);

    // An open file keeps its data when the node is deleted.
    MakeFile("mem:/kept", "still here");
    FileSystemEntry open("mem:/kept");
    ASSERT_TRUE(m_Memory->Open(open, kFileOpenRead, 0));
    EXPECT_TRUE(DeletePathRecursive("mem:/kept"));
    char text[16];
    EXPECT_TRUE(m_Memory->ReadAt(open, 0, 16, text, &read));
    EXPECT_EQ(std::string(text, read), "still here");
    EXPECT_TRUE(m_Memory->Close(open));
}

TEST_F(MemoryFileSystemTest, DeleteReachesEveryDescendantAndNoSibling)
{
    // "a/b-x" sorts between "a/b" and "a/b/c".
    FileSystemEntry folder("mem:/a/b");
    ASSERT_TRUE(folder.CreateDirectory());
    MakeFile("mem:/a/b-x", "sibling");
    MakeFile("mem:/a/b/c", "child");
    MakeFile("mem:/a/b/d/e", "grandchild");

    EXPECT_FALSE(folder.Delete(false));
    EXPECT_TRUE(EngineFileExists("mem:/a/b/c"));
    EXPECT_TRUE(EngineFileExists("mem:/a/b/d/e"));

    EXPECT_TRUE(folder.Delete(true));
    EXPECT_FALSE(FileSystemEntry("mem:/a/b").Exists());
    EXPECT_FALSE(FileSystemEntry("mem:/a/b/c").Exists());
    EXPECT_FALSE(FileSystemEntry("mem:/a/b/d").Exists());
    EXPECT_FALSE(FileSystemEntry("mem:/a/b/d/e").Exists());
    std::string sibling;
    EXPECT_TRUE(ReadStringFromFile(&sibling, "mem:/a/b-x"));
    EXPECT_EQ(sibling, "sibling");

    FileSystemEntry root("mem:/");
    EXPECT_FALSE(root.Delete(true));
    EXPECT_FALSE(FileSystemEntry("mem:/nothing").Delete(true));
}

TEST_F(MemoryFileSystemTest, EnumerateListsChildrenOnly)
{
    FileSystemEntry("mem:/a/b").CreateDirectory();
    MakeFile("mem:/a/b-x");
    MakeFile("mem:/a/b/c");
    MakeFile("mem:/top");
    FileSystemEntry("mem:/.hidden").CreateDirectory();
    MakeFile("mem:/.hidden/inside");

    // Parents are not made implicitly: "a" has no node, so "a/b" is no child of the root.
    EXPECT_EQ(List("mem:/", false), (std::set<std::string>{"mem:/top", "mem:/.hidden/"}));
    EXPECT_EQ(List("mem:/a/b", true), (std::set<std::string>{"mem:/a/b/c"}));
    EXPECT_EQ(List("a/b/", false), (std::set<std::string>{"a/b/c"}));
    EXPECT_EQ(List("mem:/", true, kSkipDotNames),
              (std::set<std::string>{"mem:/top", "mem:/a/b/", "mem:/a/b/c", "mem:/a/b-x"}));
    FileEnumerationList list;
    EXPECT_FALSE(m_Memory->Enumerate("mem:/missing", list, false, 0, 0));

    std::set<std::string> contents;
    GetFolderContentsAtPath("mem:/a/b", contents);
    EXPECT_EQ(contents, (std::set<std::string>{"mem:/a/b/c"}));
}

TEST_F(MemoryFileSystemTest, NodeQueriesAndMoves)
{
    FileSystemEntry file("mem:/f"), folder("mem:/d"), other("mem:/g");
    EXPECT_TRUE(file.CreateFile());
    EXPECT_FALSE(file.CreateFile());
    EXPECT_TRUE(folder.CreateDirectory());
    EXPECT_FALSE(folder.CreateDirectory());
    EXPECT_TRUE(folder.IsDirectory());
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_TRUE(m_Memory->LastModified(file).IsEmpty());
    std::string parent;
    EXPECT_TRUE(m_Memory->ParentDirectory("mem:/d/x", parent));
    EXPECT_EQ(parent, "mem:/d");
    EXPECT_FALSE(m_Memory->ParentDirectory("mem:/nope/x", parent));
    EXPECT_FALSE(m_Memory->SetFlags(file, 1, 1));

    MakeFile("mem:/f", "data");
    EXPECT_TRUE(m_Memory->Move(file, other));
    EXPECT_FALSE(file.Exists());
    EXPECT_EQ(other.Size(), 4u);
    EXPECT_FALSE(m_Memory->Move(other, other));
    EXPECT_FALSE(m_Memory->Move(other, folder)); // onto a folder
    EXPECT_FALSE(m_Memory->Move(folder, file));  // a folder is not moved

    // A move through the public function renames inside the memory file system.
    EXPECT_TRUE(MoveFileOrDirectory("mem:/g", "mem:/d/moved"));
    std::string text;
    EXPECT_TRUE(ReadStringFromFile(&text, "mem:/d/moved"));
    EXPECT_EQ(text, "data");
}

TEST_F(MemoryFileSystemTest, SetFileDataWrapsWithoutCopy)
{
    static char downloaded[] = "downloaded bytes";
    EXPECT_TRUE(m_Memory->SetFileData("mem:/dl", downloaded, sizeof(downloaded) - 1, false));
    std::string text;
    EXPECT_TRUE(ReadStringFromFile(&text, "mem:/dl"));
    EXPECT_EQ(text, "downloaded bytes");

    char* owned = static_cast<char*>(ZORVO_MALLOC(kMemFile, 3));
    memcpy(owned, "own", 3);
    EXPECT_TRUE(m_Memory->SetFileData("mem:/dl", owned, 3, true));
    EXPECT_TRUE(ReadStringFromFile(&text, "mem:/dl"));
    EXPECT_EQ(text, "own");
}

TEST_F(MemoryFileSystemTest, WritesFarBeyondAnyMemoryFailCleanly)
{
    // The memory manager reports what it cannot provide; the write answers 0 bytes.
    LogCapture capture;
    MultiBlocksMemoryFileData data(kMemFile);
    EXPECT_EQ(data.WriteAt(UINT64_MAX - 2, 10, "0123456789"), 0u);
    EXPECT_EQ(data.WriteAt(1ull << 62, 1, "x"), 0u);
    EXPECT_EQ(data.Size(), 0u);
    SingleBlockMemoryFileData* single = ZORVO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, 0, false);
    EXPECT_EQ(single->WriteAt(1ull << 62, 1, "x"), 0u);
    EXPECT_EQ(single->Size(), 0u);
    single->Release(kMemFile);
}
