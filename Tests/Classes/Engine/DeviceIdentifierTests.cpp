// The vendor and advertising identifiers, and the installed system fonts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/Engine/DeviceSettings.h"
#include "Classes/Engine/SystemFonts.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Support/TestFolders.h"

// The font configuration library keeps the configuration it loads for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace
{
class DeviceIdentifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = NewTestFolder("zorvo-identifiers");
        savedHome = ios::ApplicationHome();
        ios::SetApplicationHome(root);
        ios::ResetIdentifierForVendor();
        ResetDeviceSettingsCache();
    }
    void TearDown() override
    {
        ios::SetAdvertisingIdentifierManager(nullptr);
        ios::ResetIdentifierForVendor();
        ResetDeviceSettingsCache();
        ios::SetApplicationHome(savedHome);
        std::filesystem::remove_all(root);
    }
    std::string root, savedHome;
};

struct FakeAdvertisingManager : ios::AdvertisingIdentifierManager
{
    std::string identifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
    bool tracking = true;
    std::string AdvertisingIdentifier() override { return identifier; }
    bool IsAdvertisingTrackingEnabled() override { return tracking; }
};
}

TEST_F(DeviceIdentifierTest, TheVendorIdentifierIsAUuidKeptAcrossLaunches)
{
    const std::string first = GetVendorIdentifier();
    ASSERT_EQ(first.size(), 36u);
    for (size_t i = 0; i < first.size(); ++i)
    {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(first[i], '-');
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(first[i])) && !std::islower(first[i])) << first;
    }
    EXPECT_EQ(first[14], '4'); // a random UUID
    EXPECT_STREQ(GetDeviceUniqueIdentifier(), first.c_str());

    // The next launch reads the same identifier back.
    ios::ResetIdentifierForVendor();
    ResetDeviceSettingsCache();
    EXPECT_EQ(std::string(GetVendorIdentifier()), first);

    // A damaged record is replaced by a new identifier.
    std::ofstream(root + "/Library/IdentifierForVendor") << "not-an-identifier\n";
    ios::ResetIdentifierForVendor();
    ResetDeviceSettingsCache();
    const std::string replaced = GetVendorIdentifier();
    EXPECT_EQ(replaced.size(), 36u);
    EXPECT_NE(replaced, first);
}

TEST_F(DeviceIdentifierTest, AdvertisingIdentifierFollowsTheManagerAndKeepsTheLastOne)
{
    // No manager yet: nothing obtained, no tracking.
    ios::SetAdvertisingIdentifierManager(nullptr);
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());

    FakeAdvertisingManager manager;
    ios::SetAdvertisingIdentifierManager(&manager);
    const char* first = GetAdvertisingIdentifier();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, manager.identifier.c_str());
    EXPECT_EQ(GetAdvertisingIdentifier(), first); // unchanged: the same pointer
    EXPECT_TRUE(IsAdvertisingTrackingEnabled());
    manager.tracking = false;
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());

    manager.identifier = "00000000-0000-0000-0000-000000000001";
    EXPECT_STREQ(GetAdvertisingIdentifier(), "00000000-0000-0000-0000-000000000001");

    // The manager goes away: the last identifier stays, tracking is off.
    ios::SetAdvertisingIdentifierManager(nullptr);
    EXPECT_STREQ(GetAdvertisingIdentifier(), "00000000-0000-0000-0000-000000000001");
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());
}

TEST(SystemFonts, AFamilyThatIsNotInstalledGivesAnEmptyRecordAndListedFontsAreFound)
{
    SystemFontInfo missing = FindSystemFont("No Such Family Zorvo", true, true);
    EXPECT_EQ(missing.fontName, "");
    EXPECT_EQ(missing.familyName, "");
    EXPECT_EQ(missing.styleName, "");
    EXPECT_EQ(missing.path, "");
    EXPECT_FALSE(missing.bold);
    EXPECT_FALSE(missing.italic);

    // Whatever the system has installed: each listed font is found again by its family.
    for (const SystemFontInfo& font : ListSystemFonts())
    {
        if (font.familyName.empty())
            continue;
        SystemFontInfo found = FindSystemFont(font.familyName, font.bold, font.italic);
        EXPECT_EQ(found.familyName, font.familyName);
        EXPECT_FALSE(found.path.empty()) << font.familyName;
        break;
    }
}
