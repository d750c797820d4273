// The game mode's world against clients speaking frames on 127.0.0.1: the pieces each role wears
// kept in the state, the players standing on the map's lines seen by one another (the sample's among
// them), a group's application answered to the applicant, window 118's positions, the arenas' boards,
// the tracks' challenges, the activity's milestones and the refusal of what is not modelled, each
// reply's layout pinned.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <bit>
#include <memory>

// The file's own helpers, apart from those of the other test files built in the same batch.
namespace GameWorldTest
{
namespace
{
using namespace GameModeTest;
using Tools::Game::Request;

constexpr uint16_t kNone = 0xFFFF;
// The new player's bag: a blade (kind 101) in slot 0, a helm (110) in 1, a ring (114) in 2, a tonic
// (not a piece) in 3.
constexpr uint16_t kBlade = 0, kHelm = 1, kRing = 2, kTonic = 3;

struct Change
{
    uint8_t role, position;
    uint16_t slot;
};

Bytes Equip(const std::vector<Change>& changes)
{
    ByteWriter w;
    w.U8(static_cast<uint8_t>(changes.size()));
    for (const Change& c : changes)
        w.U8(c.role).U8(c.position).U16(c.slot);
    return w;
}

Bytes Login(int n)
{
    char account[32];
    std::snprintf(account, sizeof(account), "demo%05d#guest", n);
    return ByteWriter().I32(100).U8(5).U8(0).Str(account).Str(IssuedPassword(account)).U8(1);
}

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// A move report and the game's answer to it: the actor, x, z, u8 0, i32 0.
Bytes Move(float x, float z) { return ByteWriter().U32(Bits(x)).U32(Bits(z)); }
Bytes Moved(uint32_t actor, float x, float z) { return ByteWriter().U32(actor).U32(Bits(x)).U32(Bits(z)).U8(0).I32(0); }

class GameWorld : public GameModeFixture
{
protected:
    void With(int connection, const std::function<void(Request&)>& fn) { ASSERT_TRUE(game->Transact(connection, fn)); }
    // The holder byte of each bag slot asked for.
    std::vector<int> Holders(int connection, const std::vector<int>& slots)
    {
        std::vector<int> out;
        With(connection, [&](Request& r) {
            const auto bag = Tools::Game::BagSlots(r);
            for (int slot : slots)
                out.push_back(bag.count(slot) ? bag.at(slot).holder : -1);
        });
        return out;
    }
    int64_t Power(int connection)
    {
        int64_t power = 0;
        With(connection, [&](Request& r) { power = Tools::Game::PlayerPower(r); });
        return power;
    }
};

// Each change of the bag window kept as the holders of the bag's pieces, and a batch that is not one
// refused whole with 0 (the game's box and the login again), nothing changed.
TEST_F(GameWorld, APieceEquippedFromTheBagWindowIsKeptAndABadChangeIsRefusedWhole)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    const int64_t bare = Power(1);
    struct Case
    {
        const char* what;
        std::vector<Change> changes;
        uint8_t answer;
        std::vector<int> holders; // of the blade, the helm and the ring afterwards
    };
    const Case cases[] = {
        {"the helm on the lord", {{0, 1, kHelm}}, 1, {255, 0, 255}},
        {"the blade and the ring on the second role", {{1, 0, kBlade}, {1, 6, kRing}}, 1, {1, 0, 1}},
        {"the ring moves to the lord's second ring place", {{0, 7, kRing}}, 1, {1, 0, 0}},
        {"the blade taken off", {{1, 0, kNone}}, 1, {255, 0, 0}},
        {"the helm at the ring's place", {{0, 6, kHelm}}, 0, {255, 0, 0}},
        {"a tonic is no piece", {{0, 5, kTonic}}, 0, {255, 0, 0}},
        {"an empty slot", {{0, 1, 25}}, 0, {255, 0, 0}},
        {"a role the player has not", {{9, 0, kBlade}}, 0, {255, 0, 0}},
        {"a position past the last", {{0, 8, kNone}}, 0, {255, 0, 0}},
        {"one good change and one bad: neither", {{0, 0, kBlade}, {0, 1, kTonic}}, 0, {255, 0, 0}},
        {"no change", {}, 0, {255, 0, 0}},
    };
    for (const Case& k : cases)
    {
        const std::vector<Frame> answer = c->Ask(3, 5, Equip(k.changes), 3, 5);
        ASSERT_EQ(Pairs(answer), "3,5") << k.what << ": the answer alone, the game has shown the change";
        EXPECT_EQ(answer[0].payload, Bytes{k.answer}) << k.what;
        EXPECT_EQ(Holders(1, {kBlade, kHelm, kRing}), k.holders) << k.what;
    }
    EXPECT_EQ(c->Ask(3, 5, Bytes{1, 0, 1})[0].payload, Bytes{0}) << "cut short";

