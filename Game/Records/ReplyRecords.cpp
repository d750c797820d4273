#include "Game/Records/ReplyRecords.h"

namespace Game
{
GAME_DEFINE_RECORD(SceneUnitRecord, "", "SceneUnitRecord", GAME_SCENE_UNIT_RECORD_FIELDS)
GAME_DEFINE_RECORD(SceneAreaRecord, "", "SceneAreaRecord", GAME_SCENE_AREA_RECORD_FIELDS)
GAME_DEFINE_RECORD(TriggerEffectDesc, "", "TriggerEffectDesc", GAME_TRIGGER_EFFECT_DESC_FIELDS)
} // namespace Game
