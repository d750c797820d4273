#pragma once
// The window-56 controller: refreshes on a unit selection of the battle window and tests the
// position code of a tapped target. Declared for the battle code; until the module-4 features are
// built its refresh records its call and every tap is allowed.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win56Ctrl final : public Singleton<Win56Ctrl>
{
    ZORVO_CLASS(Win56Ctrl, Singleton<Win56Ctrl>)

public:
    void Refresh();
    // Position code side x 10 + slot + 11 (11-19 own side, 21-29 opposing side).
    bool IsTapAllowed(int32_t positionCode);
    bool refuseTaps = false;
};
} // namespace Game
