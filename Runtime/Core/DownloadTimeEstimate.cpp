#include "Runtime/Core/DownloadTimeEstimate.h"

#include <atomic>
#include <chrono>
#include <limits>

namespace
{
double MonotonicSecondsSinceFirstCall()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::atomic<TimeSinceStartupQuery> gTimeQuery{nullptr};
}

void SetTimeSinceStartupQuery(TimeSinceStartupQuery query)
{
    gTimeQuery.store(query);
}

DownloadTimeEstimate EstimateRemainingDownloadTime(uint64_t bytesDone, uint64_t bytesTotal, double startTime)
{
    TimeSinceStartupQuery query = gTimeQuery.load();
    double now = query != nullptr ? query() : MonotonicSecondsSinceFirstCall();

    DownloadTimeEstimate estimate;
    estimate.remainingBytes = bytesTotal > bytesDone ? bytesTotal - bytesDone : 0;
    estimate.remainingBytesSigned = static_cast<int64_t>(estimate.remainingBytes);
    double elapsed = now - startTime;
    if (elapsed < 0.1)
        elapsed = 0.1;
    double rate = static_cast<double>(bytesDone) / elapsed;
    if (estimate.remainingBytes == 0)
        estimate.remainingSeconds = 0.0; // also when nothing was done: no rate, but nothing left
    else if (rate <= 0.0)
        estimate.remainingSeconds = std::numeric_limits<double>::infinity();
    else
        estimate.remainingSeconds = static_cast<double>(estimate.remainingBytes) / rate;
    return estimate;
}
