#pragma once
// The records of the role attribute model: the attribute bonus block, the role detail with its
// secondary attributes, and the inputs of the detail computation (the owned role, its equipment and
// the context the player state prepares).

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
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
struct StatBonusSet
{
    GAME_RECORD(StatBonusSet, GAME_STAT_BONUS_SET_FIELDS)
};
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
struct SecondaryAttrs
{
    GAME_RECORD(SecondaryAttrs, GAME_SECONDARY_ATTRS_FIELDS)
};

#define GAME_ROLE_DETAIL_RECORD_FIELDS(F)                                                        \
    F(PrimaryAttrs, primaries, Public)                                                           \
    F(SecondaryAttrs, secondaries, Public)                                                       \
    F(uint8_t, talentBits, Public)                                                               \
    F(int32_t, power, Public)                                                                    \
    F(System::Ref<System::Array<uint16_t>>, equipSlots, Public | FixedSize(10))                 \
    F(uint8_t, value1, Public)                                                                   \
    F(uint32_t, value2, Public)                                                                  \
    F(System::Ref<System::Array<uint8_t>>, other, Public)
struct RoleDetailRecord
{
    GAME_RECORD(RoleDetailRecord, GAME_ROLE_DETAIL_RECORD_FIELDS)
};

#define GAME_ROLE_SKILL_FIELDS(F)                                                                \
    F(uint16_t, skillId, Public)                                                                 \
    F(uint16_t, skillLevel, Public)
struct RoleSkill
{
    GAME_RECORD(RoleSkill, GAME_ROLE_SKILL_FIELDS)
};

// The fields of an owned role that the detail computation reads.
#define GAME_ROLE_RECORD_FIELDS(F)                                                               \
    F(uint16_t, roleId, Public)                                                                  \
    F(uint8_t, flag, Public)                                                                     \
    F(uint8_t, rank, Public)                                                                     \
    F(uint16_t, level, Public)                                                                   \
    F(System::Ref<System::Array<RoleSkill>>, skills, Public)                                    \
    F(PrimaryAttrs, points, Public)                                                              \
    F(uint8_t, step, Public)
struct RoleRecord
{
    GAME_RECORD(RoleRecord, GAME_ROLE_RECORD_FIELDS)
};

// A piece of equipment: item id 0 is an empty slot.
#define GAME_EQUIP_RECORD_FIELDS(F)                                                              \
    F(uint16_t, itemId, Public)                                                                  \
    F(System::Ref<System::Array<uint16_t>>, mainValues, Public | FixedSize(2))                  \
    F(System::Ref<System::Array<AttrValue>>, extraAttrs, Public)                                \
    F(uint8_t, growthRow, Public)                                                                \
    F(uint8_t, bonusIndex, Public)
struct EquipRecord
{
    GAME_RECORD(EquipRecord, GAME_EQUIP_RECORD_FIELDS)
};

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
struct RoleCalcInput
{
    GAME_RECORD(RoleCalcInput, GAME_ROLE_CALC_INPUT_FIELDS)
};
using RoleContext = RoleCalcInput;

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
