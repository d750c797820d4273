#include "Tests/Support/GameReplies/ReplyExchange.h"

#include "Game/Chat/ChatServices.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/TestTexts.h"

#include <chrono>
#include <ostream>
#include <thread>

namespace Game
{
namespace
{
int gReplySentinels = 0;

void ReplyExchangeSentinel(NetMessage&) { ++gReplySentinels; }

// A pair no server message uses marks the end of each delivery.
constexpr uint8_t kSentinelMain = 0;
constexpr uint8_t kSentinelSub = 1;
// The client's marker frame of CountSent.
constexpr uint8_t kMarkerSub = 2;
} // namespace

std::ostream& operator<<(std::ostream& out, const ReplyCase& c)
{
    return out << "(" << int(c.main) << "," << int(c.sub) << ") with " << c.payload.size() << " bytes";
}

void ReplyExchangeTest::SetUp()
{
    BehaviourTest::StartEngine();
    NetManager::ResetForTests();
    // A request an earlier test left unanswered would still be waited for: each test starts with none.
    RequestWaitCtrl::Instance()->Clear();
    ConfigTables::ResetForTests();
    PlayerData::Release();
    PlayerData::Hooks() = PlayerHooks{};
    PlayerData::Tables() = PlayerTables{};
    ReplySink::ResetSeams();
    ReleaseChatControllers();
    ConfigTables::SetTextTable(ConfigTables::TextTable::New());
    NetManager::RegisterHandlers();
    NetManager::Queue()->SetHandler(kSentinelMain, kSentinelSub, &ReplyExchangeSentinel);
    ASSERT_TRUE(server.Start(0));
    bool connected = false;
    NetManager::Connect("127.0.0.1", server.Port(), true, [&](bool ok) { connected = ok; });
    ASSERT_TRUE(connected);
    ASSERT_TRUE(server.WaitForConnections(1, 3000));
    PlayerData::Instance();
    log.Clear();
    ui.events.clear();
    sentSeen = server.Received().size();
}

void ReplyExchangeTest::TearDown()
{
    NetManager::ResetForTests();
    server.Stop();
    ReplySink::ResetSeams();
    PlayerData::Release();
    PlayerData::Hooks() = PlayerHooks{};
    PlayerData::Tables() = PlayerTables{};
    ConfigTables::ResetForTests();
}

void ReplyExchangeTest::Deliver(uint8_t main, uint8_t sub, const Tools::Bytes& payload)
{
    Tools::Bytes bytes = Tools::TestGameServer::Frame(main, sub, payload);
    const Tools::Bytes sentinel = Tools::TestGameServer::Frame(kSentinelMain, kSentinelSub, {});
    bytes.insert(bytes.end(), sentinel.begin(), sentinel.end());
    const int target = gReplySentinels + 1;
    server.Push(bytes);
    PumpUntil(target, "(" + std::to_string(main) + "," + std::to_string(sub) + ")");
}

void ReplyExchangeTest::AnswerWith(uint8_t main, uint8_t sub, const std::vector<ReplyFrame>& frames)
{
    std::vector<Tools::Bytes> out;
    for (const ReplyFrame& f : frames)
        out.push_back(Tools::TestGameServer::Frame(f.main, f.sub, f.payload));
    out.push_back(Tools::TestGameServer::Frame(kSentinelMain, kSentinelSub, {}));
    server.SetReply(main, sub, out);
}

void ReplyExchangeTest::AwaitAnswers(int n) { PumpUntil(gReplySentinels + n, "the answers"); }

void ReplyExchangeTest::PumpUntil(int target, const std::string& what)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (gReplySentinels < target)
    {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the client did not handle " << what;
        BehaviourTest::Frame();
        NetManager::PumpReceive();
        ASSERT_TRUE(NetManager::Queue()) << "the connection was dropped";
        PacketIO::DispatchQueued(*NetManager::Queue());
        if (gReplySentinels < target)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void ReplyExchangeTest::LoadWindow(int32_t windowId, bool shown)
{
    ui.windows[windowId] = System::String::New("window " + std::to_string(windowId));
    if (shown)
        ui.shown.insert(windowId);
    else
        ui.shown.erase(windowId);
}

Tools::Bytes ReplyExchangeTest::SentPayload(uint8_t main, uint8_t sub, int n)
{
    if (!server.WaitFor(main, sub, n, 3000))
        return {};
    int seen = 0;
    for (const Tools::ReceivedFrame& f : server.Received())
        if (f.main == main && f.sub == sub && ++seen == n)
            return f.payload;
    return {};
}

int ReplyExchangeTest::CountSent(uint8_t main, uint8_t sub)
{
    // Frames arrive in the order sent: once the marker is there, so is every request before it.
    const int markers = server.CountReceived(kSentinelMain, kMarkerSub) + 1;
    NetManager::SendRequest(kSentinelMain, kMarkerSub, false);
    EXPECT_TRUE(server.WaitFor(kSentinelMain, kMarkerSub, markers, 3000));
    return server.CountReceived(main, sub);
}

Tools::Bytes ReplyExchangeTest::Sent(uint8_t main, uint8_t sub, int n)
{
    EXPECT_TRUE(server.WaitFor(main, sub, n, 3000)) << "(" << int(main) << "," << int(sub) << ") #" << n << " was not sent";
    return SentPayload(main, sub, n);
}

std::vector<std::string> ReplyExchangeTest::TakeSentPairs()
{
    CountSent(kSentinelMain, kMarkerSub);
    std::vector<std::string> pairs;
    const std::vector<Tools::ReceivedFrame> frames = server.Received();
    for (size_t i = sentSeen; i < frames.size(); ++i)
        if (frames[i].main != kSentinelMain)
            pairs.push_back(std::to_string(frames[i].main) + "," + std::to_string(frames[i].sub));
    sentSeen = frames.size();
    return pairs;
}

std::vector<std::string> ReplyExchangeTest::TakeCalls() { return ReplySink::TakeLines(); }

std::vector<std::string> ReplyExchangeTest::TakeMessages() { return ui.TakeTypedMessageTexts(); }
} // namespace Game

namespace Game
{
void ReplyExchangeTest::UseTexts(std::initializer_list<int32_t> ids) { TestTexts::UseTexts(ids); }

void ReplyExchangeTest::UseText(int32_t id, const char* format) { TestTexts::UseText(id, format); }
} // namespace Game
