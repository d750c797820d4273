#include "Game/Bag/Win71View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win71View)

Win71View* Win71View::Find() { return SeamWindowLoaded(71) ? Instance() : nullptr; }
void Win71View::ShowPage() { RecordCall("Win71View", "ShowPage"); }
void Win71View::ReloadPage() { RecordCall("Win71View", "ReloadPage"); }
void Win71View::UpdateCountText() { RecordCall("Win71View", "UpdateCountText"); }
} // namespace Game
