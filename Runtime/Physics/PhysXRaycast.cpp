#include "Runtime/Physics/PhysXRaycast.h"

#include <cmath>
#include <limits>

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

struct Box
{
    Vector3f center;
    Vector3f extents;
};

bool BoxesOverlap(const Box& a, const Box& b)
{
    return std::fabs(a.center.x - b.center.x) <= a.extents.x + b.extents.x &&
           std::fabs(a.center.y - b.center.y) <= a.extents.y + b.extents.y &&
           std::fabs(a.center.z - b.center.z) <= a.extents.z + b.extents.z;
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
    Box* boxes = static_cast<Box*>(ZORVO_MALLOC(kMemTempAlloc, sizeof(Box) * kMaxCandidates));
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
    for (int j = 0; j < candidates; ++j)
    {
        physx::PxShape* shape = touches[j].shape;
        const physx::PxTransform pose = shape->getActor()->getGlobalPose() * shape->getLocalPose();
        const physx::PxBounds3 bounds = physx::PxGeometryQuery::getWorldBounds(shape->getGeometry().any(), pose, 1.0f);
        boxes[j].center = FromPx(bounds.getCenter());
        boxes[j].extents = FromPx(bounds.getExtents()) + Vector3f(kGrow, kGrow, kGrow);
    }

    size_t written = 0;
    for (size_t i = 0; i < segments.size() && written < resultCapacity; ++i)
    {
        const RaycastSegment& s = segments[i];
        const Box own{(s.from + s.to) * 0.5f, Abs(s.to - s.from) * 0.5f};
        bool near = false;
        for (int j = 0; j < candidates && !near; ++j)
            near = BoxesOverlap(own, boxes[j]);
        if (!near)
            continue;
        const float length = Magnitude(s.to - s.from);
        if (!(length > 0.000001f))
            continue;
        const Vector3f direction = (s.to - s.from) / length;
        const Box segmentBox{s.from + direction * (length * 0.5f), Abs(direction * (length * 0.5f)) + Vector3f(kGrow, kGrow, kGrow)};
        float best = std::numeric_limits<float>::infinity();
        SegmentHit hit{};
        for (int j = 0; j < candidates; ++j)
        {
            physx::PxShape* shape = touches[j].shape;
            if (shape == nullptr || !BoxesOverlap(segmentBox, boxes[j]))
                continue;
            const physx::PxTransform pose = shape->getActor()->getGlobalPose() * shape->getLocalPose();
            physx::PxRaycastHit rayHit;
            if (physx::PxGeometryQuery::raycast(ToPx(s.from), ToPx(direction), shape->getGeometry().any(), pose, length,
                                                physx::PxHitFlag::eDEFAULT, 1, &rayHit) == 0 ||
                !(rayHit.distance > 0.0f))
                continue;
            const float d2 = SqrMagnitude(FromPx(rayHit.position) - s.from);
            if (!(d2 < best))
                continue;
            Collider* collider = static_cast<Collider*>(shape->userData);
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
    ZORVO_FREE(kMemTempAlloc, boxes);
    ZORVO_FREE(kMemTempAlloc, touches);
    return written;
}
