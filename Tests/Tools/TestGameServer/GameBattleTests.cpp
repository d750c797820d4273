// The battles beside the campaign's, against a client speaking frames on 127.0.0.1: a card's
// challenge set up against the rival's formation and decided by the powers, its refusals; an arena's
// challenge fought against its slot's rival, its points and its log kept through a restart, and a
// logged battle replayed; window 60's chapter stages entered, fought, cleared and swept; window 27's
// skill transfer.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/RolePower.h"
#include "Tools/TestGameServer/Game/Social.h"
#include "Tools/TestGameServer/Game/Campaign.h"
#include "Tools/TestGameServer/Game/BattleTurn.h"

#include <filesystem>
#include <fstream>

// A namespace of the file's own: the tests are built in batches of files.
namespace BattleTest
{
namespace
{
using namespace GameModeTest;
using Tools::Game::Request;

constexpr size_t kFighter = 82;

class GameBattle : public GameModeFixture
{
protected:
    void With(const std::function<void(Request&)>& fn) { ASSERT_TRUE(game->Transact(1, fn)); }

    uint32_t Named(const char* name)
    {
        uint32_t id = 0;
        With([&](Request& r) { id = static_cast<uint32_t>(Tools::Game::PlayerNamed(r, name)); });
        return id;
    }

    // The rival's side as (5,33) carries it: server side 2, its fighters, its name.
    Bytes Side(uint32_t rival, const char* name)
    {
        ByteWriter w;
        With([&](Request& r) {
            const auto fighters = Tools::Game::FormationFighters(r, rival);
            w.U8(2).U8(static_cast<uint8_t>(fighters.size()));
            for (const auto& [slot, record] : fighters)
                w.U8(slot).Raw(record);
        });
        return w.Raw(Fixed(name, 16));
    }

    // Whether the player's power is at least the rival's (the player wins).
    bool Wins(uint32_t rival)
    {
        bool wins = false;
        With([&](Request& r) { wins = Tools::Game::PlayerPower(r) >= Tools::Game::PowerOf(r, rival); });
        return wins;
    }
};

// A battle's start: the switches, the start of a player battle (kind 4, the switches' id 7, the
// player on side one), the own side at full strength, the rival's side, the begin.
void ExpectStart(const std::vector<Frame>& frames, const Bytes& side)
{
    const std::vector<Frame> start = Of(frames, 5, 1);
    ASSERT_EQ(start.size(), 1u) << Pairs(frames);
    EXPECT_EQ(start[0].payload, (Bytes{1, 0, 4, 7, 1, 0, 0, 0, 0}));
    ASSERT_EQ(Of(frames, 5, 100).size(), 1u);
    EXPECT_EQ(Of(frames, 5, 100)[0].payload, (Bytes{1, 7, 1, 1, 0, 0, 0, 1, 0, 1, 0}));
    ASSERT_EQ(Of(frames, 5, 36).size(), 1u);
    EXPECT_EQ(Of(frames, 5, 36)[0].payload, (Bytes{0, 100}));
    ASSERT_EQ(Of(frames, 5, 33).size(), 1u);
    EXPECT_EQ(Of(frames, 5, 33)[0].payload, side);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().main, 5);
    EXPECT_EQ(frames.back().sub, 30) << "the battle begins last";
}

// A card's challenge (5,3), or one from a figure on the map (5,10), fights the named player's current formation: each placed role's fighter
// record carries its role, its level and its options; a round is answered, and the end's result is
// the greater power's. A retreat loses. Refused 10 for the player itself, a player the state has
// not and bytes that are not a player's id; 6 while a battle is under way.
TEST_F(GameBattle, ACardsChallengeFightsTheRivalsFormationAndTheGreaterPowerWins)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const uint32_t cao = Named("Cao"), sun = Named("Sun");
    ASSERT_NE(cao, 0u);
    ASSERT_NE(sun, 0u);
    const Bytes caoSide = Side(cao, "Cao");
    ASSERT_GE(caoSide.size(), 2u + 1 + kFighter + 32);
    EXPECT_EQ(caoSide.size(), 2u + caoSide[1] * (1 + kFighter) + 32);
    // The first fighter is a role of Cao's as the state keeps it.
    With([&](Request& r) {
        const auto lord = Tools::Game::PlayerLord(r, cao);
        EXPECT_EQ(U16At(caoSide, 3), lord.role);
        EXPECT_EQ(U16At(caoSide, 5), lord.level);
    });
    EXPECT_GT(U32At(caoSide, 3 + 22), 0u) << "the fighter's figure 9 (its strength) reckoned";

