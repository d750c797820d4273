// The game mode's keyed caches that no feature keeps (4,106 / 4,114 / 4,130 as the rules start them)
// and the priced actions only the rules price (3,30), against a client speaking frames: every answer
// names the ids asked for; the uses that count a counter (window 85's, window 36's posts) pay, count
// up to the limit and are refused there, a daily count back to 0 on a new game day, kept through a
// restart; bad uses refused with nothing changed.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <algorithm>
#include <array>

// A namespace of the file's own: the tests are built in batches of files.
namespace KeyedTest
{
using namespace GameModeTest;
using Tools::Game::Request;
namespace Kind = Tools::Game::Kind;

class GameKeyed : public GameModeFixture
{
protected:
    int64_t Gold()
    {
        int64_t v = 0;
        game->Transact(1, [&](Request& r) { v = Tools::Game::Amount(r, Kind::kGold); });
        return v;
    }
};

Bytes Ids(std::initializer_list<uint8_t> ids)
{
    ByteWriter w;
    w.U8(static_cast<uint8_t>(ids.size()));
    for (uint8_t id : ids)
        w.U8(id);
    return w;
}

// A (3,30) record: the action, its value, the kind and amount of its price, two counters (id, count,
// limit), a date (id, date) and its second count.
Bytes Record(uint8_t id, uint8_t kind, uint32_t price, std::array<uint8_t, 3> c1 = {}, std::array<uint8_t, 3> c2 = {}, uint32_t countB = 0)
{
    return ByteWriter().U8(id).U16(0).U8(kind).U32(price).U8(c1[0]).U8(c1[1]).U8(c1[2]).U8(c2[0]).U8(c2[1]).U8(c2[2]).U8(0).F64(0).U32(countB);
}

Bytes Query(std::initializer_list<uint8_t> ids)
{
    ByteWriter w;
    w.U8(static_cast<uint8_t>(ids.size()));
    for (uint8_t id : ids)
        w.U8(id).U16(0);
    return w;
}

Bytes Counter106(uint8_t id, uint8_t value, uint8_t limit) { return ByteWriter().U8(1).U8(id).U8(value).U8(limit); }

TEST_F(GameKeyed, EachKeyedQueryIsAnsweredWithTheIdsAskedForAndAnIdNoOneKeepsIsLeftWhole)
{
    auto c = Connect();
    NewPlayer(*c);
    struct Case
    {
        const char* what;
        uint8_t sub;
        Bytes asked;
        Bytes answer;
    };
    const Case cases[] = {
        {"the friends' gift unlock", 106, Ids({116}), ByteWriter().U8(1).U8(116).U8(0).U8(0)},
        {"the gifts collected a day (the catch-all answered id 29)", 106, Ids({131}), ByteWriter().U8(1).U8(131).U8(10).U8(0)},
        {"the activity chapters' progress", 106, Ids({52, 53, 54, 55, 56}),
         ByteWriter().U8(5).U8(52).U8(0).U8(0).U8(53).U8(0).U8(0).U8(54).U8(0).U8(0).U8(55).U8(0).U8(0).U8(56).U8(0).U8(0)},
        {"window 125's counts, in the order asked", 106, Ids({16, 28, 27, 31, 30}),
         ByteWriter().U8(5).U8(16).U8(1).U8(5).U8(28).U8(2).U8(3).U8(27).U8(12).U8(0).U8(31).U8(0).U8(0).U8(30).U8(2).U8(0)},
        {"window 85's uses beside the market's slots a feature keeps", 106, Ids({5, 107, 126}),
         ByteWriter().U8(3).U8(5).U8(0).U8(3).U8(107).U8(0).U8(0).U8(126).U8(0).U8(3)},
        {"window 130's and 125's points", 114, Ids({65, 50}), ByteWriter().U8(2).U8(65).U16(320).U8(50).U16(480)},
        {"window 60's dates", 130, Ids({8, 9, 10, 12}), ByteWriter().U8(4).U8(8).F64(0).U8(9).F64(0).U8(10).F64(0).U8(12).F64(0)},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        const std::vector<Frame> answer = c->Ask(4, k.sub, k.asked);
        ASSERT_EQ(Pairs(answer), "4," + std::to_string(k.sub));
        if (k.asked == Ids({5, 107, 126}))
        {
            // The market's slot counter is its feature's: only its place is checked.
            ASSERT_EQ(answer[0].payload.size(), k.answer.size());
            EXPECT_EQ(answer[0].payload[4], 107);
            EXPECT_EQ(Bytes(answer[0].payload.begin(), answer[0].payload.begin() + 4), Bytes(k.answer.begin(), k.answer.begin() + 4));
            EXPECT_EQ(Bytes(answer[0].payload.end() - 3, answer[0].payload.end()), Bytes(k.answer.end() - 3, k.answer.end()));
        }
        else
            EXPECT_EQ(answer[0].payload, k.answer);
    }
    // An id neither a feature nor the rules keep leaves the whole query to the fallback (none here),
    // and so does a query that is not one.
    for (const auto& [sub, asked] : std::vector<std::pair<uint8_t, Bytes>>{
             {106, Ids({116, 250})}, {114, Ids({200})}, {130, Ids({8, 250})}, {106, Bytes{2, 116}}, {106, Bytes{0}}, {114, Bytes{1, 50, 0}}})
    {
        SCOPED_TRACE(std::to_string(sub) + " of " + std::to_string(asked.size()) + " bytes");
        c->Send(4, sub, asked);
        EXPECT_TRUE(c->Until(0, 0, 300).empty());
    }
}

TEST_F(GameKeyed, TheActionsTheRulesPriceAreOfferedWithTheirCountersAndAMixedQueryIsAnsweredInItsOrder)
{
    auto c = Connect();
    NewPlayer(*c);
    const std::vector<Frame> uses = c->Ask(3, 30, Query({5, 61}));
    ASSERT_EQ(Pairs(uses), "3,30");
    EXPECT_EQ(uses[0].payload, ByteWriter().U8(2).Raw(Record(5, 1, 100, {5, 0, 3}, {126, 0, 3}, 7)).Raw(Record(61, 1, 200)).Data());
    EXPECT_EQ(c->Ask(3, 30, Query({134}))[0].payload, ByteWriter().U8(1).Raw(Record(134, 1, 500, {40, 2, 5}, {136, 3, 5})).Data());
    EXPECT_EQ(c->Ask(3, 30, ByteWriter().U8(1).U8(137).U16(7))[0].payload, ByteWriter().U8(1).Raw(Record(137, 1, 20, {}, {}, 3)).Data());
    // Window 125's challenge and renewal (the catch-all answered ten other actions) and a feature's
    // own action between the rules' ones.
    EXPECT_EQ(c->Ask(3, 30, Query({58, 29, 59}))[0].payload,
              ByteWriter().U8(3).Raw(Record(58, 1, 60)).Raw(Record(29, 1, 50)).Raw(Record(59, 1, 30)).Data());
    for (const auto& [id, kind, price] : std::vector<std::array<uint32_t, 3>>{{81, 1, 100}, {82, 1, 50}, {83, 1, 20}, {110, 3, 800}, {133, 3, 50}})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(c->Ask(3, 30, Query({static_cast<uint8_t>(id)}))[0].payload,
                  ByteWriter().U8(1).Raw(Record(static_cast<uint8_t>(id), static_cast<uint8_t>(kind), price)).Data());
    }
    // An action nobody prices leaves the query to the fallback; window 133's grade-up (110) is its
    // feature's, which refuses a use that names no piece.
    c->Send(3, 30, Query({5, 250}));
    EXPECT_TRUE(c->Until(0, 0, 300).empty());
    EXPECT_EQ(c->Ask(3, 31, ByteWriter().U8(110).U16(0).Data(), 3, 31).back().payload, Bytes{10});
}

