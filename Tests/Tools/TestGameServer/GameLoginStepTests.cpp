// The game mode's small answers against a client speaking frames: the role creation's enter (1,86);
// the first run's check (1,78 with 0) and the skip of every guide (1,78 with 2), which turns the
// guides off for good; the notification choice (1,60); the tiers' needs (3,101); window 93's messages
// (1,100), kept, refused when empty or not one; a move report (2,6) answered for the player's own
// actor, whichever player it is; a script's scene left (1,68), answered with the player's flags as the
// state keeps them, and a guide's flag or a picture notice's (4,55) kept among them. Frames that are not one are not taken.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <set>

// A namespace of the file's own: the tests are built in batches of files.
namespace LoginStepTest
{
using namespace GameModeTest;
using Tools::Game::Request;

class GameLoginSteps : public GameModeFixture
{
protected:
    bool GuidesOff()
    {
        bool off = false;
        game->Transact(1, [&](Request& r) { off = Tools::Game::HasFlag(r, 806); });
        return off;
    }
};

TEST_F(GameLoginSteps, TheEnterAndTheFirstRunAreAnsweredAndTheGuidesSkippedStayOff)
{
    auto c = Connect();
    NewPlayer(*c);
    EXPECT_EQ(Of(c->Ask(1, 86, Bytes{1}), 1, 86).at(0).payload, Bytes{});
    EXPECT_EQ(Of(c->Ask(1, 78, Bytes{0}), 1, 78).at(0).payload, Bytes{1});
    EXPECT_EQ(Of(c->Ask(1, 78, Bytes{1}), 1, 78).at(0).payload, Bytes{1}) << "the player stays with the role made";
    EXPECT_FALSE(GuidesOff());
    const std::vector<Frame> skipped = c->Ask(1, 78, Bytes{2}, 1, 78);
    EXPECT_EQ(Pairs(skipped), "4,103 1,78") << "the flag told, then the login started again";
    EXPECT_EQ(Of(skipped, 1, 78).at(0).payload, Bytes{2});
    EXPECT_TRUE(GuidesOff());
    EXPECT_EQ(Of(c->Ask(1, 60, ByteWriter().U8(2).Str("token").Data()), 1, 60).at(0).payload, Bytes{1});

    for (const auto& [pair, payload] : std::vector<std::pair<std::pair<uint8_t, uint8_t>, Bytes>>{
             {{1, 86}, {}}, {{1, 86}, {0}}, {{1, 86}, {1, 1}}, {{1, 78}, {}}, {{1, 78}, {3}}, {{1, 78}, {0, 0}},
             {{1, 60}, {2}}, {{1, 60}, {2, 5, 0}}})
    {
        SCOPED_TRACE(std::to_string(pair.first) + "," + std::to_string(pair.second) + " of " + std::to_string(payload.size()) + " bytes");
        c->Send(pair.first, pair.second, payload);
        EXPECT_TRUE(Of(c->Until(0, 0, 300), pair.first, pair.second).empty());
    }

    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_TRUE(GuidesOff()) << "kept through the server started again";
}

TEST_F(GameLoginSteps, TheTiersNeedsAreTheRulesOnes)
{
    auto c = Connect();
    NewPlayer(*c);
    const Bytes needs = Of(c->Ask(3, 101, {}), 3, 101).at(0).payload;
    ASSERT_EQ(needs.size(), 1u + 20 * 5);
    EXPECT_EQ(needs[0], 20);
    const uint32_t expected[20] = {0, 100, 300, 500, 1000, 2000, 4000, 8000, 12000, 16000,
                                   20000, 25000, 30000, 40000, 50000, 60000, 70000, 80000, 90000, 100000};
    for (size_t i = 0; i < 20; ++i)
    {
        EXPECT_EQ(needs[1 + i * 5], i + 1);
        EXPECT_EQ(U32At(needs, 2 + i * 5), expected[i]) << "tier " << i + 1;
    }
    c->Send(3, 101, Bytes{0});
    EXPECT_TRUE(Of(c->Until(0, 0, 300), 3, 101).empty()) << "a payload";
}

TEST_F(GameLoginSteps, AMessageIsKeptAndOneWithNothingWrittenOrNotOneRefused)
{
    auto c = Connect();
    NewPlayer(*c);
    struct Case
    {
        const char* what;
        Bytes payload;
        Bytes answer;
    };
    const Case cases[] = {
        {"both texts", ByteWriter().U16(2).Str("The bridge").Str("falls").Data(), ByteWriter().U16(2).U8(0).Data()},
        {"the first alone", ByteWriter().U16(3).Str("Thanks").Str("").Data(), ByteWriter().U16(3).U8(0).Data()},
        {"nothing written", ByteWriter().U16(2).Str("").Str("").Data(), ByteWriter().U16(2).U8(1).Data()},
        {"another kind", ByteWriter().U16(4).Str("a").Str("b").Data(), ByteWriter().U16(4).U8(6).Data()},
        {"no second text", ByteWriter().U16(2).Str("a").Data(), ByteWriter().U16(2).U8(6).Data()},
        {"a byte too many", ByteWriter().U16(2).Str("a").Str("b").U8(0).Data(), ByteWriter().U16(2).U8(6).Data()},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Of(c->Ask(1, 100, k.payload), 1, 100).at(0).payload, k.answer);
    }
    c.reset();
    Restart();
    std::vector<std::string> kept;
    game->Transact(1, [&](Request& r) {
        Tools::Game::Query q = r.State().Prepare("SELECT kind, text1, text2 FROM messages ORDER BY rowid");
        while (q.Step())
            kept.push_back(std::to_string(q.Int(0)) + ":" + q.Text(1) + "/" + q.Text(2));
    });
    EXPECT_EQ(kept, (std::vector<std::string>{"2:The bridge/falls", "3:Thanks/"}));
}
TEST_F(GameLoginSteps, AMoveReportIsAnsweredForThePlayersOwnActor)
{
    auto first = Connect();
    NewPlayer(*first, "Qiao");
    auto second = Connect();
    NewPlayer(*second, "Wen");
    int64_t wen = 0;
    game->Transact(1, [&](Request& r) { wen = Tools::Game::PlayerNamed(r, "Wen"); });
    ByteWriter at;
    Tools::Game::WriteF32(at, 12.5f);
    Tools::Game::WriteF32(at, -3.0f);
    ByteWriter own;
    own.U32(static_cast<uint32_t>(wen)).Raw(at.Data()).U8(0).I32(0);
    EXPECT_EQ(Of(second->Ask(2, 6, at.Data()), 2, 6).at(0).payload, own.Data()) << "the second player's own id, not the first's";
    for (const Bytes& wrong : {Bytes{}, Bytes(4, 0), Bytes(9, 0)})
    {
        second->Send(2, 6, wrong);
        EXPECT_TRUE(Of(second->Until(0, 0, 300), 2, 6).empty()) << wrong.size() << " bytes";
    }
}
// The flags of a (1,68) answer: result 0, u16 n pairs (u16 byte position, u8 byte), then no counters.
std::set<int> ToldFlags(const Bytes& payload)
{
    std::set<int> flags;
    EXPECT_GE(payload.size(), 4u);
    if (payload.size() < 4)
        return flags;
    EXPECT_EQ(payload[0], 0) << "the flags told again";
    const size_t n = payload[1] | (payload[2] << 8);
    EXPECT_EQ(payload.size(), 1 + 2 + n * 3 + 1);
    for (size_t i = 0; i < n && 3 + i * 3 + 2 < payload.size(); ++i)
    {
        const int position = payload[3 + i * 3] | (payload[4 + i * 3] << 8);
        for (int bit = 0; bit < 8; ++bit)
            if (payload[5 + i * 3] & (1 << bit))
                flags.insert(position * 8 + bit + 1);
    }
    EXPECT_EQ(payload.back(), 0) << "no counters";
    return flags;
}

