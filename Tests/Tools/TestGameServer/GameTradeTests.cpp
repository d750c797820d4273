// The game mode's draws, shops and chests, market, training, talents, roles' growth and
// enhancement against a client speaking frames on 127.0.0.1: each answered from the state by the
// content's rules, the pushes the game reads before the answer, each reply's layout pinned, and what
// was spent or won kept across a second login and the server started again on its state.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>

// The file's own helpers, apart from those of the other test files built in the same batch.
namespace GameTradeTest
{
namespace
{
using namespace GameModeTest;
using Tools::TestGameServer;
using Tools::Game::GameMode;
using Tools::Game::Request;
namespace Kind = Tools::Game::Kind;

constexpr uint16_t kToken = 6451;

Bytes Login(const std::string& account) { return ByteWriter().I32(100).U8(5).U8(0).Str(account).Str(GameModeTest::IssuedPassword(account)).U8(1); }

std::string Account(int n)
{
    char account[32];
    std::snprintf(account, sizeof(account), "demo%05d#guest", n);
    return account;
}

// A priced action's use with the bytes that follow the param.
Bytes Use(uint8_t id, uint16_t param, const Bytes& extra = {}) { return ByteWriter().U8(id).U16(param).Raw(extra); }

// A (3,30) record: the action, its value, the kind and amount of its price, two counters (id,
// count, limit), a date (id, date) and its second count.
Bytes Record(uint8_t id, uint8_t kind, uint32_t price, std::array<uint8_t, 3> counter1 = {}, uint32_t countB = 0)
{
    return ByteWriter().U8(id).U16(0).U8(kind).U32(price).U8(counter1[0]).U8(counter1[1]).U8(counter1[2]).U8(0).U8(0).U8(0).U8(0).F64(0).U32(countB);
}
// The (3,30) answer of records.
Bytes Offers(const std::vector<Bytes>& records)
{
    ByteWriter w;
    w.U8(static_cast<uint8_t>(records.size()));
    for (const Bytes& r : records)
        w.Raw(r);
    return w;
}
Bytes Used(uint8_t id, uint8_t kind, uint32_t price) { return ByteWriter().U8(1).U8(id).U16(0).U8(kind).U32(price); }

Bytes Counter106(uint8_t id, uint8_t value, uint8_t limit) { return ByteWriter().U8(1).U8(id).U8(value).U8(limit); }

// The frame of the pair among frames (the last of them), or an empty frame.
Frame Last(const std::vector<Frame>& frames, uint8_t main, uint8_t sub)
{
    const std::vector<Frame> of = Of(frames, main, sub);
    return of.empty() ? Frame{} : of.back();
}

// The (3,100) entries of a reward list: (item, amount) pairs after the reason and the count.
std::vector<std::pair<uint16_t, uint32_t>> Entries(const Bytes& list)
{
    std::vector<std::pair<uint16_t, uint32_t>> out;
    for (size_t at = 2; at + 6 <= list.size(); at += 6)
        out.emplace_back(U16At(list, at), U32At(list, at + 2));
    return out;
}

// The sample's rules and content, the state in the test's folder, no scenario.
class GameTrade : public GameModeFixture
{
protected:
    // The account quick start issued n-th (from 7) logged in again and on the map: the frames of the
    // login and of the map entry.
    std::vector<Frame> Again(FrameClient& c, int n)
    {
        std::vector<Frame> in = c.Ask(1, 71, Login(Account(n)), 2, 1);
        const std::vector<Frame> entry = c.Ask(2, 2, {}, 6, 2, 100);
        in.insert(in.end(), entry.begin(), entry.end());
        return in;
    }

