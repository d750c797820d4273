#pragma once
// Window 48: its panels and scroll list.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win48View final : public Singleton<Win48View>
{
    ZORVO_CLASS(Win48View, Singleton<Win48View>)

    // The view while window 48 is loaded as it, else null.
    static Win48View* Find();
    void Refresh();
    // Whether the window is active (shown).
    bool IsActive() const;
};
} // namespace Game
