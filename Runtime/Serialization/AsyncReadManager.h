#pragma once
// One engine-wide worker thread, "AsyncReadManager", reads byte ranges of files for other threads and
// keeps up to five files open between reads.
#include <atomic>
#include <cstdint>
#include <semaphore>
#include <string>

enum AsyncReadStatus : int32_t
{
    kAsyncReadDone = 0,
    kAsyncReadInProgress = 1,
    kAsyncReadFailed = 2,
    kAsyncReadNotQueued = 3,
};

enum AsyncReadKind : int32_t
{
    kAsyncReadKindRead = 0,
    kAsyncReadKindCloseFile = 1,
    kAsyncReadKindCloseAllFiles = 2,
};

// One request; the requester keeps it alive until it is complete.
struct AsyncReadCommand
{
    std::string path;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    std::atomic<int32_t> status{kAsyncReadNotQueued};
    int32_t kind = kAsyncReadKindRead;
    bool waiting = false;
    std::binary_semaphore completed{0};
};

class AsyncReadManager;

// Creation at engine start-up and destruction with the persistent manager. A request made while no
// manager exists creates it.
void CreateAsyncReadManager();
void DestroyAsyncReadManager();
AsyncReadManager* GetAsyncReadManager();

void AsyncReadRequest(AsyncReadCommand& command);
// Returns at once unless the command is queued or in progress.
void AsyncReadWaitDone(AsyncReadCommand& command);
// Closes the cached handle of a path (queued on a command of its own and waited for).
void AsyncReadCloseCachedFile(const std::string& path);
// Number of files the worker has opened so far (for tests of the open-file cache).
int GetAsyncReadOpenCount();
