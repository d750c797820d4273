#pragma once
// Writers of a web-stream payload: they decode it when it is compressed, read its directory and
// write every entry into a file of its own, in a folder of the memory file system ("mem:/") or in a
// temporary folder of the disk cache that is moved to its entry folder when the stream ends well.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebStream/WebStreamFormat.h"

class FileStream
{
public:
    enum Kind
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3,
    };

    FileStream();
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual void Write(const uint8_t* bytes, size_t length) = 0;
    virtual void Finish();
    virtual void Abort() = 0;
    virtual int GetKind() = 0;
    virtual uint64_t GetTotalSize() = 0;
    virtual uint64_t GetProcessedSize() = 0;

    const std::string& GetError() const { return m_Error; }
    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    // The entries with the paths of their written files; read after the writer's thread ended.
    const std::vector<WebStreamDirectoryEntry>& GetEntries() const { return m_Entries; }
    const std::string& GetEntriesFolder() const { return m_EntriesFolder; }

    // The folder for the entries under root ("mem:/"): named after the first entry when that is a
    // bundle file name, else "ZorvoWebStream-n"; empty when none can be made.
    static std::string MakeMemoryCacheFolder(const std::vector<WebStreamDirectoryEntry>& entries, const std::string& root);

protected:
    // One decoded block that starts at blockStart of the decoded payload.
    void OnBlock(const uint8_t* block, size_t length, uint64_t blockStart);
    bool Prepare();
    bool Commit();
    // Disk-cache writers: the download's URL and version name the entry folder.
    void SetDiskCacheTarget(const std::string& cacheKey, uint64_t hashLow, uint64_t hashHigh);
    void BeginCrc();
    void UpdateCrc(const uint8_t* bytes, size_t length);
    bool CheckCrc();
    bool IsAborted() const { return m_Aborted; }

    std::vector<WebStreamDirectoryEntry> m_Entries;
    Mutex m_EntriesMutex;
    std::string m_Error;
    uint32_t m_ExpectedCRC = 0;
    uint32_t m_Crc = 0;
    bool m_Aborted = false;

private:
    void DistributeToEntries(const uint8_t* block, size_t length, uint64_t blockStart);
    void CloseEntryFile();

    bool m_DiskCache = false;
    std::string m_CacheKey;
    uint64_t m_HashLow = 0;
    uint64_t m_HashHigh = 0;
    std::vector<uint8_t> m_DirectoryBuffer;
    bool m_DirectoryRead = false;
    bool m_AcquiredMemoryFileSystem = false;
    std::string m_EntriesFolder;
    std::string m_WritingEntry;
    FileAccessor* m_EntryFile = nullptr;
    FileAccessor* m_LockFile = nullptr;
    uint64_t m_BytesWritten = 0;

private:
    // Frees an open file whose file system is gone, without its (destroyed) handler.
    static void DropFileWithoutHandler(FileAccessor*& file);
};

struct LzmaDecoderState;

// LZMA payloads (the .lzma container: 13 header bytes, then a raw LZMA1 stream).
class CompressedFileStreamMemory : public FileStream
{
public:
    CompressedFileStreamMemory();
    ~CompressedFileStreamMemory() override;
    void Write(const uint8_t* bytes, size_t length) override;
    void Finish() override;
    void Abort() override;
    int GetKind() override { return kCompressedMemory; }
    uint64_t GetTotalSize() override { return m_DecodedSize; }
    uint64_t GetProcessedSize() override { return m_DecodedSoFar; }

    // Largest dictionary a stream header may ask for; a larger one fails the stream.
    static void SetMaxDictionarySize(uint32_t bytes);
    static uint32_t GetMaxDictionarySize();

private:
    bool ReadLzmaHeader(const uint8_t* bytes, size_t length);
    void Decompress(const uint8_t* bytes, size_t length);
    void FreeDecoder();

    LzmaDecoderState* m_Decoder = nullptr;
    bool m_DecoderReady = false;
    // Written by the decoding thread, read by the main thread's progress updates.
    std::atomic<uint64_t> m_DecodedSize{0};
    std::atomic<uint64_t> m_DecodedSoFar{0};
    uint8_t* m_OutputBlock = nullptr;
};

// Raw payloads.
class UncompressedFileStream : public FileStream
{
public:
    UncompressedFileStream();
    ~UncompressedFileStream() override;
    void Write(const uint8_t* bytes, size_t length) override;
    void Abort() override { m_Aborted = true; }
    int GetKind() override { return kUncompressedMemory; }
    uint64_t GetTotalSize() override { return m_ExpectedSize; }
    uint64_t GetProcessedSize() override { return m_ProcessedSize; }
    void SetExpectedSize(uint64_t size) { m_ExpectedSize = size; }

private:
    // Written by the decoding thread, read by the main thread's progress updates.
    std::atomic<uint64_t> m_ExpectedSize{0};
    std::atomic<uint64_t> m_ProcessedSize{0};
    uint8_t* m_WorkBlock = nullptr;
};

class CompressedFileStreamDiskCache : public CompressedFileStreamMemory
{
public:
    CompressedFileStreamDiskCache(const std::string& cacheKey, uint64_t hashLow, uint64_t hashHigh)
    {
        SetDiskCacheTarget(cacheKey, hashLow, hashHigh);
    }
    int GetKind() override { return kCompressedDiskCache; }
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& cacheKey, uint64_t hashLow, uint64_t hashHigh)
    {
        SetDiskCacheTarget(cacheKey, hashLow, hashHigh);
    }
    int GetKind() override { return kUncompressedDiskCache; }
};

constexpr size_t kFileStreamBlockSize = 262144;
