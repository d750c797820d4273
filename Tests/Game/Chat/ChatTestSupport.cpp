#include "Tests/Game/Chat/ChatTestSupport.h"

#include "Game/Assets/PathUtil.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "Tests/Support/GameUi/TestTexts.h"
#include "Tests/Support/Sound/SoundTestEngine.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameReplies/GameStateReset.h"
#include "Tests/Support/TestFolders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace ChatTest
{
using namespace Game;

namespace
{
int gChatSentinels = 0;
void ChatSentinel(NetMessage&) { ++gChatSentinels; }
constexpr uint8_t kSentinelMain = 0;
constexpr uint8_t kSentinelSub = 1;
} // namespace

void FakeChatServices::QueryCounter(uint8_t id, std::function<void(const std::map<uint8_t, uint32_t>&)> callback)
{
    calls.push_back("QueryCounter(" + std::to_string(id) + ")");
    if (counters.count(id))
        callback(counters);
}

bool FakeChatServices::IsGroupKnown(uint32_t id)
{
    return std::find(groupKnown.begin(), groupKnown.end(), id) != groupKnown.end();
}

void FakeChatServices::EnqueueFloatText(const System::Ref<System::String>& text, ZorvoEngine::Color, ZorvoEngine::Vector3 position)
{
    calls.push_back("EnqueueFloatText(\"" + text->ToUtf8() + "\", " + std::to_string(int(position.x)) + ")");
}

bool FakeChatServices::SetMainLabel(int32_t index, const System::Ref<System::String>& text)
{
    labels[index] = text;
    return true;
}

System::Ref<System::String> FakeChatServices::GetMainLabel(int32_t index)
{
    const auto it = labels.find(index);
    return it != labels.end() ? it->second : System::Ref<System::String>();
}

void ChatFixture::SetUp()
{
    // The behaviour tests' engine with the audio module on the pull output and a resource manager.
    StartSoundEngine();
    m_Folder = NewTestFolder("chat-tests");
    ASSERT_FALSE(m_Folder.empty());
    PathUtil::SetFolders(m_Folder, m_Folder, "");
    m_PreviousPrefs = GetPlatformSettingsStore();
    SetPlatformSettingsStore(&prefs);
    NetManager::ResetForTests();
    ResetGameState();
    SetChatServices(&services);
    NetManager::RegisterHandlers();
    NetManager::Queue()->SetHandler(kSentinelMain, kSentinelSub, &ChatSentinel);
    ASSERT_TRUE(server.Start(0));
    bool connected = false;
    NetManager::Connect("127.0.0.1", server.Port(), true, [&](bool ok) { connected = ok; });
    ASSERT_TRUE(connected);
    ASSERT_TRUE(server.WaitForConnections(1, 3000));
    PlayerData* player = PlayerData::Instance();
    player->Profile.PlayerId = kOwnId;
    player->SetServerId(1);
    player->SetPlayerName(System::String::New("Alice"));
    player->SetMainRoleLevel(30);
    SetServerTime(46000.5);
    log.Clear();
}

void ChatFixture::TearDown()
{
    NetManager::ResetForTests();
    server.Stop();
    ReleaseChatControllers();
    m_ChatWindow.reset();
    m_MailWindow.reset();
    m_FriendsWindow.reset();
    m_PartyWindow.reset();
    m_PlayerCard.reset();
    SetChatServices(nullptr);
    ReplySink::ResetSeams();
    PlayerData::Release();
    ConfigTables::ResetForTests();
    SetPlatformSettingsStore(m_PreviousPrefs);
    PathUtil::SetFolders("", "", "");
    std::error_code ignored;
    std::filesystem::remove_all(m_Folder, ignored);
}

void ChatFixture::SetServerTime(double days) { ConfigTables::SetServerTime(days); }

void ChatFixture::Deliver(uint8_t main, uint8_t sub, const Bytes& payload)
{
    Bytes bytes = Tools::TestGameServer::Frame(main, sub, payload);
    const Bytes sentinel = Tools::TestGameServer::Frame(kSentinelMain, kSentinelSub, {});
    bytes.insert(bytes.end(), sentinel.begin(), sentinel.end());
    const int target = gChatSentinels + 1;
    server.Push(bytes);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (gChatSentinels < target)
    {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the client did not handle (" << int(main) << "," << int(sub) << ")";
        BehaviourTest::Frame();
        NetManager::PumpReceive();
        ASSERT_TRUE(NetManager::Queue()) << "the connection was dropped";
        PacketIO::DispatchQueued(*NetManager::Queue());
        if (gChatSentinels < target)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool ChatFixture::PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        BehaviourTest::Frame();
        NetManager::PumpReceive();
        if (NetManager::Queue())
            PacketIO::DispatchQueued(*NetManager::Queue());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool ChatFixture::AwaitSent(size_t n, int timeoutMs)
{
    return PumpUntil([this, n] { return server.Received().size() >= n; }, timeoutMs);
}

Lines ChatFixture::TakeSent()
{
    // A marker request goes after what was sent: once the server holds it, it holds everything
    // before it. The marker itself is not listed.
    const auto isMarker = [](const Tools::ReceivedFrame& f) { return f.main == kSentinelMain && f.sub == kSentinelSub; };
    std::vector<Tools::ReceivedFrame> frames = server.Received();
    if (NetManager::IsConnected())
    {
        PacketIO::BeginRequest();
        NetManager::SendRequest(kSentinelMain, kSentinelSub, false);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::none_of(frames.begin() + static_cast<std::ptrdiff_t>(std::min(m_Taken, frames.size())), frames.end(), isMarker))
        {
            if (std::chrono::steady_clock::now() > end)
            {
                ADD_FAILURE() << "the server did not take the marker request";
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            frames = server.Received();
        }
    }
    Lines lines;
    for (size_t i = m_Taken; i < frames.size(); ++i)
        if (!isMarker(frames[i]))
            lines.push_back(Sent(frames[i].main, frames[i].sub, frames[i].payload));
    m_Taken = frames.size();
    return lines;
}

Lines ChatFixture::TakeMessages() { return ui.TakeTypedMessageTexts(); }

void ChatFixture::UseTexts(std::initializer_list<int32_t> ids) { TestTexts::UseTexts(ids); }

void ChatFixture::UseText(int32_t id, const char* format) { TestTexts::UseText(id, format); }

void ChatFixture::LoadWindow(int32_t windowId, bool shown)
{
    ui.windows[windowId] = System::String::New("window " + std::to_string(windowId));
    if (shown)
        ui.shown.insert(windowId);
    else
        ui.shown.erase(windowId);
    const auto make = [](auto& face) {
        if (!face)
            face = std::make_unique<typename std::remove_reference_t<decltype(face)>::element_type>();
    };
    switch (windowId)
    {
    case 103: make(m_ChatWindow); break;
    case 104: make(m_MailWindow); break;
    case 105: make(m_FriendsWindow); break;
    case 35: make(m_PartyWindow); break;
    case 108: make(m_PlayerCard); break;
    default: break;
    }
}

Lines ChatFixture::TakeCalls() { return ReplySink::TakeLines(); }

Bytes Brief(uint32_t id, const std::string& name, uint8_t online)
{
    return ByteWriter().U32(id).Fixed(name, 16).U8(1).U16(20).U16(3).U16(4).U8(5).U8(6).Fixed("Shu", 16).U32(7000).U8(8).U8(9)
        .U8(online).U16(11);
}

std::string Hex(const Bytes& bytes)
{
    std::string s;
    char two[3];
    for (uint8_t b : bytes)
    {
        std::snprintf(two, sizeof two, "%02x", b);
        s += two;
    }
    return s;
}

std::string Sent(uint8_t main, uint8_t sub, const Bytes& payload)
{
    return "(" + std::to_string(main) + "," + std::to_string(sub) + ") " + Hex(payload);
}

Bytes Str(const std::string& ascii) { return ByteWriter().Str(ascii); }
} // namespace ChatTest
