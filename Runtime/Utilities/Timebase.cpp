#include "Runtime/Utilities/Timebase.h"

namespace
{
TimebaseInfo QueryTimebase()
{
    // The host clock here is CLOCK_MONOTONIC, whose ticks are nanoseconds.
    return TimebaseInfo{1, 1};
}
}

const TimebaseInfo& GetTimebaseInfo()
{
    static const TimebaseInfo info = QueryTimebase();
    return info;
}
