#pragma once
// The scene queries the physics raycasters and the graphic raycaster's blocking test ask for: a 3D
// ray against colliders (nearest hit and all hits) and a 2D cast against 2D colliders (all hits).
// The physics modules install them over their Physics and Physics2D calls; while nothing is
// installed every query hits nothing.

#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <vector>

namespace ZorvoEngine
{
class Component;
} // namespace ZorvoEngine

namespace ZorvoEngine::UI
{
struct PhysicsQueryHit
{
    Ref<Component> collider;
    float distance = 0.0f;
    Vector3 point{};
    Vector3 normal{};
};

struct Physics2DQueryHit
{
    Ref<Component> collider;
    // The hit distance as a fraction of the cast distance.
    float fraction = 0.0f;
    Vector2 point{};
    Vector2 normal{};
    // The hit body's transform, else the collider's.
    Ref<Transform> transform;
};

class RaycasterPhysicsServices
{
public:
    virtual ~RaycasterPhysicsServices() = default;
    // The nearest hit along the ray within maxDistance on the layers of layerMask.
    virtual bool Raycast(const Ray& ray, float maxDistance, int32_t layerMask, PhysicsQueryHit& hit) = 0;
    // Every hit, in the engine's order, replacing what hits held.
    virtual void RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, std::vector<PhysicsQueryHit>& hits) = 0;
};

class RaycasterPhysics2DServices
{
public:
    virtual ~RaycasterPhysics2DServices() = default;
    // Every hit along the direction from origin within distance, nearest first, replacing what hits held.
    virtual void RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                            std::vector<Physics2DQueryHit>& hits) = 0;
};

void SetRaycasterPhysicsServices(RaycasterPhysicsServices* services);
RaycasterPhysicsServices* GetRaycasterPhysicsServices();
void SetRaycasterPhysics2DServices(RaycasterPhysics2DServices* services);
RaycasterPhysics2DServices* GetRaycasterPhysics2DServices();

// The queries through whatever is installed; nothing installed gives no hits.
bool PhysicsRaycast(const Ray& ray, float maxDistance, int32_t layerMask, PhysicsQueryHit& hit);
void PhysicsRaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, std::vector<PhysicsQueryHit>& hits);
void Physics2DRaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                         std::vector<Physics2DQueryHit>& hits);
// The first of the 2D hits, as a single 2D cast answers; false when nothing was hit.
bool Physics2DRaycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, Physics2DQueryHit& hit);
} // namespace ZorvoEngine::UI
