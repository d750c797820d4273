// Cutting the received stream into messages, the per-frame dispatch and the handler table.

#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/Replies/HandlerTable.h"
#include "Game/Network/TcpClient.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Platform/Managed/Exception.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <set>
#include <vector>

namespace Game
{
namespace
{
using Bytes = std::vector<uint8_t>;

Bytes Frame(uint8_t main, uint8_t sub, const Bytes& payload)
{
    const size_t n = payload.size() + 6;
    Bytes f = {0xED, 0xB3, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), main, sub};
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

class NetReceiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NetManager::ResetForTests();
        RequestWaitCtrl::Release();
        NetManager::RegisterHandlers();
        queue = NetManager::Queue();
        acc = NetManager::Accumulation();
        s_Calls.clear();
    }
    void TearDown() override
    {
        NetManager::ResetForTests();
        RequestWaitCtrl::Release();
    }

    void Feed(const Bytes& b)
    {
        std::memcpy(acc->Data->Data() + acc->Length, b.data(), b.size());
        acc->Length += static_cast<int32_t>(b.size());
    }
    ReceiveResult Cut(std::string* reason = nullptr) { return CutFrames(*queue, *acc, &NetManager::ParseFrame, reason); }

    static void Record(NetMessage& m)
    {
        Bytes payload(m.Payload.Data ? m.Payload.Data->Data() : nullptr,
                      m.Payload.Data ? m.Payload.Data->Data() + m.Payload.Length : nullptr);
        s_Calls.push_back({m.Main, m.Sub, payload});
    }
    static void Throw(NetMessage&) { System::ThrowInvalidOperationException("broken handler"); }

    struct Call
    {
        uint8_t main, sub;
        Bytes payload;
    };
    static inline std::vector<Call> s_Calls;
    NetMessageQueue* queue = nullptr;
    PacketBuffer* acc = nullptr;
};

TEST_F(NetReceiveTest, CuttingFrames)
{
    const Bytes f31 = Frame(3, 1, {1, 2, 3, 4});
    ASSERT_EQ(f31[2], 0x0A);

    // In two parts: the message only after the second.
    Feed(Bytes(f31.begin(), f31.begin() + 7));
    EXPECT_EQ(Cut(), ReceiveResult::Ok);
    EXPECT_EQ(queue->Count(), 0);
    EXPECT_EQ(acc->Length, 7);
    Feed(Bytes(f31.begin() + 7, f31.end()));
    EXPECT_EQ(Cut(), ReceiveResult::Ok);
    ASSERT_EQ(queue->Count(), 1);
    const NetMessage& m = queue->slots[0];
    EXPECT_EQ(m.Main, 3);
    EXPECT_EQ(m.Sub, 1);
    EXPECT_EQ(m.Payload.Length, 4);
    EXPECT_EQ(m.Payload.Pos, 0);
    EXPECT_EQ(acc->Length, 0);

    // Two frames and half of a third: two messages, the half kept at the front.
    Bytes two = Frame(1, 2, {9});
    const Bytes empty = Frame(1, 3, {});
    two.insert(two.end(), empty.begin(), empty.end());
    two.insert(two.end(), f31.begin(), f31.begin() + 5);
    Feed(two);
    EXPECT_EQ(Cut(), ReceiveResult::Ok);
    EXPECT_EQ(queue->Count(), 3);
    EXPECT_EQ(queue->slots[2].Payload.Length, 0) << "a frame of length 6 has an empty payload";
    EXPECT_EQ(acc->Length, 5);
    EXPECT_EQ(acc->Data->Data()[0], 0xED);
}

TEST_F(NetReceiveTest, MalformedHeadersAreProtocolErrors)
{
    const std::vector<Bytes> cases = {
        {0xEE, 0xB3, 6, 0, 1, 1},
        {0xB3, 0xED, 6, 0, 1, 1},
        {0xED, 0xB3, 0, 0, 1, 1},
        {0xED, 0xB3, 5, 0, 1, 1},
        {0xED, 0xB3, 1, 0, 1, 1, 7, 7},
    };
    for (const Bytes& c : cases)
    {
        acc->Length = 0;
        Bytes withValid = c;
        const Bytes good = Frame(1, 1, {});
        withValid.insert(withValid.end(), good.begin(), good.end());
        Feed(withValid);
        std::string reason;
        EXPECT_EQ(Cut(&reason), ReceiveResult::ProtocolError);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(acc->Length, 0) << "the stream cannot be followed: nothing is kept";
        EXPECT_EQ(queue->Count(), 0);
    }
}

TEST_F(NetReceiveTest, AFullRingStopsCuttingAndKeepsTheBytes)
{
    const Bytes f = Frame(40, 1, {1, 2});
    for (int i = 0; i < 1100; ++i)
        Feed(f);
    EXPECT_EQ(Cut(), ReceiveResult::Ok);
    EXPECT_EQ(queue->Count(), NetMessageQueue::kSlotCount - 1);
    EXPECT_EQ(acc->Length, (1100 - 1023) * 8);
    queue->SetHandler(40, 1, &Record);
    int total = 0;
    for (int frame = 0; frame < 20 && total < 1100; ++frame)
    {
        DispatchQueued(*queue);
        EXPECT_LE(static_cast<int>(s_Calls.size()) - total, NetManager::kDispatchPerFrame);
        total = static_cast<int>(s_Calls.size());
        Cut();
    }
    EXPECT_EQ(total, 1100);
}

