// The client against the test game server over loopback: probe, login, role creation,
// keep-alive, bursts, time-outs and lost connections.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Network/LoginAnswers.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Game/Login/LoginTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/TestGameServer/TestGameServer.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>

namespace Game
{
namespace
{
using Tools::ByteWriter;
using Tools::Bytes;
using Tools::TestGameServer;

Bytes LoginReply(uint32_t id, const std::string& name)
{
    ByteWriter w;
    w.U8(1).U16(0x1234).I32(-1).Raw(TestGameServer::SampleProfile(id, name));
    w.U16(2).U16(0).U8(0x81).U16(1023).U8(0xFF); // flag bytes
    w.U8(1).U8(4).U16(1500).U16(9);              // counters: index 4 = (1500, 9)
    w.F64(46000.5).U16(0x5678).U16(42);
    return TestGameServer::Frame(1, 71, w);
}

class LoginFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered credentials go to the keychain of a sandbox of the test's own.
        m_Home = LoginTest::EnterNewHome("zorvo-loginflow", m_PreviousHome);
        ASSERT_FALSE(m_Home.empty());
        NetManager::ResetForTests();
        ConfigTables::ResetForTests();
        LoginTest::ReleaseLoginControllers();
        ReleaseLoginQueries();
        NetManager::RegisterHandlers();
        ASSERT_TRUE(server.Start(0));
        NetManager::SetLoginPort(server.Port());
        ConfigTables::SetServerList({{1, "One", "127.0.0.1"}, {2, "Two", "127.0.0.1"}});
        auto texts = ConfigTables::TextTable::New();
        texts->Add(28068, System::String::New("No answer from the server"));
        texts->Add(28072, System::String::New("Please choose another account"));
        ConfigTables::SetTextTable(texts);
        PlayerData::Instance()->SetServerId(1);
    }
    void TearDown() override
    {
        NetManager::ResetForTests();
        server.Stop();
        LoginTest::ReleaseLoginControllers();
        ReleaseLoginQueries();
        ConfigTables::ResetForTests();
        LoginTest::LeaveHome(m_Home, m_PreviousHome);
    }
    // The controllers whose queries a login's success starts keep what they asked (a day, pending
    // batches, the feature entries loaded): each test begins without them.
    static void ReleaseLoginQueries()
    {
        Mod15Sub1Ctrl::Release();
        Mod4Sub17Ctrl::Release();
        Mod4Sub40Ctrl::Release();
        Mod4Sub110Ctrl::Release();
        Mod4Sub106Ctrl::Release();
    }
    std::string m_Home;
    std::string m_PreviousHome;

    // One frame of the game: the engine's frame (routines), pump, then dispatch.
    static void Frame() { NetTest::Frame(); }
    static bool FramesUntil(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        return NetTest::FramesUntil(done, timeoutMs);
    }

    TestGameServer server;
    RecordingGameUi ui;
};

TEST_F(LoginFlowTest, ProbeAsksEveryServerAndClosesAfterTheLast)
{
    int answer = 0;
    server.SetReply(1, 50, [&](const Tools::ReceivedFrame& f) {
        // The probe carries the account as a counted string.
        EXPECT_EQ(f.payload, Bytes(ByteWriter().Str("alice")));
        return std::vector<Bytes>{TestGameServer::Frame(1, 50, ByteWriter().U16(static_cast<uint16_t>(7 + answer++)))};
    });
    bool done = false;
    LoginCtrl::Instance()->ProbeServers("alice", [&] { done = true; });
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    EXPECT_EQ(LoginCtrl::Instance()->GetProbeResult(0), 7);
    EXPECT_EQ(LoginCtrl::Instance()->GetProbeResult(1), 8);
    EXPECT_EQ(LoginCtrl::Instance()->GetProbeResult(2), 0);
    EXPECT_FALSE(NetManager::HasSocket());
    EXPECT_EQ(server.Accepted(), 2);
    EXPECT_TRUE(ui.dialogs.empty());

    // The same account again answers at once with the results kept.
    bool again = false;
    LoginCtrl::Instance()->ProbeServers("alice", [&] { again = true; });
    EXPECT_TRUE(again);
    EXPECT_EQ(server.Accepted(), 2);
}

