#include <gtest/gtest.h>

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Runtime/Mono/MonoTestSupport.h"
#include "Tests/Support/LogCapture.h"

using System::Ref;

namespace
{
class IMarked : public System::Interface
{
    ZORVO_INTERFACE(IMarked, System::Interface)
};

// Receives messages by name and from the engine, and records what arrived.
class Receiver : public ZorvoEngine::MonoBehaviour, public IMarked
{
    ZORVO_CLASS(Receiver, ZorvoEngine::MonoBehaviour)
    void TakeFloat(float v) { Trace().push_back("float " + std::to_string(v)); }
    void TakeDouble(double v) { Trace().push_back("double " + std::to_string(v)); }
    void TakeNothing() { Trace().push_back("nothing"); }
    void TakeTwo(int32_t, int32_t) { Trace().push_back("two"); }
    void OnApplicationPause(bool paused) { Trace().push_back(paused ? "paused" : "resumed"); }
    void OnCollisionExit(const Ref<System::Object>&) {}
    void OnDisable() { Trace().push_back("OnDisable"); }
    void SelfDestruct() { DestroyObjectChecked(ScriptingNativeOrThrow<::MonoBehaviour>(this)->GetGameObjectPtr()); }
};

class Settings : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(Settings, ZorvoEngine::ScriptableObject)
    void Awake() { Trace().push_back("so:Awake"); }
    void OnEnable() { Trace().push_back("so:OnEnable"); }
    void OnDisable() { Trace().push_back("so:OnDisable"); }
    void OnDestroy() { Trace().push_back("so:OnDestroy"); }
};
} // namespace

ZORVO_DEFINE_INTERFACE_IN(IMarked, "Assembly-CSharp.dll", "", "IMarked") {}
ZORVO_DEFINE_CLASS_IN(Receiver, "Assembly-CSharp.dll", "", "Receiver")
{
    b.Interface(IMarked::StaticClass());
    ZORVO_METHOD(TakeFloat)
    ZORVO_METHOD(TakeDouble)
    ZORVO_METHOD(TakeNothing)
    ZORVO_METHOD(TakeTwo)
    ZORVO_METHOD(OnApplicationPause)
    ZORVO_METHOD(OnCollisionExit)
    ZORVO_METHOD(OnDisable)
    ZORVO_METHOD(SelfDestruct)
}
ZORVO_DEFINE_CLASS_IN(Settings, "Assembly-CSharp.dll", "", "Settings")
{
    ZORVO_METHOD(Awake)
    ZORVO_METHOD(OnEnable)
    ZORVO_METHOD(OnDisable)
    ZORVO_METHOD(OnDestroy)
}

namespace
{
using Strings = std::vector<std::string>;

class ScriptingObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Trace().clear();
        for (System::ClassInfo* k : {Receiver::StaticClass(), Settings::StaticClass()})
            if (FindMonoScriptForClass(k) == nullptr)
                CreateMonoScriptForClass(k);
    }
    void TearDown() override
    {
        // Tests destroy some of their objects themselves: look each one up by its id, never
        // through a pointer that may already be dead.
        for (int id : objectIDs)
            if (Object* go = FindObjectInRegistry(id))
                DestroyObjectChecked(go);
        GetDelayedCallManager()->ClearAll();
    }
    Zorvo::GameObject* NewObject(const char* name, Zorvo::GameObject* parent = nullptr, bool active = true)
    {
        Zorvo::GameObject* go = CreateGameObjectWithHideFlags(name, false, 0, "Transform", nullptr);
        if (parent != nullptr)
            static_cast<Transform*>(go->GetTransform())->SetParent(static_cast<Transform*>(parent->GetTransform()));
        if (active)
            go->Activate();
        objectIDs.push_back(go->GetInstanceID());
        return go;
    }
    MonoBehaviour* AddReceiver(Zorvo::GameObject* go)
    {
        return static_cast<MonoBehaviour*>(AddComponent(*go, ClassID_MonoBehaviour, Receiver::StaticClass()));
    }
    std::vector<int> objectIDs;
};

TEST_F(ScriptingObjectTest, SendMessageConvertsTheArgumentOrRefusesTheCall)
{
    Zorvo::GameObject* go = NewObject("Receiver");
    const int id = go->GetInstanceID();
    AddReceiver(go);
    LogCapture log;
    EXPECT_TRUE(SendMessageToBehaviours(*go, "TakeFloat", System::Box<int32_t>(3).Get()));
    EXPECT_TRUE(SendMessageToBehaviours(*go, "TakeDouble", System::Box<double>(0.5).Get()));
    EXPECT_TRUE(SendMessageToBehaviours(*go, "TakeNothing", System::Box<int32_t>(1).Get()));
    EXPECT_TRUE(SendMessageToBehaviours(*go, "TakeTwo", System::Box<int32_t>(1).Get()));
    EXPECT_FALSE(SendMessageToBehaviours(*go, "Missing", nullptr));
    EXPECT_EQ(Trace(), (Strings{"float 3.000000", "double 0.500000", "nothing"}));
    EXPECT_TRUE(log.Contains("Failed to call function TakeTwo of class Receiver\nCalling function TakeTwo with 1 "
                             "parameter but the function requires 2."));
    // A method that destroys the game object ends the sending at once.
    EXPECT_TRUE(SendMessageToBehaviours(*go, "SelfDestruct", nullptr));
    EXPECT_EQ(FindObjectInRegistry(id), nullptr);
}