    // The lord's helm and ring count in the power, and both are worn after the server started again.
    const int64_t worn = Power(1);
    EXPECT_GT(worn, bare);
    Restart();
    auto again = Connect();
    again->Ask(1, 71, Login(7), 2, 1);
    again->Ask(2, 2, {}, 6, 2, 100);
    EXPECT_EQ(Holders(1, {kBlade, kHelm, kRing}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Power(1), worn);
}

// An actor record (2,4): i32 id, the name in 16 UTF-16 units, u8 0, f32 x, f32 z, u16 0, u32 look,
// u32 0, u32 0, the line under the name in 16 units, u8 title, u16 0.
// Two players on one line see each other where each stands and as each moves; one that moves to
// another line or leaves the game goes from the other's scene.
TEST_F(GameWorld, ThePlayersOnALineSeeEachOtherComeMoveAndGo)
{
    auto a = Connect();
    NewPlayer(*a, "Qiao");
    // Alone on the line but for the sample's Guan and Zhang, who stand there (Guan with his title),
    // in their team (Guan leading): they come with the first move after the entry.
    const std::vector<Frame> alone = a->Ask(2, 6, Move(36, 30), 2, 13);
    ASSERT_EQ(Pairs(alone), "2,6 2,4 2,4 2,13");
    uint32_t guan = 0, zhang = 0;
    With(1, [&](Request& r) {
        guan = static_cast<uint32_t>(Tools::Game::PlayerNamed(r, "Guan"));
        zhang = static_cast<uint32_t>(Tools::Game::PlayerNamed(r, "Zhang"));
    });
    ASSERT_GE(guan, static_cast<uint32_t>(Tools::Game::kFirstSamplePlayer));
    EXPECT_EQ(Bytes(alone[1].payload.begin(), alone[1].payload.begin() + 45),
              ByteWriter().I32(static_cast<int32_t>(guan)).Raw(Fixed("Guan", 16)).U8(0).U32(Bits(37.8f)).U32(Bits(31.1f)).Data());
    EXPECT_EQ(Bytes(alone[1].payload.begin() + 59, alone[1].payload.end()), ByteWriter().Raw(Fixed("Shu", 16)).U8(2).U16(0).Data())
        << "his group under his name, his title over it";
    EXPECT_EQ(alone[2].payload.at(58 + 33), 0) << "Zhang wears no title";
    EXPECT_EQ(alone[3].payload, ByteWriter().U8(1).U8(1).I32(5).U8(1).U32(guan).U32(zhang).U32(0).Data());
    EXPECT_EQ(Pairs(a->Ask(2, 6, Move(40, 31), 2, 6)), "2,6") << "they came with the first move only";

    // Zhou's entry, then his first move: it brings him Qiao where she stands, and Qiao sees him come
    // where he stands (his actor record); a player that has not moved yet stands nowhere.
    auto b = Connect();
    NewPlayer(*b, "Zhou");
    EXPECT_EQ(Pairs(a->Until(0, 0, 150)), "");
    const std::vector<Frame> first = b->Ask(2, 6, Move(35, 29), 2, 13);
    ASSERT_EQ(Pairs(first), "2,6 2,4 2,4 2,4 2,13") << "Qiao, then the sample's two and their team";
    EXPECT_EQ(first[0].payload, Moved(10002, 35, 29));
    EXPECT_EQ(Bytes(first[1].payload.begin(), first[1].payload.begin() + 45),
              ByteWriter().I32(10001).Raw(Fixed("Qiao", 16)).U8(0).U32(Bits(40)).U32(Bits(31)).Data())
        << "Qiao where she stands now";
    const std::vector<Frame> came = a->Until(2, 4);
    ASSERT_EQ(Pairs(came), "2,4");
    const Bytes zhou = ByteWriter()
                           .I32(10002)
                           .Raw(Fixed("Zhou", 16))
                           .U8(0)
                           .U32(Bits(35))
                           .U32(Bits(29))
                           .U16(0)
                           .U32(came[0].payload.size() >= 51 ? U32At(came[0].payload, 47) : 0)
                           .U32(0)
                           .U32(0)
                           .Raw(Fixed("", 16))
                           .U8(0)
                           .U16(0);
    EXPECT_EQ(came[0].payload, zhou);
    EXPECT_NE(U32At(came[0].payload, 47), 0u) << "his look";
    EXPECT_EQ(Pairs(b->Ask(2, 6, Move(34, 28), 2, 6)), "2,6") << "the others came with the first move only";
    EXPECT_EQ(a->Until(2, 6)[0].payload, Moved(10002, 34, 28));
    a->Ask(2, 6, Move(41, 32), 2, 6);
    EXPECT_EQ(b->Until(2, 6)[0].payload, Moved(10001, 41, 32));

    // Zhou moves to line 2: gone from Qiao's scene; his moves there are not hers.
    b->Ask(2, 17, Bytes{2}, 2, 1);
    b->Ask(2, 2, {}, 6, 2, 100);
    EXPECT_EQ(a->Until(2, 5)[0].payload, ByteWriter().U32(10002).Data());
    b->Ask(2, 6, Move(30, 30), 2, 6);
    EXPECT_EQ(Pairs(a->Until(0, 0, 150)), "");

    // Back on line 1, then his connection gone: Qiao sees him come, then go.
    b->Ask(2, 17, Bytes{1}, 2, 1);
    b->Ask(2, 2, {}, 6, 2, 100);
    b->Ask(2, 6, Move(36, 30), 2, 4);
    EXPECT_EQ(Pairs(a->Until(2, 4)), "2,4");
    b.reset();
    EXPECT_EQ(a->Until(2, 5)[0].payload, ByteWriter().U32(10002).Data());

    // A third player logs out on the line: gone as well.
    auto c = Connect();
    NewPlayer(*c, "Wei");
    c->Ask(2, 6, Move(36, 30), 2, 4);
    a->Until(2, 4);
    c->Send(1, 9, {});
    EXPECT_EQ(a->Until(2, 5)[0].payload, ByteWriter().U32(10003).Data());
}

// The home map's talks, a script's end and the developer window's dialogue, each answered as the
// game reads it.
TEST_F(GameWorld, ATalkToTheMessengerStartsHisScriptAndADialogueOpensByItsDebugValue)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    struct Case
    {
        const char* what;
        uint8_t main, sub;
        Bytes payload;
        std::vector<std::pair<std::string, Bytes>> frames;
    };
    const Case cases[] = {
        {"the messenger (506): his dialogue's script queued and started", 2, 21, ByteWriter().U16(506),
         {{"2,21", Bytes{0}}, {"18,24", ByteWriter().U32(9003)}, {"18,1", Bytes{1}}}},
        {"the registrar (503) has nothing to say", 2, 21, ByteWriter().U16(503), {{"2,21", Bytes{1}}}},
        {"a unit the map has not", 2, 21, ByteWriter().U16(999), {{"2,21", Bytes{1}}}},
        {"a talk a byte short", 2, 21, Bytes{1}, {{"2,21", Bytes{1}}}},
        {"a script's end", 18, 3, ByteWriter().U32(9003).U8(0), {{"18,3", Bytes{0}}}},
        {"debug value 46: the dialogue of script 9001 (9002), spoken by text 92010 with model 1", 250, 3, Bytes{1, 46, 0, 0, 0},
         {{"250,3", Bytes{}},
          {"18,22", ByteWriter().U32(9001).U32(9002).U8(0).U8(255).U8(255).U8(255).U8(255).U32(92010).U32(0).U32(0).U32(0).U32(0)
                        .U16(1).U16(0).U16(0).U16(0).U16(0)}}},
    };
    for (const Case& k : cases)
    {
        const std::vector<Frame> got = c->Ask(k.main, k.sub, k.payload, k.frames.back().first == "18,22" ? 18 : 0,
                                              k.frames.back().first == "18,22" ? 22 : 0, 100);
        std::string pairs;
        for (const auto& [pair, payload] : k.frames)
            pairs += (pairs.empty() ? "" : " ") + pair;
        ASSERT_EQ(Pairs(got), pairs) << k.what;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].payload, k.frames[i].second) << k.what << ": " << k.frames[i].first;
    }
}

