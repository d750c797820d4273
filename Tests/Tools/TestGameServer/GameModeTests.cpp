// The test game server's game mode against a client speaking frames: the state file and its mark,
// the account (quick start, role creation, a second login), the purses and the bag, energy, the
// campaign and its battles, bad requests refused with nothing changed, the state surviving the
// server started again, and the chain of the over scenario, the features and the fallback.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <openssl/sha.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace
{
using namespace GameModeTest;
using Tools::Scenario;
using Tools::TestGameServer;
using Tools::Game::GameMode;
using Tools::Game::Request;

Bytes LoginPayload(const std::string& account, const std::string& password)
{
    return ByteWriter().I32(100).U8(5).U8(0).Str(account).Str(password).U8(1);
}

Bytes CreatePayload(const std::string& name, uint8_t gender, uint8_t choice)
{
    ByteWriter w;
    Tools::Game::WriteText(w, name);
    return w.U8(gender).U8(choice);
}

Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GameModeServer : public ::testing::Test
{
protected:
    void TearDown() override { Stop(); }

    // A game mode on the sample's rules and content, its state in the test's folder, on a server of
    // port 0; with the scenarios' texts, the over and fallback scenarios.
    void Start(const char* fallbackText = nullptr, const char* overText = nullptr)
    {
        if (fallbackText)
        {
            std::string error;
            ASSERT_TRUE(Scenario::Parse(fallbackText, fallback, error)) << error;
            hasFallback = true;
        }
        if (overText)
        {
            std::string error;
            ASSERT_TRUE(Scenario::Parse(overText, over, error)) << error;
            hasOver = true;
        }
        Restart();
    }

    // The server and the game mode stopped and started again on the same state file.
    void Restart()
    {
        Stop();
        game = std::make_unique<GameMode>();
        std::string error;
        ASSERT_TRUE(game->Open(GAME_MODE_RULES, folder / "state.db", error)) << error;
        server = std::make_unique<TestGameServer>();
        EchoEnds(*server);
        game->Install(*server, hasOver ? &over : nullptr, hasFallback ? &fallback : nullptr, {});
        ASSERT_TRUE(server->Start(0));
    }

    void Stop()
    {
        if (server)
            server->Stop();
        server.reset();
        game.reset();
    }

    std::unique_ptr<FrameClient> Connect()
    {
        auto c = std::make_unique<FrameClient>(server->Port());
        EXPECT_TRUE(c->Connected());
        return c;
    }

    // Quick start, then a role of the name: the frames of the creation up to the map entry (2,1).
    std::vector<Frame> NewPlayer(FrameClient& c, const std::string& name, uint8_t gender = 0, uint8_t choice = 0)
    {
        c.Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
        return c.Ask(1, 72, CreatePayload(name, gender, choice), 2, 1);
    }

    // The map entry's report and what it tells.
    std::vector<Frame> EnterMap(FrameClient& c) { return c.Ask(2, 2, {}, 6, 2); }

    // The player's purse of the kind, read in a transaction of the connection's session.
    int64_t AmountOf(int connection, int kind)
    {
        int64_t amount = -1;
        game->Transact(connection, [&](Request& r) { amount = Tools::Game::Amount(r, kind); });
        return amount;
    }

    // Every row of every table of the state, for comparing states.
    std::string Dump()
    {
        std::string out;
        sqlite3* db = nullptr;
        sqlite3_open_v2((folder / "state.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        std::vector<std::string> tables;
        sqlite3_exec(
            db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
            [](void* to, int, char** values, char**) {
                static_cast<std::vector<std::string>*>(to)->push_back(values[0]);
                return 0;
            },
            &tables, nullptr);
        for (const std::string& table : tables)
        {
            out += "[" + table + "]\n";
            sqlite3_exec(
                db, ("SELECT * FROM " + table + " ORDER BY 1, 2").c_str(),
                [](void* to, int n, char** values, char**) {
                    for (int i = 0; i < n; ++i)
                        *static_cast<std::string*>(to) += std::string(values[i] ? values[i] : "null") + "|";
                    *static_cast<std::string*>(to) += "\n";
                    return 0;
                },
                &out, nullptr);
        }
        sqlite3_close(db);
        return out;
    }

    TestFolder folder;
    Scenario over;
    Scenario fallback;
    bool hasOver = false;
    bool hasFallback = false;
    std::unique_ptr<GameMode> game;
    std::unique_ptr<TestGameServer> server;
};

// ---- The state file ----

// What the test game server program says and does on a state file: its exit code and what it wrote
// to its error output (it serves a second at most when it starts).
struct ProgramRun
{
    int status = -1;
    std::string errors;
};

ProgramRun RunServerOn(const std::string& state, const std::string& errorsFile)
{
    const std::string command = std::string("'") + TEST_GAME_SERVER + "' --port 0 --seconds 1 --game '" + GAME_MODE_RULES +
                                "' --state '" + state + "' >/dev/null 2>'" + errorsFile + "'";
    ProgramRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes errors = FileBytes(errorsFile);
    run.errors.assign(errors.begin(), errors.end());
    std::filesystem::remove(errorsFile);
    return run;
}

std::string Digest(const Bytes& bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    std::string hex;
    for (unsigned char b : digest)
        hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    return hex;
}

// The names in a folder, for seeing that nothing was made, moved or taken away beside a file.
std::string Listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names)
        out += name + " ";
    return out;
}

// Every kind of state file the server may be given, each in a folder of its own: the refused ones
// are named in words that say what is wrong with them, neither the program nor the game mode takes
// them, and their bytes and their folder are as they were; the good ones are taken.
TEST(GameModeState, StateFilesAreTakenOrRefusedInWordsThatSayWhyAndLeftAsTheyWere)
{
    TestFolder folder;
    // A state of the server's with an account in it, closed as the server closes it, and a copy of
    // the same taken while it was open (a server killed: its log of writes beside it).
    const std::string good = folder / "made.db";
    {
        GameMode made;
        std::string error;
        ASSERT_TRUE(made.Open(GAME_MODE_RULES, good, error)) << error;
        TestGameServer server;
        EchoEnds(server);
        made.Install(server, nullptr, nullptr, {});
        ASSERT_TRUE(server.Start(0));
        FrameClient c(server.Port());
        c.Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
        server.Stop();
        std::filesystem::create_directories(folder / "killed");
        std::filesystem::copy_file(good, folder / "killed/state.db");
        ASSERT_TRUE(std::filesystem::exists(good + "-wal"));
        std::filesystem::copy_file(good + "-wal", folder / "killed/state.db-wal");
    }
    const Bytes goodBytes = FileBytes(good);
    ASSERT_GT(goodBytes.size(), 40u * 4096) << "pages enough to damage some in the middle";
    // 8 KB of a good file's pages overwritten, near its start and in its middle.
    auto damaged = [&](size_t at) {
        Bytes b = goodBytes;
        for (size_t i = 0; i < 8192; ++i)
            b[at + i] = static_cast<uint8_t>(0xA5 ^ (i * 7));
        return b;
    };
    Bytes otherProgram;
    {
        sqlite3* db = nullptr;
        sqlite3_open((folder / "other.db").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES (1)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        otherProgram = FileBytes(folder / "other.db");
    }
    // The server's own file of a later version.
    Bytes later;
    {
        GameMode made;
        std::string error;
        ASSERT_TRUE(made.Open(GAME_MODE_RULES, folder / "later.db", error)) << error;
        made.State().SetSetting("version", "9");
        made.Close();
        later = FileBytes(folder / "later.db");
    }
    const std::string text = "not a database at all, but long enough to be read as one";
    Bytes junk(4096 * 3);
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<uint8_t>(i * 131 + 17);

    struct Case
    {
        const char* name;
        Bytes bytes;            // the file's (none: no file)
        bool exists;
        mode_t fileMode;        // 0: as made
        mode_t folderMode;      // 0: as made
        const char* words;      // what the refusal says after the file's name (null: the file is taken)
    };
    const Case cases[] = {
        {"damaged-near-start", damaged(8192), true, 0, 0, "is damaged ("},
        {"damaged-middle", damaged(goodBytes.size() * 3 / 4 / 4096 * 4096), true, 0, 0, "is damaged (SQLite's integrity check: "},
        {"read-only", goodBytes, true, 0444, 0, "cannot be written (the file is read-only); the server keeps its state there, so it does not start on it"},
        {"read-only-folder", goodBytes, true, 0, 0555, "cannot be written (its folder "},
        {"other-program", otherProgram, true, 0, 0, "is not a state file of the test game server's game mode (another program's SQLite database)"},
        {"later-version", later, true, 0, 0, "is a state file of version 9 of the game mode; this server reads version 1"},
        {"junk", junk, true, 0, 0, "is not a state file of the test game server's game mode (file is not a database)"},
        {"text", Bytes(text.begin(), text.end()), true, 0, 0, "is not a state file of the test game server's game mode (file is not a database)"},
        {"empty", {}, true, 0, 0, nullptr},
        {"missing", {}, false, 0, 0, nullptr},
        {"good", goodBytes, true, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string dir = folder / c.name;
        const std::string path = dir + "/state.db";
        std::filesystem::create_directories(dir);
        if (c.exists)
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        if (c.fileMode)
            std::filesystem::permissions(path, static_cast<std::filesystem::perms>(c.fileMode));
        if (c.folderMode)
            std::filesystem::permissions(dir, static_cast<std::filesystem::perms>(c.folderMode));
        const std::string listed = Listing(dir);
        const std::string before = c.exists ? Digest(FileBytes(path)) : "";
        GameMode game;
        std::string error;
        const bool opened = game.Open(GAME_MODE_RULES, path, error);
        game.Close();
        const ProgramRun run = c.words ? RunServerOn(path, folder / "errors.txt") : ProgramRun{};
        if (c.folderMode)
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        if (!c.words)
        {
            EXPECT_TRUE(opened) << error;
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(error.rfind(path + " " + c.words, 0), 0u) << error;
        EXPECT_TRUE(error.ends_with("; it is left as it is")) << error;
        EXPECT_EQ(run.status, 1) << "the server does not start";
        EXPECT_EQ(run.errors, "test-game-server: " + error + "\n");
        EXPECT_EQ(Digest(FileBytes(path)), before) << "the file's bytes";
        EXPECT_EQ(Listing(dir), listed) << "the folder's files";
    }

    // The good ones keep what they held; the killed server's state has its account, whose next
    // number was written only to the log of writes.
    for (const std::string& kept : {folder / "good/state.db", folder / "killed/state.db"})
    {
        GameMode game;
        std::string error;
        ASSERT_TRUE(game.Open(GAME_MODE_RULES, kept, error)) << kept << ": " << error;
        EXPECT_EQ(game.State().Setting("next_quick_start"), "8") << kept;
        EXPECT_EQ(game.State().Setting("format"), Tools::Game::GameState::kFormat);
    }
    for (const char* file : {"empty/state.db", "missing/state.db"})
    {
        GameMode game;
        std::string error;
        ASSERT_TRUE(game.Open(GAME_MODE_RULES, folder / file, error)) << error;
        EXPECT_EQ(game.State().Setting("format"), Tools::Game::GameState::kFormat) << file << " made anew";
    }
}

TEST(GameModeState, RulesThatCannotBeReadAreRefusedWithTheFile)
{
    TestFolder folder;
    std::ofstream(folder / "rules.json") << "{\"content\": \"nowhere\"}";
    std::ofstream(folder / "broken.json") << "{\"content\": ";
    GameMode game;
    std::string error;
    EXPECT_FALSE(game.Open(folder / "rules.json", folder / "state.db", error));
    EXPECT_NE(error.find("the content folder"), std::string::npos) << error;
    EXPECT_FALSE(game.Open(folder / "broken.json", folder / "state.db", error));
    EXPECT_NE(error.find(folder / "broken.json"), std::string::npos) << error;
}

// A test's rules name the sample's as their base and hold only what they change: the rest, and the
// content folder beside the base, are the base's; a base that is not there or that goes round is
// refused with the file.
TEST(GameModeState, RulesOverABaseChangeOnlyWhatTheyName)
{
    TestFolder folder;
    std::ofstream(folder / "hourly.json") << "// a point of energy an hour\n{\"base\": \"" << GAME_MODE_RULES
                                          << "\", \"energy\": {\"minutes\": 60}, \"clock\": null}";
    Tools::Game::GameContent base, content;
    std::string error;
    ASSERT_TRUE(base.Load(GAME_MODE_RULES, error)) << error;
    ASSERT_TRUE(content.Load(folder / "hourly.json", error)) << error;
    EXPECT_EQ(content.RuleInt("energy/minutes", 0), 60);
    EXPECT_EQ(content.RuleInt("energy/max", 0), base.RuleInt("energy/max", -1));
    EXPECT_EQ(content.RuleInt("energy/purchasePrice", 0), base.RuleInt("energy/purchasePrice", -1));
    EXPECT_TRUE(content.Rule("clock").is_null());
    EXPECT_FALSE(content.Rules().contains("base"));
    EXPECT_EQ(content.Rule("newPlayer"), base.Rule("newPlayer"));
    EXPECT_EQ(content.TableNames(), base.TableNames());
    EXPECT_EQ(content.Rows("StageRow").size(), base.Rows("StageRow").size());

    // A game mode opens on them.
    {
        GameMode game;
        ASSERT_TRUE(game.Open(folder / "hourly.json", folder / "state.db", error)) << error;
    }

    std::ofstream(folder / "missing.json") << "{\"base\": \"nowhere.json\"}";
    std::ofstream(folder / "a.json") << "{\"base\": \"b.json\"}";
    std::ofstream(folder / "b.json") << "{\"base\": \"a.json\", \"content\": \".\"}";
    std::ofstream(folder / "number.json") << "{\"base\": 3}";
    struct Case
    {
        const char* file;
        std::string words;
    };
    const Case cases[] = {
        {"missing.json", folder / "nowhere.json" + ": cannot be read"},
        {"a.json", ": its bases go round or too deep"},
        {"number.json", folder / "number.json" + ": its base is not a file name"},
    };
    for (const Case& c : cases)
    {
        Tools::Game::GameContent refused;
        EXPECT_FALSE(refused.Load(folder / c.file, error)) << c.file;
        EXPECT_NE(error.find(c.words), std::string::npos) << c.file << ": " << error;
    }
}

// ---- The account ----

TEST_F(GameModeServer, QuickStartIssuesAnAccountAndTheRoleKeepsItsNameGenderAndPath)
{
    Start();
    auto c = Connect();
    const std::vector<Frame> issued = c->Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
    ASSERT_EQ(Pairs(issued), "1,80 1,71");
    const std::string password = IssuedPassword("demo00007#guest");
    EXPECT_EQ(password.size(), 10u);
    EXPECT_EQ(issued[0].payload, ByteWriter().U8(1).Str("demo00007#guest").Str(password).U8(1).Data());
    EXPECT_EQ(issued[1].payload, Bytes{3}) << "no role yet";

    const std::vector<Frame> made = c->Ask(1, 72, CreatePayload("Qiao", 1, 1), 2, 1);
    ASSERT_EQ(Pairs(made), "1,72 4,1 4,12 4,66 4,35 1,71 2,1");
    EXPECT_EQ(made[0].payload, Bytes{1});
    const Bytes& login = made[5].payload;
    ASSERT_GE(login.size(), 1u + 2 + 4 + 242);
    EXPECT_EQ(login[0], 1);
    const size_t account = 7;
    EXPECT_EQ(U32At(login, account), 10001u) << "the first player";
    EXPECT_EQ(Bytes(login.begin() + account + 5, login.begin() + account + 5 + 8), ByteWriter().Fixed("Qiao", 4).Data());
    EXPECT_EQ(login[account + 37], 1) << "female";
    EXPECT_EQ(login[account + 38], 2) << "the second path (Wisdom)";
    EXPECT_EQ(U32At(login, account + 39), 12000u) << "the gold the rules give";
    EXPECT_EQ(U32At(login, account + 47), 50000u) << "the coins";

    // The name is taken, whatever its case, by another account's role.
    auto d = Connect();
    d->Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
    const std::vector<Frame> taken = d->Ask(1, 72, CreatePayload("QIAO", 0, 0));
    ASSERT_EQ(Pairs(taken), "1,72");
    EXPECT_EQ(taken[0].payload, Bytes{6});
    // Non-Latin names of up to seven characters are names too; eight are not.
    EXPECT_EQ(d->Ask(1, 72, CreatePayload("赵云子龙常山人也", 0, 0))[0].payload, Bytes{11});
    EXPECT_EQ(d->Ask(1, 72, CreatePayload("赵云", 0, 0), 2, 1)[0].payload, Bytes{1});
}

// The lord is made as the gender and path chosen (the rules' role row for each): the role list
// names its row and the map shows its figure (the own actor's look: the row, then its appearance).
TEST_F(GameModeServer, TheLordAndItsFigureAreTheGenderAndPathChosen)
{
    Start();
    const char* names[2][3] = {{"Xiang", "Bao", "Xuan"}, {"Qin", "Qiao", "Cai"}};
    for (uint8_t gender = 0; gender < 2; ++gender)
        for (uint8_t path = 0; path < 3; ++path)
        {
            const uint16_t lord = static_cast<uint16_t>(1 + gender * 3 + path);
            SCOPED_TRACE(names[gender][path]);
            auto c = Connect();
            const Frame roles = Of(NewPlayer(*c, names[gender][path], gender, path), 4, 1).at(0);
            EXPECT_EQ(U16At(roles.payload, 4), 0) << "role 0";
            EXPECT_EQ(U16At(roles.payload, 6), lord) << "the lord's role row";
            const Frame actor = Of(EnterMap(*c), 2, 3).at(0);
            EXPECT_EQ(U32At(actor.payload, 2 + 4 + 32 + 1 + 4 + 4 + 2), 0x10000u | lord) << "its look";
        }
}

TEST_F(GameModeServer, ASecondLoginFindsTheAccountAsItWasLeftAndAWrongPasswordIsRefused)
{
    Start();
    {
        auto c = Connect();
        NewPlayer(*c, "Qiao", 1, 1);
        EnterMap(*c);
        c->Send(1, 9, ByteWriter().U32(10001));
    }
    auto again = Connect();
    const std::vector<Frame> in = again->Ask(1, 71, LoginPayload("demo00007#guest", IssuedPassword("demo00007#guest")), 2, 1);
    ASSERT_EQ(Pairs(in), "4,1 4,12 4,66 4,35 1,71 2,1");
    EXPECT_EQ(Bytes(in[4].payload.begin() + 12, in[4].payload.begin() + 20), ByteWriter().Fixed("Qiao", 4).Data());
    auto wrong = Connect();
    EXPECT_EQ(wrong->Ask(1, 71, LoginPayload("demo00007#guest", "guess"))[0].payload, Bytes{8});
    // An account not known yet is made with its password and has no role.
    auto other = Connect();
    EXPECT_EQ(other->Ask(1, 71, LoginPayload("someone.else", "secret1"))[0].payload, Bytes{3});
}

// The map's lines: the rules' three, the third closed. An open line is moved to (its answer 0, then
// the map entry on it) and kept for the next login; the closed one and one beyond are refused.
TEST_F(GameModeServer, AnOpenLineIsMovedToAndKeptAtTheNextLoginAndAClosedOneIsRefused)
{
    Start();
    // The line byte of the map entry (after the map id and the place's x and z), and the last
    // frame of a pair among frames (none: an empty payload).
    const auto line = [](const std::vector<Frame>& frames) {
        const std::vector<Frame> entries = Of(frames, 2, 1);
        return entries.empty() || entries.back().payload.size() <= 10 ? -1 : int{entries.back().payload[10]};
    };
    const auto answer = [](const std::vector<Frame>& frames, uint8_t main, uint8_t sub) {
        const std::vector<Frame> of = Of(frames, main, sub);
        return of.empty() ? Bytes{} : of.back().payload;
    };
    {
        auto c = Connect();
        EXPECT_EQ(line(NewPlayer(*c, "Qiao", 1, 1)), 1);
        EnterMap(*c);
        EXPECT_EQ(answer(c->Ask(2, 18, {}, 2, 18), 2, 18), Bytes({3, 1, 1, 0}));
        const std::vector<Frame> moved = c->Ask(2, 17, Bytes{2}, 2, 1);
        EXPECT_EQ(Pairs(moved), "2,17 2,1");
        EXPECT_EQ(answer(moved, 2, 17), Bytes{0});
        EXPECT_EQ(line(moved), 2);
        EXPECT_EQ(answer(c->Ask(2, 17, Bytes{3}, 2, 17), 2, 17), Bytes{2}) << "the closed line";
        EXPECT_EQ(answer(c->Ask(2, 17, Bytes{4}, 2, 17), 2, 17), Bytes{2}) << "a line the map lacks";
        EXPECT_EQ(answer(c->Ask(2, 17, Bytes{2}, 2, 17), 2, 17), Bytes{4}) << "the line the player is on";
        c->Send(1, 9, ByteWriter().U32(10001));
    }
    auto again = Connect();
    EXPECT_EQ(line(again->Ask(1, 71, LoginPayload("demo00007#guest", IssuedPassword("demo00007#guest")), 2, 1)), 2) << "the line kept";
}

// The sample's world around the player, its fallback's: the other players the first position report
// after a map entry brings stand on every line the player enters, the one moved to as the login's.
TEST_F(GameModeServer, TheSamplesOtherPlayersStandOnTheLineMovedTo)
{
    std::ifstream file(GAME_SAMPLE_SCENARIO);
    ASSERT_TRUE(file) << GAME_SAMPLE_SCENARIO;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Start(text.c_str());
    const Bytes report(8, 0);
    const auto others = [&](FrameClient& c) { return Of(c.Ask(2, 6, report, 2, 6, 300), 2, 4).size(); };
    auto c = Connect();
    NewPlayer(*c, "Qiao", 1, 1);
    EnterMap(*c);
    EXPECT_EQ(others(*c), 2u) << "the login's map entry";
    EXPECT_EQ(others(*c), 0u) << "a report after the first";
    c->Ask(2, 17, Bytes{2}, 2, 1);
    EnterMap(*c);
    EXPECT_EQ(others(*c), 2u) << "the entry on the line moved to";
    EXPECT_EQ(others(*c), 0u);
}

// A social login (kind 1) enters the account of its user: made at the first login, found at the next
// ones, kept with the server started again; the token the social client issued is the credential.
TEST_F(GameModeServer, ASocialLoginFindsOrMakesTheAccountOfItsUserAndItsTokenIsItsCredential)
{
    Start();
    const auto social = [](const std::string& user, const std::string& token, uint8_t fresh) {
        return ByteWriter().I32(100).U8(5).U8(1).Str(user).Str(token).U8(fresh).Data();
    };
    {
        auto c = Connect();
        EXPECT_EQ(c->Ask(1, 71, social("fb-4711", "tok-A", 1))[0].payload, Bytes{3}) << "a new user: no role yet";
        EXPECT_EQ(Pairs(c->Ask(1, 72, CreatePayload("Fu", 0, 2), 2, 1)), "1,72 4,1 4,12 4,66 4,35 1,71 2,1");
    }
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "a second login" : "the server started again");
        auto again = Connect();
        const std::vector<Frame> in = again->Ask(1, 71, social("fb-4711", "tok-A", 0), 2, 1);
        ASSERT_EQ(Pairs(in), "4,1 4,12 4,66 4,35 1,71 2,1");
        EXPECT_EQ(Bytes(in[4].payload.begin() + 12, in[4].payload.begin() + 16), ByteWriter().Fixed("Fu", 2).Data());
        auto other = Connect();
        EXPECT_EQ(other->Ask(1, 71, social("fb-4711", "tok-B", 0))[0].payload, Bytes{8}) << "another token";
        auto typed = Connect();
        EXPECT_EQ(typed->Ask(1, 71, LoginPayload("social:fb-4711", "tok-A"))[0].payload, Bytes{8}) << "typed in";
        auto second = Connect();
        EXPECT_EQ(second->Ask(1, 71, social("fb-4712", "tok-C", 1))[0].payload, Bytes{3}) << "another user's own account";
        Restart();
    }
}

TEST_F(GameModeServer, TheMapEntryTellsThePlayersOwnActorPursesBagEnergyAndStages)
{
    Start();
    auto c = Connect();
    NewPlayer(*c, "Qiao", 1, 1);
    const std::vector<Frame> told = EnterMap(*c);
    // Then the player's mail: a system mail and the device's welcome; the map's scene units; last the
    // world around: the friend list's places, the timed effects, the feature switches, the module-3
    // flags and the server's welcome line.
    ASSERT_EQ(Pairs(told), "2,2 4,101 4,101 4,100 2,3 3,1 4,106 4,130 4,101 6,2 8,11 8,53 8,1 8,14 8,3 2,7 4,101 4,116 11,2 4,131 8,1");
    EXPECT_EQ(told[1].payload, ByteWriter().U8(13).U32(50000).Data());
    EXPECT_EQ(told[2].payload, ByteWriter().U8(21).U32(5000).Data());
    EXPECT_EQ(told[3].payload, ByteWriter().U32(12000).U32(0).Data());
    EXPECT_EQ(Bytes(told[4].payload.begin() + 6, told[4].payload.begin() + 14), ByteWriter().Fixed("Qiao", 4).Data());
    const Bytes& bag = told[5].payload;
    EXPECT_EQ(U16At(bag, 0), 30) << "capacity";
    EXPECT_EQ(U16At(bag, 2), 6) << "the blade, the helm, the ring, the tonic, the standard and the tokens";
    // Energy into the game's cache of counters, the next point's date, then the change itself.
    EXPECT_EQ(told[6].payload, Bytes({2, 1, 0, 5, 118, 60, 100})) << "energy";
    EXPECT_EQ(told[8].payload, ByteWriter().U8(1).U32(60).Data()) << "energy";
}

// ---- The campaign and its battles ----

constexpr uint32_t kFirstStage = 101011;
constexpr uint32_t kSecondStage = 101021;
constexpr uint32_t kThirdStage = 102011;

Bytes StagePayload(uint32_t stage) { return ByteWriter().U32(stage); }

// A stage's battle fought to its end after the rounds reported.
std::vector<Frame> FightAndWin(FrameClient& c, uint32_t stage, int rounds)
{
    const std::vector<Frame> started = c.Ask(5, 1, StagePayload(stage), 5, 30);
    EXPECT_EQ(Of(started, 5, 1).size(), 1u) << Pairs(started);
    if (Of(started, 5, 1).empty() || Of(started, 5, 1)[0].payload[0] != 1)
        return started;
    for (int i = 0; i < rounds; ++i)
        c.Ask(5, 22, Bytes{0});
    return c.Ask(5, 2, ByteWriter().U8(0).U16(30), 5, 2);
}

TEST_F(GameModeServer, AWonBattlePaysItsEnergyGivesWhatItsResultListsLightsItsStarsAndOpensTheNextStage)
{
    Start();
    auto c = Connect();
    NewPlayer(*c, "Qiao", 1, 1);
    EnterMap(*c);
    const std::vector<Frame> started = c->Ask(5, 1, StagePayload(kFirstStage), 5, 30);
    ASSERT_EQ(Pairs(started), "4,106 4,130 4,101 5,100 5,1 5,36 5,31 5,30");
    EXPECT_EQ(started[0].payload, Bytes({2, 1, 0, 5, 118, 54, 100})) << "60 less the stage's 6";
    EXPECT_EQ(started[2].payload, ByteWriter().U8(1).U32(54).Data());
    EXPECT_EQ(started[4].payload, Bytes({1, 0, 1, 7, 1, 0, 0, 0, 0}));
    EXPECT_EQ(started[6].payload, ByteWriter().U8(0).U8(1).U16(1).U8(0).Data()) << "the stage's wave";
    // Each turn's report is answered with the wave's commands (server side 2, the bandits on slots
    // 1-3, two a frame, each acting on its own choice), then the turn played, then the report taken.
    const std::vector<Frame> turn = c->Ask(5, 22, Bytes{0});
    ASSERT_EQ(Pairs(turn), "5,24 5,24 5,20 5,22");
    EXPECT_EQ(turn[0].payload, (Bytes{2, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(turn[1].payload, (Bytes{2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << "the second entry empty";
    EXPECT_EQ(turn[2].payload, (Bytes{2, 0}));
    EXPECT_EQ(Pairs(c->Ask(5, 22, ByteWriter().U8(1).U8(1).U16(101).U8(2).U8(1))), "5,24 5,24 5,20 5,22");
    const std::vector<Frame> won = c->Ask(5, 2, ByteWriter().U8(1).U8(1).U8(1).U16(101).U8(2).U8(1).U16(30), 5, 2);
    ASSERT_EQ(Pairs(won), "3,100 3,2 3,2 3,2 4,101 4,10 6,1 6,1 6,3 4,103 5,2");
    // The result window's list is the stage's reward group; each gain is told as it is kept.
    EXPECT_EQ(won[0].payload, ByteWriter()
                                  .U8(1)
                                  .U8(6)
                                  .U16(1101).U32(2).U16(1103).U32(1).U16(1102).U32(1)
                                  .U16(3).U32(300).U16(6).U32(120).U16(7).U32(10)
                                  .Data());
    EXPECT_EQ(won[4].payload, ByteWriter().U8(13).U32(50300).Data());
    EXPECT_EQ(won[5].payload, ByteWriter().U16(20).U32(3520).Data()) << "the lord's experience";
    // The first star came with the introduction's battle; the second and third are this battle's.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(won[6 + size_t(i)].payload, ByteWriter().U32(0).U8(1).U16(uint16_t(3 + i)).Data()) << "star " << i + 2;
    EXPECT_EQ(won[8].payload, ByteWriter().U16(0).U8(1).Data()) << "one of the day's five attempts";
    EXPECT_EQ(won[9].payload, ByteWriter().U8(1).U16(5501).Data()) << "the daily task of a battle won";
    EXPECT_EQ(won[10].payload, Bytes({1, 1}));
    EXPECT_EQ(AmountOf(1, Tools::Game::Kind::kCoins), 50300);
    EXPECT_EQ(AmountOf(1, Tools::Game::Kind::kEnergy), 54);

    // The second stage is open by the first's first star; the one after it opens with the second's.
    EXPECT_EQ(Of(c->Ask(5, 1, StagePayload(kThirdStage)), 5, 1)[0].payload, Bytes{7});
    EXPECT_EQ(Of(c->Ask(5, 1, StagePayload(kSecondStage), 5, 30), 5, 1)[0].payload[0], 1);
    // A retreat loses the battle: no reward, no attempt, the energy spent.
    const std::vector<Frame> lost = c->Ask(5, 6, {}, 5, 2);
    ASSERT_EQ(Pairs(lost), "5,6 5,2");
    EXPECT_EQ(lost[1].payload, Bytes({1, 0}));
    EXPECT_EQ(AmountOf(1, Tools::Game::Kind::kEnergy), 48);
    EXPECT_EQ(AmountOf(1, Tools::Game::Kind::kCoins), 50300);
    // A battle fought past three rounds lights two stars only; the third stage opens with the first.
    const std::vector<Frame> slow = FightAndWin(*c, kSecondStage, 4);
    EXPECT_EQ(Of(slow, 6, 1).size(), 2u) << Pairs(slow);
    EXPECT_EQ(Of(c->Ask(5, 1, StagePayload(kThirdStage), 5, 30), 5, 1)[0].payload[0], 1);
}

TEST_F(GameModeServer, TheDaysAttemptsRunOutAreBoughtBackForGoldAndEnergyComesBackWithTheClock)
{
    Start();
    auto c = Connect();
    NewPlayer(*c, "Qiao", 1, 1);
    EnterMap(*c);
    for (int i = 0; i < 5; ++i)
        FightAndWin(*c, kFirstStage, 1);
    const std::vector<Frame> none = c->Ask(5, 1, StagePayload(kFirstStage));
    ASSERT_EQ(Pairs(none), "5,1");
    EXPECT_EQ(none[0].payload, Bytes{3}) << "no attempt left today";
    const std::vector<Frame> offer = c->Ask(6, 7, StagePayload(kFirstStage));
    EXPECT_EQ(offer[0].payload, ByteWriter().U8(1).U32(50).U8(0).U8(3).Data());
    const std::vector<Frame> bought = c->Ask(6, 8, StagePayload(kFirstStage), 6, 8);
    ASSERT_EQ(Pairs(bought), "4,100 6,3 6,8");
    EXPECT_EQ(bought[0].payload, ByteWriter().U32(11950).U32(0).Data());
    EXPECT_EQ(bought[1].payload, ByteWriter().U16(0).U8(0).Data());
    EXPECT_EQ(Of(c->Ask(6, 7, StagePayload(kFirstStage)), 6, 7)[0].payload, ByteWriter().U8(1).U32(50).U8(1).U8(3).Data());

    // 60 less five fights of 6 is 30; four more fights leave 6, the fifth then 0, and a sixth is refused.
    for (int i = 0; i < 5; ++i)
        FightAndWin(*c, kFirstStage, 1);
    ASSERT_EQ(AmountOf(1, Tools::Game::Kind::kEnergy), 0);
    EXPECT_EQ(Of(c->Ask(6, 8, StagePayload(kFirstStage), 6, 8), 6, 8).back().payload, Bytes{1});
    EXPECT_EQ(Of(c->Ask(5, 1, StagePayload(kFirstStage)), 5, 1)[0].payload, Bytes{2}) << "not enough energy";
    // Energy bought for gold (the priced action 1): its price with the counters it feeds, then the
    // purchase: the gold, the counters (a purchase of five used, 60 energy), the answer.
    const std::vector<Frame> price = c->Ask(3, 30, ByteWriter().U8(1).U8(1).U16(0));
    ASSERT_EQ(Pairs(price), "3,30");
    EXPECT_EQ(price[0].payload, ByteWriter().U8(1).U8(1).U16(0).U8(1).U32(50).U8(1).U8(0).U8(5).U8(118).U8(0).U8(100).U8(0).F64(0).U32(0).Data());
    const std::vector<Frame> energy = c->Ask(3, 31, ByteWriter().U8(1).U16(0), 3, 31);
    ASSERT_EQ(Pairs(energy), "4,100 4,106 4,130 4,101 3,31");
    EXPECT_EQ(energy[0].payload, ByteWriter().U32(11850).U32(0).Data()) << "after two resets of 50 and the purchase";
    EXPECT_EQ(energy[1].payload, Bytes({2, 1, 1, 5, 118, 60, 100}));
    EXPECT_EQ(energy[4].payload, ByteWriter().U8(1).U8(1).U16(0).U8(1).U32(50).Data());
    EXPECT_EQ(Of(c->Ask(3, 31, ByteWriter().U8(1).U16(0).U8(9)), 3, 31)[0].payload, Bytes{2}) << "a byte too many";
    // An action nothing prices is not the game mode's: with no fallback it goes unanswered.
    c->Send(3, 30, ByteWriter().U8(1).U8(250).U16(0));
    EXPECT_TRUE(c->Until(0, 0, 300).empty());
    game->Transact(1, [](Request& r) { Tools::Game::SetAmount(r, Tools::Game::Kind::kEnergy, 0); });
    // A point every six minutes: the counters and the next point's date say so.
    game->AdvanceClock(13 * 60);
    const std::vector<Frame> counters = c->Ask(4, 106, Bytes{2, 1, 118});
    EXPECT_EQ(counters[0].payload, Bytes({2, 1, 1, 5, 118, 2, 100}));
    const std::vector<Frame> date = c->Ask(4, 130, Bytes{1, 4});
    ASSERT_EQ(date[0].payload.size(), 10u);
    double next = 0;
    std::memcpy(&next, date[0].payload.data() + 2, 8);
    EXPECT_NEAR((next - game->Now()) * 1440.0, 5.0, 0.5) << "the third point five minutes on";
    // The third point's countdown ended (4,110): the game asks its cache again after the answer, so
    // the answer comes after the new counters and the next point's date, six minutes on.
    game->AdvanceClock(5 * 60);
    const std::vector<Frame> step = c->Ask(4, 110, Bytes{}, 4, 110);
    ASSERT_EQ(Pairs(step), "4,106 4,130 4,101 4,110");
    EXPECT_EQ(step[0].payload, Bytes({2, 1, 1, 5, 118, 3, 100}));
    ASSERT_EQ(step[1].payload.size(), 10u);
    std::memcpy(&next, step[1].payload.data() + 2, 8);
    EXPECT_NEAR((next - game->Now()) * 1440.0, 6.0, 0.5) << "the fourth point six minutes on";
    EXPECT_EQ(step[3].payload, Bytes{1});
    game->AdvanceClock(24 * 3600);
    EXPECT_EQ(Of(c->Ask(4, 106, Bytes{1, 118}), 4, 106)[0].payload, Bytes({1, 118, 100, 100})) << "full, and no further";
    // A new day of the server's clock brings the day's attempts back.
    EXPECT_EQ(Of(c->Ask(6, 7, StagePayload(kFirstStage)), 6, 7)[0].payload, ByteWriter().U8(1).U32(50).U8(0).U8(3).Data());
    EXPECT_EQ(Of(c->Ask(5, 1, StagePayload(kFirstStage), 5, 30), 5, 1)[0].payload[0], 1);
}

TEST_F(GameModeServer, ASweepOfAThreeStarredStageGivesItsRunsAndTheChaptersStarsOpenItsChestOnce)
{
    Start();
    auto c = Connect();
    NewPlayer(*c, "Qiao", 1, 1);
    EnterMap(*c);
    EXPECT_EQ(Of(c->Ask(6, 9, ByteWriter().U32(kFirstStage).U8(1)), 6, 9)[0].payload, Bytes{2}) << "one star of three";
    EXPECT_EQ(Of(c->Ask(6, 4, ByteWriter().U32(101).U8(1)), 6, 4)[0].payload, Bytes{2}) << "the chapter's stars not won";
    FightAndWin(*c, kFirstStage, 1);
    const std::vector<Frame> swept = c->Ask(6, 9, ByteWriter().U32(kFirstStage).U8(2), 6, 9);
    ASSERT_EQ(Pairs(swept), "4,106 4,130 4,101 3,100 3,2 3,2 3,2 4,101 4,10 6,3 6,9");
    EXPECT_EQ(swept[2].payload, ByteWriter().U8(1).U32(42).Data()) << "two runs of 6 from 54";
    EXPECT_EQ(swept[3].payload[0], 3) << "the sweep's list";
    EXPECT_EQ(U32At(swept[3].payload, 2 + 2), 4u) << "two runs of two potions";
    EXPECT_EQ(swept[9].payload, ByteWriter().U16(0).U8(3).Data());
    FightAndWin(*c, kSecondStage, 1);
    const std::vector<Frame> chest = c->Ask(6, 4, ByteWriter().U32(101).U8(1), 6, 4);
    ASSERT_EQ(Pairs(chest), "3,100 4,101 3,2 3,2 4,103 6,4");
    EXPECT_EQ(chest[0].payload, ByteWriter().U8(3).U8(3).U16(16).U32(1000).U16(1102).U32(2).U16(1103).U32(5).Data());
    EXPECT_EQ(chest[4].payload, ByteWriter().U8(1).U16(30).Data()) << "the chest's flag";
    EXPECT_EQ(Of(c->Ask(6, 4, ByteWriter().U32(101).U8(1)), 6, 4)[0].payload, Bytes{2}) << "once";
}

// A sign-in whose rewards do not fit the bag is refused with the game's code of a full bag, which
// the game tells in words, and changes nothing; with room again it is given.
TEST_F(GameModeServer, ASignInThatDoesNotFitTheBagIsRefusedAsAFullBag)
{
    Start();
    auto c = Connect();
    NewPlayer(*c, "Qiao", 1, 1);
    EnterMap(*c);
    const auto capacity = [&](int n) {
        game->Transact(1, [&](Request& r) {
            Tools::Game::Query q = r.State().Prepare("UPDATE players SET bag_capacity = ?");
            q.Bind(1, int64_t{n});
            q.Run();
        });
    };
    capacity(4); // the new player's first four slots, every one taken
    const int64_t gold = AmountOf(1, 1);
    EXPECT_EQ(Of(c->Ask(15, 3, ByteWriter().U16(1).Data(), 15, 3), 15, 3).at(0).payload, ByteWriter().U8(8).U16(1).Data());
    EXPECT_EQ(AmountOf(1, 1), gold);
    capacity(30);
    EXPECT_EQ(Of(c->Ask(15, 3, ByteWriter().U16(1).Data(), 15, 3), 15, 3).at(0).payload, ByteWriter().U8(1).U16(1).Data());
}

TEST_F(GameModeServer, FormationItemsLieOneToAPlaceEachKeepingItsLevel)
{
    Start();
    auto c = Connect();
    NewPlayer(*c, "Qiao", 1, 1);
    // A formation item's record counts its level (0, the first, to 4): the new player's phoenix
    // standard raised to level 2 keeps it when two more come, each in a place of its own at the
    // first level; a tonic still joins its stack.
    constexpr uint16_t kStandard = 5103, kTonic = 3120;
    std::map<int, Tools::Game::ItemRecord> bag;
    game->Transact(1, [&](Request& r) {
        for (auto [slot, record] : Tools::Game::BagSlots(r))
            if (record.itemId == kStandard)
            {
                EXPECT_EQ(record.quantity, 0) << "the new player's standard, at the first level";
                record.quantity = 2;
                Tools::Game::SetSlot(r, slot, record, false);
            }
        ASSERT_TRUE(Tools::Game::PutItem(r, kStandard, 2));
        ASSERT_TRUE(Tools::Game::PutItem(r, kTonic, 2));
        bag = Tools::Game::BagSlots(r);
        EXPECT_EQ(Tools::Game::CountItem(r, kStandard), 3);
        EXPECT_EQ(Tools::Game::CountItem(r, kTonic), 3);
    });
    std::vector<int> standards, tonics;
    for (const auto& [slot, record] : bag)
    {
        if (record.itemId == kStandard)
            standards.push_back(record.quantity);
        if (record.itemId == kTonic)
            tonics.push_back(record.quantity);
    }
    EXPECT_EQ(standards, (std::vector<int>{2, 0, 0})) << "three standards, each in its own place at its own level";
    EXPECT_EQ(tonics, (std::vector<int>{3})) << "the tonics in one stack";
    game->Transact(1, [&](Request& r) {
        ASSERT_TRUE(Tools::Game::TakeItem(r, kStandard, 2));
        EXPECT_EQ(Tools::Game::CountItem(r, kStandard), 1);
    });
}

TEST_F(GameModeServer, TheStateSurvivesTheServerStartedAgain)
{
    Start();
    std::vector<Frame> before;
    {
        auto c = Connect();
        NewPlayer(*c, "Qiao", 1, 1);
        EnterMap(*c);
        FightAndWin(*c, kFirstStage, 1);
        before = EnterMap(*c);
    }
    Restart();
    auto c = Connect();
    const std::vector<Frame> in = c->Ask(1, 71, LoginPayload("demo00007#guest", IssuedPassword("demo00007#guest")), 2, 1);
    ASSERT_EQ(Pairs(in), "4,1 4,12 4,66 4,35 1,71 2,1");
    EXPECT_EQ(U32At(in[0].payload, 4 + 2 + 6), 3520u) << "the lord's experience";
    // The mail is told once a connection: the first connection's second entry had none.
    std::vector<Frame> after = EnterMap(*c);
    std::erase_if(after, [](const Frame& f) { return f.main == 8 && (f.sub == 11 || f.sub == 53); });
    ASSERT_EQ(Pairs(after), Pairs(before));
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].payload, before[i].payload) << "frame " << i << " (" << int(after[i].main) << "," << int(after[i].sub) << ")";
    EXPECT_EQ(Of(c->Ask(5, 1, StagePayload(kSecondStage), 5, 30), 5, 1)[0].payload[0], 1) << "the second stage is open";
}

TEST_F(GameModeServer, AnOverRulesGameAnswerIsTheGameModesWithItsFramesLaterOrLeftOut)
{
    Start(nullptr, R"(
expect 1,72 when str:MaChao => game later 2,1 700
expect 1,72 when str:XuShu => game drop 2,1
)");
    auto c = Connect();
    c->Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
    const auto sent = std::chrono::steady_clock::now();
    const std::vector<Frame> made = c->Ask(1, 72, CreatePayload("MaChao", 0, 0), 2, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1000)) << "the map entry 700 ms later";
    ASSERT_EQ(Pairs(made), "1,72 4,1 4,12 4,66 4,35 1,71 2,1");
    EXPECT_EQ(AmountOf(1, Tools::Game::Kind::kGold), 12000) << "the game mode made the player";
    auto d = Connect();
    d->Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
    EXPECT_EQ(Pairs(d->Ask(1, 72, CreatePayload("XuShu", 0, 0), 1, 71, 800)), "1,72 4,1 4,12 4,66 4,35 1,71") << "no map entry";
}

// ---- Bad requests ----

TEST_F(GameModeServer, BadRequestsAreRefusedWithTheirCodesAndChangeNothing)
{
    Start();
    auto c = Connect();
    NewPlayer(*c, "Qiao", 1, 1);
    EnterMap(*c);
    struct Case
    {
        const char* what;
        uint8_t main, sub;
        Bytes payload;
        Bytes answer; // the answer of the same pair
        std::string after = {}; // the frames that follow it (a refused withdrawal's own listings as they stand)
    };
    const Case cases[] = {
        {"a role's creation one byte long", 1, 72, Bytes{4}, Bytes{10}},
        {"a second role", 1, 72, CreatePayload("Tian", 0, 0), Bytes{10}},
        {"a path that is none", 1, 72, CreatePayload("Tian", 0, 3), Bytes{10}},
        {"a fight of two bytes", 5, 1, Bytes{0x73, 0x8A}, Bytes{7}},
        {"a fight with a byte too many", 5, 1, ByteWriter().U32(kFirstStage).U8(0), Bytes{7}},
        {"a fight of a stage there is not", 5, 1, StagePayload(999999), Bytes{7}},
        {"a fight of a locked stage", 5, 1, StagePayload(kThirdStage), Bytes{7}},
        {"a sweep of no runs", 6, 9, ByteWriter().U32(kFirstStage).U8(0), Bytes{3}},
        {"a sweep of eleven runs", 6, 9, ByteWriter().U32(kFirstStage).U8(11), Bytes{3}},
        {"a sweep of a stage there is not", 6, 9, ByteWriter().U32(7).U8(1), Bytes{3}},
        {"a sweep without its stars", 6, 9, ByteWriter().U32(kFirstStage).U8(1), Bytes{2}},
        {"attempts bought back that were not used", 6, 8, StagePayload(kFirstStage), Bytes{2}},
        {"attempts of a stage there is not", 6, 8, StagePayload(5), Bytes{3}},
        {"a chest of a chapter there is not", 6, 4, ByteWriter().U32(999).U8(1), Bytes{3}},
        {"a chest of a difficulty there is not", 6, 4, ByteWriter().U32(101).U8(4), Bytes{3}},
        {"a chest short of its difficulty", 6, 4, ByteWriter().U32(101), Bytes{3}},
        {"the records of a stage there is not", 6, 6, StagePayload(1), Bytes{3}},
        {"an offer for a stage there is not", 6, 7, StagePayload(1), Bytes{0}},
        {"a task there is not", 4, 14, ByteWriter().U16(9999), ByteWriter().U8(2).U16(9999)},
        {"a task's report of one byte", 4, 14, Bytes{1}, ByteWriter().U8(2).U16(0)},
        {"a claim of a task there is not", 4, 15, ByteWriter().U16(9999), ByteWriter().U8(2).U16(9999)},
        {"a title the player has not", 4, 118, ByteWriter().U16(77), ByteWriter().U32(10001).U16(0)},
        {"a daily box there is not", 4, 19, Bytes{9}, Bytes{3}},
        {"a daily box of two bytes", 4, 19, Bytes{0, 0}, Bytes{3}},
        {"a sign-in with a byte too many", 15, 3, ByteWriter().U16(1).U8(0), ByteWriter().U8(3).U16(1)},
        {"a sign-in bonus of a day there is not", 15, 4, ByteWriter().U16(1).U8(40), ByteWriter().U8(3).U16(1)},
        {"a day task there is not", 15, 4, ByteWriter().U16(23).U8(0).U8(1).U8(10), ByteWriter().U8(3).U16(23)},
        {"a make-up with a byte too many", 3, 31, ByteWriter().U8(9).U16(0).U8(0), Bytes{2}},
        {"mail collected short of its ids", 8, 11, ByteWriter().U8(2).U8(2).U32(1), ByteWriter().U8(2).U8(0)},
        {"mail of a kind there is not", 8, 11, ByteWriter().U8(5).U8(0), ByteWriter().U8(2).U8(0)},
        {"mail there is not", 8, 11, ByteWriter().U8(2).U8(1).U32(99), ByteWriter().U8(2).U8(1).U32(99).U8(2)},
        {"a letter cut short", 8, 10, Bytes{5, 0}, Bytes{4}},
        {"a chat line of a channel there is not", 8, 1, ByteWriter().U8(9).Str("").U8(1).Str("Hi"), Bytes({255, 1})},
        {"a group of a name too long", 10, 2, ByteWriter().Str("SeventeenLetters!").U8(1), Bytes{3}},
        {"an application to a group there is not", 10, 3, ByteWriter().U16(999), Bytes{2}},
        {"a notice without a group", 10, 15, ByteWriter().Str("Hi"), Bytes{5}},
        {"leaving no group", 10, 8, {}, Bytes{0}},
        {"permissions a byte short", 10, 16, Bytes(26, 0), Bytes{0}},
        {"a formation of a role there is not", 4, 9, ByteWriter().U8(0).I32(-1).U8(9).U8(4).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U16(0xFFFF), Bytes{0}},
        {"a formation item of a negative slot", 4, 9, ByteWriter().U8(0).I32(-5).U8(1).U8(4).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U16(0xFFFF), Bytes{0}},
        {"a formation there is not made current", 4, 13, Bytes{5}, Bytes{0}},
        {"a formation item of an empty slot", 4, 8, ByteWriter().U8(0).U16(99), Bytes{0}},
        {"a draw of one byte", 3, 11, Bytes{1}, Bytes{2}},
        {"a draw of a pool there is not", 3, 11, Bytes{6, 0}, Bytes{2}},
        {"a draw of a mode there is not", 3, 11, Bytes{1, 2}, Bytes{2}},
        {"a draw of a locked pool", 3, 11, Bytes{2, 0}, Bytes{2}},
        {"tickets the bag holds none of", 3, 3, ByteWriter().U16(6331).U16(1), Bytes{2}},
        {"no tickets", 3, 3, ByteWriter().U16(6331).U16(0), Bytes{3}},
        {"a gold draw of the other mode", 3, 31, ByteWriter().U8(2).U16(0).U8(1).U8(3), Bytes{10}},
        {"a gold draw without its mode", 3, 31, ByteWriter().U8(3).U16(0).U8(1), Bytes{10}},
        {"goods there are not", 3, 10, ByteWriter().U8(1).U16(4242).U8(1), Bytes{3}},
        {"goods of no count", 3, 10, ByteWriter().U8(1).U16(13).U8(0), Bytes{3}},
        {"goods without the leading 1", 3, 10, ByteWriter().U8(2).U16(13).U8(1), Bytes{3}},
        {"goods with a byte too many", 3, 10, ByteWriter().U8(1).U16(13).U8(1).U8(0), Bytes{3}},
        {"more goods than the gold pays", 3, 10, ByteWriter().U8(1).U16(22).U8(255), Bytes{2}},
        {"a shop slots action there is not", 3, 34, Bytes{3}, Bytes{2}},
        {"a chest the bag has not", 3, 3, ByteWriter().U16(505).U16(1), Bytes{2}},
        {"a listing of an empty bag slot", 9, 1, ByteWriter().U8(1).I32(9).U32(1).U32(100), Bytes{3}},
        {"a listing of a negative bag slot", 9, 1, ByteWriter().U8(1).I32(-1).U32(1).U32(100), Bytes{3}},
        {"a listing of more pieces than held", 9, 1, ByteWriter().U8(1).I32(3).U32(2).U32(100), Bytes{3}},
        {"a listing at no price", 9, 1, ByteWriter().U8(1).I32(3).U32(1).U32(0), Bytes{2}},
        {"a purchase of a listing there is not", 9, 3, ByteWriter().U32(1), Bytes{2}},
        {"a withdrawal of a listing there is not", 9, 2, ByteWriter().U32(1), Bytes{2}, " 9,9"},
        {"a market page of kinds upside down", 9, 4, Bytes{120, 110, 0}, Bytes{2}},
        {"a market page cut short", 9, 4, Bytes{101, 109}, Bytes{2}},
        {"a training of a fourth option", 3, 31, ByteWriter().U8(28).U16(0).U8(2).U8(4), Bytes{10}},
        {"a training of a role there is not", 3, 31, ByteWriter().U8(28).U16(0).U8(40).U8(1), Bytes{10}},
        {"a level-up of no levels", 3, 31, ByteWriter().U8(132).U16(2).U8(1).U8(2).U8(0), Bytes{10}},
        {"a bag expansion with a byte too many", 3, 31, ByteWriter().U8(11).U16(0).U8(0), Bytes{10}},
        {"an action upgrade of a role there is not", 4, 22, ByteWriter().U8(50).U8(0).U16(1), Bytes{2}},
        {"an action upgrade of no levels", 4, 22, ByteWriter().U8(1).U8(0).U16(0), Bytes{2}},
        {"an option counter there is not", 4, 23, ByteWriter().U8(9).U16(1), Bytes{2}},
        {"an option raised by a negative count", 4, 23, ByteWriter().U8(0).U16(0xFFFF), Bytes{2}},
        {"an option into an action slot there is not", 4, 24, Bytes{7, 0}, Bytes{2}},
        {"an option there is not into a slot", 4, 24, Bytes{0, 9}, Bytes{4}},
        {"a step of a role there is not", 4, 26, Bytes{60, 255, 255, 255, 255}, Bytes{3}},
        {"a step cut short", 4, 26, Bytes{0, 255, 255}, Bytes{3}},
        {"a talent there is not", 4, 36, ByteWriter().U16(999), Bytes{2}},
        {"a talent cut short", 4, 36, Bytes{1}, Bytes{2}},
        {"a renewal of the training options with a payload", 4, 30, Bytes{1}, Bytes{2}},
        {"an enhancement of an empty bag slot", 3, 15, ByteWriter().U16(3101).U16(9).U8(1).U8(0).U8(1), Bytes{4}},
        {"an enhancement with a material there is not", 3, 15, ByteWriter().U16(3101).U16(0).U8(2).U8(0).U8(1), Bytes{4}},
        {"an enhancement without its last byte", 3, 15, ByteWriter().U16(3101).U16(0).U8(1).U8(0), Bytes{4}},
        {"a day entry's report a byte short", 4, 18, Bytes{1}, Bytes{3}},
        {"a member removed without a group", 10, 7, ByteWriter().U32(10002), Bytes{0}},
        {"a member removed a byte short", 10, 7, Bytes{1, 0, 0}, Bytes{0}},
        {"a rank changed without a group", 10, 18, ByteWriter().U32(10002).U8(1), Bytes{0}},
        {"a rank past the last", 10, 18, ByteWriter().U32(10002).U8(9), Bytes{0}},
        {"an invitation a byte short", 10, 9, Bytes{1, 0, 0}, Bytes{0}},
        {"an invitation without a group", 10, 9, ByteWriter().U32(10002), Bytes{6}},
        {"a login of a kind there is not", 1, 71, ByteWriter().I32(100).U8(5).U8(7).Str("fb-1").Str("t").U8(1), Bytes{8}},
        {"a social login without its token", 1, 71, ByteWriter().I32(100).U8(5).U8(1).Str("fb-1").Str("").U8(1), Bytes{8}},
        {"a social user of 65 characters", 1, 71, ByteWriter().I32(100).U8(5).U8(1).Str(std::string(65, 'u')).Str("t").U8(1), Bytes{8}},
        {"an account typed in under a social login's name", 1, 71, LoginPayload("social:fb-1", "t"), Bytes{8}},
        {"a login cut short", 1, 71, ByteWriter().I32(100).U8(5).U8(1).Str("fb-1"), Bytes{8}},
    };
    for (const Case& k : cases)
    {
        const std::string state = Dump();
        const std::vector<Frame> answer = c->Ask(k.main, k.sub, k.payload);
        ASSERT_EQ(Pairs(answer), std::to_string(k.main) + "," + std::to_string(k.sub) + k.after) << k.what;
        EXPECT_EQ(answer[0].payload, k.answer) << k.what;
        EXPECT_EQ(Dump(), state) << k.what << " changed the state";
    }
    // The services refuse what does not fit or cannot be paid, and change nothing.
    using namespace Tools::Game;
    struct Service
    {
        const char* what;
        std::function<bool(Request&)> call;
    };
    const Service services[] = {
        {"a negative spend", [](Request& r) { return Spend(r, Kind::kGold, -1); }},
        {"a spend of more gold than held", [](Request& r) { return Spend(r, Kind::kGold, 12001); }},
        {"a negative gain", [](Request& r) { return Gain(r, Kind::kCoins, -5); }},
        {"a gain past the purse's limit", [](Request& r) { return Gain(r, Kind::kCoins, kMaxAmount); }},
        {"energy past its byte", [](Request& r) { return Gain(r, Kind::kEnergy, 200); }},
        {"an item there is not", [](Request& r) { return PutItem(r, 4242, 1); }},
        {"no item", [](Request& r) { return PutItem(r, 1101, 0); }},
        {"more items than the bag holds", [](Request& r) { return PutItem(r, 3101, 26); }},
        {"more items taken than held", [](Request& r) { return TakeItem(r, 6451, 11); }},
        {"rewards of which the last does not fit",
         [](Request& r) { return Give(r, {{Kind::kGold, 5}, {1101, 3}, {Kind::kCoins, uint32_t(kMaxAmount)}}); }},
        {"the lord's experience past its limit", [](Request& r) { return GainLordExp(r, kMaxAmount); }},
    };
    for (const Service& s : services)
    {
        const std::string state = Dump();
        bool result = true;
        size_t sent = 99;
        EXPECT_TRUE(game->Transact(1, [&](Request& r) {
            result = s.call(r);
            sent = r.SentCount();
        })) << s.what;
        EXPECT_FALSE(result) << s.what;
        EXPECT_EQ(sent, 0u) << s.what << " told the client something";
        EXPECT_EQ(Dump(), state) << s.what << " changed the state";
    }
}

// ---- The chain ----

TEST_F(GameModeServer, TheOverScenarioWinsTheFallbackAnswersTheRestAndTheMapEntryKeepsTheWorldOnly)
{
    Start(R"(
purse gold 999
expect 2,2 => 2,2 => 4,100 purse:gold u32:0 => 4,101 u8:23 u32:30 => 2,7 u8:0 => 3,1 u16:1 u16:0
expect 240,60 => 4,100 pay:gold:100 u32:0 => 240,60 u8:1
expect 1,72 => 1,72 u8:99
)",
          R"(
expect 1,72 when str:MaChao => 1,72 u8:1
)");
    auto c = Connect();
    c->Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
    // The over scenario's rule takes the creation of MaChao; the game mode makes no player for it.
    EXPECT_EQ(c->Ask(1, 72, CreatePayload("MaChao", 0, 0))[0].payload, Bytes{1});
    const std::vector<Frame> made = c->Ask(1, 72, CreatePayload("Qiao", 1, 1), 2, 1);
    EXPECT_EQ(made[0].payload, Bytes{1}) << "the game mode's, not the fallback's";
    // The world of the fallback's map entry comes after the game mode's state; its purse, bag, scene
    // units (the game mode's, 2,7) and the answer itself are left out.
    const std::vector<Frame> told = EnterMap(*c);
    EXPECT_EQ(Pairs(told), "2,2 4,101 4,101 4,100 2,3 3,1 4,106 4,130 4,101 6,2 8,11 8,53 8,1 8,14 8,3 2,7 4,101 4,116 11,2 4,131 8,1 4,101");
    // The fallback's gold is the player's: its purchase pays from the 12000 and the state keeps it.
    const std::vector<Frame> bought = c->Ask(240, 60, {});
    ASSERT_EQ(Pairs(bought), "4,100 240,60");
    EXPECT_EQ(bought[0].payload, ByteWriter().U32(11900).U32(0).Data());
    EXPECT_EQ(AmountOf(1, Tools::Game::Kind::kGold), 11900);
    // The log tells the fallback's whole answer from the frames it only adds to the game mode's.
    std::string log;
    for (const std::string& line : game->TakeLog())
        log += line + "\n";
    EXPECT_NE(log.find("(2,2): the game mode answers, the fallback's line 3 adds 1 frame\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("(2,2): the fallback's line"), std::string::npos) << log;
    EXPECT_NE(log.find("(240,60): the fallback's line 4 answers"), std::string::npos) << log;
    // A frame neither takes is left unanswered and not marked taken.
    c->Send(99, 1, {});
    ASSERT_TRUE(server->WaitFor(99, 1, 1, 2000));
    for (const Tools::ReceivedFrame& f : server->Received())
    {
        if (f.main == 99)
        {
            EXPECT_FALSE(f.taken);
        }
    }
}
} // namespace
