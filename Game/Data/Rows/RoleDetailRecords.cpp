#include "Game/Data/Rows/RoleDetailRecords.h"

namespace Game
{
GAME_DEFINE_RECORD(StatBonusSet, "", "StatBonusSet", GAME_STAT_BONUS_SET_FIELDS)
GAME_DEFINE_RECORD(SecondaryAttrs, "", "SecondaryAttrs", GAME_SECONDARY_ATTRS_FIELDS)
GAME_DEFINE_RECORD(RoleDetailRecord, "", "RoleDetailRecord", GAME_ROLE_DETAIL_RECORD_FIELDS)
GAME_DEFINE_RECORD(RoleSkill, "", "RoleSkill", GAME_ROLE_SKILL_FIELDS)
GAME_DEFINE_RECORD(RoleRecord, "", "RoleRecord", GAME_ROLE_RECORD_FIELDS)
GAME_DEFINE_RECORD(ItemExtraValue, "", "ItemExtraValue", GAME_ITEM_EXTRA_VALUE_FIELDS)
GAME_DEFINE_RECORD(ItemRecord, "", "ItemRecord", GAME_EQUIP_RECORD_FIELDS)
GAME_DEFINE_RECORD(RoleCalcInput, "", "RoleCalcInput", GAME_ROLE_CALC_INPUT_FIELDS)
} // namespace Game
