#include "Game/Module15Lists/Win88View.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win88View)
} // namespace Game
