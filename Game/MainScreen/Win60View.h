#pragma once
// Window 60: its current panel and scroll list.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win60View final : public Singleton<Win60View>
{
    ZORVO_CLASS(Win60View, Singleton<Win60View>)

    // The view while window 60 is loaded as it, else null.
    static Win60View* Find();
    void Refresh();
    // Whether the window is active (shown).
    bool IsActive() const;
};
} // namespace Game
