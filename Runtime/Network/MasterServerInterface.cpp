#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Platform/Net/BitStream.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(MasterServerInterface)

namespace
{
constexpr uint16_t kMasterServerPort = 23466;
constexpr uint8_t kMasterQueryTable = 75;
constexpr uint8_t kMasterUpdateRow = 76;
constexpr uint8_t kMasterRemoveRow = 77;
constexpr uint8_t kMasterTable = 78;
constexpr uint8_t kMasterUnknownTable = 79;
constexpr uint8_t kMasterWrongPassword = 80;
constexpr uint8_t kMasterRowID = 200;
constexpr uint8_t kMasterRedirect = 201;
constexpr uint8_t kMasterText = 202;
const uint8_t kMasterProtocolVersion[3] = {2, 0, 0};
const char* const kMasterResolveError =
    "Cannot resolve master server address, you must be connected to the internet before using it or set the address to something accessible to you.";

std::string& MasterDefaultHost()
{
    static std::string host;
    return host;
}

std::string MasterIPText(const SystemAddress& address)
{
    const std::string text = address.ToString();
    return text.substr(0, text.rfind(':'));
}

std::string MasterFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string MasterFormat(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

const char* const kRowColumns[8] = {"NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
// The head of a row update or a table query: the message kind, the protocol version, the game type
// and a cleared flag bit.
void WriteMasterHead(BitStream& stream, uint8_t kind, const std::string& gameType)
{
    stream.Write(kind);
    stream.WriteBytes(kMasterProtocolVersion, 3);
    WriteLightweightString(stream, gameType);
    stream.WriteBit(false);
}
} // namespace

MasterServerInterface::MasterServerInterface(int memLabel) : GlobalGameManager(memLabel)
{
    m_QueryPeer = CreateNetPeer();
    m_MasterServerAddress.binaryAddress = 0;
    m_MasterServerAddress.port = kMasterServerPort;
    m_LastQuery = NetworkWallClockSeconds();
    m_RowCells.resize(8);
}

MasterServerInterface::~MasterServerInterface() { DestroyNetPeer(m_QueryPeer); }

void MasterServerInterface::SetDefaultMasterServerHost(const std::string& host) { MasterDefaultHost() = host; }

NetworkManager* MasterServerInterface::Network() const { return GetNetworkManagerPtr(); }

void MasterServerInterface::Info(const std::string& text)
{
    if (NetworkManager* network = Network())
        network->NetworkInfo("%s", text.c_str());
}

void MasterServerInterface::EnsureAddress()
{
    if (m_MasterServerAddress.binaryAddress == 0)
        ResolveHostAddress(m_MasterServerAddress, MasterDefaultHost().c_str(), kMasterResolveError);
}

bool MasterServerInterface::EnsureConnected()
{
    NetworkManager* network = Network();
    if (network == nullptr)
        return false;
    EnsureAddress();
    NetPeer& peer = network->GetPeer();
    if (peer.IsActive() && peer.IsConnectedTo(m_MasterServerAddress))
        return true;
    if (!peer.Connect(MasterIPText(m_MasterServerAddress).c_str(), m_MasterServerAddress.port, ""))
    {
        network->NetworkError("Internal error while attempting to connect to master server\n");
        SendNetworkEventWithInt(kOnFailedToConnectToMasterServer, -5);
    }
    Info(MasterFormat("Attempting to connect to master server at %s:%d", MasterIPText(m_MasterServerAddress).c_str(), int(m_MasterServerAddress.port)));
    m_PendingRegister = true;
    return false;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    const int64_t now = NetworkWallClockSeconds();
    if (m_PendingRegister || m_LastHostUpdate > now - 2)
        return;
    NetworkManager* network = Network();
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendNetworkEventWithInt(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendNetworkEventWithInt(kOnMasterServerEvent, 1);
        return;
    }
    if (network == nullptr || network->GetPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendNetworkEventWithInt(kOnMasterServerEvent, 2);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    m_RegistrationClientAttached = true;
    if (!EnsureConnected())
        return;
    BuildRegistrationRow();
    m_LastHostUpdate = now;
    SendRowUpdate(false);
    const int players = network->GetPlayerCount() + (m_IsDedicatedServer ? 0 : 1);
    const int limit = network->GetMaxConnections() + (m_IsDedicatedServer ? 0 : 1);
    network->NetworkLog("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
                        network->IsNatEnabled() ? "" : "non-", m_GameName.c_str(), players, limit,
                        network->IsPasswordProtected() ? "password protected" : "not password protected", m_Comment.c_str());
    m_Registered = true;
}

bool MasterServerInterface::BuildRegistrationRow()
{
    NetworkManager* network = Network();
    if (network == nullptr)
        return false;
    char slots[10][16];
    const int count = GetInterfaceAddresses(slots);
    if (count == 0)
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    NetVector<uint8_t> ip(size_t(count) * 16, 0);
    for (int i = 0; i < count; ++i)
        std::memcpy(ip.data() + size_t(i) * 16, slots[i], 16);
    const NetVector<LightweightCell> cells = {
        LightweightCell::Number(network->IsNatEnabled() ? 1 : 0),
        LightweightCell::Text(m_GameName),
        LightweightCell::Number(network->GetPlayerCount() + (m_IsDedicatedServer ? 0 : 1)),
        LightweightCell::Number(network->GetMaxConnections() + (m_IsDedicatedServer ? 0 : 1)),
        LightweightCell::Number(network->IsPasswordProtected() ? 1 : 0),
        LightweightCell::Binary(ip),
        LightweightCell::Number(network->GetPort()),
        LightweightCell::Text(m_Comment),
    };
    bool changed = false;
    for (size_t i = 0; i < cells.size(); ++i)
        if (!(cells[i] == m_RowCells[i]) || (i == 5 && ip.empty()))
            changed = true;
    if (!changed)
        return false;
    m_RowCells = cells;
    return true;
}

void MasterServerInterface::SendRowUpdate(bool withRowID)
{
    NetworkManager* network = Network();
    BitStream stream;
    WriteMasterHead(stream, kMasterUpdateRow, m_GameType);
    stream.Write(uint8_t(1));
    stream.WriteBit(withRowID);
    if (withRowID)
        stream.WriteBigEndian32(uint32_t(m_RowID));
    stream.Write(uint8_t(8));
    for (size_t i = 0; i < 8; ++i)
    {
        WriteLightweightString(stream, kRowColumns[i]);
        WriteLightweightCell(stream, m_RowCells[i]);
    }
    network->GetPeer().Send(stream.GetData(), stream.GetNumberOfBytesUsed(), 1, 3, 0, m_MasterServerAddress, false);
}

void MasterServerInterface::SendHostUpdate()
{
    if (!EnsureConnected() || !BuildRegistrationRow())
        return;
    m_LastHostUpdate = NetworkWallClockSeconds();
    if (m_RowID == -1)
        Info("Sent new host update to master server");
    else
        Info(MasterFormat("Sent host update to master server with identifier %d", m_RowID));
    SendRowUpdate(m_RowID != -1);
    m_Registered = true;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQuery = NetworkWallClockSeconds();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    EnsureAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnectedTo(m_MasterServerAddress))
    {
        SendQuery();
        return;
    }
    MakeQueryConnection();
    m_PendingQuery = true;
}

void MasterServerInterface::SendQuery()
{
    BitStream stream;
    WriteMasterHead(stream, kMasterQueryTable, m_GameType);
    stream.Write(uint8_t(0));
    stream.Write(uint8_t(0));
    stream.Write(uint8_t(0));
    m_QueryPeer->Send(stream.GetData(), stream.GetNumberOfBytesUsed(), 1, 3, 0, m_MasterServerAddress, false);
}

void MasterServerInterface::MakeQueryConnection()
{
    EnsureAddress();
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 0))
        SendNetworkEventWithInt(kOnFailedToConnectToMasterServer, -2);
    m_QueryClientAttached = true;
    if (m_QueryPeer->Connect(MasterIPText(m_MasterServerAddress).c_str(), m_MasterServerAddress.port, ""))
        return;
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnectedTo(m_MasterServerAddress))
        ErrorString("Internal error while connecting to master server. Too many connected peers.");
    else
    {
        ErrorString("Internal error while attempting to connect to master server.");
        SendNetworkEventWithInt(kOnFailedToConnectToMasterServer, -3);
    }
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* network = Network())
    {
        if (network->GetPeer().IsConnectedTo(m_MasterServerAddress))
        {
            BitStream stream;
            stream.Write(kMasterRemoveRow);
            WriteLightweightString(stream, m_GameType);
            stream.WriteBit(false);
            stream.WriteBigEndian32(uint32_t(m_RowID));
            network->GetPeer().Send(stream.GetData(), stream.GetNumberOfBytesUsed(), 1, 3, 0, m_MasterServerAddress, false);
        }
        if (network->IsServer())
            m_RegistrationClientAttached = false;
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::DisconnectQuery()
{
    m_QueryPeer->Shutdown(200, 0, 3);
    m_QueryClientAttached = false;
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_QueryPeer == nullptr)
        return;
    const int64_t now = NetworkWallClockSeconds();
    if (m_UpdateRate >= 1 && m_Registered && now - m_LastHostUpdate > m_UpdateRate && m_GameName.size() >= 2 && !m_PendingRegister)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    if (!m_Registered && !m_PendingRegister && now - m_LastQuery > 20)
        m_QueryPeer->Shutdown(50, 0, 3);
    while (NetPacket* packet = m_QueryPeer->Receive())
    {
        HandlePacket(*packet);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::HandlePacket(NetPacket& packet)
{
    NetworkManager* network = Network();
    const uint8_t id = packet.data.empty() ? 0 : packet.data[0];
    const std::string sender = packet.systemAddress.ToString();
    BitStream stream(packet.data.data(), packet.data.size());
    stream.IgnoreBits(8);
    switch (id)
    {
    case kNetConnectionRequestAccepted:
        Info("Connected to master server at " + sender);
        if (m_PendingRegister)
        {
            m_PendingRegister = false;
            RegisterHost(m_GameType, m_GameName, m_Comment);
        }
        if (m_PendingQuery)
        {
            m_PendingQuery = false;
            QueryHostList(m_GameType);
        }
        return;
    case kNetConnectionAttemptFailed:
        ErrorString("Failed to connect to master server at " + sender);
        SendNetworkEventWithInt(kOnFailedToConnectToMasterServer, id);
        m_PendingRegister = false;
        m_Registered = false;
        return;
    case kNetAlreadyConnected:
        if (network != nullptr)
            network->NetworkError("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt disconnection.");
        SendNetworkEventWithInt(kOnFailedToConnectToMasterServer, id);
        m_PendingQuery = false;
        return;
    case kNetDisconnectionNotification:
        Info("Disconnected from master server");
        SendNetworkEventWithInt(kOnDisconnectedFromMasterServer, id);
        m_PendingQuery = false;
        return;
    case kNetConnectionLost:
        if (network != nullptr && network->IsServer())
        {
            Info("Lost connection to master server, reconnecting and resending host info");
            m_PendingRegister = false;
            m_Registered = false;
            SendHostUpdate();
        }
        else
        {
            ErrorString("Connection with master server lost");
            SendNetworkEventWithInt(kOnDisconnectedFromMasterServer, id);
            m_PendingQuery = false;
        }
        return;
    case kNetConnectionBanned:
        ErrorString("Temporarily banned from the master server");
        SendNetworkEventWithInt(kOnFailedToConnectToMasterServer, id);
        return;
    case kMasterTable:
        Info("Incoming host list query response from master server.");
        ReadHostList(packet);
        SendNetworkEventWithInt(kOnMasterServerEvent, 4);
        return;
    case kMasterUnknownTable:
        ErrorString("Unkown game type");
        return;
    case kMasterWrongPassword:
        ErrorString("Incorrect master server password");
        return;
    case kMasterRowID:
    {
        uint32_t rowID = 0;
        stream.ReadBigEndian32(rowID);
        Info(MasterFormat("Received identifier %u from master server", rowID));
        SendNetworkEventWithInt(kOnMasterServerEvent, 3);
        m_RowID = int(rowID);
        return;
    }
    case kMasterRedirect:
    {
        SystemAddress master, facilitator;
        ReadSystemAddress(stream, master);
        ReadSystemAddress(stream, facilitator);
        if (network != nullptr)
        {
            network->ChangeFacilitator(facilitator);
            network->SetMasterServerAddressCopy(m_MasterServerAddress);
        }
        const SystemAddress old = m_MasterServerAddress;
        m_MasterServerAddress = master;
        m_PendingRegister = false;
        m_Registered = false;
        if (network != nullptr && network->IsServer())
        {
            network->GetPeer().CloseConnection(old, true, 0, 3);
            Info("Redirecting master server host updates to " + master.ToString());
            Info("Changing facilitator location to " + facilitator.ToString());
            SendHostUpdate();
        }
        else
        {
            Info("Redirecting master server host list queries to " + master.ToString());
            Info("Changing facilitator location to " + facilitator.ToString());
            m_QueryPeer->Shutdown(200, 0, 3);
            m_QueryClientAttached = false;
            QueryHostList(m_GameType);
        }
        return;
    }
    case kMasterText:
    {
        uint32_t length = 0;
        if (!stream.ReadBigEndian32(length) || length < 1)
            return;
        // The length comes from the wire: only the bytes present are taken.
        length = uint32_t(std::min<size_t>(length, stream.GetNumberOfUnreadBits() / 8));
        std::string text(length, '\0');
        stream.ReadBytes(reinterpret_cast<uint8_t*>(text.data()), length);
        LogString("Message from master server: " + std::string(text.c_str()));
        return;
    }
    default:
        if (network != nullptr)
            network->NetworkError("Unknown message from master server (%s) %d", sender.c_str(), int(id));
        return;
    }
}

void MasterServerInterface::ReadHostList(NetPacket& packet)
{
    BitStream stream(packet.data.data(), packet.data.size());
    stream.IgnoreBits(8);
    LightweightTable table;
    const bool read = ReadLightweightTable(stream, table);
    m_HostList.clear();
    if (!read)
        return;
    auto cell = [](const LightweightRow& row, size_t column) -> const LightweightCell* {
        return column < row.cells.size() && row.cells[column].present ? &row.cells[column] : nullptr;
    };
    auto number = [&cell](const LightweightRow& row, size_t column) {
        const LightweightCell* c = cell(row, column);
        return c != nullptr && c->type == kLightweightNumeric ? int(c->number) : 0;
    };
    for (const LightweightRow& row : table.rows)
    {
        const LightweightCell* name = cell(row, 5);
        const LightweightCell* ip = cell(row, 9);
        const LightweightCell* comment = cell(row, 12);
        if (name == nullptr || name->type != kLightweightString || ip == nullptr || ip->bytes.empty() || number(row, 10) == 0 ||
            comment == nullptr || comment->type != kLightweightString)
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.nat = number(row, 4);
        host.gameType = m_GameType;
        host.gameName = name->text;
        host.connectedPlayers = number(row, 6);
        host.playerLimit = number(row, 7);
        host.passwordProtected = number(row, 8) != 0;
        if (ip->bytes.size() % 16 != 0)
            ErrorString(MasterFormat("Malformed data inside IP information packet. Size was %f", double(ip->bytes.size())));
        else
            for (size_t at = 0; at < ip->bytes.size() && ip->bytes[at] != 0; at += 16)
                host.ip.emplace_back(reinterpret_cast<const char*>(&ip->bytes[at]), strnlen(reinterpret_cast<const char*>(&ip->bytes[at]), 16));
        host.port = number(row, 10);
        if (const LightweightCell* guid = cell(row, 11))
            host.guid = guid->text;
        host.comment = comment->text;
        m_HostList.push_back(std::move(host));
    }
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    m_QueryPeer->Shutdown(100, 0, 3);
    m_HostList.clear();
    m_MasterServerAddress.binaryAddress = 0;
    m_MasterServerAddress.port = kMasterServerPort;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegister = false;
    m_PendingQuery = false;
    m_RowID = -1;
    m_Registered = false;
    m_UpdateRate = 10;
    m_IsDedicatedServer = false;
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return dynamic_object_cast<MasterServerInterface>(GetManagerPtrFromSlot(kMasterServerInterface));
}

void RegisterMasterServerInterfaceClass()
{
    SetClassImplementation(ClassID_MasterServerInterface, &MasterServerInterface::ProduceInstance, int(sizeof(MasterServerInterface)));
}
