#pragma once
// The packet layer's buffers for the codec tests: a fixture that gives each test fresh send
// buffers and the bytes written to the current one (a readable buffer over given bytes is in
// PacketBufferOver.h).

#include "Game/Network/PacketIO.h"
#include "Tests/Support/GameReplies/PacketBufferOver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace NetTest
{
class PacketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game::PacketIO::ResetForTests();
        Game::PacketIO::AllocateSendBuffers();
    }
    void TearDown() override { Game::PacketIO::ResetForTests(); }
};

// The bytes written to the current send buffer.
inline std::vector<uint8_t> Written()
{
    const Game::PacketBuffer& c = Game::PacketIO::Current();
    return std::vector<uint8_t>(c.Data->Data(), c.Data->Data() + c.Length);
}

} // namespace NetTest
