#include "Game/Behaviour/CoroutineMgr.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"

#include <typeinfo>

namespace Game
{
// The engine-side sequence that drives one runner; each runner keeps one and reuses it, since a
// runner has at most one live driver at a time.
class RoutineDriver final : public System::Object, public System::IEnumerator
{
    ZORVO_CLASS(RoutineDriver, System::Object)

    bool MoveNext() override;
    System::Ref<System::Object> get_Current() override { return m_Value; }
    void Reset() override { System::ThrowNotSupportedException(); }

    CoroutineMgr* m_Manager = nullptr;
    CoroutineEx* m_Runner = nullptr;
    System::Ref<System::Object> m_Value;
    EndState m_End = EndState::Stopped;
    int m_ResumePoint = -1;
};

ZORVO_DEFINE_CLASS_IN(RoutineDriver, "Assembly-CSharp.dll", "", "CoroutineMgr/Driver")
{
    b.Interface(System::IEnumerator::StaticClass());
}

namespace
{
// The engine steps a driver in one call: its advance and the value it yields (get_Current's answer).
bool StepDriver(System::IEnumerator& enumerator, System::Ref<System::Object>& current);
} // namespace

// ---- runner ----

void CoroutineEx::Stop()
{
    if (m_Finished)
        return;
    m_StopRequested = true;
    if (m_Parked && m_Index >= 0)
        if (System::Ref<CoroutineMgr> mgr = CoroutineMgr::Instance())
            mgr->End(this, EndState::Stopped);
}

float CoroutineEx::Elapsed() const
{
    return m_Finished ? 0.0f : GameClock::Time() - m_StartTime;
}

float CoroutineEx::SinceLastStep() const
{
    return m_Finished ? 0.0f : GameClock::Time() - m_LastStepTime;
}

void CoroutineEx::Reset()
{
    m_Stack.clear();
    m_Coroutine = nullptr;
    m_Current = nullptr;
    m_Handler = nullptr;
    m_Owner = nullptr;
    m_Error.clear();
    m_StartTime = m_Deadline = m_LastStepTime = 0;
    m_StopRequested = m_Finished = m_Parked = false;
    m_SkipCount = 0;
    m_Index = -1;
    m_Gate = nullptr;
    ++m_Generation;
}

// Only the driver steps a runner: the step is made inside its advance.
[[gnu::always_inline]] inline int CoroutineEx::Step(System::Ref<System::Object>& value)
{
    m_LastStepTime = GameClock::Time();
    if (!m_Current && !m_Stack.empty())
    {
        m_Current = std::move(m_Stack.back());
        m_Stack.pop_back();
    }
    if (!m_Current)
    {
        value = nullptr;
        return 0;
    }
    // Routines are mostly coroutine bodies: their enumerator is stepped and read without the
    // interface's calls.
    System::IEnumerator* const routine = m_Current.Get();
    System::CoroutineEnumerator* const body =
        &typeid(*routine) == &typeid(System::CoroutineEnumerator) ? static_cast<System::CoroutineEnumerator*>(routine) : nullptr;
    bool more = false;
    try
    {
        more = body != nullptr ? body->MoveNext() : routine->MoveNext();
    }
    catch (const System::ManagedException& e)
    {
        m_Error = e.Get()->get_Message()->ToUtf8();
        ZorvoEngine::Debug::LogException(e.Get());
        m_Current = nullptr;
        value = nullptr;
        return 2;
    }
    if (!more)
    {
        m_Current = nullptr;
        value = nullptr;
        return m_Stack.empty() ? 0 : 1;
    }
    if (body != nullptr && m_Current.Get() == routine)
        value = body->_current;
    else
        value = m_Current->get_Current();
    System::Object* v = value.GetObject();
    // Most steps yield null (the next frame).
    if (v == nullptr)
        return 1;
    if (System::detail::ObjectIsInstanceOf(v, WaitGate::StaticClass()))
        return 3;
    if (System::detail::ObjectIsInstanceOf(v, ZorvoEngine::YieldInstruction::StaticClass()))
        return 1;
    // Routines yield numbers and other objects every step: the interface is found once per type.
    if (System::IEnumerator* nested = System::InterfacePtr<System::IEnumerator>(v))
    {
        m_Stack.push_back(std::move(m_Current));
        m_Current = System::Ref<System::IEnumerator>(nested);
        value = nullptr;
        return 1;
    }
    return 1;
}

void CoroutineEx::Complete(EndState state)
{
    if (!m_Handler)
        return;
    try
    {
        m_Handler(*this, state);
    }
    catch (const std::exception& e)
    {
        GameLog::Log1(System::String::New(e.what()), GameLog::Args());
    }
}

ZORVO_DEFINE_CLASS_IN(CoroutineEx, "Assembly-CSharp.dll", "", "CoroutineMgr/CoroutineEx") {}

// ---- running list ----

void RunnerList::Add(CoroutineEx* runner)
{
    if (m_Count == Capacity())
        m_Items.resize(m_Items.size() + 128);
    m_Items[static_cast<size_t>(m_Count)] = System::Ref<CoroutineEx>(runner);
    runner->m_Index = m_Count++;
}

void RunnerList::Remove(CoroutineEx* runner)
{
    const int32_t i = runner->m_Index;
    if (i < 0 || i >= m_Count || m_Items[static_cast<size_t>(i)].Get() != runner)
        return;
    System::Ref<CoroutineEx> keep = m_Items[static_cast<size_t>(i)];
    runner->m_Index = -1;
    const int32_t last = m_Count - 1;
    if (i != last)
    {
        m_Items[static_cast<size_t>(i)] = std::move(m_Items[static_cast<size_t>(last)]);
        m_Items[static_cast<size_t>(i)]->m_Index = i;
    }
    m_Items[static_cast<size_t>(last)] = nullptr;
    --m_Count;
}

bool RunnerList::Contains(const CoroutineEx* runner) const
{
    return runner != nullptr && runner->m_Index >= 0 && runner->m_Index < m_Count &&
           m_Items[static_cast<size_t>(runner->m_Index)].Get() == runner;
}

void RunnerList::StopAll()
{
    StopOwner(nullptr);
}

void RunnerList::StopOwner(const System::Object* owner)
{
    // Parked runners end (and leave the list) at once, so collect before stopping.
    std::vector<System::Ref<CoroutineEx>> chosen;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const System::Ref<CoroutineEx>& r = m_Items[static_cast<size_t>(i)];
        if (r.Get() != nullptr && (owner == nullptr || r->m_Owner.Get() == owner))
            chosen.push_back(r);
    }
    for (const System::Ref<CoroutineEx>& r : chosen)
        r->Stop();
}

