// The player's roles and formations, temporary roles and the computed role details.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Roles/RoleFormula.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Managed/Exception.h"

#include <cmath>

namespace Game
{
using namespace System;

namespace
{
bool RoleInside(const ArrayBase* a, int32_t index) { return a && index >= 0 && index < a->GetLength(); }

FormationRecord DefaultFormation()
{
    FormationRecord f = NewRecord<FormationRecord>();
    f.Value = -1;
    for (FormationSlot& s : *f.Slots)
    {
        s.RoleIndex = 255;
        s.Position = 255;
    }
    return f;
}

int32_t CountRoles(const Ref<Array<RoleRecord>>& roles, const auto& test)
{
    int32_t n = 0;
    if (!roles)
        return 0;
    for (int32_t i = 1; i < roles->GetLength(); ++i)
        if ((*roles)[i].roleId != 0 && test((*roles)[i]))
            ++n;
    return n;
}

bool Matches(uint8_t have, uint8_t want, bool orHigher) { return orHigher ? have >= want : have == want; }
} // namespace

RoleRecord& PlayerData::RoleAt(int32_t index)
{
    if (!RoleInside(Roles.Get(), index))
        ThrowIndexOutOfRangeException();
    return (*Roles)[index];
}

FormationRecord& PlayerData::FormationAt(int32_t index)
{
    if (!RoleInside(Formations.Get(), index))
        ThrowIndexOutOfRangeException();
    return (*Formations)[index];
}

// ---- Roles ----

RoleRecord PlayerData::GetRole(int32_t index) const
{
    if (!RoleInside(Roles.Get(), index))
        return RoleRecord{};
    return (*Roles)[index];
}

const RoleRecord* PlayerData::StoredRole(int32_t index) const
{
    return RoleInside(Roles.Get(), index) ? &(*Roles)[index] : nullptr;
}

int32_t PlayerData::GetRoleCount() const
{
    int32_t n = 0;
    if (Roles)
        for (const RoleRecord& r : *Roles)
            n += r.roleId != 0 ? 1 : 0;
    return n;
}

Ref<List<RoleRecord>> PlayerData::FindRolesById(uint16_t roleId) const
{
    Ref<List<RoleRecord>> found = List<RoleRecord>::New();
    if (Roles)
        for (const RoleRecord& r : *Roles)
            if (r.roleId == roleId)
                found->Add(r);
    return found;
}

void PlayerData::FillRoleView(int32_t index, RoleRecord& destination) const
{
    if (!RoleInside(Roles.Get(), index))
        return;
    const RoleRecord& r = (*Roles)[index];
    destination.roleId = r.roleId;
    destination.flag = r.flag;
    destination.rank = r.rank;
    destination.level = r.level;
    destination.exp = r.exp;
    destination.level2 = r.level2;
    destination.points = r.points;
    destination.base2 = r.base2;
    destination.step = r.step;
    destination.value56 = r.value56;
    if (!destination.skills)
        destination.skills = Array<RoleSkill>::New(5);
    const int32_t n = r.skills ? std::min(r.skills->GetLength(), destination.skills->GetLength()) : 0;
    for (int32_t i = 0; i < n; ++i)
        (*destination.skills)[i] = (*r.skills)[i];
}

void PlayerData::SetRole(int32_t index, const RoleRecord& record, bool refresh)
{
    RoleAt(index) = record;
    if (refresh)
        RefreshRoleDetail(index);
}

void PlayerData::StoreRole(int32_t index, const RoleRecord& record, bool refresh)
{
    if (record.roleId != 0)
    {
        SetRole(index, record, refresh);
        return;
    }
    RoleAt(index);
    UnequipAllFromRole(index);
    if (Hooks().ClearRoleLists)
        Hooks().ClearRoleLists();
    ResetRoleDetail(index);
    (*Roles)[index] = NewRecord<RoleRecord>();
    if (Hooks().RemoveRoleFromFilter)
        Hooks().RemoveRoleFromFilter(index);
}

void PlayerData::ResetRoles()
{
    Roles = Array<RoleRecord>::New(kRoleSlots);
    for (RoleRecord& r : *Roles)
        r = NewRecord<RoleRecord>();
}

void PlayerData::SetLevelRecord(int32_t index, const LevelExp& record)
{
    RoleRecord& role = RoleAt(index);
    role.level = record.Level;
    role.exp = record.Exp;
    RefreshRoleDetail(index);
}

void PlayerData::SetRoleBytes(int32_t index, const Ref<Array<uint8_t>>& bytes)
{
    RoleAt(index).bytes = bytes;
    RefreshRoleDetail(index);
}

void PlayerData::SetRoleBusyFlag(int32_t index, uint8_t value) { RoleAt(index).flag = value; }

uint8_t PlayerData::GetMainRoleTypeByte() const { return GetRoleRowTypeByte(GetRole(0).roleId); }

uint8_t PlayerData::GetRoleRowTypeByte(uint16_t roleId) { return ConfigTables::GetRoleRow(roleId).type; }

int32_t PlayerData::CountRolesByGrade(uint8_t value, bool orHigher) const
{
    return CountRoles(Roles, [&](const RoleRecord& r) {
        return Matches(ConfigTables::GetRoleRow(r.roleId).grade, value, orHigher);
    });
}

int32_t PlayerData::CountRolesByRowByte60(uint8_t value, bool orHigher) const
{
    return CountRoles(Roles, [&](const RoleRecord& r) {
        return Matches(ConfigTables::GetRoleRow(r.roleId).ordinal, value, orHigher);
    });
}

int32_t PlayerData::CountRolesByStepTier(uint8_t value, bool orHigher) const
{
    return CountRoles(Roles, [&](const RoleRecord& r) {
        return r.step > 1 && Matches(ConfigTables::GetStepRow(r.step).tier, value, orHigher);
    });
}

int32_t PlayerData::CountRolesWithLevel(uint16_t level) const
{
    return CountRoles(Roles, [&](const RoleRecord& r) { return r.level >= level; });
}

int32_t PlayerData::CountRolesByByte3(uint8_t value, bool orHigher) const
{
    return CountRoles(Roles, [&](const RoleRecord& r) { return Matches(r.rank, value, orHigher); });
}

// ---- Formations ----

FormationRecord PlayerData::GetFormation(int32_t index) const
{
    if (!RoleInside(Formations.Get(), index))
        return DefaultFormation();
    return (*Formations)[index];
}

void PlayerData::SetCurrentFormationIndex(int32_t index)
{
    if (index >= 0 && index < kFormationCount)
        CurrentFormation = static_cast<uint8_t>(index);
}

int32_t PlayerData::GetFormationValue(int32_t index) const { return GetFormation(index).Value; }

void PlayerData::SetFormationValue(int32_t index, int32_t value) { FormationAt(index).Value = value; }

void PlayerData::SetFormationSlotRaw(int32_t formation, int32_t slot, const FormationSlot& value)
{
    FormationRecord& f = FormationAt(formation);
    if (!RoleInside(f.Slots.Get(), slot))
        ThrowIndexOutOfRangeException();
    (*f.Slots)[slot] = value;
}

uint16_t PlayerData::GetFormationSlotValue(int32_t formation, int32_t slot) const
{
    const FormationRecord f = GetFormation(formation);
    if (!RoleInside(f.Slots.Get(), slot))
        return 0;
    const FormationSlot s = (*f.Slots)[slot];
    return static_cast<uint16_t>(s.RoleIndex | (s.Position << 8));
}

void PlayerData::ResetFormations()
{
    if (!Formations)
        Formations = Array<FormationRecord>::New(kFormationCount);
    for (FormationRecord& f : *Formations)
        f = DefaultFormation();
}

void PlayerData::SetFormation(int32_t formation, int32_t value, const Ref<Array<FormationSlot>>& slots)
{
    FormationRecord& f = FormationAt(formation);
    // Roles leaving this formation stay busy while another formation still holds them.
    if (f.Slots)
        for (const FormationSlot& old : *f.Slots)
        {
            if (!IsRoleOccupied(old.RoleIndex))
                continue;
            bool elsewhere = false;
            for (int32_t other = 0; other < Formations->GetLength() && !elsewhere; ++other)
            {
                if (other == formation || !(*Formations)[other].Slots)
                    continue;
                for (const FormationSlot& s : *(*Formations)[other].Slots)
                    elsewhere = elsewhere || s.RoleIndex == old.RoleIndex;
            }
            if (!elsewhere)
            {
                SetRoleBusyFlag(old.RoleIndex, 0);
                ComputeRoleValue(old.RoleIndex, 0);
            }
        }
    f.Value = value;
    if (!f.Slots)
        f.Slots = Array<FormationSlot>::New(kFormationSlots);
    const int32_t n = slots ? std::min(slots->GetLength(), f.Slots->GetLength()) : 0;
    for (int32_t i = 0; i < n; ++i)
        (*f.Slots)[i] = (*slots)[i];
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t role = (*f.Slots)[i].RoleIndex;
        if (!IsRoleOccupied(role))
            continue;
        SetRoleBusyFlag(role, 1);
        ComputeRoleValue(role, 0);
        if (Hooks().UpdateSlotFlags)
            for (int32_t kind : {1, 3, 4, 6})
                SetRoleDetail(role, Hooks().UpdateSlotFlags(role, GetRoleDetail(role), kind));
    }
    RebuildAllEquipSlots();
    RefreshAllRoleDetails();
}

