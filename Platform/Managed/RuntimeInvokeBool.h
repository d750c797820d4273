#pragma once
// A call without arguments whose Boolean result is wanted (an enumerator's MoveNext, as coroutines are
// stepped every frame): the same checks, frame and exception handling as RuntimeInvoke, without boxing
// the result; false with the exception caught into *exception (when given). A method that does not
// return a Boolean or takes parameters goes through RuntimeInvoke and its boxed result is read.
#include "Platform/Managed/Runtime.h"

namespace System
{
bool RuntimeInvokeReturningBool(const MethodDef* method, Object* target, Ref<Exception>* exception) noexcept;
}
