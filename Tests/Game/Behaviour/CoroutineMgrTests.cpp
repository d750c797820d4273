// The routine runner on the engine's coroutines: yields, nesting, deadlines, stops (also of parked
// runners and through stale handles), wait gates, the running list, pooling and the step budget.
#include "Game/Behaviour/CoroutineMgr.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using System::Ref;
using Game::CoroutineEx;
using Game::CoroutineHandle;
using Game::CoroutineMgr;
using Game::EndState;
using Game::WaitGate;
using BehaviourTest::Frame;
using BehaviourTest::Frames;

namespace
{
std::vector<std::string> gTrace;

Ref<System::IEnumerator> Counter(int* steps, int count)
{
    for (int i = 0; i < count; ++i)
    {
        ++*steps;
        co_yield nullptr;
    }
}

Ref<System::IEnumerator> YieldKinds()
{
    gTrace.push_back("start");
    co_yield 7;
    gTrace.push_back("after-number");
    co_yield Ref<System::Object>(System::String::New("text").Get());
    gTrace.push_back("after-object");
    co_yield Ref<ZorvoEngine::WaitForSeconds>(System::New<ZorvoEngine::WaitForSeconds>(0.1f));
    gTrace.push_back("after-seconds");
}

Ref<System::IEnumerator> Inner(bool fail)
{
    gTrace.push_back("inner-1");
    co_yield nullptr;
    if (fail)
        System::ThrowInvalidOperationException("inner broke");
    gTrace.push_back("inner-2");
}

Ref<System::IEnumerator> Outer(bool fail)
{
    gTrace.push_back("outer-1");
    co_yield Inner(fail);
    gTrace.push_back("outer-2");
}

Ref<System::IEnumerator> Instant()
{
    gTrace.push_back("instant");
    co_return;
}

Ref<System::IEnumerator> Parker(Ref<WaitGate> gate, std::string name)
{
    gTrace.push_back(name + "-parks");
    co_yield gate;
    gTrace.push_back(name + "-resumed");
}

Ref<System::IEnumerator> Burner(float realSeconds, int* steps)
{
    for (;;)
    {
        ++*steps;
        BehaviourTest::TheClock().realTime += realSeconds;
        co_yield nullptr;
    }
}

// A routine written by hand rather than as a coroutine body: its values come from its own Current.
class HandSteps final : public System::Object, public System::IEnumerator
{
    ZORVO_CLASS(HandSteps, System::Object)
public:
    bool MoveNext() override
    {
        if (next >= values.size())
            return false;
        gTrace.push_back("hand-" + std::to_string(next));
        current = values[next++];
        return true;
    }
    Ref<System::Object> get_Current() override { return current; }
    void Reset() override { next = 0; }
    std::vector<Ref<System::Object>> values;
    size_t next = 0;
    Ref<System::Object> current;
};

Ref<System::IEnumerator> Wrapping(Ref<System::IEnumerator> inner)
{
    gTrace.push_back("wrap-1");
    co_yield inner;
    gTrace.push_back("wrap-2");
}

struct Ends
{
    std::vector<EndState> states;
    Game::CompletionHandler Handler()
    {
        return [this](CoroutineEx&, EndState s) { states.push_back(s); };
    }
};

class CoroutineMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gTrace.clear();
        CoroutineMgr::SetFrameBudget(0, 0);
    }
    void TearDown() override
    {
        CoroutineMgr::StopAll();
        Frames(2);
        EXPECT_EQ(CoroutineMgr::RunningCount(), 0);
    }
};
} // namespace

ZORVO_DEFINE_CLASS_IN(HandSteps, "Assembly-CSharp.dll", "", "Tests/HandSteps")
{
    b.Interface(System::IEnumerator::StaticClass());
}

TEST_F(CoroutineMgrTest, YieldedValuesAreWaitedOnAsTheEngineDoes)
{
    Ends ends;
    CoroutineHandle h = CoroutineMgr::Start(YieldKinds(), ends.Handler());
    // The first step runs inside the start.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(h.IsRunning());
    EXPECT_TRUE(h.Coroutine().Get());
    Frame();
    Frame();
    EXPECT_EQ(gTrace.back(), "after-object");
    Frames(3);
    EXPECT_EQ(gTrace.back(), "after-object"); // 0.1 s not yet over
    Frames(5);
    EXPECT_EQ(gTrace.back(), "after-seconds");
    EXPECT_EQ(ends.states, std::vector<EndState>{EndState::Finished});
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(h.Coroutine().Get());
}

