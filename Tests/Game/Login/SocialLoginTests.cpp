// The social login: the client's scripted answers (success, cancel, error, none) reach the
// controller on the next frame; only a usable result logs in or binds, over loopback to the test
// server; the client covering the game stops game time.

#include "Game/Data/ConfigTables.h"
#include "Game/Login/FacebookLoginCtrl.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/Folders.h"
#include "Platform/Social/SocialClient.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Plugins/SocialPlugin.h"
#include "Tests/Game/Login/LoginTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/TimeManager.h"
#include "Tools/TestGameServer/TestGameServer.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace Game
{
namespace
{
using Tools::ByteWriter;
using Tools::Bytes;
using Tools::TestGameServer;

float TimeScale() { return ZORVO_ICALL(float(), "ZorvoEngine.Time::get_timeScale()")(); }

class SocialLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Home = LoginTest::EnterNewHome("zorvo-social", m_PreviousHome);
        ASSERT_FALSE(m_Home.empty());
        social::Reset();
        ZorvoEngine::SocialPlugin::Reset();
        NetManager::ResetForTests();
        ConfigTables::ResetForTests();
        LoginTest::ReleaseLoginControllers();
        FacebookLoginCtrl::Release();
        NetManager::RegisterHandlers();
        ASSERT_TRUE(server.Start(0));
        NetManager::SetLoginPort(server.Port());
        ConfigTables::SetServerList({{1, "One", "127.0.0.1"}});
        PlayerData::Instance()->SetServerId(1);
        fb = FacebookLoginCtrl::Instance();
        FacebookLoginCtrl::InitClient();
        BehaviourTest::Frame();
    }
    void TearDown() override
    {
        NetManager::ResetForTests();
        server.Stop();
        ZorvoEngine::SocialPlugin::Reset();
        social::Reset();
        LoginTest::ReleaseLoginControllers();
        FacebookLoginCtrl::Release();
        ConfigTables::ResetForTests();
        LoginTest::LeaveHome(m_Home, m_PreviousHome);
    }

    static void Frame() { NetTest::Frame(); }
    void Connect() { NetTest::Connect(server.Port()); }
    // The (1,73) payloads the server received, after a few frames for anything in flight.
    std::vector<Bytes> Binds()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < end)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return NetTest::Payloads(server, 1, 73);
    }
    size_t Notices() const
    {
        size_t n = 0;
        for (const auto& m : ui.messages)
            n += m.type == 7;
        return n;
    }

    std::string m_Home;
    std::string m_PreviousHome;
    TestGameServer server;
    RecordingGameUi ui;
    System::Ref<FacebookLoginCtrl> fb;
};

social::LoginScript Success(const char* id, const char* token) { return {social::Outcome::kSuccess, id, token, ""}; }

TEST_F(SocialLoginTest, OnlyASuccessfulAnswerLogsInAndItArrivesOnTheNextFrame)
{
    struct Case
    {
        const char* name;
        social::LoginScript script;
        bool logsIn;
        const char* status;
    };
    const Case cases[] = {
        {"success", Success("fb77", "tok77"), true, "social: login succeeded"},
        {"cancelled", {social::Outcome::kCancelled, "", "", ""}, false, "social: login cancelled"},
        {"error", {social::Outcome::kError, "", "", "network down"}, false, "social: login failed"},
        {"no result", {social::Outcome::kNoResult, "", "", ""}, false, FacebookLoginCtrl::kInitialStatus},
        {"success without a user id", Success("", "tok"), false, "social: login succeeded"},
        {"over-long token", Success("fb1", std::string(1025, 't').c_str()), false, "social: login succeeded"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        social::LogOut();
        LoginCtrl::Release();
        fb->status = FacebookLoginCtrl::kInitialStatus;
        fb->userId.clear();
        fb->token.clear();
        ui.messages.clear();
        social::SetNextLogin(c.script);
        fb->LoginFromWindow();
        EXPECT_EQ(social::LastPermissions(), (std::vector<std::string>{"public_profile", "email", "user_friends"}));
        // Nothing is answered inside the call.
        EXPECT_EQ(fb->status, FacebookLoginCtrl::kInitialStatus);
        BehaviourTest::Frame();
        EXPECT_EQ(fb->status, c.status);
        EXPECT_EQ(LoginCtrl::Instance()->Account(), c.logsIn ? "fb77" : "");
        EXPECT_EQ(Notices(), c.logsIn ? 0u : 1u);
        EXPECT_FALSE(fb->lastResponse.empty());
        NetManager::ResetForTests();
        NetManager::RegisterHandlers();
        NetManager::SetLoginPort(server.Port());
    }
}

TEST_F(SocialLoginTest, ABindReusesTheEarlierTokenOnlyForTheSameUser)
{
    Connect();
    social::SetNextLogin(Success("fb1", "first"));
    fb->BindFromSettings();
    BehaviourTest::Frame();
    // The same user without a token in the answer: the kept token is sent again.
    social::SetNextLogin(Success("fb1", ""));
    fb->BindFromSettings();
    BehaviourTest::Frame();
    // Another user without a token: nothing is sent, the player is told.
    ui.messages.clear();
    social::SetNextLogin(Success("fb2", ""));
    fb->BindFromSettings();
    BehaviourTest::Frame();
    EXPECT_EQ(Notices(), 1u);
    const std::vector<Bytes> sent = Binds();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Bytes(ByteWriter().Str("first")));
    EXPECT_EQ(sent[1], Bytes(ByteWriter().Str("first")));
}

