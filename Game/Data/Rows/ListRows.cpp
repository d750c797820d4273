#include "Game/Data/Rows/ListRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableLayoutIs<ListGroupRow>(5, {{"groupId", 2}, {"listEntryId", 3}}));
static_assert(TableLayoutIs<BattleSceneRow>(18, {{"value2", 4}, {"value3", 8}, {"slots", 10}}));
static_assert(TableLayoutIs<GroupPair>(3, {{"second", 1}}));
static_assert(TableLayoutIs<BattleGroupRow>(14, {{"groupId", 2}, {"pairs", 4}, {"value4", 10}}));
static_assert(TableLayoutIs<IdPair>(4, {{"second", 2}}));
static_assert(TableLayoutIs<WaveValueRow>(22, {{"waveValue", 2}, {"pairs", 6}}));
static_assert(TableLayoutIs<TimedCue>(4, {{"delayMs", 2}}));
static_assert(TableLayoutIs<TimedCueRow>(44, {{"value2", 2}, {"cues", 4}}));
static_assert(TableLayoutIs<HighlightSetRow>(62, {{"entries", 2}}));
static_assert(TableLayoutIs<GoodsExtra>(5, {{"value2", 2}, {"value3", 3}, {"value4", 4}}));
static_assert(TableLayoutIs<GoodsRow>(48, {{"value2", 2}, {"value3", 3}, {"value4", 5}, {"value5", 6}, {"itemId", 7},
              {"itemCount", 9}, {"costKind", 10}, {"value9", 12}, {"value10", 16}, {"value11", 20}, {"value12", 21},
              {"value13", 22}, {"requiredValue", 23}, {"value15", 25}, {"value16", 27}, {"value17", 28},
              {"value18", 30}, {"value19", 31}, {"value20", 35}, {"extras", 36}, {"value22", 46}}));
static_assert(TableLayoutIs<NamePartRow>(12, {{"familyName", 2}}));
static_assert(TableLayoutIs<BannedWordRow>(5, {{"word", 2}}));
static_assert(TableLayoutIs<WatchRow>(35, {{"value2", 2}, {"value3", 3}, {"value4", 5}, {"reachedFlag", 6},
              {"value6", 8}, {"claimedFlag", 10}, {"conditionKind", 12}, {"value9", 13}, {"value10", 17},
              {"value11", 21}, {"value12", 25}, {"value13", 29}, {"value14", 33}, {"value15", 34}}));
static_assert(TableLayoutIs<ValueBlock>(77, {{"value2", 2}, {"value3", 4}, {"value4", 8}, {"value5", 12},
              {"value6", 16}, {"value7", 20}, {"value8", 24}, {"value9", 28}, {"value10", 32}, {"value11", 33},
              {"value12", 34}, {"value13", 35}, {"value14", 36}, {"values", 37}}));
static_assert(TableLayoutIs<ValueBlockRow>(2318, {{"value2", 2}, {"value3", 4}, {"blocks", 8}}));
static_assert(TableLayoutIs<ValueTag>(3, {{"tag", 2}}));
static_assert(TableLayoutIs<GrowthStep>(16, {{"value2", 1}, {"value3", 2}, {"value4", 6}, {"value5", 10},
              {"factor", 14}}));
static_assert(TableLayoutIs<GrowthRow>(92, {{"tags", 1}, {"steps", 7}, {"value4", 87}, {"value5", 88}, {"value6", 89},
              {"value7", 91}}));
static_assert(TableLayoutIs<ScenePointRow>(65, {{"value2", 4}, {"mode", 6}, {"value4", 7}, {"value5", 8},
              {"value6", 12}, {"value7", 16}, {"value8", 20}, {"value9", 22}, {"value10", 24}, {"value11", 28},
              {"value12", 32}, {"value13", 34}, {"value14", 36}, {"value15", 38}, {"value16", 40}, {"value17", 42},
              {"value18", 43}, {"value19", 45}, {"value20", 46}, {"value21", 47}, {"unlockFlag", 48}, {"value23", 50},
              {"value24", 52}, {"nameTextId", 54}, {"value26", 58}, {"secondTextId", 60}, {"value28", 64}}));
static_assert(TableLayoutIs<ValueSetRow>(23, {{"value2", 2}, {"value3", 3}, {"value4", 5}, {"value5", 6}, {"value6", 7},
              {"value7", 8}, {"value8", 10}, {"value9", 12}, {"value10", 13}, {"value11", 15}, {"value12", 16},
              {"value13", 18}, {"value14", 19}, {"value15", 21}, {"value16", 22}}));
static_assert(TableLayoutIs<ModelSetupRow>(47, {{"value2", 2}, {"value3", 4}, {"value4", 5}, {"value5", 6},
              {"value6", 7}, {"value7", 11}, {"value8", 13}, {"value9", 21}, {"value10", 29}, {"value11", 31},
              {"value12", 32}, {"value13", 36}, {"value14", 40}, {"value15", 42}, {"value16", 43}, {"value17", 44},
              {"value18", 45}, {"value19", 46}}));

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
