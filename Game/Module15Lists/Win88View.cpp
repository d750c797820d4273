#include "Game/Module15Lists/Win88View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win88View)

Win88View* Win88View::Find() { return SeamWindowLoaded(88) ? Instance() : nullptr; }
void Win88View::RefreshRows(int32_t model) { RecordCall("Win88View", "RefreshRows", model); }
void Win88View::Refresh() { RecordCall("Win88View", "Refresh"); }
} // namespace Game
