#include "Platform/Managed/Exception.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace ZorvoEngine;
using System::Ref;
using System::String;
using SObject = ZorvoEngine::Object;

namespace
{
using ScriptTestSupport::ExceptionText;

SObject* WrapperOf(::Object* native) { return static_cast<SObject*>(GetScriptingObjectOf(native)); }

int Layer(SObject* go) { return ZORVO_ICALL(int32_t(SObject*), "ZorvoEngine.GameObject::get_layer()")(go); }
void SetLayer(SObject* go, int layer) { ZORVO_ICALL(void(SObject*, int32_t), "ZorvoEngine.GameObject::set_layer(System.Int32)")(go, layer); }
std::string Tag(SObject* go)
{
    return ZORVO_ICALL(Ref<String>(SObject*), "ZorvoEngine.GameObject::get_tag()")(go)->ToUtf8();
}
void SetTag(SObject* go, String* tag) { ZORVO_ICALL(void(SObject*, String*), "ZorvoEngine.GameObject::set_tag(System.String)")(go, tag); }
bool CompareTag(SObject* go, String* tag)
{
    return ZORVO_ICALL(int32_t(SObject*, String*), "ZorvoEngine.GameObject::CompareTag(System.String)")(go, tag) != 0;
}
void SetActive(SObject* go, bool v) { ZORVO_ICALL(void(SObject*, int32_t), "ZorvoEngine.GameObject::SetActive(System.Boolean)")(go, v ? 1 : 0); }
bool ActiveSelf(SObject* go) { return ZORVO_ICALL(int32_t(SObject*), "ZorvoEngine.GameObject::get_activeSelf()")(go) != 0; }
bool ActiveInHierarchy(SObject* go)
{
    return ZORVO_ICALL(int32_t(SObject*), "ZorvoEngine.GameObject::get_activeInHierarchy()")(go) != 0;
}
} // namespace

TEST(GameObjectBindings, TransformAndLayer)
{
    Zorvo::GameObject* native = CreateGameObjectWithComponents("Layered", "Transform", nullptr);
    SObject* go = WrapperOf(native);
    EXPECT_EQ(ZORVO_ICALL(Ref<SObject>(SObject*), "ZorvoEngine.GameObject::get_transform()")(go).Get(),
              WrapperOf(native->GetComponentPtrAtIndex(0)));

    SetLayer(go, 5);
    EXPECT_EQ(Layer(go), 5);
    for (int bad : {32, -1})
    {
        LogCapture log;
        SetLayer(go, bad);
        EXPECT_EQ(log.Count("A game object can only be in one layer. The layer needs to be in the range [0...31]"), 1) << bad;
        EXPECT_EQ(Layer(go), 5);
    }
    SetLayer(go, 31);
    EXPECT_EQ(Layer(go), 31);

    Ref<SObject> keep(go);
    DestroyObjectChecked(native);
    EXPECT_EQ(ExceptionText([&] { Layer(go); }), "NullReferenceException: ");
}

TEST(GameObjectBindings, Tags)
{
    Zorvo::GameObject* native = CreateGameObjectWithComponents("Tagged", "Transform", nullptr);
    SObject* go = WrapperOf(native);
    EXPECT_EQ(Tag(go), "Untagged");
    SetTag(go, String::New("MainCamera").Get());
    EXPECT_EQ(Tag(go), "MainCamera");
    EXPECT_TRUE(CompareTag(go, String::New("MainCamera").Get()));
    EXPECT_FALSE(CompareTag(go, String::New("Untagged").Get()));

    struct Case
    {
        const char* tag; // null: a null string
        const char* error;
    };
    for (Case c : std::vector<Case>{{nullptr, "NullReferenceException: Tag: tag name is null."},
                                    {"Nope", "ZorvoException: Tag: Nope is not defined."}})
    {
        Ref<String> text = c.tag ? String::New(c.tag) : Ref<String>();
        EXPECT_EQ(ExceptionText([&] { SetTag(go, text.Get()); }), c.error);
        EXPECT_EQ(ExceptionText([&] { CompareTag(go, text.Get()); }), c.error);
    }
    EXPECT_EQ(Tag(go), "MainCamera");

    // A tag number without a name.
    native->SetTag(60000);
    EXPECT_EQ(ExceptionText([&] { Tag(go); }), "ZorvoException: GameObject has undefined tag!");
    DestroyObjectChecked(native);
}

