#include "Game/Scene/SceneObjectManager.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneObjectManager)

void SceneObjectManager::HideAll() { RecordCall("SceneObjectManager", "HideAll"); }
void SceneObjectManager::ShowAll() { RecordCall("SceneObjectManager", "ShowAll"); }
} // namespace Game
