#include "Game/MainScreen/SceneObjectEvent.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(SceneObjectEvent, "Assembly-CSharp.dll", "", "SceneObjectEvent") { ZORVO_FIELDS(GAME_SCENE_OBJECT_EVENT_FIELDS) }
} // namespace Game
