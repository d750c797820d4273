#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/CompressedStreamAllocator.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/WebStream/FileStream.h"
#include "Runtime/WebStream/WebStream.h"
#include "Runtime/WebStream/WebStreamFormat.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/WebStream/WebStreamWriter.h"

namespace
{
const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

std::string Pattern(size_t size, uint32_t seed)
{
    std::string out(size, '\0');
    uint32_t x = seed;
    for (size_t i = 0; i < size; ++i)
    {
        x = x * 1103515245u + 12345u;
        // Compressible but not trivial.
        out[i] = static_cast<char>((x >> 16) % 7 + 'a');
    }
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::string text;
    ReadStringFromFile(&text, path);
    return text;
}

class WebStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        m_Saved = CompressedFileStreamMemory::GetMaxDictionarySize();
    }
    void TearDown() override
    {
        CompressedFileStreamMemory::SetMaxDictionarySize(m_Saved);
        DestroyFileSystem();
    }

    // Feeds the file in pieces of the given size (0: in one call) and waits until it is processed.
    // The stream is returned retained; the caller releases it.
    WebStream* Decode(const std::string& file, uint32_t crc = 0, size_t piece = 0)
    {
        WebStream* stream = new WebStream(nullptr, 0, 0, crc);
        stream->Retain();
        if (piece == 0)
            piece = file.size() + 1;
        size_t offset = 0;
        do
        {
            size_t n = std::min(piece, file.size() - offset);
            stream->Feed(Bytes(file) + offset, static_cast<uint32_t>(n), offset + n == file.size());
            offset += n;
        } while (offset < file.size());
        stream->WaitUntilProcessed();
        return stream;
    }

    uint32_t m_Saved = 0;
};

std::vector<WebStreamEntry> SampleEntries()
{
    return {{"CAB-sample", Pattern(300000, 1)}, {"sub/empty.bin", ""}, {"sub/data.bin", Pattern(70000, 2)}};
}
}

TEST(WebStreamFormat, HeaderCutAtEveryByteNeedsMoreDataUntilComplete)
{
    for (uint32_t version : {1u, 2u, 3u})
    {
        WebStreamOptions options;
        options.streamVersion = version;
        options.levels = {{10, 100}, {20, 200}};
        options.levelsNeeded = 2;
        options.headerPadding = 5;
        std::string header = BuildWebStreamHeader(options, 200, 150);
        for (size_t cut = 0; cut < header.size(); ++cut)
        {
            WebStreamHeader parsed;
            EXPECT_EQ(ParseWebStreamHeader(parsed, Bytes(header), Bytes(header) + cut), kWebStreamNeedsMoreData)
                << "version " << version << " cut " << cut;
            EXPECT_FALSE(parsed.headerComplete);
        }
        WebStreamHeader parsed;
        ASSERT_EQ(ParseWebStreamHeader(parsed, Bytes(header), Bytes(header) + header.size()), kWebStreamHeaderComplete);
        EXPECT_TRUE(parsed.headerComplete);
        EXPECT_TRUE(parsed.compressed);
        EXPECT_EQ(parsed.streamVersion, version);
        EXPECT_EQ(parsed.engineVersionText, "5.2.5f1");
        EXPECT_EQ(parsed.headerSize, header.size());
        ASSERT_EQ(parsed.levels.size(), 2u);
        EXPECT_EQ(parsed.levels[1].end, 200u);
        EXPECT_EQ(parsed.completeFileSize, version >= 2 ? header.size() + 150 : 0u);
    }
}

TEST(WebStreamFormat, NotAWebStream)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"other signature", std::string("ZorvoFS\0\0\0\0\1", 12)},
        {"html", "<html><body>hello</body></html>"},
    };
    for (const Case& c : cases)
    {
        WebStreamHeader parsed;
        EXPECT_EQ(ParseWebStreamHeader(parsed, Bytes(c.bytes), Bytes(c.bytes) + c.bytes.size()), kWebStreamNotAWebStream) << c.what;
    }
    std::string start = "ZorvoWe";
    WebStreamHeader partial;
    EXPECT_EQ(ParseWebStreamHeader(partial, Bytes(start), Bytes(start) + start.size()), kWebStreamNeedsMoreData);
    WebStreamOptions options;
    options.levels = {{0, 10}, {0, 20}};
    options.levelsNeeded = 3;
    std::string header = BuildWebStreamHeader(options, 20, 20);
    WebStreamHeader parsed;
    EXPECT_EQ(ParseWebStreamHeader(parsed, Bytes(header), Bytes(header) + header.size()), kWebStreamNotAWebStream);
}

