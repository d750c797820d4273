// The game mode's friends between players of the state against two clients speaking frames: an
// application made, told to the other, refused with its codes when it cannot be made (the own account,
// applied already, no application to accept), accepted, both told; the infos of state players; the
// relations at the map entry after the server started again; a friend deleted, an application
// refused, each told to the other, and a removal of what is not there refused with its own answer.
// A request naming a player outside the state is not the game mode's.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>

// A namespace of the file's own: the tests are built in batches of files.
namespace FriendTest
{
using namespace GameModeTest;
using Tools::Game::Request;

class GameFriends : public GameModeFixture
{
protected:
    static Bytes Op(uint8_t op, uint32_t id) { return ByteWriter().U8(op).U32(id).Data(); }
    // The collect of the gifts of these friends, as the friends window sends it: a count, the ids.
    static Bytes Collect(std::initializer_list<uint32_t> ids)
    {
        ByteWriter w;
        w.U8(12).U8(static_cast<uint8_t>(ids.size()));
        for (uint32_t id : ids)
            w.U32(id);
        return w.Data();
    }
    static Bytes Answer(const std::vector<Frame>& frames, uint8_t main, uint8_t sub)
    {
        const std::vector<Frame> of = Of(frames, main, sub);
        return of.empty() ? Bytes{0xEE} : of.back().payload;
    }
};

TEST_F(GameFriends, AnApplicationIsMadeAcceptedAndKeptAndEachSideIsTold)
{
    auto qiao = Connect();
    NewPlayer(*qiao, "Qiao");
    auto wen = Connect();
    NewPlayer(*wen, "Wen");
    const uint32_t q = IdOf("Qiao"), w = IdOf("Wen");
    ASSERT_NE(q, 0u);
    ASSERT_NE(w, 0u);

    EXPECT_EQ(Answer(qiao->Ask(8, 12, Op(1, w)), 8, 12), (ByteWriter().U8(1).U32(w).U8(1).Data())) << "applied";
    EXPECT_EQ(Answer(wen->Until(8, 12), 8, 12), (ByteWriter().U8(1).U32(q).U8(2).Data())) << "Wen is asked";
    struct Case
    {
        const char* what;
        Bytes payload;
        uint8_t code;
    };
    const Case refused[] = {
        {"the own account", Op(1, q), 3},
        {"applied already", Op(1, w), 4},
        {"an application Qiao made, not received", Op(3, w), 7},
    };
    for (const Case& k : refused)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Answer(qiao->Ask(8, 12, k.payload), 8, 12), (Bytes{200, k.code}));
    }
    // Wen accepts: friends, both told; Wen's "Make a friend" of the day is done (its flag 5502).
    const std::vector<Frame> accepted = wen->Ask(8, 12, Op(3, q), 8, 12);
    EXPECT_EQ(Answer(accepted, 8, 12), (ByteWriter().U8(2).U32(q).Data()));
    const std::vector<Frame> flags = Of(accepted, 4, 103);
    EXPECT_TRUE(std::any_of(flags.begin(), flags.end(), [](const Frame& f) { return f.payload == ByteWriter().U8(1).U16(5502).Data(); }))
        << Pairs(accepted);
    EXPECT_EQ(Answer(qiao->Until(8, 12), 8, 12), (ByteWriter().U8(2).U32(w).Data()));
    EXPECT_EQ(Answer(qiao->Ask(8, 12, Op(1, w)), 8, 12), (Bytes{200, 4})) << "friends already";

    // Wen's info: the name, the lord's level and role, online.
    const Bytes info = Answer(qiao->Ask(8, 12, ByteWriter().U8(4).U8(1).U32(w).Data()), 8, 12);
    ASSERT_EQ(info.size(), 2u + 4 + 32 + 2 + 1 + 2 + 6 + 1 + 8);
    EXPECT_EQ(info[0], 3);
    EXPECT_EQ(info[1], 1);
    EXPECT_EQ(U32At(info, 2), w);
    EXPECT_EQ(info[6], 'W');
    int level = 0;
    game->Transact(1, [&](Request& r) { level = Tools::Game::PlayerLord(r, w).level; });
    EXPECT_EQ(U16At(info, 38), level);
    EXPECT_EQ(info[49], 1) << "online";

    // A player the state does not hold: refused as no such player; the infos asked for are those of
    // the players it holds. A request that is not one is not taken.
    EXPECT_EQ(Answer(qiao->Ask(8, 12, Op(1, 77777)), 8, 12), (Bytes{200, 1}));
    EXPECT_EQ(Answer(qiao->Ask(8, 12, Op(3, 77777)), 8, 12), (Bytes{200, 1}));
    const Bytes known = Answer(qiao->Ask(8, 12, ByteWriter().U8(4).U8(2).U32(77777).U32(w).Data()), 8, 12);
    ASSERT_GE(known.size(), 6u);
    EXPECT_EQ(known[1], 1);
    EXPECT_EQ(U32At(known, 2), w);
    qiao->Send(8, 12, Bytes{1, 0, 0});
    EXPECT_TRUE(Of(qiao->Until(0, 0, 300), 8, 12).empty());
    qiao.reset();
    wen.reset();
    Restart();
    auto again = Connect();
    const std::vector<Frame> entry = LoginAgain(*again);
    // The sample's Ma applied to every new player.
    EXPECT_EQ(Answer(entry, 8, 3),
              (ByteWriter().U8(0).U8(2).U8(2).U32(IdOf("Ma")).U16(0).U16(0).U8(0).U8(3).U32(w).U16(0).U16(0).U8(0).Data()))
        << "the friend at the map entry";
}

