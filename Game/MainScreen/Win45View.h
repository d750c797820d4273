#pragma once
// Window 45: its remaining count, texts and state sprite.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win45View final : public Singleton<Win45View>
{
    ZORVO_CLASS(Win45View, Singleton<Win45View>)

    // The view while window 45 is loaded as it, else null.
    static Win45View* Find();
    void Refresh();
    // Whether the window is active (shown).
    bool IsActive() const;
};
} // namespace Game
