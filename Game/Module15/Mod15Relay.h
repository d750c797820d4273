#pragma once
// The module-15 relay that a feature button sends through: it reads the window-106 controller's
// state and sends a module-15 request with it. Declared for the relay callback of the shared
// cells; until the feature is built it records its calls (ReplySink.h).

#include <cstdint>

namespace Game::Mod15Relay
{
void Send(int32_t value);
} // namespace Game::Mod15Relay