    // Reads or changes the player of a connection in a transaction of its own.
    void With(int connection, const std::function<void(Request&)>& fn) { ASSERT_TRUE(game->Transact(connection, fn)); }
    int64_t Amount(int connection, int kind)
    {
        int64_t v = -1;
        With(connection, [&](Request& r) { v = Tools::Game::Amount(r, kind); });
        return v;
    }
    int64_t Count(int connection, uint16_t item)
    {
        int64_t v = -1;
        With(connection, [&](Request& r) { v = Tools::Game::CountItem(r, item); });
        return v;
    }
    Tools::Game::RoleRecord Role(int connection, int index)
    {
        Tools::Game::RoleRecord role;
        With(connection, [&](Request& r) { role = Tools::Game::Role(r, index).value_or(Tools::Game::RoleRecord{}); });
        return role;
    }
    void Put(int connection, uint16_t item, int64_t count)
    {
        With(connection, [&](Request& r) { EXPECT_TRUE(Tools::Game::PutItem(r, item, count)); });
    }

};

// ---- Draws ----

TEST_F(GameTrade, DrawsTakeTheirTokensOrGoldGiveTheirPrizesAndEveryTenthBringsAGeneralOfThePool)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    // One draw for a token: the token's slot, the prize's slot, the pool's points, the count to
    // the tenth, then the results and the answer.
    const std::vector<Frame> once = c->Ask(3, 11, Bytes{1, 0}, 3, 11);
    ASSERT_EQ(Pairs(once), "3,2 3,2 4,114 4,106 3,100 3,11");
    EXPECT_EQ(Bytes(once[0].payload.begin(), once[0].payload.begin() + 7), ByteWriter().U8(1).U16(20).U8(1).U16(kToken).U8(9).Data());
    EXPECT_EQ(once[2].payload, ByteWriter().U8(1).U8(31).U16(4).Data()) << "the pool's experience";
    EXPECT_EQ(once[3].payload, Counter106(117, 1, 0)) << "draws made";
    const auto first = Entries(once[4].payload);
    ASSERT_EQ(once[4].payload[0], 11) << "the draw's list";
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1], std::make_pair(uint16_t{17}, uint32_t{4})) << "the draw points";
    EXPECT_EQ(Count(1, first[0].first), first[0].second) << "the prize is in the bag";
    EXPECT_EQ(once[5].payload, Bytes{1});

    // Eight more, then the ten's draw has too few tokens: refused, nothing taken.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(Last(c->Ask(3, 11, Bytes{1, 0}, 3, 11), 3, 11).payload, Bytes{1});
    ASSERT_EQ(Count(1, kToken), 1);
    EXPECT_EQ(c->Ask(3, 11, Bytes{1, 1}, 3, 11)[0].payload, Bytes{6});
    EXPECT_EQ(Count(1, kToken), 1);
    // The tenth brings the pool's general in place of a prize: a new role, listed first.
    const std::vector<Frame> tenth = c->Ask(3, 11, Bytes{1, 0}, 3, 11);
    ASSERT_EQ(Pairs(tenth), "3,2 4,2 4,114 4,106 3,100 3,11");
    EXPECT_EQ(Bytes(tenth[1].payload.begin(), tenth[1].payload.begin() + 5), ByteWriter().U8(1).U16(6).U16(310).Data()) << "Zhang Fei at index 6";
    EXPECT_EQ(tenth[3].payload, Counter106(117, 10, 0));
    EXPECT_EQ(Entries(tenth[4].payload), (std::vector<std::pair<uint16_t, uint32_t>>{{15, 310}, {17, 4}}));
    EXPECT_EQ(Role(1, 6).roleId, 310);
    EXPECT_EQ(Role(1, 6).level, 1);
    EXPECT_EQ(c->Ask(3, 11, Bytes{1, 0}, 3, 11)[0].payload, Bytes{6}) << "no token left";

    // The grand draw: ten for its gold, the twentieth a general again, the gold told before the list.
    EXPECT_EQ(c->Ask(3, 30, ByteWriter().U8(2).U8(2).U16(0).U8(3).U16(0))[0].payload, Offers({Record(2, 1, 200), Record(3, 1, 1800)}));
    const uint16_t prizeItems[] = {7301, 7302, 7303, 1101, 1103};
    std::map<uint16_t, int64_t> before;
    for (uint16_t item : prizeItems)
        before[item] = Count(1, item);
    const std::vector<Frame> grand = c->Ask(3, 31, Use(3, 0, Bytes{1, 3}), 3, 31);
    ASSERT_FALSE(Of(grand, 4, 100).empty()) << Pairs(grand);
    EXPECT_EQ(Of(grand, 4, 100)[0].payload, ByteWriter().U32(12000 - 1800).U32(0).Data());
    const auto grandList = Entries(Last(grand, 3, 100).payload);
    ASSERT_GE(grandList.size(), 3u) << "the general, the prizes and the points";
    EXPECT_EQ(grandList.front(), std::make_pair(uint16_t{15}, uint32_t{310}));
    EXPECT_EQ(grandList.back(), std::make_pair(uint16_t{17}, uint32_t{40}));
    // The nine prizes are listed as the bag received them: one entry an item, its amount what the
    // bag gained of it.
    std::map<uint16_t, int64_t> listed;
    for (size_t i = 1; i + 1 < grandList.size(); ++i)
    {
        EXPECT_EQ(listed.count(grandList[i].first), 0u) << "item " << grandList[i].first << " listed twice";
        listed[grandList[i].first] += grandList[i].second;
    }
    int64_t prizes = 0;
    for (uint16_t item : prizeItems)
    {
        EXPECT_EQ(Count(1, item) - before[item], listed.count(item) ? listed[item] : 0) << "item " << item;
        prizes += listed.count(item) ? 1 : 0;
    }
    EXPECT_EQ(prizes, int64_t(grandList.size()) - 2) << "every listed prize is one of the table's";
    EXPECT_EQ(Last(grand, 3, 31).payload, Used(3, 1, 1800));
    EXPECT_EQ(Role(1, 7).roleId, 310);
    // A gold draw names its own mode; a draw of the locked pool 2 is refused.
    EXPECT_EQ(c->Ask(3, 31, Use(2, 0, Bytes{1, 3}))[0].payload, Bytes{10});
    EXPECT_EQ(c->Ask(3, 11, Bytes{2, 0})[0].payload, Bytes{2});

    // Twenty draws gave the pool 80 of the 100 its first level needs; two tickets pass it.
    Put(1, 6331, 2);
    const std::vector<Frame> tickets = c->Ask(3, 3, ByteWriter().U16(6331).U16(2), 3, 3);
    ASSERT_EQ(Pairs(tickets), "3,2 4,114 4,106 3,3");
    EXPECT_EQ(tickets[1].payload, ByteWriter().U8(1).U8(31).U16(30).Data());
    EXPECT_EQ(tickets[2].payload, Counter106(110, 1, 0)) << "the pool's level";

    // All of it kept: the server started again, the account logged in again.
    Restart();
    auto again = Connect();
    const std::vector<Frame> in = Again(*again, 7);
    EXPECT_EQ(U16At(Of(in, 4, 1)[0].payload, 2), 8) << "the lord, the five generals and the two drawn";
    EXPECT_EQ(again->Ask(4, 106, Bytes{3, 117, 110, 111})[0].payload, Bytes({3, 117, 20, 0, 110, 1, 0, 111, 0, 0}));
    EXPECT_EQ(again->Ask(4, 114, Bytes{1, 31})[0].payload, ByteWriter().U8(1).U8(31).U16(30).Data());
    EXPECT_EQ(Amount(1, Kind::kGold), 12000 - 1800);
}

// ---- Shops, chests and the bag ----

