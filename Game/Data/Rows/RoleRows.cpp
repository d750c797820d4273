#include "Game/Data/Rows/RoleRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableLayoutIs<PrimaryAttrs>(10));
static_assert(TableLayoutIs<RoleRow>(133, {{"baseAttrs", 30}, {"growthAttrs", 40}, {"attrs3", 100}, {"talentIds", 84},
              {"attrRowId", 50}, {"value34", 113}, {"value36", 131}}));
static_assert(TableLayoutIs<RoleAttrRow>(51, {{"attr16", 28}, {"attr26", 46}, {"value23", 50}}));
static_assert(TableLayoutIs<StatCoefficientRow>(25, {{"coefficients", 6}}));
static_assert(TableLayoutIs<LevelRow>(30, {{"expToNext", 26}}));
static_assert(TableLayoutIs<ActionPart>(3));
static_assert(TableLayoutIs<BattleActionRow>(67, {{"parts", 35}, {"value25", 54}, {"effectSetId", 62}}));
static_assert(TableLayoutIs<RoleEffectSlot>(11, {{"param5", 9}}));
static_assert(TableLayoutIs<EffectSetRow>(46));
static_assert(TableLayoutIs<RandomSequenceRow>(101));
static_assert(TableLayoutIs<BattleUnitSlot>(7));
static_assert(TableLayoutIs<BattleUnitRow>(91, {{"roleId", 17}, {"entries", 21}}));
static_assert(TableLayoutIs<BattleSetupSlot>(26, {{"override5", 24}}));
static_assert(TableLayoutIs<BattleSetupRow>(263, {{"slots", 29}}));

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
