// The game mode's border posts of window 36 and the group window's last two loads against clients
// speaking frames: a new player's posts as the rules start them; a stage started, collected into the
// bag once it is done, each refused with its code and nothing changed when it cannot be; a post
// opened for its price; the rivals outside the state and the state's other players on a post; all of
// it kept when the server starts again. The group's mark and ranking of a player in a group, and the
// ranking refused to a player in none.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <cstring>
#include <functional>

// A namespace of the file's own: the tests are built in batches of files.
namespace PostTest
{
using namespace GameModeTest;
using Tools::Game::Request;

constexpr size_t kPostBytes = 26;
constexpr uint16_t kHelm = 3114;
constexpr uint16_t kBlade = 3101;

class GamePosts : public GameModeFixture
{
protected:
    template<class T>
    T With(int connection, const std::function<T(Request&)>& fn)
    {
        T v{};
        game->Transact(connection, [&](Request& r) { v = fn(r); });
        return v;
    }
    int64_t Count(uint16_t item) { return With<int64_t>(1, [item](Request& r) { return Tools::Game::CountItem(r, item); }); }
    int64_t Coins() { return With<int64_t>(1, [](Request& r) { return Tools::Game::Amount(r, Tools::Game::Kind::kCoins); }); }
    double Now() { return With<double>(1, [](Request& r) { return r.Now(); }); }
    int Flag(int role) { return With<int>(1, [role](Request& r) { return int{Tools::Game::Role(r, role)->flag}; }); }
    uint32_t IdOfSample(const std::string& name)
    {
        return static_cast<uint32_t>(With<int64_t>(1, [&name](Request& r) { return Tools::Game::PlayerNamed(r, name); }));
    }

