#pragma once
// The controller of window 92: the value it watches.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win92Ctrl final : public Singleton<Win92Ctrl>
{
    ZORVO_CLASS(Win92Ctrl, Singleton<Win92Ctrl>)

    // Stores the id and clears the pending flag.
    void SetWatchedValue(int32_t kind, uint16_t id);
    // Opens window 92.
    void Open(int32_t mode);
};
} // namespace Game