TEST_F(LoginFlowTest, ProbeGoesOnPastARefusedServer)
{
    server.SetReply(1, 50, {TestGameServer::Frame(1, 50, ByteWriter().U16(3))});
    TestGameServer other;
    ASSERT_TRUE(other.Start(0));
    const uint16_t deadPort = other.Port();
    other.Stop(); // nothing listens there any more
    ConfigTables::SetServerList({{1, "One", "127.0.0.1"}, {2, "Two", "127.0.0.1"}});
    bool done = false;
    NetManager::SetLoginPort(deadPort);
    LoginCtrl::Instance()->ProbeServers("bob", [&] { done = true; });
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    EXPECT_EQ(LoginCtrl::Instance()->GetProbeResult(0), 0);
    EXPECT_EQ(LoginCtrl::Instance()->GetProbeResult(1), 0);
    EXPECT_TRUE(ui.messages.empty()) << "probing connects silently";
}

TEST_F(LoginFlowTest, AccountLoginStoresTheProfile)
{
    server.SetReply(1, 71, {LoginReply(10001, "Zhao")});
    LoginCtrl::SetClientVersion("123");
    LoginCtrl::SetClientCode(5);
    LoginCtrl::Instance()->LoginWithAccount("alice", "secret");
    // The connect routine waits one frame before it connects.
    EXPECT_FALSE(NetManager::HasSocket());
    // The engine's part of the next frame only: no pump yet, so the reply cannot have arrived.
    BehaviourTest::Frame();
    ASSERT_TRUE(NetManager::IsConnected());
    EXPECT_TRUE(NetManager::IsAwaitingReply());
    EXPECT_TRUE(LoginCtrl::Instance()->IsLoginPending());
    // A second tap while the first is pending does nothing.
    LoginCtrl::Instance()->LoginWithAccount("alice", "secret");

    ASSERT_TRUE(FramesUntil([] { return LoginCtrl::Instance()->GetLoginState(); }));
    ASSERT_EQ(server.CountReceived(1, 71), 1);
    const Bytes expect = ByteWriter().I32(123).U8(5).U8(0).Str("alice").Str("secret").U8(1);
    EXPECT_EQ(server.Received()[0].payload, expect);

    PlayerData* p = PlayerData::Instance();
    EXPECT_EQ(p->GetPlayerId(), 10001u);
    EXPECT_EQ(p->GetPlayerName()->ToUtf8(), "Zhao");
    EXPECT_EQ(p->Profile.Text->ToUtf8(), "motto");
    EXPECT_EQ(p->GetGroupId(), 77);
    EXPECT_EQ(p->GetTier(), 5);
    EXPECT_EQ(p->GetCurrency1(), 123u);
    EXPECT_EQ(p->GetCurrency2(), 123u) << "the currencies are merged";
    EXPECT_EQ(p->GetLoginWord1(), 0x1234);
    EXPECT_EQ(p->GetLoginWord2(), 0x5678);
    EXPECT_EQ(PlayerData::s_GameValue, 42);
    EXPECT_EQ((*p->Flags)[0], 0x81);
    EXPECT_EQ((*p->Flags)[1023], 0xFF);
    EXPECT_EQ(p->GetCounterEntryAt(4).Id, 1500);
    EXPECT_EQ(p->GetCounterEntryAt(4).Value, 9);
    EXPECT_FALSE(NetManager::IsAwaitingReply());
    EXPECT_FALSE(LoginCtrl::Instance()->IsLoginPending());
    // What the login's success asks, and awaits, in its order: the main window's refill counter
    // (4,106 of ids 1 and 118) and window 19's run counters (4,114 of ids 73 and 74), the lead role's
    // option counters, the loads of the module-15 features that keep the main window's marks (the
    // calendar, the bout and the timed reward's entries and its two statuses), and the day's extra
    // task entries (4,17); and, with no map yet, the server's map entry (2,1).
    EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 10);
    EXPECT_EQ(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::Network, 4, 106), 0);
    EXPECT_EQ(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::Network, 4, 114), 1);
    EXPECT_EQ(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::Network, 4, 25), 2);
    EXPECT_EQ(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::Network, 15, 2), 3);
    EXPECT_EQ(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::Network, 15, 24), 6);
    EXPECT_EQ(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::Network, 4, 17), 8);
    EXPECT_EQ(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::Network, 2, 1), 9);
    EXPECT_TRUE(server.WaitFor(4, 17, 1, 2000));
    for (const auto& [sub, ids] : {std::pair<uint8_t, Bytes>{106, Bytes{2, 1, 118}}, {114, Bytes{2, 73, 74}}})
    {
        ASSERT_TRUE(server.WaitFor(4, sub, 1, 2000));
        for (const Tools::ReceivedFrame& frame : server.Received())
        {
            if (frame.main == 4 && frame.sub == sub)
            {
                EXPECT_EQ(frame.payload, ids) << "(4," << int(sub) << ")";
            }
        }
    }
    EXPECT_TRUE(server.WaitFor(4, 25, 1, 2000));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, kWindowLogin), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, kWindowMain), 1);
    // No map yet: the main window waits under the loading window for the server's map entry.
    EXPECT_TRUE(ui.IsShown(kWindowLoading));
    EXPECT_LT(std::abs(ConfigTables::GetServerTime().ToOADate() - 46000.5), 0.001);
}

