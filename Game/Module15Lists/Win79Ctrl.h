#pragma once
// The controller of window 79: keyed entries and the offer it shows when its conditions hold.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct ShortIntPair;
using Win79WireEntry = ShortIntPair;

class Win79Ctrl final : public Singleton<Win79Ctrl>
{
    ZORVO_CLASS(Win79Ctrl, Singleton<Win79Ctrl>)

    // Refreshes window 79 when it is shown.
    void RefreshWin79();
    void TryShow(uint32_t value);
    // Adds the entry under the key unless the key is present (then only logs).
    void AddEntry(uint8_t key, const Win79WireEntry& entry);
};
} // namespace Game
