#include "Platform/Net/NetPeer.h"

#include "Platform/Net/BitStream.h"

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

void WriteSystemAddress(BitStream& stream, const SystemAddress& address)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&address.binaryAddress);
    for (int i = 0; i < 4; ++i)
        stream.Write(uint8_t(~bytes[i]));
    stream.WriteBigEndian16(address.port);
}

bool ReadSystemAddress(BitStream& stream, SystemAddress& address)
{
    uint8_t bytes[4];
    uint16_t port = 0;
    if (!stream.ReadBytes(bytes, 4) || !stream.ReadBigEndian16(port))
        return false;
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
    std::memcpy(&address.binaryAddress, bytes, 4);
    address.port = port;
    return true;
}

void WriteRPCPacket(BitStream& out, const char* name, const BitStream* payload, const uint64_t* timestamp)
{
    if (timestamp != nullptr)
    {
        out.Write(uint8_t(kNetTimestamp));
        out.WriteBigEndian64(*timestamp);
    }
    out.Write(uint8_t(kNetRPC));
    const size_t nameLength = std::min<size_t>(std::strlen(name), 255);
    out.Write(uint8_t(nameLength));
    out.WriteBytes(reinterpret_cast<const uint8_t*>(name), nameLength);
    const size_t bits = payload != nullptr ? payload->GetNumberOfBitsUsed() : 0;
    out.WriteBigEndian32(uint32_t(bits));
    if (payload != nullptr)
        out.WriteBitsFrom(*payload, 0);
    out.AlignWriteToByteBoundary();
}

bool NetPeer::RPC(const char* name, const BitStream* payload, int priority, int reliability, int channel, const SystemAddress& to,
                  bool broadcast, const uint64_t* timestamp)
{
    BitStream packet;
    WriteRPCPacket(packet, name, payload, timestamp);
    return Send(packet.GetData(), packet.GetNumberOfBytesUsed(), priority, reliability, channel, to, broadcast);
}

bool NetPeer::RPCThroughProxy(const char* name, const BitStream* payload, int priority, int reliability, int channel,
                              const SystemAddress& relay, const SystemAddress& receiver, const uint64_t* timestamp)
{
    BitStream packet;
    packet.Write(uint8_t(134));
    WriteSystemAddress(packet, receiver);
    WriteRPCPacket(packet, name, payload, timestamp);
    return Send(packet.GetData(), packet.GetNumberOfBytesUsed(), priority, reliability, channel, relay, false);
}

const char* NetPeer::HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender)
{
    BitStream stream(data, length);
    uint8_t id = 0;
    uint64_t timestamp = 0;
    if (!stream.Read(id))
        return "Empty remote procedure call packet";
    if (id == kNetTimestamp && (!stream.ReadBigEndian64(timestamp) || !stream.Read(id)))
        return "Truncated remote procedure call time stamp";
    if (id != kNetRPC)
        return "Not a remote procedure call";
    uint8_t nameLength = 0;
    char name[256] = {};
    uint32_t bits = 0;
    if (!stream.Read(nameLength) || !stream.ReadBytes(reinterpret_cast<uint8_t*>(name), nameLength) || !stream.ReadBigEndian32(bits))
        return "Truncated remote procedure call header";
    if (stream.GetNumberOfUnreadBits() < bits)
        return "Truncated remote procedure call payload";
    auto it = m_RPCs.find(name);
    if (it == m_RPCs.end())
        return "Remote procedure call to an unregistered function";
    RPCParameters parameters;
    parameters.input = stream.GetData() + stream.GetReadOffset() / 8;
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = name;
    parameters.recipient = this;
    it->second(parameters);
    return nullptr;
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
NetMap<SystemAddress, MemoryNetPeer*>& MemoryPeers()
{
    static NetMap<SystemAddress, MemoryNetPeer*> peers;
    return peers;
}
} // namespace

void SetNetPeerFactory(NetPeerFactory factory) { gNetPeerFactory = factory; }

NetPeer* CreateNetPeer() { return gNetPeerFactory != nullptr ? gNetPeerFactory() : new NullNetPeer(); }

void DestroyNetPeer(NetPeer* peer) { delete peer; }

// ---- Queued peers ----------------------------------------------------------------------------------------

QueuedNetPeer::~QueuedNetPeer()
{
    for (NetPacket* packet : m_Queue)
        ZORVO_DELETE(packet, kMemNetwork);
}

NetPacket* QueuedNetPeer::Receive()
{
    if (m_Queue.empty())
        return nullptr;
    NetPacket* packet = m_Queue.front();
    m_Queue.pop_front();
    return packet;
}

// ---- In-memory peers -------------------------------------------------------------------------------------

MemoryNetPeer::MemoryNetPeer() = default;

MemoryNetPeer::~MemoryNetPeer()
{
    Shutdown(0, 0, 0);
}

bool MemoryNetPeer::Startup(uint16_t maxConnections, uint16_t port)
{
    if (m_Active)
        return false;
    // Port 0: the first free one from 50000 up.
    if (port == 0)
        for (port = 50000; port != 0 && MemoryPeers().count(SystemAddress::FromText("127.0.0.1", port)) != 0; ++port)
        {
        }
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
    const NetVector<SystemAddress> connections = m_Connections;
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

void MemoryNetPeer::CloseConnection(const SystemAddress& target, bool notify, int, int)
{
    Disconnect(target, notify ? kNetDisconnectionNotification : 0);
}

void MemoryNetPeer::Deliver(const SystemAddress& sender, const std::vector<uint8_t>& data)
{
    NetPacket* packet = ZORVO_NEW(NetPacket, kMemNetwork)();
    packet->systemAddress = sender;
    packet->guid = (uint64_t(sender.binaryAddress) << 16) | sender.port;
    packet->data = data;
    m_Queue.push_back(packet);
}

bool MemoryNetPeer::IsConnectedTo(const SystemAddress& other) const
{
    return std::find(m_Connections.begin(), m_Connections.end(), other) != m_Connections.end();
}
