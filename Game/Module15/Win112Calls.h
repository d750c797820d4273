#pragma once
// Window 112 (the timed reward) as its controller reaches it: the window (Game/Module15/Views)
// registers itself while it is set up.

#include "Game/Foundation/WindowFace.h"

#include <cstdint>

namespace Game
{
class Win112Calls : public WindowFace<Win112Calls>
{
public:
    virtual void Refresh() = 0;
    virtual void UpdateCardCountdown(int32_t index) = 0;
    virtual void UpdateSpecialTime() = 0;
};
} // namespace Game
