#include "ScriptingAPI/Bindings/ProfilerAndExceptions.h"

#include "Platform/Managed/String.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <cstdio>
#include <cstdlib>

namespace ZorvoEngine
{
using namespace System;

uint32_t Profiler::GetTotalReservedMemory()
{
    return ZORVO_ICALL(uint32_t(), "ZorvoEngine.Profiler::GetTotalReservedMemory()")();
}

ZORVO_DEFINE_CLASS_IN(UnhandledExceptionHandler, "ZorvoEngine.dll", "ZorvoEngine", "UnhandledExceptionHandler")
{
    ZORVO_METHOD(RegisterUECatcher)
    ZORVO_STATIC_METHOD_SIG(OnUnhandledException, void(Ref<System::Object>, Ref<UnhandledExceptionEventArgs>))
}

void UnhandledExceptionHandler::RegisterUECatcher()
{
    RuntimeAddUnhandledExceptionHandler(UnhandledExceptionEventHandler::New(
        static_cast<void (*)(Ref<System::Object>, Ref<UnhandledExceptionEventArgs>)>(&OnUnhandledException)));
}

void UnhandledExceptionHandler::OnUnhandledException(Ref<System::Object>, Ref<UnhandledExceptionEventArgs> args)
{
    OnUnhandledException(args->get_ExceptionObject());
}

void UnhandledExceptionHandler::OnUnhandledException(const Ref<System::Object>& exceptionObject)
{
    if (Ref<Exception> exception = As<Exception>(exceptionObject); exception.Get() != nullptr)
        LogExceptionChain("Unhandled Exception: ", exception);
    NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::LogExceptionChain(const char* title, const Ref<Exception>& exception)
{
    Ref<Exception> current = exception;
    const char* heading = title;
    while (current.Get() != nullptr)
    {
        Debug::LogError(String::Concat(String::New(heading), current.Get()->ToString()));
        current = current.Get()->get_InnerException();
        heading = "Inner Exception: ";
    }
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    ZORVO_ICALL(void(), "ZorvoEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()")();
}

namespace
{
uint32_t Profiler_GetTotalReservedMemory()
{
    const size_t bytes = GetMemoryManager().GetTotalReservedMemory();
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

// On the main thread the process ends here, after the log reached its outputs; elsewhere the
// thread carries on.
void NativeUnhandledExceptionHandler()
{
    if (!CurrentThreadIsMainThread())
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}
} // namespace

void RegisterProfilerAndExceptionInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Profiler::GetTotalReservedMemory", &Profiler_GetTotalReservedMemory);
    RegisterTypedInternalCall("ZorvoEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                              &NativeUnhandledExceptionHandler);
}
} // namespace ZorvoEngine
