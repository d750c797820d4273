#include "Runtime/Serialization/AsyncReadManager.h"

#include <pthread.h>

#include <thread>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"

class AsyncReadManager
{
public:
    AsyncReadManager();
    ~AsyncReadManager();

    void Request(AsyncReadCommand& command);
    void WaitDone(AsyncReadCommand& command);
    int GetOpenCount() const { return m_OpenCount.load(); }

private:
    struct CacheSlot
    {
        EngineFile file;
        std::string path;
        int32_t stamp = 0;
    };

    void Run();
    void Complete(AsyncReadCommand& command, int32_t status);
    EngineFile* OpenCached(const std::string& path);
    void CloseCached(const std::string& path);
    void CloseAll();

    dynamic_array<AsyncReadCommand*> m_Queue;
    Mutex m_Mutex;
    std::counting_semaphore<> m_Wake{0};
    std::atomic<bool> m_Quit{false};
    CacheSlot m_Cache[5];
    int32_t m_UseCounter = 0;
    std::atomic<int> m_OpenCount{0};
    std::thread m_Thread;
};

namespace
{
AsyncReadManager* gManager = nullptr;
Mutex gManagerMutex;
} // namespace

AsyncReadManager::AsyncReadManager() : m_Queue(kMemDynamicArray)
{
    m_Queue.reserve(16);
    m_Thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "AsyncReadManager");
        Run();
    });
}

AsyncReadManager::~AsyncReadManager()
{
    m_Quit.store(true, std::memory_order_seq_cst);
    m_Wake.release();
    m_Thread.join();
    CloseAll();
}

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        command.status.store(kAsyncReadInProgress);
        m_Queue.push_back(&command);
    }
    m_Wake.release();
}

void AsyncReadManager::WaitDone(AsyncReadCommand& command)
{
    if (command.status.load() != kAsyncReadInProgress)
        return;
    m_Mutex.Lock();
    if (command.status.load() == kAsyncReadInProgress)
    {
        command.waiting = true;
        m_Mutex.Unlock();
        command.completed.acquire();
        command.waiting = false;
        return;
    }
    m_Mutex.Unlock();
}

void AsyncReadManager::Complete(AsyncReadCommand& command, int32_t status)
{
    Mutex::AutoLock lock(m_Mutex);
    // Once the status is stored, a caller that was not waiting may return and end the command's
    // life: nothing of it is read after the store.
    const bool waiting = command.waiting;
    command.status.store(status);
    if (waiting)
        command.completed.release();
}

void AsyncReadManager::Run()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(16);
    while (true)
    {
        m_Wake.acquire();
        if (m_Quit.load(std::memory_order_seq_cst))
            break;
        {
            Mutex::AutoLock lock(m_Mutex);
            batch.assign(m_Queue.begin(), m_Queue.end());
            m_Queue.clear();
        }
        for (AsyncReadCommand* command : batch)
        {
            switch (command->kind)
            {
                case kAsyncReadKindCloseAllFiles:
                    CloseAll();
                    Complete(*command, kAsyncReadDone);
                    break;
                case kAsyncReadKindCloseFile:
                    CloseCached(command->path);
                    Complete(*command, kAsyncReadDone);
                    break;
                case kAsyncReadKindRead:
                {
                    EngineFile* file = OpenCached(command->path);
                    if (file == nullptr)
                    {
                        Complete(*command, kAsyncReadFailed);
                        break;
                    }
                    uint64_t read = file->ReadAt(command->offset, command->buffer, command->size);
                    Complete(*command, int32_t(read) == int32_t(command->size) && read == command->size ? kAsyncReadDone : kAsyncReadFailed);
                    break;
                }
                default:
                    Complete(*command, kAsyncReadFailed);
                    break;
            }
        }
        batch.clear();
    }
}

EngineFile* AsyncReadManager::OpenCached(const std::string& path)
{
    ++m_UseCounter;
    for (CacheSlot& slot : m_Cache)
    {
        if (!slot.path.empty() && slot.path == path)
        {
            slot.stamp = m_UseCounter;
            return &slot.file;
        }
    }
    CacheSlot* oldest = &m_Cache[0];
    for (CacheSlot& slot : m_Cache)
        if (slot.stamp < oldest->stamp)
            oldest = &slot;
    if (oldest->file.IsOpen())
        oldest->file.Close();
    if (oldest->file.OpenPath(path, kFileOpenRead, 0))
    {
        ++m_OpenCount;
        oldest->stamp = m_UseCounter;
        oldest->path = path;
        return &oldest->file;
    }
    LogMessage(FormatString("Could not open file %s for read", path.c_str()).c_str(), 0, __FILE__, __LINE__, kModeError, 0);
    oldest->stamp = 0;
    oldest->path.clear();
    return nullptr;
}

void AsyncReadManager::CloseCached(const std::string& path)
{
    for (CacheSlot& slot : m_Cache)
    {
        if (!slot.path.empty() && slot.path == path)
        {
            if (slot.file.IsOpen())
                slot.file.Close();
            slot.path.clear();
            slot.stamp = 0;
        }
    }
}

void AsyncReadManager::CloseAll()
{
    for (CacheSlot& slot : m_Cache)
    {
        if (slot.file.IsOpen())
            slot.file.Close();
        slot.path.clear();
        slot.stamp = 0;
    }
}

void CreateAsyncReadManager()
{
    Mutex::AutoLock lock(gManagerMutex);
    if (gManager == nullptr)
        gManager = new AsyncReadManager();
}

void DestroyAsyncReadManager()
{
    Mutex::AutoLock lock(gManagerMutex);
    delete gManager;
    gManager = nullptr;
}

AsyncReadManager* GetAsyncReadManager()
{
    Mutex::AutoLock lock(gManagerMutex);
    if (gManager == nullptr)
        gManager = new AsyncReadManager();
    return gManager;
}

void AsyncReadRequest(AsyncReadCommand& command) { GetAsyncReadManager()->Request(command); }

void AsyncReadWaitDone(AsyncReadCommand& command)
{
    if (command.status.load() != kAsyncReadInProgress)
        return;
    GetAsyncReadManager()->WaitDone(command);
}

void AsyncReadCloseCachedFile(const std::string& path)
{
    AsyncReadCommand command;
    command.kind = kAsyncReadKindCloseFile;
    command.path = path;
    AsyncReadRequest(command);
    AsyncReadWaitDone(command);
}

int GetAsyncReadOpenCount() { return gManager != nullptr ? gManager->GetOpenCount() : 0; }