// Window 14's profile texts kept and told back, those the window would not take refused with 3, and
// the kept ones told on entering the game again.
// A hidden placed unit's model loaded (2,33) is answered its label as the rules give it: none for
// the map's units, which name none, and none (logged) for a unit the map does not show.
TEST_F(GameWorld, ALoadedUnitIsAnsweredItsLabel)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    const auto none = [](uint16_t unit) { return ByteWriter().U16(unit).U16(0).U8(0).Raw(Fixed("", 16)).Data(); };
    EXPECT_EQ(Of(c->Ask(2, 33, ByteWriter().U16(505), 2, 33), 2, 33).at(0).payload, none(505));
    EXPECT_EQ(Of(c->Ask(2, 33, ByteWriter().U16(999), 2, 33), 2, 33).at(0).payload, none(999));
    EXPECT_EQ(Of(c->Ask(2, 33, Bytes{1}, 2, 33), 2, 33).at(0).payload.size(), 5u + 32) << "cut short";
    std::string log;
    for (const std::string& line : game->TakeLog())
        log += line + "\n";
    EXPECT_NE(log.find("unit 999 is not on the map"), std::string::npos) << log;
}

// A script's reports are answered so that the game's runner goes on: its server steps (18,1) and
// the player's choice (18,2) with 1 for a script of the content, 0 (the runner freed) otherwise or for
// bytes that are not one; an abort (18,254) cancels whatever script it names, and the log says so.
TEST_F(GameWorld, AScriptsReportsAreAnsweredSoThatItsRunnerGoesOn)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    const auto report = [](int32_t script) { return ByteWriter().U8(1).I32(script).U8(1).U16(101).U16(506).Data(); };
    Bytes cut = report(9003);
    cut.pop_back();
    struct Case
    {
        const char* what;
        uint8_t sub;
        Bytes payload;
        uint8_t answer;
    };
    const Case cases[] = {
        {"the messenger's script reported", 1, report(9003), 1},
        {"a script the content has not", 1, report(77), 0},
        {"a report a byte short", 1, cut, 0},
        {"the second answer of the messenger's dialogue", 2, ByteWriter().I32(9003).U8(2), 1},
        {"no choice", 2, ByteWriter().I32(9003).U8(0), 0},
        {"a choice in a script the content has not", 2, ByteWriter().I32(77).U8(1), 0},
        {"a choice with a byte over", 2, ByteWriter().I32(9003).U8(1).U8(0), 0},
        {"the messenger's script aborted", 254, ByteWriter().I32(9003).U8(0), 1},
        {"a script the content has not broke", 254, ByteWriter().I32(77).U8(1), 1},
        {"an abort that is not one", 254, ByteWriter().I32(9003).U8(2), 0},
    };
    for (const Case& k : cases)
    {
        const std::vector<Frame> got = c->Ask(18, k.sub, k.payload, 18, k.sub);
        ASSERT_EQ(Pairs(got), "18," + std::to_string(k.sub)) << k.what;
        EXPECT_EQ(got[0].payload, Bytes{k.answer}) << k.what;
    }
    std::string log;
    for (const std::string& line : game->TakeLog())
        log += line + "\n";
    EXPECT_NE(log.find("script 77 broke, a script the content has not"), std::string::npos) << log;
}

TEST_F(GameWorld, TheProfileTextsAreKeptAndToldAtTheNextEntry)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    const auto texts = [](const std::string& victory, const std::string& defeat) {
        ByteWriter w;
        Tools::Game::WriteText(w, victory);
        Tools::Game::WriteText(w, defeat);
        return w.Data();
    };
    struct Case
    {
        const char* what;
        Bytes payload;
    };
    const Case refused[] = {
        {"an empty text", texts("", "Next time")},
        {"21 units", texts(std::string(21, 'v'), "Next time")},
        {"a control character", texts("Won\n", "Next time")},
        {"cut short", ByteWriter().U16(3).U16('W').Data()},
    };
    for (const Case& k : refused)
    {
        const std::vector<Frame> answer = c->Ask(4, 132, k.payload);
        ASSERT_EQ(Pairs(answer), "4,132") << k.what;
        EXPECT_EQ(answer[0].payload, Bytes{3}) << k.what;
    }
    const Bytes kept = texts("The pass is ours 关", std::string(20, 'd'));
    const std::vector<Frame> saved = c->Ask(4, 132, kept, 4, 132);
    ASSERT_EQ(Pairs(saved), "4,133 4,132");
    EXPECT_EQ(saved[0].payload, kept);
    EXPECT_EQ(saved[1].payload, Bytes{1});
    Restart();
    auto again = Connect();
    again->Ask(1, 71, Login(7), 2, 1);
    const std::vector<Frame> entry = again->Ask(2, 2, {}, 6, 2, 100);
    ASSERT_EQ(Of(entry, 4, 133).size(), 1u) << Pairs(entry);
    EXPECT_EQ(Of(entry, 4, 133)[0].payload, kept);
}

// A grouped player's label under its figure (10,34) is kept and shown to the others on its line in
// place of the group's name, also after a restart; one in no group, an empty or too long label and
// another's label are refused in the game's words, nothing kept.
TEST_F(GameWorld, AGroupedPlayersLabelIsKeptAndShownUnderItsFigure)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const auto label = [](const std::string& text) {
        ByteWriter w;
        Tools::Game::WriteText(w, text);
        return w.Data();
    };
    const auto answer = [&](FrameClient& c, const Bytes& payload) { return Of(c.Ask(10, 34, payload, 10, 34), 10, 34).at(0).payload; };
    EXPECT_EQ(answer(*q, label("Vanguard")), Bytes{4}) << "in no group";
    q->Ask(10, 2, ByteWriter().Str("Tigers").U8(1), 10, 2);
    EXPECT_EQ(answer(*q, label("")), Bytes{2}) << "empty";
    EXPECT_EQ(answer(*q, label("ABCDEFGHIJKLMNOPQ")), Bytes{2}) << "17 units";
    EXPECT_EQ(answer(*q, Bytes{5, 0, 65}), Bytes{2}) << "cut short";
    ByteWriter set;
    set.U8(1);
    Tools::Game::WriteText(set, "Vanguard");
    EXPECT_EQ(answer(*q, label("Vanguard")), set.Data());

    auto z = Connect();
    NewPlayer(*z, "Zhou");
    z->Ask(10, 2, ByteWriter().Str("Lions").U8(1), 10, 2);
    EXPECT_EQ(answer(*z, label("Vanguard")), Bytes{6}) << "Qiao's";
    std::string line;
    With(2, [&](Request& r) { line = Tools::Game::ActorLine(r, Tools::Game::PlayerNamed(r, "Qiao")); });
    EXPECT_EQ(line, "Vanguard");
    With(2, [&](Request& r) { line = Tools::Game::ActorLine(r, r.Player()); });
    EXPECT_EQ(line, "Lions") << "no label: the group's name";

    q.reset();
    z.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    With(1, [&](Request& r) { line = Tools::Game::ActorLine(r, r.Player()); });
    EXPECT_EQ(line, "Vanguard") << "kept through a restart";
}

