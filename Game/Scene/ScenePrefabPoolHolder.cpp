#include "Game/Scene/ScenePrefabPoolHolder.h"

#include "Platform/Managed/ClassInfo.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(ScenePrefabPoolHolder, "Assembly-CSharp.dll", "", "ScenePrefabPoolHolder") {}
} // namespace Game
