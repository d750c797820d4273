// The game mode's generals on offer (window 12's slot mode) against a client speaking frames: a new
// player's three offers and their progress; the developer window's new offers, which bring their
// tokens and leave out a general the player holds; tokens handed in, only as many as the general still asks for, the general joining when the
// bar is full; the rest bought for its gold; all of it kept through the server started again; and
// the requests that are refused, nothing changed.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <cstring>

// A namespace of the file's own: the tests are built in batches of files.
namespace OfferTest
{
using namespace GameModeTest;
using Tools::Game::Request;
namespace Kind = Tools::Game::Kind;

constexpr uint16_t kBronze = 1301;
constexpr uint16_t kSilver = 1302;
constexpr uint16_t kGold = 1303;
constexpr uint16_t kJade = 1304;

class GameOffers : public GameModeFixture
{
protected:
    void With(const std::function<void(Request&)>& fn) { ASSERT_TRUE(game->Transact(1, fn)); }
    int64_t Count(uint16_t item)
    {
        int64_t v = -1;
        With([&](Request& r) { v = Tools::Game::CountItem(r, item); });
        return v;
    }
    int64_t Gold()
    {
        int64_t v = -1;
        With([&](Request& r) { v = Tools::Game::Amount(r, Kind::kGold); });
        return v;
    }
    // The developer window's new offers (its debug value 12): the offers made again, their tokens.
    std::vector<Frame> NewOffers(FrameClient& c) { return c.Ask(250, 3, ByteWriter().U8(1).U32(12).Data(), 3, 23); }
    size_t RoleCount()
    {
        size_t n = 0;
        With([&](Request& r) { n = Tools::Game::Roles(r).size(); });
        return n;
    }
    double Now()
    {
        double now = 0;
        With([&](Request& r) { now = r.Now(); });
        return now;
    }
};

Bytes HandIn(uint16_t row, uint16_t item, uint16_t count) { return ByteWriter().U16(row).U16(item).U16(count).Data(); }
Bytes Progress(uint8_t slot, uint16_t progress) { return ByteWriter().U8(1).U8(slot).U16(progress).Data(); }

Bytes Answer(const std::vector<Frame>& frames, uint8_t main, uint8_t sub)
{
    const std::vector<Frame> of = Of(frames, main, sub);
    return of.empty() ? Bytes{0xEE} : of.back().payload;
}

TEST_F(GameOffers, TokensHandedInRaiseTheBarAndAFullBarBringsTheGeneralKeptThroughARestart)
{
    auto c = Connect();
    NewPlayer(*c);
    const double made = Now();
    // The three offers of the first camp, each until its hours are up, and their progress.
    const std::vector<Frame> slots = c->Ask(3, 21, Bytes{1}, 4, 113);
    EXPECT_EQ(Pairs(slots), "3,21 4,113");
    const Bytes list = Answer(slots, 3, 21);
    ASSERT_EQ(list.size(), 2u + 3 * 12);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 3);
    const uint16_t rows[] = {1201, 1202, 1203};
    const double hours[] = {18, 12, 1};
    for (size_t i = 0; i < 3; ++i)
    {
        const size_t at = 2 + i * 12;
        EXPECT_EQ(list[at], i);
        EXPECT_EQ(list[at + 1], 101);
        EXPECT_EQ(U16At(list, at + 2), rows[i]);
        EXPECT_NEAR(F64At(list, at + 4), made + hours[i] / 24.0, 1e-3);
    }
    EXPECT_EQ(Answer(slots, 4, 113), (ByteWriter().U8(3).U8(0).U16(0).U8(1).U16(10).U8(2).U16(0).Data()));
    EXPECT_EQ(Count(kBronze), 0) << "a new player holds no tokens";

    // The developer window's new offers: made again from now, their tokens into the bag, announced.
    const std::vector<Frame> offered = NewOffers(*c);
    EXPECT_EQ(Pairs(offered), "3,2 3,2 3,2 250,3 3,23");
    EXPECT_EQ(Answer(offered, 3, 23), (ByteWriter().U8(3).U16(1201).U16(1202).U16(1203).Data()));
    EXPECT_EQ(Count(kBronze), 3);
    EXPECT_EQ(Count(kSilver), 8);
    EXPECT_EQ(Count(kGold), 2);

