#pragma once
// Window 132.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win132View final : public Singleton<Win132View>
{
    ZORVO_CLASS(Win132View, Singleton<Win132View>)

    // The view while window 132 is loaded as it, else null.
    static Win132View* Find();
    // Returns to the main window.
    void Close();
    void Refresh();
    // Whether the window is active (shown).
    bool IsActive() const;
};
} // namespace Game