TEST_F(GameLoginSteps, AScriptsSceneLeftTellsTheFlagsTheStateKeepsAndAGuidesFlagIsKeptAmongThem)
{
    auto c = Connect();
    NewPlayer(*c);
    std::set<int> kept;
    game->Transact(1, [&](Request& r) {
        for (int flag : Tools::Game::Flags(r, 1))
            kept.insert(flag);
    });
    ASSERT_TRUE(kept.count(1996)) << "the new player is past the introduction";
    EXPECT_EQ(ToldFlags(Of(c->Ask(1, 68, {}), 1, 68).at(0).payload), kept);
    EXPECT_FALSE(kept.count(751));

    const std::vector<Frame> guide = c->Ask(4, 55, ByteWriter().U16(751).Data(), 4, 55);
    EXPECT_EQ(Pairs(guide), "4,103 4,55") << "the flag told, then kept";
    EXPECT_EQ(Of(guide, 4, 55).at(0).payload, Bytes{1});
    kept.insert(751);
    EXPECT_EQ(ToldFlags(Of(c->Ask(1, 68, {}), 1, 68).at(0).payload), kept) << "the guide does not start again";
    // A picture notice kept from showing again (window 117's first, 7079) is kept so too.
    EXPECT_EQ(Of(c->Ask(4, 55, ByteWriter().U16(7079).Data(), 4, 55), 4, 55).at(0).payload, Bytes{1});
    kept.insert(7079);

    for (const auto& [pair, payload] : std::vector<std::pair<std::pair<uint8_t, uint8_t>, Bytes>>{
             {{1, 68}, {0}}, {{4, 55}, {}}, {{4, 55}, {0xEF}}, {{4, 55}, ByteWriter().U16(750).Data()},
             {{4, 55}, ByteWriter().U16(851).Data()}, {{4, 55}, ByteWriter().U16(752).U8(0).Data()},
             {{4, 55}, ByteWriter().U16(7078).Data()}, {{4, 55}, ByteWriter().U16(7082).Data()}})
    {
        SCOPED_TRACE(std::to_string(pair.first) + "," + std::to_string(pair.second) + " of " + std::to_string(payload.size()) + " bytes");
        c->Send(pair.first, pair.second, payload);
        EXPECT_TRUE(Of(c->Until(0, 0, 300), pair.first, pair.second).empty()) << "not one of the game mode's";
    }
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(ToldFlags(Of(again->Ask(1, 68, {}), 1, 68).at(0).payload), kept) << "kept through the server started again";
}
} // namespace LoginStepTest
