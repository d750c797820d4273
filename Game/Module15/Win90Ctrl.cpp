#include "Game/Module15/Win90Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win90Ctrl)

void Win90Ctrl::SetWatchedValue(int32_t kind, uint16_t id) { RecordCall("Win90Ctrl", "SetWatchedValue", kind, id); }
void Win90Ctrl::Enter(int32_t value) { RecordCall("Win90Ctrl", "Enter", value); }
void Win90Ctrl::Refresh() { RecordCall("Win90Ctrl", "Refresh"); }
} // namespace Game
