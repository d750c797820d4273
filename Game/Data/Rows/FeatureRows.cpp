#include "Game/Data/Rows/FeatureRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableLayoutIs<PageWidget>(21));
static_assert(TableLayoutIs<SimpleRow>(12));
static_assert(TableLayoutIs<TimedEntryRow>(32, {{"nameTextId", 4}, {"descriptionTextId", 8}, {"iconNumber", 20}}));
static_assert(TableLayoutIs<PageValueItem>(25, {{"widget", 4}}));
static_assert(TableLayoutIs<PageTextItem>(24));
static_assert(TableLayoutIs<PageLabel>(23));
static_assert(TableLayoutIs<PageValueTextItem>(28, {{"text", 4}}));
static_assert(TableLayoutIs<Win88PageRow>(1699, {{"value2", 1}, {"value3", 2}, {"titleTextId", 4}, {"value5", 8},
              {"valueItems", 9}, {"textItems", 509}, {"textItems2", 1229}, {"labels", 1421}, {"titles", 1536},
              {"valueTextItems", 1559}}));
static_assert(TableLayoutIs<StepRow>(29, {{"value2", 1}, {"tier", 2}, {"nameTextId", 3}, {"bonuses", 7}, {"tags", 16},
              {"value7", 28}}));
static_assert(TableLayoutIs<ActorEffectRow>(25, {{"value2", 2}, {"value3", 6}, {"value4", 10}, {"maxCount", 12},
              {"actorParam", 13}, {"actorParam2", 15}, {"iconNumber", 16}, {"slotValue", 18}, {"value10", 19},
              {"value11", 20}, {"slotValue2", 21}, {"value13", 23}}));
static_assert(TableLayoutIs<Win91Row>(44, {{"value2", 2}, {"value3", 3}, {"value4", 4}, {"value5", 5}, {"value6", 7},
              {"pairs", 9}, {"value8", 25}, {"value9", 27}, {"value10", 31}, {"value11", 32}, {"value12", 36},
              {"value13", 37}, {"value14", 39}, {"value15", 41}, {"value16", 42}}));
static_assert(TableLayoutIs<TalentRow>(25, {{"value2", 2}, {"value3", 6}, {"value4", 7}, {"bonus1Attr", 19},
              {"bonus1Value", 20}, {"bonus2Attr", 22}, {"bonus2Value", 23}}));
static_assert(TableLayoutIs<Win79Row>(56, {{"groupValue", 2}, {"value3", 4}, {"value4", 5}, {"value5", 6},
              {"value6", 7}, {"baseLevel", 11}, {"value8", 12}, {"value9", 13}, {"values", 15}, {"value11", 55}}));
static_assert(TableLayoutIs<RewardTier>(12, {{"value2", 4}, {"rewardGroupId", 8}, {"value4", 10}}));
static_assert(TableLayoutIs<RewardTierRow>(374, {{"tiers", 2}}));
static_assert(TableLayoutIs<Mod4EntryRow>(52, {{"value2", 2}, {"value3", 3}, {"value4", 5}, {"value5", 7},
              {"value6", 8}, {"value7", 9}, {"values", 10}, {"value9", 30}, {"value10", 32}, {"value11", 33},
              {"value12", 35}, {"value13", 36}, {"value14", 40}, {"value15", 44}, {"value16", 48}}));
static_assert(TableLayoutIs<Win36Row>(13, {{"value2", 2}, {"shownValue", 4}, {"value4", 5}, {"value5", 6},
              {"value6", 8}, {"value7", 9}, {"colorCode", 11}, {"value9", 12}}));
static_assert(TableLayoutIs<BytePair>(2, {{"second", 1}}));
static_assert(TableLayoutIs<Win27Row>(11, {{"refId", 1}, {"pairs", 3}, {"value4", 9}}));
static_assert(TableLayoutIs<Win33Row>(20, {{"value2", 2}, {"countedValue", 3}, {"value4", 4}, {"value5", 8},
              {"value6", 9}, {"value7", 11}, {"pairs", 12}}));
