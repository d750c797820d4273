#include "Game/Module3/Win91View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win91View)

Win91View* Win91View::Find() { return SeamWindowLoaded(91) ? Instance() : nullptr; }
void Win91View::RefreshItems() { RecordCall("Win91View", "RefreshItems"); }
void Win91View::ResetPicks() { RecordCall("Win91View", "ResetPicks"); }
void Win91View::ShowPage(int32_t page) { RecordCall("Win91View", "ShowPage", page); }
void Win91View::SetPick(int32_t slotId) { RecordCall("Win91View", "SetPick", slotId); }
void Win91View::SetPinnedSlot(uint16_t slotId) { RecordCall("Win91View", "SetPinnedSlot", slotId); }
} // namespace Game
