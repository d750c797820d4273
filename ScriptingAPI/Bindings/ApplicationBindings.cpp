#include "ScriptingAPI/Bindings/ApplicationBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "ScriptingAPI/Bindings/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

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
int32_t App_get_platform() { return 8; }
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
void App_set_targetFrameRate(int32_t value) { SetTargetFrameRate(value); }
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
}
} // namespace ZorvoEngine
