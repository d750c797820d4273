#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Platform/Net/NatPunchthroughClient.h"
#include "Platform/Net/NetPeer.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Tests/Support/LogCapture.h"

// One start-up for every test of this program: the network classes, transforms and tags.
void StartNetworkTestEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    EngineStartup startup;
    startup.registerClasses = {&RegisterNetworkManagerClass, &RegisterNetworkViewClass, &RegisterTransformClass, &RegisterTagManagerClass,
                               &RegisterPlayerClassImplementations};
    startup.managerContext = false;
    StartEngine(startup);
}

namespace
{
NetPeer* MakeMemoryPeer() { return new MemoryNetPeer(); }

class NetworkManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartNetworkTestEngine();
    }
    void SetUp() override
    {
        SetNetPeerFactory(&MakeMemoryPeer);
        manager = static_cast<NetworkManager*>(ProduceObject(ClassID_NetworkManager, 0, kMemBaseObject, 0));
        peer = static_cast<MemoryNetPeer*>(&manager->GetPeer());
        ASSERT_TRUE(peer->Startup(4, 7201));
    }
    void TearDown() override
    {
        DeleteObject(manager);
        SetNetPeerFactory(nullptr);
    }
    void Deliver(std::vector<uint8_t> bytes) { peer->Deliver(SystemAddress::FromText("127.0.0.1", 7300), bytes); }

    NetworkManager* manager = nullptr;
    MemoryNetPeer* peer = nullptr;
};
} // namespace

TEST_F(NetworkManagerTest, StartsDisconnectedWithItsDefaults)
{
    EXPECT_EQ(manager->GetPeerType(), kDisconnected);
    EXPECT_EQ(manager->GetPlayerID(), -1);
    EXPECT_TRUE(manager->IsMessageQueueRunning());
    EXPECT_EQ(manager->GetDebugLevel(), 0);
    EXPECT_EQ(manager->GetSendRate(), 15.0f);
    EXPECT_EQ(manager->GetPort(), 7201);
    EXPECT_FALSE(manager->IsPasswordProtected());
    EXPECT_FALSE(manager->GetServerAddress().IsAssigned());
}