TEST_F(GameTrade, APurchasePaysItsPriceTimesTheCountPutsTheGoodsIntoTheBagAndKeepsItsLimits)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    const auto buy = [&](uint16_t goods, uint8_t count) { return c->Ask(3, 10, ByteWriter().U8(1).U16(goods).U8(count), 3, 10); };
    // Three purchases of five tonics at 50 gold: 150 gold, fifteen tonics in one new stack (the first
    // free place, after the new player's blade, helm, ring, tonic and standard).
    const std::vector<Frame> tonics = buy(13, 3);
    ASSERT_EQ(Pairs(tonics), "4,100 3,2 3,10");
    EXPECT_EQ(tonics[0].payload, ByteWriter().U32(11850).U32(0).Data());
    EXPECT_EQ(Bytes(tonics[1].payload.begin(), tonics[1].payload.begin() + 7), ByteWriter().U8(1).U16(5).U8(1).U16(1103).U8(15).Data());
    EXPECT_EQ(tonics[2].payload, Bytes{1});
    // The healing potion is sold once: its flag kept, a second purchase refused with code 18.
    const std::vector<Frame> potion = buy(11, 1);
    ASSERT_EQ(Pairs(potion), "4,100 3,2 4,103 3,10");
    EXPECT_EQ(potion[2].payload, ByteWriter().U8(1).U16(301).Data());
    EXPECT_EQ(buy(11, 1)[0].payload, Bytes{18});
    // The tier panel's fifth chest: three tier chests for 400 gold, its flag kept; opened, each
    // gives its reward group (five potions and a steel sword, a slot each).
    const std::vector<Frame> chests = buy(2605, 1);
    ASSERT_EQ(Pairs(chests), "4,100 3,2 4,103 3,10");
    EXPECT_EQ(chests[2].payload, ByteWriter().U8(1).U16(4105).Data());
    const std::vector<Frame> opened = c->Ask(3, 3, ByteWriter().U16(505).U16(3), 3, 3);
    ASSERT_EQ(Pairs(opened), "3,2 3,2 3,2 3,2 3,2 3,100 3,3");
    EXPECT_EQ(opened[5].payload, ByteWriter().U8(3).U8(2).U16(1101).U32(15).U16(1201).U32(3).Data());
    EXPECT_EQ(Count(1, 1101), 16);
    EXPECT_EQ(Count(1, 1201), 3);
    EXPECT_EQ(Count(1, 505), 0);
    // The ginseng tonic is used up by its use.
    const std::vector<Frame> used = c->Ask(3, 3, ByteWriter().U16(3120).U16(1), 3, 3);
    ASSERT_EQ(Pairs(used), "3,2 3,3");
    EXPECT_EQ(used[0].payload, ByteWriter().U8(2).U16(3).U8(1).Data());
    EXPECT_EQ(c->Ask(3, 3, ByteWriter().U16(3120).U16(1))[0].payload, Bytes{2}) << "none left";
    // The day tasks' shop sells its tonics by the same rules.
    EXPECT_EQ(Pairs(buy(2101, 2)), "4,100 3,2 3,10");
    EXPECT_EQ(Amount(1, Kind::kGold), 12000 - 150 - 100 - 400 - 240);
    // Too little gold for 255 swords; a one-time goods bought twice at once; no such goods.
    EXPECT_EQ(buy(22, 255)[0].payload, Bytes{2});
    EXPECT_EQ(buy(1, 2)[0].payload, Bytes{3});
    EXPECT_EQ(buy(4242, 1)[0].payload, Bytes{3});
    // A bag with no free place takes no sword.
    With(1, [](Request& r) {
        for (int slot = 0; slot < Tools::Game::BagCapacity(r); ++slot)
            if (!Tools::Game::BagSlots(r).count(slot))
                Tools::Game::SetSlot(r, slot, Tools::Game::ItemRecord{1202, 1}, false);
    });
    const int64_t gold = Amount(1, Kind::kGold);
    EXPECT_EQ(buy(21, 1)[0].payload, Bytes{4});
    EXPECT_EQ(Amount(1, Kind::kGold), gold) << "the gold of a purchase that does not fit is not taken";
    // The flags and the bag are there after the server started again.
    Restart();
    auto again = Connect();
    Again(*again, 7);
    EXPECT_EQ(again->Ask(3, 10, ByteWriter().U8(1).U16(2605).U8(1))[0].payload, Bytes{18});
    EXPECT_EQ(Count(1, 1201), 3);
}

TEST_F(GameTrade, TheShopSlotsAreBoughtOnceAndRenewedFreeThenForTheirPriceAndTheBagExpandsByItsPlaces)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    // The first ask draws six of the rules' goods and holds three free renewals.
    const double before = game->Now();
    const Bytes slots = c->Ask(3, 34, Bytes{0})[0].payload;
    const double after = game->Now();
    ASSERT_EQ(slots.size(), 1u + 8 + 1 + 1 + 6 * 3);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[9], 3) << "free renewals";
    EXPECT_EQ(slots[10], 6) << "slots";
    double at = 0;
    std::memcpy(&at, slots.data() + 1, 8);
    // Drawn at the ask, on the game's clock (which runs on while the test reads the answer).
    EXPECT_GE(at, before);
    EXPECT_LE(at, after);
    const uint16_t goods = U16At(slots, 12);
    ASSERT_EQ(slots[11], 0) << "not bought";
    // A slot's goods bought: the slot says so.
    EXPECT_EQ(Last(c->Ask(3, 10, ByteWriter().U8(1).U16(goods).U8(1), 3, 10), 3, 10).payload, Bytes{1});
    EXPECT_EQ(c->Ask(3, 34, Bytes{1})[0].payload[11], 1);
    // Three free renewals, then none; three hours bring one back.
    for (int free = 2; free >= 0; --free)
    {
        const Bytes renewed = c->Ask(3, 34, Bytes{2})[0].payload;
        EXPECT_EQ(renewed[9], free);
        EXPECT_EQ(renewed[11], 0) << "a new set is not bought";
    }
    EXPECT_EQ(c->Ask(3, 34, Bytes{2})[0].payload, Bytes{2});
    game->AdvanceClock(3 * 3600 + 1);
    EXPECT_EQ(c->Ask(3, 34, Bytes{1})[0].payload[9], 1);
    // Renewed for priced action 84's coins: the new slots before the answer.
    EXPECT_EQ(c->Ask(3, 30, ByteWriter().U8(1).U8(84).U16(0))[0].payload, Offers({Record(84, 3, 20)}));
    const std::vector<Frame> paid = c->Ask(3, 31, Use(84, 0), 3, 31);
    ASSERT_EQ(Pairs(paid), "4,101 3,34 3,31");
    EXPECT_EQ(paid[0].payload, ByteWriter().U8(13).U32(49980).Data());
    EXPECT_EQ(paid[2].payload, Used(84, 3, 20));

    // The bag's expansion (priced action 11, its steps counted by 101): five places for 100 gold.
    EXPECT_EQ(c->Ask(3, 30, ByteWriter().U8(1).U8(11).U16(0))[0].payload, Offers({Record(11, 1, 100, {101, 0, 6})}));
    const std::vector<Frame> expanded = c->Ask(3, 31, Use(11, 0), 3, 31);
    ASSERT_EQ(Pairs(expanded), "4,100 3,1 4,101 4,106 3,31");
    EXPECT_EQ(U16At(expanded[1].payload, 0), 35) << "the bag's places";
    EXPECT_EQ(expanded[2].payload, ByteWriter().U8(11).U32(35).Data());
    EXPECT_EQ(expanded[3].payload, Counter106(101, 1, 6));
    for (int i = 1; i < 6; ++i)
        c->Ask(3, 31, Use(11, 0), 3, 31);
    EXPECT_EQ(c->Ask(3, 31, Use(11, 0))[0].payload, Bytes{12}) << "six expansions at most";
    With(1, [](Request& r) { EXPECT_EQ(Tools::Game::BagCapacity(r), 60); });
}

// ---- The market ----

