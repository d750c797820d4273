// The datagram receive path: each piece of the input (its first byte is the piece's length) is
// sent as one datagram over loopback to a bound datagram socket, received with the XOR key the
// input's first byte chooses, cut into messages and dispatched into the real handler table.

#include "Game/Network/NetManager.h"
#include "Game/Network/TcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    static DatagramClient* receiver = [] {
        NetManager::RegisterHandlers();
        auto* client = new DatagramClient();
        client->Bind("127.0.0.1", 0);
        return client;
    }();
    static const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (size == 0 || sender < 0)
        return 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(receiver->LocalPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const uint8_t key = data[0];
    NetMessageQueue& queue = *NetManager::Queue();
    PacketBuffer& acc = *NetManager::Accumulation();
    acc.Pos = acc.Length = 0;
    queue.readIndex = queue.writeIndex = 0;
    size_t at = 1;
    while (at < size)
    {
        const size_t piece = std::min<size_t>(data[at] + 1, size - at - 1);
        ++at;
        ::sendto(sender, data + at, piece, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        at += piece;
        // Loopback datagrams arrive at once; the receive takes what is waiting.
        for (int tries = 0; tries < 100 && receiver->Available() == 0 && piece > 0; ++tries)
            ::usleep(10);
        std::string sender_, reason;
        const ReceiveResult r = ReceiveDatagram(receiver, queue, acc, &NetManager::ParseFrame, key, &sender_, &reason);
        PacketIO::DispatchQueued(queue);
        if (r != ReceiveResult::Ok)
            break;
    }
    // Nothing of this input is left for the next.
    std::string ignored;
    while (receiver->Available() > 0)
    {
        uint8_t drain[DatagramClient::kMaxDatagram];
        receiver->ReceiveFrom(drain, sizeof(drain), ignored);
    }
    return 0;
}
