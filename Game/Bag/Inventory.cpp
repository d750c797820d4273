#include "Game/Bag/Inventory.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Log/GameLog.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"

#include <algorithm>
#include <cmath>

namespace Game::Bag
{
using System::Ref;
using System::String;

// ---- Slot maps and tab tables ----------------------------------------------------------------

ItemInfoRef SlotMap::Find(uint16_t slot) const
{
    const auto it = m_BySlot.find(slot);
    return it != m_BySlot.end() ? it->second : nullptr;
}

void SlotMap::Add(const ItemInfoRef& entry)
{
    m_BySlot[entry->GetSlotId()] = entry;
    // In slot order, as a login lists the bag: a slot put again (a count changed, a new mark
    // cleared) stays where it was, and an item put in a freed slot stands where the next login
    // will show it, rather than the bag's order changing between a login and the next.
    const auto at = std::upper_bound(m_Order.begin(), m_Order.end(), entry->GetSlotId(),
                                     [](uint16_t slot, const ItemInfoRef& e) { return slot < e->GetSlotId(); });
    m_Order.insert(at, entry);
}

void SlotMap::Remove(uint16_t slot)
{
    if (m_BySlot.erase(slot) == 0)
        return;
    const auto it = std::find_if(m_Order.begin(), m_Order.end(), [slot](const ItemInfoRef& e) { return e->GetSlotId() == slot; });
    if (it != m_Order.end())
        m_Order.erase(it);
}

void SlotMap::Clear()
{
    m_Order.clear();
    m_BySlot.clear();
}

InventoryTabTable::InventoryTabTable(const std::vector<int32_t>& values, std::vector<Handler> handlers)
{
    std::vector<int32_t> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    m_FirstValue = sorted.empty() ? 0 : sorted.front();
    for (size_t i = 0; i < sorted.size() && i < handlers.size(); ++i)
        m_Handlers[sorted[i]] = std::move(handlers[i]);
}

void InventoryTabTable::Run(int32_t value) const
{
    const auto it = m_Handlers.find(value);
    if (it != m_Handlers.end() && it->second)
        it->second();
}

namespace InventoryParts
{
std::vector<int32_t> Values(int32_t count)
{
    std::vector<int32_t> v(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        v[static_cast<size_t>(i)] = i;
    return v;
}

template<class Pred>
ItemInfoList Where(const ItemInfoList& source, Pred pred)
{
    ItemInfoList out;
    for (const ItemInfoRef& e : source)
        if (pred(*e))
            out.push_back(e);
    return out;
}

bool Free(const ItemInfo& e) { return !e.IsAssigned(); }
bool Unflagged(const ItemInfo& e) { return !e.IsRecordFlagged(); }

// Free entries first, keeping the order within both parts.
void FreeFirst(ItemInfoList& list)
{
    std::stable_partition(list.begin(), list.end(), [](const ItemInfoRef& e) { return Free(*e); });
}

void ByStackAscending(ItemInfoList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const ItemInfoRef& a, const ItemInfoRef& b) { return a->GetStackCount() < b->GetStackCount(); });
}

void Append(ItemInfoList& to, const ItemInfoList& from) { to.insert(to.end(), from.begin(), from.end()); }

void Log(const char16_t* line) { GAME_LOG2(String::New(line)); }
} // namespace InventoryParts

// ---- Construction --------------------------------------------------------------------------------

