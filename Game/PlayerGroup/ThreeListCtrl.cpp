#include "Game/PlayerGroup/ThreeListCtrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(ThreeListCtrl)
} // namespace Game
