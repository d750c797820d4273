#pragma once
// Stand-in classes for the object-model tests: a small transform hierarchy installed as the
// transform access, and plain components and behaviours registered under the class IDs of engine
// classes that other modules build (Camera, Rigidbody ...), so that the rules keyed by class ID can be
// exercised. The whole engine class table is registered once per test program.

#include <string>
#include <vector>

#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/TransformHierarchyAccess.h"

// A record of calls, shared by the stand-ins, so that tests can assert call order.
struct CallRecord
{
    std::string what;
    int instanceID;
    int value;
};
std::vector<CallRecord>& Calls();
void ClearCalls();
// Run by the stand-ins' message handler after it records a call, so that a test can change the
// receiving object from inside a message (null: nothing runs).
using MessageHook = void (*)(Zorvo::Component& receiver, int messageIndex);
void SetMessageHook(MessageHook hook);

// What was logged while the test program set up the engine classes and message tables.
struct CapturedLogEntry;
std::vector<CapturedLogEntry>& StartUpLog();

class FakeTransform : public Zorvo::Component
{
public:
    static constexpr int kClassID = ClassID_Transform;
    explicit FakeTransform(int memLabel) : Zorvo::Component(memLabel) {}
    int GetClassID() const override { return ClassID_Transform; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<FakeTransform>(memLabel); }
    void CleanupBeforeDestroy() override;

    void SetParent(FakeTransform* parent);

    FakeTransform* parent = nullptr;
    std::vector<FakeTransform*> children;
    float localPosition = 0.0f;
};

class FakeRectTransform : public FakeTransform
{
public:
    static constexpr int kClassID = ClassID_RectTransform;
    explicit FakeRectTransform(int memLabel) : FakeTransform(memLabel) {}
    int GetClassID() const override { return ClassID_RectTransform; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<FakeRectTransform>(memLabel); }
};

// A component that records its post-load, deactivation and destruction calls.
template<int ID>
class TestComponent : public Zorvo::Component
{
public:
    static constexpr int kClassID = ID;
    explicit TestComponent(int memLabel) : Zorvo::Component(memLabel) {}
    int GetClassID() const override { return ID; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<TestComponent>(memLabel); }
    void PostLoad(int mode) override { Calls().push_back({"PostLoad", GetInstanceID(), mode}); }
    void Deactivate(int mode) override { Calls().push_back({"Deactivate", GetInstanceID(), mode}); }
    void WillDestroy() override { Calls().push_back({"WillDestroy", GetInstanceID(), 0}); }
};

template<int ID>
class TestBehaviour : public Behaviour
{
public:
    static constexpr int kClassID = ID;
    explicit TestBehaviour(int memLabel) : Behaviour(memLabel) {}
    int GetClassID() const override { return ID; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<TestBehaviour>(memLabel); }
    void AddToManager() override { Calls().push_back({"AddToManager", GetInstanceID(), 0}); }
    void RemoveFromManager() override { Calls().push_back({"RemoveFromManager", GetInstanceID(), 0}); }
};

// Creates a game object with a FakeTransform, optionally under a parent, set active.
Zorvo::GameObject* NewGameObject(const char* name, Zorvo::GameObject* parent = nullptr, bool active = true);
FakeTransform* TransformOf(Zorvo::GameObject* gameObject);
