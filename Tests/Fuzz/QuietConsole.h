#pragma once
// The harnesses' console hook: what the engine logs while fuzzing goes nowhere.
#include <cstdarg>

inline int QuietFuzzConsole(int, const char*, va_list)
{
    return 0;
}
