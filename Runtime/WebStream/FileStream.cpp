#include "Runtime/WebStream/FileStream.h"

#include <lzma.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/CompressedStreamAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/WebStream/DiskCache.h"
#include "Runtime/Player/CachePaths.h"

struct LzmaDecoderState
{
    lzma_stream stream = LZMA_STREAM_INIT;
};

namespace
{
// 64 MiB: eight times the usual dictionary; a header naming more is taken as damaged.
std::atomic<uint32_t> gMaxDictionarySize{64u << 20};

void* LzmaAlloc(void*, size_t count, size_t size)
{
    return CompressedStreamAlloc(&CompressedStreamAllocator, static_cast<uint64_t>(count) * size);
}

void LzmaFree(void*, void* pointer)
{
    CompressedStreamFree(&CompressedStreamAllocator, pointer);
}

const lzma_allocator kLzmaAllocator = {LzmaAlloc, LzmaFree, nullptr};

bool PathExists(const std::string& path)
{
    FileSystemEntry entry(path);
    return entry.Exists();
}

bool CreateFolder(const std::string& path)
{
    FileSystemEntry entry(path);
    return entry.CreateDirectory() && entry.IsDirectoryCreated();
}
}

FileStream::FileStream() = default;

FileStream::~FileStream()
{
    if (!m_EntriesFolder.empty() && GetFileSystemPointer() != nullptr)
    {
        CloseEntryFile();
        if (m_LockFile != nullptr)
        {
            m_LockFile->Close();
            delete m_LockFile;
            m_LockFile = nullptr;
        }
        GetFileSystem().Delete(m_EntriesFolder.c_str(), true);
    }
    if (m_AcquiredMemoryFileSystem && GetFileSystemPointer() != nullptr)
        GetFileSystem().ReleaseMemoryFileSystem();
    // A stream released after the file systems went (a request its owner frees at the very end)
    // still frees its open files; their handlers went with the file systems, so they are not asked.
    DropFileWithoutHandler(m_EntryFile);
    DropFileWithoutHandler(m_LockFile);
}

void FileStream::DropFileWithoutHandler(FileAccessor*& file)
{
    if (file == nullptr)
        return;
    file->Entry().m_Handler = nullptr;
    file->Entry().m_AccessorHandler = nullptr;
    file->Entry().m_Handle = nullptr;
    delete file;
    file = nullptr;
}

void FileStream::Finish()
{
    if (m_Aborted || !m_Error.empty())
        return;
    if (CheckCrc())
        Commit();
}

std::string FileStream::MakeMemoryCacheFolder(const std::vector<WebStreamDirectoryEntry>& entries, const std::string& root)
{
    if (!entries.empty())
    {
        std::string component = GetLastPathNameComponent(entries.front().name);
        if (component.find("CAB-") != std::string::npos || component.find("BuildPlayer-") != std::string::npos ||
            component.find("CustomAssetBundle-") != std::string::npos)
        {
            std::string candidate = root + component;
            if (!PathExists(candidate) && CreateFolder(candidate))
                return candidate;
        }
    }
    for (int n = 1; n <= 9999; ++n)
    {
        std::string candidate = AppendPathName(root, "ZorvoWebStream-" + std::to_string(n));
        if (!PathExists(candidate) && CreateFolder(candidate))
            return candidate;
    }
    return std::string();
}

void FileStream::SetDiskCacheTarget(const std::string& cacheKey, uint64_t hashLow, uint64_t hashHigh)
{
    m_DiskCache = true;
    m_CacheKey = cacheKey;
    m_HashLow = hashLow;
    m_HashHigh = hashHigh;
}

