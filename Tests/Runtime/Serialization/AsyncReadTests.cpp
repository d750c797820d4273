#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialization/AsyncReadManager.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/StreamedResource.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tests/Support/TestFolders.h"

namespace
{
// The engine's file system with its local handler, as engine start-up makes it.
class FileSystemEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (GetFileSystemPointer() == nullptr)
            CreateFileSystem();
    }
};
::testing::Environment* const gFileSystemEnvironment = ::testing::AddGlobalTestEnvironment(new FileSystemEnvironment());

class TempFolder
{
public:
    TempFolder()
    {
        m_Path = NewTestFolder("zorvo_asyncread");
    }
    ~TempFolder() { std::system(("rm -rf '" + m_Path + "'").c_str()); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::string path = m_Path + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 13 + 1);
    return bytes;
}

int Read(const std::string& path, uint64_t offset, void* buffer, uint64_t size)
{
    AsyncReadCommand command;
    command.path = path;
    command.buffer = buffer;
    command.offset = offset;
    command.size = size;
    AsyncReadRequest(command);
    AsyncReadWaitDone(command);
    return command.status.load();
}
} // namespace

TEST(AsyncRead, ReadsShortReadsAndTheOpenFileCache)
{
    TempFolder folder;
    std::vector<uint8_t> data = Pattern(1000);
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(folder.Write("file" + std::to_string(i), data));

    AsyncReadCommand never;
    AsyncReadWaitDone(never); // never queued: returns at once
    EXPECT_EQ(never.status.load(), kAsyncReadNotQueued);

    int opens = GetAsyncReadOpenCount();
    uint8_t buffer[100];
    EXPECT_EQ(Read(paths[0], 10, buffer, 100), kAsyncReadDone);
    EXPECT_EQ(0, std::memcmp(buffer, data.data() + 10, 100));
    EXPECT_EQ(Read(paths[0], 500, buffer, 100), kAsyncReadDone);
    EXPECT_EQ(GetAsyncReadOpenCount(), opens + 1); // two blocks of one file: opened once

    EXPECT_EQ(Read(paths[0], 960, buffer, 100), kAsyncReadFailed); // 40 bytes before the end

    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(Read(paths[size_t(i)], 0, buffer, 10), kAsyncReadDone);
    EXPECT_EQ(GetAsyncReadOpenCount(), opens + 6);
    EXPECT_EQ(Read(paths[0], 0, buffer, 10), kAsyncReadDone); // evicted by the sixth file
    EXPECT_EQ(GetAsyncReadOpenCount(), opens + 7);

    LogCapture log;
    std::string missing = folder.Path() + "/missing";
    EXPECT_EQ(Read(missing, 0, buffer, 10), kAsyncReadFailed);
    EXPECT_TRUE(log.Contains("Could not open file " + missing + " for read"));
    for (const std::string& path : paths)
        AsyncReadCloseCachedFile(path);
}

TEST(FileCacherRead, ReadsAheadAndFailedBlocksAreCorruption)
{
    TempFolder folder;
    std::vector<uint8_t> data = Pattern(10000);
    std::string path = folder.Write("data", data);
    {
        FileCacherRead reader(path, 7168);
        EXPECT_EQ(reader.GetLength(), 10000u);
        EXPECT_EQ(reader.GetPath(), path);
        uint8_t* begin;
        uint8_t* end;
        reader.LockBlock(0, begin, end);
        ASSERT_NE(begin, nullptr);
        EXPECT_EQ(end - begin, 7168);
        EXPECT_EQ(reader.GetSlotBlock(0) + reader.GetSlotBlock(1), 1); // blocks 0 and 1 requested
        int slot1 = reader.GetSlotBlock(0) == 1 ? 0 : 1;
        EXPECT_EQ(reader.GetSlotRequestSize(slot1), 2832u);
        reader.UnlockBlock(0);
        reader.LockBlock(1, begin, end);
        EXPECT_EQ(end - begin, 2832);
        EXPECT_EQ(0, std::memcmp(begin, data.data() + 7168, 2832));
        reader.UnlockBlock(1);

        // The whole file through the cursor, crossing the block boundary.
        BlockCacheReader cursor;
        cursor.Init(&reader, 0, 10000);
        std::vector<uint8_t> all(10000);
        cursor.ReadBytes(all.data(), all.size());
        EXPECT_EQ(all, data);
        cursor.End();

        LogCapture log;
        EXPECT_EQ(reader.GetAddressOfMemory(), nullptr);
        EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheReaderBase which does not support it"));
    }
    {
        // The file shrinks after it was opened: the block that can no longer be read is corruption.
        FileCacherRead reader(path, 4096);
        folder.Write("data", Pattern(5000));
        AsyncReadCloseCachedFile(reader.GetPath());
        LogCapture log;
        BlockCacheReader cursor;
        cursor.Init(&reader, 0, 10000);
        std::vector<uint8_t> all(10000, 0xEE);
        cursor.ReadBytes(all.data(), 4096);
        cursor.ReadBytes(all.data() + 4096, 5904);
        EXPECT_TRUE(log.ContainsSubstring("is corrupted!"));
        EXPECT_EQ(all[9000], 0);
        cursor.End();
    }
}

TEST(FileCacherRead, DataFileFromDisk)
{
    TempFolder folder;
    SerializedFileWriter writer(15, false);
    StreamedResource resource;
    resource.m_Source = "sound";
    resource.m_Offset = 1234;
    resource.m_Size = 99;
    for (int i = 0; i < 2000; ++i)
        writer.AddObject(i + 1, 1, resource, 1);
    std::string path = folder.Write("sharedassets0.assets", writer.Finish());

    SerializedDataFile* file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
    ASSERT_EQ(file->InitializeRead(path, nullptr, kPersistentFileBlockSize, 0), 0);
    ASSERT_EQ(file->GetObjects().size(), 2000u);
    const ObjectTableEntry* entry = file->FindEntry(1500);
    StreamedResource back;
    ReadTransfer read;
    read.GetCache().Init(file->GetCacheReader(), entry->byteStart, entry->byteSize);
    read.Transfer(back, "Base");
    EXPECT_EQ(read.GetCache().End() - entry->byteStart, entry->byteSize);
    EXPECT_TRUE(back == resource);
    file->Release();

    // A streamed resource with a 5-character source: 4 + 5 bytes, 3 of padding, then 16 bytes.
    EXPECT_EQ(writer.Serialize(resource).size(), 4u + 5 + 3 + 16);
}

TEST(ResourceImages, ReadWholeOrRefused)
{
    TempFolder folder;
    std::string path = folder.Write("data.resS", Pattern(64));
    ResourceImage* image = CreateResourceImage(path, false);
    ASSERT_NE(image->data, nullptr);
    EXPECT_EQ(image->size, 64u);
    EXPECT_EQ(image->data[3], Pattern(64)[3]);
    DestroyResourceImage(image);
    ResourceImage* missing = CreateResourceImage(folder.Path() + "/none.res", false);
    EXPECT_EQ(missing->data, nullptr);
    EXPECT_EQ(missing->size, 0u);
    DestroyResourceImage(missing);
    ResourceImage* streamed = CreateResourceImage(path, true);
    EXPECT_EQ(streamed->data, nullptr);
    EXPECT_EQ(streamed->path, path);
    DestroyResourceImage(streamed);
}
