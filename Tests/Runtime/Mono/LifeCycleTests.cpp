#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "Platform/Managed/Runtime.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Runtime/Mono/MonoTestSupport.h"
#include "Tests/Support/LogCapture.h"

using System::Ref;

namespace
{
// A behaviour that records every message it receives; what it does besides is up to each test.
class TraceBehaviour : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(TraceBehaviour, ZorvoEngine::MonoBehaviour)
    static inline std::function<void(TraceBehaviour*, const char*)> hook;
    void Note(const char* what)
    {
        Trace().push_back(what);
        if (hook)
            hook(this, what);
    }
    void Awake() { Note("Awake"); }
    void OnEnable() { Note("OnEnable"); }
    void Start() { Note("Start"); }
    void FixedUpdate() { Note("FixedUpdate"); }
    void Update() { Note("Update"); }
    void LateUpdate() { Note("LateUpdate"); }
    void OnDisable() { Note("OnDisable"); }
    void OnDestroy() { Note("OnDestroy"); }
};

// Start as a coroutine that steps through every yield kind.
class CoroutineBehaviour : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(CoroutineBehaviour, ZorvoEngine::MonoBehaviour)
    void Update() { Trace().push_back("Update"); }
    Ref<System::IEnumerator> Start()
    {
        Trace().push_back("co:start");
        co_yield nullptr;
        Trace().push_back("co:after-null");
        co_yield System::New<ZorvoEngine::WaitForFixedUpdate>();
        Trace().push_back("co:after-fixed");
        co_yield System::New<ZorvoEngine::WaitForEndOfFrame>();
        Trace().push_back("co:end-of-frame");
        co_yield Ref<ZorvoEngine::WaitForSeconds>(System::New<ZorvoEngine::WaitForSeconds>(0.05f));
        Trace().push_back("co:after-seconds");
        co_yield StartCoroutine(Inner());
        Trace().push_back("co:after-inner");
    }
    Ref<System::IEnumerator> Inner()
    {
        Trace().push_back("inner:1");
        co_yield nullptr;
        Trace().push_back("inner:2");
    }
    void Ping() { Trace().push_back("Ping"); }
};

class ThrowingSteps : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ThrowingSteps, ZorvoEngine::MonoBehaviour)
    Ref<System::IEnumerator> Start()
    {
        Trace().push_back("throw:start");
        co_yield nullptr;
        System::ThrowNullReferenceException();
    }
};

// An enumerator whose current value cannot be read.
class UnreadableCurrent final : public System::Object, public System::IEnumerator
{
    ZORVO_CLASS(UnreadableCurrent, System::Object)
    bool MoveNext() override
    {
        Trace().push_back("unreadable:move");
        return true;
    }
    Ref<System::Object> get_Current() override { System::ThrowNullReferenceException(); }
    void Reset() override {}
};

// An enumerator whose step may stop every coroutine of its behaviour.
class StoppingSteps final : public System::Object, public System::IEnumerator
{
    ZORVO_CLASS(StoppingSteps, System::Object)
    bool MoveNext() override
    {
        Trace().push_back("stopping:move");
        if (stop)
            owner->StopAllCoroutines();
        return true;
    }
    Ref<System::Object> get_Current() override
    {
        Trace().push_back("stopping:current");
        return nullptr;
    }
    void Reset() override {}
    MonoBehaviour* owner = nullptr;
    bool stop = false;
};

// An enumerator class that gives the engine its step in one call (System::SetEnumeratorStep).
class OneCallSteps final : public System::Object, public System::IEnumerator
{
    ZORVO_CLASS(OneCallSteps, System::Object)
    bool MoveNext() override
    {
        Trace().push_back("onecall:move");
        return ++steps <= 2;
    }
    Ref<System::Object> get_Current() override
    {
        Trace().push_back("onecall:current");
        return nullptr;
    }
    void Reset() override {}
    static bool Step(System::IEnumerator& enumerator, Ref<System::Object>& current)
    {
        OneCallSteps& self = static_cast<OneCallSteps&>(enumerator);
        Trace().push_back("onecall:step" + std::to_string(self.steps + 1));
        if (self.throws && self.steps == 1)
            System::ThrowNullReferenceException();
        if (self.stop && self.steps == 1)
            self.owner->StopAllCoroutines();
        current = nullptr;
        return ++self.steps <= 2;
    }
    int steps = 0;
    bool stop = false;
    bool throws = false;
    MonoBehaviour* owner = nullptr;
};

class BadSignatures : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(BadSignatures, ZorvoEngine::MonoBehaviour)
    void Update(int32_t) {}
    Ref<System::IEnumerator> Awake() { co_return; }
};

class ThrowingAwake : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ThrowingAwake, ZorvoEngine::MonoBehaviour)
    void Awake() { System::ThrowNullReferenceException(); }
    void OnEnable() { Trace().push_back("OnEnable"); }
};

class AbstractScript : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(AbstractScript, ZorvoEngine::MonoBehaviour)
    virtual void Nothing() = 0;
};
} // namespace

#define SCRIPTS "Assembly-CSharp.dll"
ZORVO_DEFINE_CLASS_IN(TraceBehaviour, SCRIPTS, "", "TraceBehaviour")
{
    ZORVO_METHOD(Awake)
    ZORVO_METHOD(OnEnable)
    ZORVO_METHOD(Start)
    ZORVO_METHOD(FixedUpdate)
    ZORVO_METHOD(Update)
    ZORVO_METHOD(LateUpdate)
    ZORVO_METHOD(OnDisable)
    ZORVO_METHOD(OnDestroy)
}
ZORVO_DEFINE_CLASS_IN(ThrowingSteps, SCRIPTS, "", "ThrowingSteps")
{
    ZORVO_METHOD(Start)
}
ZORVO_DEFINE_CLASS_IN(UnreadableCurrent, SCRIPTS, "", "UnreadableCurrent")
{
    b.Interface(System::IEnumerator::StaticClass());
}
ZORVO_DEFINE_CLASS_IN(StoppingSteps, SCRIPTS, "", "StoppingSteps")
{
    b.Interface(System::IEnumerator::StaticClass());
}
ZORVO_DEFINE_CLASS_IN(OneCallSteps, SCRIPTS, "", "OneCallSteps")
{
    b.Interface(System::IEnumerator::StaticClass());
}
ZORVO_DEFINE_CLASS_IN(CoroutineBehaviour, SCRIPTS, "Game", "CoroutineBehaviour")
{
    ZORVO_METHOD(Update)
    ZORVO_METHOD(Start)
    ZORVO_METHOD(Inner)
    ZORVO_METHOD(Ping)
}
ZORVO_DEFINE_CLASS_IN(BadSignatures, SCRIPTS, "", "BadSignatures")
{
    ZORVO_METHOD(Update)
    ZORVO_METHOD(Awake)
}
ZORVO_DEFINE_CLASS_IN(ThrowingAwake, SCRIPTS, "", "ThrowingAwake")
{
    ZORVO_METHOD(Awake)
    ZORVO_METHOD(OnEnable)
}
ZORVO_DEFINE_CLASS_IN(AbstractScript, SCRIPTS, "", "AbstractScript") {}

namespace
{
class LifeCycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Trace().clear();
        TraceBehaviour::hook = nullptr;
    }
    void TearDown() override
    {
        TraceBehaviour::hook = nullptr;
        // Tests destroy some of their objects themselves: look each one up by its id, never
        // through a pointer that may already be dead.
        for (int id : objectIDs)
            if (Object* go = FindObjectInRegistry(id))
                DestroyObjectChecked(go);
        GetDelayedCallManager()->ClearAll();
    }

    MonoBehaviour* AddScript(Zorvo::GameObject* go, System::ClassInfo* klass, bool enabled = true)
    {
        if (FindMonoScriptForClass(klass) == nullptr)
            CreateMonoScriptForClass(klass);
        Zorvo::Component* c = AddComponent(*go, ClassID_MonoBehaviour, klass);
        MonoBehaviour* b = static_cast<MonoBehaviour*>(c);
        if (b != nullptr && !enabled)
            b->SetEnabled(false);
        return b;
    }
    Zorvo::GameObject* NewObject(const char* name)
    {
        Zorvo::GameObject* go = CreateGameObjectWithHideFlags(name, false, 0, "Transform", nullptr);
        objectIDs.push_back(go->GetInstanceID());
        return go;
    }

    std::vector<int> objectIDs;
};

using Strings = std::vector<std::string>;

