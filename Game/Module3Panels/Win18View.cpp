#include "Game/Module3Panels/Win18View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win18View)

Win18View* Win18View::Find() { return SeamWindowLoaded(18) ? Instance() : nullptr; }
void Win18View::RefreshCurrentPage() { RecordCall("Win18View", "RefreshCurrentPage"); }
} // namespace Game
