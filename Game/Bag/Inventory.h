#pragma once
// The player's item bag: one display record per owned record, kept by slot id in an all-items map
// and three category maps (kinds 101-109, 110-115, the others), the counts, capacity and list
// questions every feature asks, the tab handler tables of the bag window, the equipment pages and
// the market, and the new-item marks. The server owns the bag: the replies store the records in
// the player state and hand the changes here. Installed at start-up (Inventory::Install).

#include "Game/Player/Inventory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace Game::Bag
{
// Entries by slot id, enumerated in the order of their slots (putting a slot again keeps its place).
class SlotMap
{
public:
    bool Contains(uint16_t slot) const { return m_BySlot.count(slot) != 0; }
    ItemInfoRef Find(uint16_t slot) const;
    void Add(const ItemInfoRef& entry);
    void Remove(uint16_t slot);
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(m_Order.size()); }
    const ItemInfoList& Entries() const { return m_Order; }

private:
    ItemInfoList m_Order;
    std::unordered_map<uint16_t, ItemInfoRef> m_BySlot;
};

// The handlers of one tab enumeration: the enumeration's values, ascending, get the handlers in
// order; values past the handlers are never reached.
class InventoryTabTable
{
public:
    using Handler = std::function<void()>;
    InventoryTabTable() = default;
    InventoryTabTable(const std::vector<int32_t>& values, std::vector<Handler> handlers);
    // Runs the handler of the value once (nothing for a value of another enumeration).
    void Run(int32_t value) const;
    int32_t FirstValue() const { return m_FirstValue; }

private:
    int32_t m_FirstValue = 0;
    std::map<int32_t, Handler> m_Handlers;
};

class Inventory final : public IInventory
{
public:
    // The tab enumerations (their values ascending; the first tab is 0) and the kind groups of the
    // bag's group list (0: the weapon kinds 101-109).
    static constexpr int32_t kBagTabCount = 8;
    static constexpr int32_t kPickTabCount = 8;
    static constexpr int32_t kEquipTabCount = 7;
    static constexpr int32_t kMarketTabCount = 4;
    static constexpr int32_t kKindGroups[7] = {0, 110, 111, 112, 113, 114, 115};
    static constexpr int32_t kLevelSuffixText = 20008;

    Inventory();

    // Start-up: a new bag installed as the game's bag controller; its account reset clears it.
    static void InstallShared();

    // ---- IInventory ----
    void Reload() override;
    void Clear() override;
    void AddOrUpdate(const ItemRecord& record, uint16_t slotId) override;
    void RemoveSlot(uint16_t slotId) override;
    void MarkNew(uint16_t slotId) override;
    void ClearNewMark(const ItemInfoRef& entry) override;
    void ClearAllNewMarks() override;
    void OnBagChanged() override {}
    void ApplyStagedHolders() override;
    bool IsLoaded() override { return m_Loaded; }
    void SetLoaded(bool loaded) override { m_Loaded = loaded; }

    ItemInfoRef GetBySlot(uint16_t slotId) override;
    int32_t GetCount() override { return m_All.Count(); }
    bool IsFull() override;
    bool IsFullFor(uint16_t itemId, int32_t count) override;
    int32_t GetFreeSlots() override;
    uint8_t GetAddableCount(uint16_t itemId) override;
    int32_t CountById(uint16_t itemId) override;
    uint16_t CountByKind(uint8_t kind) override;
    bool ContainsItemId(uint16_t itemId) override;
    ItemInfoList FindById(uint16_t itemId) override;
    ItemInfoList FindByKind(uint8_t kind) override;
    ItemInfoList FindByKindRange(uint8_t low, uint8_t high) override;
    uint16_t CountEquipAtLevel(uint8_t value) override;
    uint16_t CountEquipFromLevel(uint8_t value) override;
    uint16_t CountEquipOfQuality(uint8_t value) override;
    uint16_t CountEquipFromGrade(uint8_t value) override;
    bool HasFreeDuplicate(uint16_t itemId, uint8_t kind) override;
    bool HasUsableKind116() override;
    bool HasUsableConsumable() override;
    ItemInfoRef MoveSlotToFront(uint16_t slotId) override;
    System::Ref<System::String> FormatLevelSuffix(uint8_t kind, uint8_t level) override
    {
        return LevelSuffixText(kind, level);
    }
    System::Ref<System::String> FormatStackCount(const ItemInfo& item) override { return StackCountText(item); }

