#include "ScriptingAPI/Bindings/GameObjectBindings.h"

#include "Platform/Managed/Type.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <vector>

namespace ZorvoEngine
{
using namespace System;

namespace
{
Zorvo::GameObject& GameObjectSelf(Object* self) { return *ScriptingNativeOrThrow<Zorvo::GameObject>(self); }
} // namespace

uint32_t GameObjectComponentListVersion(GameObject& gameObject)
{
    const auto* native = static_cast<const Zorvo::GameObject*>(GetCachedNativePointer(&gameObject));
    return native != nullptr ? native->GetComponentListVersion() : 0;
}

bool GameObjectActiveInHierarchy(GameObject& gameObject)
{
    return ScriptingNativeOrThrow<Zorvo::GameObject>(&gameObject)->IsActiveInHierarchy();
}

bool ComponentActiveInHierarchy(Component& owner)
{
    const auto* native = static_cast<const Zorvo::Component*>(ScriptingNativeObjectOrThrow(&owner));
    Zorvo::GameObject* go = native->GetGameObjectPtr();
    if (go == nullptr)
        System::ThrowNullReferenceException();
    return go->IsActiveInHierarchy();
}

uint32_t ComponentListVersionOf(Component& owner)
{
    // A script component always wraps an engine component.
    const auto* native = static_cast<const Zorvo::Component*>(GetCachedNativePointer(&owner));
    const Zorvo::GameObject* go = native != nullptr ? native->GetGameObjectPtr() : nullptr;
    return go != nullptr ? go->GetComponentListVersion() : 0;
}

// The tag number of a tag name; raises for a null or undefined name.
uint16_t TagFromString(String* tag)
{
    if (tag == nullptr)
        RaiseNullReferenceException("Tag: tag name is null.");
    const std::string name = IcallStringToUtf8(tag);
    // Without a tag manager (a player built without one) no name is defined.
    const TagManager* tags = GetTagManagerPtr();
    const int number = tags != nullptr ? tags->StringToTag(name) : -1;
    if (number == -1)
        RaiseZorvoException("Tag: %s is not defined.", name.c_str());
    return static_cast<uint16_t>(number);
}

namespace
{
Ref<Object> GameObject_get_transform(Object* self)
{
    Zorvo::GameObject& go = GameObjectSelf(self);
    if (go.GetComponentCount() == 0)
        return Ref<Object>();
    return Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(go.GetComponentPtrAtIndex(0))));
}
int32_t GameObject_get_layer(Object* self) { return static_cast<int32_t>(GameObjectSelf(self).GetLayer()); }
// Negative layers arrive as large unsigned values and are refused with the range error.
void GameObject_set_layer(Object* self, int32_t layer) { GameObjectSelf(self).SetLayer(static_cast<uint32_t>(layer)); }
void GameObject_SetActive(Object* self, int32_t value) { GameObjectSelf(self).SetActive(value != 0); }
int32_t GameObject_get_activeSelf(Object* self) { return GameObjectSelf(self).IsSelfActive() ? 1 : 0; }
int32_t GameObject_get_activeInHierarchy(Object* self) { return GameObjectSelf(self).IsActiveInHierarchy() ? 1 : 0; }
Ref<String> GameObject_get_tag(Object* self)
{
    const TagManager* tags = GetTagManagerPtr();
    const std::string name = tags != nullptr ? tags->TagToString(GameObjectSelf(self).GetTag()) : std::string();
    if (name.empty())
        RaiseZorvoException("GameObject has undefined tag!");
    return ScriptingStringNew(name.c_str());
}
void GameObject_set_tag(Object* self, String* tag)
{
    Zorvo::GameObject& go = GameObjectSelf(self);
    go.SetTag(TagFromString(tag));
}
int32_t GameObject_CompareTag(Object* self, String* tag)
{
    Zorvo::GameObject& go = GameObjectSelf(self);
    return TagFromString(tag) == go.GetTag() ? 1 : 0;
}

