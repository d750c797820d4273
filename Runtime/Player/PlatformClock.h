#pragma once
// The platform clock the time manager reads: seconds since start-up. The platform layer (or a test)
// installs its own query; until then a monotonic clock counted from its first reading serves.

typedef double (*PlatformTimeQuery)();

// Null restores the monotonic clock.
void SetPlatformTimeQuery(PlatformTimeQuery query);
double GetPlatformTimeSinceStartup();
