// The game mode's bout, crafting, collection, board, activities and outside groups against a client
// speaking frames: each pays what it costs and gives what it wins with the pushes the game reads,
// refuses bad requests with their codes without changing anything, and keeps what it did through a
// second login and the server started again.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"

// A namespace of the file's own: the tests are built in batches of files.
namespace GamePlayTest
{
using namespace GameModeTest;
using Tools::Game::Request;

constexpr uint16_t kSupplies = 6601;
constexpr uint16_t kCard = 601;
constexpr uint16_t kIngot = 9112;
constexpr uint16_t kHelm = 3114;
constexpr uint16_t kCharm = 9113;

Bytes Named(const std::string& name)
{
    ByteWriter w;
    Tools::Game::WriteText(w, name);
    return w.U8(1).U8(1);
}

class GamePlay : public GameModeFixture
{
protected:
    void NewPlayer(FrameClient& c, const std::string& name = "Qiao")
    {
        c.Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
        c.Ask(1, 72, Named(name), 2, 1);
        c.Ask(2, 2, {}, 6, 2, 100);
    }

    std::vector<Frame> LoginAgain(FrameClient& c)
    {
        c.Ask(1, 71, ByteWriter().I32(100).U8(5).U8(0).Str("demo00007#guest").Str("qs4521").U8(1), 2, 1);
        return c.Ask(2, 2, {}, 6, 2, 100);
    }

    int64_t Count(uint16_t item)
    {
        int64_t n = -1;
        game->Transact(1, [&](Request& r) { n = Tools::Game::CountItem(r, item); });
        return n;
    }

    int64_t Amount(int kind)
    {
        int64_t n = -1;
        game->Transact(1, [&](Request& r) { n = Tools::Game::Amount(r, kind); });
        return n;
    }

    void SetAmount(int kind, int64_t amount)
    {
        game->Transact(1, [&](Request& r) { Tools::Game::SetAmount(r, kind, amount); });
    }

    // The collection's slot prices asked, as window 127 asks when it first shows.
    std::vector<Frame> LookAtCollection(FrameClient& c) { return c.Ask(3, 30, ByteWriter().U8(2).U8(140).U16(0).U8(141).U16(0).Data(), 3, 30); }

    // The slot of the bag that holds the item (-1: none).
    int SlotOf(uint16_t item)
    {
        int slot = -1;
        game->Transact(1, [&](Request& r) {
            for (const auto& [s, record] : Tools::Game::BagSlots(r))
                if (record.itemId == item && slot < 0)
                    slot = s;
        });
        return slot;
    }
};

struct Case
{
    const char* what;
    Bytes payload;
    Bytes answer;
};

// Each case is answered with its refusal alone.
void ExpectRefusals(FrameClient& c, uint8_t main, uint8_t sub, const std::vector<Case>& cases)
{
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        const std::vector<Frame> answer = c.Ask(main, sub, k.payload, main, sub);
        ASSERT_EQ(Pairs(answer), std::to_string(main) + "," + std::to_string(sub));
        EXPECT_EQ(answer[0].payload, k.answer);
    }
}

// ---- The war drum's bout ----

Bytes Entry19() { return ByteWriter().U16(19); }
Bytes Score(uint8_t score) { return ByteWriter().U16(19).U8(score); }

TEST_F(GamePlay, ABoutWinsTheSuppliesOfTheHighestStageItsScoreReachedOnceADay)
{
    auto c = Connect();
    NewPlayer(*c);
    ExpectRefusals(*c, 15, 4, {{"a score before the entry", Score(30), ByteWriter().U8(2).U16(19).Data()}});
    ASSERT_EQ(c->Ask(15, 3, Entry19(), 15, 3).at(0).payload, ByteWriter().U8(1).U16(19).Data());
    ExpectRefusals(*c, 15, 4, {
        {"no score", Entry19(), ByteWriter().U8(3).U16(19).Data()},
        {"a byte too many", ByteWriter().U16(19).U8(30).U8(0).Data(), ByteWriter().U8(3).U16(19).Data()},
    });
    // 20 of 30 strikes reach the first stage (15): its 5 supplies.
    const std::vector<Frame> won = c->Ask(15, 4, Score(20), 15, 4);
    ASSERT_EQ(Pairs(won), "3,100 3,2 15,4");
    EXPECT_EQ(won[0].payload, ByteWriter().U8(3).U8(1).U16(kSupplies).U32(5).Data());
    EXPECT_EQ(won[2].payload, ByteWriter().U8(1).U16(19).U8(5).Data());
    EXPECT_EQ(Count(kSupplies), 5);
    // The day's one bout is used: the entry and a second score are refused.
    ExpectRefusals(*c, 15, 4, {{"the bout reported already", Score(30), ByteWriter().U8(2).U16(19).Data()}});
    ExpectRefusals(*c, 15, 3, {
        {"the day's bout used", Entry19(), ByteWriter().U8(2).U16(19).Data()},
        {"a byte too many", ByteWriter().U16(19).U8(0).Data(), ByteWriter().U8(3).U16(19).Data()},
    });

    // Kept through the server started again; the next game day gives the bout back, and the goal
    // (in auto mode the goal's own number) wins the top stage's 20.
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(again->Ask(15, 3, Entry19(), 15, 3).at(0).payload[0], 2);
    EXPECT_EQ(Count(kSupplies), 5);
    game->AdvanceClock(86400);
    ASSERT_EQ(again->Ask(15, 3, Entry19(), 15, 3).at(0).payload[0], 1);
    EXPECT_EQ(Of(again->Ask(15, 4, Score(30), 15, 4), 15, 4).at(0).payload, ByteWriter().U8(1).U16(19).U8(20).Data());
    EXPECT_EQ(Count(kSupplies), 25);
    // A score below the first stage wins nothing, and says so.
    game->AdvanceClock(86400);
    again->Ask(15, 3, Entry19(), 15, 3);
    const std::vector<Frame> none = again->Ask(15, 4, Score(14), 15, 4);
    ASSERT_EQ(Pairs(none), "15,4");
    EXPECT_EQ(none[0].payload, ByteWriter().U8(1).U16(19).U8(0).Data());
    EXPECT_EQ(Count(kSupplies), 25);
}
} // namespace GamePlayTest
