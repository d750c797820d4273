#pragma once
// A downloading web-stream file: the request hands it every new byte; it copies them into pooled
// download buffers and decodes them on its own thread ("WebStreamDecompression") into a FileStream
// writer. Once per frame the main thread counts how many levels of the file are complete.

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/WebStream/WebStreamFormat.h"

class FileStream;

class WebStream
{
public:
    // cacheKey: the URL of a cached request, or null.
    WebStream(const char* cacheKey, uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCRC);
    WebStream(const WebStream&) = delete;
    WebStream& operator=(const WebStream&) = delete;

    void Retain();
    void Release();

    // Main thread: the bytes not handed over yet; finished on the request's last call.
    void Feed(const uint8_t* bytes, uint32_t length, bool finished);
    bool IsDone();
    void Update();
    void WaitUntilProcessed();

    bool HasFailed() const { return m_Failed.load(); }
    std::string GetError();
    bool IsReady() const { return m_Ready; }
    bool IsFinished() const { return m_Finished.load(); }
    int GetLevelsLoaded() const { return m_LevelsLoaded; }
    // Empty for a plain request, and once a cached request fell back to memory.
    std::string GetCacheKey();
    const WebStreamHeader& GetHeader() const { return m_Header; }
    // The writer; read its entries only after WaitUntilProcessed.
    FileStream* GetFileStream() const { return m_FileStream; }
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    int GetReferenceCount();
    int GetAssetBundleID() const { return m_AssetBundleID; }
    void SetAssetBundleID(int instanceID) { m_AssetBundleID = instanceID; }
    // Download buffers held (queued or being decoded).
    int GetBuffersHeld() const { return m_BuffersHeld.load(); }
    // Bytes Feed takes now without waiting for the decoder to hand a buffer back.
    size_t GetFeedRoom() const;

private:
    ~WebStream();
    void Destroy();
    static void* DecompressionThreadMain(void* stream);
    void RunDecompression();
    bool ProcessBuffer(const uint8_t* bytes, size_t length);
    bool CreateFileStream();
    void CheckLength();
    void FinishStream();
    void Fail(const std::string& error);
    uint8_t* AcquireDownloadBuffer();
    void ReturnDownloadBuffer(uint8_t* buffer);

    std::atomic<int32_t> m_BuffersHeld{0};
    std::string m_CacheKey;
    uint64_t m_HashLow = 0;
    uint64_t m_HashHigh = 0;
    int32_t m_LevelsLoaded = 0;
    int32_t m_ReferenceCount = 0;
    int32_t m_AssetBundleID = 0;
    uint32_t m_ExpectedCRC = 0;
    bool m_Ready = false;
    bool m_HeaderSkipped = false;
    std::atomic<bool> m_StopRequested{false};
    std::atomic<bool> m_AllDataReceived{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Failed{false};
    std::atomic<bool> m_ProcessedInline{false};
    bool m_Listed = false;
    bool m_Fed = false; // main thread only
    Mutex m_ErrorMutex;
    std::string m_Error;
    WebStreamHeader m_Header;
    Thread m_Thread;
    FileStream* m_FileStream = nullptr;
    Mutex m_QueueMutex;
    std::list<std::pair<uint32_t, uint8_t*>> m_Queue;

    friend void UpdateAllWebStreams();
    friend void ShutdownWebStreams();
};

// Once per frame: the level bookkeeping of every listed stream.
void UpdateAllWebStreams();
// Engine shutdown (run by its cleanups): every listed stream stops its thread and frees its writer
// with the writer's open files and folder; the list is emptied. A stream released later frees the rest.
void ShutdownWebStreams();
// Number of streams in the live list.
int GetLiveWebStreamCount();

constexpr uint32_t kDownloadBufferSize = 131072;
