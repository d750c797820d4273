#include "Game/Data/Rows/FeatureRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableRecordSize<PageWidget>() == 21);
static_assert(TableRecordSize<SimpleRow>() == 12);
static_assert(TableRecordSize<TimedEntryRow>() == 32 && TableFieldOffset<TimedEntryRow>("nameTextId") == 4 &&
              TableFieldOffset<TimedEntryRow>("descriptionTextId") == 8 && TableFieldOffset<TimedEntryRow>("iconNumber") == 20);
static_assert(TableRecordSize<PageValueItem>() == 25 &&
              TableFieldOffset<PageValueItem>("widget") == 4);
static_assert(TableRecordSize<PageTextItem>() == 24);
static_assert(TableRecordSize<PageLabel>() == 23);
static_assert(TableRecordSize<PageValueTextItem>() == 28 &&
              TableFieldOffset<PageValueTextItem>("text") == 4);
static_assert(TableRecordSize<Win88PageRow>() == 1699 &&
              TableFieldOffset<Win88PageRow>("value2") == 1 &&
              TableFieldOffset<Win88PageRow>("value3") == 2 &&
              TableFieldOffset<Win88PageRow>("titleTextId") == 4);
static_assert(TableFieldOffset<Win88PageRow>("value5") == 8 &&
              TableFieldOffset<Win88PageRow>("valueItems") == 9 &&
              TableFieldOffset<Win88PageRow>("textItems") == 509 &&
              TableFieldOffset<Win88PageRow>("textItems2") == 1229);
static_assert(TableFieldOffset<Win88PageRow>("labels") == 1421 &&
              TableFieldOffset<Win88PageRow>("titles") == 1536 &&
              TableFieldOffset<Win88PageRow>("valueTextItems") == 1559);
static_assert(TableRecordSize<StepRow>() == 29 &&
              TableFieldOffset<StepRow>("value2") == 1 &&
              TableFieldOffset<StepRow>("tier") == 2 &&
              TableFieldOffset<StepRow>("nameTextId") == 3);
static_assert(TableFieldOffset<StepRow>("bonuses") == 7 &&
              TableFieldOffset<StepRow>("tags") == 16 &&
              TableFieldOffset<StepRow>("value7") == 28);
static_assert(TableRecordSize<ActorEffectRow>() == 25 &&
              TableFieldOffset<ActorEffectRow>("value2") == 2 &&
              TableFieldOffset<ActorEffectRow>("value3") == 6 &&
              TableFieldOffset<ActorEffectRow>("value4") == 10);
static_assert(TableFieldOffset<ActorEffectRow>("maxCount") == 12 &&
              TableFieldOffset<ActorEffectRow>("actorParam") == 13 &&
              TableFieldOffset<ActorEffectRow>("actorParam2") == 15 &&
              TableFieldOffset<ActorEffectRow>("iconNumber") == 16);
static_assert(TableFieldOffset<ActorEffectRow>("slotValue") == 18 &&
              TableFieldOffset<ActorEffectRow>("value10") == 19 &&
              TableFieldOffset<ActorEffectRow>("value11") == 20 &&
              TableFieldOffset<ActorEffectRow>("slotValue2") == 21);
static_assert(TableFieldOffset<ActorEffectRow>("value13") == 23);
static_assert(TableRecordSize<Win91Row>() == 44 &&
              TableFieldOffset<Win91Row>("value2") == 2 &&
              TableFieldOffset<Win91Row>("value3") == 3 &&
              TableFieldOffset<Win91Row>("value4") == 4);
static_assert(TableFieldOffset<Win91Row>("value5") == 5 &&
              TableFieldOffset<Win91Row>("value6") == 7 &&
              TableFieldOffset<Win91Row>("pairs") == 9 &&
              TableFieldOffset<Win91Row>("value8") == 25);
static_assert(TableFieldOffset<Win91Row>("value9") == 27 &&
              TableFieldOffset<Win91Row>("value10") == 31 &&
              TableFieldOffset<Win91Row>("value11") == 32 &&
              TableFieldOffset<Win91Row>("value12") == 36);
static_assert(TableFieldOffset<Win91Row>("value13") == 37 &&
              TableFieldOffset<Win91Row>("value14") == 39 &&
              TableFieldOffset<Win91Row>("value15") == 41 &&
              TableFieldOffset<Win91Row>("value16") == 42);
static_assert(TableRecordSize<TalentRow>() == 25 &&
              TableFieldOffset<TalentRow>("value2") == 2 &&
              TableFieldOffset<TalentRow>("value3") == 6 &&
              TableFieldOffset<TalentRow>("value4") == 7);
static_assert(TableFieldOffset<TalentRow>("bonus1Attr") == 19 &&
              TableFieldOffset<TalentRow>("bonus1Value") == 20 &&
              TableFieldOffset<TalentRow>("bonus2Attr") == 22 &&
              TableFieldOffset<TalentRow>("bonus2Value") == 23);
