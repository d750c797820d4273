#include "Game/Network/TcpClient.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <arpa/inet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Game
{
TcpClient::~TcpClient() { Close(); }

void TcpClient::Fail(const char* what, int err)
{
    m_LastError = std::string(what) + ": " + std::strerror(err);
    m_Connected = false;
}

TcpClient::ConnectResult TcpClient::Connect(const std::string& host, uint16_t port, int32_t timeoutMs,
                                            int32_t receiveBufferSize)
{
    Close();
    m_LastError.clear();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0 || !list)
    {
        m_LastError = std::string("cannot resolve ") + host + ": " + (rc != 0 ? gai_strerror(rc) : "no address");
        if (list)
            freeaddrinfo(list);
        return ConnectResult::ResolveFailed;
    }
    const addrinfo first = *list;
    sockaddr_storage address{};
    std::memcpy(&address, list->ai_addr, list->ai_addrlen);
    const socklen_t addressLength = list->ai_addrlen;
    freeaddrinfo(list);

    m_Fd = ::socket(first.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_Fd < 0)
    {
        Fail("socket", errno);
        return ConnectResult::Failed;
    }
    int size = receiveBufferSize;
    setsockopt(m_Fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    int one = 1;
    setsockopt(m_Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));

    if (::connect(m_Fd, reinterpret_cast<const sockaddr*>(&address), addressLength) != 0 && errno != EINPROGRESS)
    {
        Fail("connect", errno);
        Close();
        return ConnectResult::Failed;
    }
    pollfd p{m_Fd, POLLOUT, 0};
    int ready;
    do
        ready = ::poll(&p, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0)
    {
        m_LastError = "connect timed out";
        Close();
        return ConnectResult::TimedOut;
    }
    int err = 0;
    socklen_t len = sizeof(err);
    if (ready < 0 || getsockopt(m_Fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
    {
        Fail("connect", ready < 0 ? errno : err);
        Close();
        return ConnectResult::Failed;
    }
    m_Connected = true;
    return ConnectResult::Connected;
}

void TcpClient::Adopt(int fd)
{
    Close();
    m_Fd = fd;
    m_Connected = fd >= 0;
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int32_t TcpClient::Available()
{
    if (!IsConnected())
        return 0;
    pollfd p{m_Fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return 0;
    if (p.revents & (POLLERR | POLLNVAL))
    {
        int err = 0;
        socklen_t len = sizeof(err);
        getsockopt(m_Fd, SOL_SOCKET, SO_ERROR, &err, &len);
        Fail("connection", err ? err : ECONNRESET);
        return 0;
    }
    int n = 0;
    if (ioctl(m_Fd, FIONREAD, &n) != 0)
    {
        Fail("ioctl", errno);
        return 0;
    }
    if (n == 0 && (p.revents & (POLLIN | POLLHUP)))
    {
        // Readable with nothing to read: the peer has closed its side.
        char probe;
        const ssize_t r = ::recv(m_Fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (r == 0)
        {
            m_LastError = "the server closed the connection";
            m_Connected = false;
        }
        else if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            Fail("recv", errno);
        else if (r > 0)
            n = 1;
    }
    return n;
}

int32_t TcpClient::Receive(uint8_t* buffer, int32_t max)
{
    if (!IsConnected() || max <= 0)
        return IsConnected() ? 0 : -1;
    ssize_t r;
    do
        r = ::recv(m_Fd, buffer, static_cast<size_t>(max), MSG_DONTWAIT);
    while (r < 0 && errno == EINTR);
    if (r > 0)
        return static_cast<int32_t>(r);
    if (r == 0)
    {
        m_LastError = "the server closed the connection";
        m_Connected = false;
        return -1;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    Fail("recv", errno);
    return -1;
}

bool TcpClient::SendAll(const uint8_t* data, int32_t length, int32_t timeoutMs)
{
    if (!IsConnected())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int32_t sent = 0;
    while (sent < length)
    {
        const ssize_t r = ::send(m_Fd, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r > 0)
        {
            sent += static_cast<int32_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        {
            Fail("send", errno);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            m_LastError = "send timed out";
            m_Connected = false;
            return false;
        }
        pollfd p{m_Fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    return true;
}

void TcpClient::Close()
{
    if (m_Fd >= 0)
    {
        if (m_Connected)
            ::shutdown(m_Fd, SHUT_RDWR);
        ::close(m_Fd);
    }
    m_Fd = -1;
    m_Connected = false;
}

DatagramClient::~DatagramClient() { Close(); }

bool DatagramClient::Bind(const std::string& address, uint16_t port)
{
    Close();
    m_Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_Fd < 0)
    {
        m_LastError = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        ::bind(m_Fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
    {
        m_LastError = "bind " + address + ": " + std::strerror(errno);
        Close();
        return false;
    }
    return true;
}

uint16_t DatagramClient::LocalPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (m_Fd < 0 || ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

int32_t DatagramClient::Available()
{
    if (m_Fd < 0)
        return 0;
    pollfd p{m_Fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0)
        return 0;
    uint8_t probe;
    const ssize_t n = ::recv(m_Fd, &probe, 1, MSG_PEEK | MSG_TRUNC);
    return n > 0 ? static_cast<int32_t>(n) : 0;
}

int32_t DatagramClient::ReceiveFrom(uint8_t* buffer, int32_t max, std::string& sender)
{
    if (m_Fd < 0)
        return -1;
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    const ssize_t n = ::recvfrom(m_Fd, buffer, static_cast<size_t>(max), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0)
    {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        m_LastError = std::string("recvfrom: ") + std::strerror(errno);
        return -1;
    }
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text));
    sender = std::string(text) + ":" + std::to_string(ntohs(from.sin_port));
    return static_cast<int32_t>(n);
}

void DatagramClient::Close()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
}
} // namespace Game
