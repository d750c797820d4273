#include "ScriptingAPI/Bindings/DebugBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

namespace
{
// The text of a message; a null message gives "Null" or, where the form demands one, the null error.
Ref<String> MessageText(const Ref<System::Object>& message, bool nullIsError)
{
    if (message.Get() == nullptr)
    {
        if (nullIsError)
            ThrowNullReferenceException();
        return String::New("Null");
    }
    return message.Get()->ToString();
}
} // namespace

void Debug::Internal_Log(int32_t level, const Ref<String>& text, const Ref<Object>& context)
{
    ZORVO_ICALL(void(int32_t, String*, Object*), "ZorvoEngine.Debug::Internal_Log(System.Int32,System.String,ZorvoEngine.Object)")(
        level, text.Get(), context.Get());
}
void Debug::Internal_LogException(const Ref<Exception>& exception, const Ref<Object>& context)
{
    ZORVO_ICALL(void(Exception*, Object*), "ZorvoEngine.Debug::Internal_LogException(System.Exception,ZorvoEngine.Object)")(
        exception.Get(), context.Get());
}
void Debug::Log(const Ref<System::Object>& message) { Internal_Log(0, MessageText(message, false), nullptr); }
void Debug::Log(const Ref<System::Object>& message, const Ref<Object>& context)
{
    Internal_Log(0, MessageText(message, false), context);
}
void Debug::LogError(const Ref<System::Object>& message) { Internal_Log(2, MessageText(message, false), nullptr); }
void Debug::LogError(const Ref<System::Object>& message, const Ref<Object>& context)
{
    Internal_Log(2, MessageText(message, true), context);
}
void Debug::LogWarning(const Ref<System::Object>& message) { Internal_Log(1, MessageText(message, true), nullptr); }
void Debug::LogWarning(const Ref<System::Object>& message, const Ref<Object>& context)
{
    Internal_Log(1, MessageText(message, true), context);
}
void Debug::LogException(const Ref<Exception>& exception) { Internal_LogException(exception, nullptr); }
void Debug::LogException(const Ref<Exception>& exception, const Ref<Object>& context)
{
    Internal_LogException(exception, context);
}
void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    ZORVO_ICALL(void(const Vector3*, const Vector3*, const Color*, float, int32_t),
                "ZorvoEngine.Debug::INTERNAL_CALL_DrawLine(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&,ZorvoEngine.Color&,System.Single,System.Boolean)")(
        &start, &end, &color, duration, depthTest ? 1 : 0);
}
void Debug::DrawDirectionLine(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest)
{
    DrawLine(start, start + direction, color, duration, depthTest);
}
void Debug::Break() { ZORVO_ICALL(void(), "ZorvoEngine.Debug::Break()")(); }
bool Debug::get_isDebugBuild() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Debug::get_isDebugBuild()")() != 0; }

namespace
{
int LogModeForLevel(int32_t level)
{
    switch (level)
    {
    case 0: return 0x4400;
    case 1: return 0x4200;
    case 2: return 0x4100;
    default: return 0x204000;
    }
}

int ContextInstanceID(Object* context) { return context ? GetManagedInstanceID(context) : 0; }

void Debug_Internal_Log(int32_t level, String* text, Object* context)
{
    LogMessage(IcallStringToUtf8(text).c_str(), 0, "ZorvoEngineDebugBindings.gen", 64, LogModeForLevel(level),
               ContextInstanceID(context));
}

void Debug_Internal_LogException(Exception* exception, Object* context)
{
    LogScriptingException(exception, ContextInstanceID(context), nullptr);
}

// No lines are drawn and no debugger is stopped in the player.
void Debug_DrawLine(const Vector3*, const Vector3*, const Color*, float, int32_t) {}
void Debug_Break() {}

int32_t Debug_get_isDebugBuild()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings && settings->isDebugBuild ? 1 : 0;
}
} // namespace

void RegisterDebugInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Debug::Internal_Log", &Debug_Internal_Log);
    RegisterTypedInternalCall("ZorvoEngine.Debug::Internal_LogException", &Debug_Internal_LogException);
    RegisterTypedInternalCall("ZorvoEngine.Debug::INTERNAL_CALL_DrawLine", &Debug_DrawLine);
    RegisterTypedInternalCall("ZorvoEngine.Debug::Break", &Debug_Break);
    RegisterTypedInternalCall("ZorvoEngine.Debug::get_isDebugBuild", &Debug_get_isDebugBuild);
}
} // namespace ZorvoEngine
