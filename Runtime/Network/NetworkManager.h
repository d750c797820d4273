#pragma once
// The legacy network manager: one global manager that owns the peer, turns its packets into the
// engine's connection events every frame, and keeps the layer's settings (log level, state send rate,
// the prefab table of network instantiation).

#include <cstdint>
#include <map>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Platform/Net/NatPunchthroughClient.h"
#include "Platform/Net/NetPeer.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

namespace Zorvo
{
class GameObject;
}
struct MessageDescriptor;
class PingTime;
class NetworkView;
class ConnectionTester;
struct NetworkMessageInfo;

// One connected player: on a server one per client, on a client one for the server.
struct PlayerTableEntry
{
    int playerID = -1;
    int initIndex = 0;
    SystemAddress address;
    int receiveMask = -1; // bit g: state and instantiation of group g accepted from the player
    int sendMask = -1;    // bit g: remote calls of group g sent to the player
    bool disconnected = false;
    bool relayed = false;
    std::string guid;
};

// View-ID batches: the server records who got which batch; a client keeps the batches it received.
class ViewIDBatchAllocator
{
public:
    ViewIDBatchAllocator() { Initialize(50, 100, 0, -1); }
    void Initialize(int batchSize, int minimumViewIDs, int serverPlayerID, int ownPlayerID);
    int AllocateBatch(int playerID);
    void AddBatch(int batch);
    int GetBatchOwner(const NetworkViewID& id) const;
    int GetBatchSize() const { return m_BatchSize; }
    int GetOutstandingRequests() const { return m_OutstandingRequests; }
    void SetOutstandingRequests(int count) { m_OutstandingRequests = count; }
    const std::vector<int>& GetOwnBatches() const { return m_OwnBatches; }
    // (first view-ID number, count) per own batch.
    const NetVector<std::pair<uint32_t, uint32_t>>& GetFreeRanges() const { return m_FreeRanges; }

private:
    NetVector<int> m_BatchOwners;
    std::vector<int> m_OwnBatches;
    NetVector<std::pair<uint32_t, uint32_t>> m_FreeRanges;
    int m_BatchSize = 50;
    int m_MinimumViewIDs = 100;
    int m_OutstandingRequests = 0;
    int m_OwnPlayerID = -1;
    int m_ServerPlayerID = 0;
};

// A remote call the server keeps for players that connect later.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int sender = -1;
    int group = 0;
    BitStream payload;
};

// 128 bits as four words, ordered word by word as unsigned numbers.
struct AssetGUID
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(GUID)
    uint32_t data[4] = {0, 0, 0, 0};

    bool operator<(const AssetGUID& other) const
    {
        for (int i = 0; i < 4; ++i)
            if (data[i] != other.data[i])
                return data[i] < other.data[i];
        return false;
    }
    bool operator==(const AssetGUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] && data[3] == other.data[3];
    }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum NetworkPeerType
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2,
};

