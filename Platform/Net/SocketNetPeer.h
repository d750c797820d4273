#pragma once
// Peers over TCP: each started peer listens on the bind address (a setting, 127.0.0.1 by default, so
// that only this device reaches it until a server is meant to be reachable; port 0 takes a free port), connections carry length-prefixed frames, and a short hello names the caller's own
// listening address (its identity in packets) and the password. Everything runs on the caller's
// thread: Receive polls the sockets without blocking.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Net/NetPeer.h"

class SocketNetPeer : public QueuedNetPeer
{
public:
    SocketNetPeer();
    ~SocketNetPeer() override;
    bool Startup(uint16_t maxConnections, uint16_t port) override;
    bool IsActive() const override { return m_Listener >= 0; }
    bool Connect(const char* host, uint16_t port, const std::string& password) override;
    void Shutdown(int blockMilliseconds, int channel, int priority) override;
    bool Send(const uint8_t* data, size_t length, int priority, int reliability, int channel, const SystemAddress& to,
              bool broadcast) override;
    NetPacket* Receive() override;
    void CloseConnection(const SystemAddress& target, bool notify, int channel, int priority) override;
    bool IsConnectedTo(const SystemAddress& other) const override;

    // Moves bytes without taking a packet: accepts, reads and writes whatever is ready.
    void Poll();

private:
    struct Connection;
    void Queue(const SystemAddress& sender, std::vector<uint8_t> data);
    void QueueNotice(const SystemAddress& sender, uint8_t id) { Queue(sender, {id}); }
    void SendFrame(Connection& connection, uint8_t kind, const uint8_t* data, size_t length);
    bool Flush(Connection& connection);
    void ReadFrames(Connection& connection);
    void HandleFrame(Connection& connection, uint8_t kind, const uint8_t* data, size_t length);
    void Drop(Connection& connection, uint8_t notice);
    size_t CountEstablished() const;

    int m_Listener = -1;
    NetVector<NetUniquePtr<Connection>> m_Connections;
};

// Makes socket peers the transport of every peer created from now on (the players' transport).
void InstallSocketNetPeerFactory();

// The dotted IPv4 address peers started from now on listen on: "127.0.0.1" by default; "0.0.0.0"
// makes a server player reachable from other devices. Startup fails for text that is no address.
void SetSocketNetPeerBindAddress(const std::string& dottedAddress);
const std::string& GetSocketNetPeerBindAddress();
