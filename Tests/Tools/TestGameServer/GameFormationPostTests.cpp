// The game mode's partner posts (window 13's post page), its 32-bit keyed values (4,119) and window
// 7's claim of a timed effect (4,117), against a client speaking frames: a post opened, a general put
// on it (the formation's power rising by its shares), its level raised, its row drawn again for gold
// and for the seal, all of it told (4,66) and kept through the server started again; each request
// that is not one refused with its code and nothing changed. The 32-bit values are 0 until written,
// then kept; a claim ends a claimable effect and is kept, one of an effect without a claim or not
// running refused.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <functional>
#include <string>

// A namespace of the file's own: the tests are built in batches of files.
namespace FormationPostTest
{
using namespace GameModeTest;
using Tools::Game::Request;
namespace Kind = Tools::Game::Kind;

constexpr uint16_t kSeal = 6931;

// (4,66): six times u8 row, u8 level, u8 role.
struct Posts
{
    Bytes bytes;
    uint8_t Row(int post) const { return bytes.at(size_t(post) * 3); }
    uint8_t Level(int post) const { return bytes.at(size_t(post) * 3 + 1); }
    uint8_t RoleOf(int post) const { return bytes.at(size_t(post) * 3 + 2); }
};

// The last (4,66) of the frames; none: empty.
Posts LastPosts(const std::vector<Frame>& frames)
{
    const std::vector<Frame> told = Of(frames, 4, 66);
    return told.empty() ? Posts{} : Posts{told.back().payload};
}

Bytes Use(uint8_t action, uint16_t param, const Bytes& extra = {})
{
    ByteWriter w;
    w.U8(action).U16(param);
    for (uint8_t b : extra)
        w.U8(b);
    return w;
}

class GameFormationPosts : public GameModeFixture
{
protected:
    int64_t Power()
    {
        int64_t power = 0;
        game->Transact(1, [&](Request& r) { power = Tools::Game::PlayerPower(r); });
        return power;
    }
    uint8_t FlagOf(int role)
    {
        uint8_t flag = 0;
        game->Transact(1, [&](Request& r) { flag = Tools::Game::Role(r, role).value_or(Tools::Game::RoleRecord{}).flag; });
        return flag;
    }
    // The answer of a priced action's use: its first byte (1 done, else the refusal's code).
    uint8_t UseCode(FrameClient& c, const Bytes& use, std::vector<Frame>* frames = nullptr)
    {
        const std::vector<Frame> got = c.Ask(3, 31, use);
        if (frames)
            *frames = got;
        const std::vector<Frame> answer = Of(got, 3, 31);
        return answer.empty() || answer[0].payload.empty() ? 0 : answer[0].payload[0];
    }
    // A post opened and a general put on it, as the window does them.
    void OpenAndAssign(FrameClient& c, uint8_t post, uint8_t role)
    {
        ASSERT_EQ(UseCode(c, Use(13, 0, {post})), 1);
        ASSERT_EQ(Of(c.Ask(4, 65, Bytes{post, role}), 4, 65).at(0).payload, Bytes{1});
    }
};

TEST_F(GameFormationPosts, APostIsOpenedGivenAGeneralRaisedAndDrawnAgainAndKeptThroughARestart)
{
    auto c = Connect();
    c->Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
    ByteWriter named;
    Tools::Game::WriteText(named, "Qiao");
    const Posts entry = LastPosts(c->Ask(1, 72, named.U8(1).U8(1), 2, 1));
    EXPECT_EQ(entry.bytes, (Bytes{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}))
        << "a new player's posts are closed (no row, no level, no general), told at the login";
    c->Ask(2, 2, {}, 6, 2, 100);

    // The open: its gold paid, a row of the post table drawn, no level, no general.
    const int64_t gold = AmountOf(1, Kind::kGold);
    std::vector<Frame> opened;
    ASSERT_EQ(UseCode(*c, Use(13, 0, {0}), &opened), 1);
    EXPECT_EQ(AmountOf(1, Kind::kGold), gold - 100);
    Posts posts = LastPosts(opened);
    ASSERT_EQ(posts.bytes.size(), 18u);
    EXPECT_GE(posts.Row(0), 1);
    EXPECT_LE(posts.Row(0), 4);
    EXPECT_EQ(posts.Level(0), 0);
    EXPECT_EQ(posts.RoleOf(0), 255);

    // Wei Yan on the post: marked as holding it, the lord's formation stronger by his shares.
    const int64_t before = Power();
    const std::vector<Frame> assigned = c->Ask(4, 65, Bytes{0, 3});
    EXPECT_EQ(Of(assigned, 4, 65).at(0).payload, Bytes{1});
    EXPECT_FALSE(Of(assigned, 4, 2).empty()) << "the general's record told";
    EXPECT_EQ(LastPosts(assigned).RoleOf(0), 3);
    EXPECT_EQ(FlagOf(3), 7);
    EXPECT_GT(Power(), before) << "the post's shares count for the current formation";

    // Zhang Fei takes his place: Wei Yan is freed.
    EXPECT_EQ(Of(c->Ask(4, 65, Bytes{0, 2}), 4, 65).at(0).payload, Bytes{1});
    EXPECT_EQ(FlagOf(3), 0);
    EXPECT_EQ(FlagOf(2), 7);

    // The level raised from 0: the cost told, the action's coins and the materials (the generals'
    // experience) paid.
    EXPECT_EQ(Of(c->Ask(4, 68, Bytes{0}), 4, 68).at(0).payload, ByteWriter().U32(3).Data());
    const int64_t coins = AmountOf(1, Kind::kCoins);
    const int64_t materials = AmountOf(1, Kind::kGeneralsExp);
    std::vector<Frame> raised;
    ASSERT_EQ(UseCode(*c, Use(143, 0), &raised), 1);
    EXPECT_EQ(LastPosts(raised).Level(0), 1);
    EXPECT_EQ(AmountOf(1, Kind::kCoins), coins - 1000);
    EXPECT_EQ(AmountOf(1, Kind::kGeneralsExp), materials - 3);
    EXPECT_EQ(Of(c->Ask(4, 68, Bytes{0}), 4, 68).at(0).payload, ByteWriter().U32(6).Data()) << "the next level's cost";

    // Drawn again for gold, then for the seal: another row each time, the level and the general kept.
    const uint8_t first = LastPosts(raised).Row(0);
    std::vector<Frame> redrawn;
    ASSERT_EQ(UseCode(*c, Use(121, 0, {0}), &redrawn), 1);
    posts = LastPosts(redrawn);
    EXPECT_NE(posts.Row(0), first);
    EXPECT_EQ(posts.Level(0), 1);
    EXPECT_EQ(posts.RoleOf(0), 2);
    game->Transact(1, [](Request& r) { ASSERT_TRUE(Tools::Game::PutItem(r, kSeal, 1)); });
    const std::vector<Frame> sealed = c->Ask(4, 67, Bytes{0});
    EXPECT_EQ(Of(sealed, 4, 67).at(0).payload, Bytes{1});
    EXPECT_NE(LastPosts(sealed).Row(0), posts.Row(0));
    EXPECT_EQ(CountOf(1, kSeal), 0);
    posts = LastPosts(sealed);
    const int64_t power = Power();

    c.reset();
    Restart();
    auto again = Connect();
    const std::vector<Frame> login =
        again->Ask(1, 71, ByteWriter().I32(100).U8(5).U8(0).Str("demo00007#guest").Str(IssuedPassword("demo00007#guest")).U8(1), 2, 1);
    EXPECT_NE(Pairs(login).find("4,12 4,66 4,35 1,71"), std::string::npos) << "told with the formations, before the login's answer";
    EXPECT_EQ(LastPosts(login).bytes, posts.bytes) << "the login tells the posts as they were";
    again->Ask(2, 2, {}, 6, 2, 100);
    EXPECT_EQ(Power(), power);
    EXPECT_EQ(FlagOf(2), 7);
}

TEST_F(GameFormationPosts, WhatIsNotOneIsRefusedWithItsCodeAndChangesNothing)
{
    auto c = Connect();
    NewPlayer(*c);
    OpenAndAssign(*c, 0, 3);
    ASSERT_EQ(UseCode(*c, Use(13, 0, {3})), 1);
    struct Case
    {
        const char* what;
        uint8_t main, sub;
        Bytes payload;
        Bytes answer;
    };
    const Case cases[] = {
        {"a general on a closed post", 4, 65, {1, 2}, {2}},
        {"a general on no post", 4, 65, {6, 2}, {2}},
        {"the lord on a post", 4, 65, {0, 0}, {3}},
        {"a general the player does not have", 4, 65, {0, 9}, {3}},
        {"a general on another post", 4, 65, {3, 3}, {3}},
        {"a general at work in a timed slot", 4, 65, {3, 1}, {3}},
        {"a general at work on a border post", 4, 65, {3, 4}, {3}},
        {"a byte too many", 4, 65, {0, 2, 0}, {2}},
        {"a redraw without the seal", 4, 67, {0}, {3}},
        {"a redraw of a closed post", 4, 67, {1}, {2}},
        {"the cost of a closed post", 4, 68, {1}, {0, 0, 0, 0}},
        {"the cost of no post", 4, 68, {}, {0, 0, 0, 0}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        const std::vector<Frame> got = c->Ask(k.main, k.sub, k.payload);
        ASSERT_EQ(Of(got, k.main, k.sub).size(), 1u);
        EXPECT_EQ(Of(got, k.main, k.sub)[0].payload, k.answer);
        EXPECT_TRUE(Of(got, 4, 66).empty());
    }

    // Priced: a post not reached yet (the lord's level 20 is not above post 1's), one open already, a
    // level raise of the wrong level, a level raise the materials cannot pay (its coins kept).
    EXPECT_EQ(UseCode(*c, Use(13, 0, {1})), 12);
    EXPECT_EQ(UseCode(*c, Use(13, 0, {0})), 11);
    EXPECT_EQ(UseCode(*c, Use(13, 0, {6})), 10);
    EXPECT_EQ(UseCode(*c, Use(121, 0, {1})), 12);
    EXPECT_EQ(UseCode(*c, Use(144, 0)), 12);
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, Kind::kGeneralsExp, 2); });
    const int64_t coins = AmountOf(1, Kind::kCoins);
    EXPECT_EQ(UseCode(*c, Use(143, 0)), 7);
    EXPECT_EQ(AmountOf(1, Kind::kCoins), coins);
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, Kind::kGold, 40); });
    EXPECT_EQ(UseCode(*c, Use(121, 0, {0})), 7);

    // A general of the current formation stays there: the second formation holds Guan Yu and Zhang Fei.
    ASSERT_EQ(Of(c->Ask(4, 13, Bytes{1}), 4, 13).at(0).payload, Bytes{1});
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, Kind::kGold, 1000); });
    ASSERT_EQ(UseCode(*c, Use(13, 0, {4})), 1);
    EXPECT_EQ(Of(c->Ask(4, 65, Bytes{4, 2}), 4, 65).at(0).payload, Bytes{3});
    EXPECT_EQ(FlagOf(2), 0);
}

