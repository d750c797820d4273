#include "ScriptingAPI/Bindings/LightBindings.h"

#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_ENGINE_CLASS(Light)
{
    ZORVO_METHOD(set_intensity)
}

void Light::set_type(int32_t value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Light::set_type(ZorvoEngine.LightType)")(this, value);
}
void Light::set_color(Color value)
{
    ZORVO_ICALL(void(Object*, const Color*), "ZorvoEngine.Light::INTERNAL_set_color(ZorvoEngine.Color&)")(this, &value);
}
void Light::set_intensity(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Light::set_intensity(System.Single)")(this, value);
}
void Light::set_bounceIntensity(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Light::set_bounceIntensity(System.Single)")(this, value);
}
void Light::set_shadows(int32_t value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Light::set_shadows(ZorvoEngine.LightShadows)")(this, value);
}
void Light::set_shadowStrength(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Light::set_shadowStrength(System.Single)")(this, value);
}

namespace
{
::Light& LightOf(Object* self) { return *ScriptingNativeOrThrow<::Light>(self); }

void Light_set_type(Object* self, int32_t value) { LightOf(self).SetType(value); }
void Light_INTERNAL_set_color(Object* self, const Color* value)
{
    LightOf(self).SetColor(ColorRGBAf(value->r, value->g, value->b, value->a));
}
void Light_set_intensity(Object* self, float value) { LightOf(self).SetIntensity(value); }
void Light_set_bounceIntensity(Object* self, float value) { LightOf(self).SetBounceIntensity(value); }
void Light_set_shadows(Object* self, int32_t value) { LightOf(self).SetShadowType(value); }
void Light_set_shadowStrength(Object* self, float value) { LightOf(self).SetShadowStrength(value); }
} // namespace

void RegisterLightInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Light::set_type", &Light_set_type);
    RegisterTypedInternalCall("ZorvoEngine.Light::INTERNAL_set_color", &Light_INTERNAL_set_color);
    RegisterTypedInternalCall("ZorvoEngine.Light::set_intensity", &Light_set_intensity);
    RegisterTypedInternalCall("ZorvoEngine.Light::set_bounceIntensity", &Light_set_bounceIntensity);
    RegisterTypedInternalCall("ZorvoEngine.Light::set_shadows", &Light_set_shadows);
    RegisterTypedInternalCall("ZorvoEngine.Light::set_shadowStrength", &Light_set_shadowStrength);
}
} // namespace ZorvoEngine