// The day's gift between friends: sent once a day to each friend, told to both, waiting for the
// friend until collected, one at a time; the relations at the next map entry carry the gift state;
// a friend gone from the game is told offline with the time it left.
TEST_F(GameFriends, ADaysGiftIsSentOnceWaitsForTheFriendAndIsCollected)
{
    auto qiao = Connect();
    NewPlayer(*qiao, "Qiao");
    auto wen = Connect();
    NewPlayer(*wen, "Wen");
    const uint32_t q = IdOf("Qiao"), w = IdOf("Wen");
    EXPECT_EQ(Answer(qiao->Ask(8, 12, Op(5, w)), 8, 12), (Bytes{200, 1})) << "not a friend yet";
    qiao->Ask(8, 12, Op(1, w), 8, 12);
    wen->Ask(8, 12, Op(3, q), 8, 12);
    qiao->Until(0, 0, 200);

    EXPECT_EQ(Answer(qiao->Ask(8, 12, Op(5, w)), 8, 12), (ByteWriter().U8(7).U8(1).U32(w).Data())) << "sent";
    EXPECT_EQ(Answer(wen->Until(8, 12), 8, 12), (ByteWriter().U8(7).U8(0).U32(q).Data())) << "Wen, in the game, is told";
    EXPECT_EQ(Answer(qiao->Ask(8, 12, Op(5, w)), 8, 12), (Bytes{200, 18})) << "the day's gift is sent already";
    EXPECT_EQ(Answer(qiao->Ask(8, 12, Collect({w})), 8, 12), (Bytes{200, 13})) << "Qiao has no gift of Wen's";

    // Wen leaves the game: Qiao reads Wen offline; Wen's next entry tells the gift waiting.
    wen.reset();
    qiao->Until(0, 0, 300);
    const Bytes info = Answer(qiao->Ask(8, 12, ByteWriter().U8(4).U8(1).U32(w).Data()), 8, 12);
    ASSERT_EQ(info.size(), 2u + 4 + 32 + 2 + 1 + 2 + 6 + 1 + 8);
    EXPECT_EQ(info[49], 0) << "offline";
    wen = Connect();
    wen->Ask(1, 71, ByteWriter().I32(100).U8(5).U8(0).Str("demo00008#guest").Str(IssuedPassword("demo00008#guest")).U8(1).Data(), 2, 1);
    const std::vector<Frame> entry = wen->Ask(2, 2, {}, 6, 2, 100);
    const Bytes relations = Answer(entry, 8, 3);
    const Bytes withQiao = ByteWriter().U8(3).U32(q).U16(0).U16(0).U8(16).Data();
    EXPECT_NE(std::search(relations.begin(), relations.end(), withQiao.begin(), withQiao.end()), relations.end())
        << "one gift of Qiao's waits";
    // The window asks for every friend's gifts at once: each answered on its own, Qiao's collected,
    // a player there is not refused; a collect without ids or cut short is not one.
    const std::vector<Frame> collected = Of(wen->Ask(8, 12, Collect({q, 999999})), 8, 12);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0].payload, (ByteWriter().U8(12).U32(q).Data())) << "collected";
    EXPECT_EQ(collected[1].payload, (Bytes{200, 1})) << "no such player";
    EXPECT_EQ(Answer(wen->Ask(8, 12, Collect({q})), 8, 12), (Bytes{200, 13})) << "none left";
    for (const Bytes& bad : {Bytes{12, 0}, Bytes{12, 2, 1, 0, 0, 0}, Op(12, q)})
        EXPECT_TRUE(Of(wen->Ask(8, 12, bad), 8, 12).empty()) << "not a collect";
}

