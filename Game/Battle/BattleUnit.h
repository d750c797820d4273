#pragma once
// One fighter on one formation place: its battle record, its view, the ally bonuses of its side,
// a bonus per attribute kind 6-30, 21 status slots and 15 state counters (a counter above 0 is set).

#include "Game/Battle/BattleRecords.h"

#include <array>
#include <vector>

namespace Game
{
class BattleUnitView;

// A unit's serial, read as a number. A change of any unit's serial moves one count, under which
// lookups by serial may be kept.
struct UnitSerial
{
    int32_t value;
    operator int32_t() const { return value; }
    UnitSerial& operator=(int32_t v)
    {
        if (v != value)
        {
            value = v;
            ++s_Changes;
        }
        return *this;
    }
    UnitSerial& operator=(const UnitSerial& other) { return *this = other.value; }
    static uint32_t Changes() { return s_Changes; }

private:
    static inline uint32_t s_Changes = 0;
};

// Attributes of a unit record by kind: 6, 7, 8, 9 (maximum hit points), 10-24 and 26.
namespace UnitAttr
{
// The width of a kind's value in bits; 0 for a kind without a value.
int32_t Width(int32_t kind);
uint32_t Get(const BattleUnitData& data, int32_t kind);
// Stores the value cut to the kind's width; nothing for a kind without a value.
void Set(BattleUnitData& data, int32_t kind, uint32_t value);
} // namespace UnitAttr

class BattleUnit final : public System::Object
{
    ZORVO_CLASS(BattleUnit, System::Object)

public:
    static constexpr int32_t kStatusSlots = 21;
    static constexpr int32_t kCounters = 15;
    static constexpr int32_t kBonusKinds = 25; // kinds 6-30

    BattleUnitData data;
    System::Ref<BattleUnitView> view;
    std::array<int32_t, 9> allyBonus;
    std::array<int32_t, 9> allyBonusBase;
    UnitSerial serial;
    std::array<int32_t, kBonusKinds> attrBonus;
    std::array<UnitStatusSlot, kStatusSlots> statusSlots;
    std::array<int32_t, kCounters> counters;
    uint8_t tag;
    uint8_t roundFlag;

    // The record's default (side and place 255), a new empty view, everything else 0.
    void Ctor();
    static System::Ref<BattleUnit> New();

    // ---- Record ----
    uint8_t GetSide() const { return data.Side; }
    uint8_t GetSlot() const { return data.Slot; }
    void SetSide(uint8_t side) { data.Side = side; }
    void SetSlot(uint8_t slot) { data.Slot = slot; }
    uint16_t GetUnitId() const { return data.DisplayId; }
    uint16_t GetUnitKey() const { return data.Tag; } // the monster row id
    uint16_t GetRoleId() const { return data.RoleId; }
    uint32_t GetHp() const { return static_cast<uint32_t>(data.State.Hp); }
    uint32_t GetMaxHp() const { return data.Attributes.Attributes.Stat9; }
    uint16_t GetEnergy() const { return data.State.Energy; }
    const BattleUnitData& GetRecord() const { return data; }
    // Replaces the record (two feature screens).
    void SetData(const BattleUnitData& record) { data = record; }
    System::Ref<BattleUnitView> GetView() const { return view; }
    void SetView(const System::Ref<BattleUnitView>& v) { view = v; }
    bool IsDefeated() const { return GetHp() == 0; }

    // ---- Counters and state ----
    bool HasCounter(int32_t k) const { return counters[k] > 0; }
    int32_t GetCounter(int32_t k) const { return counters[k]; }
    // View and model alive, shown, hit points not 0.
    bool IsPresent() const;
    // None of counters 4, 6, 12, 13.
    bool CanAct() const;
    // None of counters 4, 6, 7.
    bool CanUseSkills() const;
    // Present, not side 1, none of counters 4, 6, 12, 13.
    bool CanActOnOwnSide() const;

