#pragma once
// Rows of the role and battle tables: roles with their primary attribute sub-records, secondary
// attribute values, coefficients, levels, battle actions and their effect sets, opponent units,
// battle set-ups and the value sequences the battle draws from.

#include "Game/Records/Record.h"

namespace Game
{
// The five primary attributes; attribute 4 is stored before attribute 3.
#define GAME_PRIMARY_ATTRS_FIELDS(F)                                                             \
    F(uint16_t, attr1, Public)                                                                   \
    F(uint16_t, attr2, Public)                                                                   \
    F(uint16_t, attr4, Public)                                                                   \
    F(uint16_t, attr3, Public)                                                                   \
    F(uint16_t, attr5, Public)
GAME_DECLARE_RECORD(PrimaryAttrs, GAME_PRIMARY_ATTRS_FIELDS);

#define GAME_ROLE_ROW_FIELDS(F)                                                                  \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, characterId, Public)                                                             \
    F(uint8_t, group, Public)                                                                    \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint8_t, kind, Public)                                                                     \
    F(uint32_t, value7, Public)                                                                  \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint8_t, grade, Public)                                                                    \
    F(uint8_t, category, Public)                                                                 \
    F(uint8_t, type, Public)                                                                     \
    F(System::Ref<System::Array<uint16_t>>, appearanceIds, Public | FixedSize(3))               \
    F(uint16_t, value13, Public)                                                                 \
    F(uint16_t, value14, Public)                                                                 \
    F(uint8_t, value15, Public)                                                                  \
    F(PrimaryAttrs, baseAttrs, Public)                                                           \
    F(PrimaryAttrs, growthAttrs, Public)                                                         \
    F(uint16_t, attrRowId, Public)                                                               \
    F(uint8_t, ordinal, Public)                                                                  \
    F(uint16_t, value20, Public)                                                                 \
    F(System::Ref<System::Array<uint16_t>>, value21, Public | FixedSize(2))                     \
    F(System::Ref<System::Array<uint16_t>>, value22, Public | FixedSize(3))                     \
    F(uint8_t, value23, Public)                                                                  \
    F(System::Ref<System::Array<uint16_t>>, value24, Public | FixedSize(3))                     \
    F(uint8_t, value25, Public)                                                                  \
    F(System::Ref<System::Array<uint16_t>>, value26, Public | FixedSize(3))                     \
    F(uint8_t, value27, Public)                                                                  \
    F(uint32_t, titleTextId, Public)                                                             \
    F(System::Ref<System::Array<uint16_t>>, talentIds, Public | FixedSize(6))                   \
    F(uint32_t, value30, Public)                                                                 \
    F(PrimaryAttrs, attrs3, Public)                                                              \
    F(uint16_t, value32, Public)                                                                 \
    F(uint8_t, value33, Public)                                                                  \
    F(System::Ref<System::Array<int32_t>>, value34, Public | FixedSize(4))                      \
    F(uint16_t, value35, Public)                                                                 \
    F(uint16_t, value36, Public)
