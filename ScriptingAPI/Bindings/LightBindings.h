#pragma once
// Lights as script code changes them.

#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Light : public Behaviour
{
    ZORVO_CLASS(Light, Behaviour)

    void set_type(int32_t value);
    void set_color(Color value);
    void set_intensity(float value);
    void set_bounceIntensity(float value);
    void set_shadows(int32_t value);
    void set_shadowStrength(float value);
};

void RegisterLightInternalCalls();
} // namespace ZorvoEngine
