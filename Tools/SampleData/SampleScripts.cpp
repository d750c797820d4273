#include "Tools/SampleData/SampleScripts.h"

#include <cstdio>

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"

namespace ZorvoSample
{
using namespace System;

ZORVO_DEFINE_CLASS_IN(QuitAfterSeconds, kSampleScriptImage, kSampleScriptNamespace, kSampleScriptClass)
{
    ZORVO_FIELDS(ZORVO_SAMPLE_QUIT_AFTER_SECONDS_FIELDS)
    ZORVO_METHOD(Start)
    ZORVO_METHOD(Update)
}

namespace
{
float DeltaTime() { return ZORVO_ICALL(float(), "ZorvoEngine.Time::get_deltaTime()")(); }

void Log(const char* text) { ZorvoEngine::Debug::Log(String::New(text)); }
} // namespace

void QuitAfterSeconds::Start()
{
    char text[128];
    std::snprintf(text, sizeof(text), "The sample scene is running: the player quits after %g seconds.", double(quitAfterSeconds));
    Log(text);
}

void QuitAfterSeconds::Update()
{
    if (quitRequested)
        return;
    elapsed += DeltaTime();
    if (elapsed < quitAfterSeconds)
        return;
    quitRequested = true;
    char text[128];
    std::snprintf(text, sizeof(text), "%g seconds have passed: quitting.", double(elapsed));
    Log(text);
    ZorvoEngine::Application::Quit();
}
} // namespace ZorvoSample

void RegisterSampleScripts()
{
    ZorvoSample::QuitAfterSeconds::StaticClass();
    // The script calls the engine makes available to scripts, when the program has not bound them yet.
    if (System::ResolveTypedInternalCall<void()>("ZorvoEngine.Application::Quit()") == nullptr)
        ZorvoEngine::RegisterAllInternalCalls();
}
