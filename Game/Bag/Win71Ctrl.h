#pragma once
// The controller of the bag window 71: its page and page list, the multi-selection of the
// window-80 panels, the item the player acts on, item use and bag expansion, and the equipment
// changes it stages per role and sends in one batch.

#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"

#include <array>
#include <memory>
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
    // Every byte 0xFF: the empty key.
    void Reset() { *this = SlotRef{}; }
};
// The list slot key: kind = roleIndex, slot index = position, id = slotId, extra = second.
using ListSlotKey = SlotRef;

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

    // The list slot state's operations (LastKey = sent, ReceivedKey = base, PendingKey = current,
    // Items = displaced, Changed = changed).
    // All three keys empty, no items, unchanged.
    void Init()
    {
        sent.Reset();
        base.Reset();
        current.Reset();
        displaced.clear();
        changed = false;
    }
    // The received and pending keys (kind, slot index, no id, extra).
    void Set(uint8_t kind, uint8_t slotIndex, uint16_t extra) { Init(kind, slotIndex, extra); }
    void TakeReceived() { Restore(); }
    void Apply() { Commit(); }
    void UpdateChanged() { Compare(); }
};
using ListSlotState = SlotChange;

using RoleSlotChanges = std::array<SlotChange, 10>;

// The object whose cost in resource 3 the ticket dialog offers to pay: its cost, and what it does
// once paid (the callback carries the UI manager's go-ahead).
class ITicketTarget
{
public:
    virtual ~ITicketTarget() = default;
    virtual uint32_t GetTicketCost() = 0;
    virtual void Proceed() = 0;
};

class Win71Ctrl final : public Singleton<Win71Ctrl>
{
    ZORVO_CLASS(Win71Ctrl, Singleton<Win71Ctrl>)

public:
    static constexpr int32_t kEquipPositions = 8;
    static constexpr int32_t kMaxSelection = 255;
    static constexpr int32_t kPageCount = 5;
    static constexpr uint16_t kTicketItem = 6566;
    // The separator between an item's name and its count in the quantity dialogs.
    static constexpr const char16_t* kQuantitySeparator = u" x";

    // The selected cell of the current page's list (-1: none) and the page window 71 shows.
    int32_t selectedCell = -1;
    // Alias: page.
    int32_t page = 0;
    int32_t expansionStep = 0;
    int32_t expansionMax = 0;
    uint32_t expansionPrice = 0;
    uint16_t pendingGainAmount = 0;
    bool pendingGainFlag = false;
    // The window-80 panels' selection (at most 255 entries, each with its chosen count).
    ItemInfoList sellSelection;
    // The page list of window 71's current page.
    ItemInfoList pageItems;
    // The item the player acts on.
    ItemInfoRef currentItem;
    std::shared_ptr<ITicketTarget> ticketTarget;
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
    uint16_t win91Slot = 0xFFFF;
    uint16_t win133Slot = 0xFFFF;

    void Init() override;

    // ---- Pages and lists ----
    // Pages 0-4: page 0 through the navigation history, the others opened directly.
    void OpenPage(int32_t page);
    int32_t GetPageItemCount() const { return static_cast<int32_t>(pageItems.size()); }
    void SetPageItems(ItemInfoList list) { pageItems = std::move(list); }
    bool TryGetPageItem(int32_t i, ItemInfoRef& item) const;
    void SetPageItem(int32_t i, const ItemInfoRef& item);
    const ItemInfoRef& GetCurrentItem() const { return currentItem; }
    void SetCurrentItem(const ItemInfoRef& item) { currentItem = item; }
    bool OpenWin91List(int32_t itemId, int32_t slotId);
    bool OpenWin133List(int32_t itemId, int32_t excludedSlotId, int32_t pinnedSlotId);
    // Aliases of windows 91 and 133: PickMaterial, OpenItemPicker.
    bool PickMaterial(uint16_t itemId, int32_t previousSlot) { return OpenWin91List(itemId, previousSlot); }
    bool OpenItemPicker(uint16_t itemId, uint16_t slotId, int32_t currentPick) { return OpenWin133List(itemId, slotId, currentPick); }
    // (3,36): type 2 opens window 28, type 1 window 80 for the current map's scene. Alias:
    // OnOpenRequest.
    void OnServerOpenRequest(uint8_t type);
    void OnOpenRequest(int32_t kind) { OnServerOpenRequest(static_cast<uint8_t>(kind)); }