    // ---- Attributes ----
    // value + bonus, 0 when negative; cut to the kind's width (kinds without a value: the bonus).
    uint32_t Effective(int32_t kind) const;
    uint16_t GetSpeed() const { return static_cast<uint16_t>(Effective(11)); }
    uint16_t GetEffectiveAttr26() const { return static_cast<uint16_t>(Effective(26)); }
    int32_t BonusOf(int32_t kind) const { return kind >= 6 && kind <= 30 ? attrBonus[kind - 6] : 0; }
    // Flat or per-mille change of the values (kinds 6-57 as the status table gives them).
    void ModifyAttribute(uint8_t kind, int32_t delta);
    void ScaleMainAttributes(int32_t perMille);
    // The bonus entry of a kind (6-26 flat, 34-54 per mille of the value, 56/57 the main five).
    void AddAttrBonus(uint8_t kind, int32_t amount);

    // ---- Hit points and energy ----
    // hp = value, at most maxHp; reaching 0 announces the defeat once.
    void SetHp(uint32_t value);
    void TakeDamage(uint32_t amount);
    void Heal(uint32_t amount);
    int32_t GetHpPercent() const;
    void SetEnergy(int32_t value);
    // Energy + (assisted ? 1.1 : 1) x attribute 26, at most 10000, shown on the view.
    void GainEnergyAfterAction(bool assisted);
    // Energy + 0.3 x attribute 26.
    void GainEnergyWhenHit();

    // ---- Life cycle ----
    // Reset, the next serial, the record, hit points (0 = maximum), the view, the effect preloads.
    void Init(const BattleUnitData& record, int32_t hp);
    // Statuses undone, counters and serial 0, the record all zero, the view reset.
    void Reset();
    // The record and status slots all zero without undoing; counters kept.
    void Clear();
    // Cooldowns and status rounds count down; expired statuses are removed.
    void EndRound();
    void ComputeAllyBonus();
    void ApplyAllyBonus();
    // Starts a preload of every battle effect the unit's action shows: the effect of each hit-effect
    // row its entries name.
    void PreloadActionEffects();
    // The battle effects of the action row's entries, in order: an entry names a hit-effect row,
    // whose effect is the one shown; an entry of row 0 or of a row the table lacks names none.
    static std::vector<uint16_t> ActionEffectIds(const BattleActionRow& row);

    // ---- Statuses ----
    void AddStatus(const StatusDefinition& def, uint16_t level, uint8_t casterSide, uint8_t casterSlot, StatusExtra extra);
    void RemoveStatus(int32_t slotIndex);
    static void ApplyStatusEffects(const UnitStatusSlot& slot, bool removing, BattleUnit& unit);
    std::vector<uint8_t> ListStatusSlots(uint8_t selector) const;
    void RemoveRandomStatuses(std::vector<uint8_t>& list, uint8_t count);
    void RemoveFlaggedStatuses();
    bool TryAddStatus(const StatusDefinition& def, uint16_t value, uint8_t firstArg, uint8_t secondArg, StatusExtra extra);
    void RemoveStatuses(uint8_t index, uint8_t statusClass, uint8_t count);

    // ---- Actions ----
    // The entry of an action id the unit may use now (its cooldown started), or a zero record.
    ActionChoice TakeActionRecord(uint16_t actionId);
    ActionChoice GetUnitActionChoice(uint16_t actionId) { return TakeActionRecord(actionId); }

private:
    friend class StatusEffectTable;
    // What status effect kinds 1 and 2 applied, per status slot and entry (taken back exactly).
    std::array<int64_t, kStatusSlots * 4> m_Applied;
    // The status slots whose removal is under way (bit i: slot i).
    uint32_t m_RemovingSlots = 0;
    void FlatChange(int32_t kind, int32_t delta);
    void PerMilleChange(int32_t kind, int32_t delta);
};
} // namespace Game
