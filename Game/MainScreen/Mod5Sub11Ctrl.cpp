#include "Game/MainScreen/Mod5Sub11Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod5Sub11Ctrl)

void Mod5Sub11Ctrl::ApplyClaim(uint16_t claimId) { RecordCall("Mod5Sub11Ctrl", "ApplyClaim", claimId); }
} // namespace Game
