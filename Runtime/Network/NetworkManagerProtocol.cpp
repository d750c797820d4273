// The network manager's protocol beyond the connection events: the player table and the client
// handshake, view-ID batches, the relay and buffer of remote calls, state messages, network
// instantiation and destruction, and the relay proxy's framing.
#include <cstdio>

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkScriptCalls.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/CloneObject.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
constexpr int kNetProtoHighPriority = 1;
constexpr int kNetProtoReliableOrdered = 3;

bool NetProtoGroupBit(int mask, int group) { return group >= 0 && group < 32 && (uint32_t(mask) & (1u << group)) != 0; }

std::string NetProtoIPText(const SystemAddress& address)
{
    std::string text = address.ToString();
    const size_t colon = text.rfind(':');
    return colon == std::string::npos ? text : text.substr(0, colon);
}

// The network views of a hierarchy: a game object's components in order, then each child's subtree.
void NetProtoCollectViews(Zorvo::GameObject& gameObject, NetVector<NetworkView*>& views)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (NetworkView* view = dynamic_object_cast<NetworkView>(&gameObject.GetComponentAtIndex(i)))
            views.push_back(view);
    Transform* transform = dynamic_object_cast<Transform>(gameObject.GetTransform());
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Zorvo::GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            NetProtoCollectViews(*child, views);
}
} // namespace

// ---- View-ID batches -------------------------------------------------------------------------------------

void ViewIDBatchAllocator::Initialize(int batchSize, int minimumViewIDs, int serverPlayerID, int ownPlayerID)
{
    m_BatchSize = batchSize;
    m_MinimumViewIDs = minimumViewIDs;
    m_ServerPlayerID = serverPlayerID;
    m_OwnPlayerID = ownPlayerID;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_OutstandingRequests = 0;
}

int ViewIDBatchAllocator::AllocateBatch(int playerID)
{
    m_BatchOwners.push_back(playerID);
    return int(m_BatchOwners.size()) - 1;
}

void ViewIDBatchAllocator::AddBatch(int batch)
{
    m_OwnBatches.push_back(batch);
    m_FreeRanges.emplace_back(uint32_t(batch) * uint32_t(m_BatchSize), uint32_t(m_BatchSize));
}

int ViewIDBatchAllocator::GetBatchOwner(const NetworkViewID& id) const
{
    if (id.m_Type != 0)
        return m_ServerPlayerID;
    const int batch = m_BatchSize != 0 ? int(id.m_ID / uint32_t(m_BatchSize)) : 0;
    if (m_OwnBatches.empty())
        return size_t(batch) < m_BatchOwners.size() ? m_BatchOwners[size_t(batch)] : -1;
    for (int own : m_OwnBatches)
        if (own == batch)
            return m_OwnPlayerID;
    return m_ServerPlayerID;
}