// Connection failures, time-stamped identifiers, unknown identifiers and a tampered packet, each
// with its message; a short time-stamped packet keeps identifier 27.
TEST_F(NetworkManagerTest, DispatchesByIdentifier)
{
    struct Case
    {
        std::vector<uint8_t> packet;
        const char* message;
    };
    const Case cases[] = {
        {{kNetConnectionAttemptFailed},
         "The connection request to 127.0.0.1:7300 failed. Are you sure the server can be connected to?"},
        {{kNetNoFreeIncomingConnections}, "The system we attempted to connect to is not accepting new connections."},
        {{kNetConnectionBanned}, "We are banned from the system we attempted to connect to."},
        {{kNetInvalidPassword},
         "The remote system is using a password and has refused our connection because we did not set the correct password."},
        {{kNetModifiedPacket}, "A packet has been tampered with in transit."},
        {{kNetTimestamp, 1, 2, 3}, "Unhandled message 27 from 127.0.0.1:7300"},
        {{kNetTimestamp, 0, 0, 0, 0, 0, 0, 0, 1, 201}, "Unhandled message 201 from 127.0.0.1:7300"},
        {{kNetNewIncomingConnection}, "New incoming connection but not a server."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Deliver(c.packet);
        manager->NetworkUpdate();
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_EQ(log.Size(), 1u) << c.message;
    }
    // Ignored kinds say nothing.
    LogCapture quiet;
    Deliver({kNetInternalPing});
    manager->NetworkUpdate();
    EXPECT_EQ(quiet.Size(), 0u);
}

// While the queue is stopped no packet is taken; the server's disconnection is a plain log entry.
TEST_F(NetworkManagerTest, StoppedQueueAndServerDisconnection)
{
    manager->SetMessageQueueRunning(false);
    Deliver({kNetModifiedPacket});
    LogCapture log;
    manager->NetworkUpdate();
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(peer->QueuedPackets(), 1u);
    manager->SetMessageQueueRunning(true);
    manager->NetworkUpdate();
    EXPECT_EQ(peer->QueuedPackets(), 0u);

    LogCapture disconnect;
    Deliver({kNetDisconnectionNotification});
    manager->NetworkUpdate();
    EXPECT_TRUE(disconnect.Contains("The server has disconnected from the client. Most likely the server has shut down."));
    EXPECT_EQ(manager->GetPeerType(), kDisconnected);
}

// Errors need a debug level of 0 or more; informational lines 1.
TEST_F(NetworkManagerTest, LogLevelsFilter)
{
    LogCapture log;
    manager->SetDebugLevel(-1);
    manager->NetworkError("error %d", 1);
    manager->SetDebugLevel(0);
    manager->NetworkInfo("info %d", 1);
    manager->NetworkLog("full %d", 1);
    EXPECT_EQ(log.Size(), 0u);
    manager->SetDebugLevel(2);
    manager->NetworkInfo("info %d", 2);
    manager->NetworkLog("full %d", 2);
    EXPECT_EQ(log.Size(), 2u);
}

TEST_F(NetworkManagerTest, PrefabTableIsOrderedByWords)
{
    NetworkManager::AssetToPrefab table;
    AssetGUID a, b, c;
    a.data[0] = 1;
    b.data[0] = 1;
    b.data[3] = 9;
    c.data[0] = 0xFFFFFFFFu;
    PPtr<Zorvo::GameObject> one, two, three;
    one.SetInstanceID(10);
    two.SetInstanceID(20);
    three.SetInstanceID(30);
    table[c] = three;
    table[b] = two;
    table[a] = one;
    manager->SetAssetToPrefab(table);
    std::vector<int> order;
    for (const auto& entry : manager->GetAssetToPrefab())
        order.push_back(entry.second.GetInstanceID());
    EXPECT_EQ(order, (std::vector<int>{10, 20, 30}));
    AssetGUID near = b;
    near.data[3] = 8;
    EXPECT_EQ(manager->FindPrefab(near).GetInstanceID(), 0);
    EXPECT_EQ(manager->FindPrefab(b).GetInstanceID(), 20);
    AssetGUID found;
    ASSERT_TRUE(manager->FindGUIDOfPrefab(30, found));
    EXPECT_TRUE(found == c);
    manager->ResetToDefaults();
    EXPECT_TRUE(manager->GetAssetToPrefab().empty());
}

// Punch-through results act only while the punch-through client is attached; then each reports its
// failure, and a success initiated here connects to the peer that answered.
TEST_F(NetworkManagerTest, PunchThroughResults)
{
    manager->SetDebugLevel(1);
    auto refused = [this](std::vector<uint8_t> bytes) {
        LogCapture log;
        Deliver(bytes);
        manager->NetworkUpdate();
        return log.Contains("Unhandled message " + std::to_string(bytes[0]) + " from 127.0.0.1:7300");
    };
    const std::vector<uint8_t> targetMissing = {69, 0, 0, 0, 0, 0, 0, 0, 42};
    const std::vector<uint8_t> targetLost = {71, 0, 0, 0, 0, 0, 0, 1, 0};
    // Without NAT nothing is taken; with it, a peer cannot pass off results (73, 74) or the
    // facilitator's reports (69, 71) as its own.
    for (bool nat : {false, true})
    {
        manager->SetNatEnabled(nat);
        for (const std::vector<uint8_t>& packet : {std::vector<uint8_t>{74, 1}, std::vector<uint8_t>{74, 0}, std::vector<uint8_t>{73, 0x80},
                                                   targetMissing, targetLost})
            EXPECT_TRUE(refused(packet)) << int(packet[0]) << (nat ? " with NAT" : "");
    }
    EXPECT_FALSE(manager->GetServerAddress().IsAssigned());

    // The facilitator's own reports.
    manager->SetFacilitatorAddress(SystemAddress::FromText("127.0.0.1", 7300));
    for (const auto& [packet, message] : {std::pair{targetMissing, "NAT target 42 not connected to NAT facilitator 127.0.0.1:7300\n"},
                                          std::pair{targetLost, "Connection to target 256 lost\n"}})
    {
        LogCapture log;
        Deliver(packet);
        manager->NetworkUpdate();
        EXPECT_TRUE(log.Contains(message)) << message;
    }
    EXPECT_TRUE(refused({74, 1})); // still not a result of this peer's client
}

// A TCP listener on the loopback at a free port (the punch's other side), or with listen false a
// port where nothing listens.
static uint16_t PunchTestPort(bool listening, int& fd)
{
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || (listening && listen(fd, 4) != 0) ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    const uint16_t port = ntohs(address.sin_port);
    if (!listening)
    {
        close(fd);
        fd = -1;
    }
    return port;
}

// The punch-through client punches towards what the facilitator names: towards the target for its
// own request (initiator), towards an announced client otherwise. Reaching the address is success;
// a refused punch or an answer without an address is a failure; announcements only from the
// facilitator.
TEST_F(NetworkManagerTest, PunchThroughAnswersBecomeResults)
{
    manager->SetDebugLevel(1);
    manager->SetNatEnabled(true);
    manager->SetNatTarget(99);
    MemoryNetPeer facilitator;
    ASSERT_TRUE(facilitator.Startup(4, 7360));
    const SystemAddress facilitatorAddress = facilitator.GetInternalID();
    manager->SetFacilitatorAddress(facilitatorAddress);
    int listener = -1, unused = -1;
    const SystemAddress reachable = SystemAddress::FromText("127.0.0.1", PunchTestPort(true, listener));
    const SystemAddress refused = SystemAddress::FromText("127.0.0.1", PunchTestPort(false, unused));
    ASSERT_NE(reachable.port, 0);
    ASSERT_NE(refused.port, 0);
    auto connectToFacilitator = [&] {
        LogCapture log;
        if (peer->IsConnectedTo(facilitatorAddress))
        {
            peer->CloseConnection(facilitatorAddress, false, 0, 0);
            manager->NetworkUpdate();
        }
        EXPECT_TRUE(peer->Connect("127.0.0.1", facilitatorAddress.port, ""));
        manager->NetworkUpdate();
        EXPECT_TRUE(log.Contains("Doing NAT punch through to 99 using " + facilitatorAddress.ToString() + "\n"));
        bool requested = false;
        while (NetPacket* packet = facilitator.Receive())
        {
            requested = requested || (!packet->data.empty() && packet->data[0] == kNetNatPunchthroughRequest);
            facilitator.DeallocatePacket(packet);
        }
        EXPECT_TRUE(requested);
    };
    auto tell = [&](uint8_t id, uint64_t guid, const SystemAddress& address) {
        BitStream out;
        out.Write(id);
        out.WriteBigEndian64(guid);
        WriteSystemAddress(out, address);
        ASSERT_TRUE(facilitator.Send(out.GetData(), out.GetNumberOfBytesUsed(), 1, 3, 0, peer->GetInternalID(), false));
    };
    auto untilLogged = [&](LogCapture& log, const std::string& text) {
        for (int i = 0; i < 500 && !log.Contains(text); ++i)
        {
            manager->NetworkUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return log.Contains(text);
    };

    struct Case
    {
        const char* name;
        SystemAddress target;
        std::string line;
    } initiated[] = {
        {"no address", SystemAddress(), "Initiating NAT punchthrough attempt to target 99 failed\n"},
        {"refused", refused, "Initiating NAT punchthrough attempt to target 99 failed\n"},
        {"reached", reachable, "Successfully performed NAT punchthrough to " + reachable.ToString() + "\n"},
    };
    for (const Case& c : initiated)
    {
        SCOPED_TRACE(c.name);
        connectToFacilitator();
        LogCapture log;
        tell(kNetNatOpenAt, 99, c.target);
        EXPECT_TRUE(untilLogged(log, c.line)) << log.ConsoleText();
    }
    EXPECT_EQ(manager->GetServerAddress(), reachable);

    // A client the facilitator announces.
    {
        LogCapture log;
        tell(kNetNatIncomingAttempt, 7, reachable);
        EXPECT_TRUE(untilLogged(log, "Successfully accepted NAT punchthrough connection from " + reachable.ToString() + "\n"))
            << log.ConsoleText();
    }
    {
        LogCapture log;
        tell(kNetNatIncomingAttempt, 8, refused);
        EXPECT_TRUE(untilLogged(log, "Receiving NAT punchthrough attempt from target 8 failed\n")) << log.ConsoleText();
    }
    // From anyone else an announcement is not taken.
    {
        LogCapture log;
        manager->SetFacilitatorAddress(SystemAddress::FromText("127.0.0.1", 7999));
        tell(kNetNatIncomingAttempt, 9, reachable);
        EXPECT_TRUE(untilLogged(log, "Unhandled message 66 from " + facilitatorAddress.ToString()));
        EXPECT_FALSE(log.ContainsSubstring("Successfully accepted"));
    }
    close(listener);
}

// The relay proxy's framing on a server that uses it: the relay-port reply, a proxied client's
// initialization request (its address in the complemented wire form), and relayed messages it does
// not know; a server without the proxy takes no relayed message.
TEST_F(NetworkManagerTest, RelayProxyFraming)
{
    manager->BecomeServer(4);
    manager->SetDebugLevel(2);
    {
        LogCapture log;
        Deliver({135, 0xF5, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 131, 0, 0, 0, 1, 0, 0, 0, 1});
        manager->NetworkUpdate();
        EXPECT_TRUE(log.Contains("Unhandled message 135 from 127.0.0.1:7300"));
        EXPECT_EQ(manager->GetPlayerCount(), 0);
    }
    manager->SetUseProxy(true);
    manager->SetProxyAddress(SystemAddress::FromText("127.0.0.1", 7300));
    {
        LogCapture log;
        Deliver({136, 0, 0, 0, 1, 0, 0});
        Deliver({136, 0, 0, 0, 1, 0x13, 0x88});
        manager->NetworkUpdate();
        EXPECT_TRUE(log.Contains("Failed to initialize relay service from proxy server. No available ports reported."));
        EXPECT_TRUE(log.Contains("Successfully initialized relay service from proxy server. Using port 5000."));
    }
    {
        LogCapture log;
        Deliver({135, 0xF5, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 131, 0, 0, 0, 1, 0, 0, 0, 1});
        manager->NetworkUpdate();
        EXPECT_TRUE(log.Contains("Proxy version 1"));
        EXPECT_TRUE(log.Contains("Registering new proxied client 10.0.0.1:25000"));
        ASSERT_EQ(manager->GetPlayerCount(), 1);
        EXPECT_TRUE(manager->GetPlayers()[0].relayed);
        EXPECT_EQ(manager->GetPlayers()[0].address.ToString(), "10.0.0.1:25000");
        EXPECT_EQ(manager->GetIPAddress(-2), "127.0.0.1");
        EXPECT_EQ(manager->GetIPAddress(1), "10.0.0.1");
    }
    {
        LogCapture log;
        Deliver({135, 0xF5, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 27, 0, 0});
        Deliver({135, 0xF5, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 19});
        manager->NetworkUpdate();
        EXPECT_TRUE(log.Contains("Unhandled relayed message 27 from 127.0.0.1:7300"));
        EXPECT_TRUE(log.Contains("A proxied client has disconnected from this server. Player ID 1, IP 10.0.0.1:25000"));
        EXPECT_EQ(manager->GetPlayerCount(), 0);
    }
}

// A system address in the engine's messages: complemented address bytes, then the port big-endian.
TEST(NetworkWireForms, SystemAddressIsComplemented)
{
    BitStream stream;
    WriteSystemAddress(stream, SystemAddress::FromText("10.0.0.1", 25000));
    const std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xF5, 0xFF, 0xFF, 0xFE, 0x61, 0xA8}));
    SystemAddress read;
    ASSERT_TRUE(ReadSystemAddress(stream, read));
    EXPECT_EQ(read.ToString(), "10.0.0.1:25000");
}

