#include "Game/Bag/Win74View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win74View)

Win74View* Win74View::Find() { return SeamWindowLoaded(74) ? Instance() : nullptr; }
} // namespace Game
