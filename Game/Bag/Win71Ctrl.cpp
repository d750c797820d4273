#include "Game/Bag/Win71Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_SEAM(Win71Ctrl)

namespace Win71CtrlParts
{
constexpr uint8_t kBondTypeItem = 2;
constexpr uint8_t kBondTypeSet = 8;

bool Lists(const TalentRow& bond, uint16_t id)
{
    if (!bond.value4.Get())
        return false;
    for (uint16_t v : *bond.value4)
        if (v == id && v != 0)
            return true;
    return false;
}

// A type-8 bond lists an item of the same (non-zero) set value as the item.
bool ListsSetOf(const TalentRow& bond, uint16_t setValue)
{
    if (setValue == 0 || !bond.value4.Get())
        return false;
    for (uint16_t v : *bond.value4)
        if (v != 0 && ItemFields::SetValue(ConfigTables::GetItemRow(v)) == setValue)
            return true;
    return false;
}
// The role row's weapon mask: the first 16-bit value after its bond record ids.
uint16_t WeaponMask(const RoleRow& row) { return row.value32; }
} // namespace Win71CtrlParts

void Win71Ctrl::Init()
{
    m_EquipmentRows.clear();
    const System::Ref<System::List<ItemRow>> rows = ConfigTables::ItemRows().Get() ? ConfigTables::ListItemRows() : nullptr;
    if (!rows.Get())
        return;
    for (const ItemRow& row : *rows)
        if (row.kind >= 101 && row.kind <= 115)
            m_EquipmentRows.emplace_back(row.id, ItemFields::SetValue(row));
}

bool Win71Ctrl::IsItemSelected(const ItemInfo& item) const
{
    return selectedSlot != ItemInfo::kSlotNone && item.GetSlotId() == selectedSlot;
}

void Win71Ctrl::ShowPendingNotice() { RecordCall("Win71Ctrl", "ShowPendingNotice"); }
void Win71Ctrl::OnOpenRequest(int32_t kind) { RecordCall("Win71Ctrl", "OnOpenRequest", kind); }
void Win71Ctrl::RebuildEntries() { RecordCall("Win71Ctrl", "RebuildEntries"); }
void Win71Ctrl::ShowFailureDialog() { RecordCall("Win71Ctrl", "ShowFailureDialog"); }
void Win71Ctrl::CheckSelectedKind() { RecordCall("Win71Ctrl", "CheckSelectedKind"); }
void Win71Ctrl::ClearSelection()
{
    sellSelection.clear();
    RecordCall("Win71Ctrl", "ClearSelection");
}
bool Win71Ctrl::HasBetterEquip(uint8_t, int32_t) const { return betterEquipHint; }
bool Win71Ctrl::OpenEquipPicker(uint16_t bagSlot, uint8_t role, int32_t slot)
{
    RecordCall("Win71Ctrl", "OpenEquipPicker", bagSlot, role, slot);
    return pickerHasCandidates;
}
void Win71Ctrl::AutoEquip(uint8_t role) { RecordCall("Win71Ctrl", "AutoEquip", role); }
void Win71Ctrl::OpenPage(int32_t value) { RecordCall("Win71Ctrl", "OpenPage", value); }
bool Win71Ctrl::PickMaterial(uint16_t itemId, int32_t previousSlot)
{
    RecordCall("Win71Ctrl", "PickMaterial", itemId, previousSlot);
    return pickerHasCandidates;
}
bool Win71Ctrl::OpenItemPicker(uint16_t itemId, uint16_t slotId, int32_t currentPick)
{
    RecordCall("Win71Ctrl", "OpenItemPicker", itemId, slotId, currentPick);
    return pickerHasCandidates;
}

// ---- Equipment positions ---------------------------------------------------------------------

int32_t Win71Ctrl::GetSlotKind(int32_t pos)
{
    switch (pos)
    {
    case 1: return 110;
    case 2: return 111;
    case 3: return 112;
    case 4: return 113;
    case 5: return 115;
    case 6:
    case 7: return 114;
    default: return 0;
    }
}

std::vector<int32_t> Win71Ctrl::GetAllowedWeaponKinds() const
{
    using Win71CtrlParts::WeaponMask;
    const RoleRow row = ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(roleIndex).roleId);
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i + 1 <= GameConstants::kWeaponKindCount && i < 16; ++i)
        if ((WeaponMask(row) & (1u << i)) != 0)
            kinds.push_back(GameConstants::kWeaponKinds[i]);
    return kinds;
}

uint16_t Win71Ctrl::GetRoleLevel() const { return PlayerData::Instance()->GetRole(roleIndex).level; }

// ---- Featured items ----------------------------------------------------------------------------

bool Win71Ctrl::IsFeaturedForRole(uint16_t itemId) const
{
    using namespace Win71CtrlParts;
    const RoleRow row = ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(roleIndex).roleId);
    if (!row.talentIds.Get())
        return false;
    uint16_t setValue = 0;
    for (const auto& [id, set] : m_EquipmentRows)
        if (id == itemId)
            setValue = set;
    for (uint16_t bondId : *row.talentIds)
    {
        if (bondId == 0)
            continue;
        const TalentRow bond = ConfigTables::GetBondRecord(bondId);
        if (bond.id == 0)
            continue;
        if ((bond.value3 == kBondTypeItem && Lists(bond, itemId)) || (bond.value3 == kBondTypeSet && ListsSetOf(bond, setValue)))
            return true;
    }
    return false;
}

