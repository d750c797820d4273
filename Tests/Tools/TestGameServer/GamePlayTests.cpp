// The game mode's bout, crafting, collection, board, activities and outside groups against a client
// speaking frames: each pays what it costs and gives what it wins with the pushes the game reads,
// refuses bad requests with their codes without changing anything, and keeps what it did through a
// second login and the server started again.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/Campaign.h"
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

class GamePlay : public GameModeFixture
{
protected:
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
// ---- The collection and crafting ----

// A feed (3,70 kind 2) of cards from one slot to an entry.
Bytes Feed(uint8_t entry, int slot, uint16_t item, uint8_t count)
{
    return ByteWriter().U8(2).U8(1).U8(entry).U16(static_cast<uint16_t>(slot)).U16(item).U8(count);
}

Bytes Place(uint8_t set, uint8_t slot) { return ByteWriter().U8(3).U8(set).U8(slot); }
Bytes Error(uint8_t code) { return ByteWriter().U8(255).U8(code); }

TEST_F(GamePlay, TheCollectionsFirstLookBringsItsEntryAndCardsWhichFeedItAndItsSetIsPlacedAndKept)
{
    auto c = Connect();
    NewPlayer(*c);
    ExpectRefusals(*c, 3, 70, {{"a feed before any entry is owned", Feed(1, 0, kCard, 1), Error(2)}});
    // The first look: the first entry joins (its flag, 3,70 kind 1) and ten of its cards come; the
    // slot prices after them. A second look brings nothing more.
    const std::vector<Frame> first = LookAtCollection(*c);
    ASSERT_EQ(Pairs(first), "4,103 3,70 3,2 3,30");
    EXPECT_EQ(first[0].payload, ByteWriter().U8(1).U16(501).Data());
    EXPECT_EQ(first[1].payload, Bytes({1, 1}));
    EXPECT_EQ(Count(kCard), 10);
    EXPECT_EQ(U32At(first[3].payload, 5), 500u) << "the second slot's price";
    EXPECT_EQ(Pairs(LookAtCollection(*c)), "3,30");
    EXPECT_EQ(Count(kCard), 10);
    const int cards = SlotOf(kCard);
    ASSERT_GE(cards, 0);

    ExpectRefusals(*c, 3, 70, {
        {"an entry the player does not own", Feed(2, cards, kCard, 1), Error(2)},
        {"an entry there is none of", Feed(9, cards, kCard, 1), Error(1)},
        {"more cards than the stack holds", Feed(1, cards, kCard, 11), Error(3)},
        {"another item than the slot's", Feed(1, cards, kHelm, 1), Error(3)},
        {"a slot without the cards", Feed(1, cards + 1, kCard, 1), Error(3)},
        {"no card", Feed(1, cards, kCard, 0), Error(1)},
        {"a record short", ByteWriter().U8(2).U8(2).U8(1).U16(static_cast<uint16_t>(cards)).U16(kCard).U8(1).Data(), Error(1)},
        {"an unknown kind", Bytes{9}, Error(1)},
        {"an incomplete set", Place(2, 1), Error(5)},
        {"a set there is none of", Place(7, 1), Error(1)},
        {"a slot there is none of", Place(1, 4), Error(1)},
        {"the second slot, not bought", Place(1, 2), Error(6)},
    });
    EXPECT_EQ(Count(kCard), 10) << "nothing taken by the refusals";

    // Three cards of 10 points each: level 2 (10 + 20), the stack down to seven.
    const std::vector<Frame> fed = c->Ask(3, 70, Feed(1, cards, kCard, 3), 3, 70);
    ASSERT_EQ(Pairs(fed), "3,2 3,70");
    EXPECT_EQ(fed[1].payload, ByteWriter().U8(2).U8(1).U8(1).U16(30).Data());
    EXPECT_EQ(Count(kCard), 7);
    const std::vector<Frame> placed = c->Ask(3, 70, Place(1, 1), 3, 70);
    EXPECT_EQ(placed.at(0).payload, Bytes({3, 1, 1, 0, 0}));
    // The second slot bought (priced action 140, for the slot's number): 500 gold and its flag.
    const int64_t gold = Amount(Tools::Game::Kind::kGold);
    const std::vector<Frame> bought = c->Ask(3, 31, ByteWriter().U8(140).U16(0).U8(2).Data(), 3, 31);
    EXPECT_EQ(Pairs(bought), "4,100 4,103 3,70 3,31");
    EXPECT_EQ(Amount(Tools::Game::Kind::kGold), gold - 500);
    EXPECT_EQ(Of(c->Ask(3, 31, ByteWriter().U8(140).U16(0).U8(2).Data(), 3, 31), 3, 31).at(0).payload, Bytes{12}) << "bought once";
    EXPECT_EQ(c->Ask(3, 70, Place(1, 2), 3, 70).at(0).payload, Bytes({3, 2, 0, 1, 0})) << "the set moves to the second slot";

    // The server started again: the map entry tells the entry's points and the placed set.
    c.reset();
    Restart();
    auto again = Connect();
    const std::vector<Frame> entered = LoginAgain(*again);
    const std::vector<Frame> told = Of(entered, 3, 70);
    ASSERT_EQ(told.size(), 2u) << Pairs(entered);
    EXPECT_EQ(told[0].payload, ByteWriter().U8(2).U8(1).U8(1).U16(30).Data());
    EXPECT_EQ(told[1].payload, Bytes({3, 0, 0, 1, 0}));
    EXPECT_EQ(Count(kCard), 7);
    EXPECT_EQ(Pairs(LookAtCollection(*again)), "3,30") << "the first look was had";
}

// A craft (3,26): u8 feature 91, u16 recipe, u8 batches, then the picked pieces.
Bytes Craft(uint16_t recipe, uint8_t batches) { return ByteWriter().U8(91).U16(recipe).U8(batches); }

TEST_F(GamePlay, ACraftTakesItsMaterialsAndCostAndPutsItsProductIntoTheBag)
{
    auto c = Connect();
    NewPlayer(*c);
    LookAtCollection(*c); // ten portrait cards
    const int64_t coins = Amount(Tools::Game::Kind::kCoins);
    const int helm = SlotOf(kHelm);
    ASSERT_GE(helm, 0);
    const Bytes pickHelm = ByteWriter().U8(91).U16(9103).U8(1).U8(1).U8(0).U16(kHelm).U16(static_cast<uint16_t>(helm)).Data();
    ExpectRefusals(*c, 3, 26, {
        {"a recipe there is none of", Craft(9999, 1), Bytes{3}},
        {"the evolve's recipe", Craft(9104, 1), Bytes{3}},
        {"no batch", Craft(9102, 0), Bytes{3}},
        {"a byte too many", ByteWriter().U8(91).U16(9102).U8(1).U8(0).Data(), Bytes{3}},
        {"materials short: six batches of two cards", Craft(9102, 6), Bytes{4}},
        {"the ingot of the glaive missing", Craft(9101, 1), Bytes{4}},
        {"a piece not picked", Craft(9103, 1), Bytes{3}},
        {"a piece picked from another slot", ByteWriter().U8(91).U16(9103).U8(1).U8(1).U8(0).U16(kHelm).U16(static_cast<uint16_t>(helm + 1)).Data(), Bytes{4}},
        {"a piece picked for another material", ByteWriter().U8(91).U16(9103).U8(1).U8(1).U8(1).U16(kHelm).U16(static_cast<uint16_t>(helm)).Data(), Bytes{3}},
        {"one piece for two batches", ByteWriter().U8(91).U16(9103).U8(2).U8(1).U8(0).U16(kHelm).U16(static_cast<uint16_t>(helm)).Data(), Bytes{3}},
    });
    EXPECT_EQ(Count(kCard), 10);
    EXPECT_EQ(Count(kHelm), 1);

    // Two ingots (two cards each, rate 100): four cards taken, two ingots put.
    const std::vector<Frame> made = c->Ask(3, 26, Craft(9102, 2), 3, 26);
    EXPECT_EQ(Of(made, 3, 26).at(0).payload, Bytes{1});
    EXPECT_FALSE(Of(made, 3, 2).empty());
    EXPECT_EQ(Count(kCard), 6);
    EXPECT_EQ(Count(kIngot), 2);
    // The glaive: three cards, an ingot and 200 coins; it succeeds at its rate of 80 or fails,
    // the materials used either way.
    const std::vector<Frame> glaive = c->Ask(3, 26, Craft(9101, 1), 3, 26);
    const uint8_t result = Of(glaive, 3, 26).at(0).payload.at(0);
    EXPECT_TRUE(result == 1 || result == 2) << int(result);
    EXPECT_EQ(Count(kCard), 3);
    EXPECT_EQ(Count(kIngot), 1);
    EXPECT_EQ(Count(9111), result == 1 ? 1 : 0);
    EXPECT_EQ(Amount(Tools::Game::Kind::kCoins), coins - 200);
    // Coins short: refused, nothing taken.
    SetAmount(Tools::Game::Kind::kCoins, 100);
    ExpectRefusals(*c, 3, 26, {{"coins short", Craft(9101, 1), Bytes{5}}});
    EXPECT_EQ(Count(kCard), 3);
    EXPECT_EQ(Count(kIngot), 1);
    // The picked helm becomes the charm (or is lost at the rate of 60).
    const uint8_t charm = Of(c->Ask(3, 26, pickHelm, 3, 26), 3, 26).at(0).payload.at(0);
    EXPECT_EQ(Count(kHelm), 0);
    EXPECT_EQ(Count(kCharm), charm == 1 ? 1 : 0);

    // Kept through the server started again.
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Count(kCard), 3);
    EXPECT_EQ(Count(kIngot), 1);
    EXPECT_EQ(Amount(Tools::Game::Kind::kCoins), 100);
}
// Window 133's evolve (3,26 of feature 133): recipe 9104 turns the blade and an iron ingot into the
// crescent blade for 500 coins, in one batch that always succeeds.
TEST_F(GamePlay, AnEvolveTurnsThePickedPieceIntoTheRecipesProductForItsMaterialAndCoins)
{
    auto c = Connect();
    NewPlayer(*c);
    constexpr uint16_t kBlade = 3101;
    constexpr uint16_t kCrescent = 3102;
    const int blade = SlotOf(kBlade);
    ASSERT_GE(blade, 0);
    const auto evolve = [&](uint16_t recipe, uint8_t batches, uint16_t item, int slot) {
        return ByteWriter().U8(133).U16(recipe).U8(batches).U8(1).U8(0).U16(item).U16(static_cast<uint16_t>(slot)).Data();
    };
    ExpectRefusals(*c, 3, 26, {
        {"window 91's recipe", evolve(9102, 1, kBlade, blade), Bytes{3}},
        {"two batches", evolve(9104, 2, kBlade, blade), Bytes{3}},
        {"another piece than the recipe's", evolve(9104, 1, kHelm, SlotOf(kHelm)), Bytes{3}},
        {"the piece picked from another slot", evolve(9104, 1, kBlade, blade + 1), Bytes{4}},
        {"no ingot", evolve(9104, 1, kBlade, blade), Bytes{4}},
    });
    game->Transact(1, [](Request& r) { EXPECT_TRUE(Tools::Game::PutItem(r, kIngot, 1)); });
    SetAmount(Tools::Game::Kind::kCoins, 499);
    ExpectRefusals(*c, 3, 26, {{"coins short", evolve(9104, 1, kBlade, blade), Bytes{5}}});
    EXPECT_EQ(Count(kBlade), 1);
    EXPECT_EQ(Count(kIngot), 1);

    SetAmount(Tools::Game::Kind::kCoins, 600);
    const std::vector<Frame> evolved = c->Ask(3, 26, evolve(9104, 1, kBlade, blade), 3, 26);
    EXPECT_EQ(Of(evolved, 3, 26).at(0).payload, Bytes{1});
    EXPECT_EQ(Count(kBlade), 0);
    EXPECT_EQ(Count(kIngot), 0);
    EXPECT_EQ(Count(kCrescent), 1);
    EXPECT_EQ(SlotOf(kCrescent), blade) << "the piece's own slot";
    EXPECT_EQ(Amount(Tools::Game::Kind::kCoins), 100);
}

