#pragma once
// A pooled piece of the home scene's static scenery: a box collider placed, turned and scaled, marked
// as ground (ground tag, layer 30: what the ground casts hit) when asked.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Foundation/EngineFwd.h"

namespace Game
{
class ColliderPiece final : public GameBehaviour, public IPoolable
{
    ZORVO_CLASS(ColliderPiece, GameBehaviour)

public:
    static constexpr const char* kTemplateName = "ColliderPiece";
    static constexpr int32_t kGroundLayer = 30;

    System::Ref<ZorvoEngine::BoxCollider> shape;

    // The inactive template of the pieces' pool (kept through scene loads).
    static System::Ref<ZorvoEngine::GameObject> CreateTemplate();
    void SetPosition(float x, float y, float z);
    // Local position (1, 1, 1), no rotation, unit scale, the default tag, layer 0.
    void Reset();
    void Setup(bool ground, ZorvoEngine::Vector3 position, ZorvoEngine::Vector3 euler, ZorvoEngine::Vector3 scale);
    void OnSpawn() override {}
    void OnDespawn() override {}
};
} // namespace Game