TEST_F(SocialLoginTest, TheStartedBindAndAClosedConnectionReachTheClient)
{
    // The settings window's bind goes through the settings store to the social client.
    LoginCtrl::Instance();
    Connect();
    social::SetNextLogin(Success("fb5", "bound"));
    SettingsStore::StartSocialBind();
    BehaviourTest::Frame();
    EXPECT_TRUE(FacebookLoginCtrl::IsLoggedIn());
    ASSERT_EQ(Binds().size(), 1u);
    // Closing the connection signs the client out.
    NetManager::Close();
    EXPECT_FALSE(FacebookLoginCtrl::IsLoggedIn());
}

TEST_F(SocialLoginTest, ALoginWhoseConnectionEndedBeforeItsRequestWentWaitsForNothing)
{
    // The connection ends (dropped, or a request timed out) while the attempt was still connecting
    // or checking the version: its request goes nowhere, and the next tap may try again.
    LoginCtrl* login = LoginCtrl::Instance();
    Connect();
    NetManager::DropConnection("the test ends it");
    login->SendQuickStart();
    EXPECT_FALSE(login->IsLoginPending());
    EXPECT_FALSE(NetManager::IsAwaitingReply());
    login->SendAccountLogin();
    EXPECT_FALSE(login->IsLoginPending());
    EXPECT_FALSE(NetManager::IsAwaitingReply());
}

TEST_F(SocialLoginTest, GameTimeStandsStillWhileTheClientCoversTheGame)
{
    // This program runs without a time manager; the time scale needs one.
    ASSERT_EQ(GetManagerPtrFromSlot(kTimeManager), nullptr);
    SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
    struct Uninstall
    {
        ~Uninstall()
        {
            DeleteObject(GetManagerPtrFromSlot(kTimeManager));
            SetManagerInSlot(kTimeManager, nullptr);
        }
    } uninstall;
    EXPECT_EQ(social::ActivationCount(), 0);
    fb->OnVisibilityChanged(false);
    EXPECT_EQ(TimeScale(), 0.0f);
    fb->OnVisibilityChanged(true);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(social::ActivationCount(), 1);
    // A login covers the game and uncovers it: by the answer's frame time runs again.
    social::SetNextLogin({social::Outcome::kCancelled, "", "", ""});
    fb->LoginFromWindow();
    BehaviourTest::Frame();
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(social::ActivationCount(), 2);
}

TEST(SocialPluginResult, TextsBecomeResults)
{
    using ZorvoEngine::SocialPlugin;
    EXPECT_EQ(SocialPlugin::ParseLoginResult("").Get(), nullptr);
    auto bad = SocialPlugin::ParseLoginResult("not json");
    ASSERT_TRUE(bad.Get());
    EXPECT_FALSE(System::String::IsNullOrEmpty(bad->error));
    auto ok = SocialPlugin::ParseLoginResult(R"({"user_id":"7","access_token":"t","granted_permissions":["a"]})");
    ASSERT_TRUE(ok.Get());
    EXPECT_TRUE(System::String::IsNullOrEmpty(ok->error));
    EXPECT_FALSE(ok->cancelled);
    EXPECT_EQ(ok->resultDictionary->get_Item(System::String::New("user_id"))->ToUtf8(), "7");
    EXPECT_EQ(ok->resultDictionary->get_Item(System::String::New("granted_permissions"))->ToUtf8(), R"(["a"])");
    EXPECT_TRUE(SocialPlugin::ParseLoginResult(R"({"cancelled":true})")->cancelled);
}
} // namespace
} // namespace Game
