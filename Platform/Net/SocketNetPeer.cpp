#include "Platform/Net/SocketNetPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Frame kinds: what travels after the 4-byte big-endian length and before the frame's bytes.
enum SocketFrameKind : uint8_t
{
    kSocketFrameData = 0,
    kSocketFrameHello = 1,   // the caller's listening port (16 bits big-endian), then the password
    kSocketFrameAccept = 2,
    kSocketFrameRefuse = 3,  // one byte: the refusal's message identifier
    kSocketFrameGoodbye = 4, // an orderly disconnection
};
constexpr size_t kSocketMaxFrame = 64u << 20;

bool SocketSetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}
} // namespace

struct SocketNetPeer::Connection
{
    int fd = -1;
    SystemAddress remote;      // the other side's listening address once known
    bool outgoing = false;
    bool connecting = false;   // outgoing, TCP connect still in progress
    bool established = false;  // hello answered with accept
    bool closing = false;      // drop once the output is flushed
    NetVector<uint8_t> input;
    NetVector<uint8_t> output;
};

SocketNetPeer::SocketNetPeer() = default;

SocketNetPeer::~SocketNetPeer()
{
    Shutdown(0, 0, 0);
}

namespace
{
std::string& SocketNetPeerBindAddressSetting()
{
    static std::string address = "127.0.0.1";
    return address;
}
} // namespace

void SetSocketNetPeerBindAddress(const std::string& dottedAddress) { SocketNetPeerBindAddressSetting() = dottedAddress; }
const std::string& GetSocketNetPeerBindAddress() { return SocketNetPeerBindAddressSetting(); }

bool SocketNetPeer::Startup(uint16_t maxConnections, uint16_t port)
{
    if (m_Listener >= 0)
        return false;
    in_addr bindAddress = {};
    if (inet_pton(AF_INET, GetSocketNetPeerBindAddress().c_str(), &bindAddress) != 1)
        return false;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr = bindAddress;
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 16) != 0 || !SocketSetNonBlocking(fd) ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(fd);
        return false;
    }
    m_Listener = fd;
    m_Address.binaryAddress = address.sin_addr.s_addr;
    m_Address.port = ntohs(address.sin_port);
    m_MaxConnections = maxConnections;
    return true;
}

bool SocketNetPeer::Connect(const char* host, uint16_t port, const std::string& password)
{
    if (m_Listener < 0)
        return false;
    SystemAddress target;
    if (!target.SetBinaryAddress(host))
        return false;
    target.port = port;
    if (IsConnectedTo(target))
    {
        QueueNotice(target, kNetAlreadyConnected);
        return true;
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || !SocketSetNonBlocking(fd))
    {
        if (fd >= 0)
            close(fd);
        return false;
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = target.binaryAddress;
    NetUniquePtr<Connection> connection(ZORVO_NEW(Connection, kMemNetwork)());
    connection->fd = fd;
    connection->remote = target;
    connection->outgoing = true;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        if (errno != EINPROGRESS)
        {
            close(fd);
            QueueNotice(target, kNetConnectionAttemptFailed);
            return true;
        }
        connection->connecting = true;
    }
    NetVector<uint8_t> hello = {uint8_t(m_Address.port >> 8), uint8_t(m_Address.port)};
    hello.insert(hello.end(), password.begin(), password.end());
    SendFrame(*connection, kSocketFrameHello, hello.data(), hello.size());
    m_Connections.push_back(std::move(connection));
    return true;
}

void SocketNetPeer::Shutdown(int blockMilliseconds, int, int)
{
    if (m_Listener < 0)
        return;
    for (auto& connection : m_Connections)
        if (connection->established)
            SendFrame(*connection, kSocketFrameGoodbye, nullptr, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(blockMilliseconds, 0));
    for (;;)
    {
        bool pending = false;
        for (auto& connection : m_Connections)
            if (!connection->connecting && !Flush(*connection))
                pending = true;
        if (!pending || std::chrono::steady_clock::now() >= deadline)
            break;
        usleep(1000);
    }
    for (auto& connection : m_Connections)
        close(connection->fd);
    m_Connections.clear();
    close(m_Listener);
    m_Listener = -1;
}

