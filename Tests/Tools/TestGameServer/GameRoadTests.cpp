// The game mode's generals' road (window 12's entry mode) against a client speaking frames: a new
// player's row, the second gold task's claim stepping along it (the row told quietly, then the step's
// notice), the row kept through the server started again, the steps stopping at the road's end, a
// row asked for wrongly not taken; a done entry's reward taken once, its general recruited for the
// price of its grade, the current entry passed for gold, each refused when it is not one or short.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"

// A namespace of the file's own: the tests are built in batches of files.
namespace RoadTest
{
using namespace GameModeTest;
using Tools::Game::Request;

class GameRoad : public GameModeFixture
{
};

// The row: done d, Zhuge Liang's entry 0 and Guan Yu's entry 1 (neither reward taken), quiet or not.
Bytes Row(uint8_t done, bool quiet)
{
    return ByteWriter().U8(done).U8(2).U8(0).U16(402).U8(0).U8(1).U16(205).U8(0).U8(quiet ? 1 : 0).Data();
}

TEST_F(GameRoad, TheSecondGoldTasksClaimStepsAlongTheRoadWhichIsKeptThroughARestart)
{
    auto c = Connect();
    NewPlayer(*c);
    std::vector<Frame> row = Of(c->Ask(3, 50, {}), 3, 50);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].payload, Row(1, false)) << "a new player's road: the first entry done";

    c->Ask(4, 14, ByteWriter().U16(2), 4, 14);
    const std::vector<Frame> claimed = c->Ask(4, 15, ByteWriter().U16(2), 4, 15);
    const std::vector<Frame> quiet = Of(claimed, 3, 50);
    ASSERT_EQ(quiet.size(), 1u) << Pairs(claimed);
    EXPECT_EQ(quiet[0].payload, Row(2, true)) << "the row told quietly before the step's notice";
    // The step's notice, which brings the road's window up, then the claim's own gains' list of
    // what the bag received.
    const std::vector<Frame> lists = Of(claimed, 3, 100);
    ASSERT_EQ(lists.size(), 2u) << Pairs(claimed);
    EXPECT_EQ(lists[0].payload, ByteWriter().U8(4).U8(1).U16(50).U32(1).Data());
    EXPECT_EQ(lists[1].payload, ByteWriter().U8(3).U8(1).U16(3101).U32(2).Data()) << "the group's two of item 3101";
    EXPECT_FALSE(Of(claimed, 3, 2).empty()) << "the two of item 3101 into the bag";
    EXPECT_EQ(claimed.back().main, 4);
    EXPECT_EQ(claimed.back().payload, ByteWriter().U8(0).U16(2).U16(0).Data());

    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    row = Of(again->Ask(3, 50, {}), 3, 50);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].payload, Row(2, false));

    // Steps past the road's end leave all ten done, none current.
    game->Transact(1, [](Request& r) { ASSERT_TRUE(Tools::Game::StepRoad(r, 25)); });
    row = Of(again->Ask(3, 50, {}), 3, 50);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].payload, Row(10, false));
}

TEST_F(GameRoad, ARowAskedForWronglyOrAStepOfNothingIsNotTaken)
{
    auto c = Connect();
    NewPlayer(*c);
    struct Case
    {
        const char* what;
        Bytes payload;
    };
    const Case cases[] = {
        {"a byte", {0}},
        {"an entry's index", {1, 0, 0, 0}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        c->Send(3, 50, k.payload);
        EXPECT_TRUE(Of(c->Until(0, 0, 300), 3, 50).empty());
    }
    for (int64_t steps : {0, -1})
        game->Transact(1, [steps](Request& r) { EXPECT_FALSE(Tools::Game::StepRoad(r, steps)) << steps; });
    const std::vector<Frame> row = Of(c->Ask(3, 50, {}), 3, 50);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].payload, Row(1, false)) << "nothing stepped";
    // A connection with no player has no road.
    auto stranger = Connect();
    stranger->Send(3, 50, {});
    EXPECT_TRUE(Of(stranger->Until(0, 0, 300), 3, 50).empty());
}
struct Case53
{
    const char* what;
    Bytes payload;
    uint8_t code;
};

Bytes Answer(const std::vector<Frame>& frames, uint8_t main, uint8_t sub)
{
    const std::vector<Frame> of = Of(frames, main, sub);
    return of.empty() ? Bytes{0xEE} : of.back().payload;
}

Bytes Offer(uint8_t action, uint8_t kind, uint32_t price)
{
    return ByteWriter().U8(1).U8(action).U16(0).U8(kind).U32(price).Raw(Bytes(7, 0)).F64(0).U32(0).Data();
}