    const std::vector<Frame> started = q->Ask(5, 3, ByteWriter().U32(cao), 5, 30);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started[0].main, 5);
    EXPECT_EQ(started[0].sub, 3);
    EXPECT_EQ(started[0].payload, Bytes{1}) << "the challenge answered before its battle";
    ExpectStart(started, caoSide);
    EXPECT_EQ(Pairs(q->Ask(5, 3, ByteWriter().U32(sun), 5, 3)), "5,3");
    EXPECT_EQ(q->Ask(5, 3, ByteWriter().U32(sun), 5, 3).back().payload, Bytes{6}) << "a battle is under way";

    // A round is answered with the rival's side's commands: its fighters' slots, each acting on its
    // own choice.
    const std::vector<Frame> round = q->Ask(5, 22, Bytes{0}, 5, 22);
    ByteWriter commands;
    for (size_t i = 0, at = 2; i < caoSide[1]; ++i, at += 1 + kFighter)
        commands.U8(caoSide[at]).U16(0).U8(0).U8(0);
    if (caoSide[1] % 2 == 1)
        commands.U8(0).U16(0).U8(0).U8(0);
    ByteWriter told;
    for (const Frame& f : Of(round, 5, 24))
        told.Raw(Bytes(f.payload.begin() + 1, f.payload.end()));
    std::string pairs;
    for (size_t i = 0; i < caoSide[1]; i += 2)
        pairs += "5,24 ";
    EXPECT_EQ(Pairs(round), pairs + "5,20 5,22");
    EXPECT_EQ(told.Data(), commands.Data());
    for (const Frame& f : Of(round, 5, 24))
        EXPECT_EQ(f.payload.at(0), 2) << "the rival's side";
    const std::vector<Frame> ended = q->Ask(5, 2, ByteWriter().U8(0).U16(40), 5, 2);
    ASSERT_EQ(Pairs(ended), "5,2");
    EXPECT_EQ(ended[0].payload, (Bytes{1, static_cast<uint8_t>(Wins(cao) ? 1 : 0)}));
    EXPECT_TRUE(Wins(cao)) << "a new player's 910 over Cao's 469";

    // Cao grown past the player: the same battle is lost.
    With([&](Request& r) {
        r.AsPlayer(cao, [&] {
            auto lord = Tools::Game::Role(r, 0);
            ASSERT_TRUE(lord);
            lord->level = 70;
            Tools::Game::SetRole(r, 0, *lord, false);
        });
    });
    ASSERT_FALSE(Wins(cao));
    ASSERT_EQ(Of(q->Ask(5, 3, ByteWriter().U32(cao), 5, 30), 5, 30).size(), 1u);
    EXPECT_EQ(q->Ask(5, 2, ByteWriter().U8(0).U16(40), 5, 2).back().payload, (Bytes{1, 0}));

    // A retreat loses whatever the powers.
    ASSERT_EQ(Of(q->Ask(5, 3, ByteWriter().U32(sun), 5, 30), 5, 30).size(), 1u);
    EXPECT_EQ(Pairs(q->Ask(5, 6, {}, 5, 2)), "5,6 5,2");
    EXPECT_EQ(Pairs(q->Ask(5, 2, ByteWriter().U8(0).U16(40), 5, 2)), "") << "no battle under way: not this feature's";

    // The same battle asked from the rival's figure on the map (its actor, the player's id).
    const std::vector<Frame> onMap = q->Ask(5, 10, ByteWriter().U32(sun), 5, 30);
    ASSERT_FALSE(onMap.empty());
    EXPECT_EQ(onMap[0].sub, 10);
    EXPECT_EQ(onMap[0].payload, Bytes{1});
    ExpectStart(onMap, Side(sun, "Sun"));
    EXPECT_EQ(Pairs(q->Ask(5, 6, {}, 5, 2)), "5,6 5,2");

    uint32_t self = 0;
    With([&](Request& r) { self = static_cast<uint32_t>(r.Player()); });
    struct Case
    {
        const char* what;
        Bytes payload;
    };
    const Case refused[] = {{"the player itself", ByteWriter().U32(self)}, {"no such player", ByteWriter().U32(987654)},
                            {"cut short", Bytes{1, 0}}, {"too long", ByteWriter().U32(cao).U8(0)}};
    for (const Case& c : refused)
    {
        for (uint8_t sub : {3, 10})
        {
            const std::vector<Frame> answer = q->Ask(5, sub, c.payload, 5, sub);
            EXPECT_EQ(Pairs(answer), "5," + std::to_string(sub)) << c.what;
            EXPECT_EQ(answer.back().payload, Bytes{10}) << c.what;
        }
    }
}

