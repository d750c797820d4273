#include "Game/MainScreen/Win36Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win36Ctrl)
} // namespace Game