void PlayerData::MarkFormationRolesBusy()
{
    const FormationRecord f = GetFormation(CurrentFormation);
    for (const FormationSlot& s : *f.Slots)
        if (IsRoleOccupied(s.RoleIndex))
            SetRoleBusyFlag(s.RoleIndex, 1);
}

int32_t PlayerData::GetFormationPower() const
{
    const FormationRecord f = GetFormation(CurrentFormation);
    int32_t sum = 0;
    for (const FormationSlot& s : *f.Slots)
        if (s.RoleIndex != 255)
            sum += GetRoleDetail(s.RoleIndex).power;
    return sum;
}

int32_t PlayerData::GetFormationPowerWith(int32_t roleIndex, const RoleDetailRecord& detail) const
{
    const FormationRecord f = GetFormation(CurrentFormation);
    int32_t sum = 0;
    for (const FormationSlot& s : *f.Slots)
        if (s.RoleIndex != 255)
            sum += s.RoleIndex == roleIndex ? detail.power : GetRoleDetail(s.RoleIndex).power;
    return sum;
}

int32_t PlayerData::SumDetailPower(const Ref<Array<RoleDetailRecord>>& details)
{
    int32_t sum = 0;
    if (details)
        for (const RoleDetailRecord& d : *details)
            sum += d.power;
    return sum;
}

