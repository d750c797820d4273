#include "Game/Bag/Win71Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/Inventory.h"

namespace Game
{
GAME_DEFINE_SEAM(Win71Ctrl)

bool Win71Ctrl::IsItemSelected(const ItemInfo& item) const
{
    return selectedSlot != ItemInfo::kSlotNone && item.GetSlotId() == selectedSlot;
}
bool Win71Ctrl::FitsItem(uint16_t) const { return false; }

void Win71Ctrl::ShowPendingNotice() { RecordCall("Win71Ctrl", "ShowPendingNotice"); }
void Win71Ctrl::OnOpenRequest(int32_t kind) { RecordCall("Win71Ctrl", "OnOpenRequest", kind); }
void Win71Ctrl::OnSlotsSwapped(uint16_t slotA, uint16_t slotB)
{
    RecordCall("Win71Ctrl", "OnSlotsSwapped", slotA, slotB);
}
void Win71Ctrl::RebuildEntries() { RecordCall("Win71Ctrl", "RebuildEntries"); }
void Win71Ctrl::ShowFailureDialog() { RecordCall("Win71Ctrl", "ShowFailureDialog"); }
void Win71Ctrl::OpenPage(int32_t page) { RecordCall("Win71Ctrl", "OpenPage", page); }
void Win71Ctrl::CheckSelectedKind() { RecordCall("Win71Ctrl", "CheckSelectedKind"); }
void Win71Ctrl::ClearSelection() { RecordCall("Win71Ctrl", "ClearSelection"); }
bool Win71Ctrl::HasBetterEquip(uint8_t, int32_t) const { return betterEquipHint; }
bool Win71Ctrl::OpenEquipPicker(uint16_t bagSlot, uint8_t role, int32_t slot)
{
    RecordCall("Win71Ctrl", "OpenEquipPicker", bagSlot, role, slot);
    return pickerHasCandidates;
}
void Win71Ctrl::AutoEquip(uint8_t role) { RecordCall("Win71Ctrl", "AutoEquip", role); }
} // namespace Game
