#pragma once
// Window 33: the role points and the formation power.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win33View final : public Singleton<Win33View>
{
    ZORVO_CLASS(Win33View, Singleton<Win33View>)

    // The view while window 33 is loaded as it, else null.
    static Win33View* Find();
    // The change of the formation power as a floating text, with an effect.
    void ShowPowerChange();
};
} // namespace Game