TEST(GameObjectBindings, ActiveState)
{
    Zorvo::GameObject* parent = CreateGameObjectWithComponents("ActiveParent", "Transform", nullptr);
    Zorvo::GameObject* child = CreateGameObjectWithComponents("ActiveChild", "Transform", nullptr);
    static_cast<::Transform*>(child->GetComponentPtrAtIndex(0))
        ->SetParent(static_cast<::Transform*>(parent->GetComponentPtrAtIndex(0)));
    SObject* p = WrapperOf(parent);
    SObject* c = WrapperOf(child);

    SetActive(p, true);
    SetActive(c, true);
    EXPECT_TRUE(ActiveInHierarchy(c));
    SetActive(p, false);
    EXPECT_FALSE(ActiveSelf(p));
    EXPECT_TRUE(ActiveSelf(c));
    EXPECT_FALSE(ActiveInHierarchy(c));
    SetActive(p, true);
    EXPECT_TRUE(ActiveInHierarchy(c));
    DestroyObjectChecked(parent);
}

TEST(GameObjectBindings, ComponentQueries)
{
    Zorvo::GameObject* parent = CreateGameObjectWithComponents("QueryParent", "Transform", nullptr);
    Zorvo::GameObject* child = CreateGameObjectWithComponents("QueryChild", "Transform", nullptr);
    static_cast<::Transform*>(child->GetComponentPtrAtIndex(0))
        ->SetParent(static_cast<::Transform*>(parent->GetComponentPtrAtIndex(0)));
    SObject* p = WrapperOf(parent);
    Ref<System::Type> componentType = System::Type::Of(ZorvoEngine::Component::StaticClass());

    auto getComponent = [](SObject* go, System::Type* type) {
        return ZORVO_ICALL(Ref<System::Object>(SObject*, System::Type*), "ZorvoEngine.GameObject::GetComponent(System.Type)")(go, type);
    };
    auto getComponents = [](SObject* go, System::Type* type, bool recursive, bool includeInactive) {
        return ZORVO_ICALL(Ref<System::Object>(SObject*, System::Type*, int32_t, int32_t, int32_t, int32_t, System::Object*),
                           "ZorvoEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Object)")(
            go, type, 1, recursive ? 1 : 0, includeInactive ? 1 : 0, 0, nullptr);
    };
    parent->SetActive(false);
    // The game objects are not active: the single lookup still finds the transform.
    EXPECT_EQ(getComponent(p, componentType.Get()).Get(), WrapperOf(parent->GetComponentPtrAtIndex(0)));
    EXPECT_EQ(ExceptionText([&] { getComponent(p, nullptr); }), "ArgumentException: Type cannot be null.");

    auto length = [](const Ref<System::Object>& array) { return static_cast<System::ArrayBase*>(array.Get())->GetLength(); };
    EXPECT_EQ(length(getComponents(p, componentType.Get(), true, true)), 2);
    EXPECT_EQ(length(getComponents(p, componentType.Get(), false, true)), 1);
    EXPECT_EQ(length(getComponents(p, componentType.Get(), true, false)), 0);
    parent->SetActive(true);
    EXPECT_EQ(length(getComponents(p, componentType.Get(), true, false)), 2);
    DestroyObjectChecked(parent);
}

TEST(GameObjectBindings, FindByNameOrPath)
{
    Zorvo::GameObject* root = CreateGameObjectWithComponents("FindMeRoot", "Transform", nullptr);
    Zorvo::GameObject* child = CreateGameObjectWithComponents("FindMeChild", "Transform", nullptr);
    Zorvo::GameObject* hidden = CreateGameObjectWithComponents("FindMeHidden", "Transform", nullptr);
    static_cast<::Transform*>(child->GetComponentPtrAtIndex(0))
        ->SetParent(static_cast<::Transform*>(root->GetComponentPtrAtIndex(0)));
    root->SetActive(true);
    hidden->SetActive(false);

    auto find = [](const char* path) {
        return ZORVO_ICALL(Ref<SObject>(String*), "ZorvoEngine.GameObject::Find(System.String)")(String::New(path).Get()).Get();
    };
    struct Case
    {
        const char* path;
        SObject* expected;
    };
    for (Case c : std::vector<Case>{{"FindMeRoot", WrapperOf(root)},
                                    {"/FindMeRoot", WrapperOf(root)},
                                    {"FindMeChild", WrapperOf(child)},
                                    // Only a root matches an absolute path.
                                    {"/FindMeChild", nullptr},
                                    {"FindMeRoot/FindMeChild", WrapperOf(child)},
                                    {"FindMeHidden", nullptr},
                                    {"", nullptr}})
        EXPECT_EQ(find(c.path), c.expected) << c.path;
    DestroyObjectChecked(root);
    DestroyObjectChecked(hidden);
}

