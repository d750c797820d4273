#include "ScriptingAPI/Bindings/ApplicationBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Core/DataFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

namespace ZorvoEngine
{
using namespace System;

Ref<Application::AdvertisingIdentifierCallback> Application::s_AdvertisingIdentifierCallback;
Ref<Application::LogCallback> Application::s_LogCallbackHandler;
Ref<Application::LogCallback> Application::s_LogCallbackHandlerThreaded;
Ref<Application::LogCallback> Application::s_RegisterLogCallback;

ZORVO_DEFINE_CLASS_IN(Application, "ZorvoEngine.dll", "ZorvoEngine", "Application")
{
    ZORVO_STATIC_FIELD(s_AdvertisingIdentifierCallback, Private)
    ZORVO_STATIC_FIELD(s_LogCallbackHandler, Private)
    ZORVO_STATIC_FIELD(s_LogCallbackHandlerThreaded, Private)
    ZORVO_STATIC_FIELD(s_RegisterLogCallback, Private)
    ZORVO_METHOD(DispatchLogMessage)
    ZORVO_METHOD(InvokeAdvertisingIdentifierCallback)
}

namespace
{
// Combine and remove answer the base delegate type: the result is checked to be a log callback.
Ref<Application::LogCallback> AsLogCallback(const Ref<Delegate>& d) { return Cast<Application::LogCallback>(d); }
} // namespace

void Application::AddLogHandler(const Ref<LogCallback>& handler)
{
    s_LogCallbackHandler = AsLogCallback(Delegate::Combine(Ref<Delegate>(s_LogCallbackHandler), Ref<Delegate>(handler)));
    SetLogCallbackDefined(true, s_LogCallbackHandlerThreaded.Get() != nullptr);
}
void Application::RemoveLogHandler(const Ref<LogCallback>& handler)
{
    s_LogCallbackHandler = AsLogCallback(Delegate::Remove(Ref<Delegate>(s_LogCallbackHandler), Ref<Delegate>(handler)));
}
void Application::AddThreadedLogHandler(const Ref<LogCallback>& handler)
{
    s_LogCallbackHandlerThreaded =
        AsLogCallback(Delegate::Combine(Ref<Delegate>(s_LogCallbackHandlerThreaded), Ref<Delegate>(handler)));
    SetLogCallbackDefined(true, true);
}
void Application::RemoveThreadedLogHandler(const Ref<LogCallback>& handler)
{
    s_LogCallbackHandlerThreaded =
        AsLogCallback(Delegate::Remove(Ref<Delegate>(s_LogCallbackHandlerThreaded), Ref<Delegate>(handler)));
}
void Application::SetSingleLogHandler(const Ref<LogCallback>& handler, bool threaded)
{
    if (s_RegisterLogCallback.Get() != nullptr)
    {
        RemoveLogHandler(s_RegisterLogCallback);
        RemoveThreadedLogHandler(s_RegisterLogCallback);
    }
    s_RegisterLogCallback = handler;
    if (handler.Get() == nullptr)
        return;
    if (threaded)
        AddThreadedLogHandler(handler);
    else
        AddLogHandler(handler);
}
void Application::DispatchLogMessage(Ref<String> message, Ref<String> stackTrace, int32_t type, bool onMainThread)
{
    if (onMainThread)
        if (Ref<LogCallback> handlers = s_LogCallbackHandler; handlers.Get() != nullptr)
            handlers->Invoke(message, stackTrace, type);
    if (Ref<LogCallback> handlers = s_LogCallbackHandlerThreaded; handlers.Get() != nullptr)
        handlers->Invoke(message, stackTrace, type);
}
void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    ZORVO_ICALL(void(int32_t, int32_t), "ZorvoEngine.Application::SetLogCallbackDefined(System.Boolean,System.Boolean)")(
        defined ? 1 : 0, threaded ? 1 : 0);
}
void Application::InvokeAdvertisingIdentifierCallback(Ref<String> identifier, bool trackingEnabled)
{
    if (Ref<AdvertisingIdentifierCallback> callback = s_AdvertisingIdentifierCallback; callback.Get() != nullptr)
        callback->Invoke(identifier, trackingEnabled);
}
void Application::OpenURL(const Ref<String>& url)
{
    ZORVO_ICALL(void(String*), "ZorvoEngine.Application::OpenURL(System.String)")(url.Get());
}
void Application::CaptureScreenshot(const Ref<String>& fileName, int32_t superSize)
{
    ZORVO_ICALL(void(String*, int32_t), "ZorvoEngine.Application::CaptureScreenshot(System.String,System.Int32)")(
        fileName.Get(), superSize);
}
Ref<String> Application::get_persistentDataPath()
{
    return ZORVO_ICALL(Ref<String>(), "ZorvoEngine.Application::get_persistentDataPath()")();
}

void Application::Quit() { ZORVO_ICALL(void(), "ZorvoEngine.Application::Quit()")(); }
bool Application::get_isPlaying() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Application::get_isPlaying()")() != 0; }
bool Application::get_isEditor() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Application::get_isEditor()")() != 0; }
int32_t Application::get_platform() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Application::get_platform()")(); }
Ref<String> Application::get_dataPath()
{
    return ZORVO_ICALL(Ref<String>(), "ZorvoEngine.Application::get_dataPath()")();
}
Ref<String> Application::get_streamingAssetsPath()
{
    return ZORVO_ICALL(Ref<String>(), "ZorvoEngine.Application::get_streamingAssetsPath()")();
}
Ref<String> Application::get_absoluteURL()
{
    return ZORVO_ICALL(Ref<String>(), "ZorvoEngine.Application::get_absoluteURL()")();
}
void Application::Internal_ExternalCall(const Ref<String>& script)
{
    ZORVO_ICALL(void(String*), "ZorvoEngine.Application::Internal_ExternalCall(System.String)")(script.Get());
}
void Application::EvaluateExternalScript(const Ref<String>& script)
{
    if (script.Get() == nullptr)
        ThrowNullReferenceException();
    Ref<String> text = script;
    const std::u16string_view view = script->View();
    if (!view.empty() && view.back() != u';')
        text = String::Concat(script, String::New(";"));
    Internal_ExternalCall(text);
}
void Application::set_targetFrameRate(int32_t value)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.Application::set_targetFrameRate(System.Int32)")(value);
}

