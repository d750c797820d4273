// The client against the test game server playing scenarios: quick start with its pushed login
// reply, social logins, a probe of two servers of which one is silent, a silent server that ends in
// the time-out notice and the return to the login screen, and the login controller's text checks.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Game/Login/LoginTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/TestGameServer/Game/GameMode.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Scenario.h"
#include "Tests/Support/TestFolders.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Network/PacketIO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace Game
{
namespace
{
using Tools::Bytes;
using Tools::Scenario;
using Tools::TestGameServer;
using Event = RecordingGameUi::WindowEvent;

Bytes ScBytes(const char* tokens)
{
    Bytes b;
    std::string error;
    EXPECT_TRUE(Scenario::ParseBytes(tokens, b, error)) << error;
    return b;
}

class LoginScenarioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        m_Home = LoginTest::EnterNewHome("zorvo-login", m_PreviousHome);
        ASSERT_FALSE(m_Home.empty());
        NetManager::ResetForTests();
        ConfigTables::ResetForTests();
        LoginTest::ReleaseLoginControllers();
        NetManager::RegisterHandlers();
        LoginCtrl::SetClientVersion("123");
        LoginCtrl::SetClientCode(5);
        auto texts = ConfigTables::TextTable::New();
        texts->Add(28068, System::String::New("No answer from the server"));
        texts->Add(980063, System::String::New("Quick start is closed"));
        ConfigTables::SetTextTable(texts);
    }
    void TearDown() override
    {
        NetManager::ResetForTests();
        for (auto& s : servers)
            s->Stop();
        game.reset();
        LoginTest::ReleaseLoginControllers();
        ConfigTables::ResetForTests();
        LoginTest::LeaveHome(m_Home, m_PreviousHome);
    }

    // Starts a server playing the scenario and lists it as "127.0.0.1:<port>".
    TestGameServer& Serve(const char* scenarioText)
    {
        Scenario s;
        std::string error;
        EXPECT_TRUE(Scenario::Parse(scenarioText, s, error)) << error;
        servers.push_back(std::make_unique<TestGameServer>());
        Tools::ApplyScenario(*servers.back(), s);
        return List(*servers.back());
    }

    // Starts the server on any free port and lists it as "127.0.0.1:<port>".
    TestGameServer& List(TestGameServer& server)
    {
        EXPECT_TRUE(server.Start(0));
        listed.push_back({static_cast<uint16_t>(listed.size() + 1), "S" + std::to_string(listed.size() + 1),
                          "127.0.0.1:" + std::to_string(server.Port())});
        ConfigTables::SetServerList(listed);
        PlayerData::Instance()->SetServerId(1);
        return server;
    }

    // One frame of the game with dt seconds on the tracker's clock.
    static void Frame(float dt = 0.05f)
    {
        NetTest::Frame();
        RequestWaitCtrl::Instance()->Tick(dt);
    }
    static bool FramesUntil(const std::function<bool()>& done, float dt = 0.05f, int timeoutMs = 5000)
    {
        return NetTest::FramesUntil(done, timeoutMs, [dt] { Frame(dt); });
    }

    // A server in the game mode on the sample's rules, its state in the test's home, listed as the
    // scenario servers are.
    TestGameServer& ServeGameMode()
    {
        game = std::make_unique<Tools::Game::GameMode>();
        std::string error;
        EXPECT_TRUE(game->Open(GAME_MODE_RULES, m_Home + "/game-state.db", error)) << error;
        servers.push_back(std::make_unique<TestGameServer>());
        game->Install(*servers.back(), nullptr, nullptr, {});
        return List(*servers.back());
    }

    std::unique_ptr<Tools::Game::GameMode> game;
    std::vector<std::unique_ptr<TestGameServer>> servers;
    std::vector<LoginServer> listed;
    RecordingGameUi ui;
    std::string m_Home;
    std::string m_PreviousHome;
};