std::vector<uint16_t> Win71Ctrl::GetFeaturedItemIds(uint16_t itemId) const
{
    using namespace Win71CtrlParts;
    std::vector<uint16_t> bonds;
    const uint16_t setValue = ItemFields::SetValue(ConfigTables::GetItemRow(itemId));
    if (const auto records = ConfigTables::GetBondRecords(); records.Get())
        for (const auto& entry : *records)
        {
            const TalentRow& bond = entry.Value;
            if ((bond.value3 == kBondTypeItem && Lists(bond, itemId)) || (bond.value3 == kBondTypeSet && ListsSetOf(bond, setValue)))
                bonds.push_back(bond.id);
        }
    std::vector<uint16_t> roles;
    if (const auto sets = ConfigTables::GetBondSets(); sets.Get() && !bonds.empty())
        for (const auto& entry : *sets)
        {
            const RoleRow& role = entry.Value;
            if (!role.talentIds.Get())
                continue;
            const bool listed = std::any_of(role.talentIds->begin(), role.talentIds->end(), [&](uint16_t b) {
                return b != 0 && std::find(bonds.begin(), bonds.end(), b) != bonds.end();
            });
            if (listed && std::find(roles.begin(), roles.end(), role.id) == roles.end())
                roles.push_back(role.id);
        }
    return roles;
}

// ---- Equipment staging ---------------------------------------------------------------------------

RoleSlotChanges& Win71Ctrl::EnsureRoleSlotChanges(uint8_t role)
{
    for (auto& [index, records] : m_RoleSlotChanges)
        if (index == role)
            return records;
    RoleSlotChanges records{};
    const RoleDetailRecord detail = PlayerData::Instance()->GetRoleDetail(role);
    for (int32_t i = 0; detail.equipSlots.Get() && i < detail.equipSlots->GetLength() && i < 10; ++i)
    {
        const uint16_t slot = detail.equipSlots->Data()[i];
        if (slot == SlotRef::kNone)
            continue;
        records[i].base = SlotRef{role, static_cast<uint8_t>(i), slot, SlotRef::kNone};
        records[i].current = records[i].base;
        records[i].sent = records[i].current;
    }
    m_RoleSlotChanges.emplace_back(role, records);
    return m_RoleSlotChanges.back().second;
}

RoleSlotChanges& Win71Ctrl::GetRoleSlotChanges() { return EnsureRoleSlotChanges(roleIndex); }

bool Win71Ctrl::HasEquipChanges()
{
    bool any = false;
    for (auto& [role, records] : m_RoleSlotChanges)
    {
        SlotChange& six = records[6];
        SlotChange& seven = records[7];
        if (six.current.roleIndex != SlotRef::kUnset && seven.current.roleIndex != SlotRef::kUnset &&
            six.current.position == seven.current.position)
        {
            six.current.position = 6;
            seven.current.position = 7;
        }
        for (SlotChange& record : records)
        {
            record.Compare();
            any = any || record.changed;
        }
    }
    return any;
}

std::vector<SlotChange> Win71Ctrl::CollectEquipChanges() const
{
    std::vector<SlotChange> changes;
    for (const auto& [role, records] : m_RoleSlotChanges)
        for (const SlotChange& record : records)
            if (record.changed && record.current.position != SlotRef::kUnset)
                changes.push_back(record);
    return changes;
}

void Win71Ctrl::FlushEquipChanges()
{
    if (!equipEditFlag)
        return;
    if (HasEquipChanges())
    {
        const std::vector<SlotChange> changes = CollectEquipChanges();
        // One request holds at most 255 entries; the rest go in further requests.
        for (size_t from = 0; from < changes.size(); from += 255)
        {
            const size_t count = std::min<size_t>(255, changes.size() - from);
            PacketIO::BeginRequest();
            PacketIO::WriteByte(static_cast<uint8_t>(count));
            for (size_t i = from; i < from + count; ++i)
            {
                PacketIO::WriteByte(changes[i].current.roleIndex);
                PacketIO::WriteByte(changes[i].current.position);
                PacketIO::WriteUInt16(changes[i].current.slotId);
            }
            NetManager::SendRequest(3, 5, true);
        }
    }
    equipEditFlag = false;
}

void Win71Ctrl::ResetEquipChanges()
{
    m_RoleSlotChanges.clear();
    roleIndex = 0;
    position = 0;
    selectedSlot = 0;
}

void Win71Ctrl::OnSlotsSwapped(uint16_t slotA, uint16_t slotB)
{
    for (auto& [role, records] : m_RoleSlotChanges)
        if (records[6].base.slotId == slotA && records[7].base.slotId == slotB)
            std::swap(records[6].base.slotId, records[7].base.slotId);
}
} // namespace Game