// A server that takes the login and answers it, then stays connected and never puts the player on
// a map: the wait for the map entry ends as any request's does, in the time-out's notice whose
// button goes back to the login, and the connection is closed. The map entry in time ends the wait.
TEST_F(LoginFlowTest, AMapEntryThatNeverComesEndsInTheTimeOutNotice)
{
    for (const bool entered : {true, false})
    {
        SCOPED_TRACE(entered);
        std::vector<Bytes> answers{LoginReply(10001, "Zhao")};
        if (entered)
            answers.push_back(TestGameServer::Frame(2, 1, ByteWriter().U16(0)));
        server.SetReply(1, 71, answers);
        LoginCtrl::Instance()->LoginWithAccount("alice", "secret");
        ASSERT_TRUE(FramesUntil([] { return LoginCtrl::Instance()->GetLoginState(); }));
        for (int i = 0; i < 5; ++i)
            Frame();
        RequestWaitCtrl* wait = RequestWaitCtrl::Instance();
        EXPECT_EQ(wait->IndexOf(RequestWaitKind::Network, 2, 1) >= 0, !entered);
        // The login's own queries end as if answered: only the map entry's wait is left.
        std::vector<std::pair<int32_t, int32_t>> queries;
        for (const RequestWaitEntry& e : wait->Entries())
            if (e.module != 2 || e.sub != 1)
                queries.push_back({e.module, e.sub});
        for (const auto& [module, sub] : queries)
            wait->End(RequestWaitKind::Network, module, sub);
        EXPECT_EQ(wait->Count(), entered ? 0 : 1);
        LogCapture log;
        for (int i = 0; i < 11; ++i)
            wait->Tick(1.0f);
        if (entered)
        {
            EXPECT_TRUE(ui.dialogs.empty());
            EXPECT_TRUE(NetManager::HasSocket());
            NetManager::Close(true);
            continue;
        }
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].body, "No answer from the server");
        EXPECT_TRUE(log.ContainsSubstring("a request timed out; the connection is closed"));
        EXPECT_FALSE(NetManager::HasSocket());
        bool restarted = false;
        SettingsStore::SetStartLogin([&] { restarted = true; });
        ui.PressDialogButton();
        SettingsStore::SetStartLogin(nullptr);
        EXPECT_TRUE(restarted);
    }
}

