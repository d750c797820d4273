#include "Game/MainScreen/Win60View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win60View)

Win60View* Win60View::Find() { return SeamWindowLoaded(60) ? Instance() : nullptr; }
void Win60View::Refresh() { RecordCall("Win60View", "Refresh"); }
bool Win60View::IsActive() const { return SeamWindowShown(60); }
} // namespace Game