// An application refused reaches the applicant in the game as a system line; the other officers'
// applicant pages follow.
TEST_F(GameWorld, ARefusedApplicationReachesTheApplicant)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    q->Ask(10, 2, ByteWriter().Str("Tigers").U8(1), 10, 2);
    EXPECT_EQ(q->Ask(10, 17, Bytes{0, 1})[0].payload, Bytes{1}) << "by application";
    auto z = Connect();
    NewPlayer(*z, "Zhou");
    EXPECT_EQ(z->Ask(10, 3, ByteWriter().U16(1))[0].payload, Bytes{1});
    EXPECT_EQ(Pairs(q->Until(10, 13)), "10,13") << "the application reaches the leader";
    const std::vector<Frame> refused = q->Ask(10, 4, ByteWriter().U32(10002), 10, 4);
    ASSERT_EQ(Pairs(refused), "10,4");
    EXPECT_EQ(refused[0].payload, Bytes{1});
    const std::vector<Frame> told = z->Until(8, 1);
    ASSERT_EQ(Pairs(told), "8,1");
    ByteWriter line;
    Tools::Game::WriteText(line.U8(6).U8(1), "Your application to Tigers is refused.");
    EXPECT_EQ(told[0].payload, line.Data());
    EXPECT_EQ(q->Ask(10, 13, {})[0].payload, Bytes({1, 0})) << "no applicant left";
}

// Window 118's positions: the holders (the group Wei of the state on Hulao Pass), the featured
// generals and the group's target; an application makes a position the target, and its members are
// those of the groups whose target it is. Without a group, or with a key that is no position, refused.
TEST_F(GameWorld, TheGroupsTargetIsAPositionItAppliedForAndItsMembersAreTheGroups)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    EXPECT_EQ(q->Ask(15, 29, {})[0].payload, Bytes{2}) << "in no group";
    EXPECT_EQ(q->Ask(15, 27, {})[0].payload, Bytes{0}) << "no group, no target";
    EXPECT_EQ(q->Ask(15, 5, ByteWriter().U16(581))[0].payload, Bytes{3}) << "no group to apply for";
    EXPECT_EQ(q->Ask(15, 30, ByteWriter().U16(581))[0].payload, Bytes{2});
    q->Ask(10, 2, ByteWriter().Str("Tigers").U8(1), 10, 2);
    ByteWriter holders;
    holders.U8(1).U16(201).U16(88);
    Tools::Game::WriteText(holders, "Wei");
    holders.U8(1);
    const std::vector<Frame> asked = q->Ask(15, 29, {}, 15, 29);
    ASSERT_EQ(Pairs(asked), "15,111 15,112 15,29");
    EXPECT_EQ(asked[0].payload, holders.Data());
    EXPECT_EQ(asked[1].payload, ByteWriter().U16(1).U16(205).U16(310).U16(402).U16(0).U16(0).Data());
    EXPECT_EQ(asked[2].payload, ByteWriter().U8(1).U16(0).Data()) << "no target yet";
    EXPECT_EQ(q->Ask(15, 27, {})[0].payload, Bytes{0}) << "window 138's group hunt: no target yet";
    struct Case
    {
        const char* what;
        uint8_t sub;
        uint16_t key;
        Bytes answer;
    };
    ByteWriter qiao;
    Tools::Game::WriteText(qiao.U8(1).U8(1).U16(10001), "Qiao");
    qiao.U8(0).U8(0).U8(20);
    const Case cases[] = {
        {"a key that is no position", 5, 583, Bytes{2}},
        {"Hulao Pass applied for", 5, 581, ByteWriter().U8(1).U16(581)},
        {"no group's target is Red Cliffs", 30, 582, ByteWriter().U8(1).U8(0)},
        {"Red Cliffs instead", 5, 582, ByteWriter().U8(1).U16(582)},
        {"its members: the Tigers' (Qiao, level 20)", 30, 582, qiao},
        {"the members of a key that is no position", 30, 9, Bytes{3}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(q->Ask(15, k.sub, ByteWriter().U16(k.key))[0].payload, k.answer) << k.what;
    EXPECT_EQ(q->Ask(15, 29, {}, 15, 29).back().payload, ByteWriter().U8(1).U16(582).Data()) << "kept as the target";
    EXPECT_EQ(q->Ask(15, 27, {})[0].payload, Bytes{1}) << "window 138's group hunt: the group's target";
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(again->Ask(15, 29, {}, 15, 29).back().payload, ByteWriter().U8(1).U16(582).Data()) << "kept through a restart";
}

// The arenas' boards: the three rivals nearest the player's place in the standing (the nearer first,
// above before below), each with its level, role, grade, power and experience; the challenge's log.
TEST_F(GameWorld, TheArenasBoardsHoldTheThreeRivalsNearestThePlayerAndTheLogItsBattles)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    // Each rival as the state holds it: its lord's level and role, its power, and its lord's experience
    // from level 1 (window 130 reads a level from it: the sample's level table asks 250 a level more at
    // each level, 250 at level 1).
    const auto slot = [&](uint8_t n, const char* name) {
        ByteWriter w;
        With(1, [&](Request& r) {
            const int64_t id = Tools::Game::PlayerNamed(r, name);
            const Tools::Game::LordOf lord = Tools::Game::PlayerLord(r, id);
            const int64_t below = int64_t{250} * (lord.level - 1) * lord.level / 2;
            w.U8(n).U16(static_cast<uint16_t>(lord.level)).U16(static_cast<uint16_t>(lord.role)).U8(1);
            w.U32(static_cast<uint32_t>(Tools::Game::PowerOf(r, id)));
            w.U32(static_cast<uint32_t>(below + lord.exp)).Raw(Fixed(name, 16));
        });
        return w.Data();
    };
    // The challenge's standing: Cao 1, Liu 2, Sun 3, Han 4, the player 5, Lu 6 (the board's ask makes
    // the rivals the state lacks).
    const Bytes challenge = q->Ask(15, 21, Bytes{0})[0].payload;
    EXPECT_EQ(challenge, ByteWriter().U8(3).Raw(slot(0, "Han")).Raw(slot(1, "Lu")).Raw(slot(2, "Sun")).Data());
    EXPECT_GE(U32At(challenge, 1 + 10), 16500u) << "Han's lord is at level 12: 250 + 500 + ... + 2750 below it";
    EXPECT_EQ(q->Ask(15, 21, Bytes{1})[0].payload, challenge) << "a renewal: the standing has not moved";
    EXPECT_EQ(q->Ask(15, 21, Bytes{2})[0].payload, Bytes{0}) << "not a renewal";
    // The contest's: Yuan 1, Cao 2, the player 3, Liu 4.
    const Bytes contest = q->Ask(15, 11, {})[0].payload;
    EXPECT_EQ(contest, ByteWriter().U8(3).Raw(slot(0, "Cao")).Raw(slot(1, "Liu")).Raw(slot(2, "Yuan")).Data());
    EXPECT_EQ(U32At(contest, 1 + 6), 469u) << "Cao's power, his lord at level 22";
    EXPECT_EQ(q->Ask(15, 11, Bytes{0})[0].payload, Bytes{0}) << "a payload the request has not";
    // The rivals Sun and Liu are the sample's players of those names.
    uint32_t sun = 0, liu = 0;
    With(1, [&](Request& r) {
        sun = static_cast<uint32_t>(Tools::Game::PlayerNamed(r, "Sun"));
        liu = static_cast<uint32_t>(Tools::Game::PlayerNamed(r, "Liu"));
    });
    const Bytes log = ByteWriter().U8(2)
                          .U32(9001).U8(1).U32(10001).I32(15).Raw(Fixed("Qiao", 16)).U32(sun).I32(-15).Raw(Fixed("Sun", 16))
                          .U32(9002).U8(2).U32(10001).I32(-8).Raw(Fixed("Qiao", 16)).U32(liu).I32(8).Raw(Fixed("Liu", 16)).Data();
    EXPECT_EQ(q->Ask(5, 51, {})[0].payload, log);
}