TEST(WebStreamFormat, DirectoryRefusesEntriesPastThePayloadAndKeepsNamesInside)
{
    std::string payload = BuildWebStreamPayload({{"../../etc/evil", "abc"}, {"a//./b", "de"}});
    std::vector<WebStreamDirectoryEntry> entries;
    ASSERT_EQ(ReadWebStreamDirectory(Bytes(payload), payload.size(), payload.size(), entries), kDirectoryRead);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "etc/evil");
    EXPECT_EQ(entries[1].name, "a/b");

    EXPECT_EQ(ReadWebStreamDirectory(Bytes(payload), payload.size(), payload.size() - 1, entries), kDirectoryInvalid);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(ReadWebStreamDirectory(Bytes(payload), 10, 0, entries), kDirectoryNeedsMoreData);
}

TEST_F(WebStreamTest, CompressedAndRawFilesDecodeIntoMemoryFiles)
{
    struct Case
    {
        const char* what;
        bool compressed;
        bool endMarker;
        size_t piece;
    } cases[] = {
        {"lzma, no end marker, one call", true, false, 0},
        {"lzma, end marker, small pieces", true, true, 7000},
        {"raw, one call", false, false, 0},
        {"raw, pieces", false, false, 50000},
    };
    std::vector<WebStreamEntry> entries = SampleEntries();
    for (const Case& c : cases)
    {
        LogCapture log;
        WebStreamOptions options;
        options.compressed = c.compressed;
        options.endMarker = c.endMarker;
        options.sizeHighBytes = 0xdeadbeef; // never read
        std::string file = BuildWebStream(entries, options);
        WebStream* stream = Decode(file, 0, c.piece);
        EXPECT_FALSE(stream->HasFailed()) << c.what << ": " << stream->GetError();
        EXPECT_TRUE(stream->IsFinished()) << c.what;
        EXPECT_TRUE(stream->IsDone()) << c.what;
        EXPECT_EQ(stream->GetLevelsLoaded(), 1) << c.what;
        FileStream* writer = stream->GetFileStream();
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->GetKind(), c.compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory);
        EXPECT_EQ(writer->GetEntriesFolder(), "mem:/CAB-sample") << c.what;
        ASSERT_EQ(writer->GetEntries().size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(writer->GetEntries()[i].path, "mem:/CAB-sample/" + entries[i].name) << c.what;
            EXPECT_EQ(ReadFile(writer->GetEntries()[i].path), entries[i].bytes) << c.what << " entry " << i;
        }
        EXPECT_EQ(log.Size(), 0u) << c.what;
        stream->Release();
        // The writer's folder goes with the stream.
        EXPECT_FALSE(EngineDirectoryExists("mem:/CAB-sample")) << c.what;
    }
}

TEST_F(WebStreamTest, SecondFolderOfTheSameBundleIsNumbered)
{
    std::string file = BuildWebStream(SampleEntries());
    WebStream* first = Decode(file);
    WebStream* second = Decode(file);
    EXPECT_EQ(first->GetFileStream()->GetEntriesFolder(), "mem:/CAB-sample");
    EXPECT_EQ(second->GetFileStream()->GetEntriesFolder(), "mem:/ZorvoWebStream-1");
    EXPECT_EQ(ReadFile("mem:/ZorvoWebStream-1/sub/data.bin"), SampleEntries()[2].bytes);
    first->Release();
    second->Release();
}

TEST_F(WebStreamTest, DamagedFilesFailWithTheirErrors)
{
    std::vector<WebStreamEntry> entries = SampleEntries();
    std::string good = BuildWebStream(entries);
    WebStreamHeader header;
    ASSERT_EQ(ParseWebStreamHeader(header, Bytes(good), Bytes(good) + good.size()), kWebStreamHeaderComplete);
    std::string head = good.substr(0, header.headerSize);
    std::string lzma = good.substr(header.headerSize);

    std::string badProps = lzma;
    badProps[0] = static_cast<char>(0xff);
    std::string hugeDictionary = lzma;
    hugeDictionary[1] = hugeDictionary[2] = hugeDictionary[3] = hugeDictionary[4] = static_cast<char>(0xff);
    std::string corrupted = lzma;
    for (size_t i = 13; i < 40; ++i)
        corrupted[i] = static_cast<char>(0xff);

    WebStreamOptions rawOptions;
    rawOptions.compressed = false;
    rawOptions.streamVersion = 1;

    std::string badDirectory = BuildWebStreamPayload({{"a", "xyz"}});
    badDirectory[9] = 0x7f; // the entry's offset points far past the payload

    struct Case
    {
        const char* what;
        std::string file;
        std::string error;
    } cases[] = {
        {"payload under 13 bytes", head + lzma.substr(0, 5), "Invalid Zorvo Web File (LZMA header to short, got 5, needed 13)."},
        {"bad property byte", head + badProps, "Invalid Zorvo Web File (Couldn't Decode LZMA Header, Error 8, props: ff00001000)"},
        {"4 GiB dictionary", head + hugeDictionary, "Invalid Zorvo Web File (Couldn't Decode LZMA Header, Error 6, props: 5dffffffff)"},
        {"corrupted stream", head + corrupted, "Invalid Zorvo Web File (Decompression Failure)."},
        {"truncated", good.substr(0, good.size() - 100), "Bad file length."},
        {"raw version 1", BuildWebStream(entries, rawOptions), "Bad file length."},
        {"directory past the payload", BuildWebStreamFromPayload(badDirectory), "Invalid Zorvo Web File (Can't read Directory)."},
    };
    for (const Case& c : cases)
    {
        WebStream* stream = Decode(c.file);
        EXPECT_TRUE(stream->HasFailed()) << c.what;
        EXPECT_EQ(stream->GetError(), c.error) << c.what;
        EXPECT_TRUE(stream->IsDone()) << c.what;
        stream->Release();
    }
}

