// Device generation, density and target-resolution answers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "Classes/Engine/DeviceSettings.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Platform/iOS/Device.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/Classes/Engine/ShellEngineTestSupport.h"
#include "Tools/SampleData/SampleData.h"
#include "Tests/Support/TestFolders.h"

namespace
{
class DeviceSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { saved = ios::GetDeviceProfile(); }
    void TearDown() override
    {
        ios::SetDeviceProfile(saved);
        ResetDeviceSettingsCache();
    }
    void UseMachine(const char* machine)
    {
        ios::DeviceProfile profile = saved;
        profile.machine = machine;
        ios::SetDeviceProfile(profile);
        ResetDeviceSettingsCache();
    }
    ios::DeviceProfile saved;
};
}

TEST_F(DeviceSettingsTest, GenerationAndDensityFromTheMachineName)
{
    struct Case
    {
        const char* machine;
        int generation;
        float dpi;
    };
    const Case cases[] = {
        {"iPhone2,1", 3, 163},    {"iPhone3,1", 8, 326},    {"iPhone5,2", 13, 326},  {"iPhone5,3", 17, 326},
        {"iPhone7,1", 22, 401},   {"iPhone7,2", 21, 326},   {"iPhone8,2", 26, 401},  {"iPod4,1", 9, 326},
        {"iPod5,1", 14, 326},     {"iPad2,1", 10, 132},     {"iPad2,5", 15, 163},    {"iPad3,4", 16, 264},
        {"iPad4,3", 19, 264},     {"iPad4,4", 20, 326},     {"iPad4,7", 23, 326},    {"iPad5,1", 10002, 264},
        {"iPad5,3", 24, 264},     {"iPad6,3", 28, 326},     {"iPad6,8", 27, 264},    {"iPad6,11", 10002, 264},
        {"iPhone9,1", 10001, 326}, {"iPod9,1", 10003, 326}, {"AppleTV5,3", 0, -1},
    };
    for (const Case& c : cases)
    {
        UseMachine(c.machine);
        EXPECT_EQ(GetDeviceGeneration(), c.generation) << c.machine;
        EXPECT_EQ(GetDeviceDPI(), c.dpi) << c.machine;
        // An unknown device stays unknown on every call.
        EXPECT_EQ(GetDeviceDPI(), c.dpi) << c.machine;
        EXPECT_STREQ(GetMachineName(), c.machine);
    }
}

TEST_F(DeviceSettingsTest, NamesAndCapturePermissions)
{
    ios::DeviceProfile profile = saved;
    profile.systemName = "iOS";
    profile.systemMajor = 9;
    profile.systemMinor = 3;
    ios::SetDeviceProfile(profile);
    ResetDeviceSettingsCache();
    EXPECT_STREQ(GetSystemName(), "iOS");
    EXPECT_STREQ(GetSystemVersion(), "9.3");
    EXPECT_EQ(GetCaptureAuthorization(1), 1);
    EXPECT_EQ(GetCaptureAuthorization(2), 1);
    EXPECT_EQ(GetCaptureAuthorization(3), 2);
}

TEST_F(DeviceSettingsTest, TargetResolutionFromThePlayerSetting)
{
    std::string root = NewTestFolder("zorvo-device");
    ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", SampleDataOptions{}));
    auto child = [&] {
        StartShellEngineForTests(root + "/Data");
        DisplayConnection* display = DisplayManager::Instance().mainDisplay();
        if (display == nullptr)
            std::exit(2);
        int screenWidth = int(display->screenSize().width), screenHeight = int(display->screenSize().height);
        struct Case
        {
            int setting, width, height;
        };
        const Case cases[] = {
            {0, 0, 0},
            {3, int(float(screenWidth) * 0.75f), int(float(screenHeight) * 0.75f)},
            {4, 0, 0},
            {5, 320, 480},
            {6, 640, 960},
            {7, 768, 1024},
            {9, 0, 0},
        };
        for (const Case& c : cases)
        {
            GetPlayerSettings().targetResolution = c.setting;
            int width = -1, height = -1;
            GetTargetResolutionSize(width, height);
            if (width != c.width || height != c.height)
                std::exit(3);
        }
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(root);
}