static_assert(TableRecordSize<Win79Row>() == 56 &&
              TableFieldOffset<Win79Row>("groupValue") == 2 &&
              TableFieldOffset<Win79Row>("value3") == 4 &&
              TableFieldOffset<Win79Row>("value4") == 5);
static_assert(TableFieldOffset<Win79Row>("value5") == 6 &&
              TableFieldOffset<Win79Row>("value6") == 7 &&
              TableFieldOffset<Win79Row>("baseLevel") == 11 &&
              TableFieldOffset<Win79Row>("value8") == 12);
static_assert(TableFieldOffset<Win79Row>("value9") == 13 &&
              TableFieldOffset<Win79Row>("values") == 15 &&
              TableFieldOffset<Win79Row>("value11") == 55);
static_assert(TableRecordSize<RewardTier>() == 12 &&
              TableFieldOffset<RewardTier>("value2") == 4 &&
              TableFieldOffset<RewardTier>("rewardGroupId") == 8 &&
              TableFieldOffset<RewardTier>("value4") == 10);
static_assert(TableRecordSize<RewardTierRow>() == 374 &&
              TableFieldOffset<RewardTierRow>("tiers") == 2);
static_assert(TableRecordSize<Mod4EntryRow>() == 52 &&
              TableFieldOffset<Mod4EntryRow>("value2") == 2 &&
              TableFieldOffset<Mod4EntryRow>("value3") == 3 &&
              TableFieldOffset<Mod4EntryRow>("value4") == 5);
static_assert(TableFieldOffset<Mod4EntryRow>("value5") == 7 &&
              TableFieldOffset<Mod4EntryRow>("value6") == 8 &&
              TableFieldOffset<Mod4EntryRow>("value7") == 9 &&
              TableFieldOffset<Mod4EntryRow>("values") == 10);
static_assert(TableFieldOffset<Mod4EntryRow>("value9") == 30 &&
              TableFieldOffset<Mod4EntryRow>("value10") == 32 &&
              TableFieldOffset<Mod4EntryRow>("value11") == 33 &&
              TableFieldOffset<Mod4EntryRow>("value12") == 35);
static_assert(TableFieldOffset<Mod4EntryRow>("value13") == 36 &&
              TableFieldOffset<Mod4EntryRow>("value14") == 40 &&
              TableFieldOffset<Mod4EntryRow>("value15") == 44 &&
              TableFieldOffset<Mod4EntryRow>("value16") == 48);
static_assert(TableRecordSize<Win36Row>() == 13 &&
              TableFieldOffset<Win36Row>("value2") == 2 &&
              TableFieldOffset<Win36Row>("shownValue") == 4 &&
              TableFieldOffset<Win36Row>("value4") == 5);
static_assert(TableFieldOffset<Win36Row>("value5") == 6 &&
              TableFieldOffset<Win36Row>("value6") == 8 &&
              TableFieldOffset<Win36Row>("value7") == 9 &&
              TableFieldOffset<Win36Row>("colorCode") == 11);
static_assert(TableFieldOffset<Win36Row>("value9") == 12);
static_assert(TableRecordSize<BytePair>() == 2 &&
              TableFieldOffset<BytePair>("second") == 1);
static_assert(TableRecordSize<Win27Row>() == 11 &&
              TableFieldOffset<Win27Row>("refId") == 1 &&
              TableFieldOffset<Win27Row>("pairs") == 3 &&
              TableFieldOffset<Win27Row>("value4") == 9);
static_assert(TableRecordSize<Win33Row>() == 20 &&
              TableFieldOffset<Win33Row>("value2") == 2 &&
              TableFieldOffset<Win33Row>("countedValue") == 3 &&
              TableFieldOffset<Win33Row>("value4") == 4);
static_assert(TableFieldOffset<Win33Row>("value5") == 8 &&
              TableFieldOffset<Win33Row>("value6") == 9 &&
              TableFieldOffset<Win33Row>("value7") == 11 &&
              TableFieldOffset<Win33Row>("pairs") == 12);
static_assert(TableRecordSize<LinkPart>() == 4 &&
              TableFieldOffset<LinkPart>("value2") == 2 &&
              TableFieldOffset<LinkPart>("value3") == 3);
static_assert(TableRecordSize<ByteQuad>() == 4 &&
              TableFieldOffset<ByteQuad>("value2") == 1 &&
              TableFieldOffset<ByteQuad>("value3") == 2 &&
              TableFieldOffset<ByteQuad>("value4") == 3);
static_assert(TableRecordSize<IdSetRow>() == 31 &&
              TableFieldOffset<IdSetRow>("linkId") == 1 &&
              TableFieldOffset<IdSetRow>("part1") == 3 &&
              TableFieldOffset<IdSetRow>("part2") == 7);