Ref<System::Object> GameObject_GetComponent(Object* self, Type* type)
{
    return Ref<System::Object>(GetComponentOfType(GameObjectSelf(self), type));
}
Ref<System::Object> GameObject_GetComponentsInternal(Object* self, Type* type, int32_t typedResult, int32_t recursive,
                                                     int32_t includeInactive, int32_t parents, System::Object* resultList)
{
    ComponentQuery q;
    q.gameObject = &GameObjectSelf(self);
    q.type = type;
    q.resultList = resultList;
    q.recursive = recursive != 0;
    q.single = false;
    q.includeInactive = includeInactive != 0;
    q.direction = parents != 0 ? 1 : 0;
    q.typedArray = typedResult != 0;
    return FindComponentsOfType(q);
}
Ref<Object> GameObject_Find(String* name)
{
    const std::string path = IcallStringToUtf8(name);
    ::Transform* found = FindTransformByRootPath(path.c_str());
    if (found == nullptr || found->GetGameObjectPtr() == nullptr)
        return Ref<Object>();
    return Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(found->GetGameObjectPtr())));
}
// Warnings and the component rules' refusal texts are logged by the engine; script code sees null.
Ref<Object> GameObject_Internal_AddComponentWithType(Object* self, Type* type)
{
    Zorvo::GameObject& go = GameObjectSelf(self);
    ScriptingClass klass = type != nullptr ? ScriptingClassFromSystemType(type) : nullptr;
    Zorvo::Component* component = AddComponentWithType(go, klass);
    if (component == nullptr)
        return Ref<Object>();
    return Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(component)));
}
// Only the active tagged objects are listed; untagged objects live in the other list.
Ref<ArrayBase> GameObject_FindGameObjectsWithTag(String* tag)
{
    const uint16_t number = TagFromString(tag);
    std::vector<Zorvo::GameObject*> found;
    Zorvo::GameObjectListNode* list = Zorvo::GetActiveTaggedGameObjects();
    for (Zorvo::GameObjectListNode* node = list ? list->next : nullptr; node != nullptr && node != list; node = node->next)
        if (node->owner != nullptr && node->owner->GetTag() == number)
            found.push_back(node->owner);
    Ref<ArrayBase> array = ScriptingArrayNew(ClassIDToScriptingClass(ClassID_GameObject), sizeof(void*), int(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        ScriptingArraySetElement(array.Get(), int(i), GetScriptingObjectOf(found[i]));
    return array;
}
// A new game object with its transform, bound to the wrapper the managed constructor made.
void GameObject_Internal_CreateGameObject(Object* wrapper, String* name)
{
    const std::string text = name != nullptr ? IcallStringToUtf8(name) : std::string("New Game Object");
    Zorvo::GameObject* go = CreateGameObjectWithComponents(text.c_str(), "Transform", nullptr);
    if (go == nullptr || wrapper == nullptr)
        return;
    SetManagedInstanceID(wrapper, go->GetInstanceID());
    SetCachedNativePointer(wrapper, go);
    go->SetCachedScriptingObject(wrapper);
}
// The single lookup behind GetComponent<T>: engine classes are answered from the component list alone;
// script classes (which have no engine class of their own) and interfaces go through the general query.
System::Object* FastSingleLookup(Zorvo::GameObject& go, Type* type) { return GetComponentOfType(go, type); }

// The caller passes the address of the second word of its result record; the answer goes into the first.
void StoreResult(void* address, System::Object* value)
{
    if (address != nullptr)
        static_cast<System::Object**>(address)[-1] = value;
}

Ref<System::Object> GameObject_GetComponentFastPath(Object* self, Type* type, void* address)
{
    ::Object* native = self != nullptr ? GetCachedNativePointer(self) : nullptr;
    if (native == nullptr)
    {
        StoreResult(address, nullptr);
        RaiseNullReferenceExceptionNoMessage(self);
    }
    System::Object* found = FastSingleLookup(*static_cast<Zorvo::GameObject*>(native), type);
    StoreResult(address, found);
    return Ref<System::Object>(found);
}

Ref<System::Object> Component_GetComponentFastPath(Object* self, Type* type, void* address)
{
    ::Object* native = self != nullptr ? GetCachedNativePointer(self) : nullptr;
    if (native == nullptr)
    {
        StoreResult(address, nullptr);
        RaiseNullReferenceExceptionNoMessage(self);
    }
    Zorvo::GameObject* go = static_cast<Zorvo::Component*>(native)->GetGameObjectPtr();
    System::Object* found = go != nullptr ? FastSingleLookup(*go, type) : nullptr;
    StoreResult(address, found);
    return Ref<System::Object>(found);
}
// A component without a game object has nothing to list: the list is left as it is.
void Component_GetComponentsForListInternal(Object* self, Type* type, System::Object* list)
{
    Zorvo::Component* c = ScriptingNativeOrThrow<Zorvo::Component>(self);
    if (c->GetGameObjectPtr() == nullptr)
        return;
    ComponentQuery q;
    q.gameObject = c->GetGameObjectPtr();
    q.type = type;
    q.resultList = list;
    q.includeInactive = true;
    q.typedArray = false;
    FindComponentsOfType(q);
}
} // namespace

void RegisterGameObjectInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.GameObject::get_transform", &GameObject_get_transform);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::get_layer", &GameObject_get_layer);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::set_layer", &GameObject_set_layer);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::SetActive", &GameObject_SetActive);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::get_activeSelf", &GameObject_get_activeSelf);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::get_activeInHierarchy", &GameObject_get_activeInHierarchy);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::get_tag", &GameObject_get_tag);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::set_tag", &GameObject_set_tag);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::CompareTag", &GameObject_CompareTag);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::GetComponent", &GameObject_GetComponent);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::GetComponentsInternal", &GameObject_GetComponentsInternal);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::Find", &GameObject_Find);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::GetComponentFastPath", &GameObject_GetComponentFastPath);
    RegisterTypedInternalCall("ZorvoEngine.Component::GetComponentFastPath", &Component_GetComponentFastPath);
    RegisterTypedInternalCall("ZorvoEngine.Component::GetComponentsForListInternal", &Component_GetComponentsForListInternal);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::Internal_CreateGameObject", &GameObject_Internal_CreateGameObject);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::FindGameObjectsWithTag", &GameObject_FindGameObjectsWithTag);
    RegisterTypedInternalCall("ZorvoEngine.GameObject::Internal_AddComponentWithType", &GameObject_Internal_AddComponentWithType);
}
} // namespace ZorvoEngine
