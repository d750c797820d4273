#pragma once
// The controller of window 60's claims (module 5, subs 11 and 12) and the window's refresh.
// Declared for the battle replies; until the main screen builds them their operations record their
// calls (ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Mod5Sub11Ctrl final : public Singleton<Mod5Sub11Ctrl>
{
    ZORVO_CLASS(Mod5Sub11Ctrl, Singleton<Mod5Sub11Ctrl>)

public:
    // The claim of an id: every flag of its list is set in the player's state.
    void ApplyClaim(uint16_t claimId);
};

class Win60View final : public Singleton<Win60View>
{
    ZORVO_CLASS(Win60View, Singleton<Win60View>)

public:
    static Win60View* Find();
    void Refresh(int32_t value);
};
} // namespace Game
