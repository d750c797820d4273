#include "Game/MainScreen/SceneObjectEvent.h"
#include "Game/Foundation/GameClasses.h"

namespace Game
{
GAME_DEFINE_CLASS(SceneObjectNotice)
{
    ZORVO_FIELDS(GAME_SCENE_OBJECT_NOTICE_FIELDS)
    ZORVO_CTOR();
}
} // namespace Game
