#include "Game/MainScreen/MainMenuModeCtrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(MainMenuModeCtrl)
} // namespace Game
