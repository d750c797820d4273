#include <gtest/gtest.h>

#include <memory>

#include "Platform/Net/NetPeer.h"

namespace
{
uint8_t FirstByteOf(NetPeer& peer, SystemAddress* from = nullptr)
{
    NetPacket* packet = peer.Receive();
    if (packet == nullptr)
        return 0;
    const uint8_t id = packet->data.empty() ? 0 : packet->data[0];
    if (from != nullptr)
        *from = packet->systemAddress;
    peer.DeallocatePacket(packet);
    return id;
}
} // namespace

// Connecting, refusals, sending and disconnection notices between in-memory peers.
TEST(MemoryNetPeer, ConnectSendAndDisconnect)
{
    MemoryNetPeer server, client, other;
    ASSERT_TRUE(server.Startup(1, 7001));
    ASSERT_TRUE(client.Startup(1, 7002));
    ASSERT_TRUE(other.Startup(1, 7003));
    EXPECT_FALSE(MemoryNetPeer().Startup(1, 7001)); // the address is taken
    server.SetIncomingPassword("pw");

    ASSERT_TRUE(client.Connect("127.0.0.1", 7009, ""));
    EXPECT_EQ(FirstByteOf(client), kNetConnectionAttemptFailed);
    client.Connect("localhost", 7001, "wrong");
    EXPECT_EQ(FirstByteOf(client), kNetInvalidPassword);
    client.Connect("127.0.0.1", 7001, "pw");
    EXPECT_EQ(FirstByteOf(client), kNetConnectionRequestAccepted);
    SystemAddress from;
    EXPECT_EQ(FirstByteOf(server, &from), kNetNewIncomingConnection);
    EXPECT_EQ(from.ToString(), "127.0.0.1:7002");
    client.Connect("127.0.0.1", 7001, "pw");
    EXPECT_EQ(FirstByteOf(client), kNetAlreadyConnected);
    other.Connect("127.0.0.1", 7001, "pw");
    EXPECT_EQ(FirstByteOf(other), kNetNoFreeIncomingConnections);

    const uint8_t hello[] = {200, 1, 2};
    EXPECT_TRUE(client.Send(hello, sizeof(hello), 0, 0, 0, server.GetInternalID(), false));
    EXPECT_EQ(FirstByteOf(server), 200);
    EXPECT_FALSE(client.Send(hello, sizeof(hello), 0, 0, 0, other.GetInternalID(), false)); // not connected

    client.Shutdown(0, 0, 3);
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(FirstByteOf(server), kNetDisconnectionNotification);
    EXPECT_FALSE(server.IsConnectedTo(client.GetInternalID()));
}

TEST(NullNetPeer, NeverActiveAndConnectsFail)
{
    SetNetPeerFactory(nullptr);
    std::unique_ptr<NetPeer> peer(CreateNetPeer());
    EXPECT_FALSE(peer->Startup(4, 7100));
    EXPECT_FALSE(peer->IsActive());
    EXPECT_FALSE(peer->Connect("127.0.0.1", 7100, ""));
    EXPECT_EQ(peer->Receive(), nullptr);
    EXPECT_FALSE(peer->GetInternalID().IsAssigned());
}
