#pragma once
// How script-side code reaches a native function: each call site names its internal call in the
// lookup form ("ZorvoEngine.Quaternion::INTERNAL_CALL_Inverse(ZorvoEngine.Quaternion&)") together
// with the C++ signature it expects, resolves it on first use and keeps the function in a slot of
// its own. The runtime compares the registered signature, so a name bound to another signature
// resolves to nothing instead of being called with the wrong arguments.

#include "Platform/Managed/Runtime.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace ZorvoEngine
{
// A name every build registers is missing: nothing sensible can follow.
[[noreturn]] inline void InternalCallMissing(const char* lookupName)
{
    std::fprintf(stderr, "Internal call not registered: %s\n", lookupName);
    std::abort();
}

template<class Fn>
inline Fn* ResolveInternalCallSlot(Fn*& slot, const char* lookupName)
{
    Fn* fn = slot;
    if (fn == nullptr)
    {
        fn = System::ResolveTypedInternalCall<Fn>(lookupName);
        if (fn == nullptr)
            InternalCallMissing(lookupName);
        slot = fn; // a concurrent first call stores the same pointer
    }
    return fn;
}

// Calls an internal call that hands its result back through its last parameter, and returns it:
// InternalCallResult<Vector3>(ZORVO_ICALL(void(Object*, Vector3*), "Name(...)"), this).
template<class T, class Fn, class... Args>
T InternalCallResult(Fn* fn, Args&&... args)
{
    T result{};
    fn(std::forward<Args>(args)..., &result);
    return result;
}
} // namespace ZorvoEngine

// The function of an internal call, resolved once per call site: ZORVO_ICALL(float(float), "Name(...)")(x)
#define ZORVO_ICALL(Signature, LookupName)                                                         \
    ([]() {                                                                                        \
        using ZorvoIcallFn = Signature;                                                            \
        static ZorvoIcallFn* s_Slot = nullptr;                                                     \
        return ::ZorvoEngine::ResolveInternalCallSlot<ZorvoIcallFn>(s_Slot, LookupName);           \
    }())
