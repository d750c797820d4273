// The physics manager's scene queries: rays, capsule sweeps and overlap checks, filtered by layer
// mask, trigger policy and the colliders' bodies.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueryFilter.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
constexpr physx::PxQueryFlags kRaycastTestFlags = 0x1F;
constexpr physx::PxQueryFlags kQueryFlags = 0x0F;
constexpr physx::PxQueryFlags kOverlapFlags = 0x37;
constexpr physx::PxHitFlags kHitFlags = 0x0F;

float FiniteDistance(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max() : distance;
}

// The capsule between two points: geometry, and the pose that turns its x axis onto p2 - p1.
void CapsuleFromPoints(const Vector3f& p1, const Vector3f& p2, float radius, physx::PxCapsuleGeometry& geometry,
                       physx::PxTransform& pose)
{
    const Vector3f d = p2 - p1;
    const float length = Magnitude(d);
    geometry = physx::PxCapsuleGeometry(radius, length * 0.5f);
    pose.p = ToPx((p1 + p2) * 0.5f);
    if (length + d.x < 0.0001f)
        pose.q = physx::PxQuat(0, 0, 1, 0);
    else
        pose.q = physx::PxQuat(0, -d.z, d.y, length + d.x).getNormalized();
}

// Collects every touch of a raycast into the manager's list.
class RaycastCallback final : public physx::PxRaycastCallback
{
public:
    RaycastCallback(physx::PxRaycastHit* buffer, physx::PxU32 capacity, dynamic_array<RaycastHit>& list)
        : physx::PxRaycastCallback(buffer, capacity), m_List(list)
    {
    }
    bool processTouches(const physx::PxRaycastHit* hits, physx::PxU32 count) override
    {
        m_List.reserve(m_List.size() + count);
        for (physx::PxU32 i = 0; i < count; ++i)
        {
            RaycastHit hit;
            FillRaycastHit(hits[i], hit);
            hit.uv = Vector2f(hits[i].u, hits[i].v);
            m_List.push_back(hit);
        }
        return true;
    }
    void finalizeQuery() override {}

private:
    dynamic_array<RaycastHit>& m_List;
};
} // namespace

// ---- The filter shared by every query --------------------------------------------------------------

physx::PxQueryHitType::Enum CastFilter::preFilter(const physx::PxFilterData&, const physx::PxShape* shape,
                                                  const physx::PxRigidActor* actor, physx::PxHitFlags&)
{
    if (actor == m_IgnoredActor)
        return physx::PxQueryHitType::eNONE;
    if ((shape->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE) && !m_HitTriggers)
        return physx::PxQueryHitType::eNONE;
    if (const Rigidbody* body = static_cast<const Rigidbody*>(actor->userData))
        if (!body->GetDetectCollisions())
            return physx::PxQueryHitType::eNONE;
    const uint32_t layer = shape->getQueryFilterData().word0 & 0xFF;
    if ((uint32_t(m_LayerMask) & (1u << (layer % 32))) == 0)
        return physx::PxQueryHitType::eNONE;
    return m_HitType;
}

physx::PxQueryHitType::Enum CastFilter::postFilter(const physx::PxFilterData&, const physx::PxQueryHit& hit)
{
    return static_cast<const physx::PxLocationHit&>(hit).distance > 0.0f ? m_HitType : physx::PxQueryHitType::eNONE;
}

void FillRaycastHit(const physx::PxLocationHit& hit, RaycastHit& out)
{
    out.collider = static_cast<Collider*>(hit.shape->userData);
    out.point = FromPx(hit.position);
    out.normal = FromPx(hit.normal);
    out.distance = hit.distance;
    out.faceID = 0xFFFFFFFFu;
    physx::PxTriangleMeshGeometry mesh;
    if (hit.shape->getTriangleMeshGeometry(mesh) && mesh.triangleMesh != nullptr)
    {
        const physx::PxU32* remap = mesh.triangleMesh->getTrianglesRemap();
        if (remap != nullptr && hit.faceIndex < mesh.triangleMesh->getNbTriangles())
            out.faceID = remap[hit.faceIndex];
    }
    out.uv = Vector2f(0, 0);
}

// ---- Manager queries -------------------------------------------------------------------------------

bool PhysicsManager::HitTriggers(int triggerInteraction) const
{
    if (triggerInteraction == kQueryTriggerIgnore)
        return false;
    if (triggerInteraction == kQueryTriggerCollide)
        return true;
    return m_QueriesHitTriggers;
}

