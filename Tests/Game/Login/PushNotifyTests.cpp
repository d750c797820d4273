// The notification controller: its set-up against the native-dialog plugin, the token it keeps and
// the choice it sends as (1,60), alone and after a login reply, over loopback to the test server.

#include "Game/Data/ConfigTables.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/NativeDialogPlugin.h"
#include "Game/Login/PushNotifyCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Platform/NativeDialogs/NativeDialogs.h"
#include "Platform/iOS/Folders.h"
#include "ScriptingAPI/Plugins/NativeDialogsPlugin.h"
#include "Tests/Game/Login/LoginTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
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
using System::Ref;
using Tools::ByteWriter;
using Tools::Bytes;
using Tools::TestGameServer;

class PushNotifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Home = LoginTest::EnterNewHome("zorvo-pushnotify", m_PreviousHome);
        ASSERT_FALSE(m_Home.empty());
        NativeDialogPlugin::Get().Reset();
        NetManager::ResetForTests();
        ConfigTables::ResetForTests();
        LoginTest::ReleaseLoginControllers();
        NetManager::RegisterHandlers();
        ASSERT_TRUE(server.Start(0));
        NetManager::SetLoginPort(server.Port());
        ConfigTables::SetServerList({{1, "One", "127.0.0.1"}});
        PlayerData::Instance()->SetServerId(1);
        // The start-up makes the controller once per run; a test that destroyed it leaves none.
        if (!PushNotifyCtrl::HasInstance() && PushNotifyCtrl::AutoCreated())
        {
            Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("PushNotifyCtrl"));
            go->AddComponent<PushNotifyCtrl>()->Init();
        }
        push = PushNotifyCtrl::Instance();
        ASSERT_TRUE(push);
        push->tokenKind = 0;
        push->deviceToken = System::String::Empty();
    }
    void TearDown() override
    {
        NetManager::ResetForTests();
        server.Stop();
        NativeDialogPlugin::Get().Reset();
        LoginTest::ReleaseLoginControllers();
        ConfigTables::ResetForTests();
        LoginTest::LeaveHome(m_Home, m_PreviousHome);
    }

    static void Frame() { NetTest::Frame(); }
    static bool FramesUntil(const std::function<bool()>& done, int timeoutMs = 3000)
    {
        return NetTest::FramesUntil(done, timeoutMs);
    }
    void Connect() { NetTest::Connect(server.Port()); }
    // The (1,60) payloads the server received from the index on, after a few frames for anything
    // in flight.
    std::vector<Bytes> Settings(size_t from = 0)
    {
        FramesUntil([] { return false; }, 150);
        std::vector<Bytes> out;
        const std::vector<Tools::ReceivedFrame> received = server.Received();
        for (size_t i = from; i < received.size(); ++i)
            if (received[i].main == 1 && received[i].sub == 60)
                out.push_back(received[i].payload);
        return out;
    }
    void GiveToken(const std::string& token)
    {
        NativeDialogArgs args;
        args.texts.push_back(token);
        NativeDialogPlugin::Get().Raise(NativeDialogEvent::RemoteRegistrationSucceeded, args);
    }

    std::string m_Home;
    std::string m_PreviousHome;
    TestGameServer server;
    RecordingGameUi ui;
    System::Ref<PushNotifyCtrl> push;
};

