#include "Classes/Services/HardwareStatistics.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "Classes/Zorvo/Preferences.h"
#include "Platform/iOS/URLConnection.h"

namespace
{
std::string s_Endpoint;
std::string s_Salt;
std::shared_ptr<ios::URLConnection> s_Request;

// The answer is not read; the delegate only keeps the connection company.
class StatsDelegate : public ios::URLConnectionDelegate
{
};

bool IsReservedByte(unsigned char c)
{
    switch (c)
    {
    case '@': case '&': case ';': case ':': case '<': case '>': case '=': case '?':
    case '"': case '\'': case '/': case '\\': case '!': case '#': case '%': case '+':
        return true;
    default:
        return false;
    }
}
}

int32_t HardwareStatisticsFlags(bool capabilityBit24, bool capabilityBit25, unsigned buildBits)
{
    uint32_t flags = (1u << 6) | (1u << 11) | (1u << 30) | (1u << 31);
    flags |= buildBits & 0xFu;
    if (capabilityBit24)
        flags |= 1u << 24;
    if (capabilityBit25)
        flags |= 1u << 25;
    return static_cast<int32_t>(flags);
}

std::string FormURLEncode(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
    {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ')
            out += '+';
        else if (c < 32 || c > 126 || IsReservedByte(c))
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += ch;
    }
    return out;
}

std::string CleanGfxVersionText(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    std::string cleaned = version;
    cleaned.erase(at - 1, driver.size() + 1);
    return cleaned;
}

std::string HardwareStatisticsHash(const HardwareStatistics& stats, const std::string& salt)
{
    std::string input = salt + stats.uuid + stats.os + stats.cpu + stats.gfxName + stats.gfxVendor +
                        CleanGfxVersionText(stats.gfxVersion, stats.gfxDriver);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < length; ++i)
    {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

std::string HardwareStatisticsBody(const HardwareStatistics& stats, const std::string& salt)
{
    char screen[64];
    std::snprintf(screen, sizeof(screen), "%u x %u", stats.screenWidth, stats.screenHeight);
    // Every text field is form-encoded, so that no value can add or change a field of the body.
    std::string body;
    body += "os=" + FormURLEncode(stats.os);
    body += "&cpu=" + FormURLEncode(stats.cpu);
    body += "&gfxname=" + FormURLEncode(stats.gfxName);
    body += "&gfxvendor=" + FormURLEncode(stats.gfxVendor);
    body += "&gfxversion=" + FormURLEncode(CleanGfxVersionText(stats.gfxVersion, stats.gfxDriver));
    body += "&gfxdriver=" + FormURLEncode(stats.gfxDriver);
    body += "&cpucount=" + std::to_string(stats.cpuCount);
    body += "&ram=" + std::to_string(stats.ram);
    body += "&vram=" + std::to_string(stats.vram);
    body += "&screen=" + FormURLEncode(screen);
    body += "&platform=" + std::to_string(stats.platform);
    body += "&flags=" + std::to_string(stats.flags);
    body += "&hash=" + HardwareStatisticsHash(stats, salt);
    body += "&appId=" + FormURLEncode(stats.appId);
    body += "&uuid=" + FormURLEncode(stats.uuid);
    body += "&model=" + FormURLEncode(stats.model);
    body += "&zorvo=" + FormURLEncode(stats.engineVersion);
    body += "&build=" + FormURLEncode(stats.build);
    if (!stats.projectId.empty())
        body += "&projectId=" + FormURLEncode(stats.projectId);
    return body;
}

void SetHardwareStatisticsEndpoint(const std::string& url)
{
    s_Endpoint = url;
}

const std::string& GetHardwareStatisticsEndpoint()
{
    return s_Endpoint;
}

void SetHardwareStatisticsSalt(const std::string& salt)
{
    s_Salt = salt;
}

bool SendHardwareStatisticsReport(const HardwareStatistics& stats, bool humanControlling, bool submitAnalytics)
{
    if (!humanControlling || !submitAnalytics)
        return false;
    if (PreferenceGetString("StatsDone", "") == "yes")
        return false;
    if (s_Endpoint.empty())
        return false;

    // Marked before sending: at most one attempt per installation, whatever becomes of it.
    PreferenceSetString("StatsDone", "yes");

    ios::URLRequest request;
    request.url = s_Endpoint;
    request.method = "POST";
    request.SetHeader("Content-Type", "application/x-www-form-urlencoded");
    std::string body = HardwareStatisticsBody(stats, s_Salt);
    request.body.assign(body.begin(), body.end());
    CleanupHardwareStatisticsReport();
    s_Request = ios::URLConnection::Start(request, std::make_shared<StatsDelegate>());
    return s_Request != nullptr;
}

const ios::URLConnection* PendingHardwareStatisticsRequest()
{
    return s_Request.get();
}

void CleanupHardwareStatisticsReport()
{
    if (s_Request)
    {
        s_Request->Cancel();
        s_Request.reset();
    }
}
