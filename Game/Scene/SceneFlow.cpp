#include "Game/Scene/SceneFlow.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneFlow)

void SceneFlow::LeaveCurrentScene() { RecordCall("SceneFlow", "LeaveCurrentScene"); }
} // namespace Game
