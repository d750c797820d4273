#pragma once
// Rows of the effect, effect display, timed effect, effect sequence and scene-cell tables.

#include "Game/Records/Record.h"

namespace Game
{
// An effect: name, display row, scale, fade and duration.
#define GAME_EFFECT_ROW_FIELDS(F)                                                                \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint32_t, value3, Public)                                                                  \
    F(uint16_t, value4, Public)                                                                  \
    F(uint16_t, displayId, Public)                                                               \
    F(uint16_t, scalePercent, Public)                                                            \
    F(uint8_t, value7, Public)                                                                   \
    F(int32_t, fadeMs, Public)                                                                   \
    F(int32_t, durationMs, Public)                                                               \
    F(uint8_t, value10, Public)                                                                  \
    F(uint16_t, value11, Public)                                                                 \
    F(int32_t, value12, Public)                                                                  \
    F(int32_t, value13, Public)                                                                  \
    F(int32_t, value14, Public)                                                                  \
    F(uint8_t, value15, Public)                                                                  \
    F(uint8_t, value16, Public)
struct EffectRow
{
    GAME_RECORD(EffectRow, GAME_EFFECT_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// Icon number and sounds shared by effects and roles.
#define GAME_EFFECT_DISPLAY_ROW_FIELDS(F)                                                        \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)                                                                   \
    F(uint16_t, value4, Public)                                                                  \
    F(uint8_t, value5, Public)                                                                   \
    F(uint8_t, value6, Public)                                                                   \
    F(uint8_t, value7, Public)                                                                   \
    F(uint8_t, value8, Public)                                                                   \
    F(uint8_t, value9, Public)                                                                   \
    F(uint8_t, value10, Public)                                                                  \
    F(uint16_t, value11, Public)                                                                 \
    F(uint16_t, value12, Public)                                                                 \
    F(uint16_t, iconNumber, Public)                                                              \
    F(uint16_t, soundId1, Public)                                                                \
    F(uint16_t, soundId2, Public)                                                                \
    F(uint8_t, value16, Public)                                                                  \
    F(uint8_t, value17, Public)
GAME_DECLARE_RECORD(EffectDisplayRow, GAME_EFFECT_DISPLAY_ROW_FIELDS);

// Two signed values (times in milliseconds, or a pair of coordinates).
#define GAME_INT_PAIR_FIELDS(F)                                                                  \
    F(int32_t, first, Public)                                                                    \
    F(int32_t, second, Public)
GAME_DECLARE_RECORD(IntPair, GAME_INT_PAIR_FIELDS);

#define GAME_TIMED_EFFECT_POINT_FIELDS(F)                                                        \
    F(IntPair, pair, Public)                                                                     \
    F(uint16_t, value2, Public)                                                                  \
    F(uint16_t, value3, Public)                                                                  \
    F(uint16_t, value4, Public)                                                                  \
    F(uint16_t, value5, Public)                                                                  \
    F(uint16_t, value6, Public)                                                                  \
    F(uint16_t, value7, Public)
GAME_DECLARE_RECORD(TimedEffectPoint, GAME_TIMED_EFFECT_POINT_FIELDS);

// A timed effect of the scene with ten placement points.
#define GAME_TIMED_EFFECT_ROW_FIELDS(F)                                                          \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint16_t, effectId, Public)                                                                \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint8_t, value6, Public)                                                                   \
    F(int32_t, value7, Public)                                                                   \
    F(uint16_t, value8, Public)                                                                  \
    F(IntPair, timing, Public)                                                                   \
    F(IntPair, pair2, Public)                                                                    \
    F(uint16_t, value11, Public)                                                                 \
    F(uint8_t, value12, Public)                                                                  \
    F(uint8_t, value13, Public)                                                                  \
    F(uint8_t, value14, Public)                                                                  \
    F(uint16_t, value15, Public)                                                                 \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint32_t, value17, Public)                                                                 \
    F(uint16_t, value18, Public)                                                                 \
    F(uint8_t, value19, Public)                                                                  \
    F(uint32_t, value20, Public)                                                                 \
    F(uint16_t, value21, Public)                                                                 \
    F(uint8_t, value22, Public)                                                                  \
    F(System::Ref<System::Array<TimedEffectPoint>>, points, Public | FixedSize(10))              \
    F(uint16_t, value24, Public)
struct TimedEffectRow
{
    GAME_RECORD(TimedEffectRow, GAME_TIMED_EFFECT_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

#define GAME_EFFECT_SEQUENCE_STEP_FIELDS(F)                                                      \
    F(uint8_t, value1, Public)                                                                   \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint8_t, value6, Public)
GAME_DECLARE_RECORD(EffectSequenceStep, GAME_EFFECT_SEQUENCE_STEP_FIELDS);

#define GAME_EFFECT_PARAM_LIST_FIELDS(F)                                                         \
    F(System::Ref<System::Array<int32_t>>, values, Public | FixedSize(31))
GAME_DECLARE_RECORD(EffectParamList, GAME_EFFECT_PARAM_LIST_FIELDS);

// how many steps and parameter lists are in use, the arrays are always complete.
#define GAME_EFFECT_SEQUENCE_TABLE_ROW_FIELDS(F)                                                 \
    F(int32_t, id, Public)                                                                       \
    F(uint8_t, kind, Public)                                                                     \
    F(uint8_t, stepCount, Public)                                                                \
    F(uint8_t, listACount, Public)                                                               \
    F(uint8_t, listBCount, Public)                                                               \
    F(System::Ref<System::Array<EffectSequenceStep>>, steps, Public | FixedSize(20))             \
    F(System::Ref<System::Array<EffectParamList>>, listA, Public | FixedSize(30))                \
    F(System::Ref<System::Array<EffectParamList>>, listB, Public | FixedSize(30))
GAME_DECLARE_RECORD(EffectSequenceTableRow, GAME_EFFECT_SEQUENCE_TABLE_ROW_FIELDS);

#define GAME_CELL_ACTION_FIELDS(F)                                                               \
    F(uint8_t, value1, Public)                                                                   \
    F(uint16_t, value2, Public)                                                                  \
    F(uint16_t, value3, Public)
GAME_DECLARE_RECORD(CellAction, GAME_CELL_ACTION_FIELDS);

// Something found at a cell of a scene.
#define GAME_SCENE_CELL_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, sceneId, Public)                                                                 \
    F(uint16_t, cellId, Public)                                                                  \
    F(uint8_t, value4, Public)                                                                   \
    F(System::Ref<System::Array<CellAction>>, actions, Public | FixedSize(3))
GAME_DECLARE_RECORD(SceneCellRow, GAME_SCENE_CELL_ROW_FIELDS);
using ModelPartRow = SceneCellRow;
} // namespace Game