    ItemInfoList BuildBagList(int32_t tab) override;
    ItemInfoList BuildPickList(int32_t tab) override;
    ItemInfoList BuildEquipList(int32_t tab) override;
    ItemInfoList BuildList(int32_t tab) override;
    ItemInfoList BuildKindList(int32_t kind) override;
    ItemInfoList BuildAssignedFirstList(int32_t kind) override;
    ItemInfoList BuildCandidateList(const std::vector<int32_t>& kinds, int32_t kind, uint16_t slotId,
                                    uint16_t level) override;
    ItemInfoList BuildBestCandidates(const std::vector<int32_t>& kinds, int32_t kind, uint16_t slotId,
                                     uint16_t level) override;
    ItemInfoList BuildSellableList() override;
    ItemInfoList BuildRangeOrKindList(int32_t kind, bool wide) override;
    ItemInfoList KindListSorted(int32_t kind) override;
    ItemInfoList Kind116List() override;
    ItemInfoList HighKindList() override;
    ItemInfoList KindGroupList() override;
    ItemInfoList QualityEquipArray(uint8_t quality) override;
    ItemInfoList JunkArray() override;
    ItemInfoList QualityOfCurrent(uint8_t quality) override;
    void TakeStagedEntries(ItemInfoList& from, ItemInfoList& into) override;
    const ItemInfoList& GetCurrentList() override { return m_Current; }

    // ---- Without a bag ----
    // Kind 151: text 20008 with min(level + 1, 5); other kinds "+level", empty at level 0.
    static System::Ref<System::String> LevelSuffixText(uint8_t kind, uint8_t level);
    // Empty for kinds 101-115 and 151, else the stack count in ten-thousands with a decimal digit.
    static System::Ref<System::String> StackCountText(const ItemInfo& item);
    // lo <= kind <= hi.
    static bool IsKindInRange(int32_t kind, int32_t lo, int32_t hi) { return kind >= lo && kind <= hi; }
    static bool IsEquipKind(int32_t kind) { return IsKindInRange(kind, 101, 115); }
    static bool IsKind116(int32_t kind) { return kind == 116; }
    // 0 for the weapon kinds 101-109, else the kind.
    static int32_t ToOtherKind(uint8_t kind) { return IsKindInRange(kind, 101, 109) ? 0 : kind; }
    // Sort A: quality, required level descending, kind ascending, top base value, upgrade level
    // descending. Sort B: every key ascending. Both stable.
    static void SortA(ItemInfoList& list);
    static void SortB(ItemInfoList& list);

    // Tests: the maps as they stand.
    const SlotMap& AllItems() const { return m_All; }
    const SlotMap& EquipA() const { return m_EquipA; }
    const SlotMap& EquipB() const { return m_EquipB; }
    const SlotMap& Others() const { return m_Others; }
    const std::vector<uint16_t>& NewSlots() const { return m_NewSlots; }

private:
    SlotMap& CategoryOf(int32_t kind);
    // The list a tab table's entry for the tab builds.
    ItemInfoList BuildFromTabs(InventoryTabTable& tabs, int32_t tab);
    void AddUnique(SlotMap& map, const ItemInfoRef& entry);
    static void PutInto(SlotMap& map, const ItemInfoRef& entry);
    void PutInCategory(const ItemInfoRef& entry);
    void Put(const ItemInfoRef& entry);
    void ApplyNewMark(ItemInfo& entry) const;
    int32_t Capacity() const;

    // Entry sources.
    ItemInfoList KindEntries(int32_t kind);
    ItemInfoList RangeEntries(int32_t lo, int32_t hi);
    ItemInfoList RangeEntriesAll(int32_t lo, int32_t hi);
    ItemInfoList EntriesOfKinds(const std::vector<int32_t>& kinds);
    // Lists of the handlers.
    ItemInfoList EquipWithAssignedFirst(const ItemInfoList& source);
    ItemInfoList FreeEquipSortB(const ItemInfoList& source);
    ItemInfoList MarketList(int32_t lo, int32_t hi);
    void CandidateParts(const std::vector<int32_t>& kinds, int32_t kind, uint16_t level, ItemInfoList& usable,
                        ItemInfoList& source);
    void ExcludeOtherPairedItem(ItemInfoList& list);
    uint16_t CountEquip(const std::function<bool(const ItemInfo&)>& test);

    bool m_Loaded = false;
    ItemInfoList m_Current;
    std::vector<uint16_t> m_NewSlots;
    SlotMap m_All;
    SlotMap m_EquipA;
    SlotMap m_EquipB;
    SlotMap m_Others;
    InventoryTabTable m_BagTabs;
    InventoryTabTable m_PickTabs;
    InventoryTabTable m_EquipTabs;
    InventoryTabTable m_MarketTabs;
};
} // namespace Game::Bag
