#include "Game/Scene/ScenePrefabPoolHolder.h"

#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/ClassInfo.h"

namespace Game
{
GAME_DEFINE_CLASS(ScenePrefabPoolHolder) {}
} // namespace Game
