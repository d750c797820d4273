// The platform's small answers to the engine.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Classes/Engine/DeviceSettings.h"
#include "Classes/Engine/PlatformQueries.h"
#include "Platform/iOS/Device.h"
#include "Tests/Support/FreshProcess.h"

TEST(PlatformQueries, TimeSinceStartupBeginsAtTheFirstCallAndGrows)
{
    // The clock starts at the process's first call, which other cases (or a repeated run) may
    // already have made here.
    ZORVO_RUN_IN_CHILD_PROCESS();
    double first = GetTimeSinceStartup();
    EXPECT_LT(first, 0.5);
    double second = GetTimeSinceStartup();
    EXPECT_GE(second, first);
}

TEST(PlatformQueries, NamesAndMemory)
{
    ios::DeviceProfile saved = ios::GetDeviceProfile();
    ios::DeviceProfile profile = saved;
    profile.systemName = "iOS";
    profile.systemMajor = 10;
    profile.systemMinor = 3;
    ios::SetDeviceProfile(profile);
    ResetDeviceSettingsCache();
    EXPECT_EQ(GetOperatingSystemName(), "iOS 10.3");
    ios::SetDeviceProfile(saved);
    ResetDeviceSettingsCache();

    EXPECT_FALSE(GetProcessorTypeName().empty());
    EXPECT_GT(GetPhysicalMemoryMB(), 0u);
}

TEST(PlatformQueries, MD5OfKnownInputs)
{
    struct Case
    {
        std::string input;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const Case& c : cases)
    {
        uint8_t digest[16] = {};
        EXPECT_TRUE(ComputeMD5(c.input.data(), c.input.size(), digest));
        char hex[33] = {};
        for (int i = 0; i < 16; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        EXPECT_STREQ(hex, c.hex) << c.input.size();
    }
}