TEST_F(LifeCycleTest, MessagesArriveInTheOrderOfTheLoop)
{
    Zorvo::GameObject* go = NewObject("Traced");
    MonoBehaviour* b = AddScript(go, TraceBehaviour::StaticClass());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->GetInstance(), nullptr);
    go->Activate();
    EXPECT_EQ(TakeTrace(), (Strings{"Awake", "OnEnable"}));
    Frame();
    Frame(2);
    EXPECT_EQ(TakeTrace(), (Strings{"Start", "FixedUpdate", "Update", "LateUpdate", "-", "FixedUpdate", "FixedUpdate",
                                    "Update", "LateUpdate", "-"}));
    b->SetEnabled(false);
    Frame();
    b->SetEnabled(true);
    EXPECT_EQ(TakeTrace(), (Strings{"OnDisable", "-", "OnEnable"}));
    DestroyObjectChecked(go);
    EXPECT_EQ(TakeTrace(), (Strings{"OnDisable", "OnDestroy"}));
}

TEST_F(LifeCycleTest, DisabledBehaviourGetsAwakeOnlyAndStartWhenEnabled)
{
    Zorvo::GameObject* go = NewObject("Disabled");
    MonoBehaviour* b = AddScript(go, TraceBehaviour::StaticClass(), false);
    go->Activate();
    Frame();
    EXPECT_EQ(TakeTrace(), (Strings{"Awake", "-"}));
    b->SetEnabled(true);
    Frame();
    EXPECT_EQ(TakeTrace(), (Strings{"OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "-"}));
}

// An object shown and hidden before its first frame starts once, at the frame it is shown in; once
// started, showing it again leaves no call behind for the frame.
TEST_F(LifeCycleTest, StartRunsOnceHoweverTheObjectIsShownAndHiddenAroundIt)
{
    Zorvo::GameObject* go = NewObject("Shown");
    MonoBehaviour* b = AddScript(go, TraceBehaviour::StaticClass());
    DelayedCallManager* calls = GetDelayedCallManager();
    const size_t before = calls->GetCallCount();
    go->Activate();
    go->Deactivate(0);
    EXPECT_EQ(calls->GetCallCount(), before);
    Frame();
    EXPECT_EQ(TakeTrace(), (Strings{"Awake", "OnEnable", "OnDisable", "-"}));
    EXPECT_FALSE(b->DidStart());

    go->Activate();
    go->Deactivate(0);
    go->Activate();
    Frame();
    EXPECT_EQ(TakeTrace(), (Strings{"OnEnable", "OnDisable", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "-"}));

    for (int round = 0; round < 2; ++round)
    {
        go->Deactivate(0);
        go->Activate();
        EXPECT_EQ(calls->GetCallCount(), before);
        Frame();
        EXPECT_EQ(TakeTrace(), (Strings{"OnDisable", "OnEnable", "FixedUpdate", "Update", "LateUpdate", "-"}));
    }
}

// Behaviours shown and hidden over and over before their first frame start once each, in the order
// they were last shown, while the others' Start calls leave the queue and the queue closes up.
TEST_F(LifeCycleTest, StartsRunInTheOrderTheirObjectsWereLastShown)
{
    constexpr int kCount = 12;
    std::vector<Zorvo::GameObject*> objects;
    std::vector<MonoBehaviour*> behaviours;
    for (int i = 0; i < kCount; ++i)
    {
        objects.push_back(NewObject("Shown"));
        behaviours.push_back(AddScript(objects.back(), TraceBehaviour::StaticClass()));
        objects.back()->Deactivate(0);
    }
    std::vector<int> shownOrder; // the shown ones, by their last show
    for (int step = 0; step < 60; ++step)
    {
        const int i = (step * 7 + step / kCount) % kCount;
        const auto at = std::find(shownOrder.begin(), shownOrder.end(), i);
        if (at != shownOrder.end())
        {
            shownOrder.erase(at);
            objects[size_t(i)]->Deactivate(0);
        }
        else
        {
            shownOrder.push_back(i);
            objects[size_t(i)]->Activate();
        }
    }
    ASSERT_GE(shownOrder.size(), 2u);
    std::vector<int> started;
    TraceBehaviour::hook = [&](TraceBehaviour* self, const char* what) {
        if (std::string(what) != "Start")
            return;
        const MonoBehaviour* native = ScriptingNativeOrThrow<MonoBehaviour>(self);
        started.push_back(int(std::find(behaviours.begin(), behaviours.end(), native) - behaviours.begin()));
    };
    Frame();
    EXPECT_EQ(started, shownOrder);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(behaviours[size_t(i)]->DidStart(), std::find(shownOrder.begin(), shownOrder.end(), i) != shownOrder.end()) << i;
    TraceBehaviour::hook = nullptr;
}

// What OnEnable and OnDisable raise is logged against the behaviour, and the pass goes on.
TEST_F(LifeCycleTest, OnEnableAndOnDisableThatThrowAreLoggedAgainstTheBehaviour)
{
    Zorvo::GameObject* go = NewObject("Throwing");
    MonoBehaviour* b = AddScript(go, TraceBehaviour::StaticClass());
    MonoBehaviour* second = AddScript(go, TraceBehaviour::StaticClass());
    TraceBehaviour::hook = [&](TraceBehaviour* self, const char* what) {
        const std::string w(what);
        if ((w == "OnEnable" || w == "OnDisable") && ScriptingNativeOrThrow<MonoBehaviour>(self) == b)
            System::ThrowInvalidOperationException(("no " + w).c_str());
    };
    for (bool show : {true, false})
    {
        LogCapture log;
        if (show)
            go->Activate();
        else
            go->Deactivate(0);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find(show ? "no OnEnable" : "no OnDisable"), std::string::npos);
        EXPECT_EQ(log.Entries()[0].instanceID, b->GetInstanceID());
        EXPECT_EQ(go->IsActiveInHierarchy(), show);
        // Both behaviours heard of it (each notes the message before the hook raises).
        const Strings trace = TakeTrace();
        EXPECT_EQ(std::count(trace.begin(), trace.end(), show ? "OnEnable" : "OnDisable"), 2);
    }
    EXPECT_NE(second, b);
    TraceBehaviour::hook = nullptr;
}

// A thread that is not attached to the runtime runs no OnEnable or OnDisable, and each refusal is
// reported once, also for a behaviour whose calls went through its known target before.
TEST_F(LifeCycleTest, OnEnableAndOnDisableOnAnUnattachedThreadAreRefusedOnceEach)
{
    Zorvo::GameObject* go = NewObject("Elsewhere");
    AddScript(go, TraceBehaviour::StaticClass());
    for (bool beforeOnMain : {false, true})
    {
        if (beforeOnMain)
        {
            go->Activate();
            go->Deactivate(0);
        }
        TakeTrace();
        LogCapture log;
        std::thread worker([go] {
            ASSERT_EQ(System::RuntimeCurrentThread(), nullptr);
            go->Activate();
            go->Deactivate(0);
        });
        worker.join();
        EXPECT_EQ(TakeTrace(), Strings{}) << beforeOnMain;
        int refusals = 0;
        for (const std::string& m : log.Messages())
            refusals += m.find("was not run: the calling thread is not attached") != std::string::npos;
        // Awake is an invocation of its own; OnEnable and OnDisable one refusal each.
        EXPECT_EQ(refusals, beforeOnMain ? 2 : 3) << beforeOnMain;
    }
}

// Shown again, an object's supported messages are the ones its components and the handlers now
// give: a handler switched off or back on while it was hidden counts, however often it was shown.
TEST_F(LifeCycleTest, ShownAgainAnObjectsMessagesFollowHandlersSwitchedWhileHidden)
{
    Zorvo::GameObject* go = CreateGameObjectWithHideFlags("Switched", false, 0, "RectTransform", nullptr);
    objectIDs.push_back(go->GetInstanceID());
    AddScript(go, TraceBehaviour::StaticClass());
    MessageHandler& handler = GetMessageHandlerTables();
    const int index = kOnTransformChanged.messageIndex;
    const uint32_t reportsChanges = 8;
    go->Activate();
    go->Deactivate(0);
    go->Activate();
    ASSERT_NE(go->GetSupportedMessages() & reportsChanges, 0u);
    go->Deactivate(0);
    handler.SetHandlerEnabled(ClassID_RectTransform, index, false);
    go->Activate();
    EXPECT_EQ(go->GetSupportedMessages() & reportsChanges, 0u);
    go->Deactivate(0);
    handler.SetHandlerEnabled(ClassID_RectTransform, index, true);
    go->Activate();
    EXPECT_NE(go->GetSupportedMessages() & reportsChanges, 0u);
}

TEST_F(LifeCycleTest, InactiveObjectGetsNothingNotEvenOnDestroy)
{
    Zorvo::GameObject* go = NewObject("Inactive");
    AddScript(go, TraceBehaviour::StaticClass());
    Frame();
    DestroyObjectChecked(go);
    EXPECT_EQ(TakeTrace(), (Strings{"-"}));
}

TEST_F(LifeCycleTest, AwakeThatDisablesItsBehaviourSuppressesOnEnable)
{
    TraceBehaviour::hook = [](TraceBehaviour* self, const char* what) {
        if (std::string(what) == "Awake")
            ScriptingNativeOrThrow<MonoBehaviour>(self)->SetEnabled(false);
    };
    Zorvo::GameObject* go = NewObject("SelfDisabling");
    AddScript(go, TraceBehaviour::StaticClass());
    go->Activate();
    Frame();
    // The disable inside Awake takes the behaviour out again: OnDisable, and never OnEnable.
    EXPECT_EQ(TakeTrace(), (Strings{"Awake", "OnDisable", "-"}));
}

TEST_F(LifeCycleTest, UpdateThatDestroysItsObjectEndsTheSequence)
{
    TraceBehaviour::hook = [](TraceBehaviour* self, const char* what) {
        if (std::string(what) == "Update")
            DestroyObjectChecked(ScriptingNativeOrThrow<MonoBehaviour>(self)->GetGameObjectPtr());
    };
    Zorvo::GameObject* go = NewObject("SelfDestroying");
    ScriptingObjectPtr wrapper = AddScript(go, TraceBehaviour::StaticClass())->GetInstance();
    Ref<System::Object> keep(wrapper);
    go->Activate();
    Frame();
    Frame();
    EXPECT_EQ(TakeTrace(),
              (Strings{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "OnDisable", "OnDestroy", "-", "-"}));
    // The surviving wrapper reads as destroyed.
    EXPECT_EQ(GetManagedInstanceID(wrapper), 0);
    EXPECT_EQ(GetCachedNativePointer(wrapper), nullptr);
    Ref<ZorvoEngine::Object> asEngine(static_cast<ZorvoEngine::Object*>(wrapper));
    EXPECT_TRUE(asEngine == nullptr);
}

TEST_F(LifeCycleTest, AwakeThatThrowsIsLoggedAndDisablesTheBehaviour)
{
    LogCapture log;
    Zorvo::GameObject* go = NewObject("Throwing");
    MonoBehaviour* b = AddScript(go, ThrowingAwake::StaticClass());
    go->Activate();
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_EQ(TakeTrace(), Strings{});
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_EQ(log.Entries()[0].mode, 0x20104);
    EXPECT_EQ(log.Entries()[0].instanceID, b->GetInstanceID());
    EXPECT_NE(log.Entries()[0].message.find("NullReferenceException"), std::string::npos);
}

TEST_F(LifeCycleTest, UpdateThatThrowsIsLoggedAndTheOthersStillRun)
{
    Zorvo::GameObject* first = NewObject("Throwing");
    Zorvo::GameObject* second = NewObject("Quiet");
    MonoBehaviour* thrower = AddScript(first, TraceBehaviour::StaticClass());
    AddScript(second, TraceBehaviour::StaticClass());
    ScriptingObjectPtr throwing = thrower->GetInstance();
    TraceBehaviour::hook = [throwing](TraceBehaviour* self, const char* what) {
        if (self == throwing && std::string(what) == "Update")
            System::ThrowNullReferenceException();
    };
    first->Activate();
    second->Activate();
    TakeTrace();
    LogCapture log;
    Frame();
    Frame();
    // Each frame both are called; the exception is logged once per frame against the thrower and
    // leaves it in the manager.
    EXPECT_EQ(TakeTrace(), (Strings{"Start", "Start", "FixedUpdate", "FixedUpdate", "Update", "Update", "LateUpdate",
                                    "LateUpdate", "-", "FixedUpdate", "FixedUpdate", "Update", "Update", "LateUpdate",
                                    "LateUpdate", "-"}));
    ASSERT_EQ(log.Size(), 2u);
    for (const CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_EQ(entry.instanceID, thrower->GetInstanceID());
        EXPECT_NE(entry.message.find("NullReferenceException"), std::string::npos);
    }
    EXPECT_TRUE(thrower->IsAddedToManager());
}

TEST_F(LifeCycleTest, CoroutineStepsThroughEveryYieldKind)
{
    Zorvo::GameObject* go = NewObject("Coroutines");
    MonoBehaviour* b = AddScript(go, CoroutineBehaviour::StaticClass());
    go->Activate();
    Frame(); // Start runs (first step) before Update
    EXPECT_EQ(TakeTrace(), (Strings{"co:start", "Update", "-"}));
    Frame(); // null: resumes after Update of the next frame; then waits for the next fixed step
    EXPECT_EQ(TakeTrace(), (Strings{"Update", "co:after-null", "-"}));
    Frame(); // fixed step, then end of frame, then 0.05 s
    EXPECT_EQ(TakeTrace(), (Strings{"co:after-fixed", "Update", "co:end-of-frame", "-"}));
    Frame();
    Frame();
    Frame();
    Frame();
    Strings t = TakeTrace();
    Strings expected = {"Update", "-", "Update", "-", "Update", "co:after-seconds", "inner:1", "-",
                        "Update", "inner:2", "co:after-inner", "-"};
    EXPECT_EQ(t, expected);
    EXPECT_EQ(b->GetActiveCoroutineCount(), 0);
}

TEST_F(LifeCycleTest, CoroutineStepsThatThrowAreLoggedAgainstTheBehaviourAndEndTheCoroutine)
{
    Zorvo::GameObject* go = NewObject("Throwing steps");
    MonoBehaviour* b = AddScript(go, ThrowingSteps::StaticClass());
    go->Activate();
    Frame();
    EXPECT_EQ(TakeTrace(), (Strings{"throw:start", "-"}));
    EXPECT_EQ(b->GetActiveCoroutineCount(), 1);
    {
        LogCapture log;
        Frame(); // the second step throws
        ASSERT_EQ(log.Size(), 1u);
        EXPECT_EQ(log.Entries()[0].instanceID, b->GetInstanceID());
        EXPECT_NE(log.Entries()[0].message.find("NullReferenceException"), std::string::npos);
        EXPECT_EQ(b->GetActiveCoroutineCount(), 0);
    }
    {
        // the current value of a step is read after it: reading it throws
        LogCapture log;
        b->StartCoroutineManaged(System::New<UnreadableCurrent>().Get());
        ASSERT_EQ(log.Size(), 1u);
        EXPECT_EQ(log.Entries()[0].instanceID, b->GetInstanceID());
        EXPECT_NE(log.Entries()[0].message.find("NullReferenceException"), std::string::npos);
        Frame();
        EXPECT_EQ(log.Size(), 1u);
    }
    EXPECT_EQ(TakeTrace(), (Strings{"-", "unreadable:move", "-"}));
    EXPECT_EQ(b->GetActiveCoroutineCount(), 0);
}

TEST_F(LifeCycleTest, AStepThatStopsItsCoroutineHasItsValueLeftUnread)
{
    Zorvo::GameObject* go = NewObject("Stopping steps");
    MonoBehaviour* b = AddScript(go, ThrowingSteps::StaticClass());
    go->Activate();
    Frame();
    b->StopAllCoroutines();
    TakeTrace();
    for (const bool stop : {false, true})
    {
        SCOPED_TRACE(stop ? "stops" : "goes on");
        Ref<StoppingSteps> steps = System::New<StoppingSteps>();
        steps->owner = b;
        steps->stop = stop;
        LogCapture log;
        b->StartCoroutineManaged(steps.Get());
        Frame();
        b->StopAllCoroutines();
        EXPECT_EQ(log.Size(), 0u);
        if (stop)
            EXPECT_EQ(TakeTrace(), (Strings{"stopping:move", "-"}));
        else
            EXPECT_EQ(TakeTrace(), (Strings{"stopping:move", "stopping:current", "stopping:move", "stopping:current", "-"}));
        EXPECT_EQ(b->GetActiveCoroutineCount(), 0);
    }
}

// A class's step in one call takes the place of MoveNext and Current, with their outcomes: the
// coroutine goes on, ends, is stopped by its own step, or throws (logged, ended).
TEST_F(LifeCycleTest, AnEnumeratorsStepInOneCallStandsForMoveNextAndCurrent)
{
    Zorvo::GameObject* go = NewObject("One-call steps");
    MonoBehaviour* b = AddScript(go, ThrowingSteps::StaticClass());
    go->Activate();
    Frame();
    b->StopAllCoroutines();
    TakeTrace();
    System::SetEnumeratorStep(OneCallSteps::StaticClass(), &OneCallSteps::Step);
    EXPECT_EQ(System::GetEnumeratorStep(OneCallSteps::StaticClass()), &OneCallSteps::Step);
    EXPECT_EQ(System::GetEnumeratorStep(StoppingSteps::StaticClass()), nullptr);
    struct Case
    {
        const char* name;
        bool stop, throws;
        Strings trace;
        size_t logged;
    };
    const Case cases[] = {
        // The first step is taken at the start.
        {"goes on, then ends", false, false, {"onecall:step1", "onecall:step2", "-", "onecall:step3", "-", "-", "-"}, 0},
        {"stops its own coroutines", true, false, {"onecall:step1", "onecall:step2", "-", "-", "-", "-"}, 0},
        {"throws", false, true, {"onecall:step1", "onecall:step2", "-", "-", "-", "-"}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<OneCallSteps> steps = System::New<OneCallSteps>();
        steps->owner = b;
        steps->stop = c.stop;
        steps->throws = c.throws;
        LogCapture log;
        b->StartCoroutineManaged(steps.Get());
        for (int frame = 0; frame < 4; ++frame)
            Frame();
        EXPECT_EQ(TakeTrace(), c.trace);
        EXPECT_EQ(log.Size(), c.logged);
        EXPECT_EQ(b->GetActiveCoroutineCount(), 0);
    }
    System::SetEnumeratorStep(OneCallSteps::StaticClass(), nullptr);
}

TEST_F(LifeCycleTest, DeactivatingStopsCoroutines)
{
    Zorvo::GameObject* go = NewObject("Stopped");
    MonoBehaviour* b = AddScript(go, CoroutineBehaviour::StaticClass());
    go->Activate();
    Frame();
    EXPECT_EQ(b->GetActiveCoroutineCount(), 1);
    go->Deactivate(0);
    EXPECT_EQ(b->GetActiveCoroutineCount(), 0);
    go->Activate();
    TakeTrace();
    Frame();
    Frame();
    EXPECT_EQ(TakeTrace(), (Strings{"Update", "-", "Update", "-"}));
}

TEST_F(LifeCycleTest, InvokeRunsByNameAndCancels)
{
    Zorvo::GameObject* go = NewObject("Invoker");
    MonoBehaviour* b = AddScript(go, CoroutineBehaviour::StaticClass());
    go->Activate();
    Frame();
    TakeTrace();
    InvokeFromScript(*b, "Ping", 0.0f, 0.0f);
    EXPECT_TRUE(IsInvokingFromScript(*b, "Ping"));
    Frame();
    EXPECT_FALSE(IsInvokingFromScript(*b, "Ping"));
    InvokeFromScript(*b, "Ping", 0.0f, 0.0001f);
    Frame();
    Frame();
    CancelInvokeFromScript(*b, "Other");
    EXPECT_TRUE(IsInvokingFromScript(*b, "Ping"));
    CancelAllInvokesFromScript(*b);
    EXPECT_FALSE(IsInvokingFromScript(*b, "Ping"));
    Strings t = TakeTrace();
    EXPECT_GE(std::count(t.begin(), t.end(), "Ping"), 3);
    // A repeat rate of 0.00001 or less is refused with the engine's exception.
    try
    {
        InvokeFromScript(*b, "Ping", 0.0f, 0.00001f);
        FAIL();
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_STREQ(e.Get()->GetClass()->name, "ZorvoException");
        EXPECT_EQ(ScriptingStringToUtf8(e.Get()->get_Message().Get()), "Invoke repeat rate has to be larger than 0.00001F)");
    }
}

TEST_F(LifeCycleTest, SignatureChecksLeaveOutBadMessageMethods)
{
    LogCapture log;
    MonoScriptCache* cache = GetOrCreateScriptCache(BadSignatures::StaticClass(), 0, nullptr);
    RetainScriptCache(cache);
    EXPECT_EQ(cache->Method(kSlotUpdate), nullptr);
    EXPECT_EQ(cache->Method(kSlotAwake), nullptr);
    EXPECT_TRUE(log.Contains("Script error (BadSignatures): Update() can not take parameters."));
    EXPECT_TRUE(log.Contains("Script error (BadSignatures): Awake() can not be a coroutine."));
    MonoScriptCache* coroutineCache = GetOrCreateScriptCache(CoroutineBehaviour::StaticClass(), 0, nullptr);
    RetainScriptCache(coroutineCache);
    EXPECT_EQ(coroutineCache->Method(kSlotStart), nullptr);
    EXPECT_NE(coroutineCache->Method(kSlotCoroutineStart), nullptr);
    ReleaseScriptCache(coroutineCache);
    ReleaseScriptCache(cache);
}

namespace
{
// OnTransformParentChanged as a plain method, its hook run after the note.
class ParentWatcher : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ParentWatcher, ZorvoEngine::MonoBehaviour)
    static inline std::function<void(ParentWatcher*)> hook;
    void OnTransformParentChanged()
    {
        Trace().push_back("watcher " + std::to_string(ScriptingNativeOrThrow<::MonoBehaviour>(this)->GetInstanceID()));
        if (hook)
            hook(this);
    }
};

// The same message as a coroutine.
class ParentCoroutine : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ParentCoroutine, ZorvoEngine::MonoBehaviour)
    Ref<System::IEnumerator> OnTransformParentChanged()
    {
        Trace().push_back("coroutine");
        co_yield nullptr;
    }
};
} // namespace

