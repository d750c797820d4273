#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Net/NetPeer.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/ObjectModel/TagManager.h"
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
    startup.registerClasses = {&RegisterNetworkManagerClass, &RegisterNetworkViewClass, &RegisterTransformClass, &RegisterTagManagerClass};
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
