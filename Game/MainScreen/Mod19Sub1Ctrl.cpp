#include "Game/MainScreen/Mod19Sub1Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod19Sub1Ctrl)
} // namespace Game
