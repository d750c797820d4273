#pragma once
// The game client's side of a test against a test game server on loopback: connecting, frames that
// pump the connection and dispatch what it received, and the payloads the server got.

#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace NetTest
{
// The client connected to the server's port on 127.0.0.1 (silently); a failure when it did not connect.
inline void Connect(uint16_t port)
{
    bool ok = false;
    Game::NetManager::Connect("127.0.0.1", port, true, [&ok](bool connected) { ok = connected; });
    ASSERT_TRUE(ok);
}

// One frame of the game: the engine's frame (routines), then the connection pumped and what it
// received dispatched.
inline void Frame()
{
    BehaviourTest::Frame();
    Game::NetManager::PumpReceive();
    if (Game::NetManager::Queue())
        Game::PacketIO::DispatchQueued(*Game::NetManager::Queue());
}

// Frames (Frame unless another is given) a millisecond apart until done holds or the time is up;
// whether it held.
inline bool FramesUntil(const std::function<bool()>& done, int timeoutMs = 3000, const std::function<void()>& frame = Frame)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        frame();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Replies read and handled (no engine frame) until done holds; false when five seconds pass or the
// connection is gone first.
inline bool HandleUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end || !Game::NetManager::Queue())
            return false;
        Game::NetManager::PumpReceive();
        if (Game::NetManager::Queue())
            Game::PacketIO::DispatchQueued(*Game::NetManager::Queue());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The payloads of the frames of the pair the server has got so far, in their order.
inline std::vector<Tools::Bytes> Payloads(const Tools::TestGameServer& server, uint8_t main, uint8_t sub)
{
    std::vector<Tools::Bytes> out;
    for (const Tools::ReceivedFrame& f : server.Received())
        if (f.main == main && f.sub == sub)
            out.push_back(f.payload);
    return out;
}

// As Payloads once the server has n frames of the pair (a failure when they do not come in time).
inline std::vector<Tools::Bytes> AwaitPayloads(const Tools::TestGameServer& server, uint8_t main, uint8_t sub, int n,
                                               int timeoutMs = 3000)
{
    EXPECT_TRUE(server.WaitFor(main, sub, n, timeoutMs)) << int(main) << "," << int(sub);
    return Payloads(server, main, sub);
}

// The payload of the n-th frame (from 1) of the pair, waiting for it as AwaitPayloads; empty when it
// did not come.
inline Tools::Bytes AwaitPayload(const Tools::TestGameServer& server, uint8_t main, uint8_t sub, int n)
{
    const std::vector<Tools::Bytes> payloads = AwaitPayloads(server, main, sub, n);
    return n >= 1 && static_cast<size_t>(n) <= payloads.size() ? payloads[static_cast<size_t>(n - 1)] : Tools::Bytes();
}
} // namespace NetTest
