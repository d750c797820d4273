#include "Game/MainScreen/Mod5Sub11Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod5Sub11Ctrl)
GAME_DEFINE_SEAM(Win60View)

void Mod5Sub11Ctrl::ApplyClaim(uint16_t claimId) { RecordCall("Mod5Sub11Ctrl", "ApplyClaim", claimId); }

Win60View* Win60View::Find()
{
    return SeamWindowShown(60) ? Instance() : nullptr;
}

void Win60View::Refresh(int32_t value) { RecordCall("Win60View", "Refresh", value); }
} // namespace Game
