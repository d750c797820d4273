#include "Runtime/WebStream/WebStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/InitAndCleanup.h"
#include "Runtime/WebStream/FileStream.h"

namespace
{
constexpr int kMaxBuffersPerStream = 9;
constexpr size_t kMaxPooledBuffers = 4;
constexpr double kWaitStep = 0.05;

// Guards the live list, every stream's reference count and the creation of its writer.
Mutex& GlobalLock()
{
    static Mutex* lock = new Mutex;
    return *lock;
}

std::vector<WebStream*>& LiveStreams()
{
    static std::vector<WebStream*>* list = new std::vector<WebStream*>;
    return *list;
}

// The recycled download buffers ("CacheDownloadBuffer").
struct DownloadBufferPool
{
    Mutex mutex;
    std::vector<uint8_t*> free;
};

DownloadBufferPool& Pool()
{
    static DownloadBufferPool* pool = new DownloadBufferPool;
    return *pool;
}

void FreeDownloadBufferPool(void*)
{
    DownloadBufferPool& pool = Pool();
    Mutex::AutoLock lock(pool.mutex);
    for (uint8_t* buffer : pool.free)
        ZORVO_FREE(kMemWebRequest, buffer);
    pool.free.clear();
}

void* gPoolRegistration = RegisterStaticInitEntry(nullptr, nullptr, FreeDownloadBufferPool, 0);

void Unlist(WebStream* stream)
{
    std::vector<WebStream*>& list = LiveStreams();
    list.erase(std::remove(list.begin(), list.end(), stream), list.end());
}
}

WebStream::WebStream(const char* cacheKey, uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCRC)
    : m_CacheKey(cacheKey != nullptr ? cacheKey : "")
    , m_HashLow(hashLow)
    , m_HashHigh(hashHigh)
    , m_ExpectedCRC(expectedCRC)
{
    m_Thread.SetName("WebStreamDecompression");
    m_Thread.Run(DecompressionThreadMain, this);
    Mutex::AutoLock lock(GlobalLock());
    LiveStreams().push_back(this);
    m_Listed = true;
}

WebStream::~WebStream() = default;

void WebStream::Retain()
{
    Mutex::AutoLock lock(GlobalLock());
    ++m_ReferenceCount;
}

void WebStream::Release()
{
    GlobalLock().Lock();
    if (--m_ReferenceCount > 0)
    {
        GlobalLock().Unlock();
        return;
    }
    if (m_Listed)
    {
        Unlist(this);
        m_Listed = false;
    }
    GlobalLock().Unlock();
    Destroy();
    delete this;
}

int WebStream::GetReferenceCount()
{
    Mutex::AutoLock lock(GlobalLock());
    return m_ReferenceCount;
}

void WebStream::Destroy()
{
    m_StopRequested = true;
    m_Thread.WaitForExit(true);
    delete m_FileStream;
    m_FileStream = nullptr;
    Mutex::AutoLock lock(m_QueueMutex);
    for (auto& queued : m_Queue)
        ReturnDownloadBuffer(queued.second);
    m_Queue.clear();
}

std::string WebStream::GetCacheKey()
{
    Mutex::AutoLock lock(GlobalLock());
    return m_CacheKey;
}

std::string WebStream::GetError()
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_Error;
}

void WebStream::Fail(const std::string& error)
{
    {
        Mutex::AutoLock lock(m_ErrorMutex);
        m_Error = error;
    }
    m_Failed = true;
}

bool WebStream::IsDone()
{
    if (m_Failed.load())
        return true;
    if (m_ExpectedCRC == 0 || m_Finished.load())
        return m_Ready;
    return false;
}

uint8_t* WebStream::AcquireDownloadBuffer()
{
    for (;;)
    {
        if (m_BuffersHeld.fetch_add(1) + 1 <= kMaxBuffersPerStream)
            break;
        m_BuffersHeld.fetch_sub(1);
        if (m_Failed.load())
            return nullptr;
        ThreadSleep(kWaitStep);
    }
    DownloadBufferPool& pool = Pool();
    {
        Mutex::AutoLock lock(pool.mutex);
        if (!pool.free.empty())
        {
            uint8_t* buffer = pool.free.back();
            pool.free.pop_back();
            return buffer;
        }
    }
    return static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemWebRequest, kDownloadBufferSize, 16));
}

void WebStream::ReturnDownloadBuffer(uint8_t* buffer)
{
    m_BuffersHeld.fetch_sub(1);
    DownloadBufferPool& pool = Pool();
    Mutex::AutoLock lock(pool.mutex);
    if (pool.free.size() < kMaxPooledBuffers)
        pool.free.push_back(buffer);
    else
        ZORVO_FREE(kMemWebRequest, buffer);
}