TEST_F(GameRoad, ADoneEntrysRewardIsTakenOnceKeptThroughARestartAndRefusedWhenNotOne)
{
    auto c = Connect();
    NewPlayer(*c);
    int64_t tokens = 0;
    game->Transact(1, [&](Request& r) { tokens = Tools::Game::CountItem(r, 1303); });
    const Case53 refused[] = {
        {"nothing", {}, 2},
        {"a byte too many", {0, 0}, 2},
        {"past the road's ten", {10}, 2},
        {"the current entry", {1}, 3},
        {"an entry ahead", {5}, 3},
    };
    for (const Case53& k : refused)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Pairs(c->Ask(3, 53, k.payload)), "3,53");
        EXPECT_EQ(Answer(c->Ask(3, 53, k.payload), 3, 53), Bytes{k.code});
    }
    const std::vector<Frame> taken = c->Ask(3, 53, Bytes{0}, 3, 53);
    EXPECT_EQ(Pairs(taken), "3,2 3,50 3,100 3,53");
    EXPECT_EQ(Answer(taken, 3, 50), (ByteWriter().U8(1).U8(2).U8(0).U16(402).U8(1).U8(1).U16(205).U8(0).U8(1).Data()))
        << "the row told quietly, the reward taken";
    EXPECT_EQ(Answer(taken, 3, 100), (ByteWriter().U8(22).U8(1).U16(1303).U32(2).Data()));
    EXPECT_EQ(Answer(taken, 3, 53), Bytes{1});
    EXPECT_EQ(Answer(c->Ask(3, 50, {}), 3, 50), (ByteWriter().U8(1).U8(2).U8(0).U16(402).U8(1).U8(1).U16(205).U8(0).U8(0).Data()))
        << "the row tells the reward taken";

    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Answer(again->Ask(3, 53, Bytes{0}), 3, 53), Bytes{3}) << "twice, after the server started again";
    game->Transact(1, [&](Request& r) { EXPECT_EQ(Tools::Game::CountItem(r, 1303), tokens + 2); });
}

TEST_F(GameRoad, ADoneEntrysGeneralIsRecruitedAtItsGradesPriceAndTheCurrentEntryPassedForGold)
{
    auto c = Connect();
    NewPlayer(*c);
    // Zhuge Liang (grade 4) of the done entry 0; nothing for entry 1, the current one.
    EXPECT_EQ(Answer(c->Ask(3, 30, ByteWriter().U8(1).U8(85).U16(0).Data()), 3, 30), Offer(85, 1, 1000));
    EXPECT_EQ(Answer(c->Ask(3, 30, ByteWriter().U8(1).U8(122).U16(0).Data()), 3, 30), Offer(122, 3, 100000));
    EXPECT_EQ(Answer(c->Ask(3, 30, ByteWriter().U8(1).U8(86).U16(0).Data()), 3, 30), Offer(86, 1, 0));
    EXPECT_EQ(Answer(c->Ask(3, 30, ByteWriter().U8(1).U8(12).U16(0).Data()), 3, 30), Offer(12, 1, 50));

    int64_t gold = 0;
    size_t roles = 0;
    game->Transact(1, [&](Request& r) {
        Tools::Game::SetAmount(r, Tools::Game::Kind::kCoins, 99999);
        gold = Tools::Game::Amount(r, Tools::Game::Kind::kGold);
        roles = Tools::Game::Roles(r).size();
    });
    ASSERT_GE(gold, 1050);
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{122, 0, 0}), 3, 31), (Bytes{7, 1})) << "coins short";
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{86, 0, 0}), 3, 31), Bytes{12}) << "the current entry's general";
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{85, 0, 0, 0}), 3, 31), Bytes{10}) << "a byte too many";

    const std::vector<Frame> recruited = c->Ask(3, 31, Bytes{85, 0, 0}, 3, 31);
    EXPECT_EQ(Pairs(recruited), "4,100 4,2 3,100 3,31");
    EXPECT_EQ(U32At(Answer(recruited, 4, 100), 0), static_cast<uint32_t>(gold - 1000));
    EXPECT_EQ(U16At(Answer(recruited, 4, 2), 3), 402);
    EXPECT_EQ(Answer(recruited, 3, 100), (ByteWriter().U8(22).U8(1).U16(15).U32(402).Data()));
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{85, 0, 0}), 3, 31), Bytes{12}) << "a general joins once";

    // The current entry passed: the row told quietly, done two.
    const std::vector<Frame> passed = c->Ask(3, 31, Bytes{12, 0, 0}, 3, 31);
    EXPECT_EQ(Pairs(passed), "4,100 3,50 3,31");
    EXPECT_EQ(Answer(passed, 3, 50), Row(2, true));
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{86, 0, 0}), 3, 31), Bytes{12}) << "Guan Yu, whom a new player holds";
    game->Transact(1, [&](Request& r) {
        EXPECT_EQ(Tools::Game::Amount(r, Tools::Game::Kind::kGold), gold - 1050);
        EXPECT_EQ(Tools::Game::Amount(r, Tools::Game::Kind::kCoins), 99999);
        EXPECT_EQ(Tools::Game::Roles(r).size(), roles + 1);
        Tools::Game::SetAmount(r, Tools::Game::Kind::kGold, 49);
    });
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{12, 0, 0}), 3, 31), (Bytes{7, 1})) << "gold short";
    game->Transact(1, [](Request& r) {
        Tools::Game::SetAmount(r, Tools::Game::Kind::kGold, 1000);
        ASSERT_TRUE(Tools::Game::StepRoad(r, 10));
    });
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{12, 0, 0}), 3, 31), Bytes{12}) << "no entry left to pass";
}
} // namespace RoadTest
