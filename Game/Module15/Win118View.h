#pragma once
// Window 118 (the position holdings).
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win118View final : public Singleton<Win118View>
{
    ZORVO_CLASS(Win118View, Singleton<Win118View>)

    // The view while window 118 is loaded as it, else null.
    static Win118View* Find();
    // Whether the window is active and enabled (shown).
    bool IsActiveAndEnabled() const;
    void Refresh();
    void ShowMemberPanel();
};
} // namespace Game
