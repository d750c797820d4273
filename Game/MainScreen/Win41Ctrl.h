#pragma once
// The map window's controller (window 41): opening it on one of its tabs.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win41Ctrl final : public Singleton<Win41Ctrl>
{
    ZORVO_CLASS(Win41Ctrl, Singleton<Win41Ctrl>)

    // Tab 1 the world map, 2 the area map.
    void Open(int32_t tab);
};
} // namespace Game
