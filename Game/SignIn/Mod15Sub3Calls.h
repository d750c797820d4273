#pragma once
// Window 87 (the sign-in calendar) as its controller reaches it: the window (Game/SignIn/Views)
// registers itself while it is set up.

#include "Game/Foundation/WindowFace.h"

namespace Game
{
class Mod15Sub3Calls : public WindowFace<Mod15Sub3Calls>
{
public:
    // Everything drawn again from the controller.
    virtual void Refresh() = 0;
};
} // namespace Game
