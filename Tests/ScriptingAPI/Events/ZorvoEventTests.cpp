#include "ScriptingAPI/Events/ZorvoEvent.h"

#include "Platform/Managed/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EventTestClasses
{
using namespace System;

std::vector<std::string> gTrace;

class Receiver : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Receiver, ZorvoEngine::MonoBehaviour)
    void Ping() { gTrace.push_back("Ping"); }
    void Pong() { gTrace.push_back("Pong"); }
    void TakeInt(int32_t v) { gTrace.push_back("Int " + std::to_string(v)); }
    void TakeFloat(float v) { gTrace.push_back("Float " + std::to_string(v)); }
    void TakeString(Ref<String> v) { gTrace.push_back("String " + (v.Get() ? std::string(v->View().begin(), v->View().end()) : "null")); }
    void TakeBool(bool v) { gTrace.push_back(v ? "Bool true" : "Bool false"); }
    void TakeReceiver(Ref<Receiver> v) { gTrace.push_back(v.Get() ? "Receiver" : "Receiver null"); }
    void OnlyWithArgument(int32_t) { gTrace.push_back("OnlyWithArgument"); }
};

ZORVO_DEFINE_CLASS_IN(Receiver, "EventTests.dll", "Tests", "Receiver")
{
    ZORVO_METHOD(Ping)
    ZORVO_METHOD(Pong)
    ZORVO_METHOD(TakeInt)
    ZORVO_METHOD(TakeFloat)
    ZORVO_METHOD(TakeString)
    ZORVO_METHOD(TakeBool)
    ZORVO_METHOD(TakeReceiver)
    ZORVO_METHOD(OnlyWithArgument)
}

class PlainListener : public System::Object
{
    ZORVO_CLASS(PlainListener, System::Object)
    void Hit() { gTrace.push_back("Plain"); }
};
ZORVO_DEFINE_CLASS_IN(PlainListener, "EventTests.dll", "Tests", "Plain") { ZORVO_METHOD(Hit) }
} // namespace EventTestClasses

namespace
{
using namespace System;
using namespace EventTestClasses;
using namespace ZorvoEngine;
const bool g_ZorvoEventRuntimeReady = (RuntimeIsInitialized() || (RuntimeInitialize("Brelun Root Domain"), true));

int gFakeNative;

class ZorvoEventTest : public ::testing::Test
{
protected:
    void SetUp() override { gTrace.clear(); }

