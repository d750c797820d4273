#pragma once
// Load operations run in two halves: the heavy half on the background thread "ZorvoPreload", the
// integration half on the main thread, time-sliced inside the player loop. The thread takes the
// queued operation of highest priority; the main thread integrates performed operations strictly in
// the order in which the thread took them.

#include <atomic>
#include <cstdint>
#include <vector>

class AsyncOperation;
class Object;
typedef void (*AsyncOperationCallback)(AsyncOperation& operation, void* userData);
// The continuation of the one coroutine that waits for an operation, and the release of its hold.
typedef void (*AsyncCoroutineCallback)(Object* behaviour, void* userData);
typedef void (*AsyncCoroutineCleanup)(void* userData);

// The base of every queued load, unload and scene operation. Reference counted: created with one
// reference by its owner; the preload manager holds another while the operation is queued.
class AsyncOperation
{
public:
    AsyncOperation() : m_ReferenceCount(1) {}
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    void Retain() { m_ReferenceCount.fetch_add(1); }
    // Deletes the operation when the last reference goes.
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(); }

    // Run on the main thread when the operation is integrated, or when it is cancelled unperformed.
    void SetCompletionCallback(AsyncOperationCallback callback, void* userData);
    void SetCancelCallback(AsyncOperationCallback callback, void* userData);
    void InvokeCompletionCallback();
    void InvokeCancelCallback();

    // One waiting coroutine: the behaviour is kept as its instance ID (0 for none). All null clears.
    void SetCoroutineCallback(AsyncCoroutineCallback callback, Object* behaviour, void* userData, AsyncCoroutineCleanup cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // On completion (main thread, once): resumes the coroutine when its behaviour still exists, then
    // runs the clean-up, then forgets both.
    void InvokeCoroutine();
    // For an operation dropped unfinished: the clean-up only.
    void CleanupCoroutine();

    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

private:
    std::atomic<int> m_ReferenceCount;
    AsyncOperationCallback m_Completion = nullptr;
    void* m_CompletionData = nullptr;
    AsyncOperationCallback m_Cancel = nullptr;
    void* m_CancelData = nullptr;
    AsyncCoroutineCallback m_CoroutineCallback = nullptr;
    AsyncCoroutineCleanup m_CoroutineCleanup = nullptr;
    void* m_CoroutineData = nullptr;
    int m_CoroutineBehaviour = 0;
};

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };

    bool IsDone() override { return m_State.load(std::memory_order_acquire) == kDone; }
    float GetProgress() override { return m_Progress; }
    int GetPriority() override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }
    // The thread half.
    virtual void Perform() = 0;
    // True when the operation is ready for its main-thread step.
    virtual bool IntegrateTimeSliced(int budgetMs) { return true; }
    virtual void IntegrateMainThread() {}
    virtual bool MustCompleteNextFrame() { return false; }
    // False: the thread waits after Perform until the main thread has integrated the operation.
    virtual bool CanPerformWithoutWaiting() { return true; }

    int GetState() const { return m_State.load(std::memory_order_acquire); }
    void SetState(int state) { m_State.store(state, std::memory_order_release); }

protected:
    std::atomic<int> m_State{kQueued};
    int m_Priority = 0;
    float m_Progress = 0.0f;
};

enum PreloadStepFlags
{
    kPreloadDontStartThread = 1, // also integrates without waiting for scene activation
    kPreloadForceIntegrate = 2,
};

class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();

    void AddToQueue(PreloadManagerOperation* operation);
    bool UpdatePreloadingSingleStep(int flags, int budgetMs);
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    // Asks every queued and performed operation, under the lock.
    bool AnyMustCompleteNextFrame();
    void Stop();

    // Thread priority 0..4 (1 after creation); it selects the per-frame integration budget.
    int GetThreadPriority() const { return m_ThreadPriority; }
    void SetThreadPriority(int priority) { m_ThreadPriority = priority; }
    bool IsThreadRunning() const { return m_ThreadRunning.load(); }
    static int IntegrationBudgetMs(int priority);

    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

private:
    struct Impl;
    void StartThread();
    void ThreadBody();
    void ProcessOneOperation();

    Impl* m_Impl;
    std::atomic<bool> m_ThreadRunning{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_ThreadPriority = 1;
    bool m_AttachToScripting = false;
};

// Created on first use.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
void DestroyPreloadManager();
// Main thread, once per frame from the player loop.
void UpdatePreloading();