TEST_F(LoginFlowTest, NoRoleLeadsToRoleCreation)
{
    server.SetReply(1, 71, {TestGameServer::Frame(1, 71, ByteWriter().U8(3))});
    server.SetReply(1, 72, {TestGameServer::Frame(1, 72, ByteWriter().U8(1))});
    server.SetReply(1, 78, {TestGameServer::Frame(1, 78, ByteWriter().U8(0))});
    server.SetReply(1, 86, {LoginReply(20002, "Hero")});
    LoginCtrl::Instance()->LoginWithAccount("newcomer", "pw");
    ASSERT_TRUE(FramesUntil([&] { return ui.IsShown(kWindowCreateRole); }));
    EXPECT_FALSE(NetManager::IsAwaitingReply());

    LoginCtrl::SendCreateRole("Hero", 1, 2);
    ASSERT_TRUE(FramesUntil([] { return LoginCtrl::Instance()->GetLoginState(); }));
    ASSERT_EQ(server.CountReceived(1, 72), 1);
    ASSERT_EQ(server.CountReceived(1, 86), 1);
    for (const Tools::ReceivedFrame& f : server.Received())
    {
        if (f.main == 1 && f.sub == 72)
        {
            EXPECT_EQ(f.payload, Bytes(ByteWriter().Str("Hero").U8(1).U8(2)));
        }
        if (f.main == 1 && f.sub == 86)
        {
            EXPECT_EQ(f.payload, Bytes{1});
        }
    }
    EXPECT_TRUE(server.WaitFor(1, 78, 1, 2000)) << "the first role creation on a device sends (1,78)";
    EXPECT_TRUE(SettingsStore::Instance()->IsOption2Set());
    EXPECT_EQ(PlayerData::Instance()->GetPlayerName()->ToUtf8(), "Hero");
    EXPECT_FALSE(ui.IsShown(kWindowCreateRole));
}

TEST_F(LoginFlowTest, ASecondRoleOnTheDeviceAsksWhetherToStayWithItOrLeaveForTheLogin)
{
    auto texts = ConfigTables::TextTable::New();
    texts->Add(21484, System::String::New("Another role"));
    texts->Add(21483, System::String::New("Stay or leave?"));
    texts->Add(21521, System::String::New("Stay"));
    texts->Add(21520, System::String::New("Leave"));
    ConfigTables::SetTextTable(texts);
    SettingsStore::Instance()->SetOption2(true);
    server.SetReply(1, 72, {TestGameServer::Frame(1, 72, ByteWriter().U8(1))});
    NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
    ASSERT_TRUE(server.WaitForConnections(1, 2000));
    LoginCtrl::SendCreateRole("Guan", 0, 1);
    ASSERT_TRUE(FramesUntil([&] { return !ui.dialogs.empty(); }));
    const RecordingGameUi::Dialog box = ui.dialogs[0];
    EXPECT_TRUE(box.threeButtons);
    EXPECT_EQ(box.title, "Another role");
    EXPECT_EQ(box.body, "Stay or leave?");
    EXPECT_EQ(box.button1, "Stay");
    EXPECT_EQ(box.button, "Leave");
    EXPECT_EQ(ui.hideMessageBoxCalls, 1) << "the box is re-armed first";
    EXPECT_EQ(server.CountReceived(1, 78), 0) << "nothing is answered before a button";
    // Each button answers the question in its own way: 1 stays, 2 leaves for the login.
    ASSERT_TRUE(box.onButton1 && box.onButton);
    box.onButton1();
    ASSERT_TRUE(FramesUntil([&] { return server.CountReceived(1, 78) == 1; }));
    EXPECT_EQ(server.Received().back().payload, Bytes(ByteWriter().I8(1)));
    box.onButton();
    ASSERT_TRUE(FramesUntil([&] { return server.CountReceived(1, 78) == 2; }));
    EXPECT_EQ(server.Received().back().payload, Bytes(ByteWriter().I8(2)));
    EXPECT_TRUE(SettingsStore::Instance()->IsOption2Set());
}

