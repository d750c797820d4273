#pragma once
// The script-side game object: creation, activation, layer and tag, component lookups by type and the
// typed (generic) front ends over them. Each typed operation turns its type argument into the type
// object, calls the one untyped operation and converts the answer back to T; a single template body
// serves every T. The component forms of the typed lookups are defined here as well.

#include "Platform/Managed/List.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
class GameObject : public Object
{
    ZORVO_CLASS(GameObject, Object)

    // A game object named "New Game Object" (or the name) with its transform, bound to this wrapper.
    void Ctor();
    void Ctor(const Ref<System::String>& name);
    // Adds the components in array order; a null array raises the null-reference error after the
    // game object exists.
    void Ctor(const Ref<System::String>& name, const Ref<System::Array<Ref<System::Type>>>& components);

    Ref<GameObject> get_gameObject() { return Ref<GameObject>(this); }
    Ref<Transform> get_transform();
    int32_t get_layer();
    void set_layer(int32_t layer);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    Ref<System::String> get_tag();
    void set_tag(const Ref<System::String>& tag);
    bool CompareTag(const Ref<System::String>& tag);
    // Calls the method by name on every script behaviour of the game object (options are not consulted).
    void SendMessage(const Ref<System::String>& methodName, const Ref<System::Object>& value, int32_t options);

    static Ref<System::Array<Ref<GameObject>>> FindGameObjectsWithTag(const Ref<System::String>& tag);
    static Ref<GameObject> Find(const Ref<System::String>& name);

    Ref<Component> GetComponent(const Ref<System::Type>& type);
    // Only live components of game objects active in the hierarchy count; children depth first.
    Ref<Component> GetComponentInSelfOrChildren(const Ref<System::Type>& type);
    // Only live components of game objects active in the hierarchy count; then up the parents.
    Ref<Component> GetComponentInSelfOrParents(const Ref<System::Type>& type);

    template<class T>
    Ref<T> GetComponent()
    {
        ComponentResultSlot slot;
        GetComponentFastPath(TypeOf<T>(), slot.Address());
        return Ref<T>(static_cast<T*>(slot.component));
    }
    template<class T>
    Ref<T> GetComponentInSelfOrChildren()
    {
        return CheckedCast<T>(GetComponentInSelfOrChildren(Ref<System::Type>(TypeOf<T>())));
    }
    template<class T>
    Ref<System::Array<Ref<T>>> GetComponents()
    {
        return CheckedCast<System::Array<Ref<T>>>(GetComponentsInternal(TypeOf<T>(), true, false, true, false, nullptr));
    }
    template<class T>
    void GetComponents(const Ref<System::List<Ref<T>>>& results)
    {
        GetComponentsInternal(TypeOf<T>(), false, false, true, false, results.GetObject());
    }
    template<class T>
    Ref<System::Array<Ref<T>>> GetComponentsInSelfAndChildren(bool includeInactive)
    {
        return CheckedCast<System::Array<Ref<T>>>(
            GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false, nullptr));
    }
    template<class T>
    Ref<System::Array<Ref<T>>> GetComponentsInSelfAndChildren()
    {
        return GetComponentsInSelfAndChildren<T>(false);
    }
    template<class T>
    void GetComponentsInSelfAndChildren(bool includeInactive, const Ref<System::List<Ref<T>>>& results)
    {
        GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false, results.GetObject());
    }
    template<class T>
    void GetComponentsInSelfAndParents(bool includeInactive, const Ref<System::List<Ref<T>>>& results)
    {
        GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, true, results.GetObject());
    }
    // Null, without an error, when the engine adds nothing or adds something that is not a T.
    template<class T>
    Ref<T> AddComponent()
    {
        return System::As<T>(Internal_AddComponentWithType(TypeOf<T>()));
    }

    // The untyped operations behind the typed front ends.
    Ref<Object> Internal_AddComponentWithType(System::Type* type);
    Ref<System::Object> GetComponentsInternal(System::Type* type, bool typedResult, bool recursive, bool includeInactive,
                                              bool parents, System::Object* resultList);
    void GetComponentFastPath(System::Type* type, void* resultAddress);
};

// ---- the component forms of the typed lookups ----

template<class T>
Ref<T> Component::GetComponent()
{
    ComponentResultSlot slot;
    GetComponentFastPath(TypeOf<T>(), slot.Address());
    return Ref<T>(static_cast<T*>(slot.component));
}
template<class T>
Ref<T> Component::GetComponentInSelfOrChildren()
{
    return CheckedCast<T>(GetComponentInSelfOrChildren(Ref<System::Type>(TypeOf<T>())));
}
template<class T>
Ref<T> Component::GetComponentInSelfOrParents()
{
    return CheckedCast<T>(GetComponentInSelfOrParents(Ref<System::Type>(TypeOf<T>())));
}
template<class T>
void Component::GetComponents(const Ref<System::List<Ref<T>>>& results)
{
    GetComponentsForListInternal(TypeOf<T>(), results.GetObject());
}
template<class T>
Ref<System::Array<Ref<T>>> Component::GetComponentsInSelfAndChildren(bool includeInactive)
{
    return GameObjectOrThrow()->template GetComponentsInSelfAndChildren<T>(includeInactive);
}
template<class T>
Ref<System::Array<Ref<T>>> Component::GetComponentsInSelfAndChildren()
{
    return GetComponentsInSelfAndChildren<T>(false);
}
template<class T>
void Component::GetComponentsInSelfAndChildren(bool includeInactive, const Ref<System::List<Ref<T>>>& results)
{
    GameObjectOrThrow()->template GetComponentsInSelfAndChildren<T>(includeInactive, results);
}
template<class T>
void Component::GetComponentsInSelfAndChildren(const Ref<System::List<Ref<T>>>& results)
{
    GetComponentsInSelfAndChildren<T>(false, results);
}

// Registers the game object and transform classes, so that the engine's game objects and transforms
// get wrappers of these classes.
void RegisterScriptingGameObjectClasses();
} // namespace ZorvoEngine
