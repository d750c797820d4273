#pragma once
// Keys, mouse buttons, axes, the pointer and the input-method composition as script code sees them.

#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>

namespace ZorvoEngine
{
struct Input
{
    static bool GetKeyInt(int32_t key);
    static bool GetKeyDownInt(int32_t key);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static float GetAxis(const Ref<System::String>& axisName);
    static float GetAxisRaw(const Ref<System::String>& axisName);
    static bool GetButtonDown(const Ref<System::String>& buttonName);
    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    static void set_imeCompositionMode(int32_t mode);
    static Ref<System::String> get_compositionString();
    static void set_compositionCursorPos(Vector2 position);
};

void RegisterInputInternalCalls();
} // namespace ZorvoEngine
