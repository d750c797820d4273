// The game mode's party against clients speaking frames. The candidate lists (7,6): the parties to
// join (by their leaders in the game, with room); the players to invite are the other players of the state logged in on the server, with the
// level the state keeps for their lords, and the list pushes no level of the asker's own; a list that
// is not one is not taken. An invitation reaches the invited player and its answer the inviter; the
// party is kept in the state, left, and ends with one member. An application reaches the party's
// leader and its answer the applicant and the party. The leader hands the lead to a member.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <chrono>
#include <thread>

// A namespace of the file's own: the tests are built in batches of files.
namespace PartyTest
{
using namespace GameModeTest;
using Tools::Game::Request;

class GameParty : public GameModeFixture
{
protected:
    // Qiao, Wen and Zhou in the game, and their ids with the sample's Sun's.
    void ThreeInTheGame()
    {
        qiao = Connect();
        NewPlayer(*qiao, "Qiao");
        wen = Connect();
        NewPlayer(*wen, "Wen");
        zhou = Connect();
        NewPlayer(*zhou, "Zhou");
        q = IdOf("Qiao");
        w = IdOf("Wen");
        z = IdOf("Zhou");
        sun = IdOf("Sun");
        ASSERT_TRUE(q && w && z && sun);
    }

    std::unique_ptr<FrameClient> qiao, wen, zhou;
    int64_t q = 0, w = 0, z = 0, sun = 0;
};

TEST_F(GameParty, ThePlayersToInviteAreTheOthersInTheGameWithTheirLordsLevels)
{
    auto qiao = Connect();
    NewPlayer(*qiao, "Qiao");
    // Alone: nobody to invite, no party to join.
    EXPECT_EQ(Of(qiao->Ask(7, 6, Bytes{2}), 7, 6).at(0).payload, (Bytes{1, 2, 0, 0}));
    auto wen = Connect();
    NewPlayer(*wen, "Wen");
    int64_t wenId = 0;
    game->Transact(1, [&](Request& r) {
        wenId = Tools::Game::PlayerNamed(r, "Wen");
        ASSERT_NE(wenId, 0);
    });
    // Wen's lord at level 23 in the state.
    const std::vector<int> wenConnections = game->ConnectionsOf(wenId);
    ASSERT_EQ(wenConnections.size(), 1u);
    game->Transact(wenConnections[0], [&](Request& r) {
        auto lord = Tools::Game::Role(r, 0);
        ASSERT_TRUE(lord.has_value());
        lord->level = 23;
        Tools::Game::SetRole(r, 0, *lord, false);
    });
    int64_t line = 0;
    int lordRole = 0;
    game->Transact(1, [&](Request& r) {
        line = r.Content().RuleInt("map/mode", 1);
        lordRole = Tools::Game::PlayerLord(r, wenId).role;
    });

    const std::vector<Frame> listed = qiao->Ask(7, 6, Bytes{2});
    EXPECT_EQ(Pairs(listed), "7,6") << "nothing but the list: no level of the asker's own";
    const Bytes list = Of(listed, 7, 6).at(0).payload;
    ASSERT_EQ(list.size(), 4u + 4 + 32 + 1 + 8 + 1);
    EXPECT_EQ(Bytes(list.begin(), list.begin() + 4), (Bytes{1, 2, 1, 0}));
    EXPECT_EQ(U32At(list, 4), static_cast<uint32_t>(wenId));
    EXPECT_EQ(list[8], 'W');
    EXPECT_EQ(list[10], 'e');
    EXPECT_EQ(U16At(list, 41), lordRole) << "Wen's lord's role";
    EXPECT_EQ(U16At(list, 43), 23) << "Wen's lord's level";
    EXPECT_EQ(U16At(list, 47), 101) << "the map";
    EXPECT_EQ(list[49], line);
    EXPECT_EQ(Of(qiao->Ask(7, 6, Bytes{1}), 7, 6).at(0).payload, (Bytes{1, 1, 0, 0})) << "no party to join yet";

    for (const Bytes& wrong : {Bytes{}, Bytes{3}, Bytes{0}, Bytes{2, 0}})
    {
        qiao->Send(7, 6, wrong);
        EXPECT_TRUE(Of(qiao->Until(0, 0, 300), 7, 6).empty()) << "list kind " << (wrong.empty() ? -1 : wrong[0]);
    }
}

Bytes Id(int64_t id) { return ByteWriter().U32(static_cast<uint32_t>(id)).Data(); }

// Until the server has seen the player's connections close (at most two seconds).
bool Gone(Tools::Game::GameMode& game, int64_t player)
{
    for (int i = 0; i < 200 && !game.ConnectionsOf(player, true).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return game.ConnectionsOf(player, true).empty();
}

// The answer (4,141) to a party invitation of the inviter.
Bytes Answer(int8_t answer, int64_t inviter) { return ByteWriter().I8(answer).U32(static_cast<uint32_t>(inviter)).U8(1).Data(); }

// The members of a roster (7,3): their ids by slot.
std::vector<uint32_t> Members(const Bytes& roster)
{
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < roster.at(1); ++i)
        ids.push_back(U32At(roster, 2 + i * 56 + 1));
    return ids;
}

TEST_F(GameParty, AnInvitationReachesTheInvitedPlayerItsAnswerTheInviterAndThePartyIsKept)
{
    ASSERT_NO_FATAL_FAILURE(ThreeInTheGame());

    // Invitations refused, each with its result: the own, no such player, a player never in the
    // game (the sample's Sun), a request cut short.
    struct Case
    {
        Bytes request;
        uint8_t result;
        const char* what;
    };
    for (const Case& c : {Case{Id(q), 2, "the own"}, Case{Id(799999), 2, "no such player"}, Case{Id(sun), 2, "not in the game"},
                          Case{Bytes{1, 0}, 2, "cut short"}})
        EXPECT_EQ(Of(qiao->Ask(7, 1, c.request), 7, 1).at(0).payload, Bytes{c.result}) << c.what;
    // An answer to no invitation: the invitation has expired, in words.
    EXPECT_EQ(Of(wen->Ask(4, 141, Answer(1, q)), 4, 141).at(0).payload, ByteWriter().U8(1).U8(21).U32(21471).Data());

    // Qiao invites Wen: Wen is asked at once (title, body, Qiao's id and name, kind 1 on the map).
    EXPECT_EQ(Of(qiao->Ask(7, 1, Id(w)), 7, 1).at(0).payload, Bytes{1});
    const std::vector<Frame> asked = wen->Until(4, 140);
    ASSERT_EQ(Of(asked, 4, 140).size(), 1u) << Pairs(asked);
    ByteWriter ask;
    ask.U32(21321).U32(21320).U32(static_cast<uint32_t>(q));
    Tools::Game::WriteText(ask, "Qiao");
    ask.U8(1).U16(101).U8(0);
    EXPECT_EQ(Of(asked, 4, 140)[0].payload, ask.Data());
    // Wen turns it down: Qiao reads Wen's name and the text of it; no party.
    EXPECT_EQ(Of(wen->Ask(4, 141, Answer(2, q)), 4, 141).at(0).payload, (Bytes{1, 1}));
    ByteWriter down;
    down.U8(1).U8(2);
    Tools::Game::WriteText(down, "Wen");
    down.U32(220119);
    EXPECT_EQ(Of(qiao->Until(4, 141), 4, 141).at(0).payload, down.Data());
    EXPECT_EQ(Of(wen->Ask(4, 141, Answer(1, q)), 4, 141).at(0).payload, ByteWriter().U8(1).U8(21).U32(21471).Data())
        << "an invitation answered is gone";

    // Invited again, Wen accepts: both hear the roster, Qiao leading; Qiao reads that Wen joined.
    qiao->Ask(7, 1, Id(w));
    wen->Until(4, 140);
    const std::vector<Frame> joined = wen->Ask(4, 141, Answer(1, q), 7, 3);
    EXPECT_EQ(Pairs(joined), "4,141 7,3");
    EXPECT_EQ(Members(Of(joined, 7, 3).at(0).payload), (std::vector<uint32_t>{uint32_t(q), uint32_t(w)}));
    const std::vector<Frame> told = qiao->Until(7, 3);
    EXPECT_EQ(Pairs(told), "4,141 7,3");
    ByteWriter in;
    in.U8(1).U8(2);
    Tools::Game::WriteText(in, "Wen");
    in.U32(28140);
    EXPECT_EQ(told[0].payload, in.Data());
    EXPECT_EQ(told[1].payload, Of(joined, 7, 3).at(0).payload);
    EXPECT_EQ(Of(zhou->Ask(7, 1, Id(w)), 7, 1).at(0).payload, Bytes{4}) << "Wen is in a party";

    // The party is kept over a restart: Qiao entering the game again hears it.
    Restart();
    auto qiao2 = Connect();
    qiao2->Ask(1, 71, ByteWriter().I32(100).U8(5).U8(0).Str("demo00007#guest").Str(IssuedPassword("demo00007#guest")).U8(1).Data(), 2, 1);
    const std::vector<Frame> entry = qiao2->Ask(2, 2, {}, 6, 2, 100);
    ASSERT_EQ(Of(entry, 7, 3).size(), 1u) << Pairs(entry);
    EXPECT_EQ(Members(Of(entry, 7, 3)[0].payload), (std::vector<uint32_t>{uint32_t(q), uint32_t(w)}));
    // Only the leader sends a member away; the leader leaving Wen alone ends the party (Wen, not in
    // the game, hears of it as it enters: no roster).
    EXPECT_EQ(Of(qiao2->Ask(7, 5, ByteWriter().I8(2).U32(static_cast<uint32_t>(z)).Data()), 7, 5).at(0).payload, Bytes{0})
        << "Zhou is not of the party";
    const std::vector<Frame> left = qiao2->Ask(7, 5, ByteWriter().I8(1).U32(static_cast<uint32_t>(q)).Data());
    ASSERT_EQ(Pairs(left), "7,5");
    ByteWriter gone;
    gone.U8(1).U8(1).U32(static_cast<uint32_t>(q));
    Tools::Game::WriteText(gone, "Qiao");
    EXPECT_EQ(left[0].payload, gone.Data());
    game->Transact(1, [&](Request& r) {
        Tools::Game::Query n = r.State().Prepare("SELECT count(*) FROM party_members");
        ASSERT_TRUE(n.Step());
        EXPECT_EQ(n.Int(0), 0) << "no party is left";
    });
}
// The party's option and march are its leader's to set, told to the members and kept with the party
// (every roster carries them, also to a new leader); a member's, an outsider's or a value out of range
// is refused in the game's codes, nothing changed.
TEST_F(GameParty, TheLeaderSetsThePartysOptionAndMarchAndTheMembersHearOfIt)
{
    auto qiao = Connect();
    NewPlayer(*qiao, "Qiao");
    auto wen = Connect();
    NewPlayer(*wen, "Wen");
    auto zhou = Connect();
    NewPlayer(*zhou, "Zhou");
    int64_t q = 0, w = 0, z = 0;
    game->Transact(1, [&](Request& r) {
        q = Tools::Game::PlayerNamed(r, "Qiao");
        w = Tools::Game::PlayerNamed(r, "Wen");
        z = Tools::Game::PlayerNamed(r, "Zhou");
    });
    // Alone, nothing to set: refused.
    EXPECT_EQ(Of(qiao->Ask(7, 13, Bytes{1}, 7, 13), 7, 13).at(0).payload, Bytes{1});
    EXPECT_EQ(Of(qiao->Ask(7, 15, Bytes{1}, 7, 15), 7, 15).at(0).payload, Bytes{3});
    for (int64_t joiner : {w, z})
    {
        qiao->Ask(7, 1, Id(joiner));
        FrameClient& c = joiner == w ? *wen : *zhou;
        c.Until(4, 140);
        c.Ask(4, 141, Answer(1, q), 7, 3);
        qiao->Until(7, 3);
    }
    wen->Until(7, 3, 300);
    // The option: the leader's, told to all three; Wen's own is refused.
    EXPECT_EQ(Of(wen->Ask(7, 13, Bytes{2}, 7, 13), 7, 13).at(0).payload, Bytes{1}) << "Wen does not lead";
    EXPECT_EQ(Of(qiao->Ask(7, 13, Bytes{3}, 7, 13), 7, 13).at(0).payload, Bytes{1}) << "no option 3";
    EXPECT_EQ(Of(qiao->Ask(7, 13, Bytes{2}, 7, 13), 7, 13).at(0).payload, (Bytes{0, 2}));
    EXPECT_EQ(Of(wen->Until(7, 13), 7, 13).at(0).payload, (Bytes{0, 2}));
    EXPECT_EQ(Of(zhou->Until(7, 13), 7, 13).at(0).payload, (Bytes{0, 2}));

    // The march: refused to a member, asked twice or with a member on another line; told as the state.
    EXPECT_EQ(Of(wen->Ask(7, 15, Bytes{1}, 7, 15), 7, 15).at(0).payload, Bytes{3}) << "Wen does not lead";
    EXPECT_EQ(Of(qiao->Ask(7, 15, Bytes{0}, 7, 15), 7, 15).at(0).payload, Bytes{3}) << "not marching yet";
    game->Transact(1, [&](Request& r) { Tools::Game::SetNumber(r, "map.line", 7); });
    EXPECT_EQ(Of(qiao->Ask(7, 15, Bytes{1}, 7, 15), 7, 15).at(0).payload, Bytes{5}) << "Qiao on another line";
    game->Transact(1, [&](Request& r) {
        Tools::Game::Query q2 = r.State().Prepare("DELETE FROM player_values WHERE key = 'map.line'");
        q2.Run();
    });
    const std::vector<Frame> marched = qiao->Ask(7, 15, Bytes{1}, 7, 16);
    EXPECT_EQ(Pairs(marched), "7,15 7,16");
    EXPECT_EQ(marched[0].payload, Bytes{0});
    EXPECT_EQ(marched[1].payload, (Bytes{1, 1}));
    EXPECT_EQ(Of(zhou->Until(7, 16), 7, 16).at(0).payload, (Bytes{1, 1}));
    EXPECT_EQ(Of(qiao->Ask(7, 15, Bytes{1}, 7, 15), 7, 15).at(0).payload, Bytes{3}) << "marching already";

    // Qiao leaves: Wen leads the party with its option and march, as the new roster says; then Wen
    // stops the march, and Zhou not in the game refuses the next one.
    qiao->Ask(7, 5, ByteWriter().I8(1).U32(static_cast<uint32_t>(q)).Data(), 7, 5);
    const std::vector<Frame> led = wen->Until(7, 3);
    ASSERT_EQ(Of(led, 7, 3).size(), 1u) << Pairs(led);
    const Bytes roster = Of(led, 7, 3)[0].payload;
    EXPECT_EQ(Members(roster), (std::vector<uint32_t>{uint32_t(w), uint32_t(z)}));
    EXPECT_EQ(Bytes(roster.end() - 2, roster.end()), (Bytes{2, 1})) << "the option and the march";
    EXPECT_EQ(Of(wen->Ask(7, 15, Bytes{0}, 7, 16), 7, 16).at(0).payload, (Bytes{1, 0}));
    zhou.reset();
    ASSERT_TRUE(Gone(*game, z));
    EXPECT_EQ(Of(wen->Ask(7, 15, Bytes{1}, 7, 15), 7, 15).at(0).payload, Bytes{4}) << "Zhou not in the game";
}

// The leader hands the lead to a member (7,8): the party is the new leader's, first in its roster
// and the others in their order, told to every member with its new leader (7,3 of kind 2). A member
// who does not lead is refused 2, a player not of the party 3 ("That player is in another party.").
TEST_F(GameParty, TheLeaderHandsTheLeadToAMemberAndEveryMemberHearsOfIt)
{
    ASSERT_NO_FATAL_FAILURE(ThreeInTheGame());
    for (int64_t joiner : {w, z})
    {
        qiao->Ask(7, 1, Id(joiner));
        FrameClient& c = joiner == w ? *wen : *zhou;
        c.Until(4, 140);
        c.Ask(4, 141, Answer(1, q), 7, 3);
        qiao->Until(7, 3);
    }
    wen->Until(7, 3, 300);
    EXPECT_EQ(Of(wen->Ask(7, 8, Id(z), 7, 8), 7, 8).at(0).payload, Bytes{2}) << "Wen does not lead";
    EXPECT_EQ(Of(qiao->Ask(7, 8, Id(sun), 7, 8), 7, 8).at(0).payload, Bytes{3}) << "Sun is not of the party";
    EXPECT_EQ(Of(qiao->Ask(7, 8, Id(q), 7, 8), 7, 8).at(0).payload, Bytes{2}) << "the leader itself";
    EXPECT_EQ(Of(qiao->Ask(7, 8, Bytes{1, 2}, 7, 8), 7, 8).at(0).payload, Bytes{2}) << "cut short";

    const std::vector<Frame> handed = qiao->Ask(7, 8, Id(z), 7, 3);
    EXPECT_EQ(Pairs(handed), "7,8 7,3");
    EXPECT_EQ(handed[0].payload, Bytes{1});
    const std::vector<uint32_t> order{uint32_t(z), uint32_t(q), uint32_t(w)};
    EXPECT_EQ(handed[1].payload.at(0), 2) << "the roster with a new leader";
    EXPECT_EQ(Members(handed[1].payload), order);
    for (FrameClient* other : {wen.get(), zhou.get()})
    {
        const std::vector<Frame> told = Of(other->Until(7, 3), 7, 3);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].payload, handed[1].payload);
    }
    // Zhou leads now: Qiao's hand-on is refused, Zhou's own taken.
    EXPECT_EQ(Of(qiao->Ask(7, 8, Id(w), 7, 8), 7, 8).at(0).payload, Bytes{2});
    EXPECT_EQ(Of(zhou->Ask(7, 8, Id(w), 7, 8), 7, 8).at(0).payload, Bytes{1});
}