// ---- The board, the activities, the outside groups ----

TEST_F(GamePlay, TheBoardIsDealtFromItsRowsAndADrawPaysItsPriceForAnItemOfASlotNotDrawnYet)
{
    auto c = Connect();
    NewPlayer(*c);
    ExpectRefusals(*c, 3, 19, {{"a draw before any board", Bytes{1}, Bytes{3}}});
    const std::vector<Frame> opened = c->Ask(3, 17, {}, 3, 20);
    ASSERT_EQ(Pairs(opened), "3,17 3,20");
    const Bytes board = opened[1].payload;
    ASSERT_EQ(board.size(), 16u);
    EXPECT_EQ(Bytes(board.begin(), board.begin() + 4), Bytes({1, 2, 3, 4})) << "every row once, in order";
    for (uint8_t id : board)
        EXPECT_TRUE(id >= 1 && id <= 4) << int(id);
    EXPECT_EQ(c->Ask(3, 17, {}, 3, 20).at(1).payload, board) << "the same board again";
    ExpectRefusals(*c, 3, 19, {
        {"not a draw", Bytes{2}, Bytes{3}},
        {"a byte too many", Bytes({1, 0}), Bytes{3}},
        {"no byte", Bytes{}, Bytes{3}},
    });
    ExpectRefusals(*c, 3, 17, {{"a byte", Bytes{0}, Bytes{3}}});

    // Sixteen draws of 100 gold each give every slot's item once; then a new board is dealt.
    const int64_t gold = Amount(Tools::Game::Kind::kGold);
    std::vector<int> drawn(16, 0);
    for (int i = 0; i < 16; ++i)
    {
        const std::vector<Frame> draw = c->Ask(3, 19, Bytes{1}, 3, 19);
        const std::vector<Frame> answer = Of(draw, 3, 19);
        ASSERT_EQ(answer.size(), 1u) << Pairs(draw);
        ASSERT_EQ(answer[0].payload.size(), 18u);
        EXPECT_EQ(answer[0].payload[0], 1);
        EXPECT_EQ(Bytes(answer[0].payload.begin() + 2, answer[0].payload.end()), board);
        ++drawn.at(answer[0].payload[1]);
        ASSERT_EQ(Of(draw, 3, 100).size(), 1u);
        EXPECT_EQ(Of(draw, 3, 20).size(), i == 15 ? 1u : 0u) << i;
    }
    EXPECT_EQ(drawn, std::vector<int>(16, 1));
    EXPECT_EQ(Amount(Tools::Game::Kind::kGold), gold - 1600);
    // Each board row gives its item: the seven potions of row 1's five each, and so on.
    int potions = 0;
    for (uint8_t id : board)
        potions += id == 1 ? 5 : 0;
    EXPECT_EQ(Count(1101), potions);

    // A price that cannot be paid is refused; a new board (3,18) is dealt and told.
    SetAmount(Tools::Game::Kind::kGold, 99);
    ExpectRefusals(*c, 3, 19, {{"gold short", Bytes{1}, Bytes{2}}});
    EXPECT_EQ(Pairs(c->Ask(3, 18, {}, 3, 20)), "3,18 3,20");
    // Kept through the server started again.
    const Bytes dealt = c->Ask(3, 17, {}, 3, 20).at(1).payload;
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(again->Ask(3, 17, {}, 3, 20).at(1).payload, dealt);
}