TEST_F(GameKeyed, AUseThatCountsPaysAndCountsToItsLimitAndTheDaysUsesComeBackOnANewDay)
{
    auto c = Connect();
    NewPlayer(*c);
    const int64_t gold = Gold();
    // Window 85: the free action, then the bought one, then none left.
    const struct
    {
        uint8_t action;
        uint32_t price;
    } used[] = {{5, 100}, {61, 200}, {5, 100}};
    int64_t paid = 0;
    for (size_t i = 0; i < std::size(used); ++i)
    {
        SCOPED_TRACE(i);
        const std::vector<Frame> frames = c->Ask(3, 31, ByteWriter().U8(used[i].action).U16(0), 3, 31);
        paid += used[i].price;
        ASSERT_EQ(Pairs(frames), "4,100 4,106 3,31");
        EXPECT_EQ(U32At(frames[0].payload, 0), static_cast<uint32_t>(gold - paid));
        EXPECT_EQ(frames[1].payload, Counter106(5, static_cast<uint8_t>(i + 1), 3));
        EXPECT_EQ(frames[2].payload, ByteWriter().U8(1).U8(used[i].action).U16(0).U8(1).U32(used[i].price).Data());
    }
    EXPECT_EQ(Gold(), gold - 400);
    // At the limit, with more bytes than a use carries, or short of gold: refused, nothing changed.
    for (const auto& [what, use, code] : std::vector<std::tuple<const char*, Bytes, Bytes>>{
             {"the day's uses spent", ByteWriter().U8(5).U16(0), Bytes{12}},
             {"the bought one, the day's uses spent", ByteWriter().U8(61).U16(0), Bytes{12}}})
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(Pairs(c->Ask(3, 31, use)), "3,31");
        EXPECT_EQ(c->Ask(3, 30, Query({5}))[0].payload, ByteWriter().U8(1).Raw(Record(5, 1, 100, {5, 3, 3}, {126, 0, 3}, 7)).Data());
    }
    EXPECT_EQ(Gold(), gold - 400);

    // Kept through a restart; the next game day brings the uses back.
    c.reset();
    Restart();
    c = Connect();
    LoginAgain(*c);
    EXPECT_EQ(c->Ask(4, 106, Ids({5}))[0].payload, Counter106(5, 3, 3));
    game->AdvanceClock(86400);
    EXPECT_EQ(c->Ask(4, 106, Ids({5}))[0].payload, Counter106(5, 0, 3));
    // The request is one byte too long, then the purse is short: refused, nothing paid or counted.
    EXPECT_EQ(c->Ask(3, 31, ByteWriter().U8(5).U16(0).U8(1))[0].payload, Bytes{10});
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, Kind::kGold, 99); });
    EXPECT_EQ(c->Ask(3, 31, ByteWriter().U8(5).U16(0))[0].payload, (Bytes{7, 1}));
    EXPECT_EQ(Gold(), 99);
    EXPECT_EQ(c->Ask(4, 106, Ids({5}))[0].payload, Counter106(5, 0, 3));
}