Inventory::Inventory()
{
    using InventoryParts::Log;
    using InventoryParts::Values;
    m_BagTabs = InventoryTabTable(Values(kBagTabCount),
                                  {[this] {
                                       m_Current.clear();
                                       InventoryParts::Append(m_Current, HighKindList());
                                       InventoryParts::Append(m_Current, KindGroupList());
                                       InventoryParts::Append(m_Current, Kind116List());
                                       InventoryParts::FreeFirst(m_Current);
                                   },
                                   [this] {
                                       m_Current = KindGroupList();
                                       InventoryParts::FreeFirst(m_Current);
                                   },
                                   [this] { m_Current = Kind116List(); }, [this] { m_Current = HighKindList(); },
                                   // A tab without a list of its own shows nothing, not the list of the tab before it.
                                   [this] { Log(u"Bag tab 4 has no list."); m_Current.clear(); },
                                   [this] { Log(u"Bag tab 5 has no list."); m_Current.clear(); },
                                   [this] { Log(u"Bag tab 6 has no list."); m_Current.clear(); }, [] {}});
    m_PickTabs = InventoryTabTable(Values(kPickTabCount),
                                   {[this] { m_Current = FreeEquipSortB(RangeEntriesAll(101, 115)); },
                                    [this] { m_Current = FreeEquipSortB(RangeEntries(101, 109)); },
                                    [this] { m_Current = FreeEquipSortB(KindEntries(110)); },
                                    [this] { m_Current = FreeEquipSortB(KindEntries(111)); },
                                    [this] { m_Current = FreeEquipSortB(KindEntries(112)); },
                                    [this] { m_Current = FreeEquipSortB(KindEntries(113)); },
                                    [this] { m_Current = FreeEquipSortB(KindEntries(114)); }, [] {}});
    m_EquipTabs = InventoryTabTable(Values(kEquipTabCount),
                                    {[this] { m_Current = EquipWithAssignedFirst(RangeEntries(101, 109)); },
                                     [this] { m_Current = EquipWithAssignedFirst(KindEntries(110)); },
                                     [this] { m_Current = EquipWithAssignedFirst(KindEntries(111)); },
                                     [this] { m_Current = EquipWithAssignedFirst(KindEntries(112)); },
                                     [this] { m_Current = EquipWithAssignedFirst(KindEntries(113)); },
                                     [this] { m_Current = EquipWithAssignedFirst(KindEntries(114)); }, [] {}});
    m_MarketTabs = InventoryTabTable(Values(kMarketTabCount), {[this] { m_Current = MarketList(101, 115); },
                                                               [this] { m_Current = MarketList(151, 254); }, [] {}, [] {}});
}

void Inventory::InstallShared()
{
    auto bag = std::make_shared<Inventory>();
    Game::Inventory::Install(bag);
    AccountResets::Register("Inventory", [] { Game::Inventory::Clear(); });
}

// ---- Loading and changes --------------------------------------------------------------------------

SlotMap& Inventory::CategoryOf(int32_t kind)
{
    if (IsKindInRange(kind, 101, 109))
        return m_EquipA;
    if (IsKindInRange(kind, 110, 115))
        return m_EquipB;
    return m_Others;
}

void Inventory::AddUnique(SlotMap& map, const ItemInfoRef& entry)
{
    if (map.Contains(entry->GetSlotId()))
    {
        GAME_LOG3(String::New(u"Bag slot {0} is listed twice; the first entry is kept."), entry->GetSlotId());
        return;
    }
    map.Add(entry);
}

void Inventory::PutInto(SlotMap& map, const ItemInfoRef& entry)
{
    map.Remove(entry->GetSlotId());
    map.Add(entry);
}

void Inventory::PutInCategory(const ItemInfoRef& entry) { PutInto(CategoryOf(entry->GetKind()), entry); }

void Inventory::Put(const ItemInfoRef& entry)
{
    PutInto(m_All, entry);
    PutInCategory(entry);
}

void Inventory::ApplyNewMark(ItemInfo& entry) const
{
    if (std::find(m_NewSlots.begin(), m_NewSlots.end(), entry.GetSlotId()) != m_NewSlots.end())
        entry.SetNew(true);
}

int32_t Inventory::Capacity() const { return PlayerData::Instance()->GetExtraBagSlots(); }

void Inventory::Reload()
{
    const Ref<System::Array<ItemRecord>> records = PlayerData::Instance()->GetEquipRecords();
    std::vector<ItemRecord> copy;
    if (records.Get())
        copy.assign(records->begin(), records->end());
    Clear();
    for (size_t i = 0; i < copy.size(); ++i)
    {
        if (copy[i].itemId == 0)
            continue;
        ItemInfo built;
        if (!GameUtil::TryCreateSlotItemInfo(copy[i], static_cast<int32_t>(i), built))
            continue;
        auto entry = std::make_shared<ItemInfo>(std::move(built));
        ApplyNewMark(*entry);
        AddUnique(m_All, entry);
        AddUnique(CategoryOf(entry->GetKind()), entry);
    }
}