// A stage's battle fought to its end.
std::vector<Frame> FightAndWin(FrameClient& c, uint32_t stage)
{
    const std::vector<Frame> started = c.Ask(5, 1, ByteWriter().U32(stage), 5, 30);
    EXPECT_EQ(Of(started, 5, 1).size(), 1u) << Pairs(started);
    c.Ask(5, 22, Bytes{0});
    return c.Ask(5, 2, ByteWriter().U8(0).U16(30), 5, 2);
}

// The unit ids of a scene unit list (2,7): u8 n, n x 19 bytes, the unit's id at 4 of each.
std::vector<uint16_t> UnitsOf(const std::vector<Frame>& frames)
{
    const std::vector<Frame> lists = Of(frames, 2, 7);
    EXPECT_EQ(lists.size(), 1u) << Pairs(frames);
    std::vector<uint16_t> ids;
    if (lists.size() != 1 || lists[0].payload.empty())
        return ids;
    const Bytes& p = lists[0].payload;
    EXPECT_EQ(p.size(), 1u + p[0] * 19u);
    for (size_t i = 0; i < p[0] && 1 + i * 19 + 6 <= p.size(); ++i)
        ids.push_back(U16At(p, 1 + i * 19 + 4));
    return ids;
}

TEST_F(GamePlay, TheDawnHuntIsEnteredByItsAttemptsAndItsFirstBattleWonBringsTheLordItsExperience)
{
    auto c = Connect();
    // The map's own units come with the map entry (507 the supply cache, not gathered yet).
    const std::vector<uint16_t> mapUnits = {503, 504, 505, 506, 507};
    EXPECT_EQ(UnitsOf(NewPlayer(*c)), mapUnits);
    // A leave with nothing entered ends nothing, the second as the first.
    const std::vector<Case> nothingToLeave = {
        {"a leave with no activity entered", {}, Bytes{2}},
        {"a second leave", {}, Bytes{2}},
    };
    ExpectRefusals(*c, 19, 2, nothingToLeave);
    ExpectRefusals(*c, 19, 1, {
        {"an activity there is none of", ByteWriter().U32(99).Data(), Bytes{12}},
        {"a byte short", ByteWriter().U16(2).U8(0).Data(), Bytes{12}},
        {"a byte too many", ByteWriter().U32(2).U8(0).Data(), Bytes{12}},
        {"the siege: level 30", ByteWriter().U32(4).Data(), Bytes{12}},
        {"a track, not an activity of window 48", ByteWriter().U32(5).Data(), Bytes{12}},
    });
    const std::vector<Frame> entered = c->Ask(19, 1, ByteWriter().U32(2).Data(), 19, 5);
    ASSERT_EQ(Pairs(entered), "6,3 19,1 2,7 2,8 4,104 19,5");
    // Its task at its first step (task 301 in counter slot 60 + 1), and the entry counted on its first
    // counter.
    EXPECT_EQ(entered[4].payload, ByteWriter().U8(61).U16(301).U16(1).Data());
    EXPECT_EQ(entered[5].payload, ByteWriter().U8(1).U8(1).Data());
    // The hunt's bandit scout joins the map and is shown where it stands, and it is among the map's
    // units at a map entry while the hunt runs.
    EXPECT_EQ(UnitsOf(entered), std::vector<uint16_t>{501});
    ByteWriter placed;
    placed.U16(501).U8(1);
    Tools::Game::WriteF32(placed, 42);
    Tools::Game::WriteF32(placed, 24);
    EXPECT_EQ(Of(entered, 2, 8).at(0).payload, placed.Data());
    EXPECT_EQ(UnitsOf(c->Ask(2, 2, {}, 6, 2, 100)), (std::vector<uint16_t>{503, 504, 505, 506, 507, 501}));
    EXPECT_EQ(entered[0].payload, ByteWriter().U16(103).U8(1).Data()) << "the attempt, in the activity's step byte 104";
    ASSERT_EQ(entered[1].payload.size(), 1u + 4 + 8 + 8 + 6);
    EXPECT_EQ(entered[1].payload[0], 1);
    EXPECT_EQ(U32At(entered[1].payload, 1), 2u);

    // The first battle won brings the hunt's 6800 with the stage's 120: level 20 (3400 of 5000) to 22.
    const std::vector<Frame> won = FightAndWin(*c, 101011);
    const std::vector<Frame> levels = Of(won, 4, 10);
    ASSERT_FALSE(levels.empty()) << Pairs(won);
    EXPECT_EQ(U16At(levels.back().payload, 0), 22);
    // The next one brings the stage's alone.
    const std::vector<Frame> next = Of(FightAndWin(*c, 101011), 4, 10);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(U16At(next.back().payload, 0), 22);
    EXPECT_EQ(U32At(next.back().payload, 2), U32At(levels.back().payload, 2) + 120);

    // Three attempts a day: the fourth entry is refused, also after the server started again.
    // A leave is answered and then ends the activity (19,13); after it there is none to leave.
    ExpectRefusals(*c, 19, 2, {{"a byte too many", Bytes{0}, Bytes{2}}});
    const std::vector<Frame> left = c->Ask(19, 2, {}, 2, 8);
    EXPECT_EQ(Pairs(left), "19,2 19,13 2,8");
    EXPECT_EQ(left.at(0).payload, Bytes{1});
    EXPECT_TRUE(left.at(1).payload.empty());
    // The scout leaves the map with the hunt (hidden); the map's units stay.
    EXPECT_EQ(left.at(2).payload, ByteWriter().U16(501).U8(2).Data());
    EXPECT_EQ(UnitsOf(c->Ask(2, 2, {}, 6, 2, 100)), mapUnits);
    ExpectRefusals(*c, 19, 2, nothingToLeave);
    c->Ask(19, 1, ByteWriter().U32(2).Data(), 19, 1);
    c->Ask(19, 1, ByteWriter().U32(2).Data(), 19, 1);
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    ExpectRefusals(*again, 19, 1, {{"no attempt left today", ByteWriter().U32(2).Data(), Bytes{11}}});
    game->AdvanceClock(86400);
    EXPECT_EQ(Of(again->Ask(19, 1, ByteWriter().U32(2).Data(), 19, 1), 19, 1).at(0).payload[0], 1) << "a new day";
}