// A join from a recruitment line finds its poster on the map's line it stands on; one not in the
// game, the own id or no such player is refused as not online.
TEST_F(GameParty, AJoinFromARecruitmentLineFindsItsPosterOnItsLine)
{
    auto qiao = Connect();
    NewPlayer(*qiao, "Qiao");
    auto wen = Connect();
    NewPlayer(*wen, "Wen");
    int64_t q = 0, w = 0, sun = 0;
    game->Transact(1, [&](Request& r) {
        q = Tools::Game::PlayerNamed(r, "Qiao");
        w = Tools::Game::PlayerNamed(r, "Wen");
        sun = Tools::Game::PlayerNamed(r, "Sun");
    });
    int64_t line = 0;
    game->Transact(1, [&](Request& r) { line = r.Content().RuleInt("map/mode", 1); });
    EXPECT_EQ(Of(qiao->Ask(7, 17, Id(w), 7, 17), 7, 17).at(0).payload,
              ByteWriter().U8(0).U8(1).U16(101).U8(static_cast<uint8_t>(line)).U32(static_cast<uint32_t>(w)).Data());
    for (int64_t other : {q, sun, int64_t{799999}})
        EXPECT_EQ(Of(qiao->Ask(7, 17, Id(other), 7, 17), 7, 17).at(0).payload, Bytes{1}) << other;
    wen.reset();
    ASSERT_TRUE(Gone(*game, w));
    EXPECT_EQ(Of(qiao->Ask(7, 17, Id(w), 7, 17), 7, 17).at(0).payload, Bytes{1}) << "Wen gone";
}

