#pragma once
// The one-time hardware statistics report: once per installation, during the graphics start, the
// engine posts a description of the device to the statistics service. Nothing reads the answer.
//
// The endpoint and the salt of the report's hash are settings; while the endpoint is empty (its
// default) no report is sent and the installation is not marked as reported.

#include <cstdint>
#include <string>

namespace ios
{
class URLConnection;
}

// The values of one report, gathered by the engine's graphics start-up.
struct HardwareStatistics
{
    std::string os;         // system name and version, "%s %s"
    std::string cpu;        // architecture name, "UNKNOWN" when unavailable
    std::string gfxName;
    std::string gfxVendor;
    std::string gfxVersion; // raw; cleaned of the driver text when the report is built
    std::string gfxDriver;
    int cpuCount = 0;
    int ram = 0;            // MB
    int vram = 0;           // MB, truncated
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    int platform = 8;
    int32_t flags = 0;      // see HardwareStatisticsFlags
    std::string appId;      // player setting bundleIdentifier
    std::string uuid;
    std::string model;
    std::string engineVersion = "5.2.5f1";
    std::string build;      // build setting m_Version
    std::string projectId;  // player setting cloudProjectId; the field is left out when empty
};

// Bits 6, 11, 30 and 31 always; bits 24 and 25 from the two graphics capability flags; bits 0-3
// from the build settings.
int32_t HardwareStatisticsFlags(bool capabilityBit24, bool capabilityBit25, unsigned buildBits);

// Form encoding of the report's values: space as "+", control, non-ASCII and the reserved
// characters as "%xx" in lower-case hex, everything else copied.
std::string FormURLEncode(const std::string& text);
// The version text without the driver text (and the one character before it) when the driver text
// occurs at position 2 or later; first occurrence only.
std::string CleanGfxVersionText(const std::string& version, const std::string& driver);
// 32 lower-case hex digits of the MD5 of salt, uuid, os, cpu, gfxName, gfxVendor and the cleaned
// version.
std::string HardwareStatisticsHash(const HardwareStatistics& stats, const std::string& salt);
// The form body of the report.
std::string HardwareStatisticsBody(const HardwareStatistics& stats, const std::string& salt);

// Settings: the endpoint (empty by default: nothing is sent) and the hash salt.
void SetHardwareStatisticsEndpoint(const std::string& url);
const std::string& GetHardwareStatisticsEndpoint();
void SetHardwareStatisticsSalt(const std::string& salt);

// Runs the gate (not batch mode nor automated, submitAnalytics set, "StatsDone" not "yes", an
// endpoint configured), marks the installation as reported and starts the POST without waiting.
// Answers whether a request was started.
bool SendHardwareStatisticsReport(const HardwareStatistics& stats, bool humanControlling, bool submitAnalytics);
// The request in flight, null when none.
const ios::URLConnection* PendingHardwareStatisticsRequest();
// Player clean-up: aborts and drops the request when it still exists.
void CleanupHardwareStatisticsReport();
