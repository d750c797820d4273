#include "Game/MainScreen/Win48View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win48View)

Win48View* Win48View::Find() { return SeamWindowLoaded(48) ? Instance() : nullptr; }
void Win48View::Refresh() { RecordCall("Win48View", "Refresh"); }
bool Win48View::IsActive() const { return SeamWindowShown(48); }
} // namespace Game
