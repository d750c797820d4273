// What one player does reaching the others, against several clients speaking frames: the sample's
// other players made accounts of the state once, which no one logs in to and which the friends, the
// groups and the chat know as players; chat lines told at once to the players of their channel in the
// game and kept for the others' next entry; a private line to a name; the friends' search by name and
// by number and the suggestions.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>
#include <array>
#include <cstdio>

// A namespace of the file's own: the tests are built in batches of files.
namespace ReachTest
{
using namespace GameModeTest;
using Tools::Game::Request;

// The chat lines among frames, the server's welcome on the system channel (6) left out.
std::vector<Frame> ChatLines(const std::vector<Frame>& frames)
{
    std::vector<Frame> lines;
    for (const Frame& f : Of(frames, 8, 1))
        if (f.payload.empty() || f.payload[0] != 6)
            lines.push_back(f);
    return lines;
}

class GameReach : public GameModeFixture
{
protected:
    Bytes Brief(uint32_t id, bool online)
    {
        Bytes b;
        game->Transact(1, [&](Request& r) { b = Tools::Game::PlayerBrief(r, id, online); });
        return b;
    }
    void SetSide(uint32_t id, int side)
    {
        game->Transact(1, [&](Request& r) {
            const int64_t self = r.Who().player;
            r.Who().player = id;
            auto p = Tools::Game::Self(r);
            p->profile["side"] = side;
            Tools::Game::SetProfile(r, p->profile);
            r.Who().player = self;
        });
    }
    // The n-th account quick start issued, logged in again and on the map: the login's and the map
    // entry's frames.
    static std::vector<Frame> Again(FrameClient& c, int n)
    {
        char account[32];
        std::snprintf(account, sizeof(account), "demo%05d#guest", n);
        std::vector<Frame> in = c.Ask(1, 71, ByteWriter().I32(100).U8(5).U8(0).Str(account).Str(IssuedPassword(account)).U8(1), 2, 1);
        const std::vector<Frame> entry = c.Ask(2, 2, {}, 6, 2, 100);
        in.insert(in.end(), entry.begin(), entry.end());
        return in;
    }
    static Bytes Line(uint8_t channel, const std::string& to, const std::string& words)
    {
        return ByteWriter().U8(channel).Str(to).U8(1).Str(words).Data();
    }
};

TEST_F(GameReach, TheSamplesPlayersAreAccountsOfTheStateMadeOnceThatNoOneLogsInTo)
{
    auto a = Connect();
    const std::vector<Frame> entry = NewPlayer(*a, "Qiao");
    auto b = Connect();
    NewPlayer(*b, "Wen");
    Restart();
    EXPECT_EQ(IdOf("Qiao"), 10001u) << "the players who log in keep their ids";
    EXPECT_EQ(IdOf("Wen"), 10002u);
    int64_t samples = 0;
    game->Transact(1, [&](Request& r) {
        Tools::Game::Query q = r.State().Prepare("SELECT count(*) FROM players WHERE id >= ?");
        q.Bind(1, Tools::Game::kFirstSamplePlayer);
        samples = q.Step() ? q.Int(0) : -1;
    });
    EXPECT_EQ(samples, 12) << "Sun, Ma, Guan, Zhang, Liu, Pang, Lu and Gao, once, Yuan, Cao and Han of the arenas, and Xiahou of the group Wei";
    // The arenas' rivals are made with the sample's, before any board is asked, from their
    // descriptions: Cao's lord at level 22 whichever arena would have named him first.
    game->Transact(1, [&](Request& r) { EXPECT_EQ(Tools::Game::PlayerLord(r, Tools::Game::PlayerNamed(r, "Cao")).level, 22); });
    const uint32_t sun = IdOf("Sun"), ma = IdOf("Ma"), guan = IdOf("Guan");
    for (uint32_t id : {sun, ma, guan})
        EXPECT_TRUE(Tools::Game::IsSamplePlayer(id));

    // Sun's kingdom line is read as the player enters; Ma has applied to be its friend.
    const std::vector<Frame> lines = ChatLines(entry);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].payload, ByteWriter().U8(2).Raw(Brief(sun, false)).U8(1).Str("Meet at the pass").Data());
    const std::vector<Frame> relations = Of(entry, 8, 3);
    ASSERT_EQ(relations.size(), 1u);
    EXPECT_EQ(relations[0].payload, ByteWriter().U8(0).U8(1).U8(2).U32(ma).U16(0).U16(0).U8(0).Data());

    // One request asking for Ma and a player who logs in is answered whole, Ma's level the state's.
    auto c = Connect();
    Again(*c, 7);
    const std::vector<Frame> infos = Of(c->Ask(8, 12, ByteWriter().U8(4).U8(2).U32(ma).U32(IdOf("Wen")).Data()), 8, 12);
    ASSERT_EQ(infos.size(), 1u);
    ASSERT_EQ(infos[0].payload.size(), 2u + 2 * 56);
    EXPECT_EQ(infos[0].payload[1], 2);
    EXPECT_EQ(U32At(infos[0].payload, 2), ma);
    EXPECT_EQ(U16At(infos[0].payload, 2 + 36), 18) << "Ma's level";
    EXPECT_EQ(U32At(infos[0].payload, 2 + 56), IdOf("Wen"));
    // Ma accepted is a friend, kept at the next login.
    EXPECT_EQ(Of(c->Ask(8, 12, ByteWriter().U8(3).U32(ma).Data()), 8, 12).back().payload, ByteWriter().U8(2).U32(ma).Data());
    c.reset();
    auto d = Connect();
    EXPECT_EQ(Of(Again(*d, 7), 8, 3).back().payload, ByteWriter().U8(0).U8(1).U8(3).U32(ma).U16(0).U16(0).U8(0).Data());

    // The groups' members are the same players: Guan leads Shu.
    const std::vector<Frame> shu = d->Ask(10, 19, ByteWriter().U8(1).U16(5).Data());
    ASSERT_FALSE(Of(shu, 10, 19).empty());
    const Bytes found = Of(shu, 10, 19).back().payload;
    const Bytes guanName = ByteWriter().Fixed("Guan", 4).Data();
    EXPECT_NE(std::search(found.begin(), found.end(), guanName.begin(), guanName.end()), found.end());

    // No one logs in to a sample player's account, whatever the password.
    auto e = Connect();
    for (const char* password : {"", "qs4521"})
    {
        const std::vector<Frame> in = e->Ask(1, 71, ByteWriter().I32(100).U8(5).U8(0).Str("#sample:Ma").Str(password).U8(1).Data(), 1, 71);
        ASSERT_FALSE(Of(in, 1, 71).empty());
        EXPECT_NE(Of(in, 1, 71).back().payload.at(0), 1) << "logged in with \"" << password << "\"";
    }
}

