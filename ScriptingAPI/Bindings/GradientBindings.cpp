#include "ScriptingAPI/Bindings/GradientBindings.h"

#include <cstddef>

#include "Runtime/Math/Gradient.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptBuiltinFieldType.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
ZORVO_DEFINE_CLASS_IN(Gradient, "ZorvoEngine.dll", "ZorvoEngine", "Gradient")
{
    ZORVO_FIELDS(ZORVO_GRADIENT_FIELDS)
    ZORVO_CTOR()
}

ZORVO_DEFINE_VALUE_TYPE_IN(GradientColorKey, "ZorvoEngine.dll", "ZorvoEngine", "GradientColorKey")
{
    b.AddField("color", offsetof(GradientColorKey, color), System::TypeRefOf<Color>(), System::kFieldPublic);
    b.AddField("time", offsetof(GradientColorKey, time), System::TypeRefOf<float>(), System::kFieldPublic);
}

ZORVO_DEFINE_VALUE_TYPE_IN(GradientAlphaKey, "ZorvoEngine.dll", "ZorvoEngine", "GradientAlphaKey")
{
    b.AddField("alpha", offsetof(GradientAlphaKey, alpha), System::TypeRefOf<float>(), System::kFieldPublic);
    b.AddField("time", offsetof(GradientAlphaKey, time), System::TypeRefOf<float>(), System::kFieldPublic);
}

void Gradient::Init() { ZORVO_ICALL(void(Gradient*), "ZorvoEngine.Gradient::Init()")(this); }
void Gradient::Cleanup()
{
    // The wrapper may go after the calls were unregistered (process end): then there is nothing to call.
    using Fn = void(Gradient*);
    if (Fn* cleanup = System::ResolveTypedInternalCall<Fn>("ZorvoEngine.Gradient::Cleanup()"))
        cleanup(this);
}

namespace
{
void Gradient_Init(Gradient* self) { self->m_Ptr = ZORVO_NEW(::Gradient, kMemScriptingNativeRuntime)(); }
void Gradient_Cleanup(Gradient* self)
{
    if (self->m_Ptr == nullptr)
        return;
    ZORVO_DELETE(static_cast<::Gradient*>(self->m_Ptr), kMemScriptingNativeRuntime);
    self->m_Ptr = nullptr;
}
} // namespace

void RegisterGradientInternalCalls()
{
    using System::RegisterTypedInternalCall;
    RegisterTypedInternalCall("ZorvoEngine.Gradient::Init", &Gradient_Init);
    RegisterTypedInternalCall("ZorvoEngine.Gradient::Cleanup", &Gradient_Cleanup);
    // Gradients held in script fields travel as their native keys.
    if (const System::FieldDef* pointer = Gradient::StaticClass()->FindField("m_Ptr"))
        RegisterScriptBuiltinFieldType(Gradient::StaticClass(),
                                       MakeScriptBuiltinFieldType<::Gradient>("GradientNEW", pointer->offset, false));
}
} // namespace ZorvoEngine
