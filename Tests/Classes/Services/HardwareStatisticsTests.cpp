#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Classes/Services/HardwareStatistics.h"
#include "Classes/Zorvo/Preferences.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/URLConnection.h"
#include "Platform/iOS/UserDefaults.h"
#include "Tests/Support/TestFolders.h"

namespace
{
HardwareStatistics SampleStats()
{
    HardwareStatistics s;
    s.os = "iPhone OS 9.3";
    s.cpu = "arm64";
    s.gfxName = "PowerVR A8";
    s.gfxVendor = "Apple Inc.";
    s.gfxVersion = "OpenGL ES 3.0 IMGSGX 1.2";
    s.gfxDriver = "IMGSGX 1.2";
    s.cpuCount = 2;
    s.ram = 1024;
    s.vram = 256;
    s.screenWidth = 640;
    s.screenHeight = 1136;
    s.flags = HardwareStatisticsFlags(false, false, 0);
    s.appId = "com.example.game";
    s.uuid = "abc";
    s.model = "iPhone7,2";
    s.build = "1.0";
    return s;
}

class HardwareStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Home = NewTestFolder("zorvo-stats");
        ASSERT_FALSE(m_Home.empty());
        ios::SetApplicationHome(m_Home);
        ios::UserDefaults::ResetStandard();
        SetHardwareStatisticsEndpoint("");
        SetHardwareStatisticsSalt("");
    }
    void TearDown() override
    {
        CleanupHardwareStatisticsReport();
        SetHardwareStatisticsEndpoint("");
        ios::UserDefaults::ResetStandard();
        std::filesystem::remove_all(m_Home);
    }
    std::string m_Home;
};
}

TEST(HardwareStatisticsFormat, FormEncoding)
{
    struct Case
    {
        std::string in, out;
    } cases[] = {
        {"640 x 1136", "640+x+1136"},
        {"a&b=c", "a%26b%3dc"},
        {"@;:<>?\"'/\\!#%+", "%40%3b%3a%3c%3e%3f%22%27%2f%5c%21%23%25%2b"},
        {"\x01\x7f\xc3\xa9", "%01%7f%c3%a9"},
        {"Az09-_.~*()", "Az09-_.~*()"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormURLEncode(c.in), c.out) << c.in;
}

TEST(HardwareStatisticsFormat, VersionCleanUp)
{
    struct Case
    {
        std::string version, driver, out;
    } cases[] = {
        {"OpenGL ES 3.0 IMGSGX 1.2", "IMGSGX 1.2", "OpenGL ES 3.0"},
        {"IMGSGX 1.2 OpenGL", "IMGSGX 1.2", "IMGSGX 1.2 OpenGL"}, // at position 0
        {"xIMGSGX", "IMGSGX", "xIMGSGX"},                          // at position 1
        {"ab D c D", "D", "ab c D"},                                // first occurrence only
        {"OpenGL", "", "OpenGL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanGfxVersionText(c.version, c.driver), c.out) << c.version;
}

TEST(HardwareStatisticsFormat, FlagsAreNegativeWithFixedBits)
{
    EXPECT_EQ(HardwareStatisticsFlags(false, false, 0), static_cast<int32_t>(0xC0000840u));
    EXPECT_EQ(HardwareStatisticsFlags(true, true, 0x1F), static_cast<int32_t>(0xC300084Fu));
    EXPECT_LT(HardwareStatisticsFlags(false, false, 0), 0);
}

TEST(HardwareStatisticsFormat, BodyOrderHashAndOptionalProject)
{
    HardwareStatistics s = SampleStats();
    std::string hash = HardwareStatisticsHash(s, "salt");
    EXPECT_EQ(hash.size(), 32u);
    HardwareStatistics cleaned = s;
    cleaned.gfxVersion = "OpenGL ES 3.0";
    EXPECT_EQ(HardwareStatisticsHash(cleaned, "salt"), hash); // the hash takes the cleaned version
    EXPECT_NE(HardwareStatisticsHash(s, "other"), hash);

    std::string body = HardwareStatisticsBody(s, "salt");
    EXPECT_EQ(body, "os=iPhone+OS+9.3&cpu=arm64&gfxname=PowerVR+A8&gfxvendor=Apple+Inc.&gfxversion=OpenGL+ES+3.0"
                    "&gfxdriver=IMGSGX+1.2&cpucount=2&ram=1024&vram=256&screen=640+x+1136&platform=8"
                    "&flags=-1073739712&hash=" +
                        hash + "&appId=com.example.game&uuid=abc&model=iPhone7,2&zorvo=5.2.5f1&build=1.0");

    s.projectId = "p-1";
    s.model = "a&b=c";
    s.uuid = "u&hash=0";
    body = HardwareStatisticsBody(s, "salt");
    EXPECT_NE(body.find("&uuid=u%26hash%3d0&model=a%26b%3dc&"), std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 14), "&projectId=p-1");
}

TEST(HardwareStatisticsFormat, KnownDigest)
{
    HardwareStatistics s;
    s.os = s.cpu = s.gfxName = s.gfxVendor = s.gfxVersion = s.uuid = "";
    EXPECT_EQ(HardwareStatisticsHash(s, ""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(HardwareStatisticsHash(s, "abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(HardwareStatisticsTest, GateAndOneAttemptPerInstallation)
{
    HardwareStatistics s = SampleStats();
    // No endpoint configured: nothing is sent and the installation stays unreported.
    EXPECT_FALSE(SendHardwareStatisticsReport(s, true, true));
    EXPECT_EQ(PreferenceGetString("StatsDone", ""), "");

    SetHardwareStatisticsEndpoint("http://127.0.0.1:9/HWStats.cgi");
    EXPECT_FALSE(SendHardwareStatisticsReport(s, false, true)); // batch mode or automated
    EXPECT_FALSE(SendHardwareStatisticsReport(s, true, false)); // analytics off
    EXPECT_EQ(PendingHardwareStatisticsRequest(), nullptr);

    PreferenceSetString("StatsDone", "no");
    ASSERT_TRUE(SendHardwareStatisticsReport(s, true, true));
    EXPECT_EQ(PreferenceGetString("StatsDone", ""), "yes");
    const ios::URLConnection* pending = PendingHardwareStatisticsRequest();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->Request().method, "POST");
    EXPECT_EQ(pending->Request().url, "http://127.0.0.1:9/HWStats.cgi");
    ASSERT_NE(pending->Request().Header("Content-Type"), nullptr);
    EXPECT_EQ(*pending->Request().Header("Content-Type"), "application/x-www-form-urlencoded");
    std::string body(pending->Request().body.begin(), pending->Request().body.end());
    EXPECT_EQ(body, HardwareStatisticsBody(s, ""));

    EXPECT_FALSE(SendHardwareStatisticsReport(s, true, true)); // already done
    CleanupHardwareStatisticsReport();
    EXPECT_EQ(PendingHardwareStatisticsRequest(), nullptr);
}