// Window 60's tracks: a difficulty's challenge takes one of the day's attempts (its row's counter),
// at the row's level; a sweep wants the difficulty cleared. Each refusal takes nothing.
TEST_F(GameWorld, ATracksChallengeTakesAnAttemptAndASweepWantsItCleared)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    struct Case
    {
        const char* what;
        uint8_t sub;
        Bytes payload;
        std::string pairs;
        uint8_t answer;
    };
    const Case cases[] = {
        {"the trial of arms, first difficulty", 7, ByteWriter().U32(5), "6,3 5,7", 1},
        {"its third, at level 40", 7, ByteWriter().U32(7), "5,7", 2},
        {"an activity of window 48, not a track", 7, ByteWriter().U32(2), "5,7", 2},
        {"a byte short", 7, ByteWriter().U16(5), "5,7", 2},
        {"a sweep of a difficulty not cleared", 8, ByteWriter().U32(5), "5,8", 2},
        {"the second attempt of the day", 7, ByteWriter().U32(6), "6,3 5,7", 1},
        {"no attempt left (two a day)", 7, ByteWriter().U32(5), "5,7", 2},
    };
    for (const Case& k : cases)
    {
        const std::vector<Frame> got = q->Ask(5, k.sub, k.payload, 5, k.sub);
        EXPECT_EQ(Pairs(got), k.pairs) << k.what;
        EXPECT_EQ(got.back().payload, Bytes{k.answer}) << k.what;
    }
}

// The rivals (15,26 kind 3): u16 n, then (u32 player, u8 post, u8 grade, u8 name row, f64 until).
std::vector<std::pair<uint32_t, uint8_t>> RivalsOf(const Bytes& list)
{
    std::vector<std::pair<uint32_t, uint8_t>> out;
    for (size_t i = 0; i < U16At(list, 1); ++i)
        out.emplace_back(U32At(list, 3 + i * 15), list.at(3 + i * 15 + 4));
    return out;
}

// A raid on a posts' rival (priced action 134: u32 the rival, u8 its post) is paid in gold, counted
// in the raids made (keyed counter 40, the activity's points) and takes the rival off the list; the
// activity's milestones (901 at one raid, 902 at three, 903 at five) are reached by that count, as
// the window shows it. Each refusal takes nothing.
TEST_F(GameWorld, ARaidOnAPostsRivalIsPaidCountedAndReachesTheActivitysMilestones)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    uint32_t sun = 0, ma = 0;
    With(1, [&](Request& r) {
        sun = static_cast<uint32_t>(Tools::Game::PlayerNamed(r, "Sun"));
        ma = static_cast<uint32_t>(Tools::Game::PlayerNamed(r, "Ma"));
    });
    const auto rivals = [&] {
        const std::vector<Frame> got = q->Ask(15, 3, ByteWriter().U16(36).U8(3).Data(), 15, 3);
        return RivalsOf(Of(got, 15, 26).at(0).payload);
    };
    const auto gold = [&] {
        int64_t amount = 0;
        With(1, [&](Request& r) { amount = Tools::Game::Amount(r, Tools::Game::Kind::kGold); });
        return amount;
    };
    const auto raid = [](uint32_t rival, uint8_t post) { return ByteWriter().U8(134).U16(0).U32(rival).U8(post).Data(); };
    using Rivals = std::vector<std::pair<uint32_t, uint8_t>>;
    EXPECT_EQ(rivals(), (Rivals{{sun, 2}, {ma, 3}}));
    // The new player has made two raids (the rules' start): 901 is reached, 902 not yet.
    EXPECT_EQ(q->Ask(4, 14, ByteWriter().U16(901), 4, 14).back().payload, ByteWriter().U8(0).U16(901).Data());
    EXPECT_EQ(q->Ask(4, 14, ByteWriter().U16(902), 4, 14).back().payload, ByteWriter().U8(1).U16(902).Data()) << "two raids";

    const int64_t before = gold();
    struct Refusal
    {
        const char* what;
        Bytes request;
        Bytes answer;
    };
    const Refusal refusals[] = {
        {"a post the rival does not hold", raid(sun, 3), Bytes{10}},
        {"a player who is no rival", raid(10001, 1), Bytes{10}},
        {"a payload cut short", ByteWriter().U8(134).U16(0).U32(sun).Data(), Bytes{10}},
        {"a payload too long", ByteWriter().Raw(raid(sun, 2)).U8(0).Data(), Bytes{10}},
    };
    for (const Refusal& c : refusals)
        EXPECT_EQ(q->Ask(3, 31, c.request, 3, 31).back().payload, c.answer) << c.what;
    EXPECT_EQ(gold(), before) << "nothing paid for a refusal";

    // Sun raided: paid, the count told (4,106 of 40, now 3 of 5) before the answer with the cost.
    const std::vector<Frame> raided = q->Ask(3, 31, raid(sun, 2), 3, 31);
    ASSERT_EQ(Pairs(raided).substr(Pairs(raided).size() - 4), "3,31") << Pairs(raided);
    EXPECT_EQ(raided.back().payload.at(0), 1) << Pairs(raided);
    EXPECT_EQ(gold(), before - 500);
    int64_t count = 0;
    With(1, [&](Request& r) {
        Tools::Game::Counter c;
        count = Tools::Game::KeptCounter(r, 40, c) ? c.value : -1;
    });
    EXPECT_EQ(count, 3);
    EXPECT_EQ(rivals(), (Rivals{{ma, 3}})) << "Sun is off the list";
    EXPECT_EQ(q->Ask(3, 31, raid(sun, 2), 3, 31).back().payload, Bytes{11}) << "done already";
    EXPECT_EQ(q->Ask(4, 14, ByteWriter().U16(902), 4, 14).back().payload, ByteWriter().U8(0).U16(902).Data()) << "three raids";
    const std::vector<Frame> claimed = q->Ask(4, 15, ByteWriter().U16(902), 4, 15);
    EXPECT_EQ(claimed.back().payload.at(0), 0) << Pairs(claimed);
    EXPECT_EQ(q->Ask(4, 15, ByteWriter().U16(902), 4, 15).back().payload, ByteWriter().U8(1).U16(902).Data()) << "claimed once";

    // No raid left (the count at its limit), then too little gold: refused, nothing taken.
    With(1, [&](Request& r) { Tools::Game::SetCounter(r, 40, {5, 5}, false); });
    EXPECT_EQ(q->Ask(3, 31, raid(ma, 3), 3, 31).back().payload, Bytes{12}) << "no raid left";
    With(1, [&](Request& r) {
        Tools::Game::SetCounter(r, 40, {3, 5}, false);
        Tools::Game::SetAmount(r, Tools::Game::Kind::kGold, 499);
    });
    EXPECT_EQ(q->Ask(3, 31, raid(ma, 3), 3, 31).back().payload, (Bytes{7, 1})) << "too little gold";
    EXPECT_EQ(rivals(), (Rivals{{ma, 3}}));

    // Kept through a restart: Sun stays off the list.
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    const std::vector<Frame> listed = again->Ask(15, 3, ByteWriter().U16(36).U8(3).Data(), 15, 3);
    EXPECT_EQ(RivalsOf(Of(listed, 15, 26).at(0).payload), (Rivals{{ma, 3}}));
}