namespace
{
int64_t gNetTestNow = 1000;
int64_t NetTestClock() { return gNetTestNow; }
} // namespace

// The connection test: the service's answers give the statuses, a connect-back to this peer's own
// port gives 2, an unexpected message is only reported, and 61 seconds without an answer end the test.
TEST_F(NetworkManagerTest, ConnectionTesterStatuses)
{
    SetNetworkWallClock(&NetTestClock);
    manager->SetDebugLevel(1);
    MemoryNetPeer service;
    ASSERT_TRUE(service.Startup(4, 7350));
    const SystemAddress serviceAddress = service.GetInternalID();
    auto drain = [&service] {
        while (NetPacket* packet = service.Receive())
            service.DeallocatePacket(packet);
    };
    struct Case
    {
        int testKind;
        std::vector<uint8_t> reply;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {ConnectionTester::kNatTypeTest, {108, 0}, 2, nullptr},
        {ConnectionTester::kNatTypeTest, {108, 3}, 5, nullptr},
        {ConnectionTester::kNatTypeTest, {108, 5}, -2, "Connection Tester returned invalid NAT type."},
        {ConnectionTester::kReachabilityTest, {254}, 3, nullptr},
        {ConnectionTester::kReachabilityTest, {kNetConnectionLost}, -2, "Lost connection to connection tester."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ConnectionTester* tester = manager->StartConnectionTest(serviceAddress, c.testKind);
        manager->NetworkUpdate(); // connected: the test request goes out
        EXPECT_EQ(manager->GetConnectionTestResult(), -1);
        NetPacket* request = service.Receive();
        while (request != nullptr && request->data[0] == kNetNewIncomingConnection)
        {
            service.DeallocatePacket(request);
            request = service.Receive();
        }
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->data[0], c.testKind == ConnectionTester::kNatTypeTest ? 107 : 253);
        if (c.testKind == ConnectionTester::kReachabilityTest)
        {
            EXPECT_EQ(request->data, (std::vector<uint8_t>{253, 0, 0, 0x1C, 0x21})); // this peer's port 7201
        service.DeallocatePacket(request);
        }
        static_cast<MemoryNetPeer&>(tester->GetPeer()).Deliver(serviceAddress, c.reply);
        manager->NetworkUpdate();
        EXPECT_EQ(manager->GetConnectionTestResult(), c.status) << int(c.reply[0]);
        EXPECT_EQ(tester->GetTestState(), 0);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << c.message;
        }
        drain();
    }

    // The service connects back to this peer's own port.
    ConnectionTester* tester = manager->StartConnectionTest(serviceAddress, ConnectionTester::kReachabilityTest);
    manager->NetworkUpdate();
    drain();
    {
        LogCapture log;
        static_cast<MemoryNetPeer&>(tester->GetPeer()).Deliver(serviceAddress, {77});
        manager->NetworkUpdate();
        EXPECT_TRUE(log.ContainsSubstring("Received invalid message type 77 from connection tester at 127.0.0.1:7350"));
        EXPECT_EQ(tester->GetTestState(), ConnectionTester::kReachabilityTest);
    }
    ASSERT_TRUE(service.Connect("127.0.0.1", 7201, ""));
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionTestResult(), 2);

    // No answer for 61 seconds; the result stays on the following frames.
    manager->StartConnectionTest(serviceAddress, ConnectionTester::kNatTypeTest);
    gNetTestNow += 60;
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionTestResult(), -1);
    {
        LogCapture log;
        gNetTestNow += 1;
        manager->NetworkUpdate();
        EXPECT_TRUE(log.Contains("Timeout during connection test"));
    }
    manager->NetworkUpdate();
    EXPECT_EQ(manager->GetConnectionTestResult(), -2);
    SetNetworkWallClock(nullptr);
}

