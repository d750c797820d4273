#pragma once
// The component that holds the scene's shared prefab pool; start-up only makes sure it exists.
// Nothing built so far pools through it, so it holds no pool yet.

#include "Game/Behaviour/GameBehaviour.h"

namespace Game
{
class ScenePrefabPoolHolder final : public MonoSingleton<ScenePrefabPoolHolder>
{
    ZORVO_CLASS(ScenePrefabPoolHolder, MonoSingleton<ScenePrefabPoolHolder>)
};
} // namespace Game
