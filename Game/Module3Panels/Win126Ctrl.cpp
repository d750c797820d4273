#include "Game/Module3Panels/Win126Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win126Ctrl)

void Win126Ctrl::Open(int32_t mode, bool flag) { RecordCall("Win126Ctrl", "Open", mode, flag); }
} // namespace Game
