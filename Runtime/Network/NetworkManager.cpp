#include "Runtime/Network/NetworkManager.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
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

NetMap<const NetPeer*, NetworkManager*>& NetworkManagersByPeer()
{
    static NetMap<const NetPeer*, NetworkManager*> managers;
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
    ZORVO_DELETE(m_ConnectionTester, kMemNetwork);
    NetworkManagersByPeer().erase(m_Peer);
    DestroyNetPeer(m_Peer);
}

void NetworkManager::ReleaseViews()
{
    // The views stay alive; they only leave this manager's lists.
    for (NetVector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews, &m_AllViews})
    {
        for (NetworkView* view : *list)
            view->ForgetManager(this);
        list->clear();
    }
}

NetVector<NetworkManager*> NetworkManager::All()
{
    NetVector<NetworkManager*> managers;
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

namespace
{
// Formats and logs one network message when the debug level reaches the message's level.
void LogNetworkMessageV(int debugLevel, int level, int mode, int contextInstanceID, const char* format, va_list args)
{
    if (debugLevel < level)
        return;
    const std::string text = FormatNetworkMessage(format, args);
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, mode, contextInstanceID);
}
} // namespace

void NetworkManager::NetworkError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogNetworkMessageV(m_DebugLevel, 0, kModeError, 0, format, args);
    va_end(args);
}

void NetworkManager::NetworkInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogNetworkMessageV(m_DebugLevel, 1, kModeLog, 0, format, args);
    va_end(args);
}

void NetworkManager::NetworkLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogNetworkMessageV(m_DebugLevel, 2, kModeLog, 0, format, args);
    va_end(args);
}

void NetworkManager::NetworkErrorWithContext(int contextInstanceID, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogNetworkMessageV(m_DebugLevel, 0, kModeError, contextInstanceID, format, args);
    va_end(args);
}

void NetworkManager::NetworkInfoWithContext(int contextInstanceID, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogNetworkMessageV(m_DebugLevel, 1, kModeLog, contextInstanceID, format, args);
    va_end(args);
}

// ---- Connection state ---------------------------------------------------------------------------------------

void NetworkManager::Disconnect(int blockMilliseconds, bool resetParams)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
    {
        master->UnregisterHost();
        master->DisconnectQuery();
    }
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
    m_NatClient.Reset();
    m_FacilitatorAddress = UnsetAddressWithPort(kFacilitatorPort);
    m_ConnectionTesterAddress = UnsetAddressWithPort(kConnectionTesterPort);
    ZORVO_DELETE(m_ConnectionTester, kMemNetwork);
    m_ConnectionTester = nullptr;
    m_ConnectionTestResult = -1;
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

    if (m_WaitingForNatPing && NetworkWallClockSeconds() - m_NatPingStart >= 6)
    {
        m_WaitingForNatPing = false;
        NetworkError("Unable to connect internally to NAT target(s), no response.");
        SendNetworkEventWithInt(kOnFailedToConnect, -5);
    }
    if (m_ConnectionTester != nullptr)
        m_ConnectionTestResult = m_ConnectionTester->Update();
    StartQueuedPing();

    DispatchNatResults();
    while (m_Packet != nullptr)
    {
        NetPacket& packet = *m_Packet;
        // The facilitator's answers and announcements start the punch-through client's punches.
        if (m_NatEnabled && m_NatClient.TakeFacilitatorMessage(packet, m_FacilitatorAddress))
        {
            m_Peer->DeallocatePacket(m_Packet);
            m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
            continue;
        }
        uint8_t id = packet.data.empty() ? 0 : packet.data[0];
        if (id == kNetTimestamp && packet.data.size() >= 10)
            id = packet.data[9];
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        if (master != nullptr && packet.systemAddress == master->GetMasterServerAddress())
            master->HandlePacket(packet);
        else
            DispatchPacket(packet, id);
        m_Peer->DeallocatePacket(m_Packet);
        m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    }
    m_Packet = nullptr;
    DispatchNatResults();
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
    const NetVector<NetworkView*> views = m_SyncViews;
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
        if (packet.systemAddress == m_FacilitatorAddress && m_NatEnabled && m_PeerType != kServer)
        {
            NetworkInfo("Connected to facilitator at %s\n", sender.c_str());
            NetworkInfo("Doing NAT punch through to %llu using %s\n", static_cast<unsigned long long>(m_NatTarget), sender.c_str());
            if (!m_NatClient.OpenNat(*m_Peer, m_NatTarget, m_FacilitatorAddress))
                NetworkError("Failed to send NAT punch through request to %s\n", sender.c_str());
        }
        else if (packet.systemAddress == m_FacilitatorAddress && m_PeerType == kServer)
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
        if (packet.systemAddress == m_ConnectionTesterAddress)
        {
            if (m_ConnectionTester != nullptr)
            {
                m_ConnectionTester->ReportConnectedBack();
                m_ConnectionTestResult = m_ConnectionTester->GetStatus();
            }
        }
        else if (m_PeerType == kServer)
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
    case kNetPong:
        LogString("Received pong from " + sender);
        if (m_WaitingForNatPing)
        {
            m_WaitingForNatPing = false;
            ConnectTo(NetManagerIPText(packet.systemAddress).c_str(), packet.systemAddress.port);
        }
        return;
    case 69:
    case 71:
    case 73:
    case 74:
        HandleNatResult(packet, id);
        return;
    default:
        NetworkError("Unhandled message %d from %s", int(id), sender.c_str());
        return;
    }
}

