#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Classes/Engine/DeviceSettings.h"
#include "Classes/Engine/PlatformQueries.h"
#include "Classes/Engine/ScriptingShellServices.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/Screen.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"
#include "Tests/Support/TestFolders.h"

namespace
{
class InstalledScriptingShellServices : public ::testing::Test
{
protected:
    void SetUp() override { InstallScriptingShellServices(); }
    void TearDown() override { UninstallScriptingShellServices(); }
    ZorvoEngine::ScriptingShellServices& Services() { return ZorvoEngine::GetScriptingShellServices(); }
};
} // namespace

TEST_F(InstalledScriptingShellServices, NoBackupFlagReachesTheFile)
{
    std::string pattern = TestFolderPattern("zorvo-script-backup");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string file = pattern + "/download.bin";
    std::ofstream(file) << "x";
    EXPECT_FALSE(Services().SetFileExcludedFromBackup(pattern + "/missing"));
    if (!Services().SetFileExcludedFromBackup(file))
    {
        std::filesystem::remove_all(pattern);
        GTEST_SKIP() << "no user extended attributes on the temporary file system";
    }
    EXPECT_TRUE(ios::IsExcludedFromBackup(file));
    std::filesystem::remove_all(pattern);
}

TEST_F(InstalledScriptingShellServices, NoAdvertisingIdentifierAndUnknownDisplays)
{
    // Without a manager nothing new is obtained: the answer is the last identifier the device kept
    // (none in a process that never had a manager), and tracking is off.
    ios::SetAdvertisingIdentifierManager(nullptr);
    EXPECT_EQ(Services().GetAdvertisingIdentifier(), GetAdvertisingIdentifier());
    EXPECT_FALSE(Services().IsAdvertisingTrackingEnabled());

    // A screen the display manager does not know has no surface: size 0 and no buffers.
    ios::Screen unknown({320, 240}, 1.0, 1.0);
    int32_t width = -1, height = -1;
    Services().GetDisplaySystemSize(&unknown, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    void* color = &width;
    void* depth = &height;
    Services().GetDisplayRenderingBuffers(&unknown, color, depth);
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(depth, nullptr);
    Services().SetDisplayRenderingResolution(&unknown, 320, 240);
    // Without an application controller there is no display link to re-time.
    Services().TargetFrameRateChanged(30);
}

TEST_F(InstalledScriptingShellServices, DeviceValuesFromTheDeviceQueries)
{
    const ios::DeviceProfile saved = ios::GetDeviceProfile();
    ios::DeviceProfile profile = saved;
    profile.model = "iPad";
    profile.machine = "iPad5,3";
    profile.systemName = "iOS";
    profile.systemMajor = 8;
    profile.systemMinor = 4;
    ios::SetDeviceProfile(profile);
    ResetDeviceSettingsCache();

    EXPECT_EQ(Services().GetSystemName(), "iOS");
    EXPECT_EQ(Services().GetSystemVersion(), "8.4");
    EXPECT_EQ(Services().GetDeviceName(), "iPad");
    EXPECT_EQ(Services().GetDeviceModel(), "iPad5,3");
    const char* identifier = GetDeviceUniqueIdentifier();
    EXPECT_EQ(Services().GetDeviceUniqueIdentifier(), identifier != nullptr ? identifier : "");
    EXPECT_EQ(Services().GetProcessorType(), GetProcessorTypeName());
    EXPECT_EQ(Services().GetPhysicalMemoryMB(), static_cast<int32_t>(GetPhysicalMemoryMB()));
    EXPECT_GT(Services().GetPhysicalMemoryMB(), 0);

    ios::SetDeviceProfile(saved);
    ResetDeviceSettingsCache();
}

TEST(ScriptingShellServicesInstall, UninstallPutsTheNullServiceBack)
{
    ZorvoEngine::ScriptingShellServices* before = &ZorvoEngine::GetScriptingShellServices();
    InstallScriptingShellServices();
    EXPECT_NE(&ZorvoEngine::GetScriptingShellServices(), before);
    UninstallScriptingShellServices();
    EXPECT_EQ(&ZorvoEngine::GetScriptingShellServices(), before);
}
