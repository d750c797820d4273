// The receive stream through a socket pair, cut at the points the input chooses, into the real
// handler table: the first byte of each piece is the length of the piece that follows. The engine
// runs as in the game, since handlers make scene objects (entering a map builds the home scene).

#include "Game/Network/NetManager.h"
#include "Game/Network/TcpClient.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Game;
    static bool ready = [] {
        BehaviourTest::StartEngine();
        NetManager::RegisterHandlers();
        return true;
    }();
    (void)ready;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return 0;
    TcpClient client;
    client.Adopt(fds[0]);
    NetMessageQueue& queue = *NetManager::Queue();
    PacketBuffer& acc = *NetManager::Accumulation();
    acc.Pos = acc.Length = 0;
    queue.readIndex = queue.writeIndex = 0;
    size_t at = 0;
    while (at < size)
    {
        const size_t piece = std::min<size_t>(data[at] + 1, size - at - 1);
        ++at;
        if (piece > 0 && ::write(fds[1], data + at, piece) < 0)
            break;
        at += piece;
        std::string reason;
        const ReceiveResult r = ReceiveAvailable(&client, queue, acc, &NetManager::ParseFrame, 0, &reason);
        PacketIO::DispatchQueued(queue);
        if (r != ReceiveResult::Ok)
            break;
    }
    ::close(fds[1]);
    client.Close();
    return 0;
}
