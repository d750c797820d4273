#include "Runtime/Network/NetworkManager.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/NetworkScriptCalls.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/CloneObject.h"
#include "Runtime/Transform/Transform.h"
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

// An address not set yet: IPv4 word 0 (host resolution fills such addresses), the default port.
SystemAddress UnsetAddressWithPort(uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}

std::string FormatNetworkMessage(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}

constexpr int kHighPriority = 1;
constexpr int kReliableOrdered = 3;

std::map<const NetPeer*, NetworkManager*>& NetworkManagersByPeer()
{
    static std::map<const NetPeer*, NetworkManager*> managers;
    return managers;
}

void NetManagerInstantiateRPC(RPCParameters& call)
{
    if (NetworkManager* manager = NetworkManager::FromPeer(call.recipient))
        manager->HandleInstantiateRPC(call.input, call.numberOfBitsOfData, call.sender, call.remoteTimestamp);
}

void NetManagerReceiveBatchRPC(RPCParameters& call)
{
    if (NetworkManager* manager = NetworkManager::FromPeer(call.recipient))
        manager->HandleReceiveViewIDBatchRPC(call.input, call.numberOfBitsOfData, call.sender);
}

void NetManagerRequestBatchRPC(RPCParameters& call)
{
    if (NetworkManager* manager = NetworkManager::FromPeer(call.recipient))
        manager->HandleRequestViewIDBatchRPC(call.sender);
}

void NetManagerDestroyRPC(RPCParameters& call)
{
    if (NetworkManager* manager = NetworkManager::FromPeer(call.recipient))
        manager->HandleDestroyRPC(call.input, call.numberOfBitsOfData, call.sender);
}

bool NetManagerGroupBit(int mask, int group) { return group >= 0 && group < 32 && (uint32_t(mask) & (1u << group)) != 0; }

std::string NetManagerIPText(const SystemAddress& address)
{
    std::string text = address.ToString();
    const size_t colon = text.rfind(':');
    return colon == std::string::npos ? text : text.substr(0, colon);
}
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
    NetworkManagersByPeer()[m_Peer] = this;
    m_Peer->RegisterRPC("__RPCNetworkInstantiate", &NetManagerInstantiateRPC);
    m_Peer->RegisterRPC("__RPCReceiveViewIDBatch", &NetManagerReceiveBatchRPC);
    m_Peer->RegisterRPC("__RPCRequestViewIDBatch", &NetManagerRequestBatchRPC);
    m_Peer->RegisterRPC("__RPCNetworkDestroy", &NetManagerDestroyRPC);
    RegisterKnownScriptRPCNames(*m_Peer);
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
    ReleaseViews();
    NetworkManagersByPeer().erase(m_Peer);
    DestroyNetPeer(m_Peer);
}

void NetworkManager::ReleaseViews()
{
    // The views stay alive; they only leave this manager's lists.
    for (std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews, &m_AllViews})
    {
        for (NetworkView* view : *list)
            view->ForgetManager(this);
        list->clear();
    }
}

std::vector<NetworkManager*> NetworkManager::All()
{
    std::vector<NetworkManager*> managers;
    for (const auto& entry : NetworkManagersByPeer())
        managers.push_back(entry.second);
    return managers;
}

NetworkManager* NetworkManager::FromPeer(const NetPeer* peer)
{
    auto it = NetworkManagersByPeer().find(peer);
    return it != NetworkManagersByPeer().end() ? it->second : nullptr;
}

void NetworkManager::CleanupBeforeDestroy()
{
    if (m_PingThread.joinable())
        m_PingThread.join();
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
    ReleaseViews();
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

void NetworkManager::NetworkInfoWithContext(int contextInstanceID, const char* format, ...)
{
    if (m_DebugLevel < 1)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatNetworkMessage(format, args);
    va_end(args);
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kModeLog, contextInstanceID);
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
    m_Players.clear();
    m_SendGroupMask = 0;
    m_BufferedRPCs.clear();
    m_UsedInitIndexes.clear();
    for (NetworkView* view : m_AllViews)
    {
        view->ResetConnectionState();
        view->ClearScope();
        view->SetOwnerAddress(SystemAddress{0, 0xFFFF});
    }
}