TEST_F(LoginFlowTest, NoRoleForABadAccountNameShowsANotice)
{
    server.SetReply(1, 71, {TestGameServer::Frame(1, 71, ByteWriter().U8(3))});
    LoginCtrl::Instance()->LoginWithAccount("bad name!", "pw");
    ASSERT_TRUE(FramesUntil([&] { return !ui.messages.empty(); }));
    EXPECT_EQ(ui.messages[0].text, "Please choose another account");
    EXPECT_EQ(ui.messages[0].type, kMessageNotice);
    EXPECT_FALSE(ui.IsShown(kWindowCreateRole));
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(LoginFlowTest, KeepAliveIsEchoedByteExact)
{
    NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
    ASSERT_TRUE(server.WaitForConnections(1, 2000));
    server.Push(TestGameServer::Frame(1, 51, ByteWriter().U32(0xDEADBEEF)));
    ASSERT_TRUE(FramesUntil([&] { return server.CountReceived(1, 51) == 1; }));
    const Tools::ReceivedFrame echo = server.Received().back();
    EXPECT_EQ(echo.payload, (Bytes{0xEF, 0xBE, 0xAD, 0xDE}));
    EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0) << "the echo is never tracked";
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));
}

TEST_F(LoginFlowTest, CoalescedAndSplitFramesAllArrive)
{
    static int s_Count;
    static int s_Last;
    static bool s_InOrder;
    s_Count = 0;
    s_Last = -1;
    s_InOrder = true;
    NetManager::Queue()->SetHandler(40, 1, [](NetMessage& m) {
        const int v = PacketIO::ReadUInt16(m.Payload);
        s_InOrder = s_InOrder && v == s_Last + 1;
        s_Last = v;
        ++s_Count;
    });
    NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
    ASSERT_TRUE(server.WaitForConnections(1, 2000));
    Bytes burst;
    for (int i = 0; i < 2000; ++i)
    {
        const Bytes f = TestGameServer::Frame(40, 1, ByteWriter().U16(static_cast<uint16_t>(i)).U32(0xABCDEF01));
        burst.insert(burst.end(), f.begin(), f.end());
    }
    server.Push(burst);
    int frames = 0;
    int most = 0;
    int before = 0;
    ASSERT_TRUE(FramesUntil([&] {
        ++frames;
        most = std::max(most, s_Count - before);
        before = s_Count;
        return s_Count == 2000;
    }, 5000));
    EXPECT_TRUE(s_InOrder);
    EXPECT_LE(most, NetManager::kDispatchPerFrame);
    EXPECT_GE(frames, 20) << "2,000 messages take at least 20 frames of 101";

    // The same frames one byte per write.
    TestGameServer::Faults split;
    split.splitEveryByte = true;
    server.SetFaults(split);
    s_Count = 0;
    s_Last = -1;
    Bytes few;
    for (int i = 0; i < 3; ++i)
    {
        const Bytes f = TestGameServer::Frame(40, 1, ByteWriter().U16(static_cast<uint16_t>(i)));
        few.insert(few.end(), f.begin(), f.end());
    }
    server.Push(few);
    ASSERT_TRUE(FramesUntil([&] { return s_Count == 3; }, 5000));
    EXPECT_TRUE(s_InOrder);
    EXPECT_TRUE(NetManager::IsConnected());
}

