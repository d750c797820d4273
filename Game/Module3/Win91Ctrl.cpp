#include "Game/Module3/Win91Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win91Ctrl)
GAME_DEFINE_SEAM(Win91View)

ItemInfoList Win91Ctrl::BuildPickList(uint16_t) { return pickList; }
void Win91Ctrl::OpenWindow() { RecordCall("Win91Ctrl", "OpenWindow"); }
Win91View* Win91View::Find() { return SeamWindowLoaded(91) ? Instance() : nullptr; }
void Win91View::SetPinnedSlot(uint16_t slotId) { RecordCall("Win91View", "SetPinnedSlot", slotId); }

void Win91Ctrl::RefreshAfterAction() { RecordCall("Win91Ctrl", "RefreshAfterAction"); }
} // namespace Game
