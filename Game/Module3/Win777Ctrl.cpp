#include "Game/Module3/Win777Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win777Ctrl)

void Win777Ctrl::LoadEntryRows() { RecordCall("Win777Ctrl", "LoadEntryRows"); }
void Win777Ctrl::RefreshWindow() { RecordCall("Win777Ctrl", "RefreshWindow"); }
void Win777Ctrl::RequestSub18() { RecordCall("Win777Ctrl", "RequestSub18"); }
} // namespace Game