    // The five posts (15,26 kind 2) after their load, which is answered 1.
    static Bytes Posts(FrameClient& c)
    {
        const std::vector<Frame> frames = c.Ask(15, 3, Bytes{36, 0, 2}, 15, 3);
        EXPECT_EQ(Pairs(frames), "15,26 15,3");
        EXPECT_EQ(Of(frames, 15, 3).at(0).payload, (Bytes{1, 36, 0}));
        const Bytes posts = Of(frames, 15, 26).at(0).payload;
        EXPECT_EQ(posts.size(), 1 + 5 * kPostBytes);
        return posts;
    }
    static Bytes Post(const Bytes& posts, int post)
    {
        const auto at = posts.begin() + 1 + static_cast<std::ptrdiff_t>((post - 1) * kPostBytes);
        return Bytes(at, at + kPostBytes);
    }
    static double EndOf(const Bytes& post)
    {
        double d = 0;
        std::memcpy(&d, post.data() + 18, sizeof d);
        return d;
    }
    static Bytes Last(const std::vector<Frame>& frames, uint8_t main, uint8_t sub)
    {
        const std::vector<Frame> of = Of(frames, main, sub);
        return of.empty() ? Bytes{0xEE} : of.back().payload;
    }
};

TEST_F(GamePosts, ANewPlayersPostsRunAsTheRulesStartThemAndAStageStartsAndIsCollectedOnce)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    const double now = Now();
    Bytes posts = Posts(*c);
    // The first post runs its second stage with role 4 for 45 minutes; the second ran its first with
    // role 5 and is done; the third offers the third set; the last two are locked (all zeros). Both
    // roles are marked at work on their posts, as a start marks them.
    const Bytes first = Post(posts, 1);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 18),
              (Bytes{2, 2, 0, 1, 30, 1, 3, 1, 2, 45, 2, 4, 4, 3, 90, 3, 4, 0}));
    EXPECT_NEAR(EndOf(first), now + 45.0 / 1440, 1.0 / 1440);
    const Bytes second = Post(posts, 2);
    EXPECT_EQ(second[0], 1);
    EXPECT_EQ(U16At(second, 16), 5);
    EXPECT_LT(EndOf(second), now);
    EXPECT_EQ(Flag(4), 4);
    EXPECT_EQ(Flag(5), 4);
    EXPECT_EQ(Post(posts, 3), (Bytes{0, 2, 0, 1, 30, 1, 3, 1, 2, 45, 2, 4, 4, 3, 90, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Post(posts, 4), Bytes(kPostBytes, 0));
    EXPECT_EQ(Post(posts, 5), Bytes(kPostBytes, 0));

    struct Case
    {
        const char* what;
        Bytes payload;
        uint8_t code;
    };
    const Case refused[] = {
        {"a post that runs a stage", {36, 0, 1, 1, 1, 0}, 2},
        {"a locked post", {36, 0, 1, 4, 1, 0}, 2},
        {"a role on another post (its stage done, not collected)", {36, 0, 1, 3, 1, 5}, 2},
        {"a stage that is none", {36, 0, 1, 3, 4, 0}, 3},
        {"a post that is none", {36, 0, 1, 6, 1, 0}, 3},
        {"a role the player does not hold", {36, 0, 1, 3, 1, 29}, 3},
        {"cut short", {36, 0, 1, 3, 1}, 3},
        {"an action that is none", {36, 0, 9}, 3},
        {"the list with a byte too many", {36, 0, 2, 0}, 3},
    };
    for (const Case& k : refused)
    {
        SCOPED_TRACE(k.what);
        const std::vector<Frame> frames = c->Ask(15, 3, k.payload, 15, 3);
        EXPECT_EQ(Pairs(frames), "15,3");
        EXPECT_EQ(Last(frames, 15, 3), (Bytes{k.code, 36, 0}));
    }
    EXPECT_EQ(Posts(*c), posts) << "nothing changed by the refusals";

    // The lord while at work elsewhere (a timed slot's mark) is refused, nothing changed.
    const auto mark = [this](uint8_t flag) {
        game->Transact(1, [flag](Request& r) {
            auto lord = Tools::Game::Role(r, 0);
            lord->flag = flag;
            Tools::Game::SetRole(r, 0, *lord, false);
        });
    };
    mark(2);
    EXPECT_EQ(Last(c->Ask(15, 3, Bytes{36, 0, 1, 3, 1, 0}, 15, 3), 15, 3), (Bytes{2, 36, 0}));
    EXPECT_EQ(Posts(*c), posts);
    EXPECT_EQ(Flag(0), 2);
    mark(0);

    // The lord on the third post's first stage (30 minutes): told with its end, then kept.
    const std::vector<Frame> started = c->Ask(15, 3, Bytes{36, 0, 1, 3, 1, 0}, 15, 3);
    ASSERT_EQ(Pairs(started), "15,26 15,3");
    const Bytes update = started[0].payload;
    EXPECT_EQ(Bytes(update.begin(), update.begin() + 5), (Bytes{1, 3, 1, 0, 0}));
    double ends = 0;
    std::memcpy(&ends, update.data() + 5, sizeof ends);
    EXPECT_NEAR(ends, now + 30.0 / 1440, 1.0 / 1440);
    EXPECT_EQ(Last(started, 15, 3), (Bytes{1, 36, 0}));
    posts = Posts(*c);
    EXPECT_EQ(Post(posts, 3)[0], 1);
    EXPECT_EQ(EndOf(Post(posts, 3)), ends);
    EXPECT_EQ(Flag(0), 4) << "the lord is marked on the post";

    // Collected: the second post's stage (grade 3, kind 2: table 47's high half, group 3606: a blade
    // and a helm) into the bag; the post idle on the next set; a second collect and the running posts
    // refused, nothing given.
    const int64_t blades = Count(kBlade), helms = Count(kHelm);
    const std::vector<Frame> collected = c->Ask(15, 4, Bytes{36, 0, 2}, 15, 4);
    EXPECT_EQ(Last(collected, 15, 4), (Bytes{1, 36, 0}));
    // The posts told again with the answer, so that the window showing them shows the post idle.
    const std::vector<Frame> told = Of(collected, 15, 26);
    ASSERT_EQ(told.size(), 1u);
    ASSERT_EQ(told[0].payload.size(), 1 + 5 * kPostBytes);
    EXPECT_EQ(told[0].payload[0], 2);
    EXPECT_EQ(Post(told[0].payload, 2)[0], 0) << "the post collected is idle";
    EXPECT_EQ(Count(kBlade), blades + 1);
    EXPECT_EQ(Count(kHelm), helms + 1);
    EXPECT_EQ(Flag(0), 4) << "the lord's post is not the one collected";
    EXPECT_EQ(Flag(5), 0) << "the collected post's role is free";
    for (const Bytes& again : {Bytes{36, 0, 2}, Bytes{36, 0, 1}, Bytes{36, 0, 3}, Bytes{36, 0, 4}})
        EXPECT_EQ(Last(c->Ask(15, 4, again, 15, 4), 15, 4), (Bytes{2, 36, 0})) << int(again[2]);
    EXPECT_EQ(Last(c->Ask(15, 4, Bytes{36, 0, 2, 0}, 15, 4), 15, 4), (Bytes{3, 36, 0})) << "a byte too many";
    EXPECT_EQ(Count(kBlade), blades + 1);
    posts = Posts(*c);
    EXPECT_EQ(Post(posts, 2), (Bytes{0, 2, 0, 1, 30, 1, 3, 1, 2, 45, 2, 4, 4, 3, 90, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Role 5 is free again.
    EXPECT_EQ(Last(c->Ask(15, 3, Bytes{36, 0, 1, 2, 2, 5}, 15, 3), 15, 3), (Bytes{1, 36, 0}));
    posts = Posts(*c);

    // The server started again: the posts as they were.
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Posts(*again), posts);
}

TEST_F(GamePosts, APostIsOpenedForItsPriceUntilAllFiveAreOpen)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    const int64_t coins = Coins();
    // The offer: 1000 coins (kind 3, as the window shows it), the open count beside it.
    const std::vector<Frame> offered = c->Ask(3, 30, Bytes{1, 135, 0, 0}, 3, 30);
    ASSERT_FALSE(Of(offered, 3, 30).empty());
    const Bytes offer = Of(offered, 3, 30).at(0).payload;
    EXPECT_EQ(Bytes(offer.begin(), offer.begin() + 9), (Bytes{1, 135, 0, 0, 3, 0xE8, 0x03, 0, 0}));
    EXPECT_EQ(Bytes(offer.begin() + 12, offer.begin() + 15), (Bytes{136, 3, 5}));

    const std::vector<Frame> opened = c->Ask(3, 31, Bytes{135, 0, 0}, 3, 31);
    EXPECT_EQ(Last(opened, 4, 106), (Bytes{1, 136, 4, 5}));
    EXPECT_EQ(Last(opened, 3, 31).at(0), 1);
    EXPECT_EQ(Coins(), coins - 1000);
    EXPECT_EQ(Post(Posts(*c), 4), (Bytes{0, 2, 0, 1, 30, 1, 3, 1, 2, 45, 2, 4, 4, 3, 90, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Last(c->Ask(4, 106, Bytes{1, 136}, 4, 106), 4, 106), (Bytes{1, 136, 4, 5}));

    // Short of coins: refused, nothing taken, nothing opened; the fifth opened; then none is left.
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, Tools::Game::Kind::kCoins, 999); });
    EXPECT_EQ(Last(c->Ask(3, 31, Bytes{135, 0, 0}, 3, 31), 3, 31), (Bytes{7, 1}));
    EXPECT_EQ(Coins(), 999);
    EXPECT_EQ(Post(Posts(*c), 5), Bytes(kPostBytes, 0));
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, Tools::Game::Kind::kCoins, 5000); });
    EXPECT_EQ(Last(c->Ask(3, 31, Bytes{135, 0, 0}, 3, 31), 3, 31).at(0), 1);
    EXPECT_EQ(Last(c->Ask(3, 31, Bytes{135, 0, 0}, 3, 31), 3, 31), (Bytes{12}));
    EXPECT_EQ(Coins(), 4000);
    EXPECT_NE(Post(Posts(*c), 5), Bytes(kPostBytes, 0));
}

