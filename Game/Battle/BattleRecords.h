#pragma once
// The battle's working records: the names the battle code gives the table rows and unit records it
// reads, the fight record of one action with its parts and per-target results, the per-target
// context of the effect handlers, status slots and round commands.

#include "Game/Battle/RecycledBlocks.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace Game
{
// The table rows under their battle names.
using BattleUnitData = BattleUnitRecord;  // one fighter (176 bytes)
using FighterRecord = BattleUnitEntry;    // a fighter of the server's fight data (72 bytes)
using BattleManData = RoleEffectSlot;     // effect entry: kind, value1-value5
using StatusEffectRow = EffectSetRow;     // effect list: id and four entries
using StatusDefinition = ActorEffectRow;  // status definition (32 bytes)
using BattleSideSetting = BattleSceneRow; // side setting (24 bytes; modes at 16)
using SettingRule = BattleGroupRow;       // setting rule: conditions and the setting id
using RuleCondition = GroupPair;          // kind byte, 16-bit value
using BattleWaveRow = BattleSetupRow;     // formation row (40 bytes)
using FormationSlotEntry = BattleSetupSlot;
using MonsterRow = BattleUnitRow;         // monster row (32 bytes)
using AttributeTemplate = RoleAttrRow;    // attribute template (56 bytes)

// ---- Field names of the rows, by their offsets ----
namespace ActionRow
{
inline uint32_t TextId(const BattleActionRow& r) { return r.nameTextId; }        // @4
inline uint8_t Byte21(const BattleActionRow& r) { return r.value7; }             // @21
inline uint8_t DamageType(const BattleActionRow& r) { return r.value8; }         // @22
inline uint8_t Kind(const BattleActionRow& r) { return r.kind; }                 // @23
inline uint8_t CandidateGroup(const BattleActionRow& r) { return r.value10; }    // @24
inline uint8_t ChoiceRule(const BattleActionRow& r) { return r.value11; }        // @25
inline uint8_t AreaKind(const BattleActionRow& r) { return r.value12; }          // @26
inline uint8_t ModeMask(const BattleActionRow& r) { return r.flagBits; }         // @27
inline uint8_t AssistChance(const BattleActionRow& r) { return r.value14; }      // @28
inline uint8_t Accuracy(const BattleActionRow& r) { return r.value15; }          // @29
inline uint16_t EnergyCost(const BattleActionRow& r) { return r.requiredValue; } // @30
inline uint8_t Cooldown(const BattleActionRow& r) { return r.value17; }          // @32
inline uint16_t EffectsId(const BattleActionRow& r) { return r.effectSetId; }    // @64
inline uint16_t Flags(const BattleActionRow& r) { return r.value28; }            // @68
} // namespace ActionRow

namespace Effect
{
inline uint8_t Kind(const BattleManData& e) { return e.op; }
inline uint16_t V1(const BattleManData& e) { return e.param1; }
inline uint16_t V2(const BattleManData& e) { return e.attr; }
inline uint16_t V3(const BattleManData& e) { return e.base; }
inline uint16_t V4(const BattleManData& e) { return e.perLevel; }
inline uint16_t V5(const BattleManData& e) { return e.param5; }
} // namespace Effect

namespace Status
{
inline uint16_t Id(const StatusDefinition& d) { return d.id; }
inline uint32_t NameTextId(const StatusDefinition& d) { return d.value2; }  // @4
inline uint16_t Duration(const StatusDefinition& d) { return d.value4; }    // @12
inline uint8_t Level(const StatusDefinition& d) { return d.maxCount; }      // @14
inline uint16_t VisualId(const StatusDefinition& d) { return d.actorParam; } // @16
inline uint8_t SlotIndex(const StatusDefinition& d) { return d.slotValue; } // @22
inline uint8_t StackMode(const StatusDefinition& d) { return d.value10; }   // @23
inline uint8_t ReplaceMode(const StatusDefinition& d) { return d.value11; } // @24
inline uint16_t EffectListId(const StatusDefinition& d) { return d.slotValue2; } // @26
inline uint16_t Flags(const StatusDefinition& d) { return d.value13; }      // @28
} // namespace Status

namespace Skill
{
inline uint8_t Kind(const ActionChoice& s) { return static_cast<uint8_t>(s.Value2 & 0xFF); }
inline void SetKind(ActionChoice& s, uint8_t kind) { s.Value2 = static_cast<uint16_t>((s.Value2 & 0xFF00) | kind); }
inline uint8_t CooldownLength(const ActionChoice& s) { return s.Value6; }
inline uint8_t CooldownLeft(const ActionChoice& s) { return s.Cooldown; }
inline uint8_t CarryByte(const ActionChoice& s) { return static_cast<uint8_t>(s.Value8 & 0xFF); }
inline int32_t CarryValue(const ActionChoice& s) { return s.Value12; }
} // namespace Skill

// ---- Results ----

// What one effect entry did to the actor or the hit unit.
struct EffectResult
{
    uint8_t kind = 0; // 0 none or damage, 1 damage to the actor, 2 heal of the actor, 3 energy or attribute, 5 status
    uint8_t code = 0;
    int32_t value = 0;
    System::Ref<System::String> text;
};
using EffectList = SharedList<EffectResult>;

// One hit unit of an action.
struct TargetResult
{
    uint8_t side = 0;
    uint8_t slot = 0;
    uint8_t outcome = 0; // 0 none, 1 missed, 2 hit, 4 the main target was taken by a guard
    uint8_t resultCode = 0;
    uint8_t captureResult = 0;
    uint32_t hp = 0;
    int32_t energy = 0;
    int32_t damageDealt = 0;
    int32_t healAmount = 0;
    int32_t hitSum = 0;
    int32_t healCount = 0;
    EffectList effects;
};

struct FightPart;

// The action row as a fight part holds it: the row's bytes, its two arrays not counted. Records are
// copied into every list and sequence that keeps them, and counting the arrays on each copy was most
// of a copy's cost; the part's block of lists holds the counted references instead (FightPart::SetRow),
// so the arrays live as long as any copy of the part. Read-only: rows come in through SetRow.
class FightRow
{
public:
    FightRow() noexcept { new (&m_Row) BattleActionRow(); }
    ~FightRow() {}

    const BattleActionRow& get() const { return m_Row; }
    const BattleActionRow* operator->() const { return &m_Row; }
    operator const BattleActionRow&() const { return m_Row; }

private:
    friend struct FightPart;
    friend struct sFightInfo;
    // Only with the part that carries the block keeping the arrays.
    FightRow(const FightRow& other) noexcept { CopyFrom(other.m_Row); }
    FightRow& operator=(const FightRow& other) noexcept
    {
        CopyFrom(other.m_Row);
        return *this;
    }
    void CopyFrom(const BattleActionRow& row) noexcept
    {
        std::memcpy(static_cast<void*>(&m_Row), static_cast<const void*>(&row), sizeof(BattleActionRow));
    }

    union
    {
        BattleActionRow m_Row;
    };
};

// One part of a fight record (120 bytes in the record's own layout). Copies share the lists.
struct FightPart
{
    uint8_t side = 255;
    uint8_t slot = 255;
    uint32_t hp = 0;
    uint16_t energy = 0;
    int32_t sideValue = 0; // the setting id of the unit's side
    FightRow row;
    uint16_t randomState = 0; // row and cursor after the last target
    uint8_t randomStep = 0;
    uint8_t carryByte = 0;
    int32_t carryValue = 0;
    BlockList<EffectList> actorResults; // one actor-side list per hit unit
    BlockList<EffectResult> roundResults; // the actor's round counters
    BlockList<TargetResult> targets;
    SharedBlock lists; // keeps the three lists and the row's arrays: copies of the part share them

    FightPart() = default;
    FightPart(const FightPart& other) noexcept : lists(other.lists) { CopyFields(other); }
    FightPart(FightPart&& other) noexcept : lists(std::move(other.lists))
    {
        CopyFields(other);
        other.DropLists();
    }
    FightPart& operator=(const FightPart& other) noexcept
    {
        if (this != &other)
        {
            lists = other.lists;
            CopyFields(other);
        }
        return *this;
    }
    FightPart& operator=(FightPart&& other) noexcept
    {
        if (this != &other)
        {
            lists = std::move(other.lists);
            CopyFields(other);
            other.DropLists();
        }
        return *this;
    }
    ~FightPart() = default;

    bool InUse() const { return row->id != 0; }
    // A copy of `source` as the part's action row; the part's lists keep its arrays.
    void SetRow(const BattleActionRow& source);
    // The lists with a handle of their own, for what may outlive the part.
    SharedList<EffectList> HeldActorResults() const { return SharedList<EffectList>(lists, actorResults.get()); }
    EffectList HeldRoundResults() const { return EffectList(lists, roundResults.get()); }

private:
    // Every field before `lists` is plain bytes (the row's arrays are held by the block): one block copy.
    void CopyFields(const FightPart& other) noexcept;
    // A part moved from reads no lists (their block went with the move).
    void DropLists() noexcept
    {
        actorResults = {};
        roundResults = {};
        targets = {};
    }
};
static_assert(std::is_standard_layout_v<FightPart>);

inline void FightPart::CopyFields(const FightPart& other) noexcept
{
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), offsetof(FightPart, lists));
}