TEST_F(WebStreamTest, CrcIsCheckedOverTheEntryBytes)
{
    std::vector<WebStreamEntry> entries = SampleEntries();
    uint32_t crc = Crc32Begin();
    for (const WebStreamEntry& e : entries)
        crc = Crc32Update(crc, e.bytes.data(), e.bytes.size());
    crc = Crc32Finish(crc);
    std::string file = BuildWebStream(entries);

    WebStream* good = Decode(file, crc);
    EXPECT_FALSE(good->HasFailed()) << good->GetError();
    EXPECT_TRUE(good->IsDone());
    good->Release();

    WebStream* bad = Decode(file, 0x1a2b3c4d);
    char expected[200];
    std::snprintf(expected, sizeof(expected),
                  "CRC Mismatch. Provided 1a2b3c4d, calculated %x from downloaded data. Will not load AssetBundle", crc);
    EXPECT_EQ(bad->GetError(), expected);
    bad->Release();
}

TEST_F(WebStreamTest, LevelsMakeTheStreamReadyBeforeTheDownloadEnds)
{
    // Raw data so that the processed size follows the fed bytes exactly.
    std::vector<WebStreamEntry> entries = {{"CAB-levels", Pattern(200000, 3)}, {"second", Pattern(200000, 4)}};
    std::string payload = BuildWebStreamPayload(entries);
    uint32_t firstEnd = static_cast<uint32_t>(payload.size() - 200000);
    WebStreamOptions options;
    options.compressed = false;
    options.levels = {{0, firstEnd}, {0, static_cast<uint32_t>(payload.size())}};
    options.levelsNeeded = 1;
    std::string file = BuildWebStreamFromPayload(payload, options);

    WebStream* stream = new WebStream(nullptr, 0, 0, 0);
    stream->Retain();
    // More than the first level and two full download buffers, so the thread decodes them.
    size_t part = 2 * kDownloadBufferSize + 10;
    ASSERT_GT(part, firstEnd + 100u);
    stream->Feed(Bytes(file), static_cast<uint32_t>(part), false);
    for (int i = 0; i < 200 && !stream->IsDone(); ++i)
    {
        ThreadSleep(0.01);
        UpdateAllWebStreams();
    }
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(stream->GetLevelsLoaded(), 1);
    EXPECT_FALSE(stream->IsFinished());
    EXPECT_EQ(GetLiveWebStreamCount(), 1);

    stream->Feed(Bytes(file) + part, static_cast<uint32_t>(file.size() - part), true);
    stream->WaitUntilProcessed();
    EXPECT_EQ(stream->GetLevelsLoaded(), 2);
    EXPECT_EQ(GetLiveWebStreamCount(), 0);
    stream->Release();
}

TEST_F(WebStreamTest, ReleasingAWaitingStreamStopsItsThread)
{
    std::string file = BuildWebStream(SampleEntries());
    WebStream* stream = new WebStream(nullptr, 0, 0, 0);
    stream->Retain();
    stream->Feed(Bytes(file), 100, false);
    ThreadSleep(0.06);
    stream->Release(); // joins the thread that waits for more data
    EXPECT_EQ(GetLiveWebStreamCount(), 0);
}

