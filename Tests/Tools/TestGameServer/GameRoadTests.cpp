// The game mode's generals' road (window 12's entry mode) against a client speaking frames: a new
// player's row, the second gold task's claim stepping along it (the row told quietly, then the step's
// notice), the row kept through the server started again, the steps stopping at the road's end, and a
// row asked for wrongly not taken.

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
    const std::vector<Frame> notice = Of(claimed, 3, 100);
    ASSERT_EQ(notice.size(), 1u) << Pairs(claimed);
    EXPECT_EQ(notice[0].payload, ByteWriter().U8(4).U8(1).U16(50).U32(1).Data());
    EXPECT_FALSE(Of(claimed, 3, 2).empty()) << "the group's two of item 3101 into the bag as well";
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
} // namespace RoadTest
