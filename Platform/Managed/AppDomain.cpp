#include "Platform/Managed/AppDomain.h"

#include "Platform/Managed/Runtime.h"

#include <mutex>

namespace System
{
ZORVO_DEFINE_CLASS_IN(UnhandledExceptionEventArgs, ZORVO_CORLIB, "System", "UnhandledExceptionEventArgs")
{
    ZORVO_FIELDS(ZORVO_UNHANDLED_EXCEPTION_ARGS_FIELDS)
    ZORVO_METHOD(get_ExceptionObject)
    ZORVO_METHOD(get_IsTerminating)
}

void UnhandledExceptionEventArgs::Ctor(const Ref<Object>& exception, bool isTerminating)
{
    _exception = exception;
    _isTerminating = isTerminating;
}

namespace
{
std::mutex gHandlersMutex;
Ref<UnhandledExceptionEventHandler> gHandlers;

// The handlers and their sender are read under the lock and called outside it, so that a handler
// may subscribe or raise again.
Ref<UnhandledExceptionEventHandler> Handlers()
{
    std::lock_guard<std::mutex> lock(gHandlersMutex);
    return gHandlers;
}
} // namespace

void RuntimeAddUnhandledExceptionHandler(const Ref<UnhandledExceptionEventHandler>& handler)
{
    std::lock_guard<std::mutex> lock(gHandlersMutex);
    gHandlers = Delegate::Combine(gHandlers, handler);
}

void RuntimeRemoveUnhandledExceptionHandler(const Ref<UnhandledExceptionEventHandler>& handler)
{
    std::lock_guard<std::mutex> lock(gHandlersMutex);
    gHandlers = Delegate::Remove(gHandlers, handler);
}

bool RuntimeRaiseUnhandledException(const Ref<Object>& exceptionObject, bool isTerminating)
{
    Ref<UnhandledExceptionEventHandler> handlers = Handlers();
    if (handlers.Get() == nullptr)
        return false;
    handlers->Invoke(nullptr, New<UnhandledExceptionEventArgs>(exceptionObject, isTerminating));
    return true;
}
} // namespace System