void Inventory::Clear()
{
    m_Loaded = false;
    m_All.Clear();
    m_EquipA.Clear();
    m_EquipB.Clear();
    m_Others.Clear();
    m_Current.clear();
    m_NewSlots.clear();
}

void Inventory::AddOrUpdate(const ItemRecord& record, uint16_t slotId)
{
    ItemInfo built;
    if (!GameUtil::TryCreateSlotItemInfo(record, slotId, built))
        return;
    auto entry = std::make_shared<ItemInfo>(std::move(built));
    ApplyNewMark(*entry);
    // A slot whose kind changed category leaves its former category map too.
    m_EquipA.Remove(slotId);
    m_EquipB.Remove(slotId);
    m_Others.Remove(slotId);
    PutInto(m_All, entry);
    PutInCategory(entry);
}

void Inventory::RemoveSlot(uint16_t slotId)
{
    m_All.Remove(slotId);
    m_EquipA.Remove(slotId);
    m_EquipB.Remove(slotId);
    m_Others.Remove(slotId);
}

void Inventory::MarkNew(uint16_t slotId) { m_NewSlots.push_back(slotId); }

void Inventory::ClearNewMark(const ItemInfoRef& entry)
{
    if (!entry)
        return;
    const auto it = std::find(m_NewSlots.begin(), m_NewSlots.end(), entry->GetSlotId());
    if (it != m_NewSlots.end())
        m_NewSlots.erase(it);
    // The shared empty record is no entry of the bag.
    if (entry->GetItemId() != 0)
        Put(entry);
}

void Inventory::ClearAllNewMarks()
{
    const ItemInfoList entries = m_All.Entries();
    for (const ItemInfoRef& entry : entries)
        if (entry->IsNew())
        {
            entry->SetNew(false);
            Put(entry);
        }
    m_NewSlots.clear();
}

void Inventory::ApplyStagedHolders()
{
    const std::vector<SlotChange> changes = Win71Ctrl::Instance()->CollectEquipChanges();
    if (changes.empty())
        return;
    const Ref<System::Array<ItemRecord>> records = PlayerData::Instance()->GetEquipRecords();
    const auto withHolder = [&](uint16_t slot, uint8_t holder) {
        if (!records.Get() || slot >= records->GetLength())
            return;
        ItemRecord copy = records->Data()[slot];
        copy.holder = holder;
        AddOrUpdate(copy, slot);
    };
    for (const SlotChange& change : changes)
    {
        if (change.base.position == SlotRef::kUnset)
            continue;
        for (const SlotRef& ref : change.displaced)
            withHolder(ref.slotId != SlotRef::kNone ? ref.slotId : ref.second, 255);
    }
    for (const SlotChange& change : changes)
        if (change.base.position != SlotRef::kUnset && change.base.slotId != SlotRef::kNone)
            withHolder(change.base.slotId, change.base.roleIndex);
}

// ---- Queries -------------------------------------------------------------------------------------

ItemInfoRef Inventory::GetBySlot(uint16_t slotId)
{
    ItemInfoRef entry = m_All.Find(slotId);
    return entry ? entry : EmptyItemInfo();
}

bool Inventory::IsFull() { return GetCount() >= Capacity(); }

bool Inventory::IsFullFor(uint16_t itemId, int32_t count)
{
    ItemRow row;
    if (!ConfigTables::TryGetItemRow(itemId, row))
        return true;
    const int32_t n = GetCount(), c = Capacity();
    if (IsEquipKind(row.kind))
        return n + count > c;
    const ItemInfoList list = FindById(itemId);
    if (list.empty())
        return n >= c;
    const int32_t b = count + list.front()->GetStackCount();
    if (b < 255)
        return false;
    const int32_t t = static_cast<int32_t>(std::ceil(static_cast<float>(b / 255)));
    return n + t > c;
}

int32_t Inventory::GetFreeSlots()
{
    const int32_t n = GetCount(), c = Capacity();
    if (c - n > 0)
        return c - n;
    if (c + GameConstants::kExtraBagPlaces - n > 0)
        return c + GameConstants::kExtraBagPlaces - n;
    // Nothing is free.
    return 0;
}

uint8_t Inventory::GetAddableCount(uint16_t itemId)
{
    if (!IsFullFor(itemId, 255) || !ContainsItemId(itemId))
        return 255;
    const ItemInfoList list = FindById(itemId);
    return list.empty() ? 0 : static_cast<uint8_t>(255 - list.front()->GetStackCount());
}

