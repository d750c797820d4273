// The bag window's equipment: the positions' candidates, the staged changes per role applied to the
// player state at once and sent in one (3,5) batch, the better-candidate tests and the featured items
// of the roles' bond records.
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Bag/Win71View.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <set>

namespace Game
{
namespace Win71EquipParts
{
constexpr uint8_t kBondTypeItem = 2;
constexpr uint8_t kBondTypeSet = 8;

bool Lists(const TalentRow& bond, uint16_t id)
{
    if (!bond.value4.Get() || id == 0)
        return false;
    return std::find(bond.value4->begin(), bond.value4->end(), id) != bond.value4->end();
}

// A type-8 bond lists an item of the same (non-zero) set value.
bool ListsSetOf(const TalentRow& bond, uint16_t setValue)
{
    if (setValue == 0 || !bond.value4.Get())
        return false;
    for (uint16_t v : *bond.value4)
        if (v != 0 && ItemFields::SetValue(ConfigTables::GetItemRow(v)) == setValue)
            return true;
    return false;
}

bool Features(const TalentRow& bond, uint16_t itemId, uint16_t setValue)
{
    return (bond.value3 == kBondTypeItem && Lists(bond, itemId)) || (bond.value3 == kBondTypeSet && ListsSetOf(bond, setValue));
}

// The role row's weapon mask: the first 16-bit value after its bond record ids.
uint16_t WeaponMask(const RoleRow& row) { return row.value32; }

// A slot id must name a bag record of kinds 101-115 (0xFFFF: none).
bool ValidWornSlot(uint16_t slotId)
{
    if (slotId == SlotRef::kNone)
        return true;
    const ItemInfoRef record = GameUtil::GetBagItem(slotId);
    if (record->GetItemId() != 0 && ItemFields::IsEquipKind(record->GetKind()))
        return true;
    LogString("Win71Ctrl: slot " + std::to_string(slotId) + " holds no equipment.");
    return false;
}
} // namespace Win71EquipParts

// ---- Positions -------------------------------------------------------------------------------------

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

System::Ref<System::String> Win71Ctrl::GetSlotKindText(int32_t kind)
{
    int32_t nameId = 0;
    if (kind == 0)
        nameId = 20194;
    else if (kind >= 110 && kind <= 115)
        nameId = 20195 + (kind - 110);
    return GameText::GetTextWith(20440, GameText::GetText(nameId));
}

std::vector<int32_t> Win71Ctrl::GetAllowedWeaponKinds() const
{
    const RoleRow row = ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(roleIndex).roleId);
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i + 1 <= GameConstants::kWeaponKindCount && i < 16; ++i)
        if ((Win71EquipParts::WeaponMask(row) & (1u << i)) != 0)
            kinds.push_back(GameConstants::kWeaponKinds[i]);
    return kinds;
}

uint16_t Win71Ctrl::GetRoleLevel() const { return PlayerData::Instance()->GetRole(roleIndex).level; }

uint16_t Win71Ctrl::WornSlot(uint8_t role, uint8_t pos) const
{
    const RoleDetailRecord detail = PlayerData::Instance()->GetRoleDetail(role);
    if (!detail.equipSlots.Get() || pos >= detail.equipSlots->GetLength())
        return SlotRef::kNone;
    return detail.equipSlots->Data()[pos];
}

bool Win71Ctrl::SelectEquipSlot(uint16_t slotId, uint8_t role, uint8_t pos)
{
    if (!Win71EquipParts::ValidWornSlot(slotId))
        return false;
    roleIndex = role;
    equipEditFlag = true;
    selectedSlot = slotId;
    position = pos;
    limitValue = GetRoleLevel();
    pageItems.clear();
    const int32_t kind = GetSlotKind(pos);
    if (IInventory* bag = Game::Inventory::Instance())
        pageItems = bag->BuildCandidateList(GetAllowedWeaponKinds(), kind, selectedSlot, GetRoleLevel());
    if (pageItems.empty())
    {
        GameUtil::ShowMessage(GetSlotKindText(kind), kMessageNotice);
        return false;
    }
    OpenPage(1);
    return true;
}

