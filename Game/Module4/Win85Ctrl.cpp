#include "Game/Module4/Win85Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/ResourceAmounts.h"

namespace Game
{
GAME_DEFINE_SEAM(Win85Ctrl)
[[maybe_unused]] static const bool gWin85CtrlHooks =
    (GetResourceHooks().RefreshWin85Counts = [] { Win85Ctrl::Instance()->RefreshCounts(); }, true);

void Win85Ctrl::RefreshCounts() { RecordCall("Win85Ctrl", "RefreshCounts"); }

} // namespace Game