int32_t Inventory::CountById(uint16_t itemId)
{
    uint16_t sum = 0;
    for (const ItemInfoRef& e : m_All.Entries())
        if (e->GetItemId() == itemId)
            sum = static_cast<uint16_t>(sum + (IsEquipKind(e->GetKind()) ? 1 : e->GetStackCount()));
    return sum;
}

uint16_t Inventory::CountByKind(uint8_t kind)
{
    uint16_t sum = 0;
    for (const ItemInfoRef& e : m_All.Entries())
        if (e->GetKind() == kind)
            sum = static_cast<uint16_t>(sum + e->GetStackCount());
    return sum;
}

bool Inventory::ContainsItemId(uint16_t itemId)
{
    return std::any_of(m_All.Entries().begin(), m_All.Entries().end(),
                       [itemId](const ItemInfoRef& e) { return e->GetItemId() == itemId; });
}

ItemInfoList Inventory::FindById(uint16_t itemId)
{
    ItemInfoList list = InventoryParts::Where(m_All.Entries(), [itemId](const ItemInfo& e) { return e.GetItemId() == itemId; });
    InventoryParts::ByStackAscending(list);
    return list;
}

ItemInfoList Inventory::FindByKind(uint8_t kind)
{
    ItemInfoList list = InventoryParts::Where(m_All.Entries(), [kind](const ItemInfo& e) { return e.GetKind() == kind; });
    InventoryParts::ByStackAscending(list);
    return list;
}

ItemInfoList Inventory::FindByKindRange(uint8_t low, uint8_t high)
{
    ItemInfoList list =
        InventoryParts::Where(m_All.Entries(), [=](const ItemInfo& e) { return IsKindInRange(e.GetKind(), low, high); });
    InventoryParts::ByStackAscending(list);
    return list;
}

uint16_t Inventory::CountEquip(const std::function<bool(const ItemInfo&)>& test)
{
    uint32_t n = 0;
    for (const ItemInfoRef& e : m_EquipB.Entries())
        n += test(*e) ? 1 : 0;
    for (const ItemInfoRef& e : m_EquipA.Entries())
        n += test(*e) ? 1 : 0;
    // The bag holds far fewer than 65536 entries.
    return static_cast<uint16_t>(std::min<uint32_t>(n, 0xFFFF));
}

uint16_t Inventory::CountEquipAtLevel(uint8_t v)
{
    return CountEquip([v](const ItemInfo& e) { return e.GetUpgradeLevel() == v; });
}
uint16_t Inventory::CountEquipFromLevel(uint8_t v)
{
    return CountEquip([v](const ItemInfo& e) { return e.GetUpgradeLevel() >= v; });
}
uint16_t Inventory::CountEquipOfQuality(uint8_t v)
{
    return CountEquip([v](const ItemInfo& e) { return e.GetQuality() == v; });
}
uint16_t Inventory::CountEquipFromGrade(uint8_t v)
{
    return CountEquip([v](const ItemInfo& e) { return e.GetBonusGrade() >= v; });
}

bool Inventory::HasFreeDuplicate(uint16_t itemId, uint8_t kind)
{
    if (GameUtil::IsFeatureClosedById(46, false) || !IsEquipKind(kind))
        return false;
    const ItemInfoList list = FindById(itemId);
    if (list.size() <= 1)
        return false;
    return std::any_of(list.begin(), list.end(), [](const ItemInfoRef& e) {
        const bool blocked = e->GetBonusGrade() == GameConstants::kTopBonusGrade ? true : e->IsAssigned();
        return !blocked;
    });
}

bool Inventory::HasUsableKind116()
{
    for (const ItemInfoRef& e : Kind116List())
        if (e->GetUnitsPerUse() != 0 && e->GetStackCount() / e->GetUnitsPerUse() >= 1)
            return true;
    return false;
}

bool Inventory::HasUsableConsumable()
{
    if (std::any_of(m_All.Entries().begin(), m_All.Entries().end(), [](const ItemInfoRef& e) { return e->GetKind() == 194; }))
        return true;
    // An entry that takes no pieces per use is skipped (it can never be used up).
    for (const ItemInfoRef& e : Kind116List())
        if (e->GetUnitsPerUse() != 0 && e->GetStackCount() / e->GetUnitsPerUse() >= 1)
            return true;
    return false;
}

