#pragma once
// Window 14: the player profile (name, level, category and role texts).
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win14View final : public Singleton<Win14View>
{
    ZORVO_CLASS(Win14View, Singleton<Win14View>)

    // The view while window 14 is loaded as it, else null.
    static Win14View* Find();
    void Refresh();
};
} // namespace Game