ZORVO_DEFINE_CLASS_IN(ParentWatcher, SCRIPTS, "", "ParentWatcher")
{
    ZORVO_METHOD(OnTransformParentChanged)
}
ZORVO_DEFINE_CLASS_IN(ParentCoroutine, SCRIPTS, "", "ParentCoroutine")
{
    ZORVO_METHOD(OnTransformParentChanged)
}

// An argument-less script message reaches every script once, in order, round after round: one that
// raises is logged against its behaviour, one that destroys its own behaviour leaves the others to
// be told, and one that returns an enumerator runs as a coroutine.
TEST_F(LifeCycleTest, ArgumentLessScriptMessagesReachEveryScriptInOrder)
{
    static MonoBehaviour* first;
    Zorvo::GameObject* go = NewObject("Watched");
    first = AddScript(go, ParentWatcher::StaticClass());
    MonoBehaviour* second = AddScript(go, ParentWatcher::StaticClass());
    AddScript(go, ParentCoroutine::StaticClass());
    go->Activate();
    const std::string a = "watcher " + std::to_string(first->GetInstanceID());
    const std::string b = "watcher " + std::to_string(second->GetInstanceID());
    const struct
    {
        const char* name;
        std::function<void(ParentWatcher*)> hook;
        Strings trace;
        int logged; // entries against the first behaviour
    } rounds[] = {
        {"plain", nullptr, {a, b, "coroutine"}, 0},
        {"again", nullptr, {a, b, "coroutine"}, 0},
        {"the first raises",
         [](ParentWatcher* self) {
             if (ScriptingNativeOrThrow<MonoBehaviour>(self) == first)
                 System::ThrowInvalidOperationException("parent");
         },
         {a, b, "coroutine"}, 1},
        {"the first destroys its behaviour",
         [](ParentWatcher* self) {
             if (ScriptingNativeOrThrow<MonoBehaviour>(self) == first)
                 DestroyObjectChecked(first);
         },
         {a, b, "coroutine"}, 0},
        {"after it", nullptr, {b, "coroutine"}, 0},
    };
    for (const auto& round : rounds)
    {
        SCOPED_TRACE(round.name);
        const int firstID = first != nullptr ? first->GetInstanceID() : 0;
        ParentWatcher::hook = round.hook;
        LogCapture log;
        go->SendMessage(kOnTransformParentChanged, MessageData::None());
        ParentWatcher::hook = nullptr;
        EXPECT_EQ(TakeTrace(), round.trace);
        ASSERT_EQ(log.Entries().size(), size_t(round.logged)) << log.ConsoleText();
        if (round.logged != 0)
        {
            EXPECT_NE(log.Entries()[0].message.find("parent"), std::string::npos);
            EXPECT_EQ(log.Entries()[0].instanceID, firstID);
        }
        if (FindObjectInRegistry(firstID) == nullptr)
            first = nullptr;
    }
}

