#include "Classes/Engine/DeviceSettings.h"
#include "Classes/GameCenter/GameCenterGlue.h"
#include "Classes/GameCenter/GameCenterPlatform.h"
#include "Classes/Services/GameCenterCallbackQueue.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/iOS/Device.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Classes/GameCenter/FakeGameKit.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ZorvoEngine::SocialPlatforms;
using System::Array;
using System::Ref;
using System::String;
using GC = GameCenterPlatform;

namespace
{
Ref<String> S(const char* s) { return String::New(s); }
std::string U(const Ref<String>& s) { return s.Get() ? s->ToUtf8() : std::string("<null>"); }

// Textures stand for their size: width * 1000 + height.
Ref<System::Object> FakeTexture(int32_t w, int32_t h, int32_t format, bool, bool, const uint8_t*, size_t)
{
    EXPECT_EQ(format, 5);
    return System::Box(int32_t(w * 1000 + h));
}
int32_t SizeOf(const Ref<System::Object>& texture) { return texture.Get() ? System::Unbox<int32_t>(texture) : -1; }

void DrainAll()
{
    while (GameCenterCallbackQueueSize() > 0)
        DrainGameCenterCallbackQueue();
}

class GameCenter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DrainAll();
        gamekit::ResetGameKitForTests();
        ResetGameCenterGlueForTests();
        GC::ResetStaticsForTests();
        SetSystemVersion(10, 3);
        SetSocialTextureFactory(&FakeTexture);
    }
    void TearDown() override
    {
        DrainAll();
        gamekit::ResetGameKitForTests();
        ResetGameCenterGlueForTests();
        GC::ResetStaticsForTests();
    }
    void SetSystemVersion(int major, int minor)
    {
        ios::DeviceProfile profile = ios::GetDeviceProfile();
        profile.systemMajor = major;
        profile.systemMinor = minor;
        ios::SetDeviceProfile(profile);
        ResetDeviceSettingsCache();
    }
    void UseKit() { gamekit::InstallProvider(&kit); }
    void SignIn()
    {
        UseKit();
        kit.player.authenticated = true;
        GC::GetLocalUser();
    }

    FakeGameKit kit;
};
} // namespace

