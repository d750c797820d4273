// Action choice and reactions: the action a unit uses in its round, the disturbed choice under
// counters 12 and 13, and the assisting, guarding and reacting units.

#include "Game/Battle/BattleCalc.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"

#include <algorithm>

namespace Game
{
namespace
{
const BattleActionRow& RowOf(uint16_t id)
{
    return BattleCalc::FindActionRow(id);
}

int32_t RandomBelow(int32_t n)
{
    return PlayerData::Instance()->RandomBelow(n);
}

// Energy minus a cost, never below 0 nor above 10000.
void SpendEnergy(BattleUnit& unit, uint16_t cost)
{
    unit.SetEnergy(static_cast<int32_t>(unit.GetEnergy()) - static_cast<int32_t>(cost));
}

void StartCooldown(ActionChoice& entry)
{
    entry.Cooldown = entry.Value6;
}

int32_t SkillCount(const BattleUnit& unit)
{
    return unit.data.State.Skills.Get() ? unit.data.State.Skills->GetLength() : 0;
}

ActionChoice& SkillAt(BattleUnit& unit, int32_t i)
{
    return unit.data.State.Skills->Data()[i];
}

// The units the assist and guard searches walk: the flow's done list, then its order list.
UnitVector SearchOrder()
{
    UnitVector units;
    if (!BattleFlow::HasInstance())
        return units;
    BattleFlow* flow = BattleFlow::Instance().Get();
    for (const UnitList& list : {flow->GetDoneList(), flow->GetOrderList()})
        if (list.Get())
            for (int32_t i = 0; i < list->Count(); ++i)
                units.push_back(list->get_Item(i));
    return units;
}
} // namespace

std::vector<uint8_t> BattleCalc::Modes(const BattleSideSetting& setting)
{
    std::vector<uint8_t> modes;
    if (setting.slots.Get())
        for (int32_t i = 0; i < setting.slots->GetLength(); ++i)
            modes.push_back(setting.slots->Data()[i]);
    return modes;
}

bool BattleCalc::IsActionBlocked(const BattleUnit& unit, uint16_t actionId)
{
    if (actionId == unit.data.State.Normal.ActionId || actionId == unit.data.State.SecondBasic.ActionId)
        return false;
    return unit.HasCounter(7);
}

bool BattleCalc::TestModeBit(uint8_t mask, uint8_t mode)
{
    return mode >= 1 && mode <= 8 && ((mask >> (mode - 1)) & 1) != 0;
}

int32_t BattleCalc::CheckActionReady(BattleUnit& unit, const ActionChoice& entry)
{
    if (entry.ActionId == 0)
        return 0;
    if (entry.Cooldown != 0)
        return 2;
    const BattleActionRow& row = RowOf(entry.ActionId);
    if (unit.GetEnergy() < ActionRow::EnergyCost(row))
        return 0;
    return ChooseTarget(unit, row) ? 1 : 0;
}

bool BattleCalc::IsSkillUsable(uint8_t kindReq, uint8_t mode, const ActionChoice& entry, int32_t energy)
{
    if (entry.ActionId == 0 || entry.Level == 0 || entry.Cooldown != 0)
        return false;
    const BattleActionRow& row = RowOf(entry.ActionId);
    const uint8_t kind = ActionRow::Kind(row);
    if (kindReq == 1 ? kind >= 6 : kind != kindReq)
        return false;
    return TestModeBit(ActionRow::ModeMask(row), mode) && energy >= ActionRow::EnergyCost(row);
}

bool BattleCalc::ActionAllowsMode(uint8_t mode, const ActionChoice& entry)
{
    if (entry.ActionId == 0 || entry.Level == 0 || entry.Cooldown != 0)
        return false;
    const BattleActionRow& row = RowOf(entry.ActionId);
    const uint8_t kind = ActionRow::Kind(row);
    if (kind < 1 || kind > 5)
        return false;
    return TestModeBit(ActionRow::ModeMask(row), mode);
}

void BattleCalc::ChooseAction(const BattleSideSetting& setting, BattleUnit& unit, UnitRef& target, ActionChoice& entry)
{
    const std::vector<uint8_t> modes = Modes(setting);
    UnitStateBlock& st = unit.data.State;
    target = nullptr;
    if (!unit.HasCounter(7))
    {
        if (st.Energy >= 10000 && CheckActionReady(unit, st.FullEnergy) == 1)
        {
            entry = st.FullEnergy;
            const BattleActionRow& row = RowOf(entry.ActionId);
            target = ChooseTarget(unit, row);
            if (target)
            {
                SpendEnergy(unit, ActionRow::EnergyCost(row));
                StartCooldown(st.FullEnergy);
                return;
            }
        }
        for (uint8_t mode : modes)
            for (int32_t i = 0; i < SkillCount(unit); ++i)
            {
                ActionChoice& skill = SkillAt(unit, i);
                if (!IsSkillUsable(1, mode, skill, st.Energy))
                    continue;
                entry = skill;
                const BattleActionRow& row = RowOf(skill.ActionId);
                target = ChooseTarget(unit, row);
                if (target)
                {
                    SpendEnergy(unit, ActionRow::EnergyCost(row));
                    StartCooldown(skill);
                    return;
                }
            }
    }
    entry = st.Normal;
    const BattleActionRow& basic = RowOf(entry.ActionId);
    for (uint8_t mode : modes)
        if (TestModeBit(ActionRow::ModeMask(basic), mode))
            target = ChooseTarget(unit, basic);
    if (target)
        return;
    if ((unit.data.Flag32 & 1) != 0 && BattleScene::Instance()->IsOwnSetting251())
    {
        entry = st.Fourth;
        target = ChooseTarget(unit, RowOf(entry.ActionId));
        if (target)
            return;
    }
    entry = st.SecondBasic;
    target = ChooseTarget(unit, RowOf(entry.ActionId));
}

ActionChoice BattleCalc::PreviewAction(const BattleSideSetting& setting, BattleUnit& unit)
{
    const std::vector<uint8_t> modes = Modes(setting);
    UnitStateBlock& st = unit.data.State;
    if (unit.CanUseSkills())
    {
        if (st.Energy >= 10000 && CheckActionReady(unit, st.FullEnergy) == 1)
            return st.FullEnergy;
        for (uint8_t mode : modes)
            for (int32_t i = 0; i < SkillCount(unit); ++i)
                if (ActionAllowsMode(mode, SkillAt(unit, i)))
                    return SkillAt(unit, i);
    }
    const BattleActionRow& basic = RowOf(st.Normal.ActionId);
    for (uint8_t mode : modes)
        if (TestModeBit(ActionRow::ModeMask(basic), mode))
            return st.Normal;
    return st.SecondBasic;
}

void BattleCalc::ChooseDisturbedAction(int32_t counter, BattleUnit& unit, UnitRef& target, ActionChoice& entry)
{
    target = nullptr;
    UnitStateBlock& st = unit.data.State;
    uint16_t actionId = st.Normal.ActionId;
    if (!unit.HasCounter(7) && !unit.HasCounter(6))
    {
        std::vector<uint16_t> ids;
        for (int32_t i = 0; i < SkillCount(unit); ++i)
        {
            const ActionChoice& s = SkillAt(unit, i);
            const BattleActionRow& row = RowOf(s.ActionId);
            if (row.id != 0 && ActionRow::Kind(row) <= 5 && ActionRow::Byte21(row) <= 2 && s.Cooldown == 0)
                ids.push_back(s.ActionId);
        }
        ids.push_back(st.Normal.ActionId);
        const int32_t k = RandomBelow(static_cast<int32_t>(ids.size()));
        actionId = ids[static_cast<size_t>(std::clamp<int32_t>(k, 0, static_cast<int32_t>(ids.size()) - 1))];
    }
    const BattleActionRow& row = RowOf(actionId);
    const uint8_t kind = ActionRow::Kind(row);
    BattleScene* scene = BattleScene::Instance().Get();
    uint8_t side;
    if (counter == 12)
    {
        const uint8_t r = static_cast<uint8_t>(RandomBelow(2) & 1);
        side = scene->playerIsSideOne ? r : static_cast<uint8_t>(r ^ 1);
    }
    else
        side = (kind == 2 || kind == 3 || kind == 5) ? OtherSide(unit.GetSide()) : unit.GetSide();
    System::Ref<System::List<UnitRef>> present = scene->GetPresentUnits(side);
    if (!present.Get())
        return;
    UnitVector candidates;
    for (int32_t i = 0; i < present->Count(); ++i)
    {
        const UnitRef& u = present->get_Item(i);
        if ((kind == 1 || kind == 4) && u.Get() == &unit)
            continue;
        candidates.push_back(u);
    }
    if (candidates.empty())
        return;
    const int32_t k = RandomBelow(static_cast<int32_t>(candidates.size()));
    target = candidates[static_cast<size_t>(std::clamp<int32_t>(k, 0, static_cast<int32_t>(candidates.size()) - 1))];
    entry = unit.TakeActionRecord(actionId);
    SpendEnergy(unit, ActionRow::EnergyCost(row));
}

namespace
{
// The unit's first skill usable for the action kind, in the first of the modes that has one (null:
// none). An assist or a guard rolls once for the unit, with that skill.
ActionChoice* FirstUsableSkill(BattleUnit& unit, const std::vector<uint8_t>& modes, uint8_t kind)
{
    for (uint8_t mode : modes)
        for (int32_t i = 0; i < SkillCount(unit); ++i)
            if (ActionChoice& skill = SkillAt(unit, i); BattleCalc::IsSkillUsable(kind, mode, skill, unit.GetEnergy()))
                return &skill;
    return nullptr;
}

// The first unit in search order that can help (standing, able to use skills, accepted by `helps`)
// with a skill usable for the action kind rolls against chance(unit); on success it uses that
// skill: its energy is spent, its cooldown starts and it becomes the entry of the helper's slot.
// The entry is left at the last helper's skill that was rolled for.
template<class Helps, class Chance>
void FindHelper(const BattleSideSetting& setting, uint8_t kind, uint8_t& slot, ActionChoice& entry, Helps helps, Chance chance)
{
    const std::vector<uint8_t> modes = BattleCalc::Modes(setting);
    for (const UnitRef& u : SearchOrder())
    {
        if (!u || u->GetHp() == 0 || !helps(*u) || !u->CanUseSkills())
            continue;
        ActionChoice* skill = FirstUsableSkill(*u, modes, kind);
        if (!skill)
            continue;
        entry = *skill;
        const int32_t odds = chance(*u);
        if (RandomBelow(100) < odds)
        {
            SpendEnergy(*u, ActionRow::EnergyCost(RowOf(skill->ActionId)));
            StartCooldown(*skill);
            entry = *skill;
            slot = u->GetSlot();
            return;
        }
    }
}
} // namespace

void BattleCalc::FindAssist(const BattleSideSetting& setting, uint8_t chanceBase, BattleUnit& actor, uint8_t& slot,
                            ActionChoice& entry)
{
    FindHelper(
        setting, 7, slot, entry,
        [&actor](const BattleUnit& u) { return u.GetSide() == actor.GetSide() && u.GetSlot() != actor.GetSlot(); },
        [&actor, chanceBase](const BattleUnit& u) {
            const int32_t ally = u.GetSlot() < 9 ? actor.allyBonusBase[u.GetSlot()] : 0;
            return static_cast<int32_t>(ClampChance(u.BonusOf(30), chanceBase, ally));
        });
}

void BattleCalc::FindGuard(const BattleSideSetting& setting, BattleUnit& target, uint8_t& slot, ActionChoice& entry)
{
    FindHelper(
        setting, 6, slot, entry,
        [&target](const BattleUnit& u) {
            return u.GetSide() == target.GetSide() && u.GetSlot() != target.GetSlot() && (u.data.Flag33 & 1) != 0;
        },
        [&target](const BattleUnit& u) {
            const int32_t ally = u.GetSlot() < 9 ? target.allyBonus[u.GetSlot()] : 0;
            return GuardChance(ally, u);
        });
}

void BattleCalc::FindReaction(FightPart& part, uint8_t kind, const BattleSideSetting& setting, BattleUnit& actor,
                              BattleUnit& hit)
{
    for (uint8_t mode : Modes(setting))
    {
        for (int32_t i = 0; i < SkillCount(hit); ++i)
        {
            ActionChoice& skill = SkillAt(hit, i);
            if (!IsSkillUsable(kind, mode, skill, hit.GetEnergy()))
                continue;
            const BattleActionRow& row = RowOf(skill.ActionId);
            const ActionChoice used = skill;
            StartCooldown(skill);
            part = BuildSinglePart(used, hit, ActionRow::CandidateGroup(row) == 1 ? hit : actor);
            if (part.InUse())
                return;
        }
    }
}

int32_t BattleCalc::GuardChance(int32_t allyBonus, const BattleUnit& guard)
{
    const int64_t v = static_cast<int64_t>(allyBonus) + guard.Effective(15);
    return static_cast<int32_t>(std::clamp<int64_t>(v, 10, 100));
}

bool BattleCalc::CounterChance(const BattleUnit& unit)
{
    int32_t chance = static_cast<uint8_t>(unit.Effective(14)) + 10;
    if (chance > 100)
        chance = 100;
    return RandomBelow(100) < chance;
}

uint8_t BattleCalc::ClampChance(int32_t a, int32_t b, int32_t c)
{
    const int64_t sum = static_cast<int64_t>(a) + b + c;
    return static_cast<uint8_t>(std::clamp<int64_t>(sum, 5, 100));
}

int32_t BattleCalc::AffinityBonus(uint8_t first, uint8_t second)
{
    const int32_t d = static_cast<uint8_t>(first - second);
    const int32_t g = d <= 128 ? d : 256 - d;
    if (g < 10)
        return 20;
    if (g < 20)
        return 10;
    return -10 * ((g - 20) / 20);
}

int32_t BattleCalc::AffinityBonus(const BattleUnitData& first, const BattleUnitData& second)
{
    return AffinityBonus(first.Attributes.Attributes.Stat27, second.Attributes.Attributes.Stat27);
}
} // namespace Game
