#pragma once
// Debug drawing calls, which draw nothing in the player, and the script-owned gradient whose keys
// live in a native gradient.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
struct Gizmos
{
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawSphere(Vector3 center, float radius);
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void DrawCube(Vector3 center, Vector3 size);
    // Always white: the colour set is not kept.
    static Color get_color();
    static void set_color(Color value);
    static void set_matrix(const Matrix4x4& value);
};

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

void RegisterGizmosAndGradientInternalCalls();
} // namespace ZorvoEngine
