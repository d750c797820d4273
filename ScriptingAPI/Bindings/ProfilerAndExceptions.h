#pragma once
// The engine's reserved memory for script code, and the last stop of managed exceptions that
// nothing handled.

#include "Platform/Managed/AppDomain.h"
#include "Platform/Managed/Exception.h"

#include <cstdint>

namespace ZorvoEngine
{
using System::Ref;

struct Profiler
{
    // Bytes reserved by all allocators of the memory manager (saturates at the 32-bit maximum).
    static uint32_t GetTotalReservedMemory();
};

class UnhandledExceptionHandler : public System::Object
{
    ZORVO_CLASS(UnhandledExceptionHandler, System::Object)

public:
    // Subscribes OnUnhandledException to the runtime's unhandled-exception event; the scripting
    // manager calls it by name once the engine's assembly is loaded.
    static void RegisterUECatcher();
    // The event handler: null event arguments raise the null-reference error.
    static void OnUnhandledException(Ref<System::Object> sender, Ref<System::UnhandledExceptionEventArgs> args);
    // Logs the exception and its inner exceptions (when the object is an exception), then lets the
    // native side end the process.
    static void OnUnhandledException(const Ref<System::Object>& exceptionObject);
    static void LogExceptionChain(const char* title, const Ref<System::Exception>& exception);
    static void NativeUnhandledExceptionHandler();
};

void RegisterProfilerAndExceptionInternalCalls();
} // namespace ZorvoEngine