TEST_F(GamePosts, TheRivalsAreTheRulesOutsidersAndTheOtherPlayersOfTheStateOnAPost)
{
    auto q = Connect();
    NewPlayer(*q, "Qiao");
    auto w = Connect();
    NewPlayer(*w, "Wen");
    // Both have the rules' start: each is the other's rival on its first post (its second stage,
    // grade 3, name row 2) until it ends, after Sun and Ma.
    const std::vector<Frame> frames = q->Ask(15, 3, Bytes{36, 0, 3}, 15, 3);
    ASSERT_EQ(Pairs(frames), "15,26 15,3");
    const Bytes rivals = frames[0].payload;
    ASSERT_EQ(rivals.size(), 3u + 3 * 15);
    EXPECT_EQ(rivals[0], 3);
    EXPECT_EQ(U16At(rivals, 1), 3);
    EXPECT_EQ(U32At(rivals, 3), IdOfSample("Sun"));
    EXPECT_EQ(Bytes(rivals.begin() + 7, rivals.begin() + 10), (Bytes{2, 2, 2}));
    EXPECT_EQ(U32At(rivals, 18), IdOfSample("Ma"));
    EXPECT_EQ(Bytes(rivals.begin() + 22, rivals.begin() + 25), (Bytes{3, 4, 3}));
    const uint32_t wen = static_cast<uint32_t>(With<int64_t>(1, [](Request& r) { return Tools::Game::PlayerNamed(r, "Wen"); }));
    EXPECT_EQ(U32At(rivals, 33), wen);
    EXPECT_EQ(Bytes(rivals.begin() + 37, rivals.begin() + 40), (Bytes{1, 3, 2}));
    // Wen's own post is not among Wen's rivals, Qiao's is.
    const Bytes theirs = w->Ask(15, 3, Bytes{36, 0, 3}, 15, 3).at(0).payload;
    ASSERT_EQ(theirs.size(), 3u + 3 * 15);
    EXPECT_NE(U32At(theirs, 33), wen);
}

TEST_F(GamePosts, TheGroupsMarkAndRankingAnswerAMemberAndTheRankingIsRefusedOutsideAGroup)
{
    auto c = Connect();
    NewPlayer(*c, "Qiao");
    EXPECT_EQ(Last(c->Ask(10, 30, {}, 10, 30), 10, 30), Bytes{2}) << "in no group";
    c->Ask(10, 2, ByteWriter().Str("Tigers").U8(1), 10, 2);
    EXPECT_EQ(Last(c->Ask(15, 28, {}, 15, 28), 15, 28), Bytes{0}) << "no claim waiting";
    Bytes ranking(1 + 30 * 7, 0);
    EXPECT_EQ(Last(c->Ask(10, 30, {}, 10, 30), 10, 30), ranking) << "no lines: 30 empty entries";
    // A load with a payload is not one of these.
    for (const uint8_t sub : {30, 28})
    {
        c->Send(sub == 30 ? 10 : 15, sub, Bytes{1});
        EXPECT_TRUE(c->Until(0, 0, 300).empty()) << int(sub);
    }
}
} // namespace PostTest