// Window 130's challenge fights the rival of the chosen slot (Han, the nearest); its end moves the
// player's points there (keyed value 65) by the standing's change and adds the battle to the log
// after the standing's own, both kept through a restart. A logged battle is replayed with both sides
// as they stand; one the log has not is answered 2.
TEST_F(GameBattle, AnArenasBattleMovesItsPointsJoinsItsLogAndIsReplayed)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    ASSERT_EQ(Of(q->Ask(15, 21, Bytes{0}, 15, 21), 15, 21).size(), 1u);
    const uint32_t han = Named("Han");
    ASSERT_NE(han, 0u);
    const Bytes hanSide = Side(han, "Han");
    const std::vector<Frame> started = q->Ask(15, 22, Bytes{0}, 5, 30);
    ASSERT_EQ(Of(started, 15, 22).size(), 1u);
    EXPECT_EQ(Of(started, 15, 22)[0].payload, Bytes{1});
    EXPECT_EQ(Pairs(started).rfind("4,106 15,22 ", 0), 0u) << "the attempt and the answer before the battle: " << Pairs(started);
    ExpectStart(started, hanSide);
    const bool won = Wins(han);
    const uint16_t points = won ? 320 + 15 : 320 - 8;
    const std::vector<Frame> ended = q->Ask(5, 5, Bytes{0}, 5, 2);
    EXPECT_EQ(Pairs(ended), "5,5 4,114 5,2");
    EXPECT_EQ(Of(ended, 4, 114).at(0).payload, ByteWriter().U8(1).U8(65).U16(points).Data());
    EXPECT_EQ(ended.back().payload, (Bytes{1, static_cast<uint8_t>(won ? 1 : 0)}));

    const auto logged = [&](FrameClient& c) {
        const std::vector<Frame> log = Of(c.Ask(5, 51, {}), 5, 51);
        return log.empty() ? Bytes{} : log[0].payload;
    };
    const int32_t change = won ? 15 : -8;
    const Bytes battle = ByteWriter().U32(9003).U8(won ? 1 : 2).U32(10001).I32(change).Raw(Fixed("Qiao", 16))
                             .U32(han).I32(-change).Raw(Fixed("Han", 16));
    const Bytes log = logged(*q);
    ASSERT_EQ(log.size(), 1 + 3 * 85u);
    EXPECT_EQ(log[0], 3) << "the battle fought, then the standing's two";
    EXPECT_EQ(Bytes(log.begin() + 1, log.begin() + 1 + 85), battle);

    q.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(logged(*again), log) << "the log kept through a restart";
    const std::vector<Frame> value = Of(again->Ask(4, 114, ByteWriter().U8(1).U8(65), 4, 114), 4, 114);
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(value[0].payload, ByteWriter().U8(1).U8(65).U16(points).Data()) << "the points kept";

    // The replay: both sides from the state, the player's first.
    ByteWriter own;
    With([&](Request& r) {
        const auto fighters = Tools::Game::FormationFighters(r, r.Player());
        own.U8(static_cast<uint8_t>(fighters.size()));
        for (const auto& [slot, record] : fighters)
            own.U8(slot).Raw(record);
    });
    ASSERT_GT(own.Data().size(), 1u) << "the new player's lord is placed";
    const Bytes replay = ByteWriter().U8(1).U8(7).U8(0).U8(0).U8(0).Raw(own).Raw(Fixed("Qiao", 16))
                             .Raw(Bytes(hanSide.begin() + 1, hanSide.end()));
    const std::vector<Frame> replayed = Of(again->Ask(5, 52, ByteWriter().U32(9003), 5, 52), 5, 52);
    ASSERT_EQ(replayed.size(), 1u);
    EXPECT_EQ(replayed[0].payload, replay);
    const std::vector<Frame> first = Of(again->Ask(5, 52, ByteWriter().U32(9001), 5, 52), 5, 52);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].payload.at(0), 1) << "the standing's own battle with Sun";
    EXPECT_EQ(Bytes(first[0].payload.end() - 32, first[0].payload.end()), Fixed("Sun", 16));
    // A replay left early ends as its battle did, and moves no points.
    EXPECT_EQ(Pairs(again->Ask(5, 6, {}, 5, 2)), "5,6 5,2");
    ASSERT_EQ(Of(again->Ask(5, 52, ByteWriter().U32(9002), 5, 52), 5, 52).size(), 1u);
    const std::vector<Frame> left = again->Ask(5, 6, {}, 5, 2);
    EXPECT_EQ(Pairs(left), "5,6 5,2");
    EXPECT_EQ(left.back().payload, (Bytes{1, 0})) << "the battle lost to Liu";
    EXPECT_EQ(Of(again->Ask(5, 52, ByteWriter().U32(1234), 5, 52), 5, 52).at(0).payload, Bytes{2});
    EXPECT_EQ(Of(again->Ask(5, 52, Bytes{1, 2}, 5, 52), 5, 52).at(0).payload, Bytes{2});
}

