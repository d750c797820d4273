#include "ScriptingAPI/Bindings/ComponentBindings.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "ScriptingAPI/Bindings/GameObjectBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

Ref<Object> ComponentAPI::get_transform(const Ref<Component>& self)
{
    return ZORVO_ICALL(Ref<Object>(Component*), "ZorvoEngine.Component::get_transform()")(self.Get());
}
Ref<Object> ComponentAPI::get_gameObject(const Ref<Component>& self)
{
    return ZORVO_ICALL(Ref<Object>(Component*), "ZorvoEngine.Component::get_gameObject()")(self.Get());
}
bool ComponentAPI::CompareTag(const Ref<Component>& self, const Ref<String>& tag)
{
    return ZORVO_ICALL(int32_t(Component*, String*), "ZorvoEngine.Component::CompareTag(System.String)")(self.Get(), tag.Get()) != 0;
}
void MonoBehaviourAPI::set_useGUILayout(const Ref<MonoBehaviour>& self, bool value)
{
    ZORVO_ICALL(void(MonoBehaviour*, int32_t), "ZorvoEngine.MonoBehaviour::set_useGUILayout(System.Boolean)")(self.Get(),
                                                                                                          value ? 1 : 0);
}
bool BehaviourAPI::get_enabled(const Ref<Behaviour>& self)
{
    return ZORVO_ICALL(int32_t(Behaviour*), "ZorvoEngine.Behaviour::get_enabled()")(self.Get()) != 0;
}
void BehaviourAPI::set_enabled(const Ref<Behaviour>& self, bool value)
{
    ZORVO_ICALL(void(Behaviour*, int32_t), "ZorvoEngine.Behaviour::set_enabled(System.Boolean)")(self.Get(), value ? 1 : 0);
}
bool BehaviourAPI::get_isActiveAndEnabled(const Ref<Behaviour>& self)
{
    return ZORVO_ICALL(int32_t(Behaviour*), "ZorvoEngine.Behaviour::get_isActiveAndEnabled()")(self.Get()) != 0;
}
bool BehaviourAPI::get_isActiveAndEnabled(Behaviour& self)
{
    // The internal call's own body, read in place: event dispatch asks it of every handler.
    return static_cast<::Behaviour*>(ScriptingNativeObjectOrThrow(&self))->IsAddedToManager();
}

namespace
{
Ref<Object> ComponentWrapperOf(::Object* native)
{
    return Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(native)));
}

Ref<Object> Component_get_transform(Component* self)
{
    Zorvo::Component* c = static_cast<Zorvo::Component*>(ScriptingNativeObjectOrThrow(self));
    Zorvo::GameObject* go = c->GetGameObjectPtr();
    if (go == nullptr)
        RaiseZorvoException("The component is not attached to any game object!");
    // The first component of a game object is always its transform.
    return go->GetComponentCount() > 0 ? ComponentWrapperOf(go->GetComponentPtrAtIndex(0)) : Ref<Object>();
}

Ref<Object> Component_get_gameObject(Component* self)
{
    Zorvo::Component* c = static_cast<Zorvo::Component*>(ScriptingNativeObjectOrThrow(self));
    return c->GetGameObjectPtr() ? ComponentWrapperOf(c->GetGameObjectPtr()) : Ref<Object>();
}

int32_t Component_CompareTag(Component* self, String* tag)
{
    Zorvo::Component* c = static_cast<Zorvo::Component*>(ScriptingNativeObjectOrThrow(self));
    const uint16_t number = TagFromString(tag);
    // A component without a game object has no tag: it matches nothing.
    Zorvo::GameObject* go = c->GetGameObjectPtr();
    return go != nullptr && go->GetTag() == number ? 1 : 0;
}

int32_t Behaviour_get_enabled(Behaviour* self)
{
    return static_cast<::Behaviour*>(ScriptingNativeObjectOrThrow(self))->GetEnabled() ? 1 : 0;
}
void Behaviour_set_enabled(Behaviour* self, int32_t value)
{
    static_cast<::Behaviour*>(ScriptingNativeObjectOrThrow(self))->SetEnabled(value != 0);
}
int32_t Behaviour_get_isActiveAndEnabled(Behaviour* self)
{
    return static_cast<::Behaviour*>(ScriptingNativeObjectOrThrow(self))->IsAddedToManager() ? 1 : 0;
}
void MonoBehaviour_set_useGUILayout(MonoBehaviour* self, int32_t value)
{
    static_cast<::MonoBehaviour*>(ScriptingNativeObjectOrThrow(self))->SetUseGUILayout(value != 0);
}
} // namespace

void RegisterComponentInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Component::get_transform", &Component_get_transform);
    RegisterTypedInternalCall("ZorvoEngine.Component::get_gameObject", &Component_get_gameObject);
    RegisterTypedInternalCall("ZorvoEngine.Component::CompareTag", &Component_CompareTag);
    RegisterTypedInternalCall("ZorvoEngine.Behaviour::get_enabled", &Behaviour_get_enabled);
    RegisterTypedInternalCall("ZorvoEngine.Behaviour::set_enabled", &Behaviour_set_enabled);
    RegisterTypedInternalCall("ZorvoEngine.Behaviour::get_isActiveAndEnabled", &Behaviour_get_isActiveAndEnabled);
    RegisterTypedInternalCall("ZorvoEngine.MonoBehaviour::set_useGUILayout", &MonoBehaviour_set_useGUILayout);
}
} // namespace ZorvoEngine
