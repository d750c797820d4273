#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Platform/Net/NatPunchthroughClient.h"
#include "Platform/Net/NetPeer.h"
#include "Platform/Net/SocketNetPeer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkScriptCalls.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"

void StartNetworkTestEngine();

namespace
{
std::string NetProtoBits(const BitStream& stream)
{
    std::string bits;
    for (size_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        bits += (stream.GetData()[i / 8] & (0x80u >> (i % 8))) ? '1' : '0';
    return bits;
}

} // namespace

// The packed forms of view identifiers and their limits.
TEST(NetworkViewID, PacksIntoItsFormsAndReadsBack)
{
    struct Case
    {
        NetworkViewID id;
        size_t bits;
    };
    const Case cases[] = {
        {NetworkViewID::Scene(3, 5), 16},       {NetworkViewID::Scene(16, 5), 32},     {NetworkViewID::Scene(0, 1024), 32},
        {NetworkViewID::Scene(32768, 1), 0},    {NetworkViewID::Scene(1, 16384), 0},   {NetworkViewID::Allocated(16383), 16},
        {NetworkViewID::Allocated(16384), 32}, {NetworkViewID::Allocated(1u << 29), 0}, {NetworkViewID::Allocated(0), 16},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        c.id.WritePacked(stream);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << NetworkViewIDText(c.id).c_str();
        if (c.bits == 0)
            continue;
        NetworkViewID read;
        ASSERT_TRUE(read.ReadPacked(stream));
        EXPECT_TRUE(read == c.id) << NetworkViewIDText(c.id).c_str();
    }
    BitStream scene;
    NetworkViewID::Scene(3, 5).WritePacked(scene);
    EXPECT_EQ(NetProtoBits(scene), "0000110000010100");

    // Too few bits; the 64-bit form consumes three bits and yields a bare type.
    BitStream shortStream;
    shortStream.WriteBitField(reinterpret_cast<const uint8_t*>("\xFF\xFF"), 15);
    NetworkViewID id = NetworkViewID::Allocated(7);
    EXPECT_FALSE(id.ReadPacked(shortStream));
    EXPECT_TRUE(id.IsEmpty());
    BitStream wide;
    wide.WriteBit(true);
    wide.WriteBit(true);
    wide.WriteBit(true);
    for (int i = 0; i < 61; ++i)
        wide.WriteBit(true);
    ASSERT_TRUE(id.ReadPacked(wide));
    EXPECT_TRUE(id == NetworkViewID::Allocated(0));
    EXPECT_EQ(wide.GetReadOffset(), 3u);

    EXPECT_STREQ(NetworkViewIDText(NetworkViewID()).c_str(), "AllocatedID: 0");
    EXPECT_STREQ(NetworkViewIDText(NetworkViewID::Scene(2, 9)).c_str(), "SceneID: 9 Level Prefix: 2");
}

// Delta rules: drift below the threshold accumulates in the record; bools always cost one bit; a
// delta read against an empty record with a 0 change bit yields zero.
TEST(StatePacker, DeltaRules)
{
    std::vector<uint8_t> previous;
    float value = 1.0f;
    int sentWith[3] = {};
    for (int send = 0; send < 4; ++send)
    {
        BitStream stream;
        std::vector<uint8_t> record;
        StatePacker packer(stream, &record, &previous, false);
        if (send > 0)
            value += 0.000004f;
        packer.SerializeFloat(value, 0.00001f);
        if (send > 0)
            sentWith[send - 1] = int(stream.GetNumberOfBitsUsed());
        previous = record;
    }
    EXPECT_EQ(sentWith[0], 1);
    EXPECT_EQ(sentWith[1], 1);
    EXPECT_EQ(sentWith[2], 33);

    BitStream bools;
    std::vector<uint8_t> boolRecord;
    const std::vector<uint8_t> boolPrevious = {1};
    StatePacker boolPacker(bools, &boolRecord, &boolPrevious, false);
    bool same = true;
    boolPacker.SerializeBool(same);
    EXPECT_EQ(bools.GetNumberOfBitsUsed(), 1u);
    EXPECT_FALSE(boolPacker.HasWritten());

    BitStream zero;
    zero.WriteBit(false);
    std::vector<uint8_t> readRecord;
    const std::vector<uint8_t> empty;
    StatePacker reader(zero, &readRecord, &empty, true);
    int32_t read = 55;
    reader.SerializeInt(read);
    EXPECT_EQ(read, 0);
    EXPECT_TRUE(reader.IsOk());

    // A plain read that runs out of bits leaves the value and clears ok.
    BitStream tooShort;
    tooShort.WriteBit(true);
    StatePacker plain(tooShort, true);
    float untouched = 2.5f;
    plain.SerializeFloat(untouched);
    EXPECT_EQ(untouched, 2.5f);
    EXPECT_FALSE(plain.IsOk());
}

// ---- Peers talking to each other ------------------------------------------------------------------------

namespace
{
NetPeer* NetProtoMakeMemoryPeer() { return new MemoryNetPeer(); }

// One side of a connection: a manager with its own peer.
struct NetProtoSide
{
    NetworkManager* manager = nullptr;
    ~NetProtoSide()
    {
        if (manager != nullptr)
            DeleteObject(manager);
    }
    void Pump() { manager->NetworkUpdate(); }
};

class NetworkProtocolTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartNetworkTestEngine(); }
    void SetUp() override { SetNetPeerFactory(&NetProtoMakeMemoryPeer); }
    void TearDown() override
    {
        for (Zorvo::GameObject* gameObject : m_Objects)
            DestroyObjectChecked(gameObject);
        m_Objects.clear();
        m_Sides.clear();
        SetNetPeerFactory(nullptr);
    }