    // One bronze token: 5 of Zhuge Liang's 60.
    const std::vector<Frame> one = c->Ask(3, 22, HandIn(1201, kBronze, 1), 3, 22);
    EXPECT_EQ(Pairs(one), "3,2 4,113 3,22");
    EXPECT_EQ(Answer(one, 4, 113), Progress(0, 5));
    EXPECT_EQ(Answer(one, 3, 22), Bytes{1});
    EXPECT_EQ(Count(kBronze), 2);
    // Eight silver tokens handed in: the six the rest takes are taken, and Zhuge Liang joins.
    const size_t roles = RoleCount();
    const std::vector<Frame> full = c->Ask(3, 22, HandIn(1201, kSilver, 8), 3, 22);
    EXPECT_EQ(Pairs(full), "3,2 4,113 4,2 3,100 3,22");
    EXPECT_EQ(Answer(full, 4, 113), Progress(0, 65));
    EXPECT_EQ(Answer(full, 3, 100), (ByteWriter().U8(17).U8(1).U16(15).U32(402).Data()));
    EXPECT_EQ(U16At(Answer(full, 4, 2), 3), 402) << "the new role's record";
    EXPECT_EQ(Count(kSilver), 2);
    EXPECT_EQ(RoleCount(), roles + 1);
    EXPECT_EQ(Answer(c->Ask(3, 22, HandIn(1201, kSilver, 1)), 3, 22), Bytes{14}) << "a general won is not on offer again";

    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Answer(again->Ask(3, 21, Bytes{1}, 4, 113), 4, 113), (ByteWriter().U8(3).U8(0).U16(65).U8(1).U16(10).U8(2).U16(0).Data()));
    EXPECT_EQ(Count(kBronze), 2);
    EXPECT_EQ(Count(kSilver), 2);
    EXPECT_EQ(RoleCount(), roles + 1);

    // New offers again: the progress as the rules give it, the tokens into their stacks; Zhuge Liang,
    // who joined, is not offered again (he joins once).
    EXPECT_EQ(Answer(NewOffers(*again), 3, 23), (ByteWriter().U8(2).U16(1202).U16(1203).Data()));
    EXPECT_EQ(Answer(again->Ask(3, 21, Bytes{0}, 4, 113), 4, 113), (ByteWriter().U8(2).U8(1).U16(10).U8(2).U16(0).Data()));
    EXPECT_EQ(Answer(again->Ask(3, 22, HandIn(1201, kBronze, 1)), 3, 22), Bytes{14}) << "row 1201 is on offer no more";
    EXPECT_EQ(Count(kBronze), 5);
    EXPECT_EQ(RoleCount(), roles + 1);
    // Huang Zhong joined otherwise (a draw, the road): his offer is over and leaves the list.
    With([](Request& r) {
        Tools::Game::RoleRecord drawn;
        drawn.roleId = 312;
        Tools::Game::SetRole(r, Tools::Game::FreeRoleIndex(r), drawn, false);
    });
    EXPECT_EQ(Answer(again->Ask(3, 22, HandIn(1202, kBronze, 1)), 3, 22), Bytes{14});
    EXPECT_EQ(Answer(again->Ask(3, 31, Bytes{39, 0, 0}), 3, 31), Bytes{12});
    EXPECT_EQ(Answer(again->Ask(3, 21, Bytes{0}, 4, 113), 4, 113), (ByteWriter().U8(1).U8(2).U16(0).Data()));
    EXPECT_EQ(Count(kBronze), 5);
    // Another debug value is not the offers'.
    EXPECT_TRUE(again->Ask(250, 3, ByteWriter().U8(1).U32(13).Data(), 0, 0, 300).empty());
}