TEST_F(ScriptingObjectTest, EngineMessagesReachScriptMethodsAndMasks)
{
    Zorvo::GameObject* go = NewObject("Paused");
    MonoBehaviour* b = AddReceiver(go);
    go->SendMessage(kOnApplicationPause, MessageData::Bool(true));
    EXPECT_EQ(Trace(), (Strings{"paused"}));
    EXPECT_EQ(b->CollectMessageMask(), 0x2u);
}

TEST_F(ScriptingObjectTest, ScriptsAnswerTheMessageSummaryForTheirOwnMethods)
{
    Zorvo::GameObject* go = NewObject("Summary");
    MonoBehaviour* b = AddReceiver(go);
    const MessageHandler& handler = GetMessageHandlerTables();
    // The script class's summary holds the messages it has methods for, and nothing it lacks.
    const uint64_t summary = b->GetScriptMessageSummary();
    EXPECT_NE(summary & MessageHandler::MessageSummaryBit(kOnApplicationPause.messageIndex), 0u);
    EXPECT_NE(summary & MessageHandler::MessageSummaryBit(kOnCollisionExit.messageIndex), 0u);
    EXPECT_EQ(summary & MessageHandler::MessageSummaryBit(kOnTriggerEnter.messageIndex), 0u);
    ASSERT_EQ(handler.GetClassMessageSummary(ClassID_Transform) & MessageHandler::MessageSummaryBit(kOnTriggerEnter.messageIndex), 0u);
    EXPECT_TRUE(go->MayReceiveMessage(kOnApplicationPause));
    EXPECT_FALSE(go->MayReceiveMessage(kOnTriggerEnter));

    // Without its instance the behaviour takes nothing; a new instance is seen by the next message.
    b->ReleaseScriptInstance();
    EXPECT_EQ(b->GetScriptMessageSummary(), 0u);
    EXPECT_FALSE(go->MayReceiveMessage(kOnApplicationPause));
    go->SendMessage(kOnApplicationPause, MessageData::Bool(true));
    EXPECT_TRUE(Trace().empty());
    b->CreateScriptInstance(Receiver::StaticClass(), nullptr, nullptr);
    go->SendMessage(kOnApplicationPause, MessageData::Bool(false));
    EXPECT_EQ(Trace(), (Strings{"resumed"}));
}

TEST_F(ScriptingObjectTest, DestroyWithoutDelayDisablesAtOnceAndDestroysLater)
{
    Zorvo::GameObject* go = NewObject("Parent");
    Zorvo::GameObject* child = NewObject("Child", go);
    MonoBehaviour* own = AddReceiver(go);
    MonoBehaviour* childs = AddReceiver(child);
    const int id = go->GetInstanceID();
    DestroyObjectFromScript(id, 0.0f);
    EXPECT_FALSE(own->GetEnabled());
    EXPECT_FALSE(childs->GetEnabled());
    EXPECT_EQ(Trace(), (Strings{"OnDisable", "OnDisable"}));
    EXPECT_NE(FindObjectInRegistry(id), nullptr);
    Frame();
    EXPECT_EQ(FindObjectInRegistry(id), nullptr);
}

TEST_F(ScriptingObjectTest, DestroyFromScriptIgnoresNullAndDeadWrappers)
{
    using DestroyImmediate = void(ZorvoEngine::Object*, bool);
    using Destroy = void(ZorvoEngine::Object*, float);
    DestroyImmediate* destroyImmediate = System::ResolveTypedInternalCall<DestroyImmediate>(
        "ZorvoEngine.Object::DestroyImmediate(ZorvoEngine.Object,System.Boolean)");
    Destroy* destroy = System::ResolveTypedInternalCall<Destroy>("ZorvoEngine.Object::Destroy(ZorvoEngine.Object,System.Single)");
    ASSERT_NE(destroyImmediate, nullptr);
    ASSERT_NE(destroy, nullptr);

    Zorvo::GameObject* go = NewObject("Doomed");
    Ref<System::Object> wrapper(GetScriptingObjectOf(go));
    ASSERT_TRUE(wrapper.Get());
    ZorvoEngine::Object* engineWrapper = static_cast<ZorvoEngine::Object*>(wrapper.Get());
    destroyImmediate(engineWrapper, false);
    EXPECT_EQ(GetCachedNativePointer(wrapper.Get()), nullptr);

    LogCapture log;
    destroyImmediate(engineWrapper, false); // dead wrapper
    destroyImmediate(nullptr, false);
    destroy(engineWrapper, 0.0f);
    destroy(nullptr, 0.0f);
    EXPECT_EQ(log.Size(), 0u);
}