// ---- wait gate ----

WaitGate::~WaitGate()
{
    for (System::Ref<CoroutineEx>& r : m_Queue)
        r->m_Gate = nullptr;
}

void WaitGate::Park(CoroutineEx* runner)
{
    runner->m_Gate = this;
    m_Queue.push_back(System::Ref<CoroutineEx>(runner));
}

void WaitGate::Unpark(CoroutineEx* runner)
{
    for (auto it = m_Queue.begin(); it != m_Queue.end(); ++it)
        if (it->Get() == runner)
        {
            m_Queue.erase(it);
            break;
        }
    runner->m_Gate = nullptr;
}

void WaitGate::ResumeOne()
{
    if (m_Queue.empty())
        return;
    System::Ref<CoroutineEx> runner = std::move(m_Queue.front());
    m_Queue.pop_front();
    runner->m_Gate = nullptr;
    if (System::Ref<CoroutineMgr> mgr = CoroutineMgr::Instance())
        mgr->Resume(runner.Get());
}

void WaitGate::ResumeSome(int32_t n)
{
    for (int32_t i = 0; i < n && !m_Queue.empty(); ++i)
        ResumeOne();
}

void WaitGate::ResumeAll()
{
    ResumeSome(static_cast<int32_t>(m_Queue.size()));
}

void WaitGate::Clear()
{
    for (System::Ref<CoroutineEx>& r : m_Queue)
        r->m_Gate = nullptr;
    m_Queue.clear();
}

ZORVO_DEFINE_CLASS_IN(WaitGate, "Assembly-CSharp.dll", "", "CoroutineMgr/WaitGate") {}

// ---- manager ----

System::Ref<CoroutineMgr> CoroutineMgr::Instance()
{
    if (IsDead(s_Instance.Get()))
        s_Instance = RootComponent<CoroutineMgr>();
    return s_Instance;
}

CoroutineHandle CoroutineMgr::StartRoutine(const System::Ref<System::IEnumerator>& routine, CompletionHandler handler,
                                           const System::Ref<System::Object>& owner, float timeout)
{
    System::Ref<CoroutineMgr> mgr = Instance();
    System::Ref<CoroutineEx> runner = s_Pool.Get();
    runner->m_Current = routine;
    runner->m_Handler = std::move(handler);
    runner->m_Owner = owner;
    runner->m_StartTime = GameClock::Time();
    if (timeout > 0)
        runner->m_Deadline = GameClock::Time() + timeout;
    mgr->m_Runners.Add(runner.Get());
    CoroutineHandle handle(runner);
    mgr->Launch(runner.Get());
    return handle;
}

