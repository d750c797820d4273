#include "Game/Data/Rows/ItemRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableRecordSize<ItemMainAttr>() == 5 &&
              TableFieldOffset<ItemMainAttr>("value") == 1 &&
              TableFieldOffset<ItemMainAttr>("value2") == 3);
static_assert(TableRecordSize<AttrValue>() == 3 &&
              TableFieldOffset<AttrValue>("value") == 1);
static_assert(TableRecordSize<ItemRow>() == 77 &&
              TableFieldOffset<ItemRow>("nameTextId") == 2 &&
              TableFieldOffset<ItemRow>("descTextId") == 6 &&
              TableFieldOffset<ItemRow>("kind") == 10);
static_assert(TableFieldOffset<ItemRow>("quality") == 11 &&
              TableFieldOffset<ItemRow>("value6") == 12 &&
              TableFieldOffset<ItemRow>("unitsPerUse") == 14 &&
              TableFieldOffset<ItemRow>("quantity") == 15);
static_assert(TableFieldOffset<ItemRow>("mainAttrs") == 16 &&
              TableFieldOffset<ItemRow>("extraAttrs") == 26 &&
              TableFieldOffset<ItemRow>("rating") == 38 &&
              TableFieldOffset<ItemRow>("value12") == 41);
static_assert(TableFieldOffset<ItemRow>("value13") == 43 &&
              TableFieldOffset<ItemRow>("value14") == 45 &&
              TableFieldOffset<ItemRow>("setId") == 57 &&
              TableFieldOffset<ItemRow>("value16") == 59);
static_assert(TableFieldOffset<ItemRow>("value17") == 61 &&
              TableFieldOffset<ItemRow>("iconNumber") == 65 &&
              TableFieldOffset<ItemRow>("textId3") == 67 &&
              TableFieldOffset<ItemRow>("textId4") == 71);
static_assert(TableFieldOffset<ItemRow>("flags") == 75);
static_assert(TableRecordSize<RewardEntry>() == 6 &&
              TableFieldOffset<RewardEntry>("amount") == 2);
static_assert(TableRecordSize<RewardGroupRow>() == 123 &&
              TableFieldOffset<RewardGroupRow>("value2") == 2 &&
              TableFieldOffset<RewardGroupRow>("entries") == 3);
static_assert(TableRecordSize<FeatureStepRow>() == 25 &&
              TableFieldOffset<FeatureStepRow>("group") == 2 &&
              TableFieldOffset<FeatureStepRow>("step") == 3 &&
              TableFieldOffset<FeatureStepRow>("value4") == 5);
static_assert(TableFieldOffset<FeatureStepRow>("result") == 6 &&
              TableFieldOffset<FeatureStepRow>("value6") == 8 &&
              TableFieldOffset<FeatureStepRow>("value7") == 10 &&
              TableFieldOffset<FeatureStepRow>("value8") == 11);
static_assert(TableFieldOffset<FeatureStepRow>("value9") == 12 &&
              TableFieldOffset<FeatureStepRow>("value10") == 13 &&
              TableFieldOffset<FeatureStepRow>("value11") == 15 &&
              TableFieldOffset<FeatureStepRow>("value12") == 19);
static_assert(TableFieldOffset<FeatureStepRow>("value13") == 23);

GAME_DEFINE_RECORD(ItemMainAttr, "", "ItemMainAttr", GAME_ITEM_MAIN_ATTR_FIELDS)
GAME_DEFINE_RECORD(AttrValue, "", "AttrValue", GAME_ATTR_VALUE_FIELDS)
GAME_DEFINE_RECORD(ItemRow, "", "ItemRow", GAME_ITEM_ROW_FIELDS)
GAME_DEFINE_RECORD(RewardEntry, "", "RewardEntry", GAME_REWARD_ENTRY_FIELDS)
GAME_DEFINE_RECORD(RewardGroupRow, "", "RewardGroupRow", GAME_REWARD_GROUP_ROW_FIELDS)
GAME_DEFINE_RECORD(RewardPackageItem, "", "RewardPackageItem", GAME_REWARD_PACKAGE_ITEM_FIELDS)
GAME_DEFINE_RECORD(RewardPackageRow, "", "RewardPackageRow", GAME_REWARD_PACKAGE_ROW_FIELDS)
GAME_DEFINE_RECORD(FeatureStepRow, "", "FeatureStepRow", GAME_FEATURE_STEP_ROW_FIELDS)
} // namespace Game
