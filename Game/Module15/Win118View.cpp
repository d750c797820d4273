#include "Game/Module15/Win118View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win118View)

Win118View* Win118View::Find() { return SeamWindowLoaded(118) ? Instance() : nullptr; }
void Win118View::Refresh() { RecordCall("Win118View", "Refresh"); }
} // namespace Game
