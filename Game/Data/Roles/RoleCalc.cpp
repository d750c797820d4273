#include "Game/Data/Roles/RoleCalc.h"

#include "Game/Data/Roles/RoleFormula.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Game
{
using namespace System;

namespace
{
// Calls f with the block's field of the index; false for indices without one.
template<class B, class F>
[[gnu::always_inline]] inline bool WithBlockField(B& b, int32_t index, F&& f)
{
    switch (index)
    {
    case 1: f(b.a1); return true;
    case 2: f(b.a2); return true;
    case 3: f(b.a3); return true;
    case 4: f(b.a4); return true;
    case 5: f(b.a5); return true;
    case 6: f(b.a6); return true;
    case 7: f(b.a7); return true;
    case 8: f(b.a8); return true;
    case 9: f(b.a9); return true;
    case 10: f(b.a10); return true;
    case 11: f(b.a11); return true;
    case 12: f(b.a12); return true;
    case 13: f(b.a13); return true;
    case 14: f(b.a14); return true;
    case 15: f(b.a15); return true;
    case 16: f(b.a16); return true;
    case 17: f(b.a17); return true;
    case 18: f(b.a18); return true;
    case 19: f(b.a19); return true;
    case 20: f(b.a20); return true;
    case 21: f(b.a21); return true;
    case 22: f(b.a22); return true;
    case 23: f(b.a23); return true;
    case 24: f(b.a24); return true;
    case 26: f(b.a26); return true;
    case 28: f(b.a28); return true;
    case 29: f(b.a29); return true;
    case 30: f(b.a30); return true;
    case 31: f(b.a31); return true;
    case 32: f(b.a32); return true;
    case 33: f(b.a33); return true;
    case 34: f(b.a34); return true;
    case 35: f(b.a35); return true;
    case 36: f(b.a36); return true;
    case 37: f(b.a37); return true;
    case 38: f(b.a38); return true;
    case 39: f(b.a39); return true;
    case 49: f(b.a49); return true;
    case 51: f(b.a51); return true;
    case 55: f(b.a55); return true;
    case 56: f(b.a56); return true;
    case 57: f(b.a57); return true;
    default: return false;
    }
}

// Calls f with the detail's field of attribute 1-28 (not 25, 27).
template<class D, class F>
bool WithDetailField(D& d, int32_t index, F&& f)
{
    auto& p = d.primaries;
    auto& s = d.secondaries;
    switch (index)
    {
    case 1: f(p.attr1); return true;
    case 2: f(p.attr2); return true;
    case 3: f(p.attr3); return true;
    case 4: f(p.attr4); return true;
    case 5: f(p.attr5); return true;
    case 6: f(s.attr6); return true;
    case 7: f(s.attr7); return true;
    case 8: f(s.attr8); return true;
    case 9: f(s.attr9); return true;
    case 10: f(s.attr10); return true;
    case 11: f(s.attr11); return true;
    case 12: f(s.attr12); return true;
    case 13: f(s.attr13); return true;
    case 14: f(s.attr14); return true;
    case 15: f(s.attr15); return true;
    case 16: f(s.attr16); return true;
    case 17: f(s.attr17); return true;
    case 18: f(s.attr18); return true;
    case 19: f(s.attr19); return true;
    case 20: f(s.attr20); return true;
    case 21: f(s.attr21); return true;
    case 22: f(s.attr22); return true;
    case 23: f(s.attr23); return true;
    case 24: f(s.attr24); return true;
    case 26: f(s.attr26); return true;
    case 28: f(s.attr28); return true;
    default: return false;
    }
}

// Adds with the field's width, wrapping.
template<class T>
void AddWrapped(T& field, int64_t value)
{
    field = static_cast<T>(static_cast<uint64_t>(field) + static_cast<uint64_t>(value));
}

using RoleFormula::IsSumsSlot;

template<class T>
T At(const Ref<Array<T>>& a, int32_t i)
{
    return (a.Get() && i >= 0 && i < a->GetLength()) ? a->Data()[i] : T{};
}

float F(int64_t v) { return static_cast<float>(v); }

void AddByIndex(RoleCalc::Work& w, int32_t index, int32_t value)
{
    const int32_t idx = index & 0xFF; // only the low byte of the index is passed on
    if (idx <= 28)
        RoleCalc::AddToSums(idx, value, w.sums);
    else
        RoleCalc::AddToBlock(idx, value, w.extra);
}

[[gnu::always_inline]] inline int64_t X(const StatBonusSet& b, int32_t index)
{
    int64_t v = 0;
    WithBlockField(b, index, [&](const auto& field) { v = field; });
    return v;
}

const RoleRow& RoleRowOf(RoleCalc::Work& w, const RoleRecord& role)
{
    if (!w.roleRowLoaded)
    {
        w.roleRow = ConfigTables::GetRoleRow(role.roleId);
        w.roleRowLoaded = true;
    }
    return w.roleRow;
}
} // namespace

int32_t RoleCalc::FloorToInt(float v) { return RoleFormula::FloorToInt(v); }

// ---- The attribute model -----------------------------------------------------------------------

void RoleCalc::AddToSums(int32_t index, int32_t value, RoleSums& sums) { RoleFormula::AddToSums(index, value, sums.slots); }

void RoleCalc::AddToBlock(int32_t index, int32_t value, StatBonusSet& block)
{
    WithBlockField(block, index, [&](auto& field) {
        if (index == 10 || index == 55)
            AddWrapped(field, value & 0xFFFF);
        else
            AddWrapped(field, value);
    });
}

void RoleCalc::AddToDetail(int32_t index, int32_t value, RoleDetailRecord& detail)
{
    WithDetailField(detail, index, [&](auto& field) { AddWrapped(field, index == 10 ? (value & 0xFFFF) : value); });
}

void RoleCalc::AddBlock(StatBonusSet& dst, const StatBonusSet& src)
{
    // Field by field: every index that has a field adds the source's value of that field.
#define ROLECALC_ADD_BLOCK_FIELD(type, name, flags) AddWrapped(dst.name, static_cast<int64_t>(src.name));
    GAME_STAT_BONUS_SET_FIELDS(ROLECALC_ADD_BLOCK_FIELD)
#undef ROLECALC_ADD_BLOCK_FIELD
}

void RoleCalc::AddBlockToSums(RoleSums& sums, const StatBonusSet& block)
{
    for (int32_t index = 1; index <= 28; ++index)
        if (IsSumsSlot(index))
            sums.slots[index] += static_cast<int32_t>(X(block, index));
}

void RoleCalc::ToDetail(const RoleSums& sums, RoleDetailRecord& detail)
{
    for (int32_t index = 1; index <= 28; ++index)
        WithDetailField(detail, index, [&](auto& field) {
            using T = std::remove_reference_t<decltype(field)>;
            const int32_t v = index == 10 ? (sums.slots[index] & 0xFFFF) : sums.slots[index];
            field = static_cast<T>(static_cast<uint32_t>(v));
        });
}

int64_t RoleCalc::BlockValue(const StatBonusSet& block, int32_t index)
{
    return X(block, index);
}

int64_t RoleCalc::DetailValue(const RoleDetailRecord& detail, int32_t index)
{
    int64_t v = 0;
    WithDetailField(detail, index, [&](const auto& field) { v = field; });
    return v;
}

int32_t RoleCalc::GetBaseValueOfPercent(int32_t index, const RoleDetailRecord& detail)
{
    if (index >= 29 && index <= 52)
        return static_cast<int32_t>(DetailValue(detail, index - 28));
    if (index == 53)
        return static_cast<int32_t>(DetailValue(detail, 26));
    if (index == 54)
        return static_cast<int32_t>(DetailValue(detail, 28));
    return 0;
}

uint8_t RoleCalc::PercentToBase(int32_t index) { return index > 28 ? static_cast<uint8_t>(index - 28) : 0; }

bool RoleCalc::IsValidRoleIndex(int32_t index) { return index < GameConstants::kRoleIndexBound; }

bool RoleCalc::IsSkillSlotOpen(int32_t slot, int32_t rank) { return RoleFormula::SkillSlotOpen(slot, rank); }

bool RoleCalc::CheckCondition(int32_t code, const RoleRow& roleRow, int32_t p) { return RoleFormula::ConditionHolds(code, roleRow.group, p); }

// ---- The steps ---------------------------------------------------------------------------------

void RoleCalc::AddRoleAttrRow(Work& w, const RoleRecord& role)
{
    if (role.roleId == 0)
        return;
    const RoleRow& roleRow = RoleRowOf(w, role);
    const RoleAttrRow a = ConfigTables::GetRoleAttrRow(roleRow.attrRowId);
    if (a.id == 0)
        return;
    int32_t* s = w.sums.slots;
    s[6] += static_cast<int32_t>(a.attr6);
    s[7] += static_cast<int32_t>(a.attr7);
    s[8] += a.attr8;
    s[9] += static_cast<int32_t>(a.attr9);
    s[10] += static_cast<int32_t>(a.attr10);
    s[11] += a.attr11;
    s[12] += a.attr12;
    s[13] += a.attr13;
    s[14] += a.attr14;
    s[15] += a.attr15;
    s[16] += a.attr16;
    s[17] += a.attr17;
    s[18] += a.attr18;
    s[19] += a.attr19;
    s[20] += a.attr20;
    s[21] += a.attr21;
    s[22] += a.attr22;
    s[23] += a.attr23;
    s[24] += a.attr24;
    s[26] += a.attr26;
    s[28] += a.attr28;
}

void RoleCalc::AddPassiveSkills(Work& w, const RoleRecord& role)
{
    if (role.roleId == 0 || !role.skills.Get())
        return;
    for (int32_t i = 0; i < role.skills->GetLength(); ++i)
    {
        const RoleSkill& skill = role.skills->Data()[i];
        const BattleActionRow action = ConfigTables::GetBattleActionRow(skill.skillId);
        if (action.kind != 9 || !IsSkillSlotOpen(i, role.rank))
            continue;
        const EffectSetRow set = ConfigTables::GetEffectSetRow(action.effectSetId);
        for (int32_t e = 0; e < 4; ++e)
        {
            const RoleEffectSlot entry = At(set.entries, e);
            if (entry.op != 13 && entry.op != 14)
                continue;
            const int32_t value = (skill.skillLevel - 1) * entry.perLevel + entry.base;
            AddByIndex(w, entry.attr, entry.op == 13 ? value : -value);
        }
    }
}

void RoleCalc::AddEquipment(Work& w, const RoleDetailRecord& detail, const RoleCalcInput& context)
{
    if (!context.equipment.Get())
        return;
    // The walk is bounded by both the detail's slots and the equipment the context holds.
    const int32_t slots = std::min(detail.equipSlots.Get() ? detail.equipSlots->GetLength() : 0,
                                   context.equipment->GetLength());
    std::vector<std::pair<uint16_t, int32_t>> sets;
    for (int32_t i = 0; i < slots; ++i)
    {
        const EquipRecord& equip = context.equipment->Data()[i];
        if (equip.itemId == 0)
            continue;
        const ItemRow item = ConfigTables::GetItemRow(equip.itemId);
        if (item.id == 0)
            continue;
        if (item.setId != 0)
        {
            auto it = std::find_if(sets.begin(), sets.end(), [&](const auto& s) { return s.first == item.setId; });
            if (it != sets.end())
                ++it->second;
            else
                sets.emplace_back(item.setId, 1);
        }
        const bool mainSlot = i != 5 && i != 6 && i != 7;
        if (mainSlot)
        {
            for (int32_t k = 0; k < 2; ++k)
                AddToSums(At(item.mainAttrs, k).attr,
                          ConfigTables::ComputeScaledStat(equip.bonus, item.quality, equip.bonusIndex,
                                                          F(At(equip.mainValues, k))),
                          w.sums);
            int32_t value = item.rating.value;
            if (equip.bonus != 0)
                value = ConfigTables::ComputeScaledStat(equip.bonus, item.quality, equip.bonusIndex, F(value));
            if (i == 0)
                w.equipLow = static_cast<uint16_t>(w.equipLow + value);
            else
                w.equipHigh = static_cast<uint16_t>(w.equipHigh + value);
        }
        for (int32_t k = 0; k < 4; ++k)
        {
            const AttrValue a = At(item.extraAttrs, k);
            AddToBlock(a.attr, ConfigTables::ComputeScaledStat(equip.bonus, item.quality, equip.bonusIndex, F(a.value)),
                       w.extra);
        }
        if (equip.extraAttrs.Get())
            for (const ItemExtraValue& a : *equip.extraAttrs)
                AddToBlock(a.attr, a.value, w.extra);
    }
    for (const auto& [setId, count] : sets)
    {
        if (setId == 0 || count < 2)
            continue;
        EquipSetRow set;
        ConfigTables::TryGetSetRow(setId, set);
        if (set.id == 0)
            continue;
        for (int32_t t = 0; t <= count - 2 && t < 4; ++t)
        {
            const SetTierBonus bonus = At(set.tierBonuses, t);
            AddToBlock(bonus.attr1, bonus.value1, w.extra);
            AddToBlock(bonus.attr2, bonus.value2, w.extra);
        }
    }
}

void RoleCalc::AddPoints(Work& w, const RoleRecord& role)
{
    AddToSums(1, role.points.attr1, w.sums);
    AddToSums(2, role.points.attr2, w.sums);
    AddToSums(3, role.points.attr3, w.sums);
    AddToSums(4, role.points.attr4, w.sums);
    AddToSums(5, role.points.attr5, w.sums);
}

void RoleCalc::AddSteps(Work& w, const RoleRecord& role)
{
    const RoleRow& roleRow = RoleRowOf(w, role);
    const bool main = IsMainRoleId(role.roleId);
    const int32_t start = main ? (roleRow.kind == 1 ? 128 : 101) : (roleRow.kind == 1 ? 29 : 2);
    for (int32_t s = start; s <= role.step && s <= start + 27; ++s)
    {
        const StepRow step = ConfigTables::GetStepRow(static_cast<uint8_t>(s));
        if (step.id == 0)
            continue;
        for (int32_t k = 0; k < 3; ++k)
        {
            const AttrValue b = At(step.bonuses, k);
            AddByIndex(w, b.attr, b.value);
        }
    }
}

void RoleCalc::AddSpecialItem(Work& w, const RoleRecord& role, const RoleCalcInput& context)
{
    if (context.specialItemId == 0)
        return;
    const ItemRow item = ConfigTables::GetItemRow(context.specialItemId);
    if (item.id == 0 || item.kind != 151)
        return;
    const SpecialBonusRow bonus = ConfigTables::GetSpecialBonusRow(static_cast<uint8_t>(item.setId & 0xFF));
    if (bonus.id == 0)
        return;
    const RoleRow& roleRow = RoleRowOf(w, role);
    for (int32_t i = 0; i <= context.specialStage && i < 4; ++i)
    {
        const SpecialBonusEntry e = At(bonus.entries, i);
        if (e.type != 0 || !CheckCondition(e.condition, roleRow, context.formationPosition))
            continue;
        const int32_t value = context.specialLevel * e.perLevel + e.base;
        AddToBlock(e.attr, e.negate != 0 ? -value : value, w.extra);
    }
}

void RoleCalc::AddTalents(Work& w, const RoleRecord& role, const RoleDetailRecord& detail)
{
    const RoleRow& roleRow = RoleRowOf(w, role);
    for (int32_t j = 0; j < 6; ++j)
    {
        const uint16_t talentId = At(roleRow.talentIds, j);
        if (talentId == 0 || (detail.talentBits & (1u << j)) == 0) // bit j + 1, counted from 1
            continue;
        const TalentRow talent = ConfigTables::GetTalentRow(talentId);
        if (talent.id == 0)
            continue;
        AddToBlock(talent.bonus1Attr, talent.bonus1Value, w.extra);
        AddToBlock(talent.bonus2Attr, talent.bonus2Value, w.extra);
    }
}

void RoleCalc::AddContextBlocks(Work& w, const RoleCalcInput& context)
{
    AddBlock(w.extra, context.countBlock);
    AddBlock(w.extra, context.featureBlock);
    AddBlock(w.extra, context.spareBlock);
}

namespace
{
using RoleFormula::LevelFactor;

// v for attribute k from its primary value s.
int32_t PrimaryValue(int32_t k, int32_t s, const RoleRow& roleRow, float e, float m, int32_t level,
                     const StatBonusSet& extra)
{
    auto pick = [&](const PrimaryAttrs& a) -> int32_t {
        switch (k)
        {
        case 1: return a.attr1;
        case 2: return a.attr2;
        case 3: return a.attr3;
        case 4: return a.attr4;
        default: return a.attr5;
        }
    };
    return RoleFormula::Primary(pick(roleRow.growthAttrs), pick(roleRow.baseAttrs), s, e, m, level, X(extra, 28 + k));
}
} // namespace

void RoleCalc::ComputePrimaries(Work& w, const RoleRecord& role)
{
    const RoleRow& roleRow = RoleRowOf(w, role);
    const float e = LevelFactor(role.level);
    const float m = F(ConfigTables::GetRankRow(role).percent) / 100.0f;
    for (int32_t k : {1, 2, 4, 3, 5})
    {
        const int32_t v = PrimaryValue(k, w.sums.slots[k], roleRow, e, m, role.level, w.extra);
        w.sums.slots[k] = static_cast<int32_t>((X(w.extra, k) + v) & 0xFFFF);
    }
}

void RoleCalc::ComputeDetailPrimaries(RoleDetailRecord& detail, const StatBonusSet& extra, const RoleRecord& role)
{
    const RoleRow roleRow = ConfigTables::GetRoleRow(role.roleId);
    const float e = LevelFactor(role.level);
    const float m = F(ConfigTables::GetRankRow(role).percent) / 100.0f;
    for (int32_t k : {1, 2, 4, 3, 5})
    {
        const int32_t v = PrimaryValue(k, static_cast<int32_t>(DetailValue(detail, k)), roleRow, e, m, role.level, extra);
        WithDetailField(detail, k, [&](auto& field) { field = static_cast<uint16_t>(X(extra, k) + v); });
    }
}

void RoleCalc::ComputeSecondaries(Work& w, const RoleRecord& role, const RoleCalcInput& context)
{
    const RoleRow& roleRow = RoleRowOf(w, role);
    const StatCoefficientRow row = ConfigTables::GetStatCoefficientRow(roleRow.type);
    RoleFormula::SecondaryInputs in{role.level, ConfigTables::GetItemRow(At(context.equipment, 0).itemId).value13, w.equipLow, w.equipHigh};
    for (int32_t n = 0; n < RoleFormula::kCoefficients; ++n)
        in.coefficients[n] = F(At(row.coefficients, n));
    for (int32_t k = 0; k < RoleFormula::kBlockIndices; ++k)
        in.block[k] = X(w.extra, k);
    RoleFormula::Secondaries(w.sums.slots, in);
    w.sums.extra += static_cast<int32_t>(static_cast<uint32_t>(in.block[55]));
}

namespace
{
using RoleFormula::Power;
using RoleFormula::WeightedStats;
} // namespace

uint32_t RoleCalc::StatRating(const int32_t* stats)
{
    return static_cast<uint32_t>(WeightedStats(stats, F(stats[9]), F(stats[10])));
}

void RoleCalc::ComputePower(Work& w, const RoleCalcInput& context, bool main)
{
    const int32_t* s = w.sums.slots;
    w.sums.power = Power(s, F(s[9]), F(s[10]), context.skillLevelTotal, main);
}

void RoleCalc::ComputeDetailPower(RoleDetailRecord& detail, const RoleCalcInput& context, bool main)
{
    int32_t s[29] = {};
    for (int32_t k = 1; k <= 28; ++k)
        s[k] = static_cast<int32_t>(DetailValue(detail, k));
    const float s9 = F(static_cast<uint32_t>(detail.secondaries.attr9));
    const float s10 = F(detail.secondaries.attr10);
    detail.power = Power(s, s9, s10, context.skillLevelTotal, main);
}

// ---- The computation ---------------------------------------------------------------------------

namespace
{
void Compute(const RoleRecord& role, RoleDetailRecord& detail, const RoleCalcInput& context, bool full)
{
    RoleCalc::Work w;
    w.sums.equipSlots = detail.equipSlots;
    w.sums.other = detail.other;
    RoleCalc::AddRoleAttrRow(w, role);
    RoleCalc::AddBlockToSums(w.sums, context.firstRoleSumsBlock);
    RoleCalc::AddBlock(w.extra, context.firstRoleExtraBlock);
    RoleCalc::AddPassiveSkills(w, role);
    RoleCalc::AddEquipment(w, detail, context);
    RoleCalc::AddPoints(w, role);
    RoleCalc::AddSteps(w, role);
    RoleCalc::AddBlock(w.extra, context.playerBlock);
    if (full && role.flag == 1)
        RoleCalc::AddSpecialItem(w, role, context);
    RoleCalc::AddTalents(w, role, detail);
    RoleCalc::AddContextBlocks(w, context);
    if (full)
        RoleCalc::AddBlock(w.extra, context.linkBlock);
    RoleCalc::ComputePrimaries(w, role);
    RoleCalc::ComputeSecondaries(w, role, context);
    RoleCalc::ComputePower(w, context, IsMainRoleId(role.roleId));
    RoleCalc::ToDetail(w.sums, detail);
    detail.power = w.sums.power;
}
} // namespace

RoleDetailRecord RoleCalc::ComputeDetail(const RoleRecord& role, const RoleDetailRecord& detail, const RoleCalcInput& context)
{
    RoleDetailRecord result = detail;
    Compute(role, result, context, true);
    return result;
}

void RoleCalc::ComputeDetailInto(const RoleRecord& role, RoleDetailRecord& detail, const RoleCalcInput& context)
{
    Compute(role, detail, context, false);
}
} // namespace Game
