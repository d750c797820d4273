#include "ScriptingAPI/Bindings/ObjectBindings.h"

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/CloneObject.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Player/RuntimeSceneManager.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <cstdio>

namespace ZorvoEngine
{
using namespace System;

// ---- managed side ----

bool ObjectAPI::HasNativeObject(const Ref<Object>& a)
{
    if (a.Get() == nullptr)
        ThrowNullReferenceException();
    return GetCachedNativePointer(a.Get()) != nullptr;
}

bool ObjectAPI::IdentityEquals(const Ref<Object>& a, const Ref<Object>& b)
{
    const bool aNull = a.Get() == nullptr, bNull = b.Get() == nullptr;
    if (aNull && bNull)
        return true;
    if (!aNull && !bNull)
        return a.Get()->GetInstanceID() == b.Get()->GetInstanceID();
    return !HasNativeObject(aNull ? b : a);
}

// A dead wrapper counts as null for Ref's own operators, so its fields are read through Get().
int32_t ObjectAPI::GetHashCode(const Ref<Object>& self)
{
    if (self.Get() == nullptr)
        ThrowNullReferenceException();
    return self.Get()->GetInstanceID();
}

bool ObjectAPI::Equals(const Ref<Object>& self, const Ref<System::Object>& other)
{
    return IdentityEquals(self, As<Object>(other));
}

void ObjectAPI::CheckNullArgument(const Ref<System::Object>& argument, const char* message)
{
    Object::CheckNullArgument(argument, message);
}

Ref<Object> ObjectAPI::Instantiate(const Ref<Object>& original) { return Object::Instantiate(original); }

Ref<Object> ObjectAPI::Instantiate(const Ref<Object>& original, Vector3 position, Quaternion rotation)
{
    CheckNullArgument(original, Object::InstantiateNullMessage());
    return ZORVO_ICALL(Ref<Object>(Object*, const Vector3*, const Quaternion*),
                       "ZorvoEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(ZorvoEngine.Object,ZorvoEngine.Vector3&,ZorvoEngine.Quaternion&)")(
        original.Get(), &position, &rotation);
}

void ObjectAPI::Destroy(const Ref<Object>& object, float delay)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Object::Destroy(ZorvoEngine.Object,System.Single)")(object.Get(), delay);
}
void ObjectAPI::DestroyObject(const Ref<Object>& object, float delay)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Object::DestroyObject(ZorvoEngine.Object,System.Single)")(object.Get(), delay);
}
void ObjectAPI::DestroyImmediate(const Ref<Object>& object, bool allowDestroyingAssets)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.Object::DestroyImmediate(ZorvoEngine.Object,System.Boolean)")(
        object.Get(), allowDestroyingAssets);
}
void ObjectAPI::DontDestroyOnLoad(const Ref<Object>& object)
{
    ZORVO_ICALL(void(Object*), "ZorvoEngine.Object::DontDestroyOnLoad(ZorvoEngine.Object)")(object.Get());
}
void ObjectAPI::set_name(const Ref<Object>& self, const Ref<String>& name)
{
    ZORVO_ICALL(void(Object*, String*), "ZorvoEngine.Object::set_name(System.String)")(self.Get(), name.Get());
}
void ObjectAPI::set_hideFlags(const Ref<Object>& self, int32_t flags)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Object::set_hideFlags(ZorvoEngine.HideFlags)")(self.Get(), flags);
}
Ref<String> ObjectAPI::ToString(const Ref<Object>& self)
{
    return ZORVO_ICALL(Ref<String>(Object*), "ZorvoEngine.Object::ToString()")(self.Get());
}

// ---- native side ----
// (Destroy, DestroyObject, DestroyImmediate and FindObjectsOfType are the scripting bridge's own.)

namespace
{
Ref<Object> WrapperOf(::Object* native)
{
    return Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(native)));
}

// The object model names the clone "<name>(Clone)" and places an instantiated root in the world.
Ref<Object> Object_CloneSingle(Object* source)
{
    return WrapperOf(CloneObject(*ScriptingNativeObjectOrThrow(source)));
}

Ref<Object> Object_InstantiateSingle(Object* source, const Vector3* position, const Quaternion* rotation)
{
    ::Object& native = *ScriptingNativeObjectOrThrow(source);
    return WrapperOf(CloneObject(native, Vector3f(position->x, position->y, position->z),
                                 Quaternionf(rotation->x, rotation->y, rotation->z, rotation->w)));
}

void Object_DontDestroyOnLoad(Object* wrapper)
{
    ::Object* native = wrapper ? GetCachedNativePointer(wrapper) : nullptr;
    if (native != nullptr)
        GetSceneManager().AddDontDestroyOnLoad(*native);
}

void Object_set_name(Object* wrapper, String* name)
{
    ScriptingNativeObjectOrThrow(wrapper)->SetName(IcallStringToUtf8(name).c_str());
}

void Object_set_hideFlags(Object* wrapper, int32_t flags) { ScriptingNativeObjectOrThrow(wrapper)->SetHideFlags(flags); }

Ref<String> Object_ToString(Object* wrapper)
{
    ::Object* native = wrapper ? GetCachedNativePointer(wrapper) : nullptr;
    if (native == nullptr)
        return ScriptingStringNew("null");
    std::string type;
    if (::MonoBehaviour* script = dynamic_object_cast<::MonoBehaviour>(native))
        type = script->GetScriptFullClassName();
    else
        type = std::string("ZorvoEngine.") + native->GetClassName();
    const std::string text = std::string(native->GetName()) + " (" + type + ")";
    return ScriptingStringNewWithLength(text.data(), static_cast<int>(text.size()));
}
} // namespace

void RegisterObjectInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Object::Internal_CloneSingle", &Object_CloneSingle);
    RegisterTypedInternalCall("ZorvoEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", &Object_InstantiateSingle);
    RegisterTypedInternalCall("ZorvoEngine.Object::DontDestroyOnLoad", &Object_DontDestroyOnLoad);
    RegisterTypedInternalCall("ZorvoEngine.Object::set_name", &Object_set_name);
    RegisterTypedInternalCall("ZorvoEngine.Object::set_hideFlags", &Object_set_hideFlags);
    RegisterTypedInternalCall("ZorvoEngine.Object::ToString", &Object_ToString);
}
} // namespace ZorvoEngine
