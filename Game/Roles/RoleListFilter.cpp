#include "Game/Roles/RoleListFilter.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleRowNames.h"

#include <algorithm>

namespace Game
{
using namespace RoleFields;

GAME_DEFINE_CLASS(RoleListFilter)
{
}

int32_t CompareRoleSortKeys(const RoleListEntry& x, const RoleListEntry& y)
{
    const int n = std::min(x.keyCount, y.keyCount);
    for (int k = 0; k < n; ++k)
    {
        const RoleSortKey& xk = x.keys[static_cast<size_t>(k)];
        const RoleSortKey& yk = y.keys[static_cast<size_t>(k)];
        const bool ascending = (xk.ascending & 1) == (yk.ascending & 1) ? (xk.ascending & 1) != 0 : true;
        if (yk.value < xk.value)
            return ascending ? 1 : -1;
        if (xk.value < yk.value)
            return ascending ? -1 : 1;
    }
    return 0;
}

namespace
{
int32_t RoleCapacityOf(const PlayerData* player) { return std::min<int32_t>(player->GetRoleCapacity(), 256); }

bool RoleGradeFilter5(int32_t code, uint8_t grade)
{
    // Codes 1-5 keep grades 0-4; every other code keeps all.
    return code < 1 || code > 5 || grade == code - 1;
}

bool RoleGradeFilter4(int32_t code, uint8_t grade)
{
    // Codes 1-4 keep grades 0-3; 0 and 5 or more keep all.
    return code < 1 || code > 4 || grade == code - 1;
}

void RoleSort(std::vector<RoleListEntry>& list)
{
    // The builders give every entry of a list the same keys in the same directions; then the
    // order is the plain order of the keys with the descending ones negated.
    bool uniform = true;
    for (size_t i = 1; i < list.size() && uniform; ++i)
    {
        uniform = list[i].keyCount == list[0].keyCount;
        for (int k = 0; uniform && k < list[0].keyCount; ++k)
            uniform = ((list[i].keys[static_cast<size_t>(k)].ascending ^ list[0].keys[static_cast<size_t>(k)].ascending) & 1) == 0;
    }
    if (!uniform)
    {
        std::sort(list.begin(), list.end(),
                  [](const RoleListEntry& a, const RoleListEntry& b) { return CompareRoleSortKeys(a, b) < 0; });
        return;
    }
    for (RoleListEntry& e : list)
        for (int k = 0; k < e.keyCount; ++k)
            if ((e.keys[static_cast<size_t>(k)].ascending & 1) == 0)
                e.keys[static_cast<size_t>(k)].value = -e.keys[static_cast<size_t>(k)].value;
    std::sort(list.begin(), list.end(), [](const RoleListEntry& a, const RoleListEntry& b) {
        for (int k = 0; k < a.keyCount; ++k)
        {
            const int32_t x = a.keys[static_cast<size_t>(k)].value;
            const int32_t y = b.keys[static_cast<size_t>(k)].value;
            if (x != y)
                return x < y;
        }
        return false;
    });
    // The keys keep the values they were made with.
    for (RoleListEntry& e : list)
        for (int k = 0; k < e.keyCount; ++k)
            if ((e.keys[static_cast<size_t>(k)].ascending & 1) == 0)
                e.keys[static_cast<size_t>(k)].value = -e.keys[static_cast<size_t>(k)].value;
}
} // namespace

void RoleListFilter::Init()
{
    PlayerData::Hooks().RemoveRoleFromFilter = [](int32_t index) {
        if (RoleListFilter::HasInstance() && index >= 0 && index < 256)
            RoleListFilter::Instance()->RemoveRole(static_cast<uint8_t>(index));
    };
}

int32_t RoleListFilter::StatusRank(uint8_t busy)
{
    switch (busy)
    {
        case 1: return 0;
        case 2: return 1;
        case 7: return 2;
        case 0: return 3;
        default: return 4;
    }
}

namespace
{
// The records and rows are read where they are stored: copying them would copy (and count the
// references of) their arrays for every role of every list.
const RoleRow& RowOrZero(uint16_t roleId)
{
    static const RoleRow kNoRow{};
    const RoleRow* row = ConfigTables::FindRoleRow(roleId);
    return row ? *row : kNoRow;
}

void AddSortKeys(RoleListEntry& entry, const RoleRecord& record, const RoleRow& row, int32_t gradeAscending,
                 int32_t levelAscending)
{
    entry.AddKey(RoleSortKey::Make(entry.roleIndex == 0 ? 0 : 1, true));
    entry.AddKey(RoleSortKey::Make(RoleListFilter::StatusRank(Busy(record)), true));
    entry.AddKey(RoleSortKey::Make(Grade(row), (gradeAscending & 1) != 0));
    entry.AddKey(RoleSortKey::Make(record.level, (levelAscending & 1) != 0));
    entry.AddKey(RoleSortKey::Make(Star(record), false));
    entry.AddKey(RoleSortKey::Make(row.id, true));
}
} // namespace

void RoleListFilter::ComputeSortKeys(RoleListEntry& entry, int32_t gradeAscending, int32_t levelAscending)
{
    const RoleRecord* record = PlayerData::Instance()->StoredRole(entry.roleIndex);
    if (!record || record->roleId == 0)
        return;
    AddSortKeys(entry, *record, RowOrZero(record->roleId), gradeAscending, levelAscending);
}

void RoleListFilter::FillSortKeys(int32_t gradeAscending, int32_t levelAscending)
{
    for (RoleListEntry& e : m_RoleList)
    {
        e.ClearKeys();
        ComputeSortKeys(e, gradeAscending, levelAscending);
    }
}

void RoleListFilter::SortRoleList() { RoleSort(m_RoleList); }

void RoleListFilter::Build(int32_t filterCode, int32_t skipBusy, int32_t skipFirst, int32_t gradeAscending)
{
    m_RoleList.clear();
    const PlayerData* player = PlayerData::Instance();
    const int32_t capacity = RoleCapacityOf(player);
    m_RoleList.reserve(static_cast<size_t>(std::max(capacity, 0)));
    // The six keys of this list fit in one 64-bit number whose plain order is the list's order
    // (descending keys stored complemented): the player's own role (1 bit), status rank (3 bits),
    // grade, level (descending), star (descending) and row id, then the entry's place (8 bits),
    // which also orders equal keys by role index.
    std::vector<uint64_t>& packed = m_PackedKeys;
    packed.clear();
    const bool gradeUp = (gradeAscending & 1) != 0;
    // One pass: each kept role's keys come from the record and row it was filtered by.
    for (int32_t i = 0; i < capacity; ++i)
    {
        const RoleRecord* record = player->StoredRole(i);
        if (!record || record->roleId == 0)
            continue;
        if ((skipFirst == 1 && i == 0) || (skipBusy == 1 && Busy(*record) != 0))
            continue;
        const RoleRow& row = RowOrZero(record->roleId);
        if (!RoleGradeFilter5(filterCode, Grade(row)))
            continue;
        RoleListEntry& e = m_RoleList.emplace_back();
        e.roleIndex = static_cast<uint8_t>(i);
        AddSortKeys(e, *record, row, gradeAscending, 0);
        uint64_t k = i == 0 ? 0 : 1;
        k = k << 3 | static_cast<uint64_t>(StatusRank(Busy(*record)));
        k = k << 8 | (gradeUp ? Grade(row) : 0xFFu - Grade(row));
        k = k << 16 | (0xFFFFu - record->level);
        k = k << 8 | (0xFFu - Star(*record));
        k = k << 16 | row.id;
        packed.push_back(k << 8 | (m_RoleList.size() - 1));
    }
    std::sort(packed.begin(), packed.end());
    m_SortedScratch.clear();
    for (uint64_t k : packed)
        m_SortedScratch.push_back(m_RoleList[static_cast<size_t>(k & 0xFF)]);
    m_RoleList.swap(m_SortedScratch);
}

std::vector<uint8_t> RoleListFilter::BuildIndexArray(int32_t filterCode, int32_t skipBusy, int32_t skipFirst)
{
    Build(filterCode, skipBusy, skipFirst, 0);
    std::vector<uint8_t> out;
    out.reserve(m_RoleList.size());
    for (const RoleListEntry& e : m_RoleList)
        out.push_back(e.roleIndex);
    return out;
}

template<class Keep>
void RoleListFilter::BuildSorted(int32_t first, int32_t levelAscending, Keep keep)
{
    m_RoleList.clear();
    const PlayerData* player = PlayerData::Instance();
    const int32_t capacity = RoleCapacityOf(player);
    for (int32_t i = first; i < capacity; ++i)
    {
        const RoleRecord record = player->GetRole(i);
        if (record.roleId == 0 || !keep(i, record))
            continue;
        RoleListEntry e;
        e.roleIndex = static_cast<uint8_t>(i);
        m_RoleList.push_back(e);
    }
    FillSortKeys(0, levelAscending);
    SortRoleList();
}

void RoleListFilter::BuildDuplicates(uint8_t roleIndex, int32_t filterCode)
{
    const RoleRecord x = PlayerData::Instance()->GetRole(roleIndex);
    const RoleRow row = ConfigTables::GetRoleRow(x.roleId);
    BuildSorted(0, 0, [&](int32_t i, const RoleRecord& record) {
        return Busy(record) == 0 && record.roleId == x.roleId && i != roleIndex &&
               std::find(materialSlots.begin(), materialSlots.end(), static_cast<uint8_t>(i)) == materialSlots.end() &&
               RoleGradeFilter4(filterCode, Grade(row));
    });
}

void RoleListFilter::BuildBelowMainLevel()
{
    const uint16_t mainLevel = PlayerData::Instance()->GetRole(0).level;
    BuildSorted(1, 1, [mainLevel](int32_t, const RoleRecord& record) {
        return record.level < mainLevel && ConfigTables::GetRoleRow(record.roleId).id != 0;
    });
}

void RoleListFilter::BuildByCategory(int32_t filterCode, uint8_t category)
{
    BuildSorted(1, 0, [filterCode, category](int32_t, const RoleRecord& record) {
        if (Busy(record) != 0)
            return false;
        const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
        return (category == 255 || Category(row) == category) && RoleGradeFilter4(filterCode, Grade(row));
    });
}

void RoleListFilter::BuildActionCandidates(uint8_t roleIndex, int32_t actionSlot)
{
    m_CandidateList.clear();
    const PlayerData* player = PlayerData::Instance();
    const RoleRecord x = player->GetRole(roleIndex);
    // A role lacking the slot has nothing to replace.
    if (actionSlot < 0 || actionSlot >= ActionCount(x))
        return;
    const uint16_t levelX = x.level;
    const BattleActionRow ax = ConfigTables::GetBattleActionRow(ActionAt(x, actionSlot).skillId);
    const int32_t capacity = RoleCapacityOf(player);
    for (int32_t i = 0; i < capacity; ++i)
    {
        if (i == roleIndex)
            continue;
        const RoleRecord record = player->GetRole(i);
        // Roles without the slot are skipped rather than read past their actions.
        if (record.roleId == 0 || Busy(record) != 0 || actionSlot >= ActionCount(record))
            continue;
        const RoleSkill pair = ActionAt(record, actionSlot);
        const BattleActionRow ac = ConfigTables::GetBattleActionRow(pair.skillId);
        if (ActionGroup(ac) != ActionGroup(ax) || ActionKind(ac) == 2 || CandidateFlag(ac) == 0 ||
            levelX < pair.skillLevel || ac.id == ax.id)
            continue;
        RoleListEntry e;
        e.roleIndex = static_cast<uint8_t>(i);
        const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
        e.AddKey(RoleSortKey::Make(Grade(row), false));
        e.AddKey(RoleSortKey::Make(record.level, true));
        e.AddKey(RoleSortKey::Make(Star(record), false));
        e.AddKey(RoleSortKey::Make(row.id, true));
        m_CandidateList.push_back(e);
    }
    RoleSort(m_CandidateList);
}

uint8_t RoleListFilter::GetRoleIndexAt(int32_t position) const
{
    return position >= 0 && position < GetCount() ? m_RoleList[static_cast<size_t>(position)].roleIndex : kNoRole;
}

int32_t RoleListFilter::IndexOf(uint8_t roleIndex) const
{
    for (size_t i = 0; i < m_RoleList.size(); ++i)
        if (m_RoleList[i].roleIndex == roleIndex)
            return static_cast<int32_t>(i);
    return -1;
}

void RoleListFilter::RemoveRole(uint8_t roleIndex)
{
    m_RoleList.erase(std::remove_if(m_RoleList.begin(), m_RoleList.end(),
                                    [&](const RoleListEntry& e) { return e.roleIndex == roleIndex; }),
                     m_RoleList.end());
}

uint8_t RoleListFilter::GetCandidateAt(int32_t position) const
{
    return position >= 0 && position < GetCandidateCount() ? m_CandidateList[static_cast<size_t>(position)].roleIndex
                                                            : kNoRole;
}

void RoleListFilter::BuildMaterialList(uint8_t roleIndex, uint8_t slot)
{
    m_MaterialList.clear();
    const PlayerData* player = PlayerData::Instance();
    const int32_t capacity = RoleCapacityOf(player);
    for (int32_t i = 0; i < capacity; ++i)
    {
        const RoleRecord record = player->GetRole(i);
        // Index 0 (the lead) is never a material: material role 0 means none.
        if (i == 0 || i == roleIndex || record.roleId == 0 || Busy(record) != 0 || !record.skills || slot >= record.skills->GetLength())
            continue;
        const BattleActionRow row = ConfigTables::GetBattleActionRow((*record.skills)[slot].skillId);
        if (row.id == 0 || IsPassiveSkill(row) || TransferRate(row) == 0)
            continue;
        m_MaterialList.push_back(static_cast<uint8_t>(i));
    }
}

uint8_t RoleListFilter::GetMaterialAt(int32_t position) const
{
    return position >= 0 && position < GetMaterialCount() ? m_MaterialList[static_cast<size_t>(position)] : kNoRole;
}

int32_t RoleListFilter::GetMaterialPosition(uint8_t roleIndex) const
{
    for (size_t i = 0; i < m_MaterialList.size(); ++i)
        if (m_MaterialList[i] == roleIndex)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t RoleListFilter::IndexOfCandidate(uint8_t roleIndex) const
{
    for (size_t i = 0; i < m_CandidateList.size(); ++i)
        if (m_CandidateList[i].roleIndex == roleIndex)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t RoleListFilter::CountRolesWithId(uint16_t roleId, int32_t skipBusy)
{
    if (roleId == 0)
        return 0;
    const PlayerData* player = PlayerData::Instance();
    const int32_t capacity = RoleCapacityOf(player);
    int32_t n = 0;
    // The stored records are read in place: a copy of each would cost more than the test.
    const RoleRecord* roles = player->Roles.Get() ? player->Roles->Data() : nullptr;
    const int32_t stored = roles ? std::min(capacity, player->Roles->GetLength()) : 0;
    for (int32_t i = 0; i < stored; ++i)
        if (roles[i].roleId == roleId && !(skipBusy == 1 && Busy(roles[i]) != 0))
            ++n;
    return n;
}

bool RoleListFilter::HasRoleOfBase(int32_t baseId)
{
    const PlayerData* player = PlayerData::Instance();
    const int32_t capacity = RoleCapacityOf(player);
    for (int32_t i = 0; i < capacity; ++i)
    {
        const RoleRecord record = player->GetRole(i);
        if (record.roleId != 0 && BaseId(ConfigTables::GetRoleRow(record.roleId)) == baseId)
            return true;
    }
    return false;
}
int32_t RoleListFilter::GetOpenSlotLimitFor(uint16_t level)
{
    int32_t limit = 0;
    for (int32_t i = 0; i < 6 && GameConstants::kSlotUnlockLevels[i] <= level; ++i)
        limit = i;
    return limit;
}

int32_t RoleListFilter::GetOpenSlotLimit() { return GetOpenSlotLimitFor(PlayerData::Instance()->GetLevel()); }
} // namespace Game
