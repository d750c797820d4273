#pragma once
// The reply harnesses' dispatch: the pairs of the modules that have handlers, one reply delivered
// as the server sends it, and one reply run from fuzz bytes (the first two pick the reply: main and
// sub when they name one of the pairs, else the pair at their 16-bit value modulo the count; the
// rest is its payload).

#include "Game/Network/NetManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>

namespace FuzzReplies
{
using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;

inline Pairs HandledPairs(std::initializer_list<int> modules)
{
    Pairs pairs;
    for (int main : modules)
        for (int sub = 0; sub < Game::NetMessageQueue::kTableSize; ++sub)
            if (Game::NetManager::Queue()->HandlerAt(main, sub))
                pairs.push_back({static_cast<uint8_t>(main), static_cast<uint8_t>(sub)});
    return pairs;
}

// The reply (main, sub) with the bytes as its payload, through its handler when it has one; what
// the handler raises is caught as the dispatcher catches it per message (managed exceptions among
// them), or only what is a Caught, for the harnesses that stop on anything else. Answers the message
// for its read position.
template<class Caught = std::exception>
Game::NetMessage Handle(uint8_t main, uint8_t sub, const uint8_t* bytes, size_t length)
{
    Game::NetMessage m;
    m.Main = main;
    m.Sub = sub;
    m.Payload.Data = System::Array<uint8_t>::New(static_cast<int32_t>(length));
    if (length > 0)
        std::memcpy(m.Payload.Data->Data(), bytes, length);
    m.Payload.Length = static_cast<int32_t>(length);
    if (const Game::NetMessageHandler handler = Game::NetManager::Queue()->HandlerAt(main, sub))
    {
        try
        {
            handler(m);
        }
        catch (const Caught&)
        {
        }
    }
    return m;
}

// Handle, then the harness named stops when the reply read outside its payload.
inline void Deliver(const char* harness, uint8_t main, uint8_t sub, const uint8_t* bytes, size_t length)
{
    const Game::NetMessage m = Handle(main, sub, bytes, length);
    if (m.Payload.Pos < 0 || m.Payload.Pos > m.Payload.Length)
    {
        std::fprintf(stderr, "%s: read position (%d of %d)\n", harness, static_cast<int>(m.Payload.Pos),
                     static_cast<int>(m.Payload.Length));
        std::abort();
    }
}

// The reply of the bytes handled (size at least 2); answers the message for its read position.
inline Game::NetMessage Dispatch(const Pairs& pairs, const uint8_t* data, size_t size)
{
    uint8_t main = data[0];
    uint8_t sub = data[1];
    bool named = false;
    for (const auto& [m, s] : pairs)
        named = named || (m == main && s == sub);
    if (!named)
    {
        const auto& pick = pairs[((size_t(data[0]) << 8) | data[1]) % pairs.size()];
        main = pick.first;
        sub = pick.second;
    }
    return Handle(main, sub, data + 2, size - 2);
}
} // namespace FuzzReplies
