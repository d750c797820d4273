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