// A listing as (9,4) and (9,9) carry it: id, the item's record, price, seller, time stamp.
struct Listing
{
    uint32_t id = 0;
    uint16_t item = 0;
    uint32_t price = 0;
    uint32_t seller = 0;
};

std::vector<Listing> Listings(const Bytes& b, size_t at, size_t n, bool slotted)
{
    std::vector<Listing> out;
    for (size_t i = 0; i < n; ++i)
    {
        if (slotted)
            ++at;
        Listing l{U32At(b, at), U16At(b, at + 4), U32At(b, at + 4 + 54), U32At(b, at + 4 + 54 + 4)};
        out.push_back(l);
        at += 4 + 54 + 4 + 4 + 8;
    }
    return out;
}

TEST_F(GameTrade, AListingLeavesTheBagForItsFeeAPurchasePaysItsSellerAndAWithdrawalBringsTheItemBack)
{
    auto a = Connect();
    NewPlayer(*a, "Qiao");
    // The market starts with the rules' two listings of the sample's players, Sun's spear and Ma's
    // bow, accounts of the state.
    const Bytes weapons = a->Ask(9, 4, Bytes{101, 109, 0})[0].payload;
    ASSERT_EQ(weapons.size(), 3u + 2 * 74);
    EXPECT_EQ(Bytes(weapons.begin(), weapons.begin() + 3), Bytes({0, 0, 2}));
    const std::vector<Listing> seeded = Listings(weapons, 3, 2, false);
    EXPECT_EQ(seeded[0].id, 5001u);
    EXPECT_EQ(seeded[0].item, 3102);
    EXPECT_EQ(seeded[0].price, 1200u);
    const int64_t sun = Tools::Game::kFirstSamplePlayer, ma = sun + 1;
    EXPECT_EQ(seeded[0].seller, static_cast<uint32_t>(sun));
    EXPECT_EQ(seeded[1].id, 5002u);
    EXPECT_EQ(seeded[1].seller, static_cast<uint32_t>(ma));
    // The ring (bag slot 2, quality 3) listed at 5000: out of the bag, 400 coins of fee, the own
    // listing told, then the answer.
    const std::vector<Frame> listed = a->Ask(9, 1, ByteWriter().U8(1).I32(2).U32(1).U32(5000), 9, 1);
    ASSERT_EQ(Pairs(listed), "3,2 4,101 9,9 9,1");
    EXPECT_EQ(listed[0].payload, ByteWriter().U8(2).U16(2).U8(1).Data());
    EXPECT_EQ(listed[1].payload, ByteWriter().U8(13).U32(49600).Data());
    ASSERT_EQ(listed[2].payload.size(), 1u + 1 + 74);
    EXPECT_EQ(listed[2].payload[1], 1) << "the first slot";
    const Listing ring = Listings(listed[2].payload, 1, 1, true)[0];
    EXPECT_EQ(ring.id, 5003u);
    EXPECT_EQ(ring.item, 3114);
    EXPECT_EQ(ring.seller, 10001u);
    EXPECT_EQ(listed[3].payload, Bytes{0});
    EXPECT_EQ(a->Ask(9, 3, ByteWriter().U32(5003))[0].payload, Bytes{5}) << "the player's own";
    EXPECT_EQ(a->Ask(9, 1, ByteWriter().U8(1).I32(1).U32(1).U32(300))[0].payload, Bytes{4}) << "one slot only";

    // Another player buys the bow and the ring: the price from its coins, the item into its bag,
    // the ring's price to its seller.
    auto b = Connect();
    NewPlayer(*b, "Zhou");
    const std::vector<Frame> bow = b->Ask(9, 3, ByteWriter().U32(5002), 9, 3);
    ASSERT_EQ(Pairs(bow), "4,101 3,2 9,3");
    EXPECT_EQ(bow[0].payload, ByteWriter().U8(13).U32(49350).Data());
    EXPECT_EQ(bow[2].payload, Bytes{0});
    EXPECT_EQ(Count(2, 3103), 1);
    int64_t maCoins = -1;
    With(2, [&](Request& r) { r.AsPlayer(ma, [&] { maCoins = Tools::Game::Amount(r, Kind::kCoins); }); });
    EXPECT_EQ(maCoins, 650) << "the bow's price paid to Ma";
    EXPECT_EQ(Last(b->Ask(9, 3, ByteWriter().U32(5003), 9, 3), 9, 3).payload, Bytes{0});
    EXPECT_EQ(Count(2, 3114), 2) << "its own ring and the one bought";
    EXPECT_EQ(Amount(1, Kind::kCoins), 49600 + 5000);
    // The seller, in the game, sees its coins and its listings change at once: the ring is gone.
    const std::vector<Frame> sold = a->Until(9, 9);
    ASSERT_EQ(Pairs(sold), "4,101 9,9");
    EXPECT_EQ(sold[0].payload, ByteWriter().U8(13).U32(49600 + 5000).Data());
    EXPECT_EQ(sold[1].payload, Bytes{0});
    EXPECT_EQ(b->Ask(9, 3, ByteWriter().U32(5002))[0].payload, Bytes{2}) << "bought already";
    EXPECT_EQ(Listings(a->Ask(9, 4, Bytes{101, 109, 0})[0].payload, 3, 1, false)[0].id, 5001u) << "the spear is left";

    // The helm listed into the slot the ring left, and withdrawn: back in the bag.
    const Listing helm = Listings(Last(a->Ask(9, 1, ByteWriter().U8(1).I32(1).U32(1).U32(300), 9, 1), 9, 9).payload, 1, 1, true)[0];
    EXPECT_EQ(Count(1, 3110), 0);
    const std::vector<Frame> back = a->Ask(9, 2, ByteWriter().U32(helm.id), 9, 2);
    ASSERT_EQ(Pairs(back), "3,2 9,9 9,2");
    EXPECT_EQ(back[1].payload, Bytes{0}) << "no listing left";
    EXPECT_EQ(back[2].payload, Bytes{1});
    EXPECT_EQ(Count(1, 3110), 1);
    // A withdrawal refused (the listing not the player's, or gone) tells the own listings as they
    // stand, so that a page showing a listing sold meanwhile drops it.
    const std::vector<Frame> notOwn = b->Ask(9, 2, ByteWriter().U32(5001), 9, 9);
    ASSERT_EQ(Pairs(notOwn), "9,2 9,9");
    EXPECT_EQ(notOwn[0].payload, Bytes{2}) << "not the player's";
    EXPECT_EQ(notOwn[1].payload, Bytes{0});
    EXPECT_EQ(a->Ask(9, 2, ByteWriter().U32(5003), 9, 9)[0].payload, Bytes{2}) << "the ring sold";

    // A listing is there after the server started again, and told on entering the game.
    a->Ask(9, 1, ByteWriter().U8(1).I32(3).U32(1).U32(90), 9, 1);
    Restart();
    auto again = Connect();
    const std::vector<Frame> in = Again(*again, 7);
    ASSERT_EQ(Of(in, 9, 9).size(), 1u) << Pairs(in);
    EXPECT_EQ(Listings(Of(in, 9, 9)[0].payload, 1, 1, true)[0].item, 3120);
    EXPECT_EQ(Amount(1, Kind::kCoins), 49600 + 5000 - 200 - 200);
    auto other = Connect();
    Again(*other, 8);
    EXPECT_EQ(Count(2, 3103), 1) << "the bow bought is kept";

    // The highest price the sell page takes, an unsigned 32-bit number, is listed and told as asked;
    // no purse pays it.
    auto c = Connect();
    NewPlayer(*c, "Wei");
    const std::vector<Frame> dear = c->Ask(9, 1, ByteWriter().U8(1).I32(1).U32(1).U32(0xFFFFFFFFu), 9, 1);
    ASSERT_EQ(Pairs(dear), "3,2 4,101 9,9 9,1");
    const Listing helm3 = Listings(dear[2].payload, 1, 1, true)[0];
    EXPECT_EQ(helm3.price, 0xFFFFFFFFu);
    EXPECT_EQ(Listings(Last(other->Ask(9, 4, Bytes{110, 115, 0}), 9, 4).payload, 3, 1, false)[0].price, 0xFFFFFFFFu);
    EXPECT_EQ(other->Ask(9, 3, ByteWriter().U32(helm3.id))[0].payload, Bytes{3}) << "too few coins";
    EXPECT_EQ(Count(3, 3110), 0);
}

