#pragma once
// Rays into the 3D physics scene for engine code outside the physics module: the camera's script
// raycast, lens-flare occlusion and the particle collisions. The physics module installs its
// implementation when it starts (SetIRaycast, Runtime/Core/ModuleInterfaces.h); GetIRaycast answers
// null without it, and callers then treat every ray as a miss.

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

struct Ray;
class Collider;
namespace Zorvo
{
class GameObject;
}

// Which trigger colliders a query hits: 0 the physics settings' choice, 1 none, 2 all.
enum QueryTriggerInteraction
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};

// Every layer but layer 2 ("Ignore Raycast").
constexpr int32_t kDefaultRaycastLayers = -5;

// One hit. The same layout is the script value type ZorvoEngine.RaycastHit, whose collider field then
// holds the collider's script wrapper instead of the native pointer.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID;   // triangle of the source mesh for mesh colliders, 0xFFFFFFFF (-1) otherwise
    float distance;
    Vector2f uv;       // barycentric position in the hit triangle; (0, 0) for sweeps
    Collider* collider;
};

// A short segment of a batch query; tag is the caller's own (a particle index).
struct RaycastSegment
{
    uint32_t tag;
    Vector3f from;
    Vector3f to;
};

// The nearest hit of one segment.
struct SegmentHit
{
    uint32_t segmentIndex;     // position of the segment in the input
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    int32_t bodyInstanceID;    // the collider's rigid body, or the collider itself without one
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // At most one hit per segment, in segment order, never more than resultCapacity; the number
    // written. Triggers are never hit.
    virtual size_t IntersectSegments(const dynamic_array<RaycastSegment>& segments, SegmentHit* results,
                                     size_t resultCapacity, int32_t layerMask, bool staticOnly,
                                     int triggerInteraction) = 0;
    // The closest hit of a ray with a unit direction.
    virtual bool Raycast(const Ray& ray, float maxDistance, int32_t layerMask, int triggerInteraction,
                         RaycastHit& hit) = 0;
    // Appends every hit along the ray (in the physics scene's order) to hits.
    virtual void RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, int triggerInteraction,
                            dynamic_array<RaycastHit>& hits) = 0;
    // The game object that receives the hit's messages: the collider's rigid body's, else the
    // collider's; null for a hit without a collider.
    virtual Zorvo::GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
};
