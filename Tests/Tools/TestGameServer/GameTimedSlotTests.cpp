// The game mode's timed slots (windows 13 and 28) against a client speaking frames: a new player's
// first slot holds its role and the item wherever the bag puts it, the second nothing; the timers
// are the slots' dates; all of it kept through the server started again; a status that is not one is
// not taken; a running timer hurried for its hours' price, refused when short, twice or not one; a
// run-out slot collected for its option's yield and freed, refused while it runs, empty or full.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <cstring>

// A namespace of the file's own: the tests are built in batches of files.
namespace TimedSlotTest
{
using namespace GameModeTest;
using Tools::Game::Request;

constexpr uint16_t kStandard = 5103;

class GameTimedSlots : public GameModeFixture
{
protected:
    // The status of a slot (1 or 2) for the asker (1 a window, 2 the controller).
    Bytes Status(FrameClient& c, uint8_t slot, uint8_t asker)
    {
        const std::vector<Frame> answer = Of(c.Ask(4, 52, Bytes{slot, asker}), 4, 52);
        return answer.size() == 1 ? answer[0].payload : Bytes{};
    }

    // The last bag slot that holds a standard, as the state has it.
    int StandardSlot()
    {
        int at = -1;
        game->Transact(1, [&](Request& r) {
            for (const auto& [slot, record] : Tools::Game::BagSlots(r))
                if (record.itemId == kStandard)
                    at = slot;
        });
        return at;
    }
};

Bytes Held(uint8_t asker, uint8_t role, uint16_t bagSlot, uint8_t option)
{
    return ByteWriter().U8(asker).U8(role).U16(bagSlot).U8(0).I32(0).U8(option).Data();
}

TEST_F(GameTimedSlots, TheFirstSlotNamesItsRoleAndWhereItsItemLiesAndIsKeptThroughARestart)
{
    auto c = Connect();
    NewPlayer(*c);
    // The first slot's role (index 1) is marked working, as a start marks it, and the standard it runs
    // with lies in the new player's bag, as a start takes only an item the bag holds.
    game->Transact(1, [](Request& r) { EXPECT_EQ(Tools::Game::Role(r, 1)->flag, 2); });
    int slot = StandardSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Status(*c, 1, 1), Held(1, 1, static_cast<uint16_t>(slot), 1)) << "the window's status";
    // The status names the bag slot where the item lies now: none while the bag holds none.
    game->Transact(1, [](Request& r) { ASSERT_TRUE(Tools::Game::TakeItem(r, kStandard, 1)); });
    EXPECT_EQ(Status(*c, 1, 1), Held(1, 1, 65535, 1)) << "the standard gone";
    game->Transact(1, [](Request& r) { ASSERT_TRUE(Tools::Game::PutItem(r, kStandard, 1)); });
    slot = StandardSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Status(*c, 1, 1), Held(1, 1, static_cast<uint16_t>(slot), 1)) << "the standard back";
    EXPECT_EQ(Status(*c, 1, 2), Held(2, 1, static_cast<uint16_t>(slot), 1)) << "the controller's status";
    EXPECT_EQ(Status(*c, 2, 1), Held(1, 255, 65535, 0)) << "the second slot is empty";

    // The timers: the first's twelve hours from the player's making, the second none.
    const std::vector<Frame> dates = Of(c->Ask(4, 130, Bytes{2, 5, 6}), 4, 130);
    ASSERT_EQ(dates.size(), 1u);
    ASSERT_EQ(dates[0].payload.size(), 19u);
    EXPECT_EQ(dates[0].payload[1], 5);
    double now = 0;
    game->Transact(1, [&](Request& r) { now = r.Now(); });
    EXPECT_NEAR(F64At(dates[0].payload, 2), now + 0.5, 0.01);
    EXPECT_EQ(dates[0].payload[10], 6);
    EXPECT_EQ(F64At(dates[0].payload, 11), 0.0);

    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Status(*again, 1, 1), Held(1, 1, static_cast<uint16_t>(slot), 1));
    const std::vector<Frame> kept = Of(again->Ask(4, 130, Bytes{1, 5}), 4, 130);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(F64At(kept[0].payload, 2), F64At(dates[0].payload, 2));
}