Ref<Array<BattleUnitRecord>> PlayerData::BuildFormationUnits() const
{
    Ref<Array<BattleUnitRecord>> units = Array<BattleUnitRecord>::New(kFormationSlots);
    for (int32_t i = 0; i < kFormationSlots; ++i)
    {
        const uint16_t word = GetFormationSlotValue(CurrentFormation, i);
        const int32_t index = word & 0xFF;
        const RoleRecord role = GetRole(index);
        const RoleDetailRecord detail = GetRoleDetail(index);
        if (role.roleId != 0 && detail.secondaries.attr9 != 0 && Hooks().UnitFromRole)
            (*units)[i] = Hooks().UnitFromRole(word, role, detail);
        else
            (*units)[i] = BattleUnitRecord::Create();
    }
    return units;
}

// ---- Temporary roles ----

void PlayerData::AddTemporaryRole(uint16_t roleId, uint16_t level, int32_t slot, int32_t position)
{
    const uint8_t index = ReserveTemporaryRole(roleId, level);
    if (index != 255)
        PlaceInFirstFormation(index, slot, position);
}

uint8_t PlayerData::ReserveTemporaryRole(uint16_t roleId, uint16_t level)
{
    int32_t free = -1;
    for (int32_t i = 0; Roles && i < Roles->GetLength() && free < 0; ++i)
        if ((*Roles)[i].roleId == 0)
            free = i;
    if (free < 0 || free > 254)
        return 255;
    for (int32_t i = 0; i < TemporaryRoles->Count(); ++i)
        if ((*TemporaryRoles)[i] == free)
            return 255;
    RoleRecord record = NewRecord<RoleRecord>();
    record.roleId = roleId;
    record.level = level;
    StoreRole(free, record, true);
    TemporaryRoles->Add(static_cast<uint8_t>(free));
    return static_cast<uint8_t>(free);
}

void PlayerData::PlaceInFirstFormation(int32_t roleIndex, int32_t slot, int32_t position)
{
    if (roleIndex == 255 || slot < 1 || slot > 5 || position < 0 || position > 9)
        return;
    FormationSlot s;
    s.RoleIndex = static_cast<uint8_t>(roleIndex);
    s.Position = static_cast<uint8_t>(position);
    SetFormationSlotRaw(0, slot, s);
}

void PlayerData::RemoveTemporaryRoles()
{
    for (int32_t i = 0; i < TemporaryRoles->Count(); ++i)
    {
        const uint8_t index = (*TemporaryRoles)[i];
        FormationRecord& first = FormationAt(0);
        for (FormationSlot& s : *first.Slots)
            if (s.RoleIndex == index)
                s.RoleIndex = 255;
        StoreRole(index, NewRecord<RoleRecord>(), true);
    }
    TemporaryRoles->Clear();
}

