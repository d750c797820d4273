#include "Game/Data/Rows/ItemRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableLayoutIs<ItemMainAttr>(5, {{"value", 1}, {"value2", 3}}));
static_assert(TableLayoutIs<AttrValue>(3, {{"value", 1}}));
static_assert(TableLayoutIs<ItemRow>(77, {{"nameTextId", 2}, {"descTextId", 6}, {"kind", 10}, {"quality", 11},
              {"value6", 12}, {"unitsPerUse", 14}, {"quantity", 15}, {"mainAttrs", 16}, {"extraAttrs", 26},
              {"rating", 38}, {"value12", 41}, {"value13", 43}, {"value14", 45}, {"setId", 57}, {"value16", 59},
              {"value17", 61}, {"iconNumber", 65}, {"textId3", 67}, {"textId4", 71}, {"flags", 75}}));
static_assert(TableLayoutIs<RewardEntry>(6, {{"amount", 2}}));
static_assert(TableLayoutIs<RewardGroupRow>(123, {{"value2", 2}, {"entries", 3}}));
static_assert(TableLayoutIs<FeatureStepRow>(25, {{"group", 2}, {"step", 3}, {"value4", 5}, {"result", 6}, {"value6", 8},
              {"value7", 10}, {"value8", 11}, {"value9", 12}, {"value10", 13}, {"value11", 15}, {"value12", 19},
              {"value13", 23}}));

GAME_DEFINE_RECORD(ItemMainAttr, "", "ItemMainAttr", GAME_ITEM_MAIN_ATTR_FIELDS)
GAME_DEFINE_RECORD(AttrValue, "", "AttrValue", GAME_ATTR_VALUE_FIELDS)
GAME_DEFINE_RECORD(ItemRow, "", "ItemRow", GAME_ITEM_ROW_FIELDS)
GAME_DEFINE_RECORD(RewardEntry, "", "RewardEntry", GAME_REWARD_ENTRY_FIELDS)
GAME_DEFINE_RECORD(RewardGroupRow, "", "RewardGroupRow", GAME_REWARD_GROUP_ROW_FIELDS)
GAME_DEFINE_RECORD(RewardPackageItem, "", "RewardPackageItem", GAME_REWARD_PACKAGE_ITEM_FIELDS)
GAME_DEFINE_RECORD(RewardPackageRow, "", "RewardPackageRow", GAME_REWARD_PACKAGE_ROW_FIELDS)
GAME_DEFINE_RECORD(FeatureStepRow, "", "FeatureStepRow", GAME_FEATURE_STEP_ROW_FIELDS)
} // namespace Game
