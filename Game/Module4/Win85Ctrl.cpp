#include "Game/Module4/Win85Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win85Ctrl)

void Win85Ctrl::RefreshCounts() { RecordCall("Win85Ctrl", "RefreshCounts"); }

} // namespace Game
