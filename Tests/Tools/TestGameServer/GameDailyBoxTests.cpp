// The game mode's window-109 boxes bought against a client speaking frames: the eight prices told as
// the rules give them; a box bought by a player of the buying tier once the boxes before it are
// claimed, its price paid, its rewards in the bag and its claimed flag set, kept through the server
// started again; refused below the tier, out of order, twice, short, for a place with no box and
// when it is not one.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"

// A namespace of the file's own: the tests are built in batches of files.
namespace DailyBoxTest
{
using namespace GameModeTest;
using Tools::Game::Request;

class GameDailyBoxes : public GameModeFixture
{
protected:
    int64_t Gold()
    {
        int64_t v = 0;
        game->Transact(1, [&](Request& r) { v = Tools::Game::Amount(r, Tools::Game::Kind::kGold); });
        return v;
    }
    Bytes Use(FrameClient& c, const Bytes& payload) { return Of(c.Ask(3, 31, payload), 3, 31).at(0).payload; }
};

TEST_F(GameDailyBoxes, TheEightPricesAreTheRulesOnesAsTheWindowAsksThem)
{
    auto c = Connect();
    NewPlayer(*c);
    ByteWriter ask;
    ByteWriter told;
    ask.U8(8);
    told.U8(8);
    for (uint8_t box = 0; box < 8; ++box)
    {
        ask.U8(static_cast<uint8_t>(171 + box)).U16(0);
        told.U8(static_cast<uint8_t>(171 + box)).U16(0).U8(1).U32(100u * (box + 1u)).Raw(Bytes(7, 0)).F64(0).U32(0);
    }
    const std::vector<Frame> answer = Of(c->Ask(3, 30, ask.Data()), 3, 30);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].payload, told.Data());
}

TEST_F(GameDailyBoxes, ABoxIsBoughtInOrderOnceFromTheBuyingTierAndKeptThroughARestart)
{
    auto c = Connect();
    NewPlayer(*c);
    EXPECT_EQ(Use(*c, Bytes{171, 0, 0}), Bytes{12}) << "a new player's tier 5 is below the buying tier";

    game->Transact(1, [](Request& r) {
        Tools::Game::PlayerInfo self = *Tools::Game::Self(r);
        self.profile["tier"] = 7;
        Tools::Game::SetProfile(r, self.profile);
    });
    const int64_t gold = Gold();
    struct Case
    {
        const char* what;
        Bytes use;
        Bytes answer;
    };
    const Case refused[] = {
        {"a byte too many", {171, 0, 0, 0}, {10}},
        {"a place with no box", {175, 0, 0}, {10}},
        {"the second box before the first", {172, 0, 0}, {12}},
    };
    for (const Case& k : refused)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Use(*c, k.use), k.answer);
    }
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, Tools::Game::Kind::kGold, 99); });
    EXPECT_EQ(Use(*c, Bytes{171, 0, 0}), (Bytes{7, 1})) << "gold short";
    game->Transact(1, [&](Request& r) {
        EXPECT_EQ(Tools::Game::Amount(r, Tools::Game::Kind::kGold), 99);
        EXPECT_FALSE(Tools::Game::HasFlag(r, 5701));
        Tools::Game::SetAmount(r, Tools::Game::Kind::kGold, gold);
    });

    // The first box: 100 gold, reward group 3601 into the bag with its list (reason 3), flag 5701.
    const Tools::Game::Rewards rewards = [&] {
        Tools::Game::Rewards v;
        game->Transact(1, [&](Request& r) { v = Tools::Game::RewardGroup(r.Content(), 3601); });
        return v;
    }();
    ASSERT_FALSE(rewards.empty());
    const std::vector<Frame> bought = c->Ask(3, 31, Bytes{171, 0, 0}, 3, 31);
    EXPECT_EQ(Of(bought, 3, 31).at(0).payload, (ByteWriter().U8(1).U8(171).U16(0).U8(1).U32(100).Data()));
    EXPECT_EQ(Of(bought, 4, 100).size(), 1u) << Pairs(bought);
    const std::vector<Frame> list = Of(bought, 3, 100);
    ASSERT_EQ(list.size(), 1u) << Pairs(bought);
    EXPECT_EQ(list[0].payload.at(0), 3);
    EXPECT_EQ(Of(bought, 4, 103).size(), 1u) << "the claimed flag told";
    EXPECT_EQ(Gold(), gold - 100);
    EXPECT_EQ(Use(*c, Bytes{171, 0, 0}), Bytes{12}) << "twice";

    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    game->Transact(1, [](Request& r) { EXPECT_TRUE(Tools::Game::HasFlag(r, 5701)); });
    EXPECT_EQ(Use(*again, Bytes{171, 0, 0}), Bytes{12}) << "kept claimed";
    EXPECT_EQ(Use(*again, Bytes{172, 0, 0}), (ByteWriter().U8(1).U8(172).U16(0).U8(1).U32(200).Data())) << "the second in its turn";
    EXPECT_EQ(Gold(), gold - 300);
}
} // namespace DailyBoxTest