TEST_F(GameReach, ALineReachesThePlayersOfItsChannelAtOnceAndTheOthersAtTheirNextEntry)
{
    auto a = Connect();
    NewPlayer(*a, "Qiao");
    auto b = Connect();
    NewPlayer(*b, "Wen");
    auto c = Connect();
    NewPlayer(*c, "Cai");
    auto d = Connect();
    NewPlayer(*d, "Dou");
    d.reset(); // Dou is not in the game
    const uint32_t qiao = IdOf("Qiao"), wen = IdOf("Wen"), cai = IdOf("Cai"), dou = IdOf("Dou");
    SetSide(cai, 1); // Qiao, Wen and Dou of side 2, Cai of side 1
    a->Until(0, 0, 100);
    b->Until(0, 0, 100);
    c->Until(0, 0, 100);

    struct Case
    {
        const char* what;
        Bytes line;
        Bytes told; // as the sender and every reader read it
        bool wen, cai, dou;
    };
    const Bytes qb = Brief(qiao, true);
    const Case cases[] = {
        {"a World line", Line(1, "", "To all"), ByteWriter().U8(1).Raw(qb).U8(1).Str("To all").Data(), true, true, true},
        {"the combined channel's", Line(0, "", "Plain"), ByteWriter().U8(1).Raw(qb).U8(1).Str("Plain").Data(), true, true, true},
        {"a Kingdom line", Line(2, "", "Side two"), ByteWriter().U8(2).Raw(qb).U8(1).Str("Side two").Data(), true, false, true},
        {"a private line to Wen", Line(4, "wen", "Just you"),
         ByteWriter().U8(4).Raw(qb).Raw(Brief(wen, true)).U8(1).Str("Just you").Data(), true, false, false},
        {"a private line to Dou", Line(4, "Dou", "Later"),
         ByteWriter().U8(4).Raw(qb).Raw(Brief(dou, false)).U8(1).Str("Later").Data(), false, false, true},
    };
    std::vector<Bytes> forDou;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Of(a->Ask(8, 1, k.line), 8, 1).back().payload, k.told);
        const std::vector<Frame> atWen = Of(b->Until(0, 0, 150), 8, 1);
        const std::vector<Frame> atCai = Of(c->Until(0, 0, 50), 8, 1);
        ASSERT_EQ(atWen.size(), k.wen ? 1u : 0u);
        ASSERT_EQ(atCai.size(), k.cai ? 1u : 0u);
        if (k.wen)
        {
            EXPECT_EQ(atWen[0].payload, k.told);
        }
        if (k.cai)
        {
            EXPECT_EQ(atCai[0].payload, k.told);
        }
        if (k.dou)
            forDou.push_back(k.told);
    }

    // Dou enters: the lines of its channels it has not read, in order, then none again.
    Restart();
    for (int time = 0; time < 2; ++time)
    {
        auto again = Connect();
        std::vector<Bytes> read;
        for (const Frame& f : ChatLines(Again(*again, 10)))
            read.push_back(f.payload);
        if (time == 0)
            EXPECT_EQ(read, forDou);
        else
            EXPECT_TRUE(read.empty()) << "read once";
    }
}

