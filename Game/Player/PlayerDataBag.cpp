// The bag of owned equipment and the equipment slots of the roles.
#include "Game/Data/ConfigTables.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Exception.h"

namespace Game
{
using namespace System;

namespace
{
bool BagInside(const ArrayBase* a, int32_t index) { return a && index >= 0 && index < a->GetLength(); }
} // namespace

EquipRecord PlayerData::DefaultEquipRecord()
{
    EquipRecord e = NewRecord<EquipRecord>();
    e.holder = 255;
    return e;
}

int32_t PlayerData::EquipPositionOfKind(uint8_t kind) { return GameUtil::KindToEquipSlot(kind); }

void PlayerData::SetExtraBagSlots(uint16_t n)
{
    ExtraBagSlots = n;
    const int32_t capacity = GetBagCapacity();
    Ref<Array<EquipRecord>> bag = Array<EquipRecord>::New(capacity);
    const int32_t keep = Bag ? std::min(capacity, Bag->GetLength()) : 0;
    for (int32_t i = 0; i < keep; ++i)
        (*bag)[i] = (*Bag)[i];
    Bag = bag;
}

void PlayerData::SetExtraBagSlotsAndRefresh(uint16_t n)
{
    SetExtraBagSlots(n);
    Inventory::Reload();
}

EquipRecord PlayerData::GetEquipRecord(int32_t index) const
{
    return BagInside(Bag.Get(), index) ? (*Bag)[index] : EquipRecord{};
}

void PlayerData::SetEquipRecord(int32_t index, const EquipRecord& record)
{
    if (BagInside(Bag.Get(), index))
        (*Bag)[index] = record;
}

void PlayerData::ResetEquipRecord(int32_t index)
{
    if (!BagInside(Bag.Get(), index))
        ThrowIndexOutOfRangeException();
    (*Bag)[index] = DefaultEquipRecord();
}

void PlayerData::ResetAllEquipRecords()
{
    if (Bag)
        for (EquipRecord& e : *Bag)
            e = DefaultEquipRecord();
}

void PlayerData::SetEquipHolder(int32_t index, uint8_t holder)
{
    if (!BagInside(Bag.Get(), index))
        return;
    EquipRecord& e = (*Bag)[index];
    if (e.quantity != 0 && e.holder == 254)
        --e.quantity;
    e.holder = holder;
}

void PlayerData::EquipOnRole(int32_t bagIndex, int32_t roleIndex)
{
    if (!BagInside(Bag.Get(), bagIndex) || !BagInside(Details.Get(), roleIndex))
        ThrowIndexOutOfRangeException();
    const EquipRecord record = (*Bag)[bagIndex];
    const int32_t position = EquipPositionOfKind(ConfigTables::GetItemRow(record.itemId).kind);
    RoleDetailRecord& detail = (*Details)[roleIndex];
    if (!detail.equipSlots || position >= detail.equipSlots->GetLength())
        ThrowIndexOutOfRangeException();
    (*detail.equipSlots)[position] = static_cast<uint16_t>(bagIndex);
    ComputeRoleValue(roleIndex, 2);
    ComputeRoleValue(roleIndex, 8);
    RefreshRoleDetail(roleIndex);
    if (Hooks().MainWindowRefresh)
        Hooks().MainWindowRefresh();
}

void PlayerData::RebuildRoleEquipSlots(int32_t roleIndex)
{
    if (!BagInside(Details.Get(), roleIndex))
        ThrowIndexOutOfRangeException();
    RoleDetailRecord& detail = (*Details)[roleIndex];
    detail.equipSlots = Array<uint16_t>::New(kEquipPositions);
    for (uint16_t& s : *detail.equipSlots)
        s = kNoBagIndex;
    detail.value1 = 0;
    const int32_t n = Bag ? Bag->GetLength() : 0;
    for (int32_t j = 0; j < n; ++j)
    {
        const EquipRecord& e = (*Bag)[j];
        const uint8_t kind = ConfigTables::GetItemRow(e.itemId).kind;
        if (kind < 101 || kind > 115 || e.holder != roleIndex)
            continue;
        int32_t position = EquipPositionOfKind(kind);
        if (position == 6 && (*detail.equipSlots)[6] != kNoBagIndex)
            position = 7;
        (*detail.equipSlots)[position] = static_cast<uint16_t>(j);
        detail.value1 = static_cast<uint8_t>(detail.value1 + e.bonus);
    }
    if (IsRoleOccupied(roleIndex))
        ComputeRoleValue(roleIndex, 0);
}

void PlayerData::RebuildAllEquipSlots()
{
    if (!Loaded)
        return;
    for (int32_t i = 0; i < kRoleSlots; ++i)
        RebuildRoleEquipSlots(i);
}

void PlayerData::UnequipAllFromRole(int32_t roleIndex)
{
    if (!Bag || !Hooks().HandleUnequip)
        return;
    for (int32_t j = 0; j < Bag->GetLength(); ++j)
    {
        const EquipRecord e = (*Bag)[j];
        if (e.holder == roleIndex)
            Hooks().HandleUnequip(j, roleIndex, EquipPositionOfKind(ConfigTables::GetItemRow(e.itemId).kind));
    }
}

Ref<Array<EquipRecord>> PlayerData::GetRoleEquipRecords(const Ref<Array<uint16_t>>& slots) const
{
    Ref<Array<EquipRecord>> records = Array<EquipRecord>::New(kEquipPositions);
    for (int32_t i = 0; slots && i < slots->GetLength() && i < kEquipPositions; ++i)
        if ((*slots)[i] != kNoBagIndex)
            (*records)[i] = GetEquipRecord((*slots)[i]);
    return records;
}

int32_t PlayerData::GetMountSpeedValue()
{
    const RoleCalcInput input = BuildCalcInputCurrent(0);
    if (!input.equipment || input.equipment->GetLength() <= 5)
        return 0;
    const EquipRecord& mount = (*input.equipment)[5];
    if (!mount.mainValues || mount.mainValues->GetLength() == 0)
        return 0;
    const int32_t v = (*mount.mainValues)[0];
    return (v >= 1000 ? v - 1000 : v) / 10;
}

int32_t PlayerData::CountBagItem(uint16_t itemId) const
{
    int32_t n = 0;
    if (Bag && itemId != 0)
        for (const EquipRecord& e : *Bag)
            n += e.itemId == itemId ? 1 : 0;
    return n;
}
} // namespace Game
