#pragma once
// The battle calculation: target selection over the six formation places, action choice and the
// reactions of other units, the action effects with their damage factors and the action-effect
// handlers, unit records from roles, fighters and monsters, and the fight record of one action.
// Every roll is drawn through the player's random state, so the same state gives the same fight.

#include "Game/Battle/BattleRecords.h"
#include "Game/Battle/UnitList.h"
#include "Platform/Managed/List.h"

#include <vector>

namespace Game
{
class BattleUnit;

using UnitRef = System::Ref<BattleUnit>;
using UnitArray = System::Ref<System::Array<UnitRef>>;
// Candidates come from one side; a hit list holds a side and the main target put first.
using UnitVector = InlineList<UnitRef, 10>;

// The handler of an action-effect kind (slots 1-19).
using ActionEffectHandler = bool (*)(const BattleManData& entry, BattleUnit& actor, BattleUnit& target, bool primary,
                                     EffectResult& actorSide, EffectResult& targetSide, ActionContext& context);

class BattleCalc
{
public:
    // ---- Grid ----
    static uint8_t GetSlotRow(uint8_t slot);
    static uint8_t GetSlotColumn(uint8_t slot);
    static uint8_t RowOfSlot(uint8_t slot) { return GetSlotRow(slot); }
    static uint8_t ColumnOfSlot(uint8_t slot) { return GetSlotColumn(slot); }
    static uint8_t OtherSide(uint8_t side) { return side == 0 ? 1 : 0; }

    // ---- Target selection (13.201) ----
    static UnitRef ChooseTarget(BattleUnit& actor, const BattleActionRow& row);
    static UnitRef PickTargetForRow(BattleUnit& actor, const BattleActionRow& row) { return ChooseTarget(actor, row); }
    static UnitVector CollectCandidates(BattleUnit& actor, const BattleActionRow& row);
    static UnitRef PickCandidate(UnitVector& list, uint8_t actingSlot, uint8_t rule);
    static UnitVector ExpandArea(const BattleUnit& target, const UnitArray& sideUnits, uint8_t areaKind);
    // The same over the side's nine units in place (count of them: at most 9 are read).
    static UnitVector ExpandArea(const BattleUnit& target, const UnitRef* sideUnits, int32_t count, uint8_t areaKind);
    static UnitVector SelectTargets(const BattleUnit& target, const UnitArray& sideUnits, uint8_t pattern)
    {
        return ExpandArea(target, sideUnits, pattern);
    }
    static int32_t HpPercent(const BattleUnit& unit);

    // ---- Action choice and reactions (13.202) ----
    static bool IsActionBlocked(const BattleUnit& unit, uint16_t actionId);
    static bool TestModeBit(uint8_t mask, uint8_t mode);
    static bool IsAtLeast(int32_t a, int32_t b) { return a >= b; }
    static int32_t CheckActionReady(BattleUnit& unit, const ActionChoice& entry);
    static bool IsSkillUsable(uint8_t kindReq, uint8_t mode, const ActionChoice& entry, int32_t energy);
    static bool ActionAllowsMode(uint8_t mode, const ActionChoice& entry);
    static void ChooseAction(const BattleSideSetting& setting, BattleUnit& unit, UnitRef& target, ActionChoice& entry);
    static void ChooseDefaultAction(const BattleSideSetting& setting, BattleUnit& unit, UnitRef& target, ActionChoice& entry)
    {
        ChooseAction(setting, unit, target, entry);
    }
    static ActionChoice PreviewAction(const BattleSideSetting& setting, BattleUnit& unit);
    static void ChooseDisturbedAction(int32_t counter, BattleUnit& unit, UnitRef& target, ActionChoice& entry);
    static void ForceAction(int32_t counter, BattleUnit& unit, UnitRef& target, ActionChoice& entry)
    {
        ChooseDisturbedAction(counter, unit, target, entry);
    }
    static void FindAssist(const BattleSideSetting& setting, uint8_t chanceBase, BattleUnit& actor, uint8_t& slot,
                           ActionChoice& entry);
    static void FindGuard(const BattleSideSetting& setting, BattleUnit& target, uint8_t& slot, ActionChoice& entry);
    static void FindReaction(FightPart& part, uint8_t kind, const BattleSideSetting& setting, BattleUnit& actor,
                             BattleUnit& hit);
    static int32_t GuardChance(int32_t allyBonus, const BattleUnit& guard);
    static bool CounterChance(const BattleUnit& unit);
    static bool RollSecondReaction(const BattleUnit& unit) { return CounterChance(unit); }
    static uint8_t ClampChance(int32_t a, int32_t b, int32_t c);
    static int32_t AffinityBonus(const BattleUnitData& first, const BattleUnitData& second);
    static int32_t AffinityBonus(uint8_t first, uint8_t second);
    // The modes of a side setting (its mode bytes, in order).
    static std::vector<uint8_t> Modes(const BattleSideSetting& setting);