// The wait for the answer to the address-translation ping times out after six whole seconds, once.
TEST_F(NetworkManagerTest, NatPingWaitTimesOutAtSixSeconds)
{
    SetNetworkWallClock(&NetTestClock);
    manager->BeginNatPingWait();
    LogCapture log;
    gNetTestNow += 5;
    manager->NetworkUpdate();
    EXPECT_TRUE(manager->IsWaitingForNatPing());
    gNetTestNow += 1;
    manager->NetworkUpdate();
    manager->NetworkUpdate();
    EXPECT_FALSE(manager->IsWaitingForNatPing());
    EXPECT_EQ(log.Count("Unable to connect internally to NAT target(s), no response."), 1);
    SetNetworkWallClock(nullptr);
}

// Connecting as a client: directly (a peer that is not running cannot start), or through the relay
// proxy, which makes the given host the server address and keeps the password.
TEST_F(NetworkManagerTest, ConnectDirectlyOrThroughTheProxy)
{
    manager->SetDebugLevel(1);
    {
        LogCapture log;
        EXPECT_EQ(manager->Connect("127.0.0.1", 7300, ""), 0);
        EXPECT_TRUE(log.Contains("Running as client. No player ID set yet."));
    }
    manager->SetUseProxy(true);
    manager->SetProxyAddress(SystemAddress::FromText("127.0.0.1", 7390));
    manager->SetNatEnabled(true);
    {
        LogCapture log;
        EXPECT_EQ(manager->Connect("localhost", 7301, "secret"), 0);
        EXPECT_TRUE(log.Contains("Sent connect request to proxy at 127.0.0.1:7390\n"));
        EXPECT_EQ(manager->GetServerAddress().ToString(), "127.0.0.1:7301");
        EXPECT_FALSE(manager->IsNatEnabled());
    }
    manager->SetUseProxy(false);
    peer->Shutdown(0, 0, 3);
    LogCapture log;
    EXPECT_EQ(manager->Connect("127.0.0.1", 7300, ""), -3);
    EXPECT_TRUE(log.Contains("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections."));
}

