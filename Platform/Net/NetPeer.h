#pragma once
// The peer of the legacy peer-to-peer layer: start-up, connect, shut-down, sending and receiving of
// packets (first byte: the message identifier), named remote procedures. Two transports: the null
// transport of this platform (never active; connecting fails) and in-memory peers that deliver to
// each other inside the process (MemoryNetwork).

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Platform/Net/NetContainers.h"

class BitStream;
class NetPeer;

struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu; // IPv4 in network byte order
    uint16_t port = 0xFFFF;

    bool operator==(const SystemAddress& other) const { return binaryAddress == other.binaryAddress && port == other.port; }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
    bool operator<(const SystemAddress& other) const
    {
        return binaryAddress != other.binaryAddress ? binaryAddress < other.binaryAddress : port < other.port;
    }
    bool IsAssigned() const { return binaryAddress != 0xFFFFFFFFu || port != 0xFFFF; }
    // "a.b.c.d:port".
    std::string ToString() const;
    // Dotted text, or "localhost" for 127.0.0.1; false when the text is neither.
    bool SetBinaryAddress(const char* text);
    static SystemAddress FromText(const char* text, uint16_t port);
};
extern const SystemAddress kUnassignedSystemAddress;

// The address inside the engine's own messages: the four address bytes (network order), each
// complemented, then the port as 16 bits big-endian.
void WriteSystemAddress(BitStream& stream, const SystemAddress& address);
bool ReadSystemAddress(BitStream& stream, SystemAddress& address);

// Wire identifiers of the connection messages.
enum NetMessageID : uint8_t
{
    kNetInternalPing = 1,
    kNetRPC = 11,
    kNetConnectionRequestAccepted = 14,
    kNetConnectionAttemptFailed = 15,
    kNetAlreadyConnected = 16,
    kNetNewIncomingConnection = 17,
    kNetNoFreeIncomingConnections = 18,
    kNetDisconnectionNotification = 19,
    kNetConnectionLost = 20,
    kNetRSAPublicKeyMismatch = 21,
    kNetConnectionBanned = 22,
    kNetInvalidPassword = 23,
    kNetModifiedPacket = 26,
    kNetTimestamp = 27,
    kNetPong = 28,
};

struct NetPacket
{
    SystemAddress systemAddress;
    uint64_t guid = 0;
    std::vector<uint8_t> data;
};

// What a remote procedure receives: its payload bits, who called, the caller's time stamp (0 when the
// call carried none), its registered name and the peer that runs it.
struct RPCParameters
{
    const uint8_t* input = nullptr;
    size_t numberOfBitsOfData = 0;
    SystemAddress sender;
    uint64_t remoteTimestamp = 0;
    const char* functionName = nullptr;
    NetPeer* recipient = nullptr;
};
typedef void (*NetRPCFunction)(RPCParameters& parameters);

// Remote procedure call packets: [27, 64-bit time stamp big-endian,] 11, the name's length (8 bits)
// and bytes, the payload's bit count (32 bits big-endian), the payload bytes.
void WriteRPCPacket(BitStream& out, const char* name, const BitStream* payload, const uint64_t* timestamp);

class NetPeer
{
public:
    virtual ~NetPeer() = default;
    virtual bool Startup(uint16_t maxConnections, uint16_t port) = 0;
    virtual bool IsActive() const = 0;
    // Starts connecting; the outcome arrives as a packet (accepted, or one of the failures). False
    // when the attempt cannot even start.
    virtual bool Connect(const char* host, uint16_t port, const std::string& password) = 0;
    virtual void Shutdown(int blockMilliseconds, int channel, int priority) = 0;
    virtual bool Send(const uint8_t* data, size_t length, int priority, int reliability, int channel, const SystemAddress& to,
                      bool broadcast) = 0;
    // The next packet, or null; remote procedure calls are left undispatched in the queue.
    virtual NetPacket* Receive() = 0;
    virtual void DeallocatePacket(NetPacket* packet) = 0;
    virtual void CloseConnection(const SystemAddress& target, bool notify, int channel, int priority) = 0;
    virtual SystemAddress GetInternalID() const = 0;
    virtual void SetIncomingPassword(const std::string& password) = 0;
    virtual std::string GetIncomingPassword() const = 0;
    virtual void DisableSecurity() = 0;
    virtual void SetOccasionalPing(bool enabled) = 0;
    virtual int64_t GetClockMilliseconds() const;
    virtual void Sleep(int milliseconds);
    // Whether a connection to the address is open.
    virtual bool IsConnectedTo(const SystemAddress& other) const = 0;