TEST_F(LifeCycleTest, AbstractScriptGetsAWarningAndNoInstance)
{
    LogCapture log;
    MonoBehaviour* b = static_cast<MonoBehaviour*>(ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, 0));
    ASSERT_NE(b, nullptr);
    b->SetScriptClass(AbstractScript::StaticClass());
    EXPECT_EQ(b->GetInstance(), nullptr);
    EXPECT_EQ(b->GetScriptType(), kScriptTypeClassIsAbstract);
    DestroyObjectChecked(b);
    EXPECT_TRUE(log.Contains("The class named 'AbstractScript' is abstract. The script class can't be abstract!"));
}

TEST(ScriptingGlueTest, ExceptionsStringsAndThreads)
{
    std::string longText(6000, 'x');
    try
    {
        RaiseArgumentException("%s", longText.c_str());
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_EQ(ScriptingStringToUtf8(e.Get()->get_Message().Get()).size(), 5119u);
    }
    EXPECT_EQ(GetScriptingArrayLength(nullptr), 0);
    EXPECT_EQ(IcallStringToUtf8(nullptr), "");
    EXPECT_EQ(GetManagedInstanceID(nullptr), 0);
    try
    {
        ScriptingNativeObjectOrThrow(nullptr);
        FAIL();
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_STREQ(e.Get()->GetClass()->name, "NullReferenceException");
        EXPECT_EQ(ScriptingStringToUtf8(e.Get()->get_Message().Get()), "");
    }
    // Attaching is counted per thread: two attaches need two detaches (on a thread of its own, so
    // that the main thread stays attached).
    std::thread worker([] {
        uint64_t id = ScriptingThreadAttachCounted();
        EXPECT_NE(id, 0u);
        EXPECT_NE(System::RuntimeCurrentThread(), nullptr);
        EXPECT_EQ(ScriptingThreadAttachCounted(), id);
        EXPECT_TRUE(ScriptingThreadDetachCounted());
        EXPECT_NE(System::RuntimeCurrentThread(), nullptr);
        EXPECT_TRUE(ScriptingThreadDetachCounted());
        EXPECT_EQ(System::RuntimeCurrentThread(), nullptr);
        EXPECT_FALSE(ScriptingThreadDetachCounted());
    });
    worker.join();
}
} // namespace