TEST_F(ScriptingObjectTest, FindObjectsOfTypeSkipsInactiveBehavioursButNotScriptableObjects)
{
    Zorvo::GameObject* active = NewObject("Active");
    Zorvo::GameObject* inactive = NewObject("Inactive", nullptr, false);
    MonoBehaviour* shown = AddReceiver(active);
    AddReceiver(inactive);
    Ref<System::ArrayBase> found = FindAllObjectsOfType(System::Type::Of(Receiver::StaticClass()).Get());
    ASSERT_TRUE(found.Get());
    ASSERT_EQ(found->GetLength(), 1);
    EXPECT_EQ(ScriptingArrayGetElement(found.Get(), 0), shown->GetInstance());

    ScriptingObjectPtr so = CreateScriptableObjectFromName("Settings");
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(Trace(), (Strings{"so:Awake", "so:OnEnable"}));
    Ref<System::ArrayBase> settings = FindAllObjectsOfType(System::Type::Of(Settings::StaticClass()).Get());
    ASSERT_TRUE(settings.Get());
    EXPECT_EQ(settings->GetLength(), 1);
    Trace().clear();
    DestroyObjectChecked(GetCachedNativePointer(so));
    EXPECT_EQ(Trace(), (Strings{"so:OnDisable", "so:OnDestroy"}));

    LogCapture log;
    EXPECT_EQ(CreateScriptableObjectFromName("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("Instance of Nope couldn't be created because there is no script with that name."));
    EXPECT_EQ(CreateScriptableObjectFromName("Receiver"), nullptr);
    EXPECT_TRUE(log.Contains(
        "Instance of Receiver couldn't be created. The the script class needs to derive from ScriptableObject."));
}

TEST_F(ScriptingObjectTest, ComponentQueriesBySciptTypeAndInterface)
{
    Zorvo::GameObject* root = NewObject("Root");
    Zorvo::GameObject* child = NewObject("Child", root);
    Zorvo::GameObject* grandchild = NewObject("Grandchild", child);
    MonoBehaviour* onRoot = AddReceiver(root);
    AddReceiver(child);
    AddReceiver(grandchild);
    child->Deactivate(0);

    ComponentQuery q;
    q.gameObject = root;
    q.type = System::Type::Of(IMarked::StaticClass()).Get();
    q.recursive = true;
    Ref<System::Object> many = FindComponentsOfType(q);
    ASSERT_TRUE(many.Get());
    ASSERT_EQ(static_cast<System::ArrayBase*>(many.Get())->GetLength(), 1); // the inactive branch is skipped
    q.includeInactive = true;
    EXPECT_EQ(static_cast<System::ArrayBase*>(FindComponentsOfType(q).Get())->GetLength(), 3);

    // Up from the grandchild: its own component wins.
    ComponentQuery up;
    up.gameObject = grandchild;
    up.type = System::Type::Of(Receiver::StaticClass()).Get();
    up.recursive = true;
    up.single = true;
    up.direction = 1;
    up.includeInactive = true;
    EXPECT_EQ(FindComponentsOfType(up).Get(), GetScriptingObjectOf(grandchild->GetComponentPtrAtIndex(1)));

    // Into a list of 8 items: 3 found, the rest nulled, version raised; the items array is kept.
    Ref<System::List<Ref<ZorvoEngine::Component>>> list = System::New<System::List<Ref<ZorvoEngine::Component>>>();
    const Ref<ZorvoEngine::Component> held = System::As<ZorvoEngine::Component>(Ref<System::Object>(onRoot->GetInstance()));
    for (int i = 0; i < 8; ++i)
        list->Add(held);
    int32_t version = list->_version;
    q.resultList = list.Get();
    System::ArrayBase* items = list->_items.Get();
    const int32_t capacity = items->GetLength();
    EXPECT_EQ(FindComponentsOfType(q).Get(), nullptr);
    EXPECT_EQ(list->_items.Get(), items);
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_EQ(list->_version, version + 1);
    EXPECT_EQ(list->_items->Data()[0].Get(), onRoot->GetInstance());
    for (int32_t i = 3; i < capacity; ++i)
        EXPECT_EQ(list->_items->Data()[i].Get(), nullptr) << i;
    // Fewer found into the same list: the entries past the new count are cleared too.
    q.includeInactive = false;
    EXPECT_EQ(FindComponentsOfType(q).Get(), nullptr);
    EXPECT_EQ(list->get_Count(), 1);
    EXPECT_EQ(list->_items->Data()[0].Get(), onRoot->GetInstance());
    EXPECT_EQ(list->_items->Data()[1].Get(), nullptr);
    EXPECT_EQ(list->_items->Data()[2].Get(), nullptr);

    ComponentQuery none;
    none.gameObject = root;
    try
    {
        FindComponentsOfType(none);
        FAIL();
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_EQ(ScriptingStringToUtf8(e.Get()->get_Message().Get()), "Type cannot be null.");
    }
}
} // namespace
