#pragma once
// A packet buffer that reads given bytes from its start (for codec tests and fuzz harnesses).

#include "Game/Network/PacketIO.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace NetTest
{
inline Game::PacketBuffer BufferOver(const uint8_t* data, size_t size)
{
    Game::PacketBuffer b{};
    b.Data = System::Array<uint8_t>::New(static_cast<int32_t>(size));
    if (size)
        std::memcpy(b.Data->Data(), data, size);
    b.Length = static_cast<int32_t>(size);
    return b;
}

inline Game::PacketBuffer BufferOver(const std::vector<uint8_t>& bytes) { return BufferOver(bytes.data(), bytes.size()); }
} // namespace NetTest