// Items given to a friend leave the giver's bag for the friend's and draw both closer, each told at
// once; the bond's top and a short bag refuse; a friend out of the game finds both at its entry.
TEST_F(GameFriends, ItemsGivenReachTheFriendsBagAndTheBondOfBoth)
{
    auto qiao = Connect();
    const std::vector<Frame> first = NewPlayer(*qiao, "Qiao");
    EXPECT_EQ(Answer(first, 8, 14), ByteWriter().U16(10).U16(30).U16(60).U16(100).U16(150).Raw(Bytes(18, 0)).U8(5).Data())
        << "the bond's levels at the map entry";
    auto wen = Connect();
    NewPlayer(*wen, "Wen");
    const uint32_t q = IdOf("Qiao"), w = IdOf("Wen");
    const auto give = [](uint32_t to, uint16_t item, uint8_t n) { return ByteWriter().U8(11).U32(to).U16(item).U8(n).Data(); };
    const auto count = [&](uint32_t player) {
        int64_t n = -1;
        game->Transact(1, [&](Request& r) { r.AsPlayer(player, [&] { n = Tools::Game::CountItem(r, 6591); }); });
        return n;
    };
    // Ten roses, as the shop sells them.
    game->Transact(1, [&](Request& r) { r.AsPlayer(q, [&] { Tools::Game::PutItem(r, 6591, 10); }); });
    ASSERT_EQ(count(q), 10);
    EXPECT_EQ(Answer(qiao->Ask(8, 12, give(w, 6591, 1)), 8, 12), (Bytes{200, 1})) << "not a friend yet";
    qiao->Ask(8, 12, Op(1, w), 8, 12);
    wen->Ask(8, 12, Op(3, q), 8, 12);
    qiao->Until(0, 0, 200);
    wen->Until(0, 0, 200);

    // Three roses: the bond 15 for both, Qiao's bag 7, Wen's 3, Wen told the bond and the gift.
    const std::vector<Frame> given = qiao->Ask(8, 12, give(w, 6591, 3), 8, 12, 200);
    EXPECT_EQ(Of(given, 8, 12).at(0).payload, ByteWriter().U8(5).U32(w).U16(15).Data());
    EXPECT_EQ(Answer(given, 8, 12), ByteWriter().U8(11).U32(w).Data());
    EXPECT_FALSE(Of(given, 3, 2).empty()) << "the bag's slot told";
    EXPECT_EQ(count(q), 7);
    EXPECT_EQ(count(w), 3);
    const std::vector<Frame> got = wen->Until(8, 1, 200);
    EXPECT_EQ(Of(got, 8, 12).at(0).payload, ByteWriter().U8(5).U32(q).U16(15).Data());
    EXPECT_FALSE(Of(got, 3, 2).empty()) << "Wen's bag told at once";
    ByteWriter line;
    line.U8(6).U8(1);
    Tools::Game::WriteText(line, "Qiao gave you Rose x3.");
    EXPECT_EQ(Of(got, 8, 1).at(0).payload, line.Data());

    // Refused: another item, none, more than Qiao holds; past the bond's top nothing more is taken.
    struct Case
    {
        Bytes request;
        Bytes answer;
        const char* what;
    };
    for (const Case& c : {Case{give(w, 6451, 1), {200, 1}, "not the gift item"}, Case{give(w, 6591, 0), {200, 1}, "none"},
                          Case{give(w, 6591, 8), {200, 9}, "more than Qiao holds"}})
        EXPECT_EQ(Answer(qiao->Ask(8, 12, c.request), 8, 12), c.answer) << c.what;
    EXPECT_EQ(count(q), 7);
    game->Transact(1, [&](Request& r) { r.AsPlayer(q, [&] { Tools::Game::PutItem(r, 6591, 40); }); });
    wen.reset();
    qiao->Ask(8, 12, give(w, 6591, 40), 8, 12, 200);
    EXPECT_EQ(count(q), 7 + 40 - 27) << "27 given of 40 asked: the bond's room";
    EXPECT_EQ(Answer(qiao->Ask(8, 12, give(w, 6591, 1)), 8, 12), (Bytes{200, 1})) << "the bond is at its top";

    // Wen enters: the roses in its bag, the bond (150, the top) in its relation list.
    wen = Connect();
    wen->Ask(1, 71, ByteWriter().I32(100).U8(5).U8(0).Str("demo00008#guest").Str(IssuedPassword("demo00008#guest")).U8(1).Data(), 2, 1);
    const Bytes relations = Answer(wen->Ask(2, 2, {}, 6, 2, 100), 8, 3);
    const Bytes withQiao = ByteWriter().U8(3).U32(q).U16(150).U16(0).Data();
    EXPECT_NE(std::search(relations.begin(), relations.end(), withQiao.begin(), withQiao.end()), relations.end());
    EXPECT_EQ(count(w), 3 + 27);
}