    NetProtoSide& MakeSide(uint16_t port)
    {
        m_Sides.push_back(std::make_unique<NetProtoSide>());
        NetProtoSide& side = *m_Sides.back();
        side.manager = static_cast<NetworkManager*>(ProduceObject(ClassID_NetworkManager, 0, kMemBaseObject, 0));
        EXPECT_TRUE(side.manager->GetPeer().Startup(8, port));
        return side;
    }
    NetProtoSide& MakeServer(uint16_t port)
    {
        NetProtoSide& side = MakeSide(port);
        side.manager->BecomeServer(8);
        return side;
    }
    void PumpAll(int rounds = 4)
    {
        for (int i = 0; i < rounds; ++i)
            for (auto& side : m_Sides)
                side->Pump();
    }
    void Connect(NetProtoSide& client, uint16_t serverPort)
    {
        ASSERT_TRUE(client.manager->GetPeer().Connect("127.0.0.1", serverPort, ""));
        PumpAll();
    }
    // A game object with a network view observing its Transform, joined to the side's manager.
    NetworkView* MakeView(NetProtoSide& side, const char* name, const NetworkViewID& id)
    {
        Zorvo::GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", "NetworkView", nullptr);
        m_Objects.push_back(gameObject);
        NetworkView* view = static_cast<NetworkView*>(gameObject->GetComponentExactClassID(ClassID_NetworkView));
        view->SetObserved(gameObject->GetTransform());
        view->SetManager(side.manager);
        view->AssignViewID(id);
        return view;
    }

    std::vector<std::unique_ptr<NetProtoSide>> m_Sides;
    std::vector<Zorvo::GameObject*> m_Objects;
};
} // namespace

