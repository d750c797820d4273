#include "Game/Module4/Win86Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win86Ctrl)

void Win86Ctrl::Enqueue(uint16_t roleId, uint8_t extra) { RecordCall("Win86Ctrl", "Enqueue", roleId, extra); }
void Win86Ctrl::ShowNext() { RecordCall("Win86Ctrl", "ShowNext"); }
void Win86Ctrl::ShowRole(uint16_t roleId, std::function<void()>) { RecordCall("Win86Ctrl", "ShowRole", roleId); }
void Win86Ctrl::Reset() { RecordCall("Win86Ctrl", "Reset"); }
void Win86Ctrl::ShowQueued() { RecordCall("Win86Ctrl", "ShowQueued"); }
} // namespace Game
