// What a player does on the map and around it, against clients speaking frames: a unit gathered once
// for its reward, a travel paid for and entered at its destination, the social account bound by the
// digest of its token, the chat's voice slots and clips; each kept across a restart of the server.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <bit>
#include <fstream>
#include <iterator>

// The file's own helpers, apart from those of the other test files built in the same batch.
namespace GameMapActionTest
{
namespace
{
using namespace GameModeTest;
using Tools::Game::Request;

constexpr uint16_t kCache = 507;   // the sample map's supply cache, reward group 4401
constexpr uint16_t kGuard = 505;   // a unit of the map that gives nothing to gather
constexpr uint16_t kCopper = 1101; // two of it in the cache's reward, with 200 coins

uint8_t Result(const std::vector<Frame>& frames, uint8_t main, uint8_t sub)
{
    const std::vector<Frame> of = Of(frames, main, sub);
    return of.empty() || of.back().payload.empty() ? 0xEE : of.back().payload[0];
}

Bytes Move(float x, float z) { return ByteWriter().U32(std::bit_cast<uint32_t>(x)).U32(std::bit_cast<uint32_t>(z)).Data(); }

bool TellsUnit(const std::vector<Frame>& frames, uint16_t unit)
{
    for (const Frame& f : Of(frames, 2, 7))
        for (size_t at = 1; at + 19 <= f.payload.size(); at += 19)
            if (U16At(f.payload, at + 4) == unit)
                return true;
    return false;
}

Bytes Token(const std::string& token)
{
    ByteWriter w;
    Tools::Game::WriteText(w, token);
    return w.Data();
}

class GameMapAction : public GameModeFixture
{
};

TEST_F(GameMapAction, AUnitIsGatheredOnceForItsRewardAndLeavesTheMapForGood)
{
    auto c = Connect();
    const std::vector<Frame> entry = NewPlayer(*c);
    EXPECT_TRUE(TellsUnit(entry, kCache)) << "the map entry tells the cache";
    const int64_t coins = AmountOf(1, 3), copper = CountOf(1, kCopper);
    c->Ask(2, 6, Move(38, 27));
    const std::vector<Frame> gathered = c->Ask(18, 29, ByteWriter().U16(kCache).Data());
    EXPECT_EQ(Pairs(gathered), "3,2 4,101 3,100 2,8 18,29") << "the reward told, the unit gone, the answer last";
    EXPECT_EQ(Result(gathered, 18, 29), 1);
    EXPECT_EQ(Of(gathered, 2, 8).back().payload, ByteWriter().U16(kCache).U8(2).Data());
    EXPECT_EQ(AmountOf(1, 3), coins + 200);
    EXPECT_EQ(CountOf(1, kCopper), copper + 2);

    // The refusals, each its code the game words; nothing changes.
    EXPECT_EQ(Result(c->Ask(18, 29, ByteWriter().U16(kCache).Data()), 18, 29), 2) << "gathered already";
    EXPECT_EQ(Result(c->Ask(18, 29, ByteWriter().U16(kGuard).Data()), 18, 29), 3) << "nothing to gather";
    EXPECT_EQ(Result(c->Ask(18, 29, ByteWriter().U16(999).Data()), 18, 29), 3) << "no such unit";
    EXPECT_EQ(Result(c->Ask(18, 29, ByteWriter().U16(kCache).U8(0).Data()), 18, 29), 3) << "a byte too many";
    auto far = Connect();
    NewPlayer(*far, "Wen");
    far->Ask(2, 6, Move(10, 10));
    EXPECT_EQ(Result(far->Ask(18, 29, ByteWriter().U16(kCache).Data()), 18, 29), 4) << "too far from the cache";
    EXPECT_EQ(AmountOf(1, 3), coins + 200);

    // Kept across a restart: the cache is not told again and cannot be gathered again.
    c.reset();
    far.reset();
    Restart();
    auto again = Connect();
    EXPECT_FALSE(TellsUnit(LoginAgain(*again), kCache));
    EXPECT_EQ(Result(again->Ask(18, 29, ByteWriter().U16(kCache).Data()), 18, 29), 2);
    EXPECT_EQ(CountOf(1, kCopper), copper + 2);
}

TEST_F(GameMapAction, ATravelIsPaidForAndEntersTheMapAtItsDestination)
{
    auto c = Connect();
    NewPlayer(*c);
    const int64_t coins = AmountOf(1, 3);
    // Destination 2: the guard of Hulao Pass at (34, 16), the walk going on to unit 505.
    const std::vector<Frame> went = c->Ask(2, 27, ByteWriter().U16(2).Data(), 2, 1);
    EXPECT_EQ(Result(went, 2, 27), 1);
    EXPECT_EQ(AmountOf(1, 3), coins - 100) << "the rules' price";
    ASSERT_EQ(Of(went, 2, 1).size(), 1u);
    const Bytes map = Of(went, 2, 1)[0].payload;
    EXPECT_EQ(U16At(map, 0), 101);
    EXPECT_EQ(std::bit_cast<float>(U32At(map, 2)), 34.0f);
    EXPECT_EQ(std::bit_cast<float>(U32At(map, 6)), 16.0f);
    EXPECT_EQ(map[15], 1) << "the target's type";
    EXPECT_EQ(U16At(map, 16), kGuard) << "the target";
    const std::vector<Frame> entered = c->Ask(2, 2, {}, 6, 2, 100);
    ASSERT_FALSE(Of(entered, 2, 3).empty());
    const Bytes actor = Of(entered, 2, 3)[0].payload;
    EXPECT_EQ(std::bit_cast<float>(U32At(actor, 2 + 4 + 32 + 1)), 34.0f) << "the own actor stands at the destination";

    // The refusals: no such destination, the price not paid.
    EXPECT_EQ(Result(c->Ask(2, 27, ByteWriter().U16(999).Data()), 2, 27), 2);
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, 3, 40); });
    const std::vector<Frame> poor = c->Ask(2, 27, ByteWriter().U16(1).Data());
    EXPECT_EQ(Pairs(poor), "2,27");
    EXPECT_EQ(Result(poor, 2, 27), 6);
    EXPECT_EQ(AmountOf(1, 3), 40);

    // The price stays paid; a login after the restart starts at the map's spot.
    c.reset();
    Restart();
    auto again = Connect();
    const std::vector<Frame> login = LoginAgain(*again);
    EXPECT_EQ(AmountOf(1, 3), 40);
    ASSERT_FALSE(Of(login, 2, 3).empty());
    EXPECT_EQ(std::bit_cast<float>(U32At(Of(login, 2, 3)[0].payload, 2 + 4 + 32 + 1)), 36.0f);
}