// ---- Training ----

TEST_F(GameTrade, ATrainingMovesTheRolesStatsByItsOptionsBandsAndTheRenewalsAndBoughtTrainingsFollowTheirRules)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    EXPECT_EQ(c->Ask(4, 31, {})[0].payload, ByteWriter().U16(5).U16(7).U16(9).Data());
    EXPECT_EQ(c->Ask(3, 30, ByteWriter().U8(3).U8(28).U16(0).U8(29).U16(0).U8(4).U16(0))[0].payload,
              Offers({Record(28, 3, 500), Record(29, 1, 50), Record(4, 1, 100)}));
    // Zhang Fei (role 2: 12, 10, 9, 8, 6) trained with the first option: stat 1 a big rise, stat 2
    // a medium one, stat 5 a medium fall, each by an amount of the range the window shows for its
    // band (8 to 10, 4 to 6, -6 to -4); the others stay.
    const std::vector<Frame> trained = c->Ask(3, 31, Use(28, 0, Bytes{2, 1}), 3, 31);
    ASSERT_EQ(Pairs(trained), "4,101 4,3 4,106 3,31");
    EXPECT_EQ(trained[0].payload, ByteWriter().U8(13).U32(49500).Data());
    const auto points = Role(1, 2).points;
    EXPECT_GE(points[0], 12 + 8);
    EXPECT_LE(points[0], 12 + 10);
    EXPECT_GE(points[1], 10 + 4);
    EXPECT_LE(points[1], 10 + 6);
    EXPECT_EQ(points[2], 9);
    EXPECT_EQ(points[3], 8);
    EXPECT_GE(points[4], 6 - 6);
    EXPECT_LE(points[4], 6 - 4);
    EXPECT_EQ(trained[1].payload,
              ByteWriter().U8(3).U8(2).U16(points[0]).U16(points[1]).U16(points[2]).U16(points[3]).U16(points[4]).Data());
    EXPECT_EQ(trained[2].payload, Counter106(29, 1, 15));
    EXPECT_EQ(trained[3].payload, Used(28, 3, 500));
    EXPECT_EQ(c->Ask(3, 31, Use(28, 0, Bytes{2, 4}))[0].payload, Bytes{10}) << "no fourth option";
    // A rise stops at the most the window shows for the stat (Zhang Fei's attack at most 180).
    With(1, [](Request& r) {
        auto zhang = Tools::Game::Role(r, 2);
        zhang->points[0] = 175;
        Tools::Game::SetRole(r, 2, *zhang, false);
    });
    c->Ask(3, 31, Use(28, 0, Bytes{2, 1}), 3, 31);
    EXPECT_EQ(Role(1, 2).points[0], 180);
    With(1, [&](Request& r) {
        auto zhang = Tools::Game::Role(r, 2);
        zhang->points = points;
        Tools::Game::SetRole(r, 2, *zhang, false);
        Tools::Game::SetCounter(r, 29, Tools::Game::Counter{1, 15}, false);
    });

    // Two free renewals: the options move on, the last free one's date told (an hour back after
    // the first, now after the second); a third has neither a free renewal nor an item.
    const std::vector<Frame> renewed = c->Ask(4, 30, {}, 4, 30);
    ASSERT_EQ(Pairs(renewed), "4,31 4,130 4,30");
    EXPECT_EQ(renewed[0].payload, ByteWriter().U16(7).U16(9).U16(5).Data());
    double date = 0;
    std::memcpy(&date, renewed[1].payload.data() + 2, 8);
    EXPECT_NEAR((game->Now() - date) * 24, 1.0, 0.01);
    EXPECT_EQ(Last(c->Ask(4, 30, {}, 4, 30), 4, 31).payload, ByteWriter().U16(9).U16(5).U16(7).Data());
    EXPECT_EQ(c->Ask(4, 30, {})[0].payload, Bytes{2});
    // A paid renewal (priced action 29).
    const std::vector<Frame> paid = c->Ask(3, 31, Use(29, 0), 3, 31);
    ASSERT_EQ(Pairs(paid), "4,100 4,31 3,31");
    EXPECT_EQ(paid[1].payload, ByteWriter().U16(5).U16(7).U16(9).Data());
    // An hour later one free renewal is back.
    game->AdvanceClock(3601);
    EXPECT_EQ(Pairs(c->Ask(4, 30, {}, 4, 30)), "4,31 4,130 4,30");

    // The day's fifteen used: a training is refused until one is bought (priced action 4), which
    // a day's trainings not used up refuses.
    EXPECT_EQ(c->Ask(3, 31, Use(4, 0))[0].payload, Bytes{12});
    With(1, [](Request& r) { Tools::Game::SetCounter(r, 29, Tools::Game::Counter{15, 15}, false); });
    EXPECT_EQ(c->Ask(3, 31, Use(28, 0, Bytes{2, 1}))[0].payload, Bytes{12});
    const std::vector<Frame> bought = c->Ask(3, 31, Use(4, 0), 3, 31);
    ASSERT_EQ(Pairs(bought), "4,100 4,106 4,106 3,31");
    EXPECT_EQ(bought[1].payload, Counter106(23, 1, 5));
    EXPECT_EQ(bought[2].payload, Counter106(29, 14, 15));
    EXPECT_EQ(Last(c->Ask(3, 31, Use(28, 0, Bytes{2, 1}), 3, 31), 3, 31).payload, Used(28, 3, 500));
    // A new day gives the day's trainings back; the stats stay as trained.
    game->AdvanceClock(24 * 3600);
    EXPECT_EQ(c->Ask(4, 106, Bytes{2, 29, 23})[0].payload, Bytes({2, 29, 0, 15, 23, 0, 5}));
    Restart();
    auto again = Connect();
    Again(*again, 7);
    EXPECT_GE(Role(1, 2).points[0], points[0] + 1) << "the second training's option (Zhuge Liang's) a small rise";
    EXPECT_LE(Role(1, 2).points[0], points[0] + 3) << "the second training's option (Zhuge Liang's) a small rise";
    EXPECT_EQ(again->Ask(4, 31, {})[0].payload, ByteWriter().U16(7).U16(9).U16(5).Data()) << "the options as last renewed";
}