// Window 60's chapter stages (rows 12 and 13, chapter 1): an entry starts a battle of kind 13 against
// the rules' wave; its end clears the stage (its flag), a retreat does not; the chapter is done once
// both are cleared, kept through a restart, and a done chapter with a stage wiped is swept: the stage
// cleared again and the chapter's number answered. Each refusal changes nothing.
TEST_F(GameBattle, AChapterStageIsFoughtClearedAndItsDoneChapterSwept)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const auto flag = [&](int id) {
        bool on = false;
        With([&](Request& r) { on = Tools::Game::HasFlag(r, id); });
        return on;
    };
    const auto answer = [&](uint8_t sub, const Bytes& payload) {
        const std::vector<Frame> told = Of(q->Ask(5, sub, payload, 5, sub), 5, sub);
        return told.empty() ? Bytes{} : told[0].payload;
    };
    const std::vector<Frame> entered = q->Ask(5, 11, ByteWriter().U32(12), 5, 30);
    EXPECT_EQ(Pairs(entered), "5,11 5,100 5,1 5,36 5,31 5,30");
    ASSERT_EQ(entered.size(), 6u);
    EXPECT_EQ(entered[0].payload, Bytes{1});
    EXPECT_EQ(entered[2].payload, (Bytes{1, 0, 13, 7, 1, 0, 0, 0, 0})) << "a chapter battle";
    EXPECT_EQ(entered[4].payload, (Bytes{0, 1, 1, 0, 0})) << "the rules' wave, set-up 1";
    EXPECT_EQ(answer(11, ByteWriter().U32(13)), Bytes{7}) << "a battle under way";
    EXPECT_EQ(answer(3, ByteWriter().U32(Named("Sun"))), Bytes{6}) << "a battle under way";
    EXPECT_EQ(Pairs(q->Ask(5, 22, Bytes{0}, 5, 22)), "5,24 5,24 5,20 5,22");
    const std::vector<Frame> won = q->Ask(5, 2, ByteWriter().U8(0).U16(30), 5, 2);
    EXPECT_FALSE(Of(won, 4, 103).empty()) << "the cleared flag told: " << Pairs(won);
    ASSERT_EQ(won.back().sub, 2);
    EXPECT_EQ(won.back().payload, (Bytes{1, 1}));
    EXPECT_TRUE(flag(4141));
    EXPECT_EQ(answer(11, ByteWriter().U32(12)), Bytes{5}) << "cleared already";
    EXPECT_EQ(answer(12, ByteWriter().U32(12)), Bytes{7}) << "the chapter is not done";

    ASSERT_EQ(Pairs(q->Ask(5, 11, ByteWriter().U32(13), 5, 30)), "5,11 5,100 5,1 5,36 5,31 5,30");
    EXPECT_EQ(Pairs(q->Ask(5, 6, {}, 5, 2)), "5,6 5,2");
    EXPECT_FALSE(flag(4142)) << "a retreat clears nothing";
    ASSERT_EQ(Pairs(q->Ask(5, 11, ByteWriter().U32(13), 5, 30)), "5,11 5,100 5,1 5,36 5,31 5,30");
    const std::vector<Frame> skipped = q->Ask(5, 5, Bytes{0}, 5, 2);
    EXPECT_FALSE(Of(skipped, 4, 103).empty()) << Pairs(skipped);
    EXPECT_EQ(Pairs(skipped).substr(Pairs(skipped).size() - 7), "5,5 5,2");
    EXPECT_TRUE(flag(4142));

    // The chapter done is the state's: a restart keeps it, and a wiped stage is swept.
    q.reset();
    Restart();
    q = Connect();
    LoginAgain(*q);
    With([&](Request& r) { Tools::Game::SetFlag(r, 4141, false, false); });
    EXPECT_EQ(answer(12, ByteWriter().U32(13)), ByteWriter().U8(1).U16(1).Data());
    EXPECT_TRUE(flag(4141));
    EXPECT_EQ(answer(12, ByteWriter().U32(12)), Bytes{5}) << "nothing left to sweep";

    struct Case
    {
        const char* what;
        uint8_t sub;
        Bytes payload;
        uint8_t refusal;
    };
    const Case refused[] = {{"no such row", 11, ByteWriter().U32(999), 2},     {"a row of another kind", 11, ByteWriter().U32(10), 2},
                            {"cut short", 11, Bytes{12, 0}, 2},                {"too long", 11, ByteWriter().U32(12).U8(0), 2},
                            {"a sweep of no row", 12, ByteWriter().U32(999), 2}, {"a sweep cut short", 12, Bytes{}, 2}};
    for (const Case& c : refused)
        EXPECT_EQ(answer(c.sub, c.payload), Bytes{c.refusal}) << c.what;
    With([&](Request& r) {
        Tools::Game::SetFlag(r, 4142, false, false);
        auto lord = Tools::Game::Role(r, 0);
        ASSERT_TRUE(lord);
        lord->level = 5;
        Tools::Game::SetRole(r, 0, *lord, false);
    });
    EXPECT_EQ(answer(11, ByteWriter().U32(13)), Bytes{3}) << "the lord below the stage's level";
    EXPECT_FALSE(flag(4142));
}