#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

namespace
{
TEST_F(LifeCycleTest, AnimatedEnabledFlag)
{
    Zorvo::GameObject* go = NewObject("Animated");
    MonoBehaviour* b = AddScript(go, TraceBehaviour::StaticClass());
    go->Activate();
    MonoBehaviourPropertyBinding binding;
    EXPECT_EQ(binding.ReadCurveValue(*b), 1.0f);
    binding.WriteCurveValue(*b, 0.0005f);
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_EQ(binding.ReadCurveValue(*b), 0.0f);
    binding.WriteCurveValue(*b, -0.5f);
    EXPECT_TRUE(b->GetEnabled());
    EXPECT_TRUE(binding.MatchAttribute("m_Enabled", false));
    EXPECT_FALSE(binding.MatchAttribute("m_Enabled", true));
    EXPECT_EQ(binding.ValueTypeCode(), 100001);
}
} // namespace

namespace
{
class Waiters : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Waiters, ZorvoEngine::MonoBehaviour)
    Ref<System::IEnumerator> Quick()
    {
        Trace().push_back("quick");
        co_return;
    }
    Ref<System::IEnumerator> Long()
    {
        Trace().push_back("long:1");
        co_yield nullptr;
        Trace().push_back("long:2");
        co_yield nullptr;
        Trace().push_back("long:3");
    }
    Ref<System::IEnumerator> WaitFor(Ref<ZorvoEngine::Coroutine> other, std::string tag)
    {
        Trace().push_back(tag + ":wait");
        co_yield other;
        Trace().push_back(tag + ":done");
    }
    Ref<System::IEnumerator> ZeroSeconds()
    {
        co_yield Ref<ZorvoEngine::WaitForSeconds>(System::New<ZorvoEngine::WaitForSeconds>(0.0f));
        Trace().push_back("zero:done");
    }
};
} // namespace
ZORVO_DEFINE_CLASS_IN(Waiters, SCRIPTS, "", "Waiters") {}

