#include "ScriptingAPI/Bindings/Physics2DBindings.h"

#include <cstddef>
#include <limits>
#include <vector>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/Transform.h"

namespace ZorvoEngine
{
using namespace System;

static_assert(sizeof(RaycastHit2D) == sizeof(::RaycastHit2D), "the script hit record has the engine's layout");
static_assert(offsetof(RaycastHit2D, m_Fraction) == offsetof(::RaycastHit2D, fraction), "the script hit record has the engine's layout");
static_assert(offsetof(RaycastHit2D, m_Collider) == offsetof(::RaycastHit2D, collider), "the script hit record has the engine's layout");

ZORVO_DEFINE_ENGINE_VALUE_TYPE(RaycastHit2D)
{
    b.AddField("m_Centroid", offsetof(RaycastHit2D, m_Centroid), TypeRefOf<Vector2>(), kFieldPrivate);
    b.AddField("m_Point", offsetof(RaycastHit2D, m_Point), TypeRefOf<Vector2>(), kFieldPrivate);
    b.AddField("m_Normal", offsetof(RaycastHit2D, m_Normal), TypeRefOf<Vector2>(), kFieldPrivate);
    b.AddField("m_Distance", offsetof(RaycastHit2D, m_Distance), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_Fraction", offsetof(RaycastHit2D, m_Fraction), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_Collider", offsetof(RaycastHit2D, m_Collider), TypeRefOf<Ref<Collider2D>>(), kFieldPrivate);
}

ZORVO_DEFINE_ENGINE_VALUE_TYPE(ContactPoint2D)
{
    b.AddField("m_Point", offsetof(ContactPoint2D, m_Point), TypeRefOf<Vector2>(), kFieldPrivate);
    b.AddField("m_Normal", offsetof(ContactPoint2D, m_Normal), TypeRefOf<Vector2>(), kFieldPrivate);
    b.AddField("m_Collider", offsetof(ContactPoint2D, m_Collider), TypeRefOf<Ref<Collider2D>>(), kFieldPrivate);
    b.AddField("m_OtherCollider", offsetof(ContactPoint2D, m_OtherCollider), TypeRefOf<Ref<Collider2D>>(), kFieldPrivate);
}

ZORVO_DEFINE_ENGINE_CLASS(Collision2D)
{
    ZORVO_FIELDS(ZORVO_COLLISION2D_FIELDS)
    ZORVO_METHOD(get_rigidbody)
    ZORVO_METHOD(get_collider)
    ZORVO_METHOD(get_contacts)
    ZORVO_METHOD(get_relativeVelocity)
    ZORVO_METHOD(get_enabled)
}

ZORVO_DEFINE_ENGINE_CLASS(Physics2D)
{
    ZORVO_STATIC_METHOD_SIG(Raycast, RaycastHit2D(Vector2, Vector2, float, int32_t))
    ZORVO_STATIC_METHOD_SIG(RaycastAll, Ref<System::Array<RaycastHit2D>>(Vector2, Vector2, float, int32_t))
    ZORVO_STATIC_METHOD_SIG(OverlapPoint, Ref<Collider2D>(Vector2, int32_t))
}

ZORVO_DEFINE_ENGINE_CLASS(Rigidbody2D)
{
}

ZORVO_DEFINE_ENGINE_CLASS(Collider2D)
{
    ZORVO_METHOD(get_attachedRigidbody)
}

// ---- managed side ----------------------------------------------------------------------------------

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool Alive(const Ref<Collider2D>& collider) { return collider != nullptr; }
} // namespace

Ref<Rigidbody2D> RaycastHit2D::get_rigidbody() const
{
    if (!Alive(m_Collider))
        return nullptr;
    return m_Collider->get_attachedRigidbody();
}

Ref<Transform> RaycastHit2D::get_transform() const
{
    Ref<Rigidbody2D> body = get_rigidbody();
    if (body != nullptr)
        return body->get_transform();
    if (Alive(m_Collider))
        return m_Collider->get_transform();
    return nullptr;
}

bool RaycastHit2D::op_Implicit(const RaycastHit2D& hit) { return Alive(hit.m_Collider); }

void Physics2D::Internal_Linecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth, RaycastHit2D& hit)
{
    ZORVO_ICALL(int32_t(const Vector2*, const Vector2*, int32_t, float, float, RaycastHit2D*),
                "ZorvoEngine.Physics2D::INTERNAL_CALL_Internal_Linecast(ZorvoEngine.Vector2&,ZorvoEngine.Vector2&,System.Int32,System.Single,System.Single,ZorvoEngine.RaycastHit2D&)")(
        &start, &end, layerMask, minDepth, maxDepth, &hit);
}

