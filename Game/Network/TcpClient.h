#pragma once
// The game's TCP connection: a non-blocking POSIX stream socket with a bounded connect, an
// available-bytes query, reads that never wait and sends that loop over partial writes.

#include <cstdint>
#include <string>

namespace Game
{
class TcpClient
{
public:
    enum class ConnectResult
    {
        Connected,
        ResolveFailed,
        Failed,
        TimedOut,
    };

    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Resolves the host, takes its first address and connects within timeoutMs. The error text
    // of a failure is kept in LastError.
    ConnectResult Connect(const std::string& host, uint16_t port, int32_t timeoutMs, int32_t receiveBufferSize);
    // Takes over a connected stream socket (a socket pair's end, for tests).
    void Adopt(int fd);
    bool IsOpen() const { return m_Fd >= 0; }
    // False once the peer closed or reset the connection or an operation failed.
    bool IsConnected() const { return m_Fd >= 0 && m_Connected; }
    // Bytes ready to read (0 when none); notices a closed or reset connection at once.
    int32_t Available();
    // Reads at most max bytes without waiting: the count, 0 when nothing is ready, -1 when the
    // connection is closed or broken.
    int32_t Receive(uint8_t* buffer, int32_t max);
    // Sends every byte, waiting at most timeoutMs in all; false (and not connected) on failure.
    bool SendAll(const uint8_t* data, int32_t length, int32_t timeoutMs);
    // Shuts down both directions and closes; errors are ignored.
    void Close();
    const std::string& LastError() const { return m_LastError; }

private:
    void Fail(const char* what, int err);

    int m_Fd = -1;
    bool m_Connected = false;
    std::string m_LastError;
};

// A datagram socket bound to a local address: the datagram form of the receive path.
class DatagramClient
{
public:
    static constexpr int32_t kMaxDatagram = 65536;

    DatagramClient() = default;
    ~DatagramClient();
    DatagramClient(const DatagramClient&) = delete;
    DatagramClient& operator=(const DatagramClient&) = delete;

    // Binds a non-blocking UDP socket to the IPv4 address and port (0: any free port).
    bool Bind(const std::string& address, uint16_t port);
    uint16_t LocalPort() const;
    // Bytes of the next waiting datagram (0 when none).
    int32_t Available();
    // The next datagram without waiting: its length (0 when none, -1 on error) and its sender as
    // "address:port".
    int32_t ReceiveFrom(uint8_t* buffer, int32_t max, std::string& sender);
    void Close();
    const std::string& LastError() const { return m_LastError; }

private:
    int m_Fd = -1;
    std::string m_LastError;
};
} // namespace Game
