#pragma once
// A fault a harness finds: told on the error stream with the harness's name, what broke and the value
// it broke at, and the run aborted, so that the fuzzer keeps the input that found it.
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
} // namespace FuzzFault
