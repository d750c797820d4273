#include "Game/Data/Rows/ListRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableRecordSize<ListGroupRow>() == 5 &&
              TableFieldOffset<ListGroupRow>("groupId") == 2 &&
              TableFieldOffset<ListGroupRow>("listEntryId") == 3);
static_assert(TableRecordSize<BattleSceneRow>() == 18 &&
              TableFieldOffset<BattleSceneRow>("value2") == 4 &&
              TableFieldOffset<BattleSceneRow>("value3") == 8 &&
              TableFieldOffset<BattleSceneRow>("slots") == 10);
static_assert(TableRecordSize<GroupPair>() == 3 &&
              TableFieldOffset<GroupPair>("second") == 1);
static_assert(TableRecordSize<BattleGroupRow>() == 14 &&
              TableFieldOffset<BattleGroupRow>("groupId") == 2 &&
              TableFieldOffset<BattleGroupRow>("pairs") == 4 &&
              TableFieldOffset<BattleGroupRow>("value4") == 10);
static_assert(TableRecordSize<IdPair>() == 4 &&
              TableFieldOffset<IdPair>("second") == 2);
static_assert(TableRecordSize<WaveValueRow>() == 22 &&
              TableFieldOffset<WaveValueRow>("waveValue") == 2 &&
              TableFieldOffset<WaveValueRow>("pairs") == 6);
static_assert(TableRecordSize<TimedCue>() == 4 &&
              TableFieldOffset<TimedCue>("delayMs") == 2);
static_assert(TableRecordSize<TimedCueRow>() == 44 &&
              TableFieldOffset<TimedCueRow>("value2") == 2 &&
              TableFieldOffset<TimedCueRow>("cues") == 4);
static_assert(TableRecordSize<HighlightSetRow>() == 62 &&
              TableFieldOffset<HighlightSetRow>("entries") == 2);
static_assert(TableRecordSize<GoodsExtra>() == 5 &&
              TableFieldOffset<GoodsExtra>("value2") == 2 &&
              TableFieldOffset<GoodsExtra>("value3") == 3 &&
              TableFieldOffset<GoodsExtra>("value4") == 4);
static_assert(TableRecordSize<GoodsRow>() == 48 &&
              TableFieldOffset<GoodsRow>("value2") == 2 &&
              TableFieldOffset<GoodsRow>("value3") == 3 &&
              TableFieldOffset<GoodsRow>("value4") == 5);
static_assert(TableFieldOffset<GoodsRow>("value5") == 6 &&
              TableFieldOffset<GoodsRow>("itemId") == 7 &&
              TableFieldOffset<GoodsRow>("itemCount") == 9 &&
              TableFieldOffset<GoodsRow>("costKind") == 10);
static_assert(TableFieldOffset<GoodsRow>("value9") == 12 &&
              TableFieldOffset<GoodsRow>("value10") == 16 &&
              TableFieldOffset<GoodsRow>("value11") == 20 &&
              TableFieldOffset<GoodsRow>("value12") == 21);
static_assert(TableFieldOffset<GoodsRow>("value13") == 22 &&
              TableFieldOffset<GoodsRow>("requiredValue") == 23 &&
              TableFieldOffset<GoodsRow>("value15") == 25 &&
              TableFieldOffset<GoodsRow>("value16") == 27);
static_assert(TableFieldOffset<GoodsRow>("value17") == 28 &&
              TableFieldOffset<GoodsRow>("value18") == 30 &&
              TableFieldOffset<GoodsRow>("value19") == 31 &&
              TableFieldOffset<GoodsRow>("value20") == 35);
static_assert(TableFieldOffset<GoodsRow>("extras") == 36 &&
              TableFieldOffset<GoodsRow>("value22") == 46);
static_assert(TableRecordSize<NamePartRow>() == 12 &&
              TableFieldOffset<NamePartRow>("familyName") == 2);
static_assert(TableRecordSize<BannedWordRow>() == 5 &&
              TableFieldOffset<BannedWordRow>("word") == 2);
static_assert(TableRecordSize<WatchRow>() == 35 &&
              TableFieldOffset<WatchRow>("value2") == 2 &&
              TableFieldOffset<WatchRow>("value3") == 3 &&
              TableFieldOffset<WatchRow>("value4") == 5);
static_assert(TableFieldOffset<WatchRow>("reachedFlag") == 6 &&
              TableFieldOffset<WatchRow>("value6") == 8 &&
              TableFieldOffset<WatchRow>("claimedFlag") == 10 &&
              TableFieldOffset<WatchRow>("conditionKind") == 12);
static_assert(TableFieldOffset<WatchRow>("value9") == 13 &&
              TableFieldOffset<WatchRow>("value10") == 17 &&
              TableFieldOffset<WatchRow>("value11") == 21 &&
              TableFieldOffset<WatchRow>("value12") == 25);
static_assert(TableFieldOffset<WatchRow>("value13") == 29 &&
              TableFieldOffset<WatchRow>("value14") == 33 &&
              TableFieldOffset<WatchRow>("value15") == 34);
