#include "Game/Scene/SceneModelPool.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneModelPool)

void SceneModelPool::ReleaseAll() { RecordCall("SceneModelPool", "ReleaseAll"); }
} // namespace Game
