#pragma once
// The host clock's tick-to-nanosecond ratio (nanoseconds = ticks * numerator / denominator).

#include <cstdint>

struct TimebaseInfo
{
    uint32_t numerator;
    uint32_t denominator;
};

// The first call asks the system; later calls answer the kept ratio.
const TimebaseInfo& GetTimebaseInfo();