ItemInfoRef Inventory::MoveSlotToFront(uint16_t slotId)
{
    ItemInfoRef entry = GetBySlot(slotId);
    if (entry->GetItemId() != 0)
    {
        m_Current.erase(std::remove(m_Current.begin(), m_Current.end(), entry), m_Current.end());
        m_Current.insert(m_Current.begin(), entry);
    }
    return entry;
}

Ref<String> Inventory::LevelSuffixText(uint8_t kind, uint8_t level)
{
    if (kind == 151)
        return GameText::GetTextWith(kLevelSuffixText,
                              static_cast<uint8_t>(std::min<int32_t>(level + 1, GameConstants::kLevelSuffixCap)));
    if (level == 0)
        return String::Empty();
    return String::Format(u"+{0}", level);
}

Ref<String> Inventory::StackCountText(const ItemInfo& item)
{
    if (ItemFields::IsPieceKind(item.GetKind()))
        return String::Empty();
    return GameUtil::FormatTenThousands(item.GetStackCount(), true);
}

// ---- Sorts and entry sources -----------------------------------------------------------------------

namespace InventoryParts
{
// The five keys of sorts A (descending: quality, level, top base value, upgrade level) and B
// (all ascending); the kind ascends in both.
void SortByKeys(ItemInfoList& list, bool descending)
{
    std::stable_sort(list.begin(), list.end(), [descending](const ItemInfoRef& a, const ItemInfoRef& b) {
        const auto before = [descending](int32_t x, int32_t y) { return descending ? x > y : x < y; };
        if (a->GetQuality() != b->GetQuality())
            return before(a->GetQuality(), b->GetQuality());
        if (a->GetRequiredLevel() != b->GetRequiredLevel())
            return before(a->GetRequiredLevel(), b->GetRequiredLevel());
        if (a->GetKind() != b->GetKind())
            return a->GetKind() < b->GetKind();
        if (a->GetTopBaseValue() != b->GetTopBaseValue())
            return before(a->GetTopBaseValue(), b->GetTopBaseValue());
        return before(a->GetUpgradeLevel(), b->GetUpgradeLevel());
    });
}
} // namespace InventoryParts

void Inventory::SortA(ItemInfoList& list) { InventoryParts::SortByKeys(list, true); }
void Inventory::SortB(ItemInfoList& list) { InventoryParts::SortByKeys(list, false); }

ItemInfoList Inventory::KindEntries(int32_t kind)
{
    return InventoryParts::Where(CategoryOf(kind).Entries(), [kind](const ItemInfo& e) { return e.GetKind() == kind; });
}

ItemInfoList Inventory::RangeEntries(int32_t lo, int32_t hi)
{
    // The lower test runs in bytes: lo = 0 wraps to 255 and selects nothing.
    const uint8_t below = static_cast<uint8_t>(lo - 1);
    return InventoryParts::Where(CategoryOf(hi).Entries(),
                                 [=](const ItemInfo& e) { return e.GetKind() > below && e.GetKind() <= hi; });
}

ItemInfoList Inventory::RangeEntriesAll(int32_t lo, int32_t hi)
{
    const uint8_t below = static_cast<uint8_t>(lo - 1);
    return InventoryParts::Where(m_All.Entries(), [=](const ItemInfo& e) { return e.GetKind() > below && e.GetKind() <= hi; });
}

ItemInfoList Inventory::EntriesOfKinds(const std::vector<int32_t>& kinds)
{
    ItemInfoList out;
    for (int32_t kind : kinds)
        InventoryParts::Append(out, InventoryParts::Where(m_All.Entries(), [kind](const ItemInfo& e) { return e.GetKind() == kind; }));
    return out;
}

// ---- Lists ---------------------------------------------------------------------------------------------

ItemInfoList Inventory::KindListSorted(int32_t kind)
{
    ItemInfoList list = kind == 0 ? m_EquipA.Entries() : KindEntries(kind);
    SortA(list);
    return list;
}

ItemInfoList Inventory::Kind116List()
{
    ItemInfoList list = KindEntries(116);
    SortA(list);
    return list;
}

