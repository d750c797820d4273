#include "Game/Module15Lists/Win79View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win79View)

Win79View* Win79View::Find() { return SeamWindowLoaded(79) ? Instance() : nullptr; }
void Win79View::Refresh() { RecordCall("Win79View", "Refresh"); }
} // namespace Game
