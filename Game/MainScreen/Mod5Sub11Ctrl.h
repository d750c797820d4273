#pragma once
// The controller of window 60's claims (module 5, subs 11 and 12).
// Declared for the battle replies; until the main screen builds it its operation records its calls
// (ReplySink.h).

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
} // namespace Game
