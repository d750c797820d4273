// The formation items: the list of the player's formation items, its order, attaching one to the
// selected formation with (4,8) and applying the server's acknowledgement.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Formation/Win13View.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <string>

namespace Game
{
using namespace System;

void Win13Ctrl::BuildItemList()
{
    items.clear();
    const Ref<Array<EquipRecord>> records = PlayerData::Instance()->GetEquipRecords();
    for (int32_t i = 0; records && i < records->GetLength() && i <= 0xFFFF; ++i)
    {
        const EquipRecord& rec = (*records)[i];
        if (rec.itemId == 0)
            continue;
        const ItemRow row = ConfigTables::GetItemRow(rec.itemId);
        if (row.id == 0 || row.kind != kFormationItemKind)
            continue;
        items.push_back(FormationItemEntry{static_cast<uint16_t>(i), rec, {}});
    }
}

void Win13Ctrl::BuildItemListFor(uint16_t itemId)
{
    items.clear();
    const Ref<Array<EquipRecord>> records = PlayerData::Instance()->GetEquipRecords();
    for (int32_t i = 0; records && i < records->GetLength() && i <= 0xFFFF; ++i)
        if ((*records)[i].itemId == itemId)
            items.push_back(FormationItemEntry{static_cast<uint16_t>(i), (*records)[i], {}});
}

FormationItemEntry Win13Ctrl::GetItem(int32_t index) const
{
    return index >= 0 && index < GetItemCount() ? items[static_cast<size_t>(index)] : FormationItemEntry{};
}

FormationItemEntry Win13Ctrl::FindItemBySlot(uint16_t equipSlot) const
{
    for (const FormationItemEntry& e : items)
        if (e.equipSlot == equipSlot)
            return e;
    return FormationItemEntry{};
}

int32_t Win13Ctrl::IndexOfItem(uint16_t equipSlot) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].equipSlot == equipSlot)
            return static_cast<int32_t>(i);
    return 0;
}

void Win13Ctrl::RemoveItemAt(int32_t index)
{
    if (index >= 0 && index < GetItemCount())
        items.erase(items.begin() + index);
}

void Win13Ctrl::RemoveItemBySlot(uint16_t equipSlot) { RemoveItems(equipSlot, true); }

void Win13Ctrl::RemoveItems(uint16_t value, bool bySlot)
{
    // Every match goes, also one that directly follows another.
    std::erase_if(items, [&](const FormationItemEntry& e) { return bySlot ? e.equipSlot == value : e.equip.itemId == value; });
}

void Win13Ctrl::BuildItemSortKeys()
{
    for (FormationItemEntry& e : items)
    {
        e.sortKeys.clear();
        const ItemRow row = ConfigTables::GetItemRow(e.equip.itemId);
        e.sortKeys.push_back({row.quality, false});
        e.sortKeys.push_back({FormationItemFields::Grade(e.equip), false});
        e.sortKeys.push_back({FormationItemFields::Level(e.equip), false});
        e.sortKeys.push_back({row.id, true});
    }
}

namespace
{
int32_t Win13CompareItems(const FormationItemEntry& x, const FormationItemEntry& y)
{
    const size_t n = std::min(x.sortKeys.size(), y.sortKeys.size());
    for (size_t i = 0; i < n; ++i)
    {
        const ItemSortKey& a = x.sortKeys[i];
        const ItemSortKey& b = y.sortKeys[i];
        const bool asc = a.ascending == b.ascending ? a.ascending : true;
        if (a.value > b.value)
            return asc ? 1 : -1;
        if (a.value < b.value)
            return asc ? -1 : 1;
    }
    return 0;
}
} // namespace

void Win13Ctrl::SortItems()
{
    std::stable_sort(items.begin(), items.end(),
                     [](const FormationItemEntry& x, const FormationItemEntry& y) { return Win13CompareItems(x, y) < 0; });
}

int32_t Win13Ctrl::GetSelectedItemSlot() const { return GetWorkingFormation(selectedFormation).Value; }

void Win13Ctrl::SendAttachItem(int32_t index)
{
    // An index beyond the list would attach the empty entry's equipment index 0.
    if (index < 0 || index >= GetItemCount() || selectedFormation >= kFormationCount)
    {
        LogString("Win13Ctrl.SendAttachItem: item " + std::to_string(index) + " is not in the list; nothing is sent");
        return;
    }
    chosenItemSlot = items[static_cast<size_t>(index)].equipSlot;
    PacketIO::WriteByte(selectedFormation);
    PacketIO::WriteUInt16(chosenItemSlot);
    NetManager::SendRequest(4, 8, true);
}

void Win13Ctrl::ApplyAttachedItem()
{
    if (selectedFormation >= kFormationCount)
        return;
    PlayerData* player = PlayerData::Instance();
    const FormationRecord stored = player->GetFormation(selectedFormation);
    const int32_t old = stored.Value;
    const auto release = [&](uint16_t equipSlot, uint8_t formation) {
        EquipRecord rec = player->GetEquipRecord(equipSlot);
        FormationItemFields::SetFormation(rec, formation);
        player->SetEquipRecord(equipSlot, rec);
        Inventory::AddOrUpdate(rec, equipSlot);
    };
    if (old != -1)
        release(static_cast<uint16_t>(old), 255);
    // An item stands in one formation only: another formation that carried it loses it.
    for (int32_t f = 0; f < kFormationCount; ++f)
        if (f != selectedFormation && player->GetFormation(f).Value == chosenItemSlot)
        {
            const FormationRecord other = player->GetFormation(f);
            player->SetFormation(f, -1, other.Slots);
        }
    player->SetFormation(selectedFormation, chosenItemSlot, stored.Slots);
    release(chosenItemSlot, selectedFormation);
    RefreshItemSlots();
    if (Win13View* view = GetWindow())
        view->Refresh();
    RefreshFormationPower();
}

void Win13Ctrl::OnItemCellClicked(int32_t index)
{
    if (Services().SelectItemInWindow29)
        Services().SelectItemInWindow29(index);
}
} // namespace Game
