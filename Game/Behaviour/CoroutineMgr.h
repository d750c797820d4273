#pragma once
// The game's routine runner. Every multi-frame task is started here: each routine gets a pooled
// runner, driven by an engine coroutine of the manager, with nested routines on its own stack, a
// deadline on the game clock, stop requests (one, all, or all of an owner), a completion handler, a
// per-frame step budget and wait gates on which routines park without an engine coroutine.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/ObjectPool.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/List.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace Game
{
class CoroutineMgr;
class CoroutineEx;
class WaitGate;

enum class EndState : int32_t
{
    Finished = 1,
    TimedOut = 2,
    Stopped = 3,
    Failed = 4,
};

using CompletionHandler = std::function<void(CoroutineEx&, EndState)>;

// One runner. Runners are pooled: once ended the object is handed out again for another routine, so
// keep a CoroutineHandle, never the runner.
class CoroutineEx : public System::Object
{
    ZORVO_CLASS(CoroutineEx, System::Object)

    System::Ref<ZorvoEngine::Coroutine> Coroutine() const { return m_Coroutine; }
    // A stop request; a parked runner ends at once with Stopped.
    void Stop();
    bool IsRunning() const { return !m_Finished && m_Index >= 0; }
    bool IsParked() const { return m_Parked; }
    float Elapsed() const;
    float SinceLastStep() const;
    const std::string& Error() const { return m_Error; }
    const System::Ref<System::Object>& Owner() const { return m_Owner; }
    uint32_t Generation() const { return m_Generation; }
    int32_t Index() const { return m_Index; }
    uint8_t SkipCount() const { return m_SkipCount; }
    void Reset();

    // (value, result): 0 finished, 1 yield the value, 2 failed, 3 the value is a wait gate.
    int Step(System::Ref<System::Object>& value);
    void Complete(EndState state);

private:
    friend class CoroutineMgr;
    friend class RunnerList;
    friend class WaitGate;
    friend class RoutineDriver;

    std::vector<System::Ref<System::IEnumerator>> m_Stack;
    System::Ref<ZorvoEngine::Coroutine> m_Coroutine;
    System::Ref<System::IEnumerator> m_Current;
    CompletionHandler m_Handler;
    System::Ref<System::Object> m_Owner;
    std::string m_Error;
    float m_StartTime = 0, m_Deadline = 0, m_LastStepTime = 0;
    bool m_StopRequested = false, m_Finished = false, m_Parked = false;
    uint8_t m_SkipCount = 0;
    int32_t m_Index = -1;
    uint32_t m_Generation = 0;
    WaitGate* m_Gate = nullptr;
    System::Ref<System::Object> m_Driver; // reused for every start and resume of this runner
};

// What a start answers: the runner with its generation. Once the runner has been handed out for
// another routine, every operation of a stale handle does nothing.
class CoroutineHandle
{
public:
    CoroutineHandle() = default;
    CoroutineHandle(System::Ref<CoroutineEx> runner) : m_Runner(std::move(runner)), m_Generation(m_Runner->Generation()) {}
    bool IsCurrent() const { return m_Runner.Get() != nullptr && m_Runner->Generation() == m_Generation; }
    void Stop() const
    {
        if (IsCurrent())
            m_Runner->Stop();
    }
    bool IsRunning() const { return IsCurrent() && m_Runner->IsRunning(); }
    // What a routine yields to wait for this one; null once it has ended or been reused.
    System::Ref<ZorvoEngine::Coroutine> Coroutine() const { return IsRunning() ? m_Runner->Coroutine() : nullptr; }
    CoroutineEx* Runner() const { return IsCurrent() ? m_Runner.Get() : nullptr; }

private:
    System::Ref<CoroutineEx> m_Runner;
    uint32_t m_Generation = 0;
};

class RunnerList
{
public:
    RunnerList() { m_Items.resize(128); }
    void Add(CoroutineEx* runner);
    void Remove(CoroutineEx* runner);
    bool Contains(const CoroutineEx* runner) const;
    void StopAll();
    void StopOwner(const System::Object* owner);
    int32_t Count() const { return m_Count; }
    int32_t Capacity() const { return static_cast<int32_t>(m_Items.size()); }

private:
    friend class CoroutineMgr;
    std::vector<System::Ref<CoroutineEx>> m_Items;
    int32_t m_Count = 0;
};

// Routines yield a gate to park on it; other code resumes them, oldest first.
class WaitGate : public System::Object
{
    ZORVO_CLASS(WaitGate, System::Object)
    ~WaitGate() override;

    void Park(CoroutineEx* runner);
    void ResumeOne();
    void ResumeSome(int32_t n);
    void ResumeAll();
    // Forgets the parked runners without resuming them; they stay listed until stopped.
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(m_Queue.size()); }

private:
    friend class CoroutineMgr;
    void Unpark(CoroutineEx* runner);
    std::deque<System::Ref<CoroutineEx>> m_Queue;
};