namespace
{
Ref<String> NewString(const std::string& text)
{
    return ScriptingStringNewWithLength(text.data(), static_cast<int>(text.size()));
}

std::string DataPath()
{
    FileSystem* fs = GetFileSystemPointer();
    LocalFileSystemHandler* local = fs ? fs->GetLocalHandler() : nullptr;
    return AppendPathName(local ? local->ApplicationContentsPath() : std::string(), "Data");
}

void App_Quit()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(true);
}
int32_t App_get_isPlaying() { return 1; }
int32_t App_get_isEditor() { return 0; }
int32_t App_get_platform() { return int32_t(PlatformId::IOS); }
Ref<String> App_get_dataPath() { return NewString(DataPath()); }
Ref<String> App_get_streamingAssetsPath() { return NewString(AppendPathName(DataPath(), "Raw")); }
Ref<String> App_get_absoluteURL()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return NewString(settings ? settings->absoluteURL : std::string());
}
// There is no browser to call into: the script is only logged.
void App_Internal_ExternalCall(String* script)
{
    LogString("External Call: " + IcallStringToUtf8(script));
}
// The shell re-times its display link for the new rate.
void App_set_targetFrameRate(int32_t value)
{
    SetTargetFrameRate(value);
    GetScriptingShellServices().TargetFrameRateChanged(value);
}
// A request for the end of the frame, in the documents folder; a new one replaces a pending one.
void App_CaptureScreenshot(String* fileName, int32_t superSize)
{
    QueueScreenshot(IcallStringToUtf8(fileName).c_str(), superSize);
}
// Empty when there is no documents folder or it cannot be made.
Ref<String> App_get_persistentDataPath() { return NewString(GetPersistentDataFolderPath()); }

// Hands one entry to the script handlers; a handler's error is caught and logged by the invocation.
void InvokeDispatchLogMessage(const std::string& message, const std::string& stackTrace, LogType type)
{
    static const MethodDef* dispatch = Application::StaticClass()->FindMethod("DispatchLogMessage");
    Ref<String> messageText = ScriptingStringNewWithLength(message.data(), static_cast<int>(message.size()));
    Ref<String> stackText = ScriptingStringNewWithLength(stackTrace.data(), static_cast<int>(stackTrace.size()));
    int32_t typeNumber = type;
    bool onMainThread = CurrentThreadIsMainThread();
    ScriptingInvocation invocation(dispatch);
    invocation.AddObject(messageText.Get());
    invocation.AddObject(stackText.Get());
    invocation.AddArgument(&typeNumber);
    invocation.AddArgument(&onMainThread);
    invocation.Invoke();
}

// Receives each engine log entry once (the log function's guard keeps a handler's own messages out)
// and passes it on once scripts can run.
void ForwardLogToScripts(const std::string& message, const std::string& stackTrace, LogType type)
{
    if (GetMonoManager() == nullptr || RuntimeGetDomain() == nullptr)
        return;
    // A logging thread that is not the runtime's is attached for the call only.
    RuntimeThread* attached = RuntimeCurrentThread() == nullptr ? RuntimeThreadAttach(RuntimeGetDomain()) : nullptr;
    InvokeDispatchLogMessage(message, stackTrace, type);
    if (attached != nullptr)
        RuntimeThreadDetach(attached);
}

void App_SetLogCallbackDefined(int32_t defined, int32_t threaded)
{
    SetLogCallback(defined != 0 ? &ForwardLogToScripts : nullptr, threaded != 0);
}
} // namespace

void RegisterApplicationInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Application::Quit", &App_Quit);
    RegisterTypedInternalCall("ZorvoEngine.Application::get_isPlaying", &App_get_isPlaying);
    RegisterTypedInternalCall("ZorvoEngine.Application::get_isEditor", &App_get_isEditor);
    RegisterTypedInternalCall("ZorvoEngine.Application::get_platform", &App_get_platform);
    RegisterTypedInternalCall("ZorvoEngine.Application::get_dataPath", &App_get_dataPath);
    RegisterTypedInternalCall("ZorvoEngine.Application::get_streamingAssetsPath", &App_get_streamingAssetsPath);
    RegisterTypedInternalCall("ZorvoEngine.Application::get_absoluteURL", &App_get_absoluteURL);
    RegisterTypedInternalCall("ZorvoEngine.Application::Internal_ExternalCall", &App_Internal_ExternalCall);
    RegisterTypedInternalCall("ZorvoEngine.Application::set_targetFrameRate", &App_set_targetFrameRate);
    RegisterTypedInternalCall("ZorvoEngine.Application::SetLogCallbackDefined", &App_SetLogCallbackDefined);
    RegisterTypedInternalCall("ZorvoEngine.Application::CaptureScreenshot", &App_CaptureScreenshot);
    RegisterTypedInternalCall("ZorvoEngine.Application::get_persistentDataPath", &App_get_persistentDataPath);
}
} // namespace ZorvoEngine