// The dawn hunt's goals are the stage flags 2, 5 and 6: once met, a sweep (19,10) takes an attempt
// and gives its rewards, and its goal reward (19,12) is claimed once; the team activity is entered.
// Window 48's clear records of an activity are the players of the state who cleared it (its cleared
// flag), by their ids, each with its lord and power as stage records; an activity that is not one is
// refused (only logged by the game).
TEST_F(GamePlay, AnActivitysClearRecordsAreThePlayersWhoClearedIt)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    auto d = Connect();
    NewPlayer(*d, "Wen");
    const Bytes hunt = ByteWriter().U32(2).Data();
    const auto records = [&](const Bytes& asked) { return Of(c->Ask(19, 7, asked, 19, 7), 19, 7).at(0).payload; };
    // A new player starts with the hunt's first stage cleared: taken back from both here.
    for (int connection : {1, 2})
        game->Transact(connection, [](Request& r) { Tools::Game::SetStageFlag(r, 2, false, false); });
    EXPECT_EQ(records(hunt), (Bytes{1, 2, 0})) << "nobody has cleared it";
    for (const Bytes& wrong : {ByteWriter().U32(99).Data(), ByteWriter().U32(3).Data(), ByteWriter().U32(5).Data(), Bytes{2, 0}})
        EXPECT_EQ(records(wrong), (Bytes{0, 0}));
    game->Transact(2, [](Request& r) { Tools::Game::SetStageFlag(r, 2, true, false); });
    game->Transact(1, [](Request& r) { Tools::Game::SetStageFlag(r, 2, true, false); });
    const auto record = [](const std::string& name) {
        ByteWriter w;
        Tools::Game::WriteFixedText(w, name, 16);
        // Both made as women of Wisdom (role row 5, level 20) with the new player's power.
        return w.U8(1).U16(5).U16(20).U16(0).U32(910).Data();
    };
    EXPECT_EQ(records(hunt), ByteWriter().U8(1).U8(2).U8(2).Raw(record("Qiao")).Raw(record("Wen")).Data());
}