// A hand-written routine, run alone and nested in a coroutine body: each yielded value is waited on
// as a coroutine body's would be (a number a frame, seconds, a gate that parks the runner).
TEST_F(CoroutineMgrTest, HandWrittenRoutinesAreWaitedOnByTheirOwnValues)
{
    for (bool nested : {false, true})
    {
        gTrace.clear();
        Ref<WaitGate> gate = System::New<WaitGate>();
        Ref<HandSteps> hand = System::New<HandSteps>();
        hand->values = {System::Box(3), Ref<System::Object>(System::New<ZorvoEngine::WaitForSeconds>(0.1f).Get()),
                        Ref<System::Object>(gate.Get())};
        Ends ends;
        Ref<System::IEnumerator> routine = System::As<System::IEnumerator>(Ref<System::Object>(hand.Get()));
        CoroutineHandle h = CoroutineMgr::Start(nested ? Wrapping(routine) : routine, ends.Handler());
        if (nested)
            Frame(); // the nested routine takes its first step on the next frame
        EXPECT_EQ(gTrace.back(), "hand-0");
        Frame();
        EXPECT_EQ(gTrace.back(), "hand-1");
        Frames(2);
        EXPECT_EQ(gTrace.back(), "hand-1"); // 0.1 s not yet over
        Frames(8);
        EXPECT_EQ(gTrace.back(), "hand-2");
        Frames(2);
        ASSERT_TRUE(h.Runner() != nullptr);
        EXPECT_TRUE(h.Runner()->IsParked());
        gate->ResumeOne();
        Frames(3);
        std::vector<std::string> trace = {"hand-0", "hand-1", "hand-2"};
        if (nested)
        {
            trace.insert(trace.begin(), "wrap-1");
            trace.push_back("wrap-2");
        }
        EXPECT_EQ(gTrace, trace) << nested;
        EXPECT_EQ(ends.states, std::vector<EndState>{EndState::Finished}) << nested;
    }
}

TEST_F(CoroutineMgrTest, RoutineEndingInItsFirstStepCompletesBeforeStartReturns)
{
    Ends ends;
    CoroutineHandle h = CoroutineMgr::Start(Instant(), ends.Handler());
    EXPECT_EQ(ends.states, std::vector<EndState>{EndState::Finished});
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(CoroutineMgr::RunningCount(), 0);
}

TEST_F(CoroutineMgrTest, NestedRoutinesRunToTheirEndAndTheirFailureEndsTheRunner)
{
    Ends ends;
    CoroutineMgr::Start(Outer(false), ends.Handler());
    Frames(6);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"outer-1", "inner-1", "inner-2", "outer-2"}));
    EXPECT_EQ(ends.states, std::vector<EndState>{EndState::Finished});

    gTrace.clear();
    ends.states.clear();
    std::string error;
    {
        LogCapture log;
        CoroutineMgr::Start(Outer(true), [&](CoroutineEx& r, EndState s) {
            ends.states.push_back(s);
            error = r.Error();
        });
        Frames(6);
        EXPECT_TRUE(log.ContainsSubstring("inner broke"));
    }
    EXPECT_EQ(gTrace, (std::vector<std::string>{"outer-1", "inner-1"}));
    EXPECT_EQ(ends.states, std::vector<EndState>{EndState::Failed});
    EXPECT_EQ(error, "inner broke");
}

TEST_F(CoroutineMgrTest, DeadlineExpiresOnlyAfterItHasPassed)
{
    Ends ends;
    int steps = 0;
    // Frames of 1/32 s from a whole second (every sum exact in the clocks' floats, whatever ran
    // before): the deadline 1/16 s ahead equals the time two frames on and passes on the third.
    BehaviourTest::TheClock().frameTime = std::ceil(BehaviourTest::TheClock().frameTime);
    const double frame = 1.0 / 32;
    CoroutineMgr::Start(Counter(&steps, 100), ends.Handler(), 0.0625f);
    EXPECT_EQ(steps, 1);
    Frame(frame);
    Frame(frame);
    EXPECT_TRUE(ends.states.empty());
    const int before = steps;
    Frame(frame);
    Frame(frame);
    EXPECT_EQ(ends.states, std::vector<EndState>{EndState::TimedOut});
    EXPECT_LE(steps, before + 1);
}