ItemInfoList Inventory::HighKindList()
{
    ItemInfoList list = InventoryParts::Where(m_Others.Entries(), [](const ItemInfo& e) { return IsKindInRange(e.GetKind(), 151, 254); });
    SortA(list);
    return list;
}

ItemInfoList Inventory::KindGroupList()
{
    ItemInfoList list;
    for (int32_t group : kKindGroups)
        InventoryParts::Append(list, KindListSorted(group));
    return list;
}

ItemInfoList Inventory::EquipWithAssignedFirst(const ItemInfoList& source)
{
    using namespace InventoryParts;
    ItemInfoList freePart = Where(source, [](const ItemInfo& e) { return Unflagged(e) && Free(e); });
    SortA(freePart);
    ItemInfoList result = Where(source, [](const ItemInfo& e) { return Unflagged(e) && !Free(e); });
    SortA(result);
    Append(result, freePart);
    return result;
}

ItemInfoList Inventory::FreeEquipSortB(const ItemInfoList& source)
{
    using namespace InventoryParts;
    ItemInfoList list = Where(source, [](const ItemInfo& e) { return Unflagged(e) && Free(e) && e.GetKind() != 115; });
    SortB(list);
    return list;
}

ItemInfoList Inventory::MarketList(int32_t lo, int32_t hi)
{
    using namespace InventoryParts;
    ItemInfoList list = Where(m_All.Entries(), [=](const ItemInfo& e) {
        return IsKindInRange(e.GetKind(), lo, hi) && Free(e) && e.GetFlagBit2() && Unflagged(e);
    });
    SortA(list);
    return list;
}

ItemInfoList Inventory::BuildFromTabs(InventoryTabTable& tabs, int32_t tab)
{
    tabs.Run(tab);
    return m_Current;
}
ItemInfoList Inventory::BuildBagList(int32_t tab) { return BuildFromTabs(m_BagTabs, tab); }
ItemInfoList Inventory::BuildPickList(int32_t tab) { return BuildFromTabs(m_PickTabs, tab); }
ItemInfoList Inventory::BuildEquipList(int32_t tab) { return BuildFromTabs(m_EquipTabs, tab); }
ItemInfoList Inventory::BuildList(int32_t tab) { return BuildFromTabs(m_MarketTabs, tab); }

ItemInfoList Inventory::BuildKindList(int32_t kind) { return m_Current = KindListSorted(kind); }
ItemInfoList Inventory::BuildAssignedFirstList(int32_t kind) { return m_Current = EquipWithAssignedFirst(KindEntries(kind)); }

void Inventory::ExcludeOtherPairedItem(ItemInfoList& list)
{
    Win71Ctrl* bag = Win71Ctrl::Instance();
    const int32_t other = bag->GetSelectedPosition() == 6 ? 7 : 6;
    const RoleDetailRecord detail = PlayerData::Instance()->GetRoleDetail(bag->roleIndex);
    if (!detail.equipSlots.Get() || other >= detail.equipSlots->GetLength())
        return;
    const uint16_t slot = detail.equipSlots->Data()[other];
    if (slot == SlotRef::kNone)
        return;
    const uint16_t pairedId = GameUtil::GetBagItem(slot)->GetItemId();
    list.erase(std::remove_if(list.begin(), list.end(), [pairedId](const ItemInfoRef& e) { return e->GetItemId() == pairedId; }),
               list.end());
}

void Inventory::CandidateParts(const std::vector<int32_t>& kinds, int32_t kind, uint16_t level, ItemInfoList& usable,
                               ItemInfoList& source)
{
    using namespace InventoryParts;
    source = kind != 0 ? KindEntries(kind) : EntriesOfKinds(kinds);
    usable = Where(source, [level](const ItemInfo& e) { return Free(e) && e.GetRequiredLevel() <= level; });
    if (kind == 114)
        ExcludeOtherPairedItem(usable);
    Win71Ctrl* bag = Win71Ctrl::Instance();
    ItemInfoList featured = Where(usable, [bag](const ItemInfo& e) { return bag->IsFeaturedForRole(e.GetItemId()); });
    ItemInfoList others = Where(usable, [bag](const ItemInfo& e) { return !bag->IsFeaturedForRole(e.GetItemId()); });
    const auto byPower = [](ItemInfoList& part) {
        SortA(part);
        std::stable_sort(part.begin(), part.end(), [](const ItemInfoRef& a, const ItemInfoRef& b) { return a->GetPower() > b->GetPower(); });
    };
    byPower(featured);
    byPower(others);
    usable = featured;
    Append(usable, others);
}

