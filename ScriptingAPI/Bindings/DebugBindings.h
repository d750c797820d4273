#pragma once
// The logging forms of script code; every one ends in the engine's log function.

#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
struct Debug
{
    static void Log(const Ref<System::Object>& message);
    static void Log(const Ref<System::Object>& message, const Ref<Object>& context);
    static void LogError(const Ref<System::Object>& message);
    static void LogError(const Ref<System::Object>& message, const Ref<Object>& context);
    static void LogWarning(const Ref<System::Object>& message);
    static void LogWarning(const Ref<System::Object>& message, const Ref<Object>& context);
    static void LogException(const Ref<System::Exception>& exception);
    static void LogException(const Ref<System::Exception>& exception, const Ref<Object>& context);
    static void DrawLine(Vector3 start, Vector3 end, Color color = Color::get_white(), float duration = 0.0f,
                         bool depthTest = true);
    static void DrawDirectionLine(Vector3 start, Vector3 direction, Color color = Color::get_white(),
                                  float duration = 0.0f, bool depthTest = true);
    static void Break();
    static bool get_isDebugBuild();

    static void Internal_Log(int32_t level, const Ref<System::String>& text, const Ref<Object>& context);
    static void Internal_LogException(const Ref<System::Exception>& exception, const Ref<Object>& context);
};

void RegisterDebugInternalCalls();
} // namespace ZorvoEngine