TEST_F(LoginScenarioTest, QuickStartRemembersTheIssuedAccountAndWaitsForThePushedLoginReply)
{
    TestGameServer& server = Serve(R"(
expect 1,80 => 1,80 u8:1 str:u1#guest str:pw9 u8:1 => after 30 1,71 u8:3
)");
    LoginCtrl::Instance()->QuickStart();
    ASSERT_TRUE(FramesUntil([&] { return SettingsStore::Instance()->GetAccounts()->Count() == 1; }));
    EXPECT_EQ(server.Received()[0].payload, ScBytes("i32:123 u8:5"));
    EXPECT_EQ(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::Network, 1, 71), 0) << "a wait for the pushed reply";
    EXPECT_TRUE(SettingsStore::Instance()->showCredentials);
    EXPECT_EQ(LoginCtrl::Instance()->Account(), "u1#guest");
    ASSERT_TRUE(FramesUntil([&] { return ui.IsShown(kWindowCreateRole); }));
    EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0);
    EXPECT_FALSE(NetManager::IsAwaitingReply());
    EXPECT_EQ((*SettingsStore::Instance()->GetAccounts())[0]->Value, 1) << "a quick-start account";
    EXPECT_TRUE(LoginCtrl::IsLastAccountQuickStart());
    EXPECT_TRUE(LoginCtrl::HasSavedCredentials());
}

// The game mode's replies as the game's own handlers read them: the quick start's account, the
// created role's login reply with its account record, roles and formations, the map entry's purses,
// bag, energy counters and stage flags, and a sweep's rewards, experience, energy and attempts.
TEST_F(LoginScenarioTest, TheGameModesRepliesAreReadByTheGamesOwnHandlers)
{
    TestGameServer& server = ServeGameMode();
    LoginCtrl::Instance()->QuickStart();
    ASSERT_TRUE(FramesUntil([&] { return ui.IsShown(kWindowCreateRole); }));
    EXPECT_EQ(LoginCtrl::Instance()->Account(), "demo00007#guest");
    LoginCtrl::SendCreateRole("Qiao", 1, 1);
    PlayerData* player = PlayerData::Instance();
    ASSERT_TRUE(FramesUntil([&] { return player->GetPlayerName()->ToUtf8() == "Qiao"; }));
    EXPECT_EQ(player->GetPlayerId(), 10001u);
    EXPECT_EQ(player->GetGender(), 1);
    EXPECT_EQ(player->GetCategory(), 2);
    EXPECT_EQ(player->GetCurrency1(), 12000u);
    EXPECT_EQ(player->GetCurrency3(), 50000u);
    EXPECT_TRUE(player->HasFlag(1996)) << "past the guided introduction";
    EXPECT_EQ(player->GetRole(0).roleId, 5) << "the lord's row of a woman of Wisdom";
    EXPECT_EQ(player->GetRole(0).level, 20);
    EXPECT_EQ(player->GetRole(1).roleId, 205);
    EXPECT_EQ(player->GetRole(2).roleId, 310);
    EXPECT_EQ(player->GetRole(2).points.attr1, 12);
    EXPECT_EQ(player->GetFormationSlotValue(1, 0), 0x0400) << "the lord on place 4 of the second formation";

    PacketIO::BeginRequest();
    NetManager::SendRequest(2, 2, true);
    ASSERT_TRUE(FramesUntil([&] { return player->HasFlagB(2); }));
    EXPECT_TRUE(player->HasFlagB(1));
    EXPECT_FALSE(player->HasFlagB(3));
    EXPECT_EQ(player->GetEquipRecord(20).itemId, 6451);
    EXPECT_EQ(player->GetEquipRecord(20).quantity, 10);
    EXPECT_EQ(player->GetEquipRecord(0).itemId, 3101);
    EXPECT_EQ(player->GetEquipRecord(0).holder, 255);
    ASSERT_TRUE(FramesUntil([&] { return Mod4Sub110Ctrl::Instance()->GetCount() == 60; }));
    EXPECT_EQ(Mod4Sub110Ctrl::Instance()->GetLimit(), 100);

    // The first stage's three stars kept by the state (the battle itself wants a scene), then told by
    // the next map entry's report; a sweep of it gives what its battle gives.
    Tools::Game::Session& session = game->SessionOf(1);
    ASSERT_EQ(session.player, 10001);
    ASSERT_TRUE(game->Transact(1, [](Tools::Game::Request& r) {
        Tools::Game::SetStageFlag(r, 3, true, false);
        Tools::Game::SetStageFlag(r, 4, true, false);
    }));
    PacketIO::BeginRequest();
    NetManager::SendRequest(2, 2, true);
    ASSERT_TRUE(FramesUntil([&] { return player->HasFlagB(4); }));
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(101011);
    PacketIO::WriteByte(1);
    NetManager::SendRequest(6, 9, true);
    ASSERT_TRUE(FramesUntil([&] { return player->GetStep(1, 1) == 1; }));
    ASSERT_TRUE(FramesUntil([&] { return Mod4Sub110Ctrl::Instance()->GetCount() == 54; }));
    EXPECT_EQ(player->GetCurrency3(), 50300u);
    EXPECT_EQ(player->GetMainRoleExp(), 3520u);
    EXPECT_EQ(server.CountReceived(6, 9), 1);
    int potions = 0;
    for (const EquipRecord& record : *player->GetEquipRecords())
        potions += record.itemId == 1101 ? record.quantity : 0;
    EXPECT_EQ(potions, 2);
}

