#pragma once
// A fault a harness finds: told on the error stream with the harness's name, what broke and the value
// it broke at, and the run aborted, so that the fuzzer keeps the input that found it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzFault
{
[[noreturn]] inline void Broken(const char* harness, const char* what, int64_t value)
{
    std::fprintf(stderr, "%s: %s (%lld)\n", harness, what, static_cast<long long>(value));
    std::abort();
}

inline void Expect(const char* harness, bool ok, const char* what, int64_t value)
{
    if (!ok)
        Broken(harness, what, value);
}
// A value that must be a finite number: one that is not is told by its name and ends the run.
inline void RequireFinite(float value, const char* what)
{
    if (!std::isfinite(value))
    {
        std::fprintf(stderr, "%s is not finite\n", what);
        std::abort();
    }
}
} // namespace FuzzFault
