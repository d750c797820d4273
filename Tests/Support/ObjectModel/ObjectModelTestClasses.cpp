#include "Tests/Support/ObjectModel/ObjectModelTestClasses.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Tests/Support/LogCapture.h"

std::vector<CallRecord>& Calls()
{
    static std::vector<CallRecord> calls;
    return calls;
}

void ClearCalls() { Calls().clear(); }

std::vector<CapturedLogEntry>& StartUpLog()
{
    static std::vector<CapturedLogEntry> entries;
    return entries;
}

void FakeTransform::SetParent(FakeTransform* newParent)
{
    if (parent != nullptr)
        parent->children.erase(std::find(parent->children.begin(), parent->children.end(), this));
    parent = newParent;
    if (parent != nullptr)
        parent->children.push_back(this);
    if (GetGameObjectPtr() != nullptr)
        GetGameObjectPtr()->RefreshActivation();
}

void FakeTransform::CleanupBeforeDestroy()
{
    if (parent != nullptr)
        parent->children.erase(std::find(parent->children.begin(), parent->children.end(), this));
    parent = nullptr;
    for (FakeTransform* child : children)
        child->parent = nullptr;
    children.clear();
}

namespace
{
class FakeHierarchy : public TransformHierarchyAccess
{
public:
    Zorvo::Component* GetParent(Zorvo::Component& t) override { return static_cast<FakeTransform&>(t).parent; }
    int GetChildCount(Zorvo::Component& t) override { return int(static_cast<FakeTransform&>(t).children.size()); }
    Zorvo::Component* GetChild(Zorvo::Component& t, int i) override
    {
        return static_cast<FakeTransform&>(t).children[size_t(i)];
    }
    void RemoveFromParent(Zorvo::Component& t) override
    {
        FakeTransform& transform = static_cast<FakeTransform&>(t);
        if (transform.parent != nullptr)
            transform.parent->children.erase(
                std::find(transform.parent->children.begin(), transform.parent->children.end(), &transform));
        transform.parent = nullptr;
    }
    void MergeTransform(Zorvo::Component& fromC, Zorvo::Component& toC, bool copyValues) override
    {
        FakeTransform& from = static_cast<FakeTransform&>(fromC);
        FakeTransform& to = static_cast<FakeTransform&>(toC);
        if (to.parent == nullptr && from.parent != nullptr)
        {
            auto it = std::find(from.parent->children.begin(), from.parent->children.end(), &from);
            *it = &to;
            to.parent = from.parent;
        }
        else if (from.parent != nullptr)
        {
            from.parent->children.erase(std::find(from.parent->children.begin(), from.parent->children.end(), &from));
        }
        from.parent = nullptr;
        for (FakeTransform* child : from.children)
        {
            if (std::find(to.children.begin(), to.children.end(), child) == to.children.end())
            {
                to.children.push_back(child);
                child->parent = &to;
            }
        }
        from.children.clear();
        if (copyValues)
            to.localPosition = from.localPosition;
    }
};

FakeHierarchy gHierarchy;

MessageHook gMessageHook = nullptr;

void RecordMessage(Zorvo::Component& receiver, int messageIndex, MessageData& data)
{
    Calls().push_back({GetMessageHandlerTables().GetMessageName(messageIndex), receiver.GetInstanceID(),
                       data.kind == kMessageParamInt ? data.GetInt() : data.kind});
    if (gMessageHook != nullptr)
        gMessageHook(receiver, messageIndex);
}

void RegisterTestMessageHandlers()
{
    RegisterMessageHandler(ClassID_MeshFilter, kOnLayersChanged, &RecordMessage, 0);
    RegisterMessageHandler(ClassID_MeshFilter, kOnDidAddComponent, &RecordMessage, ClassID_Component);
    RegisterMessageHandler(ClassID_Renderer, kOnBecameVisible, &RecordMessage, 0);
    RegisterMessageHandler(ClassID_MeshRenderer, kOnTransformChanged, &RecordMessage, kMessageParamInt);
    // A handler whose parameter kind differs from the message's never receives it.
    RegisterMessageHandler(ClassID_MeshCollider, kOnLevelWasLoaded, &RecordMessage, kMessageParamBool);
}

template<class T>
void Implement()
{
    SetClassImplementation(T::kClassID, &T::ProduceInstance, int(sizeof(T)));
}

class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetTransformHierarchyAccess(&gHierarchy);
        EngineStartup startup;
        startup.registerClasses = {
            &Implement<FakeTransform>,
            &Implement<FakeRectTransform>,
            // Behaviours.
            &Implement<TestBehaviour<ClassID_Camera>>,
            &Implement<TestBehaviour<ClassID_Light>>,
            &Implement<TestBehaviour<ClassID_AudioListener>>,
            &Implement<TestBehaviour<ClassID_AudioSource>>,
            &Implement<TestBehaviour<ClassID_AudioLowPassFilter>>,
            &Implement<TestBehaviour<ClassID_Canvas>>,
            &Implement<TestBehaviour<ClassID_HingeJoint2D>>,
            &Implement<TestBehaviour<ClassID_BoxCollider2D>>,
            &Implement<TestBehaviour<ClassID_GUILayer>>,
            &Implement<TestBehaviour<ClassID_MonoBehaviour>>,
            // Plain components.
            &Implement<TestComponent<ClassID_MeshRenderer>>,
            &Implement<TestComponent<ClassID_SkinnedMeshRenderer>>,
            &Implement<TestComponent<ClassID_MeshFilter>>,
            &Implement<TestComponent<ClassID_TextMesh>>,
            &Implement<TestComponent<ClassID_Rigidbody>>,
            &Implement<TestComponent<ClassID_Rigidbody2D>>,
            &Implement<TestComponent<ClassID_HingeJoint>>,
            &Implement<TestComponent<ClassID_MeshCollider>>,
            &Implement<TestComponent<ClassID_BoxCollider>>,
            &Implement<TestComponent<ClassID_AssetBundle>>,
        };
        startup.messageTables = {&RegisterTestMessageHandlers};
        startup.managerContext = false;
        LogCapture capture;
        StartEngine(startup);
        StartUpLog() = capture.Entries();
    }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment());
} // namespace

void SetMessageHook(MessageHook hook) { gMessageHook = hook; }

Zorvo::GameObject* NewGameObject(const char* name, Zorvo::GameObject* parent, bool active)
{
    Zorvo::GameObject* g = CreateGameObjectWithHideFlags(name, false, 0, "Transform", nullptr);
    if (parent != nullptr)
        TransformOf(g)->SetParent(TransformOf(parent));
    if (active)
        g->Activate();
    return g;
}

FakeTransform* TransformOf(Zorvo::GameObject* gameObject)
{
    return static_cast<FakeTransform*>(gameObject->GetTransform());
}