TEST_F(GameReach, TheFriendsSearchFindsAPlayerByNameOrNumberAndTheSuggestionsPutThoseInTheGameFirst)
{
    auto a = Connect();
    NewPlayer(*a, "Qiao");
    auto b = Connect();
    NewPlayer(*b, "Wen");
    const uint32_t wen = IdOf("Wen");
    const auto answer = [&](const Bytes& payload) {
        const std::vector<Frame> of = Of(a->Ask(8, 12, payload), 8, 12);
        return of.empty() ? Bytes{0xEE} : of.back().payload;
    };
    const auto found = [](uint32_t id) { return ByteWriter().U8(4).U32(id).U32(0).U32(0).U32(0).Data(); };
    const struct
    {
        const char* what;
        std::string text;
        Bytes answer;
    } searches[] = {
        {"a name, in another case", "wEN", found(wen)},
        {"a number", std::to_string(wen), found(wen)},
        {"a sample player", "Guan", found(IdOf("Guan"))},
        {"a name no one bears", "Nobody", Bytes{200, 1}},
        {"a number no one holds", "77777", Bytes{200, 1}},
        {"the own name", "Qiao", Bytes{200, 3}},
    };
    for (const auto& k : searches)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(answer(ByteWriter().U8(2).Str(k.text).Data()), k.answer);
    }
    // Nothing was applied for by a search.
    EXPECT_TRUE(Of(b->Until(0, 0, 100), 8, 12).empty());

    // The suggestions: Wen (in the game) first, then the sample's players of no relation (not Ma,
    // who applied), by id.
    const Bytes suggested = answer(Bytes{6});
    ASSERT_EQ(suggested.size(), 17u);
    EXPECT_EQ(U32At(suggested, 1), wen);
    for (size_t i = 1; i < 4; ++i)
    {
        const uint32_t id = U32At(suggested, 1 + 4 * i);
        EXPECT_TRUE(Tools::Game::IsSamplePlayer(id));
        EXPECT_NE(id, IdOf("Ma"));
    }
}

// A visit from a card shows the visited player's current formation from the state: the sample's Ma
// (its lord alone) and a player who saved a formation and made it current.
TEST_F(GameReach, AVisitShowsTheVisitedPlayersCurrentFormationFromTheState)
{
    auto qiao = Connect();
    NewPlayer(*qiao, "Qiao");
    auto wen = Connect();
    NewPlayer(*wen, "Wen");
    const uint32_t ma = IdOf("Ma"), w = IdOf("Wen");
    const auto visit = [&](uint32_t id) {
        const std::vector<Frame> seen = Of(qiao->Ask(4, 150, ByteWriter().U32(id).Data()), 4, 150);
        return seen.empty() ? Bytes{} : seen[0].payload;
    };
    const auto expected = [](std::vector<std::array<int, 3>> figures, int level) {
        ByteWriter b;
        for (size_t i = 0; i < 6; ++i)
        {
            const std::array<int, 3> f = i < figures.size() ? figures[i] : std::array<int, 3>{0, 0, 255};
            b.U16(static_cast<uint16_t>(f[0])).U8(static_cast<uint8_t>(f[1])).U8(static_cast<uint8_t>(f[2]));
        }
        b.Raw(Bytes(54, 0)).U16(static_cast<uint16_t>(level));
        return b.Data();
    };
    EXPECT_EQ(visit(ma), expected({{205, 1, 0}}, 18)) << "Ma's lord alone, on place 0, level 18";

    // Wen's second formation: the lord on grid place 4, made the current one.
    ByteWriter saved;
    saved.U8(1).I32(-1).U8(0).U8(4);
    for (int i = 1; i < 6; ++i)
        saved.U8(255).U8(255);
    ASSERT_EQ(Of(wen->Ask(4, 9, saved.Data()), 4, 9).at(0).payload, (Bytes{1, 1}));
    ASSERT_EQ(Of(wen->Ask(4, 13, Bytes{1}), 4, 13).at(0).payload.at(0), 1);
    Tools::Game::LordOf lord;
    game->Transact(1, [&](Request& r) { lord = Tools::Game::PlayerLord(r, w); });
    EXPECT_EQ(visit(w), expected({{lord.role, lord.skin, 4}}, lord.level));
    EXPECT_TRUE(visit(799999).empty()) << "no player of the state: not the game mode's";
}
} // namespace ReachTest
