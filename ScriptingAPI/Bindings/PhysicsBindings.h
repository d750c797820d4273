#pragma once
// 3D physics as script code sees it: the static queries of Physics, rigid bodies, colliders, the hit
// record of the queries and the Collision of the collision messages.

#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Mesh;
class Rigidbody;
class Collider;

// Which trigger colliders a query hits: the physics settings' choice, none, or all.
enum QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

// One hit; laid out as the engine's hit record, with the collider as its script object.
struct RaycastHit
{
    ZORVO_VALUE_TYPE(RaycastHit)
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    Ref<Collider> m_Collider;

    Vector3 get_point() const { return m_Point; }
    void set_point(Vector3 value) { m_Point = value; }
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    void set_distance(float value) { m_Distance = value; }
    Ref<Collider> get_collider() const { return m_Collider; }
    // Null when the collider is null or gone; else its attached rigid body.
    Ref<Rigidbody> get_rigidbody() const;
    // The rigid body's transform when there is a live one, else the live collider's, else null.
    Ref<Transform> get_transform() const;
};

struct ContactPoint
{
    ZORVO_VALUE_TYPE(ContactPoint)
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
};

using ContactPointArray = Ref<System::Array<ContactPoint>>;
#define ZORVO_COLLISION_FIELDS(F)                                                                \
    F(Vector3, m_Impulse, ::System::Fields::Private)                                             \
    F(Vector3, m_RelativeVelocity, ::System::Fields::Private)                                    \
    F(Ref<Rigidbody>, m_Rigidbody, ::System::Fields::Private)                                    \
    F(Ref<Collider>, m_Collider, ::System::Fields::Private)                                       \
    F(ContactPointArray, m_Contacts, ::System::Fields::Private)

// What a collision message hands its receiver: the other side's body and collider, the relative
// velocity seen from the receiver, the impulse and the contact points.
class Collision : public System::Object
{
    ZORVO_CLASS(Collision, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_COLLISION_FIELDS)

    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    Ref<Rigidbody> get_rigidbody() const { return m_Rigidbody; }
    Ref<Collider> get_collider() const { return m_Collider; }
    Vector3 get_impulse() const { return m_Impulse; }
    ContactPointArray get_contacts() const { return m_Contacts; }
};

class Physics : public System::Object
{
    ZORVO_CLASS(Physics, System::Object)

    static constexpr int32_t DefaultRaycastLayers = -5;

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, int32_t qti);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t qti);
    static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance);
    static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask);
    static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t qti);
    static Ref<System::Array<RaycastHit>> RaycastAll(Ray ray);
    static Ref<System::Array<RaycastHit>> RaycastAll(Ray ray, float maxDistance, int32_t layerMask);
    static Ref<System::Array<RaycastHit>> RaycastAll(Ray ray, float maxDistance, int32_t layerMask, int32_t qti);
    static Ref<System::Array<RaycastHit>> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance);
    static Ref<System::Array<RaycastHit>> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                                     int32_t qti);
    static bool Linecast(Vector3 start, Vector3 end, int32_t layerMask);
    static bool Linecast(Vector3 start, Vector3 end, int32_t layerMask, int32_t qti);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int32_t layerMask);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int32_t layerMask, int32_t qti);
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask);
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                           int32_t qti);
    static bool SphereCast(Ray ray, float radius, float maxDistance, int32_t layerMask);
    static bool SphereCast(Ray ray, float radius, float maxDistance, int32_t layerMask, int32_t qti);
    static bool SphereCast(Ray ray, float radius, RaycastHit& hit, float maxDistance, int32_t layerMask);
    static bool SphereCast(Ray ray, float radius, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t qti);
    static bool CheckSphere(Vector3 position, float radius, int32_t layerMask);
    static bool CheckCapsule(Vector3 start, Vector3 end, float radius, int32_t layerMask);
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t qti);
    static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, int32_t qti);
    static bool Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                                     float maxDistance, int32_t layerMask, int32_t qti);
};

class Rigidbody : public Component
{
    ZORVO_CLASS(Rigidbody, Component)

    void set_useGravity(bool value);
    void set_isKinematic(bool value);
    void AddForce(Vector3 force);
};

class Collider : public Component
{
    ZORVO_CLASS(Collider, Component)

    bool get_enabled();
    void set_enabled(bool value);
    Ref<Rigidbody> get_attachedRigidbody();
    bool get_isTrigger();
    void set_isTrigger(bool value);
    Bounds get_bounds();
};

class BoxCollider : public Collider
{
    ZORVO_CLASS(BoxCollider, Collider)

    Vector3 get_center();
    void set_center(Vector3 value);
    Vector3 get_size();
    void set_size(Vector3 value);
};

class SphereCollider : public Collider
{
    ZORVO_CLASS(SphereCollider, Collider)

    Vector3 get_center();
    float get_radius();
};

class MeshCollider : public Collider
{
    ZORVO_CLASS(MeshCollider, Collider)

    Ref<Mesh> get_sharedMesh();
};

class CapsuleCollider : public Collider
{
    ZORVO_CLASS(CapsuleCollider, Collider)

    Vector3 get_center();
    void set_center(Vector3 value);
    float get_radius();
    void set_radius(float value);
    float get_height();
    void set_height(float value);
};

// Registers the physics internal calls and the conversion of collision reports into Collision objects.
void RegisterPhysicsInternalCalls();
} // namespace ZorvoEngine
