#include "Game/MainScreen/Win51ValueCtrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win51ValueCtrl)

void Win51ValueCtrl::SetValue(uint32_t value) { RecordCall("Win51ValueCtrl", "SetValue", value); }
} // namespace Game
