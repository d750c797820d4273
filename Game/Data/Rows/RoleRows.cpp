#include "Game/Data/Rows/RoleRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableRecordSize<PrimaryAttrs>() == 10);
static_assert(TableRecordSize<RoleRow>() == 133);
static_assert(TableFieldOffset<RoleRow>("baseAttrs") == 30 && TableFieldOffset<RoleRow>("growthAttrs") == 40 &&
              TableFieldOffset<RoleRow>("attrs3") == 100 && TableFieldOffset<RoleRow>("talentIds") == 84 &&
              TableFieldOffset<RoleRow>("attrRowId") == 50 && TableFieldOffset<RoleRow>("value34") == 113 &&
              TableFieldOffset<RoleRow>("value36") == 131);
static_assert(TableRecordSize<RoleAttrRow>() == 51 && TableFieldOffset<RoleAttrRow>("attr16") == 28 &&
              TableFieldOffset<RoleAttrRow>("attr26") == 46 && TableFieldOffset<RoleAttrRow>("value23") == 50);
static_assert(TableRecordSize<StatCoefficientRow>() == 25 && TableFieldOffset<StatCoefficientRow>("coefficients") == 6);
static_assert(TableRecordSize<LevelRow>() == 30 && TableFieldOffset<LevelRow>("expToNext") == 26);
static_assert(TableRecordSize<ActionPart>() == 3);
static_assert(TableRecordSize<BattleActionRow>() == 67 && TableFieldOffset<BattleActionRow>("parts") == 35 &&
              TableFieldOffset<BattleActionRow>("value25") == 54 && TableFieldOffset<BattleActionRow>("effectSetId") == 62);
static_assert(TableRecordSize<RoleEffectSlot>() == 11 && TableFieldOffset<RoleEffectSlot>("param5") == 9);
static_assert(TableRecordSize<EffectSetRow>() == 46);
static_assert(TableRecordSize<RandomSequenceRow>() == 101);
static_assert(TableRecordSize<BattleUnitSlot>() == 7);
static_assert(TableRecordSize<BattleUnitRow>() == 91 && TableFieldOffset<BattleUnitRow>("roleId") == 17 &&
              TableFieldOffset<BattleUnitRow>("entries") == 21);
static_assert(TableRecordSize<BattleSetupSlot>() == 26 && TableFieldOffset<BattleSetupSlot>("override5") == 24);
static_assert(TableRecordSize<BattleSetupRow>() == 263 && TableFieldOffset<BattleSetupRow>("slots") == 29);

GAME_DEFINE_RECORD(PrimaryAttrs, "", "PrimaryAttrs", GAME_PRIMARY_ATTRS_FIELDS)
GAME_DEFINE_RECORD(RoleRow, "", "RoleRow", GAME_ROLE_ROW_FIELDS)
GAME_DEFINE_RECORD(RoleAttrRow, "", "RoleAttrRow", GAME_ROLE_ATTR_ROW_FIELDS)
GAME_DEFINE_RECORD(StatCoefficientRow, "", "StatCoefficientRow", GAME_STAT_COEFFICIENT_ROW_FIELDS)
GAME_DEFINE_RECORD(LevelRow, "", "LevelRow", GAME_LEVEL_ROW_FIELDS)
GAME_DEFINE_RECORD(ActionPart, "", "ActionPart", GAME_ACTION_PART_FIELDS)
GAME_DEFINE_RECORD(BattleActionRow, "", "BattleActionRow", GAME_BATTLE_ACTION_ROW_FIELDS)
GAME_DEFINE_RECORD(RoleEffectSlot, "", "RoleEffectSlot", GAME_ROLE_EFFECT_SLOT_FIELDS)
GAME_DEFINE_RECORD(EffectSetRow, "", "EffectSetRow", GAME_EFFECT_SET_ROW_FIELDS)
GAME_DEFINE_RECORD(RoleOptionRow, "", "RoleOptionRow", GAME_ROLE_OPTION_ROW_FIELDS)
GAME_DEFINE_RECORD(RandomSequenceRow, "", "RandomSequenceRow", GAME_RANDOM_SEQUENCE_ROW_FIELDS)
GAME_DEFINE_RECORD(BattleUnitSlot, "", "BattleUnitSlot", GAME_BATTLE_UNIT_SLOT_FIELDS)
GAME_DEFINE_RECORD(BattleUnitRow, "", "BattleUnitRow", GAME_BATTLE_UNIT_ROW_FIELDS)
GAME_DEFINE_RECORD(BattleSetupSlot, "", "BattleSetupSlot", GAME_BATTLE_SETUP_SLOT_FIELDS)
GAME_DEFINE_RECORD(BattleSetupRow, "", "BattleSetupRow", GAME_BATTLE_SETUP_ROW_FIELDS)
} // namespace Game
