#include "Game/Data/TableStoreState.h"

#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace Game
{
using namespace System;

namespace
{
// A row of a table that may never have been filled: the all-zero row then.
template<class K, class R>
R RowsLookup(const Ref<Dictionary<K, R>>& table, K key)
{
    R row{};
    if (table.Get())
        table->TryGetValue(key, row);
    return row;
}
} // namespace

// The role computation's tables, filled by their handlers.
void ConfigTables::FillRoleRows(const Ref<Array<RoleRow>>& rows) { BuildRoleTable(rows); }
void ConfigTables::FillItemRows(const Ref<Array<ItemRow>>& rows) { BuildItemTable(rows); }
void ConfigTables::FillStepRows(const Ref<Array<StepRow>>& rows) { BuildStepTable(rows); }
void ConfigTables::FillBattleActionRows(const Ref<Array<BattleActionRow>>& rows) { BuildBattleActionTable(rows); }
void ConfigTables::FillEffectSetRows(const Ref<Array<EffectSetRow>>& rows) { BuildRoleBattleTable(rows); }
void ConfigTables::FillRoleAttrRows(const Ref<Array<RoleAttrRow>>& rows) { BuildTargetingTable(rows); }
void ConfigTables::FillStatCoefficientRows(const Ref<Array<StatCoefficientRow>>& rows) { BuildRecordConversionTable(rows); }
void ConfigTables::FillTalentRows(const Ref<Array<TalentRow>>& rows) { BuildWin71Table(rows); }
void ConfigTables::FillSpecialBonusRows(const Ref<Array<SpecialBonusRow>>& rows) { BuildItemIconTable(rows); }
void ConfigTables::FillEquipSetRows(const Ref<Array<EquipSetRow>>& rows) { BuildInventoryConfigTable(rows); }
void ConfigTables::FillRankRows(const Ref<Array<RankRow>>& rows) { BuildRoleKindTable(rows); }
void ConfigTables::FillGrowthRows(const Ref<Array<GrowthRow>>& rows) { BuildGrowthTable(rows); }

void ConfigTables::ResetRowsForTests() { ResetTablesForTests(); }

RoleRow ConfigTables::GetRoleRow(uint16_t id) { return RowsLookup(Tables().roles, id); }
ItemRow ConfigTables::GetItemRow(uint16_t id) { return RowsLookup(Tables().items, id); }
StepRow ConfigTables::GetStepRow(uint8_t id) { return RowsLookup(Tables().steps, static_cast<uint16_t>(id)); }
BattleActionRow ConfigTables::GetBattleActionRow(uint16_t id)
{
    const BattleActionRow* row = FindBattleActionRow(id);
    return row ? *row : BattleActionRow{};
}
EffectSetRow ConfigTables::GetEffectSetRow(uint16_t id)
{
    const EffectSetRow* row = FindEffectSetRow(id);
    return row ? *row : EffectSetRow{};
}
RoleAttrRow ConfigTables::GetRoleAttrRow(uint16_t id) { return RowsLookup(Tables().targetings, id); }
StatCoefficientRow ConfigTables::GetStatCoefficientRow(uint16_t id) { return RowsLookup(Tables().recordConversions, id); }
TalentRow ConfigTables::GetTalentRow(uint16_t id) { return RowsLookup(Tables().win71, id); }
namespace
{
// A row of one of the tables with a native index, in place.
template<class R>
const R* FindIndexed(RowIndex<R> TableStore::*index, TableOf<uint16_t, R> TableStore::*table, uint16_t id)
{
    TableStore& t = Tables();
    return (t.*index).Find(t.*table, id);
}
} // namespace

const RoleRow* ConfigTables::FindRoleRow(uint16_t id) { return FindIndexed(&TableStore::roleIndex, &TableStore::roles, id); }
const TalentRow* ConfigTables::FindTalentRow(uint16_t id) { return FindIndexed(&TableStore::win71Index, &TableStore::win71, id); }
const ItemRow* ConfigTables::FindItemRow(uint16_t id) { return FindIndexed(&TableStore::itemIndex, &TableStore::items, id); }
const StepRow* ConfigTables::FindStepRow(uint8_t id) { return FindIndexed(&TableStore::stepIndex, &TableStore::steps, id); }
const BattleActionRow* ConfigTables::FindBattleActionRow(uint16_t id)
{
    return FindIndexed(&TableStore::battleActionIndex, &TableStore::battleActions, id);
}
const EffectSetRow* ConfigTables::FindEffectSetRow(uint16_t id)
{
    return FindIndexed(&TableStore::effectSetIndex, &TableStore::roleBattles, id);
}
Ref<List<uint16_t>> ConfigTables::GetMaterialItemIds(uint8_t group)
{
    constexpr uint8_t kMaterialKind = 162;
    static uint64_t stamp = 0;
    static std::map<uint8_t, std::vector<uint16_t>> byGroup;
    TableStore& t = Tables();
    const uint64_t now = t.itemIndex.Stamp(t.items);
    if (now != stamp)
    {
        stamp = now;
        byGroup.clear();
        if (t.items.Get())
            for (auto entry : *t.items)
            {
                const ItemRow& row = entry.Value;
                if (row.kind == kMaterialKind && row.mainAttrs.Get() && row.mainAttrs->GetLength() > 0)
                    byGroup[(*row.mainAttrs)[0].attr].push_back(row.id);
            }
    }
    Ref<List<uint16_t>> ids = List<uint16_t>::New();
    auto it = byGroup.find(group);
    if (it != byGroup.end())
        for (uint16_t id : it->second)
            ids->Add(id);
    return ids;
}

uint64_t ConfigTables::TalentRowsStamp()
{
    TableStore& t = Tables();
    return t.win71Index.Stamp(t.win71);
}
SpecialBonusRow ConfigTables::GetSpecialBonusRow(uint8_t id) { return RowsLookup(Tables().itemIcons, id); }
bool ConfigTables::TryGetSetRow(uint16_t id, EquipSetRow& row)
{
    row = EquipSetRow{};
    return Tables().inventoryConfigs.Get() && Tables().inventoryConfigs->TryGetValue(id, row);
}

SpecialBonusRow ConfigTables::GetStatTable(uint16_t key)
{
    return RowsLookup(Tables().itemIcons, static_cast<uint8_t>(key & 0xFF));
}
bool ConfigTables::GetSpecialStatList(uint16_t id, HighlightSetRow& list)
{
    list = HighlightSetRow{};
    return Tables().itemUses.Get() && Tables().itemUses->TryGetValue(id, list);
}
TalentRow ConfigTables::GetBondRecord(uint16_t id) { return RowsLookup(Tables().win71, id); }
Ref<Dictionary<uint16_t, TalentRow>> ConfigTables::GetBondRecords() { return Tables().win71; }
Ref<Dictionary<uint16_t, RoleRow>> ConfigTables::GetBondSets() { return Tables().roles; }

RankRow ConfigTables::GetRankRow(const RoleRecord& role)
{
    const int32_t key = IsMainRoleId(role.roleId) ? role.rank + 100 : role.rank;
    if (key > 255)
        return RankRow{}; // no rank byte holds it
    return RowsLookup(Tables().roleKinds, static_cast<uint8_t>(key));
}

Ref<Array<ValueTag>> ConfigTables::GetStarRequirements(const RoleRecord& role)
{
    const int32_t key = role.rank + (IsMainRoleId(role.roleId) ? 101 : 1);
    RankRow row{};
    if (key <= 255 && Tables().roleKinds.Get() && Tables().roleKinds->TryGetValue(static_cast<uint8_t>(key), row) &&
        row.costs.Get())
    {
        Ref<Array<ValueTag>> entries = Array<ValueTag>::New(row.costs->GetLength());
        std::copy(row.costs->begin(), row.costs->end(), entries->begin());
        return entries;
    }
    return Array<ValueTag>::New(0);
}

RankRow ConfigTables::GetStarRow(const RoleRecord& role) { return GetRankRow(role); }

GrowthRow ConfigTables::GetGrowthRow(uint8_t id)
{
    const auto& growth = Tables().growth;
    if (!growth.Get() || id >= growth->Count())
        return GrowthRow{};
    return RowsLookup(growth, id);
}

int32_t ConfigTables::ComputeScaledStat(uint8_t growthId, uint8_t step, uint8_t bonusIndex, float x)
{
    const GrowthRow g = GetGrowthRow(growthId);
    float factor = 0.0f;
    if (!g.steps.Get() || step < 1 || step > g.steps->GetLength())
        ErrorString("Equipment value scaled without growth step " + std::to_string(step) + " of growth row " +
                    std::to_string(growthId) + "; its factor counts as 0.");
    else
        factor = static_cast<float>(g.steps->Data()[step - 1].factor);
    float bonus = 0.0f;
    if (bonusIndex >= 8)
        ErrorString("Equipment bonus index " + std::to_string(bonusIndex) + " is outside the bonus list; it counts as 0.");
    else
        bonus = GameConstants::kEquipBonusList[bonusIndex];
    const float r = (factor * 0.001f + bonus + 1.0f) * x;
    // Float to integer saturates; NaN gives 0.
    if (!(r == r))
        return 0;
    const float f = std::floor(r);
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}
} // namespace Game
