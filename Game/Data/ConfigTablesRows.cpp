#include "Game/Data/ConfigTables.h"

#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <string>

namespace Game
{
using namespace System;

namespace
{
// One table's rows by key, in the order they were delivered.
template<class K, class R>
struct KeyedRows
{
    Ref<Dictionary<K, R>> map;

    template<class KeyOf>
    void Fill(const Ref<Array<R>>& rows, KeyOf keyOf, bool storeZeroKey)
    {
        Ref<Dictionary<K, R>> next = Dictionary<K, R>::New();
        if (rows.Get())
            for (const R& row : *rows)
            {
                const K key = keyOf(row);
                if ((key == 0 && !storeZeroKey) || next->ContainsKey(key))
                    continue;
                next->Add(key, row);
            }
        map = next;
    }
    R Get(K key) const
    {
        R row{};
        if (map.Get())
            map->TryGetValue(key, row);
        return row;
    }
    bool TryGet(K key, R& row) const
    {
        row = R{};
        return map.Get() && map->TryGetValue(key, row);
    }
    int32_t Count() const { return map.Get() ? map->Count() : 0; }
};

struct RowStore
{
    KeyedRows<uint16_t, RoleRow> roles;
    KeyedRows<uint16_t, ItemRow> items;
    KeyedRows<uint8_t, StepRow> steps;
    KeyedRows<uint16_t, BattleActionRow> actions;
    KeyedRows<uint16_t, EffectSetRow> effectSets;
    KeyedRows<uint16_t, RoleAttrRow> roleAttrs;
    KeyedRows<uint16_t, StatCoefficientRow> coefficients;
    KeyedRows<uint16_t, TalentRow> talents;
    KeyedRows<uint8_t, SpecialBonusRow> specialBonuses;
    KeyedRows<uint16_t, EquipSetRow> equipSets;
    KeyedRows<uint8_t, RankRow> ranks;
    KeyedRows<uint8_t, GrowthRow> growth;
};

RowStore& Rows()
{
    static RowStore* s = new RowStore();
    return *s;
}

auto ById = [](const auto& row) { return row.id; };
} // namespace

void ConfigTables::FillRoleRows(const Ref<Array<RoleRow>>& rows) { Rows().roles.Fill(rows, ById, false); }
void ConfigTables::FillItemRows(const Ref<Array<ItemRow>>& rows) { Rows().items.Fill(rows, ById, false); }
void ConfigTables::FillStepRows(const Ref<Array<StepRow>>& rows) { Rows().steps.Fill(rows, ById, false); }
void ConfigTables::FillBattleActionRows(const Ref<Array<BattleActionRow>>& rows) { Rows().actions.Fill(rows, ById, false); }
void ConfigTables::FillEffectSetRows(const Ref<Array<EffectSetRow>>& rows) { Rows().effectSets.Fill(rows, ById, false); }
void ConfigTables::FillRoleAttrRows(const Ref<Array<RoleAttrRow>>& rows) { Rows().roleAttrs.Fill(rows, ById, false); }
void ConfigTables::FillStatCoefficientRows(const Ref<Array<StatCoefficientRow>>& rows)
{
    Rows().coefficients.Fill(rows, ById, false);
}
void ConfigTables::FillTalentRows(const Ref<Array<TalentRow>>& rows) { Rows().talents.Fill(rows, ById, false); }
void ConfigTables::FillSpecialBonusRows(const Ref<Array<SpecialBonusRow>>& rows)
{
    Rows().specialBonuses.Fill(rows, ById, false);
}
void ConfigTables::FillEquipSetRows(const Ref<Array<EquipSetRow>>& rows) { Rows().equipSets.Fill(rows, ById, false); }
void ConfigTables::FillRankRows(const Ref<Array<RankRow>>& rows)
{
    Rows().ranks.Fill(rows, [](const RankRow& r) { return r.rank; }, true);
}
void ConfigTables::FillGrowthRows(const Ref<Array<GrowthRow>>& rows) { Rows().growth.Fill(rows, ById, true); }

void ConfigTables::ResetRowsForTests() { Rows() = RowStore(); }

RoleRow ConfigTables::GetRoleRow(uint16_t id) { return Rows().roles.Get(id); }
ItemRow ConfigTables::GetItemRow(uint16_t id) { return Rows().items.Get(id); }
StepRow ConfigTables::GetStepRow(uint8_t id) { return Rows().steps.Get(id); }
BattleActionRow ConfigTables::GetBattleActionRow(uint16_t id) { return Rows().actions.Get(id); }
EffectSetRow ConfigTables::GetEffectSetRow(uint16_t id) { return Rows().effectSets.Get(id); }
RoleAttrRow ConfigTables::GetRoleAttrRow(uint16_t id) { return Rows().roleAttrs.Get(id); }
StatCoefficientRow ConfigTables::GetStatCoefficientRow(uint16_t id) { return Rows().coefficients.Get(id); }
TalentRow ConfigTables::GetTalentRow(uint16_t id) { return Rows().talents.Get(id); }
SpecialBonusRow ConfigTables::GetSpecialBonusRow(uint8_t id) { return Rows().specialBonuses.Get(id); }
bool ConfigTables::TryGetSetRow(uint16_t id, EquipSetRow& row) { return Rows().equipSets.TryGet(id, row); }

RankRow ConfigTables::GetRankRow(const RoleRecord& role)
{
    const int32_t key = IsMainRoleId(role.roleId) ? role.rank + 100 : role.rank;
    if (key > 255)
        return RankRow{}; // no rank byte holds it
    return Rows().ranks.Get(static_cast<uint8_t>(key));
}

GrowthRow ConfigTables::GetGrowthRow(uint8_t id)
{
    if (id >= Rows().growth.Count())
        return GrowthRow{};
    return Rows().growth.Get(id);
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