// An activity's attempts of the day are bought back as a stage's: the price in gold with the day's
// purchases and their limit, then the purchase, which sets the attempts used back to 0; refused with
// none used, and for an activity that is not one.
TEST_F(GamePlay, AnActivitysAttemptsAreBoughtBackAsAStagesAre)
{
    auto c = Connect();
    NewPlayer(*c);
    const Bytes hunt = ByteWriter().U32(2).Data();
    EXPECT_EQ(Of(c->Ask(19, 8, ByteWriter().U32(99).Data(), 19, 8), 19, 8).at(0).payload, Bytes{0}) << "no such activity";
    EXPECT_EQ(Of(c->Ask(19, 8, hunt, 19, 8), 19, 8).at(0).payload, ByteWriter().U8(1).U32(50).U8(0).U8(3).Data());
    EXPECT_EQ(Of(c->Ask(19, 9, hunt, 19, 9), 19, 9).at(0).payload, Bytes{2}) << "no attempt used yet";
    int64_t used = -1, gold = -1;
    const auto read = [&] {
        game->Transact(1, [&](Request& r) {
            used = Tools::Game::AttemptsUsed(r, *Tools::Game::ActivityAttempts(r.Content(), 2));
            gold = Tools::Game::Amount(r, Tools::Game::Kind::kGold);
        });
    };
    game->Transact(1, [](Request& r) { Tools::Game::UseAttempts(r, *Tools::Game::ActivityAttempts(r.Content(), 2), 2); });
    read();
    ASSERT_EQ(used, 2);
    const int64_t before = gold;
    const std::vector<Frame> bought = c->Ask(19, 9, hunt, 19, 9);
    EXPECT_EQ(Of(bought, 19, 9).at(0).payload, Bytes{1});
    EXPECT_EQ(Of(bought, 6, 3).size(), 1u) << "the attempts told back at 0: " << Pairs(bought);
    read();
    EXPECT_EQ(used, 0);
    EXPECT_EQ(gold, before - 50);
    EXPECT_EQ(Of(c->Ask(19, 8, hunt, 19, 8), 19, 8).at(0).payload, ByteWriter().U8(1).U32(50).U8(1).U8(3).Data()) << "one bought today";
}

