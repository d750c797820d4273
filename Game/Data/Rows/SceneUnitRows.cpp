#include "Game/Data/Rows/SceneUnitRows.h"

namespace Game
{
GAME_DEFINE_RECORD(SceneUnitCandidate, "", "SceneUnitCandidate", GAME_SCENE_UNIT_CANDIDATE_FIELDS)
GAME_DEFINE_RECORD(SceneUnitDefRow, "", "SceneUnitDefRow", GAME_SCENE_UNIT_DEF_ROW_FIELDS)
GAME_DEFINE_RECORD(SceneObjectRow, "", "SceneObjectRow", GAME_SCENE_OBJECT_ROW_FIELDS)
} // namespace Game