namespace GameObjectTestScripts
{
class Lantern : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Lantern, ZorvoEngine::MonoBehaviour)
};
ZORVO_DEFINE_CLASS_IN(Lantern, "Assembly-CSharp.dll", "Watch", "Lantern") {}
} // namespace GameObjectTestScripts

TEST(GameObjectBindings, AddComponentWithType)
{
    Zorvo::GameObject* native = CreateGameObjectWithComponents("Adder", "Transform", nullptr);
    SObject* go = WrapperOf(native);
    auto add = [&](System::Type* type) {
        return ZORVO_ICALL(Ref<SObject>(SObject*, System::Type*), "ZorvoEngine.GameObject::Internal_AddComponentWithType(System.Type)")(go, type);
    };

    Ref<SObject> lantern = add(System::Type::Of(GameObjectTestScripts::Lantern::StaticClass()).Get());
    ASSERT_NE(lantern.Get(), nullptr);
    EXPECT_EQ(native->GetComponentCount(), 2);
    EXPECT_EQ(lantern.Get(), WrapperOf(native->GetComponentPtrAtIndex(1)));

    {
        LogCapture log;
        EXPECT_EQ(add(nullptr).Get(), nullptr);
        EXPECT_EQ(log.Count("AddComponent asking for invalid type"), 1);
    }
    {
        LogCapture log;
        EXPECT_EQ(add(System::Type::Of(ZorvoEngine::WaitForSeconds::StaticClass()).Get()).Get(), nullptr);
        EXPECT_TRUE(log.ContainsSubstring("which is not a Zorvo engine type."));
    }
    EXPECT_EQ(native->GetComponentCount(), 2);
    DestroyObjectChecked(native);
}

TEST(GameObjectBindings, FindGameObjectsWithTag)
{
    Zorvo::GameObject* a = CreateGameObjectWithComponents("TagA", "Transform", nullptr);
    Zorvo::GameObject* b = CreateGameObjectWithComponents("TagB", "Transform", nullptr);
    Zorvo::GameObject* plain = CreateGameObjectWithComponents("TagPlain", "Transform", nullptr);
    SetTag(WrapperOf(a), String::New("Respawn").Get());
    SetTag(WrapperOf(b), String::New("Respawn").Get());
    SetTag(WrapperOf(plain), String::New("Untagged").Get());

    auto find = [](const char* tag) {
        Ref<String> text = tag ? String::New(tag) : Ref<String>();
        return ZORVO_ICALL(Ref<System::ArrayBase>(String*), "ZorvoEngine.GameObject::FindGameObjectsWithTag(System.String)")(text.Get());
    };
    Ref<System::ArrayBase> found = find("Respawn");
    ASSERT_EQ(found->GetLength(), 2);
    std::set<System::Object*> got{ScriptingArrayGetElement(found.Get(), 0), ScriptingArrayGetElement(found.Get(), 1)};
    EXPECT_EQ(got, (std::set<System::Object*>{WrapperOf(a), WrapperOf(b)}));
    // Untagged objects are never listed; inactive ones neither.
    EXPECT_EQ(find("Untagged")->GetLength(), 0);
    a->SetActive(false);
    b->SetActive(false);
    EXPECT_EQ(find("Respawn")->GetLength(), 0);
    EXPECT_EQ(ExceptionText([&] { find(nullptr); }), "NullReferenceException: Tag: tag name is null.");
    EXPECT_EQ(ExceptionText([&] { find("Nope"); }), "ZorvoException: Tag: Nope is not defined.");
    DestroyObjectChecked(a);
    DestroyObjectChecked(b);
    DestroyObjectChecked(plain);
}

TEST(GameObjectBindings, CreateBindsTheWrapper)
{
    for (const char* name : {static_cast<const char*>(nullptr), "Made"})
    {
        Ref<System::Object> wrapper = ScriptingObjectNew(ClassIDToScriptingClass(ClassID_GameObject));
        ASSERT_NE(wrapper.Get(), nullptr);
        Ref<String> text = name ? String::New(name) : Ref<String>();
        ZORVO_ICALL(void(SObject*, String*), "ZorvoEngine.GameObject::Internal_CreateGameObject(ZorvoEngine.GameObject,System.String)")(
            static_cast<SObject*>(wrapper.Get()), text.Get());
        auto* go = static_cast<Zorvo::GameObject*>(GetCachedNativePointer(wrapper.Get()));
        ASSERT_NE(go, nullptr);
        EXPECT_STREQ(go->GetName(), name ? name : "New Game Object");
        EXPECT_EQ(go->GetComponentCount(), 1);
        EXPECT_EQ(GetScriptingObjectOf(go), wrapper.Get());
        EXPECT_EQ(GetManagedInstanceID(wrapper.Get()), go->GetInstanceID());
        DestroyObjectChecked(go);
    }
}

