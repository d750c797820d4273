#include "Game/Player/BagShortcuts.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/PlayerData.h"

#include <type_traits>
#include <utility>

namespace Game
{
namespace
{
std::shared_ptr<IInventory>& BagShortcutsSlot()
{
    static std::shared_ptr<IInventory> slot;
    return slot;
}
} // namespace

const ItemInfoRef& EmptyItemInfo()
{
    static const ItemInfoRef empty = std::make_shared<ItemInfo>();
    return empty;
}

IInventory* Inventory::Instance() { return BagShortcutsSlot().get(); }

void Inventory::Install(std::shared_ptr<IInventory> inventory) { BagShortcutsSlot() = std::move(inventory); }

namespace
{
bool gBagShortcutsLoaded = false;
[[maybe_unused]] const bool gBagShortcutsResetRegistered =
    (ReplySink::AddSeamReset([] { gBagShortcutsLoaded = false; }), true);

// The installed inventory's answer, or none without one.
template<class R, class... P, class... A>
R AskInventory(std::type_identity_t<R> none, R (IInventory::*ask)(P...), A&&... args)
{
    IInventory* inv = Inventory::Instance();
    return inv ? (inv->*ask)(std::forward<A>(args)...) : none;
}
} // namespace

void Inventory::Reload()
{
    if (IInventory* inv = Instance())
        inv->Reload();
    else
        RecordCall("Inventory", "Reload");
}

void Inventory::Clear()
{
    if (IInventory* inv = Instance())
        inv->Clear();
    else
    {
        gBagShortcutsLoaded = false;
        RecordCall("Inventory", "Clear");
    }
}

void Inventory::AddOrUpdate(const ItemRecord& record, uint16_t slotId)
{
    if (IInventory* inv = Instance())
        inv->AddOrUpdate(record, slotId);
    else
        RecordCall("Inventory", "AddOrUpdate", record, slotId);
}

void Inventory::RemoveSlot(uint16_t slotId)
{
    if (IInventory* inv = Instance())
        inv->RemoveSlot(slotId);
    else
        RecordCall("Inventory", "RemoveSlot", slotId);
}

void Inventory::MarkNew(uint16_t slotId)
{
    if (IInventory* inv = Instance())
        inv->MarkNew(slotId);
    else
        RecordCall("Inventory", "MarkNew", slotId);
}

void Inventory::OnBagChanged()
{
    if (IInventory* inv = Instance())
        inv->OnBagChanged();
    else
        RecordCall("Inventory", "OnBagChanged");
}

bool Inventory::IsLoaded()
{
    IInventory* inv = Instance();
    return inv ? inv->IsLoaded() : gBagShortcutsLoaded;
}

void Inventory::SetLoaded(bool loaded)
{
    if (IInventory* inv = Instance())
        inv->SetLoaded(loaded);
    else
        gBagShortcutsLoaded = loaded;
}

int32_t Inventory::GetCount()
{
    IInventory* inv = Instance();
    return inv ? inv->GetCount() : 0;
}

ItemInfoList Inventory::BuildList(int32_t kind)
{
    if (IInventory* inv = Instance())
        return inv->BuildList(kind);
    RecordCall("Inventory", "BuildList", kind);
    return {};
}

ItemInfoList Inventory::BuildKindList(int32_t kind)
{
    if (IInventory* inv = Instance())
        return inv->BuildKindList(kind);
    RecordCall("Inventory", "BuildKindList", kind);
    return {};
}

void Inventory::MoveToFront(uint16_t slotId)
{
    if (IInventory* inv = Instance())
        inv->MoveSlotToFront(slotId);
    else
        RecordCall("Inventory", "MoveToFront", slotId);
}

ItemInfoList Inventory::CurrentList()
{
    IInventory* inv = Instance();
    return inv ? inv->GetCurrentList() : ItemInfoList{};
}

bool Inventory::HasBadge()
{
    IInventory* inv = Instance();
    return inv && inv->HasBadge();
}

namespace GameUtil
{
int32_t CountItem(uint16_t itemId) { return AskInventory(0, &IInventory::CountById, itemId); }

ItemInfoRef GetBagItem(uint16_t slotId) { return AskInventory(EmptyItemInfo(), &IInventory::GetBySlot, slotId); }

ItemInfoList FindItemsById(uint16_t itemId) { return AskInventory(ItemInfoList{}, &IInventory::FindById, itemId); }

ItemInfoList FindItemsByKind(uint8_t kind) { return AskInventory(ItemInfoList{}, &IInventory::FindByKind, kind); }

ItemInfoList FindItemsByKindRange(uint8_t low, uint8_t high)
{
    return AskInventory(ItemInfoList{}, &IInventory::FindByKindRange, low, high);
}

int32_t GetBagRecordCount() { return AskInventory(0, &IInventory::GetCount); }

uint16_t SumStacksByKind(uint8_t kind) { return AskInventory(0, &IInventory::CountByKind, kind); }

uint16_t CountMatchingA(int32_t value)
{
    return AskInventory(0, &IInventory::CountEquipAtLevel, static_cast<uint8_t>(value));
}

uint16_t CountMatchingB(int32_t value)
{
    return AskInventory(0, &IInventory::CountEquipFromLevel, static_cast<uint8_t>(value));
}

uint16_t CountMatchingC(int32_t value)
{
    return AskInventory(0, &IInventory::CountEquipOfQuality, static_cast<uint8_t>(value));
}

uint16_t CountMatchingD(int32_t value)
{
    return AskInventory(0, &IInventory::CountEquipFromGrade, static_cast<uint8_t>(value));
}

uint8_t GetStackRoom(uint16_t itemId) { return AskInventory(255, &IInventory::GetAddableCount, itemId); }

int32_t GetBagFreePlaces() { return AskInventory(0, &IInventory::GetFreeSlots); }

int32_t GetBagFreeSpace()
{
    const int32_t free = PlayerData::Instance()->GetBagCapacity() - GetBagRecordCount();
    return free > 0 ? free : 0;
}

bool IsBagFull() { return AskInventory(false, &IInventory::IsFull); }

bool IsBagFullFor(uint16_t itemId, int32_t count) { return AskInventory(true, &IInventory::IsFullFor, itemId, count); }

bool HasItem(uint16_t itemId) { return AskInventory(false, &IInventory::ContainsItemId, itemId); }

ItemInfoRef FindBySlotId(const ItemInfoList& items, uint16_t slotId)
{
    for (const ItemInfoRef& item : items)
    {
        if (item && item->GetSlotId() == slotId)
            return item;
    }
    return EmptyItemInfo();
}

bool TryCreateItemInfo(uint16_t itemId, ItemInfo& info) { return TryCreateCountedItemInfo(itemId, 0, info); }

bool TryCreateRecordItemInfo(const ItemRecord& record, ItemInfo& info) { return TryCreateSlotItemInfo(record, 0, info); }

bool TryCreateSlotItemInfo(const ItemRecord& record, int32_t slotId, ItemInfo& info)
{
    info = ItemInfo{};
    if (record.itemId == 0 || !ConfigTables::HasItemRow(record.itemId))
        return false;
    info = ItemInfo::FromRecord(record, static_cast<uint16_t>(slotId));
    return true;
}

bool TryCreateCountedItemInfo(uint16_t itemId, int32_t count, ItemInfo& info)
{
    info = ItemInfo{};
    if (!ConfigTables::HasItemRow(itemId))
        return false;
    info = ItemInfo::FromItemId(itemId, count);
    return true;
}
} // namespace GameUtil
} // namespace Game