bool FileStream::Prepare()
{
    if (!m_DiskCache)
    {
        GetFileSystem().AcquireMemoryFileSystem();
        m_AcquiredMemoryFileSystem = true;
        m_EntriesFolder = MakeMemoryCacheFolder(m_Entries, "mem:/");
        if (m_EntriesFolder.empty())
        {
            m_Error = "Couldn't create cache directory!";
            return false;
        }
        return true;
    }
    // Without a library folder there is no cache root: nothing is written relative to the
    // working folder.
    if (GetCacheFolder().empty())
    {
        m_Error = "Couldn't create cache directory!";
        return false;
    }
    DiskCache* cache = DiskCacheManager::Get().GetCurrentCache();
    std::string finalPath = cache->EntryPath(CacheEntryName(*cache, m_CacheKey, m_HashLow, m_HashHigh), false);
    if (EngineDirectoryExists(finalPath) && !DeletePathRecursive(finalPath))
    {
        m_Error = "Couldn't remove existing cached file.";
        return false;
    }
    m_EntriesFolder = NewCacheTempFolder();
    if (m_EntriesFolder.empty())
    {
        m_Error = "Couldn't create cache directory!";
        return false;
    }
    uint64_t total = GetTotalSize();
    uint64_t used = cache->GetUsedBytes();
    uint64_t room = cache->GetLimitBytes() > used ? cache->GetLimitBytes() - used : 0;
    if (total > room && !cache->FreeSpace(total))
    {
        m_Error = "Not enough space in cache to write file.";
        return false;
    }
    return true;
}

bool FileStream::Commit()
{
    if (!m_DiskCache)
        return true;
    DiskCache* cache = DiskCacheManager::Get().GetCurrentCache();
    cache->EntryPath("", true);
    std::vector<std::string> names;
    for (const WebStreamDirectoryEntry& entry : m_Entries)
        names.push_back(entry.name);
    size_t infoBytes = WriteEntryInfo(m_EntriesFolder, names);
    if (infoBytes == 0)
    {
        m_Error = "Couldn't write cache header file.";
        return false;
    }
    m_BytesWritten += infoBytes;
    if (m_LockFile != nullptr)
    {
        m_LockFile->Close();
        delete m_LockFile;
        m_LockFile = nullptr;
    }
    GetFileSystem().Delete(AppendPathName(m_EntriesFolder, "__lock").c_str(), false);
    std::string finalPath = cache->EntryPath(CacheEntryName(*cache, m_CacheKey, m_HashLow, m_HashHigh), false);
    if (!MoveFileIntoCache(m_EntriesFolder, finalPath))
    {
        m_Error = "Couldn't move cache data into place.";
        return false;
    }
    // The files now live in the entry folder: readers get their paths there.
    for (WebStreamDirectoryEntry& entry : m_Entries)
    {
        if (entry.path.empty())
            continue;
        entry.path = finalPath + "/" + entry.name;
        SetFileFlags(entry.path, 10, 10);
    }
    ConsolePrintf("%s cached to %s\n", m_CacheKey.c_str(), finalPath.c_str());
    cache->AddEntry(finalPath, m_BytesWritten);
    return true;
}

void FileStream::BeginCrc()
{
    if (m_ExpectedCRC != 0)
        m_Crc = Crc32Begin();
}

void FileStream::UpdateCrc(const uint8_t* bytes, size_t length)
{
    if (m_ExpectedCRC != 0)
        m_Crc = Crc32Update(m_Crc, bytes, length);
}

bool FileStream::CheckCrc()
{
    if (m_ExpectedCRC == 0)
        return true;
    uint32_t computed = Crc32Finish(m_Crc);
    if (computed == m_ExpectedCRC)
        return true;
    m_Error = FormatString(kWebStreamCrcMismatch, m_ExpectedCRC, computed);
    return false;
}

void FileStream::OnBlock(const uint8_t* block, size_t length, uint64_t blockStart)
{
    if (!m_DirectoryRead)
    {
        m_DirectoryBuffer.insert(m_DirectoryBuffer.end(), block, block + length);
        int result;
        {
            Mutex::AutoLock lock(m_EntriesMutex);
            result = ReadWebStreamDirectory(m_DirectoryBuffer.data(), m_DirectoryBuffer.size(), GetTotalSize(), m_Entries);
        }
        if (result == kDirectoryNeedsMoreData)
            return;
        if (result == kDirectoryInvalid)
        {
            if (m_Error.empty())
                m_Error = kWebStreamCantReadDirectory;
            return;
        }
        m_DirectoryRead = true;
        std::vector<uint8_t>().swap(m_DirectoryBuffer);
        if (!Prepare())
            return;
        FileSystemEntry(m_EntriesFolder).SetFlags(3, 3);
        m_LockFile = new FileAccessor;
        FileSystemEntry lockEntry(AppendPathName(m_EntriesFolder, "__lock"));
        m_LockFile->Open(lockEntry, kFileOpenWrite, 0);
        BeginCrc();
    }
    DistributeToEntries(block, length, blockStart);
}