// The record of one action: the actor (0), the assisting unit (1), the reaction (2).
struct sFightInfo
{
    FightPart parts[3];

    // Every part as InitPart leaves it.
    static sFightInfo Init();
    // Side and slot 255, zero fields, three new empty lists.
    static void InitPart(FightPart& part);
    // Side and slot 0, the action id 0 (the rest of the row kept), the lists emptied in place.
    static void ResetPart(FightPart& part);
};

// The per-target context of the effect handlers.
struct ActionContext
{
    uint16_t levelIndex = 0;
    uint8_t damageType = 0;
    double critFactor = 0;
    double situationFactor = 0;
    uint32_t baseDamage = 0;
    int32_t hitSum = 0;
    int32_t healCount = 0;
    int32_t damageDealt = 0;
    int32_t healAmount = 0;
    uint8_t resultCode = 0;
    uint8_t captureResult = 0;

    // All zero, result code 1.
    static ActionContext Init()
    {
        ActionContext c;
        c.resultCode = 1;
        return c;
    }
};

// ---- Statuses ----

using StatusExtra = uint64_t;

// One status slot of a unit (a status id of 0 = empty).
struct UnitStatusSlot
{
    StatusDefinition def{};
    uint16_t level = 0;
    uint8_t casterSide = 0;
    uint8_t casterSlot = 0;
    StatusExtra extra = 0;
    uint16_t roundsLeft = 0;
};

// ---- Commands ----

// A unit's command of one round (6 bytes); Create gives its four bytes 255.
#define GAME_BATTLE_COMMAND_FIELDS(F)                                                            \
    F(uint8_t, side, Public)                                                                     \
    F(uint8_t, slot, Public)                                                                     \
    F(uint8_t, targetSide, Public)                                                               \
    F(uint8_t, targetSlot, Public)                                                               \
    F(uint16_t, actionId, Public)
struct BattleCommand
{
    GAME_RECORD(BattleCommand, GAME_BATTLE_COMMAND_FIELDS)
    static BattleCommand Create()
    {
        BattleCommand c{};
        c.side = c.slot = c.targetSide = c.targetSlot = 255;
        return c;
    }
};
static_assert(sizeof(BattleCommand) == 6);

// The command being chosen on the battle window.
struct CommandSelection
{
    uint16_t actionId = 0;
    uint8_t slot = 0;
};
} // namespace Game
