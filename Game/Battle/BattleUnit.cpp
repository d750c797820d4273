#include "Game/Battle/BattleUnit.h"

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/StatusEffectTable.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game
{
GAME_DEFINE_CLASS(BattleUnit)
{
    ZORVO_CTOR();
    ZORVO_METHOD(IsPresent);
    ZORVO_METHOD(CanAct);
    ZORVO_METHOD(Reset);
    ZORVO_METHOD(EndRound);
}

namespace
{
int32_t Saturate32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool TestBit16(uint16_t value, int32_t bit)
{
    return bit >= 1 && bit <= 16 && ((value >> (bit - 1)) & 1) != 0;
}

int32_t FloorToInt(float v)
{
    return static_cast<int32_t>(std::floor(v));
}

const int32_t kMainKinds[5] = {6, 7, 8, 10, 11};
} // namespace

// ---- Attributes by kind ----

int32_t UnitAttr::Width(int32_t kind)
{
    switch (kind)
    {
    case 6: case 7: case 9: case 10: return 32;
    case 14: case 15: return 8;
    case 8: case 11: case 12: case 13: case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 24:
    case 26: return 16;
    default: return 0;
    }
}

uint32_t UnitAttr::Get(const BattleUnitData& data, int32_t kind)
{
    const BattleStatBlock& a = data.Attributes.Attributes;
    switch (kind)
    {
    case 6: return a.Stat6;
    case 7: return a.Stat7;
    case 8: return a.Stat8;
    case 9: return a.Stat9;
    case 10: return a.Stat10;
    case 11: return a.Stat11;
    case 12: return a.Stat12;
    case 13: return a.Stat13;
    case 14: return a.Stat14;
    case 15: return a.Stat15;
    case 16: return a.Stat16;
    case 17: return a.Stat17;
    case 18: return a.Stat18;
    case 19: return a.Stat19;
    case 20: return a.Stat20;
    case 21: return a.Stat21;
    case 22: return a.Stat22;
    case 23: return a.Stat23;
    case 24: return a.Stat24;
    case 26: return a.Stat25; // kind 26 stands where the block's 25th value is
    default: return 0;
    }
}

void UnitAttr::Set(BattleUnitData& data, int32_t kind, uint32_t value)
{
    BattleStatBlock& a = data.Attributes.Attributes;
    const uint16_t v16 = static_cast<uint16_t>(value);
    const uint8_t v8 = static_cast<uint8_t>(value);
    switch (kind)
    {
    case 6: a.Stat6 = value; break;
    case 7: a.Stat7 = value; break;
    case 8: a.Stat8 = v16; break;
    case 9: a.Stat9 = value; break;
    case 10: a.Stat10 = value; break;
    case 11: a.Stat11 = v16; break;
    case 12: a.Stat12 = v16; break;
    case 13: a.Stat13 = v16; break;
    case 14: a.Stat14 = v8; break;
    case 15: a.Stat15 = v8; break;
    case 16: a.Stat16 = v16; break;
    case 17: a.Stat17 = v16; break;
    case 18: a.Stat18 = v16; break;
    case 19: a.Stat19 = v16; break;
    case 20: a.Stat20 = v16; break;
    case 21: a.Stat21 = v16; break;
    case 22: a.Stat22 = v16; break;
    case 23: a.Stat23 = v16; break;
    case 24: a.Stat24 = v16; break;
    case 26: a.Stat25 = v16; break;
    default: break;
    }
}

// ---- Construction ----

void BattleUnit::Ctor()
{
    data = BattleUnitRecord::Create();
    view = System::New<BattleUnitView>();
    allyBonus.fill(0);
    allyBonusBase.fill(0);
    serial = 0;
    attrBonus.fill(0);
    for (UnitStatusSlot& s : statusSlots)
        s = UnitStatusSlot{};
    counters.fill(0);
    m_Applied.fill(0);
    tag = 0;
    roundFlag = 0;
}

System::Ref<BattleUnit> BattleUnit::New()
{
    return System::New<BattleUnit>();
}

// ---- State ----

bool BattleUnit::IsPresent() const
{
    // Hit points first: most places of a battle are blank or down.
    return GetHp() != 0 && view && view->IsShown();
}

bool BattleUnit::CanAct() const
{
    return !HasCounter(4) && !HasCounter(6) && !HasCounter(12) && !HasCounter(13);
}

bool BattleUnit::CanUseSkills() const
{
    return !HasCounter(4) && !HasCounter(6) && !HasCounter(7);
}

bool BattleUnit::CanActOnOwnSide() const
{
    return IsPresent() && GetSide() != 1 && CanAct();
}

uint32_t BattleUnit::Effective(int32_t kind) const
{
    const int64_t sum = static_cast<int64_t>(UnitAttr::Get(data, kind)) + BonusOf(kind);
    if (sum <= 0)
        return 0;
    switch (UnitAttr::Width(kind))
    {
    case 8: return static_cast<uint8_t>(sum);
    case 16: return static_cast<uint16_t>(sum);
    default: return static_cast<uint32_t>(std::min<int64_t>(sum, std::numeric_limits<uint32_t>::max()));
    }
}

// A flat change of one value kept within its width: a gain stops at the width's largest value, a
// loss at 0.
void BattleUnit::FlatChange(int32_t kind, int32_t delta)
{
    const int32_t width = UnitAttr::Width(kind);
    if (width == 0)
        return;
    const int64_t v = UnitAttr::Get(data, kind);
    const int64_t top = width == 32 ? std::numeric_limits<uint32_t>::max() : (int64_t(1) << width) - 1;
    int64_t result = v + delta;
    if (result < 0)
        result = 0;
    if (result > top)
        result = top;
    UnitAttr::Set(data, kind, static_cast<uint32_t>(result));
}

void BattleUnit::PerMilleChange(int32_t kind, int32_t delta)
{
    const float v = static_cast<float>(UnitAttr::Get(data, kind));
    FlatChange(kind, FloorToInt(static_cast<float>(delta) * 0.001f * v));
}

namespace
{
// The attribute kinds of a change: 6-26 change an attribute by an amount, 34-54 the attribute 28
// below by per mille, 56 and 57 every main attribute by an amount or by per mille.
template<class Flat, class PerMille>
void ChangeOfKind(uint8_t kind, int32_t amount, Flat flat, PerMille perMille)
{
    if ((kind >= 6 && kind <= 8) || (kind >= 10 && kind <= 24) || kind == 26)
        flat(kind, amount);
    else if ((kind >= 34 && kind <= 36) || (kind >= 38 && kind <= 52) || kind == 54)
        perMille(kind - 28, amount);
    else if (kind == 56)
        for (int32_t k : kMainKinds)
            flat(k, amount);
    else if (kind == 57)
        for (int32_t k : kMainKinds)
            perMille(k, amount);
}
} // namespace

void BattleUnit::ModifyAttribute(uint8_t kind, int32_t delta)
{
    ChangeOfKind(
        kind, delta, [this](int32_t k, int32_t a) { FlatChange(k, a); }, [this](int32_t k, int32_t a) { PerMilleChange(k, a); });
}

void BattleUnit::ScaleMainAttributes(int32_t perMille)
{
    for (int32_t k : kMainKinds)
    {
        const float v = static_cast<float>(UnitAttr::Get(data, k));
        ModifyAttribute(static_cast<uint8_t>(k), FloorToInt(static_cast<float>(perMille) * 0.001f * v));
    }
}

void BattleUnit::AddAttrBonus(uint8_t kind, int32_t amount)
{
    auto add = [&](int32_t k, int64_t a) { attrBonus[k - 6] = Saturate32(attrBonus[k - 6] + a); };
    auto perMille = [&](int32_t k, int32_t a) {
        add(k, static_cast<int64_t>(static_cast<float>(a) * 0.001f * static_cast<float>(UnitAttr::Get(data, k))));
    };
    ChangeOfKind(kind, amount, add, perMille);
}

// ---- Hit points and energy ----

void BattleUnit::SetHp(uint32_t value)
{
    const uint32_t before = GetHp();
    const uint32_t maxHp = GetMaxHp();
    data.State.Hp = static_cast<int32_t>(value > maxHp ? maxHp : value);
    if (GetHp() != 0 || before == 0)
        return;
    // Announced once: the change from standing to defeated.
    if (BattleFlow::HasInstance())
        BattleFlow::Instance()->QueueUnitDefeat(view ? view->GetModel() : nullptr, data.RoleId, data.Slot);
    if (BattleScene::HasInstance())
        BattleScene::Instance()->AddAliveCount(GetSide(), false, 1);
}

void BattleUnit::TakeDamage(uint32_t amount)
{
    const uint32_t hp = GetHp();
    if (hp == 0)
        return;
    const uint32_t dealt = amount < hp ? amount : hp;
    if (BattleScene::HasInstance())
        BattleScene::Instance()->AddSideHp(GetSide(), false, dealt);
    SetHp(hp - dealt);
}

void BattleUnit::Heal(uint32_t amount)
{
    const uint32_t old = GetHp();
    if (old == 0)
        return;
    const uint64_t sum = static_cast<uint64_t>(old) + amount;
    SetHp(static_cast<uint32_t>(std::min<uint64_t>(sum, std::numeric_limits<uint32_t>::max())));
    if (BattleScene::HasInstance())
        BattleScene::Instance()->AddSideHp(GetSide(), true, static_cast<int64_t>(GetHp()) - old);
}

int32_t BattleUnit::GetHpPercent() const
{
    const uint32_t maxHp = GetMaxHp();
    if (maxHp == 0)
        return 0;
    const float p = static_cast<float>(GetHp()) / static_cast<float>(maxHp) * 100.0f;
    return static_cast<int32_t>(p > 100.0f ? 100.0f : p);
}

void BattleUnit::SetEnergy(int32_t value)
{
    data.State.Energy = static_cast<uint16_t>(std::clamp(value, 0, 10000));
    if (view)
        view->SetEnergy(data.State.Energy);
}

void BattleUnit::GainEnergyAfterAction(bool assisted)
{
    const int64_t g = GetEffectiveAttr26();
    const int64_t gain = static_cast<int64_t>(std::floor((assisted ? 1.1f : 1.0f) * static_cast<float>(g)));
    SetEnergy(static_cast<int32_t>(std::min<int64_t>(gain + data.State.Energy, 10000)));
}

void BattleUnit::GainEnergyWhenHit()
{
    const int64_t g = GetEffectiveAttr26();
    const int64_t gain = static_cast<int64_t>(std::floor(static_cast<float>(g) * 0.3f));
    SetEnergy(static_cast<int32_t>(std::min<int64_t>(gain + data.State.Energy, 10000)));
}

// ---- Life cycle ----

void BattleUnit::Init(const BattleUnitData& record, int32_t hp)
{
    Reset();
    if (BattleScene::HasInstance())
        serial = BattleScene::Instance()->nextUnitSerial++;
    data = record;
    // 0 is full health; a starting health above the maximum (or negative) is taken as the maximum,
    // so hit points never exceed it.
    const bool outside = hp < 0 || static_cast<uint32_t>(hp) > GetMaxHp();
    data.State.Hp = hp == 0 || outside ? static_cast<int32_t>(GetMaxHp()) : hp;
    if (!view)
        view = System::New<BattleUnitView>();
    view->Setup(serial, data);
    PreloadActionEffects();
}

void BattleUnit::Reset()
{
    for (int32_t i = 0; i < kStatusSlots; ++i)
        if (Status::Id(statusSlots[i].def) != 0)
            RemoveStatus(i);
    counters.fill(0);
    m_Applied.fill(0);
    serial = 0;
    roundFlag = 0;
    data = NewRecord<BattleUnitRecord>();
    if (view)
        view->Reset();
}

void BattleUnit::Clear()
{
    data = NewRecord<BattleUnitRecord>();
    if (view)
        view->Reset();
    for (UnitStatusSlot& s : statusSlots)
        s = UnitStatusSlot{};
    m_Applied.fill(0);
}

void BattleUnit::EndRound()
{
    if (data.State.FullEnergy.Cooldown != 0)
        --data.State.FullEnergy.Cooldown;
    if (data.State.Skills.Get())
        for (int32_t i = 0; i < data.State.Skills->GetLength(); ++i)
        {
            ActionChoice& s = data.State.Skills->Data()[i];
            if (s.Cooldown != 0)
                --s.Cooldown;
        }
    for (int32_t i = 0; i < kStatusSlots; ++i)
    {
        UnitStatusSlot& s = statusSlots[i];
        if (s.roundsLeft == 0)
            continue;
        if (--s.roundsLeft == 0)
            RemoveStatus(i);
    }
}

namespace
{
// The units of a side's nine slots, null without a battle scene.
UnitArray SideUnits(uint8_t side)
{
    return BattleScene::HasInstance() ? BattleScene::Instance()->GetSideUnits(side) : UnitArray();
}

// The ally standing in slot i of the side's units: null without units, for an empty slot and for
// the unit's own.
const BattleUnit* AllyAt(const UnitArray& allies, int32_t i, uint8_t ownSlot)
{
    if (!allies.Get())
        return nullptr;
    const System::Ref<BattleUnit>& ally = allies->Data()[i];
    return !ally || ally->GetUnitId() == 0 || ally->GetSlot() == ownSlot ? nullptr : ally.Get();
}
} // namespace

void BattleUnit::ComputeAllyBonus()
{
    const UnitArray allies = SideUnits(GetSide());
    for (int32_t i = 0; i < 9; ++i)
    {
        const BattleUnit* ally = AllyAt(allies, i, GetSlot());
        allyBonusBase[i] = !ally            ? 0
                           : data.Tag != 0 ? ally->data.Attributes.Attributes.Stat28
                                           : BattleCalc::AffinityBonus(data.Attributes.Attributes.Stat27,
                                                                       ally->data.Attributes.Attributes.Stat27);
    }
}

void BattleUnit::ApplyAllyBonus()
{
    const UnitArray allies = SideUnits(GetSide());
    for (int32_t i = 0; i < 9; ++i)
        allyBonus[i] = data.Tag == 0 && AllyAt(allies, i, GetSlot()) ? allyBonusBase[i] : 0;
}

std::vector<uint16_t> BattleUnit::ActionEffectIds(const BattleActionRow& row)
{
    std::vector<uint16_t> ids;
    if (!row.parts.Get())
        return ids;
    // The entries name hit-effect rows, as the hits that play them read them; the row's effect id is
    // the battle effect itself.
    for (int32_t i = 0; i < row.parts->GetLength(); ++i)
        if (const uint16_t rowId = row.parts->Data()[i].value1; rowId != 0)
            if (const TimedCueRow hit = ConfigTables::GetActionAnimRow(rowId); hit.id != 0 && hit.value2 != 0)
                ids.push_back(hit.value2);
    return ids;
}

void BattleUnit::PreloadActionEffects()
{
    if (!CoroutineMgr::HasInstance())
        return;
    for (const uint16_t effectId : ActionEffectIds(ConfigTables::GetBattleActionRow(data.State.Normal.ActionId)))
        CoroutineMgr::Start(EffectManager::Preload(2, effectId));
}

// ---- Statuses ----

void BattleUnit::AddStatus(const StatusDefinition& def, uint16_t level, uint8_t casterSide, uint8_t casterSlot,
                           StatusExtra extra)
{
    const int32_t i = Status::SlotIndex(def);
    if (i >= kStatusSlots)
        return;
    RemoveStatus(i);
    UnitStatusSlot& s = statusSlots[i];
    s.def = def;
    s.level = level;
    s.casterSide = casterSide;
    s.casterSlot = casterSlot;
    s.extra = extra;
    s.roundsLeft = Status::Duration(def);
    const UnitStatusSlot copy = s;
    ApplyStatusEffects(copy, false, *this);
}

void BattleUnit::RemoveStatus(int32_t slotIndex)
{
    if (slotIndex < 0 || slotIndex >= kStatusSlots)
        return;
    if (Status::Id(statusSlots[slotIndex].def) == 0)
        return;
    // Undoing a status can remove flagged statuses (effect kind 11); a flagged status whose own
    // effects do so would be removed again and again while its slot still holds it.
    const uint32_t removing = 1u << slotIndex;
    if (m_RemovingSlots & removing)
        return;
    {
        struct Removing
        {
            uint32_t& slots;
            uint32_t bit;
            ~Removing() { slots &= ~bit; }
        } mark{m_RemovingSlots |= removing, removing};
        const UnitStatusSlot copy = statusSlots[slotIndex];
        ApplyStatusEffects(copy, true, *this);
    }
    UnitStatusSlot& s = statusSlots[slotIndex];
    s.def = StatusDefinition{};
    s.casterSide = 255;
    s.casterSlot = 255;
    s.extra = 0;
    s.roundsLeft = 0;
    s.level = 0;
}

std::vector<uint8_t> BattleUnit::ListStatusSlots(uint8_t selector) const
{
    std::vector<uint8_t> list;
    for (int32_t i = 0; i < kStatusSlots; ++i)
    {
        const StatusDefinition& def = statusSlots[i].def;
        if (Status::Id(def) == 0)
            continue;
        const bool second = TestBit16(Status::Flags(def), 1);
        if ((selector == 2 && !second) || (selector == 1 && second))
            continue;
        list.push_back(static_cast<uint8_t>(i));
    }
    return list;
}

void BattleUnit::RemoveRandomStatuses(std::vector<uint8_t>& list, uint8_t count)
{
    int32_t n = count;
    while (n != 0 && n <= static_cast<int32_t>(list.size()))
    {
        const int32_t r = PlayerData::Instance()->RandomBelow(static_cast<int32_t>(list.size()));
        const size_t at = static_cast<size_t>(std::clamp<int32_t>(r, 0, static_cast<int32_t>(list.size()) - 1));
        RemoveStatus(list[at]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        --n;
    }
}

void BattleUnit::RemoveFlaggedStatuses()
{
    for (int32_t i = 0; i < kStatusSlots; ++i)
        if (Status::Id(statusSlots[i].def) != 0 && TestBit16(Status::Flags(statusSlots[i].def), 4))
            RemoveStatus(i);
}

bool BattleUnit::TryAddStatus(const StatusDefinition& def, uint16_t value, uint8_t firstArg, uint8_t secondArg,
                              StatusExtra extra)
{
    const int32_t s = Status::SlotIndex(def);
    if (s < 1 || s > 20)
        return false;
    UnitStatusSlot& slot = statusSlots[s];
    if (Status::Id(slot.def) == 0)
    {
        AddStatus(def, value, firstArg, secondArg, extra);
        return true;
    }
    if (Status::Id(slot.def) == Status::Id(def))
    {
        if (Status::StackMode(def) == 3)
        {
            slot.roundsLeft = static_cast<uint16_t>(std::min<uint32_t>(uint32_t(slot.roundsLeft) + Status::Duration(def), 0xFFFF));
            return true;
        }
        if (Status::StackMode(def) == 1)
        {
            AddStatus(def, value, firstArg, secondArg, extra);
            return true;
        }
        return false;
    }
    bool replace = false;
    switch (Status::ReplaceMode(def))
    {
    case 4: replace = slot.roundsLeft < Status::Duration(def); break;
    case 3: replace = slot.level < Status::Level(def); break;
    case 1: replace = true; break;
    default: break;
    }
    if (replace)
        AddStatus(def, value, firstArg, secondArg, extra);
    return replace;
}

void BattleUnit::RemoveStatuses(uint8_t index, uint8_t statusClass, uint8_t count)
{
    if (index > 20)
        return;
    if (index >= 1)
    {
        const StatusDefinition& def = statusSlots[index].def;
        const bool second = TestBit16(Status::Flags(def), 1);
        if ((statusClass == 1 && second) || (statusClass == 2 && !second))
            return;
        RemoveStatus(index);
        return;
    }
    std::vector<uint8_t> list = ListStatusSlots(statusClass);
    const int32_t n = count == 0 ? 21 : count;
    if (n < static_cast<int32_t>(list.size()))
        RemoveRandomStatuses(list, static_cast<uint8_t>(n));
    else
        for (uint8_t slot : list)
            RemoveStatus(slot);
}

// ---- Actions ----

ActionChoice BattleUnit::TakeActionRecord(uint16_t actionId)
{
    auto start = [](ActionChoice& e) -> ActionChoice {
        e.Cooldown = e.Value6;
        return e;
    };
    UnitStateBlock& st = data.State;
    if (CanUseSkills())
    {
        if (st.Skills.Get())
            for (int32_t i = 0; i < st.Skills->GetLength(); ++i)
            {
                ActionChoice& e = st.Skills->Data()[i];
                if (e.ActionId == actionId && BattleCalc::CheckActionReady(*this, e) == 1)
                    return start(e);
            }
        if (actionId == st.FullEnergy.ActionId && st.Energy >= 10000 && BattleCalc::CheckActionReady(*this, st.FullEnergy) == 1)
            return start(st.FullEnergy);
        if (actionId == st.Fourth.ActionId)
            return start(st.Fourth);
    }
    if (actionId == st.Normal.ActionId)
        return st.Normal;
    if (actionId == st.SecondBasic.ActionId)
        return start(st.SecondBasic);
    return ActionChoice{};
}
} // namespace Game
