#pragma once
// Small engine helpers: the remaining time of a download and the closest point of a box.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"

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

// The point of the box nearest to point and its squared distance; a point inside gets itself back
// with distance 0.
void ClosestPointOnBox(const Vector3f& point, const AABB& box, Vector3f& closest, float& sqrDistance);