void FileStream::CloseEntryFile()
{
    if (m_EntryFile != nullptr)
    {
        m_EntryFile->Close();
        delete m_EntryFile;
        m_EntryFile = nullptr;
    }
    m_WritingEntry.clear();
}

void FileStream::DistributeToEntries(const uint8_t* block, size_t length, uint64_t blockStart)
{
    uint64_t blockEnd = blockStart + length;
    for (WebStreamDirectoryEntry& entry : m_Entries)
    {
        if (blockEnd < entry.start || blockStart >= entry.end || !entry.path.empty())
        {
            // An empty entry at the block's start is complete as soon as its offset is reached.
            if (!(entry.start == entry.end && entry.path.empty() && blockStart <= entry.start && entry.start <= blockEnd))
                continue;
        }
        std::string path = m_EntriesFolder + "/" + entry.name;
        if (m_EntryFile == nullptr)
        {
            GetFileSystem().CreateDirectoryRecursive(DeleteLastPathNameComponent(path).c_str());
            FileAccessor* file = new FileAccessor;
            if (!file->Open(FileSystemEntry(path), kFileOpenWrite, 0))
            {
                delete file;
                m_Error = "Couldn't open the cache file!";
                continue;
            }
            m_EntryFile = file;
            m_WritingEntry = entry.name;
        }
        else if (m_WritingEntry != entry.name)
            continue;

        uint64_t size = entry.end - entry.start;
        uint64_t offsetInEntry = blockStart > entry.start ? blockStart - entry.start : 0;
        uint64_t offsetInBlock = entry.start > blockStart ? entry.start - blockStart : 0;
        uint64_t count = std::min(size - offsetInEntry, static_cast<uint64_t>(length) - offsetInBlock);
        if (count != 0)
        {
            uint64_t written = 0;
            if (!m_EntryFile->WriteAt(offsetInEntry, count, block + offsetInBlock, &written) || written != count)
            {
                m_Error = "Couldn't write to the cache file!";
                continue;
            }
            m_BytesWritten += count;
            UpdateCrc(block + offsetInBlock, static_cast<size_t>(count));
        }
        if (offsetInEntry + count == size)
        {
            CloseEntryFile();
            entry.path = path;
        }
    }
}

// ---------------------------------------------------------------------------------------------

void CompressedFileStreamMemory::SetMaxDictionarySize(uint32_t bytes)
{
    gMaxDictionarySize.store(bytes);
}

uint32_t CompressedFileStreamMemory::GetMaxDictionarySize()
{
    return gMaxDictionarySize.load();
}

CompressedFileStreamMemory::CompressedFileStreamMemory()
{
    m_Decoder = new LzmaDecoderState;
}

CompressedFileStreamMemory::~CompressedFileStreamMemory()
{
    FreeDecoder();
    delete m_Decoder;
}

void CompressedFileStreamMemory::FreeDecoder()
{
    if (m_DecoderReady)
    {
        lzma_end(&m_Decoder->stream);
        m_DecoderReady = false;
    }
    if (m_OutputBlock != nullptr)
    {
        ZORVO_FREE(kMemFile, m_OutputBlock);
        m_OutputBlock = nullptr;
    }
}

void CompressedFileStreamMemory::Abort()
{
    m_Aborted = true;
    FreeDecoder();
}

