// The game mode's timed reward (window 112) against a client speaking frames: a card claimed once
// its minutes have passed pays its reward into the bag with the pushes the game reads, the status
// tells the seconds and the lucky cards, the fifth card brings the prize of the lucky cards' number,
// bad claims are refused with their codes and change nothing, and the claims are kept through a
// second login and the server started again, and go with the game day.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"

// A namespace of the file's own: the tests are built in batches of files.
namespace TimedRewardTest
{
using namespace GameModeTest;
using Tools::Game::Request;

constexpr uint16_t kSilver = 6001;

Bytes Claim(uint8_t card) { return ByteWriter().U16(20).U8(card); }

class GameTimedReward : public GameModeFixture
{
protected:
    int64_t Silver(int connection) { return CountOf(connection, kSilver); }
};

// The card status (15,24 of kind 1): u8 1, u32 seconds, u8 lucky mask.
uint8_t LuckyMask(FrameClient& c)
{
    const std::vector<Frame> status = Of(c.Ask(15, 24, Bytes{1}), 15, 24);
    return status.size() == 1 && status[0].payload.size() == 6 ? status[0].payload[5] : 0xFF;
}

TEST_F(GameTimedReward, AClaimedCardPaysItsRewardIntoTheBagOnceAndIsKeptThroughALoginAndARestart)
{
    auto c = Connect();
    NewPlayer(*c);
    const int64_t before = Silver(1);

    const std::vector<Frame> status = Of(c->Ask(15, 24, Bytes{1}), 15, 24);
    ASSERT_EQ(status.size(), 1u);
    ASSERT_EQ(status[0].payload.size(), 6u);
    EXPECT_EQ(status[0].payload[0], 1);
    EXPECT_GE(U32At(status[0].payload, 1), 600u) << "the day's count starts at the rules' ten minutes";
    EXPECT_EQ(status[0].payload[5], 0) << "no card claimed yet";
    const std::vector<Frame> special = Of(c->Ask(15, 24, Bytes{2}), 15, 24);
    ASSERT_EQ(special.size(), 1u);
    EXPECT_EQ(special[0].payload.size(), 7u);

    const std::vector<Frame> claimed = c->Ask(15, 4, Claim(0), 15, 4);
    ASSERT_EQ(Pairs(claimed), "3,100 3,2 4,103 15,24 15,4");
    EXPECT_EQ(claimed[0].payload, ByteWriter().U8(3).U8(1).U16(kSilver).U32(100).Data()) << "the reward list shown";
    EXPECT_EQ(claimed[2].payload, ByteWriter().U8(1).U16(2101).Data()) << "the card's flag";
    EXPECT_EQ(claimed[3].payload[5], 1) << "the first card is lucky by the rules";
    EXPECT_EQ(claimed[4].payload, ByteWriter().U8(1).U16(20).U8(0).U8(1).Data());
    EXPECT_EQ(Silver(1), before + 100);

    // Once only.
    EXPECT_EQ(Of(c->Ask(15, 4, Claim(0)), 15, 4).at(0).payload, ByteWriter().U8(2).U16(20).Data());
    EXPECT_EQ(Silver(1), before + 100);

    // The second card (ten minutes) is plain.
    const std::vector<Frame> second = c->Ask(15, 4, Claim(1), 15, 4);
    ASSERT_EQ(Of(second, 15, 4).size(), 1u);
    EXPECT_EQ(Of(second, 15, 4)[0].payload, ByteWriter().U8(1).U16(20).U8(1).U8(0).Data());

    // A second login, then the server started again: the claims are kept.
    c.reset();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(LuckyMask(*again), 1);
    EXPECT_EQ(Of(again->Ask(15, 4, Claim(0)), 15, 4).at(0).payload[0], 2);
    again.reset();
    Restart();
    auto restarted = Connect();
    LoginAgain(*restarted);
    EXPECT_EQ(LuckyMask(*restarted), 1);
    EXPECT_EQ(Of(restarted->Ask(15, 4, Claim(1)), 15, 4).at(0).payload[0], 2);
}

TEST_F(GameTimedReward, BadClaimsAreRefusedWithTheirCodesAndChangeNothing)
{
    auto c = Connect();
    NewPlayer(*c);
    struct Case
    {
        const char* what;
        Bytes payload;
        uint8_t code;
    };
    const Case cases[] = {
        {"a card beyond the five", Claim(5), 3},
        {"the last card number", Claim(255), 3},
        {"a byte too many", ByteWriter().U16(20).U8(0).U8(0), 3},
        {"no card", ByteWriter().U16(20), 3},
        {"fifteen minutes not passed", Claim(2), 2},
        {"an hour not passed", Claim(4), 2},
    };
    const int64_t silver = Silver(1);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        const std::vector<Frame> answer = c->Ask(15, 4, k.payload, 15, 4);
        ASSERT_EQ(Pairs(answer), "15,4");
        EXPECT_EQ(answer[0].payload, ByteWriter().U8(k.code).U16(20).Data());
    }
    EXPECT_EQ(Silver(1), silver);
    EXPECT_EQ(LuckyMask(*c), 0);
    // A status of an unknown kind or length is not the feature's: nothing answers it.
    for (const Bytes& status : {Bytes{3}, Bytes{1, 0}, Bytes{}})
    {
        c->Send(15, 24, status);
        EXPECT_TRUE(Of(c->Until(0, 0, 300), 15, 24).empty()) << status.size();
    }
}

TEST_F(GameTimedReward, TheFifthCardBringsThePrizeOfTheLuckyCardsAndANewDayStartsAgain)
{
    auto c = Connect();
    NewPlayer(*c);
    // An hour passes: every card is at hand.
    game->AdvanceClock(3600);
    for (uint8_t card = 0; card < 4; ++card)
        ASSERT_EQ(Of(c->Ask(15, 4, Claim(card), 15, 4), 15, 4).at(0).payload[0], 1) << int(card);
    const std::vector<Frame> last = c->Ask(15, 4, Claim(4), 15, 4);
    ASSERT_EQ(Of(last, 3, 100).size(), 1u);
    // The fifth card's five 6002 and, with two lucky cards (the first and the third), the prize of
    // two: five 6002 more.
    EXPECT_EQ(Of(last, 3, 100)[0].payload, ByteWriter().U8(3).U8(2).U16(6002).U32(5).U16(6002).U32(5).Data());
    EXPECT_EQ(Of(last, 15, 24).at(0).payload[5], 0b101);

    // The game day turns: the claims go and the count starts again.
    game->AdvanceClock(86400);
    const std::vector<Frame> status = Of(c->Ask(15, 24, Bytes{1}), 15, 24);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_LT(U32At(status[0].payload, 1), 700u);
    EXPECT_EQ(status[0].payload[5], 0);
    EXPECT_EQ(Of(c->Ask(15, 4, Claim(0)), 15, 4).at(0).payload[0], 1);
}
} // namespace TimedRewardTest