void CoroutineMgr::Launch(CoroutineEx* runner)
{
    static const bool stepsGiven = (System::SetEnumeratorStep(RoutineDriver::StaticClass(), &StepDriver), true);
    (void)stepsGiven;
    if (!runner->m_Driver)
        runner->m_Driver = System::New<RoutineDriver>();
    RoutineDriver& driver = static_cast<RoutineDriver&>(*runner->m_Driver.Get());
    driver.m_Manager = this;
    driver.m_Runner = runner;
    driver.m_Value = nullptr;
    driver.m_ResumePoint = 0;
    runner->m_Parked = false;
    System::Ref<ZorvoEngine::Coroutine> co =
        StartCoroutine(System::As<System::IEnumerator>(runner->m_Driver));
    // A routine that ended (or parked) in its first step has no engine coroutine left.
    if (runner->IsRunning() && !runner->m_Parked)
        runner->m_Coroutine = co;
}

void CoroutineMgr::Resume(CoroutineEx* runner)
{
    if (!runner->IsRunning())
        return;
    Launch(runner);
}

[[gnu::always_inline]] inline bool CoroutineMgr::Drive(RoutineDriver& driver)
{
    const int point = driver.m_ResumePoint;
    driver.m_ResumePoint = -1;
    if (point == 0)
        driver.m_End = EndState::Stopped;
    else if (point != 1 && point != 2)
        return false;
    CoroutineEx* runner = driver.m_Runner;
    driver.m_Value = nullptr;
    if (runner->m_StopRequested)
        return End(runner, driver.m_End), false;
    if (runner->m_Deadline > 0 && GameClock::Time() > runner->m_Deadline)
        return End(runner, EndState::TimedOut), false;
    if (m_BudgetActive && !m_OverBudget && GameClock::RealTime() - m_FrameStart > m_StepBudget)
        m_OverBudget = true;
    bool defer = false;
    if (m_OverBudget)
    {
        const uint8_t n = runner->m_SkipCount;
        if (n >= 3)
            runner->m_SkipCount = 0;
        else
            defer = n == 0 || n < ZorvoEngine::Random::Range(0, 4);
    }
    if (defer)
    {
        ++runner->m_SkipCount;
        driver.m_ResumePoint = 1;
        return true;
    }
    // The step's value is what the driver yields to the engine.
    switch (runner->Step(driver.m_Value))
    {
    case 1:
        driver.m_ResumePoint = 2;
        return true;
    case 3:
    {
        System::Ref<System::Object> gate = std::move(driver.m_Value);
        runner->m_Parked = true;
        runner->m_Coroutine = nullptr;
        static_cast<WaitGate*>(gate.Get())->Park(runner);
        return false;
    }
    case 0:
        End(runner, EndState::Finished);
        return false;
    default:
        End(runner, EndState::Failed);
        return false;
    }
}

bool RoutineDriver::MoveNext() { return m_Manager != nullptr && m_Manager->Drive(*this); }

namespace
{
bool StepDriver(System::IEnumerator& enumerator, System::Ref<System::Object>& current)
{
    RoutineDriver& driver = static_cast<RoutineDriver&>(enumerator);
    if (driver.m_Manager == nullptr || !driver.m_Manager->Drive(driver))
        return false;
    current = driver.m_Value;
    return true;
}
} // namespace


void CoroutineMgr::Retire(CoroutineEx& runner)
{
    if (runner.m_Gate != nullptr)
        runner.m_Gate->Unpark(&runner);
    runner.m_Finished = true;
    runner.m_Parked = false;
    runner.m_Coroutine = nullptr;
}

void CoroutineMgr::End(CoroutineEx* runnerIn, EndState state)
{
    System::Ref<CoroutineEx> runner(runnerIn);
    Retire(*runner);
    if (runner->m_Handler)
        runner->Complete(state);
    else if (m_DefaultHandler)
    {
        try
        {
            m_DefaultHandler(*runner, state);
        }
        catch (const std::exception& e)
        {
            GameLog::Log1(System::String::New(e.what()), GameLog::Args());
        }
    }
    m_Runners.Remove(runner.Get());
    // The routine and its stack go now, not when the runner is handed out again.
    runner->m_Current = nullptr;
    runner->m_Stack.clear();
    runner->m_Handler = nullptr;
    s_Pool.Release(runner);
}

int32_t CoroutineMgr::RunningCount()
{
    return Instance()->m_Runners.Count();
}

