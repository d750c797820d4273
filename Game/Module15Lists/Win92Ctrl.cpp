#include "Game/Module15Lists/Win92Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win92Ctrl)

void Win92Ctrl::SetWatchedValue(int32_t kind, uint16_t id) { RecordCall("Win92Ctrl", "SetWatchedValue", kind, id); }
void Win92Ctrl::Open(int32_t mode) { RecordCall("Win92Ctrl", "Open", mode); }
} // namespace Game
