#include "Game/MainScreen/Win45View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win45View)

Win45View* Win45View::Find() { return SeamWindowLoaded(45) ? Instance() : nullptr; }
void Win45View::Refresh() { RecordCall("Win45View", "Refresh"); }
bool Win45View::IsActive() const { return SeamWindowShown(45); }
} // namespace Game
