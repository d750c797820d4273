#include "Runtime/Player/PreloadManager.h"

#include <chrono>
#include <mutex>
#include <pthread.h>
#include <semaphore>
#include <thread>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/Object.h"

namespace
{
PreloadManager* gPreloadManager = nullptr;

constexpr size_t kPreloadThreadStackSize = 0x20000;     // 128 KiB, as the loaders were sized for
constexpr size_t kPreloadThreadTempAllocatorSize = 0x40000; // 256 KiB
constexpr int kBudgetUnlimited = 2147483647;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}

// ---- AsyncOperation ------------------------------------------------------------------------------

void AsyncOperation::Release()
{
    if (m_ReferenceCount.fetch_sub(1) == 1)
        delete this;
}

void AsyncOperation::SetCompletionCallback(AsyncOperationCallback callback, void* userData)
{
    m_Completion = callback;
    m_CompletionData = userData;
}

void AsyncOperation::SetCancelCallback(AsyncOperationCallback callback, void* userData)
{
    m_Cancel = callback;
    m_CancelData = userData;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (m_Completion != nullptr)
        m_Completion(*this, m_CompletionData);
}

void AsyncOperation::SetCoroutineCallback(AsyncCoroutineCallback callback, Object* behaviour, void* userData,
                                          AsyncCoroutineCleanup cleanup)
{
    m_CoroutineCallback = callback;
    m_CoroutineBehaviour = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    m_CoroutineData = userData;
    m_CoroutineCleanup = cleanup;
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    AsyncCoroutineCallback callback = m_CoroutineCallback;
    AsyncCoroutineCleanup cleanup = m_CoroutineCleanup;
    void* data = m_CoroutineData;
    const int behaviourID = m_CoroutineBehaviour;
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    if (Object* behaviour = DerefInstanceID(behaviourID))
        callback(behaviour, data);
    if (cleanup != nullptr)
        cleanup(data);
}

void AsyncOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    AsyncCoroutineCleanup cleanup = m_CoroutineCleanup;
    void* data = m_CoroutineData;
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    if (cleanup != nullptr)
        cleanup(data);
}

void AsyncOperation::InvokeCancelCallback()
{
    if (m_Cancel != nullptr)
        m_Cancel(*this, m_CancelData);
}

// ---- PreloadManager ------------------------------------------------------------------------------

struct PreloadManager::Impl
{
    std::mutex mutex;
    std::counting_semaphore<> workQueued{0};
    std::counting_semaphore<> integrated{0};
    std::vector<PreloadManagerOperation*> queue;
    std::vector<PreloadManagerOperation*> performed;
    pthread_t thread{};
    bool threadCreated = false;
};

PreloadManager::PreloadManager() : m_Impl(new Impl()) {}

PreloadManager::~PreloadManager()
{
    Stop();
    delete m_Impl;
}

int PreloadManager::IntegrationBudgetMs(int priority)
{
    static const int kBudgets[] = {2, 4, 10, 4, 50};
    return priority >= 0 && priority <= 4 ? kBudgets[priority] : 4;
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        operation->Retain();
        m_Impl->queue.push_back(operation);
    }
    m_Impl->workQueued.release();
}

bool PreloadManager::AnyMustCompleteNextFrame()
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    bool any = false;
    for (PreloadManagerOperation* operation : m_Impl->queue)
        any = operation->MustCompleteNextFrame() || any;
    for (PreloadManagerOperation* operation : m_Impl->performed)
        any = operation->MustCompleteNextFrame() || any;
    return any;
}

bool PreloadManager::IsLoadingOrQueued()
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return !m_Impl->queue.empty() || !m_Impl->performed.empty();
}

void PreloadManager::StartThread()
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kPreloadThreadStackSize);
    m_QuitRequested.store(false);
    // The scripting runtime's domain, when the runtime is running.
    m_AttachToScripting = System::RuntimeIsInitialized();
    m_ThreadRunning.store(true);
    auto entry = [](void* self) -> void* {
        static_cast<PreloadManager*>(self)->ThreadBody();
        return nullptr;
    };
    if (pthread_create(&m_Impl->thread, &attributes, entry, this) != 0)
    {
        // No thread: operations stay queued; the next step tries again.
        m_ThreadRunning.store(false);
        pthread_attr_destroy(&attributes);
        return;
    }
    pthread_attr_destroy(&attributes);
    pthread_setname_np(m_Impl->thread, "ZorvoPreload");
    m_Impl->threadCreated = true;
}

void PreloadManager::ThreadBody()
{
    GetMemoryManager().ThreadInitialize(kPreloadThreadTempAllocatorSize);
    // Loads create script instances: the thread joins the scripting runtime while it runs.
    const bool attached = m_AttachToScripting && ScriptingThreadAttachCounted() != 0;
    for (;;)
    {
        m_Impl->workQueued.acquire();
        GetGlobalCallbacks()[kCallbackLoadingThreadWake].Invoke();
        if (m_QuitRequested.load(std::memory_order_acquire))
            break;
        ProcessOneOperation();
        GetMemoryManager().ThreadFrameMaintenance();
    }
    if (attached)
        ScriptingThreadDetachCounted();
    GetMemoryManager().ThreadCleanup();
    m_ThreadRunning.store(false, std::memory_order_release);
}

