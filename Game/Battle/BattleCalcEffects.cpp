// Action effects and damage factors, and the action-effect handlers: hit rolls, base damage,
// situation, level, critical and block factors, and the nineteen handlers of the effect kinds.

#include "Game/Battle/BattleCalc.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/RecycledBlocks.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/BattleFormula.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Game
{
namespace
{
std::array<ActionEffectHandler, BattleCalc::kHandlerSlots> gHandlers{};

int32_t DrawBelow(int32_t n)
{
    return PlayerData::Instance()->RandomBelow(n);
}

int32_t AddSaturated(int32_t a, int64_t b)
{
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

uint32_t ToUnsigned(double v)
{
    if (!(v > 0))
        return 0;
    return v >= 4294967295.0 ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(v);
}

int64_t Scaled(uint16_t a, uint16_t level, uint16_t b) // a + L x b
{
    return static_cast<int64_t>(a) + static_cast<int64_t>(level) * b;
}

bool FlagBit(uint16_t value, int32_t bit)
{
    return ((value >> (bit - 1)) & 1) != 0;
}

System::Ref<System::String> Text(int32_t id)
{
    return GameText::GetText(id);
}

// The target-side and actor-side results of one hit unit, in one recycled block.
struct HitLists : SharedListOwner
{
    std::vector<EffectResult> targetSide;
    std::vector<EffectResult> actorSide;

    void Clear()
    {
        targetSide.clear();
        actorSide.clear();
    }
};

void NewHitLists(EffectList& targetSide, EffectList& actorSide)
{
    HitLists* lists = TakeRecycledBlock<HitLists>();
    targetSide = EffectList(lists, &lists->targetSide);
    actorSide = EffectList(lists, &lists->actorSide);
}

void RunEntries(const BattleActionRow& row, BattleUnit& actor, BattleUnit& target, bool primary, ActionContext& ctx,
                std::vector<EffectResult>& actorSide, std::vector<EffectResult>& targetSide, bool* anyTrue,
                bool* anyCode)
{
    const StatusEffectRow& entries = BattleCalc::FindStatusEffectEntries(ActionRow::EffectsId(row));
    if (!entries.entries.Get())
        return;
    const size_t n = static_cast<size_t>(entries.entries->GetLength());
    targetSide.reserve(targetSide.size() + n);
    actorSide.reserve(actorSide.size() + n + 1); // and a reflected hit
    for (int32_t k = 0; k < entries.entries->GetLength(); ++k)
    {
        const BattleManData& e = entries.entries->Data()[k];
        const uint8_t kind = Effect::Kind(e);
        if (kind < 1 || kind > 19)
            continue;
        EffectResult a{}, t{};
        ctx.damageType = ActionRow::DamageType(row);
        const ActionEffectHandler h = BattleCalc::GetHandler(kind);
        const bool done = h != nullptr && h(e, actor, target, primary, a, t, ctx);
        if (done && anyTrue)
            *anyTrue = true;
        if (t.code != 0 && anyCode)
            *anyCode = true;
        targetSide.push_back(t);
        actorSide.push_back(a);
    }
}

// The context of one hit unit: level index, base damage, situation and critical factors.
ActionContext HitContext(const BattleActionRow& row, uint16_t level, bool guarded, bool assisted, BattleUnit& actor,
                         BattleUnit& target)
{
    ActionContext ctx = ActionContext::Init();
    ctx.levelIndex = level != 0 ? static_cast<uint16_t>(level - 1) : 0;
    ctx.baseDamage = static_cast<uint32_t>(BattleCalc::BaseDamage(ActionRow::DamageType(row), actor, target, false));
    ctx.situationFactor = BattleCalc::SituationFactor(actor, target, assisted, guarded);
    BattleCalc::RollCritical(actor, target, ctx.critFactor, ctx.resultCode);
    return ctx;
}

void TakeContext(TargetResult& r, const ActionContext& ctx)
{
    r.damageDealt = ctx.damageDealt;
    r.healAmount = ctx.healAmount;
    r.hitSum = ctx.hitSum;
    r.healCount = ctx.healCount;
    r.resultCode = ctx.resultCode;
    r.captureResult = ctx.captureResult;
}

void StoreRandomState(FightPart& part)
{
    const uint32_t s = PlayerData::Instance()->GetRandomState();
    part.randomState = static_cast<uint16_t>(s & 0xFFFF);
    part.randomStep = static_cast<uint8_t>((s >> 16) & 0xFF);
}
} // namespace

// ---- Effects and damage factors ----

StatusEffectRow BattleCalc::GetStatusEffectEntries(uint16_t id)
{
    return ConfigTables::GetEffectSetRow(id);
}

const StatusEffectRow& BattleCalc::FindStatusEffectEntries(uint16_t id)
{
    static const StatusEffectRow none{};
    const StatusEffectRow* row = ConfigTables::FindEffectSetRow(id);
    return row ? *row : none;
}

const BattleActionRow& BattleCalc::FindActionRow(uint16_t id)
{
    static const BattleActionRow none{};
    const BattleActionRow* row = ConfigTables::FindBattleActionRow(id);
    return row ? *row : none;
}

int32_t BattleCalc::ApplyActionEffects(FightPart& part, uint8_t& successFlag, uint16_t level, bool guarded, bool assisted,
                                       BattleUnit& actor, const UnitVector& hits)
{
    successFlag = 0;
    if (hits.empty())
        return 0;
    const BattleActionRow& row = part.row;
    part.targets->reserve(part.targets->size() + hits.size());
    part.actorResults->reserve(part.actorResults->size() + hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        BattleUnit& t = *hits[i];
        EffectList targetSide;
        EffectList actorSide;
        NewHitLists(targetSide, actorSide);
        TargetResult r;
        r.side = t.GetSide();
        r.slot = t.GetSlot();
        r.outcome = 0;
        if (RollHit(guarded, ActionRow::Accuracy(row), actor, t))
        {
            ActionContext ctx = HitContext(row, level, guarded, assisted, actor, t);
            bool anyTrue = false;
            RunEntries(row, actor, t, i == 0, ctx, *actorSide, *targetSide, &anyTrue, nullptr);
            if (i == 0 && anyTrue)
                successFlag = 1;
            TakeContext(r, ctx);
            r.outcome = 2;
            if (t.GetCounter(3) > 0)
                actorSide->push_back(ReflectDamage(actor, ctx.damageDealt, t.GetCounter(3)));
        }
        else
            r.outcome = 1;
        if (i == 0 && guarded)
            r.outcome = 4;
        if (t.GetSide() != actor.GetSide())
            t.GainEnergyWhenHit();
        r.hp = t.GetHp();
        r.energy = t.GetEnergy();
        r.effects = targetSide;
        part.targets->push_back(r);
        part.actorResults->push_back(actorSide);
        StoreRandomState(part);
    }
    return static_cast<int32_t>(hits.size());
}

FightPart BattleCalc::BuildSinglePart(const ActionChoice& entry, BattleUnit& actor, BattleUnit& target)
{
    FightPart part;
    sFightInfo::InitPart(part);
    const BattleActionRow& row = FindActionRow(entry.ActionId);
    TargetResult r;
    r.side = target.GetSide();
    r.slot = target.GetSlot();
    r.outcome = 1;
    EffectList targetSide;
    EffectList actorSide;
    NewHitLists(targetSide, actorSide);
    actor.SetEnergy(static_cast<int32_t>(actor.GetEnergy()) - ActionRow::EnergyCost(row));
    if (RollHit(false, ActionRow::Accuracy(row), actor, target))
    {
        ActionContext ctx = HitContext(row, entry.Level, false, false, actor, target);
        bool anyCode = false;
        RunEntries(row, actor, target, true, ctx, *actorSide, *targetSide, nullptr, &anyCode);
        if (anyCode)
            r.outcome = 2;
        TakeContext(r, ctx);
        if (target.GetCounter(3) > 0)
            actorSide->push_back(ReflectDamage(actor, ctx.damageDealt, target.GetCounter(3)));
    }
    actor.GainEnergyAfterAction(false);
    if (target.GetSide() != actor.GetSide())
        target.GainEnergyWhenHit();
    r.hp = target.GetHp();
    r.energy = target.GetEnergy();
    r.effects = targetSide;
    part.targets->push_back(r);
    part.actorResults->push_back(actorSide);
    part.side = actor.GetSide();
    part.slot = actor.GetSlot();
    part.hp = actor.GetHp();
    part.energy = actor.GetEnergy();
    part.SetRow(row);
    part.carryByte = Skill::CarryByte(entry);
    part.carryValue = Skill::CarryValue(entry);
    StoreRandomState(part);
    return part;
}

void BattleCalc::ApplyRoundCounters(BattleUnit& actor, std::vector<EffectResult>& results)
{
    if (actor.GetCounter(1) > 0)
    {
        results.push_back({2, 3, actor.GetCounter(1), nullptr});
        actor.Heal(static_cast<uint32_t>(actor.GetCounter(1)));
    }
    if (actor.GetCounter(2) > 0 && actor.GetCounter(8) <= 0)
    {
        results.push_back({1, 1, actor.GetCounter(2), nullptr});
        actor.TakeDamage(static_cast<uint32_t>(actor.GetCounter(2)));
    }
}

bool BattleCalc::RollHit(bool guarded, uint8_t accuracy, const BattleUnit& actor, const BattleUnit& target)
{
    int32_t chance = 100;
    if (accuracy != 255 && !guarded)
    {
        const double spread = (static_cast<double>(actor.Effective(12)) - static_cast<double>(target.Effective(13))) * 0.01;
        const double c = std::floor(LevelFactor(actor.data, target.data) * (accuracy * 0.01 + spread) * 100.0);
        chance = static_cast<int32_t>(std::clamp(c, 20.0, 100.0));
    }
    return DrawBelow(100) < chance;
}

int32_t BattleCalc::BaseDamage(uint8_t type, const BattleUnit& actor, const BattleUnit& target, bool ignoreDefence)
{
    // The test game server reckons a fight's strikes with the same formula (BattleFormula is shared).
    return BattleFormula::BaseDamage(type, type != 0 ? actor.Effective(7) : actor.Effective(6), target.Effective(10),
                                     actor.Effective(17), target.Effective(18), ignoreDefence);
}

double BattleCalc::SituationFactor(const BattleUnit& actor, const BattleUnit& target, bool assisted, bool guarded)
{
    double g = 1.0;
    if (guarded)
    {
        g = 1.0 - (static_cast<double>(target.Effective(16)) + 300.0) * 0.001;
        if (g < 0.5)
            g = 0.5;
    }
    return (assisted ? 1.2 : 1.0) * g * LevelFactor(actor.data, target.data);
}

double BattleCalc::LevelFactor(const BattleUnitData& a, const BattleUnitData& b)
{
    if (!BattleScene::HasInstance() || BattleScene::Instance()->switches.Switch7 == 0 || (a.Tag == 0 && b.Tag == 0))
        return 1.0;
    const int32_t la = a.Attributes.OrderKey;
    const int32_t lb = b.Attributes.OrderKey;
    if (la >= lb)
        return 1.0;
    return 1.0 - std::min(lb - la, 50) * 0.02;
}

void BattleCalc::RollCritical(const BattleUnit& actor, const BattleUnit& target, double& factor, uint8_t& code)
{
    factor = 1.0;
    code = 1;
    const double a = static_cast<uint16_t>(actor.Effective(21));
    const double b = static_cast<uint16_t>(target.Effective(23));
    int32_t chance;
    bool targetWins;
    if (a - b <= 0)
    {
        chance = b == 0 ? 0 : static_cast<int32_t>((1.0 - a / b) * 100.0);
        targetWins = true;
    }
    else
    {
        chance = a == 0 ? 0 : static_cast<int32_t>((1.0 - b / a) * 100.0);
        targetWins = false;
    }
    if (DrawBelow(100) < chance)
    {
        if (targetWins)
        {
            factor = BlockFactor(target);
            code = 5;
        }
        else
        {
            factor = CriticalFactor(actor);
            code = 4;
        }
    }
}

double BattleCalc::CriticalFactor(const BattleUnit& unit)
{
    const double x = (static_cast<double>(unit.Effective(22)) + 200.0) * 0.001;
    return 1.0 + std::min(x, 3.0);
}

double BattleCalc::BlockFactor(const BattleUnit& unit)
{
    const double x = (static_cast<double>(unit.Effective(24)) + 200.0) * 0.001;
    return 1.0 - std::min(x, 0.8);
}

EffectResult BattleCalc::ReflectDamage(BattleUnit& actor, int32_t damage, int32_t counter)
{
    int32_t d = BattleFormula::FloorToIntSat(static_cast<float>(damage) * static_cast<float>(counter) * 0.0001f);
    if (d < 0)
        d = 0;
    actor.TakeDamage(static_cast<uint32_t>(d));
    return EffectResult{1, 1, d, nullptr};
}

// ---- Handlers ----

void BattleCalc::InitHandlerTable()
{
    gHandlers = {};
    gHandlers[1] = &DealDamage;
    gHandlers[2] = &ApplyTargetStatus;
    gHandlers[3] = &RemoveTargetStatuses;
    gHandlers[4] = &HealTarget;
    gHandlers[5] = &NoEffect;
    gHandlers[6] = &ChangeTargetEnergy;
    gHandlers[7] = &RecoilDamage;
    gHandlers[8] = &DrainLife;
    gHandlers[9] = &Execute;
    gHandlers[10] = &NoEffect;
    gHandlers[11] = &RecomputeBaseDamage;
    gHandlers[12] = &NoEffect;
    gHandlers[13] = &RaiseTargetAttribute;
    gHandlers[14] = &LowerTargetAttribute;
    gHandlers[15] = &Capture;
    gHandlers[16] = &ApplySelfStatus;
    gHandlers[17] = &RemoveSelfStatuses;
    gHandlers[18] = &ChangeSelfEnergy;
    gHandlers[19] = &BonusDamage;
}

ActionEffectHandler BattleCalc::GetHandler(int32_t kind)
{
    return kind > 0 && kind < kHandlerSlots ? gHandlers[kind] : nullptr;
}

bool BattleCalc::Roll(int32_t chance, int32_t range)
{
    return DrawBelow(range) < chance;
}

bool BattleCalc::RollStatusHit(const BattleManData& e, uint16_t level, const BattleUnit& actor, const BattleUnit& target)
{
    int64_t c = Scaled(Effect::V2(e), level, Effect::V3(e));
    if (actor.GetSide() != target.GetSide())
        c += static_cast<int64_t>(actor.Effective(19)) - static_cast<int64_t>(target.Effective(20));
    c = std::clamp<int64_t>(c, 0, 10000);
    return Roll(static_cast<int32_t>(c), 10000);
}

uint32_t BattleCalc::HealAmount(uint16_t share, const BattleUnit& actor, const BattleUnit& target)
{
    return ToUnsigned(std::floor(share * 0.0001 * (actor.Effective(8) + target.Effective(8) * 0.1)));
}

uint32_t BattleCalc::DamageFormula(uint16_t v1, uint16_t v2, uint16_t v3, uint16_t levelIndex, bool primary,
                                   const ActionContext& ctx)
{
    double ratio = static_cast<uint16_t>(Scaled(v1, levelIndex, v2)) * 0.0001;
    if (!primary)
        ratio = v3 * 0.0001 * ratio;
    const double inner = std::floor(static_cast<double>(ctx.baseDamage) * ratio);
    const double mid = std::floor(ctx.critFactor * inner);
    const uint32_t d = ToUnsigned(std::floor(ctx.situationFactor * mid));
    return d == 0 ? 1 : d;
}

bool BattleCalc::DealDamage(const BattleManData& e, BattleUnit&, BattleUnit& target, bool primary, EffectResult&,
                            EffectResult& t, ActionContext& ctx)
{
    t.kind = 0;
    t.code = 1;
    ctx.hitSum = AddSaturated(ctx.hitSum, Effect::V4(e));
    if (target.GetCounter(8) > 0)
        t.code = 16;
    else if (target.GetCounter(11) > 0)
    {
        --target.counters[11];
        t.code = 18;
    }
    else
    {
        uint32_t d = DamageFormula(Effect::V1(e), Effect::V2(e), Effect::V3(e), ctx.levelIndex, primary, ctx);
        if (PlayerData::Instance()->GetDevFixedHitValue())
            d = 100000;
        int32_t& shield = target.counters[10];
        if (shield > 0)
        {
            if (static_cast<uint32_t>(shield) < d)
            {
                d -= static_cast<uint32_t>(shield);
                shield = 0;
            }
            else
            {
                shield -= static_cast<int32_t>(d);
                d = 0;
                t.code = 18;
            }
        }
        if (d > 0)
        {
            ctx.damageDealt = AddSaturated(ctx.damageDealt, d);
            target.TakeDamage(d);
            return true;
        }
    }
    ctx.resultCode = t.code;
    return true;
}

namespace
{
bool ApplyStatus(const BattleManData& e, BattleUnit& actor, BattleUnit& target, BattleUnit& u, EffectResult& result,
                 ActionContext& ctx, bool self)
{
    result.kind = 5;
    const StatusDefinition def = ConfigTables::GetChanceRow(Effect::V1(e));
    const bool hit = self ? BattleCalc::Roll(static_cast<int32_t>(std::min<int64_t>(Scaled(Effect::V2(e), ctx.levelIndex, Effect::V3(e)), INT32_MAX)), 10000)
                          : BattleCalc::RollStatusHit(e, ctx.levelIndex, actor, target);
    if (!hit)
    {
        result.code = 15;
        result.text = Text(20834);
        return false;
    }
    if (u.GetCounter(9) > 0 && FlagBit(Status::Flags(def), 4))
    {
        result.code = 17;
        return true;
    }
    const StatusExtra extra = static_cast<uint32_t>(ctx.damageDealt) | (static_cast<uint64_t>(static_cast<uint32_t>(ctx.healAmount)) << 32);
    if (u.TryAddStatus(def, ctx.levelIndex, actor.GetSide(), actor.GetSlot(), extra))
    {
        result.code = 14;
        result.value = Status::Id(def);
        result.text = Text(static_cast<int32_t>(Status::NameTextId(def)));
    }
    else
    {
        result.code = 15;
        result.text = Text(21597);
    }
    return true;
}

bool ChangeEnergy(const BattleManData& e, BattleUnit& u, EffectResult& result, const ActionContext& ctx)
{
    result.kind = 3;
    if (!BattleCalc::Roll(Effect::V1(e), 10000))
        return false;
    const int64_t c = Scaled(Effect::V3(e), ctx.levelIndex, Effect::V4(e));
    const int64_t energy = u.GetEnergy();
    if (Effect::V2(e) != 0)
    {
        u.SetEnergy(static_cast<int32_t>(c < energy ? energy - c : 0));
        result.code = 9;
        result.value = static_cast<int32_t>(-std::min<int64_t>(c, INT32_MAX));
    }
    else
    {
        u.SetEnergy(static_cast<int32_t>(std::min<int64_t>(energy + c, 10000)));
        result.code = 8;
        result.value = static_cast<int32_t>(std::min<int64_t>(c, INT32_MAX));
    }
    return true;
}

bool ChangeAttribute(const BattleManData& e, BattleUnit& target, EffectResult& t, const ActionContext& ctx, bool raise)
{
    t.kind = 3;
    if (!BattleCalc::Roll(Effect::V1(e), 10000))
        return false;
    const int64_t c = Scaled(Effect::V3(e), ctx.levelIndex, Effect::V4(e));
    const int32_t amount = static_cast<int32_t>(std::clamp<int64_t>(raise ? c : -c, INT32_MIN, INT32_MAX));
    const uint8_t kind = static_cast<uint8_t>(Effect::V2(e) & 0xFF);
    target.AddAttrBonus(kind, amount);
    t.code = raise ? 10 : 11;
    t.value = amount;
    t.text = GameUtil::GetStatName(kind);
    return true;
}
} // namespace

bool BattleCalc::ApplyTargetStatus(const BattleManData& e, BattleUnit& actor, BattleUnit& target, bool, EffectResult&,
                                   EffectResult& t, ActionContext& ctx)
{
    return ApplyStatus(e, actor, target, target, t, ctx, false);
}

bool BattleCalc::ApplySelfStatus(const BattleManData& e, BattleUnit& actor, BattleUnit& target, bool, EffectResult& a,
                                 EffectResult&, ActionContext& ctx)
{
    return ApplyStatus(e, actor, target, actor, a, ctx, true);
}

bool BattleCalc::RemoveTargetStatuses(const BattleManData& e, BattleUnit&, BattleUnit& target, bool, EffectResult&,
                                      EffectResult& t, ActionContext&)
{
    t.kind = 5;
    t.code = 1;
    if (!Roll(Effect::V1(e), 10000))
        return false;
    target.RemoveStatuses(static_cast<uint8_t>(std::min<uint16_t>(Effect::V2(e), 255)),
                          static_cast<uint8_t>(Effect::V3(e)), static_cast<uint8_t>(std::min<uint16_t>(Effect::V4(e), 255)));
    return true;
}

bool BattleCalc::RemoveSelfStatuses(const BattleManData& e, BattleUnit& actor, BattleUnit&, bool, EffectResult& a,
                                    EffectResult&, ActionContext&)
{
    a.kind = 5;
    a.code = 1;
    if (!Roll(Effect::V1(e), 10000))
        return false;
    actor.RemoveStatuses(static_cast<uint8_t>(std::min<uint16_t>(Effect::V2(e), 255)),
                         static_cast<uint8_t>(Effect::V3(e)), static_cast<uint8_t>(std::min<uint16_t>(Effect::V4(e), 255)));
    return true;
}

bool BattleCalc::HealTarget(const BattleManData& e, BattleUnit& actor, BattleUnit& target, bool, EffectResult&,
                            EffectResult& t, ActionContext& ctx)
{
    t.kind = 0;
    t.code = 1;
    const int64_t share = Scaled(Effect::V2(e), ctx.levelIndex, Effect::V3(e));
    uint32_t h;
    if (Effect::V1(e) != 0)
        h = ToUnsigned(std::floor(static_cast<double>(target.GetMaxHp()) * 0.0001 * static_cast<double>(share)));
    else
        h = HealAmount(static_cast<uint16_t>(share), actor, target);
    ctx.healCount = AddSaturated(ctx.healCount, 1);
    ctx.healAmount = static_cast<int32_t>(std::min<uint32_t>(h, INT32_MAX));
    target.Heal(h);
    return true;
}

bool BattleCalc::NoEffect(const BattleManData&, BattleUnit&, BattleUnit&, bool, EffectResult&, EffectResult&, ActionContext&)
{
    return false;
}

bool BattleCalc::ChangeTargetEnergy(const BattleManData& e, BattleUnit&, BattleUnit& target, bool, EffectResult&,
                                    EffectResult& t, ActionContext& ctx)
{
    return ChangeEnergy(e, target, t, ctx);
}

bool BattleCalc::ChangeSelfEnergy(const BattleManData& e, BattleUnit& actor, BattleUnit&, bool, EffectResult& a,
                                  EffectResult&, ActionContext& ctx)
{
    return ChangeEnergy(e, actor, a, ctx);
}

bool BattleCalc::RecoilDamage(const BattleManData& e, BattleUnit& actor, BattleUnit&, bool, EffectResult& a,
                              EffectResult&, ActionContext& ctx)
{
    if (!Roll(Effect::V1(e), 10000))
        return false;
    const int64_t share = std::max<int64_t>(0, static_cast<int64_t>(Effect::V2(e)) - static_cast<int64_t>(ctx.levelIndex) * Effect::V3(e));
    const uint32_t d = ToUnsigned(std::floor(static_cast<double>(share) * ctx.damageDealt * 0.0001));
    a.kind = 1;
    a.code = 1;
    a.value = static_cast<int32_t>(std::min<uint32_t>(d, INT32_MAX));
    actor.TakeDamage(d);
    return true;
}

bool BattleCalc::DrainLife(const BattleManData& e, BattleUnit& actor, BattleUnit&, bool, EffectResult& a, EffectResult&,
                           ActionContext& ctx)
{
    if (!Roll(Effect::V1(e), 10000))
        return false;
    const uint32_t h = ToUnsigned(std::floor(ctx.damageDealt * static_cast<double>(Scaled(Effect::V2(e), ctx.levelIndex, Effect::V3(e))) * 0.0001));
    a.kind = 2;
    a.code = 3;
    a.value = static_cast<int32_t>(std::min<uint32_t>(h, INT32_MAX));
    actor.Heal(h);
    return true;
}

bool BattleCalc::Execute(const BattleManData& e, BattleUnit&, BattleUnit& target, bool, EffectResult&, EffectResult& t,
                         ActionContext& ctx)
{
    t.kind = 1;
    const int32_t p = target.GetHpPercent();
    if (!(p < static_cast<double>(Scaled(Effect::V2(e), ctx.levelIndex, Effect::V3(e))) * 0.01))
        return false;
    if (!Roll(Effect::V1(e), 10000))
        return false;
    t.code = 1;
    const uint32_t hp = target.GetHp();
    ctx.damageDealt = AddSaturated(ctx.damageDealt, hp);
    target.TakeDamage(hp);
    return true;
}

bool BattleCalc::RecomputeBaseDamage(const BattleManData& e, BattleUnit& actor, BattleUnit& target, bool, EffectResult&,
                                     EffectResult& t, ActionContext& ctx)
{
    if (!Roll(Effect::V1(e), 10000))
        return false;
    t.kind = 5;
    t.code = 1;
    ctx.baseDamage = static_cast<uint32_t>(BaseDamage(ctx.damageType, actor, target, true));
    return true;
}

bool BattleCalc::RaiseTargetAttribute(const BattleManData& e, BattleUnit&, BattleUnit& target, bool, EffectResult&,
                                      EffectResult& t, ActionContext& ctx)
{
    return ChangeAttribute(e, target, t, ctx, true);
}

bool BattleCalc::LowerTargetAttribute(const BattleManData& e, BattleUnit&, BattleUnit& target, bool, EffectResult&,
                                      EffectResult& t, ActionContext& ctx)
{
    return ChangeAttribute(e, target, t, ctx, false);
}

bool BattleCalc::Capture(const BattleManData&, BattleUnit&, BattleUnit& target, bool, EffectResult&, EffectResult& t,
                         ActionContext& ctx)
{
    t.kind = 0;
    t.code = 1;
    BattleScene* scene = BattleScene::Instance().Get();
    if (scene->captureTries == 0)
    {
        ctx.captureResult = 4;
        return false;
    }
    const uint8_t chance = target.data.State.Value6;
    if (chance == 0)
    {
        ctx.captureResult = 3;
        return false;
    }
    if (!Roll(chance, 100))
    {
        ctx.captureResult = 2;
        return false;
    }
    ctx.captureResult = 1;
    target.TakeDamage(target.GetHp());
    --scene->captureTries;
    return true;
}

bool BattleCalc::BonusDamage(const BattleManData& e, BattleUnit&, BattleUnit& target, bool, EffectResult&, EffectResult&,
                             ActionContext& ctx)
{
    const int32_t p = target.GetHpPercent();
    const bool holds = Effect::V2(e) != 0 ? p < Effect::V3(e) : p > Effect::V3(e);
    if (!holds || !Roll(Effect::V1(e), 10000))
        return false;
    const uint32_t extra = ToUnsigned(static_cast<double>(ctx.damageDealt) * static_cast<double>(Scaled(Effect::V4(e), ctx.levelIndex, Effect::V5(e))) * 0.0001);
    ctx.damageDealt = AddSaturated(ctx.damageDealt, extra);
    target.TakeDamage(extra);
    return true;
}
} // namespace Game