// ---- Role details ----

RoleDetailRecord PlayerData::GetRoleDetail(int32_t index) const
{
    if (index < 0 || index >= kRoleSlots || !RoleInside(Details.Get(), index) || !IsRoleOccupied(index))
        return RoleDetailRecord{};
    return (*Details)[index];
}

void PlayerData::SetRoleDetail(int32_t index, const RoleDetailRecord& detail)
{
    if (IsRoleOccupied(index) && RoleInside(Details.Get(), index))
        (*Details)[index] = detail;
}

void PlayerData::ResetRoleDetail(int32_t index)
{
    if (!RoleInside(Details.Get(), index))
        ThrowIndexOutOfRangeException();
    (*Details)[index] = NewRecord<RoleDetailRecord>();
}

void PlayerData::ResetRoleDetails()
{
    Details = Array<RoleDetailRecord>::New(kRoleSlots);
    for (RoleDetailRecord& d : *Details)
        d = NewRecord<RoleDetailRecord>();
}

void PlayerData::ResetDetailFlags()
{
    if (Details)
        for (RoleDetailRecord& d : *Details)
            d.other = Array<uint8_t>::New(6);
}

void PlayerData::ComputeRoleValue(int32_t index, int32_t kind)
{
    if (!RoleInside(Details.Get(), index))
        ThrowIndexOutOfRangeException();
    if (Hooks().ComputeRoleValue)
        Hooks().ComputeRoleValue(index, (*Details)[index], kind);
}

void PlayerData::RefreshRoleDetail(int32_t index)
{
    RebuildRoleEquipSlots(index);
    const RoleCalcInput input = BuildCalcInputCurrent(index);
    (*Details)[index] = RoleCalc::ComputeDetail(GetRole(index), (*Details)[index], input);
}

void PlayerData::RefreshAllRoleDetails()
{
    if (!Loaded)
        return;
    const int32_t n = std::min<int32_t>(RoleCapacity, kRoleSlots);
    for (int32_t i = 0; i < n; ++i)
        if (IsRoleOccupied(i))
            (*Details)[i] = RoleCalc::ComputeDetail(GetRole(i), (*Details)[i], BuildCalcInputCurrent(i));
}

void PlayerData::RefreshFormationRoleDetails()
{
    if (!Loaded)
        return;
    const FormationRecord f = GetFormation(CurrentFormation);
    for (const FormationSlot& s : *f.Slots)
        if (IsRoleOccupied(s.RoleIndex))
            RefreshRoleDetail(s.RoleIndex);
}

void PlayerData::RefreshAllWithPowerNotice()
{
    if (!Loaded)
        return;
    for (int32_t i = 0; i < kRoleSlots; ++i)
        RebuildRoleEquipSlots(i);
    const int32_t before = GetFormationPower();
    RefreshAllRoleDetails();
    const int32_t after = GetFormationPower();
    if (after != before && Hooks().PowerChanged)
        Hooks().PowerChanged(before, after);
}

RoleDetailRecord PlayerData::ComputeDetailWith(int32_t index, const RoleRecord& record)
{
    if (!RoleInside(Details.Get(), index))
        ThrowIndexOutOfRangeException();
    return RoleCalc::ComputeDetail(record, (*Details)[index], BuildCalcInputCurrent(index));
}

bool PlayerData::IsOptionOpen(int32_t option, uint8_t roleKind) { return RoleFormula::SkillSlotOpen(option, roleKind); }

RoleCalcInput PlayerData::DefaultCalcInput()
{
    RoleCalcInput input = NewRecord<RoleCalcInput>();
    input.equipment = Array<EquipRecord>::New(kEquipPositions);
    input.formationPosition = 255;
    return input;
}

RoleCalcInput PlayerData::BuildCalcInputCurrent(int32_t index) { return BuildCalcInputFor(index, CurrentFormation); }

RoleCalcInput PlayerData::BuildCalcInputFor(int32_t index, int32_t formation)
{
    const FormationRecord f = GetFormation(formation);
    return BuildCalcInput(index, f.Value, f.Slots);
}

RoleCalcInput PlayerData::BuildCalcInput(int32_t index, int32_t formationValue, const Ref<Array<FormationSlot>>& formationSlots)
{
    return BuildCalcInputImpl(index, formationValue, formationSlots, true);
}