    static Ref<Receiver> LiveReceiver(int32_t id)
    {
        Ref<Receiver> r = New<Receiver>();
        r->m_InstanceID = id;
        r->m_CachedPtr = &gFakeNative;
        return r;
    }
    static Ref<PersistentListener> AddPersistent(ZorvoEvent& e, const Ref<Receiver>& target, const char* method,
                                                 int32_t mode)
    {
        Ref<PersistentListener> p = New<PersistentListener>();
        p->m_Target = target;
        p->m_MethodName = String::New(method);
        p->m_Mode = mode;
        e.PersistentEntries()->Add(p);
        e.MarkPersistentDirty();
        return p;
    }
    static Ref<ZorvoAction> Log(const char* text)
    {
        std::string t = text;
        return ZorvoAction::New([t] { gTrace.push_back(t); });
    }
};

using Trace = std::vector<std::string>;

TEST_F(ZorvoEventTest, PersistentListenersRunBeforeRuntimeListenersInOrder)
{
    Ref<ZorvoEvent> e = New<ZorvoEvent>();
    Ref<Receiver> r = LiveReceiver(1);
    e->AddListener(Log("C"));
    AddPersistent(*e, r, "Ping", NoArgument);
    e->AddListener(Log("D"));
    AddPersistent(*e, r, "Pong", EventArguments);
    e->Invoke();
    EXPECT_EQ(gTrace, (Trace{"Ping", "Pong", "C", "D"}));
}

TEST_F(ZorvoEventTest, EachArgumentModeCallsWithTheStoredArgument)
{
    Ref<ZorvoEvent> e = New<ZorvoEvent>();
    Ref<Receiver> r = LiveReceiver(1);
    AddPersistent(*e, r, "TakeInt", IntArgument)->m_Arguments->m_IntArgument = 7;
    AddPersistent(*e, r, "TakeFloat", FloatArgument)->m_Arguments->m_FloatArgument = 0.5f;
    AddPersistent(*e, r, "TakeString", StringArgument)->m_Arguments->m_StringArgument = String::New("hi");
    AddPersistent(*e, r, "TakeBool", BoolArgument)->m_Arguments->m_BoolArgument = 1;
    Ref<ListenerArguments> a = AddPersistent(*e, r, "TakeReceiver", ObjectArgument)->m_Arguments;
    a->m_ObjectArgument = LiveReceiver(2);
    a->m_ObjectArgumentTypeName = String::New("Tests.Receiver, EventTests, Version=1.0.0.0");
    e->Invoke();
    EXPECT_EQ(gTrace, (Trace{"Int 7", "Float 0.500000", "String hi", "Bool true", "Receiver"}));
}

TEST_F(ZorvoEventTest, UnbindableOrOffPersistentListenersAreSkipped)
{
    Ref<ZorvoEvent> e = New<ZorvoEvent>();
    Ref<Receiver> r = LiveReceiver(1);
    AddPersistent(*e, r, "OnlyWithArgument", NoArgument); // only exists with a parameter
    AddPersistent(*e, r, "Ping", 9);                      // no such mode
    AddPersistent(*e, r, "", NoArgument);
    AddPersistent(*e, r, "Ping", NoArgument)->m_CallState = 0;
    AddPersistent(*e, r, "TakeInt", FloatArgument);       // float stored, int taken
    e->Invoke();
    EXPECT_EQ(gTrace, Trace{});

    e->SetPersistentCallState(3, 2);
    e->Invoke();
    EXPECT_EQ(gTrace, Trace{"Ping"});
}

TEST_F(ZorvoEventTest, ObjectArgumentOfAnotherTypeIsPassedAsNull)
{
    Ref<ZorvoEvent> e = New<ZorvoEvent>();
    Ref<Receiver> r = LiveReceiver(1);
    Ref<ZorvoEngine::Object> other = New<ZorvoEngine::ScriptableObject>();
    other->m_CachedPtr = &gFakeNative;
    Ref<ListenerArguments> a = AddPersistent(*e, r, "TakeReceiver", ObjectArgument)->m_Arguments;
    a->m_ObjectArgument = other;
    a->m_ObjectArgumentTypeName = String::New("Tests.Receiver, EventTests");
    e->Invoke();
    EXPECT_EQ(gTrace, Trace{"Receiver null"});

    // Without a stored type the engine object base is sought, which this method does not take.
    gTrace.clear();
    a->m_ObjectArgumentTypeName = nullptr;
    e->MarkPersistentDirty();
    e->Invoke();
    EXPECT_EQ(gTrace, Trace{});
}

TEST_F(ZorvoEventTest, AddingTwiceCallsTwiceAndRemovalTakesBoth)
{
    Ref<ZorvoEvent> e = New<ZorvoEvent>();
    Ref<Receiver> r = LiveReceiver(1);
    e->AddListener(ZorvoAction::New(r, &Receiver::Ping));
    e->AddListener(ZorvoAction::New(r, &Receiver::Ping));
    e->AddListener(ZorvoAction::New(r, &Receiver::Pong));
    e->Invoke();
    EXPECT_EQ(gTrace, (Trace{"Ping", "Ping", "Pong"}));
    gTrace.clear();
    e->RemoveListener(ZorvoAction::New(r, &Receiver::Ping)); // a new delegate for the same method
    e->Invoke();
    EXPECT_EQ(gTrace, Trace{"Pong"});
    gTrace.clear();
    e->RemoveAllListeners();
    e->Invoke();
    EXPECT_EQ(gTrace, Trace{});
}

TEST_F(ZorvoEventTest, DestroyedTargetsAreSkippedPlainObjectsAreCalled)
{
    Ref<ZorvoEvent> e = New<ZorvoEvent>();
    Ref<Receiver> gone = LiveReceiver(1);
    AddPersistent(*e, gone, "Pong", NoArgument);
    e->Invoke(); // bound while alive
    e->AddListener(ZorvoAction::New(gone, &Receiver::Ping));
    e->AddListener(ZorvoAction::New(New<PlainListener>(), &PlainListener::Hit));
    gTrace.clear();
    gone->m_CachedPtr = nullptr;
    EXPECT_NO_THROW(e->Invoke());
    EXPECT_EQ(gTrace, Trace{"Plain"});
}

TEST_F(ZorvoEventTest, ARaisingListenerEndsThePass)
{
    Ref<ZorvoEvent> e = New<ZorvoEvent>();
    e->AddListener(Log("A"));
    e->AddListener(ZorvoAction::New([] { ThrowInvalidOperationException("listener failed"); }));
    e->AddListener(Log("C"));
    EXPECT_THROW(e->Invoke(), ManagedException);
    EXPECT_EQ(gTrace, Trace{"A"});
    gTrace.clear();
    EXPECT_THROW(e->Invoke(), ManagedException);
    EXPECT_EQ(gTrace, Trace{"A"});
}

TEST_F(ZorvoEventTest, ListenerAddedDuringAPassRunsFromTheNextPass)
{
    Ref<ZorvoEvent> e = New<ZorvoEvent>();
    ZorvoEvent* raw = e.Get();
    bool added = false;
    e->AddListener(ZorvoAction::New([raw, &added] {
        gTrace.push_back("adder");
        if (!added)
        {
            added = true;
            raw->AddListener(ZorvoAction::New([] { gTrace.push_back("late"); }));
        }
    }));
    e->Invoke();
    EXPECT_EQ(gTrace, Trace{"adder"});
    gTrace.clear();
    e->Invoke();
    EXPECT_EQ(gTrace, (Trace{"adder", "late"}));
}

TEST_F(ZorvoEventTest, PersistentMethodNames)
{
    Ref<ZorvoEvent> e = New<ZorvoEvent>();
    AddPersistent(*e, LiveReceiver(1), "Ping", NoArgument);
    e->PersistentEntries()->Add(nullptr);
    EXPECT_EQ(e->GetPersistentCount(), 2);
    EXPECT_EQ(std::u16string(e->GetPersistentMethodName(0)->View()), u"Ping");
    EXPECT_EQ(std::u16string(e->GetPersistentMethodName(1)->View()), u"");
    EXPECT_THROW(e->GetPersistentMethodName(2), ManagedException);
    EXPECT_NO_THROW(e->Invoke()); // the null entry is skipped
}

TEST_F(ZorvoEventTest, StoredTypeNamesLoseVersionCultureAndKey)
{
    Ref<ListenerArguments> a = New<ListenerArguments>();
    a->m_ObjectArgumentTypeName =
        String::New("Tests.Receiver, EventTests, Version=1.2.0.0, Culture=neutral, PublicKeyToken=null");
    a->OnAfterDeserialize();
    EXPECT_EQ(std::u16string(a->m_ObjectArgumentTypeName->View()), u"Tests.Receiver, EventTests");
    EXPECT_EQ(ZorvoEventBase::ObjectArgumentClass(a->m_ObjectArgumentTypeName), Receiver::StaticClass());
    EXPECT_EQ(ZorvoEventBase::ObjectArgumentClass(String::New("No.Such, Where")), ZorvoEngine::Object::StaticClass());
}

TEST_F(ZorvoEventTest, CallsNeedATargetAndAMethod)
{
    const MethodDef* ping = Receiver::StaticClass()->FindMethod("Ping");
    EXPECT_THROW(New<ListenerCall>(Ref<System::Object>(), ping), ManagedException);
    EXPECT_THROW(New<ListenerCall>(Ref<System::Object>(LiveReceiver(1)), static_cast<const MethodDef*>(nullptr)),
                 ManagedException);
}
} // namespace