TEST_F(GameFormationPosts, The32BitValuesAreNoneUntilWrittenThenKept)
{
    auto c = Connect();
    NewPlayer(*c);
    EXPECT_EQ(Of(c->Ask(4, 119, Bytes{2, 3, 50}), 4, 119).at(0).payload, ByteWriter().U8(2).U8(3).U32(0).U8(50).U32(0).Data());
    for (const Bytes& bad : {Bytes{}, Bytes{0}, Bytes{1, 51}, Bytes{1, 0}, Bytes{2, 3}, Bytes{1, 3, 4}})
        EXPECT_EQ(Of(c->Ask(4, 119, bad), 4, 119).at(0).payload, Bytes{0}) << "the empty answer";
    game->Transact(1, [](Request& r) { Tools::Game::SetKeyedValue32(r, 3, 4000000000u); });
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Of(again->Ask(4, 119, Bytes{1, 3}), 4, 119).at(0).payload, ByteWriter().U8(1).U8(3).U32(4000000000u).Data());
}

TEST_F(GameFormationPosts, AClaimEndsAClaimableEffectAndIsKept)
{
    auto c = Connect();
    const std::vector<Frame> entry = Of(NewPlayer(*c), 4, 116);
    ASSERT_EQ(entry.size(), 1u);
    // Effects 501 (place 0) and 502 (place 1); only 502's row has a claim.
    ASSERT_EQ(entry[0].payload.at(0), 2);
    ASSERT_EQ(U16At(entry[0].payload, 13), 502);
    EXPECT_EQ(Of(c->Ask(4, 117, ByteWriter().U8(0).U16(501)), 4, 117).at(0).payload, Bytes{2}) << "no claim";
    EXPECT_EQ(Of(c->Ask(4, 117, ByteWriter().U8(0).U16(502)), 4, 117).at(0).payload, Bytes{3}) << "not at that place";
    EXPECT_EQ(Of(c->Ask(4, 117, ByteWriter().U8(1).U16(502).U8(0)), 4, 117).at(0).payload, Bytes{3}) << "a byte too many";
    const std::vector<Frame> claimed = c->Ask(4, 117, ByteWriter().U8(1).U16(502));
    EXPECT_EQ(Of(claimed, 4, 117).at(0).payload, Bytes{1});
    const std::vector<Frame> strip = Of(claimed, 4, 116);
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].payload.at(0), 2) << "501 stays, 502's place emptied";
    EXPECT_EQ(U16At(strip[0].payload, 2), 501);
    EXPECT_EQ(U16At(strip[0].payload, 13), 0);
    EXPECT_EQ(Of(c->Ask(4, 117, ByteWriter().U8(1).U16(502)), 4, 117).at(0).payload, Bytes{3}) << "claimed already";

    c.reset();
    Restart();
    auto again = Connect();
    const std::vector<Frame> kept = Of(LoginAgain(*again), 4, 116);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].payload.at(0), 1) << "only 501 at the next entry";
}
} // namespace FormationPostTest
