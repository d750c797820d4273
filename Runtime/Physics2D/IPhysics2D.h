#pragma once
// The 2D physics module's interface to the rest of the engine (GetPhysics2DManager in
// Runtime/Core/ModuleInterfaces.h): the player loop's step and interpolation and the scripting
// bridge's collision objects. Null while the module does not run.

#include <cstdint>

#include "Runtime/Math/Vector2.h"

struct ContactRecord2D;
struct Ray;
class Collider2D;
namespace System
{
class Object;
}
namespace Zorvo
{
class GameObject;
}

// A 2D query hit (the script value type RaycastHit2D has the same layout).
struct RaycastHit2D
{
    Vector2f centroid = Vector2f(0, 0); // ray hits: the point; circle casts: the circle's centre at impact
    Vector2f point = Vector2f(0, 0);
    Vector2f normal = Vector2f(0, 0);
    float distance = 0.0f;
    float fraction = 0.0f; // along the segment; times 100000 when the caller's distance was infinite
    Collider2D* collider = nullptr;
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // One fixed step of the 2D world.
    virtual void FixedUpdate() = 0;
    // Once per frame after the fixed steps: interpolated and extrapolated bodies shown between steps.
    virtual void Interpolate() = 0;
    // The script Collision2D for a queued contact record, seen from the side its perspective byte
    // names; null while no scripting provider is installed. The caller owns one reference.
    virtual System::Object* CreateScriptCollision2D(ContactRecord2D& record) = 0;
    // The first 2D collider a 3D ray meets, crossing depth (distance may be infinite).
    virtual bool GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) = 0;
    // The GameObject of the hit collider's attached rigidbody, else of the collider; null without one.
    virtual Zorvo::GameObject* GetHitGameObject(const RaycastHit2D& hit) = 0;
};
