#include "ScriptingAPI/Bindings/ScriptingObjectBindings.h"

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "ScriptingAPI/Core/EngineObject.h"

using System::Ref;

namespace
{
void Icall_Destroy(ZorvoEngine::Object* object, float delay)
{
    DestroyObjectFromScript(GetManagedInstanceID(object), delay);
}
void Icall_DestroyImmediate(ZorvoEngine::Object* object, bool)
{
    // A null reference or a dead wrapper has no native object: nothing to destroy.
    DestroyObjectImmediateFromScript(GetCachedNativePointer(object));
}
Ref<System::Object> Icall_FindObjectsOfType(System::Type* type)
{
    return Ref<System::Object>(FindAllObjectsOfType(type).Get());
}
Ref<System::Object> Icall_CreateInstanceFromType(System::Type* type)
{
    return Ref<System::Object>(CreateScriptableObjectFromType(type));
}
Ref<System::Object> Icall_CreateInstanceFromName(System::String* name)
{
    return Ref<System::Object>(CreateScriptableObjectFromName(IcallStringToUtf8(name).c_str()));
}
void Icall_CreateScriptableObject(ZorvoEngine::Object* self) { CreateScriptableObjectForWrapper(self); }
void Icall_SendMessage(ZorvoEngine::Object* self, System::String* name, System::Object* value, int32_t)
{
    SendMessageToBehaviours(*ScriptingNativeOrThrow<Zorvo::GameObject>(self), IcallStringToUtf8(name).c_str(), value);
}
} // namespace

void RegisterScriptingObjectInternalCalls()
{
    RegisterInternalCallTyped("ZorvoEngine.Object::Destroy", &Icall_Destroy);
    RegisterInternalCallTyped("ZorvoEngine.Object::DestroyObject", &Icall_Destroy);
    RegisterInternalCallTyped("ZorvoEngine.Object::DestroyImmediate", &Icall_DestroyImmediate);
    RegisterInternalCallTyped("ZorvoEngine.Object::FindObjectsOfType", &Icall_FindObjectsOfType);
    RegisterInternalCallTyped("ZorvoEngine.ScriptableObject::CreateInstanceFromType", &Icall_CreateInstanceFromType);
    RegisterInternalCallTyped("ZorvoEngine.ScriptableObject::CreateInstance", &Icall_CreateInstanceFromName);
    RegisterInternalCallTyped("ZorvoEngine.ScriptableObject::Internal_CreateScriptableObject",
                              &Icall_CreateScriptableObject);
    RegisterInternalCallTyped("ZorvoEngine.GameObject::SendMessage", &Icall_SendMessage);
}
