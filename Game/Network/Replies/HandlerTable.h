#pragma once
// The command pairs of the game server protocol, as data.

#include <cstdint>
#include <span>

namespace Game
{
struct NetMessage;

struct HandlerPair
{
    uint8_t main;
    uint8_t sub;
    void (*handler)(NetMessage&);
};

struct RequestPair
{
    uint8_t main;
    uint8_t sub;
    bool showWait; // every request shows the waiting window at once except (2,6)
};

// The 313 registered pairs in registration order (ascending main, then sub).
std::span<const HandlerPair> HandlerPairs();
// The 185 pairs the client sends requests under.
std::span<const RequestPair> RequestPairs();
} // namespace Game