// A battle against a scene unit of the map (5,4): the dawn hunt's scout, on the map while the hunt
// runs, is fought as the bandits' wave (battle kind 2); its win brings the scout's rewards. A unit the
// map does not show, one without a battle, and a second battle while one is under way are refused 10.
TEST_F(GameBattle, AScoutOnTheMapIsFoughtAndItsWinBringsItsRewards)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const auto answer = [&](const Bytes& payload) { return Of(q->Ask(5, 4, payload, 5, 4), 5, 4).at(0).payload; };
    EXPECT_EQ(answer(ByteWriter().U16(501)), Bytes{10}) << "the hunt does not run: no scout on the map";
    EXPECT_EQ(answer(ByteWriter().U16(505)), Bytes{10}) << "the guard names no battle";
    EXPECT_EQ(answer(Bytes{1}), Bytes{10}) << "cut short";
    ASSERT_EQ(Of(q->Ask(19, 1, ByteWriter().U32(2).Data(), 19, 1), 19, 1).at(0).payload.at(0), 1) << "the dawn hunt entered";
    int64_t before = 0;
    With([&](Request& r) { before = Tools::Game::CountItem(r, 1101); });
    const std::vector<Frame> started = q->Ask(5, 4, ByteWriter().U16(501), 5, 30);
    EXPECT_EQ(Pairs(started), "5,4 5,100 5,1 5,36 5,31 5,30");
    ASSERT_EQ(started.size(), 6u);
    EXPECT_EQ(started[0].payload, Bytes{0});
    EXPECT_EQ(started[2].payload, (Bytes{1, 0, 2, 7, 1, 0, 0, 0, 0})) << "a scene battle";
    EXPECT_EQ(started[4].payload, (Bytes{0, 1, 1, 0, 0}));
    EXPECT_EQ(answer(ByteWriter().U16(501)), Bytes{10}) << "a battle under way";
    const std::vector<Frame> won = q->Ask(5, 2, ByteWriter().U8(0).U16(20), 5, 2);
    ASSERT_FALSE(won.empty());
    EXPECT_EQ(won.back().payload, (Bytes{1, 1}));
    EXPECT_FALSE(Of(won, 3, 100).empty()) << "the rewards listed: " << Pairs(won);
    int64_t after = 0;
    With([&](Request& r) { after = Tools::Game::CountItem(r, 1101); });
    EXPECT_EQ(after, before + 1);
}

// A walk's encounter (2,22) meets the map's wave, a battle of kind 2; refused 1 (the walk stops)
// while a battle is under way or for bytes that are not one.
TEST_F(GameBattle, AWalksEncounterMeetsTheMapsWave)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    EXPECT_EQ(Of(q->Ask(2, 22, Bytes{0}, 2, 22), 2, 22).at(0).payload, Bytes{1}) << "a payload the request has not";
    const std::vector<Frame> met = q->Ask(2, 22, {}, 5, 30);
    EXPECT_EQ(Pairs(met), "2,22 5,100 5,1 5,36 5,31 5,30");
    ASSERT_EQ(met.size(), 6u);
    EXPECT_EQ(met[0].payload, Bytes{0});
    EXPECT_EQ(met[2].payload, (Bytes{1, 0, 2, 7, 1, 0, 0, 0, 0}));
    EXPECT_EQ(met[4].payload, (Bytes{0, 1, 1, 0, 0}));
    EXPECT_EQ(Of(q->Ask(2, 22, {}, 2, 22), 2, 22).at(0).payload, Bytes{1}) << "a battle under way";
    EXPECT_EQ(Pairs(q->Ask(5, 6, {}, 5, 2)), "5,6 5,2");
    EXPECT_EQ(Of(q->Ask(2, 22, {}, 2, 22), 2, 22).at(0).payload, Bytes{0}) << "the retreat ended it";
}