TEST_F(LoginFlowTest, ASilentRequestTimesOut)
{
    TestGameServer::Faults silent;
    silent.silent = true;
    server.SetFaults(silent);
    NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
    bool toldLate = false, toldTimeout = false;
    PacketIO::BeginRequest();
    PacketIO::WriteByte(1);
    NetManager::SendRequest(9, 1, true, [&](bool late) { (late ? toldLate : toldTimeout) = true; });
    EXPECT_TRUE(ui.IsShown(kWindowWaiting));
    EXPECT_EQ(ui.events.back().params, std::vector<int32_t>{1}) << "blocker mode at once";
    RequestWaitCtrl* wait = RequestWaitCtrl::Instance();
    for (int i = 0; i < 4; ++i)
        wait->Tick(1.0f);
    EXPECT_TRUE(toldLate);
    EXPECT_FALSE(toldTimeout);
    for (int i = 0; i < 6; ++i)
        wait->Tick(1.0f);
    EXPECT_TRUE(toldTimeout);
    EXPECT_EQ(wait->Count(), 0);
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "No answer from the server");
    // A request after the time-out closed the connection shows no second notice over it.
    PacketIO::BeginRequest();
    NetManager::SendRequest(9, 1, true);
    EXPECT_EQ(ui.dialogs.size(), 1u);
}

TEST_F(LoginFlowTest, TheServerClosingShowsTheDisconnectNotice)
{
    NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
    ASSERT_TRUE(server.WaitForConnections(1, 2000));
    PacketIO::BeginRequest();
    NetManager::SendRequest(9, 1, true);
    ASSERT_EQ(RequestWaitCtrl::Instance()->Count(), 1);
    server.CloseConnections();
    ASSERT_TRUE(FramesUntil([&] { return !ui.dialogs.empty(); }));
    EXPECT_FALSE(NetManager::HasSocket());
    EXPECT_EQ(ui.dialogs[0].title, "Connection lost");
    EXPECT_EQ(ui.dialogs[0].body, "The connection to the server was lost.");
    EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0) << "pending requests are dropped first";
    // What the game still sends (a battle's next round) goes nowhere, and the notice of how the
    // connection ended is the one that stays.
    PacketIO::BeginRequest();
    PacketIO::WriteByte(0);
    NetManager::SendRequest(5, 22, true);
    EXPECT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs.back().body, "The connection to the server was lost.");
    EXPECT_EQ(PacketIO::Current().Length, 0);
    bool restarted = false;
    SettingsStore::SetStartLogin([&] { restarted = true; });
    ui.PressDialogButton();
    EXPECT_TRUE(restarted);
    SettingsStore::SetStartLogin(nullptr);
}

TEST_F(LoginFlowTest, FaultsFromTheServerDropTheConnection)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"bad magic", TestGameServer::RawFrame(0xED, 0xB4, 6, 1, 1, {}), "bad frame magic"},
        {"length 0", TestGameServer::RawFrame(0xED, 0xB3, 0, 1, 1, {}), "frame length 0"},
        {"length 5", TestGameServer::RawFrame(0xED, 0xB3, 5, 1, 1, {}), "frame length 5"},
    };
    for (const Case& c : cases)
    {
        ui.Clear();
        const int accepted = server.Accepted();
        NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
        ASSERT_TRUE(NetManager::IsConnected()) << c.name;
        ASSERT_TRUE(server.WaitForConnections(accepted + 1, 2000));
        server.Push(c.bytes);
        LogCapture log;
        ASSERT_TRUE(FramesUntil([&] { return !NetManager::HasSocket(); })) << c.name;
        EXPECT_TRUE(log.ContainsSubstring(c.reason)) << c.name;
        ASSERT_EQ(ui.dialogs.size(), 1u) << c.name;
        // The reason is the log's; the player reads what happened in words.
        EXPECT_EQ(ui.dialogs[0].body, "The connection to the server was lost.") << c.name;
    }
}

TEST_F(LoginFlowTest, RequestsThatCannotBeFramedAreRefused)
{
    NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
    PacketIO::BeginRequest();
    for (int i = 0; i < PacketIO::kMaxPayload + 1; ++i)
        PacketIO::WriteByte(0);
    LogCapture log;
    NetManager::SendRequest(9, 2, true);
    EXPECT_TRUE(log.ContainsSubstring("request (9,2) refused"));
    EXPECT_TRUE(NetManager::IsConnected());
    EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0);

    // A payload of exactly 10 bytes goes out as a 16-byte frame.
    PacketIO::BeginRequest();
    for (int i = 0; i < 10; ++i)
        PacketIO::WriteByte(static_cast<uint8_t>(i));
    NetManager::SendRequest(9, 3, true);
    ASSERT_TRUE(server.WaitFor(9, 3, 1, 2000));
    EXPECT_EQ(server.Received().back().payload.size(), 10u);
    EXPECT_EQ(server.CountReceived(9, 2), 0);
}