    // Named remote procedures run by HandleRPCPacket.
    void RegisterRPC(const char* name, NetRPCFunction function) { m_RPCs[name] = function; }
    bool IsRPCRegistered(const char* name) const { return m_RPCs.count(name) != 0; }
    // Sends a call of the named procedure (payload bits as written; none is an empty payload).
    bool RPC(const char* name, const BitStream* payload, int priority, int reliability, int channel, const SystemAddress& to,
             bool broadcast, const uint64_t* timestamp);
    // The same call handed to a relay: 134, the final receiver's address in the wire form, then the
    // call packet, sent to the relay.
    bool RPCThroughProxy(const char* name, const BitStream* payload, int priority, int reliability, int channel,
                         const SystemAddress& relay, const SystemAddress& receiver, const uint64_t* timestamp);
    // Runs the procedure named by a call packet with the given sender; null when it ran, else why not.
    const char* HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender);

private:
    NetMap<NetString, NetRPCFunction, std::less<>> m_RPCs;
};

// The transport new peers get: the null transport unless a factory was installed (tests install the
// in-memory one).
typedef NetPeer* (*NetPeerFactory)();
void SetNetPeerFactory(NetPeerFactory factory);
NetPeer* CreateNetPeer();
void DestroyNetPeer(NetPeer* peer);

class NullNetPeer : public NetPeer
{
public:
    bool Startup(uint16_t, uint16_t) override { return false; }
    bool IsActive() const override { return false; }
    bool Connect(const char*, uint16_t, const std::string&) override { return false; }
    void Shutdown(int, int, int) override {}
    bool Send(const uint8_t*, size_t, int, int, int, const SystemAddress&, bool) override { return false; }
    NetPacket* Receive() override { return nullptr; }
    void DeallocatePacket(NetPacket* packet) override { ZORVO_DELETE(packet, kMemNetwork); }
    void CloseConnection(const SystemAddress&, bool, int, int) override {}
    SystemAddress GetInternalID() const override { return kUnassignedSystemAddress; }
    void SetIncomingPassword(const std::string& password) override { m_Password = password; }
    std::string GetIncomingPassword() const override { return m_Password; }
    void DisableSecurity() override {}
    void SetOccasionalPing(bool) override {}
    bool IsConnectedTo(const SystemAddress&) const override { return false; }

private:
    std::string m_Password;
};

// What the in-memory and the socket peers share: their own address, the connection limit and the
// password they started with, and the packets received and not yet taken.
class QueuedNetPeer : public NetPeer
{
public:
    // Deletes the packets still queued.
    ~QueuedNetPeer() override;
    // The oldest queued packet, or null.
    NetPacket* Receive() override;
    void DeallocatePacket(NetPacket* packet) override { ZORVO_DELETE(packet, kMemNetwork); }
    SystemAddress GetInternalID() const override { return m_Address; }
    void SetIncomingPassword(const std::string& password) override { m_Password = password; }
    std::string GetIncomingPassword() const override { return m_Password; }
    void DisableSecurity() override {}
    void SetOccasionalPing(bool) override {}
    size_t QueuedPackets() const { return m_Queue.size(); }

protected:
    SystemAddress m_Address;
    uint16_t m_MaxConnections = 0;
    std::string m_Password;
    NetDeque<NetPacket*> m_Queue;
};

// Peers that live in one process and deliver to each other by address (127.0.0.1 and their port).
class MemoryNetPeer : public QueuedNetPeer
{
public:
    MemoryNetPeer();
    ~MemoryNetPeer() override;
    bool Startup(uint16_t maxConnections, uint16_t port) override;
    bool IsActive() const override { return m_Active; }
    bool Connect(const char* host, uint16_t port, const std::string& password) override;
    void Shutdown(int blockMilliseconds, int channel, int priority) override;
    bool Send(const uint8_t* data, size_t length, int priority, int reliability, int channel, const SystemAddress& to,
              bool broadcast) override;
    void CloseConnection(const SystemAddress& target, bool notify, int channel, int priority) override;
    bool IsConnectedTo(const SystemAddress& other) const override;

    // Puts a packet in this peer's queue as if the sender had sent it.
    void Deliver(const SystemAddress& sender, const std::vector<uint8_t>& data);

private:
    void Disconnect(const SystemAddress& other, uint8_t notice);

    bool m_Active = false;
    NetVector<SystemAddress> m_Connections;
};
