#include "Game/Module15/Win90View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win90View)

Win90View* Win90View::Find() { return SeamWindowLoaded(90) ? Instance() : nullptr; }
void Win90View::ResetView() { RecordCall("Win90View", "ResetView"); }
void Win90View::RefreshDots() { RecordCall("Win90View", "RefreshDots"); }
void Win90View::RefreshList(int32_t scrollIndex) { RecordCall("Win90View", "RefreshList", scrollIndex); }
void Win90View::DisableStageClaim() { RecordCall("Win90View", "DisableStageClaim"); }
} // namespace Game
