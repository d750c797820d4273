#pragma once
// Window 90 (the day-task event) as its controller drives it: the window (Game/Module15/Views)
// registers itself while it is set up.

#include "Game/Foundation/WindowFace.h"

#include <cstdint>

namespace Game
{
class Win90Calls : public WindowFace<Win90Calls>
{
public:
    virtual void ResetView() = 0;
    virtual void RefreshDots() = 0;
    virtual void RefreshList(int32_t scrollIndex) = 0;
    // The stage claim's control (tab entry 0) can no longer be used.
    virtual void DisableStageClaim() = 0;
};
} // namespace Game
