#include "Game/Module3/Win91Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win91Ctrl)

void Win91Ctrl::RefreshAfterAction() { RecordCall("Win91Ctrl", "RefreshAfterAction"); }
void Win91Ctrl::Open(int32_t mode) { RecordCall("Win91Ctrl", "Open", mode); }
} // namespace Game
