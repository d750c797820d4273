#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "Classes/Zorvo/PlatformServices.h"
#include "Classes/Zorvo/Preferences.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/UserDefaults.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "Tests/Support/TestFolders.h"

namespace
{
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Home = NewTestFolder("zorvo-prefs");
        ASSERT_FALSE(m_Home.empty());
        ios::SetApplicationHome(m_Home);
        ios::UserDefaults::ResetStandard();
    }
    void TearDown() override
    {
        ios::UserDefaults::ResetStandard();
        std::filesystem::remove_all(m_Home);
    }
    std::string m_Home;
};
}

TEST_F(PreferencesTest, AtSignsAreStoredAsUnderscoresAndEitherSpellingFindsTheValue)
{
    EXPECT_TRUE(PreferenceSetString("a@b@c", "value"));
    EXPECT_EQ(PreferenceGetString("a_b_c", "none"), "value");
    EXPECT_EQ(PreferenceGetString("a@b_c", "none"), "value");
    ios::DefaultsValue stored;
    EXPECT_TRUE(ios::UserDefaults::Standard().Get("a_b_c", stored));
    EXPECT_FALSE(ios::UserDefaults::Standard().Get("a@b@c", stored));
}

TEST_F(PreferencesTest, TypedReadsFallBackToTheDefault)
{
    PreferenceSetString("text", "12");
    EXPECT_EQ(PreferenceGetInt("text", -1), -1);
    ios::UserDefaults::Standard().SetFloat("float", 3.5f);
    ios::UserDefaults::Standard().SetDouble("double", 2.0);
    EXPECT_EQ(PreferenceGetInt("float", 7), 7);
    EXPECT_EQ(PreferenceGetInt("double", 7), 7);
    EXPECT_EQ(PreferenceGetString("missing", "default text"), "default text");
    PreferenceSetInt("ZorvoGraphicsQuality", 3);
    EXPECT_EQ(PreferenceGetInt("ZorvoGraphicsQuality", 0), 3);
    EXPECT_EQ(PreferenceGetString("ZorvoGraphicsQuality", "d"), "d");
    ios::UserDefaults::Standard().SetInteger("wide", 0x100000005LL, 'q');
    EXPECT_EQ(PreferenceGetInt("wide", 0), 5); // as 32 bits
    ios::UserDefaults::Standard().SetInteger("byte", -3, 'c');
    EXPECT_EQ(PreferenceGetInt("byte", 0), -3);
}

TEST_F(PreferencesTest, SynchronizedValuesSurviveAReload)
{
    PreferenceSetString("StatsDone", "1");
    PreferenceSetInt("level", 12);
    ASSERT_TRUE(PreferencesSynchronize());
    ios::UserDefaults::ResetStandard();
    EXPECT_EQ(PreferenceGetString("StatsDone", ""), "1");
    EXPECT_EQ(PreferenceGetInt("level", 0), 12);
}

TEST_F(PreferencesTest, TheEngineSettingsStoreReadsAndWritesThroughThePreferences)
{
    InstallPreferenceSettingsStore();
    PlatformSetStringSetting("setting@one", "yes");
    EXPECT_EQ(PreferenceGetString("setting_one", ""), "yes");
    EXPECT_TRUE(GetBoolSetting("setting@one", false));
    PreferenceSetInt("number", 1);
    EXPECT_EQ(PlatformGetStringSetting("number", "dflt"), "dflt");
    // A flush through the engine's store writes the file: a reload (the next run) reads the value.
    GetPlatformSettingsStore()->Synchronize();
    ios::UserDefaults::ResetStandard();
    EXPECT_EQ(PlatformGetStringSetting("setting@one", ""), "yes");
    SetPlatformSettingsStore(nullptr);
}

TEST(PlatformUtilities, StringsHeadersSemaphoreAndMatrices)
{
    EXPECT_EQ(ToStdString(nullptr), "");
    EXPECT_EQ(ToPlatformString(nullptr), "");
    EXPECT_EQ(ToStdString("h\xC3\xA9"), "h\xC3\xA9");
    auto headers = HeaderMapToDictionary({{"A", "1"}, {"B", "2"}});
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[1].first, "B");

    PlatformSemaphore semaphore;
    SemaphoreCreate(semaphore);
    SemaphoreSignal(semaphore);
    SemaphoreWait(semaphore);
    EXPECT_FALSE(semaphore.handle->try_acquire());
    SemaphoreSignal(semaphore);
    SemaphoreReset(semaphore);
    EXPECT_FALSE(semaphore.handle->try_acquire()); // a reset starts again at 0
    SemaphoreRelease(semaphore);
    EXPECT_EQ(semaphore.handle, nullptr);

    float m[16], t[16], c[16];
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    TransposeMatrix4x4(m, t);
    EXPECT_EQ(t[1], 4.0f);  // row 1, column 0 of the transpose = row 0, column 1 of the source
    EXPECT_EQ(t[4], 1.0f);
    EXPECT_EQ(t[15], 15.0f);
    TransposeMatrix4x4(m, m); // in place
    EXPECT_EQ(std::memcmp(m, t, sizeof(m)), 0);
    CopyMatrix4x4(t, c);
    EXPECT_EQ(std::memcmp(c, t, sizeof(c)), 0);
}

TEST_F(PreferencesTest, PlatformServicesReachTheEngine)
{
    InstallPlatformServices();
    EXPECT_EQ(GetLocalFileSystemPlatformServices().getBundlePath(), ios::BundlePath());
    EXPECT_EQ(GetLocalFileSystemPlatformServices().getCachesDirectory(), m_Home + "/Library/Caches");
    ASSERT_TRUE(ios::EnsureDirectory(m_Home + "/Documents"));
    std::string file = m_Home + "/Documents/save.dat";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    if (!ios::SetExcludedFromBackup(file, false))
        GTEST_SKIP() << "no user extended attributes here";
    EXPECT_TRUE(SetFileFlagsNative(file.c_str(), kFileFlagExcludeFromBackup | kFileFlagDontIndex,
                                   kFileFlagExcludeFromBackup));
    EXPECT_TRUE(ios::IsExcludedFromBackup(file));
    EXPECT_TRUE(SetFileFlagsNative(file.c_str(), kFileFlagTemporary, 0)); // nothing to do
    EXPECT_TRUE(ios::IsExcludedFromBackup(file));
    EXPECT_TRUE(SetFileFlagsNative(file.c_str(), kFileFlagExcludeFromBackup, 0));
    EXPECT_FALSE(ios::IsExcludedFromBackup(file));
    // Bit 3 alone asks for the same exclusion, as in flags 10 under mask 10.
    EXPECT_TRUE(SetFileFlagsNative(file.c_str(), kFileFlagTemporary | kFileFlagDontIndex,
                                   kFileFlagTemporary | kFileFlagDontIndex));
    EXPECT_TRUE(ios::IsExcludedFromBackup(file));
    EXPECT_TRUE(SetFileFlagsNative(file.c_str(), kFileFlagDontIndex, 0));
    EXPECT_FALSE(ios::IsExcludedFromBackup(file));
    SetPlatformSettingsStore(nullptr);
}
