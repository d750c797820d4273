#pragma once
// The packet layer's buffers for the codec tests: a fixture that gives each test fresh send
// buffers, the bytes written to the current one, and a readable buffer over given bytes.

#include "Game/Network/PacketIO.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

// A buffer that reads the bytes from its start.
inline Game::PacketBuffer BufferOver(const std::vector<uint8_t>& bytes)
{
    Game::PacketBuffer b{};
    b.Data = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(b.Data->Data(), bytes.data(), bytes.size());
    b.Length = static_cast<int32_t>(bytes.size());
    return b;
}
} // namespace NetTest
