#include "Game/Data/Rows/EffectRows.h"

#include "Game/Data/Tables/TableFormat.h"

namespace Game
{
static_assert(TableRecordSize<EffectRow>() == 42 &&
              TableFieldOffset<EffectRow>("nameTextId") == 2 &&
              TableFieldOffset<EffectRow>("value3") == 6 &&
              TableFieldOffset<EffectRow>("value4") == 10);
static_assert(TableFieldOffset<EffectRow>("displayId") == 12 &&
              TableFieldOffset<EffectRow>("scalePercent") == 14 &&
              TableFieldOffset<EffectRow>("value7") == 16 &&
              TableFieldOffset<EffectRow>("fadeMs") == 17);
static_assert(TableFieldOffset<EffectRow>("durationMs") == 21 &&
              TableFieldOffset<EffectRow>("value10") == 25 &&
              TableFieldOffset<EffectRow>("value11") == 26 &&
              TableFieldOffset<EffectRow>("value12") == 28);
static_assert(TableFieldOffset<EffectRow>("value13") == 32 &&
              TableFieldOffset<EffectRow>("value14") == 36 &&
              TableFieldOffset<EffectRow>("value15") == 40 &&
              TableFieldOffset<EffectRow>("value16") == 41);
static_assert(TableRecordSize<EffectDisplayRow>() == 24 &&
              TableFieldOffset<EffectDisplayRow>("value2") == 2 &&
              TableFieldOffset<EffectDisplayRow>("value3") == 3 &&
              TableFieldOffset<EffectDisplayRow>("value4") == 4);
static_assert(TableFieldOffset<EffectDisplayRow>("value5") == 6 &&
              TableFieldOffset<EffectDisplayRow>("value6") == 7 &&
              TableFieldOffset<EffectDisplayRow>("value7") == 8 &&
              TableFieldOffset<EffectDisplayRow>("value8") == 9);
static_assert(TableFieldOffset<EffectDisplayRow>("value9") == 10 &&
              TableFieldOffset<EffectDisplayRow>("value10") == 11 &&
              TableFieldOffset<EffectDisplayRow>("value11") == 12 &&
              TableFieldOffset<EffectDisplayRow>("value12") == 14);
static_assert(TableFieldOffset<EffectDisplayRow>("iconNumber") == 16 &&
              TableFieldOffset<EffectDisplayRow>("soundId1") == 18 &&
              TableFieldOffset<EffectDisplayRow>("soundId2") == 20 &&
              TableFieldOffset<EffectDisplayRow>("value16") == 22);
static_assert(TableFieldOffset<EffectDisplayRow>("value17") == 23);
static_assert(TableRecordSize<IntPair>() == 8 &&
              TableFieldOffset<IntPair>("second") == 4);
static_assert(TableRecordSize<TimedEffectPoint>() == 20 &&
              TableFieldOffset<TimedEffectPoint>("value2") == 8 &&
              TableFieldOffset<TimedEffectPoint>("value3") == 10 &&
              TableFieldOffset<TimedEffectPoint>("value4") == 12);
static_assert(TableFieldOffset<TimedEffectPoint>("value5") == 14 &&
              TableFieldOffset<TimedEffectPoint>("value6") == 16 &&
              TableFieldOffset<TimedEffectPoint>("value7") == 18);
static_assert(TableRecordSize<TimedEffectRow>() == 257 &&
              TableFieldOffset<TimedEffectRow>("value2") == 2 &&
              TableFieldOffset<TimedEffectRow>("effectId") == 3 &&
              TableFieldOffset<TimedEffectRow>("value4") == 5);
static_assert(TableFieldOffset<TimedEffectRow>("value5") == 6 &&
              TableFieldOffset<TimedEffectRow>("value6") == 7 &&
              TableFieldOffset<TimedEffectRow>("value7") == 8 &&
              TableFieldOffset<TimedEffectRow>("value8") == 12);
static_assert(TableFieldOffset<TimedEffectRow>("timing") == 14 &&
              TableFieldOffset<TimedEffectRow>("pair2") == 22 &&
              TableFieldOffset<TimedEffectRow>("value11") == 30 &&
              TableFieldOffset<TimedEffectRow>("value12") == 32);
static_assert(TableFieldOffset<TimedEffectRow>("value13") == 33 &&
              TableFieldOffset<TimedEffectRow>("value14") == 34 &&
              TableFieldOffset<TimedEffectRow>("value15") == 35 &&
              TableFieldOffset<TimedEffectRow>("nameTextId") == 37);
static_assert(TableFieldOffset<TimedEffectRow>("value17") == 41 &&
              TableFieldOffset<TimedEffectRow>("value18") == 45 &&
              TableFieldOffset<TimedEffectRow>("value19") == 47 &&
              TableFieldOffset<TimedEffectRow>("value20") == 48);
static_assert(TableFieldOffset<TimedEffectRow>("value21") == 52 &&
              TableFieldOffset<TimedEffectRow>("value22") == 54 &&
              TableFieldOffset<TimedEffectRow>("points") == 55 &&
              TableFieldOffset<TimedEffectRow>("value24") == 255);
static_assert(TableRecordSize<EffectSequenceStep>() == 6 &&
              TableFieldOffset<EffectSequenceStep>("value2") == 1 &&
              TableFieldOffset<EffectSequenceStep>("value3") == 2 &&
              TableFieldOffset<EffectSequenceStep>("value4") == 3);
static_assert(TableFieldOffset<EffectSequenceStep>("value5") == 4 &&
              TableFieldOffset<EffectSequenceStep>("value6") == 5);
static_assert(TableRecordSize<EffectParamList>() == 124);
static_assert(TableRecordSize<EffectSequenceTableRow>() == 7568 &&
              TableFieldOffset<EffectSequenceTableRow>("kind") == 4 &&
              TableFieldOffset<EffectSequenceTableRow>("stepCount") == 5 &&
              TableFieldOffset<EffectSequenceTableRow>("listACount") == 6);
static_assert(TableFieldOffset<EffectSequenceTableRow>("listBCount") == 7 &&
              TableFieldOffset<EffectSequenceTableRow>("steps") == 8 &&
              TableFieldOffset<EffectSequenceTableRow>("listA") == 128 &&
              TableFieldOffset<EffectSequenceTableRow>("listB") == 3848);
static_assert(TableRecordSize<CellAction>() == 5 &&
              TableFieldOffset<CellAction>("value2") == 1 &&
              TableFieldOffset<CellAction>("value3") == 3);
static_assert(TableRecordSize<SceneCellRow>() == 22 &&
              TableFieldOffset<SceneCellRow>("sceneId") == 2 &&
              TableFieldOffset<SceneCellRow>("cellId") == 4 &&
              TableFieldOffset<SceneCellRow>("value4") == 6);
static_assert(TableFieldOffset<SceneCellRow>("actions") == 7);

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
