// The server's day counts (OLE automation dates) through the one conversion every reader of them
// takes: the input is a run of 8-byte doubles, each read as a day count. A count either converts
// (a tick count inside the calendar, the same in every form of the conversion, and back to the
// count within a millisecond) or is no date (the try forms answer false and leave their output
// alone, the others give the empty date); nothing throws.

#include "Game/Text/GameUtil.h"
#include "Platform/Managed/DateTime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using System::DateTime;

// A tick count no conversion gives: what an untouched output keeps.
constexpr int64_t kUntouched = 12345;

void Expect(bool ok, const char* what, double days)
{
    if (ok)
        return;
    std::fprintf(stderr, "ServerDateFuzzer: %s (%.17g)\n", what, days);
    std::abort();
}

void CheckDays(double days)
{
    DateTime plain = DateTime::FromTicks(kUntouched);
    const bool isDate = DateTime::TryFromOADate(days, plain);
    DateTime server = DateTime::FromTicks(kUntouched);
    Expect(Game::GameUtil::TryFromServerDate(days, server) == isDate, "the two try forms disagree", days);
    const int64_t record = Game::GameUtil::RecordDate(days).get_Ticks();
    const int64_t fromServer = Game::GameUtil::FromServerDate(days).get_Ticks();
    if (!isDate)
    {
        Expect(plain.get_Ticks() == kUntouched && server.get_Ticks() == kUntouched, "no date changed the output", days);
        Expect(record == 0 && fromServer == 0, "no date is not the empty date", days);
        return;
    }
    Expect(std::isfinite(days), "a count that is no number converted", days);
    const int64_t ticks = plain.get_Ticks();
    Expect(ticks >= 0 && ticks <= DateTime::MaxTicks, "a date outside the calendar", days);
    Expect(server.get_Ticks() == ticks && record == ticks && fromServer == ticks, "the forms give different dates", days);
    // A count from 1900-01-01 on reads back to itself (before it, the stored time of day is positive
    // whatever the count's sign, and a tick count under a day is a time of day alone).
    if (days >= 1.0)
        Expect(std::fabs(plain.ToOADate() - days) <= 1.0 / 86400000.0 + days * 1e-15, "the date does not read back", days);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + sizeof(double) <= size; at += sizeof(double))
    {
        double days;
        std::memcpy(&days, data + at, sizeof days);
        CheckDays(days);
    }
    return 0;
}

#ifdef SERVER_DATE_SEEDS
// The seed writer: the counts a server sends (today, a time of day, the calendar's first and last
// days), the range's edges on both sides, and the counts that are no date (not a number, infinite,
// 1e300, the smallest and largest doubles), one seed each and all of them in one.
#include "Tests/Fuzz/SeedFiles.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using L = std::numeric_limits<double>;
    const std::pair<const char*, double> counts[] = {
        {"today", 46387.5},          {"zero", 0.0},
        {"time-of-day", 0.25},       {"negative-day", -1.5},
        {"first-day", -657434.0},    {"before-first-day", -657435.0},
        {"last-day", 2958465.99999}, {"after-last-day", 2958466.0},
        {"nan", L::quiet_NaN()},     {"negative-nan", -L::quiet_NaN()},
        {"infinity", L::infinity()}, {"negative-infinity", -L::infinity()},
        {"1e300", 1e300},            {"negative-1e300", -1e300},
        {"largest", L::max()},       {"smallest", L::denorm_min()}};
    std::vector<uint8_t> all;
    for (const auto& [name, days] : counts)
    {
        // Copied from the value's bytes (GCC 12 at -O2 reports a false out-of-bounds fill for a
        // vector sized first and copied into).
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&days);
        const std::vector<uint8_t> bytes(raw, raw + sizeof days);
        all.insert(all.end(), bytes.begin(), bytes.end());
        if (!SeedFiles::Write(argv[1], name, bytes))
            return 1;
    }
    return SeedFiles::Write(argv[1], "all", all) ? 0 : 1;
}
#endif