    // ---- Effects and damage factors (13.203) ----
    static int32_t ApplyActionEffects(FightPart& part, uint8_t& successFlag, uint16_t level, bool guarded, bool assisted,
                                      BattleUnit& actor, const UnitVector& hits);
    static FightPart BuildSinglePart(const ActionChoice& entry, BattleUnit& actor, BattleUnit& target);
    static void ApplyRoundCounters(BattleUnit& actor, std::vector<EffectResult>& results);
    static bool RollHit(bool guarded, uint8_t accuracy, const BattleUnit& actor, const BattleUnit& target);
    static int32_t BaseDamage(uint8_t type, const BattleUnit& actor, const BattleUnit& target, bool ignoreDefence);
    static double SituationFactor(const BattleUnit& actor, const BattleUnit& target, bool assisted, bool guarded);
    static double LevelFactor(const BattleUnitData& a, const BattleUnitData& b);
    static void RollCritical(const BattleUnit& actor, const BattleUnit& target, double& factor, uint8_t& code);
    static double CriticalFactor(const BattleUnit& unit);
    static double BlockFactor(const BattleUnit& unit);
    static EffectResult ReflectDamage(BattleUnit& actor, int32_t damage, int32_t counter);

    // ---- Action-effect handlers (13.204) ----
    static constexpr int32_t kHandlerSlots = 20;
    static void InitHandlerTable();
    static ActionEffectHandler GetHandler(int32_t kind);
    static bool Roll(int32_t chance, int32_t range);
    static bool RollStatusHit(const BattleManData& entry, uint16_t level, const BattleUnit& actor, const BattleUnit& target);
    static uint32_t HealAmount(uint16_t share, const BattleUnit& actor, const BattleUnit& target);
    static uint32_t DamageFormula(uint16_t v1, uint16_t v2, uint16_t v3, uint16_t levelIndex, bool primary,
                                  const ActionContext& context);
    static bool DealDamage(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool ApplyTargetStatus(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool RemoveTargetStatuses(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool HealTarget(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool NoEffect(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool ChangeTargetEnergy(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool RecoilDamage(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool DrainLife(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool Execute(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool RecomputeBaseDamage(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool RaiseTargetAttribute(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool LowerTargetAttribute(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool Capture(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool ApplySelfStatus(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool RemoveSelfStatuses(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool ChangeSelfEnergy(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    static bool BonusDamage(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&);
    // The effect list of an id (null entries for an unknown id).
    static StatusEffectRow GetStatusEffectEntries(uint16_t id);
    // The same rows in place (the all-zero row for an unknown id); valid until their table changes.
    static const StatusEffectRow& FindStatusEffectEntries(uint16_t id);
    static const BattleActionRow& FindActionRow(uint16_t id);

    // ---- Unit records (13.205) ----
    static BattleUnitData BuildOwnUnitData(uint16_t indexAndSlot, const RoleRecord& role, const RoleDetailRecord& detail);
    static BattleUnitData BuildFighterUnitData(uint8_t side, uint8_t slot, const FighterRecord& fighter);
    static BattleUnitData BuildMonsterUnitData(uint8_t side, uint8_t slot, const FormationSlotEntry& entry);
    static void SetUnitActions(BattleUnitData& record, uint16_t basic, const std::vector<RoleSkill>& pairs);
    static uint16_t BasicActionOfItemKind(uint8_t kind);
    static ActionChoice EntryOf(uint16_t actionId, uint16_t level);

    // ---- Fight records (13.103) ----
    static void ChooseScriptedAction(BattleUnit& unit, ActionChoice& choice, UnitRef& target);
    static sFightInfo BuildFightInfo(const BattleSideSetting& setting, BattleUnit& actor, UnitRef target, ActionChoice choice);
};
} // namespace Game
