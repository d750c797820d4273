#pragma once
// The controller of windows 85 and 83: its mode and its used and limit counts, shown as tally
// messages.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win85Ctrl final : public Singleton<Win85Ctrl>
{
    ZORVO_CLASS(Win85Ctrl, Singleton<Win85Ctrl>)

    int32_t mode = 0;
    uint8_t used = 0;
    uint8_t limit = 0;

    // The limit minus the used count.
    int32_t GetRemaining() const { return limit - used; }
    // The counts window 85 shows, asked again (the not-enough prompt of resource kind 1).
    void RefreshCounts();
};
} // namespace Game
