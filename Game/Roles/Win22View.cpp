#include "Game/Roles/Win22View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win22View)

Win22View* Win22View::Find() { return SeamWindowLoaded(22) ? Instance() : nullptr; }
} // namespace Game