struct RoleRow
{
    GAME_RECORD(RoleRow, GAME_ROLE_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
    // The byte at offset 5: the role's class (talent nodes, class skills), which also sets the
    // rate at which its skills transfer.
    uint8_t GetClassByte() const { return value4; }
};

// Values of the secondary attributes 6 to 28 of a role or opponent unit.
#define GAME_ROLE_ATTR_ROW_FIELDS(F)                                                             \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, attr6, Public)                                                                   \
    F(uint32_t, attr7, Public)                                                                   \
    F(uint16_t, attr8, Public)                                                                   \
    F(uint32_t, attr9, Public)                                                                   \
    F(uint32_t, attr10, Public)                                                                  \
    F(uint16_t, attr11, Public)                                                                  \
    F(uint16_t, attr12, Public)                                                                  \
    F(uint16_t, attr13, Public)                                                                  \
    F(uint8_t, attr14, Public)                                                                   \
    F(uint8_t, attr15, Public)                                                                   \
    F(uint16_t, attr16, Public)                                                                  \
    F(uint16_t, attr17, Public)                                                                  \
    F(uint16_t, attr18, Public)                                                                  \
    F(uint16_t, attr19, Public)                                                                  \
    F(uint16_t, attr20, Public)                                                                  \
    F(uint16_t, attr21, Public)                                                                  \
    F(uint16_t, attr22, Public)                                                                  \
    F(uint16_t, attr23, Public)                                                                  \
    F(uint16_t, attr24, Public)                                                                  \
    F(uint16_t, attr26, Public)                                                                  \
    F(uint16_t, attr28, Public)                                                                  \
    F(uint8_t, value23, Public)
GAME_DECLARE_RECORD(RoleAttrRow, GAME_ROLE_ATTR_ROW_FIELDS);
using TargetingRow = RoleAttrRow;

// Percentages by which a role type's primary attributes become secondary ones.
#define GAME_STAT_COEFFICIENT_ROW_FIELDS(F)                                                      \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, value2, Public)                                                                  \
    F(System::Ref<System::Array<uint8_t>>, coefficients, Public | FixedSize(19))
struct StatCoefficientRow
{
    GAME_RECORD(StatCoefficientRow, GAME_STAT_COEFFICIENT_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using RecordConversionRow = StatCoefficientRow;

#define GAME_LEVEL_ROW_FIELDS(F)                                                                 \
    F(uint16_t, level, Public)                                                                   \
    F(uint32_t, threshold1, Public)                                                              \
    F(uint32_t, threshold2, Public)                                                              \
    F(uint32_t, threshold3, Public)                                                              \
    F(uint32_t, threshold4, Public)                                                              \
    F(uint32_t, threshold5, Public)                                                              \
    F(uint32_t, threshold6, Public)                                                              \
    F(uint32_t, expToNext, Public)
GAME_DECLARE_RECORD(LevelRow, GAME_LEVEL_ROW_FIELDS);

#define GAME_ACTION_PART_FIELDS(F)                                                               \
    F(uint16_t, value1, Public)                                                                  \
    F(uint8_t, value2, Public)
GAME_DECLARE_RECORD(ActionPart, GAME_ACTION_PART_FIELDS);

#define GAME_BATTLE_ACTION_ROW_FIELDS(F)                                                         \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint32_t, value3, Public)                                                                  \
    F(uint32_t, value4, Public)                                                                  \
    F(uint32_t, value5, Public)                                                                  \
    F(uint8_t, value6, Public)                                                                   \
    F(uint8_t, value7, Public)                                                                   \
    F(uint8_t, value8, Public)                                                                   \
    F(uint8_t, kind, Public)                                                                     \
    F(uint8_t, value10, Public)                                                                  \
    F(uint8_t, value11, Public)                                                                  \
    F(uint8_t, value12, Public)                                                                  \
    F(uint8_t, flagBits, Public)                                                                 \
    F(uint8_t, value14, Public)                                                                  \
    F(uint8_t, value15, Public)                                                                  \
    F(uint16_t, requiredValue, Public)                                                           \
    F(uint8_t, value17, Public)                                                                  \
    F(uint16_t, value18, Public)                                                                 \
    F(uint8_t, value19, Public)                                                                  \
    F(uint8_t, value20, Public)                                                                  \
    F(System::Ref<System::Array<ActionPart>>, parts, Public | FixedSize(5))                     \
    F(uint8_t, value22, Public)                                                                  \
    F(uint8_t, value23, Public)                                                                  \
    F(uint16_t, value24, Public)                                                                 \
    F(System::Ref<System::Array<uint32_t>>, value25, Public | FixedSize(2))                     \
    F(uint16_t, effectSetId, Public)                                                             \
    F(uint8_t, value27, Public)                                                                  \
    F(uint16_t, value28, Public)
struct BattleActionRow
{
    GAME_RECORD(BattleActionRow, GAME_BATTLE_ACTION_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// One effect of an action's effect set.
#define GAME_ROLE_EFFECT_SLOT_FIELDS(F)                                                          \
    F(uint8_t, op, Public)                                                                       \
    F(uint16_t, param1, Public)                                                                  \
    F(uint16_t, attr, Public)                                                                    \
    F(uint16_t, base, Public)                                                                    \
    F(uint16_t, perLevel, Public)                                                                \
    F(uint16_t, param5, Public)
GAME_DECLARE_RECORD(RoleEffectSlot, GAME_ROLE_EFFECT_SLOT_FIELDS);

#define GAME_EFFECT_SET_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(System::Ref<System::Array<RoleEffectSlot>>, entries, Public | FixedSize(4))
GAME_DECLARE_RECORD(EffectSetRow, GAME_EFFECT_SET_ROW_FIELDS);
using RoleBattleRow = EffectSetRow;

// An action option of a role type: the action it stands for, the counter that holds its level,
// its group, highest level, the role level it needs and its cost per counter value (entry v - 1
// raises the counter from v). `roleType` is the role row `type` the option belongs to.
#define GAME_ROLE_OPTION_ROW_FIELDS(F)                                                           \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, counterIndex, Public)                                                             \
    F(uint8_t, group, Public)                                                                    \
    F(uint16_t, actionId, Public)                                                                \
    F(uint8_t, maxLevel, Public)                                                                 \
    F(uint16_t, requiredLevel, Public)                                                           \
    F(System::Ref<System::Array<uint16_t>>, levelCosts, Public | FixedSize(20))                 \
    F(uint8_t, roleType, Public)
GAME_DECLARE_RECORD(RoleOptionRow, GAME_ROLE_OPTION_ROW_FIELDS);

#define GAME_RANDOM_SEQUENCE_ROW_FIELDS(F)                                                       \
    F(uint8_t, id, Public)                                                                       \
    F(System::Ref<System::Array<uint8_t>>, values, Public | FixedSize(100))
GAME_DECLARE_RECORD(RandomSequenceRow, GAME_RANDOM_SEQUENCE_ROW_FIELDS);
using ByteSequenceRow = RandomSequenceRow;

#define GAME_BATTLE_UNIT_SLOT_FIELDS(F)                                                          \
    F(uint16_t, value1, Public)                                                                  \
    F(uint8_t, value2, Public)                                                                   \
    F(uint32_t, value3, Public)
GAME_DECLARE_RECORD(BattleUnitSlot, GAME_BATTLE_UNIT_SLOT_FIELDS);

#define GAME_BATTLE_UNIT_ROW_FIELDS(F)                                                           \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, value2, Public)                                                                  \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint16_t, level, Public)                                                                   \
    F(uint16_t, attrRowId, Public)                                                               \
    F(uint16_t, attrRowId2, Public)                                                              \
    F(uint8_t, value9, Public)                                                                   \
    F(uint16_t, value10, Public)                                                                 \
    F(uint8_t, value11, Public)                                                                  \
    F(uint16_t, roleId, Public)                                                                  \
    F(uint16_t, value13, Public)                                                                 \
    F(System::Ref<System::Array<BattleUnitSlot>>, entries, Public | FixedSize(10))
GAME_DECLARE_RECORD(BattleUnitRow, GAME_BATTLE_UNIT_ROW_FIELDS);

#define GAME_BATTLE_SETUP_SLOT_FIELDS(F)                                                         \
    F(uint16_t, marker, Public)                                                                  \
    F(uint16_t, unitId, Public)                                                                  \
    F(uint32_t, value3, Public)                                                                  \
    F(uint32_t, override1, Public)                                                               \
    F(uint32_t, override2, Public)                                                               \
    F(uint32_t, override3, Public)                                                               \
    F(uint32_t, override4, Public)                                                               \
    F(uint16_t, override5, Public)
GAME_DECLARE_RECORD(BattleSetupSlot, GAME_BATTLE_SETUP_SLOT_FIELDS);

#define GAME_BATTLE_SETUP_ROW_FIELDS(F)                                                          \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)                                                                   \
    F(uint32_t, value4, Public)                                                                  \
    F(uint8_t, value5, Public)                                                                   \
    F(uint8_t, value6, Public)                                                                   \
    F(uint8_t, value7, Public)                                                                   \
    F(uint8_t, value8, Public)                                                                   \
    F(uint16_t, value9, Public)                                                                  \
    F(uint32_t, value10, Public)                                                                 \
    F(uint32_t, value11, Public)                                                                 \
    F(uint8_t, value12, Public)                                                                  \
    F(uint16_t, value13, Public)                                                                 \
    F(uint32_t, value14, Public)                                                                 \
    F(System::Ref<System::Array<BattleSetupSlot>>, slots, Public | FixedSize(9))
struct BattleSetupRow
{
    GAME_RECORD(BattleSetupRow, GAME_BATTLE_SETUP_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using BattleEntryRow = BattleSetupRow;
} // namespace Game
