#include "Game/Module3Panels/Win83View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win83View)

Win83View* Win83View::Find() { return SeamWindowLoaded(83) ? Instance() : nullptr; }
void Win83View::Refresh() { RecordCall("Win83View", "Refresh"); }
} // namespace Game
