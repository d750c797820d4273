#include "Runtime/Network/NetworkView.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Platform/Net/BitStream.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(NetworkView)

namespace
{
constexpr int kNetViewHighPriority = 1;
constexpr int kNetViewUnreliableSequenced = 1;
constexpr int kNetViewReliableOrdered = 3;
} // namespace

NetworkView::NetworkView(int memLabel) : Behaviour(memLabel)
{
    m_OwnerAddress.binaryAddress = 0;
}

NetworkView::~NetworkView()
{
    // A view deleted without its clean-up still leaves the manager's lists.
    if (m_JoinedManager != nullptr)
    {
        m_JoinedManager->RemoveSyncView(*this);
        m_JoinedManager->RemoveAllViews(*this);
    }
}

template<class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", 16);
}
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

NetworkManager* NetworkView::GetManager() const { return m_Manager != nullptr ? m_Manager : GetNetworkManagerPtr(); }

void NetworkView::SetManager(NetworkManager* manager)
{
    if (m_JoinedManager != nullptr)
    {
        m_JoinedManager->RemoveSyncView(*this);
        m_JoinedManager->RemoveAllViews(*this);
        m_JoinedManager = nullptr;
    }
    m_Manager = manager;
    NetworkManager* target = GetManager();
    if (target == nullptr)
        return;
    if (IsAddedToManager())
        AddToManager();
    else
    {
        target->AddAllViews(*this);
        m_JoinedManager = target;
    }
}

