#pragma once
// The harnesses' start: the console hook that sends what the engine logs while fuzzing nowhere, and
// what a harness starts at its first input.
#include <cstdarg>

#include "Runtime/Utilities/Log.h"

inline int QuietFuzzConsole(int, const char*, va_list)
{
    return 0;
}

// Once per process, at the harness's first input: the console quiet, then `start` (what the harness
// needs started). Each call site is a start of its own.
template<class Start>
void StartQuietly(Start start)
{
    static const bool started = (SetConsolePrintHook(&QuietFuzzConsole), start(), true);
    (void)started;
}

inline void StartQuietly()
{
    StartQuietly([] {});
}

