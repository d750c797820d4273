// The game mode's accounts: quick start's passwords (each account its own, kept only as a salted
// digest, in no log), logins with a wrong password refused, and a run of wrong ones pausing the
// account by the game's clock.

#include "Tests/Tools/TestGameServer/GameModeClient.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

namespace
{
using namespace GameModeTest;

constexpr uint8_t kIn = 1, kNoRole = 3, kRefused = 8, kNotNow = 19;

Bytes LoginPayload(const std::string& account, const std::string& password)
{
    return ByteWriter().I32(100).U8(5).U8(0).Str(account).Str(password).U8(1);
}

// A login's result: the first byte of its reply (1,71).
int LoginResult(FrameClient& c, const std::string& account, const std::string& password)
{
    const std::vector<Frame> replies = Of(c.Ask(1, 71, LoginPayload(account, password), 1, 71), 1, 71);
    return replies.empty() || replies[0].payload.empty() ? -1 : replies[0].payload[0];
}

// A quick start on its own connection: the account and the password its box shows (marked: the
// server echoes the end marker).
std::pair<std::string, std::string> QuickStart(uint16_t port, bool marked = true)
{
    FrameClient c(port, marked);
    const std::vector<Frame> issued = Of(c.Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71), 1, 80);
    if (issued.empty())
        return {};
    size_t at = 1;
    const std::string account = TextAt(issued[0].payload, at);
    return {account, TextAt(issued[0].payload, at)};
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GameAccounts : public GameModeFixture
{
protected:
    // What the game mode and the server logged so far.
    std::string Logged()
    {
        std::string all;
        for (const std::string& line : game->TakeLog())
            all += line + "\n";
        for (const std::string& line : server->Log())
            all += line + "\n";
        return all;
    }
};

TEST_F(GameAccounts, QuickStartGivesEachAccountItsOwnPasswordKeptOnlyAsASaltedDigest)
{
    const auto [first, firstPassword] = QuickStart(server->Port());
    const auto [second, secondPassword] = QuickStart(server->Port());
    ASSERT_EQ(first, "demo00007#guest");
    ASSERT_EQ(second, "demo00008#guest");
    EXPECT_NE(firstPassword, secondPassword);
    for (const std::string& password : {firstPassword, secondPassword})
    {
        // A password the login form takes (6 to 20 letters and digits).
        EXPECT_EQ(password.size(), 10u) << password;
        EXPECT_EQ(password.find_first_not_of("abcdefghjkmnpqrstuvwxyz23456789"), std::string::npos) << password;
    }

    // Each logs in with its own password only (never two wrong ones in a row, which would pause
    // the account).
    struct Case
    {
        std::string account, password;
        int result;
    };
    const Case cases[] = {
        {first, secondPassword, kRefused},
        {first, "", kRefused},
        {first, firstPassword, kNoRole},
        {first, firstPassword.substr(0, 9), kRefused},
        {first, firstPassword + "x", kRefused},
        {first, firstPassword, kNoRole},
        {second, firstPassword, kRefused},
        {second, secondPassword, kNoRole},
    };
    for (const Case& c : cases)
    {
        FrameClient client(server->Port());
        EXPECT_EQ(LoginResult(client, c.account, c.password), c.result) << c.account << " with " << c.password;
    }

    // Neither password is in the state's files (the database and its log of writes) or in a log;
    // the accounts' salts differ.
    const std::string logged = Logged();
    EXPECT_NE(logged.find("the password of " + first + " is not the account's"), std::string::npos) << logged;
    const std::string stored = FileText(folder / "state.db") + FileText(folder / "state.db-wal");
    for (const std::string& password : {firstPassword, secondPassword})
    {
        EXPECT_EQ(stored.find(password), std::string::npos) << "the state holds " << password;
        EXPECT_EQ(logged.find(password), std::string::npos) << "logged: " << password;
    }
    std::set<Bytes> salts;
    game->Transact(0, [&](Tools::Game::Request& r) {
        Tools::Game::Query q = r.State().Prepare("SELECT salt, hash FROM accounts");
        while (q.Step())
        {
            salts.insert(q.Blob(0));
            EXPECT_EQ(q.Blob(1).size(), 32u);
        }
    });
    EXPECT_EQ(salts.size(), 2u);
}

// A run of wrong passwords for one account pauses it: from the third, no login (right or wrong)
// is taken for 5 s, twice as long after each further one, at most ten minutes, by the game's clock;
// the other accounts log in meanwhile, and the right password after the pause ends the run.
TEST_F(GameAccounts, ARunOfWrongPasswordsPausesTheAccountLongerEachTime)
{
    const auto [account, password] = QuickStart(server->Port());
    const auto [other, otherPassword] = QuickStart(server->Port());
    FrameClient c(server->Port());
    EXPECT_EQ(LoginResult(c, account, "wrong1"), kRefused);
    EXPECT_EQ(LoginResult(c, account, "wrong2"), kRefused);
    EXPECT_EQ(LoginResult(c, account, password), kNoRole) << "two wrong ones pause nothing";
    // The pause after each wrong password from the third in a row: its last second turns every
    // login down without counting it, then a wrong one comes in again.
    const int pauses[] = {5, 10, 20, 40, 80, 160, 320, 600, 600};
    EXPECT_EQ(LoginResult(c, account, "wrong1"), kRefused);
    EXPECT_EQ(LoginResult(c, account, "wrong2"), kRefused);
    for (const int pause : pauses)
    {
        SCOPED_TRACE(pause);
        EXPECT_EQ(LoginResult(c, account, "wrong3"), kRefused);
        EXPECT_NE(Logged().find("takes no login for " + std::to_string(pause) + " s"), std::string::npos);
        game->AdvanceClock(pause - 1);
        EXPECT_EQ(LoginResult(c, account, password), kNotNow) << "the right password in the pause";
        EXPECT_NE(Logged().find("the account " + account + " takes no login for 1 s more"), std::string::npos);
        EXPECT_EQ(LoginResult(c, other, otherPassword), kNoRole) << "another account";
        game->AdvanceClock(1);
    }
    // The right password ends the run: the next wrong ones start from the first again.
    EXPECT_EQ(LoginResult(c, account, password), kNoRole);
    EXPECT_EQ(LoginResult(c, account, "wrong1"), kRefused);
    EXPECT_EQ(LoginResult(c, account, "wrong2"), kRefused);
    EXPECT_EQ(LoginResult(c, account, password), kNoRole);
    const std::string logged = Logged();
    EXPECT_EQ(logged.find(password), std::string::npos) << logged;
}

// The program's own output (every received frame and the game mode's log) names no password,
// given right or wrong.
TEST(GameAccountProgram, TheServersOutputHoldsNoPassword)
{
    TestFolder folder;
    const std::string command = std::string("'") + TEST_GAME_SERVER + "' --port 0 --seconds 4 --game '" + GAME_MODE_RULES +
                                "' --state '" + (folder / "state.db") + "' 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string output;
    uint16_t port = 0;
    char line[4096];
    while (port == 0 && std::fgets(line, sizeof(line), out))
    {
        output += line;
        if (const char* at = std::strstr(line, "listening on 127.0.0.1:"))
            port = static_cast<uint16_t>(std::atoi(at + std::strlen("listening on 127.0.0.1:")));
    }
    ASSERT_NE(port, 0) << output;
    // The program's server echoes no end marker.
    const auto [account, password] = QuickStart(port, false);
    {
        FrameClient c(port, false);
        EXPECT_EQ(LoginResult(c, account, "typed2wrong"), kRefused);
        EXPECT_EQ(LoginResult(c, account, password), kNoRole);
    }
    while (std::fgets(line, sizeof(line), out))
        output += line;
    EXPECT_EQ(::pclose(out), 0) << output;
    EXPECT_NE(output.find("(1,80)"), std::string::npos) << "the frames are logged: " << output;
    EXPECT_NE(output.find("the password of " + account + " is not the account's"), std::string::npos) << output;
    EXPECT_FALSE(password.empty());
    EXPECT_EQ(output.find(password), std::string::npos) << output;
    EXPECT_EQ(output.find("typed2wrong"), std::string::npos) << output;
}
} // namespace
