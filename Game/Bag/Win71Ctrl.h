#pragma once
// The controller of the bag window 71: its page, its pending item notice, its selection and the
// equipment changes it stages.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct ItemInfo;

class Win71Ctrl final : public Singleton<Win71Ctrl>
{
    ZORVO_CLASS(Win71Ctrl, Singleton<Win71Ctrl>)

    // 0: the first page.
    int32_t page = 0;
    // The bag slot of the selected item; kSlotNone (0xFFFF) while nothing is selected.
    uint16_t selectedSlot = 0xFFFF;
    // The value the equipment choice compares items' requirements with.
    int32_t limitValue = 0;

    // Queries of the item cells: the selection test (the item stands in the selected slot), the
    // fit test (false until the feature is built) and the limit value.
    bool IsItemSelected(const ItemInfo& item) const;
    bool FitsItem(uint16_t itemId) const;
    int32_t GetLimitValue() const { return limitValue; }

    // Text 21168 for a pending item of kind 166 whose notice flag is set, then the flag is cleared.
    void ShowPendingNotice();
    // Kind 2 opens window 28; kind 1 asks window 80 for the current map's page; other kinds are
    // logged.
    void OnOpenRequest(int32_t kind);
    // Alias: SwapEntries.
    void OnSlotsSwapped(uint16_t slotA, uint16_t slotB);
    void RebuildEntries();
    // Set when the bag's lists must be rebuilt; RefreshIfDirty rebuilds them once and clears it.
    bool dirty = false;
    void RefreshIfDirty()
    {
        if (!dirty)
            return;
        RebuildEntries();
        dirty = false;
    }
    // The message box with title 21570, text 21569 and one button 20001.
    void ShowFailureDialog();
    // Opens window 71 on a page (0-4).
    void OpenPage(int32_t page);
    // Text 31261 when the selected item is of kind 184.
    void CheckSelectedKind();
    void ClearSelection();

    // The equipment choice of the role windows. HasBetterEquip answers betterEquipHint until the
    // feature is built; OpenEquipPicker records its call and answers pickerHasCandidates (true: it
    // opened window 71 on the slot's candidates); AutoEquip records its call.
    bool betterEquipHint = false;
    bool pickerHasCandidates = false;
    bool HasBetterEquip(uint8_t role, int32_t slot) const;
    bool OpenEquipPicker(uint16_t bagSlot, uint8_t role, int32_t slot);
    void AutoEquip(uint8_t role);
};
} // namespace Game