int32_t CoroutineMgr::ListCapacity()
{
    return Instance()->m_Runners.Capacity();
}

bool CoroutineMgr::IsRunning(const CoroutineEx* runner)
{
    return Instance()->m_Runners.Contains(runner);
}

void CoroutineMgr::SetFrameBudget(int32_t targetFrameRate, float budgetSeconds)
{
    System::Ref<CoroutineMgr> mgr = Instance();
    if (targetFrameRate > 0 && budgetSeconds > 0)
    {
        mgr->m_SlowFrame = 1.0f / static_cast<float>(targetFrameRate);
        mgr->m_StepBudget = budgetSeconds;
    }
    else
        mgr->m_SlowFrame = mgr->m_StepBudget = 0;
}

void CoroutineMgr::StopAll()
{
    Instance()->m_Runners.StopAll();
}

void CoroutineMgr::StopAllOf(const System::Ref<System::Object>& owner)
{
    if (owner.Get() == nullptr)
        return;
    Instance()->m_Runners.StopOwner(owner.Get());
}

void CoroutineMgr::Drop(CoroutineEx* runnerIn)
{
    System::Ref<CoroutineEx> runner(runnerIn);
    Retire(*runner);
    runner->m_Handler = nullptr;
    m_Runners.Remove(runner.Get());
    // An engine step that still comes does nothing.
    if (runner->m_Driver)
        static_cast<RoutineDriver&>(*runner->m_Driver.Get()).m_Manager = nullptr;
    // Moved out first: the routines' destructors may reach the runner.
    System::Ref<System::IEnumerator> current = std::move(runner->m_Current);
    std::vector<System::Ref<System::IEnumerator>> stack = std::move(runner->m_Stack);
    runner->m_Stack.clear();
    current = nullptr;
    stack.clear();
}

void CoroutineMgr::Shutdown()
{
    if (CoroutineMgr* mgr = s_Instance.Get())
    {
        // A routine's destructors may start or end others: go on until the list is empty.
        while (mgr->m_Runners.Count() > 0)
        {
            std::vector<System::Ref<CoroutineEx>> listed;
            for (int32_t i = 0; i < mgr->m_Runners.Count(); ++i)
                listed.push_back(mgr->m_Runners.m_Items[static_cast<size_t>(i)]);
            for (const System::Ref<CoroutineEx>& r : listed)
                if (mgr->m_Runners.Contains(r.Get()))
                    mgr->Drop(r.Get());
        }
        // The engine coroutines of the dropped runners are left to end at their next step (their
        // drivers no longer have a manager) or with the engine.
    }
    s_Pool.Clear();
    s_Instance = nullptr;
}

void CoroutineMgr::SetDefaultHandler(CompletionHandler handler)
{
    Instance()->m_DefaultHandler = std::move(handler);
}

void CoroutineMgr::Start()
{
    m_FrameStart = GameClock::RealTime();
}

void CoroutineMgr::Update()
{
    m_FrameStart = GameClock::RealTime();
    m_OverBudget = false;
    m_BudgetActive = m_SlowFrame > 0 && GameClock::DeltaTime() > m_SlowFrame;
}

GAME_DEFINE_CLASS(CoroutineMgr)
{
    ZORVO_METHOD_SIG(Start, void());
    ZORVO_METHOD(Update);
}

GAME_DEFINE_CLASS(AssetRequest)
{
    // A static the asset unload's liveness scan walks.
    b.AddStaticField("heldAssets", &AssetRequest::HeldAssets(),
                     System::TypeRefOf<System::Ref<System::List<System::Ref<ZorvoEngine::Object>>>>(),
                     System::FieldSpec(System::Fields::Private));
}

System::Ref<System::List<System::Ref<ZorvoEngine::Object>>>& AssetRequest::HeldAssets()
{
    static auto* held = new System::Ref<System::List<System::Ref<ZorvoEngine::Object>>>(System::List<System::Ref<ZorvoEngine::Object>>::New());
    return *held;
}

void AssetRequest::SetAsset(System::Ref<ZorvoEngine::Object> asset)
{
    System::List<System::Ref<ZorvoEngine::Object>>& held = *HeldAssets();
    if (m_Asset.Get() != nullptr)
        for (int32_t i = held.get_Count() - 1; i >= 0; --i)
            if (held.get_Item(i).Get() == m_Asset.Get())
            {
                held.RemoveAt(i);
                break;
            }
    m_Asset = std::move(asset);
    if (m_Asset.Get() != nullptr)
        held.Add(m_Asset);
}
} // namespace Game