void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& hit)
{
    ZORVO_ICALL(int32_t(const Vector2*, const Vector2*, float, int32_t, float, float, RaycastHit2D*),
                "ZorvoEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(ZorvoEngine.Vector2&,ZorvoEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single,ZorvoEngine.RaycastHit2D&)")(
        &origin, &direction, distance, layerMask, minDepth, maxDepth, &hit);
}

void Physics2D::Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask,
                                    float minDepth, float maxDepth, RaycastHit2D& hit)
{
    ZORVO_ICALL(int32_t(const Vector2*, float, const Vector2*, float, int32_t, float, float, RaycastHit2D*),
                "ZorvoEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast(ZorvoEngine.Vector2&,System.Single,ZorvoEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single,ZorvoEngine.RaycastHit2D&)")(
        &origin, radius, &direction, distance, layerMask, minDepth, maxDepth, &hit);
}

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int32_t layerMask)
{
    return Linecast(start, end, layerMask, -kInfinity, kInfinity);
}
RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth)
{
    RaycastHit2D hit{};
    Internal_Linecast(start, end, layerMask, minDepth, maxDepth, hit);
    return hit;
}
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth, float maxDepth)
{
    RaycastHit2D hit{};
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}
Ref<Array<RaycastHit2D>> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    const float minDepth = -kInfinity, maxDepth = kInfinity;
    return ZORVO_ICALL(Ref<Array<RaycastHit2D>>(const Vector2*, const Vector2*, float, int32_t, float, float),
                       "ZorvoEngine.Physics2D::INTERNAL_CALL_RaycastAll(ZorvoEngine.Vector2&,ZorvoEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single)")(
        &origin, &direction, distance, layerMask, minDepth, maxDepth);
}
RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask)
{
    return CircleCast(origin, radius, direction, distance, layerMask, -kInfinity, kInfinity);
}
RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask,
                                   float minDepth, float maxDepth)
{
    RaycastHit2D hit{};
    Internal_CircleCast(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}
Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point, int32_t layerMask)
{
    return CheckedCast<Collider2D>(ZORVO_ICALL(Ref<ZorvoEngine::Object>(const Vector2*, int32_t, float, float),
                                               "ZorvoEngine.Physics2D::INTERNAL_CALL_OverlapPoint(ZorvoEngine.Vector2&,System.Int32,System.Single,System.Single)")(
        &point, layerMask, -kInfinity, kInfinity));
}
Ref<Collider2D> Physics2D::OverlapCircle(Vector2 point, float radius, int32_t layerMask)
{
    return CheckedCast<Collider2D>(ZORVO_ICALL(Ref<ZorvoEngine::Object>(const Vector2*, float, int32_t, float, float),
                                               "ZorvoEngine.Physics2D::INTERNAL_CALL_OverlapCircle(ZorvoEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single)")(
        &point, radius, layerMask, -kInfinity, kInfinity));
}