TEST_F(GameTimedSlots, AStatusThatIsNotOneIsNotTaken)
{
    auto c = Connect();
    NewPlayer(*c);
    struct Case
    {
        const char* what;
        Bytes payload;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"no asker", {1}},
        {"a byte too many", {1, 1, 0}},
        {"slot 0", {0, 1}},
        {"a third slot", {3, 1}},
        {"the last slot number", {255, 1}},
        {"asker 0", {1, 0}},
        {"asker 3", {1, 3}},
        {"a negative asker", {1, 0xFF}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        c->Send(4, 52, k.payload);
        EXPECT_TRUE(Of(c->Until(0, 0, 300), 4, 52).empty());
    }
    // A connection with no player has no slots.
    auto stranger = Connect();
    stranger->Send(4, 52, Bytes{1, 1});
    EXPECT_TRUE(Of(stranger->Until(0, 0, 300), 4, 52).empty());
}
// The hurry's price (3,30 of actions 97 and 101): u8 1, the record of the action.
Bytes HurryOffer(uint8_t action, uint32_t price)
{
    return ByteWriter().U8(1).U8(action).U16(0).U8(1).U32(price).Raw(Bytes(7, 0)).F64(0).U32(0).Data();
}

TEST_F(GameTimedSlots, ARunningTimerIsHurriedForTheGoldOfItsHoursLeftAndKeptEnded)
{
    auto c = Connect();
    NewPlayer(*c);
    int64_t gold = 0;
    game->Transact(1, [&](Request& r) { gold = Tools::Game::Amount(r, Tools::Game::Kind::kGold); });
    // Twelve hours left, 10 gold each; the second slot runs nothing and costs nothing.
    EXPECT_EQ(Of(c->Ask(3, 30, Bytes{1, 97, 0, 0}), 3, 30).at(0).payload, HurryOffer(97, 120));
    EXPECT_EQ(Of(c->Ask(3, 30, Bytes{1, 101, 0, 0}), 3, 30).at(0).payload, HurryOffer(101, 0));
    // Eleven and a half hours left still cost twelve.
    game->Transact(1, [](Request& r) { Tools::Game::SetDate(r, "timedSlot.1.ends", r.Now() + 11.5 / 24.0); });
    EXPECT_EQ(Of(c->Ask(3, 30, Bytes{1, 97, 0, 0}), 3, 30).at(0).payload, HurryOffer(97, 120));

    struct Case
    {
        const char* what;
        Bytes use;
        Bytes answer;
    };
    const Case refused[] = {
        {"no slot named", {97, 0, 0}, {10}},
        {"the other slot named", {97, 0, 0, 2}, {10}},
        {"a byte too many", {97, 0, 0, 1, 0}, {10}},
        {"the second slot, which runs nothing", {101, 0, 0, 2}, {12}},
    };
    for (const Case& k : refused)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Of(c->Ask(3, 31, k.use), 3, 31).at(0).payload, k.answer);
    }
    // Short of gold: refused in words, nothing taken, the timer runs on.
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, Tools::Game::Kind::kGold, 119); });
    EXPECT_EQ(Of(c->Ask(3, 31, Bytes{97, 0, 0, 1}), 3, 31).at(0).payload, (Bytes{7, 1}));
    game->Transact(1, [&](Request& r) {
        EXPECT_EQ(Tools::Game::Amount(r, Tools::Game::Kind::kGold), 119);
        Tools::Game::SetAmount(r, Tools::Game::Kind::kGold, gold);
    });

    const std::vector<Frame> hurried = c->Ask(3, 31, Bytes{97, 0, 0, 1}, 3, 31);
    EXPECT_EQ(Pairs(hurried), "4,100 4,130 3,31");
    EXPECT_EQ(U32At(Of(hurried, 4, 100).at(0).payload, 0), static_cast<uint32_t>(gold - 120));
    double now = 0;
    game->Transact(1, [&](Request& r) { now = r.Now(); });
    const Bytes timer = Of(hurried, 4, 130).at(0).payload;
    ASSERT_EQ(timer.size(), 10u);
    EXPECT_EQ(timer[1], 5);
    EXPECT_NEAR(F64At(timer, 2), now, 1e-4);
    EXPECT_EQ(Of(hurried, 3, 31).at(0).payload, (ByteWriter().U8(1).U8(97).U16(0).U8(1).U32(0).Data())) << "nothing left to hurry";
    EXPECT_EQ(Of(c->Ask(3, 31, Bytes{97, 0, 0, 1}), 3, 31).at(0).payload, Bytes{12}) << "twice";

    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    const std::vector<Frame> kept = Of(again->Ask(4, 130, Bytes{1, 5}), 4, 130);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NEAR(F64At(kept[0].payload, 2), now, 1e-4);
    game->Transact(1, [&](Request& r) { EXPECT_EQ(Tools::Game::Amount(r, Tools::Game::Kind::kGold), gold - 120); });
}

