#pragma once
// Media times as the platform's media framework gives them: a rational value/timescale with flags.

#include <cstdint>

namespace media
{
enum MediaTimeFlags : uint32_t
{
    kMediaTimeValid = 1,
    kMediaTimeHasBeenRounded = 2,
    kMediaTimePositiveInfinity = 4,
    kMediaTimeNegativeInfinity = 8,
    kMediaTimeIndefinite = 16,
};

struct MediaTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;

    bool IsValid() const { return (flags & kMediaTimeValid) != 0; }
    bool IsIndefinite() const { return IsValid() && (flags & kMediaTimeIndefinite) != 0; }
    bool IsNumeric() const { return IsValid() && (flags & (kMediaTimeIndefinite | kMediaTimePositiveInfinity | kMediaTimeNegativeInfinity)) == 0; }
    double Seconds() const { return IsNumeric() && timescale != 0 ? double(value) / double(timescale) : 0.0; }
};

inline MediaTime MakeMediaTime(int64_t value, int32_t timescale)
{
    return MediaTime{value, timescale, kMediaTimeValid, 0};
}
inline MediaTime MakeMediaTimeWithSeconds(double seconds, int32_t timescale)
{
    return MakeMediaTime(int64_t(seconds * timescale + (seconds >= 0 ? 0.5 : -0.5)), timescale);
}
inline MediaTime ZeroMediaTime()
{
    return MakeMediaTime(0, 1);
}
inline MediaTime IndefiniteMediaTime()
{
    return MediaTime{0, 0, kMediaTimeValid | kMediaTimeIndefinite, 0};
}
// -1, 0 or 1 as a is before, at or after b; invalid times sort first, indefinite ones last.
int CompareMediaTime(const MediaTime& a, const MediaTime& b);
} // namespace media
