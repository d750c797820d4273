#pragma once
// The controller of the bag window 71: its page and page list, the multi-selection of the
// window-80 panels, the item the player acts on, item use and bag expansion, and the equipment
// changes it stages per role and sends in one batch.
// Operations not built yet record their calls (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Game
{
// A reference to what one equipment position of a role holds (6 bytes; packed in 48 bits: bits
// 0-7 role index, 8-15 position, 16-31 slot id, 32-47 second slot id).
struct SlotRef
{
    static constexpr uint8_t kUnset = 0xFF;
    static constexpr uint16_t kNone = 0xFFFF;
    uint8_t roleIndex = kUnset;
    uint8_t position = kUnset;
    // The bag slot id of the record worn here (kNone: nothing).
    uint16_t slotId = kNone;
    // The bag slot id of the record staging brought here from elsewhere (kNone: none).
    uint16_t second = kNone;

    uint64_t Pack() const
    {
        return uint64_t(roleIndex) | uint64_t(position) << 8 | uint64_t(slotId) << 16 | uint64_t(second) << 32;
    }
    static SlotRef Unpack(uint64_t v)
    {
        return SlotRef{uint8_t(v), uint8_t(v >> 8), uint16_t(v >> 16), uint16_t(v >> 32)};
    }
    bool operator==(const SlotRef&) const = default;
};

// The staged equipment of one position of one role.
struct SlotChange
{
    // The state last confirmed by the server (or read from the role when the records were made).
    SlotRef sent;
    SlotRef base;
    // The staged state; the value sent.
    SlotRef current;
    // The references of records staging took away from this position.
    std::vector<SlotRef> displaced;
    bool changed = false;

    void Commit() { sent = current; }
    void Restore() { current = base; }
    // The second slot id is not compared.
    void Compare()
    {
        changed = current.roleIndex != sent.roleIndex || current.position != sent.position || current.slotId != sent.slotId;
    }
    void Init(uint8_t role, uint8_t position, uint16_t second) { base = current = SlotRef{role, position, SlotRef::kNone, second}; }
};

using RoleSlotChanges = std::array<SlotChange, 10>;

class Win71Ctrl final : public Singleton<Win71Ctrl>
{
    ZORVO_CLASS(Win71Ctrl, Singleton<Win71Ctrl>)

public:
    static constexpr int32_t kEquipPositions = 8;

    // 0: the first page.
    int32_t page = 0;
    // The bag slot of the record worn at the position being equipped; 0xFFFF while none.
    uint16_t selectedSlot = 0xFFFF;
    // The value the equipment choice compares items' requirements with (the role's level).
    int32_t limitValue = 0;
    // The role (index in the player's roles) and the position 0-7 being equipped.
    uint8_t roleIndex = 0;
    uint8_t position = 0;
    // Set when a position is selected; the staged changes are sent when the equipment screens are
    // left. Alias: dirty.
    bool equipEditFlag = false;
    // The page list of window 71's current page.
    ItemInfoList pageItems;

    void Init() override;

    // Queries of the item cells: the selection test (the item stands in the selected slot), the
    // fit test (the item is featured for the role) and the limit value.
    bool IsItemSelected(const ItemInfo& item) const;
    bool FitsItem(uint16_t itemId) const { return IsFeaturedForRole(itemId); }
    int32_t GetLimitValue() const { return limitValue; }

    // Text 21168 for a pending item of kind 166 whose notice flag is set, then the flag is cleared.
    void ShowPendingNotice();
    // Kind 2 opens window 28; kind 1 asks window 80 for the current map's page; other kinds are
    // logged.
    void OnOpenRequest(int32_t kind);
    void RebuildEntries();
    // The message box with title 21570, text 21569 and one button 20001.
    void ShowFailureDialog();
    // Text 31261 when the selected item is of kind 184.
    void CheckSelectedKind();
    void ClearSelection();

    // ---- Equipment positions ----
    uint8_t GetSelectedPosition() const { return position; }
    // The item kind a position takes (0: the weapon kinds).
    static int32_t GetSlotKind(int32_t position);
    // The weapon kinds the role's row allows, in the weapon-kind order.
    std::vector<int32_t> GetAllowedWeaponKinds() const;
    uint16_t GetRoleLevel() const;

    // ---- Equipment staging ----
    // The ten records of the current role (made from its worn equipment when missing).
    RoleSlotChanges& GetRoleSlotChanges();
    // The changed records with a set position, over the roles in the order they were staged.
    std::vector<SlotChange> CollectEquipChanges() const;
    bool HasEquipChanges();
    const std::vector<std::pair<uint8_t, RoleSlotChanges>>& GetAllSlotChanges() const { return m_RoleSlotChanges; }

    // ---- Featured items ----
    // The current role's bond records list the item (type 2), or list an item of the same item
    // set (type 8).
    bool IsFeaturedForRole(uint16_t itemId) const;
    // The ids of the roles whose bond records feature the item.
    std::vector<uint16_t> GetFeaturedItemIds(uint16_t itemId) const;

    // Alias: FlushEquipChanges.
    void RefreshIfDirty() { FlushEquipChanges(); }
    void FlushEquipChanges();
    void ResetEquipChanges();
    // The positions 6 and 7 of every role whose staged slots are a and b exchange them.
    void OnSlotsSwapped(uint16_t slotA, uint16_t slotB);

    // The equipment choice of the role windows. HasBetterEquip answers betterEquipHint until the
    // feature is built; OpenEquipPicker records its call and answers pickerHasCandidates (true: it
    // opened window 71 on the slot's candidates); AutoEquip records its call.
    bool betterEquipHint = false;
    bool pickerHasCandidates = false;
    bool HasBetterEquip(uint8_t role, int32_t slot) const;
    bool OpenEquipPicker(uint16_t bagSlot, uint8_t role, int32_t slot);
    void AutoEquip(uint8_t role);

    // What windows 80, 91 and 133 ask of the bag window. The sell selection is the records picked
    // for sale (at most 255); ClearSelection empties it (alias ClearSellSelection). The pickers
    // record their calls and answer pickerHasCandidates: PickMaterial lists the candidates of a
    // crafting material (previous pick first) on page 3; the item picker of window 133 lists the
    // other copies of an item id, reporting a current pick (>= 0) at once.
    ItemInfoList sellSelection;
    const ItemInfoList& GetSellSelection() const { return sellSelection; }
    void ClearSellSelection() { ClearSelection(); }
    void OpenPage(int32_t value);
    bool PickMaterial(uint16_t itemId, int32_t previousSlot);
    bool OpenItemPicker(uint16_t itemId, uint16_t slotId, int32_t currentPick);

private:
    RoleSlotChanges& EnsureRoleSlotChanges(uint8_t role);

    // Item id and set value of every item row of kinds 101-115 (built once by Init).
    std::vector<std::pair<uint16_t, uint16_t>> m_EquipmentRows;
    std::vector<std::pair<uint8_t, RoleSlotChanges>> m_RoleSlotChanges;
};
} // namespace Game
