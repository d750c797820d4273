#include "Classes/GameCenter/SocialPlatforms.h"

#include "Platform/Managed/Runtime.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine::SocialPlatforms;
using System::Ref;
using System::String;

namespace
{
Ref<String> Text(const char* s) { return String::New(s); }
std::string Utf8Of(const Ref<String>& s) { return s.Get() ? s->ToUtf8() : std::string("<null>"); }
} // namespace

TEST(SocialPlatforms, ProfileFriendFlagCountsOnlyOne)
{
    const struct { int32_t flag; bool isFriend; } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases)
    {
        GcUserProfileData d{Text("name"), Text("G:1"), c.flag, nullptr};
        Ref<UserProfile> p = d.ToUserProfile();
        EXPECT_EQ(p->get_isFriend(), c.isFriend) << c.flag;
        EXPECT_EQ(Utf8Of(p->get_userName()), "name");
        EXPECT_EQ(Utf8Of(p->get_id()), "G:1");
        EXPECT_EQ(p->get_state(), ProfileState::Offline);
    }
}

TEST(SocialPlatforms, RecordDatesCountFromTheEpoch)
{
    const System::DateTime epoch = System::DateTime::New(1970, 1, 1);
    EXPECT_EQ(DateFromRecordSeconds(0), epoch);
    EXPECT_EQ(DateFromRecordSeconds(-86400), System::DateTime::New(1969, 12, 31));
    EXPECT_EQ(DateFromRecordSeconds(2147483647), epoch.AddSeconds(2147483647.0));

    GcAchievementData a{Text("ach"), 42.5, 1, 0, 60};
    Ref<Achievement> ach = a.ToAchievement();
    EXPECT_EQ(Utf8Of(ach->get_id()), "ach");
    EXPECT_EQ(ach->get_percentCompleted(), 42.5);
    EXPECT_TRUE(ach->get_completed());
    EXPECT_FALSE(ach->get_hidden());
    EXPECT_EQ(ach->get_lastReportedDate(), System::DateTime::New(1970, 1, 1, 0, 1, 0));
}

TEST(SocialPlatforms, ScoreValueSurvivesTheSplit)
{
    const int64_t values[] = {0, 1, -1, 2147483648LL, -2147483648LL, 4294967295LL, INT64_MAX, INT64_MIN, 123456789012345LL};
    for (int64_t v : values)
    {
        GcScoreData d{Text("board"), 0, 0, 0, Text("1,000"), Text("G:2"), 7};
        d.SetValue(v);
        EXPECT_EQ(d.ToScore()->get_value(), v) << v;
    }
    GcScoreData top{Text("board"), 0x80000000u, 0, 10, Text("f"), Text("p"), 3};
    EXPECT_EQ(top.ToScore()->get_value(), 2147483648LL);
    GcScoreData minusOne{Text("board"), 0xFFFFFFFFu, -1, 10, Text("f"), Text("p"), 3};
    Ref<Score> s = minusOne.ToScore();
    EXPECT_EQ(s->get_value(), -1);
    EXPECT_EQ(Utf8Of(s->get_leaderboardID()), "board");
    EXPECT_EQ(Utf8Of(s->get_userID()), "p");
    EXPECT_EQ(Utf8Of(s->get_formattedValue()), "f");
    EXPECT_EQ(s->get_rank(), 3);
    EXPECT_EQ(s->get_date(), DateFromRecordSeconds(10));
}

TEST(SocialPlatforms, Defaults)
{
    Ref<Leaderboard> board = System::New<Leaderboard>();
    EXPECT_EQ(board->get_range().from, 1);
    EXPECT_EQ(board->get_range().count, 10);
    EXPECT_EQ(board->get_userScope(), PlayerScope::Global);
    EXPECT_EQ(board->get_timeScope(), TimeScope::AllTime);
    EXPECT_FALSE(board->get_loading());
    EXPECT_EQ(board->get_maxRange(), 0u);
    EXPECT_EQ(board->get_scores()->m_Length, 0);
    EXPECT_EQ(board->GetUserFilter()->m_Length, 0);
    EXPECT_EQ(Utf8Of(board->get_id()), kDefaultLeaderboardID);
    ASSERT_TRUE(board->get_localUserScore().Get());

    Ref<Score> score = System::New<Score>(Text("b"), int64_t(5));
    EXPECT_EQ(score->get_rank(), -1);
    EXPECT_EQ(Utf8Of(score->get_formattedValue()), "");
    EXPECT_EQ(Utf8Of(score->get_userID()), kDefaultUserID);

    Ref<LocalUser> user = System::New<LocalUser>();
    EXPECT_EQ(Utf8Of(user->get_id()), kDefaultUserID);
    EXPECT_EQ(user->get_friends()->m_Length, 0);
    EXPECT_FALSE(user->get_authenticated());
    EXPECT_EQ(user->get_state(), ProfileState::Offline);

    Ref<Achievement> ach = System::New<Achievement>();
    EXPECT_EQ(Utf8Of(ach->get_id()), kDefaultAchievementID);
    EXPECT_EQ(ach->get_lastReportedDate().get_Ticks(), 0);
}

TEST(SocialPlatforms, AddToArrayOutsideTheArrayLogsAndChangesNothing)
{
    auto array = System::Array<Ref<UserProfile>>::New(2);
    GcUserProfileData d{Text("n"), Text("id"), 1, nullptr};
    {
        LogCapture log;
        d.AddToArray(array, 2);
        d.AddToArray(array, -1);
        EXPECT_EQ(log.Entries().size(), 2u);
    }
    EXPECT_FALSE((*array)[0].Get());
    EXPECT_FALSE((*array)[1].Get());
    d.AddToArray(array, 1);
    ASSERT_TRUE((*array)[1].Get());
    EXPECT_EQ(Utf8Of((*array)[1]->get_id()), "id");
}

TEST(SocialPlatforms, TextForms)
{
    Ref<UserProfile> p = System::New<UserProfile>(Text("alias"), Text("G:9"), true, ProfileState::Online, nullptr);
    EXPECT_EQ(Utf8Of(p->ToString()), "G:9 - alias - True - Online");
    GcAchievementDescriptionData d{Text("id"), Text("Title"), nullptr, Text("done"), Text("todo"), 3, 20};
    Ref<AchievementDescription> desc = d.ToAchievementDescription();
    EXPECT_TRUE(desc->get_hidden());
    EXPECT_EQ(Utf8Of(desc->ToString()), "id - Title - done - todo - 20 - True");
}