// New stages for an idle post (priced action 133: u8 the post) are paid and the posts told again
// with the post on its next set; a post that runs a stage, a locked one or none is refused.
TEST_F(GameWorld, APostsStagesAreRenewedOnlyWhileItIsIdle)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const auto offer = [&](int slot) {
        int64_t kept = -1;
        With(1, [&](Request& r) {
            Tools::Game::Query o = r.State().Prepare("SELECT offer FROM posts WHERE player = 10001 AND slot = ?");
            o.Bind(1, int64_t{slot});
            kept = o.Step() ? o.Int(0) : -1;
        });
        return kept;
    };
    struct Case
    {
        const char* what;
        Bytes post;
        Bytes answer;
    };
    const Case cases[] = {
        {"the first post runs a stage", Bytes{1}, Bytes{12}},
        {"the fourth is locked", Bytes{4}, Bytes{12}},
        {"no post 6", Bytes{6}, Bytes{10}},
        {"no post named", Bytes{}, Bytes{10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(133).U16(0).Raw(c.post).Data(), 3, 31).back().payload, c.answer) << c.what;
    EXPECT_EQ(offer(2), -1) << "the third post idle on its own set, nothing kept";
    const std::vector<Frame> renewed = q->Ask(3, 31, ByteWriter().U8(133).U16(0).U8(3).Data(), 3, 31);
    EXPECT_EQ(renewed.back().payload.at(0), 1) << Pairs(renewed);
    ASSERT_EQ(Of(renewed, 15, 26).size(), 1u) << Pairs(renewed);
    EXPECT_EQ(Of(renewed, 15, 26)[0].payload.at(0), 2) << "the five posts' records";
    EXPECT_EQ(offer(2), 3) << "its next set";
}

// The contest's challenge (15,12: u8 slot, i16 its points; 255 and i8 0 with none chosen) takes one
// of the day's attempts (keyed counter 16) and is answered 1; a slot that holds no opponent is
// refused 4 and no attempt left 3, nothing taken. A bought challenge and a paid refresh are paid.
TEST_F(GameWorld, AContestChallengeTakesAnAttempt)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const auto used = [&] {
        int64_t value = -1;
        With(1, [&](Request& r) {
            Tools::Game::Counter c;
            value = Tools::Game::KeptCounter(r, 16, c) ? c.value : -1;
        });
        return value;
    };
    EXPECT_EQ(used(), 1);
    struct Case
    {
        const char* what;
        Bytes payload;
        uint8_t answer;
    };
    const Case refused[] = {
        {"no slot chosen", ByteWriter().U8(255).I8(0).Data(), 4},
        {"slot 3", ByteWriter().U8(3).U16(18).Data(), 4},
        {"cut short", Bytes{0}, 4},
        {"too long", ByteWriter().U8(0).U16(18).U8(0).Data(), 4},
    };
    for (const Case& c : refused)
        EXPECT_EQ(q->Ask(15, 12, c.payload, 15, 12).back().payload, Bytes{c.answer}) << c.what;
    EXPECT_EQ(used(), 1) << "nothing taken";
    EXPECT_EQ(Of(q->Ask(15, 12, ByteWriter().U8(2).U16(18).Data(), 15, 12), 15, 12).at(0).payload, Bytes{1}) << "taken, and its battle starts";
    EXPECT_EQ(used(), 2);
    With(1, [&](Request& r) { Tools::Game::SetCounter(r, 16, {5, 5}, false); });
    EXPECT_EQ(q->Ask(15, 12, ByteWriter().U8(0).U16(18).Data(), 15, 12).back().payload, Bytes{3}) << "no attempt left";
    EXPECT_EQ(used(), 5);

    // A challenge bought (priced action 58 with the challenge's bytes) takes no attempt; a paid
    // refresh (59) counts in the refreshes used (keyed counter 30); each paid in gold.
    const auto gold = [&] {
        int64_t amount = 0;
        With(1, [&](Request& r) { amount = Tools::Game::Amount(r, Tools::Game::Kind::kGold); });
        return amount;
    };
    const int64_t before = gold();
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(58).U16(0).U8(3).U16(18).Data(), 3, 31).back().payload, Bytes{10}) << "no opponent";
    EXPECT_EQ(gold(), before);
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(58).U16(0).U8(1).U16(18).Data(), 3, 31).back().payload.at(0), 1);
    EXPECT_EQ(gold(), before - 60);
    EXPECT_EQ(used(), 5);
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(59).U16(0).Data(), 3, 31).back().payload.at(0), 1);
    EXPECT_EQ(gold(), before - 90);
    int64_t refreshes = -1;
    With(1, [&](Request& r) {
        Tools::Game::Counter c;
        refreshes = Tools::Game::KeptCounter(r, 30, c) ? c.value : -1;
    });
    EXPECT_EQ(refreshes, 3);
}