TEST_F(GameMapAction, TheSocialAccountIsBoundByTheDigestOfItsTokenToOneAccount)
{
    auto a = Connect();
    NewPlayer(*a, "Qiao");
    auto b = Connect();
    NewPlayer(*b, "Wen");
    const std::string token = "EAAstandintoken0123456789";
    EXPECT_EQ(Pairs(a->Ask(1, 73, Token(token))), "1,73");
    EXPECT_EQ(Result(a->Ask(1, 73, Token(token)), 1, 73), 0) << "bound";
    EXPECT_EQ(Result(a->Ask(1, 73, Token(token)), 1, 73), 0) << "the same token again";
    EXPECT_EQ(Result(b->Ask(1, 73, Token(token)), 1, 73), 2) << "bound to another account";
    EXPECT_EQ(Result(a->Ask(1, 73, Token("EAAanothertoken")), 1, 73), 2) << "the account is bound to another";
    for (const std::string& bad : {std::string(), std::string("two words"), std::string(513, 'x')})
        EXPECT_EQ(Result(b->Ask(1, 73, Token(bad)), 1, 73), 1) << "not a token: " << bad.size() << " bytes";
    EXPECT_EQ(Result(b->Ask(1, 73, ByteWriter().U16(9).Data()), 1, 73), 1) << "a text cut short";
    for (const std::string& line : game->TakeLog())
        EXPECT_EQ(line.find(token), std::string::npos) << line;

    // Kept across a restart, and never as the token was.
    a.reset();
    b.reset();
    Restart();
    std::ifstream file(folder / "state.db", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(token), std::string::npos) << "the token is not in the state file";
    int64_t binds = 0;
    game->Transact(1, [&](Request& r) {
        Tools::Game::Query q = r.State().Prepare("SELECT count(*), length(digest) FROM social_binds");
        ASSERT_TRUE(q.Step());
        binds = q.Int(0);
        EXPECT_EQ(q.Int(1), 32);
    });
    EXPECT_EQ(binds, 1);
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Result(again->Ask(1, 73, Token(token)), 1, 73), 0);
    EXPECT_EQ(Result(again->Ask(1, 73, Token("EAAanothertoken")), 1, 73), 2);

    // A social login with the bound token enters the account it is bound to: Qiao, not an account of
    // the social user's own.
    auto social = Connect();
    social->Ask(1, 71, ByteWriter().I32(100).U8(5).U8(1).Str("social-user-7").Str(token).U8(1), 2, 1);
    const std::vector<Frame> entry = social->Ask(2, 2, {}, 6, 2, 100);
    ASSERT_FALSE(Of(entry, 2, 3).empty());
    EXPECT_EQ(U32At(Of(entry, 2, 3)[0].payload, 2), IdOf("Qiao"));
}

