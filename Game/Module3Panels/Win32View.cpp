#include "Game/Module3Panels/Win32View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win32View)

Win32View* Win32View::Find() { return SeamWindowLoaded(32) ? Instance() : nullptr; }
void Win32View::RefreshAmounts() { RecordCall("Win32View", "RefreshAmounts"); }
void Win32View::ResetState() { RecordCall("Win32View", "ResetState"); }
} // namespace Game