TEST_F(PushNotifyTest, SetupAttachesEachHandlerOnceClearsTheBadgeAndRegisters)
{
    NativeDialogPlugin& plugin = NativeDialogPlugin::Get();
    std::vector<int32_t> badges, masks;
    plugin.badgeHook = [&](int32_t n) { badges.push_back(n); };
    plugin.registerHook = [&](int32_t m) { masks.push_back(m); };
    push->Setup();
    push->Setup();
    for (int32_t i = 0; i < NativeDialogPlugin::kEventCount; ++i)
        EXPECT_EQ(plugin.HandlerCount(static_cast<NativeDialogEvent>(i)), 1) << NativeDialogEventName(static_cast<NativeDialogEvent>(i));
    EXPECT_EQ(badges, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(masks, (std::vector<int32_t>{7, 7}));

    // Only the registration event keeps what it carries; the others only log.
    NativeDialogArgs data;
    data.texts = {"a", "b"};
    data.data = {{"aps", "x"}};
    for (int32_t i = 0; i + 1 < NativeDialogPlugin::kEventCount; ++i)
        plugin.Raise(static_cast<NativeDialogEvent>(i), data);
    EXPECT_EQ(push->tokenKind, 0);
    EXPECT_EQ(push->deviceToken->ToUtf8(), "");
    GiveToken("0a1b2c");
    EXPECT_EQ(push->tokenKind, PushNotifyCtrl::kTokenReceived);
    EXPECT_EQ(push->deviceToken->ToUtf8(), "0a1b2c");
    // A destroyed controller leaves no handler behind.
    PushNotifyCtrl::Destroy();
    EXPECT_EQ(plugin.HandlerCount(NativeDialogEvent::RemoteRegistrationSucceeded), 0);
    BehaviourTest::Frame();
}

TEST_F(PushNotifyTest, TheChoiceIsSentOnlyWithATokenOrWhenWithdrawn)
{
    push->Setup();
    Connect();
    // No token yet: keeping the choice sends nothing.
    push->SendPushSetting(false);
    EXPECT_TRUE(Settings().empty());
    GiveToken("tok");
    push->SendPushSetting(false);
    // Withdrawing sends an empty token and forgets the kept one for the rest of the run.
    push->SendPushSetting(true);
    push->SendPushSetting(false);
    const std::vector<Bytes> sent = Settings();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Bytes(ByteWriter().U8(2).Str("tok")));
    EXPECT_EQ(sent[1], Bytes(ByteWriter().U8(2).Str("")));
    EXPECT_EQ(push->deviceToken->ToUtf8(), "");
}

Bytes SuccessfulLogin()
{
    ByteWriter w;
    w.U8(1).U16(1).I32(-1).Raw(TestGameServer::SampleProfile(10001, "Zhao"));
    w.U16(0).U8(0).F64(46000.5).U16(2).U16(3);
    return TestGameServer::Frame(1, 71, w);
}

TEST_F(PushNotifyTest, ALoginSendsTheTokenOrWithdrawsItByOptionThirteen)
{
    struct Case
    {
        bool option13;
        const char* token;
        std::vector<Bytes> expect;
    };
    const Case cases[] = {
        {true, "tok", {Bytes(ByteWriter().U8(2).Str("tok"))}},
        {true, "", {}},
        {false, "tok", {Bytes(ByteWriter().U8(2).Str(""))}},
        {false, "", {Bytes(ByteWriter().U8(0).Str(""))}},
    };
    // The tokens are the cases' own: the device is not asked for one.
    NativeDialogPlugin::Get().registerHook = [](int32_t) {};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.option13 ? "on " : "off ") + c.token);
        const size_t before = server.Received().size();
        push->tokenKind = 0;
        push->deviceToken = System::String::Empty();
        push->Setup();
        if (*c.token)
            GiveToken(c.token);
        SettingsStore::Instance()->SetOption13(c.option13);
        server.SetReply(1, 71, {SuccessfulLogin()});
        LoginCtrl::Instance()->LoginWithAccount("alice", "secret");
        ASSERT_TRUE(FramesUntil([] { return LoginCtrl::Instance()->GetLoginState(); }));
        EXPECT_EQ(Settings(before), c.expect);
        NetManager::Close();
        LoginCtrl::Release();
    }
}
} // namespace
} // namespace Game

namespace Game
{
namespace
{
// The device's plugin without hooks: the set-up clears the badge and registers; the token (or the
// failure) comes on the next frame and only the token is kept.
TEST_F(PushNotifyTest, TheDeviceAnswersTheRegistrationOnTheNextFrame)
{
    nativedialogs::Reset();
    nativedialogs::SetBadgeNumber(5);
    nativedialogs::SetNextRegistrationFailure("no service");
    push->Setup();
    EXPECT_EQ(nativedialogs::BadgeNumber(), 0);
    BehaviourTest::Frame();
    EXPECT_EQ(push->tokenKind, 0);
    push->Setup();
    EXPECT_EQ(push->tokenKind, 0);
    BehaviourTest::Frame();
    EXPECT_EQ(nativedialogs::RegisteredTypes(), PushNotifyCtrl::kRemoteTypes);
    EXPECT_EQ(push->tokenKind, PushNotifyCtrl::kTokenReceived);
    EXPECT_EQ(push->deviceToken->ToUtf8(), nativedialogs::DeviceToken());
    EXPECT_EQ(nativedialogs::DeviceToken().size(), 64u);
    ZorvoEngine::NativeDialogsPlugin::Reset();
    nativedialogs::Reset();
}
} // namespace
} // namespace Game