// An effect of the main window's strip that has ended is asked for again (4,116, empty): the answer
// lists those still running from the first place and empties the places of the ended ones.
TEST_F(GameWorld, AnEndedEffectIsAskedForAgainAndItsPlaceEmptied)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const auto effects = [&] {
        const std::vector<Frame> told = Of(q->Ask(4, 116, {}, 4, 116), 4, 116);
        return told.empty() ? Bytes{} : told.back().payload;
    };
    const auto at = [](const Bytes& b, size_t place) { return U16At(b, 1 + place * 11 + 1); };
    Bytes both = effects();
    ASSERT_EQ(both.size(), 1u + 2 * 11);
    EXPECT_EQ(both[0], 2);
    EXPECT_EQ(at(both, 0), 501);
    EXPECT_EQ(at(both, 1), 502);
    game->AdvanceClock(7 * 3600);
    const Bytes one = effects();
    ASSERT_EQ(one.size(), 1u + 2 * 11);
    EXPECT_EQ(one[0], 2);
    EXPECT_EQ(at(one, 0), 502) << "the effect of 12 hours, now in the first place";
    EXPECT_EQ(Bytes(one.begin() + 12, one.end()), ByteWriter().U8(1).U16(0).F64(0).Data()) << "the second place emptied";
    game->AdvanceClock(6 * 3600);
    const Bytes none = effects();
    EXPECT_EQ(none, ByteWriter().U8(2).U8(0).U16(0).F64(0).U8(1).U16(0).F64(0).Data());
    EXPECT_EQ(Pairs(q->Ask(4, 116, Bytes{1}, 4, 116)), "4,116") << "a payload is refused with an empty list";
}

// Window 130's challenge takes one of its attempts (keyed counter 32); with none left the game buys an
// extra one (priced action 82, counter 33), and its cooldown (keyed date 7) refuses a challenge until
// it runs out or is cleared (83). Nothing is taken or paid on a refusal.
TEST_F(GameWorld, AChallengeOfWindow130TakesAnAttemptAndItsCooldownIsPaidOff)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const auto counter = [&](int id) {
        int64_t value = -1;
        With(1, [&](Request& r) {
            Tools::Game::Counter c;
            value = Tools::Game::KeptCounter(r, id, c) ? c.value : -1;
        });
        return value;
    };
    const auto gold = [&] {
        int64_t amount = 0;
        With(1, [&](Request& r) { amount = Tools::Game::Amount(r, Tools::Game::Kind::kGold); });
        return amount;
    };
    ASSERT_EQ(counter(32), 1);
    struct Case
    {
        const char* what;
        Bytes payload;
    };
    const Case refused[] = {{"no slot chosen", Bytes{255}}, {"slot 3", Bytes{3}}, {"cut short", Bytes{}}, {"too long", Bytes{0, 0}}};
    for (const Case& c : refused)
        EXPECT_EQ(q->Ask(15, 22, c.payload, 15, 22).back().payload, Bytes{4}) << c.what;
    EXPECT_EQ(counter(32), 1) << "nothing taken";
    EXPECT_EQ(Of(q->Ask(15, 22, Bytes{2}, 15, 22), 15, 22).at(0).payload, Bytes{1});
    EXPECT_EQ(counter(32), 2);
    With(1, [&](Request& r) { Tools::Game::SetCounter(r, 32, {5, 5}, false); });
    EXPECT_EQ(q->Ask(15, 22, Bytes{0}, 15, 22).back().payload, Bytes{3}) << "no attempt left";

    const int64_t before = gold();
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(82).U16(0).U8(3).Data(), 3, 31).back().payload, Bytes{10}) << "no opponent";
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(82).U16(0).U8(1).Data(), 3, 31).back().payload.at(0), 1);
    EXPECT_EQ(gold(), before - 50);
    EXPECT_EQ(counter(33), 1);
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(82).U16(0).U8(1).Data(), 3, 31).back().payload.at(0), 1);
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(82).U16(0).U8(1).Data(), 3, 31).back().payload, Bytes{12}) << "no extra attempt left";
    EXPECT_EQ(counter(33), 2);
    EXPECT_EQ(gold(), before - 100);

    // The cooldown: none runs, so there is nothing to clear; one running refuses the challenge until
    // it is cleared, which tells its end (0) before the use's answer.
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(83).U16(0).Data(), 3, 31).back().payload, Bytes{12});
    With(1, [&](Request& r) {
        Tools::Game::SetDate(r, "keyed.date.7", r.Now() + 0.01);
        Tools::Game::SetCounter(r, 32, {1, 5}, false);
    });
    EXPECT_EQ(q->Ask(15, 22, Bytes{0}, 15, 22).back().payload, Bytes{5}) << "in the cooldown";
    const std::vector<Frame> cleared = q->Ask(3, 31, ByteWriter().U8(83).U16(0).Data(), 3, 31);
    const std::vector<Frame> told = Of(cleared, 4, 130);
    ASSERT_EQ(told.size(), 1u) << Pairs(cleared);
    EXPECT_EQ(told[0].payload, ByteWriter().U8(1).U8(7).F64(0).Data());
    EXPECT_EQ(cleared.back().payload.at(0), 1);
    EXPECT_EQ(gold(), before - 120);
    EXPECT_EQ(Of(q->Ask(15, 22, Bytes{0}, 15, 22), 15, 22).at(0).payload, Bytes{1});
    EXPECT_EQ(counter(32), 2);
}