void NetworkManager::HandleRequestViewIDBatchRPC(const SystemAddress& sender)
{
    const int playerID = GetPlayerID(sender);
    if (playerID == -1)
    {
        NetworkError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const int batch = m_ViewIDAllocator.AllocateBatch(playerID);
    BitStream stream;
    stream.WriteBigEndian32(uint32_t(batch));
    if (m_Peer->RPC("__RPCReceiveViewIDBatch", &stream, kNetProtoHighPriority, kNetProtoReliableOrdered, 0, sender, false, nullptr))
        NetworkLog("Sent batch %d of size %d to %d\n", batch, m_ViewIDAllocator.GetBatchSize(), playerID);
    else
        NetworkError("Failed to send RPC batch to client!");
}

void NetworkManager::HandleReceiveViewIDBatchRPC(const uint8_t* data, size_t bits, const SystemAddress& sender)
{
    BitStream stream;
    stream.SetDataBits(data, bits);
    uint32_t batch = 0;
    if (!stream.ReadBigEndian32(batch) || sender != m_ServerAddress)
    {
        NetworkError("Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.AddBatch(int(batch));
    m_ViewIDAllocator.SetOutstandingRequests(m_ViewIDAllocator.GetOutstandingRequests() - 1);
}

// ---- Player table ----------------------------------------------------------------------------------------

int NetworkManager::GetPlayerID(const SystemAddress& address) const
{
    for (const PlayerTableEntry& entry : m_Players)
        if (entry.address == address)
            return entry.playerID;
    return -1;
}

SystemAddress NetworkManager::GetPlayerAddress(int playerID) const
{
    for (const PlayerTableEntry& entry : m_Players)
        if (entry.playerID == playerID)
            return entry.address;
    return kUnassignedSystemAddress;
}

PlayerTableEntry* NetworkManager::GetPlayerEntry(const SystemAddress& address)
{
    for (PlayerTableEntry& entry : m_Players)
        if (entry.address == address)
            return &entry;
    return nullptr;
}

PlayerTableEntry* NetworkManager::GetPlayerEntryByID(int playerID)
{
    for (PlayerTableEntry& entry : m_Players)
        if (entry.playerID == playerID)
            return &entry;
    return nullptr;
}

bool NetworkManager::GetReceiveEnabled(const SystemAddress& address, int group) const
{
    for (const PlayerTableEntry& entry : m_Players)
        if (entry.address == address)
            return NetProtoGroupBit(entry.receiveMask, group);
    return false;
}

bool NetworkManager::GetSendEnabled(const SystemAddress& address, int group)
{
    const PlayerTableEntry* entry = GetPlayerEntry(address);
    if (entry == nullptr)
    {
        NetworkInfo("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
        return false;
    }
    return NetProtoGroupBit(entry->sendMask, group);
}

std::string NetworkManager::GetIPAddress(int playerID) const
{
    if (playerID == -2 && m_PeerType == kServer && m_UseProxy)
        return NetProtoIPText(m_ProxyAddress);
    const SystemAddress address = GetPlayerAddress(playerID);
    return address.IsAssigned() ? NetProtoIPText(address) : std::string();
}

int NetworkManager::AllocateInitIndex()
{
    for (size_t i = 0; i < m_UsedInitIndexes.size(); ++i)
    {
        if (m_UsedInitIndexes[i])
            continue;
        m_UsedInitIndexes[i] = true;
        for (NetworkView* view : m_AllViews)
        {
            view->MarkInitialStateSent(int(i), false);
            view->SetPlayerScope(int(i), true);
        }
        return int(i);
    }
    m_UsedInitIndexes.push_back(true);
    const int index = int(m_UsedInitIndexes.size()) - 1;
    for (NetworkView* view : m_AllViews)
        view->SetPlayerScope(index, true);
    return index;
}

void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    const int playerID = GetPlayerID(address);
    if (playerID == -1)
    {
        ErrorString("A client which was not in the connected player list disconnected. ???");
        return;
    }
    GetPlayerEntry(address)->disconnected = true;
    SendNetworkEventWithInt(kOnPlayerDisconnected, playerID);
    // The handlers may have changed the table: look the entry up again.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].address != address)
            continue;
        const int index = m_Players[i].initIndex;
        if (index >= 0 && size_t(index) < m_UsedInitIndexes.size())
            m_UsedInitIndexes[size_t(index)] = false;
        m_Players.erase(m_Players.begin() + std::ptrdiff_t(i));
        return;
    }
}

// ---- Client handshake ------------------------------------------------------------------------------------

void NetworkManager::SendClientInitializationRequest(NetPacket& packet)
{
    m_Scratch.Reset();
    SystemAddress target;
    if (m_UseProxy)
    {
        NetworkInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
        m_Scratch.Write(uint8_t(132));
        m_Scratch.WriteBigEndianInt32(1);
        WriteSystemAddress(m_Scratch, m_ServerAddress);
        m_Scratch.WriteBit(!m_ConnectPassword.empty());
        if (!m_ConnectPassword.empty())
        {
            m_Scratch.WriteBigEndian64(m_ConnectPassword.size());
            m_Scratch.WriteBytes(reinterpret_cast<const uint8_t*>(m_ConnectPassword.data()), m_ConnectPassword.size());
        }
        m_Scratch.WriteBit(m_NatEnabled);
        m_Scratch.WriteBigEndianInt32(1);
        target = m_ProxyAddress;
    }
    else
    {
        m_Scratch.Write(uint8_t(131));
        m_Scratch.WriteBigEndianInt32(1);
        m_ServerAddress = packet.systemAddress;
        target = m_ServerAddress;
    }
    if (!m_Peer->Send(m_Scratch.GetData(), m_Scratch.GetNumberOfBytesUsed(), kNetProtoHighPriority, kNetProtoReliableOrdered, 0, target, false))
        NetworkError("Failed to send client init to server.");
    NetworkInfo("Connected to %s\n", packet.systemAddress.ToString().c_str());
}

void NetworkManager::HandleClientInitializationRequest(const SystemAddress& sender, const SystemAddress& clientAddress, bool relayed,
                                                       const std::string& guid)
{
    const int playerID = ++m_HighestPlayerID;
    int32_t version = 0;
    m_Scratch.ReadBigEndianInt32(version);
    NetworkLog("Network protocol version %d connected", version);
    m_Scratch.Reset();

    PlayerTableEntry entry;
    entry.playerID = playerID;
    entry.initIndex = AllocateInitIndex();
    entry.guid = guid;
    if (relayed)
    {
        entry.address = clientAddress;
        entry.relayed = true;
        NetworkInfo("Registering new proxied client %s", clientAddress.ToString().c_str());
        m_Scratch.Write(uint8_t(134));
        WriteSystemAddress(m_Scratch, clientAddress);
    }
    else
        entry.address = sender;
    m_Players.push_back(entry);

    const int batchSize = m_ViewIDAllocator.GetBatchSize();
    const int batches = batchSize != 0 ? (m_MinimumViewIDs - 1) / batchSize + 1 : 1;
    m_Scratch.Write(uint8_t(129));
    m_Scratch.WriteBigEndianInt32(1);
    m_Scratch.WriteBigEndianInt32(m_PlayerID);
    m_Scratch.WriteBigEndianInt32(playerID);
    m_Scratch.WriteBigEndian32(uint32_t(batchSize));
    m_Scratch.WriteBigEndian32(uint32_t(batches));
    for (int i = 0; i < batches; ++i)
        m_Scratch.WriteBigEndian32(uint32_t(m_ViewIDAllocator.AllocateBatch(playerID)));
    NetworkLog("Allocated %d batches of size %d for player %d", batches, batchSize, playerID);

    if (m_Peer->Send(m_Scratch.GetData(), m_Scratch.GetNumberOfBytesUsed(), kNetProtoHighPriority, kNetProtoReliableOrdered, 0, sender, false))
        NetworkInfo("Sent initalization to player %d", playerID);
    else
        NetworkError("Failed to send initialization message to new client");

    SendRPCBuffer(entry);
    SendNetworkEventWithInt(kOnPlayerConnected, playerID);
}

void NetworkManager::HandleClientInitialization(NetPacket& packet)
{
    m_Scratch.SetData(packet.data.data(), packet.data.size());
    m_Scratch.IgnoreBits(8);
    int32_t marker = 0, serverPlayerID = 0, ownPlayerID = -1;
    uint32_t batchSize = 0, batchCount = 0;
    m_Scratch.ReadBigEndianInt32(marker);
    m_Scratch.ReadBigEndianInt32(serverPlayerID);
    m_Scratch.ReadBigEndianInt32(ownPlayerID);
    m_Scratch.ReadBigEndian32(batchSize);
    m_Scratch.ReadBigEndian32(batchCount);
    m_PlayerID = ownPlayerID;
    m_ViewIDAllocator.Initialize(int(batchSize), m_MinimumViewIDs, serverPlayerID, ownPlayerID);
    // The count comes from the wire: only the batches actually present are taken.
    for (uint32_t i = 0; i < batchCount; ++i)
    {
        uint32_t batch = 0;
        if (!m_Scratch.ReadBigEndian32(batch))
            break;
        m_ViewIDAllocator.AddBatch(int(batch));
    }

    PlayerTableEntry server;
    server.playerID = serverPlayerID;
    server.initIndex = 0;
    server.address = packet.systemAddress;
    m_Players.push_back(server);

    m_PeerType = kClient;
    m_SendGroupMask = -1;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendNetworkEvent(kOnConnectedToServer);
    NetworkInfo("Set player ID to %d\n", m_PlayerID);
}

// ---- Remote calls: relay, buffer, removal ----------------------------------------------------------------

void NetworkManager::RelayRPC(const char* name, int mode, const NetworkViewID& viewID, int group, uint64_t timestamp,
                              const SystemAddress& sender, const BitStream& payload)
{
    NetworkLog("Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str());
    if (m_PeerType != kServer)
        return;
    if ((mode & 3) == 1 || (mode & 3) == 2)
        SendRPCToAllExcept(name, payload, kNetProtoHighPriority, sender, &timestamp, group);
    if ((mode & 4) != 0)
        AddRPCToBuffer(name, GetPlayerID(sender), viewID, group, payload);
}

void NetworkManager::SendRPCToAllExcept(const char* name, const BitStream& payload, int priority, const SystemAddress& except,
                                        const uint64_t* timestamp, int group)
{
    const NetVector<PlayerTableEntry> players = m_Players;
    for (const PlayerTableEntry& entry : players)
    {
        if (entry.address == except || !GetSendEnabled(entry.address, group) || entry.disconnected)
            continue;
        if (entry.relayed)
        {
            if (!m_Peer->RPCThroughProxy(name, &payload, priority, kNetProtoReliableOrdered, 0, m_ProxyAddress, entry.address, timestamp))
                NetworkError("Couldn't send RPC function '%s' through proxy\n", name);
        }
        else if (!m_Peer->RPC(name, &payload, priority, kNetProtoReliableOrdered, 0, entry.address, false, timestamp))
            NetworkError("Couldn't send RPC function '%s'\n", name);
    }
}

void NetworkManager::RelayRPCToPlayer(const char* name, const BitStream& payload, int targetPlayerID)
{
    const PlayerTableEntry* entry = GetPlayerEntryByID(targetPlayerID);
    if (entry == nullptr)
    {
        NetworkError("Couldn't relay RPC call '%s' because the player %d is not connected", name, targetPlayerID);
        return;
    }
    const uint64_t now = uint64_t(m_Peer->GetClockMilliseconds());
    bool sent;
    if (entry->relayed)
    {
        NetworkLog("Server sending proxied relay specific target RPC '%s' to %s", name, entry->address.ToString().c_str());
        sent = m_Peer->RPCThroughProxy(name, &payload, kNetProtoHighPriority, kNetProtoReliableOrdered, 0, m_ProxyAddress, entry->address, &now);
    }
    else
        sent = m_Peer->RPC(name, &payload, kNetProtoHighPriority, kNetProtoReliableOrdered, 0, entry->address, false, &now);
    if (!sent)
        NetworkError("Couldn't relay RPC call '%s'", name);
}

void NetworkManager::AddRPCToBuffer(const char* name, int sender, const NetworkViewID& viewID, int group, const BitStream& payload)
{
    int kept = 0;
    for (const BufferedRPC& call : m_BufferedRPCs)
        kept += call.sender == sender ? 1 : 0;
    if (kept >= m_MaxBufferedRPCsPerSender)
    {
        NetworkError("RPC '%s' from player %d was not buffered: the player already has %d buffered calls.", name, sender, kept);
        return;
    }
    BufferedRPC call;
    call.name = name;
    call.viewID = viewID;
    call.sender = sender;
    call.group = group;
    call.payload.SetDataBits(payload.GetData(), payload.GetNumberOfBitsUsed());
    m_BufferedRPCs.push_back(std::move(call));
    NetworkInfo("Added RPC '%s' to buffer.", name);
}

void NetworkManager::SendRPCBuffer(const PlayerTableEntry& player)
{
    for (const BufferedRPC& call : m_BufferedRPCs)
    {
        const uint64_t now = uint64_t(m_Peer->GetClockMilliseconds());
        if (player.relayed)
        {
            if (!m_Peer->RPCThroughProxy(call.name.c_str(), &call.payload, kNetProtoHighPriority, kNetProtoReliableOrdered, 0, m_ProxyAddress,
                                         player.address, &now))
                ErrorString("Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(call.name.c_str(), &call.payload, kNetProtoHighPriority, kNetProtoReliableOrdered, 0, player.address, false, &now))
            ErrorString("Couldn't send buffered RPCs to client");
    }
}

void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        m_Scratch.Reset();
        m_Scratch.Write(uint8_t(130));
        m_Scratch.WriteBigEndianInt32(playerID);
        viewID.WritePacked(m_Scratch);
        m_Scratch.WriteBigEndian32(groupMask);
        if (m_Peer->Send(m_Scratch.GetData(), m_Scratch.GetNumberOfBytesUsed(), kNetProtoHighPriority, kNetProtoReliableOrdered, 0,
                         m_ServerAddress, false))
            NetworkInfo("Sent remove RPCs player command to server");
        else
            NetworkError("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (size_t i = 0; i < m_BufferedRPCs.size();)
    {
        const BufferedRPC& call = m_BufferedRPCs[i];
        const bool matches = NetProtoGroupBit(int(groupMask), call.group) && (viewID.IsEmpty() || viewID == call.viewID) &&
                             (playerID == -1 || playerID == call.sender);
        if (!matches)
        {
            ++i;
            continue;
        }
        NetworkInfo("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", call.name.c_str(),
                    NetworkViewIDText(call.viewID).c_str(), call.sender, call.group);
        m_BufferedRPCs.erase(m_BufferedRPCs.begin() + std::ptrdiff_t(i));
        ++removed;
    }
    NetworkInfo("%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::HandleRemoveRPCs(NetPacket& packet)
{
    // Only the server keeps a buffer; a client handing this on to the server again would bounce it.
    if (m_PeerType != kServer)
        return;
    m_Scratch.SetData(packet.data.data(), packet.data.size());
    m_Scratch.IgnoreBits(8);
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    if (!m_Scratch.ReadBigEndianInt32(playerID) || !viewID.ReadPacked(m_Scratch) || !m_Scratch.ReadBigEndian32(mask))
        return;
    RemoveRPCs(playerID, viewID, mask);
}

// ---- Network views and state messages --------------------------------------------------------------------

void NetworkManager::AddAllViews(NetworkView& view)
{
    if (std::find(m_AllViews.begin(), m_AllViews.end(), &view) == m_AllViews.end())
        m_AllViews.push_back(&view);
}

void NetworkManager::RemoveAllViews(NetworkView& view) { m_AllViews.erase(std::remove(m_AllViews.begin(), m_AllViews.end(), &view), m_AllViews.end()); }

void NetworkManager::AddSyncView(NetworkView& view, bool synchronizing)
{
    RemoveSyncView(view);
    (synchronizing ? m_SyncViews : m_NonSyncViews).push_back(&view);
}

void NetworkManager::RemoveSyncView(NetworkView& view)
{
    m_SyncViews.erase(std::remove(m_SyncViews.begin(), m_SyncViews.end(), &view), m_SyncViews.end());
    m_NonSyncViews.erase(std::remove(m_NonSyncViews.begin(), m_NonSyncViews.end(), &view), m_NonSyncViews.end());
}

NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id)
{
    for (NetworkView* view : m_SyncViews)
        if (view->GetViewID() == id)
            return view;
    for (NetworkView* view : m_NonSyncViews)
        if (view->GetViewID() == id)
            return view;
    char text[256];
    std::snprintf(text, sizeof(text), "View ID %s not found during lookup. Strange behaviour may occur", NetworkViewIDText(id).c_str());
    ErrorString(text);
    return nullptr;
}

void NetworkManager::HandleStateUpdate(const SystemAddress& sender, uint8_t id)
{
    NetworkMessageInfo info;
    uint8_t identifier = 0;
    m_Scratch.Read(identifier);
    if (identifier == kNetTimestamp)
    {
        uint64_t stamp = 0;
        m_Scratch.ReadBigEndian64(stamp);
        info.timestamp = double(stamp) / 1000.0;
        m_Scratch.Read(identifier);
    }
    NetworkViewID viewID;
    viewID.ReadPacked(m_Scratch);
    info.viewID = viewID;
    info.sender = GetPlayerID(sender);
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError("Received state update for view id' %s' but the NetworkView doesn't exist", NetworkViewIDText(viewID).c_str());
        return;
    }
    if (!GetReceiveEnabled(sender, view->GetGroup()))
    {
        NetworkInfoWithContext(view->GetInstanceID(), "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                               NetworkViewIDText(viewID).c_str(), view->GetGroup());
        return;
    }
    if (m_PeerType == kClient)
    {
        if (view->GetOwnerAddress().binaryAddress != 0)
        {
            NetworkError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        const SystemAddress& expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != expected)
        {
            NetworkError("State update was received from someone else than the server. Packet was ignored. Sender was %s", sender.ToString().c_str());
            return;
        }
    }
    view->UnpackState(m_Scratch, info, id);
}

// ---- Network instantiation and destruction ---------------------------------------------------------------

void NetworkManager::HandleInstantiateRPC(const uint8_t* data, size_t bits, const SystemAddress& sender, uint64_t timestamp)
{
    BitStream stream;
    stream.SetDataBits(data, bits);
    int32_t group = 0;
    StatePacker(stream, true).SerializeInt(group);
    const PlayerTableEntry* entry = GetPlayerEntry(sender);
    if (entry == nullptr || !NetProtoGroupBit(entry->receiveMask, group))
    {
        NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    stream.ResetReadPointer();
    InstantiateFromPayload(stream, sender, timestamp);
    stream.ResetReadPointer();
    RelayRPC("__RPCNetworkInstantiate", 6, NetworkViewID(), group, timestamp, sender, stream);
}

Zorvo::GameObject* NetworkManager::InstantiateFromPayload(BitStream& stream, const SystemAddress& sender, uint64_t timestamp)
{
    StatePacker packer(stream, true);
    int32_t group = 0;
    AssetGUID guid;
    uint8_t componentIndex = 255;
    Vector3f position;
    Quaternionf rotation;
    int32_t count = 0;
    packer.SerializeInt(group);
    for (uint32_t& word : guid.data)
    {
        int32_t value = 0;
        packer.SerializeInt(value);
        word = uint32_t(value);
    }
    packer.SerializeByte(componentIndex);
    packer.SerializeVector3(position);
    packer.SerializeQuaternion(rotation);
    packer.SerializeInt(count);
    // The count comes from the wire: only identifiers actually present are taken.
    NetVector<NetworkViewID> viewIDs;
    for (int32_t i = 0; i < count && stream.GetNumberOfUnreadBits() >= 16; ++i)
    {
        NetworkViewID id;
        packer.SerializeViewID(id);
        viewIDs.push_back(id);
    }

    auto found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        NetworkError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    Zorvo::GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (componentIndex != 255)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetworkError("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = &prefab->GetComponentAtIndex(componentIndex);
    }

    TempRemapTable table(kMemTempAlloc);
    Object* clone = CloneObjectImpl(*source, table);
    Zorvo::GameObject* root = clone != nullptr ? GetGameObjectOf(clone) : nullptr;
    if (root == nullptr)
    {
        AwakeClonedObjects(table);
        return nullptr;
    }
    const std::string name = std::string(clone->GetName()) + "(Clone)";
    clone->SetName(name.c_str());
    if (Zorvo::Component* transform = root->GetTransform(); transform != nullptr && GetCloneTransformAccess() != nullptr)
        GetCloneTransformAccess()->PlaceClonedRoot(*transform, position, rotation);

    NetVector<NetworkView*> views;
    NetProtoCollectViews(*root, views);
    size_t assigned = 0;
    for (NetworkView* view : views)
    {
        if (assigned >= viewIDs.size())
            break;
        view->SetManager(this);
        view->AssignViewID(viewIDs[assigned++]);
    }
    if (views.size() != viewIDs.size())
        NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
    AwakeClonedObjects(table);
    CallOnNetworkInstantiate(*root, *this, sender, timestamp);
    return root;
}

void NetworkManager::HandleDestroyRPC(const uint8_t* data, size_t bits, const SystemAddress& sender)
{
    BitStream stream;
    stream.SetDataBits(data, bits);
    NetworkViewID viewID;
    viewID.ReadPacked(stream);
    NetworkLog("Network destroying view ID '%s'", NetworkViewIDText(viewID).c_str());
    int group = 0;
    if (NetworkView* view = ViewIDToNetworkView(viewID))
    {
        group = view->GetGroup();
        DestroyObjectChecked(view->GetGameObjectPtr());
    }
    else
        NetworkError("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.", NetworkViewIDText(viewID).c_str());
    stream.ResetReadPointer();
    if (m_PeerType == kServer)
        SendRPCToAllExcept("__RPCNetworkDestroy", stream, kNetProtoHighPriority, sender, nullptr, group);
}

// ---- Relay proxy framing ---------------------------------------------------------------------------------

void NetworkManager::HandleRelayedMessage(NetPacket& packet)
{
    const SystemAddress& from = packet.systemAddress;
    // Only a server that uses the relay service takes relayed messages, and only from the relay: the
    // relay header names the client the message is attributed to.
    if (m_PeerType != kServer || !m_UseProxy || (m_ProxyAddress.binaryAddress != 0 && from != m_ProxyAddress))
    {
        NetworkError("Unhandled message %d from %s", 135, from.ToString().c_str());
        return;
    }
    m_Scratch.SetData(packet.data.data(), packet.data.size());
    m_Scratch.IgnoreBits(8);
    SystemAddress client;
    ReadSystemAddress(m_Scratch, client);
    m_ProxyAddress = from;
    const std::vector<uint8_t>& data = packet.data;
    uint8_t inner = data.size() > 7 ? data[7] : 0;
    if (inner == kNetTimestamp && data.size() >= 17)
        inner = data[16];
    switch (inner)
    {
    case kNetRPC:
        if (const char* error = m_Peer->HandleRPCPacket(data.data() + 7, data.size() - 7, client))
            NetworkError("Error receiving proxy RPC: %s", error);
        return;
    case kNetDisconnectionNotification:
        NetworkInfo("A proxied client has disconnected from this server. Player ID %d, IP %s", GetPlayerID(client), client.ToString().c_str());
        RemovePlayer(client);
        return;
    case 127:
    case 128:
        NetworkLog("State update from client %s, through proxy", client.ToString().c_str());
        HandleStateUpdate(client, inner);
        return;
    case 131:
    {
        int32_t proxyVersion = 0;
        m_Scratch.IgnoreBits(8);
        m_Scratch.ReadBigEndianInt32(proxyVersion);
        NetworkLog("Proxy version %d", proxyVersion);
        HandleClientInitializationRequest(from, client, true, std::to_string(packet.guid));
        return;
    }
    default:
        NetworkError("Unhandled relayed message %d from %s", int(inner), from.ToString().c_str());
        return;
    }
}

void NetworkManager::HandleProxyInitializationReply(NetPacket& packet)
{
    if (m_PeerType != kServer || !m_UseProxy || (m_ProxyAddress.binaryAddress != 0 && packet.systemAddress != m_ProxyAddress))
    {
        NetworkError("Unhandled message %d from %s", 136, packet.systemAddress.ToString().c_str());
        return;
    }
    m_Scratch.SetData(packet.data.data(), packet.data.size());
    m_Scratch.IgnoreBits(8);
    int32_t version = 0;
    uint16_t port = 0;
    m_Scratch.ReadBigEndianInt32(version);
    NetworkLog("Proxy version %d", version);
    m_Scratch.ReadBigEndian16(port);
    if (port != 0)
    {
        m_RelayPort = port;
        NetworkLog("Successfully initialized relay service from proxy server. Using port %u.", unsigned(port));
        SendNetworkEventWithInt(kOnServerInitialized, -2);
    }
    else
    {
        NetworkLog("Failed to initialize relay service from proxy server. No available ports reported.");
        SendNetworkEventWithInt(kOnServerInitialized, -1);
    }
}