TEST_F(GameKeyed, PostsOpenedAreCountedToTheirLimitAndTheRivalRecordShowsThem)
{
    auto c = Connect();
    NewPlayer(*c);
    // The posts are window 36's own (PostFeature.cpp, paid in coins): the raid's record the rules
    // price names their count as the posts feature keeps it.
    for (uint8_t opened : {4, 5})
    {
        SCOPED_TRACE(opened);
        const std::vector<Frame> frames = c->Ask(3, 31, ByteWriter().U8(135).U16(0), 3, 31);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().payload.at(0), 1);
        EXPECT_EQ(c->Ask(3, 30, Query({134}))[0].payload, ByteWriter().U8(1).Raw(Record(134, 1, 500, {40, 2, 5}, {136, opened, 5})).Data());
    }
    EXPECT_EQ(c->Ask(3, 31, ByteWriter().U8(135).U16(0))[0].payload, Bytes{12});
    // Not a daily count: a new day leaves the posts open.
    game->AdvanceClock(86400);
    EXPECT_EQ(c->Ask(4, 106, Ids({136}))[0].payload, Counter106(136, 5, 5));
}
} // namespace KeyedTest

namespace KeyedTest
{
TEST_F(GameKeyed, ANewNameIsPaidKeptAndToldAndANameThatCannotBeHadIsRefusedWithItsCode)
{
    {
        auto other = Connect();
        NewPlayer(*other, "Tian");
    }
    auto c = Connect();
    NewPlayer(*c);
    const auto rename = [](const std::string& name) {
        ByteWriter w;
        w.U8(81).U16(0);
        Tools::Game::WriteText(w, name);
        return w.Data();
    };
    const auto gold = [this] {
        int64_t v = 0;
        game->Transact(2, [&](Request& r) { v = Tools::Game::Amount(r, Kind::kGold); });
        return v;
    };
    const int64_t before = gold();
    const struct
    {
        const char* what;
        std::string name;
        uint8_t code;
    } refused[] = {
        {"another player's name, in another case", "tIAN", 14},
        {"a sample player's name", "Sun", 14},
        {"the player's own name", "Qiao", 14},
        {"eight characters", "Cao Cao!", 15},
        {"a blank", "Liu Bei", 16},
        {"empty", "", 16},
        {"a character the game refuses", "Li<u>", 16},
    };
    for (const auto& k : refused)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(c->Ask(3, 31, rename(k.name))[0].payload, Bytes{k.code});
    }
    EXPECT_EQ(gold(), before);
    // A byte too many.
    ByteWriter longer;
    longer.Raw(rename("LiuBei")).U8(0);
    EXPECT_EQ(c->Ask(3, 31, longer.Data())[0].payload, Bytes{10});

