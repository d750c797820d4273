#include "Game/Formation/Win13View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win13View)

Win13View* Win13View::Find() { return SeamWindowLoaded(13) ? Instance() : nullptr; }
void Win13View::Refresh() { RecordCall("Win13View", "Refresh"); }
} // namespace Game