ItemInfoList Inventory::BuildCandidateList(const std::vector<int32_t>& kinds, int32_t kind, uint16_t slotId, uint16_t level)
{
    ItemInfoList result, source;
    CandidateParts(kinds, kind, level, result, source);
    InventoryParts::Append(result, InventoryParts::Where(source, [level](const ItemInfo& e) {
                               return InventoryParts::Free(e) && e.GetRequiredLevel() > level;
                           }));
    if (slotId != ItemInfo::kSlotNone)
    {
        const ItemInfoRef worn = GetBySlot(slotId);
        result.erase(std::remove(result.begin(), result.end(), worn), result.end());
        result.insert(result.begin(), worn);
    }
    return m_Current = result;
}

ItemInfoList Inventory::BuildBestCandidates(const std::vector<int32_t>& kinds, int32_t kind, uint16_t, uint16_t level)
{
    ItemInfoList result, source;
    CandidateParts(kinds, kind, level, result, source);
    return m_Current = result;
}

ItemInfoList Inventory::BuildSellableList()
{
    using namespace InventoryParts;
    ItemInfoList list = Where(m_All.Entries(), [](const ItemInfo& e) { return e.GetUnitPrice() != 0 && Free(e); });
    const Win13Ctrl* placement = Win13Ctrl::Instance();
    for (int32_t i = 0; i < Win13Ctrl::TimedSlotCount; ++i)
    {
        const TimedSlotRecord slot = placement->GetTimedSlot(i);
        if (slot.roleIndex == 255)
            continue;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const ItemInfoRef& e) { return e->GetSlotId() == slot.equipSlot; }),
                   list.end());
    }
    SortA(list);
    return m_Current = list;
}

ItemInfoList Inventory::BuildRangeOrKindList(int32_t kind, bool wide)
{
    using namespace InventoryParts;
    if (!wide)
        return m_Current = FreeEquipSortB(KindEntries(kind));
    ItemInfoList list = Where(m_Others.Entries(), [](const ItemInfo& e) {
        return Free(e) && Unflagged(e) && IsKindInRange(e.GetKind(), 101, 194) && e.GetKind() != 115;
    });
    SortB(list);
    return m_Current = list;
}

ItemInfoList Inventory::QualityEquipArray(uint8_t quality)
{
    using namespace InventoryParts;
    ItemInfoList list = Where(m_All.Entries(), [quality](const ItemInfo& e) {
        return Free(e) && IsEquipKind(e.GetKind()) && e.GetQuality() == quality;
    });
    SortA(list);
    return list;
}

ItemInfoList Inventory::JunkArray()
{
    using namespace InventoryParts;
    ItemInfoList list = Where(m_Others.Entries(), [](const ItemInfo& e) { return e.GetQuality() == 0; });
    Append(list, Where(m_Others.Entries(), [](const ItemInfo& e) {
               if (e.GetKind() != 183)
                   return false;
               const ItemRow row = ConfigTables::GetItemRow(e.GetItemId());
               const ItemMainAttr* content = ItemFields::Entry(row, 0);
               return content && PlayerData::Instance()->HasFlag(ItemFields::ContentAmount(*content));
           }));
    SortA(list);
    return list;
}

ItemInfoList Inventory::QualityOfCurrent(uint8_t quality)
{
    return InventoryParts::Where(m_Current, [quality](const ItemInfo& e) { return e.GetQuality() == quality; });
}

void Inventory::TakeStagedEntries(ItemInfoList& from, ItemInfoList& into)
{
    const RoleSlotChanges& changes = Win71Ctrl::Instance()->GetRoleSlotChanges();
    for (const SlotChange& change : changes)
        for (const ItemInfoRef& e : from)
            if (e->GetSlotId() == change.base.slotId)
                into.push_back(e);
    for (const ItemInfoRef& e : into)
        from.erase(std::remove(from.begin(), from.end(), e), from.end());
}
} // namespace Game::Bag