bool PhysicsManager::RaycastTest(const Ray& ray, float maxDistance, int32_t mask, int triggerInteraction)
{
    physx::PxScene* scene = GetPxScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, mask, HitTriggers(triggerInteraction));
    physx::PxRaycastBuffer buffer;
    scene->raycast(ToPx(ray.origin), ToPx(ray.direction), FiniteDistance(maxDistance), buffer, 0,
                   physx::PxQueryFilterData(physx::PxFilterData(), kRaycastTestFlags), &filter);
    return buffer.hasBlock;
}

bool PhysicsManager::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t mask, int triggerInteraction)
{
    physx::PxScene* scene = GetPxScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, mask, HitTriggers(triggerInteraction));
    physx::PxRaycastBuffer buffer;
    scene->raycast(ToPx(ray.origin), ToPx(ray.direction), FiniteDistance(maxDistance), buffer, kHitFlags,
                   physx::PxQueryFilterData(physx::PxFilterData(), kQueryFlags), &filter);
    if (!buffer.hasBlock || buffer.block.shape == nullptr)
        return false;
    FillRaycastHit(buffer.block, hit);
    hit.uv = Vector2f(buffer.block.u, buffer.block.v);
    return true;
}

const dynamic_array<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float maxDistance, int32_t mask, int triggerInteraction)
{
    m_RaycastAllResults.resize_uninitialized(0);
    physx::PxScene* scene = GetPxScene();
    if (scene == nullptr)
        return m_RaycastAllResults;
    CastFilter filter(physx::PxQueryHitType::eTOUCH, mask, HitTriggers(triggerInteraction));
    RaycastCallback callback(m_TouchBuffer.data(), physx::PxU32(m_TouchBuffer.size()), m_RaycastAllResults);
    scene->raycast(ToPx(ray.origin), ToPx(ray.direction), FiniteDistance(maxDistance), callback, kHitFlags,
                   physx::PxQueryFilterData(physx::PxFilterData(), kQueryFlags), &filter);
    return m_RaycastAllResults;
}

bool PhysicsManager::CapsuleCast(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& direction,
                                 RaycastHit& hit, float maxDistance, int32_t mask, int triggerInteraction)
{
    physx::PxScene* scene = GetPxScene();
    if (scene == nullptr)
        return false;
    physx::PxCapsuleGeometry capsule;
    physx::PxTransform pose;
    CapsuleFromPoints(p1, p2, radius, capsule, pose);
    CastFilter filter(physx::PxQueryHitType::eBLOCK, mask, HitTriggers(triggerInteraction));
    physx::PxSweepBuffer buffer;
    scene->sweep(capsule, pose, ToPx(direction), maxDistance, buffer, kHitFlags,
                 physx::PxQueryFilterData(physx::PxFilterData(), kQueryFlags), &filter);
    if (!buffer.hasBlock || buffer.block.shape == nullptr)
        return false;
    FillRaycastHit(buffer.block, hit);
    hit.uv = Vector2f(0, 0);
    return true;
}

bool PhysicsManager::CheckSphere(const Vector3f& center, float radius, int32_t mask, int triggerInteraction)
{
    physx::PxScene* scene = GetPxScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, mask, HitTriggers(triggerInteraction));
    physx::PxOverlapBuffer buffer;
    scene->overlap(physx::PxSphereGeometry(radius), physx::PxTransform(ToPx(center)), buffer,
                   physx::PxQueryFilterData(physx::PxFilterData(), kOverlapFlags), &filter);
    return buffer.hasBlock;
}

bool PhysicsManager::CheckCapsule(const Vector3f& p1, const Vector3f& p2, float radius, int32_t mask, int triggerInteraction)
{
    physx::PxScene* scene = GetPxScene();
    if (scene == nullptr)
        return false;
    physx::PxCapsuleGeometry capsule;
    physx::PxTransform pose;
    CapsuleFromPoints(p1, p2, radius, capsule, pose);
    CastFilter filter(physx::PxQueryHitType::eBLOCK, mask, HitTriggers(triggerInteraction));
    physx::PxOverlapBuffer buffer;
    scene->overlap(capsule, pose, buffer, physx::PxQueryFilterData(physx::PxFilterData(), kOverlapFlags), &filter);
    return buffer.hasBlock;
}