void NetworkView::CleanupBeforeDestroy()
{
    if (m_JoinedManager != nullptr)
    {
        m_JoinedManager->RemoveSyncView(*this);
        m_JoinedManager->RemoveAllViews(*this);
        m_JoinedManager = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void NetworkView::PostLoad(int mode)
{
    Super::PostLoad(mode);
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
        return;
    manager->AddAllViews(*this);
    m_JoinedManager = manager;
    if ((mode & 1) != 0 && m_ViewID.m_Type == 1)
        m_ViewID.levelPrefix = uint32_t(manager->GetLevelPrefix());
}

void NetworkView::ResetToDefaults()
{
    Super::ResetToDefaults();
    if (m_Observed.GetInstanceID() == 0)
        if (Zorvo::GameObject* gameObject = GetGameObjectPtr())
            m_Observed = PPtr<Zorvo::Component>(gameObject->GetTransform());
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
        return;
    if (m_JoinedManager != nullptr && m_JoinedManager != manager)
    {
        m_JoinedManager->RemoveSyncView(*this);
        m_JoinedManager->RemoveAllViews(*this);
    }
    manager->AddAllViews(*this);
    manager->AddSyncView(*this, m_StateSynchronization != kNetworkSyncOff);
    m_JoinedManager = manager;
}

void NetworkView::RemoveFromManager()
{
    if (m_JoinedManager != nullptr)
        m_JoinedManager->RemoveSyncView(*this);
}

Zorvo::Component* NetworkView::GetObserved() const { return m_Observed; }
void NetworkView::SetObserved(Zorvo::Component* component) { m_Observed = PPtr<Zorvo::Component>(component); }

void NetworkView::AssignViewID(const NetworkViewID& id)
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
    {
        m_ViewID = id;
        return;
    }
    manager->NetworkLog("Assigning a view ID: old view ID '%s', new view ID '%s'\n", NetworkViewIDText(m_ViewID).c_str(),
                        NetworkViewIDText(id).c_str());
    const int owner = manager->GetViewIDOwner(id);
    if (owner == manager->GetPlayerID())
        m_OwnerAddress = manager->GetPeer().GetInternalID();
    else if (manager->IsServer())
        m_OwnerAddress = manager->GetPlayerAddress(owner);
    else
        m_OwnerAddress.binaryAddress = 0;
    const size_t count = size_t(manager->GetInitIndexCount());
    if (m_Scope.size() < count)
        m_Scope.resize(count, true);
    m_ViewID = id;
}

// ---- Scope and initial state -------------------------------------------------------------------------------

bool NetworkView::IsPlayerInScope(int index)
{
    if (index >= 0 && size_t(index) < m_Scope.size())
        return m_Scope[size_t(index)];
    SetPlayerScope(index, true);
    return true;
}

void NetworkView::SetPlayerScope(int index, bool inScope)
{
    if (index < 0)
        return;
    NetworkManager* manager = GetManager();
    if (size_t(index) < m_Scope.size())
    {
        m_Scope[size_t(index)] = inScope;
        if (manager != nullptr)
            manager->NetworkInfo("Scope index %d is now %s scope for %s", index, inScope ? "in" : "out of", NetworkViewIDText(m_ViewID).c_str());
        return;
    }
    m_Scope.resize(size_t(index) + 1, false);
    m_Scope[size_t(index)] = inScope;
    if (manager != nullptr)
        manager->NetworkInfo("New scope index %d is now %s scope for %s", index, inScope ? "in" : "out of", NetworkViewIDText(m_ViewID).c_str());
}

void NetworkView::MarkInitialStateSent(int index, bool sent)
{
    if (index < 0)
        return;
    if (size_t(index) < m_InitialStateSent.size())
    {
        m_InitialStateSent[size_t(index)] = sent;
        if (NetworkManager* manager = GetManager())
            manager->NetworkInfo("Initial state being sent to index %d", index);
        return;
    }
    if (!sent)
        return;
    m_InitialStateSent.resize(size_t(index) + 1, false);
    m_InitialStateSent[size_t(index)] = true;
}

void NetworkView::ResetConnectionState()
{
    m_InitialStateSent.clear();
    m_OwnerAddress.binaryAddress = 0;
}

// ---- State messages ----------------------------------------------------------------------------------------

bool NetworkView::PackState(BitStream& stream, std::vector<uint8_t>* newState, const std::vector<uint8_t>* previousState, uint8_t identifier)
{
    Zorvo::Component* observed = m_Observed;
    NetworkManager* manager = GetManager();
    stream.Reset();
    if (manager != nullptr && manager->GetUseProxy() && manager->IsClient())
        stream.Write(uint8_t(133));
    stream.Write(uint8_t(kNetTimestamp));
    stream.WriteBigEndian64(uint64_t(manager != nullptr ? manager->GetPeer().GetClockMilliseconds() : 0));
    stream.Write(identifier);
    m_ViewID.WritePacked(stream);
    if (observed == nullptr)
        return false;

    StatePacker packer(stream, newState, previousState, false);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    if (Transform* transform = dynamic_object_cast<Transform>(observed))
        return SerializeTransformState(*transform, packer);
    if (observed->IsDerivedFrom(ClassID_MonoBehaviour))
        return SerializeScriptState(*reinterpret_cast<MonoBehaviour*>(observed), packer, info);
    if (IsDerivedFromClassID(observed->GetClassID(), ClassID_Rigidbody))
        return SerializeRigidbodyState(*observed, packer);
    if (IsDerivedFromClassID(observed->GetClassID(), ClassID_Animation))
        return SerializeAnimationState(*observed, packer);
    if (manager != nullptr)
        manager->NetworkErrorWithContext(GetInstanceID(), "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                                         observed->GetClassName());
    return false;
}

void NetworkView::SendState(const SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
        return;
    const bool client = manager->IsClient();
    const NetVector<PlayerTableEntry> players = manager->GetPlayers();
    NetVector<const PlayerTableEntry*> updates, initials;
    for (const PlayerTableEntry& player : players)
    {
        const bool addressed = broadcast ? player.address != target : player.address == target;
        const bool candidate = (manager->GetSendEnabled(player.address, m_Group) && addressed) || client;
        if (!candidate || !IsPlayerInScope(player.initIndex))
            continue;
        if (WasInitialStateSent(player.initIndex))
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            MarkInitialStateSent(player.initIndex, true);
        }
    }

    NetPeer& peer = manager->GetPeer();
    const SystemAddress& proxy = manager->GetProxyAddress();
    BitStream stream;
    auto sendTo = [&](const PlayerTableEntry& player, int reliability, const char* relayError, const char* error, const char* relayLog) {
        if (player.relayed)
        {
            BitStream relay;
            relay.Write(uint8_t(134));
            WriteSystemAddress(relay, player.address);
            relay.WriteBitsFrom(stream, 0);
            if (!peer.Send(relay.GetData(), relay.GetNumberOfBytesUsed(), kNetViewHighPriority, reliability, 0, proxy, false))
                manager->NetworkError("%s", relayError);
            manager->NetworkLog(relayLog, player.address.ToString().c_str());
        }
        else if (!peer.Send(stream.GetData(), stream.GetNumberOfBytesUsed(), kNetViewHighPriority, reliability, 0, player.address, false))
            manager->NetworkError("%s", error);
    };

    const bool delta = m_StateSynchronization == kNetworkSyncReliableDeltaCompressed;
    if (!updates.empty())
    {
        std::vector<uint8_t> newState;
        if (PackState(stream, delta ? &newState : nullptr, delta ? &m_LastSentState : nullptr, 127))
        {
            const int reliability = delta ? kNetViewReliableOrdered : kNetViewUnreliableSequenced;
            for (const PlayerTableEntry* player : updates)
                sendTo(*player, reliability, "Failed to send relayed state update", "Failed to send state update",
                       "Sending state update relay message through proxy, destination is %s");
            manager->NetworkLog("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                                NetworkViewIDText(m_ViewID).c_str());
            m_LastSentState.swap(newState);
        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> newState;
        const std::vector<uint8_t> empty;
        PackState(stream, delta ? &newState : nullptr, delta ? &empty : nullptr, 128);
        for (const PlayerTableEntry* player : initials)
            sendTo(*player, kNetViewReliableOrdered, "Failed to send relayed initial update", "Failed to send initial update",
                   "Sending initial state relay message through proxy, destination is %s");
        manager->NetworkLog("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                            NetworkViewIDText(m_ViewID).c_str());
        m_LastSentState.swap(newState);
    }
}

void NetworkView::UnpackState(BitStream& stream, const NetworkMessageInfo& info, uint8_t identifier)
{
    NetworkManager* manager = GetManager();
    const bool delta = m_StateSynchronization == kNetworkSyncReliableDeltaCompressed;
    if (identifier == 128)
    {
        m_InitialStateReceived = 1;
        m_LastReceivedState.clear();
    }
    else if (m_InitialStateReceived == 0 && delta)
    {
        if (manager != nullptr)
            manager->NetworkError("Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                                  NetworkViewIDText(m_ViewID).c_str());
        return;
    }
    std::vector<uint8_t> newState;
    StatePacker packer(stream, delta ? &newState : nullptr, delta ? &m_LastReceivedState : nullptr, true);
    Zorvo::Component* observed = m_Observed;
    if (observed == nullptr)
        LogString("Receiving state for an object whose network view exists but the observed object no longer exists");
    else if (Transform* transform = dynamic_object_cast<Transform>(observed))
        SerializeTransformState(*transform, packer);
    else if (observed->IsDerivedFrom(ClassID_MonoBehaviour))
        SerializeScriptState(*reinterpret_cast<MonoBehaviour*>(observed), packer, info);
    else if (IsDerivedFromClassID(observed->GetClassID(), ClassID_Rigidbody))
        SerializeRigidbodyState(*observed, packer);
    else if (IsDerivedFromClassID(observed->GetClassID(), ClassID_Animation))
        SerializeAnimationState(*observed, packer);
    else
        ErrorStringObject("Network View synchronization error. Received packet but the observed class is not supported as a synchronization type",
                          GetInstanceID());
    if (manager != nullptr)
        manager->NetworkLog("Received state update for view ID %s\n", NetworkViewIDText(m_ViewID).c_str());
    m_LastReceivedState.swap(newState);
}

void RegisterNetworkViewClass()
{
    SetClassImplementation(ClassID_NetworkView, &NetworkView::ProduceInstance, int(sizeof(NetworkView)));
}