namespace
{
TEST_F(LifeCycleTest, CoroutinesWaitingForCoroutines)
{
    Zorvo::GameObject* go = NewObject("Waiters");
    MonoBehaviour* b = AddScript(go, Waiters::StaticClass());
    go->Activate();
    Waiters* self = static_cast<Waiters*>(b->GetInstance());
    // A coroutine that ends in its first step gives no Coroutine object.
    EXPECT_EQ(self->StartCoroutine(self->Quick()).Get(), nullptr);
    Ref<ZorvoEngine::Coroutine> longRunning = self->StartCoroutine(self->Long());
    ASSERT_TRUE(longRunning.Get());
    self->StartCoroutine(self->WaitFor(longRunning, "a"));
    LogCapture log;
    self->StartCoroutine(self->WaitFor(longRunning, "b"));
    EXPECT_TRUE(log.Contains("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                             "can wait for another coroutine!"));
    // Stopping an enumerator that is not running changes nothing.
    self->StopCoroutine(self->Long());
    self->StartCoroutine(self->ZeroSeconds());
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(TakeTrace(), (Strings{"quick", "long:1", "a:wait", "b:wait", "long:2", "zero:done", "-", "long:3",
                                    "a:done", "-", "-"}));
    EXPECT_EQ(b->GetActiveCoroutineCount(), 0);
    // A finished coroutine yielded again lets the waiter go on at once.
    self->StartCoroutine(self->WaitFor(longRunning, "c"));
    EXPECT_EQ(TakeTrace(), (Strings{"c:wait", "c:done"}));
}

TEST_F(LifeCycleTest, StoppingACoroutineWhoseWaiterHoldsItsOnlyReferenceFreesBothOnce)
{
    Zorvo::GameObject* go = NewObject("Waiters");
    MonoBehaviour* b = AddScript(go, Waiters::StaticClass());
    go->Activate();
    Waiters* self = static_cast<Waiters*>(b->GetInstance());
    // The waiter's frame holds the awaited coroutine's object: the stop that releases the awaited one
    // lets the waiter go, whose frame then drops that object while the release is still under way.
    self->StartCoroutine(self->WaitFor(self->StartCoroutine(self->Long()), "a"));
    EXPECT_EQ(b->GetActiveCoroutineCount(), 2);
    b->StopAllCoroutines();
    EXPECT_EQ(b->GetActiveCoroutineCount(), 0);
    self->StartCoroutine(self->WaitFor(self->StartCoroutine(self->Long()), "b"));
    go->Deactivate(0);
    EXPECT_EQ(b->GetActiveCoroutineCount(), 0);
    Frame();
    EXPECT_EQ(TakeTrace(), (Strings{"long:1", "a:wait", "long:1", "b:wait", "-"}));
}

TEST_F(LifeCycleTest, StartingACoroutineOnAnInactiveObjectFails)
{
    Zorvo::GameObject* go = NewObject("Asleep");
    MonoBehaviour* b = AddScript(go, Waiters::StaticClass());
    LogCapture log;
    Waiters* self = static_cast<Waiters*>(b->GetInstance());
    EXPECT_EQ(self->StartCoroutine(self->Long()).Get(), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the the game object 'Asleep' is inactive!"));
    EXPECT_EQ(TakeTrace(), Strings{});
}
} // namespace

namespace
{
class StateHook : public ZorvoEngine::StateMachineBehaviour
{
    ZORVO_CLASS(StateHook, ZorvoEngine::StateMachineBehaviour)
    void Awake() { Trace().push_back("Awake"); }
    void OnEnable() { Trace().push_back("OnEnable"); }
};
class SharedStateHook : public StateHook
{
    ZORVO_CLASS(SharedStateHook, StateHook)
};
} // namespace
ZORVO_DEFINE_CLASS_IN(StateHook, SCRIPTS, "", "StateHook")
{
    ZORVO_METHOD(Awake)
    ZORVO_METHOD(OnEnable)
}
ZORVO_DEFINE_CLASS_IN(SharedStateHook, SCRIPTS, "", "SharedStateHook")
{
    b.Attribute(System::New<ZorvoEngine::SharedBetweenAnimatorsAttribute>());
}

namespace
{
TEST_F(LifeCycleTest, StateMachineAssetsAreTemplatesUnlessShared)
{
    for (System::ClassInfo* klass : {StateHook::StaticClass(), SharedStateHook::StaticClass()})
    {
        MonoBehaviour* b = static_cast<MonoBehaviour*>(ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, 0));
        b->SetIsPersistent(true);
        b->SetScriptClass(klass);
        b->PostLoad(kPostLoadLoadedFromFile);
        b->SetIsPersistent(false);
        DestroyObjectChecked(b);
    }
    EXPECT_EQ(TakeTrace(), (Strings{"Awake", "OnEnable"}));
}
} // namespace

#include "Runtime/Player/PlayerLoop.h"

namespace
{
// The player's own loop (without a time manager there are no fixed steps).
TEST_F(LifeCycleTest, ThePlayerLoopDeliversTheFrameMessages)
{
    Zorvo::GameObject* go = NewObject("Looped");
    AddScript(go, TraceBehaviour::StaticClass());
    go->Activate();
    ResetPlayerLoopStateForTests();
    Clock().frame += 1;
    PlayerLoop();
    Clock().frame += 1;
    PlayerLoop();
    EXPECT_EQ(TakeTrace(), (Strings{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update", "LateUpdate"}));
}
} // namespace

namespace
{
TEST(ScriptingGlueTest, CachedObjectOfASlotPointsBackAtIt)
{
    uint32_t slot = 0;
    ScriptingObjectPtr first = GetOrCreateCachedScriptingObject(&slot, ZorvoEngine::Coroutine::StaticClass());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(slot, 0u);
    EXPECT_EQ(static_cast<ZorvoEngine::Coroutine*>(first)->m_Ptr, &slot);
    EXPECT_EQ(GetOrCreateCachedScriptingObject(&slot, ZorvoEngine::Coroutine::StaticClass()), first);
    EXPECT_EQ(GetOrCreateCachedScriptingObject(nullptr, ZorvoEngine::Coroutine::StaticClass()), nullptr);
    static_cast<ZorvoEngine::Coroutine*>(first)->m_Ptr = nullptr;
    ScriptingGCHandleFree(slot);
    EXPECT_EQ(ScriptingClassFromSystemType(ScriptingTypeObjectOfClass(ZorvoEngine::Coroutine::StaticClass()).Get()),
              ZorvoEngine::Coroutine::StaticClass());
}
} // namespace

namespace
{
TEST_F(LifeCycleTest, UnknownScriptsLeaveTheBehaviourWithoutInstance)
{
    LogCapture log;
    MonoBehaviour* b = static_cast<MonoBehaviour*>(ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, 0));
    b->SetScript(987654);
    EXPECT_EQ(b->GetInstance(), nullptr);
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour is missing!"));
    EXPECT_EQ(log.Entries()[0].instanceID, b->GetInstanceID());
    // A script whose class is not known to any assembly.
    MonoScript* script = static_cast<MonoScript*>(ProduceObject(ClassID_MonoScript, 0, kMemBaseObject, 0));
    script->Init("", "NoSuchClass", "Game", "Assembly-CSharp.dll", false);
    script->PostLoad(0);
    log.Clear();
    b->SetScript(script->GetInstanceID());
    EXPECT_EQ(b->GetInstance(), nullptr);
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour is missing!"));
    b->Update(); // nothing to call, nothing breaks
    DestroyObjectChecked(b);
    DestroyObjectChecked(script);
}
} // namespace

// ---- Per-frame calls of started behaviours ----
//
// Once a behaviour has started, the managers call its per-frame methods without going through the
// behaviour; these tests change its state between and during frames and check that the calls follow.

namespace
{
class OtherTrace : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(OtherTrace, ZorvoEngine::MonoBehaviour)
    void Update() { Trace().push_back("other:Update"); }
};

// Destroys its own game object from Update, then goes on using its own fields.
class SelfDestroyingCounter : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(SelfDestroyingCounter, ZorvoEngine::MonoBehaviour)
#define SELF_DESTROYING_FIELDS(F) F(int32_t, count, Public) F(Ref<System::String>, label, Public)
    ZORVO_DECLARE_FIELDS(SELF_DESTROYING_FIELDS)
    static inline System::WeakRef<SelfDestroyingCounter> last;
    void Update()
    {
        last = Ref<SelfDestroyingCounter>(this);
        DestroyObjectChecked(ScriptingNativeOrThrow<::MonoBehaviour>(this)->GetGameObjectPtr());
        ++count;
        label = System::String::New("after " + std::to_string(count));
        Trace().push_back(label->ToUtf8());
    }
};
} // namespace

ZORVO_DEFINE_CLASS_IN(OtherTrace, SCRIPTS, "", "OtherTrace")
{
    ZORVO_METHOD(Update)
}
ZORVO_DEFINE_CLASS_IN(SelfDestroyingCounter, SCRIPTS, "", "SelfDestroyingCounter")
{
    ZORVO_FIELDS(SELF_DESTROYING_FIELDS)
    ZORVO_METHOD(Update)
}

namespace
{
// The Update calls of a frame, each named after its game object.
Strings UpdatesByName(const Strings& trace)
{
    Strings updates;
    for (const std::string& entry : trace)
        if (entry.find(':') != std::string::npos || entry == "OnEnable" || entry == "OnDisable")
            updates.push_back(entry);
    return updates;
}

TEST_F(LifeCycleTest, PerFrameCallsFollowEnablingActivityAndScriptChanges)
{
    Zorvo::GameObject* a = NewObject("a");
    Zorvo::GameObject* b = NewObject("b");
    Zorvo::GameObject* parent = NewObject("parent");
    Zorvo::GameObject* child = NewObject("child");
    static_cast<Transform*>(child->GetTransform())->SetParent(static_cast<Transform*>(parent->GetTransform()));
    AddScript(a, TraceBehaviour::StaticClass());
    MonoBehaviour* onB = AddScript(b, TraceBehaviour::StaticClass());
    MonoBehaviour* onChild = AddScript(child, TraceBehaviour::StaticClass());
    for (Zorvo::GameObject* go : {a, b, parent, child})
        go->Activate();
    TakeTrace();
    std::function<void(const std::string&)> duringUpdate;
    TraceBehaviour::hook = [&](TraceBehaviour* self, const char* what) {
        if (std::string(what) != "Update")
            return;
        const std::string name = ScriptingNativeOrThrow<MonoBehaviour>(self)->GetGameObjectPtr()->GetName();
        Trace().back() = name + ":Update";
        if (duringUpdate)
            duringUpdate(name);
    };
    Frame();
    EXPECT_EQ(UpdatesByName(TakeTrace()), (Strings{"a:Update", "b:Update", "child:Update"}));

    // The first behaviour disables the second and deactivates the third's parent: neither is called
    // in the rest of the frame.
    duringUpdate = [&](const std::string& name) {
        if (name != "a")
            return;
        onB->SetEnabled(false);
        parent->Deactivate(0);
    };
    Frame();
    duringUpdate = nullptr;
    EXPECT_EQ(UpdatesByName(TakeTrace()), (Strings{"a:Update", "OnDisable", "OnDisable"}));
    Frame();
    EXPECT_EQ(UpdatesByName(TakeTrace()), (Strings{"a:Update"}));

    // Back again: OnEnable, no second Start, and the calls resume in the order of joining.
    parent->Activate();
    onB->SetEnabled(true);
    Frame();
    Strings trace = TakeTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Start"), 0);
    EXPECT_EQ(UpdatesByName(trace), (Strings{"OnEnable", "OnEnable", "a:Update", "child:Update", "b:Update"}));

    // Reparenting under an inactive object stops the calls as deactivating does.
    Zorvo::GameObject* inactive = NewObject("inactive");
    static_cast<Transform*>(child->GetTransform())->SetParent(static_cast<Transform*>(inactive->GetTransform()));
    Frame();
    EXPECT_EQ(UpdatesByName(TakeTrace()), (Strings{"OnDisable", "a:Update", "b:Update"}));
    static_cast<Transform*>(child->GetTransform())->SetParent(nullptr);
    TakeTrace();

    // A new script on a started behaviour: its instance gets the calls, the old one none.
    CreateMonoScriptForClass(OtherTrace::StaticClass());
    onChild->SetScriptClass(OtherTrace::StaticClass());
    Frame();
    EXPECT_EQ(UpdatesByName(TakeTrace()), (Strings{"OnDisable", "a:Update", "b:Update", "other:Update"}));
}

// A script with enable and disable methods and no per-frame ones, as most UI scripts are.
class ShowHideTrace : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ShowHideTrace, ZorvoEngine::MonoBehaviour)
    void Awake() { Trace().push_back("sh:Awake"); }
    void OnEnable() { Trace().push_back("sh:OnEnable"); }
    void OnDisable() { Trace().push_back("sh:OnDisable"); }
};
} // namespace
ZORVO_DEFINE_CLASS_IN(ShowHideTrace, SCRIPTS, "", "ShowHideTrace")
{
    ZORVO_METHOD(Awake)
    ZORVO_METHOD(OnEnable)
    ZORVO_METHOD(OnDisable)
}
namespace
{

// Shown and hidden through its parent, such a script hears of every change and nothing per frame;
// disabled while hidden it is not told when shown; and a started script with per-frame calls
// changed to such a class is no longer called each frame.
TEST_F(LifeCycleTest, AScriptWithoutPerFrameMethodsHearsOfEveryShowAndHideOnly)
{
    Zorvo::GameObject* parent = NewObject("parent");
    Zorvo::GameObject* child = NewObject("child");
    static_cast<Transform*>(child->GetTransform())->SetParent(static_cast<Transform*>(parent->GetTransform()));
    child->Activate();
    MonoBehaviour* shown = AddScript(child, ShowHideTrace::StaticClass());
    MonoBehaviour* traced = AddScript(child, TraceBehaviour::StaticClass());
    parent->Activate();
    Frame();
    EXPECT_EQ(TakeTrace(), (Strings{"sh:Awake", "sh:OnEnable", "Awake", "OnEnable", "Start", "FixedUpdate", "Update",
                                    "LateUpdate", "-"}));
    for (int round = 0; round < 2; ++round)
    {
        parent->Deactivate(0);
        Frame();
        parent->Activate();
        EXPECT_EQ(TakeTrace(), (Strings{"sh:OnDisable", "OnDisable", "-", "sh:OnEnable", "OnEnable"}));
    }

    parent->Deactivate(0);
    shown->SetEnabled(false);
    parent->Activate();
    EXPECT_EQ(TakeTrace(), (Strings{"sh:OnDisable", "OnDisable", "OnEnable"}));
    shown->SetEnabled(true);
    EXPECT_EQ(TakeTrace(), (Strings{"sh:OnEnable"}));

    traced->SetScriptClass(ShowHideTrace::StaticClass());
    TakeTrace();
    Frame();
    EXPECT_EQ(TakeTrace(), (Strings{"-"}));
    parent->Deactivate(0);
    parent->Activate();
    EXPECT_EQ(TakeTrace(), (Strings{"sh:OnDisable", "sh:OnDisable", "sh:OnEnable", "sh:OnEnable"}));
}

TEST_F(LifeCycleTest, AScriptMayDestroyItsOwnBehaviourAndGoOnUsingItsFields)
{
    // Every way the engine calls a script method: the script's object outlives its own call, then goes.
    enum Route
    {
        kManagers,  // per-frame call of a started behaviour
        kBehaviour, // the behaviour's own per-frame operation, before Start
        kByName,    // a call by name
        kTimed,     // a timed call
    };
    const struct
    {
        Route route;
        const char* name;
        Strings trace;
    } cases[] = {
        {kManagers, "through the managers", {"after 1", "-"}},
        {kBehaviour, "through the behaviour", {"after 1"}},
        {kByName, "by name", {"after 1"}},
        {kTimed, "timed", {"after 1", "-"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Zorvo::GameObject* go = NewObject("SelfDestroying");
        MonoBehaviour* b = AddScript(go, SelfDestroyingCounter::StaticClass());
        if (c.route != kManagers)
            b->SetEnabled(false); // no per-frame calls: only the route under test calls Update
        go->Activate();
        switch (c.route)
        {
        case kManagers:
            Frame();
            break;
        case kBehaviour:
            b->Update();
            break;
        case kByName:
            b->CallMethodByName("Update");
            break;
        case kTimed:
            InvokeFromScript(*b, "Update", 0.0f, 0.0f);
            Frame();
            break;
        }
        EXPECT_EQ(TakeTrace(), c.trace);
        EXPECT_EQ(FindObjectInRegistry(objectIDs.back()), nullptr);
        EXPECT_FALSE(SelfDestroyingCounter::last.IsAlive());
    }
}

TEST_F(LifeCycleTest, UpdateExceptionsOfStartedBehavioursCarryTheirStackTrace)
{
    Zorvo::GameObject* go = NewObject("Throwing");
    MonoBehaviour* thrower = AddScript(go, TraceBehaviour::StaticClass());
    TraceBehaviour::hook = [](TraceBehaviour*, const char* what) {
        if (std::string(what) == "Update")
            System::ThrowNullReferenceException();
    };
    go->Activate();
    LogCapture log;
    Frame();
    // The same call through the behaviour's own per-frame operation must read the same.
    thrower->Update();
    ASSERT_EQ(log.Size(), 2u);
    for (const CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_EQ(entry.instanceID, thrower->GetInstanceID());
        EXPECT_NE(entry.detail.find("TraceBehaviour:Update"), std::string::npos) << entry.detail;
    }
    EXPECT_EQ(log.Entries()[0].detail, log.Entries()[1].detail);
    EXPECT_EQ(System::RuntimeCurrentFrames().size(), 0u);
}

// The innermost frame's method as "Class:Method".
std::string InnermostFrame()
{
    const std::vector<System::RuntimeFrame> frames = System::RuntimeCurrentFrames();
    if (frames.empty() || frames.front().method == nullptr)
        return "none";
    return std::string(frames.front().method->klass->name) + ":" + frames.front().method->name;
}

class FrameNamer : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(FrameNamer, ZorvoEngine::MonoBehaviour)
    void Update() { Trace().push_back(InnermostFrame()); }
};
} // namespace

ZORVO_DEFINE_CLASS_IN(FrameNamer, SCRIPTS, "", "FrameNamer")
{
    ZORVO_METHOD(Update)
}

namespace
{
TEST_F(LifeCycleTest, EveryUpdateOfAMixedRunNamesItsOwnMethodAlsoAfterAnException)
{
    // Behaviours of two scripts alternate in one manager list; the third one's Update throws.
    std::vector<MonoBehaviour*> behaviours;
    for (int i = 0; i < 5; ++i)
    {
        Zorvo::GameObject* go = NewObject("Mixed");
        behaviours.push_back(AddScript(go, i % 2 == 0 ? TraceBehaviour::StaticClass() : FrameNamer::StaticClass()));
        go->Activate();
    }
    ScriptingObjectPtr throwing = behaviours[2]->GetInstance();
    TraceBehaviour::hook = [throwing](TraceBehaviour* self, const char* what) {
        if (std::string(what) != "Update")
            return;
        Trace().back() = InnermostFrame();
        if (self == throwing)
            System::ThrowNullReferenceException();
    };
    Frame(); // Start
    TakeTrace();
    LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        Frame();
        Strings updates;
        for (const std::string& entry : TakeTrace())
            if (entry.find(':') != std::string::npos)
                updates.push_back(entry);
        EXPECT_EQ(updates, (Strings{"TraceBehaviour:Update", "FrameNamer:Update", "TraceBehaviour:Update",
                                    "FrameNamer:Update", "TraceBehaviour:Update"}));
    }
    ASSERT_EQ(log.Size(), 2u);
    for (const CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_EQ(entry.instanceID, behaviours[2]->GetInstanceID());
        EXPECT_NE(entry.detail.find("TraceBehaviour:Update"), std::string::npos) << entry.detail;
    }
    EXPECT_EQ(System::RuntimeCurrentFrames().size(), 0u);
}
} // namespace

