#include "ScriptingAPI/Core/GameObject.h"

#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/Transform.h"

namespace ZorvoEngine
{
using System::Ref;
using System::String;

ZORVO_DEFINE_ENGINE_CLASS(GameObject)
{
    ZORVO_CTOR()
    ZORVO_METHOD(get_transform)
    ZORVO_METHOD(SetActive)
    ZORVO_METHOD(get_activeSelf)
    ZORVO_METHOD(get_activeInHierarchy)
    ZORVO_METHOD(SendMessage)
}

namespace
{
// Wrappers of engine game objects and transforms are made of these classes once they are registered;
// a wrapper of another class is not one.
Ref<GameObject> AsGameObject(Ref<Object> o) { return CheckedCastTaking<GameObject>(std::move(o)); }
Ref<Transform> AsTransform(Ref<Object> o) { return CheckedCastTaking<Transform>(std::move(o)); }

void CreateGameObject(GameObject* wrapper, String* name)
{
    ZORVO_ICALL(void(Object*, String*), "ZorvoEngine.GameObject::Internal_CreateGameObject(ZorvoEngine.GameObject,System.String)")(
        wrapper, name);
}
} // namespace

void GameObject::Ctor() { CreateGameObject(this, nullptr); }
void GameObject::Ctor(const Ref<String>& name) { CreateGameObject(this, name.Get()); }
void GameObject::Ctor(const Ref<String>& name, const Ref<System::Array<Ref<System::Type>>>& components)
{
    CreateGameObject(this, name.Get());
    if (components.Get() == nullptr)
        System::ThrowNullReferenceException();
    for (int32_t i = 0; i < components->get_Length(); ++i)
        Internal_AddComponentWithType((*components)[i].Get());
}

Ref<Transform> GameObject::get_transform()
{
    return AsTransform(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.GameObject::get_transform()")(this));
}
int32_t GameObject::get_layer() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.GameObject::get_layer()")(this); }
void GameObject::set_layer(int32_t layer)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.GameObject::set_layer(System.Int32)")(this, layer);
}
void GameObject::SetActive(bool value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.GameObject::SetActive(System.Boolean)")(this, value ? 1 : 0);
}
bool GameObject::get_activeSelf() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.GameObject::get_activeSelf()")(this) != 0; }
bool GameObject::get_activeInHierarchy()
{
    return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.GameObject::get_activeInHierarchy()")(this) != 0;
}
Ref<String> GameObject::get_tag() { return ZORVO_ICALL(Ref<String>(Object*), "ZorvoEngine.GameObject::get_tag()")(this); }
void GameObject::set_tag(const Ref<String>& tag)
{
    ZORVO_ICALL(void(Object*, String*), "ZorvoEngine.GameObject::set_tag(System.String)")(this, tag.Get());
}
bool GameObject::CompareTag(const Ref<String>& tag)
{
    return ZORVO_ICALL(int32_t(Object*, String*), "ZorvoEngine.GameObject::CompareTag(System.String)")(this, tag.Get()) != 0;
}
void GameObject::SendMessage(const Ref<String>& methodName, const Ref<System::Object>& value, int32_t options)
{
    ZORVO_ICALL(void(Object*, String*, System::Object*, int32_t),
                "ZorvoEngine.GameObject::SendMessage(System.String,System.Object,ZorvoEngine.SendMessageOptions)")(
        this, methodName.Get(), value.GetObject(), options);
}

Ref<System::Array<Ref<GameObject>>> GameObject::FindGameObjectsWithTag(const Ref<String>& tag)
{
    Ref<System::ArrayBase> found = ZORVO_ICALL(Ref<System::ArrayBase>(String*),
                                               "ZorvoEngine.GameObject::FindGameObjectsWithTag(System.String)")(tag.Get());
    return CheckedCast<System::Array<Ref<GameObject>>>(found);
}
Ref<GameObject> GameObject::Find(const Ref<String>& name)
{
    return AsGameObject(ZORVO_ICALL(Ref<Object>(String*), "ZorvoEngine.GameObject::Find(System.String)")(name.Get()));
}

Ref<Object> GameObject::Internal_AddComponentWithType(System::Type* type)
{
    return ZORVO_ICALL(Ref<Object>(Object*, System::Type*), "ZorvoEngine.GameObject::Internal_AddComponentWithType(System.Type)")(
        this, type);
}
Ref<System::Object> GameObject::GetComponentsInternal(System::Type* type, bool typedResult, bool recursive,
                                                      bool includeInactive, bool parents, System::Object* resultList)
{
    return ZORVO_ICALL(Ref<System::Object>(Object*, System::Type*, int32_t, int32_t, int32_t, int32_t, System::Object*),
                       "ZorvoEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
                       "System.Boolean,System.Object)")(this, type, typedResult, recursive, includeInactive, parents, resultList);
}
void GameObject::GetComponentFastPath(System::Type* type, void* resultAddress)
{
    ZORVO_ICALL(Ref<System::Object>(Object*, System::Type*, void*),
                "ZorvoEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(this, type, resultAddress);
}

Ref<Component> GameObject::GetComponent(const Ref<System::Type>& type)
{
    Ref<System::Object> found = ZORVO_ICALL(Ref<System::Object>(Object*, System::Type*),
                                            "ZorvoEngine.GameObject::GetComponent(System.Type)")(this, type.Get());
    return CheckedCast<Component>(found);
}

namespace
{
// A live component of the type on a game object that is active in the hierarchy, else null.
Ref<Component> LiveComponentOfActive(GameObject& go, const Ref<System::Type>& type)
{
    if (!go.get_activeInHierarchy())
        return nullptr;
    Ref<Component> found = go.GetComponent(type);
    return found.GetObject() != nullptr && found->m_CachedPtr != nullptr ? found : nullptr;
}
bool IsLive(const Ref<Transform>& t) { return t.GetObject() != nullptr && t->m_CachedPtr != nullptr; }
} // namespace

Ref<Component> GameObject::GetComponentInSelfOrChildren(const Ref<System::Type>& type)
{
    if (Ref<Component> own = LiveComponentOfActive(*this, type); own.GetObject() != nullptr)
        return own;
    Ref<Transform> transform = get_transform();
    if (!IsLive(transform))
        return nullptr;
    // The enumerator is a managed object: it goes with its reference on every way out.
    Ref<System::IEnumerator> children = transform->GetEnumerator();
    while (children->MoveNext())
    {
        Ref<Transform> child = CheckedCast<Transform>(children->get_Current());
        Ref<GameObject> childObject = child->get_gameObject();
        if (childObject.GetObject() == nullptr)
            System::ThrowNullReferenceException();
        Ref<Component> found = childObject->GetComponentInSelfOrChildren(type);
        if (found.GetObject() != nullptr && found->m_CachedPtr != nullptr)
            return found;
    }
    return nullptr;
}

Ref<Component> GameObject::GetComponentInSelfOrParents(const Ref<System::Type>& type)
{
    if (Ref<Component> own = LiveComponentOfActive(*this, type); own.GetObject() != nullptr)
        return own;
    Ref<Transform> transform = get_transform();
    if (transform.GetObject() == nullptr)
        System::ThrowNullReferenceException();
    for (Ref<Transform> parent = transform->get_parent(); IsLive(parent); parent = parent->get_parent())
    {
        Ref<GameObject> parentObject = parent->get_gameObject();
        if (parentObject.GetObject() == nullptr)
            System::ThrowNullReferenceException();
        if (Ref<Component> found = LiveComponentOfActive(*parentObject, type); found.GetObject() != nullptr)
            return found;
    }
    return nullptr;
}

// ---- Component ----

Ref<Transform> Component::get_transform()
{
    return AsTransform(ZORVO_ICALL(Ref<Object>(Component*), "ZorvoEngine.Component::get_transform()")(this));
}
Ref<GameObject> Component::get_gameObject()
{
    return AsGameObject(ZORVO_ICALL(Ref<Object>(Component*), "ZorvoEngine.Component::get_gameObject()")(this));
}
Ref<GameObject> Component::GameObjectOrThrow()
{
    Ref<GameObject> go = get_gameObject();
    if (go.GetObject() == nullptr)
        System::ThrowNullReferenceException();
    return go;
}
Ref<Component> Component::GetComponent(const Ref<System::Type>& type) { return GameObjectOrThrow()->GetComponent(type); }
Ref<Component> Component::GetComponentInSelfOrChildren(const Ref<System::Type>& type)
{
    return GameObjectOrThrow()->GetComponentInSelfOrChildren(type);
}
Ref<Component> Component::GetComponentInSelfOrParents(const Ref<System::Type>& type)
{
    return GameObjectOrThrow()->GetComponentInSelfOrParents(type);
}
void Component::GetComponents(const Ref<System::Type>& type, const Ref<System::List<Ref<Component>>>& results)
{
    GetComponentsForListInternal(type.Get(), results.GetObject());
}
void Component::GetComponentsForListInternal(System::Type* type, System::Object* results)
{
    ZORVO_ICALL(void(Object*, System::Type*, System::Object*),
                "ZorvoEngine.Component::GetComponentsForListInternal(System.Type,System.Object)")(this, type, results);
}
void Component::GetComponentFastPath(System::Type* type, void* resultAddress)
{
    ZORVO_ICALL(Ref<System::Object>(Object*, System::Type*, void*),
                "ZorvoEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)")(this, type, resultAddress);
}
Ref<String> Component::get_tag() { return GameObjectOrThrow()->get_tag(); }
void Component::set_tag(const Ref<String>& tag) { GameObjectOrThrow()->set_tag(tag); }
bool Component::CompareTag(const Ref<String>& tag)
{
    return ZORVO_ICALL(int32_t(Component*, String*), "ZorvoEngine.Component::CompareTag(System.String)")(this, tag.Get()) != 0;
}

void RegisterScriptingGameObjectClasses()
{
    GameObject::StaticClass();
    Transform::StaticClass();
    Transform::Enumerator::StaticClass();
}
} // namespace ZorvoEngine
