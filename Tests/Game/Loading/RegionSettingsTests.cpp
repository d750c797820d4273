// The edition's region settings: answers by build kind, platform, channel flag and editor; region
// 3 and unknown regions; the downloaded text of release HK builds and its failure cases.
#include "Game/Config/RegionSettings.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Game;
using System::Ref;

namespace
{
std::string RegionText(const Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : std::string("<null>"); }

class RegionSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildConfig::ResetForTests();
        LoadingTest::TheSource().Clear();
        AssetSource::Install(&LoadingTest::TheSource());
    }
    void TearDown() override
    {
        AssetSource::Install(nullptr);
        BuildConfig::ResetForTests();
    }
    // Runs the wait for the remote settings to its end; answers how it ended.
    EndState Fetch() { return Run(BuildConfig::WaitRemoteSettings()); }
    EndState Run(const Ref<System::IEnumerator>& routine)
    {
        EndState state = EndState::Stopped;
        bool done = false;
        CoroutineMgr::Start(routine, [&](CoroutineEx&, EndState s) {
            state = s;
            done = true;
        });
        for (int i = 0; i < 20 && !done; ++i)
            BehaviourTest::Frame();
        return state;
    }
};

TEST_F(RegionSettingsTest, AnswersFollowTheBuildKindPlatformAndChannel)
{
    // A debug build answers D for S6 and S7 in every region.
    for (int32_t region : {1, 2, 4, 5})
    {
        BuildConfig::Configure(region, 1, {}, 9);
        Ref<RegionSettings> s = BuildConfig::PeekCurrent();
        ASSERT_NE(s.Get(), nullptr);
        EXPECT_EQ(RegionText(s->S6()), "http://127.0.0.1:8080/res/") << region;
        EXPECT_EQ(RegionText(s->S7()), "http://127.0.0.1:8080/res/") << region;
        EXPECT_EQ(RegionText(s->S5()), "https://cdn.zorvo-games.invalid/common/");
    }
    BuildConfig::Configure(4, 2, {}, 13);
    EXPECT_EQ(RegionText(BuildConfig::PeekCurrent()->S6()), "https://qa-cn.zorvo-games.invalid/res/");
    EXPECT_EQ(RegionText(BuildConfig::PeekCurrent()->S4()), "googleplay-hk");
    BuildConfig::Configure(4, 3, {8, ChannelFlags::kPlatform}, 13);
    EXPECT_EQ(BuildConfig::Flags(), 24);
    EXPECT_EQ(RegionText(BuildConfig::PeekCurrent()->S4()), "googleplay");
    EXPECT_EQ(RegionText(BuildConfig::PeekCurrent()->S7()), "https://cdn.zorvo-games.invalid/patch/");
    EXPECT_EQ(BuildConfig::PeekCurrent()->S12(), 1);
    BuildConfig::Configure(2, 3, {}, 9);
    EXPECT_EQ(BuildConfig::PeekCurrent()->S12(), 13);
    EXPECT_EQ(RegionText(BuildConfig::PeekCurrent()->S13()), "https://apps.zorvo-games.invalid/hk/ios");
    EXPECT_EQ(RegionSettings::PlatformCode(), 2);
    EXPECT_EQ(RegionText(BuildConfig::PeekCurrent()->Summary()),
              "13|2|https://hk-ios.zorvo-games.invalid/servers|1|zh-HK");

    // An unsupported platform logs an error and answers the first text.
    LogCapture log;
    BuildConfig::Configure(5, 3, {}, 7);
    EXPECT_EQ(RegionText(BuildConfig::PeekCurrent()->S1()), "https://cn.zorvo-games.invalid/servers");
    EXPECT_TRUE(log.ContainsSubstring("Region settings TH: unsupported platform"));
}