size_t WebStream::GetFeedRoom() const
{
    // One buffer is kept back: the last queued buffer may be only partly filled.
    const int free = kMaxBuffersPerStream - 1 - m_BuffersHeld.load();
    return free > 0 ? size_t(free) * kDownloadBufferSize : 0;
}

void WebStream::Feed(const uint8_t* bytes, uint32_t length, bool finished)
{
    bool firstCall = !m_Fed;
    m_Fed = true;
    // Only the call that made the stream may take the shortcut: later bytes belong after the
    // buffers the thread is decoding.
    if (finished && firstCall)
    {
        WebStreamHeader header;
        if (bytes != nullptr && ParseWebStreamHeader(header, bytes, bytes + length) == kWebStreamHeaderComplete &&
            !header.compressed)
        {
            // The whole raw file came in the call that made the stream: no thread needed.
            m_ProcessedInline = true;
            ProcessBuffer(bytes, length);
            m_AllDataReceived = true;
            CheckLength();
            if (!m_Failed.load())
                FinishStream();
            return;
        }
    }
    while (length != 0)
    {
        uint8_t* buffer = nullptr;
        uint32_t fill = 0;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (!m_Queue.empty() && m_Queue.back().first < kDownloadBufferSize)
            {
                fill = m_Queue.back().first;
                buffer = m_Queue.back().second;
                m_Queue.pop_back();
            }
        }
        if (buffer == nullptr)
        {
            buffer = AcquireDownloadBuffer();
            if (buffer == nullptr)
                break; // the stream failed: the rest is dropped
        }
        uint32_t count = std::min(kDownloadBufferSize - fill, length);
        std::memcpy(buffer + fill, bytes, count);
        bytes += count;
        length -= count;
        Mutex::AutoLock lock(m_QueueMutex);
        m_Queue.emplace_back(fill + count, buffer);
    }
    if (finished)
        m_AllDataReceived = true;
}

void* WebStream::DecompressionThreadMain(void* stream)
{
    static_cast<WebStream*>(stream)->RunDecompression();
    return nullptr;
}

void WebStream::RunDecompression()
{
    while (!m_StopRequested.load())
    {
        bool allReceived = m_AllDataReceived.load();
        m_QueueMutex.Lock();
        if (!m_Queue.empty())
        {
            std::pair<uint32_t, uint8_t*> front = m_Queue.front();
            if (front.first < kDownloadBufferSize && !allReceived)
            {
                m_QueueMutex.Unlock();
                ThreadSleep(kWaitStep);
                continue;
            }
            m_Queue.pop_front();
            m_QueueMutex.Unlock();
            bool processed = ProcessBuffer(front.second, front.first);
            ReturnDownloadBuffer(front.second);
            if (!processed)
                return;
            continue;
        }
        m_QueueMutex.Unlock();
        if (allReceived)
        {
            if (!m_ProcessedInline.load())
            {
                CheckLength();
                if (!m_Failed.load())
                    FinishStream();
            }
            return;
        }
        ThreadSleep(kWaitStep);
    }
    Mutex::AutoLock lock(GlobalLock());
    if (m_FileStream != nullptr)
        m_FileStream->Abort();
}

bool WebStream::ProcessBuffer(const uint8_t* bytes, size_t length)
{
    if (!m_HeaderSkipped)
    {
        if (ParseWebStreamHeader(m_Header, bytes, bytes + length) != kWebStreamHeaderComplete)
        {
            Fail(kWebStreamCantParseHeader);
            m_StopRequested = true;
            return false;
        }
        m_HeaderSkipped = true;
        bytes += m_Header.headerSize;
        length -= m_Header.headerSize;
    }
    bool createdNow = false;
    if (m_FileStream == nullptr)
    {
        CreateFileStream();
        createdNow = true;
    }
    m_FileStream->Write(bytes, length);
    if (!m_FileStream->GetError().empty() && createdNow && !m_CacheKey.empty())
    {
        // A cache that cannot take the download costs only the caching: decode into memory.
        m_FileStream->Abort();
        {
            Mutex::AutoLock lock(GlobalLock());
            delete m_FileStream;
            m_FileStream = nullptr;
            m_CacheKey.clear();
        }
        CreateFileStream();
        m_FileStream->Write(bytes, length);
    }
    if (!m_FileStream->GetError().empty())
    {
        Fail(m_FileStream->GetError());
        m_FileStream->Abort();
        return false;
    }
    return true;
}