StatBonusSet PlayerData::ComputeFlagBonuses() const
{
    StatBonusSet set = NewRecord<StatBonusSet>();
    PlayerTables& t = Tables();
    if (!t.FlagBonuses || !t.AddStatBonus)
        return set;
    for (const FlagBonusEntry& row : t.FlagBonuses())
    {
        if (row.id == 0 || !HasFlag(row.flagId))
            continue;
        t.AddStatBonus(row.kindA, row.valueA, set);
        t.AddStatBonus(row.kindB, row.valueB, set);
    }
    return set;
}

void PlayerData::ComputeSkillBonuses(StatBonusSet& low, StatBonusSet& high) const
{
    low = NewRecord<StatBonusSet>();
    high = NewRecord<StatBonusSet>();
    PlayerTables& t = Tables();
    if (!t.Skills || !t.AddStatBonus)
        return;
    const uint8_t mainClass = ConfigTables::GetRoleRow(GetRole(0).roleId).type;
    for (const SkillEntry& row : t.Skills())
    {
        if (row.position == 0)
            continue;
        // The table's rows are the role options too, whose counters run past the five pages: a row
        // of a page the player has not is no skill of a page. A position beyond a page is a data error.
        if (row.page >= kSkillPageCount)
            continue;
        const Ref<Array<uint8_t>> page = (*SkillPages)[row.page];
        if (!page || row.position - 1 >= page->GetLength())
            ThrowIndexOutOfRangeException();
        const uint8_t level = (*page)[row.position - 1];
        if (level == 0 || row.classByte != mainClass)
            continue;
        const BattleActionRow action = ConfigTables::GetBattleActionRow(row.actionRowId);
        if (action.kind != 9)
            continue;
        const EffectSetRow effects = ConfigTables::GetEffectSetRow(action.effectSetId);
        if (!effects.entries)
            continue;
        for (const RoleEffectSlot& e : *effects.entries)
        {
            if (e.op != 13 && e.op != 14)
                continue;
            int32_t amount = e.base + e.perLevel * (level - 1);
            if (e.op == 14)
                amount = -amount;
            t.AddStatBonus(static_cast<uint8_t>(e.attr), amount, e.attr <= 28 ? low : high);
        }
    }
}

RoleCalcInput PlayerData::ComputeFormationFight(int32_t index, int32_t itemSlot, const Ref<Array<FormationSlot>>& slots)
{
    return BuildCalcInputImpl(index, itemSlot, slots, true, true);
}

RoleCalcInput PlayerData::BuildCalcInputImpl(int32_t index, int32_t formationValue,
                                             const Ref<Array<FormationSlot>>& formationSlots, bool partners,
                                             bool placedBySlots)
{
    if (index < 0 || index >= kRoleSlots)
        ThrowIndexOutOfRangeException();
    RoleCalcInput input = DefaultCalcInput();
    const RoleRecord role = GetRole(index);
    if (Hooks().SelectOptionRole)
        Hooks().SelectOptionRole(index);
    if (role.roleId == 0)
        return RoleCalcInput{};
    PlayerTables& t = Tables();
    const RoleRow row = ConfigTables::GetRoleRow(role.roleId);

    const RoleDetailRecord& detail = (*Details)[index];
    if (detail.equipSlots)
        for (int32_t i = 0; i < detail.equipSlots->GetLength() && i < kEquipPositions; ++i)
        {
            const uint16_t slot = (*detail.equipSlots)[i];
            (*input.equipment)[i] = slot != kNoBagIndex ? GetEquipRecord(slot) : EquipRecord{};
        }

    input.playerBlock = ComputeFlagBonuses();
    if (index == 0)
        ComputeSkillBonuses(input.firstRoleSumsBlock, input.firstRoleExtraBlock);

    bool placed = role.flag == 1;
    if (placedBySlots && formationSlots)
        for (const FormationSlot& s : *formationSlots)
            placed = placed || s.RoleIndex == index;
    if (placed)
    {
        if (formationValue != -1)
        {
            // The equipment bound to the formation feeds the special item step.
            const EquipRecord bound = GetEquipRecord(static_cast<uint16_t>(formationValue));
            input.specialItemId = bound.itemId;
            input.specialStage = bound.bonus;
            input.specialLevel = bound.quantity;
        }
        if (formationSlots)
            for (const FormationSlot& s : *formationSlots)
                if (s.RoleIndex == index)
                    input.formationPosition = s.Position;
    }

    uint16_t optionSum = 0;
    if (role.skills)
        for (int32_t i = 0; i < role.skills->GetLength() && i < 5; ++i)
        {
            const RoleSkill& option = (*role.skills)[i];
            const bool open = index == 0 ? (Hooks().CanUseOption && Hooks().CanUseOption(option.skillId))
                                         : IsOptionOpen(i, role.rank);
            if (open)
                optionSum = static_cast<uint16_t>(optionSum + option.skillLevel);
        }
    input.skillLevelTotal = optionSum;

    if (t.AddStatBonus)
    {
        if (t.CollectionTiers && Hooks().CountMarkedEntries)
        {
            const int32_t marked = Hooks().CountMarkedEntries();
            for (const CollectionTier& tier : t.CollectionTiers())
                if (tier.threshold >= 1 && tier.threshold <= marked)
                    for (const BonusPair& p : tier.pairs)
                        t.AddStatBonus(p.kind, p.value, input.countBlock);
        }
        if (t.RoleCollections && Hooks().IsEntryOpen && Hooks().GetEntryTier)
            for (const RoleCollectionEntry& entry : t.RoleCollections())
            {
                if (entry.entryId == 0 || entry.roleId != role.roleId || !Hooks().IsEntryOpen(entry.entryId))
                    continue;
                const int32_t reached = Hooks().GetEntryTier(entry.entryId);
                for (int32_t j = 0; j < reached && j < static_cast<int32_t>(entry.tiers.size()); ++j)
                    for (const BonusPair& p : entry.tiers[static_cast<size_t>(j)])
                        t.AddStatBonus(p.kind, p.value, input.featureBlock);
            }
        if (t.CategoryBonus && Hooks().CollectedEntries)
            for (uint8_t b : Hooks().CollectedEntries())
            {
                if (b == 0)
                    continue;
                const CategoryBonusEntry bonus = t.CategoryBonus(b);
                if (bonus.category == 10 || bonus.category == row.group)
                    for (const BonusPair& p : bonus.pairs)
                        t.AddStatBonus(p.kind, p.value, input.featureBlock);
            }
        if (partners)
            AddPartnerBonuses(index, input);
    }
    return input;
}

