#pragma once
// Window 118 (the position holdings) as its controller and the replies reach it: the window
// (Game/Module15/Views) registers itself while it is set up.

#include "Game/Foundation/WindowFace.h"

namespace Game
{
class Win118Calls : public WindowFace<Win118Calls>
{
public:
    // Whether the window is active and enabled (shown).
    virtual bool IsActiveAndEnabled() const = 0;
    virtual void Refresh() = 0;
    // The member panel over the selected position's member lines.
    virtual void ShowMembers() = 0;
};
} // namespace Game