// A request the game mode refuses as not modelled has its wait ended by the refusal: the notice is
// shown, nothing times out and the connection stays; the wait of another request stays.
TEST_F(LoginScenarioTest, ARefusalOfARequestNotModelledEndsItsWaitAndKeepsTheConnection)
{
    ServeGameMode();
    game->RefuseUnmodelled(true);
    LoginCtrl::Instance()->QuickStart();
    ASSERT_TRUE(FramesUntil([&] { return ui.IsShown(kWindowCreateRole); }));
    LoginCtrl::SendCreateRole("Qiao", 1, 1);
    PlayerData* player = PlayerData::Instance();
    ASSERT_TRUE(FramesUntil([&] { return player->GetPlayerName()->ToUtf8() == "Qiao"; }));
    // The frames run faster than the server answers the map entry's requests: on a fine clock, so
    // that none of them times out meanwhile.
    ASSERT_TRUE(FramesUntil([&] { return RequestWaitCtrl::Instance()->Count() == 0; }, 0.001f));
    ui.TakeMessageTexts();
    RequestWaitCtrl* wait = RequestWaitCtrl::Instance();

    PacketIO::BeginRequest();
    PacketIO::WriteByte(1);
    NetManager::SendRequest(240, 1, true);
    ASSERT_EQ(wait->IndexOf(RequestWaitKind::Network, 240, 1), 0);
    // A wait begun beside it by hand stands for a request still on its way: the refusal ends only its own.
    wait->Begin(RequestWaitKind::Network, 240, 2, false, nullptr);
    std::vector<std::string> shown;
    ASSERT_TRUE(FramesUntil([&] {
        for (std::string& text : ui.TakeMessageTexts())
            shown.push_back(std::move(text));
        return !shown.empty();
    }, 0.001f));
    EXPECT_EQ(shown, std::vector<std::string>{"That is not available on this server."});
    EXPECT_EQ(wait->IndexOf(RequestWaitKind::Network, 240, 1), -1);
    EXPECT_EQ(wait->IndexOf(RequestWaitKind::Network, 240, 2), 0);
    wait->End(RequestWaitKind::Network, 240, 2);
    // Past the time-out on the tracker's clock: no time-out notice, and the connection kept.
    for (int i = 0; i < 30; ++i)
        Frame(0.5f);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_TRUE(NetManager::HasSocket());
    EXPECT_EQ(wait->Count(), 0);
    std::string log;
    for (const std::string& line : game->TakeLog())
        log += line + "\n";
    EXPECT_NE(log.find("(240,1): not modelled, refused\n"), std::string::npos) << log;
}