    // ---- Selection of the window-80 panels ----
    void ToggleSelect(const ItemInfoRef& item, int32_t index);
    void ToggleSelectAll(const ItemInfoList& items, bool byQuality, bool& allSelected);
    bool IsSelected(const ItemInfo& item) const;
    void ClearSelection() { sellSelection.clear(); }
    const ItemInfoList& GetSelection() const { return sellSelection; }
    // Aliases of window 80: GetSellSelection, ClearSellSelection.
    const ItemInfoList& GetSellSelection() const { return sellSelection; }
    void ClearSellSelection() { ClearSelection(); }
    int32_t GetSelectedCount() const;
    uint32_t GetSelectedValue() const;
    void AddCurrentToSelection(int32_t count);
    static void FlipFlag(bool& flag) { flag = !flag; }

    // Queries of the item cells: the selection test (the item is in the selection, or stands in
    // the selected slot), the fit test (the item is featured for the role) and the limit value.
    bool IsItemSelected(const ItemInfo& item) const;
    bool FitsItem(uint16_t itemId) const { return IsFeaturedForRole(itemId); }
    int32_t GetLimitValue() const { return limitValue; }

    // ---- Item use and bag requests ----
    void UseItem(const ItemInfoRef& item);
    bool TryUseDirectly(int32_t count);
    void AskUseQuantity(int32_t count);
    bool CheckUseBlocked(int32_t count);
    bool CheckKind184Use(uint16_t effectId);
    void OnUseQuantityChosen(int32_t value);
    void SendUse(int32_t amount);
    void SendSub4Single(uint8_t count);
    void SendSub6(uint16_t amount);
    // (3,3) result 1: text 31261 after a kind-184 use. Alias: CheckSelectedKind.
    void OnUseSucceeded();
    void CheckSelectedKind() { OnUseSucceeded(); }
    // Text 21168 after a kind-166 use once module 4 confirms. Aliases: ShowPendingNotice,
    // OnValue73Changed.
    void ShowPendingGainMessage();
    void ShowPendingNotice() { ShowPendingGainMessage(); }
    // Asks the value cache for the expansion state; its answer offers the next step, or says the
    // bag is fully expanded.
    void AskExpandBag();
    void OnExpandStateReceived(bool ok, uint8_t step, uint8_t maximum);
    void ShowExpandBagDialog();
    void OnExpandBagConfirmed();
    void OnBagExpanded(bool ok, uint8_t id);
    void ShowTicketDialog(const std::shared_ptr<ITicketTarget>& target);
    uint32_t GetTicketCost() const;
    void OnUseTicket();
    void OnPayTicket();
    void ShowEntry138Dialog(bool ok);
    void RequestFlag10005();
    void ShowBagFullDialog();
    bool IsUnlockOwned(const ItemInfo& item) const;
    bool HasPlainFirstContent(const ItemInfo& item) const;
    bool IsRoleListFull() const;

    // ---- Equipment positions ----
    uint8_t GetSelectedPosition() const { return position; }
    // The item kind a position takes (0: the weapon kinds).
    static int32_t GetSlotKind(int32_t position);
    // Text 20440 with the kind's name.
    static System::Ref<System::String> GetSlotKindText(int32_t kind);
    // The weapon kinds the role's row allows, in the weapon-kind order.
    std::vector<int32_t> GetAllowedWeaponKinds() const;
    uint16_t GetRoleLevel() const;
    // Window 15's tap on a position: the position's candidates on page 1. Alias: OpenEquipPicker.
    bool SelectEquipSlot(uint16_t slotId, uint8_t roleIndex, uint8_t position);
    bool OpenEquipPicker(uint16_t bagSlot, uint8_t role, int32_t slot)
    {
        return SelectEquipSlot(bagSlot, role, static_cast<uint8_t>(slot));
    }

