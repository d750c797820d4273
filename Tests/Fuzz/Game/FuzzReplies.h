#pragma once
// The reply harnesses' dispatch: the pairs of the modules that have handlers, and one reply run
// from fuzz bytes (the first two pick the reply: main and sub when they name one of the pairs, else
// the pair at their 16-bit value modulo the count; the rest is its payload).

#include "Game/Network/NetManager.h"

#include <cstdint>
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

// The reply of the bytes handled (size at least 2); answers the message for its read position.
inline Game::NetMessage Dispatch(const Pairs& pairs, const uint8_t* data, size_t size)
{
    Game::NetMessage m;
    m.Main = data[0];
    m.Sub = data[1];
    bool named = false;
    for (const auto& [main, sub] : pairs)
        named = named || (main == m.Main && sub == m.Sub);
    if (!named)
    {
        const auto& pick = pairs[((size_t(data[0]) << 8) | data[1]) % pairs.size()];
        m.Main = pick.first;
        m.Sub = pick.second;
    }
    m.Payload.Data = System::Array<uint8_t>::New(static_cast<int32_t>(size - 2));
    if (size > 2)
        std::memcpy(m.Payload.Data->Data(), data + 2, size - 2);
    m.Payload.Length = static_cast<int32_t>(size - 2);
    try
    {
        Game::NetManager::Queue()->HandlerAt(m.Main, m.Sub)(m);
    }
    catch (const std::exception&)
    {
        // The dispatcher catches what a handler raises (managed exceptions among them) per message.
    }
    return m;
}
} // namespace FuzzReplies