TEST_F(WebStreamTest, ShutdownFreesAHalfWrittenStreamsFilesWhileTheFileSystemLives)
{
    // A download cut short by the engine's shutdown: its writer holds the entries folder and the
    // open lock and entry files. The request may release the stream only after the file systems
    // are gone, so shutdown frees the writer while they are still there.
    std::vector<WebStreamEntry> entries = {{"CAB-shutdown", Pattern(200000, 5)}, {"second", Pattern(200000, 6)}};
    WebStreamOptions options;
    options.compressed = false;
    std::string file = BuildWebStream(entries, options);
    WebStream* stream = new WebStream(nullptr, 0, 0, 0);
    stream->Retain();
    size_t part = 2 * kDownloadBufferSize + 10;
    ASSERT_LT(part, file.size());
    stream->Feed(Bytes(file), static_cast<uint32_t>(part), false);
    // The writer is read once the thread has handed back the two full buffers it was given; the
    // third, partly filled, waits for more bytes.
    for (int i = 0; i < 200 && stream->GetBuffersHeld() > 1; ++i)
        ThreadSleep(0.01);
    ASSERT_EQ(stream->GetBuffersHeld(), 1);
    ASSERT_NE(stream->GetFileStream(), nullptr);
    std::string folder = stream->GetFileStream()->GetEntriesFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(FileSystemEntry(folder).Exists());
    EXPECT_EQ(GetLiveWebStreamCount(), 1);

    ShutdownWebStreams();
    EXPECT_EQ(GetLiveWebStreamCount(), 0);
    EXPECT_EQ(stream->GetFileStream(), nullptr);
    EXPECT_FALSE(FileSystemEntry(folder).Exists());
    stream->Release();
}

TEST_F(WebStreamTest, AStreamReleasedAfterTheFileSystemsWentFreesItsOpenFiles)
{
    // A finished stream in memory keeps its lock file open for as long as it lives, and shutdown
    // leaves it alone (its bundle may still read it); its request may release it after the file
    // systems are gone. Its files are freed then without their handlers (the leak checker of the
    // sanitizer builds sees them otherwise).
    WebStream* stream = Decode(BuildWebStream(SampleEntries()));
    ASSERT_TRUE(stream->IsFinished());
    ASSERT_EQ(GetLiveWebStreamCount(), 0);
    ShutdownWebStreams();
    ASSERT_NE(stream->GetFileStream(), nullptr);
    DestroyFileSystem();
    stream->Release();
    CreateFileSystem();
}

TEST(CompressedStreamAllocator, OneCachedBlockSharedOneDecoderAtATime)
{
    ReleaseCompressedStreamBlock();
    void* small = CompressedStreamAlloc(&CompressedStreamAllocator, 100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 16, 0u);
    EXPECT_EQ(GetCompressedStreamCachedBlock(), nullptr);

    void* first = CompressedStreamAlloc(&CompressedStreamAllocator, kCompressedStreamBlockSize);
    EXPECT_EQ(first, GetCompressedStreamCachedBlock());
    EXPECT_TRUE(IsCompressedStreamBlockInUse());
    void* second = CompressedStreamAlloc(&CompressedStreamAllocator, kCompressedStreamBlockSize);
    EXPECT_NE(second, first);
    CompressedStreamFree(&CompressedStreamAllocator, second);
    CompressedStreamFree(&CompressedStreamAllocator, first);
    EXPECT_FALSE(IsCompressedStreamBlockInUse());
    EXPECT_EQ(CompressedStreamAlloc(&CompressedStreamAllocator, kCompressedStreamBlockSize), first);

    // Released while held: the holder's free is the one that frees it.
    ReleaseCompressedStreamBlock();
    EXPECT_EQ(GetCompressedStreamCachedBlock(), nullptr);
    CompressedStreamFree(&CompressedStreamAllocator, first);
    void* fresh = CompressedStreamAlloc(&CompressedStreamAllocator, kCompressedStreamBlockSize);
    EXPECT_EQ(fresh, GetCompressedStreamCachedBlock());
    CompressedStreamFree(&CompressedStreamAllocator, fresh);
    CompressedStreamFree(&CompressedStreamAllocator, small);
    CompressedStreamFree(&CompressedStreamAllocator, nullptr);
    ReleaseCompressedStreamBlock();
}

TEST_F(WebStreamTest, EightMegabyteDictionaryUsesTheCachedBlock)
{
    ReleaseCompressedStreamBlock();
    WebStreamOptions options;
    options.dictionarySize = 8u << 20;
    std::string file = BuildWebStream(SampleEntries(), options);
    for (int i = 0; i < 2; ++i)
    {
        WebStream* stream = Decode(file);
        EXPECT_FALSE(stream->HasFailed()) << stream->GetError();
        void* block = GetCompressedStreamCachedBlock();
        EXPECT_NE(block, nullptr);
        EXPECT_FALSE(IsCompressedStreamBlockInUse()); // the finished writer gave it back
        stream->Release();
    }
    ReleaseCompressedStreamBlock();
}