// The sample's content in a folder of the test's own with a file read before the others, which holds
// set-ups over the sample's (their rows read first), and rules over the sample's naming it.
std::string RulesWithSetups(const TestFolder& folder, const std::string& setups)
{
    const std::filesystem::path sample = std::filesystem::path(GAME_MODE_RULES).parent_path() / "Content";
    std::filesystem::copy(sample, folder / "Content", std::filesystem::copy_options::recursive);
    std::ofstream(folder / "Content/0-setups.json") << R"({"tables": {"BattleSetupRow": [)" << setups << "]}}";
    std::ofstream(folder / "setups.json") << "{\"base\": \"" << GAME_MODE_RULES << "\", \"content\": \"Content\"}";
    return folder / "setups.json";
}

// The sample's three bandits (set-up 1's places), each with the set-up's overrides given (the client
// lays them over the units it builds).
std::string Bandits(int id, const std::string& overrides)
{
    std::string row = "{\"id\": " + std::to_string(id) + ", \"slots\": [";
    const char* units[] = {R"("marker": 960, "unitId": 40)", R"("marker": 961, "unitId": 41)", R"("marker": 962, "unitId": 42)"};
    for (int i = 0; i < 3; ++i)
        row += std::string(i ? ", " : "") + "{" + units[i] + (overrides.empty() ? "" : ", " + overrides) + "}";
    return row + "]}";
}

// The verdict against a wave is the fight's: both sides' units, with the battle stats the client
// builds them with, strike in the order of their speed with the battle's damage formula until one
// side is down. A new player's formation (the lord: attack 305, defence 145, health 1145, speed 31)
// against the sample's bandits (attack 25-36, no defence, health 900-1296, speed 16-36), and the
// bandits changed by the set-up's overrides.
TEST_F(GameBattle, TheVerdictAgainstAWaveIsTheExchangeOfStrikesItsUnitsStatsMake)
{
    rules = RulesWithSetups(folder, Bandits(101, "") + ", " + Bandits(102, R"("override3": 20000)") + ", " +
                                        Bandits(103, R"("override1": 4000, "override3": 200000)") + ", " +
                                        R"({"id": 104, "slots": [{"marker": 960, "unitId": 40, "override1": 4000, "override3": 1}]}, )" +
                                        R"({"id": 105, "slots": [{"marker": 960, "unitId": 40, "override1": 4000, "override3": 1, "override5": 40}]}, )" +
                                        Bandits(107, R"("override3": 1000000)") + ", " +
                                        R"({"id": 106, "slots": [{}, {"marker": 960, "unitId": 4999}]})");
    Restart();
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    struct Case
    {
        int64_t setup;
        bool won;
        const char* what;
    };
    const Case cases[] = {
        {1, true, "the sample's bandits: a strike of theirs takes 1 of the lord's 1145"},
        {101, true, "the same bandits as a set-up of the test's"},
        {102, true, "bandits of 20,000 health each, who still strike for 1: the lord outlasts them"},
        {107, false, "bandits of a million health each, striking for 1: they outlast the lord"},
        {103, false, "bandits that strike for thousands, with 200,000 health each"},
        {104, true, "one bandit of health 1 that strikes for thousands, slower than the lord (speed 25): the lord strikes first"},
        {105, false, "the same bandit faster than the lord (speed 40): it strikes first"},
        {106, true, "a set-up whose places the client leaves empty: no enemy"},
        {999, true, "a set-up the content lacks: no enemy"},
    };
    for (const Case& c : cases)
        With([&](Request& r) { EXPECT_EQ(Tools::Game::PlayerBeatsWave(r, c.setup), c.won) << c.what; });
}

