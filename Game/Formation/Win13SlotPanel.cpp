#include "Game/Formation/Win13SlotPanel.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win13SlotPanel)

Win13SlotPanel* Win13SlotPanel::Find() { return SeamWindowLoaded(13) ? Instance() : nullptr; }
void Win13SlotPanel::ConfirmRole() { RecordCall("Win13SlotPanel", "ConfirmRole"); }
void Win13SlotPanel::Refresh() { RecordCall("Win13SlotPanel", "Refresh"); }
void Win13SlotPanel::PlaySlotEffect() { RecordCall("Win13SlotPanel", "PlaySlotEffect"); }
void Win13SlotPanel::SetValue(uint32_t value) { RecordCall("Win13SlotPanel", "SetValue", value); }
} // namespace Game