namespace
{
TEST_F(LifeCycleTest, AnotherScriptOfTheInstancesClassKeepsTheInstanceAndAnotherClassReplacesIt)
{
    // A clone gets its instance from its class first and then reads the stored script, which may be
    // another script object of that class (a bundle's own): references taken meanwhile must stay live.
    Zorvo::GameObject* go = NewObject("Scripted");
    MonoBehaviour* b = AddScript(go, TraceBehaviour::StaticClass());
    ASSERT_NE(b, nullptr);
    // Held, so that a replacement could not take the same address.
    const System::Ref<System::Object> first(b->GetInstance());
    ASSERT_NE(first.Get(), nullptr);
    MonoScript* own = CreateMonoScriptForClass(TraceBehaviour::StaticClass());
    ASSERT_NE(own->GetInstanceID(), b->GetScriptInstanceID());
    b->SetScript(own->GetInstanceID());
    EXPECT_EQ(b->GetInstance(), first.Get());
    EXPECT_EQ(b->GetScriptInstanceID(), own->GetInstanceID());
    EXPECT_EQ(GetScriptingObjectOf(b), first.Get());
    // A script of another class makes a new instance of that class.
    MonoScript* other = CreateMonoScriptForClass(OtherTrace::StaticClass());
    b->SetScript(other->GetInstanceID());
    ASSERT_NE(b->GetInstance(), nullptr);
    EXPECT_NE(b->GetInstance(), first.Get());
    EXPECT_EQ(b->GetScriptClass(), OtherTrace::StaticClass());
    DestroyObjectChecked(own);
    DestroyObjectChecked(other);
}
} // namespace

namespace
{
// Says its messages with the value of its field, which stored data sets.
class SwappedInTrace : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(SwappedInTrace, ZorvoEngine::MonoBehaviour)
#define SWAPPED_IN_FIELDS(F) F(int32_t, mark, Public)
    ZORVO_DECLARE_FIELDS(SWAPPED_IN_FIELDS)
    void Note(const char* what) { Trace().push_back(std::string("new:") + what + " " + std::to_string(mark)); }
    void Awake() { Note("Awake"); }
    void OnEnable() { Note("OnEnable"); }
    void Start() { Note("Start"); }
    void Update() { Note("Update"); }
    void OnDisable() { Note("OnDisable"); }
    Ref<System::IEnumerator> Steps()
    {
        for (int step = 0; step < 10; ++step)
        {
            Trace().push_back("old:step");
            co_yield nullptr;
        }
    }
};
} // namespace

