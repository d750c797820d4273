// The game mode's tasks, sign-in calendar, mail, chat, groups, formations and rankings against a
// client speaking frames: each answered from the state by the content's rules, with the pushes the
// game reads, each reply's layout pinned, and everything kept across a second login and the server
// started again on its state.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include "Game/Records/FeatureRecords.h"

#include <memory>

namespace
{
using namespace GameModeTest;
using Tools::TestGameServer;
using Tools::Game::GameMode;
using Tools::Game::Request;

Bytes Named(const std::string& name, uint8_t gender = 0, uint8_t choice = 0)
{
    ByteWriter w;
    Tools::Game::WriteText(w, name);
    return w.U8(gender).U8(choice);
}

Bytes Login(const std::string& account) { return ByteWriter().I32(100).U8(5).U8(0).Str(account).Str(GameModeTest::IssuedPassword(account)).U8(1); }

// The sample's rules and content, the state in the test's folder, no scenario: a frame the game mode
// does not take is left unanswered.
class GameSocial : public GameModeFixture
{
protected:
    // A new account by quick start, its role of the name, on the map: the map entry's frames.
    std::vector<Frame> Player(FrameClient& c, const std::string& name)
    {
        c.Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
        c.Ask(1, 72, Named(name, 1, 1), 2, 1);
        return c.Ask(2, 2, {}, 6, 2, 100);
    }

    // The account quick start issued n-th (from 7), logged in again and on the map.
    std::vector<Frame> Again(FrameClient& c, int n, std::vector<Frame>* login = nullptr)
    {
        char account[32];
        std::snprintf(account, sizeof(account), "demo%05d#guest", n);
        const std::vector<Frame> in = c.Ask(1, 71, Login(account), 2, 1);
        if (login)
            *login = in;
        return c.Ask(2, 2, {}, 6, 2, 100);
    }

    int64_t Amount(int connection, int kind) { return AmountOf(connection, kind); }
    int64_t Count(int connection, uint16_t item) { return CountOf(connection, item); }