static_assert(TableRecordSize<ValueBlock>() == 77 &&
              TableFieldOffset<ValueBlock>("value2") == 2 &&
              TableFieldOffset<ValueBlock>("value3") == 4 &&
              TableFieldOffset<ValueBlock>("value4") == 8);
static_assert(TableFieldOffset<ValueBlock>("value5") == 12 &&
              TableFieldOffset<ValueBlock>("value6") == 16 &&
              TableFieldOffset<ValueBlock>("value7") == 20 &&
              TableFieldOffset<ValueBlock>("value8") == 24);
static_assert(TableFieldOffset<ValueBlock>("value9") == 28 &&
              TableFieldOffset<ValueBlock>("value10") == 32 &&
              TableFieldOffset<ValueBlock>("value11") == 33 &&
              TableFieldOffset<ValueBlock>("value12") == 34);
static_assert(TableFieldOffset<ValueBlock>("value13") == 35 &&
              TableFieldOffset<ValueBlock>("value14") == 36 &&
              TableFieldOffset<ValueBlock>("values") == 37);
static_assert(TableRecordSize<ValueBlockRow>() == 2318 &&
              TableFieldOffset<ValueBlockRow>("value2") == 2 &&
              TableFieldOffset<ValueBlockRow>("value3") == 4 &&
              TableFieldOffset<ValueBlockRow>("blocks") == 8);
static_assert(TableRecordSize<ValueTag>() == 3 &&
              TableFieldOffset<ValueTag>("tag") == 2);
static_assert(TableRecordSize<GrowthStep>() == 16 &&
              TableFieldOffset<GrowthStep>("value2") == 1 &&
              TableFieldOffset<GrowthStep>("value3") == 2 &&
              TableFieldOffset<GrowthStep>("value4") == 6);
static_assert(TableFieldOffset<GrowthStep>("value5") == 10 &&
              TableFieldOffset<GrowthStep>("factor") == 14);
static_assert(TableRecordSize<GrowthRow>() == 92 &&
              TableFieldOffset<GrowthRow>("tags") == 1 &&
              TableFieldOffset<GrowthRow>("steps") == 7 &&
              TableFieldOffset<GrowthRow>("value4") == 87);
static_assert(TableFieldOffset<GrowthRow>("value5") == 88 &&
              TableFieldOffset<GrowthRow>("value6") == 89 &&
              TableFieldOffset<GrowthRow>("value7") == 91);
static_assert(TableRecordSize<ScenePointRow>() == 65 &&
              TableFieldOffset<ScenePointRow>("value2") == 4 &&
              TableFieldOffset<ScenePointRow>("mode") == 6 &&
              TableFieldOffset<ScenePointRow>("value4") == 7);
static_assert(TableFieldOffset<ScenePointRow>("value5") == 8 &&
              TableFieldOffset<ScenePointRow>("value6") == 12 &&
              TableFieldOffset<ScenePointRow>("value7") == 16 &&
              TableFieldOffset<ScenePointRow>("value8") == 20);
static_assert(TableFieldOffset<ScenePointRow>("value9") == 22 &&
              TableFieldOffset<ScenePointRow>("value10") == 24 &&
              TableFieldOffset<ScenePointRow>("value11") == 28 &&
              TableFieldOffset<ScenePointRow>("value12") == 32);
static_assert(TableFieldOffset<ScenePointRow>("value13") == 34 &&
              TableFieldOffset<ScenePointRow>("value14") == 36 &&
              TableFieldOffset<ScenePointRow>("value15") == 38 &&
              TableFieldOffset<ScenePointRow>("value16") == 40);
static_assert(TableFieldOffset<ScenePointRow>("value17") == 42 &&
              TableFieldOffset<ScenePointRow>("value18") == 43 &&
              TableFieldOffset<ScenePointRow>("value19") == 45 &&
              TableFieldOffset<ScenePointRow>("value20") == 46);
static_assert(TableFieldOffset<ScenePointRow>("value21") == 47 &&
              TableFieldOffset<ScenePointRow>("unlockFlag") == 48 &&
              TableFieldOffset<ScenePointRow>("value23") == 50 &&
              TableFieldOffset<ScenePointRow>("value24") == 52);
static_assert(TableFieldOffset<ScenePointRow>("nameTextId") == 54 &&
              TableFieldOffset<ScenePointRow>("value26") == 58 &&
              TableFieldOffset<ScenePointRow>("secondTextId") == 60 &&
              TableFieldOffset<ScenePointRow>("value28") == 64);
static_assert(TableRecordSize<ValueSetRow>() == 23 &&
              TableFieldOffset<ValueSetRow>("value2") == 2 &&
              TableFieldOffset<ValueSetRow>("value3") == 3 &&
              TableFieldOffset<ValueSetRow>("value4") == 5);
static_assert(TableFieldOffset<ValueSetRow>("value5") == 6 &&
              TableFieldOffset<ValueSetRow>("value6") == 7 &&
              TableFieldOffset<ValueSetRow>("value7") == 8 &&
              TableFieldOffset<ValueSetRow>("value8") == 10);
