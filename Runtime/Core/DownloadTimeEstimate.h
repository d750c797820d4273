#pragma once
// The remaining time of a download from its progress so far.

#include <cstdint>


struct DownloadTimeEstimate
{
    double remainingSeconds;
    uint64_t remainingBytes;
    int64_t remainingBytesSigned;
};

// From the bytes done and total and the start time (seconds since start-up): the rate so far
// (over at least 0.1 seconds) applied to the bytes left. Nothing done yet with bytes left gives an
// infinite time; nothing left gives 0.
DownloadTimeEstimate EstimateRemainingDownloadTime(uint64_t bytesDone, uint64_t bytesTotal, double startTime);

// The clock the estimate reads (seconds since start-up). The platform layer installs its own;
// until then a monotonic clock counted from its first reading serves.
typedef double (*TimeSinceStartupQuery)();
void SetTimeSinceStartupQuery(TimeSinceStartupQuery query);
