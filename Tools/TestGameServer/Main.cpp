// test-game-server: a game server on 127.0.0.1 for trying the client by hand. It answers the
// probe, the account login (with a sample account), the role creation and the keep-alive echo,
// and prints every frame it receives.

#include "Tools/TestGameServer/TestGameServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

Tools::Bytes LoginSuccess()
{
    Tools::ByteWriter w;
    w.U8(1).U16(7).I32(0);
    // The account record.
    w.I32(10001).U8(0).Fixed("Guest", 16).U8(1).U8(2);
    w.U32(500).U32(500).U32(30).U32(0).U32(0);
    w.U8(1).U32(0).U32(0).U8(0).U32(0).U32(0).U32(0).U32(0);
    w.U16(0).U8(1).U32(0).U32(0).U32(0).U32(0).U16(0);
    w.Fixed("", 64).Fixed("", 4);
    w.U16(0);     // flag bytes
    w.U8(0);      // counters
    w.F64(46000); // server time
    w.U16(1).U16(0);
    return Tools::TestGameServer::Frame(1, 71, w);
}

int Usage()
{
    std::fprintf(stderr, "usage: test-game-server [--port N]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    uint16_t port = 15800;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end || v < 0 || v > 65535)
                return Usage();
            port = static_cast<uint16_t>(v);
        }
        else
            return Usage();
    }
    Tools::TestGameServer server;
    server.SetReply(1, 50, {Tools::TestGameServer::Frame(1, 50, Tools::ByteWriter().U16(1))});
    server.SetReply(1, 71, {LoginSuccess()});
    server.SetReply(1, 72, {Tools::TestGameServer::Frame(1, 72, Tools::ByteWriter().U8(1))});
    server.SetReply(1, 86, {LoginSuccess()});
    server.SetReply(1, 51, [](const Tools::ReceivedFrame&) { return std::vector<Tools::Bytes>{}; });
    if (!server.Start(port))
    {
        std::fprintf(stderr, "test-game-server: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("listening on 127.0.0.1:%u\n", server.Port());
    std::fflush(stdout);
    size_t shown = 0;
    while (!gStop)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto frames = server.Received();
        for (; shown < frames.size(); ++shown)
            std::printf("connection %d: (%u,%u) %zu bytes\n", frames[shown].connection, frames[shown].main,
                        frames[shown].sub, frames[shown].payload.size());
        std::fflush(stdout);
    }
    server.Stop();
    return 0;
}