TEST_F(CoroutineMgrTest, StopEndsAtTheNextResumeAndAStaleHandleStopsNothing)
{
    Ends first;
    int steps = 0;
    CoroutineHandle h = CoroutineMgr::Start(Counter(&steps, 100), first.Handler());
    CoroutineEx* firstRunner = h.Runner();
    h.Stop();
    EXPECT_TRUE(first.states.empty());
    Frame();
    EXPECT_EQ(first.states, std::vector<EndState>{EndState::Stopped});
    EXPECT_EQ(steps, 1);

    // The pooled runner comes back for the next routine; the old handle no longer reaches it.
    Ends second;
    int otherSteps = 0;
    CoroutineHandle next = CoroutineMgr::Start(Counter(&otherSteps, 3), second.Handler());
    EXPECT_EQ(next.Runner(), firstRunner);
    EXPECT_FALSE(h.IsCurrent());
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    Frames(4);
    EXPECT_EQ(otherSteps, 3);
    EXPECT_EQ(second.states, std::vector<EndState>{EndState::Finished});
}

TEST_F(CoroutineMgrTest, WaitGatesResumeOldestFirstAndStopsEndParkedRunners)
{
    Ref<WaitGate> gate = System::New<WaitGate>();
    Ends ends;
    Ref<System::Object> owner = System::New<WaitGate>();
    CoroutineHandle a = CoroutineMgr::Start(Parker(gate, "a"), ends.Handler());
    CoroutineHandle b = CoroutineMgr::Start(Parker(gate, "b"), ends.Handler(), owner);
    CoroutineHandle c = CoroutineMgr::Start(Parker(gate, "c"), ends.Handler());
    CoroutineHandle d = CoroutineMgr::Start(Parker(gate, "d"), ends.Handler());
    EXPECT_EQ(gate->Count(), 4);
    EXPECT_EQ(CoroutineMgr::RunningCount(), 4);
    EXPECT_TRUE(a.Runner()->IsParked());
    EXPECT_FALSE(a.Coroutine().Get());
    Frames(2);
    EXPECT_EQ(gTrace.size(), 4u);

    gate->ResumeOne();
    EXPECT_EQ(gTrace.back(), "a-resumed");
    EXPECT_EQ(ends.states, std::vector<EndState>{EndState::Finished});

    // A stop of an owner's parked runner ends it now and takes it out of the gate.
    CoroutineMgr::StopAllOf(owner);
    EXPECT_EQ(ends.states.back(), EndState::Stopped);
    EXPECT_EQ(gate->Count(), 2);
    EXPECT_FALSE(b.IsRunning());

    gate->ResumeSome(1);
    EXPECT_EQ(gTrace.back(), "c-resumed");

    // After Clear the runner stays parked, but a stop still ends it.
    gate->Clear();
    EXPECT_TRUE(d.IsRunning());
    d.Stop();
    EXPECT_FALSE(d.IsRunning());
    EXPECT_EQ(ends.states, (std::vector<EndState>{EndState::Finished, EndState::Stopped, EndState::Finished,
                                                  EndState::Stopped}));
    EXPECT_EQ(CoroutineMgr::RunningCount(), 0);
}

TEST_F(CoroutineMgrTest, RunningListGrowsByBlocksAndRunnersArePooled)
{
    std::vector<CoroutineHandle> handles;
    int steps = 0;
    for (int i = 0; i < 129; ++i)
        handles.push_back(CoroutineMgr::Start(Counter(&steps, 1000)));
    EXPECT_EQ(CoroutineMgr::RunningCount(), 129);
    EXPECT_EQ(CoroutineMgr::ListCapacity(), 256);
    for (int i = 0; i < 129; i += 2)
        handles[static_cast<size_t>(i)].Stop();
    Frame();
    EXPECT_EQ(CoroutineMgr::RunningCount(), 64);
    for (const CoroutineHandle& h : handles)
        if (h.IsRunning())
        {
            EXPECT_TRUE(CoroutineMgr::IsRunning(h.Runner()));
        }
    CoroutineMgr::StopAll();
    Frame();
    EXPECT_EQ(CoroutineMgr::RunningCount(), 0);

    // Warm pool: a start takes a kept runner instead of making one.
    const int32_t kept = CoroutineMgr::PooledCount();
    ASSERT_GT(kept, 0);
    CoroutineHandle h = CoroutineMgr::Start(Counter(&steps, 5));
    EXPECT_EQ(CoroutineMgr::PooledCount(), kept - 1);
    h.Stop();
}

