#include "Game/MainScreen/SceneObjectEvent.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(SceneObjectNotice, "Assembly-CSharp.dll", "", "SceneObjectNotice")
{
    ZORVO_FIELDS(GAME_SCENE_OBJECT_NOTICE_FIELDS)
    ZORVO_CTOR();
}
} // namespace Game