// The collect's answer (4,51): the code and the kind.
Bytes Collected(uint8_t code, uint8_t kind = 0) { return Bytes{code, kind}; }

TEST_F(GameTimedSlots, ARunOutSlotIsCollectedForItsYieldOnceAndFreed)
{
    auto c = Connect();
    NewPlayer(*c);
    const auto coins = [&] {
        int64_t v = 0;
        game->Transact(1, [&](Request& r) { v = Tools::Game::Amount(r, Tools::Game::Kind::kCoins); });
        return v;
    };
    const int64_t before = coins();
    struct Case
    {
        const char* what;
        Bytes payload;
        Bytes answer;
    };
    const Case refused[] = {
        {"no slot named", {}, Collected(5)},
        {"a byte too many", {1, 0}, Collected(5)},
        {"slot 0", {0}, Collected(5)},
        {"a third slot", {3}, Collected(5)},
        {"the first slot, its timer running", {1}, Collected(3)},
        {"the second slot, which holds nothing", {2}, Collected(2)},
    };
    for (const Case& k : refused)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Of(c->Ask(4, 51, k.payload), 4, 51).at(0).payload, k.answer);
    }
    // Three seconds left still run; a purse that cannot take the yield keeps the slot as it was.
    game->Transact(1, [](Request& r) { Tools::Game::SetDate(r, "timedSlot.1.ends", r.Now() + 3.0 / 86400.0); });
    EXPECT_EQ(Of(c->Ask(4, 51, Bytes{1}), 4, 51).at(0).payload, Collected(3)) << "three seconds left";
    game->Transact(1, [](Request& r) {
        Tools::Game::SetDate(r, "timedSlot.1.ends", r.Now() - 1.0);
        Tools::Game::SetAmount(r, Tools::Game::Kind::kCoins, Tools::Game::kMaxAmount - 100);
    });
    EXPECT_EQ(Of(c->Ask(4, 51, Bytes{1}), 4, 51).at(0).payload, Collected(4)) << "the purse full";
    EXPECT_EQ(coins(), Tools::Game::kMaxAmount - 100);
    EXPECT_EQ(Status(*c, 1, 1), Held(1, 1, static_cast<uint16_t>(StandardSlot()), 1)) << "the slot kept";
    game->Transact(1, [&](Request& r) { Tools::Game::SetAmount(r, Tools::Game::Kind::kCoins, before); });

    // The role is marked at work (as the new player's slot holds it); the collect frees it and the
    // slot, and pays option 1's 150 coins with role 205's aptitude (class 0: 2 in a hundred more).
    game->Transact(1, [](Request& r) { EXPECT_EQ(Tools::Game::Role(r, 1)->flag, 2); });
    const std::vector<Frame> collected = c->Ask(4, 51, Bytes{1}, 4, 51);
    EXPECT_EQ(Of(collected, 4, 51).at(0).payload, Collected(1));
    EXPECT_EQ(coins(), before + 153);
    game->Transact(1, [](Request& r) { EXPECT_EQ(Tools::Game::Role(r, 1)->flag, 0); });
    EXPECT_EQ(Status(*c, 1, 1), Held(1, 255, 65535, 0)) << "the slot freed";
    const std::vector<Frame> dates = Of(c->Ask(4, 130, Bytes{1, 5}), 4, 130);
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(F64At(dates[0].payload, 2), 0.0) << "no timer runs";
    EXPECT_EQ(Of(c->Ask(4, 51, Bytes{1}), 4, 51).at(0).payload, Collected(2)) << "twice";
    EXPECT_EQ(coins(), before + 153);

    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Status(*again, 1, 1), Held(1, 255, 65535, 0)) << "kept freed";
    EXPECT_EQ(Of(again->Ask(4, 51, Bytes{1}), 4, 51).at(0).payload, Collected(2));
}