// The answer (4,141) to a party application of the applicant.
Bytes ApplicationAnswer(int8_t answer, int64_t applicant) { return ByteWriter().I8(answer).U32(static_cast<uint32_t>(applicant)).U8(4).Data(); }

TEST_F(GameParty, AnApplicationReachesThePartysLeaderAndItsAnswerTheApplicantAndTheParty)
{
    ASSERT_NO_FATAL_FAILURE(ThreeInTheGame());
    struct Case
    {
        Bytes request;
        uint8_t result;
        const char* what;
    };
    for (const Case& c : {Case{Id(w), 2, "the own"}, Case{Id(799999), 2, "no such player"}, Case{Id(sun), 2, "a sample player"},
                          Case{Bytes{1, 0}, 2, "cut short"}})
        EXPECT_EQ(Of(wen->Ask(7, 9, c.request), 7, 9).at(0).payload, Bytes{c.result}) << c.what;
    EXPECT_EQ(Of(qiao->Ask(4, 141, ApplicationAnswer(1, w)), 4, 141).at(0).payload, ByteWriter().U8(4).U8(21).U32(21471).Data())
        << "an answer to no application: expired, in words";

    // Wen applies to Qiao, who leads no party yet: Qiao is asked at once (title, body, Wen's id and
    // name, kind 4 on the map); Zhou's application Qiao turns down, and Zhou reads it.
    EXPECT_EQ(Of(wen->Ask(7, 9, Id(q)), 7, 9).at(0).payload, Bytes{1});
    const std::vector<Frame> asked = qiao->Until(4, 140);
    ASSERT_EQ(Of(asked, 4, 140).size(), 1u) << Pairs(asked);
    ByteWriter ask;
    ask.U32(220125).U32(220126).U32(static_cast<uint32_t>(w));
    Tools::Game::WriteText(ask, "Wen");
    ask.U8(4).U16(101).U8(0);
    EXPECT_EQ(Of(asked, 4, 140)[0].payload, ask.Data());
    EXPECT_EQ(Of(zhou->Ask(7, 9, Id(q)), 7, 9).at(0).payload, Bytes{1});
    qiao->Until(4, 140);
    EXPECT_EQ(Of(qiao->Ask(4, 141, ApplicationAnswer(2, z)), 4, 141).at(0).payload, (Bytes{4, 1}));
    ByteWriter down;
    down.U8(4).U8(2);
    Tools::Game::WriteText(down, "Qiao");
    down.U32(220119);
    EXPECT_EQ(Of(zhou->Until(4, 141), 4, 141).at(0).payload, down.Data());

    // Qiao accepts Wen: both hear the joining (code 12, Wen's name; Wen's own client passes it
    // over) and the roster, Qiao leading.
    const std::vector<Frame> accepted = qiao->Ask(4, 141, ApplicationAnswer(1, w), 7, 3);
    EXPECT_EQ(Pairs(accepted), "4,141 4,141 7,3");
    EXPECT_EQ(accepted[0].payload, (Bytes{4, 1}));
    ByteWriter joined;
    joined.U8(4).U8(12);
    Tools::Game::WriteText(joined, "Wen");
    joined.U32(28140).U32(static_cast<uint32_t>(w));
    EXPECT_EQ(accepted[1].payload, joined.Data());
    EXPECT_EQ(Members(accepted[2].payload), (std::vector<uint32_t>{uint32_t(q), uint32_t(w)}));
    const std::vector<Frame> told = wen->Until(7, 3);
    EXPECT_EQ(Pairs(told), "4,141 7,3");
    EXPECT_EQ(told[0].payload, joined.Data());
    EXPECT_EQ(Of(wen->Ask(7, 9, Id(z)), 7, 9).at(0).payload, Bytes{4}) << "Wen is in a party";

    // Zhou finds the party to join in its list: Qiao leading, two members; its application to Wen,
    // a member, goes to Qiao, the leader.
    const Bytes list = Of(zhou->Ask(7, 6, Bytes{1}), 7, 6).at(0).payload;
    ASSERT_EQ(list.size(), 4u + 47);
    EXPECT_EQ(Bytes(list.begin(), list.begin() + 4), (Bytes{1, 1, 1, 0}));
    EXPECT_EQ(U32At(list, 4), static_cast<uint32_t>(q));
    EXPECT_EQ(list.back(), 2) << "its member count";
    EXPECT_EQ(Of(qiao->Ask(7, 6, Bytes{1}), 7, 6).at(0).payload, (Bytes{1, 1, 0, 0})) << "not the own party";
    EXPECT_EQ(Of(zhou->Ask(7, 9, Id(w)), 7, 9).at(0).payload, Bytes{1});
    EXPECT_EQ(Of(qiao->Until(4, 140), 4, 140).size(), 1u);
    game->Transact(1, [&](Request& r) {
        Tools::Game::Query n = r.State().Prepare("SELECT leader FROM party_applications WHERE applicant = ?");
        n.Bind(1, z);
        ASSERT_TRUE(n.Step());
        EXPECT_EQ(n.Int(0), q);
    });
}
} // namespace PartyTest
