#include "Runtime/Physics/PhysXRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueryFilter.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
constexpr int kMaxCandidates = 256;
constexpr float kGrow = 0.00001f;

PhysXRaycast* gRaycast = nullptr;

// A shape the segments of a batch may cut: its world bounds (grown a little) and pose.
struct Candidate
{
    Vector3f minimum, maximum;
    physx::PxTransform pose;
    physx::PxShape* shape;
};

inline bool Overlaps(const Candidate& c, const Vector3f& minimum, const Vector3f& maximum)
{
    return minimum.x <= c.maximum.x && c.minimum.x <= maximum.x && minimum.y <= c.maximum.y && c.minimum.y <= maximum.y &&
           minimum.z <= c.maximum.z && c.minimum.z <= maximum.z;
}

} // namespace

void CreatePhysXRaycast()
{
    if (gRaycast != nullptr)
        return;
    gRaycast = ZORVO_NEW(PhysXRaycast, kMemPhysics)();
    SetIRaycast(gRaycast);
}

void DestroyPhysXRaycast()
{
    if (gRaycast == nullptr)
        return;
    if (GetIRaycast() == gRaycast)
        SetIRaycast(nullptr);
    ZORVO_DELETE(gRaycast, kMemPhysics);
    gRaycast = nullptr;
}

bool PhysXRaycast::Raycast(const Ray& ray, float maxDistance, int32_t layerMask, int triggerInteraction, RaycastHit& hit)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->Raycast(ray, hit, maxDistance, layerMask, triggerInteraction);
}

void PhysXRaycast::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, int triggerInteraction,
                              dynamic_array<RaycastHit>& hits)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    const dynamic_array<RaycastHit>& found = manager->RaycastAll(ray, maxDistance, layerMask, triggerInteraction);
    hits.reserve(hits.size() + found.size());
    for (const RaycastHit& hit : found)
        hits.push_back(hit);
}

Zorvo::GameObject* PhysXRaycast::GetHitGameObject(const RaycastHit& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody* body = hit.collider->GetRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

size_t PhysXRaycast::IntersectSegments(const dynamic_array<RaycastSegment>& segments, SegmentHit* results,
                                       size_t resultCapacity, int32_t layerMask, bool staticOnly, int triggerInteraction)
{
    physx::PxScene* scene = GetPxScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (segments.empty() || scene == nullptr || manager == nullptr || results == nullptr || resultCapacity == 0)
        return 0;
    // The bounds of every segment, grown a little.
    Vector3f minimum(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::infinity());
    Vector3f maximum = -minimum;
    for (const RaycastSegment& s : segments)
        for (const Vector3f& p : {s.from, s.to})
        {
            minimum = Vector3f(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
            maximum = Vector3f(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
        }
    minimum = minimum - Vector3f(kGrow, kGrow, kGrow);
    maximum = maximum + Vector3f(kGrow, kGrow, kGrow);
    if (!IsFinite(minimum) || !IsFinite(maximum))
        return 0;

    physx::PxOverlapHit* touches = static_cast<physx::PxOverlapHit*>(ZORVO_MALLOC(kMemTempAlloc, sizeof(physx::PxOverlapHit) * kMaxCandidates));
    CastFilter filter(physx::PxQueryHitType::eTOUCH, layerMask, manager->HitTriggers(triggerInteraction));
    physx::PxOverlapBuffer overlap(touches, kMaxCandidates);
    const physx::PxQueryFlags flags = physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::ePREFILTER |
                                      (staticOnly ? 0 : physx::PxQueryFlag::eDYNAMIC);
    const Vector3f center = (minimum + maximum) * 0.5f;
    const Vector3f half = (maximum - minimum) * 0.5f;
    scene->overlap(physx::PxBoxGeometry(ToPx(half)), physx::PxTransform(ToPx(center)), overlap,
                   physx::PxQueryFilterData(physx::PxFilterData(), flags), &filter);
    int candidates = int(overlap.nbTouches);
    if (overlap.hasBlock && candidates < kMaxCandidates)
        touches[candidates++] = overlap.block;
    const Vector3f grow(kGrow, kGrow, kGrow);
    std::vector<Candidate> boxes(static_cast<size_t>(candidates));
    for (int j = 0; j < candidates; ++j)
    {
        physx::PxShape* shape = touches[j].shape;
        Candidate& c = boxes[j];
        c.shape = shape;
        c.pose = shape->getActor()->getGlobalPose() * shape->getLocalPose();
        const physx::PxBounds3 bounds = physx::PxGeometryQuery::getWorldBounds(shape->getGeometry().any(), c.pose, 1.0f);
        c.minimum = FromPx(bounds.minimum) - grow;
        c.maximum = FromPx(bounds.maximum) + grow;
    }

    size_t written = 0;
    for (size_t i = 0; i < segments.size() && written < resultCapacity; ++i)
    {
        const RaycastSegment& s = segments[i];
        const float length = Magnitude(s.to - s.from);
        if (!(length > 0.000001f))
            continue;
        const Vector3f direction = (s.to - s.from) / length;
        const Vector3f low(std::min(s.from.x, s.to.x), std::min(s.from.y, s.to.y), std::min(s.from.z, s.to.z));
        const Vector3f high(std::max(s.from.x, s.to.x), std::max(s.from.y, s.to.y), std::max(s.from.z, s.to.z));
        const Vector3f segmentMinimum = low - grow, segmentMaximum = high + grow;
        float best = std::numeric_limits<float>::infinity();
        SegmentHit hit{};
        for (int j = 0; j < candidates; ++j)
        {
            const Candidate& c = boxes[j];
            if (c.shape == nullptr || !Overlaps(c, segmentMinimum, segmentMaximum))
                continue;
            physx::PxRaycastHit rayHit;
            if (physx::PxGeometryQuery::raycast(ToPx(s.from), ToPx(direction), c.shape->getGeometry().any(), c.pose, length,
                                                physx::PxHitFlag::eDEFAULT, 1, &rayHit) == 0 ||
                !(rayHit.distance > 0.0f))
                continue;
            const float d2 = SqrMagnitude(FromPx(rayHit.position) - s.from);
            if (!(d2 < best))
                continue;
            Collider* collider = static_cast<Collider*>(c.shape->userData);
            if (collider == nullptr || (collider->HasTriggerSupport() && collider->GetIsTrigger()))
                continue;
            Rigidbody* body = collider->GetRigidbody();
            hit.segmentIndex = uint32_t(i);
            hit.point = FromPx(rayHit.position);
            hit.normal = FromPx(rayHit.normal);
            hit.colliderInstanceID = collider->GetInstanceID();
            hit.bodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
            best = d2;
        }
        if (best < std::numeric_limits<float>::infinity())
            results[written++] = hit;
    }
    ZORVO_FREE(kMemTempAlloc, touches);
    return written;
}