// The stage is told won when the client's fight is the player's: the sample's bandits fall to a new
// player's formation and the stage's rewards are given. A number for the wave's power in the rules
// (as the server once decided, by a power raised there over the player's while the client's fight
// still killed every bandit) changes nothing.
TEST_F(GameBattle, AStageWonInTheFightIsToldWonWhateverTheRulesSayOfTheWavesPower)
{
    struct Case
    {
        const char* what;
        const char* rules; // over the sample's; null: the sample's
        const char* player;
    };
    const Case cases[] = {{"the sample's rules", nullptr, "Qiao"},
                          {"a wave's power raised in the rules", R"({"battle": {"wavePower": {"1": 1000000}}})", "Lian"}};
    for (const Case& c : cases)
    {
        if (c.rules)
        {
            std::string text = c.rules;
            text.insert(1, "\"base\": \"" + std::string(GAME_MODE_RULES) + "\", ");
            std::ofstream(folder / "raised.json") << text;
            rules = folder / "raised.json";
        }
        Restart();
        auto q = Connect();
        NewPlayer(*q, c.player);
        const int64_t coins = AmountOf(1, Tools::Game::Kind::kCoins);
        ASSERT_EQ(Of(q->Ask(5, 1, ByteWriter().U32(101011), 5, 30), 5, 30).size(), 1u) << c.what;
        EXPECT_EQ(Pairs(q->Ask(5, 22, Bytes{0}, 5, 22)), "5,24 5,24 5,20 5,22") << c.what;
        const std::vector<Frame> ended = q->Ask(5, 2, ByteWriter().U8(0).U16(30), 5, 2);
        ASSERT_FALSE(ended.empty()) << c.what;
        EXPECT_EQ(ended.back().payload, (Bytes{1, 1})) << c.what << ": told won";
        EXPECT_EQ(AmountOf(1, Tools::Game::Kind::kCoins), coins + 300) << c.what << ": the stage's reward";
    }
}

// A battle against a wave that wins the fight (the bandits with the set-up's overrides of attack and
// health, set-up 1 as every stage, chapter stage and encounter of the sample fights it) fights back
// each turn and is told lost at its end, whichever feature started it: a stage's (fought out and
// skipped), a chapter stage's and an encounter's. A lost battle gives nothing: no reward, no star, no
// attempt of the day, no clear, no battle won counted.
TEST_F(GameBattle, ABattleAgainstAStrongerWaveIsToldLostAndGivesNothing)
{
    rules = RulesWithSetups(folder, Bandits(1, R"("override1": 4000, "override3": 200000)"));
    Restart();
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    With([&](Request& r) { EXPECT_FALSE(Tools::Game::PlayerBeatsWave(r, 1)); });
    const auto stage = Tools::Game::FindStage(game->Content(), 101011);
    ASSERT_TRUE(stage);
    // What a win would change: the purses, the bag, the stage's stars and attempts, the chapter
    // stage's clear, the battles won.
    const auto held = [&] {
        std::vector<int64_t> v;
        With([&](Request& r) {
            for (int kind : {Tools::Game::Kind::kCoins, Tools::Game::Kind::kGold})
                v.push_back(Tools::Game::Amount(r, kind));
            for (uint16_t item : {1101, 1102, 1103})
                v.push_back(Tools::Game::CountItem(r, item));
            for (int flag : {3, 4, 4141})
                v.push_back(Tools::Game::HasFlag(r, flag) ? 1 : 0);
            v.push_back(Tools::Game::AttemptsUsed(r, *stage));
            v.push_back(Tools::Game::Tallied(r, Tools::Game::Tallies::kBattlesWon));
        });
        return v;
    };
    struct Case
    {
        const char* what;
        uint8_t main, sub;
        Bytes payload;
        uint8_t endSub;
    };
    const Case cases[] = {{"a stage fought out", 5, 1, ByteWriter().U32(101011), 2},
                          {"a stage skipped", 5, 1, ByteWriter().U32(101011), 5},
                          {"a chapter stage", 5, 11, ByteWriter().U32(12), 2},
                          {"an encounter", 2, 22, {}, 2}};
    for (const Case& c : cases)
    {
        const std::vector<Frame> started = q->Ask(c.main, c.sub, c.payload, 5, 30);
        ASSERT_EQ(Of(started, 5, 30).size(), 1u) << c.what << ": " << Pairs(started);
        const std::vector<int64_t> before = held();
        const std::vector<Frame> turn = q->Ask(5, 22, Bytes{0}, 5, 22);
        EXPECT_EQ(Pairs(turn), "5,24 5,24 5,20 5,22") << c.what << ": the wave's commands each turn";
        const std::vector<Frame> ended = c.endSub == 2 ? q->Ask(5, 2, ByteWriter().U8(0).U16(30), 5, 2) : q->Ask(5, 5, Bytes{0}, 5, 2);
        EXPECT_EQ(Pairs(ended), c.endSub == 2 ? "5,2" : "5,5 5,2") << c.what << ": nothing told but the end";
        ASSERT_FALSE(ended.empty()) << c.what;
        EXPECT_EQ(ended.back().payload, (Bytes{1, 0})) << c.what << ": told lost";
        EXPECT_EQ(held(), before) << c.what << ": a lost battle gives nothing";
        EXPECT_EQ(Pairs(q->Ask(5, 22, Bytes{0}, 5, 22)), "") << c.what << ": the battle is over";
    }
}

