#pragma once
// The counters of the module-4 flag cache that the main window shows (flag ids 1 and 118).
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Mod4Sub110Ctrl final : public Singleton<Mod4Sub110Ctrl>
{
    ZORVO_CLASS(Mod4Sub110Ctrl, Singleton<Mod4Sub110Ctrl>)

    // Asks the flag cache for the flag ids 1 and 118 again.
    void QueryFlags();
    // The count the main window shows.
    int32_t count = 0;
    int32_t GetCount() const { return count; }
    // The limit the count is shown against.
    int32_t limit = 0;
    int32_t GetLimit() const { return limit; }
    // The energy-shortage prompt: one of two message boxes, by whether the player holds item 6511.
    void PromptEnergy();
    // The remaining time of the count's refill written into the main window's timer text.
    void RefreshCountdown();
};
} // namespace Game