// Window 59's hand-in takes the row's cost and gives its reward group, refused in the game's codes;
// its group action (priced action 137, the group number as its amount) counts the group's gathering
// up to the rules' limit and tells the counter's byte; the counters are told again at the next entry.
TEST_F(GameWorld, AHandInTakesItsCostAndGivesItsRewardAndTheGroupActionCountsToItsLimit)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const auto count = [&](uint16_t item) {
        int64_t n = -1;
        With(1, [&](Request& r) { n = Tools::Game::CountItem(r, item); });
        return n;
    };
    const auto handIn = [&](uint16_t row) { return q->Ask(3, 60, ByteWriter().U16(row).Data(), 3, 60).back().payload; };
    With(1, [&](Request& r) {
        Tools::Game::TakeItem(r, 1102, Tools::Game::CountItem(r, 1102));
        Tools::Game::PutItem(r, 1102, 2);
    });
    const int64_t potions = count(1101), swords = count(1201);
    EXPECT_EQ(handIn(99), Bytes{2}) << "no such row";
    EXPECT_EQ(handIn(2), Bytes{2}) << "a row of tier 9";
    EXPECT_EQ(handIn(1), Bytes{4}) << "two of the three elixirs";
    EXPECT_EQ(q->Ask(3, 60, Bytes{1}, 3, 60).back().payload, Bytes{2}) << "cut short";
    EXPECT_EQ(count(1102), 2) << "nothing taken";
    With(1, [&](Request& r) { Tools::Game::PutItem(r, 1102, 1); });
    EXPECT_EQ(handIn(1), Bytes{1});
    EXPECT_EQ(count(1102), 0);
    EXPECT_EQ(count(1101), potions + 5);
    EXPECT_EQ(count(1201), swords + 1);

    // The group action: paid in gold, counted to the limit 3 (the entry's countB), its byte told.
    const auto gold = [&] {
        int64_t amount = 0;
        With(1, [&](Request& r) { amount = Tools::Game::Amount(r, Tools::Game::Kind::kGold); });
        return amount;
    };
    const int64_t before = gold();
    const std::vector<Frame> asked = q->Ask(3, 30, ByteWriter().U8(1).U8(137).U8(1).U16(7).Data(), 3, 30);
    ASSERT_FALSE(asked.empty());
    for (uint8_t n = 1; n <= 3; ++n)
    {
        const std::vector<Frame> used = q->Ask(3, 31, ByteWriter().U8(137).U16(7).Data(), 3, 31);
        ASSERT_EQ(Of(used, 3, 62).size(), 1u) << Pairs(used);
        EXPECT_EQ(Of(used, 3, 62)[0].payload, (Bytes{4, n})) << "group 7 in the low half of byte 4";
        EXPECT_EQ(used.back().payload.at(0), 1);
    }
    EXPECT_EQ(gold(), before - 60);
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(137).U16(7).Data(), 3, 31).back().payload, Bytes{12}) << "at the limit";
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(137).U16(0).Data(), 3, 31).back().payload, Bytes{10}) << "no group 0";
    EXPECT_EQ(q->Ask(3, 31, ByteWriter().U8(137).U16(8).U8(0).Data(), 3, 31).back().payload, Bytes{10}) << "too long";
    EXPECT_EQ(gold(), before - 60);
    Bytes counters(50, 0);
    counters[3] = 3;
    bool told = false;
    for (const Frame& f : LoginAgain(*q))
        told = told || (f.main == 3 && f.sub == 61 && f.payload == counters);
    EXPECT_TRUE(told) << "the counters told at the entry";
}

// Window 133's grade-up (priced action 110 for a piece of quality 4) hands in an unworn, ungraded copy
// of the piece and raises its grade by one, to the top grade 7.
TEST_F(GameWorld, AGradeUpHandsInACopyAndRaisesThePiecesGrade)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    int copy = -1;
    With(1, [&](Request& r) {
        Tools::Game::PutItem(r, 3101, 1);
        for (const auto& [slot, record] : Tools::Game::BagSlots(r))
            if (record.itemId == 3101 && slot != 0)
                copy = slot;
    });
    ASSERT_GT(copy, 0);
    const auto slot = [&](int at) {
        Tools::Game::ItemRecord record;
        With(1, [&](Request& r) {
            const auto bag = Tools::Game::BagSlots(r);
            if (const auto it = bag.find(at); it != bag.end())
                record = it->second;
        });
        return record;
    };
    // The use's answer (its result), 0 when none came.
    const auto gradeUp = [&](uint8_t entry, uint16_t piece, uint16_t material) {
        const std::vector<Frame> answer = Of(q->Ask(3, 31, ByteWriter().U8(entry).U16(piece).U16(material).Data(), 3, 31), 3, 31);
        return answer.empty() || answer.back().payload.empty() ? 0 : int(answer.back().payload[0]);
    };
    struct Case
    {
        const char* what;
        uint8_t entry;
        uint16_t piece, material;
    };
    const Case refused[] = {{"the entry of another quality", 109, 0, uint16_t(copy)},
                            {"the piece handed in for itself", 110, 0, 0},
                            {"no such copy", 110, 0, 77},
                            {"no such piece", 110, 77, uint16_t(copy)}};
    for (const Case& c : refused)
        EXPECT_EQ(gradeUp(c.entry, c.piece, c.material), 10) << c.what;
    EXPECT_EQ(gradeUp(110, 0, uint16_t(copy)), 1);
    EXPECT_EQ(slot(0).bonusIndex, 1);
    EXPECT_EQ(slot(copy).itemId, 0) << "the copy handed in";
    With(1, [&](Request& r) {
        Tools::Game::PutItem(r, 3101, 1);
        Tools::Game::ItemRecord top = Tools::Game::BagSlots(r).at(0);
        top.bonusIndex = 7;
        Tools::Game::SetSlot(r, 0, top, false);
    });
    EXPECT_EQ(gradeUp(110, 0, uint16_t(copy)), 12) << "at the top grade";
}

// The program's game mode (no scenario after it) refuses what no feature models, before a login
// and after it, with the game's notice line, and says so in the log; the probe and the echo are its.
TEST_F(GameWorld, ARequestNotModelledIsRefusedInWordsAndLoggedAsSuch)
{
    game->RefuseUnmodelled(true);
    ByteWriter words;
    Tools::Game::WriteText(words, "That is not available on this server.");
    // The refused request's pair follows the text, so that the game ends that request's wait.
    const auto refusal = [&words](uint8_t main, uint8_t sub) {
        Bytes b = words.Data();
        b.push_back(main);
        b.push_back(sub);
        return b;
    };
    auto probe = Connect();
    EXPECT_EQ(probe->Ask(1, 50, ByteWriter().Str("demo00007#guest"))[0].payload, ByteWriter().U16(1).Data());
    EXPECT_EQ(Pairs(probe->Ask(1, 51, ByteWriter().U32(7), 0, 0, 200)), "") << "the echo is taken";
    const std::vector<Frame> before = probe->Ask(15, 40, {}, 1, 10);
    ASSERT_EQ(Pairs(before), "1,10");
    EXPECT_EQ(before[0].payload, refusal(15, 40));
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const std::vector<Frame> after = q->Ask(240, 1, Bytes{1, 2}, 1, 10);
    ASSERT_EQ(Pairs(after), "1,10");
    EXPECT_EQ(after[0].payload, refusal(240, 1));
    std::string log;
    for (const std::string& line : game->TakeLog())
        log += line + "\n";
    EXPECT_NE(log.find("(15,40): not modelled, refused\n"), std::string::npos) << log;
    EXPECT_NE(log.find("(240,1): not modelled, refused\n"), std::string::npos) << log;
    EXPECT_NE(log.find("(240,1): the refused request's first bytes: 01 02\n"), std::string::npos) << log;
    EXPECT_NE(log.find("(15,40): the refused request's first bytes: none\n"), std::string::npos) << log;
    // The map entry tells the world around from the rules: the timed effects from the first entry.
    bool effects = false;
    for (const Frame& f : LoginAgain(*q))
        if (f.main == 4 && f.sub == 116)
            effects = f.payload.size() == 1 + 2 * 11 && f.payload[0] == 2 && U16At(f.payload, 2) == 501 && U16At(f.payload, 13) == 502;
    EXPECT_TRUE(effects) << "the two timed effects, 501 and 502";
}
} // namespace
} // namespace GameWorldTest
