// The fight record of one action: the scripted or chosen action and target, the statuses that
// stop or force it, the hit list, the assisting unit, the guard, the resolution of both parts, the
// reaction and the actor's round counters.

#include "Game/Battle/BattleCalc.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/RecycledBlocks.h"
#include "Game/Data/ConfigTables.h"

#include <algorithm>

namespace Game
{
namespace
{
// The nine lists of a new record in one recycled block; each part's lists keep the block. The block
// also holds the arrays of its parts' action rows (the rows themselves hold them uncounted).
struct FightLists : SharedListOwner
{
    struct RowArrays
    {
        System::Ref<System::Array<ActionPart>> parts;
        System::Ref<System::Array<uint32_t>> ids;
    };

    std::vector<EffectList> actorResults[3];
    std::vector<EffectResult> roundResults[3];
    std::vector<TargetResult> targets[3];
    // Part i's row arrays. They stay with the block when it goes back to the spare list, so that the
    // next record of the same actions changes no count; `held` says whether a part of a live record
    // may still read them.
    RowArrays rowArrays[3];
    bool held[3] = {};
    // Arrays a part's earlier row needed while a copy of that part may still read them.
    std::vector<RowArrays> replaced;

    void Clear()
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            actorResults[i].clear();
            roundResults[i].clear();
            targets[i].clear();
            held[i] = false;
        }
        replaced.clear();
    }

    void Keep(int32_t index, const BattleActionRow& row)
    {
        RowArrays& kept = rowArrays[index];
        if (kept.parts.Get() != row.parts.Get() || kept.ids.Get() != row.value25.Get())
        {
            if (held[index])
                replaced.push_back(std::move(kept));
            kept.parts = row.parts;
            kept.ids = row.value25;
        }
        held[index] = true;
    }
};

// Gives the part the lists of part `index` of `lists`.
void UseLists(FightPart& part, FightLists* lists, int32_t index)
{
    part.lists = SharedBlock(lists);
    part.actorResults = BlockList<EffectList>(&lists->actorResults[index]);
    part.roundResults = BlockList<EffectResult>(&lists->roundResults[index]);
    part.targets = BlockList<TargetResult>(&lists->targets[index]);
}
} // namespace

sFightInfo sFightInfo::Init()
{
    sFightInfo info;
    FightLists* lists = TakeRecycledBlock<FightLists>();
    for (int32_t i = 0; i < 3; ++i)
        UseLists(info.parts[i], lists, i);
    return info;
}

void sFightInfo::InitPart(FightPart& part)
{
    part = FightPart{};
    UseLists(part, TakeRecycledBlock<FightLists>(), 0);
}

void sFightInfo::ResetPart(FightPart& part)
{
    part.side = 0;
    part.slot = 0;
    part.hp = 0;
    part.energy = 0;
    part.sideValue = 0;
    part.row.m_Row.id = 0;
    part.carryByte = 0;
    part.carryValue = 0;
    if (part.actorResults)
        part.actorResults->clear();
    if (part.roundResults)
        part.roundResults->clear();
    if (part.targets)
        part.targets->clear();
}

void FightPart::SetRow(const BattleActionRow& source)
{
    auto* block = static_cast<FightLists*>(lists.get());
    if (!block)
    {
        block = TakeRecycledBlock<FightLists>();
        UseLists(*this, block, 0);
    }
    int32_t index = 0;
    while (index < 2 && targets.get() != &block->targets[index])
        ++index;
    block->Keep(index, source);
    row.CopyFrom(source);
}

void BattleCalc::ChooseScriptedAction(BattleUnit& unit, ActionChoice& choice, UnitRef& target)
{
    choice = ActionChoice{};
    target = nullptr;
    BattleScene* scene = BattleScene::Instance().Get();
    const uint8_t round = BattleFlow::HasInstance() ? BattleFlow::Instance()->GetRound() : 0;
    CommandList commands;
    if (!scene->roundCommands.Get() || !scene->roundCommands->TryGetValue(round, commands) || !commands.Get())
        return;
    for (int32_t i = 0; i < commands->Count(); ++i)
    {
        const BattleCommand c = commands->get_Item(i);
        if (c.side != unit.GetSide() || c.slot != unit.GetSlot())
            continue;
        choice = unit.TakeActionRecord(c.actionId);
        if (choice.ActionId != 0)
            target = scene->GetUnitAt(c.targetSide, c.targetSlot);
        return;
    }
}

