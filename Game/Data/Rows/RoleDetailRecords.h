#pragma once
// The records of the role attribute model: the attribute bonus block, the role detail with its
// secondary attributes, and the inputs of the detail computation (the owned role, its equipment and
// the context the player state prepares).

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Records/PlayerStateRecords.h"
#include "Game/Records/Record.h"

namespace Game
{
// One field per attribute index that a bonus block holds, with that index's width. Unsigned
// fields wrap when added to.
#define GAME_STAT_BONUS_SET_FIELDS(F)                                                            \
    F(uint16_t, a1, Public) F(uint16_t, a2, Public) F(uint16_t, a3, Public)                      \
    F(uint16_t, a4, Public) F(uint16_t, a5, Public) F(int32_t, a6, Public)                       \
    F(int32_t, a7, Public) F(uint16_t, a8, Public) F(int32_t, a9, Public)                        \
    F(uint32_t, a10, Public) F(uint16_t, a11, Public) F(uint16_t, a12, Public)                   \
    F(uint16_t, a13, Public) F(uint8_t, a14, Public) F(uint8_t, a15, Public)                     \
    F(uint16_t, a16, Public) F(uint16_t, a17, Public) F(uint16_t, a18, Public)                   \
    F(uint16_t, a19, Public) F(uint16_t, a20, Public) F(uint16_t, a21, Public)                   \
    F(uint16_t, a22, Public) F(uint16_t, a23, Public) F(uint16_t, a24, Public)                   \
    F(uint16_t, a26, Public) F(uint16_t, a28, Public) F(uint16_t, a29, Public)                   \
    F(uint16_t, a30, Public) F(uint16_t, a31, Public) F(uint16_t, a32, Public)                   \
    F(uint16_t, a33, Public) F(uint16_t, a34, Public) F(uint16_t, a35, Public)                   \
    F(uint16_t, a36, Public) F(uint16_t, a37, Public) F(uint16_t, a38, Public)                   \
    F(uint16_t, a39, Public) F(uint16_t, a49, Public) F(uint16_t, a51, Public)                   \
    F(uint32_t, a55, Public) F(uint16_t, a56, Public) F(uint16_t, a57, Public)
GAME_DECLARE_RECORD(StatBonusSet, GAME_STAT_BONUS_SET_FIELDS);
using AttrBlock = StatBonusSet;

// Attributes 6 to 28 of a role detail (25 and 27 are not used).
#define GAME_SECONDARY_ATTRS_FIELDS(F)                                                           \
    F(int32_t, attr6, Public) F(int32_t, attr7, Public) F(uint16_t, attr8, Public)               \
    F(int32_t, attr9, Public) F(uint32_t, attr10, Public) F(uint16_t, attr11, Public)            \
    F(uint16_t, attr12, Public) F(uint16_t, attr13, Public) F(uint8_t, attr14, Public)           \
    F(uint8_t, attr15, Public) F(uint16_t, attr16, Public) F(uint16_t, attr17, Public)           \
    F(uint16_t, attr18, Public) F(uint16_t, attr19, Public) F(uint16_t, attr20, Public)          \
    F(uint16_t, attr21, Public) F(uint16_t, attr22, Public) F(uint16_t, attr23, Public)          \
    F(uint16_t, attr24, Public) F(uint16_t, attr26, Public) F(uint16_t, attr28, Public)
GAME_DECLARE_RECORD(SecondaryAttrs, GAME_SECONDARY_ATTRS_FIELDS);

#define GAME_ROLE_DETAIL_RECORD_FIELDS(F)                                                        \
    F(PrimaryAttrs, primaries, Public)                                                           \
    F(SecondaryAttrs, secondaries, Public)                                                       \
    F(uint8_t, talentBits, Public)                                                               \
    F(int32_t, power, Public)                                                                    \
    F(System::Ref<System::Array<uint16_t>>, equipSlots, Public | FixedSize(10))                 \
    F(uint8_t, value1, Public)                                                                   \
    F(uint32_t, value2, Public)                                                                  \
    F(System::Ref<System::Array<uint8_t>>, other, Public | FixedSize(6))
GAME_DECLARE_RECORD(RoleDetailRecord, GAME_ROLE_DETAIL_RECORD_FIELDS);

#define GAME_ROLE_SKILL_FIELDS(F)                                                                \
    F(uint16_t, skillId, Public)                                                                 \
    F(uint16_t, skillLevel, Public)
GAME_DECLARE_RECORD(RoleSkill, GAME_ROLE_SKILL_FIELDS);

// An owned role (72 bytes in memory; an id of 0 marks an empty slot). `flag` is the busy mark
// (1 while the role stands in a formation), `rank` the role kind, `level` and `exp` its level record,
// `skills` its five option entries (id, value), `points` and `base2` its two base value blocks,
// `step` the step reached and `bytes` the per-role byte array.
#define GAME_ROLE_RECORD_FIELDS(F)                                                               \
    F(uint16_t, roleId, Public)                                                                  \
    F(uint8_t, flag, Public)                                                                     \
    F(uint8_t, rank, Public)                                                                     \
    F(uint16_t, level, Public)                                                                   \
    F(uint32_t, exp, Public)                                                                     \
    F(LevelExp, level2, Public)                                                                  \
    F(System::Ref<System::Array<RoleSkill>>, skills, Public | FixedSize(5))                     \
    F(PrimaryAttrs, points, Public)                                                              \
    F(PrimaryAttrs, base2, Public)                                                               \
    F(uint8_t, step, Public)                                                                     \
    F(uint32_t, value56, Public)                                                                 \
    F(System::Ref<System::Array<uint8_t>>, bytes, Public | FixedSize(29))
GAME_DECLARE_RECORD(RoleRecord, GAME_ROLE_RECORD_FIELDS);
using RoleOptionEntry = RoleSkill;

// An extra value of an owned item: an attribute number, a spare byte and the value (4 bytes).
#define GAME_ITEM_EXTRA_VALUE_FIELDS(F)                                                          \
    F(uint8_t, attr, Public)                                                                     \
    F(uint8_t, spare, Public)                                                                    \
    F(uint16_t, value, Public)
GAME_DECLARE_RECORD(ItemExtraValue, GAME_ITEM_EXTRA_VALUE_FIELDS);

// An owned item in a bag slot (48 bytes in memory, 54 on the wire): item id 0 is an empty slot.
// `quantity` is the stack count, `markFlag` the mark (1 marks the record), `mainValues` the two
// base values, `holder` the role slot wearing it (255 and 254: none), `bonus` the upgrade level
// (added to the wearer's equipment bonus; the growth index of the scaled attribute values),
// `bonusIndex` the bonus grade (the bonus index of the scaled values).
#define GAME_EQUIP_RECORD_FIELDS(F)                                                              \
    F(uint16_t, itemId, Public)                                                                  \
    F(uint8_t, quantity, Public)                                                                 \
    F(uint8_t, markFlag, Public)                                                                 \
    F(System::Ref<System::Array<uint16_t>>, mainValues, Public | FixedSize(2))                  \
    F(System::Ref<System::Array<ItemExtraValue>>, extraAttrs, Public | FixedSize(4))            \
    F(uint8_t, holder, Public)                                                                   \
    F(uint8_t, bonus, Public)                                                                    \
    F(uint32_t, value28, Public)                                                                 \
    F(uint8_t, bonusIndex, Public)                                                               \
    F(System::Ref<System::Array<uint8_t>>, bytes, Public | FixedSize(23))
GAME_DECLARE_RECORD(ItemRecord, GAME_EQUIP_RECORD_FIELDS);
using EquipRecord = ItemRecord;

// What the player state prepares for one role's computation.
#define GAME_ROLE_CALC_INPUT_FIELDS(F)                                                           \
    F(System::Ref<System::Array<EquipRecord>>, equipment, Public)                               \
    F(StatBonusSet, playerBlock, Public)                                                         \
    F(StatBonusSet, firstRoleSumsBlock, Public)                                                  \
    F(StatBonusSet, firstRoleExtraBlock, Public)                                                 \
    F(uint16_t, specialItemId, Public)                                                           \
    F(uint16_t, specialStage, Public)                                                            \
    F(uint8_t, specialLevel, Public)                                                             \
    F(uint8_t, formationPosition, Public)                                                        \
    F(uint16_t, skillLevelTotal, Public)                                                         \
    F(StatBonusSet, countBlock, Public)                                                          \
    F(StatBonusSet, featureBlock, Public)                                                         \
    F(StatBonusSet, spareBlock, Public)                                                          \
    F(StatBonusSet, linkBlock, Public)
GAME_DECLARE_RECORD(RoleCalcInput, GAME_ROLE_CALC_INPUT_FIELDS);
using RoleContext = RoleCalcInput;

static_assert(sizeof(RoleRecord) == 72 && offsetof(RoleRecord, level) == 4 && offsetof(RoleRecord, level2) == 12 &&
              offsetof(RoleRecord, skills) == 24 && offsetof(RoleRecord, points) == 32 &&
              offsetof(RoleRecord, base2) == 42 && offsetof(RoleRecord, step) == 52 &&
              offsetof(RoleRecord, value56) == 56 && offsetof(RoleRecord, bytes) == 64);
static_assert(sizeof(ItemExtraValue) == 4 && ItemRecord::PackedSize() == 54);
static_assert(sizeof(EquipRecord) == 48 && offsetof(EquipRecord, mainValues) == 8 &&
              offsetof(EquipRecord, holder) == 24 && offsetof(EquipRecord, value28) == 28 &&
              offsetof(EquipRecord, bonusIndex) == 32 && offsetof(EquipRecord, bytes) == 40);

static_assert(sizeof(RoleDetailRecord) == 96 && offsetof(RoleDetailRecord, secondaries) == 12 &&
              offsetof(RoleDetailRecord, talentBits) == 64 && offsetof(RoleDetailRecord, power) == 68 &&
              offsetof(RoleDetailRecord, equipSlots) == 72 && offsetof(RoleDetailRecord, value1) == 80 &&
              offsetof(RoleDetailRecord, value2) == 84 && offsetof(RoleDetailRecord, other) == 88);

// The first accumulator of the computation: a slot per attribute 1-28, the power and the extra
// value of attribute 55.
struct RoleSums
{
    int32_t slots[29] = {};
    int32_t power = 0;
    int32_t extra = 0;
    System::Ref<System::Array<uint16_t>> equipSlots;
    System::Ref<System::Array<uint8_t>> other;
};
} // namespace Game