// Window 27's skill transfer: Zhang Fei's (role 2) skill in a slot passes on to Guan Yu's (role 1) at
// the window's rate, rolled as the state rolls; the skill passed on is kept through a restart, and a
// second transfer of it is refused as known. Each refusal changes nothing. (The sample's content has
// no boost items, so a boost named is always one not owned.)
TEST_F(GameBattle, ASkillTransferPassesTheMaterialsSkillOnAtTheWindowsRate)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    const auto transfer = [](uint8_t role, uint8_t material, uint8_t slot, uint16_t boost = 0, uint16_t second = 0) {
        return ByteWriter().U8(role).U8(material).U8(slot).U16(boost).U16(second).Data();
    };
    const auto answer = [&](const Bytes& payload) {
        const std::vector<Frame> told = Of(q->Ask(4, 21, payload, 4, 21), 4, 21);
        return told.empty() ? uint8_t{0} : told.at(0).payload.at(0);
    };
    const auto skill = [&](int role, uint8_t slot) {
        std::pair<uint16_t, uint16_t> pair{};
        With([&](Request& r) { pair = Tools::Game::Role(r, role)->skills[slot]; });
        return pair;
    };
    struct Case
    {
        const char* what;
        Bytes payload;
        uint8_t refusal;
    };
    const Case refused[] = {
        {"the lord as material", transfer(1, 0, 2), 6}, {"the role itself", transfer(1, 1, 2), 6},
        {"slot 1", transfer(1, 2, 1), 6},               {"slot 5", transfer(1, 2, 5), 6},
        {"no role 9", transfer(1, 9, 2), 6},            {"cut short", Bytes{1, 2, 2, 0, 0, 0}, 6},
        {"a boost not owned", transfer(1, 2, 2, 6551), 8}, {"not a boost", transfer(1, 2, 2, 0, 6551), 8},
    };
    for (const Case& c : refused)
        EXPECT_EQ(answer(c.payload), c.refusal) << c.what;
    With([&](Request& r) { Tools::Game::SetNumber(r, "formation.current", 1); });
    EXPECT_EQ(answer(transfer(1, 2, 2)), 3) << "Zhang Fei stands in the current formation";
    With([&](Request& r) {
        Tools::Game::SetNumber(r, "formation.current", 0);
        auto zhang = Tools::Game::Role(r, 2);
        zhang->flag = 1;
        Tools::Game::SetRole(r, 2, *zhang, false);
    });
    EXPECT_EQ(answer(transfer(1, 2, 2)), 10) << "Zhang Fei is busy";
    With([&](Request& r) {
        auto zhang = Tools::Game::Role(r, 2);
        zhang->flag = 0;
        Tools::Game::SetRole(r, 2, *zhang, false);
    });
    EXPECT_EQ(skill(1, 2).first, 107) << "nothing passed on by a refusal";

    // Rolled until it passes: each roll answers 1 or 2, the pass tells the role again before it.
    const std::pair<uint16_t, uint16_t> incoming = skill(2, 2);
    bool passed = false;
    for (int i = 0; i < 20 && !passed; ++i)
    {
        const std::vector<Frame> rolled = q->Ask(4, 21, transfer(1, 2, 2), 4, 21);
        ASSERT_FALSE(rolled.empty());
        ASSERT_EQ(rolled.back().sub, 21);
        const uint8_t result = rolled.back().payload.at(0);
        ASSERT_TRUE(result == 1 || result == 2) << int(result);
        passed = result == 1;
        EXPECT_EQ(Of(rolled, 4, 2).size(), passed ? 1u : 0u) << Pairs(rolled);
    }
    ASSERT_TRUE(passed);
    EXPECT_EQ(skill(1, 2), incoming) << "Guan Yu knows Zhang Fei's skill, at its level";
    EXPECT_EQ(skill(2, 2), incoming) << "the material keeps its own";

    q.reset();
    Restart();
    q = Connect();
    LoginAgain(*q);
    EXPECT_EQ(skill(1, 2), incoming) << "kept through a restart";
    EXPECT_EQ(answer(transfer(1, 2, 2)), 5) << "known already";
}
} // namespace
} // namespace BattleTest