sFightInfo BattleCalc::BuildFightInfo(const BattleSideSetting& setting, BattleUnit& actor, UnitRef target, ActionChoice choice)
{
    BattleScene* scene = BattleScene::Instance().Get();
    sFightInfo info = sFightInfo::Init();
    FightPart& p0 = info.parts[0];
    p0.side = actor.GetSide();
    p0.slot = actor.GetSlot();
    p0.sideValue = static_cast<int32_t>(setting.id);

    bool rowCopied = false;
    bool incapable = actor.HasCounter(4) || (actor.HasCounter(5) && Roll(actor.GetCounter(5), 100));
    if (incapable)
        target = nullptr;
    else
    {
        if (actor.HasCounter(12) || actor.HasCounter(13))
            ChooseDisturbedAction(actor.HasCounter(12) ? 12 : 13, actor, target, choice);
        else
        {
            if (actor.HasCounter(6))
            {
                const int32_t code = actor.GetCounter(6);
                const UnitRef forced = scene->GetUnitAt(static_cast<uint8_t>(code / 10), static_cast<uint8_t>(code % 10 - 1));
                if (forced && forced->IsPresent())
                {
                    target = forced;
                    choice = actor.data.State.Normal;
                }
            }
            if (choice.ActionId != 0 && !IsActionBlocked(actor, choice.ActionId))
            {
                p0.SetRow(FindActionRow(choice.ActionId));
                rowCopied = true;
                if (!target || !target->IsPresent())
                    target = ChooseTarget(actor, p0.row);
                actor.SetEnergy(static_cast<int32_t>(actor.GetEnergy()) - ActionRow::EnergyCost(p0.row));
            }
            else
                ChooseAction(setting, actor, target, choice);
        }
        if (!rowCopied)
            p0.SetRow(FindActionRow(choice.ActionId));
    }

    bool guarded = false;
    bool combo = false;
    UnitRef partner;
    UnitVector hits;
    UnitVector partnerHits;
    ActionChoice partnerChoice{};
    ActionChoice guardChoice{};
    BattleSideSetting targetSetting{};
    if (target)
    {
        targetSetting = scene->GetSideSetting(target->GetSide());
        p0.carryByte = Skill::CarryByte(choice);
        p0.carryValue = Skill::CarryValue(choice);
        // The target's side in place (a unit's side is 0 or 1).
        const UnitRef* targetSide = target->GetSide() <= 1 ? scene->units[target->GetSide()] : nullptr;
        hits = ExpandArea(*target, targetSide, 9, ActionRow::AreaKind(p0.row));
        const uint8_t kind = ActionRow::Kind(p0.row);
        if (actor.HasCounter(12) && (kind == 1 || kind == 4))
        {
            auto self = std::find_if(hits.begin(), hits.end(), [&](const UnitRef& u) {
                return u->GetSide() == actor.GetSide() && u->GetSlot() == actor.GetSlot();
            });
            if (self != hits.end())
                hits.erase(self);
        }
        hits.insert(hits.begin(), target);

        // The assisting unit.
        if (ActionRow::AssistChance(p0.row) != 0 && target->GetSide() != actor.GetSide())
        {
            uint8_t partnerSlot = 255;
            FindAssist(setting, ActionRow::AssistChance(p0.row), actor, partnerSlot, partnerChoice);
            if (partnerSlot != 255)
            {
                partner = scene->GetUnitAt(actor.GetSide(), partnerSlot);
                if (partner)
                {
                    info.parts[1].SetRow(FindActionRow(partnerChoice.ActionId));
                    partnerHits = ExpandArea(*target, targetSide, 9, ActionRow::AreaKind(info.parts[1].row));
                    partnerHits.insert(partnerHits.begin(), target);
                    combo = true;
                }
            }
        }

        // The guard takes the hit in the target's place.
        if ((ActionRow::Flags(p0.row) & 1) != 0 && target->GetSide() != actor.GetSide())
        {
            uint8_t guardSlot = 255;
            FindGuard(targetSetting, *target, guardSlot, guardChoice);
            const UnitRef guard = guardSlot != 255 ? scene->GetUnitAt(target->GetSide(), guardSlot) : nullptr;
            if (guard && guardChoice.ActionId != 0)
            {
                hits[0] = guard;
                TargetResult covered;
                covered.side = target->GetSide();
                covered.slot = target->GetSlot();
                covered.outcome = 3;
                covered.hp = target->GetHp();
                covered.energy = target->GetEnergy();
                covered.effects = EffectList::Make();
                p0.targets->push_back(covered);
                if (combo)
                {
                    partnerHits[0] = guard;
                    info.parts[1].targets->push_back(covered);
                }
                guarded = true;
            }
        }

        uint8_t result0 = 0;
        ApplyActionEffects(p0, result0, choice.Level, guarded, combo, actor, hits);
        if (combo)
        {
            FightPart& p1 = info.parts[1];
            uint8_t result1 = 0;
            ApplyActionEffects(p1, result1, partnerChoice.Level, guarded, true, *partner, partnerHits);
            p1.side = partner->GetSide();
            p1.slot = partner->GetSlot();
            p1.sideValue = static_cast<int32_t>(setting.id);
            p1.carryByte = Skill::CarryByte(partnerChoice);
            p1.carryValue = Skill::CarryValue(partnerChoice);
            partner->GainEnergyAfterAction(true);
            actor.GainEnergyAfterAction(true);
            p1.hp = partner->GetHp();
            p1.energy = partner->GetEnergy();
        }
        else
            actor.GainEnergyAfterAction(false);

        // The reaction of the first hit unit.
        BattleUnit& first = *hits[0];
        if (actor.GetHp() != 0 && first.GetHp() != 0)
        {
            FightPart& p2 = info.parts[2];
            if (guarded)
            {
                const BattleActionRow& guardRow = FindActionRow(guardChoice.ActionId);
                p2 = BuildSinglePart(guardChoice, first, ActionRow::CandidateGroup(guardRow) == 1 ? first : actor);
            }
            else if ((ActionRow::Flags(p0.row) & 2) != 0 && first.CanUseSkills() && first.GetSide() != actor.GetSide())
            {
                if (result0 == 0 && (first.data.Flag34 & 1) != 0)
                    FindReaction(p2, 10, targetSetting, actor, first);
                if (!p2.InUse() && (first.data.Flag35 & 1) != 0 && CounterChance(first))
                    FindReaction(p2, 8, targetSetting, actor, first);
            }
            if (p2.InUse())
                p2.sideValue = static_cast<int32_t>(targetSetting.id);
        }
    }

    if (actor.IsPresent())
        ApplyRoundCounters(actor, *p0.roundResults);
    p0.hp = actor.GetHp();
    p0.energy = actor.GetEnergy();
    return info;
}
} // namespace Game
