#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Platform/Net/SocketNetPeer.h"

namespace
{
std::vector<SocketNetPeer*> gSocketTestPeers;

// The first packet within two seconds (every peer of the test keeps moving its bytes meanwhile): its
// identifier (0: none) and sender.
uint8_t SocketFirstByteOf(SocketNetPeer& peer, SystemAddress* from = nullptr, std::vector<uint8_t>* bytes = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (SocketNetPeer* other : gSocketTestPeers)
            if (other != &peer)
                other->Poll();
        if (NetPacket* packet = peer.Receive())
        {
            const uint8_t id = packet->data.empty() ? 0 : packet->data[0];
            if (from != nullptr)
                *from = packet->systemAddress;
            if (bytes != nullptr)
                *bytes = packet->data;
            peer.DeallocatePacket(packet);
            return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
} // namespace

// Connecting over the loopback, refusals, frames both ways, orderly and abrupt disconnection.
TEST(SocketNetPeer, ConnectSendAndDisconnect)
{
    SocketNetPeer server, client, other;
    gSocketTestPeers = {&server, &client, &other};
    ASSERT_TRUE(server.Startup(1, 0));
    ASSERT_TRUE(client.Startup(1, 0));
    ASSERT_TRUE(other.Startup(1, 0));
    EXPECT_EQ(server.GetInternalID().ToString().rfind("127.0.0.1:", 0), 0u);
    server.SetIncomingPassword("pw");
    const SystemAddress serverAddress = server.GetInternalID();

    // Nobody listens on a port that was just closed.
    uint16_t freePort = 0;
    {
        SocketNetPeer gone;
        ASSERT_TRUE(gone.Startup(1, 0));
        freePort = gone.GetInternalID().port;
    }
    ASSERT_TRUE(client.Connect("127.0.0.1", freePort, ""));
    EXPECT_EQ(SocketFirstByteOf(client), kNetConnectionAttemptFailed);

    ASSERT_TRUE(client.Connect("localhost", serverAddress.port, "wrong"));
    EXPECT_EQ(SocketFirstByteOf(client), kNetInvalidPassword);

    ASSERT_TRUE(client.Connect("127.0.0.1", serverAddress.port, "pw"));
    SystemAddress from;
    EXPECT_EQ(SocketFirstByteOf(client, &from), kNetConnectionRequestAccepted);
    EXPECT_TRUE(from == serverAddress);
    EXPECT_EQ(SocketFirstByteOf(server, &from), kNetNewIncomingConnection);
    EXPECT_TRUE(from == client.GetInternalID()); // the caller is named by its own listening address
    client.Connect("127.0.0.1", serverAddress.port, "pw");
    EXPECT_EQ(SocketFirstByteOf(client), kNetAlreadyConnected);
    other.Connect("127.0.0.1", serverAddress.port, "pw");
    EXPECT_EQ(SocketFirstByteOf(other), kNetNoFreeIncomingConnections);

    std::vector<uint8_t> payload(100000, 7);
    payload[0] = 200;
    ASSERT_TRUE(client.Send(payload.data(), payload.size(), 1, 3, 0, serverAddress, false));
    std::vector<uint8_t> received;
    EXPECT_EQ(SocketFirstByteOf(server, nullptr, &received), 200);
    EXPECT_EQ(received, payload);
    const uint8_t back[] = {201, 1};
    ASSERT_TRUE(server.Send(back, sizeof(back), 1, 3, 0, kUnassignedSystemAddress, true));
    EXPECT_EQ(SocketFirstByteOf(client), 201);
    EXPECT_FALSE(client.Send(back, sizeof(back), 1, 3, 0, other.GetInternalID(), false));

    client.Shutdown(100, 0, 3);
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(SocketFirstByteOf(server), kNetDisconnectionNotification);
    EXPECT_FALSE(server.IsConnectedTo(client.GetInternalID()));

    // Gone without a goodbye: the connection is lost.
    ASSERT_TRUE(other.Connect("127.0.0.1", serverAddress.port, "pw"));
    EXPECT_EQ(SocketFirstByteOf(other), kNetConnectionRequestAccepted);
    EXPECT_EQ(SocketFirstByteOf(server), kNetNewIncomingConnection);
    other.CloseConnection(serverAddress, false, 0, 3);
    other.Poll();
    EXPECT_EQ(SocketFirstByteOf(server), kNetConnectionLost);
    gSocketTestPeers.clear();
}
