#pragma once
// The one filter every 3D query uses: layer mask, trigger policy and the bodies' detect-collisions
// setting decide which shapes count; hits at distance 0 (a ray or sweep starting inside a shape) do
// not. Also the conversion of a kit hit into the engine's hit record.

#include <cstdint>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Physics/IRaycast.h"

class CastFilter final : public physx::PxQueryFilterCallback
{
public:
    CastFilter(physx::PxQueryHitType::Enum hitType, int32_t layerMask, bool hitTriggers, const physx::PxRigidActor* ignored = nullptr)
        : m_HitType(hitType), m_IgnoredActor(ignored), m_LayerMask(layerMask), m_HitTriggers(hitTriggers)
    {
    }
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                          const physx::PxRigidActor* actor, physx::PxHitFlags& queryFlags) override;
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData& filterData, const physx::PxQueryHit& hit) override;

private:
    physx::PxQueryHitType::Enum m_HitType;
    const physx::PxRigidActor* m_IgnoredActor;
    int32_t m_LayerMask;
    bool m_HitTriggers;
};

// The collider, point, normal, distance and source-mesh triangle of a kit hit (uv left at 0).
void FillRaycastHit(const physx::PxLocationHit& hit, RaycastHit& out);
