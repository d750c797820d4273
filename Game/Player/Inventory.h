#pragma once
// The bag as the rest of the game sees it: the display record of one bag entry or item, the
// questions the bag controller answers, its list builders, and the changes the replies of the bag
// hand it. The controller (Game/Bag/Inventory.h) installs itself at start-up; until then there is
// no bag: the shortcuts of BagShortcuts.h answer as for an empty one and the changes are recorded
// (Game/Foundation/ReplySink.h).

#include "Platform/Managed/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Game
{
struct ItemRecord;

// Display record of one bag entry (built from the owned record and its slot id) or of an item
// alone (built from an item id and a count; slot id kSlotNone). Everything is computed once, when
// it is built; only the new mark and the chosen count change afterwards. Texts are never absent.
struct ItemInfo
{
    static constexpr uint16_t kSlotNone = 0xFFFF;
    // Holders 254 and 255: nobody wears the item.
    static constexpr uint8_t kNoHolderFrom = 254;

    uint16_t slotId = 0;
    uint16_t itemId = 0;
    System::Ref<System::String> name;
    bool flagBit2 = false;
    bool recordFlagged = false;
    bool atLevelCap = false;
    System::Ref<System::String> description;
    uint8_t kind = 0;
    uint8_t quality = 0;
    uint16_t requiredLevel = 0;
    uint8_t unitsPerUse = 0;
    uint8_t stackCount = 0;
    System::Ref<System::String> countText;
    uint16_t linkId = 0;
    uint32_t unitPrice = 0;
    uint16_t extraNumber = 0;
    System::Ref<System::String> useText;
    System::Ref<System::String> sourceText;
    bool assigned = false;
    uint8_t holder = 0;
    uint16_t topBaseValue = 0;
    uint8_t upgradeLevel = 0;
    bool isNew = false;
    System::Ref<System::String> detailText;
    uint32_t power = 0;
    uint8_t bonusGrade = 0;
    int32_t powerKind = 0;
    uint8_t chosenCount = 0;

    // From an owned record: the row's fields, then the record's count, mark, holder, upgrade
    // level (the name's suffix), bonus grade, level cap and power. From an item id: the row's
    // fields with its default count; the count feeds the count text only. A missing item row
    // (logged) leaves the default record: empty texts, every number 0.
    static ItemInfo FromRecord(const ItemRecord& record, uint16_t slotId);
    static ItemInfo FromItemId(uint16_t itemId, int32_t count);

    uint16_t GetSlotId() const { return slotId; }
    uint16_t GetItemId() const { return itemId; }
    System::Ref<System::String> GetName() const { return Text(name); }
    bool GetFlagBit2() const { return flagBit2; }
    bool IsRecordFlagged() const { return recordFlagged; }
    bool IsAtLevelCap() const { return atLevelCap; }
    System::Ref<System::String> GetDescription() const { return Text(description); }
    uint8_t GetKind() const { return kind; }
    uint8_t GetQuality() const { return quality; }
    uint16_t GetRequiredLevel() const { return requiredLevel; }
    uint8_t GetUnitsPerUse() const { return unitsPerUse; }
    uint8_t GetStackCount() const { return stackCount; }
    System::Ref<System::String> GetCountText() const { return Text(countText); }
    uint16_t GetLinkId() const { return linkId; }
    uint32_t GetUnitPrice() const { return unitPrice; }
    uint16_t GetExtraNumber() const { return extraNumber; }
    System::Ref<System::String> GetUseText() const { return Text(useText); }
    System::Ref<System::String> GetSourceText() const { return Text(sourceText); }
    bool IsAssigned() const { return assigned; }
    uint8_t GetHolder() const { return holder; }
    uint16_t GetTopBaseValue() const { return topBaseValue; }
    uint8_t GetUpgradeLevel() const { return upgradeLevel; }
    bool IsNew() const { return isNew; }
    System::Ref<System::String> GetDetailText() const { return Text(detailText); }
    uint32_t GetPower() const { return power; }
    uint8_t GetBonusGrade() const { return bonusGrade; }
    // 0 for kind 151; for a row with flag 10 1 when its second link number is set, else 0;
    // otherwise 2 when its link id is set, else 0. Alias: GetDisplayStyle.
    int32_t GetPowerKind() const { return powerKind; }
    int32_t GetDisplayStyle() const { return powerKind; }
    // Alias: IsAtLimit.
    bool IsAtLimit() const { return atLevelCap; }
    uint8_t GetChosenCount() const { return chosenCount; }

    void SetNew(bool value) { isNew = value; }
    void SetChosenCount(uint8_t count) { chosenCount = count; }

private:
    static System::Ref<System::String> Text(const System::Ref<System::String>& text)
    {
        return text.Get() ? text : System::String::Empty();
    }
};

// List queries hand out the bag's own entries: the new mark and the chosen count written through
// one list are seen through every other.
using ItemInfoRef = std::shared_ptr<ItemInfo>;
using ItemInfoList = std::vector<ItemInfoRef>;

// The one shared empty record, answered where a record is asked for and none exists (never null).
const ItemInfoRef& EmptyItemInfo();

// The bag controller. Lists are new for every call unless said otherwise; the entries in them are
// the bag's own.
class IInventory
{
public:
    virtual ~IInventory() = default;

    // ---- Changes from the bag replies and the equipment staging ----
    // Rebuilds every entry from the player's item records (the new marks are dropped).
    virtual void Reload() = 0;
    // Not loaded, no entries, no current list, no new slots.
    virtual void Clear() = 0;
    // Replaces the entry of the slot with one built from the record (nothing when the record's item
    // id is 0 or has no row). Alias: UpdateSlot, RefreshEquipItem.
    virtual void AddOrUpdate(const ItemRecord& record, uint16_t slotId) = 0;
    virtual void RemoveSlot(uint16_t slotId) = 0;
    // The slot is listed as new (no duplicate check); its entry gets the mark when it is built.
    virtual void MarkNew(uint16_t slotId) = 0;
    // Forgets the first listing of the entry's slot as new and puts the entry again.
    virtual void ClearNewMark(const ItemInfoRef& entry) = 0;
    virtual void ClearAllNewMarks() = 0;
    // Does nothing (the replies call it after a change). Alias: RefreshHook.
    virtual void OnBagChanged() = 0;
    // The holders the bag window's equipment staging decided, written into the entries.
    virtual void ApplyStagedHolders() = 0;
    virtual bool IsLoaded() = 0;
    virtual void SetLoaded(bool loaded) = 0;

    // ---- Queries ----
    // The entry of the slot, or the shared empty record (never null). Alias: GetBySlotId.
    virtual ItemInfoRef GetBySlot(uint16_t slotId) = 0;
    // Alias: GetRecordCount.
    virtual int32_t GetCount() = 0;
    virtual bool IsFull() = 0;
    virtual bool IsFullFor(uint16_t itemId, int32_t count) = 0;
    // Alias: GetFreeCount.
    virtual int32_t GetFreeSlots() = 0;
    // 255 when there is room for 255 more or none is held; else 255 less the smallest stack.
    // Alias: GetStackRoom.
    virtual uint8_t GetAddableCount(uint16_t itemId) = 0;
    // Pieces held (one per equipment record, else the stack), wrapped to 16 bits.
    virtual int32_t CountById(uint16_t itemId) = 0;
    // Alias: SumStacksByKind.
    virtual uint16_t CountByKind(uint8_t kind) = 0;
    virtual bool ContainsItemId(uint16_t itemId) = 0;
    // Ordered by stack count ascending (equal counts keep the bag's order).
    virtual ItemInfoList FindById(uint16_t itemId) = 0;
    virtual ItemInfoList FindByKind(uint8_t kind) = 0;
    virtual ItemInfoList FindByKindRange(uint8_t low, uint8_t high) = 0;
    // Equipment at the upgrade level / from it / of the quality / from the bonus grade. Aliases:
    // CountMatchingA-D.
    virtual uint16_t CountEquipAtLevel(uint8_t value) = 0;
    virtual uint16_t CountEquipFromLevel(uint8_t value) = 0;
    virtual uint16_t CountEquipOfQuality(uint8_t value) = 0;
    virtual uint16_t CountEquipFromGrade(uint8_t value) = 0;
    // More than one equipment record of the id, one of them neither at the top bonus grade nor
    // worn (false while feature 46 is closed). Alias: HasSpareCopies.
    virtual bool HasFreeDuplicate(uint16_t itemId, uint8_t kind) = 0;
    virtual bool HasUsableKind116() = 0;
    virtual bool HasUsableConsumable() = 0;
    // The slot's entry moved to the front of the current list (when its item id is not 0).
    virtual ItemInfoRef MoveSlotToFront(uint16_t slotId) = 0;
    virtual System::Ref<System::String> FormatLevelSuffix(uint8_t kind, uint8_t level) = 0;
    virtual System::Ref<System::String> FormatStackCount(const ItemInfo& item) = 0;

    // The main window's bag badge: an entry that qualifies by the bag's own rules.
    virtual bool HasBadge() { return false; }
    // ---- Lists of the bag window, the equipment pages and the market ----
    // The tab tables (bag, pick, equipment, market tabs): the list the tab's handler leaves as the
    // current list (a handler that builds nothing leaves the previous one).
    virtual ItemInfoList BuildBagList(int32_t tab) = 0;
    virtual ItemInfoList BuildPickList(int32_t tab) = 0;
    virtual ItemInfoList BuildEquipList(int32_t tab) = 0;
    virtual ItemInfoList BuildList(int32_t tab) = 0;
    // These set the current list too.
    virtual ItemInfoList BuildKindList(int32_t kind) = 0;
    virtual ItemInfoList BuildAssignedFirstList(int32_t kind) = 0;
    virtual ItemInfoList BuildCandidateList(const std::vector<int32_t>& kinds, int32_t kind, uint16_t slotId,
                                            uint16_t level) = 0;
    virtual ItemInfoList BuildBestCandidates(const std::vector<int32_t>& kinds, int32_t kind, uint16_t slotId,
                                             uint16_t level) = 0;
    virtual ItemInfoList BuildSellableList() = 0;
    virtual ItemInfoList BuildRangeOrKindList(int32_t kind, bool wide) = 0;
    // These leave the current list alone.
    virtual ItemInfoList KindListSorted(int32_t kind) = 0;
    virtual ItemInfoList Kind116List() = 0;
    virtual ItemInfoList HighKindList() = 0;
    virtual ItemInfoList KindGroupList() = 0;
    virtual ItemInfoList QualityEquipArray(uint8_t quality) = 0;
    virtual ItemInfoList JunkArray() = 0;
    virtual ItemInfoList QualityOfCurrent(uint8_t quality) = 0;
    // The entries of `from` that the current role's staged changes name are moved into `into`.
    virtual void TakeStagedEntries(ItemInfoList& from, ItemInfoList& into) = 0;
    virtual const ItemInfoList& GetCurrentList() = 0;
};

namespace Inventory
{
// The installed bag controller, or null while none is installed.
IInventory* Instance();
// Installs (or, with null, removes) the bag controller.
void Install(std::shared_ptr<IInventory> inventory);

// The changes and the loaded flag: passed to the installed controller, or recorded while none is
// installed (the loaded flag is then kept here).
void Reload();
void Clear();
void AddOrUpdate(const ItemRecord& record, uint16_t slotId);
void RemoveSlot(uint16_t slotId);
void MarkNew(uint16_t slotId);
void OnBagChanged();
bool IsLoaded();
void SetLoaded(bool loaded);
// The number of entries (0 without a controller).
int32_t GetCount();

// The list builders of the installed controller, recorded with empty answers while none is: the
// market tab's list, an item kind's sorted list, the current list and its entry moved to the front.
ItemInfoList BuildList(int32_t tab);
ItemInfoList BuildKindList(int32_t kind);
void MoveToFront(uint16_t slotId);
ItemInfoList CurrentList();
// The list kind of an item kind: every wearable kind (101-109) shares list 0.
inline int32_t GetListKindOf(int32_t kind) { return kind >= 101 && kind <= 109 ? 0 : kind; }
inline bool IsKindInRange(int32_t kind, int32_t low, int32_t high) { return kind >= low && kind <= high; }
// The bag badge test (false without a controller).
bool HasBadge();
} // namespace Inventory
} // namespace Game
