#include "Game/Module15Lists/Win92Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win92Ctrl)

void Win92Ctrl::SetWatchedValue(int32_t kind, uint16_t id) { RecordCall("Win92Ctrl", "SetWatchedValue", kind, id); }
} // namespace Game
