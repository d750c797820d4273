#include "ScriptingAPI/UI/RaycasterPhysicsServices.h"

#include "ScriptingAPI/Core/Transform.h"

namespace ZorvoEngine::UI
{
namespace
{
RaycasterPhysicsServices* gRaycasterPhysics = nullptr;
RaycasterPhysics2DServices* gRaycasterPhysics2D = nullptr;
} // namespace

void SetRaycasterPhysicsServices(RaycasterPhysicsServices* services) { gRaycasterPhysics = services; }
RaycasterPhysicsServices* GetRaycasterPhysicsServices() { return gRaycasterPhysics; }
void SetRaycasterPhysics2DServices(RaycasterPhysics2DServices* services) { gRaycasterPhysics2D = services; }
RaycasterPhysics2DServices* GetRaycasterPhysics2DServices() { return gRaycasterPhysics2D; }

bool PhysicsRaycast(const Ray& ray, float maxDistance, int32_t layerMask, PhysicsQueryHit& hit)
{
    hit = PhysicsQueryHit{};
    return gRaycasterPhysics != nullptr && gRaycasterPhysics->Raycast(ray, maxDistance, layerMask, hit);
}

void PhysicsRaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, std::vector<PhysicsQueryHit>& hits)
{
    hits.clear();
    if (gRaycasterPhysics != nullptr)
        gRaycasterPhysics->RaycastAll(ray, maxDistance, layerMask, hits);
}

void Physics2DRaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                         std::vector<Physics2DQueryHit>& hits)
{
    hits.clear();
    if (gRaycasterPhysics2D != nullptr)
        gRaycasterPhysics2D->RaycastAll(origin, direction, distance, layerMask, hits);
}

bool Physics2DRaycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, Physics2DQueryHit& hit)
{
    hit = Physics2DQueryHit{};
    if (gRaycasterPhysics2D == nullptr)
        return false;
    static std::vector<Physics2DQueryHit> hits;
    gRaycasterPhysics2D->RaycastAll(origin, direction, distance, layerMask, hits);
    const bool found = !hits.empty() && hits.front().collider.GetObject() != nullptr;
    if (found)
        hit = hits.front();
    hits.clear();
    return found;
}
} // namespace ZorvoEngine::UI