// The yield by the option and the collect's kind, as the game announces it: a table of the rule's
// cases against the state's purse.
TEST_F(GameTimedSlots, TheYieldFollowsTheOptionAndTheRolesAptitude)
{
    auto c = Connect();
    NewPlayer(*c);
    struct Case
    {
        int64_t option;
        int64_t roleIndex;
        int64_t yield;
    };
    // Role 205 (index 1) and the lord (index 0) are of class 0: 1.02 of the base; no option
    // yields nothing, the slot freed all the same.
    const Case cases[] = {{1, 1, 153}, {2, 1, 510}, {3, 1, 1632}, {3, 0, 1632}, {0, 1, 0}, {4, 1, 0}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE("option " + std::to_string(k.option) + ", role " + std::to_string(k.roleIndex));
        int64_t before = 0;
        game->Transact(1, [&](Request& r) {
            Tools::Game::SetNumber(r, "timedSlot.2.role", k.roleIndex);
            Tools::Game::SetNumber(r, "timedSlot.2.option", k.option);
            Tools::Game::SetDate(r, "timedSlot.2.ends", r.Now() - 0.1);
            before = Tools::Game::Amount(r, Tools::Game::Kind::kCoins);
        });
        EXPECT_EQ(Of(c->Ask(4, 51, Bytes{2}), 4, 51).at(0).payload, Collected(1));
        game->Transact(1, [&](Request& r) { EXPECT_EQ(Tools::Game::Amount(r, Tools::Game::Kind::kCoins), before + k.yield); });
        EXPECT_EQ(Status(*c, 2, 1), Held(1, 255, 65535, 0));
    }
}
// An empty slot started (priced actions 98-100, options 1-3, in coins): the option's price paid, the
// role and the item held, the option's hours from now, the role marked at work; refused when it is not
// one, the slot holds a role, the role works in the other slot or on a post, or the coins are short.
TEST_F(GameTimedSlots, AnEmptySlotIsStartedForItsOptionsPriceAndItsTimerRunsKeptThroughARestart)
{
    auto c = Connect();
    NewPlayer(*c);
    const std::vector<Frame> prices = Of(c->Ask(3, 30, Bytes{3, 98, 0, 0, 99, 0, 0, 100, 0, 0}), 3, 30);
    ASSERT_EQ(prices.size(), 1u);
    ByteWriter three;
    three.U8(3);
    for (const auto& [id, price] : {std::pair<uint8_t, uint32_t>{98, 50}, {99, 200}, {100, 600}})
        three.U8(id).U16(0).U8(3).U32(price).Raw(Bytes(7, 0)).F64(0).U32(0);
    EXPECT_EQ(prices[0].payload, three.Data());

    // A second standard: the first slot runs with the new player's, in its own bag slot.
    const auto firstPiece = static_cast<uint16_t>(StandardSlot());
    game->Transact(1, [](Request& r) { ASSERT_TRUE(Tools::Game::PutItem(r, kStandard, 1)); });
    const auto bagSlot = static_cast<uint16_t>(StandardSlot());
    ASSERT_NE(bagSlot, firstPiece) << "two standards, two places";
    const uint8_t lo = bagSlot & 0xFF, hi = bagSlot >> 8;
    int64_t coins = 0;
    game->Transact(1, [&](Request& r) { coins = Tools::Game::Amount(r, Tools::Game::Kind::kCoins); });
    struct Case
    {
        const char* what;
        Bytes use;
        Bytes answer;
    };
    const Case refused[] = {
        {"nothing after the param", {99, 0, 0}, {10}},
        {"no bag slot", {99, 0, 0, 2, 2}, {10}},
        {"a byte too many", {99, 0, 0, 2, 2, lo, hi, 0}, {10}},
        {"slot 0", {99, 0, 0, 2, 0, lo, hi}, {10}},
        {"a third slot", {99, 0, 0, 2, 3, lo, hi}, {10}},
        {"a role that is not there", {99, 0, 0, 60, 2, lo, hi}, {10}},
        {"an empty bag slot", {99, 0, 0, 2, 2, 0xFE, 0}, {10}},
        {"the first slot, which holds a role", {99, 0, 0, 2, 1, lo, hi}, {12}},
        {"the role at work in the first slot", {99, 0, 0, 1, 2, lo, hi}, {12}},
        {"a role at work on a post", {99, 0, 0, 4, 2, lo, hi}, {12}},
        {"the piece the first slot runs with", {99, 0, 0, 2, 2, static_cast<uint8_t>(firstPiece & 0xFF), static_cast<uint8_t>(firstPiece >> 8)}, {12}},
    };
    for (const Case& k : refused)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Of(c->Ask(3, 31, k.use), 3, 31).at(0).payload, k.answer);
    }
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, Tools::Game::Kind::kCoins, 199); });
    EXPECT_EQ(Of(c->Ask(3, 31, Bytes{99, 0, 0, 2, 2, lo, hi}), 3, 31).at(0).payload, (Bytes{7, 1})) << "coins short";
    EXPECT_EQ(Status(*c, 2, 1), Held(1, 255, 65535, 0)) << "nothing started";
    game->Transact(1, [&](Request& r) {
        EXPECT_EQ(Tools::Game::Amount(r, Tools::Game::Kind::kCoins), 199);
        Tools::Game::SetAmount(r, Tools::Game::Kind::kCoins, coins);
    });

    // Option 2 on the second slot with role 310 (index 2): 200 coins, four hours.
    const std::vector<Frame> started = c->Ask(3, 31, Bytes{99, 0, 0, 2, 2, lo, hi}, 3, 31);
    EXPECT_EQ(Pairs(started), "4,101 4,2 4,130 3,31");
    EXPECT_EQ(Of(started, 3, 31).at(0).payload, (ByteWriter().U8(1).U8(99).U16(0).U8(3).U32(200).Data()));
    double now = 0;
    game->Transact(1, [&](Request& r) {
        now = r.Now();
        EXPECT_EQ(Tools::Game::Amount(r, Tools::Game::Kind::kCoins), coins - 200);
        EXPECT_EQ(Tools::Game::Role(r, 2)->flag, 2) << "the role at work";
    });
    const Bytes timer = Of(started, 4, 130).at(0).payload;
    ASSERT_EQ(timer.size(), 10u);
    EXPECT_EQ(timer[1], 6);
    EXPECT_NEAR(F64At(timer, 2), now + 4.0 / 24.0, 1e-4);
    EXPECT_EQ(Status(*c, 2, 1), Held(1, 2, bagSlot, 2)) << "the second slot names its own standard";
    EXPECT_EQ(Status(*c, 1, 1), Held(1, 1, firstPiece, 1)) << "and the first its own";
    EXPECT_EQ(Of(c->Ask(3, 31, Bytes{98, 0, 0, 0, 2, lo, hi}), 3, 31).at(0).payload, Bytes{12}) << "started twice";
    EXPECT_EQ(Of(c->Ask(4, 51, Bytes{2}), 4, 51).at(0).payload, Collected(3)) << "it runs";

    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Status(*again, 2, 1), Held(1, 2, bagSlot, 2));
    const std::vector<Frame> kept = Of(again->Ask(4, 130, Bytes{1, 6}), 4, 130);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(F64At(kept[0].payload, 2), F64At(timer, 2));
}
} // namespace TimedSlotTest