void PreloadManager::ProcessOneOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        if (m_Impl->queue.empty())
            return;
        size_t best = 0;
        for (size_t i = 1; i < m_Impl->queue.size(); ++i)
        {
            if (m_Impl->queue[i]->GetPriority() > m_Impl->queue[best]->GetPriority())
                best = i;
        }
        operation = m_Impl->queue[best];
        m_Impl->queue.erase(m_Impl->queue.begin() + std::ptrdiff_t(best));
        m_Impl->performed.push_back(operation);
    }
    operation->Perform();
    bool withoutWaiting = operation->CanPerformWithoutWaiting();
    operation->SetState(PreloadManagerOperation::kPerformed);
    if (!withoutWaiting)
        m_Impl->integrated.acquire();
}

bool PreloadManager::UpdatePreloadingSingleStep(int flags, int budgetMs)
{
    if (!m_ThreadRunning.load() && (flags & kPreloadDontStartThread) == 0)
    {
        bool queued;
        {
            std::lock_guard<std::mutex> lock(m_Impl->mutex);
            queued = !m_Impl->queue.empty();
        }
        if (queued)
        {
            if (m_Impl->threadCreated)
            {
                pthread_join(m_Impl->thread, nullptr);
                m_Impl->threadCreated = false;
            }
            StartThread();
        }
    }

    // Procedural materials of a load go on generating while the frame loop waits for the load.
    if (SubstanceSystem* substances = GetSubstanceSystem(); substances != nullptr && substances->IsBusy())
        substances->Update((flags & kPreloadDontStartThread) != 0);

    PreloadManagerOperation* operation;
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        if (m_Impl->performed.empty())
            return false;
        operation = m_Impl->performed.front();
    }
    if (!operation->IntegrateTimeSliced(budgetMs))
        return false;
    if (operation->GetState() != PreloadManagerOperation::kPerformed)
        return false;
    if ((flags & kPreloadDontStartThread) == 0 && !operation->GetAllowSceneActivation() && (flags & kPreloadForceIntegrate) == 0)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        m_Impl->performed.erase(m_Impl->performed.begin());
    }
    operation->IntegrateMainThread();
    if (!operation->CanPerformWithoutWaiting())
        m_Impl->integrated.release();
    operation->SetState(PreloadManagerOperation::kDone);
    operation->InvokeCompletionCallback();
    operation->InvokeCoroutine();
    operation->Release();
    return true;
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    int priority = m_ThreadPriority;
    m_ThreadPriority = 4;
    while (IsLoadingOrQueued())
    {
        UpdatePreloadingSingleStep(kPreloadForceIntegrate, kBudgetUnlimited);
        SleepMs(10);
        SleepMs(1);
    }
    m_ThreadPriority = priority;
}

void PreloadManager::Stop()
{
    m_QuitRequested.store(true, std::memory_order_release);
    m_Impl->workQueued.release();
    for (;;)
    {
        bool performedLeft;
        {
            std::lock_guard<std::mutex> lock(m_Impl->mutex);
            performedLeft = !m_Impl->performed.empty();
        }
        if (!m_ThreadRunning.load() && !performedLeft)
            break;
        UpdatePreloadingSingleStep(kPreloadDontStartThread, kBudgetUnlimited);
        SleepMs(10);
    }
    if (m_Impl->threadCreated)
    {
        pthread_join(m_Impl->thread, nullptr);
        m_Impl->threadCreated = false;
    }
    while (m_Impl->workQueued.try_acquire())
    {
    }
    std::vector<PreloadManagerOperation*> cancelled;
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        cancelled.swap(m_Impl->queue);
    }
    for (PreloadManagerOperation* operation : cancelled)
    {
        operation->InvokeCancelCallback();
        operation->CleanupCoroutine();
        operation->Release();
    }
    m_QuitRequested.store(false);
}

// ---- Free functions ---------------------------------------------------------------------------------

PreloadManager& GetPreloadManager()
{
    if (gPreloadManager == nullptr)
        gPreloadManager = new PreloadManager();
    return *gPreloadManager;
}

PreloadManager* GetPreloadManagerPtr() { return gPreloadManager; }

void DestroyPreloadManager()
{
    if (gPreloadManager == nullptr)
        return;
    delete gPreloadManager;
    gPreloadManager = nullptr;
}

void UpdatePreloading()
{
    PreloadManager& manager = GetPreloadManager();
    if (manager.AnyMustCompleteNextFrame())
    {
        manager.WaitForAllAsyncOperationsToComplete();
        return;
    }
    int budget = PreloadManager::IntegrationBudgetMs(manager.GetThreadPriority());
    auto start = std::chrono::steady_clock::now();
    int remaining = budget;
    while (manager.UpdatePreloadingSingleStep(0, remaining))
    {
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        remaining = budget - int(elapsed);
        if (remaining < 1)
            break;
    }
}
