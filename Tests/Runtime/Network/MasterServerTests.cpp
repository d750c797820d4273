// The master-server client against a stand-in directory on an in-memory peer: registration, row
// identifiers, host-list queries with their malformed rows, redirects and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Platform/Net/NetPeer.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Network/LightweightDatabase.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Tests/Support/LogCapture.h"

void StartNetworkTestEngine();

namespace
{
int64_t gMasterTestNow = 5000;
int64_t MasterTestClock() { return gMasterTestNow; }
NetPeer* MasterTestMakePeer() { return new MemoryNetPeer(); }

class MasterServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartNetworkTestEngine(); }
    void SetUp() override
    {
        SetNetPeerFactory(&MasterTestMakePeer);
        SetNetworkWallClock(&MasterTestClock);
        network = static_cast<NetworkManager*>(ProduceObject(ClassID_NetworkManager, 0, kMemBaseObject, 0));
        master = static_cast<MasterServerInterface*>(ProduceObject(ClassID_MasterServerInterface, 0, kMemBaseObject, 0));
        SetManagerInSlot(kNetworkManager, network);
        SetManagerInSlot(kMasterServerInterface, master);
        ASSERT_TRUE(directory.Startup(8, 7600));
        master->SetMasterServerAddress(directory.GetInternalID());
        network->SetDebugLevel(2);
    }
    void TearDown() override
    {
        SetManagerInSlot(kMasterServerInterface, nullptr);
        SetManagerInSlot(kNetworkManager, nullptr);
        DeleteObject(master);
        DeleteObject(network);
        SetNetworkWallClock(nullptr);
        SetNetPeerFactory(nullptr);
    }
    void Frame()
    {
        network->NetworkUpdate();
        master->NetworkUpdate();
    }
    // The packets the directory received, by first byte.
    std::vector<std::vector<uint8_t>> Received()
    {
        std::vector<std::vector<uint8_t>> packets;
        while (NetPacket* packet = directory.Receive())
        {
            if (packet->data[0] != kNetNewIncomingConnection)
                packets.push_back(packet->data);
            directory.DeallocatePacket(packet);
        }
        return packets;
    }
    void Reply(const SystemAddress& to, std::vector<uint8_t> bytes) { directory.Send(bytes.data(), bytes.size(), 1, 3, 0, to, false); }

    NetworkManager* network = nullptr;
    MasterServerInterface* master = nullptr;
    MemoryNetPeer directory;
};
} // namespace

// A running server registers once connected, gets its row identifier, ignores a second registration
// within two seconds, and sends updates only when something changed.
TEST_F(MasterServerTest, RegistrationAndUpdates)
{
    {
        LogCapture log;
        master->RegisterHost("strategy", "Kingdoms", "");
        EXPECT_TRUE(log.Contains("It's not possible to register a host until it is running."));
    }
    ASSERT_TRUE(network->GetPeer().Startup(8, 7601));
    network->BecomeServer(4);
    master->RegisterHost("", "Kingdoms", "");
    master->RegisterHost("strategy", "Kingdoms", "three");
    EXPECT_TRUE(master->IsRegistrationPending());
    Frame(); // connected: the registration goes out
    std::vector<std::vector<uint8_t>> packets = Received();
    ASSERT_EQ(packets.size(), 1u);
    BitStream row(packets[0].data(), packets[0].size());
    uint8_t header[4];
    row.ReadBytes(header, 4);
    EXPECT_EQ(std::vector<uint8_t>(header, header + 4), (std::vector<uint8_t>{76, 2, 0, 0}));
    std::string table;
    ASSERT_TRUE(ReadLightweightString(row, table));
    EXPECT_EQ(table, "strategy");
    EXPECT_TRUE(master->IsRegistered());

    {
        LogCapture log;
        Reply(network->GetPeer().GetInternalID(), {200, 0, 0, 0, 42});
        Frame();
        EXPECT_EQ(master->GetRowID(), 42);
        EXPECT_TRUE(log.Contains("Received identifier 42 from master server"));
    }
    gMasterTestNow += 1;
    master->RegisterHost("strategy", "Kingdoms", "again"); // within two seconds: ignored
    EXPECT_TRUE(Received().empty());

    // Nothing changed: no update after the update rate; a change is sent with the row identifier.
    gMasterTestNow += 11;
    Frame();
    EXPECT_TRUE(Received().empty());
    network->GetPeer().SetIncomingPassword("pw");
    Frame();
    packets = Received();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0][0], 76);

    // The server's disconnect takes the row away.
    network->Disconnect(0, true);
    packets = Received();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets[0][0], 77);
    EXPECT_EQ(master->GetRowID(), -1);
}