bool SocketNetPeer::Send(const uint8_t* data, size_t length, int, int, int, const SystemAddress& to, bool broadcast)
{
    if (m_Listener < 0 || data == nullptr || length == 0)
        return false;
    bool sent = false;
    for (auto& connection : m_Connections)
    {
        if (!connection->established || connection->closing || (broadcast ? connection->remote == to : connection->remote != to))
            continue;
        SendFrame(*connection, kSocketFrameData, data, length);
        Flush(*connection);
        sent = true;
    }
    return sent;
}

NetPacket* SocketNetPeer::Receive()
{
    Poll();
    return QueuedNetPeer::Receive();
}

void SocketNetPeer::CloseConnection(const SystemAddress& target, bool notify, int, int)
{
    for (auto& connection : m_Connections)
    {
        if (connection->remote != target || connection->closing)
            continue;
        if (notify && connection->established)
            SendFrame(*connection, kSocketFrameGoodbye, nullptr, 0);
        connection->established = false;
        connection->closing = true;
        Flush(*connection);
    }
}

bool SocketNetPeer::IsConnectedTo(const SystemAddress& other) const
{
    for (const auto& connection : m_Connections)
        if (connection->established && !connection->closing && connection->remote == other)
            return true;
    return false;
}

size_t SocketNetPeer::CountEstablished() const
{
    size_t count = 0;
    for (const auto& connection : m_Connections)
        if (connection->established && !connection->closing && !connection->outgoing)
            ++count;
    return count;
}

void SocketNetPeer::Queue(const SystemAddress& sender, std::vector<uint8_t> data)
{
    NetPacket* packet = ZORVO_NEW(NetPacket, kMemNetwork)();
    packet->systemAddress = sender;
    packet->guid = (uint64_t(sender.binaryAddress) << 16) | sender.port;
    packet->data = std::move(data);
    m_Queue.push_back(packet);
}

void SocketNetPeer::SendFrame(Connection& connection, uint8_t kind, const uint8_t* data, size_t length)
{
    const uint32_t size = uint32_t(length + 1);
    const uint8_t header[5] = {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size), kind};
    connection.output.insert(connection.output.end(), header, header + 5);
    if (length != 0)
        connection.output.insert(connection.output.end(), data, data + length);
}

bool SocketNetPeer::Flush(Connection& connection)
{
    while (!connection.output.empty() && !connection.connecting)
    {
        const ssize_t written = send(connection.fd, connection.output.data(), connection.output.size(), MSG_NOSIGNAL);
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        if (written <= 0)
        {
            // The connection is gone; what was left for it is lost with it.
            connection.output.clear();
            return true;
        }
        connection.output.erase(connection.output.begin(), connection.output.begin() + written);
    }
    return connection.output.empty();
}

