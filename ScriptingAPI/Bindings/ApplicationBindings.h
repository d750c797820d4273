#pragma once
// The application as script code sees it: quitting, play state, platform, data paths, the absolute
// URL, the external-call bridge, the target frame rate, URLs and screenshots, and the log handlers
// through which script code receives every entry of the engine's log.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace ZorvoEngine
{
using System::Ref;

// The platform numbers ZorvoEngine.Application::get_platform answers; this player reports IOS.
enum class PlatformId : int32_t
{
    MacEditor = 0,
    MacPlayer = 1,
    MacWebPlayer = 3,
    MacDashboardPlayer = 4,
    IOS = 8,
    Android = 11,
    BrowserPlayer = 17,
    WindowsPhone = 21,
    BlackBerry = 22,
    Tizen = 23,
    PlayStationMobile = 26,
    AppleTV = 30
};

class Application : public System::Object
{
    ZORVO_CLASS(Application, System::Object)

public:
    // (message, stack trace, log type: 0 error, 1 assertion, 2 warning, 3 log, 4 exception)
    using LogCallback = System::Action<Ref<System::String>, Ref<System::String>, int32_t>;
    // (advertising identifier, tracking enabled)
    using AdvertisingIdentifierCallback = System::Action<Ref<System::String>, bool>;

    static Ref<AdvertisingIdentifierCallback> s_AdvertisingIdentifierCallback;
    static Ref<LogCallback> s_LogCallbackHandler;         // main-thread handlers
    static Ref<LogCallback> s_LogCallbackHandlerThreaded; // threaded handlers
    static Ref<LogCallback> s_RegisterLogCallback;        // the single handler

    static void AddLogHandler(const Ref<LogCallback>& handler);
    static void RemoveLogHandler(const Ref<LogCallback>& handler);
    static void AddThreadedLogHandler(const Ref<LogCallback>& handler);
    static void RemoveThreadedLogHandler(const Ref<LogCallback>& handler);
    // Replaces the handler given last time (in both handler lists) by this one.
    static void SetSingleLogHandler(const Ref<LogCallback>& handler, bool threaded = false);
    // The main-thread handlers run only when called on the main thread; the threaded ones always.
    static void DispatchLogMessage(Ref<System::String> message, Ref<System::String> stackTrace, int32_t type,
                                   bool onMainThread);
    static void SetLogCallbackDefined(bool defined, bool threaded);
    static void InvokeAdvertisingIdentifierCallback(Ref<System::String> identifier, bool trackingEnabled);

    static void OpenURL(const Ref<System::String>& url);
    static void CaptureScreenshot(const Ref<System::String>& fileName, int32_t superSize = 0);
    static Ref<System::String> get_persistentDataPath();
    static void Quit();
    static bool get_isPlaying();
    static bool get_isEditor();
    static int32_t get_platform();
    static bool IsPlatform(PlatformId id) { return get_platform() == int32_t(id); }
    static Ref<System::String> get_dataPath();
    static Ref<System::String> get_streamingAssetsPath();
    static Ref<System::String> get_absoluteURL();
    static void Internal_ExternalCall(const Ref<System::String>& script);
    static void EvaluateExternalScript(const Ref<System::String>& script);
    static void set_targetFrameRate(int32_t value);
};

void RegisterApplicationInternalCalls();
} // namespace ZorvoEngine