// A query connects the query peer and asks once connected; the reply's rows fill the host list,
// malformed rows are skipped and badly sized address cells give no addresses.
TEST_F(MasterServerTest, HostListQuery)
{
    master->QueryHostList("strategy");
    Frame();
    std::vector<std::vector<uint8_t>> packets = Received();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0][0], 75);
    const SystemAddress queryPeer = master->GetQueryPeer().GetInternalID();

    auto ip = [](std::vector<std::string> addresses, size_t size) {
        std::vector<uint8_t> bytes(size, 0);
        for (size_t i = 0; i < addresses.size(); ++i)
            std::memcpy(bytes.data() + i * 16, addresses[i].data(), addresses[i].size());
        return LightweightCell::Binary(bytes);
    };
    LightweightTable table;
    for (int c = 0; c < 13; ++c)
        table.columns.push_back({"c" + std::to_string(c), kLightweightNumeric});
    auto makeRow = [&](const char* name, LightweightCell address, double port) {
        LightweightRow row;
        row.cells.resize(13);
        row.cells[4] = LightweightCell::Number(1);
        row.cells[5] = LightweightCell::Text(name);
        row.cells[6] = LightweightCell::Number(3);
        row.cells[7] = LightweightCell::Number(8);
        row.cells[8] = LightweightCell::Number(1);
        row.cells[9] = address;
        row.cells[10] = LightweightCell::Number(port);
        row.cells[12] = LightweightCell::Text("come in");
        return row;
    };
    table.rows.push_back(makeRow("Wei", ip({"192.168.1.2", "10.0.0.7"}, 32), 25000));
    table.rows.push_back(makeRow("Shu", ip({}, 40), 25001));
    table.rows.push_back(makeRow("Wu", ip({"10.1.1.1"}, 48), 25002));
    table.rows.push_back(makeRow("Nobody", ip({"10.1.1.1"}, 16), 0));
    BitStream reply;
    reply.Write(uint8_t(78));
    WriteLightweightTable(reply, table);
    LogCapture log;
    Reply(queryPeer, std::vector<uint8_t>(reply.GetData(), reply.GetData() + reply.GetNumberOfBytesUsed()));
    Frame();
    const std::vector<HostData>& hosts = master->GetHostList();
    ASSERT_EQ(hosts.size(), 3u);
    EXPECT_EQ(hosts[0].gameName, "Wei");
    EXPECT_EQ(hosts[0].ip, (std::vector<std::string>{"192.168.1.2", "10.0.0.7"}));
    EXPECT_EQ(hosts[0].port, 25000);
    EXPECT_TRUE(hosts[0].passwordProtected);
    EXPECT_EQ(hosts[0].gameType, "strategy");
    EXPECT_TRUE(hosts[1].ip.empty());
    EXPECT_TRUE(log.Contains("Malformed data inside IP information packet. Size was 40.000000"));
    EXPECT_EQ(hosts[2].ip, (std::vector<std::string>{"10.1.1.1"}));
    EXPECT_EQ(log.Count("Received malformed data in the host list from the master server\n"), 1);

    // A text, an unknown message, and a redirect that queries the new directory again.
    log.Clear();
    Reply(queryPeer, {202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'});
    Reply(queryPeer, {99});
    Frame();
    EXPECT_TRUE(log.Contains("Message from master server: hello"));
    EXPECT_TRUE(log.Contains("Unknown message from master server (127.0.0.1:7600) 99"));

    MemoryNetPeer moved;
    ASSERT_TRUE(moved.Startup(8, 7610));
    BitStream redirect;
    redirect.Write(uint8_t(201));
    WriteSystemAddress(redirect, moved.GetInternalID());
    WriteSystemAddress(redirect, SystemAddress::FromText("127.0.0.1", 7611));
    Reply(queryPeer, std::vector<uint8_t>(redirect.GetData(), redirect.GetData() + redirect.GetNumberOfBytesUsed()));
    Frame();
    EXPECT_EQ(master->GetMasterServerAddress().ToString(), "127.0.0.1:7610");
    EXPECT_EQ(network->GetFacilitatorAddress().ToString(), "127.0.0.1:7611");
    Frame();
    bool asked = false;
    while (NetPacket* packet = moved.Receive())
    {
        asked = asked || packet->data[0] == 75;
        moved.DeallocatePacket(packet);
    }
    EXPECT_TRUE(asked);
}

// An unknown directory address stays unset and says why; a query with an empty game type is refused.
TEST_F(MasterServerTest, UnsetAddressAndEmptyGameType)
{
    LogCapture log;
    master->QueryHostList("");
    EXPECT_TRUE(log.Contains("Empty game type given in QueryHostList(), aborting query."));
    master->SetMasterServerAddress(SystemAddress{0, 23466});
    master->QueryHostList("strategy");
    EXPECT_TRUE(log.ContainsSubstring("Cannot resolve master server address"));
}