// The handshake: the client gets its player ID and ceil(minimum / batch size) batches; the server
// records the player and who owns which batch.
TEST_F(NetworkProtocolTest, ClientInitializationHandsOutPlayerIDsAndBatches)
{
    NetProtoSide& server = MakeServer(7401);
    server.manager->SetMinimumViewIDs(101);
    NetProtoSide& first = MakeSide(7402);
    NetProtoSide& second = MakeSide(7403);
    Connect(first, 7401);
    Connect(second, 7401);

    EXPECT_EQ(first.manager->GetPeerType(), kClient);
    EXPECT_EQ(first.manager->GetPlayerID(), 1);
    EXPECT_EQ(second.manager->GetPlayerID(), 2);
    EXPECT_EQ(first.manager->GetViewIDAllocator().GetOwnBatches(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(second.manager->GetViewIDAllocator().GetOwnBatches(), (std::vector<int>{3, 4, 5}));
    ASSERT_EQ(server.manager->GetPlayerCount(), 2);
    EXPECT_EQ(server.manager->GetPlayers()[1].address.ToString(), "127.0.0.1:7403");
    EXPECT_EQ(server.manager->GetPlayers()[1].initIndex, 1);
    // Batch size 50: ID 149 is in batch 2 (the first client's); a client answers the server for
    // batches it never received.
    EXPECT_EQ(server.manager->GetViewIDOwner(NetworkViewID::Allocated(149)), 1);
    EXPECT_EQ(server.manager->GetViewIDOwner(NetworkViewID::Allocated(50 * 9)), -1);
    EXPECT_EQ(first.manager->GetViewIDOwner(NetworkViewID::Allocated(149)), 1);
    EXPECT_EQ(first.manager->GetViewIDOwner(NetworkViewID::Allocated(150)), 0);
    EXPECT_EQ(first.manager->GetIPAddress(0), "127.0.0.1");
    EXPECT_EQ(server.manager->GetIPAddress(42), "");

    // A further batch on request.
    first.manager->GetPeer().RPC("__RPCRequestViewIDBatch", nullptr, 1, 3, 0, server.manager->GetPeer().GetInternalID(), false, nullptr);
    PumpAll();
    EXPECT_EQ(first.manager->GetViewIDAllocator().GetOwnBatches().back(), 6);

    // The first client leaves; the next player reuses its initialization index 0.
    LogCapture log;
    first.manager->Disconnect(0, true);
    PumpAll();
    EXPECT_EQ(server.manager->GetPlayerCount(), 1);
    NetProtoSide& third = MakeSide(7404);
    Connect(third, 7401);
    EXPECT_EQ(third.manager->GetPlayerID(), 3);
    EXPECT_EQ(server.manager->GetPlayers().back().initIndex, 0);

    // A departure from an address not in the table.
    LogCapture unknown;
    static_cast<MemoryNetPeer&>(server.manager->GetPeer()).Deliver(SystemAddress::FromText("127.0.0.1", 7999), {kNetConnectionLost});
    server.Pump();
    EXPECT_TRUE(unknown.Contains("A client which was not in the connected player list disconnected. ???"));
}

// State synchronisation: the server sends an initial state (128) and then only changes (127); the
// client's Transform follows. An update before any initial state is refused in delta mode.
TEST_F(NetworkProtocolTest, StateSynchronisationSendsInitialStateThenChanges)
{
    NetProtoSide& server = MakeServer(7411);
    NetProtoSide& client = MakeSide(7412);
    Connect(client, 7411);
    const NetworkViewID id = NetworkViewID::Allocated(3); // batch 0: the client's
    NetworkView* serverView = MakeView(server, "ServerCube", NetworkViewID::Scene(0, 3));
    NetworkView* clientView = MakeView(client, "ClientCube", NetworkViewID::Scene(0, 3));
    (void)id;
    Transform* serverTransform = static_cast<Transform*>(serverView->GetGameObjectPtr()->GetTransform());
    Transform* clientTransform = static_cast<Transform*>(clientView->GetGameObjectPtr()->GetTransform());

    // An update before the initial state.
    {
        BitStream early;
        serverView->PackState(early, nullptr, nullptr, 127);
        LogCapture log;
        serverTransform->SetLocalPosition(Vector3f{1, 2, 3});
        std::vector<uint8_t> bytes(early.GetData(), early.GetData() + early.GetNumberOfBytesUsed());
        static_cast<MemoryNetPeer&>(client.manager->GetPeer()).Deliver(server.manager->GetPeer().GetInternalID(), bytes);
        client.Pump();
        EXPECT_TRUE(log.Contains("Received state update for view ID SceneID: 3 Level Prefix: 0 but no initial state has ever been sent. Ignoring message.\n"));
        EXPECT_EQ(clientTransform->GetLocalPosition().x, 0.0f);
    }

    MemoryNetPeer& clientPeer = static_cast<MemoryNetPeer&>(client.manager->GetPeer());
    serverView->BroadcastState();
    EXPECT_EQ(clientPeer.QueuedPackets(), 1u);
    client.Pump();
    EXPECT_EQ(clientTransform->GetLocalPosition().y, 2.0f);

    // Nothing changed: nothing sent.
    serverView->BroadcastState();
    EXPECT_EQ(clientPeer.QueuedPackets(), 0u);

    serverTransform->SetLocalPosition(Vector3f{1, 5, 3});
    serverView->BroadcastState();
    EXPECT_EQ(clientPeer.QueuedPackets(), 1u);
    client.Pump();
    EXPECT_EQ(clientTransform->GetLocalPosition().y, 5.0f);
    EXPECT_EQ(clientTransform->GetLocalPosition().x, 1.0f);

    // The owner of a view is not sent its own state; a client refuses state for its own view.
    serverView->SetOwnerAddress(client.manager->GetPeer().GetInternalID());
    serverTransform->SetLocalPosition(Vector3f{9, 9, 9});
    serverView->BroadcastState();
    EXPECT_EQ(clientPeer.QueuedPackets(), 0u);
}

// The per-frame update sends state at the send rate once there are players: a server broadcasts every
// synchronising view of an enabled group; a client sends only the views it owns, to the server.
TEST_F(NetworkProtocolTest, PerFrameUpdateSendsStateAtTheSendRate)
{
    ::Object* time = ProduceObject(ClassID_TimeManager, 0, kMemBaseObject, 0);
    time->ResetToDefaults();
    SetManagerInSlot(kTimeManager, time);
    NetProtoSide& server = MakeServer(7441);
    NetworkView* lonely = MakeView(server, "Lonely", NetworkViewID::Scene(0, 20));
    MemoryNetPeer& serverPeer = static_cast<MemoryNetPeer&>(server.manager->GetPeer());
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    server.Pump(); // nobody to send to

    NetProtoSide& client = MakeSide(7442);
    Connect(client, 7441);
    MemoryNetPeer& clientPeer = static_cast<MemoryNetPeer&>(client.manager->GetPeer());
    NetworkView* serverCopy = MakeView(server, "ServerCopy", NetworkViewID::Allocated(5)); // batch 0: the client's
    NetworkView* clientOwn = MakeView(client, "ClientOwn", NetworkViewID::Allocated(5));
    MakeView(client, "ClientOther", NetworkViewID::Scene(0, 20));
    EXPECT_EQ(clientOwn->GetOwnerAddress(), client.manager->GetPeer().GetInternalID());
    EXPECT_EQ(serverCopy->GetOwnerAddress(), client.manager->GetPeer().GetInternalID());

    static_cast<Transform*>(clientOwn->GetGameObjectPtr()->GetTransform())->SetLocalPosition(Vector3f{0, 0, 6});
    // "Lonely" went out as an initial state once the client joined; a change makes an update.
    static_cast<Transform*>(lonely->GetGameObjectPtr()->GetTransform())->SetLocalPosition(Vector3f{1, 0, 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    client.Pump(); // its own view goes to the server
    EXPECT_EQ(serverPeer.QueuedPackets(), 1u);
    server.Pump(); // the server takes it and broadcasts its views, but not the client's back to it
    EXPECT_EQ(static_cast<Transform*>(serverCopy->GetGameObjectPtr()->GetTransform())->GetLocalPosition().z, 6.0f);
    EXPECT_EQ(clientPeer.QueuedPackets(), 1u); // "Lonely"'s update only
    // Within the send interval nothing more goes out.
    client.Pump();
    server.Pump();
    EXPECT_EQ(clientPeer.QueuedPackets(), 0u);
    SetManagerInSlot(kTimeManager, nullptr);
    DeleteObject(time);
}

// Scope and initial state per player: a player out of scope gets nothing; back in scope it gets an
// update (its initial state was sent); after the connection state is reset, initial states go again.
TEST_F(NetworkProtocolTest, ScopeAndInitialStatePerPlayer)
{
    NetProtoSide& server = MakeServer(7451);
    NetProtoSide& client = MakeSide(7452);
    Connect(client, 7451);
    NetworkView* view = MakeView(server, "Scoped", NetworkViewID::Scene(0, 30));
    MemoryNetPeer& clientPeer = static_cast<MemoryNetPeer&>(client.manager->GetPeer());
    Transform* transform = static_cast<Transform*>(view->GetGameObjectPtr()->GetTransform());
    // The message identifier after the time stamp of the one packet waiting, or 0.
    auto kind = [&clientPeer]() -> int {
        NetPacket* packet = clientPeer.Receive();
        if (packet == nullptr)
            return 0;
        const int id = packet->data.size() > 9 ? packet->data[9] : -1;
        clientPeer.DeallocatePacket(packet);
        return clientPeer.Receive() == nullptr ? id : -1;
    };
    const int index = server.manager->GetPlayers()[0].initIndex;
    view->BroadcastState();
    EXPECT_EQ(kind(), 128);
    view->SetPlayerScope(index, false);
    transform->SetLocalPosition(Vector3f{2, 0, 0});
    view->BroadcastState();
    EXPECT_EQ(kind(), 0);
    view->SetPlayerScope(index, true);
    transform->SetLocalPosition(Vector3f{3, 0, 0});
    view->BroadcastState();
    EXPECT_EQ(kind(), 127);
    view->ResetConnectionState();
    view->BroadcastState();
    EXPECT_EQ(kind(), 128);

    // An unreliable view sends its whole state every time; a view that does not synchronise is in
    // no sending list.
    view->SetStateSynchronization(kNetworkSyncUnreliable);
    view->BroadcastState();
    EXPECT_EQ(kind(), 127);
    view->BroadcastState();
    EXPECT_EQ(kind(), 127);
    NetworkView* silent = MakeView(server, "Silent", NetworkViewID::Scene(0, 31));
    silent->RemoveFromManager();
    silent->SetStateSynchronization(kNetworkSyncOff);
    silent->AddToManager();
    const auto& syncing = server.manager->GetSyncViews();
    EXPECT_EQ(std::find(syncing.begin(), syncing.end(), silent), syncing.end());
}

// Remote calls: a client's buffered call for all others reaches the other client through the server
// (never back to the caller), is buffered, replays to a later player, and is removed on request.
TEST_F(NetworkProtocolTest, RemoteCallsAreRelayedBufferedAndRemoved)
{
    NetProtoSide& server = MakeServer(7421);
    NetProtoSide& first = MakeSide(7422);
    NetProtoSide& second = MakeSide(7423);
    Connect(first, 7421);
    Connect(second, 7421);
    RegisterScriptRPCName("Hit");
    MakeView(server, "ServerTarget", NetworkViewID::Scene(0, 8));
    MakeView(first, "FirstTarget", NetworkViewID::Scene(0, 8));
    MakeView(second, "SecondTarget", NetworkViewID::Scene(0, 8));

    BitStream call;
    NetworkViewID::Scene(0, 8).WritePacked(call);
    const uint8_t mode = 1 | 4; // all others, buffered
    call.WriteBitField(&mode, 3);
    LogCapture log;
    ASSERT_TRUE(first.manager->GetPeer().RPC("Hit", &call, 1, 3, 0, server.manager->GetPeer().GetInternalID(), false, nullptr));
    PumpAll();
    // No script on these objects takes the call: each receiver says so with its own object's name.
    EXPECT_TRUE(log.Contains("RPC call failed because the function 'Hit' does not exist in any script attached to'ServerTarget'"));
    EXPECT_TRUE(log.Contains("RPC call failed because the function 'Hit' does not exist in any script attached to'SecondTarget'"));
    EXPECT_FALSE(log.ContainsSubstring("attached to'FirstTarget'"));
    ASSERT_EQ(server.manager->GetBufferedRPCs().size(), 1u);
    EXPECT_EQ(server.manager->GetBufferedRPCs()[0].sender, 1);

    NetProtoSide& late = MakeSide(7424);
    MakeView(late, "LateTarget", NetworkViewID::Scene(0, 8));
    Connect(late, 7421);
    EXPECT_TRUE(log.Contains("RPC call failed because the function 'Hit' does not exist in any script attached to'LateTarget'"));

    // A mask without the call's group keeps it; the whole mask removes it.
    server.manager->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFEu);
    EXPECT_EQ(server.manager->GetBufferedRPCs().size(), 1u);
    first.manager->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    PumpAll();
    EXPECT_TRUE(server.manager->GetBufferedRPCs().empty());

    // A call to a view nobody has.
    BitStream stray;
    NetworkViewID::Scene(0, 99).WritePacked(stray);
    stray.WriteBitField(&mode, 3);
    log.Clear();
    first.manager->GetPeer().RPC("Hit", &stray, 1, 3, 0, server.manager->GetPeer().GetInternalID(), false, nullptr);
    PumpAll();
    EXPECT_TRUE(log.Contains("Could't invoke RPC function 'Hit' because the networkView 'SceneID: 99 Level Prefix: 0' doesn't exist"));
}

// The server keeps at most the configured number of buffered calls per sender: later calls are still
// relayed but not kept, with one error each; another sender has its own allowance.
TEST_F(NetworkProtocolTest, BufferedCallsAreLimitedPerSender)
{
    NetProtoSide& server = MakeServer(7431);
    NetProtoSide& first = MakeSide(7432);
    NetProtoSide& second = MakeSide(7433);
    Connect(first, 7431);
    Connect(second, 7431);
    RegisterScriptRPCName("Hit");
    MakeView(server, "ServerTarget", NetworkViewID::Scene(0, 8));
    EXPECT_EQ(server.manager->GetMaxBufferedRPCsPerSender(), 1024);
    server.manager->SetMaxBufferedRPCsPerSender(3);

    BitStream call;
    NetworkViewID::Scene(0, 8).WritePacked(call);
    const uint8_t mode = 0 | 4; // the server only, buffered
    call.WriteBitField(&mode, 3);
    LogCapture log;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(first.manager->GetPeer().RPC("Hit", &call, 1, 3, 0, server.manager->GetPeer().GetInternalID(), false, nullptr));
    ASSERT_TRUE(second.manager->GetPeer().RPC("Hit", &call, 1, 3, 0, server.manager->GetPeer().GetInternalID(), false, nullptr));
    PumpAll();
    const auto& buffered = server.manager->GetBufferedRPCs();
    ASSERT_EQ(buffered.size(), 4u);
    EXPECT_EQ(std::count_if(buffered.begin(), buffered.end(), [](const BufferedRPC& c) { return c.sender == 1; }), 3);
    EXPECT_EQ(std::count_if(buffered.begin(), buffered.end(), [](const BufferedRPC& c) { return c.sender == 2; }), 1);
    EXPECT_EQ(log.Count("RPC 'Hit' from player 1 was not buffered: the player already has 3 buffered calls."), 2);
    // Each call still reached the server's script side.
    EXPECT_EQ(log.Count("RPC call failed because the function 'Hit' does not exist in any script attached to'ServerTarget'"), 6);
}

// Network instantiation from a client: the server clones the prefab, assigns the view IDs, relays the
// call to the other client and buffers it; an unknown GUID creates nothing but is still relayed.
TEST_F(NetworkProtocolTest, InstantiationClonesRelaysAndBuffers)
{
    NetProtoSide& server = MakeServer(7431);
    NetProtoSide& first = MakeSide(7432);
    NetProtoSide& second = MakeSide(7433);
    Connect(first, 7431);
    Connect(second, 7431);

    Zorvo::GameObject* prefab = CreateGameObjectWithComponents("Ship", "Transform", "NetworkView", nullptr);
    m_Objects.push_back(prefab);
    AssetGUID guid;
    guid.data[0] = 77;
    NetworkManager::AssetToPrefab table;
    table[guid] = PPtr<Zorvo::GameObject>(prefab);
    for (auto& side : m_Sides)
        side->manager->SetAssetToPrefab(table);

    auto payload = [&](const AssetGUID& which, int viewIDs) {
        BitStream stream;
        StatePacker packer(stream, false);
        int32_t group = 0;
        packer.SerializeInt(group);
        for (uint32_t word : which.data)
        {
            int32_t value = int32_t(word);
            packer.SerializeInt(value);
        }
        uint8_t index = 255;
        packer.SerializeByte(index);
        Vector3f position{4, 0, 0};
        Quaternionf rotation;
        packer.SerializeVector3(position);
        packer.SerializeQuaternion(rotation);
        int32_t count = viewIDs;
        packer.SerializeInt(count);
        for (int i = 0; i < viewIDs; ++i)
        {
            NetworkViewID id = NetworkViewID::Allocated(uint32_t(60 + i));
            packer.SerializeViewID(id);
        }
        return stream;
    };
    LogCapture log;
    BitStream good = payload(guid, 1);
    first.manager->GetPeer().RPC("__RPCNetworkInstantiate", &good, 1, 3, 0, server.manager->GetPeer().GetInternalID(), false, nullptr);
    PumpAll();
    EXPECT_EQ(server.manager->GetBufferedRPCs().size(), 1u);
    // The server and the second client each made a copy with view ID 60; the caller none.
    int copies = 0;
    for (auto& side : m_Sides)
    {
        const auto& views = side->manager->GetSyncViews();
        for (NetworkView* view : views)
            if (view->GetViewID() == NetworkViewID::Allocated(60))
            {
                ++copies;
                EXPECT_STREQ(view->GetGameObjectPtr()->GetName(), "Ship(Clone)");
                m_Objects.push_back(view->GetGameObjectPtr());
            }
    }
    EXPECT_EQ(copies, 2);

    AssetGUID missing;
    missing.data[0] = 78;
    BitStream unknown = payload(missing, 1);
    first.manager->GetPeer().RPC("__RPCNetworkInstantiate", &unknown, 1, 3, 0, server.manager->GetPeer().GetInternalID(), false, nullptr);
    PumpAll();
    EXPECT_EQ(log.Count("Network.Instantiate on the receiving client failed because the asset couldn't be found in the project"), 2);
    EXPECT_EQ(server.manager->GetBufferedRPCs().size(), 2u);

    BitStream extra = payload(guid, 2);
    log.Clear();
    server.manager->GetPeer().RPC("__RPCNetworkInstantiate", &extra, 1, 3, 0, first.manager->GetPeer().GetInternalID(), false, nullptr);
    first.Pump();
    EXPECT_TRUE(log.Contains("Network.Instantiate received non-matching number of view id's as contained in prefab"));
    for (NetworkView* view : first.manager->GetSyncViews())
        m_Objects.push_back(view->GetGameObjectPtr());

    // A remote destroy of an unknown view: two errors, and the server still relays it.
    BitStream destroy;
    NetworkViewID::Allocated(999).WritePacked(destroy);
    log.Clear();
    first.manager->GetPeer().RPC("__RPCNetworkDestroy", &destroy, 1, 3, 0, server.manager->GetPeer().GetInternalID(), false, nullptr);
    PumpAll();
    EXPECT_EQ(log.Count("View ID AllocatedID: 999 not found during lookup. Strange behaviour may occur"), 2);
    EXPECT_EQ(log.Count("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 999' could not be located."), 2);
}

// ---- The same protocol between socket peers on the loopback ----------------------------------------------

namespace
{
NetPeer* NetProtoMakeSocketPeer() { return new SocketNetPeer(); }
} // namespace

// Handshake, state synchronisation, a relayed and buffered remote call and a remote destroy between
// three managers whose peers talk TCP over 127.0.0.1 (ports chosen by the system).
TEST_F(NetworkProtocolTest, OverLoopbackSockets)
{
    SetNetPeerFactory(&NetProtoMakeSocketPeer);
    NetProtoSide& server = MakeServer(0);
    NetProtoSide& first = MakeSide(0);
    NetProtoSide& second = MakeSide(0);
    const uint16_t serverPort = server.manager->GetPeer().GetInternalID().port;
    auto pumpUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            PumpAll(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(first.manager->GetPeer().Connect("127.0.0.1", serverPort, ""));
    ASSERT_TRUE(pumpUntil([&] { return first.manager->IsClient(); }));
    ASSERT_TRUE(second.manager->GetPeer().Connect("127.0.0.1", serverPort, ""));
    ASSERT_TRUE(pumpUntil([&] { return second.manager->IsClient(); }));
    EXPECT_EQ(first.manager->GetPlayerID(), 1);
    EXPECT_EQ(second.manager->GetPlayerID(), 2);
    EXPECT_EQ(server.manager->GetPlayerCount(), 2);

    NetworkView* serverView = MakeView(server, "LoopServer", NetworkViewID::Scene(0, 4));
    NetworkView* firstView = MakeView(first, "LoopFirst", NetworkViewID::Scene(0, 4));
    NetworkView* secondView = MakeView(second, "LoopSecond", NetworkViewID::Scene(0, 4));
    static_cast<Transform*>(serverView->GetGameObjectPtr()->GetTransform())->SetLocalPosition(Vector3f{0, 7, 0});
    serverView->BroadcastState();
    auto positionOf = [](NetworkView* view) { return static_cast<Transform*>(view->GetGameObjectPtr()->GetTransform())->GetLocalPosition().y; };
    EXPECT_TRUE(pumpUntil([&] { return positionOf(firstView) == 7.0f && positionOf(secondView) == 7.0f; }));

    RegisterScriptRPCName("LoopPing");
    BitStream call;
    NetworkViewID::Scene(0, 4).WritePacked(call);
    const uint8_t mode = 2 | 4; // all, buffered
    call.WriteBitField(&mode, 3);
    LogCapture log;
    ASSERT_TRUE(first.manager->GetPeer().RPC("LoopPing", &call, 1, 3, 0, server.manager->GetPeer().GetInternalID(), false, nullptr));
    const std::string missing = "RPC call failed because the function 'LoopPing' does not exist in any script attached to'";
    EXPECT_TRUE(pumpUntil([&] { return log.Contains(missing + "LoopSecond'") && log.Contains(missing + "LoopServer'"); }));
    EXPECT_EQ(server.manager->GetBufferedRPCs().size(), 1u);

    // The remote destroy of the server's copy removes the second client's copy too.
    BitStream destroy;
    NetworkViewID::Scene(0, 4).WritePacked(destroy);
    Zorvo::GameObject* secondObject = secondView->GetGameObjectPtr();
    const int secondID = secondObject->GetInstanceID();
    ASSERT_TRUE(first.manager->GetPeer().RPC("__RPCNetworkDestroy", &destroy, 1, 3, 0, server.manager->GetPeer().GetInternalID(), false, nullptr));
    EXPECT_TRUE(pumpUntil([&] { return second.manager->GetSyncViews().empty() && server.manager->GetSyncViews().empty(); }));
    m_Objects.erase(std::remove_if(m_Objects.begin(), m_Objects.end(),
                                   [&](Zorvo::GameObject* object) { return object != firstView->GetGameObjectPtr(); }),
                    m_Objects.end());
    (void)secondID;

    // The client leaves: the server sees the disconnection and drops the player.
    first.manager->Disconnect(100, true);
    EXPECT_TRUE(pumpUntil([&] { return server.manager->GetPlayerCount() == 1; }));
}

// A client behind address translation: connected to the facilitator (a stand-in socket peer here)
// it asks for a path to the server's GUID; the facilitator's answer names the server's address, and
// the client connects there and becomes a client of that server. An answer about another target is
// not taken.
TEST_F(NetworkProtocolTest, PunchThroughClientReachesTheServerTheFacilitatorNames)
{
    SetNetPeerFactory(&NetProtoMakeSocketPeer);
    NetProtoSide& server = MakeServer(0);
    NetProtoSide& client = MakeSide(0);
    SocketNetPeer facilitator;
    ASSERT_TRUE(facilitator.Startup(4, 0));
    const SystemAddress facilitatorAddress = SystemAddress::FromText("127.0.0.1", facilitator.GetInternalID().port);
    const SystemAddress serverAddress = SystemAddress::FromText("127.0.0.1", server.manager->GetPeer().GetInternalID().port);
    const uint64_t target = 4242;

    std::vector<NetPacket> heard;
    auto pumpUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            PumpAll(1);
            while (NetPacket* packet = facilitator.Receive())
            {
                heard.push_back(*packet);
                facilitator.DeallocatePacket(packet);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    auto answer = [&](uint64_t guid, const SystemAddress& address, const SystemAddress& to, SocketNetPeer& from) {
        BitStream out;
        out.Write(uint8_t(kNetNatOpenAt));
        out.WriteBigEndian64(guid);
        WriteSystemAddress(out, address);
        return from.Send(out.GetData(), out.GetNumberOfBytesUsed(), 1, 3, 0, to, false);
    };

    client.manager->SetDebugLevel(1);
    client.manager->SetNatEnabled(true);
    client.manager->SetNatTarget(target);
    client.manager->SetFacilitatorAddress(facilitatorAddress);
    LogCapture log;
    ASSERT_TRUE(client.manager->GetPeer().Connect("127.0.0.1", facilitatorAddress.port, ""));
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(heard.begin(), heard.end(), [](const NetPacket& p) { return !p.data.empty() && p.data[0] == kNetNatPunchthroughRequest; });
    }));
    EXPECT_TRUE(log.Contains("Doing NAT punch through to 4242 using " + facilitatorAddress.ToString() + "\n"));
    const NetPacket request = *std::find_if(heard.begin(), heard.end(),
                                            [](const NetPacket& p) { return !p.data.empty() && p.data[0] == kNetNatPunchthroughRequest; });
    EXPECT_EQ(request.data, (std::vector<uint8_t>{64, 0, 0, 0, 0, 0, 0, 0x10, 0x92}));

    // An answer about a target not asked for does not move the client.
    ASSERT_TRUE(answer(target + 1, serverAddress, request.systemAddress, facilitator));
    auto unhandledAnswers = [&] {
        const std::string text = log.ConsoleText();
        const std::string line = "Unhandled message 65 from ";
        int count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    };
    EXPECT_TRUE(pumpUntil([&] { return unhandledAnswers() >= 1; })) << log.ConsoleText();
    EXPECT_FALSE(client.manager->GetServerAddress().IsAssigned());

    // The facilitator's answer: the client connects to the server it names and joins it.
    ASSERT_TRUE(answer(target, serverAddress, request.systemAddress, facilitator));
    EXPECT_TRUE(pumpUntil([&] { return client.manager->IsClient(); })) << log.ConsoleText();
    EXPECT_TRUE(log.Contains("Successfully performed NAT punchthrough to " + serverAddress.ToString() + "\n"));
    EXPECT_EQ(client.manager->GetServerAddress(), serverAddress);
    EXPECT_EQ(server.manager->GetPlayerCount(), 1);

    // The server's side: the facilitator announces the client, and the server punches back to it.
    server.manager->SetDebugLevel(1);
    server.manager->SetNatEnabled(true);
    server.manager->SetFacilitatorAddress(facilitatorAddress);
    ASSERT_TRUE(server.manager->GetPeer().Connect("127.0.0.1", facilitatorAddress.port, ""));
    ASSERT_TRUE(pumpUntil([&] { return log.Contains("Connected to facilitator at " + facilitatorAddress.ToString() + "\n"); }))
        << log.ConsoleText();
    const SystemAddress clientAddress = SystemAddress::FromText("127.0.0.1", client.manager->GetPeer().GetInternalID().port);
    BitStream announce;
    announce.Write(uint8_t(kNetNatIncomingAttempt));
    announce.WriteBigEndian64(77);
    WriteSystemAddress(announce, clientAddress);
    ASSERT_TRUE(pumpUntil([&] { return facilitator.IsConnectedTo(serverAddress); }));
    ASSERT_TRUE(facilitator.Send(announce.GetData(), announce.GetNumberOfBytesUsed(), 1, 3, 0, serverAddress, false));
    EXPECT_TRUE(pumpUntil([&] {
        return log.Contains("Successfully accepted NAT punchthrough connection from " + clientAddress.ToString() + "\n");
    })) << log.ConsoleText();
}

// The players' transport: once installed, every new peer is a socket peer that listens on the
// loopback and reaches another one.
TEST_F(NetworkProtocolTest, InstalledSocketTransportMakesConnectablePeers)
{
    InstallSocketNetPeerFactory();
    std::unique_ptr<NetPeer> listening(CreateNetPeer());
    std::unique_ptr<NetPeer> calling(CreateNetPeer());
    ASSERT_TRUE(listening->Startup(2, 0));
    ASSERT_TRUE(calling->Startup(2, 0));
    const SystemAddress address = listening->GetInternalID();
    EXPECT_EQ(address.binaryAddress, SystemAddress::FromText("127.0.0.1", 0).binaryAddress);
    EXPECT_NE(address.port, 0);
    ASSERT_TRUE(calling->Connect("127.0.0.1", address.port, ""));
    bool accepted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!accepted && std::chrono::steady_clock::now() < deadline)
    {
        if (NetPacket* packet = listening->Receive())
            listening->DeallocatePacket(packet);
        if (NetPacket* packet = calling->Receive())
        {
            accepted = !packet->data.empty() && packet->data[0] == kNetConnectionRequestAccepted;
            calling->DeallocatePacket(packet);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(accepted);
    calling->Shutdown(0, 0, 0);
    listening->Shutdown(0, 0, 0);
}

// The listening address is a setting: the loopback by default, and text that is no address makes
// start-up fail instead of listening somewhere else.
TEST_F(NetworkProtocolTest, SocketPeersListenOnTheBindAddressSetting)
{
    EXPECT_EQ(GetSocketNetPeerBindAddress(), "127.0.0.1");
    for (const char* text : {"", "localhost", "127.0.0.300"})
    {
        SetSocketNetPeerBindAddress(text);
        SocketNetPeer peer;
        EXPECT_FALSE(peer.Startup(2, 0)) << text;
        EXPECT_FALSE(peer.IsActive());
    }
    SetSocketNetPeerBindAddress("127.0.0.1");
    SocketNetPeer peer;
    ASSERT_TRUE(peer.Startup(2, 0));
    EXPECT_EQ(peer.GetInternalID().binaryAddress, SystemAddress::FromText("127.0.0.1", 0).binaryAddress);
    peer.Shutdown(0, 0, 0);
}

namespace
{
// Stand-ins for the physics and animation modules: they hand out and take the states.
class NetProtoBodies final : public IRigidbodyNetworkProvider
{
public:
    void GetState(Zorvo::Component&, RigidbodyNetworkState& out) override { out = state; }
    void SetState(Zorvo::Component&, const RigidbodyNetworkState& in) override
    {
        state = in;
        ++sets;
    }
    RigidbodyNetworkState state;
    int sets = 0;
};
class NetProtoAnimations final : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Zorvo::Component&) override { return int(states.size()); }
    void GetStates(Zorvo::Component&, AnimationStateNetworkValues* out, int count) override
    {
        std::copy(states.begin(), states.begin() + count, out);
    }
    void SetStates(Zorvo::Component&, const AnimationStateNetworkValues* in, int count) override
    {
        states.assign(in, in + count);
        ++sets;
    }
    std::vector<AnimationStateNetworkValues> states;
    int sets = 0;
};
} // namespace

// Rigidbody and Animation states travel through their modules' providers: without a provider
// nothing is written; with one the receiver gets the sender's values, and an unchanged delta send
// writes nothing the receiver needs.
TEST_F(NetworkProtocolTest, RigidbodyAndAnimationStatesGoThroughTheirModules)
{
    Zorvo::GameObject* gameObject = CreateGameObjectWithComponents("Body", "Transform", nullptr);
    m_Objects.push_back(gameObject);
    Zorvo::Component& component = *gameObject->GetTransform();
    {
        BitStream stream;
        StatePacker packer(stream, false);
        EXPECT_FALSE(SerializeRigidbodyState(component, packer));
        EXPECT_FALSE(SerializeAnimationState(component, packer));
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    }

    NetProtoBodies sender, receiver;
    sender.state = RigidbodyNetworkState{{1, 2, 3}, {0, 0, 0.6f, 0.8f}, {4, 5, 6}, {0.5f, 0, -0.5f}};
    NetProtoAnimations animSender, animReceiver;
    animSender.states = {{true, 1.0f, 0.25f}, {false, 0.5f, 2.0f}};
    animReceiver.states.resize(2);

    std::vector<uint8_t> sentRecord, heldRecord;
    for (int round = 0; round < 2; ++round)
    {
        BitStream stream;
        std::vector<uint8_t> newRecord;
        SetRigidbodyNetworkProvider(&sender);
        SetAnimationStateNetworkProvider(&animSender);
        StatePacker writer(stream, &newRecord, &sentRecord, false);
        const bool bodyWritten = SerializeRigidbodyState(component, writer);
        const bool animWritten = SerializeAnimationState(component, writer);
        EXPECT_EQ(bodyWritten, round == 0);
        EXPECT_EQ(animWritten, round == 0);
        sentRecord = newRecord;

        SetRigidbodyNetworkProvider(&receiver);
        SetAnimationStateNetworkProvider(&animReceiver);
        std::vector<uint8_t> readRecord;
        StatePacker reader(stream, &readRecord, &heldRecord, true);
        SerializeRigidbodyState(component, reader);
        SerializeAnimationState(component, reader);
        EXPECT_TRUE(reader.IsOk());
        heldRecord = readRecord;
    }
    SetRigidbodyNetworkProvider(nullptr);
    SetAnimationStateNetworkProvider(nullptr);
    EXPECT_EQ(receiver.sets, 2);
    EXPECT_EQ(receiver.state.position[2], 3.0f);
    EXPECT_EQ(receiver.state.rotation[3], 0.8f);
    EXPECT_EQ(receiver.state.velocity[1], 5.0f);
    EXPECT_EQ(receiver.state.angularVelocity[2], -0.5f);
    ASSERT_EQ(animReceiver.states.size(), 2u);
    EXPECT_TRUE(animReceiver.states[0].enabled);
    EXPECT_EQ(animReceiver.states[0].time, 0.25f);
    EXPECT_FALSE(animReceiver.states[1].enabled);
    EXPECT_EQ(animReceiver.states[1].weight, 0.5f);
}
