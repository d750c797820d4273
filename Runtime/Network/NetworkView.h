#pragma once
// The network view component: puts one observed component of its game object on the network under a
// view identifier, packs its state into initial-state and update messages for the players in scope,
// and unpacks arriving state into it. The network manager drives it.

#include <cstdint>
#include <vector>

#include "Platform/Net/NetPeer.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"

class BitStream;
class NetworkManager;
struct NetworkMessageInfo;

enum NetworkStateSynchronization
{
    kNetworkSyncOff = 0,
    kNetworkSyncReliableDeltaCompressed = 1,
    kNetworkSyncUnreliable = 2,
};

class NetworkView : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(NetworkView, Behaviour, ClassID_NetworkView)
    ~NetworkView() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void Update() override {}
    void AddToManager() override;
    void RemoveFromManager() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& id) { m_ViewID = id; }
    void AssignViewID(const NetworkViewID& id);
    Zorvo::Component* GetObserved() const;
    void SetObserved(Zorvo::Component* component);
    const SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const SystemAddress& address) { m_OwnerAddress = address; }
    int GetGroup() const { return m_Group; }
    void SetGroup(int group) { m_Group = group; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }

    void SendState(const SystemAddress& target, bool broadcast);
    void BroadcastState() { SendState(m_OwnerAddress, true); }
    // Writes the state message into the stream; answers whether anything the receiver needs was written.
    bool PackState(BitStream& stream, std::vector<uint8_t>* newState, const std::vector<uint8_t>* previousState, uint8_t identifier);
    void UnpackState(BitStream& stream, const NetworkMessageInfo& info, uint8_t identifier);

    bool IsPlayerInScope(int index);
    void SetPlayerScope(int index, bool inScope);
    void MarkInitialStateSent(int index, bool sent);
    bool WasInitialStateSent(int index) const { return index >= 0 && size_t(index) < m_InitialStateSent.size() && m_InitialStateSent[size_t(index)]; }
    void ResetConnectionState();
    // Forgets every player's scope mark (a disconnect).
    void ClearScope() { m_Scope.clear(); }
    int GetScopeCount() const { return int(m_Scope.size()); }

    // The manager the view belongs to: the global one unless a test or a second peer gave another.
    NetworkManager* GetManager() const;
    // Moves the view into the given manager's lists (null: back to the global manager).
    void SetManager(NetworkManager* manager);
    // The manager is going away: it has emptied its lists already.
    void ForgetManager(NetworkManager* manager)
    {
        if (m_Manager == manager)
            m_Manager = nullptr;
        if (m_JoinedManager == manager)
            m_JoinedManager = nullptr;
    }

private:
    NetworkViewID m_ViewID;
    PPtr<Zorvo::Component> m_Observed;
    SystemAddress m_OwnerAddress;
    int m_Group = 0;
    int m_StateSynchronization = kNetworkSyncReliableDeltaCompressed;
    std::vector<uint8_t> m_LastSentState;
    std::vector<uint8_t> m_LastReceivedState;
    NetVector<bool> m_InitialStateSent;
    NetVector<bool> m_Scope;
    uint8_t m_InitialStateReceived = 0;
    NetworkManager* m_Manager = nullptr;
    NetworkManager* m_JoinedManager = nullptr; // whose lists hold the view
};

void RegisterNetworkViewClass();