// Partner roles add a share of their own attributes. A partner's own input is built without the
// partner loop, so a partner that stands in the formation cannot start the loop again.
void PlayerData::AddPartnerBonuses(int32_t index, RoleCalcInput& input)
{
    PlayerHooks& h = Hooks();
    PlayerTables& t = Tables();
    if (!h.IsRoleInFormation || !h.PartnerList || !t.PartnerBonus || !h.IsRoleInFormation(index))
        return;
    const FormationRecord current = GetFormation(CurrentFormation);
    for (const PartnerListEntry& entry : h.PartnerList())
    {
        if (entry.rowId == 0 || entry.partnerIndex == 0 || entry.partnerIndex == 255)
            continue;
        RoleRecord partner = NewRecord<RoleRecord>();
        FillRoleView(entry.partnerIndex, partner);
        if (partner.roleId == 0)
            continue;
        const RoleRow partnerRow = ConfigTables::GetRoleRow(partner.roleId);
        if (partnerRow.id == 0)
            continue;
        const PartnerBonusEntry bonus = t.PartnerBonus(entry.rowId);
        if (bonus.id == 0)
            continue;
        if (bonus.pairs.size() < 2)
            ThrowIndexOutOfRangeException();
        float factor = 1.0f;
        const bool holds = (bonus.conditionType == 1 && partnerRow.group == bonus.conditionValue) ||
                           (bonus.conditionType == 2 && partnerRow.characterId == bonus.conditionValue);
        if (holds)
            factor = bonus.grade == 2 ? 1.2f : bonus.grade == 3 ? 1.5f : 1.0f;
        RoleDetailRecord partnerDetail = GetRoleDetail(entry.partnerIndex);
        RoleCalc::ComputeDetailInto(partner, partnerDetail,
                                    BuildCalcInputImpl(entry.partnerIndex, current.Value, current.Slots, false));
        for (int32_t k = 0; k < 2; ++k)
        {
            const BonusPair& p = bonus.pairs[static_cast<size_t>(k)];
            const int32_t attribute = p.kind;
            const int32_t v = RoleCalc::GetBaseValueOfPercent(attribute, partnerDetail);
            const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(p.value) * static_cast<uint32_t>(v));
            const int32_t amount = static_cast<int32_t>(std::floor(factor * (static_cast<float>(product) / 1000.0f)));
            t.AddStatBonus(attribute - 28, amount, input.linkBlock);
        }
    }
}
} // namespace Game