bool WebStream::CreateFileStream()
{
    Mutex::AutoLock lock(GlobalLock());
    bool cached = !m_CacheKey.empty();
    if (m_Header.compressed)
    {
        if (cached)
            m_FileStream = new CompressedFileStreamDiskCache(m_CacheKey, m_HashLow, m_HashHigh);
        else
            m_FileStream = new CompressedFileStreamMemory;
    }
    else
    {
        UncompressedFileStream* raw = cached ? new UncompressedFileStreamDiskCache(m_CacheKey, m_HashLow, m_HashHigh)
                                             : new UncompressedFileStream;
        // A version-1 header has no file size: the expected size is then 0, never a wrapped value
        // (which would ask the disk cache to make room for almost 4 GiB).
        raw->SetExpectedSize(m_Header.completeFileSize > m_Header.headerSize
                                 ? m_Header.completeFileSize - m_Header.headerSize
                                 : 0);
        m_FileStream = raw;
    }
    m_FileStream->SetExpectedCRC(m_ExpectedCRC);
    return true;
}

void WebStream::CheckLength()
{
    if (m_Failed.load())
        return;
    if (m_FileStream == nullptr || m_FileStream->GetProcessedSize() != m_FileStream->GetTotalSize())
    {
        Fail(kWebStreamBadFileLength);
        m_Finished = true;
        if (m_FileStream != nullptr)
            m_FileStream->Abort();
    }
}

void WebStream::FinishStream()
{
    m_FileStream->Finish();
    if (!m_FileStream->GetError().empty())
        Fail(m_FileStream->GetError());
    m_Finished = true;
}

void WebStream::Update()
{
    Mutex::AutoLock lock(GlobalLock());
    if (m_Failed.load() || m_FileStream == nullptr)
        return;
    int32_t levels = static_cast<int32_t>(m_Header.levels.size());
    uint64_t processed = m_FileStream->GetProcessedSize();
    int32_t loaded = m_LevelsLoaded;
    while (loaded < levels && m_Header.levels[loaded].end <= processed)
        ++loaded;
    int kind = m_FileStream->GetKind();
    if (kind == FileStream::kCompressedMemory || kind == FileStream::kUncompressedMemory || m_Finished.load())
        m_LevelsLoaded = loaded;
    m_Ready = m_LevelsLoaded >= static_cast<int32_t>(m_Header.levelsNeeded);
    if (m_LevelsLoaded == levels && m_Listed)
    {
        Unlist(this);
        m_Listed = false;
    }
}

void WebStream::WaitUntilProcessed()
{
    m_Thread.WaitForExit(false);
    Update();
}

void UpdateAllWebStreams()
{
    Mutex::AutoLock lock(GlobalLock());
    std::vector<WebStream*> streams = LiveStreams();
    for (WebStream* stream : streams)
        stream->Update();
}

void ShutdownWebStreams()
{
    std::vector<WebStream*> streams;
    {
        Mutex::AutoLock lock(GlobalLock());
        streams.swap(LiveStreams());
        for (WebStream* stream : streams)
        {
            stream->m_StopRequested = true;
            stream->m_Listed = false;
        }
    }
    // Joined outside the lock: a stopping thread takes it to abort its writer.
    for (WebStream* stream : streams)
        stream->m_Thread.WaitForExit(true);
    // The writers go now, while the file systems their open files and folders belong to are still
    // there: a request that releases its stream later (or never) would otherwise free the writer
    // after them, leaving its open files behind.
    for (WebStream* stream : streams)
    {
        FileStream* writer = nullptr;
        {
            Mutex::AutoLock lock(GlobalLock());
            std::swap(writer, stream->m_FileStream);
        }
        delete writer;
        Mutex::AutoLock lock(stream->m_QueueMutex);
        for (auto& queued : stream->m_Queue)
            stream->ReturnDownloadBuffer(queued.second);
        stream->m_Queue.clear();
    }
}

int GetLiveWebStreamCount()
{
    Mutex::AutoLock lock(GlobalLock());
    return static_cast<int>(LiveStreams().size());
}

namespace
{
// Engine shutdown stops the listed streams and frees their writers before the file systems go;
// ordered after the download-buffer pool so that it runs first and the queued buffers it hands back
// are freed with the pool.
void ShutdownWebStreamsAtEngineShutdown(void*)
{
    ShutdownWebStreams();
}

void* gShutdownRegistration = RegisterStaticInitEntry(nullptr, nullptr, ShutdownWebStreamsAtEngineShutdown, 1);
}
