#include "Game/Roles/Win33View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win33View)

Win33View* Win33View::Find() { return SeamWindowLoaded(33) ? Instance() : nullptr; }
void Win33View::ShowPowerChange() { RecordCall("Win33View", "ShowPowerChange"); }
} // namespace Game
