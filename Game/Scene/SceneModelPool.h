#pragma once
// The pool of the scene's character models and their parts, as its callers name it: Return is the
// scene spawner's ReleaseModel (Game/Scene/SceneSpawner.h); ReleaseAll is the indexed model pool's
// (Game/Characters/GameObjectPool.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class ActorModel;

class SceneModelPool final : public Singleton<SceneModelPool>
{
    ZORVO_CLASS(SceneModelPool, Singleton<SceneModelPool>)

    // Every entry back to the pool (marked free, animator stopped, colour reset). Alias:
    // GameObjectPool.ReleaseAll.
    void ReleaseAll();
    // A scene actor's model back to the pool.
    void Return(const System::Ref<ActorModel>& model);
};
} // namespace Game
