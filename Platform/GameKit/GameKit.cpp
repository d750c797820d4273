#include "Platform/GameKit/GameKit.h"

#include <cstdio>
#include <ctime>

namespace gamekit
{
namespace
{
Provider* gInstalled = nullptr;
Provider* gLoaded = nullptr;
bool gLoadedMark = false;

std::string DescribeDate(double seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &tm);
    return text;
}
} // namespace

std::string Achievement::DateDescription() const { return DescribeDate(lastReportedDate); }
std::string Score::DateDescription() const { return DescribeDate(date); }

void InstallProvider(Provider* provider) { gInstalled = provider; }

Provider* LoadGameKit()
{
    // Once marked, a missing provider stays missing for the run.
    if (!gLoadedMark)
    {
        gLoadedMark = true;
        gLoaded = gInstalled;
    }
    return gLoaded;
}

void ResetGameKitForTests()
{
    gInstalled = nullptr;
    gLoaded = nullptr;
    gLoadedMark = false;
}

} // namespace gamekit
