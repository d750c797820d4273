#pragma once
// The master-server client: game servers register a row about themselves (over the network
// manager's peer, so the directory sees the server's own address and port) and keep it up to date;
// clients query the rows of a game type over a peer of their own. The directory can redirect both
// and send them a text.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Net/NetPeer.h"
#include "Runtime/Network/LightweightDatabase.h"
#include "Runtime/ObjectModel/GameManager.h"

class NetworkManager;

struct HostData
{
    int nat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string guid; // column 11's text, empty when the row has none
    std::string comment;
};

class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, ClassID_MasterServerInterface)
public:
    explicit MasterServerInterface(int memLabel);
    ~MasterServerInterface() override;

    bool ClassQueryFlag() const override { return true; }
    void GameManagerSlot24() override { NetworkOnApplicationQuit(); }
    void GameManagerSlot25() override { NetworkUpdate(); }

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void QueryHostList(const std::string& gameType);
    void UnregisterHost();
    void DisconnectQuery();
    void HandlePacket(NetPacket& packet);
    void NetworkUpdate();
    void NetworkOnApplicationQuit();

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    const SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const SystemAddress& address) { m_MasterServerAddress = address; }
    int GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    bool IsRegistrationPending() const { return m_PendingRegister; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    void SetDedicatedServer(bool dedicated) { m_IsDedicatedServer = dedicated; }
    NetPeer& GetQueryPeer() { return *m_QueryPeer; }

    // The host name resolved when the address is still unset (a setting; empty by default, so nothing
    // is contacted until it is set).
    static void SetDefaultMasterServerHost(const std::string& host);

private:
    void EnsureAddress();
    bool EnsureConnected();
    bool BuildRegistrationRow();
    void SendRowUpdate(bool withRowID);
    void MakeQueryConnection();
    void SendQuery();
    void ReadHostList(NetPacket& packet);
    NetworkManager* Network() const;
    void Info(const std::string& text);

    NetPeer* m_QueryPeer = nullptr;
    bool m_QueryClientAttached = false;
    bool m_RegistrationClientAttached = false;
    bool m_PendingRegister = false;
    bool m_PendingQuery = false;
    std::string m_GameType, m_GameName, m_Comment;
    std::vector<HostData> m_HostList;
    int m_RowID = -1;
    bool m_Registered = false;
    int64_t m_LastHostUpdate = 0;
    SystemAddress m_MasterServerAddress;
    int m_UpdateRate = 10;
    NetVector<LightweightCell> m_RowCells; // the eight cells last placed in the registration row
    bool m_IsDedicatedServer = false;
    int64_t m_LastQuery = 0;
};

MasterServerInterface* GetMasterServerInterfacePtr();
void RegisterMasterServerInterfaceClass();
