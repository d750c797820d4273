#include "Platform/Net/NetPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

const SystemAddress kUnassignedSystemAddress;

std::string SystemAddress::ToString() const
{
    in_addr address;
    address.s_addr = binaryAddress;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    char result[INET_ADDRSTRLEN + 8];
    std::snprintf(result, sizeof(result), "%s:%u", text, unsigned(port));
    return result;
}

bool SystemAddress::SetBinaryAddress(const char* text)
{
    if (text == nullptr)
        return false;
    if (std::strcmp(text, "localhost") == 0)
        text = "127.0.0.1";
    in_addr address;
    if (inet_pton(AF_INET, text, &address) != 1)
        return false;
    binaryAddress = address.s_addr;
    return true;
}

SystemAddress SystemAddress::FromText(const char* text, uint16_t port)
{
    SystemAddress address;
    address.SetBinaryAddress(text);
    address.port = port;
    return address;
}

int64_t NetPeer::GetClockMilliseconds() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void NetPeer::Sleep(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    else
        std::this_thread::yield();
}

namespace
{
NetPeerFactory gNetPeerFactory = nullptr;

// The in-memory peers by address.
std::map<SystemAddress, MemoryNetPeer*>& MemoryPeers()
{
    static std::map<SystemAddress, MemoryNetPeer*> peers;
    return peers;
}
} // namespace

void SetNetPeerFactory(NetPeerFactory factory) { gNetPeerFactory = factory; }

NetPeer* CreateNetPeer() { return gNetPeerFactory != nullptr ? gNetPeerFactory() : new NullNetPeer(); }

void DestroyNetPeer(NetPeer* peer) { delete peer; }

// ---- In-memory peers -------------------------------------------------------------------------------------

MemoryNetPeer::MemoryNetPeer() = default;

MemoryNetPeer::~MemoryNetPeer()
{
    Shutdown(0, 0, 0);
    for (NetPacket* packet : m_Queue)
        delete packet;
}

bool MemoryNetPeer::Startup(uint16_t maxConnections, uint16_t port)
{
    if (m_Active)
        return false;
    SystemAddress address = SystemAddress::FromText("127.0.0.1", port);
    if (MemoryPeers().count(address) != 0)
        return false;
    m_Address = address;
    m_MaxConnections = maxConnections;
    m_Active = true;
    MemoryPeers()[address] = this;
    return true;
}

bool MemoryNetPeer::Connect(const char* host, uint16_t port, const std::string& password)
{
    if (!m_Active)
        return false;
    SystemAddress target = SystemAddress::FromText(host, port);
    auto it = MemoryPeers().find(target);
    if (it == MemoryPeers().end() || it->second == this)
    {
        Deliver(target, {kNetConnectionAttemptFailed});
        return true;
    }
    MemoryNetPeer& other = *it->second;
    if (IsConnectedTo(target))
        Deliver(target, {kNetAlreadyConnected});
    else if (other.m_Password != password)
        Deliver(target, {kNetInvalidPassword});
    else if (other.m_Connections.size() >= other.m_MaxConnections)
        Deliver(target, {kNetNoFreeIncomingConnections});
    else
    {
        m_Connections.push_back(target);
        other.m_Connections.push_back(m_Address);
        Deliver(target, {kNetConnectionRequestAccepted});
        other.Deliver(m_Address, {kNetNewIncomingConnection});
    }
    return true;
}

void MemoryNetPeer::Disconnect(const SystemAddress& other, uint8_t notice)
{
    m_Connections.erase(std::remove(m_Connections.begin(), m_Connections.end(), other), m_Connections.end());
    auto it = MemoryPeers().find(other);
    if (it == MemoryPeers().end())
        return;
    MemoryNetPeer& peer = *it->second;
    peer.m_Connections.erase(std::remove(peer.m_Connections.begin(), peer.m_Connections.end(), m_Address), peer.m_Connections.end());
    if (notice != 0)
        peer.Deliver(m_Address, {notice});
}

void MemoryNetPeer::Shutdown(int, int, int)
{
    if (!m_Active)
        return;
    const std::vector<SystemAddress> connections = m_Connections;
    for (const SystemAddress& other : connections)
        Disconnect(other, kNetDisconnectionNotification);
    MemoryPeers().erase(m_Address);
    m_Active = false;
}

bool MemoryNetPeer::Send(const uint8_t* data, size_t length, int, int, int, const SystemAddress& to, bool broadcast)
{
    if (!m_Active || data == nullptr || length == 0)
        return false;
    std::vector<uint8_t> bytes(data, data + length);
    bool sent = false;
    for (const SystemAddress& other : m_Connections)
    {
        // Broadcast: everybody but the address given; else only that address.
        if (broadcast ? other == to : other != to)
            continue;
        auto it = MemoryPeers().find(other);
        if (it != MemoryPeers().end())
        {
            it->second->Deliver(m_Address, bytes);
            sent = true;
        }
    }
    return sent;
}

NetPacket* MemoryNetPeer::Receive()
{
    if (m_Queue.empty())
        return nullptr;
    NetPacket* packet = m_Queue.front();
    m_Queue.pop_front();
    return packet;
}

void MemoryNetPeer::CloseConnection(const SystemAddress& target, bool notify, int, int)
{
    Disconnect(target, notify ? kNetDisconnectionNotification : 0);
}

void MemoryNetPeer::Deliver(const SystemAddress& sender, const std::vector<uint8_t>& data)
{
    NetPacket* packet = new NetPacket();
    packet->systemAddress = sender;
    packet->data = data;
    m_Queue.push_back(packet);
}

bool MemoryNetPeer::IsConnectedTo(const SystemAddress& other) const
{
    return std::find(m_Connections.begin(), m_Connections.end(), other) != m_Connections.end();
}
