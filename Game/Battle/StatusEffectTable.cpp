#include "Game/Battle/StatusEffectTable.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/BattleCalc.h"

#include <cmath>
#include <limits>

namespace Game
{
std::array<StatusEffectHandler, StatusEffectTable::kSlots> StatusEffectTable::handlers{};

namespace
{
// Where the walker of a status slot keeps what kinds 1 and 2 applied, so that taking the status
// off removes exactly that amount; null outside such a walk.
int64_t* gAppliedCell = nullptr;

int32_t Saturate(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

void AddCounter(BattleUnit& unit, int32_t k, int64_t amount, bool undo)
{
    unit.counters[k] = Saturate(static_cast<int64_t>(unit.counters[k]) + (undo ? -amount : amount));
}

int64_t Scaled(const BattleManData& d, uint16_t level) // level x value3 + value2
{
    return static_cast<int64_t>(level) * Effect::V3(d) + Effect::V2(d);
}

int64_t ShortScaled(const BattleManData& d, uint16_t level) // level x value2 + value1
{
    return static_cast<int64_t>(level) * Effect::V2(d) + Effect::V1(d);
}

int64_t Share(int64_t x, double base)
{
    return static_cast<int64_t>(std::floor((static_cast<float>(x) * 0.0001f) * static_cast<float>(base)));
}

// Kinds 1 and 2: the amount applied, kept in the walker's cell; undoing takes the kept amount.
int64_t KeptAmount(int64_t computed, bool undo)
{
    if (gAppliedCell == nullptr)
        return computed;
    if (undo)
    {
        const int64_t kept = *gAppliedCell;
        *gAppliedCell = 0;
        return kept;
    }
    *gAppliedCell = computed;
    return computed;
}
} // namespace

void StatusEffectTable::Init()
{
    handlers = {};
    handlers[1] = &OnKind1;
    handlers[2] = &OnKind2;
    handlers[3] = &OnKind3;
    handlers[4] = &OnKind4;
    handlers[5] = &OnKind5;
    handlers[6] = &OnKind6;
    handlers[7] = &OnKind7;
    handlers[8] = &OnKind8;
    handlers[9] = &OnKind9;
    handlers[10] = &OnKind10;
    handlers[11] = &OnKind11;
    handlers[12] = &OnKind12;
    handlers[13] = &OnKind13;
    handlers[36] = &OnKind36;
    handlers[37] = &OnKind37;
}

void StatusEffectTable::Apply(const BattleManData& entry, uint16_t level, uint8_t casterSide, uint8_t casterSlot,
                              StatusExtra extra, BattleUnit& unit, bool undo)
{
    const uint8_t kind = Effect::Kind(entry);
    if (kind < kSlots && handlers[kind] != nullptr)
        handlers[kind](entry, level, casterSide, casterSlot, extra, unit, undo);
}

void StatusEffectTable::WalkEntries(uint16_t listId, uint16_t level, uint8_t casterSide, uint8_t casterSlot,
                                    StatusExtra extra, BattleUnit& unit, bool undo)
{
    const StatusEffectRow row = BattleCalc::GetStatusEffectEntries(listId);
    if (!row.entries.Get())
        return;
    for (int32_t i = 0; i < row.entries->GetLength(); ++i)
        Apply(row.entries->Data()[i], level, casterSide, casterSlot, extra, unit, undo);
}

// The status walk of a unit's status slot keeps the amounts of kinds 1 and 2 per entry.
void BattleUnit::ApplyStatusEffects(const UnitStatusSlot& slot, bool removing, BattleUnit& unit)
{
    const StatusEffectRow row = BattleCalc::GetStatusEffectEntries(Status::EffectListId(slot.def));
    if (!row.entries.Get())
        return;
    const int32_t slotIndex = Status::SlotIndex(slot.def);
    int64_t* const outer = gAppliedCell;
    for (int32_t i = 0; i < row.entries->GetLength(); ++i)
    {
        gAppliedCell = (slotIndex >= 0 && slotIndex < kStatusSlots && i < 4) ? &unit.m_Applied[slotIndex * 4 + i] : nullptr;
        StatusEffectTable::Apply(row.entries->Data()[i], slot.level, slot.casterSide, slot.casterSlot, slot.extra, unit,
                                 removing);
    }
    gAppliedCell = outer;
}

void StatusEffectTable::OnKind1(const BattleManData& d, uint16_t level, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    int64_t v = Scaled(d, level);
    if (Effect::V1(d) == 3)
        v = Share(v, UnitAttr::Get(unit.data, 8));
    else if (Effect::V1(d) == 2)
        v = Share(v, unit.GetMaxHp());
    if (v < 1)
        v = 1;
    AddCounter(unit, 1, KeptAmount(v, undo), undo);
}

void StatusEffectTable::OnKind2(const BattleManData& d, uint16_t level, uint8_t, uint8_t, StatusExtra extra, BattleUnit& unit, bool undo)
{
    int64_t v = Scaled(d, level);
    if (Effect::V1(d) == 3)
        v = Share(v, static_cast<double>(static_cast<uint32_t>(extra & 0xFFFFFFFFu)));
    else if (Effect::V1(d) == 2)
        v = Share(v, unit.GetMaxHp());
    AddCounter(unit, 2, KeptAmount(v, undo), undo);
}

void StatusEffectTable::OnKind3(const BattleManData& d, uint16_t level, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    AddCounter(unit, 3, ShortScaled(d, level), undo);
}

void StatusEffectTable::OnKind4(const BattleManData& d, uint16_t level, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    const int32_t v = Saturate(Scaled(d, level));
    unit.AddAttrBonus(static_cast<uint8_t>(Effect::V1(d) & 0xFF), undo ? -v : v);
}

void StatusEffectTable::OnKind5(const BattleManData& d, uint16_t level, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    const int32_t v = Saturate(Scaled(d, level));
    unit.AddAttrBonus(static_cast<uint8_t>(Effect::V1(d) & 0xFF), undo ? v : -v);
}

void StatusEffectTable::OnKind6(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    AddCounter(unit, 4, 1, undo);
}

void StatusEffectTable::OnKind7(const BattleManData& d, uint16_t level, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    AddCounter(unit, 5, ShortScaled(d, level), undo);
}

void StatusEffectTable::OnKind8(const BattleManData&, uint16_t, uint8_t casterSide, uint8_t casterSlot, StatusExtra,
                                BattleUnit& unit, bool undo)
{
    unit.counters[6] = undo ? 0 : casterSide * 10 + casterSlot + 1;
}

void StatusEffectTable::OnKind9(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    AddCounter(unit, 7, 1, undo);
}

void StatusEffectTable::OnKind10(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    AddCounter(unit, 8, 1, undo);
}

void StatusEffectTable::OnKind11(const BattleManData&, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    AddCounter(unit, 9, 1, undo);
    unit.RemoveFlaggedStatuses();
}

void StatusEffectTable::OnKind12(const BattleManData& d, uint16_t, uint8_t casterSide, uint8_t casterSlot, StatusExtra,
                                 BattleUnit& unit, bool undo)
{
    if (undo)
    {
        unit.counters[10] = 0;
        unit.counters[11] = 0;
        return;
    }
    System::Ref<BattleUnit> caster;
    if (BattleScene::HasInstance())
        caster = BattleScene::Instance()->GetUnitAt(casterSide, casterSlot);
    // Without a caster the base is 0.
    auto shieldOf = [&](int32_t kind) {
        const int64_t base = caster ? (kind == 9 ? caster->GetMaxHp() : UnitAttr::Get(caster->data, kind)) : 0;
        const int64_t product = base * Effect::V2(d);
        AddCounter(unit, 10, static_cast<int64_t>(std::floor(static_cast<float>(product) * 0.0001f)), false);
    };
    switch (Effect::V1(d))
    {
    case 1: shieldOf(6); break;
    case 2: shieldOf(7); break;
    case 3: shieldOf(9); break;
    case 4: unit.counters[11] = Effect::V2(d); break;
    default: AddCounter(unit, 10, 1, false); break;
    }
}

void StatusEffectTable::OnKind13(const BattleManData& d, uint16_t, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    AddCounter(unit, Effect::V1(d) != 0 ? 13 : 12, 1, undo);
}

void StatusEffectTable::OnKind36(const BattleManData& d, uint16_t level, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    const int32_t v = Saturate(Scaled(d, level));
    unit.ModifyAttribute(static_cast<uint8_t>(Effect::V1(d) & 0xFF), undo ? -v : v);
}

void StatusEffectTable::OnKind37(const BattleManData& d, uint16_t level, uint8_t, uint8_t, StatusExtra, BattleUnit& unit, bool undo)
{
    const int32_t v = Saturate(Scaled(d, level));
    unit.ModifyAttribute(static_cast<uint8_t>(Effect::V1(d) & 0xFF), undo ? v : -v);
}
} // namespace Game
