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
#include "Platform/Net/NetPeer.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

namespace Zorvo
{
class GameObject;
}
struct MessageDescriptor;
class PingTime;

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
    DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager, ClassID_NetworkManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::map<AssetGUID, PPtr<Zorvo::GameObject>> AssetToPrefab;

    explicit NetworkManager(int memLabel);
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

    // The settings as stored.
    int m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    AssetToPrefab m_AssetToPrefab;

private:
    void DispatchPacket(NetPacket& packet, uint8_t id);
    void HandleDisconnection(NetPacket& packet, uint8_t id);
    void StartQueuedPing();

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
    SystemAddress m_FacilitatorAddress;
    bool m_WaitingForNatPing = false;
    int64_t m_NatPingStart = 0;
    SystemAddress m_ConnectionTesterAddress;
    int m_MaxConnections = 0;
    SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    std::vector<PingTime*> m_PingQueue;
    std::thread m_PingThread;
    std::atomic<bool> m_PingThreadRunning{false};
    std::map<int, AssetGUID> m_PrefabToAsset;
};

NetworkManager* GetNetworkManagerPtr();

// Engine messages to every game object active in the hierarchy, with one int argument or none.
void SendNetworkEventWithInt(const MessageDescriptor& message, int value);
void SendNetworkEvent(const MessageDescriptor& message);

// Gives class 149 its implementation; before the class registry is initialised.
void RegisterNetworkManagerClass();
