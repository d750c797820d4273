#include "Game/Module4/Win86Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win86Ctrl)

void Win86Ctrl::Enqueue(uint16_t roleId, uint8_t extra) { RecordCall("Win86Ctrl", "Enqueue", roleId, extra); }
void Win86Ctrl::ShowNext() { RecordCall("Win86Ctrl", "ShowNext"); }
} // namespace Game