bool CompressedFileStreamMemory::ReadLzmaHeader(const uint8_t* bytes, size_t length)
{
    if (length < 13)
    {
        m_Error = FormatString(kWebStreamHeaderTooShort, static_cast<int>(length), 13);
        return false;
    }
    uint32_t dictionary = bytes[1] | (uint32_t(bytes[2]) << 8) | (uint32_t(bytes[3]) << 16) | (uint32_t(bytes[4]) << 24);
    lzma_options_lzma options;
    std::memset(&options, 0, sizeof(options));
    lzma_ret result = LZMA_OK;
    uint32_t d = bytes[0];
    if (d >= 9 * 5 * 5)
        result = LZMA_OPTIONS_ERROR;
    else
    {
        options.lc = d % 9;
        d /= 9;
        options.lp = d % 5;
        options.pb = d / 5;
        options.dict_size = std::max<uint32_t>(dictionary, 4096);
        // A dictionary beyond the limit would let a header claim gigabytes of memory.
        if (options.dict_size > gMaxDictionarySize.load())
            result = LZMA_MEMLIMIT_ERROR;
    }
    m_DecodedSize = bytes[5] | (uint64_t(bytes[6]) << 8) | (uint64_t(bytes[7]) << 16) | (uint64_t(bytes[8]) << 24);
    if (result == LZMA_OK)
    {
        options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        lzma_set_ext_size(options, m_DecodedSize);
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        m_Decoder->stream.allocator = &kLzmaAllocator;
        result = lzma_raw_decoder(&m_Decoder->stream, filters);
    }
    if (result != LZMA_OK)
    {
        m_Error = FormatString(kWebStreamBadLzmaHeader, static_cast<int>(result), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]);
        return false;
    }
    m_OutputBlock = static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemFile, kFileStreamBlockSize, 16));
    m_DecoderReady = true;
    return true;
}

void CompressedFileStreamMemory::Write(const uint8_t* bytes, size_t length)
{
    if (m_Aborted || !m_Error.empty())
        return;
    if (!m_DecoderReady)
    {
        if (m_DecodedSoFar != 0 || !ReadLzmaHeader(bytes, length))
            return;
        bytes += 13;
        length -= 13;
    }
    Decompress(bytes, length);
}

void CompressedFileStreamMemory::Decompress(const uint8_t* bytes, size_t length)
{
    m_Decoder->stream.next_in = bytes;
    m_Decoder->stream.avail_in = length;
    for (;;)
    {
        size_t room = kFileStreamBlockSize;
        if (m_DecodedSoFar + kFileStreamBlockSize > m_DecodedSize)
            room = static_cast<size_t>(m_DecodedSize - m_DecodedSoFar);
        if (room == 0)
            break;
        m_Decoder->stream.next_out = m_OutputBlock;
        m_Decoder->stream.avail_out = room;
        lzma_ret result = lzma_code(&m_Decoder->stream, LZMA_RUN);
        if (result != LZMA_OK && result != LZMA_STREAM_END)
        {
            m_Error = kWebStreamDecompressFailure;
            return;
        }
        size_t produced = room - m_Decoder->stream.avail_out;
        if (produced == 0)
            break;
        OnBlock(m_OutputBlock, produced, m_DecodedSoFar);
        m_DecodedSoFar += produced;
        if (result == LZMA_STREAM_END || (m_Decoder->stream.avail_in == 0 && produced < room))
            break;
    }
}

void CompressedFileStreamMemory::Finish()
{
    FileStream::Finish();
    if (m_Error.empty() && !m_Aborted)
        FreeDecoder();
}

// ---------------------------------------------------------------------------------------------

UncompressedFileStream::UncompressedFileStream() = default;

UncompressedFileStream::~UncompressedFileStream()
{
    if (m_WorkBlock != nullptr)
        ZORVO_FREE(kMemFile, m_WorkBlock);
}

void UncompressedFileStream::Write(const uint8_t* bytes, size_t length)
{
    if (m_Aborted)
        return;
    if (m_WorkBlock == nullptr)
        m_WorkBlock = static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemFile, kFileStreamBlockSize, 16));
    if (m_ProcessedSize > m_ExpectedSize)
    {
        ErrorString(FormatString("Processing more than expected, %d < %d", static_cast<int>(m_ProcessedSize),
                           static_cast<int>(m_ExpectedSize)));
        return;
    }
    while (length != 0)
    {
        size_t piece = std::min(length, kFileStreamBlockSize);
        std::memcpy(m_WorkBlock, bytes, piece);
        OnBlock(m_WorkBlock, piece, m_ProcessedSize);
        m_ProcessedSize += piece;
        bytes += piece;
        length -= piece;
    }
}
