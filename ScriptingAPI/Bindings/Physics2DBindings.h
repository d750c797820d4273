#pragma once
// 2D physics as script code sees it: the static queries of Physics2D, the attached rigidbody of a
// 2D collider, the hit record of the queries and the Collision2D of the 2D collision messages.

#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Collider2D;
class Rigidbody2D;

// One hit; laid out as the engine's 2D hit record, with the collider as its script object.
struct RaycastHit2D
{
    ZORVO_VALUE_TYPE(RaycastHit2D)
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    Ref<Collider2D> m_Collider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_fraction() const { return m_Fraction; }
    Ref<Collider2D> get_collider() const { return m_Collider; }
    // Null when the collider is null or gone; else its attached rigidbody.
    Ref<Rigidbody2D> get_rigidbody() const;
    // The live rigidbody's transform, else the live collider's, else null.
    Ref<Transform> get_transform() const;
    // A hit exists while its collider is alive.
    static bool op_Implicit(const RaycastHit2D& hit);
};

struct ContactPoint2D
{
    ZORVO_VALUE_TYPE(ContactPoint2D)
    Vector2 m_Point;
    Vector2 m_Normal;
    Ref<Collider2D> m_Collider;
    Ref<Collider2D> m_OtherCollider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    Ref<Collider2D> get_collider() const { return m_Collider; }
    Ref<Collider2D> get_otherCollider() const { return m_OtherCollider; }
};

using ContactPoint2DArray = Ref<System::Array<ContactPoint2D>>;
#define ZORVO_COLLISION2D_FIELDS(F)                                                              \
    F(Ref<Rigidbody2D>, m_Rigidbody, ::System::Fields::Private)                                   \
    F(Ref<Collider2D>, m_Collider, ::System::Fields::Private)                                     \
    F(ContactPoint2DArray, m_Contacts, ::System::Fields::Private)                                 \
    F(Vector2, m_RelativeVelocity, ::System::Fields::Private)                                     \
    F(bool, m_Enabled, ::System::Fields::Private)

// What a 2D collision message hands its receiver: the other side's rigidbody and collider, the
// contact points with normals pointing towards the receiver's side, and the relative velocity.
class Collision2D : public System::Object
{
    ZORVO_CLASS(Collision2D, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_COLLISION2D_FIELDS)

    Ref<Rigidbody2D> get_rigidbody() const { return m_Rigidbody; }
    Ref<Collider2D> get_collider() const { return m_Collider; }
    ContactPoint2DArray get_contacts() const { return m_Contacts; }
    Vector2 get_relativeVelocity() const { return m_RelativeVelocity; }
    bool get_enabled() const { return m_Enabled; }
};

class Physics2D : public System::Object
{
    ZORVO_CLASS(Physics2D, System::Object)

    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int32_t layerMask);
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth, float maxDepth);
    static Ref<System::Array<RaycastHit2D>> RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask,
                                   float minDepth, float maxDepth);
    static Ref<Collider2D> OverlapPoint(Vector2 point, int32_t layerMask);
    static Ref<Collider2D> OverlapCircle(Vector2 point, float radius, int32_t layerMask);

    static void Internal_Linecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth, RaycastHit2D& hit);
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& hit);
    static void Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask,
                                    float minDepth, float maxDepth, RaycastHit2D& hit);
};

class Rigidbody2D : public Component
{
    ZORVO_CLASS(Rigidbody2D, Component)
};

class Collider2D : public Component
{
    ZORVO_CLASS(Collider2D, Component)

    Ref<Rigidbody2D> get_attachedRigidbody();
};

// Registers the 2D physics internal calls and the making of Collision2D objects for the engine.
void RegisterPhysics2DInternalCalls();
} // namespace ZorvoEngine