void NetworkManager::BecomeServer(int maxConnections)
{
    m_PeerType = kServer;
    m_PlayerID = 0;
    m_MaxConnections = maxConnections;
    m_SendGroupMask = -1;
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
    if (TimeManager* time = GetTimeManagerPtr())
    {
        const float now = float(time->GetRealtimeSinceStartup());
        if (now > m_LastSendTime + 1.0f / m_Sendrate && !m_Players.empty())
        {
            SendStates();
            m_LastSendTime = now;
        }
    }
    m_Peer->Sleep(0);
}

void NetworkManager::SendStates()
{
    const SystemAddress own = m_Peer->GetInternalID();
    // A view may leave the list while it sends (a failed send logs; nothing else changes it), so walk a copy.
    const std::vector<NetworkView*> views = m_SyncViews;
    for (NetworkView* view : views)
    {
        if (!NetManagerGroupBit(m_SendGroupMask, view->GetGroup()))
            continue;
        if (m_PeerType == kClient)
        {
            if (view->GetOwnerAddress() == own)
                view->SendState(m_ServerAddress, false);
        }
        else if (m_PeerType == kServer)
            view->BroadcastState();
    }
}

void NetworkManager::DispatchPacket(NetPacket& packet, uint8_t id)
{
    const std::string sender = packet.systemAddress.ToString();
    switch (id)
    {
    case kNetInternalPing:
        return;
    case kNetRPC:
        if (const char* error = m_Peer->HandleRPCPacket(packet.data.data(), packet.data.size(), packet.systemAddress))
            NetworkError("%s", error);
        return;
    case kNetConnectionRequestAccepted:
        if (packet.systemAddress == m_FacilitatorAddress && m_PeerType == kServer)
            NetworkInfo("Connected to facilitator at %s\n", sender.c_str());
        else if (packet.systemAddress == m_ProxyAddress && m_PeerType == kServer)
        {
            if (!m_UseProxy)
            {
                ErrorString("Connected to proxy server but proxy support not enabled.");
                return;
            }
            m_Scratch.Reset();
            m_Scratch.Write(uint8_t(136));
            m_Scratch.WriteBigEndianInt32(1);
            if (m_Peer->Send(m_Scratch.GetData(), m_Scratch.GetNumberOfBytesUsed(), kHighPriority, kReliableOrdered, 0, m_ProxyAddress, false))
                NetworkInfo("Sending init req. to proxy server at %s", sender.c_str());
            else
                NetworkError("Failed to send server init to proxy server.");
        }
        else
            SendClientInitializationRequest(packet);
        return;
    case 127:
    case 128:
        m_Scratch.SetData(packet.data.data(), packet.data.size());
        HandleStateUpdate(packet.systemAddress, id);
        return;
    case 129:
        HandleClientInitialization(packet);
        return;
    case 130:
        HandleRemoveRPCs(packet);
        return;
    case 131:
    {
        m_Scratch.SetData(packet.data.data(), packet.data.size());
        m_Scratch.IgnoreBits(8);
        char guid[32];
        std::snprintf(guid, sizeof(guid), "%llu", static_cast<unsigned long long>(packet.guid));
        HandleClientInitializationRequest(packet.systemAddress, packet.systemAddress, false, guid);
        return;
    }
    case 135:
        HandleRelayedMessage(packet);
        return;
    case 136:
        HandleProxyInitializationReply(packet);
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
    // Address-translation results come from the punch-through client, which this platform does not have.
    case kNetPong:
    case 69:
    case 71:
    case 73:
    case 74:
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
    if (m_PeerType == kServer && from == m_FacilitatorAddress)
    {
        if (m_Peer->Connect(NetManagerIPText(from).c_str(), m_FacilitatorAddress.port, ""))
            LogString("Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetworkError("Failed to reconnect to NAT facilitator at %s\n", from.ToString().c_str());
        return;
    }
    if (m_PeerType == kServer)
    {
        NetworkInfo("A client has disconnected from this server. Player ID %d, IP %s", GetPlayerID(from), from.ToString().c_str());
        RemovePlayer(from);
        return;
    }
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    SendNetworkEventWithInt(kOnDisconnectedFromServer, id);
    m_PeerType = kDisconnected;
    m_Players.clear();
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
