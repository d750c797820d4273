#include "Game/Module4/Win93Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win93Ctrl)

void Win93Ctrl::Open(int32_t value) { RecordCall("Win93Ctrl", "Open", value); }
} // namespace Game
