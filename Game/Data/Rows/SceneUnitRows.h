#pragma once
// The rows of the home scene's units and trigger objects as the scene reads them. The unit rows are
// the timed-effect tables' rows under the unit's field names: building the start-up and the map's
// timed-effect table fills ConfigTables' global and per-map unit stores (a per-map row wins over a
// global row of the same id). The trigger objects' rows have no table of their own among the loaded
// data files; ConfigTables keeps them in a store the scene's data fills. Both rows are all zero when
// missing.

#include "Game/Records/Record.h"

#include <cstddef>

namespace Game
{
// A conditional position of a scene unit (whole millimetres). The list ends at the first entry whose
// x is kEndMarker. Zero task and flag fields mean no condition.
#define GAME_SCENE_UNIT_CANDIDATE_FIELDS(F)                                                      \
    F(int32_t, x, Public)                                                                        \
    F(int32_t, z, Public)                                                                        \
    F(uint16_t, absentTask, Public)                                                              \
    F(uint16_t, activeTask, Public)                                                              \
    F(uint16_t, lowestStep, Public)                                                              \
    F(uint16_t, highestStep, Public)                                                             \
    F(uint16_t, clearFlag, Public)                                                               \
    F(uint16_t, setFlag, Public)
struct SceneUnitCandidate
{
    GAME_RECORD(SceneUnitCandidate, GAME_SCENE_UNIT_CANDIDATE_FIELDS)
    static constexpr int32_t kEndMarker = 0x7FFFFFFF;
};
static_assert(sizeof(SceneUnitCandidate) == 20 && offsetof(SceneUnitCandidate, setFlag) == 18);

// A scene unit's row (80 bytes): appearance (effect row), interaction id, position in millimetres,
// rotation in degrees, kind, name/title/greeting text ids, scale in percent, talk flag, the unit type of
// its standing action and its candidate positions. The raw fields are copied, not read.
#define GAME_SCENE_UNIT_DEF_ROW_FIELDS(F)                                                        \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, raw2, Public)                                                                    \
    F(uint16_t, effectRowId, Public)                                                             \
    F(uint16_t, raw6, Public)                                                                    \
    F(uint32_t, raw8, Public)                                                                    \
    F(int32_t, interactionId, Public)                                                            \
    F(uint32_t, raw16, Public)                                                                   \
    F(int32_t, x, Public)                                                                        \
    F(int32_t, z, Public)                                                                        \
    F(uint32_t, raw28, Public)                                                                   \
    F(uint32_t, raw32, Public)                                                                   \
    F(uint16_t, rotation, Public)                                                                \
    F(uint8_t, raw38, Public)                                                                    \
    F(uint8_t, kind, Public)                                                                     \
    F(uint32_t, raw40, Public)                                                                   \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint32_t, titleTextId, Public)                                                             \
    F(uint16_t, scale, Public)                                                                   \
    F(uint16_t, raw54, Public)                                                                   \
    F(uint32_t, greetingTextId, Public)                                                          \
    F(uint8_t, talkFlag, Public)                                                                 \
    F(uint8_t, raw61, Public)                                                                    \
    F(uint8_t, unitType, Public)                                                                 \
    F(uint8_t, raw63, Public)                                                                    \
    F(System::Ref<System::Array<SceneUnitCandidate>>, candidates, Public)                        \
    F(uint64_t, raw72, Public)
GAME_DECLARE_RECORD(SceneUnitDefRow, GAME_SCENE_UNIT_DEF_ROW_FIELDS);
static_assert(offsetof(SceneUnitDefRow, effectRowId) == 4 && offsetof(SceneUnitDefRow, interactionId) == 12 &&
              offsetof(SceneUnitDefRow, x) == 20 && offsetof(SceneUnitDefRow, z) == 24 &&
              offsetof(SceneUnitDefRow, rotation) == 36 && offsetof(SceneUnitDefRow, kind) == 39 &&
              offsetof(SceneUnitDefRow, nameTextId) == 44 && offsetof(SceneUnitDefRow, titleTextId) == 48 &&
              offsetof(SceneUnitDefRow, scale) == 52 && offsetof(SceneUnitDefRow, greetingTextId) == 56 &&
              offsetof(SceneUnitDefRow, talkFlag) == 60 && offsetof(SceneUnitDefRow, unitType) == 62 &&
              offsetof(SceneUnitDefRow, candidates) == 64 && sizeof(SceneUnitDefRow) == 80);

// A trigger object's row (56 bytes): effect row, interaction id, position in millimetres, rotation in
// degrees, name text id, scale in percent, default initial state and solid flag.
#define GAME_SCENE_OBJECT_ROW_FIELDS(F)                                                          \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, effectRowId, Public)                                                             \
    F(uint32_t, raw4, Public)                                                                    \
    F(int32_t, interactionId, Public)                                                            \
    F(uint32_t, raw12, Public)                                                                   \
    F(int32_t, x, Public)                                                                        \
    F(int32_t, z, Public)                                                                        \
    F(uint64_t, raw24, Public)                                                                   \
    F(uint16_t, rotation, Public)                                                                \
    F(uint16_t, raw34, Public)                                                                   \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint32_t, raw40, Public)                                                                   \
    F(uint16_t, scale, Public)                                                                   \
    F(uint8_t, initialState, Public)                                                             \
    F(uint8_t, raw47, Public)                                                                    \
    F(uint8_t, raw48, Public)                                                                    \
    F(uint8_t, solidFlag, Public)                                                                \
    F(uint16_t, raw50, Public)                                                                   \
    F(uint32_t, raw52, Public)
GAME_DECLARE_RECORD(SceneObjectRow, GAME_SCENE_OBJECT_ROW_FIELDS);
static_assert(offsetof(SceneObjectRow, interactionId) == 8 && offsetof(SceneObjectRow, x) == 16 &&
              offsetof(SceneObjectRow, z) == 20 && offsetof(SceneObjectRow, rotation) == 32 &&
              offsetof(SceneObjectRow, nameTextId) == 36 && offsetof(SceneObjectRow, scale) == 44 &&
              offsetof(SceneObjectRow, initialState) == 46 && offsetof(SceneObjectRow, solidFlag) == 49 &&
              sizeof(SceneObjectRow) == 56);

// A map cell's encounter record (16 bytes): the encounter id (0: no encounters in the cell) and the
// chance in percent; the other bytes are kept as they came. Cells are squares of kEncounterCellSize
// metres, numbered int(z / 45 + 1) + int(x / 45 + 1) * 100 (each part truncated toward zero).
struct EncounterCellRow
{
    uint8_t head[4] = {};
    uint16_t encounterId = 0;
    uint8_t chance = 0;
    uint8_t tail[9] = {};

    static constexpr float kCellSize = 45.0f;
    static int32_t CellNumber(float x, float z)
    {
        return static_cast<int32_t>(z / kCellSize + 1.0f) + static_cast<int32_t>(x / kCellSize + 1.0f) * 100;
    }
};
static_assert(sizeof(EncounterCellRow) == 16 && offsetof(EncounterCellRow, encounterId) == 4 &&
              offsetof(EncounterCellRow, chance) == 6);
} // namespace Game