TEST_F(RegionSettingsTest, RegionThreeAndUnknownRegionsKeepTheCurrentSettings)
{
    BuildConfig::Configure(3, 3, {}, 9);
    EXPECT_EQ(BuildConfig::PeekCurrent().Get(), nullptr);
    BuildConfig::Configure(1, 3, {}, 9);
    Ref<RegionSettings> tw = BuildConfig::PeekCurrent();
    EXPECT_NE(System::As<RegionSettingsTW>(tw).Get(), nullptr);
    BuildConfig::Configure(3, 3, {}, 9);
    EXPECT_EQ(BuildConfig::PeekCurrent().Get(), tw.Get());
    BuildConfig::Configure(9, 3, {}, 9);
    EXPECT_EQ(BuildConfig::PeekCurrent().Get(), tw.Get());
    // The settings object of a region is made once and kept.
    BuildConfig::Configure(1, 1, {}, 5);
    EXPECT_EQ(BuildConfig::PeekCurrent().Get(), tw.Get());
    EXPECT_FALSE(BuildConfig::IsInitialised());
}

TEST_F(RegionSettingsTest, ReleaseHongKongDownloadsItsText)
{
    // Without an address nothing is asked: the fallback text stands.
    BuildConfig::Configure(2, 3, {}, 9);
    LoadingTest::TheSource().requested.clear();
    EXPECT_EQ(Fetch(), EndState::Finished);
    EXPECT_TRUE(LoadingTest::TheSource().requested.empty());
    EXPECT_EQ(RegionText(BuildConfig::PeekCurrent()->S6()), RemoteRegionSettingsHK::kFallbackText);

    const std::string url = "http://127.0.0.1/region.json";
    struct Case
    {
        const char* body;
        const char* error;
        const char* expected;
        EndState end;
    };
    const Case cases[] = {
        {R"([{"value":"https://hk.example.invalid/from-server"},{"value":"second"}])", "",
         "https://hk.example.invalid/from-server", EndState::Finished},
        {R"([{"other":1}])", "", "<null>", EndState::Finished},
        {"", "Cannot resolve host", RemoteRegionSettingsHK::kFallbackText, EndState::Finished},
        {"[]", "", "<null>", EndState::Failed},
        {"not json", "", "<null>", EndState::Failed},
    };
    for (const Case& c : cases)
    {
        BuildConfig::ResetForTests();
        BuildConfig::Configure(2, 3, {}, 9);
        RemoteRegionSettingsHK::SetRemoteAddress(url);
        LoadingTest::TheSource().served[url] = LoadingTest::Body(c.body, c.error);
        LogCapture log;
        Ref<RemoteRegionSettingsHK> hk = System::As<RemoteRegionSettingsHK>(BuildConfig::PeekCurrent());
        EXPECT_EQ(Run(hk->CreateFetchRoutine()), c.end) << c.body;
        EXPECT_EQ(RegionText(hk->S6()), c.expected) << c.body;
        // The wait itself always ends normally: the login goes on.
        EXPECT_EQ(Fetch(), EndState::Finished) << c.body;
    }
    // Other build kinds fetch nothing and answer their fixed texts.
    BuildConfig::ResetForTests();
    LoadingTest::TheSource().requested.clear();
    BuildConfig::Configure(2, 2, {}, 9);
    EXPECT_EQ(Fetch(), EndState::Finished);
    EXPECT_TRUE(LoadingTest::TheSource().requested.empty());
    EXPECT_EQ(RegionText(BuildConfig::PeekCurrent()->S6()), "https://qa.zorvo-games.invalid/res/");
    // Other regions do not wait.
    BuildConfig::Configure(1, 3, {}, 9);
    EXPECT_EQ(Fetch(), EndState::Finished);
    EXPECT_TRUE(LoadingTest::TheSource().requested.empty());
}

TEST_F(RegionSettingsTest, InitAppliesTheBuildSymbols)
{
    Ref<RegionSettings> current = BuildConfig::Current();
    EXPECT_TRUE(BuildConfig::IsInitialised());
#if defined(ZORVO_SYMBOL_HK) && defined(ZORVO_SYMBOL_Release) && defined(ZORVO_SYMBOL_ZORVO_IOS)
    EXPECT_EQ(BuildConfig::Region(), 2);
    EXPECT_EQ(BuildConfig::Kind(), 3);
    EXPECT_EQ(BuildConfig::Platform(), 9);
    EXPECT_NE(System::As<RemoteRegionSettingsHK>(current).Get(), nullptr);
#else
    GTEST_SKIP() << "not the shipped symbol set";
#endif
}
} // namespace