// ---- The roles' growth ----

TEST_F(GameTrade, ActionsAndOptionsRiseByTheirCostsAndEachOptionHasACounterOfItsOwn)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    // The lord's six options start at his actions' levels (Flank, which he has not, at 1).
    EXPECT_EQ(c->Ask(4, 25, {})[0].payload, Bytes({6, 0, 1, 1, 2, 2, 3, 3, 1, 4, 2, 5, 1}));
    // Ambush (counter 4) raised: 100 renown, the lord's fifth action follows, Flank does not.
    const std::vector<Frame> ambush = c->Ask(4, 23, ByteWriter().U8(4).U16(1), 4, 23);
    ASSERT_EQ(Pairs(ambush), "4,101 4,3 4,25 4,23");
    EXPECT_EQ(ambush[0].payload, ByteWriter().U8(21).U32(4900).Data());
    EXPECT_EQ(ambush[1].payload, ByteWriter().U8(2).U8(0).U8(4).U16(105).U16(3).Data());
    EXPECT_EQ(ambush[2].payload, Bytes({1, 4, 3}));
    const std::vector<Frame> flank = c->Ask(4, 23, ByteWriter().U8(5).U16(1), 4, 23);
    ASSERT_EQ(Pairs(flank), "4,101 4,25 4,23");
    EXPECT_EQ(flank[1].payload, Bytes({1, 5, 2}));
    EXPECT_EQ(c->Ask(4, 25, {})[0].payload, Bytes({6, 0, 1, 1, 2, 2, 3, 3, 1, 4, 3, 5, 2}));
    EXPECT_EQ(c->Ask(4, 23, ByteWriter().U8(0).U16(10))[0].payload, Bytes{14}) << "past its most level";
    // Flank takes the place of the lord's first action (both of group 1); then it is held.
    const std::vector<Frame> replaced = c->Ask(4, 24, Bytes{0, 5}, 4, 24);
    ASSERT_EQ(Pairs(replaced), "4,3 4,24");
    EXPECT_EQ(replaced[0].payload, ByteWriter().U8(2).U8(0).U8(0).U16(115).U16(2).Data());
    EXPECT_EQ(c->Ask(4, 24, Bytes{0, 5})[0].payload, Bytes{3});
    EXPECT_EQ(c->Ask(4, 24, Bytes{4, 0})[0].payload, Bytes{3}) << "Ambush's place is not group 1's";

    // Guan Yu's first action held up six levels: 100 coins a level left, 2100 in all.
    const std::vector<Frame> held = c->Ask(4, 22, ByteWriter().U8(1).U8(0).U16(6), 4, 22);
    ASSERT_EQ(Pairs(held), "4,101 4,3 4,22");
    EXPECT_EQ(held[0].payload, ByteWriter().U8(13).U32(47900).Data());
    EXPECT_EQ(held[1].payload, ByteWriter().U8(2).U8(1).U8(0).U16(105).U16(7).Data());
    EXPECT_EQ(c->Ask(4, 22, ByteWriter().U8(1).U8(0).U16(12))[0].payload, Bytes{2}) << "past his level 18";
    EXPECT_EQ(c->Ask(4, 22, ByteWriter().U8(1).U8(2).U16(1))[0].payload, Bytes{2}) << "his third action opens at star 4";
    // The lord's action held up is his option raised.
    const std::vector<Frame> lord = c->Ask(4, 22, ByteWriter().U8(0).U8(1).U16(2), 4, 22);
    ASSERT_EQ(Pairs(lord), "4,101 4,3 4,25 4,22");
    EXPECT_EQ(lord[0].payload, ByteWriter().U8(21).U32(4600).Data());
    EXPECT_EQ(lord[2].payload, Bytes({1, 1, 4}));

    Restart();
    auto again = Connect();
    Again(*again, 7);
    EXPECT_EQ(again->Ask(4, 25, {})[0].payload, Bytes({6, 0, 1, 1, 4, 2, 3, 3, 1, 4, 3, 5, 2}));
    EXPECT_EQ(Role(1, 0).skills[0], std::make_pair(uint16_t{115}, uint16_t{2}));
    EXPECT_EQ(Role(1, 1).skills[0], std::make_pair(uint16_t{105}, uint16_t{7}));
}