TEST_F(GamePlay, TheDawnHuntsGoalsMetLetItBeSweptForAnAttemptAndItsGoalRewardClaimedOnce)
{
    auto c = Connect();
    NewPlayer(*c);
    const Bytes hunt = ByteWriter().U32(2).Data();
    const std::vector<Case> refused = {
        {"an activity there is none of", ByteWriter().U32(99).Data(), Bytes{2}},
        {"a byte short", ByteWriter().U16(2).U8(0).Data(), Bytes{2}},
        {"a byte too many", ByteWriter().U32(2).U8(0).Data(), Bytes{2}},
        {"a track, not an activity of window 48", ByteWriter().U32(5).Data(), Bytes{2}},
        {"the night raid, whose goals are none", ByteWriter().U32(3).Data(), Bytes{3}},
        {"the hunt's goals not met", hunt, Bytes{3}},
    };
    ExpectRefusals(*c, 19, 10, refused);
    ExpectRefusals(*c, 19, 12, refused);
    game->Transact(1, [](Request& r) {
        for (int flag : {2, 5, 6})
            Tools::Game::SetStageFlag(r, flag, true, false);
    });
    // Three attempts: each sweep takes one and gives two of 1101 and one of 1102.
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<Frame> swept = c->Ask(19, 10, hunt, 19, 10);
        EXPECT_EQ(Pairs(swept), "3,2 3,2 3,100 6,3 19,10") << i;
        EXPECT_EQ(Of(swept, 19, 10).at(0).payload, Bytes{1});
        EXPECT_EQ(Of(swept, 6, 3).at(0).payload, ByteWriter().U16(103).U8(static_cast<uint8_t>(i + 1)).Data());
    }
    EXPECT_EQ(Count(1101), 6);
    EXPECT_EQ(Count(1102), 3);
    ExpectRefusals(*c, 19, 10, {{"no attempt left today", hunt, Bytes{5}}});
    ExpectRefusals(*c, 19, 1, {{"no attempt left to enter either", hunt, Bytes{11}}});

    const std::vector<Frame> claimed = c->Ask(19, 12, hunt, 19, 12);
    EXPECT_EQ(Pairs(claimed), "3,2 3,100 4,103 19,12");
    EXPECT_EQ(Count(1103), 3);
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    ExpectRefusals(*again, 19, 12, {{"claimed already, after the server started again", hunt, Bytes{7}}});
    EXPECT_EQ(Count(1103), 3);

    // The team activity (kind 1, level 10, once a day) is entered as the others are.
    const std::vector<Frame> team = again->Ask(19, 1, ByteWriter().U32(1).Data(), 19, 5);
    EXPECT_EQ(Pairs(team), "6,3 19,1 19,5") << "the team activity places no units and gives no task";
    EXPECT_EQ(Of(team, 19, 1).at(0).payload.at(0), 1);
    EXPECT_EQ(U32At(Of(team, 19, 1).at(0).payload, 1), 1u);
    again->Ask(19, 2, {}, 19, 13);
    ExpectRefusals(*again, 19, 1, {{"the team activity's one attempt used", ByteWriter().U32(1).Data(), Bytes{11}}});
}

