#include "Game/Module15/Win90Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win90Ctrl)

void Win90Ctrl::SetWatchedValue(int32_t kind, uint16_t id) { RecordCall("Win90Ctrl", "SetWatchedValue", kind, id); }
void Win90Ctrl::RefreshBadge(int32_t marker) { RecordCall("Win90Ctrl", "RefreshBadge", marker); }
} // namespace Game