static_assert(TableLayoutIs<LinkPart>(4, {{"value2", 2}, {"value3", 3}}));
static_assert(TableLayoutIs<ByteQuad>(4, {{"value2", 1}, {"value3", 2}, {"value4", 3}}));
static_assert(TableLayoutIs<IdSetRow>(31, {{"linkId", 1}, {"part1", 3}, {"part2", 7}, {"value5", 11}, {"bytes", 12},
              {"quads", 15}}));
static_assert(TableLayoutIs<Win41Row>(27, {{"value2", 2}, {"value3", 3}, {"value4", 11}, {"value5", 13}, {"value6", 15},
              {"value7", 16}, {"value8", 18}, {"value9", 19}, {"value10", 23}}));
static_assert(TableLayoutIs<Win56TriggerRow>(24, {{"enabled", 2}, {"gateKind", 3}, {"flagId", 4}, {"value5", 6},
              {"messageTextId", 10}, {"value7", 14}, {"value8", 18}, {"value9", 20}, {"value10", 22}}));
static_assert(TableLayoutIs<SelectorPair>(4, {{"second", 2}}));
static_assert(TableLayoutIs<Win56TextRow>(100, {{"selector", 2}, {"value3", 6}, {"value4", 7}, {"value5", 8},
              {"value6", 12}, {"value7", 16}, {"value8", 20}, {"values", 21}, {"nextId", 77}, {"value11", 79},
              {"text1", 80}}));
static_assert(TableLayoutIs<Win106Row>(26, {{"value2", 2}, {"value3", 3}, {"value4", 7}, {"value5", 11}, {"value6", 12},
              {"value7", 14}, {"value8", 18}, {"value9", 22}, {"value10", 24}}));
static_assert(TableLayoutIs<SpecialBonusEntry>(8, {{"condition", 1}, {"attr", 2}, {"negate", 3}, {"base", 4},
              {"perLevel", 6}}));
static_assert(TableLayoutIs<SpecialBonusRow>(42, {{"value2", 1}, {"value3", 5}, {"iconNumber", 9}, {"entries", 10}}));
static_assert(TableLayoutIs<SetTierBonus>(6, {{"value1", 1}, {"attr2", 3}, {"value2", 4}}));
static_assert(TableLayoutIs<EquipSetRow>(40, {{"nameTextId", 2}, {"value3", 6}, {"tierBonuses", 16}}));

