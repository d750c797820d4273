#pragma once
// Debug drawing calls, which draw nothing in the player.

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

void RegisterGizmosInternalCalls();
} // namespace ZorvoEngine