TEST_F(LoginScenarioTest, TapsWhileAnAttemptConnectsOrChecksTheVersionStartNoSecondOne)
{
    TestGameServer& server = Serve(R"(
expect 1,80 => 1,80 u8:1 str:u1#guest str:pw9 u8:1 => after 30 1,71 u8:3
)");
    // Three quick taps before the connect routine's frame: one connection, one quick start.
    for (int i = 0; i < 3; ++i)
        LoginCtrl::Instance()->QuickStart();
    ASSERT_TRUE(FramesUntil([&] { return ui.IsShown(kWindowCreateRole); }));
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_EQ(server.CountReceived(1, 80), 1);
    EXPECT_EQ(SettingsStore::Instance()->GetAccounts()->Count(), 1);

    // An attempt waiting for its version check takes no other login; one that ended does. The
    // server's folder list answers only after many polls, and then with an error.
    NetManager::Close(true);
    LoadingTest::Source source;
    struct Uninstall
    {
        ~Uninstall() { AssetSource::Install(nullptr); }
    } uninstall;
    LoadingTest::Served held = LoadingTest::Body("", "held back");
    held.polls = 40;
    const std::string folderList = PathUtil::FolderListUrl();
    source.served[folderList.substr(0, folderList.find('?'))] = held;
    AssetSource::Install(&source);
    LoginCtrl::Instance()->LoginWithAccount("alice", "secret1");
    Frame();
    ASSERT_EQ(source.requested.size(), 1u);
    EXPECT_TRUE(LoginCtrl::Instance()->IsAttemptRunning());
    LoginCtrl::Instance()->QuickStart();
    LoginCtrl::Instance()->LoginWithAccount("bob123", "secret2");
    LoginCtrl::Instance()->LoginWithSocial("fb77", "tok");
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(server.WaitForConnections(2, 2000));
    EXPECT_EQ(server.Accepted(), 2);
    EXPECT_EQ(source.requested.size(), 1u);
    EXPECT_EQ(LoginCtrl::Instance()->Account(), "alice");
    ASSERT_TRUE(FramesUntil([&] { return !LoginCtrl::Instance()->IsAttemptRunning(); }));
    EXPECT_EQ(ui.dialogs.size(), 1u) << "the failed check says so";
    LoginCtrl::Instance()->QuickStart();
    Frame();
    EXPECT_TRUE(server.WaitForConnections(3, 2000));
    EXPECT_EQ(source.requested.size(), 2u);
    // A routine stopped with the others (the return to the login screen) ends its attempt too.
    CoroutineMgr::StopAll();
    Frame();
    EXPECT_FALSE(LoginCtrl::Instance()->IsAttemptRunning());
    EXPECT_EQ(server.CountReceived(1, 80), 1);
    EXPECT_EQ(server.CountReceived(1, 71), 0);
}

TEST_F(LoginScenarioTest, AFailedQuickStartEndsTheAttempt)
{
    Serve("expect 1,80 => 1,80 u8:2 str: str: u8:0\n");
    LoginCtrl::Instance()->QuickStart();
    ASSERT_TRUE(FramesUntil([&] { return !ui.dialogs.empty(); }));
    EXPECT_EQ(ui.dialogs.back().body, "Quick start is closed");
    EXPECT_FALSE(NetManager::IsAwaitingReply());
    EXPECT_FALSE(LoginCtrl::Instance()->IsLoginPending());
    EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0);
}

TEST_F(LoginScenarioTest, SocialLoginsSayWhetherTheIdIsNewOnThisDevice)
{
    TestGameServer& server = Serve("expect 1,71 => 1,71 u8:2\n");
    LoginCtrl::Instance()->LoginWithSocial("fb77", "tok");
    ASSERT_TRUE(FramesUntil([&] { return !ui.dialogs.empty(); }));
    EXPECT_EQ(server.Received()[0].payload, ScBytes("i32:123 u8:5 u8:1 str:fb77 str:tok u8:1"));
    NetManager::Close(true);
    SettingsStore::Instance()->RememberAccount("fb77#fb", "x");
    LoginCtrl::Instance()->LoginWithSocial("fb77", "tok");
    ASSERT_TRUE(FramesUntil([&] { return server.CountReceived(1, 71) == 2; }));
    EXPECT_EQ(server.Received()[1].payload, ScBytes("i32:123 u8:5 u8:1 str:fb77 str:tok u8:0"));
}