TEST_F(GameTrade, ALevelUpAStepAndAStarCostWhatTheContentSaysAndAreKept)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    // The level-up's price is the role's next level in coins (the game reads a level's coins off
    // the lord's: 20 levels, 2000).
    EXPECT_EQ(c->Ask(3, 30, ByteWriter().U8(1).U8(132).U16(0))[0].payload, Offers({Record(132, 3, 2000)}));
    EXPECT_EQ(c->Ask(3, 30, ByteWriter().U8(1).U8(132).U16(2))[0].payload, Offers({Record(132, 3, 1200)}));
    // Zhang Fei (level 12) lacks the generals' experience (3000 for level 12): refused.
    EXPECT_EQ(c->Ask(3, 31, Use(132, 2, Bytes{1, 2, 1}))[0].payload, Bytes({7, 1}));
    With(1, [](Request& r) { Tools::Game::Gain(r, Kind::kGeneralsExp, 20000); });
    const std::vector<Frame> up = c->Ask(3, 31, Use(132, 2, Bytes{1, 2, 2}), 3, 31);
    ASSERT_EQ(Pairs(up), "4,101 4,101 4,11 3,31");
    EXPECT_EQ(up[0].payload, ByteWriter().U8(13).U32(50000 - 1200 - 1300).Data());
    EXPECT_EQ(up[1].payload, ByteWriter().U8(30).U32(20004 - 3000 - 3250).Data());
    EXPECT_EQ(up[2].payload, ByteWriter().U16(1).U16(2).U16(14).U32(40).Data());
    EXPECT_EQ(up[3].payload, Used(132, 3, 1400)) << "the next level's coins";
    EXPECT_EQ(c->Ask(3, 31, Use(132, 2, Bytes{1, 2, 7}))[0].payload, Bytes{12}) << "past the lord's level";
    EXPECT_EQ(c->Ask(3, 31, Use(132, 0, Bytes{1, 0, 1}))[0].payload, Bytes{12}) << "the lord levels by his experience";
    EXPECT_EQ(c->Ask(3, 31, Use(132, 1, Bytes{1, 2, 1}))[0].payload, Bytes{10}) << "another role than the param's";

    // The lord's first step (128): four draw tokens and 1000 coins; a general's step goes no higher
    // than the lord's.
    EXPECT_EQ(c->Ask(4, 26, Bytes{2, 255, 255, 255, 255})[0].payload, Bytes{5});
    const std::vector<Frame> step = c->Ask(4, 26, Bytes{0, 255, 255, 255, 255}, 4, 26);
    ASSERT_EQ(Pairs(step), "4,101 3,2 4,26");
    EXPECT_EQ(step[1].payload.size(), 4u + 54);
    EXPECT_EQ(step[1].payload[6], 6) << "six of the ten tokens left";
    EXPECT_EQ(step[2].payload, Bytes{1});
    EXPECT_EQ(Role(1, 0).step, 128);
    // Zhang Fei's step 2 (tier 1, like the lord's now) asks for items the new player lacks.
    EXPECT_EQ(c->Ask(4, 26, Bytes{2, 255, 255, 255, 255})[0].payload, Bytes{3});
    // A material role that is no copy of the role.
    EXPECT_EQ(c->Ask(4, 26, Bytes{2, 1, 255, 255, 255})[0].payload, Bytes{3});

    // A star (priced action 112 from star 1): its coins; the star is the role's from then on.
    EXPECT_EQ(c->Ask(3, 31, Use(113, 0, Bytes{2, 255, 255, 255, 255}))[0].payload, Bytes{12}) << "not his star's advance";
    const std::vector<Frame> star = c->Ask(3, 31, Use(112, 0, Bytes{2, 255, 255, 255, 255}), 3, 31);
    ASSERT_EQ(Pairs(star), "4,101 3,31");
    EXPECT_EQ(Role(1, 2).rank, 2);

    Restart();
    auto again = Connect();
    Again(*again, 7);
    EXPECT_EQ(Role(1, 2).level, 14);
    EXPECT_EQ(Role(1, 2).rank, 2);
    EXPECT_EQ(Role(1, 0).step, 128);
    EXPECT_EQ(Count(1, kToken), 6);
}

// ---- Talents ----

TEST_F(GameTrade, TalentsAreLearntForTheirPointsAndCoinsInTheOrderOfTheirTreeAndResetForGold)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    EXPECT_EQ(c->Ask(4, 60, {})[0].payload, ByteWriter().U16(12).Data()) << "a point a level from level 9";
    const auto learn = [&](uint16_t node) { return c->Ask(4, 36, ByteWriter().U16(node), 4, 36); };
    const std::vector<Frame> first = learn(1);
    ASSERT_EQ(Pairs(first), "4,35 4,101 4,36");
    EXPECT_EQ(first[0].payload, Bytes({2, 0, 0, 1})) << "tree 0, place 1, level 1";
    EXPECT_EQ(first[1].payload, ByteWriter().U8(13).U32(48000).Data());
    EXPECT_EQ(first[2].payload, Bytes{1});
    // Node 5 needs node 1 at level 1 (met), node 6 node 2 (not learnt).
    EXPECT_EQ(Last(learn(5), 4, 35).payload, Bytes({2, 0, 4, 1}));
    EXPECT_EQ(learn(6)[0].payload, Bytes{2});
    for (int level = 2; level <= 5; ++level)
        EXPECT_EQ(Last(learn(1), 4, 36).payload, Bytes{1}) << level;
    EXPECT_EQ(learn(1)[0].payload, Bytes{2}) << "at its most level";
    EXPECT_EQ(Amount(1, Kind::kCoins), 50000 - 2000 - 2000 - 4000 - 6000 - 8000 - 10000);
    EXPECT_EQ(learn(999)[0].payload, Bytes{2});
    // Seven of the twelve points spent on node 1, one on node 5: four are too few for node 2's
    // fifth level... once nodes 2 and 3 stand at 3 and 1.
    With(1, [](Request& r) {
        Bytes pages = *Tools::Game::GetBytes(r, "account.skillPages");
        pages[1] = 3;
        pages[2] = 1;
        Tools::Game::SetBytes(r, "account.skillPages", pages);
    });
    EXPECT_EQ(learn(2)[0].payload, Bytes{2}) << "8 + 3 + 1 points of 12 spent: none left";

    // The reset for priced action 103's gold: every tree cleared.
    EXPECT_EQ(c->Ask(3, 30, ByteWriter().U8(1).U8(103).U16(0))[0].payload, Offers({Record(103, 1, 500)}));
    const std::vector<Frame> reset = c->Ask(3, 31, Use(103, 0), 3, 31);
    ASSERT_EQ(Pairs(reset), "4,100 4,35 3,31");
    EXPECT_EQ(reset[1].payload, ByteWriter().U8(1).U8(5).Raw(Bytes(240, 0)).Data());
    EXPECT_EQ(c->Ask(3, 31, Use(103, 0))[0].payload, Bytes{12}) << "nothing to reset";
    Last(learn(1), 4, 36);
    Restart();
    auto again = Connect();
    const std::vector<Frame> in = Again(*again, 7);
    const Bytes pages = Of(in, 4, 35)[0].payload;
    ASSERT_EQ(pages.size(), 2u + 240);
    EXPECT_EQ(pages[2], 1) << "node 1 at level 1 after the reset";
    EXPECT_EQ(pages[3], 0);
}