    // ---- Equipment staging ----
    // The ten records of the current role (made from its worn equipment when missing).
    RoleSlotChanges& GetRoleSlotChanges();
    void StageEquip(uint16_t slotId, uint8_t roleIndex, uint8_t position, const ItemInfoRef& item);
    // Stages the item into the selected position and applies every staged change locally.
    void StageItemInSlot(const ItemInfoRef& item);
    void ApplyEquipChangesLocally();
    // The changed records with a set position, over the roles in the order they were staged.
    std::vector<SlotChange> CollectEquipChanges() const;
    bool HasEquipChanges();
    const std::vector<std::pair<uint8_t, RoleSlotChanges>>& GetAllSlotChanges() const { return m_RoleSlotChanges; }
    // Alias: RefreshIfDirty.
    void FlushEquipChanges();
    void RefreshIfDirty() { FlushEquipChanges(); }
    void ResetEquipChanges();
    // A role slot emptied: the staged records of every role go (changes not sent yet are sent
    // first, being applied to the player state already), with the role, position and edit flag.
    void ClearLists();
    // Takes the record of the slot off the role: the take-off is staged at the position the role
    // wears it at (a second ring sits at 7 whatever its kind's position), applied to the player
    // state and the bag, and sent at once as a (3,5) of its own; window 71's cells are refreshed.
    // A record the role does not wear is left alone.
    void HandleUnequip(uint16_t slotId, uint8_t roleIndex, uint8_t position, const ItemInfoRef& item);
    // (3,5) result 1. Alias: RebuildEntries.
    void OnEquipChangesCommitted();
    void RebuildEntries() { OnEquipChangesCommitted(); }
    // (3,5) any other result: the relogin dialog. Alias: ShowFailureDialog.
    void ShowEquipCommitFailed();
    void ShowFailureDialog() { ShowEquipCommitFailed(); }
    // Alias: SwapEntries.
    void OnSlotsSwapped(uint16_t slotA, uint16_t slotB);

    // ---- Better candidates ----
    void ComparePositionCandidates(uint16_t slotId, uint8_t role, uint8_t position, bool& noCandidate, bool& keepWorn);
    bool CheckPositionBetter(uint8_t role, uint8_t position);
    // Alias: HasBetterEquip.
    bool HasBetterEquipment(uint8_t role);
    bool HasBetterEquip(uint8_t role, int32_t slot) { return CheckPositionBetter(role, static_cast<uint8_t>(slot)); }
    // Alias: AutoEquip.
    void AutoEquipRole(uint8_t role);
    void AutoEquip(uint8_t role) { AutoEquipRole(role); }

    // ---- Featured items ----
    // The current role's bond records list the item (type 2), or list an item of the same item
    // set (type 8).
    bool IsFeaturedForRole(uint16_t itemId) const;
    // The ids of the roles whose bond records feature the item.
    std::vector<uint16_t> GetFeaturedItemIds(uint16_t itemId) const;

private:
    RoleSlotChanges& EnsureRoleSlotChanges(uint8_t role);
    void ToggleSelectSingle(const ItemInfoRef& item);
    void AskSelectQuantity(const ItemInfoRef& item);
    void RefreshSelectionViews();
    bool AutoEquipPosition(uint8_t role, uint8_t position, bool& noCandidate, bool& keepWorn);
    uint16_t WornSlot(uint8_t role, uint8_t position) const;

    // Item id and set value of every item row of kinds 101-115 (built once by Init).
    std::vector<std::pair<uint16_t, uint16_t>> m_EquipmentRows;
    std::vector<std::pair<uint8_t, RoleSlotChanges>> m_RoleSlotChanges;
};
} // namespace Game
