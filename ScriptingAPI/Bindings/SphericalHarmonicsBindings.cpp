#include "ScriptingAPI/Bindings/SphericalHarmonicsBindings.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <cstring>

namespace ZorvoEngine
{
using namespace System;

namespace Rendering
{
ZORVO_DEFINE_VALUE_TYPE_IN(SphericalHarmonicsL2, "ZorvoEngine.dll", "ZorvoEngine.Rendering", "SphericalHarmonicsL2")
{
    static const char* const kNames[27] = {
        "shr0", "shr1", "shr2", "shr3", "shr4", "shr5", "shr6", "shr7", "shr8",
        "shg0", "shg1", "shg2", "shg3", "shg4", "shg5", "shg6", "shg7", "shg8",
        "shb0", "shb1", "shb2", "shb3", "shb4", "shb5", "shb6", "shb7", "shb8"};
    for (int i = 0; i < 27; ++i)
        b.AddField(kNames[i], offsetof(SphericalHarmonicsL2, coefficients) + sizeof(float) * i, TypeRefOf<float>(),
                   kFieldPrivate);
}

void SphericalHarmonicsL2::Clear()
{
    ZORVO_ICALL(void(SphericalHarmonicsL2*),
                "ZorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal(ZorvoEngine.Rendering.SphericalHarmonicsL2&)")(this);
}
void SphericalHarmonicsL2::AddAmbientLight(Color color)
{
    ZORVO_ICALL(void(const Color*, SphericalHarmonicsL2*),
                "ZorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal(ZorvoEngine.Color&,ZorvoEngine.Rendering.SphericalHarmonicsL2&)")(
        &color, this);
}
void SphericalHarmonicsL2::AddDirectionalLight(Vector3 direction, Color color)
{
    ZORVO_ICALL(void(const Vector3*, const Color*, SphericalHarmonicsL2*),
                "ZorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal(ZorvoEngine.Vector3&,ZorvoEngine.Color&,ZorvoEngine.Rendering.SphericalHarmonicsL2&)")(
        &direction, &color, this);
}
} // namespace Rendering

namespace
{
static_assert(sizeof(Rendering::SphericalHarmonicsL2) == sizeof(::SphericalHarmonicsL2));

::SphericalHarmonicsL2& Engine(Rendering::SphericalHarmonicsL2* sh) { return *reinterpret_cast<::SphericalHarmonicsL2*>(sh); }
ColorRGBAf EngineColor(const Color* c) { return ColorRGBAf(c->r, c->g, c->b, c->a); }

void SH_Clear(Rendering::SphericalHarmonicsL2* sh) { std::memset(sh->coefficients, 0, sizeof sh->coefficients); }
void SH_AddAmbient(const Color* color, Rendering::SphericalHarmonicsL2* sh) { Engine(sh).AddAmbient(EngineColor(color)); }
void SH_AddDirectional(const Vector3* direction, const Color* color, Rendering::SphericalHarmonicsL2* sh)
{
    Engine(sh).AddDirectionalLight(Vector3f(direction->x, direction->y, direction->z), EngineColor(color));
}
} // namespace

void RegisterSphericalHarmonicsInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal", &SH_Clear);
    RegisterTypedInternalCall("ZorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal",
                              &SH_AddAmbient);
    RegisterTypedInternalCall("ZorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal",
                              &SH_AddDirectional);
}
} // namespace ZorvoEngine
