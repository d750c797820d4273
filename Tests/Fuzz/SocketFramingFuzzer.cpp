// The legacy network layer's TCP framing: a raw client on loopback connects to a listening socket
// peer and writes any bytes (hello, frames, lengths of any size, cut at the points the input
// chooses: each piece starts with its length); the peer reads, frames and queues what it accepts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Platform/Net/SocketNetPeer.h"
#include "Tests/Fuzz/SeedFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SocketNetPeer* peer = [] {
        auto* p = new SocketNetPeer();
        p->Startup(4, 0);
        return p;
    }();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(peer->GetInternalID().port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0)
    {
        ::close(fd);
        return 0;
    }
    size_t at = 0;
    while (at < size)
    {
        const size_t piece = std::min<size_t>(data[at] + 1u, size - at - 1);
        ++at;
        if (piece > 0 && ::send(fd, data + at, piece, MSG_NOSIGNAL) < 0)
            break;
        at += piece;
        peer->Poll();
        while (NetPacket* packet = peer->Receive())
            peer->DeallocatePacket(packet);
    }
    ::close(fd);
    // The peer notices the closed connection and forgets it before the next input.
    for (int i = 0; i < 3; ++i)
    {
        peer->Poll();
        while (NetPacket* packet = peer->Receive())
            peer->DeallocatePacket(packet);
    }
    return 0;
}

#ifdef SOCKET_FRAMING_SEEDS
// The seed writer: what a socket peer of the same layer sends as a client (its hello, data frames
// of several sizes and its goodbye) to a listener on loopback that accepts it, cut into the
// harness's pieces three ways (whole frames' worth, small pieces, one byte each at the start).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Capture()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    SocketNetPeer client;
    client.Startup(1, 0);
    SystemAddress server;
    server.SetBinaryAddress("127.0.0.1");
    server.port = ntohs(address.sin_port);
    client.Connect("127.0.0.1", server.port, "");
    std::vector<uint8_t> captured;
    int fd = -1;
    bool accepted = false, sent = false, closed = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end)
    {
        client.Poll();
        while (NetPacket* packet = client.Receive())
        {
            accepted = accepted || (!packet->data.empty() && packet->data[0] == kNetConnectionRequestAccepted);
            client.DeallocatePacket(packet);
        }
        if (fd < 0)
        {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0)
                fd = ::accept(listener, nullptr, nullptr);
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5) > 0)
        {
            uint8_t buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            captured.insert(captured.end(), buffer, buffer + n);
            // The hello in whole: the listener accepts it (length 1, kind 2).
            if (captured.size() >= 4 && !accepted && !sent)
            {
                const uint8_t accept[] = {0, 0, 0, 1, 2};
                ::send(fd, accept, sizeof(accept), MSG_NOSIGNAL);
            }
        }
        if (accepted && !sent)
        {
            for (const size_t size : {size_t(1), size_t(12), size_t(300), size_t(5000)})
            {
                std::vector<uint8_t> data(size);
                for (size_t i = 0; i < size; ++i)
                    data[i] = uint8_t(i * 13 + size);
                client.Send(data.data(), data.size(), 0, 0, 0, server, false);
            }
            sent = true;
        }
        else if (sent && !closed && captured.size() > 5300)
        {
            client.CloseConnection(server, true, 0, 0);
            closed = true;
        }
    }
    if (fd >= 0)
        ::close(fd);
    ::close(listener);
    return closed ? captured : std::vector<uint8_t>{};
}

// The bytes as the harness's pieces: each a length byte (the piece's size less one), then the piece.
std::vector<uint8_t> Pieces(const std::vector<uint8_t>& bytes, size_t ones, size_t most)
{
    std::vector<uint8_t> out;
    for (size_t at = 0; at < bytes.size();)
    {
        const size_t piece = std::min(bytes.size() - at, at < ones ? size_t(1) : most);
        out.push_back(uint8_t(piece - 1));
        out.insert(out.end(), bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + piece));
        at += piece;
    }
    return out;
}

bool WriteSeeds(const std::string& folder)
{
    const std::vector<uint8_t> stream = Capture();
    if (stream.empty())
    {
        std::fprintf(stderr, "the client's stream was not captured whole\n");
        return false;
    }
    const std::pair<const char*, std::vector<uint8_t>> seeds[] = {
        {"client-whole", Pieces(stream, 0, 256)}, {"client-small", Pieces(stream, 0, 7)}, {"client-bytes", Pieces(stream, 40, 256)}};
    return SeedFiles::WriteAll(folder, seeds);
}
} // namespace

int main(int argc, char** argv)
{
    return SeedFiles::Main(argc, argv, &WriteSeeds);
}
#endif