TEST_F(CoroutineMgrTest, HandlerErrorsAreContainedAndTheRunnerStillEnds)
{
    CoroutineHandle h = CoroutineMgr::Start(Instant(), [](CoroutineEx&, EndState) {
        System::ThrowInvalidOperationException("handler broke");
    });
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(CoroutineMgr::RunningCount(), 0);

    std::vector<EndState> seen;
    CoroutineMgr::SetDefaultHandler([&](CoroutineEx&, EndState s) { seen.push_back(s); });
    CoroutineMgr::Start(Instant());
    CoroutineMgr::SetDefaultHandler(nullptr);
    EXPECT_EQ(seen, std::vector<EndState>{EndState::Finished});
}

TEST_F(CoroutineMgrTest, OverBudgetFramesDeferFreshRunners)
{
    int burnt = 0, waiting = 0;
    CoroutineMgr::SetFrameBudget(50, 0.001f);
    CoroutineHandle burner = CoroutineMgr::Start(Burner(0.01f, &burnt));
    CoroutineHandle counter = CoroutineMgr::Start(Counter(&waiting, 1000));
    ASSERT_EQ(waiting, 1);
    // A slow frame (longer than 1/50 s) turns the budget on for the next one.
    Frame(0.05);
    // Either order: at least one of the two ran past the budget and the other was deferred with count 1,
    // or the burner stepped first and the counter was deferred.
    const int deferred = burner.Runner()->SkipCount() + counter.Runner()->SkipCount();
    EXPECT_GE(deferred, 1);
    // Three deferrals at most before a forced step.
    for (int i = 0; i < 8; ++i)
        Frame(0.05);
    EXPECT_GE(waiting, 3);
    CoroutineMgr::SetFrameBudget(0, 0);
    const int before = waiting;
    Frame(0.05);
    EXPECT_EQ(waiting, before + 1);
}

namespace
{
void CollectLive(System::Object** objects, int32_t count, void* userData)
{
    auto* out = static_cast<std::vector<System::Object*>*>(userData);
    out->insert(out->end(), objects, objects + count);
}
// Whether the asset unload's scan from statics reaches the object.
bool ReachableFromStatics(System::Object* object)
{
    std::vector<System::Object*> live;
    System::LivenessState* state = System::LivenessCalculationBegin(ZorvoEngine::Object::StaticClass(), 1000, &CollectLive, &live);
    System::LivenessCalculationFromStatics(state);
    System::LivenessCalculationEnd(state);
    return std::count(live.begin(), live.end(), object) != 0;
}
} // namespace

// A routine that has loaded an asset into its request and not yet read it holds the asset only on
// its own frame, which the unload does not scan: the request keeps it reachable until released or
// gone, and one request's asset is listed once however often it is set.
TEST_F(CoroutineMgrTest, AnAssetAwaitingItsReaderIsReachableUntilTheRequestLetsItGo)
{
    Ref<ZorvoEngine::GameObject> asset = System::New<ZorvoEngine::GameObject>(System::String::New("LoadedPrefab"));
    Ref<ZorvoEngine::GameObject> second = System::New<ZorvoEngine::GameObject>(System::String::New("SecondPrefab"));
    EXPECT_FALSE(ReachableFromStatics(asset.Get()));
    const int32_t before = Game::AssetRequest::HeldAssets()->get_Count();
    {
        Ref<Game::AssetRequest> request = System::New<Game::AssetRequest>();
        request->SetAsset(Ref<ZorvoEngine::Object>(asset.Get()));
        EXPECT_TRUE(ReachableFromStatics(asset.Get()));
        request->SetAsset(Ref<ZorvoEngine::Object>(second.Get()));
        EXPECT_FALSE(ReachableFromStatics(asset.Get()));
        EXPECT_TRUE(ReachableFromStatics(second.Get()));
        request->Release();
        EXPECT_FALSE(ReachableFromStatics(second.Get()));
        request->SetAsset(Ref<ZorvoEngine::Object>(asset.Get()));
        EXPECT_EQ(Game::AssetRequest::HeldAssets()->get_Count(), before + 1);
    } // the request goes without a release
    EXPECT_FALSE(ReachableFromStatics(asset.Get()));
    EXPECT_EQ(Game::AssetRequest::HeldAssets()->get_Count(), before);
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(asset.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(second.Get()));
}
