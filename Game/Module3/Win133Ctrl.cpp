#include "Game/Module3/Win133Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win133Ctrl)

void Win133Ctrl::OpenForSlot(int32_t mode, uint16_t slotId) { RecordCall("Win133Ctrl", "OpenForSlot", mode, slotId); }
} // namespace Game