TEST(GameObjectBindings, FastSingleLookupWritesTheResultWord)
{
    Zorvo::GameObject* native = CreateGameObjectWithComponents("Fast", "Transform", nullptr);
    Ref<SObject> lantern = ZORVO_ICALL(Ref<SObject>(SObject*, System::Type*), "ZorvoEngine.GameObject::Internal_AddComponentWithType(System.Type)")(
        WrapperOf(native), System::Type::Of(GameObjectTestScripts::Lantern::StaticClass()).Get());
    SObject* transform = WrapperOf(native->GetComponentPtrAtIndex(0));
    Ref<System::Type> componentType = System::Type::Of(ZorvoEngine::Component::StaticClass());
    Ref<System::Type> lanternType = System::Type::Of(GameObjectTestScripts::Lantern::StaticClass());

    using FastFn = Ref<System::Object>(SObject*, System::Type*, void*);
    struct Case
    {
        bool onComponent; // through Component::GetComponentFastPath on the transform
        System::Type* type;
        System::Object* expected;
    };
    for (Case c : std::vector<Case>{{false, componentType.Get(), transform},
                                    {false, lanternType.Get(), lantern.Get()},
                                    {true, componentType.Get(), transform},
                                    {true, lanternType.Get(), lantern.Get()}})
    {
        System::Object* record[2] = {nullptr, nullptr};
        Ref<System::Object> got =
            c.onComponent
                ? ZORVO_ICALL(FastFn, "ZorvoEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)")(transform, c.type, &record[1])
                : ZORVO_ICALL(FastFn, "ZorvoEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(WrapperOf(native), c.type, &record[1]);
        EXPECT_EQ(got.Get(), c.expected);
        EXPECT_EQ(record[0], c.expected);
        EXPECT_EQ(record[1], nullptr);
    }

    Ref<SObject> keep(WrapperOf(native));
    DestroyObjectChecked(native);
    System::Object* record[2] = {transform, nullptr};
    EXPECT_EQ(ExceptionText([&] {
                  ZORVO_ICALL(FastFn, "ZorvoEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(keep.Get(), componentType.Get(), &record[1]);
              }),
              "NullReferenceException: ");
    EXPECT_EQ(record[0], nullptr);
}

TEST(ComponentBindings, GetComponentsIntoList)
{
    Zorvo::GameObject* native = CreateGameObjectWithComponents("Lister", "Transform", nullptr);
    native->SetActive(false);
    Ref<SObject> lantern = ZORVO_ICALL(Ref<SObject>(SObject*, System::Type*), "ZorvoEngine.GameObject::Internal_AddComponentWithType(System.Type)")(
        WrapperOf(native), System::Type::Of(GameObjectTestScripts::Lantern::StaticClass()).Get());
    SObject* transform = WrapperOf(native->GetComponentPtrAtIndex(0));
    auto fill = [&](System::Type* type, System::Object* list) {
        ZORVO_ICALL(void(SObject*, System::Type*, System::Object*), "ZorvoEngine.Component::GetComponentsForListInternal(System.Type,System.Object)")(
            transform, type, list);
    };
    Ref<System::List<Ref<ZorvoEngine::Component>>> list = System::New<System::List<Ref<ZorvoEngine::Component>>>();
    list->Add(nullptr);
    // Inactive game object: still listed, in component order; the earlier content is replaced.
    fill(System::Type::Of(ZorvoEngine::Component::StaticClass()).Get(), list.Get());
    ASSERT_EQ(list->get_Count(), 2);
    EXPECT_EQ(list->_items->Data()[0].Get(), transform);
    EXPECT_EQ(list->_items->Data()[1].Get(), lantern.Get());
    fill(System::Type::Of(GameObjectTestScripts::Lantern::StaticClass()).Get(), list.Get());
    ASSERT_EQ(list->get_Count(), 1);
    EXPECT_EQ(list->_items->Data()[0].Get(), lantern.Get());
    EXPECT_EQ(ExceptionText([&] { fill(nullptr, list.Get()); }), "ArgumentException: Type cannot be null.");
    DestroyObjectChecked(native);
}
