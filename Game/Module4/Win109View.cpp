#include "Game/Module4/Win109View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win109View)

Win109View* Win109View::Find() { return SeamWindowLoaded(109) ? Instance() : nullptr; }
void Win109View::RefreshEntries() { RecordCall("Win109View", "RefreshEntries"); }
} // namespace Game