    bool Flag(int connection, int flag)
    {
        bool set = false;
        game->Transact(connection, [&](Request& r) { set = Tools::Game::HasFlag(r, flag); });
        return set;
    }

};

// The answer of the pair among frames (the last of them), or an empty frame.
Frame Answer(const std::vector<Frame>& frames, uint8_t main, uint8_t sub)
{
    const std::vector<Frame> of = Of(frames, main, sub);
    return of.empty() ? Frame{} : of.back();
}

Bytes Flagged(int flag, bool on = true) { return ByteWriter().U8(on ? 1 : 2).U16(static_cast<uint16_t>(flag)); }

// ---- Tasks ----

TEST_F(GameSocial, ATaskIsReachedByTheStateClaimedOnceAndItsPlayFillsTheDailyBoxes)
{
    auto c = Connect();
    Player(*c, "Qiao");
    // Window 36: "Hold 100000 coins" is not reached with 50000; "Hold 10000 coins" is, once.
    EXPECT_EQ(c->Ask(4, 14, ByteWriter().U16(3))[0].payload, ByteWriter().U8(1).U16(3).Data());
    EXPECT_EQ(Answer(c->Ask(4, 15, ByteWriter().U16(1)), 4, 15).payload, ByteWriter().U8(1).U16(1).Data()) << "claimed before it is reached";
    const std::vector<Frame> reached = c->Ask(4, 14, ByteWriter().U16(1), 4, 14);
    ASSERT_EQ(Pairs(reached), "4,103 4,14");
    EXPECT_EQ(reached[0].payload, Flagged(5101));
    EXPECT_EQ(reached[1].payload, ByteWriter().U8(0).U16(1).Data());
    const std::vector<Frame> claimed = c->Ask(4, 15, ByteWriter().U16(1), 4, 15);
    ASSERT_EQ(Pairs(claimed), "3,2 3,100 4,103 4,103 4,103 4,103 4,15");
    EXPECT_EQ(U16At(claimed[0].payload, 4), 3110) << "its reward group's helm into the bag";
    EXPECT_EQ(claimed[1].payload, ByteWriter().U8(3).U8(1).U16(3110).U32(1).Data()) << "the gains' list says what it gave";
    EXPECT_EQ(claimed[2].payload, Flagged(5201));
    EXPECT_EQ(claimed[3].payload, Flagged(5301)) << "the title the claim brings";
    EXPECT_EQ(claimed[4].payload, Flagged(5512)) << "window 109's title unlocked today";
    EXPECT_EQ(claimed[5].payload, Flagged(5511)) << "window 109's task claimed today";
    EXPECT_EQ(claimed[6].payload, ByteWriter().U8(0).U16(1).U16(0).Data());
    EXPECT_EQ(c->Ask(4, 15, ByteWriter().U16(1))[0].payload, ByteWriter().U8(1).U16(1).Data()) << "claimed twice";
    EXPECT_EQ(Count(1, 3110), 2) << "the new player's helm and the reward";
    // The activity's milestone at three raids counts the raids the player made on the posts'
    // rivals: two yet, so its report and its claim are refused as not now.
    for (uint8_t sub : {14, 15})
        EXPECT_EQ(c->Ask(4, sub, ByteWriter().U16(902))[0].payload, ByteWriter().U8(1).U16(902).Data()) << "(4," << int(sub) << ") of the milestone";
    // The milestone at one reached entry; its chest's claim lists its two gains; the title worn; a
    // title not owned is not.
    EXPECT_EQ(Answer(c->Ask(4, 14, ByteWriter().U16(7), 4, 14), 4, 14).payload, ByteWriter().U8(0).U16(7).Data());
    const std::vector<Frame> chest = c->Ask(4, 15, ByteWriter().U16(7), 4, 15);
    ASSERT_EQ(Of(chest, 3, 100).size(), 1u) << Pairs(chest);
    EXPECT_EQ(Of(chest, 3, 100)[0].payload, ByteWriter().U8(3).U8(2).U16(3101).U32(1).U16(3114).U32(1).Data());
    EXPECT_EQ(Answer(chest, 4, 15).payload, ByteWriter().U8(0).U16(7).U16(0).Data());
    EXPECT_EQ(c->Ask(4, 118, ByteWriter().U16(1))[0].payload, ByteWriter().U32(10001).U16(1).Data());
    EXPECT_EQ(c->Ask(4, 118, ByteWriter().U16(2))[0].payload, ByteWriter().U32(10001).U16(1).Data()) << "still the first";

    // Window 109: the claim (20 points) and the title (10) count; a battle won (15) sets its flag.
    EXPECT_EQ(c->Ask(4, 18, ByteWriter().U16(3))[0].payload, Bytes{2}) << "no battle won yet";
    c->Ask(5, 1, ByteWriter().U32(101011), 5, 30);
    const std::vector<Frame> won = c->Ask(5, 2, ByteWriter().U8(0).U16(30), 5, 2);
    ASSERT_EQ(Of(won, 4, 103).size(), 1u) << Pairs(won);
    EXPECT_EQ(Of(won, 4, 103)[0].payload, Flagged(5501));
    const std::vector<Frame> done = c->Ask(4, 18, ByteWriter().U16(3), 4, 18);
    ASSERT_EQ(Pairs(done), "4,103 4,18") << "Win a battle is done, and marked so";
    EXPECT_EQ(done[0].payload, Flagged(5603));
    EXPECT_EQ(done[1].payload, Bytes{1});
    c->Ask(5, 1, ByteWriter().U32(101011), 5, 30);
    EXPECT_TRUE(Of(c->Ask(5, 2, ByteWriter().U8(0).U16(30), 5, 2), 4, 103).empty()) << "a second win sets nothing more";
    // 45 points: the boxes at 20 and 40, each once; not the one at 60.
    const std::vector<Frame> box = c->Ask(4, 19, Bytes{0}, 4, 19);
    ASSERT_EQ(Pairs(box), "3,100 3,2 4,103 4,19");
    EXPECT_EQ(box[0].payload, ByteWriter().U8(3).U8(1).U16(3110).U32(1).Data());
    EXPECT_EQ(box[2].payload, Flagged(5701));
    EXPECT_EQ(box[3].payload, Bytes{1});
    EXPECT_EQ(c->Ask(4, 19, Bytes{0})[0].payload, Bytes{2}) << "claimed twice";
    EXPECT_EQ(Answer(c->Ask(4, 19, Bytes{1}, 4, 19), 4, 19).payload, Bytes{1});
    EXPECT_EQ(c->Ask(4, 19, Bytes{2})[0].payload, Bytes{2}) << "60 points are not reached";
    EXPECT_EQ(c->Ask(4, 17, {})[0].payload, Bytes{0}) << "no extra entries today";

    // All of it is kept: the server started again refuses the claims again, and the map entry tells
    // the title worn.
    Restart();
    auto again = Connect();
    const std::vector<Frame> entry = Again(*again, 7);
    ASSERT_EQ(Of(entry, 4, 118).size(), 1u) << Pairs(entry);
    EXPECT_EQ(Of(entry, 4, 118)[0].payload, ByteWriter().U32(10001).U16(1).Data());
    EXPECT_EQ(again->Ask(4, 15, ByteWriter().U16(1))[0].payload, ByteWriter().U8(1).U16(1).Data());
    EXPECT_EQ(again->Ask(4, 19, Bytes{1})[0].payload, Bytes{2});
    EXPECT_EQ(again->Ask(4, 18, ByteWriter().U16(3))[0].payload, Bytes{1});
}

// The game day of window 109 turns at 06:00: its entries' progress and done flags and its boxes'
// flags go (told to a player in the game at its first request of the day, left out of a login's
// flags), window 36's claims stay; the weekly entry's flags go on Monday at 06:00.
TEST_F(GameSocial, WindowOneHundredNinesDayStartsAgainAtDawnAndItsWeekOnMonday)
{
    auto c = Connect();
    Player(*c, "Qiao");
    c->Ask(4, 14, ByteWriter().U16(1), 4, 14);
    c->Ask(4, 15, ByteWriter().U16(1), 4, 15);
    c->Ask(5, 1, ByteWriter().U32(101011), 5, 30);
    c->Ask(5, 2, ByteWriter().U8(0).U16(30), 5, 2);
    for (uint16_t entry : {1, 2, 3})
        EXPECT_EQ(Answer(c->Ask(4, 18, ByteWriter().U16(entry), 4, 18), 4, 18).payload, Bytes{1}) << entry;
    EXPECT_EQ(Answer(c->Ask(4, 19, Bytes{0}, 4, 19), 4, 19).payload, Bytes{1});
    EXPECT_EQ(Answer(c->Ask(4, 19, Bytes{1}, 4, 19), 4, 19).payload, Bytes{1});
    game->Transact(1, [](Request& r) { Tools::Game::SetFlag(r, 5605, true, false); });
    const int dayFlags[] = {5511, 5512, 5501, 5601, 5602, 5603, 5701, 5702};

    // A moment before 06:00 the day is the same; the clock starts at midnight of a Tuesday.
    game->AdvanceClock(6 * 3600 - 120);
    EXPECT_EQ(Pairs(c->Ask(4, 17, {})), "4,17");
    EXPECT_EQ(c->Ask(4, 19, Bytes{0})[0].payload, Bytes{2}) << "claimed today";
    game->AdvanceClock(240);
    const std::vector<Frame> turned = c->Ask(4, 17, {}, 4, 17);
    ASSERT_EQ(Of(turned, 4, 103).size(), std::size(dayFlags)) << Pairs(turned);
    for (size_t i = 0; i < std::size(dayFlags); ++i)
    {
        EXPECT_FALSE(Flag(1, dayFlags[i])) << dayFlags[i];
        EXPECT_EQ(Of(turned, 4, 103)[i].payload[0], 2) << "cleared";
    }
    EXPECT_TRUE(Flag(1, 5201) && Flag(1, 5301)) << "window 36's claim and its title stay";
    EXPECT_TRUE(Flag(1, 5605)) << "the week has not turned";
    EXPECT_EQ(c->Ask(4, 18, ByteWriter().U16(1))[0].payload, Bytes{2}) << "no task claimed today";
    EXPECT_EQ(c->Ask(4, 19, Bytes{0})[0].payload, Bytes{2}) << "no points today";
    // The day's play counts again: a task claimed (20 points) opens the first box once more.
    c->Ask(4, 14, ByteWriter().U16(2), 4, 14);
    c->Ask(4, 15, ByteWriter().U16(2), 4, 15);
    EXPECT_EQ(Answer(c->Ask(4, 19, Bytes{0}, 4, 19), 4, 19).payload, Bytes{1}) << "the first box of the new day";

    // Monday 06:00, the player away: its login carries the flags as the new day and week left them (the
    // server started again numbers its connections from 1 again).
    Restart();
    game->AdvanceClock(6 * 86400);
    auto again = Connect();
    std::vector<Frame> login;
    const std::vector<Frame> entry = Again(*again, 7, &login);
    EXPECT_TRUE(Of(login, 4, 103).empty()) << "a login is not told flag by flag";
    EXPECT_FALSE(Flag(1, 5605)) << "the weekly entry's done flag";
    EXPECT_FALSE(Flag(1, 5511));
    EXPECT_FALSE(Flag(1, 5701));
    EXPECT_TRUE(Flag(1, 5202)) << "window 36's second claim stays";
    const Frame reply = Answer(login, 1, 71);
    ASSERT_GT(reply.payload.size(), 7u + 242u);
    const Bytes flags(reply.payload.begin() + 7 + 242, reply.payload.end());
    // Flag 5511 is bit 6 of byte 688, 5701 bit 4 of byte 712: neither is among the login's flag bytes.
    for (size_t at = 2; at + 3 <= flags.size() && at < 2 + 3 * size_t{U16At(flags, 0)}; at += 3)
    {
        if (U16At(flags, at) == 688)
        {
            EXPECT_EQ(flags[at + 2] & 0x40, 0);
        }
        if (U16At(flags, at) == 712)
        {
            EXPECT_EQ(flags[at + 2] & 0x10, 0);
        }
    }
}

TEST_F(GameSocial, ADayTaskOfTheEventIsClaimedOnceWhenItsConditionHolds)
{
    auto c = Connect();
    Player(*c, "Qiao");
    // The first day (sub-entry 23): column 0 the lord's level (20): 10 is reached, 60 is not;
    // column 2 the calendar's flag 3001 of a day signed.
    const Bytes first = ByteWriter().U16(23).U8(0).U8(1).U8(0);
    const std::vector<Frame> claimed = c->Ask(15, 4, first, 15, 4);
    ASSERT_EQ(Pairs(claimed), "3,100 3,2 4,103 4,103 15,4");
    EXPECT_EQ(claimed[0].payload, ByteWriter().U8(3).U8(1).U16(6001).U32(100).Data());
    EXPECT_EQ(claimed[2].payload, Flagged(2301));
    EXPECT_EQ(claimed[3].payload, Flagged(5511)) << "window 109's task claimed today";
    EXPECT_EQ(claimed[4].payload, ByteWriter().U8(1).U16(23).Data());
    EXPECT_EQ(c->Ask(15, 4, first)[0].payload, ByteWriter().U8(2).U16(23).Data()) << "claimed twice";
    EXPECT_EQ(c->Ask(15, 4, ByteWriter().U16(23).U8(0).U8(1).U8(1))[0].payload, ByteWriter().U8(2).U16(23).Data()) << "level 60";
    const Bytes habit = ByteWriter().U16(23).U8(2).U8(1).U8(0);
    EXPECT_EQ(c->Ask(15, 4, habit)[0].payload, ByteWriter().U8(2).U16(23).Data()) << "not signed today";
    c->Ask(15, 3, ByteWriter().U16(1), 15, 3);
    EXPECT_EQ(Answer(c->Ask(15, 4, habit, 15, 4), 15, 4).payload, ByteWriter().U8(1).U16(23).Data());
    // Generals of level 10 or more (column 1): two of the three; five are not.
    EXPECT_EQ(Answer(c->Ask(15, 4, ByteWriter().U16(23).U8(1).U8(1).U8(0), 15, 4), 15, 4).payload, ByteWriter().U8(1).U16(23).Data());
    EXPECT_EQ(c->Ask(15, 4, ByteWriter().U16(23).U8(1).U8(1).U8(1))[0].payload, ByteWriter().U8(2).U16(23).Data());
    EXPECT_EQ(Count(1, 6001), 250) << "100 of the first task, 100 of the sign-in day, 50 of the habit";
}

// The edition's stage reward (15,4 with the edition alone): the event's points (250 at the start)
// reach the second of its three stages (100, 200, 300) on the claim day, which the edition's six
// unlocked days reach; its reward is given once, the last stage's flag marking it claimed.
TEST_F(GameSocial, TheEventsStageRewardIsTheHighestStageReachedAndIsClaimedOnce)
{
    auto c = Connect();
    Player(*c, "Qiao");
    const std::vector<Frame> claimed = c->Ask(15, 4, ByteWriter().U16(22), 15, 4);
    ASSERT_EQ(Pairs(claimed), "3,100 3,2 3,2 4,103 4,103 15,4") << "the silver in two stacks; the day's task claimed too";
    EXPECT_EQ(claimed[0].payload, ByteWriter().U8(3).U8(1).U16(6001).U32(500).Data()) << "the stage of 200 points";
    EXPECT_EQ(claimed[3].payload, Flagged(2290));
    EXPECT_EQ(claimed[5].payload, ByteWriter().U8(1).U16(22).Data());
    EXPECT_EQ(Count(1, 6001), 500);
    EXPECT_EQ(c->Ask(15, 4, ByteWriter().U16(22))[0].payload, ByteWriter().U8(2).U16(22).Data()) << "claimed twice";
    EXPECT_EQ(c->Ask(15, 4, ByteWriter().U16(22).U8(0))[0].payload, ByteWriter().U8(3).U16(22).Data()) << "a byte too many";
    EXPECT_EQ(Count(1, 6001), 500);
}

// ---- Sign-in ----

TEST_F(GameSocial, ASignInDayIsClaimedOnceADayMadeUpForGoldAndKeptWhenTheServerStartsAgain)
{
    auto c = Connect();
    Player(*c, "Qiao");
    // The calendar is open for the month of the game day (the clock starts on 9 December 2025 at
    // midnight, the game day turns at 06:00: the 8th).
    const std::vector<Frame> load = c->Ask(15, 2, ByteWriter().U16(1), 15, 2);
    ASSERT_EQ(Pairs(load), "15,1 15,2");
    EXPECT_EQ(load[0].payload, ByteWriter()
                                   .U8(1).U8(1).U8(0).U16(1).F64(45992).F64(46023).F64(0).F64(0)
                                   .U32(0).U16(0).U16(0).U8(0).U8(0).U8(0)
                                   .Data());
    EXPECT_EQ(load[1].payload, ByteWriter().U8(1).U16(1).Data());
    EXPECT_EQ(c->Ask(4, 106, Bytes{2, 41, 42})[0].payload, Bytes({2, 41, 0, 0, 42, 0, 3}));
    EXPECT_EQ(Answer(c->Ask(3, 31, ByteWriter().U8(9).U16(0), 3, 31), 3, 31).payload, Bytes{2}) << "no make-up before today's claim";

    const std::vector<Frame> today = c->Ask(15, 3, ByteWriter().U16(1), 15, 3);
    ASSERT_EQ(Pairs(today), "3,100 3,2 4,103 4,106 4,106 15,3");
    EXPECT_EQ(today[0].payload, ByteWriter().U8(3).U8(1).U16(6001).U32(100).Data()) << "the first day's group";
    EXPECT_EQ(today[2].payload, Flagged(3001));
    EXPECT_EQ(today[3].payload, Bytes({1, 41, 1, 0}));
    EXPECT_EQ(today[4].payload, Bytes({1, 42, 0, 3}));
    EXPECT_EQ(today[5].payload, ByteWriter().U8(1).U16(1).Data());
    EXPECT_EQ(c->Ask(15, 3, ByteWriter().U16(1))[0].payload, ByteWriter().U8(2).U16(1).Data()) << "claimed twice today";

    // The make-up's price, then three make-ups of the missed days, the third day's milestone with
    // the second; a fourth is refused.
    const std::vector<Frame> price = c->Ask(3, 30, ByteWriter().U8(1).U8(9).U16(0));
    EXPECT_EQ(price[0].payload, ByteWriter().U8(1).U8(9).U16(0).U8(1).U32(50).U8(42).U8(0).U8(3).U8(0).U8(0).U8(0).U8(0).F64(0).U32(0).Data());
    const std::vector<Frame> made = c->Ask(3, 31, ByteWriter().U8(9).U16(0), 3, 31);
    ASSERT_EQ(Pairs(made), "4,100 3,100 3,2 4,106 4,106 3,31");
    EXPECT_EQ(made[0].payload, ByteWriter().U32(11950).U32(0).Data());
    EXPECT_EQ(made[1].payload, ByteWriter().U8(3).U8(1).U16(6002).U32(2).Data()) << "the second day's group";
    EXPECT_EQ(made[5].payload, ByteWriter().U8(1).U8(9).U16(0).U8(1).U32(50).Data());
    const std::vector<Frame> third = c->Ask(3, 31, ByteWriter().U8(9).U16(0), 3, 31);
    EXPECT_EQ(Of(third, 3, 100)[0].payload, ByteWriter().U8(3).U8(3).U16(6003).U32(1).U16(6001).U32(50).U16(6001).U32(300).Data())
        << "the third day and its milestone";
    c->Ask(3, 31, ByteWriter().U8(9).U16(0), 3, 31);
    EXPECT_EQ(c->Ask(3, 31, ByteWriter().U8(9).U16(0))[0].payload, Bytes{2}) << "three make-ups a month";
    EXPECT_EQ(Amount(1, Tools::Game::Kind::kGold), 12000 - 3 * 50);
    EXPECT_EQ(c->Ask(15, 4, ByteWriter().U16(1).U8(5))[0].payload, ByteWriter().U8(2).U16(1).Data()) << "the sixth day is not claimed";

    // A second login and the server started again find the day claimed.
    Restart();
    auto again = Connect();
    std::vector<Frame> login;
    Again(*again, 7, &login);
    ASSERT_FALSE(Of(login, 1, 71).empty());
    EXPECT_EQ(again->Ask(15, 3, ByteWriter().U16(1))[0].payload, ByteWriter().U8(2).U16(1).Data()) << "day 4 claimed twice";
    EXPECT_EQ(again->Ask(4, 106, Bytes{2, 41, 42})[0].payload, Bytes({2, 41, 4, 0, 42, 3, 3}));

    // The next game day takes today's flag away and claims the fifth day; the sixth day's tier
    // bonus (tier 2; the player is of tier 5) comes once it is claimed, once.
    game->AdvanceClock(24 * 3600);
    const std::vector<Frame> next = again->Ask(15, 2, ByteWriter().U16(1), 15, 2);
    EXPECT_EQ(Of(next, 4, 103)[0].payload, Flagged(3001, false));
    EXPECT_EQ(Answer(again->Ask(15, 3, ByteWriter().U16(1), 15, 3), 15, 3).payload, ByteWriter().U8(1).U16(1).Data());
    game->AdvanceClock(24 * 3600);
    again->Ask(15, 3, ByteWriter().U16(1), 15, 3);
    const std::vector<Frame> bonus = again->Ask(15, 4, ByteWriter().U16(1).U8(5), 15, 4);
    ASSERT_EQ(Pairs(bonus), "3,100 3,2 4,103 15,4");
    EXPECT_EQ(bonus[2].payload, Flagged(3101));
    EXPECT_EQ(again->Ask(15, 4, ByteWriter().U16(1).U8(5))[0].payload, ByteWriter().U8(2).U16(1).Data()) << "a bonus claimed twice";
    EXPECT_EQ(again->Ask(15, 4, ByteWriter().U16(1).U8(4))[0].payload, ByteWriter().U8(2).U16(1).Data()) << "a day without a bonus";

    // A new month counts from nothing.
    game->AdvanceClock(31 * 24 * 3600);
    EXPECT_EQ(Of(again->Ask(4, 106, Bytes{2, 41, 42}), 4, 106).back().payload, Bytes({2, 41, 0, 0, 42, 0, 3}));
}

// ---- Mail ----

TEST_F(GameSocial, MailIsDeliveredOnceItsAttachmentsCollectedOnceAndALetterReachesItsPlayer)
{
    auto c = Connect();
    const std::vector<Frame> entry = Player(*c, "Qiao");
    const Frame system = Answer(entry, 8, 11);
    const Frame message = Answer(entry, 8, 53);
    // The system mail (62 bytes): its attachments are four (the silver, the two formation items the
    // new player does not hold and renown, its first byte 0: items, not a reward group); the device's
    // message (65 bytes).
    ASSERT_EQ(system.payload.size(), 3u + 62);
    EXPECT_EQ(Bytes(system.payload.begin(), system.payload.begin() + 12), ByteWriter().U8(1).U16(1).U8(0).I32(0).I32(1).Data());
    EXPECT_EQ(Bytes(system.payload.begin() + 20, system.payload.end()),
              ByteWriter().U8(0).I32(20950).I32(20951).U32(0).U32(0).U32(0).U16(6001).I32(100).U16(5101).I32(1).U16(5102).I32(1).U16(26).I32(100).Data());
    ASSERT_EQ(message.payload.size(), 2u + 65);
    EXPECT_EQ(Bytes(message.payload.begin(), message.payload.begin() + 27),
              ByteWriter().U16(1).U32(10001).U8(0).I32(20950).I32(20951).U32(0).U32(0).U32(0).Data());
    EXPECT_EQ(Bytes(message.payload.end() - 32, message.payload.end()), Bytes(32, 0));

    const std::vector<Frame> collected = c->Ask(8, 11, ByteWriter().U8(2).U8(1).U32(1), 8, 11);
    ASSERT_EQ(Pairs(collected), "3,2 3,2 3,2 4,101 3,100 8,11") << "three bag places and the renown's purse";
    // The list of what arrived, each item with its count, as the bag received it.
    EXPECT_EQ(collected[4].payload,
              ByteWriter().U8(3).U8(4).U16(6001).U32(100).U16(5101).U32(1).U16(5102).U32(1).U16(26).U32(100).Data());
    EXPECT_EQ(collected[5].payload, ByteWriter().U8(2).U8(1).U32(1).U8(0).Data());
    EXPECT_EQ(Count(1, 6001), 100);
    EXPECT_EQ(Count(1, 5101), 1) << "a formation item";
    EXPECT_EQ(AmountOf(1, 26), 5100) << "the renown";
    EXPECT_EQ(c->Ask(8, 11, ByteWriter().U8(2).U8(1).U32(1))[0].payload, ByteWriter().U8(2).U8(1).U32(1).U8(2).Data()) << "twice";

    // A letter to a player of the state; none to a name nobody has, to oneself, or without words.
    auto z = Connect();
    Player(*z, "Tian");
    EXPECT_EQ(c->Ask(8, 10, ByteWriter().Str("tian").Str("Meet at the ford"))[0].payload, Bytes{0});
    const std::vector<Frame> atOnce = Of(z->Until(8, 11, 50, 2000), 8, 11);
    ASSERT_EQ(atOnce.size(), 1u) << "Tian, in the game, has the letter at once";
    EXPECT_EQ(c->Ask(8, 10, ByteWriter().Str("Nobody").Str("Hello"))[0].payload, Bytes{2});
    EXPECT_EQ(c->Ask(8, 10, ByteWriter().Str("Qiao").Str("Hello"))[0].payload, Bytes{1});
    EXPECT_EQ(c->Ask(8, 10, ByteWriter().Str("Tian").Str(""))[0].payload, Bytes{4});
    EXPECT_EQ(c->Ask(8, 10, ByteWriter().Str("Tian").Str(std::string(101, 'a')))[0].payload, Bytes{4});

    // The second logins: Qiao's mail is gone; Zhou's letter (172 bytes) names its sender.
    Restart();
    auto q = Connect();
    EXPECT_TRUE(Of(Again(*q, 7), 8, 11).empty());
    auto z2 = Connect();
    const Frame letter = Answer(Again(*z2, 8), 8, 11);
    ASSERT_EQ(letter.payload.size(), 3u + 172);
    EXPECT_EQ(letter.payload, atOnce[0].payload) << "as it came at once";
    EXPECT_EQ(Bytes(letter.payload.begin(), letter.payload.begin() + 11), ByteWriter().U8(3).U16(1).I32(0).I32(1).Data());
    EXPECT_EQ(Bytes(letter.payload.begin() + 19, letter.payload.begin() + 51), Fixed("Qiao", 16));
    EXPECT_EQ(Bytes(letter.payload.begin() + 51, letter.payload.begin() + 151), Fixed("Meet at the ford", 50));
    EXPECT_EQ(z2->Ask(8, 11, ByteWriter().U8(4).U8(1).U32(1))[0].payload, ByteWriter().U8(4).U8(1).U32(1).U8(0).Data());
    auto z3 = Connect();
    for (const Frame& f : Of(Again(*z3, 8), 8, 11))
        EXPECT_NE(f.payload[0], 3) << "the letter removed stays removed";
}

// ---- Chat ----

TEST_F(GameSocial, AChatLineComesBackOnItsOwnChannelFromThePlayerOfTheState)
{
    auto c = Connect();
    Player(*c, "Qiao");
    // Qiao's brief: id, name, gender, level, role, look, side, title, group, power, the lord's step
    // (the first), tier, online, the group.
    const Bytes brief = ByteWriter()
                            .U32(10001).Raw(Fixed("Qiao", 16)).U8(1).U16(20).U16(5).U16(1).U8(2).U8(0).Raw(Fixed("", 16))
                            .U32(910).U8(1).U8(5).U8(1).U16(0)
                            .Data();
    struct Case
    {
        const char* what;
        uint8_t channel;
        uint8_t answered;
    };
    const Case cases[] = {{"a World line", 1, 1}, {"a Kingdom line", 2, 2}, {"a line of the combined channel", 0, 1}, {"a party line", 5, 5}};
    for (const Case& k : cases)
    {
        const std::vector<Frame> line = c->Ask(8, 1, ByteWriter().U8(k.channel).Str("").U8(1).Str("Meet at the pass"));
        ASSERT_EQ(Pairs(line), "8,1") << k.what;
        EXPECT_EQ(line[0].payload, ByteWriter().U8(k.answered).Raw(brief).U8(1).Str("Meet at the pass").Data()) << k.what;
    }
    // A flagged line keeps its flag on the Kingdom channel only; a role link carries a role record.
    EXPECT_EQ(c->Ask(8, 1, ByteWriter().U8(2).Str("").U8(8).Str("Hi").U8(1))[0].payload,
              ByteWriter().U8(2).Raw(brief).U8(8).Str("Hi").U8(1).Data());
    EXPECT_EQ(c->Ask(8, 1, ByteWriter().U8(1).Str("").U8(8).Str("Hi").U8(1))[0].payload, ByteWriter().U8(1).Raw(brief).U8(8).Str("Hi").Data());
    // (what the role link's record holds is the power tests' to check: the game's own computation).
    const Bytes link = c->Ask(8, 1, ByteWriter().U8(1).Str("").U8(6).Str("Guan Yu").U8(0))[0].payload;
    const Bytes head = ByteWriter().U8(1).Raw(brief).U8(6).Str("Guan Yu").Data();
    ASSERT_EQ(link.size(), head.size() + size_t(::Game::RoleSnapshot::PackedSize()));
    EXPECT_EQ(Bytes(link.begin(), link.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    EXPECT_NE(Bytes(link.begin() + static_cast<std::ptrdiff_t>(head.size()), link.end()), Bytes(size_t(::Game::RoleSnapshot::PackedSize()), 0));
    EXPECT_EQ(c->Ask(8, 1, ByteWriter().U8(1).Str("").U8(6).Str("Nobody").U8(40))[0].payload, Bytes({255, 1})) << "a link to a slot with no role";
    // A group line without a group, a line that is cut short and a private line to a name no other
    // player bears are refused.
    EXPECT_EQ(c->Ask(8, 1, ByteWriter().U8(3).Str("").U8(1).Str("Hi"))[0].payload, Bytes({255, 4}));
    EXPECT_EQ(c->Ask(8, 1, ByteWriter().U8(1).Str("").U8(1).U16(9))[0].payload, Bytes({255, 1}));
    EXPECT_EQ(c->Ask(8, 1, ByteWriter().U8(4).Str("Nobody").U8(1).Str("Hi"))[0].payload, Bytes({255, 6}));
    EXPECT_EQ(c->Ask(8, 1, ByteWriter().U8(4).Str("Qiao").U8(1).Str("Hi"))[0].payload, Bytes({255, 6})) << "the own name";
}

// The block list is the state's: blocked players are kept newest first and told as 30 ids, an unblock
// takes one off, and a player who cannot be blocked (not of the state, the player itself) or a full
// list is refused with the list as it stands; kept through the server started again.
TEST_F(GameSocial, TheBlockListIsKeptByTheStateAndRefusesWhoCannotBeBlocked)
{
    auto b = Connect();
    Player(*b, "Mobai");
    auto c = Connect();
    Player(*c, "Qiao");
    const auto list = [](uint8_t result, std::vector<uint32_t> ids) {
        ByteWriter w;
        w.U8(result);
        ids.resize(30, 0);
        for (uint32_t id : ids)
            w.U32(id);
        return w.Data();
    };
    const auto ask = [&](uint8_t kind, std::vector<uint32_t> ids) {
        ByteWriter w;
        w.U8(static_cast<uint8_t>(ids.size())).U8(kind);
        for (uint32_t id : ids)
            w.U32(id);
        return Answer(c->Ask(8, 54, w.Data(), 8, 54), 8, 54).payload;
    };
    EXPECT_EQ(ask(1, {10001}), list(0, {10001}));
    EXPECT_EQ(ask(1, {800001, 10001}), list(0, {800001, 10001})) << "the one blocked already not twice";
    struct Case
    {
        const char* what;
        uint8_t kind;
        std::vector<uint32_t> ids;
    };
    const Case refused[] = {{"no such player", 1, {123456}}, {"the player itself", 1, {10002}}, {"a kind of neither", 3, {800002}},
                            {"no id", 1, {}}};
    for (const Case& k : refused)
        EXPECT_EQ(ask(k.kind, k.ids), list(1, {800001, 10001})) << k.what;
    EXPECT_EQ(ask(2, {10001}), list(0, {800001}));
    EXPECT_EQ(ask(2, {10001}), list(0, {800001})) << "unblocking one not blocked changes nothing";
    // A list of 30 takes no 31st.
    std::vector<uint32_t> more;
    for (uint32_t id = 800002; id < 800012; ++id)
        more.push_back(id);
    ASSERT_EQ(ask(1, more).at(0), 0);
    int64_t filler = 0;
    game->Transact(2, [&](Request& r) {
        for (int i = 0; i < 19; ++i)
        {
            Tools::Game::Query q = r.State().Prepare("INSERT INTO chat_blocks(player, other) VALUES (?, ?)");
            q.Bind(1, r.Player()).Bind(2, int64_t(900000 + i));
            q.Run();
        }
        filler = 19;
    });
    ASSERT_EQ(filler, 19);
    EXPECT_EQ(ask(1, {10001}).at(0), 1) << "the list full";
    Restart();
    c = Connect();
    Again(*c, 8);
    EXPECT_EQ(ask(2, {900018}), [&] {
        std::vector<uint32_t> ids;
        for (int i = 17; i >= 0; --i)
            ids.push_back(uint32_t(900000 + i));
        for (uint32_t id = 800011; id >= 800002; --id)
            ids.push_back(id);
        ids.push_back(800001);
        return list(0, ids);
    }());
}

// ---- Groups ----

TEST_F(GameSocial, AGroupIsFoundedJoinedSearchedSetAndLeftAndAllOfItIsKept)
{
    auto q = Connect();
    Player(*q, "Qiao");
    auto z = Connect();
    Player(*z, "Tian");
    const std::vector<Frame> founded = q->Ask(10, 2, ByteWriter().Str("Tigers").U8(1), 10, 2);
    ASSERT_EQ(Pairs(founded), "10,20 10,2");
    EXPECT_EQ(founded[0].payload, ByteWriter().U16(1).U8(0).Raw(Fixed("Tigers", 16)).Data());
    EXPECT_EQ(founded[1].payload, Bytes{1});
    EXPECT_EQ(z->Ask(10, 2, ByteWriter().Str("TIGERS").U8(1))[0].payload, Bytes{10}) << "the name taken";
    EXPECT_EQ(q->Ask(10, 2, ByteWriter().Str("Hawks").U8(1))[0].payload, Bytes{2}) << "in a group already";
    EXPECT_EQ(z->Ask(10, 2, ByteWriter().Str("Hawks").U8(3))[0].payload, Bytes{3}) << "a side that is none";

    // The side's list and the searches by number and by name: the group's brief. The list holds the
    // rules' outside groups of the side too (Shu and the Wolves; the Hawks and Wei are of the other side).
    const Bytes brief = ByteWriter().U16(1).Raw(Fixed("Tigers", 16)).U8(1).U8(1).U8(1).U8(30).Raw(Fixed("Qiao", 16)).U16(0).U8(0).Data();
    const Bytes sideOne = z->Ask(10, 1, Bytes{1})[0].payload;
    ASSERT_EQ(sideOne.size(), 2u + 3 * brief.size());
    EXPECT_EQ(Bytes(sideOne.begin(), sideOne.begin() + 2 + static_cast<std::ptrdiff_t>(brief.size())), ByteWriter().U16(3).Raw(brief).Data());
    EXPECT_EQ(U16At(z->Ask(10, 1, Bytes{2})[0].payload, 0), 2);
    EXPECT_EQ(z->Ask(10, 19, ByteWriter().U8(1).U16(1))[0].payload, ByteWriter().U8(1).U8(1).Raw(brief).Data());
    EXPECT_EQ(z->Ask(10, 19, ByteWriter().U8(2).Str("tigers"))[0].payload, ByteWriter().U8(1).U8(1).Raw(brief).Data());
    EXPECT_EQ(z->Ask(10, 19, ByteWriter().U8(1).U16(2))[0].payload, Bytes{2});

    // Anyone joins at once; the member may not change the notice, the leader may; a notice of 46
    // characters is refused.
    const std::vector<Frame> joined = z->Ask(10, 3, ByteWriter().U16(1), 10, 3);
    ASSERT_EQ(Pairs(joined), "10,20 10,3");
    EXPECT_EQ(joined[0].payload, ByteWriter().U16(1).U8(3).Raw(Fixed("Tigers", 16)).Data());
    EXPECT_EQ(joined[1].payload, Bytes{7});
    // The leader in the game sees him join: his member record (10,21 1).
    const std::vector<Frame> heard = q->Until(10, 21);
    ASSERT_EQ(Pairs(heard), "10,21");
    EXPECT_EQ(Bytes(heard[0].payload.begin(), heard[0].payload.begin() + 41),
              ByteWriter().U8(1).U8(2).U32(10002).Raw(Fixed("Tian", 16)).U8(3).U16(20).Data());
    EXPECT_EQ(heard[0].payload.size(), 1u + 71);
    EXPECT_EQ(z->Ask(10, 15, ByteWriter().Str("Ours now"))[0].payload, Bytes{3});
    ByteWriter emoji;
    Tools::Game::WriteText(emoji, "Hold the pass 😀");
    EXPECT_EQ(q->Ask(10, 15, emoji)[0].payload, ByteWriter().U8(1).Raw(Fixed("Hold the pass 😀", 50)).Data());
    const std::vector<Frame> notice = z->Until(10, 15);
    ASSERT_EQ(Pairs(notice), "10,15") << "the member in the game reads the new notice at once";
    EXPECT_EQ(notice[0].payload, ByteWriter().U8(1).Raw(Fixed("Hold the pass 😀", 50)).Data());
    EXPECT_EQ(q->Ask(10, 15, ByteWriter().Str(std::string(46, 'n')))[0].payload, Bytes{4});
    // By application from now on: Zhou leaves, applies, and the leader takes him in.
    EXPECT_EQ(q->Ask(10, 17, Bytes{0, 1})[0].payload, Bytes{1});
    EXPECT_EQ(z->Ask(10, 17, Bytes{2, 0})[0].payload, Bytes({3, 0, 1})) << "a member may not; the kept settings told back";
    EXPECT_EQ(Pairs(z->Ask(10, 8, {}, 10, 20)), "10,8 10,20");
    EXPECT_EQ(q->Until(10, 21)[0].payload, ByteWriter().U8(2).U32(10002).U8(0).Data()) << "the leader sees him leave";
    EXPECT_EQ(z->Ask(10, 3, ByteWriter().U16(1))[0].payload, Bytes{1}) << "an application now";
    const Bytes zhouApplies = ByteWriter().U8(1).U8(1).U32(10002).Raw(Fixed("Tian", 16)).U16(20).U8(0).Raw(Fixed("", 16)).Data();
    const std::vector<Frame> reached = q->Until(10, 13);
    ASSERT_EQ(Pairs(reached), "10,13") << "the application reaches the leader in the game at once";
    EXPECT_EQ(reached[0].payload, zhouApplies);
    EXPECT_EQ(z->Ask(10, 3, ByteWriter().U16(1))[0].payload, Bytes{3}) << "applied twice";
    const std::vector<Frame> applicants = q->Ask(10, 13, {});
    EXPECT_EQ(applicants[0].payload, zhouApplies);
    EXPECT_EQ(z->Ask(10, 6, ByteWriter().U32(10001))[0].payload, Bytes{0}) << "no group to answer for";
    const std::vector<Frame> taken = q->Ask(10, 6, ByteWriter().U32(10002), 10, 6);
    ASSERT_EQ(Pairs(taken), "10,21 10,6") << "the new member's record, then the answer";
    EXPECT_EQ(taken[1].payload, Bytes{1});
    const std::vector<Frame> welcomed = z->Until(8, 1);
    ASSERT_EQ(Pairs(welcomed), "10,20 8,1") << "Zhou, in the game, is in the group at once and reads the answer";
    ByteWriter accepted;
    Tools::Game::WriteText(accepted.U8(6).U8(1), "Your application to Tigers is accepted.");
    EXPECT_EQ(welcomed[1].payload, accepted.Data());
    EXPECT_EQ(q->Ask(10, 6, ByteWriter().U32(10002))[0].payload, Bytes{4}) << "answered twice";

    // The server started again: the group, its notice, settings, members and log are there, and
    // Zhou's login names his group.
    Restart();
    auto q2 = Connect();
    Again(*q2, 7);
    auto z2 = Connect();
    std::vector<Frame> login;
    Again(*z2, 8, &login);
    const Frame account = Answer(login, 1, 71);
    ASSERT_GE(account.payload.size(), 7u + 242);
    EXPECT_EQ(U16At(account.payload, 7 + 85), 1) << "the account record's group";
    const Frame record = q2->Ask(10, 11, {})[0];
    EXPECT_EQ(record.payload, ByteWriter()
                                  .U8(1).U16(1).Raw(Fixed("Tigers", 16)).U8(1).U8(0).U8(2).U32(0).U32(0)
                                  .Raw(Fixed("Hold the pass 😀", 50)).U8(0).U8(0).U8(0).U8(0).U8(1).U32(1000).U32(0)
                                  .U8(2).U8(4).U8(30)
                                  .Data());
    const Frame members = q2->Ask(10, 12, {})[0];
    ASSERT_EQ(members.payload.size(), 2u + 2 * 71) << "two members of 71 bytes";
    EXPECT_EQ(Bytes(members.payload.begin() + 2, members.payload.begin() + 42),
              ByteWriter().U8(1).U32(10001).Raw(Fixed("Qiao", 16)).U8(0).U16(20).Data());
    EXPECT_EQ(Bytes(members.payload.begin() + 73, members.payload.begin() + 113),
              ByteWriter().U8(2).U32(10002).Raw(Fixed("Tian", 16)).U8(3).U16(20).Data());
    const Frame settings = q2->Ask(10, 14, {})[0];
    EXPECT_EQ(Bytes(settings.payload.begin(), settings.payload.begin() + 10), ByteWriter().U8(1).U8(0).U8(1).U8(3).U16(0).U16(10).U16(20).Data());
    EXPECT_EQ(settings.payload.size(), 10u + 27 + 27);
    const Frame log = q2->Ask(10, 23, Bytes{0, 29})[0];
    EXPECT_EQ(Bytes(log.payload.begin(), log.payload.begin() + 7), ByteWriter().U8(1).U8(4).U8(2).U32(210107).Data()) << "Zhou joined, last";

    // The leader leaves: Zhou leads; Zhou leaves: the group is gone.
    EXPECT_EQ(Pairs(q2->Ask(10, 8, {}, 10, 20)), "10,8 10,20");
    EXPECT_EQ(Pairs(z2->Until(10, 21)), "10,18 10,20 10,21") << "Zhou hears he leads, and that Qiao left";
    const Frame led = z2->Ask(10, 12, {})[0];
    EXPECT_EQ(Bytes(led.payload.begin(), led.payload.begin() + 42), ByteWriter().U8(1).U8(1).U8(1).U32(10002).Raw(Fixed("Tian", 16)).U8(0).U16(20).Data());
    EXPECT_EQ(Pairs(z2->Ask(10, 8, {}, 10, 20)), "10,8 10,20");
    EXPECT_EQ(z2->Ask(10, 19, ByteWriter().U8(1).U16(1))[0].payload, Bytes{2});
    EXPECT_EQ(z2->Ask(10, 8, {})[0].payload, Bytes{0}) << "left twice";
}

// A member removed, ranks changed, the lead handed over and a player invited, each by a rank above
// that holds the permission; the members in the game hear of each change, the removed player sees
// itself leave and in no group; all of it kept.
TEST_F(GameSocial, AMemberIsRemovedRankedAndInvitedByTheRanksAboveAndTheOthersHearOfIt)
{
    auto q = Connect();
    Player(*q, "Qiao");
    q->Ask(10, 2, ByteWriter().Str("Tigers").U8(1), 10, 2);
    std::vector<std::unique_ptr<FrameClient>> others;
    for (const char* name : {"Tian", "Yan", "Wei"})
    {
        others.push_back(Connect());
        Player(*others.back(), name);
        others.back()->Ask(10, 3, ByteWriter().U16(1), 10, 3);
    }
    FrameClient& z = *others[0];
    FrameClient& y = *others[1];
    FrameClient& w = *others[2];
    const auto quiet = [&] {
        for (FrameClient* c : {q.get(), &z, &y, &w})
            c->Until(0, 0, 100);
    };
    const auto rank = [](uint32_t id, uint8_t to) { return ByteWriter().U32(id).U8(to).Data(); };
    const auto ranked = [](uint32_t id, uint8_t to) { return ByteWriter().U8(1).U32(id).U8(to).Data(); };
    quiet();

    // A member's rank may not remove anyone (the grid gives rank 3 nothing).
    EXPECT_EQ(z.Ask(10, 7, ByteWriter().U32(10004))[0].payload, Bytes{3});
    // The leader makes Zhou, Yan and Wei elders: the third is one too many for the rank of two.
    const std::vector<Frame> made = q->Ask(10, 18, rank(10002, 1), 10, 18);
    EXPECT_EQ(Answer(made, 10, 18).payload, ranked(10002, 1));
    const std::vector<Frame> zhouHears = z.Until(10, 18);
    ASSERT_EQ(Pairs(zhouHears), "10,20 10,18") << "his own record and the change";
    EXPECT_EQ(zhouHears[0].payload, ByteWriter().U16(1).U8(1).Raw(Fixed("Tigers", 16)).Data());
    EXPECT_EQ(y.Until(10, 18)[0].payload, ranked(10002, 1)) << "the others in the game hear of it";
    EXPECT_EQ(Answer(q->Ask(10, 18, rank(10003, 1), 10, 18), 10, 18).payload, ranked(10003, 1));
    EXPECT_EQ(q->Ask(10, 18, rank(10004, 1))[0].payload, Bytes{6}) << "the rank is full";
    EXPECT_EQ(q->Ask(10, 18, rank(10003, 1))[0].payload, Bytes{3}) << "the rank it has";
    quiet();

    // An elder removes a member below him, not one of his rank nor the leader; Wei, in the game,
    // sees himself leave and is in no group; the others see him go.
    EXPECT_EQ(z.Ask(10, 7, ByteWriter().U32(10003))[0].payload, Bytes{3}) << "his own rank";
    EXPECT_EQ(z.Ask(10, 7, ByteWriter().U32(10001))[0].payload, Bytes{3}) << "the leader";
    EXPECT_EQ(z.Ask(10, 18, rank(10003, 2))[0].payload, Bytes{3}) << "nor rank one of his own rank";
    const std::vector<Frame> removed = z.Ask(10, 7, ByteWriter().U32(10004), 10, 7);
    ASSERT_EQ(Pairs(removed), "10,21 10,7");
    EXPECT_EQ(removed[0].payload, ByteWriter().U8(2).U32(10004).U8(0).Data());
    EXPECT_EQ(removed[1].payload, Bytes{1});
    const std::vector<Frame> weiSees = w.Until(10, 20);
    ASSERT_EQ(Pairs(weiSees), "10,21 10,20");
    EXPECT_EQ(weiSees[0].payload, ByteWriter().U8(2).U32(10004).U8(0).Data()) << "his own leaving";
    EXPECT_EQ(weiSees[1].payload, ByteWriter().U16(0).U8(0).Raw(Fixed("", 16)).Data()) << "in no group";
    EXPECT_EQ(q->Until(10, 21)[0].payload, ByteWriter().U8(2).U32(10004).U8(0).Data());
    EXPECT_EQ(w.Ask(10, 11, {})[0].payload, Bytes{0}) << "no group's record for him";
    EXPECT_EQ(z.Ask(10, 7, ByteWriter().U32(10004))[0].payload, Bytes{4}) << "gone already";
    quiet();

    // The leader hands the lead to Zhou and takes his rank; then he may not rank Zhou.
    const std::vector<Frame> handed = q->Ask(10, 18, rank(10002, 0), 10, 18, 200);
    EXPECT_EQ(Pairs(handed), "10,20 10,18 10,18") << "his own record, then both changes";
    EXPECT_EQ(handed[0].payload, ByteWriter().U16(1).U8(1).Raw(Fixed("Tigers", 16)).Data());
    EXPECT_EQ(handed[1].payload, ranked(10002, 0));
    EXPECT_EQ(handed[2].payload, ranked(10001, 1));
    EXPECT_EQ(z.Until(10, 18, 200).size(), 3u) << "Zhou: his record and both changes";
    EXPECT_EQ(q->Ask(10, 18, rank(10002, 3))[0].payload, Bytes{3});
    quiet();

    // Qiao invites Wei (an elder may, by the grid), once; a player the server has not, and one in a
    // group, are refused. Applications only from now on: Wei's joins at once all the same.
    EXPECT_EQ(q->Ask(10, 9, ByteWriter().U32(10004))[0].payload, Bytes{1});
    EXPECT_EQ(q->Ask(10, 9, ByteWriter().U32(10004))[0].payload, Bytes{7}) << "invited already";
    EXPECT_EQ(q->Ask(10, 9, ByteWriter().U32(10099))[0].payload, Bytes{8}) << "not a player of the server";
    EXPECT_EQ(q->Ask(10, 9, ByteWriter().U32(10003))[0].payload, Bytes{6}) << "in a group";
    EXPECT_EQ(z.Ask(10, 17, Bytes{0, 0})[0].payload, Bytes{1});
    EXPECT_EQ(Answer(w.Ask(10, 3, ByteWriter().U16(1), 10, 3), 10, 3).payload, Bytes{7}) << "joined at once";
    quiet();

    // All of it kept: ranks as the changes left them, Wei back as a member, the log's last lines.
    Restart();
    auto again = Connect();
    Again(*again, 8);
    const Frame members = again->Ask(10, 12, {})[0];
    ASSERT_EQ(members.payload.size(), 2u + 4 * 71);
    std::map<uint32_t, uint8_t> ranks;
    for (size_t at = 2; at + 71 <= members.payload.size(); at += 71)
        ranks[U32At(members.payload, at + 1)] = members.payload[at + 37];
    EXPECT_EQ(ranks, (std::map<uint32_t, uint8_t>{{10001, 1}, {10002, 0}, {10003, 1}, {10004, 3}}));
    const Frame log = again->Ask(10, 23, Bytes{0, 29})[0];
    EXPECT_EQ(Bytes(log.payload.begin() + 2, log.payload.begin() + 7), ByteWriter().U8(2).U32(210107).Data()) << "Wei joined, last";
    bool removedLine = false;
    for (size_t at = 2; at + 5 <= log.payload.size(); ++at)
        removedLine = removedLine || U32At(log.payload, at) == 210109;
    EXPECT_TRUE(removedLine) << "the removal's line";
}

// ---- Formations ----

TEST_F(GameSocial, AFormationSavedIsKeptAndABadOneRefusedWithItsCode)
{
    auto c = Connect();
    Player(*c, "Qiao");
    const auto save = [](uint8_t index, int32_t item, std::vector<std::pair<uint8_t, uint8_t>> places) {
        ByteWriter w;
        w.U8(index).I32(item);
        for (size_t i = 0; i < 6; ++i)
            if (i < places.size())
                w.U8(places[i].first).U8(places[i].second);
            else
                w.U8(255).U8(255);
        return w.Data();
    };
    EXPECT_EQ(c->Ask(4, 9, save(2, -1, {{1, 4}, {0, 7}}))[0].payload, Bytes({1, 2}));
    struct Case
    {
        const char* what;
        Bytes payload;
    };
    const Case refused[] = {
        {"a role the player has not", save(0, -1, {{7, 4}})},
        {"a role twice", save(0, -1, {{1, 4}, {1, 5}})},
        {"a place twice", save(0, -1, {{1, 4}, {2, 4}})},
        {"a place outside the grid", save(0, -1, {{1, 9}})},
        {"a fourth formation", save(3, -1, {{1, 4}})},
        {"an item slot with no item", save(0, 11, {{1, 4}})},
        {"a byte short", Bytes(16, 0)},
    };
    for (const Case& k : refused)
        EXPECT_EQ(c->Ask(4, 9, k.payload)[0].payload, Bytes{0}) << k.what;
    EXPECT_EQ(c->Ask(4, 13, Bytes{2})[0].payload, Bytes{1});
    EXPECT_EQ(c->Ask(4, 8, ByteWriter().U8(2).U16(0))[0].payload, Bytes{1}) << "the blade of bag slot 0";
    EXPECT_EQ(c->Ask(4, 8, ByteWriter().U8(2).U16(9))[0].payload, Bytes{0}) << "an empty slot";

    // The login of the server started again tells them: the third current, with the blade, Guan Yu
    // on place 4 and the lord on place 7.
    Restart();
    auto again = Connect();
    std::vector<Frame> login;
    Again(*again, 7, &login);
    const Frame formations = Answer(login, 4, 12);
    ASSERT_EQ(formations.payload.size(), 1u + 3 * 16);
    EXPECT_EQ(formations.payload[0], 2);
    EXPECT_EQ(Bytes(formations.payload.begin() + 33, formations.payload.end()),
              ByteWriter().I32(0).U8(1).U8(4).U8(0).U8(7).U8(255).U8(255).U8(255).U8(255).U8(255).U8(255).U8(255).U8(255).Data());
}

// ---- Rankings ----

TEST_F(GameSocial, TheRankingsListThePlayersOfTheStateAndTheOwnRowIsThePlayers)
{
    auto q = Connect();
    Player(*q, "Qiao");
    auto z = Connect();
    Player(*z, "Tian");
    // Zhou wins a battle: his lord's experience leads the level ranking (and its merit is his second
    // value); their power is the same.
    z->Ask(5, 1, ByteWriter().U32(101011), 5, 30);
    z->Ask(5, 2, ByteWriter().U8(0).U16(30), 5, 2);
    const auto record = [](uint32_t id, uint16_t rank, uint32_t score, const std::string& name, int32_t merit = 0) {
        ByteWriter w;
        // Both made as women of Wisdom: their lord's role row 5.
        w.I32(static_cast<int32_t>(id)).U16(rank).U16(20).U16(5).U8(0).U32(score).I32(merit);
        for (int i = 0; i < 5; ++i)
            w.U16(0).U8(0).U8(0);
        return w.Raw(Fixed(name, 16)).Data();
    };
    EXPECT_EQ(q->Ask(15, 101, ByteWriter().U8(1).U16(8))[0].payload, ByteWriter().U8(1).U16(8).U16(7).U32(3400).Data());
    EXPECT_EQ(q->Ask(15, 101, ByteWriter().U8(1).U16(7))[0].payload, ByteWriter().U8(1).U16(7).U16(1).U32(910).Data()) << "the main window's power";
    // The sample's players and the arenas' rivals are ranked with them: Guan and Lu (30), Zhang and
    // Yuan (25) and Cao (22) ahead, the others behind (level 20 and no experience, or lower).
    const Frame page = q->Ask(15, 102, ByteWriter().U8(1).U16(8).U16(1))[0];
    constexpr size_t kRecord = 71;
    ASSERT_EQ(page.payload.size(), 4 + 14 * kRecord + 1 + kRecord) << "the two, the eight sample players, Xiahou and the arenas' three";
    EXPECT_EQ(Bytes(page.payload.begin(), page.payload.begin() + 4), ByteWriter().U8(1).U16(8).U8(14).Data());
    const auto at = [&](size_t i) { return Bytes(page.payload.begin() + 4 + i * kRecord, page.payload.begin() + 4 + (i + 1) * kRecord); };
    EXPECT_EQ(at(5), record(10002, 6, 3520, "Tian", 10));
    EXPECT_EQ(at(6), record(10001, 7, 3400, "Qiao"));
    EXPECT_EQ(Bytes(page.payload.end() - kRecord - 1, page.payload.end()), ByteWriter().U8(0).Raw(record(10001, 7, 3400, "Qiao")).Data());
    const Frame second = q->Ask(15, 102, ByteWriter().U8(1).U16(7).U16(21))[0];
    EXPECT_EQ(second.payload, ByteWriter().U8(1).U16(7).U8(0).U8(0).Raw(record(10001, 1, 910, "Qiao")).Data()) << "past the last";
    // A record's view shows its player's card (the summary of purpose 108); the own record and a rank
    // no record holds show nothing.
    const std::vector<Frame> view = q->Ask(15, 103, ByteWriter().U8(1).U16(8).U16(6).Data(), 15, 103);
    ASSERT_EQ(Pairs(view), "1,5 15,103");
    Bytes tian;
    game->Transact(1, [&](Request& r) { tian = Tools::Game::PlayerBrief(r, 10002, true); });
    EXPECT_EQ(view[0].payload, ByteWriter().U8(108).U8(1).Raw(tian).Data());
    EXPECT_EQ(view[1].payload, Bytes{1});
    for (const Bytes& asked : {ByteWriter().U8(1).U16(8).U16(7).Data(), ByteWriter().U8(1).U16(8).U16(99).Data()})
    {
        const std::vector<Frame> none = q->Ask(15, 103, asked, 15, 103);
        ASSERT_EQ(Pairs(none), "15,103");
        EXPECT_EQ(none[0].payload, Bytes{0});
    }
    // A ranking the content has not is the fallback's: unanswered here.
    q->Send(15, 101, ByteWriter().U8(2).U16(99));
    EXPECT_TRUE(q->Until(0, 0, 300).empty());
}

TEST_F(GameSocial, AnArenasStandingPutsThePlayersOwnLordAtItsPlaceAmongTheRivals)
{
    auto q = Connect();
    Player(*q, "Qiao");
    const auto record = [](uint32_t id, uint16_t rank, uint16_t level, uint16_t role, uint32_t points, const std::string& name) {
        ByteWriter w;
        w.I32(static_cast<int32_t>(id)).U16(rank).U16(level).U16(role).U8(0).U32(points).I32(0);
        for (int i = 0; i < 5; ++i)
            w.U16(0).U8(0).U8(0);
        return w.Raw(Fixed(name, 16)).Data();
    };
    // The contest (kind 2, key 4): the player third with 800 points, as window 125's rank says; the
    // own row is the state's lord (Qiao, level 20, role row 5), not a name of the rules.
    EXPECT_EQ(q->Ask(15, 101, ByteWriter().U8(2).U16(4))[0].payload, ByteWriter().U8(2).U16(4).U16(3).U32(800).Data());
    // The rivals are players of the state: Yuan and Cao made from the rules' descriptions, the
    // sample's Liu with the level the state keeps (12).
    const Bytes own = record(10001, 3, 20, 5, 800, "Qiao");
    const Bytes page = q->Ask(15, 102, ByteWriter().U8(2).U16(4).U16(1))[0].payload;
    uint32_t yuan = 0, cao = 0, liu = 0;
    game->Transact(1, [&](Request& r) {
        yuan = static_cast<uint32_t>(Tools::Game::PlayerNamed(r, "Yuan"));
        cao = static_cast<uint32_t>(Tools::Game::PlayerNamed(r, "Cao"));
        liu = static_cast<uint32_t>(Tools::Game::PlayerNamed(r, "Liu"));
    });
    EXPECT_TRUE(Tools::Game::IsSamplePlayer(yuan) && Tools::Game::IsSamplePlayer(cao) && Tools::Game::IsSamplePlayer(liu));
    EXPECT_EQ(page, ByteWriter()
                        .U8(2).U16(4).U8(4)
                        .Raw(record(yuan, 1, 25, 402, 1100, "Yuan")).Raw(record(cao, 2, 22, 205, 950, "Cao")).Raw(own)
                        .Raw(record(liu, 4, 12, 205, 700, "Liu"))
                        .U8(0).Raw(own)
                        .Data());
    // The challenge (key 18): fifth of six; a page from past the last holds only the own row.
    EXPECT_EQ(q->Ask(15, 101, ByteWriter().U8(2).U16(18))[0].payload, ByteWriter().U8(2).U16(18).U16(5).U32(1200).Data());
    EXPECT_EQ(q->Ask(15, 102, ByteWriter().U8(2).U16(18).U16(7))[0].payload,
              ByteWriter().U8(2).U16(18).U8(0).U8(0).Raw(record(10001, 5, 20, 5, 1200, "Qiao")).Data());
}

// ---- Gift codes ----

TEST_F(GameSocial, AGiftCodeGivesItsRewardsOnceAndTheStateKeepsThatItWasGiven)
{
    auto c = Connect();
    Player(*c, "Qiao");
    const int64_t silver = Count(1, 6001);
    const std::vector<Frame> given = c->Ask(4, 167, Text("SPRING"), 4, 167);
    ASSERT_EQ(Pairs(given), "3,2 3,100 4,167");
    EXPECT_EQ(Answer(given, 3, 100).payload, ByteWriter().U8(3).U8(1).U16(6001).U32(100).Data());
    EXPECT_EQ(Answer(given, 4, 167).payload, Bytes{1});
    EXPECT_EQ(Count(1, 6001), silver + 100);
    // The same code again, and after a second login with the server started again: had already.
    EXPECT_EQ(Answer(c->Ask(4, 167, Text("SPRING"), 4, 167), 4, 167).payload, Bytes{5});
    EXPECT_EQ(Answer(c->Ask(4, 167, Text("spring"), 4, 167), 4, 167).payload, Bytes{2}) << "a code it does not list";
    EXPECT_EQ(Answer(c->Ask(4, 167, Text(""), 4, 167), 4, 167).payload, Bytes{2});
    Restart();
    auto again = Connect();
    Again(*again, 7);
    const std::vector<Frame> twice = again->Ask(4, 167, Text("SPRING"), 4, 167);
    EXPECT_EQ(Pairs(twice), "4,167");
    EXPECT_EQ(Answer(twice, 4, 167).payload, Bytes{5});
    EXPECT_EQ(Count(1, 6001), silver + 100);
}

} // namespace