TEST_F(GameCenter, WithoutGameCenterAuthenticationFailsAtOnceAndGuardedCallsFail)
{
    std::vector<bool> results;
    GC::Authenticate(nullptr, BoolCallback::New([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(results, std::vector<bool>{false});
    Ref<LocalUser> user = GC::GetLocalUser();
    EXPECT_FALSE(user->get_authenticated());
    EXPECT_EQ(U(user->get_userName()), "");
    EXPECT_EQ(SizeOf(user->get_image()), 76076); // the placeholder photo

    LogCapture log;
    GC::ReportScore(10, S("board"), BoolCallback::New([&](bool ok) { results.push_back(ok); }));
    GC::ReportProgress(S("a"), 50, BoolCallback::New([&](bool ok) { results.push_back(ok); }));
    int emptyArrays = 0;
    GC::LoadAchievements(ArrayCallback<Achievement>::New([&](Ref<Array<Ref<Achievement>>> a) { emptyArrays += a->m_Length == 0; }));
    GC::LoadScores(S("board"), ArrayCallback<Score>::New([&](Ref<Array<Ref<Score>>> a) { emptyArrays += a->m_Length == 0; }));
    GC::LoadUsers(Array<Ref<String>>::New(0), ArrayCallback<UserProfile>::New([&](Ref<Array<Ref<UserProfile>>> a) { emptyArrays += a->m_Length == 0; }));
    GC::LoadScores(GC::CreateLeaderboard(), BoolCallback::New([&](bool ok) { results.push_back(ok); }));
    EXPECT_FALSE(GC::IsLeaderboardLoading(GC::CreateLeaderboard()));
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(emptyArrays, 3);
    EXPECT_EQ(log.Entries().size(), 7u);

    // A null callback is still called.
    EXPECT_THROW(GC::ReportScore(1, S("board"), nullptr), System::ManagedException);
    EXPECT_EQ(GameCenterCallbackQueueSize(), 0u);
}

TEST_F(GameCenter, AlreadyAuthenticatedAnswersAtOnceWithoutPhotoRequest)
{
    UseKit();
    kit.player.authenticated = true;
    std::vector<bool> results;
    GC::Authenticate(nullptr, BoolCallback::New([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(kit.player.photoRequests.empty());
    Ref<LocalUser> user = GC::GetLocalUser();
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(U(user->get_userName()), "Ada");
    EXPECT_EQ(U(user->get_id()), "G:100");
}

TEST_F(GameCenter, AuthenticationHandlerPresentsQueuesFailureOrSuccessAfterThePhoto)
{
    UseKit();
    std::vector<bool> results;
    auto callback = BoolCallback::New([&](bool ok) { results.push_back(ok); });
    GC::Authenticate(nullptr, callback);
    GC::Authenticate(nullptr, callback);
    EXPECT_EQ(kit.player.handlerInstalls, 2);
    EXPECT_TRUE(results.empty());

    gamekit::ViewController login;
    kit.player.handler(&login, nullptr);
    ASSERT_EQ(kit.presented.size(), 1u);
    EXPECT_EQ(kit.presented[0], &login);
    EXPECT_EQ(GameCenterCallbackQueueSize(), 0u);

    gamekit::Error cancelled{"cancelled"};
    kit.player.handler(nullptr, &cancelled);
    DrainGameCenterCallbackQueue();
    EXPECT_EQ(results, std::vector<bool>{false});

    kit.player.authenticated = true;
    kit.player.handler(nullptr, nullptr);
    ASSERT_EQ(kit.player.photoRequests.size(), 1u);
    EXPECT_EQ(GameCenterCallbackQueueSize(), 0u);
    gamekit::Image photo{64, 48, {}};
    kit.player.photoRequests[0](&photo, nullptr);
    DrainGameCenterCallbackQueue();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(SizeOf(GC::GetLocalUser()->get_image()), 64048);
}

TEST_F(GameCenter, OlderAuthenticationFormAndCallbackWithoutSlot)
{
    UseKit();
    kit.player.handlerForm = false;
    GC::Authenticate(nullptr, nullptr);
    EXPECT_EQ(kit.player.handlerInstalls, 0);
    ASSERT_TRUE(kit.player.handler);
    kit.player.handler(nullptr, nullptr); // not authenticated
    // No stored callback: the local user is not even made.
    DrainGameCenterCallbackQueue();
    EXPECT_FALSE(GC::GetStatics().localUser.Get());
}

TEST_F(GameCenter, FriendsOfAnUnauthenticatedPlayerFailAtOnce)
{
    UseKit();
    std::vector<bool> results;
    auto callback = BoolCallback::New([&](bool ok) { results.push_back(ok); });
    {
        // No local user yet: the trigger raises inside the invocation, which logs it.
        LogCapture log;
        GC::LoadFriends(nullptr, callback);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(results.empty());
    }
    GC::GetLocalUser();
    GC::LoadFriends(nullptr, callback);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(kit.player.friendRequests.empty());
}

TEST_F(GameCenter, FriendsLoadFillsProfilesAndPhotosThenSucceeds)
{
    SignIn();
    std::vector<bool> results;
    GC::LoadFriends(nullptr, BoolCallback::New([&](bool ok) { results.push_back(ok); }));
    ASSERT_EQ(kit.player.friendRequests.size(), 1u);
    std::vector<std::string> ids{"G:1", "G:2"};
    kit.player.friendRequests[0](&ids, nullptr);
    ASSERT_EQ(kit.playersRequests.size(), 1u);
    EXPECT_EQ(kit.playersRequests[0].ids, ids);
    std::vector<gamekit::Player> players{{"One", "G:1", true}, {std::nullopt, "G:2", false}};
    kit.playersRequests[0].completion(&players, nullptr);
    ASSERT_EQ(kit.playerPhotoRequests.size(), 2u);
    gamekit::Image photo{10, 20, {}};
    gamekit::Error error{"no photo"};
    kit.playerPhotoRequests[1](nullptr, &error);
    EXPECT_EQ(GameCenterCallbackQueueSize(), 0u);
    kit.playerPhotoRequests[0](&photo, nullptr);
    EXPECT_EQ(GameCenterCallbackQueueSize(), 1u);
    DrainGameCenterCallbackQueue();
    EXPECT_EQ(results, std::vector<bool>{true});
    auto friends = GC::GetLocalUser()->get_friends();
    ASSERT_EQ(friends->m_Length, 2);
    EXPECT_EQ(U((*friends)[0]->get_userName()), "One");
    EXPECT_TRUE((*friends)[0]->get_isFriend());
    EXPECT_EQ(SizeOf((*friends)[0]->get_image()), 10020);
    EXPECT_EQ(U((*friends)[1]->get_userName()), "<null>");
    EXPECT_EQ(SizeOf((*friends)[1]->get_image()), 76076);
}

TEST_F(GameCenter, UsersOnAnOldSystemGetPlaceholdersWithoutPhotoRequests)
{
    SetSystemVersion(4, 3);
    SignIn();
    Ref<Array<Ref<UserProfile>>> got;
    GC::LoadUsers(Array<Ref<String>>::From({S("G:7")}),
                  ArrayCallback<UserProfile>::New([&](Ref<Array<Ref<UserProfile>>> a) { got = a; }));
    ASSERT_EQ(kit.playersRequests.size(), 1u);
    std::vector<gamekit::Player> players{{"Seven", "G:7", false}};
    kit.playersRequests[0].completion(&players, nullptr);
    EXPECT_TRUE(kit.playerPhotoRequests.empty());
    DrainGameCenterCallbackQueue();
    ASSERT_TRUE(got.Get());
    ASSERT_EQ(got->m_Length, 1);
    EXPECT_EQ(SizeOf((*got)[0]->get_image()), 76076);

    // An empty lookup hands back the previous users at once.
    Ref<Array<Ref<UserProfile>>> again;
    GC::LoadUsers(Array<Ref<String>>::New(0),
                  ArrayCallback<UserProfile>::New([&](Ref<Array<Ref<UserProfile>>> a) { again = a; }));
    EXPECT_EQ(kit.playersRequests.size(), 1u);
    DrainGameCenterCallbackQueue();
    EXPECT_EQ(again.Get(), got.Get());
}

TEST_F(GameCenter, SameSizeClearKeepsOldEntriesUntilOverwritten)
{
    GC::ClearFriends(2);
    GC::SetFriends(GcUserProfileData{S("a"), S("1"), 1, nullptr}, 0);
    GC::SetFriends(GcUserProfileData{S("b"), S("2"), 1, nullptr}, 1);
    GC::ClearFriends(2);
    EXPECT_EQ(U((*GC::GetStatics().friends)[1]->get_id()), "2");
    GC::ClearFriends(1);
    EXPECT_FALSE((*GC::GetStatics().friends)[0].Get());
    LogCapture log;
    GC::SetFriendImage(nullptr, 1);
    GC::SetAchievementDescriptionImage(nullptr, 0);
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST_F(GameCenter, AchievementDescriptions)
{
    SignIn();
    std::vector<int> lengths;
    Ref<Array<Ref<AchievementDescription>>> last;
    auto callback = ArrayCallback<AchievementDescription>::New([&](Ref<Array<Ref<AchievementDescription>>> a) {
        lengths.push_back(a->m_Length);
        last = a;
    });
    GC::LoadAchievementDescriptions(callback);
    std::vector<gamekit::AchievementDescription> none;
    kit.descriptionRequests[0](&none, nullptr);
    EXPECT_EQ(GameCenterCallbackQueueSize(), 1u);
    {
        LogCapture log;
        DrainGameCenterCallbackQueue();
        EXPECT_EQ(log.Entries().size(), 1u); // the empty list is logged
    }
    EXPECT_EQ(lengths, std::vector<int>{0});

    GC::LoadAchievementDescriptions(callback);
    std::vector<gamekit::AchievementDescription> two{{"a", "A", "got a", "get a", false, 10}, {"b", "B", "got b", "get b", true, 20}};
    kit.descriptionRequests[1](&two, nullptr);
    ASSERT_EQ(kit.descriptionImageRequests.size(), 2u);
    gamekit::Image image{8, 8, {}};
    kit.descriptionImageRequests[0](&image, nullptr);
    gamekit::Error error{"no image"};
    kit.descriptionImageRequests[1](nullptr, &error);
    DrainGameCenterCallbackQueue();
    ASSERT_EQ(lengths, (std::vector<int>{0, 2}));
    EXPECT_EQ(SizeOf((*last)[0]->get_image()), 8008);
    EXPECT_FALSE((*last)[1]->get_image().Get());
    EXPECT_TRUE((*last)[1]->get_hidden());
    EXPECT_EQ((*last)[1]->get_points(), 20);

    LogCapture log;
    GC::LoadAchievementDescriptions(callback);
    kit.descriptionRequests[2](nullptr, &error);
    EXPECT_TRUE(log.ConsoleText().find("Failed to load achievement descriptions no image\n") != std::string::npos);
    DrainAll();
    EXPECT_EQ(lengths.back(), 0);
}

TEST_F(GameCenter, ProgressAtOrBelowTheCacheIsSkippedTwice)
{
    SignIn();
    int achievementCalls = 0;
    GC::LoadAchievements(ArrayCallback<Achievement>::New([&](Ref<Array<Ref<Achievement>>> a) {
        ++achievementCalls;
        ASSERT_EQ(a->m_Length, 1);
        EXPECT_TRUE((*a)[0]->get_completed());
        EXPECT_EQ((*a)[0]->get_lastReportedDate(), DateFromRecordSeconds(1000));
    }));
    auto done = std::make_shared<gamekit::Achievement>(gamekit::Achievement{"done", 100.0, true, false, 1000.5, false});
    std::vector<std::shared_ptr<gamekit::Achievement>> list{done};
    kit.achievementRequests[0](&list, nullptr);
    EXPECT_EQ(achievementCalls, 1);

    std::vector<bool> results;
    GC::ReportProgress(S("done"), 100, BoolCallback::New([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(GameCenterCallbackQueueSize(), 1u);
    ASSERT_EQ(kit.achievementRequests.size(), 2u);
    kit.achievementRequests[1](&list, nullptr);
    DrainAll();
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_TRUE(kit.reports.empty());
}

TEST_F(GameCenter, ProgressForAnUnknownAchievementIsCreatedCachedAndReported)
{
    SignIn();
    GC::ShowDefaultAchievementBanner(true);
    std::vector<bool> results;
    auto callback = BoolCallback::New([&](bool ok) { results.push_back(ok); });
    LogCapture log;
    GC::ReportProgress(S("new"), 40, callback);
    std::vector<std::shared_ptr<gamekit::Achievement>> empty;
    kit.achievementRequests[0](&empty, nullptr);
    EXPECT_TRUE(log.ConsoleText().find("Looking for new, cache count is 0\n") != std::string::npos);
    ASSERT_EQ(kit.reports.size(), 1u);
    EXPECT_EQ(kit.reports[0].first->percentComplete, 40.0);
    EXPECT_TRUE(kit.reports[0].first->showsCompletionBanner);
    kit.reports[0].second(nullptr);
    DrainAll();
    EXPECT_EQ(results, std::vector<bool>{true});

    // The cache answers the same progress again as a skip, once at once and once after the reload.
    GC::ReportProgress(S("new"), 40, callback);
    gamekit::Error offline{"offline"};
    kit.achievementRequests[1](nullptr, &offline); // a failed reload adds nothing
    DrainAll();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(kit.reports.size(), 1u);
}

TEST_F(GameCenter, ScoresReportAndLookupByIdentifier)
{
    SignIn();
    std::vector<bool> reported;
    GC::ReportScore(-5000000000LL, S("board"), BoolCallback::New([&](bool ok) { reported.push_back(ok); }));
    ASSERT_EQ(kit.scoreReports.size(), 1u);
    EXPECT_EQ(kit.scoreReports[0], (std::pair<std::string, int64_t>{"board", -5000000000LL}));
    gamekit::Error error{"offline"};
    kit.scoreCompletions[0](&error);
    DrainAll();
    EXPECT_EQ(reported, std::vector<bool>{false});

    Ref<Array<Ref<Score>>> got;
    GC::LoadScores(S("board"), ArrayCallback<Score>::New([&](Ref<Array<Ref<Score>>> a) { got = a; }));
    ASSERT_EQ(kit.leaderboardRequests.size(), 1u);
    FakeLeaderboardRequest* request = kit.leaderboardRequests[0];
    EXPECT_EQ(request->category, "board");
    EXPECT_EQ(request->timeScope, 2);
    EXPECT_EQ(request->range.location, 1);
    EXPECT_EQ(request->range.length, 1);
    std::vector<gamekit::Score> scores{{"board", -5000000000LL, 86400, "-5,000,000,000", "G:1", 1}};
    request->completion(&scores, nullptr);
    ASSERT_TRUE(got.Get());
    ASSERT_EQ(got->m_Length, 1);
    EXPECT_EQ((*got)[0]->get_value(), -5000000000LL);
    EXPECT_EQ((*got)[0]->get_date(), System::DateTime::New(1970, 1, 2));
    EXPECT_EQ(GameCenterCallbackQueueSize(), 0u);
}

TEST_F(GameCenter, LeaderboardQueriesPassRangeOrFilter)
{
    SignIn();
    std::vector<bool> results;
    auto callback = BoolCallback::New([&](bool ok) { results.push_back(ok); });
    Ref<Leaderboard> board = GC::CreateLeaderboard();
    board->set_id(S("weekly"));
    board->set_range(Range(5, 20));
    board->set_userScope(PlayerScope::FriendsOnly);
    board->set_timeScope(TimeScope::Week);
    EXPECT_FALSE(GC::IsLeaderboardLoading(board));
    GC::LoadScores(board, callback);
    FakeLeaderboardRequest* r = kit.leaderboardRequests.at(0);
    EXPECT_EQ(r->category, "weekly");
    EXPECT_EQ(r->range.location, 5);
    EXPECT_EQ(r->range.length, 20);
    EXPECT_EQ(r->playerScope, 1);
    EXPECT_EQ(r->timeScope, 1);
    EXPECT_TRUE(r->playerIDs.empty());
    EXPECT_TRUE(GC::IsLeaderboardLoading(board));
    r->loading = false;
    EXPECT_FALSE(GC::IsLeaderboardLoading(board));

    r->local = gamekit::Score{"weekly", 7, 0, "7", "G:100", 3};
    r->max = 99;
    r->titleText = "Weekly";
    std::vector<gamekit::Score> scores{{"weekly", 9, 0, "9", "G:1", 1}, {"weekly", 8, 0, "8", "G:2", 2}};
    r->completion(&scores, nullptr);
    EXPECT_EQ(board->get_scores()->m_Length, 2);
    EXPECT_EQ(board->get_localUserScore()->get_rank(), 3);
    EXPECT_EQ(board->get_maxRange(), 99u);
    EXPECT_EQ(U(board->get_title()), "Weekly");
    DrainAll();
    EXPECT_EQ(results, std::vector<bool>{true});

    Ref<Leaderboard> filtered = GC::CreateLeaderboard();
    filtered->set_range(Range(5, 20));
    filtered->set_userScope(PlayerScope::FriendsOnly);
    filtered->SetUserFilter(Array<Ref<String>>::From({S("G:1"), S("G:2")}));
    GC::LoadScores(filtered, callback);
    FakeLeaderboardRequest* f = kit.leaderboardRequests.at(1);
    EXPECT_EQ(f->playerIDs, (std::vector<std::string>{"G:1", "G:2"}));
    EXPECT_EQ(f->range.location, 1);
    EXPECT_EQ(f->range.length, 10);
    EXPECT_EQ(f->playerScope, 0);
    EXPECT_EQ(f->timeScope, 2);
    gamekit::Error error{"offline"};
    f->completion(nullptr, &error);
    DrainAll();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));

    // Only a Leaderboard is accepted.
    EXPECT_THROW(GC::LoadScores(Ref<System::Object>(S("not a board")), callback), System::ManagedException);
}

TEST_F(GameCenter, DisposeReleasesTheRequestOnce)
{
    SignIn();
    bool destroyed = false;
    Ref<GcLeaderboard> request = System::New<GcLeaderboard>(GC::CreateLeaderboard());
    request->Internal_LoadScores(S("x"), 1, 10, 0, 2);
    kit.leaderboardRequests.at(0)->destroyed = &destroyed;
    EXPECT_TRUE(request->m_InternalLeaderboard);
    request->Dispose();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(request->m_InternalLeaderboard);
    request->Dispose();
    EXPECT_FALSE(request->Loading());
}

TEST_F(GameCenter, ScreensAndReset)
{
    SignIn();
    GC::ShowLeaderboardUI();
    ASSERT_EQ(kit.presented.size(), 1u);
    auto* plain = static_cast<gamekit::LeaderboardViewController*>(kit.presented[0]);
    EXPECT_FALSE(plain->category);
    EXPECT_FALSE(plain->timeScope); // the screen's own default
    plain->didFinish();
    EXPECT_EQ(kit.dismissals, 1);

    GC::ShowLeaderboardUI(S("weekly"), TimeScope::Today);
    auto* specific = static_cast<gamekit::LeaderboardViewController*>(kit.presented.at(1));
    EXPECT_EQ(specific->category, std::optional<std::string>("weekly"));
    EXPECT_EQ(specific->timeScope, std::optional<int32_t>(0));

    GC::ShowAchievementsUI();
    ASSERT_EQ(kit.presented.size(), 3u);
    kit.presented[2]->didFinish();
    EXPECT_EQ(kit.dismissals, 2);

    std::vector<bool> results;
    GC::ResetAllAchievements(BoolCallback::New([&](bool ok) { results.push_back(ok); }));
    kit.resets.at(0)(nullptr);
    DrainAll();
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(GameCenter, ResultsFromAnotherThreadReachTheScript)
{
    SignIn();
    Ref<Array<Ref<Score>>> got;
    GC::LoadScores(S("board"), ArrayCallback<Score>::New([&](Ref<Array<Ref<Score>>> a) { got = a; }));
    std::vector<gamekit::Score> scores{{"board", 3, 0, "3", "G:1", 1}};
    std::thread handler([&] { kit.leaderboardRequests.at(0)->completion(&scores, nullptr); });
    handler.join();
    ASSERT_TRUE(got.Get());
    EXPECT_EQ((*got)[0]->get_value(), 3);
}

TEST_F(GameCenter, QueuedResultsReachScriptsOnePerPass)
{
    SignIn();
    std::vector<bool> results;
    GC::ReportScore(1, S("b"), BoolCallback::New([&](bool ok) { results.push_back(ok); }));
    gamekit::Error error{"offline"};
    for (int i = 0; i < 5; ++i)
        kit.scoreCompletions.at(0)(i % 2 ? &error : nullptr);
    for (size_t pass = 1; pass <= 5; ++pass)
    {
        DrainGameCenterCallbackQueue();
        EXPECT_EQ(results.size(), pass);
    }
    EXPECT_EQ(results, (std::vector<bool>{true, false, true, false, true}));
}

// The engine's list of the names the shell registers stays true to what the glue registers.
TEST(GameCenterInternalCalls, EveryNameTheEngineExpectsFromTheShellResolves)
{
    for (const char* name : ZorvoEngine::ShellInternalCallNames())
        EXPECT_NE(System::ResolveInternalCall(name), nullptr) << name;
    for (const ZorvoEngine::InternalCallGap& gap : ZorvoEngine::InternalCallGaps())
    {
        if (std::string(gap.className).find(".GameCenter.") != std::string::npos)
        {
            EXPECT_EQ(gap.byShell, gap.expected) << gap.className;
        }
    }
}