TEST_F(GameFriends, AFriendDeletedAndAnApplicationRefusedAreGoneForBoth)
{
    auto qiao = Connect();
    NewPlayer(*qiao, "Qiao");
    auto wen = Connect();
    NewPlayer(*wen, "Wen");
    const uint32_t q = IdOf("Qiao"), w = IdOf("Wen");
    qiao->Ask(8, 12, Op(1, w), 8, 12);
    wen->Ask(8, 12, Op(3, q), 8, 12);
    qiao->Until(0, 0, 200);

    EXPECT_EQ(Answer(qiao->Ask(8, 13, Op(1, w)), 8, 13), Bytes{1}) << "no application to refuse";
    EXPECT_EQ(Answer(qiao->Ask(8, 13, Op(3, w)), 8, 13), Bytes{3}) << "no application to withdraw";
    EXPECT_EQ(Answer(qiao->Ask(8, 13, Op(2, w)), 8, 13), (ByteWriter().U8(0).U32(w).Data())) << "deleted";
    EXPECT_EQ(Answer(wen->Until(8, 13), 8, 13), (ByteWriter().U8(0).U32(q).Data()));
    EXPECT_EQ(Answer(qiao->Ask(8, 13, Op(2, w)), 8, 13), Bytes{2}) << "twice";

    // Wen applies again; Qiao refuses; the application is gone for both.
    wen->Ask(8, 12, Op(1, q), 8, 12);
    qiao->Until(0, 0, 200);
    EXPECT_EQ(Answer(qiao->Ask(8, 13, Op(1, w)), 8, 13), (ByteWriter().U8(0).U32(w).Data()));
    EXPECT_EQ(Answer(wen->Until(8, 13), 8, 13), (ByteWriter().U8(0).U32(q).Data()));
    EXPECT_EQ(Answer(wen->Ask(8, 13, Op(3, q)), 8, 13), Bytes{3}) << "nothing left to withdraw";
    EXPECT_EQ(Answer(qiao->Ask(8, 12, Op(3, w)), 8, 12), (Bytes{200, 7})) << "nothing left to accept";

    // A removal naming a player outside the state, or that is not one, is not taken.
    for (const Bytes& other : {Op(2, 77777), Op(4, w), Op(0, w), Bytes{2, 0}})
    {
        qiao->Send(8, 13, other);
        EXPECT_TRUE(Of(qiao->Until(0, 0, 300), 8, 13).empty());
    }
}
} // namespace FriendTest