class NetworkManager : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(NetworkManager, GlobalGameManager, ClassID_NetworkManager)

    typedef std::map<AssetGUID, PPtr<Zorvo::GameObject>> AssetToPrefab;

    ~NetworkManager() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    bool ClassQueryFlag() const override { return true; }
    // Shutdown on quit and the per-frame update.
    void GameManagerSlot24() override { NetworkOnApplicationQuit(); }
    void GameManagerSlot25() override { NetworkUpdate(); }

    void NetworkUpdate();
    void NetworkOnApplicationQuit();
    void Disconnect(int blockMilliseconds, bool resetParams);

    // Queries.
    int GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPlayerID() const { return m_PlayerID; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    int GetMaxConnections() const { return m_MaxConnections; }
    int GetPort() const;
    bool IsPasswordProtected() const { return !m_Peer->GetIncomingPassword().empty(); }
    NetPeer& GetPeer() { return *m_Peer; }
    bool IsMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    const SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    int GetMinimumViewIDs() const { return m_MinimumViewIDs; }
    void SetMinimumViewIDs(int count) { m_MinimumViewIDs = count; }
    bool GetUseProxy() const { return m_UseProxy; }
    const SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    int GetSendGroupMask() const { return m_SendGroupMask; }
    // What a server start sets (starting one is the scripts' business): peer type server, player ID 0,
    // the connection limit and every send group.
    void BecomeServer(int maxConnections);
    // Whether the punch-through client is attached (attaching it is the scripts' business).
    bool IsNatEnabled() const { return m_NatEnabled; }
    void SetNatEnabled(bool enabled)
    {
        m_NatEnabled = enabled;
        m_NatClient.Reset();
    }
    void SetNatTarget(uint64_t guid) { m_NatTarget = guid; }
    // The relay proxy's use and address (settings; the scripts enable the proxy).
    void SetUseProxy(bool use) { m_UseProxy = use; }
    void SetProxyAddress(const SystemAddress& address) { m_ProxyAddress = address; }
    void SetFacilitatorAddress(const SystemAddress& address) { m_FacilitatorAddress = address; }
    const SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    // A master-server redirect: the facilitator moves; the old master server's disconnection is then
    // ignored by a server.
    void ChangeFacilitator(const SystemAddress& address);
    // Connects as a client, directly or through the relay proxy: 0, -2 (proxy unreachable) or -3.
    int Connect(const char* host, uint16_t port, const std::string& password);
    // The host name resolved when the proxy's address is still unset (a setting; empty by default).
    static void SetDefaultProxyHost(const std::string& host);
    void SetMasterServerAddressCopy(const SystemAddress& address) { m_MasterServerAddressCopy = address; }
    // Begins waiting for the answer to a ping of the server's internal addresses.
    void BeginNatPingWait();
    bool IsWaitingForNatPing() const { return m_WaitingForNatPing; }
    // The connection test: one tester at most (replacing one destroys it); the last result its update
    // gave, -1 until one reported.
    ConnectionTester* StartConnectionTest(const SystemAddress& service, int testKind);
    ConnectionTester* GetConnectionTester() const { return m_ConnectionTester; }
    int GetConnectionTestResult() const { return m_ConnectionTestResult; }

    // Players (the player table).
    const NetVector<PlayerTableEntry>& GetPlayers() const { return m_Players; }
    int GetPlayerCount() const { return int(m_Players.size()); }
    int GetPlayerID(const SystemAddress& address) const;
    SystemAddress GetPlayerAddress(int playerID) const;
    PlayerTableEntry* GetPlayerEntry(const SystemAddress& address);
    PlayerTableEntry* GetPlayerEntryByID(int playerID);
    bool GetReceiveEnabled(const SystemAddress& address, int group) const;
    bool GetSendEnabled(const SystemAddress& address, int group);
    std::string GetIPAddress(int playerID) const;
    void RemovePlayer(const SystemAddress& address);
    int GetInitIndexCount() const { return int(m_UsedInitIndexes.size()); }
    bool IsInitIndexUsed(int index) const { return index >= 0 && size_t(index) < m_UsedInitIndexes.size() && m_UsedInitIndexes[size_t(index)]; }

    // View-ID batches.
    ViewIDBatchAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    int GetViewIDOwner(const NetworkViewID& id) const { return m_ViewIDAllocator.GetBatchOwner(id); }
    bool IsViewIDMine(const NetworkViewID& id) const { return GetViewIDOwner(id) == m_PlayerID; }

    // Remote calls: relay, buffer and removal.
    void RelayRPC(const char* name, int mode, const NetworkViewID& viewID, int group, uint64_t timestamp, const SystemAddress& sender,
                  const BitStream& payload);
    void RelayRPCToPlayer(const char* name, const BitStream& payload, int targetPlayerID);
    void SendRPCToAllExcept(const char* name, const BitStream& payload, int priority, const SystemAddress& except,
                            const uint64_t* timestamp, int group);
    void AddRPCToBuffer(const char* name, int sender, const NetworkViewID& viewID, int group, const BitStream& payload);
    void SendRPCBuffer(const PlayerTableEntry& player);
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    const NetVector<BufferedRPC>& GetBufferedRPCs() const { return m_BufferedRPCs; }

    // Network views: joined by the views themselves.
    void AddAllViews(NetworkView& view);
    void RemoveAllViews(NetworkView& view);
    void AddSyncView(NetworkView& view, bool synchronizing);
    void RemoveSyncView(NetworkView& view);
    // The view of an identifier (synchronizing views first); a miss logs the look-up error.
    NetworkView* ViewIDToNetworkView(const NetworkViewID& id);
    const NetVector<NetworkView*>& GetSyncViews() const { return m_SyncViews; }
    const NetVector<NetworkView*>& GetNonSyncViews() const { return m_NonSyncViews; }

    // Network instantiation (the receiving side) and destruction.
    Zorvo::GameObject* InstantiateFromPayload(BitStream& stream, const SystemAddress& sender, uint64_t timestamp);
    void HandleInstantiateRPC(const uint8_t* data, size_t bits, const SystemAddress& sender, uint64_t timestamp);
    void HandleDestroyRPC(const uint8_t* data, size_t bits, const SystemAddress& sender);
    void HandleRequestViewIDBatchRPC(const SystemAddress& sender);
    void HandleReceiveViewIDBatchRPC(const uint8_t* data, size_t bits, const SystemAddress& sender);
    // Registers a further named remote procedure with the peer (the script calls).
    void RegisterRPC(const char* name, NetRPCFunction function) { m_Peer->RegisterRPC(name, function); }
    // The manager whose peer it is.
    static NetworkManager* FromPeer(const NetPeer* peer);
    static NetVector<NetworkManager*> All();

    // Network instantiation's prefab table.
    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    void SetAssetToPrefab(const AssetToPrefab& table);
    // Null reference when the GUID is unknown.
    PPtr<Zorvo::GameObject> FindPrefab(const AssetGUID& guid) const;
    bool FindGUIDOfPrefab(int prefabInstanceID, AssetGUID& guid) const;

    // Pings wait here until the ping thread takes them; the queue holds one reference each.
    void QueuePing(PingTime* ping);

    // The three log functions of the layer (formatted through 10240 bytes) and the one with a
    // context object.
    void NetworkError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void NetworkInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void NetworkLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void NetworkErrorWithContext(int contextInstanceID, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void NetworkInfoWithContext(int contextInstanceID, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // How many buffered calls one sender may keep on the server; later ones are relayed but not kept, so
    // that a client cannot grow the server's memory without bound (a setting).
    int GetMaxBufferedRPCsPerSender() const { return m_MaxBufferedRPCsPerSender; }
    void SetMaxBufferedRPCsPerSender(int limit) { m_MaxBufferedRPCsPerSender = limit; }

    // The settings as stored.
    int m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    AssetToPrefab m_AssetToPrefab;

private:
    void DispatchPacket(NetPacket& packet, uint8_t id);
    void DispatchNatResults();
    void HandleDisconnection(NetPacket& packet, uint8_t id);
    void StartQueuedPing();
    void SendClientInitializationRequest(NetPacket& packet);
    void HandleClientInitializationRequest(const SystemAddress& sender, const SystemAddress& clientAddress, bool relayed,
                                           const std::string& guid);
    void HandleClientInitialization(NetPacket& packet);
    void HandleStateUpdate(const SystemAddress& sender, uint8_t id);
    void HandleRemoveRPCs(NetPacket& packet);
    void HandleRelayedMessage(NetPacket& packet);
    void HandleProxyInitializationReply(NetPacket& packet);
    int AllocateInitIndex();
    void ReleaseViews();
    void ConnectTo(const char* host, uint16_t port);
    void HandleNatResult(NetPacket& packet, uint8_t id);
    void SendStates();

    bool m_MessageQueueRunning = true;
    float m_LastSendTime = -1.0f;
    int m_PeerType = kDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumViewIDs = 100;
    NetPeer* m_Peer = nullptr;
    NetPacket* m_Packet = nullptr;
    int m_LevelPrefix = 0;
    BitStream m_Scratch;
    SystemAddress m_ServerAddress;
    std::string m_ConnectPassword;
    bool m_NatEnabled = false;
    NatPunchthroughClient m_NatClient;
    bool m_PacketIsNatResult = false; // the packet being dispatched was made by m_NatClient
    uint64_t m_NatTarget = 0; // the server's system GUID to punch through to
    SystemAddress m_FacilitatorAddress;
    SystemAddress m_PreviousFacilitatorAddress;
    SystemAddress m_MasterServerAddressCopy;
    bool m_WaitingForNatPing = false;
    int64_t m_NatPingStart = 0;
    SystemAddress m_ConnectionTesterAddress;
    ConnectionTester* m_ConnectionTester = nullptr;
    int m_ConnectionTestResult = -1;
    int m_MaxConnections = 0;
    SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    NetVector<PingTime*> m_PingQueue;
    std::thread m_PingThread;
    std::atomic<bool> m_PingThreadRunning{false};
    NetMap<int, AssetGUID> m_PrefabToAsset;
    int m_SendGroupMask = 0;
    uint16_t m_RelayPort = 0;
    NetVector<PlayerTableEntry> m_Players;
    NetVector<bool> m_UsedInitIndexes;
    ViewIDBatchAllocator m_ViewIDAllocator;
    NetVector<BufferedRPC> m_BufferedRPCs;
    int m_MaxBufferedRPCsPerSender = 1024;
    NetVector<NetworkView*> m_SyncViews;
    NetVector<NetworkView*> m_NonSyncViews;
    NetVector<NetworkView*> m_AllViews;
};

NetworkManager* GetNetworkManagerPtr();

// Engine messages to every game object active in the hierarchy, with one int argument or none.
void SendNetworkEventWithInt(const MessageDescriptor& message, int value);
void SendNetworkEvent(const MessageDescriptor& message);

// Gives class 149 its implementation; before the class registry is initialised.
void RegisterNetworkManagerClass();