// ---- Featured items ------------------------------------------------------------------------------

bool Win71Ctrl::IsFeaturedForRole(uint16_t itemId) const
{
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
        if (bond.id != 0 && Win71EquipParts::Features(bond, itemId, setValue))
            return true;
    }
    return false;
}

std::vector<uint16_t> Win71Ctrl::GetFeaturedItemIds(uint16_t itemId) const
{
    std::vector<uint16_t> bonds;
    const uint16_t setValue = ItemFields::SetValue(ConfigTables::GetItemRow(itemId));
    if (const auto records = ConfigTables::GetBondRecords(); records.Get())
        for (const auto& entry : *records)
            if (Win71EquipParts::Features(entry.Value, itemId, setValue))
                bonds.push_back(entry.Value.id);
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

// ---- Staging ---------------------------------------------------------------------------------------

RoleSlotChanges& Win71Ctrl::EnsureRoleSlotChanges(uint8_t role)
{
    for (auto& [index, records] : m_RoleSlotChanges)
        if (index == role)
            return records;
    RoleSlotChanges records{};
    for (uint8_t i = 0; i < 10; ++i)
    {
        const uint16_t slot = WornSlot(role, i);
        if (slot == SlotRef::kNone)
            continue;
        records[i].base = SlotRef{role, i, slot, SlotRef::kNone};
        records[i].current = records[i].base;
        records[i].sent = records[i].current;
    }
    m_RoleSlotChanges.emplace_back(role, records);
    return m_RoleSlotChanges.back().second;
}

RoleSlotChanges& Win71Ctrl::GetRoleSlotChanges() { return EnsureRoleSlotChanges(roleIndex); }

void Win71Ctrl::StageEquip(uint16_t slotId, uint8_t role, uint8_t pos, const ItemInfoRef& item)
{
    equipEditFlag = true;
    selectedSlot = slotId;
    roleIndex = role;
    position = pos;
    StageItemInSlot(item);
}

void Win71Ctrl::StageItemInSlot(const ItemInfoRef& item)
{
    if (!item || item->GetItemId() == 0 || position >= 10)
        return;
    RoleSlotChanges& records = EnsureRoleSlotChanges(roleIndex);
    SlotChange& here = records[position];
    here.changed = true;
    const uint16_t worn = here.current.slotId;
    const uint16_t slot = item->GetSlotId();
    const auto put = [&](SlotChange& record, uint8_t pos, uint16_t s) {
        record.base = record.current = SlotRef{roleIndex, pos, s, s == SlotRef::kNone ? SlotRef::kNone : s};
        record.changed = true;
    };
    if (item->IsAssigned() && item->GetHolder() == roleIndex)
    {
        if (slot == worn)
        {
            // The record already worn here comes off.
            here.displaced.push_back(SlotRef{roleIndex, position, slot, slot});
            put(here, position, SlotRef::kNone);
        }
        else
        {
            // Worn elsewhere by the same role (the other position of kind 114): the two exchange.
            int32_t from = -1;
            for (int32_t q = 0; q < 10; ++q)
                if (q != position && records[q].current.slotId == slot)
                    from = q;
            if (from >= 0)
                put(records[from], static_cast<uint8_t>(from), worn);
            else if (worn != SlotRef::kNone)
                here.displaced.push_back(SlotRef{roleIndex, position, worn, worn});
            put(here, position, slot);
        }
    }
    else
    {
        // Free, or worn by another role: it comes here and what was here comes off.
        if (worn != SlotRef::kNone)
            here.displaced.push_back(SlotRef{roleIndex, position, worn, worn});
        put(here, position, slot);
    }
    selectedSlot = here.current.slotId;
    ApplyEquipChangesLocally();
}

void Win71Ctrl::ApplyEquipChangesLocally()
{
    PlayerData* player = PlayerData::Instance();
    std::set<int32_t> roles;
    for (auto& [role, records] : m_RoleSlotChanges)
    {
        roles.insert(role);
        // Position 6 is filled before position 7.
        if (records[6].base.slotId == SlotRef::kNone && records[7].base.slotId != SlotRef::kNone)
        {
            std::swap(records[6].base, records[7].base);
            std::swap(records[6].current, records[7].current);
            for (uint8_t pos : {uint8_t(6), uint8_t(7)})
            {
                SlotChange& record = records[pos];
                // A record that was never set stays unset.
                if (record.base.roleIndex != SlotRef::kUnset)
                    record.base.position = record.current.position = pos;
                record.Compare();
            }
        }
    }
    for (auto& [role, records] : m_RoleSlotChanges)
        for (const SlotChange& record : records)
            for (const SlotRef& ref : record.displaced)
            {
                const uint16_t slot = ref.slotId != SlotRef::kNone ? ref.slotId : ref.second;
                const uint8_t holder = player->GetEquipRecord(slot).holder;
                if (holder < ItemInfo::kNoHolderFrom)
                    roles.insert(holder);
                player->SetEquipHolder(slot, 255);
            }
    for (auto& [role, records] : m_RoleSlotChanges)
        for (const SlotChange& record : records)
            if (record.base.position != SlotRef::kUnset && record.base.slotId != SlotRef::kNone)
            {
                const uint8_t holder = player->GetEquipRecord(record.base.slotId).holder;
                if (holder < ItemInfo::kNoHolderFrom)
                    roles.insert(holder);
                player->SetEquipHolder(record.base.slotId, role);
            }
    for (int32_t role : roles)
        if (player->IsRoleOccupied(role))
            player->RefreshRoleDetail(role);
    if (IInventory* bag = Game::Inventory::Instance())
        bag->ApplyStagedHolders();
}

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

void Win71Ctrl::ClearLists()
{
    if (HasEquipChanges())
    {
        equipEditFlag = true;
        FlushEquipChanges();
    }
    m_RoleSlotChanges.clear();
    roleIndex = 0;
    position = 0;
    equipEditFlag = false;
}

void Win71Ctrl::HandleUnequip(uint16_t slotId, uint8_t role, uint8_t pos, const ItemInfoRef& item)
{
    PlayerData* player = PlayerData::Instance();
    if (slotId == SlotRef::kNone || player->GetEquipRecord(slotId).holder != role)
    {
        LogString("Win71Ctrl: role " + std::to_string(role) + " does not wear slot " + std::to_string(slotId) + ".");
        return;
    }
    RoleSlotChanges& records = EnsureRoleSlotChanges(role);
    int32_t at = -1;
    for (int32_t q = 0; q < 10 && at < 0; ++q)
        if (records[q].current.slotId == slotId)
            at = q;
    if (at < 0)
    {
        // No position lists the record (a held record of another kind, such as a formation banner,
        // or slots never built from the bag): it only comes off here, as there is no position of it
        // for the server to hear about.
        if (!item || ItemFields::IsEquipKind(item->GetKind()))
            LogString("Win71Ctrl: slot " + std::to_string(slotId) + " of role " + std::to_string(role) + " (item " +
                      std::to_string(item ? item->GetItemId() : 0) + ", position " + std::to_string(pos) +
                      ") is worn at no position.");
        player->SetEquipHolder(slotId, 255);
        if (IInventory* bag = Game::Inventory::Instance())
            bag->AddOrUpdate(player->GetEquipRecord(slotId), slotId);
    }
    else
    {
        SlotChange& here = records[at];
        const uint8_t where = static_cast<uint8_t>(at);
        here.displaced.push_back(SlotRef{role, where, slotId, slotId});
        here.base = here.current = SlotRef{role, where, SlotRef::kNone, SlotRef::kNone};
        here.changed = true;
        ApplyEquipChangesLocally();
        PacketIO::BeginRequest();
        PacketIO::WriteByte(1);
        PacketIO::WriteByte(role);
        PacketIO::WriteByte(where);
        PacketIO::WriteUInt16(SlotRef::kNone);
        NetManager::SendRequest(3, 5, true);
        // Told: a later batch does not send it again (a refusal offers the login again, as for a batch).
        here.displaced.clear();
        here.changed = false;
        here.Commit();
    }
    if (Win71View* view = Win71View::Find())
        view->RefreshList();
}

void Win71Ctrl::OnEquipChangesCommitted()
{
    for (auto& [role, records] : m_RoleSlotChanges)
        for (SlotChange& record : records)
        {
            record.displaced.clear();
            record.changed = false;
            record.Commit();
        }
    if (UIManager::IsShown(71))
        equipEditFlag = true;
    else
    {
        roleIndex = 0;
        position = 0;
        selectedSlot = 0;
    }
}

void Win71Ctrl::ShowEquipCommitFailed()
{
    GameUtil::ShowDialog(GameText::GetText(21570), GameText::GetText(21569), GameText::GetText(20001),
                         [] { SettingsStore::StartLogin(); }, 4);
    GameUtil::HideMessageBox();
}

void Win71Ctrl::OnSlotsSwapped(uint16_t slotA, uint16_t slotB)
{
    for (auto& [role, records] : m_RoleSlotChanges)
        if (records[6].base.slotId == slotA && records[7].base.slotId == slotB)
            std::swap(records[6].base.slotId, records[7].base.slotId);
}

// ---- Better candidates ---------------------------------------------------------------------------

void Win71Ctrl::ComparePositionCandidates(uint16_t slotId, uint8_t role, uint8_t pos, bool& noCandidate, bool& keepWorn)
{
    noCandidate = true;
    keepWorn = false;
    if (!Win71EquipParts::ValidWornSlot(slotId))
        return;
    roleIndex = role;
    selectedSlot = slotId;
    position = pos;
    IInventory* bag = Game::Inventory::Instance();
    pageItems = bag ? bag->BuildBestCandidates(GetAllowedWeaponKinds(), GetSlotKind(pos), slotId, GetRoleLevel())
                    : ItemInfoList{};
    if (pageItems.empty())
        return;
    noCandidate = false;
    if (slotId == SlotRef::kNone)
        return;
    const ItemInfoRef best = pageItems.front();
    const ItemInfoRef worn = GameUtil::GetBagItem(slotId);
    const bool f1 = IsFeaturedForRole(best->GetItemId());
    const bool f2 = IsFeaturedForRole(worn->GetItemId());
    if (f2 && !f1)
        keepWorn = true;
    else if (f1 && !f2)
        keepWorn = false;
    else
        keepWorn = worn->GetPower() >= best->GetPower();
}

bool Win71Ctrl::CheckPositionBetter(uint8_t role, uint8_t pos)
{
    bool noCandidate = true, keepWorn = false;
    ComparePositionCandidates(WornSlot(role, pos), role, pos, noCandidate, keepWorn);
    return !keepWorn && !noCandidate;
}

bool Win71Ctrl::HasBetterEquipment(uint8_t role)
{
    for (uint8_t pos = 0; pos < kEquipPositions; ++pos)
        if (CheckPositionBetter(role, pos))
            return true;
    return false;
}

bool Win71Ctrl::AutoEquipPosition(uint8_t role, uint8_t pos, bool& noCandidate, bool& keepWorn)
{
    const uint16_t worn = WornSlot(role, pos);
    ComparePositionCandidates(worn, role, pos, noCandidate, keepWorn);
    equipEditFlag = true;
    if (noCandidate || (worn != SlotRef::kNone && keepWorn))
        return false;
    StageItemInSlot(pageItems.front());
    return true;
}

void Win71Ctrl::AutoEquipRole(uint8_t role)
{
    bool changed = false, noCandidate = true, keepWorn = false;
    for (uint8_t pos = 0; pos < kEquipPositions; ++pos)
        changed = AutoEquipPosition(role, pos, noCandidate, keepWorn) || changed;
    if (changed)
        return;
    if (noCandidate)
        GameUtil::ShowMessage(GameText::GetTextWith(20440, GameText::GetText(20127)), kMessageNotice);
    else if (keepWorn)
        GameUtil::ShowMessage(GameText::GetText(21179), kMessageNotice);
}
} // namespace Game