// A look-up (1,5) of players of the state: their summaries for the purpose asked, in the order
// asked; one that names a player outside the state, or is not one, is not the game mode's.
namespace FriendTest
{
TEST_F(GameFriends, ALookUpOfPlayersOfTheStateTellsTheirSummariesForItsPurpose)
{
    auto qiao = Connect();
    NewPlayer(*qiao, "Qiao");
    auto wen = Connect();
    NewPlayer(*wen, "Wen");
    const uint32_t q = IdOf("Qiao"), w = IdOf("Wen");
    const auto brief = [&](uint32_t id, bool online) {
        Bytes b;
        game->Transact(1, [&](Request& r) { b = Tools::Game::PlayerBrief(r, id, online); });
        return b;
    };
    const std::vector<Frame> card = qiao->Ask(1, 5, ByteWriter().U8(108).U8(1).U32(w).Data());
    ASSERT_EQ(Pairs(card), "1,5");
    EXPECT_EQ(card[0].payload, ByteWriter().U8(108).U8(1).Raw(brief(w, true)).Data());
    EXPECT_EQ(card[0].payload.size(), 2u + 86);
    EXPECT_EQ(card[0].payload[2 + 83], 1) << "Wen is in the game";
    // The card's step row reads the lord's step as the state holds it (a new lord's first, then one
    // grown past it).
    const auto lordStep = [&]() {
        int step = -1;
        game->Transact(1, [&](Request& r) {
            const int64_t self = r.Who().player;
            r.Who().player = w;
            step = Tools::Game::Role(r, 0)->step;
            r.Who().player = self;
        });
        return step;
    };
    EXPECT_GE(lordStep(), 1);
    EXPECT_EQ(card[0].payload[2 + 81], lordStep());
    game->Transact(1, [&](Request& r) {
        const int64_t self = r.Who().player;
        r.Who().player = w;
        auto lord = Tools::Game::Role(r, 0);
        lord->step = 7;
        Tools::Game::SetRole(r, 0, *lord, false);
        r.Who().player = self;
    });
    const std::vector<Frame> grown = qiao->Ask(1, 5, ByteWriter().U8(108).U8(1).U32(w).Data());
    ASSERT_EQ(Pairs(grown), "1,5");
    EXPECT_EQ(grown[0].payload[2 + 81], 7);
    // Two at once, in the order asked.
    const std::vector<Frame> both = qiao->Ask(1, 5, ByteWriter().U8(36).U8(2).U32(q).U32(w).Data());
    ASSERT_EQ(Pairs(both), "1,5");
    EXPECT_EQ(both[0].payload, ByteWriter().U8(36).U8(2).Raw(brief(q, true)).Raw(brief(w, true)).Data());
    // Not the game mode's (no fallback here: unanswered).
    for (const Bytes& other : {ByteWriter().U8(105).U8(1).U32(10009).Data(), ByteWriter().U8(105).U8(2).U32(w).U32(10009).Data(),
                               ByteWriter().U8(105).U8(0).Data(), ByteWriter().U8(105).U8(1).U32(w).U8(0).Data()})
    {
        qiao->Send(1, 5, other);
        EXPECT_TRUE(qiao->Until(0, 0, 300).empty());
    }
}
} // namespace FriendTest
