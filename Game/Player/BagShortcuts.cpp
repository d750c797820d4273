#include "Game/Player/BagShortcuts.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/PlayerData.h"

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
    static const ItemInfoRef empty = std::make_shared<const ItemInfo>();
    return empty;
}

IInventory* Inventory::Instance() { return BagShortcutsSlot().get(); }

void Inventory::Install(std::shared_ptr<IInventory> inventory) { BagShortcutsSlot() = std::move(inventory); }

namespace
{
bool gBagShortcutsLoaded = false;
[[maybe_unused]] const bool gBagShortcutsResetRegistered =
    (ReplySink::AddSeamReset([] { gBagShortcutsLoaded = false; }), true);
} // namespace

void Inventory::Reload()
{
    if (IInventory* inv = Instance())
        inv->Reload();
    else
        RecordCall("Inventory", "Reload");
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
    return inv ? inv->GetRecordCount() : 0;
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

namespace GameUtil
{
int32_t CountItem(uint16_t itemId)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->CountById(itemId) : 0;
}

ItemInfoRef GetBagItem(uint16_t slotId)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->GetBySlot(slotId) : EmptyItemInfo();
}

ItemInfoList FindItemsById(uint16_t itemId)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->FindById(itemId) : ItemInfoList{};
}

ItemInfoList FindItemsByKind(uint8_t kind)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->FindByKind(kind) : ItemInfoList{};
}

ItemInfoList FindItemsByKindRange(uint8_t low, uint8_t high)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->FindByKindRange(low, high) : ItemInfoList{};
}

int32_t GetBagRecordCount()
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->GetRecordCount() : 0;
}

uint16_t SumStacksByKind(uint8_t kind)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->SumStacksByKind(kind) : 0;
}

uint16_t CountMatchingA(int32_t value)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->CountMatchingA(value) : 0;
}

uint16_t CountMatchingB(int32_t value)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->CountMatchingB(value) : 0;
}

uint16_t CountMatchingC(int32_t value)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->CountMatchingC(value) : 0;
}

uint16_t CountMatchingD(int32_t value)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->CountMatchingD(value) : 0;
}

uint8_t GetStackRoom(uint16_t itemId)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->GetStackRoom(itemId) : 255;
}

int32_t GetBagFreeSpace()
{
    const int32_t free = PlayerData::Instance()->GetBagCapacity() - GetBagRecordCount();
    return free > 0 ? free : 0;
}

bool IsBagFull()
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->IsFull() : false;
}

bool IsBagFullFor(uint16_t itemId, int32_t count)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->IsFullFor(itemId, count) : true;
}

bool HasItem(uint16_t itemId)
{
    IInventory* inv = Inventory::Instance();
    return inv ? inv->ContainsItemId(itemId) : false;
}

ItemInfoRef FindBySlotId(const ItemInfoList& items, uint16_t slotId)
{
    for (const ItemInfoRef& item : items)
    {
        if (item && item->GetSlotId() == slotId)
            return item;
    }
    return EmptyItemInfo();
}

namespace
{
constexpr uint8_t kSpecialItemKind = 151;
constexpr uint16_t kRowStyleFlag = 1u << 9; // 1-based flag 10 of the row's flag word

int32_t DisplayStyleOf(const ItemRow& row)
{
    if (row.kind == kSpecialItemKind)
        return 0;
    if ((row.flags & kRowStyleFlag) != 0)
        return row.value16 != 0 ? 1 : 0;
    return row.setId != 0 ? 2 : 0;
}

bool BuildItemInfo(uint16_t itemId, const int32_t* count, ItemInfo& info)
{
    info = ItemInfo{};
    if (!ConfigTables::HasItemRow(itemId))
        return false;
    const ItemRow row = ConfigTables::GetItemRow(itemId);
    info.slotId = ItemInfo::kSlotNone;
    info.itemId = itemId;
    info.kind = row.kind;
    info.quality = row.quality;
    info.stackCount = count ? static_cast<uint8_t>(*count) : row.quantity;
    info.displayStyle = DisplayStyleOf(row);
    info.nameTextId = row.nameTextId;
    info.unitsPerUse = row.unitsPerUse;
    info.requiredLevel = row.value6;
    return true;
}
} // namespace

bool TryCreateItemInfo(uint16_t itemId, ItemInfo& info) { return BuildItemInfo(itemId, nullptr, info); }

bool TryCreateRecordItemInfo(const ItemRecord& record, ItemInfo& info) { return TryCreateSlotItemInfo(record, 0, info); }

bool TryCreateSlotItemInfo(const ItemRecord& record, int32_t slotId, ItemInfo& info)
{
    constexpr uint8_t kNoHolderBelow = 254;
    info = ItemInfo{};
    if (record.itemId == 0)
        return false;
    const int32_t count = record.quantity;
    if (!BuildItemInfo(record.itemId, &count, info))
        return false;
    info.slotId = static_cast<uint16_t>(slotId);
    info.recordFlagged = record.growthRow == 1;
    info.assigned = record.holder < kNoHolderBelow;
    info.upgradeLevel = record.bonus;
    info.bonusGrade = record.bonusIndex;
    return true;
}

bool TryCreateCountedItemInfo(uint16_t itemId, int32_t count, ItemInfo& info)
{
    return BuildItemInfo(itemId, &count, info);
}
} // namespace GameUtil
} // namespace Game