TEST_F(LoginFlowTest, LoginAnswersAreOneSignedByteOnRequestOneSeventyEight)
{
    NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
    ASSERT_TRUE(server.WaitForConnections(1, 2000));
    const std::pair<void (*)(), int8_t> answers[] = {
        {&GameUtil::SendLoginAnswer2, 2}, {&GameUtil::SendLoginAnswer1, 1}, {&GameUtil::SendLoginAnswer0, 0}};
    int sent = 0;
    for (auto [send, value] : answers)
    {
        const int32_t waiting = RequestWaitCtrl::Instance()->Count();
        send();
        EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), waiting + 1); // with the wait indicator
        ++sent;
        ASSERT_TRUE(FramesUntil([&] { return server.CountReceived(1, 78) == sent; }));
        EXPECT_EQ(server.Received().back().payload, Bytes(ByteWriter().I8(value)));
    }
}

TEST_F(LoginFlowTest, SendingWithoutAConnection)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(1);
    NetManager::SendRequest(9, 1, true);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "No answer from the server");
    EXPECT_EQ(PacketIO::Current().Length, 0);

    // A refused connect: no socket, the notice unless silent, false to the callback.
    server.Refuse();
    bool result = true;
    NetManager::Connect("127.0.0.1", server.Port(), false, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    EXPECT_FALSE(NetManager::HasSocket());
    EXPECT_EQ(ui.messages.size(), 1u);
}
} // namespace
} // namespace Game

namespace Game
{
namespace
{
System::Ref<System::IEnumerator> Ticker(int* steps)
{
    for (;;)
    {
        ++*steps;
        co_yield nullptr;
    }
}
} // namespace

TEST_F(LoginFlowTest, DroppingTheConnectionStopsTheRoutines)
{
    int steps = 0;
    std::vector<EndState> ends;
    CoroutineMgr::Start(Ticker(&steps), [&](CoroutineEx&, EndState s) { ends.push_back(s); });
    // A login whose connect routine is still waiting for its frame stops with it.
    LoginCtrl::Instance()->LoginWithAccount("alice", "secret");
    {
        LogCapture log;
        NetManager::DropConnection("test");
    }
    Frame();
    Frame();
    EXPECT_EQ(ends, std::vector<EndState>{EndState::Stopped});
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(NetManager::HasSocket());
    EXPECT_EQ(server.Accepted(), 0);
}
} // namespace Game

// A hostile or broken server: the client never stays stuck, never stacks notices and keeps its
// state whole.
namespace Game
{
TEST_F(LoginFlowTest, AStalledReplyTimesOutClosesTheConnectionAndTheRetryConnectsAnew)
{
    // The reply's first bytes arrive, the rest never does.
    const Bytes reply = LoginReply(10001, "Zhao");
    server.SetReply(1, 71, {Bytes(reply.begin(), reply.begin() + 9)});
    LoginCtrl::Instance()->LoginWithAccount("alice", "secret");
    ASSERT_TRUE(FramesUntil([&] { return server.CountReceived(1, 71) == 1; }));
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_TRUE(LoginCtrl::Instance()->IsLoginPending());
    {
        LogCapture log;
        for (int i = 0; i < 11; ++i)
            RequestWaitCtrl::Instance()->Tick(1.0f);
        EXPECT_TRUE(log.ContainsSubstring("a request timed out; the connection is closed"));
    }
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "No answer from the server");
    EXPECT_FALSE(NetManager::HasSocket());
    EXPECT_FALSE(LoginCtrl::Instance()->IsLoginPending());
    EXPECT_FALSE(NetManager::IsAwaitingReply());