ZORVO_DEFINE_CLASS_IN(SwappedInTrace, SCRIPTS, "", "SwappedInTrace")
{
    ZORVO_FIELDS(SWAPPED_IN_FIELDS)
    ZORVO_METHOD(Awake)
    ZORVO_METHOD(OnEnable)
    ZORVO_METHOD(Start)
    ZORVO_METHOD(Update)
    ZORVO_METHOD(OnDisable)
    ZORVO_METHOD(Steps)
}

namespace
{
TEST_F(LifeCycleTest, AScriptOfAnotherClassOnALiveBehaviourWakesAndStartsAsAFreshOne)
{
    // The old instance has woken (and started, when enabled on an active object); the new one gets
    // its own Awake where a fresh one would have had it, OnEnable while enabled and active, and Start
    // before its first update. Stored data gives the new instance its fields before it wakes.
    struct Case
    {
        const char* name;
        bool enabled;
        bool active;
        Strings atSwap;   // with mark 0 (the setter) or 5 (stored data)
        Strings whenShown; // once enabled on an active object
    };
    const Case cases[] = {
        {"started", true, true, {"OnDisable", "new:Awake #", "new:OnEnable #"}, {}},
        {"disabled on an active object", false, true, {"new:Awake #"}, {"new:OnEnable #"}},
        {"on an inactive object", true, false, {}, {"new:Awake #", "new:OnEnable #"}},
    };
    CreateMonoScriptForClass(SwappedInTrace::StaticClass());
    for (const Case& c : cases)
        for (bool byStoredData : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (byStoredData ? ", stored data" : ", setter"));
            const std::string mark = byStoredData ? "5" : "0";
            auto marked = [&](Strings expected) {
                for (std::string& entry : expected)
                    if (entry.back() == '#')
                        entry.replace(entry.size() - 1, 1, mark);
                return expected;
            };
            Zorvo::GameObject* go = NewObject("Swapped");
            MonoBehaviour* b = AddScript(go, TraceBehaviour::StaticClass(), c.enabled);
            if (c.active)
            {
                go->Activate();
                Frame();
            }
            TakeTrace();
            if (byStoredData)
            {
                MonoBehaviour* stored = static_cast<MonoBehaviour*>(ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, 0));
                stored->SetScriptClass(SwappedInTrace::StaticClass());
                stored->SetEnabled(c.enabled);
                static_cast<SwappedInTrace*>(stored->GetInstance())->mark = 5;
                dynamic_array<uint8_t> bytes(kMemTempAlloc);
                WriteObjectToBytes(*stored, bytes, 0x4000); // without the game object
                DestroyObjectChecked(stored);
                ReadObjectFromBytes(*b, bytes, 0x4000);
            }
            else
                b->SetScriptClass(SwappedInTrace::StaticClass());
            ASSERT_EQ(b->GetScriptClass(), SwappedInTrace::StaticClass());
            EXPECT_EQ(TakeTrace(), marked(c.atSwap));
            b->SetEnabled(true);
            go->Activate();
            EXPECT_EQ(TakeTrace(), marked(c.whenShown));
            Frame();
            EXPECT_EQ(TakeTrace(), marked({"new:Start #", "new:Update #", "-"}));
            DestroyObjectChecked(go);
            EXPECT_EQ(TakeTrace(), marked({"new:OnDisable #"}));
        }
}

TEST_F(LifeCycleTest, TheOldInstancesCoroutinesStopWithItsScript)
{
    Zorvo::GameObject* go = NewObject("Swapped");
    MonoBehaviour* b = AddScript(go, SwappedInTrace::StaticClass());
    go->Activate();
    SwappedInTrace* old = static_cast<SwappedInTrace*>(b->GetInstance());
    ASSERT_NE(old->StartCoroutine(old->Steps()).Get(), nullptr);
    Frame();
    EXPECT_EQ(b->GetActiveCoroutineCount(), 1);
    if (FindMonoScriptForClass(TraceBehaviour::StaticClass()) == nullptr)
        CreateMonoScriptForClass(TraceBehaviour::StaticClass());
    b->SetScriptClass(TraceBehaviour::StaticClass());
    ASSERT_EQ(b->GetScriptClass(), TraceBehaviour::StaticClass());
    EXPECT_EQ(b->GetActiveCoroutineCount(), 0);
    TakeTrace();
    Frame();
    Strings trace = TakeTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "old:step"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Start"), 1);
}

// Start calls left waiting beside each other (a script swapped away in OnDisable leaves its call) are
// all taken out when the behaviour is disabled, also after one of them ran and the script was swapped
// again: a disabled behaviour never starts.
TEST_F(LifeCycleTest, EveryWaitingStartCallGoesWhenTheBehaviourIsDisabled)
{
    for (System::ClassInfo* klass : {OtherTrace::StaticClass(), SwappedInTrace::StaticClass(), TraceBehaviour::StaticClass()})
        if (FindMonoScriptForClass(klass) == nullptr)
            CreateMonoScriptForClass(klass);
    Zorvo::GameObject* go = NewObject("Swapped");
    MonoBehaviour* b = AddScript(go, TraceBehaviour::StaticClass());
    go->Activate();
    int stage = 0;
    TraceBehaviour::hook = [&](TraceBehaviour*, const char* what) {
        const std::string message = what;
        if (stage == 0 && message == "OnDisable")
        {
            // The Start call made when shown stays: the new script has no Start to cancel it for.
            stage = 1;
            b->SetScriptClass(OtherTrace::StaticClass());
        }
        else if (stage == 2 && message == "Start")
        {
            // The first call started the behaviour; a fresh script starts afresh, and then the
            // behaviour is disabled while the second call still waits.
            stage = 3;
            b->SetScriptClass(SwappedInTrace::StaticClass());
            b->SetEnabled(false);
        }
    };
    b->SetEnabled(false);
    ASSERT_EQ(stage, 1);
    b->SetScriptClass(TraceBehaviour::StaticClass());
    b->SetEnabled(true); // a second Start call beside the first
    stage = 2;
    TakeTrace();
    Frame();
    EXPECT_EQ(stage, 3);
    EXPECT_FALSE(b->GetEnabled());
    Strings trace = TakeTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "new:Start 0"), 0) << ::testing::PrintToString(trace);
    EXPECT_FALSE(b->DidStart()) << ::testing::PrintToString(trace);
    TraceBehaviour::hook = nullptr;
    b->SetEnabled(true);
    Frame();
    trace = TakeTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "new:Start 0"), 1) << ::testing::PrintToString(trace);
}
} // namespace

namespace
{
TEST_F(LifeCycleTest, ADisableDuringAScriptSwapLeavesTheNewInstanceOutOfTheManagers)
{
    // The old instance's OnDisable disables the behaviour, or the stored data read holds it
    // disabled: the old instance has one OnDisable, the new one wakes and stays out of the
    // managers until it is enabled again.
    CreateMonoScriptForClass(SwappedInTrace::StaticClass());
    for (bool byStoredData : {false, true})
    {
        SCOPED_TRACE(byStoredData ? "stored data" : "the old instance's OnDisable");
        const std::string mark = byStoredData ? " 5" : " 0";
        Zorvo::GameObject* go = NewObject("Swapped");
        MonoBehaviour* b = AddScript(go, TraceBehaviour::StaticClass());
        go->Activate();
        Frame();
        TakeTrace();
        if (byStoredData)
        {
            MonoBehaviour* stored = static_cast<MonoBehaviour*>(ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, 0));
            stored->SetScriptClass(SwappedInTrace::StaticClass());
            stored->SetEnabled(false);
            static_cast<SwappedInTrace*>(stored->GetInstance())->mark = 5;
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            WriteObjectToBytes(*stored, bytes, 0x4000); // without the game object
            DestroyObjectChecked(stored);
            ReadObjectFromBytes(*b, bytes, 0x4000);
        }
        else
        {
            TraceBehaviour::hook = [&](TraceBehaviour*, const char* what) {
                if (std::string(what) == "OnDisable")
                    b->SetEnabled(false);
            };
            b->SetScriptClass(SwappedInTrace::StaticClass());
            TraceBehaviour::hook = nullptr;
        }
        ASSERT_EQ(b->GetScriptClass(), SwappedInTrace::StaticClass());
        EXPECT_EQ(TakeTrace(), (Strings{"OnDisable", "new:Awake" + mark}));
        EXPECT_FALSE(b->GetEnabled());
        EXPECT_FALSE(b->IsAddedToManager());
        Frame();
        EXPECT_EQ(TakeTrace(), (Strings{"-"}));
        b->SetEnabled(true);
        Frame();
        EXPECT_EQ(TakeTrace(), (Strings{"new:OnEnable" + mark, "new:Start" + mark, "new:Update" + mark, "-"}));
        DestroyObjectChecked(go);
        EXPECT_EQ(TakeTrace(), (Strings{"new:OnDisable" + mark}));
    }
}
} // namespace
