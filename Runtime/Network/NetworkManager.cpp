#include "Runtime/Network/NetworkManager.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(NetworkManager)

namespace
{
constexpr uint16_t kFacilitatorPort = 50005;
constexpr uint16_t kConnectionTesterPort = 10737;
constexpr uint16_t kProxyPort = 10746;
constexpr int kFormatBufferSize = 10240;
constexpr int kNotificationPriority = 3;

SystemAddress UnsetAddressWithPort(uint16_t port)
{
    SystemAddress address;
    address.port = port;
    return address;
}

std::string FormatNetworkMessage(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}

// The engine's remote procedures; their Parts register what they do. Until then they do nothing.
void IgnoredRPC(const uint8_t*, size_t, const SystemAddress&) {}
} // namespace

template<class TransferFunction>
void AssetGUID::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(data[0], "data[0]");
    transfer.Transfer(data[1], "data[1]");
    transfer.Transfer(data[2], "data[2]");
    transfer.Transfer(data[3], "data[3]");
}

NetworkManager::NetworkManager(int memLabel) : GlobalGameManager(memLabel)
{
    m_Peer = CreateNetPeer();
    for (const char* name : {"__RPCNetworkInstantiate", "__RPCReceiveViewIDBatch", "__RPCRequestViewIDBatch", "__RPCNetworkDestroy"})
        m_Peer->RegisterRPC(name, &IgnoredRPC);
    m_Peer->SetOccasionalPing(true);
    Disconnect(0, true);
    m_FacilitatorAddress = UnsetAddressWithPort(kFacilitatorPort);
    m_ConnectionTesterAddress = UnsetAddressWithPort(kConnectionTesterPort);
    m_ProxyAddress = UnsetAddressWithPort(kProxyPort);
}

NetworkManager::~NetworkManager()
{
    if (m_PingThread.joinable())
        m_PingThread.join();
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    DestroyNetPeer(m_Peer);
}

void NetworkManager::CleanupBeforeDestroy()
{
    if (m_PingThread.joinable())
        m_PingThread.join();
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
    Super::CleanupBeforeDestroy();
}

void NetworkManager::ResetToDefaults()
{
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear();
    m_PrefabToAsset.clear();
}

void NetworkManager::PostLoad(int mode)
{
    Super::PostLoad(mode);
    SetAssetToPrefab(m_AssetToPrefab);
}

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    if constexpr (TransferFunction::IsReading())
        m_AssetToPrefab.clear();
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}
IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

void NetworkManager::SetAssetToPrefab(const AssetToPrefab& table)
{
    if (&table != &m_AssetToPrefab)
        m_AssetToPrefab = table;
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

PPtr<Zorvo::GameObject> NetworkManager::FindPrefab(const AssetGUID& guid) const
{
    auto it = m_AssetToPrefab.find(guid);
    return it != m_AssetToPrefab.end() ? it->second : PPtr<Zorvo::GameObject>();
}

bool NetworkManager::FindGUIDOfPrefab(int prefabInstanceID, AssetGUID& guid) const
{
    auto it = m_PrefabToAsset.find(prefabInstanceID);
    if (it == m_PrefabToAsset.end())
        return false;
    guid = it->second;
    return true;
}

int NetworkManager::GetPort() const { return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0; }

// ---- Logging -----------------------------------------------------------------------------------------------

void NetworkManager::NetworkError(const char* format, ...)
{
    if (m_DebugLevel < 0)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatNetworkMessage(format, args);
    va_end(args);
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kModeError, 0);
}

void NetworkManager::NetworkInfo(const char* format, ...)
{
    if (m_DebugLevel < 1)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatNetworkMessage(format, args);
    va_end(args);
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kModeLog, 0);
}

void NetworkManager::NetworkLog(const char* format, ...)
{
    if (m_DebugLevel < 2)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatNetworkMessage(format, args);
    va_end(args);
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kModeLog, 0);
}

void NetworkManager::NetworkErrorWithContext(int contextInstanceID, const char* format, ...)
{
    if (m_DebugLevel < 0)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatNetworkMessage(format, args);
    va_end(args);
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kModeError, contextInstanceID);
}

// ---- Connection state ---------------------------------------------------------------------------------------

void NetworkManager::Disconnect(int blockMilliseconds, bool resetParams)
{
    m_Peer->Shutdown(blockMilliseconds, 0, kNotificationPriority);
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendNetworkEventWithInt(kOnDisconnectedFromServer, kNetDisconnectionNotification);
    if (resetParams)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("");
    }
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_LevelPrefix = 0;
    m_ServerAddress = kUnassignedSystemAddress;
    m_ConnectPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0f;
    m_WaitingForNatPing = false;
}

