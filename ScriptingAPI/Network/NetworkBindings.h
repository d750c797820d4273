#pragma once
// The network player as scripts see it: the own player of the legacy network layer and its address.

#include <cstdint>

#include "Platform/Managed/String.h"

namespace ZorvoEngine
{
// A value holding one player ID.
struct NetworkPlayer
{
    int32_t index = -1;

    // The own player's address is the device's local address; others come from the player table.
    System::Ref<System::String> get_ipAddress() const;
    int32_t GetHashCode() const { return index; }
    bool Equals(const NetworkPlayer& other) const { return index == other.index; }
    bool operator==(const NetworkPlayer& other) const { return index == other.index; }
    System::Ref<System::String> ToString() const;
};

struct Network
{
    static NetworkPlayer get_player();
};

void RegisterNetworkInternalCalls();
} // namespace ZorvoEngine