Ref<Rigidbody2D> Collider2D::get_attachedRigidbody()
{
    return CheckedCast<Rigidbody2D>(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.Collider2D::get_attachedRigidbody()")(this));
}

// ---- native side -----------------------------------------------------------------------------------

namespace
{
::Vector2f ToEngine2(const Vector2& v) { return ::Vector2f(v.x, v.y); }
Vector2 ToScript2(const ::Vector2f& v) { return Vector2{v.x, v.y}; }

template<class T>
Ref<T> Wrapper2D(::Object* native)
{
    if (native == nullptr)
        return nullptr;
    return CheckedCast<T>(Ref<System::Object>(GetScriptingObjectOf(native)));
}

void ToScriptHit2D(const ::RaycastHit2D& native, RaycastHit2D& hit)
{
    hit.m_Centroid = ToScript2(native.centroid);
    hit.m_Point = ToScript2(native.point);
    hit.m_Normal = ToScript2(native.normal);
    hit.m_Distance = native.distance;
    hit.m_Fraction = native.fraction;
    hit.m_Collider = Wrapper2D<Collider2D>(native.collider);
}

int32_t Physics2D_INTERNAL_CALL_Internal_Linecast(const Vector2* start, const Vector2* end, int32_t layerMask, float minDepth,
                                                  float maxDepth, RaycastHit2D* hit)
{
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    ::RaycastHit2D native;
    if (manager == nullptr || manager->Linecast(ToEngine2(*start), ToEngine2(*end), layerMask, false, &native, 1, minDepth, maxDepth) == 0)
        return 0;
    ToScriptHit2D(native, *hit);
    return 1;
}

int32_t Physics2D_INTERNAL_CALL_Internal_Raycast(const Vector2* origin, const Vector2* direction, float distance, int32_t layerMask,
                                                 float minDepth, float maxDepth, RaycastHit2D* hit)
{
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    ::RaycastHit2D native;
    if (manager == nullptr ||
        manager->Raycast(ToEngine2(*origin), ToEngine2(*direction), layerMask, false, &native, 1, distance, minDepth, maxDepth) == 0)
        return 0;
    ToScriptHit2D(native, *hit);
    return 1;
}

Ref<Array<RaycastHit2D>> Physics2D_INTERNAL_CALL_RaycastAll(const Vector2* origin, const Vector2* direction, float distance,
                                                            int32_t layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    std::vector<::RaycastHit2D> hits;
    if (manager != nullptr)
        manager->RaycastAll(ToEngine2(*origin), ToEngine2(*direction), layerMask, false, hits, distance, minDepth, maxDepth);
    Ref<Array<RaycastHit2D>> result = Array<RaycastHit2D>::New(int32_t(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i)
        ToScriptHit2D(hits[i], result->Data()[i]);
    return result;
}

int32_t Physics2D_INTERNAL_CALL_Internal_CircleCast(const Vector2* origin, float radius, const Vector2* direction, float distance,
                                                    int32_t layerMask, float minDepth, float maxDepth, RaycastHit2D* hit)
{
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    ::RaycastHit2D native;
    if (manager == nullptr ||
        manager->CircleCast(ToEngine2(*origin), ToEngine2(*direction), layerMask, &native, 1, radius, distance, minDepth, maxDepth) == 0)
        return 0;
    ToScriptHit2D(native, *hit);
    return 1;
}

Ref<Object> Physics2D_INTERNAL_CALL_OverlapPoint(const Vector2* point, int32_t layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    return manager != nullptr ? Wrapper2D<Object>(manager->OverlapPoint(ToEngine2(*point), layerMask, minDepth, maxDepth)) : Ref<Object>();
}

Ref<Object> Physics2D_INTERNAL_CALL_OverlapCircle(const Vector2* point, float radius, int32_t layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    return manager != nullptr ? Wrapper2D<Object>(manager->OverlapCircle(ToEngine2(*point), radius, layerMask, minDepth, maxDepth))
                              : Ref<Object>();
}

Ref<Object> Collider2D_get_attachedRigidbody(Object* self)
{
    ::Collider2D& collider = *ScriptingNativeOrThrow<::Collider2D>(self);
    return Wrapper2D<Object>(collider.GetAttachedRigidbody());
}

// The script Collision2D of a record, seen from the side its perspective byte names: from A's side
// the other side is B, with the normals and the relative velocity turned round.
System::Object* Collision2DToScript(::ContactRecord2D& record)
{
    const bool sideA = record.perspective == 1;
    Ref<Collision2D> collision = New<Collision2D>();
    collision->m_Rigidbody = Wrapper2D<Rigidbody2D>(sideA ? record.rigidbodyB : record.rigidbodyA);
    collision->m_Collider = Wrapper2D<Collider2D>(sideA ? record.colliderB : record.colliderA);
    collision->m_RelativeVelocity = ToScript2(sideA ? -record.relativeVelocity : record.relativeVelocity);
    collision->m_Enabled = record.enabled != 0;
    const int32_t count = record.pointCount < 0 ? 0 : (record.pointCount > 2 ? 2 : record.pointCount);
    Ref<Array<ContactPoint2D>> contacts = Array<ContactPoint2D>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        ContactPoint2D& point = contacts->Data()[i];
        point.m_Point = ToScript2(record.points[i]);
        point.m_Normal = ToScript2(sideA ? -record.normal : record.normal);
        point.m_Collider = collision->m_Collider;
        point.m_OtherCollider = Wrapper2D<Collider2D>(sideA ? record.colliderA : record.colliderB);
    }
    collision->m_Contacts = contacts;
    // The message invocation takes its own reference; the object lives on through it.
    return collision.Detach();
}
} // namespace

void RegisterPhysics2DInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Physics2D::INTERNAL_CALL_Internal_Linecast", &Physics2D_INTERNAL_CALL_Internal_Linecast);
    RegisterTypedInternalCall("ZorvoEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", &Physics2D_INTERNAL_CALL_Internal_Raycast);
    RegisterTypedInternalCall("ZorvoEngine.Physics2D::INTERNAL_CALL_RaycastAll", &Physics2D_INTERNAL_CALL_RaycastAll);
    RegisterTypedInternalCall("ZorvoEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast", &Physics2D_INTERNAL_CALL_Internal_CircleCast);
    RegisterTypedInternalCall("ZorvoEngine.Physics2D::INTERNAL_CALL_OverlapPoint", &Physics2D_INTERNAL_CALL_OverlapPoint);
    RegisterTypedInternalCall("ZorvoEngine.Physics2D::INTERNAL_CALL_OverlapCircle", &Physics2D_INTERNAL_CALL_OverlapCircle);
    RegisterTypedInternalCall("ZorvoEngine.Collider2D::get_attachedRigidbody", &Collider2D_get_attachedRigidbody);
    SetCollision2DToScriptFunction(&Collision2DToScript);
}
} // namespace ZorvoEngine
