#include "Game/MainScreen/Win41Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win41Ctrl)

void Win41Ctrl::Open(int32_t tab) { RecordCall("Win41Ctrl", "Open", tab); }
} // namespace Game