GAME_DEFINE_RECORD(PageWidget, "", "PageWidget", GAME_PAGE_WIDGET_FIELDS)
GAME_DEFINE_RECORD(PageValueItem, "", "PageValueItem", GAME_PAGE_VALUE_ITEM_FIELDS)
GAME_DEFINE_RECORD(PageTextItem, "", "PageTextItem", GAME_PAGE_TEXT_ITEM_FIELDS)
GAME_DEFINE_RECORD(PageLabel, "", "PageLabel", GAME_PAGE_LABEL_FIELDS)
GAME_DEFINE_RECORD(PageValueTextItem, "", "PageValueTextItem", GAME_PAGE_VALUE_TEXT_ITEM_FIELDS)
GAME_DEFINE_RECORD(Win88PageRow, "", "Win88PageRow", GAME_WIN88_PAGE_ROW_FIELDS)
GAME_DEFINE_RECORD(StepRow, "", "StepRow", GAME_STEP_ROW_FIELDS)
GAME_DEFINE_RECORD(ActorEffectRow, "", "ActorEffectRow", GAME_ACTOR_EFFECT_ROW_FIELDS)
GAME_DEFINE_RECORD(Win91Row, "", "Win91Row", GAME_WIN91_ROW_FIELDS)
GAME_DEFINE_RECORD(TalentRow, "", "TalentRow", GAME_TALENT_ROW_FIELDS)
GAME_DEFINE_RECORD(Win79Row, "", "Win79Row", GAME_WIN79_ROW_FIELDS)
GAME_DEFINE_RECORD(GuideRow, "", "GuideRow", GAME_GUIDE_ROW_FIELDS)
GAME_DEFINE_RECORD(TimeWindowRow, "", "TimeWindowRow", GAME_TIME_WINDOW_ROW_FIELDS)
GAME_DEFINE_RECORD(ExtraRow, "", "ExtraRow", GAME_EXTRA_ROW_FIELDS)
GAME_DEFINE_RECORD(RankTitleRow, "", "RankTitleRow", GAME_RANK_TITLE_ROW_FIELDS)
GAME_DEFINE_RECORD(FeatureSettingRow, "", "FeatureSettingRow", GAME_FEATURE_SETTING_ROW_FIELDS)
GAME_DEFINE_RECORD(StepItem, "", "StepItem", GAME_STEP_ITEM_FIELDS)
GAME_DEFINE_RECORD(StepRecordRow, "", "StepRecordRow", GAME_STEP_RECORD_ROW_FIELDS)
GAME_DEFINE_RECORD(Win77Row, "", "Win77Row", GAME_WIN77_ROW_FIELDS)
GAME_DEFINE_RECORD(TimedEntryRow, "", "TimedEntryRow", GAME_TIMED_ENTRY_ROW_FIELDS)
GAME_DEFINE_RECORD(SimpleRow, "", "SimpleRow", GAME_SIMPLE_ROW_FIELDS)
GAME_DEFINE_RECORD(RewardTier, "", "RewardTier", GAME_REWARD_TIER_FIELDS)
GAME_DEFINE_RECORD(RewardTierRow, "", "RewardTierRow", GAME_REWARD_TIER_ROW_FIELDS)
GAME_DEFINE_RECORD(Mod4EntryRow, "", "Mod4EntryRow", GAME_MOD4_ENTRY_ROW_FIELDS)
GAME_DEFINE_RECORD(Win36Row, "", "Win36Row", GAME_WIN36_ROW_FIELDS)
GAME_DEFINE_RECORD(BytePair, "", "BytePair", GAME_BYTE_PAIR_FIELDS)
GAME_DEFINE_RECORD(Win27Row, "", "Win27Row", GAME_WIN27_ROW_FIELDS)
GAME_DEFINE_RECORD(Win33Row, "", "Win33Row", GAME_WIN33_ROW_FIELDS)
GAME_DEFINE_RECORD(LinkPart, "", "LinkPart", GAME_LINK_PART_FIELDS)
GAME_DEFINE_RECORD(ByteQuad, "", "ByteQuad", GAME_BYTE_QUAD_FIELDS)
GAME_DEFINE_RECORD(IdSetRow, "", "IdSetRow", GAME_ID_SET_ROW_FIELDS)
GAME_DEFINE_RECORD(Win41Row, "", "Win41Row", GAME_WIN41_ROW_FIELDS)
GAME_DEFINE_RECORD(Win56TriggerRow, "", "Win56TriggerRow", GAME_WIN56_TRIGGER_ROW_FIELDS)
GAME_DEFINE_RECORD(SelectorPair, "", "SelectorPair", GAME_SELECTOR_PAIR_FIELDS)
GAME_DEFINE_RECORD(Win56TextRow, "", "Win56TextRow", GAME_WIN56_TEXT_ROW_FIELDS)
GAME_DEFINE_RECORD(Win106Row, "", "Win106Row", GAME_WIN106_ROW_FIELDS)
GAME_DEFINE_RECORD(SpecialBonusEntry, "", "SpecialBonusEntry", GAME_SPECIAL_BONUS_ENTRY_FIELDS)
GAME_DEFINE_RECORD(SpecialBonusRow, "", "SpecialBonusRow", GAME_SPECIAL_BONUS_ROW_FIELDS)
GAME_DEFINE_RECORD(SetTierBonus, "", "SetTierBonus", GAME_SET_TIER_BONUS_FIELDS)
GAME_DEFINE_RECORD(EquipSetRow, "", "EquipSetRow", GAME_EQUIP_SET_ROW_FIELDS)
} // namespace Game
