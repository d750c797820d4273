#pragma once
// The list of window 90.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win90Ctrl final : public Singleton<Win90Ctrl>
{
    ZORVO_CLASS(Win90Ctrl, Singleton<Win90Ctrl>)

    void SetWatchedValue(int32_t kind, uint16_t id);
    // The main window's menu buttons 11 and 33 and their badge markers (A and B).
    bool IsMenuButton11Active() const { return false; }
    bool IsBadgeAShown() const { return false; }
    bool IsMenuButton33Active() const { return false; }
    bool IsBadgeBShown() const { return false; }
    // Evaluates the badge marker 22 or 65 again.
    void RefreshBadge(int32_t marker);
};
} // namespace Game
