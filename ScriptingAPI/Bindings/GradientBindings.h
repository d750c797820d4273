#pragma once
// The script-owned gradient whose keys live in a native gradient.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
#define ZORVO_GRADIENT_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)

// Holds one native gradient (white and opaque until keys are set), made by the constructor and
// freed with the wrapper.
class Gradient : public System::Object
{
    ZORVO_CLASS(Gradient, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_GRADIENT_FIELDS)

    void Ctor() { Init(); }
    ~Gradient() override { Cleanup(); }
    void Init();
    void Cleanup();
};

// One colour of a gradient at a time in 0..1.
struct GradientColorKey
{
    ZORVO_VALUE_TYPE(GradientColorKey)
    Color color;
    float time;

    static GradientColorKey Make(Color color, float time) { return {color, time}; }
};
static_assert(sizeof(GradientColorKey) == 20, "a colour and a time");

// One alpha value of a gradient at a time in 0..1.
struct GradientAlphaKey
{
    ZORVO_VALUE_TYPE(GradientAlphaKey)
    float alpha;
    float time;

    static GradientAlphaKey Make(float alpha, float time) { return {alpha, time}; }
};
static_assert(sizeof(GradientAlphaKey) == 8, "an alpha and a time");

void RegisterGradientInternalCalls();
} // namespace ZorvoEngine