// ---- Enhancement ----

TEST_F(GameTrade, AnEnhancementPaysItsCoinsAndMaterialAndRaisesTheItemsLevelAfterItsResult)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    const auto enhance = [&](uint8_t material) {
        return c->Ask(3, 15, ByteWriter().U16(3101).U16(0).U8(material).U8(0).U8(1), 3, 9, 100);
    };
    // The blade (quality 4) without iron ore: refused, nothing paid.
    EXPECT_EQ(c->Ask(3, 15, ByteWriter().U16(3101).U16(0).U8(1).U8(0).U8(1))[0].payload, Bytes{2});
    Put(1, 6521, 2);
    const std::vector<Frame> once = enhance(1);
    ASSERT_EQ(Pairs(once), "4,101 3,2 3,15 3,9");
    EXPECT_EQ(once[0].payload, ByteWriter().U8(13).U32(49750).Data()) << "level 1's 250 coins of quality 4";
    EXPECT_EQ(once[2].payload, Bytes({1, 1, 1}));
    EXPECT_EQ(once[3].payload, ByteWriter().U16(0).U8(1).U8(2).U8(1).Data()) << "slot 0's enhancement level 1";
    EXPECT_EQ(Count(1, 6521), 1);
    // Fine iron bought with the enhancement (priced action 21), its gold paid first.
    const std::vector<Frame> bought = c->Ask(3, 31, Use(21, 0, ByteWriter().U16(3101).U16(0).U8(0)), 3, 31);
    ASSERT_EQ(Pairs(bought), "4,100 4,101 3,15 3,9 3,31");
    EXPECT_EQ(bought[0].payload, ByteWriter().U32(12000 - 80).U32(0).Data());
    EXPECT_EQ(bought[3].payload, ByteWriter().U16(0).U8(1).U8(2).U8(2).Data());
    EXPECT_EQ(bought[4].payload, Used(21, 1, 80));
    EXPECT_EQ(Count(1, 6521), 1) << "the bought material is used at once";
    EXPECT_EQ(c->Ask(3, 15, ByteWriter().U16(3110).U16(0).U8(1).U8(0).U8(1))[0].payload, Bytes{4}) << "not the slot's item";
    With(1, [](Request& r) {
        auto blade = Tools::Game::BagSlots(r).at(0);
        blade.bonus = 25;
        Tools::Game::SetSlot(r, 0, blade, false);
    });
    EXPECT_EQ(c->Ask(3, 15, ByteWriter().U16(3101).U16(0).U8(1).U8(0).U8(1))[0].payload, Bytes{3}) << "quality 4's most level";
    With(1, [](Request& r) {
        auto blade = Tools::Game::BagSlots(r).at(0);
        blade.bonus = 2;
        Tools::Game::SetSlot(r, 0, blade, false);
    });
    Restart();
    auto again = Connect();
    Again(*again, 7);
    With(1, [](Request& r) { EXPECT_EQ(Tools::Game::BagSlots(r).at(0).bonus, 2); });
}

// ---- Window 18's give-up ----

TEST_F(GameTrade, RolesAndItemsGivenUpLeaveTheStateForWhatTheWindowShowsTheyAreWorth)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    c->Ask(3, 11, Bytes{1, 1}, 3, 11);
    ASSERT_EQ(Role(1, 6).roleId, 310) << "the ten draws' general";
    // Guan Yu works in a timed slot; Wei Yan stands in a formation; the lord is the player's own; one
    // role named twice. A refusal says why and answers the request (result 3: nothing removed), which
    // ends the game's wait for it.
    for (const Bytes& named : {Bytes{1, 1}, Bytes{1, 3}, Bytes{1, 0}, Bytes{2, 6, 6}})
    {
        const std::vector<Frame> refused = c->Ask(4, 2, named);
        ASSERT_EQ(Pairs(refused), "4,4 4,2") << int(named[1]);
        EXPECT_EQ(refused[0].payload, Bytes{2});
        EXPECT_EQ(refused[1].payload, ByteWriter().U8(3).U16(0).Data());
    }
    // The general of level 1: seven tenths of its level's 250 experience, no soul stones (his star
    // is below his grade).
    const std::vector<Frame> roles = c->Ask(4, 2, Bytes{1, 6}, 4, 4);
    ASSERT_EQ(Pairs(roles), "4,2 4,101 3,100 4,4");
    EXPECT_EQ(roles[0].payload, ByteWriter().U8(2).U16(6).Data());
    EXPECT_EQ(roles[1].payload, ByteWriter().U8(30).U32(4 + 175).Data());
    EXPECT_EQ(roles[2].payload, ByteWriter().U8(19).U8(2).U16(49).U32(0).U16(16).U32(175).Data());
    EXPECT_EQ(roles[3].payload, Bytes{1});
    EXPECT_EQ(Role(1, 6).roleId, 0);
    // The jade ring (kind 114, quality 3): (0 + 10) x 6 x 4 soul stones.
    const std::vector<Frame> items = c->Ask(3, 16, ByteWriter().U8(1).U16(2).U16(3114), 3, 16);
    ASSERT_EQ(Pairs(items), "3,2 4,101 3,100 3,16");
    EXPECT_EQ(items[1].payload, ByteWriter().U8(19).U32(19 + 240).Data());
    EXPECT_EQ(Count(1, 3114), 0);
    EXPECT_EQ(c->Ask(3, 16, ByteWriter().U8(1).U16(2).U16(3114))[0].payload, Bytes{2}) << "the slot is empty now";
    EXPECT_EQ(c->Ask(3, 16, ByteWriter().U8(1).U16(0).U16(3110))[0].payload, Bytes{2}) << "not the slot's item";
    With(1, [](Request& r) {
        auto helm = Tools::Game::BagSlots(r).at(1);
        helm.holder = 1;
        Tools::Game::SetSlot(r, 1, helm, false);
    });
    EXPECT_EQ(c->Ask(3, 16, ByteWriter().U8(1).U16(1).U16(3110))[0].payload, Bytes{2}) << "worn by Guan Yu";
    Restart();
    auto again = Connect();
    Again(*again, 7);
    EXPECT_EQ(Amount(1, 49), 19 + 240);
    EXPECT_EQ(Role(1, 6).roleId, 0);
}

} // namespace
} // namespace GameTradeTest