static_assert(TableFieldOffset<ValueSetRow>("value9") == 12 &&
              TableFieldOffset<ValueSetRow>("value10") == 13 &&
              TableFieldOffset<ValueSetRow>("value11") == 15 &&
              TableFieldOffset<ValueSetRow>("value12") == 16);
static_assert(TableFieldOffset<ValueSetRow>("value13") == 18 &&
              TableFieldOffset<ValueSetRow>("value14") == 19 &&
              TableFieldOffset<ValueSetRow>("value15") == 21 &&
              TableFieldOffset<ValueSetRow>("value16") == 22);
static_assert(TableRecordSize<ModelSetupRow>() == 47 &&
              TableFieldOffset<ModelSetupRow>("value2") == 2 &&
              TableFieldOffset<ModelSetupRow>("value3") == 4 &&
              TableFieldOffset<ModelSetupRow>("value4") == 5);
static_assert(TableFieldOffset<ModelSetupRow>("value5") == 6 &&
              TableFieldOffset<ModelSetupRow>("value6") == 7 &&
              TableFieldOffset<ModelSetupRow>("value7") == 11 &&
              TableFieldOffset<ModelSetupRow>("value8") == 13);
static_assert(TableFieldOffset<ModelSetupRow>("value9") == 21 &&
              TableFieldOffset<ModelSetupRow>("value10") == 29 &&
              TableFieldOffset<ModelSetupRow>("value11") == 31 &&
              TableFieldOffset<ModelSetupRow>("value12") == 32);
static_assert(TableFieldOffset<ModelSetupRow>("value13") == 36 &&
              TableFieldOffset<ModelSetupRow>("value14") == 40 &&
              TableFieldOffset<ModelSetupRow>("value15") == 42 &&
              TableFieldOffset<ModelSetupRow>("value16") == 43);
static_assert(TableFieldOffset<ModelSetupRow>("value17") == 44 &&
              TableFieldOffset<ModelSetupRow>("value18") == 45 &&
              TableFieldOffset<ModelSetupRow>("value19") == 46);

GAME_DEFINE_RECORD(ListGroupRow, "", "ListGroupRow", GAME_LIST_GROUP_ROW_FIELDS)
GAME_DEFINE_RECORD(BattleSceneRow, "", "BattleSceneRow", GAME_BATTLE_SCENE_ROW_FIELDS)
GAME_DEFINE_RECORD(GroupPair, "", "GroupPair", GAME_GROUP_PAIR_FIELDS)
GAME_DEFINE_RECORD(BattleGroupRow, "", "BattleGroupRow", GAME_BATTLE_GROUP_ROW_FIELDS)
GAME_DEFINE_RECORD(IdPair, "", "IdPair", GAME_ID_PAIR_FIELDS)
GAME_DEFINE_RECORD(WaveValueRow, "", "WaveValueRow", GAME_WAVE_VALUE_ROW_FIELDS)
GAME_DEFINE_RECORD(TimedCue, "", "TimedCue", GAME_TIMED_CUE_FIELDS)
GAME_DEFINE_RECORD(TimedCueRow, "", "TimedCueRow", GAME_TIMED_CUE_ROW_FIELDS)
GAME_DEFINE_RECORD(HighlightSetRow, "", "HighlightSetRow", GAME_HIGHLIGHT_SET_ROW_FIELDS)
GAME_DEFINE_RECORD(GoodsExtra, "", "GoodsExtra", GAME_GOODS_EXTRA_FIELDS)
GAME_DEFINE_RECORD(GoodsRow, "", "GoodsRow", GAME_GOODS_ROW_FIELDS)
GAME_DEFINE_RECORD(NamePartRow, "", "NamePartRow", GAME_NAME_PART_ROW_FIELDS)
GAME_DEFINE_RECORD(BannedWordRow, "", "BannedWordRow", GAME_BANNED_WORD_ROW_FIELDS)
GAME_DEFINE_RECORD(WatchRow, "", "WatchRow", GAME_WATCH_ROW_FIELDS)
GAME_DEFINE_RECORD(ValueBlock, "", "ValueBlock", GAME_VALUE_BLOCK_FIELDS)
GAME_DEFINE_RECORD(ValueBlockRow, "", "ValueBlockRow", GAME_VALUE_BLOCK_ROW_FIELDS)
GAME_DEFINE_RECORD(ValueTag, "", "ValueTag", GAME_VALUE_TAG_FIELDS)
GAME_DEFINE_RECORD(GrowthStep, "", "GrowthStep", GAME_GROWTH_STEP_FIELDS)
GAME_DEFINE_RECORD(GrowthRow, "", "GrowthRow", GAME_GROWTH_ROW_FIELDS)
GAME_DEFINE_RECORD(ScenePointRow, "", "ScenePointRow", GAME_SCENE_POINT_ROW_FIELDS)
GAME_DEFINE_RECORD(ValueSetRow, "", "ValueSetRow", GAME_VALUE_SET_ROW_FIELDS)
GAME_DEFINE_RECORD(ModelSetupRow, "", "ModelSetupRow", GAME_MODEL_SETUP_ROW_FIELDS)
} // namespace Game