void SocketNetPeer::Poll()
{
    if (m_Listener < 0)
        return;
    for (;;)
    {
        sockaddr_in address = {};
        socklen_t length = sizeof(address);
        const int fd = accept(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
        if (fd < 0)
            break;
        SocketSetNonBlocking(fd);
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        NetUniquePtr<Connection> connection(ZORVO_NEW(Connection, kMemNetwork)());
        connection->fd = fd;
        connection->remote.binaryAddress = address.sin_addr.s_addr;
        connection->remote.port = 0; // named by the hello
        m_Connections.push_back(std::move(connection));
    }
    for (size_t i = 0; i < m_Connections.size(); ++i)
    {
        Connection& connection = *m_Connections[i];
        if (connection.connecting)
        {
            pollfd check = {connection.fd, POLLOUT, 0};
            if (poll(&check, 1, 0) <= 0)
                continue;
            int error = 0;
            socklen_t size = sizeof(error);
            getsockopt(connection.fd, SOL_SOCKET, SO_ERROR, &error, &size);
            if (error != 0)
            {
                QueueNotice(connection.remote, kNetConnectionAttemptFailed);
                connection.closing = true;
                connection.output.clear();
                continue;
            }
            connection.connecting = false;
        }
        Flush(connection);
        if (!connection.closing)
            ReadFrames(connection);
    }
    // Closed connections leave once their output is out.
    for (size_t i = 0; i < m_Connections.size();)
    {
        Connection& connection = *m_Connections[i];
        if (connection.closing && (connection.connecting || Flush(connection)))
        {
            close(connection.fd);
            m_Connections.erase(m_Connections.begin() + std::ptrdiff_t(i));
        }
        else
            ++i;
    }
}

void SocketNetPeer::ReadFrames(Connection& connection)
{
    uint8_t buffer[16384];
    bool ended = false;
    for (;;)
    {
        const ssize_t received = recv(connection.fd, buffer, sizeof(buffer), 0);
        if (received > 0)
        {
            connection.input.insert(connection.input.end(), buffer, buffer + received);
            continue;
        }
        ended = received == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    size_t offset = 0;
    while (!connection.closing && connection.input.size() - offset >= 4)
    {
        const uint8_t* at = connection.input.data() + offset;
        const size_t size = (size_t(at[0]) << 24) | (size_t(at[1]) << 16) | (size_t(at[2]) << 8) | at[3];
        if (size == 0 || size > kSocketMaxFrame)
        {
            Drop(connection, connection.established ? kNetConnectionLost : 0);
            return;
        }
        if (connection.input.size() - offset - 4 < size)
            break;
        HandleFrame(connection, at[4], at + 5, size - 1);
        offset += 4 + size;
    }
    connection.input.erase(connection.input.begin(), connection.input.begin() + std::ptrdiff_t(std::min(offset, connection.input.size())));
    // Gone without a goodbye (the frames that arrived before the end are taken first).
    if (ended && !connection.closing)
        Drop(connection, connection.established ? kNetConnectionLost : (connection.outgoing ? kNetConnectionAttemptFailed : 0));
}

void SocketNetPeer::HandleFrame(Connection& connection, uint8_t kind, const uint8_t* data, size_t length)
{
    switch (kind)
    {
    case kSocketFrameData:
        if (connection.established && length != 0)
            Queue(connection.remote, std::vector<uint8_t>(data, data + length));
        return;
    case kSocketFrameHello:
    {
        if (connection.outgoing || connection.established || length < 2)
        {
            Drop(connection, 0);
            return;
        }
        connection.remote.port = uint16_t((data[0] << 8) | data[1]);
        const std::string password(reinterpret_cast<const char*>(data + 2), length - 2);
        uint8_t refusal = 0;
        if (IsConnectedTo(connection.remote))
            refusal = kNetAlreadyConnected;
        else if (password != m_Password)
            refusal = kNetInvalidPassword;
        else if (CountEstablished() >= m_MaxConnections)
            refusal = kNetNoFreeIncomingConnections;
        if (refusal != 0)
        {
            SendFrame(connection, kSocketFrameRefuse, &refusal, 1);
            connection.closing = true;
            Flush(connection);
            return;
        }
        connection.established = true;
        SendFrame(connection, kSocketFrameAccept, nullptr, 0);
        Flush(connection);
        QueueNotice(connection.remote, kNetNewIncomingConnection);
        return;
    }
    case kSocketFrameAccept:
        if (!connection.outgoing || connection.established)
            return;
        connection.established = true;
        QueueNotice(connection.remote, kNetConnectionRequestAccepted);
        return;
    case kSocketFrameRefuse:
        if (connection.outgoing && !connection.established && length == 1)
            QueueNotice(connection.remote, data[0]);
        connection.closing = true;
        return;
    case kSocketFrameGoodbye:
        Drop(connection, connection.established ? kNetDisconnectionNotification : 0);
        return;
    default:
        Drop(connection, connection.established ? kNetConnectionLost : 0);
        return;
    }
}

void SocketNetPeer::Drop(Connection& connection, uint8_t notice)
{
    if (notice != 0)
        QueueNotice(connection.remote, notice);
    connection.established = false;
    connection.closing = true;
    connection.output.clear();
}

namespace
{
NetPeer* MakeSocketNetPeerForFactory() { return new SocketNetPeer(); }
} // namespace

void InstallSocketNetPeerFactory() { SetNetPeerFactory(&MakeSocketNetPeerForFactory); }