TEST_F(GamePlay, ANewStateHasOutsideGroupsToSearchForApplyToAndJoinAtOnce)
{
    auto c = Connect();
    NewPlayer(*c);
    // Found by number and by name, each with its leader and members.
    const Bytes wolves = c->Ask(10, 19, ByteWriter().U8(2).Str("wolves").Data(), 10, 19).at(0).payload;
    ASSERT_EQ(wolves.size(), 2u + 2 + 32 + 4 + 32 + 3);
    EXPECT_EQ(Bytes(wolves.begin(), wolves.begin() + 4), ByteWriter().U8(1).U8(1).U16(15).Data());
    EXPECT_EQ(wolves[2 + 2 + 32 + 2], 2) << "two members";
    EXPECT_EQ(Bytes(wolves.begin() + 40, wolves.begin() + 44), ByteWriter().U16('M').U16('a').Data()) << "led by Ma";
    EXPECT_EQ(c->Ask(10, 19, ByteWriter().U8(1).U16(5).Data(), 10, 19).at(0).payload.at(0), 1);
    EXPECT_EQ(c->Ask(10, 2, ByteWriter().Str("Hawks").U8(2).Data(), 10, 2).at(0).payload, Bytes{10}) << "the outside group's name is taken";

    // Shu takes applications: the player applies and waits; the Wolves take anyone at once.
    EXPECT_EQ(c->Ask(10, 3, ByteWriter().U16(5).Data(), 10, 3).at(0).payload, Bytes{1});
    EXPECT_EQ(c->Ask(10, 5, ByteWriter().U16(5).Data(), 10, 5).at(0).payload, Bytes{1}) << "withdrawn";
    const std::vector<Frame> joined = c->Ask(10, 3, ByteWriter().U16(15).Data(), 10, 3);
    ASSERT_EQ(Pairs(joined), "10,20 10,3");
    EXPECT_EQ(joined[1].payload, Bytes{7});
    const Bytes members = c->Ask(10, 12, {}, 10, 12).at(0).payload;
    ASSERT_EQ(members.size(), 2u + 3 * 71);
    EXPECT_EQ(Bytes(members.begin() + 7, members.begin() + 11), ByteWriter().U16('M').U16('a').Data());
    EXPECT_EQ(U16At(members, 2 + 1 + 4 + 32 + 1), 18) << "Ma's level, the sample player's";

    // A player's group founded now takes the lowest number free; all is kept through a restart.
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(U16At(again->Ask(10, 11, {}, 10, 11).at(0).payload, 1), 15) << "still a Wolf";
    EXPECT_EQ(Pairs(again->Ask(10, 8, {}, 10, 20)), "10,8 10,20");
    EXPECT_EQ(again->Ask(10, 2, ByteWriter().Str("Tigers").U8(1).Data(), 10, 20).at(0).payload.at(0), 1) << "group 1";
    EXPECT_EQ(again->Ask(10, 19, ByteWriter().U8(1).U16(15).Data(), 10, 19).at(0).payload.at(0), 1) << "the Wolves stay without the player";
}
} // namespace GamePlayTest
