#pragma once
// Window 133.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win133View final : public Singleton<Win133View>
{
    ZORVO_CLASS(Win133View, Singleton<Win133View>)

    // The view while window 133 is loaded as it, else null.
    static Win133View* Find();
    // Effect 61 or 62 at the view's anchor.
    void PlayResultEffect();
    // The bag slot shown first.
    void SetPinnedSlot(uint16_t slotId);
};
} // namespace Game
