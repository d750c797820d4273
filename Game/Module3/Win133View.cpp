#include "Game/Module3/Win133View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win133View)

Win133View* Win133View::Find() { return SeamWindowLoaded(133) ? Instance() : nullptr; }
void Win133View::PlayResultEffect() { RecordCall("Win133View", "PlayResultEffect"); }
void Win133View::SetPinnedSlot(uint16_t slotId) { RecordCall("Win133View", "SetPinnedSlot", slotId); }
void Win133View::OnMaterialPicked(int32_t slotId) { RecordCall("Win133View", "OnMaterialPicked", slotId); }
} // namespace Game