void NetworkManager::NetworkOnApplicationQuit()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->GetShouldQuit())
        return;
    Disconnect(100, true);
    m_MinimumViewIDs = 100;
    m_NatEnabled = false;
    m_FacilitatorAddress = UnsetAddressWithPort(kFacilitatorPort);
    m_ConnectionTesterAddress = UnsetAddressWithPort(kConnectionTesterPort);
    m_MaxConnections = 0;
    if (m_PingThread.joinable())
        m_PingThread.join();
    m_ProxyAddress = UnsetAddressWithPort(kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::QueuePing(PingTime* ping) { m_PingQueue.push_back(ping); }

void NetworkManager::StartQueuedPing()
{
    if (m_PingQueue.empty() || m_PingThreadRunning.load())
        return;
    if (m_PingThread.joinable())
        m_PingThread.join();
    PingTime* ping = m_PingQueue.front();
    m_PingQueue.erase(m_PingQueue.begin());
    m_PingThreadRunning.store(true);
    m_PingThread = std::thread([this, ping] {
        RunPing(ping);
        m_PingThreadRunning.store(false);
    });
}

// ---- Per-frame update ----------------------------------------------------------------------------------------

void NetworkManager::NetworkUpdate()
{
    m_Packet = nullptr;
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->Receive();

    if (m_WaitingForNatPing && (m_Peer->GetClockMilliseconds() / 1000 - m_NatPingStart) >= 6)
    {
        m_WaitingForNatPing = false;
        NetworkError("Unable to connect internally to NAT target(s), no response.");
        SendNetworkEventWithInt(kOnFailedToConnect, -5);
    }
    StartQueuedPing();

    while (m_Packet != nullptr)
    {
        NetPacket& packet = *m_Packet;
        uint8_t id = packet.data.empty() ? 0 : packet.data[0];
        if (id == kNetTimestamp && packet.data.size() >= 10)
            id = packet.data[9];
        DispatchPacket(packet, id);
        m_Peer->DeallocatePacket(m_Packet);
        m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    }
    m_Packet = nullptr;
    if (!m_Peer->IsActive())
        return;
    // State sends belong to the network views; with no player there is nobody to send to.
    if (TimeManager* time = GetTimeManagerPtr())
    {
        const float now = float(time->GetRealtimeSinceStartup());
        if (now > m_LastSendTime + 1.0f / m_Sendrate)
            m_LastSendTime = now;
    }
    m_Peer->Sleep(0);
}

void NetworkManager::DispatchPacket(NetPacket& packet, uint8_t id)
{
    const std::string sender = packet.systemAddress.ToString();
    switch (id)
    {
    case kNetInternalPing:
        return;
    case kNetConnectionAttemptFailed:
        NetworkError("The connection request to %s failed. Are you sure the server can be connected to?", sender.c_str());
        SendNetworkEventWithInt(kOnFailedToConnect, id);
        return;
    case kNetAlreadyConnected:
        NetworkError("Failed to connect to %s because this system is already connected. This can occur when the network connection is "
                     "disconnected too quickly for the remote system to receive the disconnect notification, for example when using "
                     "Network.Disconnect(0).",
                     sender.c_str());
        SendNetworkEventWithInt(kOnFailedToConnect, id);
        return;
    case kNetNewIncomingConnection:
        if (m_PeerType == kServer)
            NetworkInfo("New connection established (%s)", sender.c_str());
        else
        {
            m_Peer->CloseConnection(packet.systemAddress, true, 0, kNotificationPriority);
            NetworkError("New incoming connection but not a server.");
        }
        return;
    case kNetNoFreeIncomingConnections:
        NetworkError("The system we attempted to connect to is not accepting new connections.");
        SendNetworkEventWithInt(kOnFailedToConnect, id);
        return;
    case kNetDisconnectionNotification:
    case kNetConnectionLost:
        HandleDisconnection(packet, id);
        return;
    case kNetRSAPublicKeyMismatch:
        NetworkError("We preset an RSA public key which does not match what the system we connected to is using.");
        SendNetworkEventWithInt(kOnFailedToConnect, id);
        return;
    case kNetConnectionBanned:
        NetworkError("We are banned from the system we attempted to connect to.");
        SendNetworkEventWithInt(kOnFailedToConnect, id);
        return;
    case kNetInvalidPassword:
        if (packet.systemAddress == m_ProxyAddress)
            NetworkError("The proxy server is using a password and has refused our connection because we did not set it correctly.");
        else
            NetworkError("The remote system is using a password and has refused our connection because we did not set the correct password.");
        SendNetworkEventWithInt(kOnFailedToConnect, id);
        return;
    case kNetModifiedPacket:
        NetworkError("A packet has been tampered with in transit.");
        return;
    // The player table, view-ID batches, RPC buffer, NAT traversal, proxy and state synchronisation
    // handle these; they are not part of this build, so the messages are taken and dropped.
    case kNetRPC:
    case kNetConnectionRequestAccepted:
    case kNetPong:
    case 69:
    case 71:
    case 73:
    case 74:
    case 127:
    case 128:
    case 129:
    case 130:
    case 131:
    case 135:
    case 136:
        return;
    default:
        NetworkError("Unhandled message %d from %s", int(id), sender.c_str());
        return;
    }
}

void NetworkManager::HandleDisconnection(NetPacket& packet, uint8_t id)
{
    const SystemAddress& from = packet.systemAddress;
    if (from == m_ConnectionTesterAddress)
        return;
    if (from == m_ProxyAddress)
    {
        NetworkLog("Lost connection to proxy server at %s", from.ToString().c_str());
        if (m_PeerType == kClient)
            SendNetworkEventWithInt(kOnDisconnectedFromServer, id);
        return;
    }
    if (m_PeerType == kServer)
    {
        NetworkInfo("A client has disconnected from this server. Player ID %d, IP %s", -1, from.ToString().c_str());
        return;
    }
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    SendNetworkEventWithInt(kOnDisconnectedFromServer, id);
    m_PeerType = kDisconnected;
}

// ---- Events and registration --------------------------------------------------------------------------------

void SendNetworkEventWithInt(const MessageDescriptor& message, int value)
{
    SendMessageToAllActiveGameObjects(message, MessageData::Int(value));
}

void SendNetworkEvent(const MessageDescriptor& message) { SendMessageToAllActiveGameObjects(message, MessageData::None()); }

NetworkManager* GetNetworkManagerPtr() { return dynamic_object_cast<NetworkManager>(GetManagerPtrFromSlot(kNetworkManager)); }

void RegisterNetworkManagerClass()
{
    SetClassImplementation(ClassID_NetworkManager, &NetworkManager::ProduceInstance, int(sizeof(NetworkManager)));
}
