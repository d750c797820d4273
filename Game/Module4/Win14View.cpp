#include "Game/Module4/Win14View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win14View)

Win14View* Win14View::Find() { return SeamWindowLoaded(14) ? Instance() : nullptr; }
void Win14View::Refresh() { RecordCall("Win14View", "Refresh"); }
} // namespace Game
