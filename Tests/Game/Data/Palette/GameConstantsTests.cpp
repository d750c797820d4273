// The game constants: animator ids as the engine hashes parameter names, the shared time texts,
// and the edition's profile values taken from the region settings.
#include "Game/Config/RegionSettings.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/GameProfile.h"
#include "Platform/Managed/ClassInfo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Game;

// Settings that answer "S1".."S13" and 77 (the real answers call into the engine).
class ProfileTestSettings final : public RegionSettings
{
    ZORVO_CLASS(ProfileTestSettings, RegionSettings)
#define PROFILE_TEST_TEXT(n)                                                                     \
    System::Ref<System::String> S##n() override { return System::String::New("S" #n); }
    PROFILE_TEST_TEXT(1) PROFILE_TEST_TEXT(2) PROFILE_TEST_TEXT(3) PROFILE_TEST_TEXT(4) PROFILE_TEST_TEXT(5)
    PROFILE_TEST_TEXT(6) PROFILE_TEST_TEXT(7) PROFILE_TEST_TEXT(8) PROFILE_TEST_TEXT(9) PROFILE_TEST_TEXT(10)
    PROFILE_TEST_TEXT(11) PROFILE_TEST_TEXT(13)
#undef PROFILE_TEST_TEXT
    int32_t S12() override { return 77; }
};
ZORVO_DEFINE_CLASS_IN(ProfileTestSettings, "Tests.dll", "", "ProfileTestSettings") {}

namespace
{
std::string ProfileUtf8(const System::Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : std::string("<null>"); }

TEST(GameConstants, AnimatorIdsAreTheCrc32OfTheirNames)
{
    static_assert(GameConstants::AnimatorParamId("") == 0);
    // The standard check value of CRC-32: "123456789" -> 0xCBF43926.
    static_assert(GameConstants::AnimatorParamId("123456789") == static_cast<int32_t>(0xCBF43926u));
    const std::set<int32_t> ids = {GameConstants::kAnimFlag,     GameConstants::kAnimFloatA,   GameConstants::kAnimFloatB,
                                   GameConstants::kAnimTriggerA, GameConstants::kAnimTriggerB, GameConstants::kAnimTriggerC,
                                   GameConstants::kAnimTriggerD, GameConstants::kAnimVariant,  GameConstants::kAnimToggle,
                                   GameConstants::kAnimSpareA,   GameConstants::kAnimSpareB};
    EXPECT_EQ(ids.size(), 11u);
    EXPECT_EQ(GameConstants::kAnimParamMode, GameConstants::kAnimToggle);
    EXPECT_EQ(std::u16string_view(GameConstants::kMinutesFormat), std::u16string_view(GameConstants::kMinutesFormatB));
    EXPECT_EQ(GameConstants::MainScreenSpacing(2048.0f), 80.0f);
}

TEST(GameConstants, ProfileTakesTheRegionSettingsInItsOrder)
{
    BuildConfig::ResetForTests();
    EXPECT_EQ(ProfileUtf8(GameProfile::From(nullptr).StoreAddress()), ""); // no settings: empty values
    EXPECT_EQ(GameProfile::From(nullptr).Number(2), 0);

    BuildConfig::Configure(2, 1, {}, 9); // iOS: platform code 2
    const System::Ref<ProfileTestSettings> settings = System::New<ProfileTestSettings>();
    const GameProfile profile = GameProfile::From(settings.Get());
    const char* expected[10] = {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S13", "S9", "S10"};
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(ProfileUtf8(profile.Text(n)), expected[n - 1]) << "text " << n;
    EXPECT_EQ(ProfileUtf8(profile.StoreAddress()), "S13");
    EXPECT_EQ(ProfileUtf8(profile.Language()), "S2");
    EXPECT_EQ(profile.Number(1), 2);
    EXPECT_EQ(profile.EditionNumber(), 77);
    EXPECT_EQ(ProfileUtf8(profile.Text(0)), "");
    EXPECT_EQ(ProfileUtf8(profile.Text(11)), "");
    BuildConfig::ResetForTests();
}
} // namespace