static_assert(TableFieldOffset<IdSetRow>("value5") == 11 &&
              TableFieldOffset<IdSetRow>("bytes") == 12 &&
              TableFieldOffset<IdSetRow>("quads") == 15);
static_assert(TableRecordSize<Win41Row>() == 27 &&
              TableFieldOffset<Win41Row>("value2") == 2 &&
              TableFieldOffset<Win41Row>("value3") == 3 &&
              TableFieldOffset<Win41Row>("value4") == 11);
static_assert(TableFieldOffset<Win41Row>("value5") == 13 &&
              TableFieldOffset<Win41Row>("value6") == 15 &&
              TableFieldOffset<Win41Row>("value7") == 16 &&
              TableFieldOffset<Win41Row>("value8") == 18);
static_assert(TableFieldOffset<Win41Row>("value9") == 19 &&
              TableFieldOffset<Win41Row>("value10") == 23);
static_assert(TableRecordSize<Win56TriggerRow>() == 24 &&
              TableFieldOffset<Win56TriggerRow>("enabled") == 2 &&
              TableFieldOffset<Win56TriggerRow>("gateKind") == 3 &&
              TableFieldOffset<Win56TriggerRow>("flagId") == 4);
static_assert(TableFieldOffset<Win56TriggerRow>("value5") == 6 &&
              TableFieldOffset<Win56TriggerRow>("messageTextId") == 10 &&
              TableFieldOffset<Win56TriggerRow>("value7") == 14 &&
              TableFieldOffset<Win56TriggerRow>("value8") == 18);
static_assert(TableFieldOffset<Win56TriggerRow>("value9") == 20 &&
              TableFieldOffset<Win56TriggerRow>("value10") == 22);
static_assert(TableRecordSize<SelectorPair>() == 4 &&
              TableFieldOffset<SelectorPair>("second") == 2);
static_assert(TableRecordSize<Win56TextRow>() == 100 &&
              TableFieldOffset<Win56TextRow>("selector") == 2 &&
              TableFieldOffset<Win56TextRow>("value3") == 6 &&
              TableFieldOffset<Win56TextRow>("value4") == 7);
static_assert(TableFieldOffset<Win56TextRow>("value5") == 8 &&
              TableFieldOffset<Win56TextRow>("value6") == 12 &&
              TableFieldOffset<Win56TextRow>("value7") == 16 &&
              TableFieldOffset<Win56TextRow>("value8") == 20);
static_assert(TableFieldOffset<Win56TextRow>("values") == 21 &&
              TableFieldOffset<Win56TextRow>("nextId") == 77 &&
              TableFieldOffset<Win56TextRow>("value11") == 79 &&
              TableFieldOffset<Win56TextRow>("text1") == 80);
static_assert(TableRecordSize<Win106Row>() == 26 &&
              TableFieldOffset<Win106Row>("value2") == 2 &&
              TableFieldOffset<Win106Row>("value3") == 3 &&
              TableFieldOffset<Win106Row>("value4") == 7);
static_assert(TableFieldOffset<Win106Row>("value5") == 11 &&
              TableFieldOffset<Win106Row>("value6") == 12 &&
              TableFieldOffset<Win106Row>("value7") == 14 &&
              TableFieldOffset<Win106Row>("value8") == 18);
static_assert(TableFieldOffset<Win106Row>("value9") == 22 &&
              TableFieldOffset<Win106Row>("value10") == 24);
static_assert(TableRecordSize<SpecialBonusEntry>() == 8 &&
              TableFieldOffset<SpecialBonusEntry>("condition") == 1 &&
              TableFieldOffset<SpecialBonusEntry>("attr") == 2 &&
              TableFieldOffset<SpecialBonusEntry>("negate") == 3);
static_assert(TableFieldOffset<SpecialBonusEntry>("base") == 4 &&
              TableFieldOffset<SpecialBonusEntry>("perLevel") == 6);
static_assert(TableRecordSize<SpecialBonusRow>() == 42 &&
              TableFieldOffset<SpecialBonusRow>("value2") == 1 &&
              TableFieldOffset<SpecialBonusRow>("value3") == 5 &&
              TableFieldOffset<SpecialBonusRow>("iconNumber") == 9);
static_assert(TableFieldOffset<SpecialBonusRow>("entries") == 10);
static_assert(TableRecordSize<SetTierBonus>() == 6 &&
              TableFieldOffset<SetTierBonus>("value1") == 1 &&
              TableFieldOffset<SetTierBonus>("attr2") == 3 &&
              TableFieldOffset<SetTierBonus>("value2") == 4);
static_assert(TableRecordSize<EquipSetRow>() == 40 &&
              TableFieldOffset<EquipSetRow>("nameTextId") == 2 &&
              TableFieldOffset<EquipSetRow>("value3") == 6 &&
              TableFieldOffset<EquipSetRow>("tierBonuses") == 16);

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
