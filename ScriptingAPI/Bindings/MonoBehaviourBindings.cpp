#include "ScriptingAPI/Bindings/MonoBehaviourBindings.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Core/EngineObject.h"

using System::Ref;

namespace
{
MonoBehaviour* BehaviourOf(ZorvoEngine::MonoBehaviour* self)
{
    return ScriptingNativeOrThrow<MonoBehaviour>(self);
}

Ref<ZorvoEngine::Coroutine> Icall_StartCoroutine(ZorvoEngine::MonoBehaviour* self, System::Object* routine)
{
    Ref<System::Object> result = BehaviourOf(self)->StartCoroutineManaged(routine);
    return Ref<ZorvoEngine::Coroutine>(static_cast<ZorvoEngine::Coroutine*>(result.Get()));
}
void Icall_StopCoroutineViaEnumerator(ZorvoEngine::MonoBehaviour* self, System::Object* routine)
{
    BehaviourOf(self)->StopCoroutineByEnumerator(routine);
}
void Icall_StopCoroutine(ZorvoEngine::MonoBehaviour* self, ZorvoEngine::Coroutine* routine)
{
    BehaviourOf(self)->StopCoroutine(routine != nullptr ? static_cast<Coroutine*>(routine->m_Ptr) : nullptr);
}
void Icall_StopAllCoroutines(ZorvoEngine::MonoBehaviour* self) { BehaviourOf(self)->StopAllCoroutines(); }
void Icall_InvokeRepeating(ZorvoEngine::MonoBehaviour* self, System::String* name, float time, float rate)
{
    MonoBehaviour* behaviour = BehaviourOf(self);
    InvokeFromScript(*behaviour, IcallStringToUtf8(name).c_str(), time, rate);
}
void Icall_CancelInvoke(ZorvoEngine::MonoBehaviour* self, System::String* name)
{
    CancelInvokeFromScript(*BehaviourOf(self), IcallStringToUtf8(name).c_str());
}
void Icall_CancelInvokeAll(ZorvoEngine::MonoBehaviour* self) { CancelAllInvokesFromScript(*BehaviourOf(self)); }
bool Icall_IsInvoking(ZorvoEngine::MonoBehaviour* self, System::String* name)
{
    return IsInvokingFromScript(*BehaviourOf(self), IcallStringToUtf8(name).c_str());
}
Ref<System::String> Icall_GetName(ZorvoEngine::Object* self)
{
    return ScriptingStringNew(ScriptingNativeObjectOrThrow(self)->GetName());
}
} // namespace

void RegisterMonoBehaviourInternalCalls()
{
    RegisterInternalCallTyped("ZorvoEngine.MonoBehaviour::StartCoroutine_Auto", &Icall_StartCoroutine);
    RegisterInternalCallTyped("ZorvoEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",
                              &Icall_StopCoroutineViaEnumerator);
    RegisterInternalCallTyped("ZorvoEngine.MonoBehaviour::StopCoroutine_Auto", &Icall_StopCoroutine);
    RegisterInternalCallTyped("ZorvoEngine.MonoBehaviour::StopAllCoroutines", &Icall_StopAllCoroutines);
    RegisterInternalCallTyped("ZorvoEngine.MonoBehaviour::InvokeRepeating", &Icall_InvokeRepeating);
    RegisterInternalCallTyped("ZorvoEngine.MonoBehaviour::CancelInvoke", &Icall_CancelInvoke);
    RegisterInternalCallTyped("ZorvoEngine.MonoBehaviour::Internal_CancelInvokeAll", &Icall_CancelInvokeAll);
    RegisterInternalCallTyped("ZorvoEngine.MonoBehaviour::IsInvoking", &Icall_IsInvoking);
    RegisterInternalCallTyped("ZorvoEngine.Coroutine::ReleaseCoroutine", &ReleaseCoroutineFromManaged);
    RegisterInternalCallTyped("ZorvoEngine.Object::get_name", &Icall_GetName);
}
