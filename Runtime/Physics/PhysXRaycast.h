#pragma once
// The physics module's IRaycast: single rays forward to the physics manager's queries; batches of
// short segments are cut against the shapes found by one overlap of their common bounds.

#include "Runtime/Physics/IRaycast.h"

class PhysXRaycast final : public IRaycast
{
public:
    size_t IntersectSegments(const dynamic_array<RaycastSegment>& segments, SegmentHit* results, size_t resultCapacity,
                             int32_t layerMask, bool staticOnly, int triggerInteraction) override;
    bool Raycast(const Ray& ray, float maxDistance, int32_t layerMask, int triggerInteraction, RaycastHit& hit) override;
    void RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, int triggerInteraction,
                    dynamic_array<RaycastHit>& hits) override;
    Zorvo::GameObject* GetHitGameObject(const RaycastHit& hit) override;
};

// Created and registered with SetIRaycast by the physics start-up, destroyed (and unregistered) at
// shutdown.
void CreatePhysXRaycast();
void DestroyPhysXRaycast();
