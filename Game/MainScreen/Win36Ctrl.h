#pragma once
// The controller of window 36 as the main window's badges ask it.
// Declared for its callers; until its feature is built its queries answer defaults.

#include "Game/Foundation/Singleton.h"

namespace Game
{
class Win36Ctrl final : public Singleton<Win36Ctrl>
{
    ZORVO_CLASS(Win36Ctrl, Singleton<Win36Ctrl>)

    // A chapter difficulty whose stars are all won and whose chest is not claimed. Alias: HasBadge.
    static bool HasClaimableChest() { return false; }
};
} // namespace Game
