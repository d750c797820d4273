#include "Game/Module3Panels/Win80View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win80View)

Win80View* Win80View::Find() { return SeamWindowLoaded(80) ? Instance() : nullptr; }
void Win80View::RefreshPanel() { RecordCall("Win80View", "RefreshPanel"); }
void Win80View::RefreshPartA() { RecordCall("Win80View", "RefreshPartA"); }
void Win80View::RefreshPartB() { RecordCall("Win80View", "RefreshPartB"); }
void Win80View::RefreshAll() { RecordCall("Win80View", "RefreshAll"); }
} // namespace Game
