#include "Game/Module4/Win85Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win85Ctrl)

} // namespace Game