TEST_F(LoginScenarioTest, AProbeScoresASilentServerZeroAfterThreeSeconds)
{
    TestGameServer& live = Serve("expect 1,50 when str:alice => 1,50 u16:4\n");
    TestGameServer& silent = Serve("silent\n");
    bool done = false;
    LoginCtrl::Instance()->ProbeServers("alice", [&] { done = true; });
    // Small steps of game time until the live server's answer is in: on a loaded machine its thread may
    // answer only after many frames, and large steps would run its three seconds out first.
    ASSERT_TRUE(FramesUntil([&] { return done || LoginCtrl::Instance()->GetProbeResult(0) == 4; }, 0.001f, 20000));
    ASSERT_TRUE(FramesUntil([&] { return done; }, 0.1f, 10000));
    EXPECT_EQ(LoginCtrl::Instance()->GetProbeResult(0), 4);
    EXPECT_EQ(LoginCtrl::Instance()->GetProbeResult(1), 0);
    EXPECT_EQ(live.Received()[0].payload, ScBytes("str:alice"));
    EXPECT_EQ(silent.Accepted(), 1);
    EXPECT_FALSE(NetManager::HasSocket());
    EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0);
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(LoginScenarioTest, ASilentServerEndsInTheTimeOutNoticeAndItsButtonReturnsToTheLoginScreen)
{
    TestGameServer& server = Serve("silent\n");
    bool reset = false;
    AccountResets::Register("Win7Ctrl", [&] { reset = true; });
    // A reset registered beside a view, outside the controllers' list, runs at the return too.
    int unlisted = 0;
    AccountResets::Register("Probe.unlisted", [&] { ++unlisted; });
    LoginCtrl::Instance()->LoginWithAccount("alice", "secret1");
    ASSERT_TRUE(FramesUntil([&] { return !ui.dialogs.empty(); }, 0.5f));
    EXPECT_EQ(ui.dialogs.back().body, "No answer from the server");
    EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0);
    EXPECT_EQ(server.Accepted(), 1);

    LogCapture log;
    ui.PressDialogButton();
    ASSERT_TRUE(FramesUntil([&] { return ui.IsShown(kWindowLogin); }));
    AccountResets::Register("Win7Ctrl", nullptr);
    AccountResets::Register("Probe.unlisted", nullptr);
    EXPECT_TRUE(reset);
    EXPECT_EQ(unlisted, 1);
    EXPECT_EQ(ui.CountEvents(Event::kCloseAll, 0), 1);
    EXPECT_FALSE(log.Contains("No per-account reset of Win14Ctrl is built."));
    EXPECT_FALSE(log.Contains("No per-account reset of Mod4Sub106Ctrl is built."));
    EXPECT_FALSE(log.Contains("No per-account reset of Win127Ctrl is built."));
    EXPECT_FALSE(LoginCtrl::Instance()->GetLoginState());
    EXPECT_FALSE(NetManager::HasSocket());
    // The account remembered by the attempt survives the return, in the new player state too, with
    // its server: the remembered page's Start connects there again.
    EXPECT_EQ(PlayerData::Instance()->GetServerId(), 1);
    EXPECT_EQ(PlayerData::Instance()->GetAccountName()->ToUtf8(), "alice");
    EXPECT_EQ(SettingsStore::Instance()->GetLastAccount()->AccountName->ToUtf8(), "alice");
    LoginCtrl::Instance()->LoginWithAccount("alice", "secret1");
    Frame();
    EXPECT_TRUE(server.WaitForConnections(2, 2000));
}

TEST(LoginChecks, ServerAddressesAndAccountTexts)
{
    BehaviourTest::StartEngine();
    struct Address
    {
        const char* text;
        bool ok;
        const char* host;
        int32_t port;
    };
    const Address addresses[] = {
        {"127.0.0.1", true, "127.0.0.1", 15800}, {"127.0.0.1:15801", true, "127.0.0.1", 15801},
        {"h:1", true, "h", 1},                   {"h:65535", true, "h", 65535},
        {"h:0", false, "", 0},                   {"h:65536", false, "", 0},
        {"h:", false, "", 0},                    {"h:12a", false, "", 0},
        {"h:-1", false, "", 0},                  {"h:9999999999", false, "", 0},
    };
    for (const Address& a : addresses)
    {
        std::string host;
        int32_t port = 15800;
        EXPECT_EQ(LoginCtrl::SplitHostPort(a.text, host, port), a.ok) << a.text;
        if (a.ok)
        {
            EXPECT_EQ(host, a.host) << a.text;
            EXPECT_EQ(port, a.port) << a.text;
        }
    }
    {
        LogCapture log;
        bool result = true;
        LoginCtrl::Connect("127.0.0.1:99999", 15800, true, [&](bool ok) { result = ok; });
        EXPECT_FALSE(result);
        EXPECT_TRUE(log.Contains("The server address \"127.0.0.1:99999\" has a bad port; nothing is connected."));
    }
    struct Text
    {
        const char16_t* text;
        bool patternOk;
        bool trimOk;
    };
    const Text texts[] = {
        {u"alice_01", true, true},      {u"a.b@c-d", true, true},     {u"al ice", false, true},
        {u" alice", false, false},      {u"alice\u3000", false, false}, {u"ali\u3164ce", false, false},
        {u"\u00e9lise", false, true},  {u"", true, true},
    };
    for (const Text& t : texts)
    {
        const System::Ref<System::String> s = System::String::New(t.text);
        EXPECT_EQ(LoginCtrl::IsAccountTextOk(s), t.patternOk) << s->ToUtf8();
        EXPECT_EQ(LoginCtrl::IsPasswordTextOk(s), t.patternOk) << s->ToUtf8();
        EXPECT_EQ(LoginCtrl::PassesTrimTest(s), t.trimOk) << s->ToUtf8();
    }
}
} // namespace
} // namespace Game