    // The notice's button starts the login again: a new connection, and this time an answer.
    server.SetReply(1, 71, {reply});
    SettingsStore::SetStartLogin([] { LoginCtrl::Instance()->LoginWithAccount("alice", "secret"); });
    ui.PressDialogButton();
    SettingsStore::SetStartLogin(nullptr);
    ASSERT_TRUE(FramesUntil([] { return LoginCtrl::Instance()->GetLoginState(); }));
    EXPECT_EQ(server.Accepted(), 2);
    EXPECT_EQ(PlayerData::Instance()->GetPlayerId(), 10001u);
}

TEST_F(LoginFlowTest, ALoginReplyWithAnImpossibleServerTimeChangesNothingAndEndsWithANotice)
{
    for (const double badTime : {1e308, -1e308, std::numeric_limits<double>::quiet_NaN()})
    {
        ui.Clear();
        ByteWriter w;
        w.U8(1).U16(0x1234).I32(-1).Raw(TestGameServer::SampleProfile(10001, "Zhao"));
        w.U16(1).U16(0).U8(0x81);       // a flag byte that must not be applied
        w.U8(1).U8(4).U16(1500).U16(9); // a counter that must not be applied
        w.F64(badTime).U16(0x5678).U16(42);
        server.SetReply(1, 71, {TestGameServer::Frame(1, 71, w)});
        LogCapture log;
        LoginCtrl::Instance()->LoginWithAccount("alice", "secret");
        ASSERT_TRUE(FramesUntil([&] { return !ui.dialogs.empty(); })) << badTime;
        EXPECT_TRUE(log.ContainsSubstring("the reply (1,71) carries an invalid server time")) << badTime;
        EXPECT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].title, "Connection lost");
        PlayerData* p = PlayerData::Instance();
        EXPECT_EQ((*p->Flags)[0], 0);
        EXPECT_EQ(p->GetCounterEntryAt(4).Id, 0);
        EXPECT_EQ(p->GetLoginWord1(), 0);
        EXPECT_FALSE(LoginCtrl::Instance()->GetLoginState());
        EXPECT_FALSE(LoginCtrl::Instance()->IsLoginPending());
        EXPECT_FALSE(NetManager::HasSocket());
        EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0);
    }
}

TEST_F(LoginFlowTest, MessagesQueuedBehindADropAreNotDispatched)
{
    NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
    ASSERT_TRUE(server.WaitForConnections(1, 2000));
    // A thousand keep-alives, then the server goes away.
    Bytes burst;
    for (int i = 0; i < 1000; ++i)
    {
        const Bytes f = TestGameServer::Frame(1, 51, ByteWriter().U32(static_cast<uint32_t>(i)));
        burst.insert(burst.end(), f.begin(), f.end());
    }
    server.Push(burst);
    ASSERT_TRUE(FramesUntil([&] { return server.CountReceived(1, 51) > 0; }));
    server.CloseConnections();
    LogCapture log;
    ASSERT_TRUE(FramesUntil([&] { return !NetManager::HasSocket(); }));
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(ui.dialogs.size(), 1u);
    EXPECT_TRUE(NetManager::Queue()->Empty());
}

TEST_F(LoginFlowTest, AServerProbeAnswerOutsideAProbeIsIgnored)
{
    NetManager::Connect("127.0.0.1", server.Port(), false, nullptr);
    ASSERT_TRUE(server.WaitForConnections(1, 2000));
    LogCapture log;
    server.Push(TestGameServer::Frame(1, 50, ByteWriter().U16(7)));
    ASSERT_TRUE(FramesUntil([&] { return log.ContainsSubstring("(1,50) arrived while no probe runs"); }));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(NetManager::IsConnected());
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(LoginCtrl::Instance()->GetProbeResult(0), 0);
}
} // namespace Game