TEST_F(NetReceiveTest, DispatchBudgetMissingHandlersAndFailures)
{
    queue->SetHandler(40, 2, &Record);
    queue->SetHandler(40, 3, &Throw);
    RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Network, 40, 1, false, nullptr);
    Bytes stream;
    for (int i = 0; i < 150; ++i)
    {
        const Bytes f = i == 0 ? Frame(40, 1, {}) : i == 1 ? Frame(255, 1, {}) : i == 2 ? Frame(40, 3, {}) : Frame(40, 2, {static_cast<uint8_t>(i)});
        stream.insert(stream.end(), f.begin(), f.end());
    }
    Feed(stream);
    Cut();
    ASSERT_EQ(queue->Count(), 150);
    {
        LogCapture log;
        DispatchQueued(*queue);
        EXPECT_TRUE(log.ContainsSubstring("message (40,3) failed")) << "the failure is logged with its pair";
    }
    EXPECT_EQ(queue->Count(), 49);
    EXPECT_EQ(s_Calls.size(), 98u) << "101 consumed: (40,1) and (255,1) without a call, (40,3) failed";
    EXPECT_EQ(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::Network, 40, 1), -1)
        << "a reply under the request's pair ends its wait without a handler";
    DispatchQueued(*queue);
    EXPECT_EQ(queue->Count(), 0);
    EXPECT_EQ(s_Calls.size(), 147u);
    EXPECT_EQ(s_Calls.back().payload, Bytes{149});
}

TEST_F(NetReceiveTest, HandlerTable)
{
    int filled = 0;
    for (int main = 0; main < 255; ++main)
        for (int sub = 0; sub < 255; ++sub)
            filled += queue->HandlerAt(main, sub) != nullptr;
    EXPECT_EQ(filled, 313);
    EXPECT_EQ(queue->HandlerAt(1, 5), &NetManager::OnMsg_1_5);
    EXPECT_EQ(queue->HandlerAt(1, 6), nullptr);
    EXPECT_NE(queue->HandlerAt(254, 10), nullptr);
    EXPECT_EQ(queue->HandlerAt(255, 10), nullptr);
    EXPECT_EQ(queue->HandlerAt(10, 255), nullptr);

    std::set<std::pair<int, int>> seen;
    int lastMain = -1, lastSub = -1;
    for (const HandlerPair& p : HandlerPairs())
    {
        EXPECT_TRUE(seen.insert({p.main, p.sub}).second);
        EXPECT_TRUE(p.main > lastMain || (p.main == lastMain && p.sub > lastSub)) << "registration order";
        lastMain = p.main;
        lastSub = p.sub;
    }
    int withoutHandler = 0, noWait = 0;
    for (const RequestPair& r : RequestPairs())
    {
        withoutHandler += queue->HandlerAt(r.main, r.sub) == nullptr;
        noWait += !r.showWait;
    }
    EXPECT_EQ(withoutHandler, 5) << "(1,9), (3,6), (4,5), (10,22) and (250,3) have no handler";
    EXPECT_EQ(noWait, 1);
}
TEST_F(NetReceiveTest, DatagramsAreUnmaskedCutAndDroppedWholeWhenTheyDoNotFit)
{
    DatagramClient client;
    ASSERT_TRUE(client.Bind("127.0.0.1", 0)) << client.LastError();
    const int out = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(out, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(client.LocalPort());
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    auto send = [&](Bytes b, uint8_t key) {
        for (uint8_t& c : b)
            c ^= key;
        ASSERT_EQ(::sendto(out, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                  static_cast<ssize_t>(b.size()));
    };
    auto receive = [&](std::string* sender) {
        for (int i = 0; i < 200 && client.Available() == 0; ++i)
            ::usleep(1000);
        return ReceiveDatagram(&client, *queue, *acc, &NetManager::ParseFrame, 0x5A, sender, nullptr);
    };

    Bytes two = Frame(3, 1, {1, 2});
    const Bytes second = Frame(3, 2, {9});
    two.insert(two.end(), second.begin(), second.end());
    send(two, 0x5A);
    std::string sender;
    EXPECT_EQ(receive(&sender), ReceiveResult::Ok);
    EXPECT_EQ(queue->Count(), 2);
    EXPECT_EQ(sender.rfind("127.0.0.1:", 0), 0u) << sender;
    EXPECT_EQ(queue->slots[0].Sub, 1);
    EXPECT_EQ(queue->slots[1].Payload.Data->Data()[0], 9);

    // A datagram larger than the free space is dropped whole (here the ring is full, so the
    // buffered bytes stay); the next one, with room again, still cuts.
    acc->Pos = 0;
    acc->Length = acc->Data->GetLength() - 10;
    queue->readIndex = 0;
    queue->writeIndex = NetMessageQueue::kSlotCount - 1;
    send(Frame(3, 3, Bytes(40, 7)), 0x5A);
    {
        LogCapture log;
        EXPECT_EQ(receive(nullptr), ReceiveResult::Ok);
        EXPECT_TRUE(log.ContainsSubstring("was dropped"));
    }
    EXPECT_EQ(acc->Length, acc->Data->GetLength() - 10);
    acc->Length = 0;
    queue->readIndex = queue->writeIndex = 0;
    send(Frame(3, 4, {5}), 0x5A);
    EXPECT_EQ(receive(nullptr), ReceiveResult::Ok);
    ASSERT_EQ(queue->Count(), 1);
    EXPECT_EQ(queue->slots[0].Sub, 4);
    ::close(out);
}

} // namespace
} // namespace Game