// A client behind the relay proxy: its initialization and every remote call for it go to the proxy,
// prefixed with 134 and the client's address; it never gets anything directly.
TEST_F(NetworkManagerTest, ProxiedPlayersAreReachedThroughTheProxy)
{
    MemoryNetPeer proxy;
    ASSERT_TRUE(proxy.Startup(4, 7300));
    ASSERT_TRUE(proxy.Connect("127.0.0.1", 7201, ""));
    manager->BecomeServer(4);
    manager->SetUseProxy(true);
    manager->SetProxyAddress(proxy.GetInternalID());
    Deliver({135, 0xF5, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 131, 0, 0, 0, 1, 0, 0, 0, 1});
    manager->NetworkUpdate();
    ASSERT_EQ(manager->GetPlayerCount(), 1);
    auto next = [&proxy]() {
        std::vector<uint8_t> bytes;
        while (NetPacket* packet = proxy.Receive())
        {
            const bool notice = packet->data[0] == kNetConnectionRequestAccepted;
            if (!notice && bytes.empty())
                bytes = packet->data;
            proxy.DeallocatePacket(packet);
            if (!bytes.empty())
                break;
        }
        return bytes;
    };
    const std::vector<uint8_t> init = next();
    ASSERT_GE(init.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(init.begin(), init.begin() + 8), (std::vector<uint8_t>{134, 0xF5, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 129}));

    BitStream payload;
    payload.Write(uint8_t(7));
    manager->SendRPCToAllExcept("Ping", payload, 1, kUnassignedSystemAddress, nullptr, 0);
    const std::vector<uint8_t> call = next();
    ASSERT_GE(call.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(call.begin(), call.begin() + 8), (std::vector<uint8_t>{134, 0xF5, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, kNetRPC}));
}