TEST_F(GameOffers, TheRestIsBoughtForItsGoldOnceAndRefusedWhenShort)
{
    auto c = Connect();
    NewPlayer(*c);
    const Bytes asked = ByteWriter().U8(1).U8(39).U16(0).Data();
    const auto offer = [](uint32_t price) {
        return ByteWriter().U8(1).U8(39).U16(0).U8(1).U32(price).Raw(Bytes(7, 0)).F64(0).U32(0).Data();
    };
    // Huang Zhong asks for 30 more points, at 5 gold each; the price asked stays until the rest is bought,
    // also when a token handed in has lowered the rest (the game keeps the price it was told).
    EXPECT_EQ(Answer(c->Ask(3, 30, asked), 3, 30), offer(150));
    NewOffers(*c);
    EXPECT_EQ(Answer(c->Ask(3, 22, HandIn(1202, kBronze, 1)), 3, 22), Bytes{1});
    EXPECT_EQ(Answer(c->Ask(3, 30, asked), 3, 30), offer(125)) << "new offers are priced afresh";
    EXPECT_EQ(Answer(c->Ask(3, 22, HandIn(1202, kBronze, 1)), 3, 22), Bytes{1});
    EXPECT_EQ(Answer(c->Ask(3, 30, asked), 3, 30), offer(125));
    const int64_t gold = Gold();
    With([](Request& r) { Tools::Game::SetAmount(r, Kind::kGold, 124); });
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{39, 0, 0}), 3, 31), (Bytes{7, 1}));
    EXPECT_EQ(Gold(), 124);
    With([&](Request& r) { Tools::Game::SetAmount(r, Kind::kGold, gold); });
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{39, 0, 0, 1}), 3, 31), Bytes{10}) << "a byte too many";

    const std::vector<Frame> bought = c->Ask(3, 31, Bytes{39, 0, 0}, 3, 31);
    EXPECT_EQ(Pairs(bought), "4,100 4,113 4,2 3,100 3,31");
    EXPECT_EQ(U32At(Answer(bought, 4, 100), 0), static_cast<uint32_t>(gold - 125));
    EXPECT_EQ(Answer(bought, 4, 113), Progress(1, 40));
    EXPECT_EQ(Answer(bought, 3, 100), (ByteWriter().U8(17).U8(1).U16(15).U32(312).Data()));
    EXPECT_EQ(Answer(bought, 3, 31), (ByteWriter().U8(1).U8(39).U16(0).U8(1).U32(0).Data())) << "nothing left to buy";
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{39, 0, 0}), 3, 31), Bytes{12}) << "twice";
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{41, 0, 0}), 3, 31), Bytes{12}) << "an empty slot";
    EXPECT_EQ(Gold(), gold - 125);
}

TEST_F(GameOffers, AHandInThatIsNotOneOrCannotBePaidChangesNothing)
{
    auto c = Connect();
    NewPlayer(*c);
    NewOffers(*c);
    struct Case
    {
        const char* what;
        Bytes payload;
        uint8_t code;
    };
    const Case cases[] = {
        {"nothing", {}, 2},
        {"a count short", ByteWriter().U16(1201).U16(kBronze).U8(1).Data(), 2},
        {"a byte too many", ByteWriter().Raw(HandIn(1201, kBronze, 1)).U8(0).Data(), 2},
        {"none handed in", HandIn(1201, kBronze, 0), 2},
        {"a row that is no offer", HandIn(9999, kBronze, 1), 2},
        {"an item that is no token", HandIn(1201, 3101, 1), 2},
        {"a token of another group", HandIn(1201, kJade, 1), 2},
        {"a token the player holds none of", HandIn(1203, kJade, 1), 3},
        {"more tokens than held", HandIn(1202, kBronze, 4), 3},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Pairs(c->Ask(3, 22, k.payload)), "3,22");
        EXPECT_EQ(Answer(c->Ask(3, 22, k.payload), 3, 22), Bytes{k.code});
    }
    // An offer that has run out.
    With([](Request& r) { Tools::Game::SetDate(r, "offer.1.ends", r.Now() - 0.01); });
    EXPECT_EQ(Answer(c->Ask(3, 22, HandIn(1202, kBronze, 1)), 3, 22), Bytes{14});
    EXPECT_EQ(Answer(c->Ask(3, 31, Bytes{39, 0, 0}), 3, 31), Bytes{12});
    EXPECT_EQ(Count(kBronze), 3);
    EXPECT_EQ(Count(kSilver), 8);
    EXPECT_EQ(Answer(c->Ask(3, 21, Bytes{1}, 4, 113), 4, 113), (ByteWriter().U8(3).U8(0).U16(0).U8(1).U16(10).U8(2).U16(0).Data()));
    // The slots asked for wrongly.
    EXPECT_EQ(Answer(c->Ask(3, 21, Bytes{}), 3, 21), Bytes{2});
    EXPECT_EQ(Answer(c->Ask(3, 21, Bytes{2}), 3, 21), Bytes{2});
    // A general with no place to join: the tokens stay.
    With([](Request& r) {
        Tools::Game::RoleRecord taken;
        taken.roleId = 310;
        for (int index = 1; index < 100; ++index)
            if (!Tools::Game::Role(r, index))
                Tools::Game::SetRole(r, index, taken, false);
    });
    With([](Request& r) { Tools::Game::SetDate(r, "offer.1.ends", r.Now() + 1); });
    EXPECT_EQ(Answer(c->Ask(3, 22, HandIn(1202, kGold, 2)), 3, 22), Bytes{14});
    EXPECT_EQ(Count(kGold), 2);
}
} // namespace OfferTest