void NetworkManager::HandleDisconnection(NetPacket& packet, uint8_t id)
{
    const SystemAddress& from = packet.systemAddress;
    if (m_PeerType == kServer && (from == m_MasterServerAddressCopy || from == m_PreviousFacilitatorAddress))
        return;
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

// ---- Address translation --------------------------------------------------------------------------------

namespace
{
std::string& NetManagerDefaultProxyHost()
{
    static std::string host;
    return host;
}
} // namespace

void NetworkManager::SetDefaultProxyHost(const std::string& host) { NetManagerDefaultProxyHost() = host; }

int NetworkManager::Connect(const char* host, uint16_t port, const std::string& password)
{
    if (m_NatEnabled)
    {
        m_NatEnabled = false; // the punch-through client leaves the peer
        m_NatClient.Reset();
    }
    if (m_UseProxy)
    {
        ResolveHostAddress(m_ProxyAddress, NetManagerDefaultProxyHost().c_str(),
                           "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.");
        if (!m_Peer->Connect(NetManagerIPText(m_ProxyAddress).c_str(), m_ProxyAddress.port, m_ProxyPassword))
        {
            NetworkError("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return -2;
        }
        NetworkInfo("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        SystemAddress server;
        server.binaryAddress = 0;
        ResolveHostAddress(server, host, nullptr);
        server.port = port;
        m_ServerAddress = server;
        if (!password.empty())
            m_ConnectPassword = password;
    }
    else if (!m_Peer->Connect(host, port, password))
    {
        NetworkError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return -3;
    }
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::ChangeFacilitator(const SystemAddress& address)
{
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, kNotificationPriority);
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (m_Peer->IsConnectedTo(m_PreviousFacilitatorAddress) && !m_Peer->Connect(NetManagerIPText(address).c_str(), address.port, ""))
        NetworkError("Internal problem connecting to new facilitator address");
}

void NetworkManager::BeginNatPingWait()
{
    m_WaitingForNatPing = true;
    m_NatPingStart = NetworkWallClockSeconds();
}

ConnectionTester* NetworkManager::StartConnectionTest(const SystemAddress& service, int testKind)
{
    ZORVO_DELETE(m_ConnectionTester, kMemNetwork);
    m_ConnectionTesterAddress = service;
    m_ConnectionTester = ZORVO_NEW(ConnectionTester, kMemNetwork)(*this, service, testKind);
    return m_ConnectionTester;
}

void NetworkManager::ConnectTo(const char* host, uint16_t port)
{
    if (!m_Peer->Connect(host, port, m_ConnectPassword))
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
}

// Finished punches are this peer's own results, dispatched as the packets they stand for.
void NetworkManager::DispatchNatResults()
{
    if (!m_NatEnabled)
        return;
    NetPacket result;
    while (m_NatClient.PollResult(result))
    {
        m_PacketIsNatResult = true;
        DispatchPacket(result, result.data[0]);
    }
    m_PacketIsNatResult = false;
}

void NetworkManager::HandleNatResult(NetPacket& packet, uint8_t id)
{
    const std::string sender = packet.systemAddress.ToString();
    // The punch-through results are the punch-through client's; without it attached they come from a
    // peer, which may not redirect this one's connection.
    // Failures that name a target (69, 71) are the facilitator's to report; the outcomes of an attempt
    // (73, 74) are only taken as this peer's punch-through client produced them from its answer.
    const bool fromFacilitator = packet.systemAddress == m_FacilitatorAddress;
    const bool accepted = m_NatEnabled && ((id == 69 || id == 71) ? fromFacilitator : m_PacketIsNatResult);
    if (!accepted)
    {
        NetworkError("Unhandled message %d from %s", int(id), sender.c_str());
        return;
    }
    BitStream stream(packet.data.data(), packet.data.size());
    stream.IgnoreBits(8);
    char guid[32];
    std::snprintf(guid, sizeof(guid), "%llu", static_cast<unsigned long long>(packet.guid));
    switch (id)
    {
    case 69:
    case 71:
    {
        uint64_t target = 0;
        stream.ReadBigEndian64(target);
        char targetText[32];
        std::snprintf(targetText, sizeof(targetText), "%llu", static_cast<unsigned long long>(target));
        if (id == 69)
            NetworkError("NAT target %s not connected to NAT facilitator %s\n", targetText, sender.c_str());
        else
            NetworkError("Connection to target %s lost\n", targetText);
        SendNetworkEventWithInt(kOnFailedToConnect, id);
        return;
    }
    case 73:
    {
        bool initiator = false;
        stream.ReadBit(initiator);
        if (initiator)
        {
            NetworkError("Initiating NAT punchthrough attempt to target %s failed\n", guid);
            SendNetworkEventWithInt(kOnFailedToConnect, id);
        }
        else
            NetworkError("Receiving NAT punchthrough attempt from target %s failed\n", guid);
        return;
    }
    default: // 74
        if (packet.data.size() > 1 && packet.data[1] != 0)
        {
            NetworkInfo("Successfully performed NAT punchthrough to %s\n", sender.c_str());
            m_ServerAddress = packet.systemAddress;
            ConnectTo(NetManagerIPText(m_ServerAddress).c_str(), m_ServerAddress.port);
        }
        else
            NetworkInfo("Successfully accepted NAT punchthrough connection from %s\n", sender.c_str());
        return;
    }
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
    RegisterMasterServerInterfaceClass();
    SetClassImplementation(ClassID_NetworkManager, &NetworkManager::ProduceInstance, int(sizeof(NetworkManager)));
}