    const std::vector<Frame> done = c->Ask(3, 31, rename("LiuBei"), 3, 31);
    ASSERT_EQ(Pairs(done), "4,100 4,134 3,31");
    EXPECT_EQ(done[1].payload, Text("LiuBei"));
    EXPECT_EQ(done[2].payload, ByteWriter().U8(1).U8(81).U16(0).U8(1).U32(100).Data());
    EXPECT_EQ(gold(), before - 100);
    // The new name is the player's at the next login, and the old one is free for another.
    std::string name;
    game->Transact(2, [&](Request& r) {
        Tools::Game::Query q = r.State().Prepare("SELECT name FROM players WHERE id = ?");
        q.Bind(1, r.Player());
        ASSERT_TRUE(q.Step());
        name = q.Text(0);
    });
    EXPECT_EQ(name, "LiuBei");
    EXPECT_EQ(c->Ask(3, 31, rename("LIUBEI"))[0].payload, Bytes{14});
    auto third = Connect();
    third->Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
    ByteWriter old;
    Tools::Game::WriteText(old, "Qiao");
    EXPECT_EQ(Of(third->Ask(1, 72, old.U8(1).U8(1), 1, 72), 1, 72)[0].payload, Bytes{1});
}
} // namespace KeyedTest

namespace KeyedTest
{
Bytes DebugValue(int8_t kind, int32_t value) { return ByteWriter().U8(static_cast<uint8_t>(kind)).U32(static_cast<uint32_t>(value)); }

TEST_F(GameKeyed, TheDeveloperWindowsDebugValuesDoWhatTheRulesSayAndOthersAreLeftToTheFallback)
{
    auto c = Connect();
    NewPlayer(*c);
    EXPECT_EQ(Pairs(c->Ask(250, 3, DebugValue(1, 7))), "250,3");
    const std::vector<Frame> script = c->Ask(250, 3, DebugValue(1, 297), 18, 1);
    ASSERT_EQ(Pairs(script), "250,3 18,24 18,1");
    EXPECT_EQ(script[1].payload, ByteWriter().U32(9201).Data());
    EXPECT_EQ(script[2].payload, Bytes{1});
    // The flags told again are those the state keeps: a flag set since the login is among them.
    game->Transact(1, [](Request& r) { Tools::Game::SetFlag(r, 5301, true, false); });
    const std::vector<Frame> flags = c->Ask(250, 3, DebugValue(2, 56), 1, 68);
    ASSERT_EQ(Pairs(flags), "250,3 1,68");
    std::vector<int> kept;
    game->Transact(1, [&](Request& r) { kept = Tools::Game::Flags(r, 1); });
    ByteWriter told;
    told.U8(0);
    Tools::Game::WriteFlagBytes(told, kept);
    told.U8(0);
    EXPECT_EQ(flags[1].payload, told.Data());
    EXPECT_NE(std::find(kept.begin(), kept.end(), 5301), kept.end());
    // Values the rules do not name, a kind the other way round, a request that is not one: left to
    // the fallback (none here).
    for (const Bytes& other : {DebugValue(1, 45), DebugValue(2, 7), DebugValue(1, 56), DebugValue(3, 297), Bytes{1, 7, 0, 0}, ByteWriter().Raw(DebugValue(1, 7)).U8(0).Data()})
    {
        c->Send(250, 3, other);
        EXPECT_TRUE(c->Until(0, 0, 300).empty());
    }
}
} // namespace KeyedTest