class CoroutineMgr : public GameBehaviour
{
    ZORVO_CLASS(CoroutineMgr, GameBehaviour)

    static System::Ref<CoroutineMgr> Instance();
    // True once the manager lives; never creates it.
    static bool HasInstance() { return !IsDead(s_Instance.Get()); }

    static CoroutineHandle StartRoutine(const System::Ref<System::IEnumerator>& routine, CompletionHandler handler,
                                        const System::Ref<System::Object>& owner, float timeout);
    static CoroutineHandle Start(const System::Ref<System::IEnumerator>& routine) { return StartRoutine(routine, nullptr, nullptr, 0); }
    static CoroutineHandle Start(const System::Ref<System::IEnumerator>& routine, float timeout)
    {
        return StartRoutine(routine, nullptr, nullptr, timeout);
    }
    static CoroutineHandle Start(const System::Ref<System::IEnumerator>& routine, CompletionHandler handler, float timeout = 0)
    {
        return StartRoutine(routine, std::move(handler), nullptr, timeout);
    }
    static CoroutineHandle Start(const System::Ref<System::IEnumerator>& routine, CompletionHandler handler,
                                 const System::Ref<System::Object>& owner)
    {
        return StartRoutine(routine, std::move(handler), owner, 0);
    }

    static int32_t RunningCount();
    static bool IsRunning(const CoroutineEx* runner);
    static void SetFrameBudget(int32_t targetFrameRate, float budgetSeconds);
    // Stop requests to every listed runner (or every one of the owner); parked ones end at once.
    static void StopAll();
    static void StopAllOf(const System::Ref<System::Object>& owner);
    static void SetDefaultHandler(CompletionHandler handler);
    // The quit: every listed runner ends without its handler and its routine goes now (the scope
    // guards of unfinished routines run while the engine still lives), then the pooled runners and
    // the manager are let go. A later start makes a new manager.
    static void Shutdown();
    static int32_t PooledCount() { return s_Pool.CountKept(); }
    static int32_t ListCapacity();

    // Engine messages: Start records the frame start once, Update resets the budget each frame
    // (before the frame's coroutines resume).
    void Start();
    void Update();

    // Used by the driver and the gates.
    void Resume(CoroutineEx* runner);
    bool Drive(class RoutineDriver& driver);
    void End(CoroutineEx* runner, EndState state);

private:
    void Launch(CoroutineEx* runner);
    void Drop(CoroutineEx* runner);
    // Off its wait gate, finished, its routine gone: what ending and dropping a runner share.
    static void Retire(CoroutineEx& runner);

    RunnerList m_Runners;
    float m_FrameStart = 0, m_SlowFrame = 0, m_StepBudget = 0;
    bool m_BudgetActive = false, m_OverBudget = false;
    CompletionHandler m_DefaultHandler;

    static inline System::Ref<CoroutineMgr> s_Instance;
    static inline ObjectPool<CoroutineEx> s_Pool{128, 256, [](const System::Ref<CoroutineEx>& r) { r->Reset(); }};
};

// The result holder that asset routines fill and their callers read after waiting. While a request
// holds an asset, the asset is also listed in a static list (freed on Release or with the request):
// an asset unload that runs between the load and the caller's read sees only statics and behaviours,
// not the routine that holds the request, and would otherwise delete the fresh asset.
class AssetRequest : public System::Object
{
    ZORVO_CLASS(AssetRequest, System::Object)
    ~AssetRequest() override { SetAsset(nullptr); }
    System::Ref<ZorvoEngine::Object> Asset() const { return m_Asset; }
    void SetAsset(System::Ref<ZorvoEngine::Object> asset);
    void Release() { SetAsset(nullptr); }
    // The assets that requests hold now (never destroyed: requests may outlive other statics).
    static System::Ref<System::List<System::Ref<ZorvoEngine::Object>>>& HeldAssets();

private:
    System::Ref<ZorvoEngine::Object> m_Asset;
};
} // namespace Game
