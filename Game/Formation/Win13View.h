#pragma once
// The view of window 13 with its two panels: the slot panel (mode 3) and the entry panel.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win13View final : public Singleton<Win13View>
{
    ZORVO_CLASS(Win13View, Singleton<Win13View>)

    // The view while window 13 is loaded as it, else null.
    static Win13View* Find();
    // 3: the slot-panel mode.
    int32_t mode = 0;

    // Markers and buttons from the current state.
    void Refresh();
};
} // namespace Game