TEST_F(GameMapAction, AVoiceClipIsKeptWithinASlotTheStateGrants)
{
    auto c = Connect();
    NewPlayer(*c);
    const Bytes clip = {0x78, 0xDA, 1, 2, 3, 4, 5};
    EXPECT_EQ(c->Ask(8, 2, ByteWriter().U8(2).Raw(clip).Data()).back().payload, (Bytes{255, 3})) << "no slot yet";
    EXPECT_EQ(c->Ask(8, 2, Bytes{1}).back().payload, (Bytes{1, 1})) << "a slot granted";
    EXPECT_EQ(c->Ask(8, 2, Bytes{2}).back().payload, (Bytes{255, 3})) << "an empty clip";
    const std::vector<Frame> kept = c->Ask(8, 2, ByteWriter().U8(2).Raw(clip).Data());
    ASSERT_EQ(Of(kept, 8, 2).size(), 1u);
    const Bytes answer = Of(kept, 8, 2)[0].payload;
    Tools::Game::PayloadReader in(answer);
    EXPECT_EQ(in.U8(), 2);
    const std::string key = in.Text();
    EXPECT_EQ(key.size(), 16u);
    EXPECT_EQ(key.substr(0, 8), "00010001") << "the player's folder";
    EXPECT_EQ(c->Ask(8, 2, ByteWriter().U8(2).Raw(clip).Data()).back().payload, (Bytes{255, 3})) << "the slot is spent";
    EXPECT_EQ(c->Ask(8, 2, Bytes{7}).back().payload, (Bytes{255, 3})) << "no such code";
    // The day's clips sent: no slot until the next day.
    game->Transact(1, [](Request& r) { Tools::Game::Tally(r, "voice.clips", 19); });
    EXPECT_EQ(c->Ask(8, 2, Bytes{1}).back().payload, (Bytes{1, 0}));

    c.reset();
    Restart();
    game->Transact(1, [&](Request& r) {
        Tools::Game::Query q = r.State().Prepare("SELECT player, clip FROM voice_clips");
        ASSERT_TRUE(q.Step());
        EXPECT_EQ(q.Int(0), 10001);
        EXPECT_EQ(q.Blob(1), clip);
        EXPECT_FALSE(q.Step());
    });
}
} // namespace
} // namespace GameMapActionTest

namespace GameMapActionTest
{
namespace
{
using namespace GameModeTest;

class GameRunRefill : public GameModeFixture
{
};

// Priced action 95: the run's steps (value 73) refilled for 50 gold, five times a day (counter 22).
TEST_F(GameRunRefill, TheRunIsRefilledForItsPriceUpToTheDaysPurchases)
{
    auto c = Connect();
    NewPlayer(*c);
    const std::vector<Frame> offer = c->Ask(3, 30, ByteWriter().U8(1).U8(95).U16(0).Data());
    ASSERT_FALSE(Of(offer, 3, 30).empty());
    EXPECT_NE(Pairs(offer).find("3,30"), std::string::npos);
    const int64_t gold = AmountOf(1, 1);
    const std::vector<Frame> used = c->Ask(3, 31, ByteWriter().U8(95).U16(0).Data());
    ASSERT_FALSE(Of(used, 4, 114).empty()) << Pairs(used);
    EXPECT_EQ(Of(used, 4, 114).back().payload, ByteWriter().U8(1).U8(73).U16(180).Data()) << "120 and 60 more";
    EXPECT_EQ(AmountOf(1, 1), gold - 50);
    for (int i = 0; i < 4; ++i)
        c->Ask(3, 31, ByteWriter().U8(95).U16(0).Data());
    const std::vector<Frame> sixth = c->Ask(3, 31, ByteWriter().U8(95).U16(0).Data());
    EXPECT_TRUE(Of(sixth, 4, 114).empty()) << "the day's five are bought";
    EXPECT_EQ(AmountOf(1, 1), gold - 250);
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_TRUE(Of(again->Ask(3, 31, ByteWriter().U8(95).U16(0).Data()), 4, 114).empty()) << "kept across the restart";
}
} // namespace
} // namespace GameMapActionTest

namespace GameMapActionTest
{
namespace
{
using namespace GameModeTest;

class GameCountedUses : public GameModeFixture
{
};

// The group activity's three uses (118-120) and window 118's actions (150, 151): priced by the rules and
// counted a day on their keyed counters (201-205), the last use of the day refused 12.
TEST_F(GameCountedUses, EachUseIsPaidAndCountedUpToItsDaysLimit)
{
    auto c = Connect();
    NewPlayer(*c);
    const struct
    {
        uint8_t action;
        int uses;
        int64_t price;
    } cases[] = {{118, 3, 50}, {119, 3, 100}, {120, 3, 200}, {150, 5, 100}, {151, 5, 100}};
    for (const auto& k : cases)
    {
        const int64_t gold = AmountOf(1, 1);
        EXPECT_FALSE(Of(c->Ask(3, 30, ByteWriter().U8(1).U8(k.action).U16(0).Data()), 3, 30).empty()) << int(k.action);
        for (int i = 0; i < k.uses; ++i)
            EXPECT_EQ(c->Ask(3, 31, ByteWriter().U8(k.action).U16(0).Data()).back().payload.at(0), 1) << int(k.action) << " use " << i;
        EXPECT_EQ(c->Ask(3, 31, ByteWriter().U8(k.action).U16(0).Data()).back().payload, Bytes{12}) << int(k.action);
        EXPECT_EQ(AmountOf(1, 1), gold - k.uses * k.price) << int(k.action);
    }
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(again->Ask(3, 31, ByteWriter().U8(150).U16(0).Data()).back().payload, Bytes{12}) << "kept across the restart";
}
} // namespace
} // namespace GameMapActionTest
