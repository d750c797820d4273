#include "Game/Data/Rows/UnlockRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableLayoutIs<Win57Row>(16, {{"groupTextId", 2}, {"group", 6}, {"textId", 7}, {"detailTextId", 11},
              {"value3", 15}}));
static_assert(TableLayoutIs<LevelUpRow>(22, {{"value1", 2}, {"value2", 6}, {"value3", 10}, {"value4", 14},
              {"pairs", 15}, {"unlockId", 21}}));
static_assert(TableLayoutIs<ClassSkillRow>(4, {{"actionId", 2}}));
static_assert(TableLayoutIs<Mod3Sub60Row>(32, {{"group", 2}, {"order", 4}, {"textId", 5}, {"itemId", 9}, {"amount", 11},
              {"value5", 13}, {"value6", 17}, {"doneFlagId", 19}, {"value8", 21}, {"value9", 22}, {"value10", 23},
              {"value11", 24}, {"value12", 26}, {"value13", 27}, {"value14", 28}, {"value15", 30}}));
static_assert(TableLayoutIs<UnlockRow>(17, {{"nameTextId", 1}, {"value2", 5}, {"value3", 7}, {"value4", 8},
              {"group", 9}, {"order", 10}, {"level", 11}, {"flagId", 13}, {"flags", 15}, {"kind", 16}}));
static_assert(TableLayoutIs<Mod4Sub23Row>(28, {{"roleType", 2}, {"value1", 3}, {"value2", 4}, {"actionId", 5},
              {"value4", 7}, {"level", 8}, {"values", 10}}));
static_assert(TableLayoutIs<Win127Slot>(9, {{"points", 6}, {"count", 8}}));
static_assert(TableLayoutIs<Win127Row>(44, {{"value1", 1}, {"flagId", 2}, {"value3", 4}, {"roleId", 5}, {"quality", 7},
              {"stages", 8}}));
static_assert(TableLayoutIs<Win127AttrRow>(35, {{"value1", 1}, {"nameTextId", 2}, {"value3", 6}, {"value4", 10},
              {"values", 12}, {"roleGroup", 22}, {"bonuses", 23}}));
static_assert(TableLayoutIs<CountBonusRow>(11, {{"bonuses", 2}}));
static_assert(TableLayoutIs<RankRow>(15, {{"percent", 1}, {"costs", 3}}));
static_assert(TableLayoutIs<TextVoiceRow>(8, {{"soundId", 4}, {"soundId2", 6}}));
static_assert(TableLayoutIs<PlacementRow>(15, {{"nameTextId", 1}, {"boost", 5}, {"bonuses", 6}, {"kind", 12},
              {"matchId", 13}}));
static_assert(TableLayoutIs<Mod10Row>(29, {{"category", 1}, {"value2", 2}, {"value3", 6}, {"value4", 7}, {"value5", 9},
              {"value6", 11}, {"value7", 12}, {"handlerCode", 14}, {"rewardGroupId", 16}, {"value10", 20},
              {"value11", 24}, {"value12", 25}}));
static_assert(TableLayoutIs<ProductRow>(40, {{"value1", 1}, {"value2", 3}, {"value3", 5}, {"value4", 9}, {"value5", 11},
              {"value6", 12}, {"value7", 14}, {"value8", 16}, {"value9", 18}, {"amounts", 19}, {"flags", 35},
              {"value10", 37}, {"value11", 39}}));
static_assert(TableLayoutIs<SceneUnitRow>(8, {{"value", 2}, {"value2", 6}}));
static_assert(TableLayoutIs<Win12SlotRow>(32));
static_assert(TableLayoutIs<Win777Row>(8, {{"value1", 1}, {"value2", 2}, {"value3", 4}}));

GAME_DEFINE_RECORD(Win57Row, "", "Win57Row", GAME_WIN57_ROW_FIELDS)
GAME_DEFINE_RECORD(LevelUpRow, "", "LevelUpRow", GAME_LEVEL_UP_ROW_FIELDS)
GAME_DEFINE_RECORD(ClassSkillRow, "", "ClassSkillRow", GAME_CLASS_SKILL_ROW_FIELDS)
GAME_DEFINE_RECORD(Mod3Sub60Row, "", "Mod3Sub60Row", GAME_MOD3_SUB60_ROW_FIELDS)
GAME_DEFINE_RECORD(UnlockRow, "", "UnlockRow", GAME_UNLOCK_ROW_FIELDS)
GAME_DEFINE_RECORD(Mod4Sub23Row, "", "Mod4Sub23Row", GAME_MOD4_SUB23_ROW_FIELDS)
GAME_DEFINE_RECORD(Win127Slot, "", "Win127Slot", GAME_WIN127_SLOT_FIELDS)
GAME_DEFINE_RECORD(Win127Row, "", "Win127Row", GAME_WIN127_ROW_FIELDS)
GAME_DEFINE_RECORD(Win127AttrRow, "", "Win127AttrRow", GAME_WIN127_ATTR_ROW_FIELDS)
GAME_DEFINE_RECORD(CountBonusRow, "", "CountBonusRow", GAME_COUNT_BONUS_ROW_FIELDS)
GAME_DEFINE_RECORD(RankRow, "", "RankRow", GAME_RANK_ROW_FIELDS)
GAME_DEFINE_RECORD(TextVoiceRow, "", "TextVoiceRow", GAME_TEXT_VOICE_ROW_FIELDS)
GAME_DEFINE_RECORD(PlacementRow, "", "PlacementRow", GAME_PLACEMENT_ROW_FIELDS)
GAME_DEFINE_RECORD(Mod10Row, "", "Mod10Row", GAME_MOD10_ROW_FIELDS)
GAME_DEFINE_RECORD(ProductRow, "", "ProductRow", GAME_PRODUCT_ROW_FIELDS)
GAME_DEFINE_RECORD(SceneUnitRow, "", "SceneUnitRow", GAME_SCENE_UNIT_ROW_FIELDS)
GAME_DEFINE_RECORD(Win12SlotRow, "", "Win12SlotRow", GAME_WIN12_SLOT_ROW_FIELDS)
GAME_DEFINE_RECORD(Win777Row, "", "Win777Row", GAME_WIN777_ROW_FIELDS)
} // namespace Game
