#include "Game/Data/Rows/EffectRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableLayoutIs<EffectRow>(42, {{"nameTextId", 2}, {"value3", 6}, {"value4", 10}, {"displayId", 12},
              {"scalePercent", 14}, {"value7", 16}, {"fadeMs", 17}, {"durationMs", 21}, {"value10", 25},
              {"value11", 26}, {"value12", 28}, {"value13", 32}, {"value14", 36}, {"value15", 40}, {"value16", 41}}));
static_assert(TableLayoutIs<EffectDisplayRow>(24, {{"value2", 2}, {"value3", 3}, {"value4", 4}, {"value5", 6},
              {"value6", 7}, {"value7", 8}, {"value8", 9}, {"value9", 10}, {"value10", 11}, {"value11", 12},
              {"value12", 14}, {"iconNumber", 16}, {"soundId1", 18}, {"soundId2", 20}, {"value16", 22},
              {"value17", 23}}));
static_assert(TableLayoutIs<IntPair>(8, {{"second", 4}}));
static_assert(TableLayoutIs<TimedEffectPoint>(20, {{"value2", 8}, {"value3", 10}, {"value4", 12}, {"value5", 14},
              {"value6", 16}, {"value7", 18}}));
static_assert(TableLayoutIs<TimedEffectRow>(257, {{"value2", 2}, {"effectId", 3}, {"value4", 5}, {"value5", 6},
              {"value6", 7}, {"value7", 8}, {"value8", 12}, {"timing", 14}, {"pair2", 22}, {"value11", 30},
              {"value12", 32}, {"value13", 33}, {"value14", 34}, {"value15", 35}, {"nameTextId", 37}, {"value17", 41},
              {"value18", 45}, {"value19", 47}, {"value20", 48}, {"value21", 52}, {"value22", 54}, {"points", 55},
              {"value24", 255}}));
static_assert(TableLayoutIs<EffectSequenceStep>(6, {{"value2", 1}, {"value3", 2}, {"value4", 3}, {"value5", 4},
              {"value6", 5}}));
static_assert(TableLayoutIs<EffectParamList>(124));
static_assert(TableLayoutIs<EffectSequenceTableRow>(7568, {{"kind", 4}, {"stepCount", 5}, {"listACount", 6},
              {"listBCount", 7}, {"steps", 8}, {"listA", 128}, {"listB", 3848}}));
static_assert(TableLayoutIs<CellAction>(5, {{"value2", 1}, {"value3", 3}}));
static_assert(TableLayoutIs<SceneCellRow>(22, {{"sceneId", 2}, {"cellId", 4}, {"value4", 6}, {"actions", 7}}));

GAME_DEFINE_RECORD(EffectRow, "", "EffectRow", GAME_EFFECT_ROW_FIELDS)
GAME_DEFINE_RECORD(EffectDisplayRow, "", "EffectDisplayRow", GAME_EFFECT_DISPLAY_ROW_FIELDS)
GAME_DEFINE_RECORD(IntPair, "", "IntPair", GAME_INT_PAIR_FIELDS)
GAME_DEFINE_RECORD(TimedEffectPoint, "", "TimedEffectPoint", GAME_TIMED_EFFECT_POINT_FIELDS)
GAME_DEFINE_RECORD(TimedEffectRow, "", "TimedEffectRow", GAME_TIMED_EFFECT_ROW_FIELDS)
GAME_DEFINE_RECORD(EffectSequenceStep, "", "EffectSequenceStep", GAME_EFFECT_SEQUENCE_STEP_FIELDS)
GAME_DEFINE_RECORD(EffectParamList, "", "EffectParamList", GAME_EFFECT_PARAM_LIST_FIELDS)
GAME_DEFINE_RECORD(EffectSequenceTableRow, "", "EffectSequenceTableRow", GAME_EFFECT_SEQUENCE_TABLE_ROW_FIELDS)
GAME_DEFINE_RECORD(CellAction, "", "CellAction", GAME_CELL_ACTION_FIELDS)
GAME_DEFINE_RECORD(SceneCellRow, "", "SceneCellRow", GAME_SCENE_CELL_ROW_FIELDS)
} // namespace Game
