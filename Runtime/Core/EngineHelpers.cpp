#include "Runtime/Core/EngineHelpers.h"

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

void ClosestPointOnBox(const Vector3f& point, const AABB& box, Vector3f& closest, float& sqrDistance)
{
    Vector3f offset = point - box.m_Center;
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        float extent = box.m_Extent[axis];
        float clamped = offset[axis];
        if (clamped < -extent)
            clamped = -extent;
        else if (clamped > extent)
            clamped = extent;
        float away = offset[axis] - clamped;
        sum += away * away;
        offset[axis] = clamped;
    }
    if (sum != 0.0f)
    {
        closest = offset + box.m_Center;
        sqrDistance = sum;
    }
    else
    {
        closest = point;
        sqrDistance = 0.0f;
    }
}
