#include "Game/Scene/SceneModelPool.h"

#include "Game/Characters/ActorModel.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Scene/SceneSpawner.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneModelPool)

void SceneModelPool::ReleaseAll() { GameObjectPool::ReleaseAll(); }
void SceneModelPool::Return(const System::Ref<ActorModel>& model) { SceneSpawner::Instance()->ReleaseModel(model); }
} // namespace Game
