#pragma once
// The game's ground rays cast into the 3D physics scene.

#include "Game/Text/GameGeometry.h"

namespace Game
{
class PhysicsGroundRays final : public IGroundRays
{
public:
    bool CastDown(const ZorvoEngine::Vector3& origin, int32_t layerMask, float& hitHeight) override;
    std::vector<Hit> CastDownAll(const ZorvoEngine::Vector3& origin, float distance, int32_t layerMask) override;

    // The shared instance, installed by the entry behaviour when no other rays are.
    static PhysicsGroundRays& Shared();
};
} // namespace Game
