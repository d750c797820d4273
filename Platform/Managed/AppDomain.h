#pragma once
// The domain's unhandled-exception event: code that runs managed work at the top of a thread hands an
// exception nothing caught to RuntimeRaiseUnhandledException, and every subscribed handler sees it.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Object.h"

namespace System
{
#define ZORVO_UNHANDLED_EXCEPTION_ARGS_FIELDS(F)                                                 \
    F(Ref<Object>, _exception, Private)                                                          \
    F(Boolean, _isTerminating, Private)

class UnhandledExceptionEventArgs final : public Object
{
    ZORVO_CLASS(UnhandledExceptionEventArgs, Object)
    ZORVO_DECLARE_FIELDS(ZORVO_UNHANDLED_EXCEPTION_ARGS_FIELDS)

    void Ctor(const Ref<Object>& exception, bool isTerminating);
    Ref<Object> get_ExceptionObject() const { return _exception; }
    bool get_IsTerminating() const { return _isTerminating; }
};

// (sender: the domain's object, event arguments)
using UnhandledExceptionEventHandler = Action<Ref<Object>, Ref<UnhandledExceptionEventArgs>>;

// The current domain's event; handlers run in the order they were added.
void RuntimeAddUnhandledExceptionHandler(const Ref<UnhandledExceptionEventHandler>& handler);
void RuntimeRemoveUnhandledExceptionHandler(const Ref<UnhandledExceptionEventHandler>& handler);
// Calls the handlers with the exception object; false when no handler was subscribed. An error that
// a handler raises leaves here like any other.
bool RuntimeRaiseUnhandledException(const Ref<Object>& exceptionObject, bool isTerminating);
} // namespace System
