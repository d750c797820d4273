#include "ScriptingAPI/Bindings/PhysicsBindings.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "Runtime/Math/Plane.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CollisionReport.h"
#include "Runtime/Physics/MeshCollider.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/Transform.h"

namespace ZorvoEngine
{
using namespace System;

static_assert(sizeof(RaycastHit) == sizeof(::RaycastHit), "the script hit record has the engine's layout");
static_assert(offsetof(RaycastHit, m_Distance) == offsetof(::RaycastHit, distance), "the script hit record has the engine's layout");
static_assert(offsetof(RaycastHit, m_Collider) == offsetof(::RaycastHit, collider), "the script hit record has the engine's layout");

ZORVO_DEFINE_ENGINE_VALUE_TYPE(RaycastHit)
{
    b.AddField("m_Point", offsetof(RaycastHit, m_Point), TypeRefOf<Vector3>(), kFieldPrivate);
    b.AddField("m_Normal", offsetof(RaycastHit, m_Normal), TypeRefOf<Vector3>(), kFieldPrivate);
    b.AddField("m_FaceID", offsetof(RaycastHit, m_FaceID), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_Distance", offsetof(RaycastHit, m_Distance), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_UV", offsetof(RaycastHit, m_UV), TypeRefOf<Vector2>(), kFieldPrivate);
    b.AddField("m_Collider", offsetof(RaycastHit, m_Collider), TypeRefOf<Ref<Collider>>(), kFieldPrivate);
}

ZORVO_DEFINE_ENGINE_VALUE_TYPE(ContactPoint)
{
    b.AddField("m_Point", offsetof(ContactPoint, m_Point), TypeRefOf<Vector3>(), kFieldPrivate);
    b.AddField("m_Normal", offsetof(ContactPoint, m_Normal), TypeRefOf<Vector3>(), kFieldPrivate);
    b.AddField("m_ThisColliderInstanceID", offsetof(ContactPoint, m_ThisColliderInstanceID), TypeRefOf<int32_t>(), kFieldPrivate);
    b.AddField("m_OtherColliderInstanceID", offsetof(ContactPoint, m_OtherColliderInstanceID), TypeRefOf<int32_t>(), kFieldPrivate);
}

ZORVO_DEFINE_ENGINE_CLASS(Collision)
{
    ZORVO_FIELDS(ZORVO_COLLISION_FIELDS)
    ZORVO_METHOD(get_relativeVelocity)
    ZORVO_METHOD(get_rigidbody)
    ZORVO_METHOD(get_collider)
    ZORVO_METHOD(get_contacts)
}

ZORVO_DEFINE_ENGINE_CLASS(Physics)
{
    ZORVO_STATIC_METHOD_SIG(Raycast, bool(Ray, RaycastHit&, float))
    ZORVO_STATIC_METHOD_SIG(CheckSphere, bool(Vector3, float, int32_t))
}

ZORVO_DEFINE_ENGINE_CLASS(Rigidbody)
{
    ZORVO_METHOD(set_useGravity)
    ZORVO_METHOD(set_isKinematic)
    ZORVO_METHOD(AddForce)
}

ZORVO_DEFINE_ENGINE_CLASS(Collider)
{
    ZORVO_METHOD(get_enabled)
    ZORVO_METHOD(set_enabled)
    ZORVO_METHOD(get_attachedRigidbody)
    ZORVO_METHOD(get_isTrigger)
    ZORVO_METHOD(set_isTrigger)
}

ZORVO_DEFINE_ENGINE_CLASS(BoxCollider)
{
    ZORVO_METHOD(get_center)
    ZORVO_METHOD(get_size)
}

ZORVO_DEFINE_ENGINE_CLASS(SphereCollider)
{
    ZORVO_METHOD(get_radius)
}

ZORVO_DEFINE_ENGINE_CLASS(MeshCollider)
{
    ZORVO_METHOD(get_sharedMesh)
}

ZORVO_DEFINE_ENGINE_CLASS(CapsuleCollider)
{
    ZORVO_METHOD(get_radius)
    ZORVO_METHOD(get_height)
}

// ---- managed side ----------------------------------------------------------------------------------

Ref<Rigidbody> RaycastHit::get_rigidbody() const
{
    if (m_Collider == nullptr)
        return nullptr;
    return m_Collider->get_attachedRigidbody();
}

Ref<Transform> RaycastHit::get_transform() const
{
    Ref<Rigidbody> body = get_rigidbody();
    if (body != nullptr)
        return body->get_transform();
    if (m_Collider != nullptr)
        return m_Collider->get_transform();
    return nullptr;
}

bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                               int32_t qti)
{
    return ZORVO_ICALL(bool(const Vector3*, const Vector3*, RaycastHit*, float, int32_t, int32_t),
                       "ZorvoEngine.Physics::INTERNAL_CALL_Internal_Raycast(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&,ZorvoEngine.RaycastHit&,System.Single,System.Int32,ZorvoEngine.QueryTriggerInteraction)")(
        &origin, &direction, &hit, maxDistance, layerMask, qti);
}

bool Physics::Internal_RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, int32_t qti)
{
    return ZORVO_ICALL(bool(const Vector3*, const Vector3*, float, int32_t, int32_t),
                       "ZorvoEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&,System.Single,System.Int32,ZorvoEngine.QueryTriggerInteraction)")(
        &origin, &direction, maxDistance, layerMask, qti);
}

bool Physics::Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                                   float maxDistance, int32_t layerMask, int32_t qti)
{
    return ZORVO_ICALL(bool(const Vector3*, const Vector3*, float, const Vector3*, RaycastHit*, float, int32_t, int32_t),
                       "ZorvoEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&,System.Single,ZorvoEngine.Vector3&,ZorvoEngine.RaycastHit&,System.Single,System.Int32,ZorvoEngine.QueryTriggerInteraction)")(
        &point1, &point2, radius, &direction, &hit, maxDistance, layerMask, qti);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask)
{
    return Internal_RaycastTest(origin, direction, maxDistance, layerMask, UseGlobal);
}
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, int32_t qti)
{
    return Internal_RaycastTest(origin, direction, maxDistance, layerMask, qti);
}
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask)
{
    return Internal_Raycast(origin, direction, hit, maxDistance, layerMask, UseGlobal);
}
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t qti)
{
    return Internal_Raycast(origin, direction, hit, maxDistance, layerMask, qti);
}
bool Physics::Raycast(Ray ray, RaycastHit& hit, float maxDistance)
{
    return Internal_Raycast(ray.get_origin(), ray.get_direction(), hit, maxDistance, DefaultRaycastLayers, UseGlobal);
}
bool Physics::Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask)
{
    return Internal_Raycast(ray.get_origin(), ray.get_direction(), hit, maxDistance, layerMask, UseGlobal);
}
bool Physics::Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t qti)
{
    return Internal_Raycast(ray.get_origin(), ray.get_direction(), hit, maxDistance, layerMask, qti);
}

Ref<Array<RaycastHit>> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, int32_t qti)
{
    return ZORVO_ICALL(Ref<Array<RaycastHit>>(const Vector3*, const Vector3*, float, int32_t, int32_t),
                       "ZorvoEngine.Physics::INTERNAL_CALL_RaycastAll(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&,System.Single,System.Int32,ZorvoEngine.QueryTriggerInteraction)")(
        &origin, &direction, maxDistance, layerMask, qti);
}
Ref<Array<RaycastHit>> Physics::RaycastAll(Ray ray)
{
    return RaycastAll(ray.get_origin(), ray.get_direction(), std::numeric_limits<float>::infinity(), DefaultRaycastLayers, UseGlobal);
}
Ref<Array<RaycastHit>> Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask)
{
    return RaycastAll(ray.get_origin(), ray.get_direction(), maxDistance, layerMask, UseGlobal);
}
Ref<Array<RaycastHit>> Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask, int32_t qti)
{
    return RaycastAll(ray.get_origin(), ray.get_direction(), maxDistance, layerMask, qti);
}
Ref<Array<RaycastHit>> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance)
{
    return RaycastAll(origin, direction, maxDistance, DefaultRaycastLayers, UseGlobal);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int32_t layerMask) { return Linecast(start, end, layerMask, UseGlobal); }
bool Physics::Linecast(Vector3 start, Vector3 end, int32_t layerMask, int32_t qti)
{
    const Vector3 direction = end - start;
    return Internal_RaycastTest(start, direction, direction.get_length(), layerMask, qti);
}
bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int32_t layerMask)
{
    return Linecast(start, end, hit, layerMask, UseGlobal);
}
bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int32_t layerMask, int32_t qti)
{
    const Vector3 direction = end - start;
    return Internal_Raycast(start, direction, hit, direction.get_length(), layerMask, qti);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask)
{
    return Internal_CapsuleCast(origin, origin, radius, direction, hit, maxDistance, layerMask, UseGlobal);
}
bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                         int32_t qti)
{
    return Internal_CapsuleCast(origin, origin, radius, direction, hit, maxDistance, layerMask, qti);
}
bool Physics::SphereCast(Ray ray, float radius, float maxDistance, int32_t layerMask)
{
    return SphereCast(ray, radius, maxDistance, layerMask, UseGlobal);
}
bool Physics::SphereCast(Ray ray, float radius, float maxDistance, int32_t layerMask, int32_t qti)
{
    RaycastHit discarded{};
    return Internal_CapsuleCast(ray.get_origin(), ray.get_origin(), radius, ray.get_direction(), discarded, maxDistance,
                                layerMask, qti);
}
bool Physics::SphereCast(Ray ray, float radius, RaycastHit& hit, float maxDistance, int32_t layerMask)
{
    return SphereCast(ray, radius, hit, maxDistance, layerMask, UseGlobal);
}
bool Physics::SphereCast(Ray ray, float radius, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t qti)
{
    return Internal_CapsuleCast(ray.get_origin(), ray.get_origin(), radius, ray.get_direction(), hit, maxDistance, layerMask, qti);
}

bool Physics::CheckSphere(Vector3 position, float radius, int32_t layerMask)
{
    return ZORVO_ICALL(bool(const Vector3*, float, int32_t, int32_t),
                       "ZorvoEngine.Physics::INTERNAL_CALL_CheckSphere(ZorvoEngine.Vector3&,System.Single,System.Int32,ZorvoEngine.QueryTriggerInteraction)")(
        &position, radius, layerMask, UseGlobal);
}

bool Physics::CheckCapsule(Vector3 start, Vector3 end, float radius, int32_t layerMask)
{
    return ZORVO_ICALL(bool(const Vector3*, const Vector3*, float, int32_t, int32_t),
                       "ZorvoEngine.Physics::INTERNAL_CALL_CheckCapsule(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&,System.Single,System.Int32,ZorvoEngine.QueryTriggerInteraction)")(
        &start, &end, radius, layerMask, UseGlobal);
}

void Rigidbody::set_useGravity(bool value)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.Rigidbody::set_useGravity(System.Boolean)")(this, value);
}
void Rigidbody::set_isKinematic(bool value)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.Rigidbody::set_isKinematic(System.Boolean)")(this, value);
}
void Rigidbody::AddForce(Vector3 force)
{
    ZORVO_ICALL(void(Object*, const Vector3*, int32_t),
                "ZorvoEngine.Rigidbody::INTERNAL_CALL_AddForce(ZorvoEngine.Rigidbody,ZorvoEngine.Vector3&,ZorvoEngine.ForceMode)")(
        this, &force, 0);
}

bool Collider::get_enabled() { return ZORVO_ICALL(bool(Object*), "ZorvoEngine.Collider::get_enabled()")(this); }
void Collider::set_enabled(bool value)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.Collider::set_enabled(System.Boolean)")(this, value);
}
Ref<Rigidbody> Collider::get_attachedRigidbody()
{
    return CheckedCast<Rigidbody>(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.Collider::get_attachedRigidbody()")(this));
}
bool Collider::get_isTrigger() { return ZORVO_ICALL(bool(Object*), "ZorvoEngine.Collider::get_isTrigger()")(this); }
void Collider::set_isTrigger(bool value)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.Collider::set_isTrigger(System.Boolean)")(this, value);
}
Bounds Collider::get_bounds()
{
    return InternalCallResult<Bounds>(
        ZORVO_ICALL(void(Object*, Bounds*), "ZorvoEngine.Collider::INTERNAL_get_bounds(ZorvoEngine.Bounds&)"), this);
}

Vector3 BoxCollider::get_center()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Object*, Vector3*), "ZorvoEngine.BoxCollider::INTERNAL_get_center(ZorvoEngine.Vector3&)"), this);
}
void BoxCollider::set_center(Vector3 value)
{
    ZORVO_ICALL(void(Object*, const Vector3*), "ZorvoEngine.BoxCollider::INTERNAL_set_center(ZorvoEngine.Vector3&)")(this, &value);
}
Vector3 BoxCollider::get_size()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Object*, Vector3*), "ZorvoEngine.BoxCollider::INTERNAL_get_size(ZorvoEngine.Vector3&)"), this);
}
void BoxCollider::set_size(Vector3 value)
{
    ZORVO_ICALL(void(Object*, const Vector3*), "ZorvoEngine.BoxCollider::INTERNAL_set_size(ZorvoEngine.Vector3&)")(this, &value);
}

Vector3 SphereCollider::get_center()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Object*, Vector3*), "ZorvoEngine.SphereCollider::INTERNAL_get_center(ZorvoEngine.Vector3&)"), this);
}
float SphereCollider::get_radius() { return ZORVO_ICALL(float(Object*), "ZorvoEngine.SphereCollider::get_radius()")(this); }

Ref<Mesh> MeshCollider::get_sharedMesh()
{
    return CheckedCast<Mesh>(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.MeshCollider::get_sharedMesh()")(this));
}

Vector3 CapsuleCollider::get_center()
{
    return InternalCallResult<Vector3>(
        ZORVO_ICALL(void(Object*, Vector3*), "ZorvoEngine.CapsuleCollider::INTERNAL_get_center(ZorvoEngine.Vector3&)"), this);
}
void CapsuleCollider::set_center(Vector3 value)
{
    ZORVO_ICALL(void(Object*, const Vector3*), "ZorvoEngine.CapsuleCollider::INTERNAL_set_center(ZorvoEngine.Vector3&)")(this, &value);
}
float CapsuleCollider::get_radius() { return ZORVO_ICALL(float(Object*), "ZorvoEngine.CapsuleCollider::get_radius()")(this); }
void CapsuleCollider::set_radius(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.CapsuleCollider::set_radius(System.Single)")(this, value);
}
float CapsuleCollider::get_height() { return ZORVO_ICALL(float(Object*), "ZorvoEngine.CapsuleCollider::get_height()")(this); }
void CapsuleCollider::set_height(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.CapsuleCollider::set_height(System.Single)")(this, value);
}

// ---- native side -----------------------------------------------------------------------------------

namespace
{
::Vector3f ToEngine(const Vector3& v) { return ::Vector3f(v.x, v.y, v.z); }
Vector3 ToScript(const ::Vector3f& v) { return Vector3{v.x, v.y, v.z}; }

template<class T>
Ref<T> WrapperOf(::Object* native)
{
    if (native == nullptr)
        return nullptr;
    return CheckedCast<T>(Ref<System::Object>(GetScriptingObjectOf(native)));
}

// The direction made unit length; false (nothing cast) for one of length 0.00001 or less.
bool NormalizedDirection(const Vector3& direction, ::Vector3f& out)
{
    const ::Vector3f d = ToEngine(direction);
    const float length = Magnitude(d);
    if (!(length > 0.00001f))
        return false;
    out = d / length;
    return true;
}

void ToScriptHit(const ::RaycastHit& native, RaycastHit& hit)
{
    hit.m_Point = ToScript(native.point);
    hit.m_Normal = ToScript(native.normal);
    hit.m_FaceID = int32_t(native.faceID);
    hit.m_Distance = native.distance;
    hit.m_UV = Vector2{native.uv.x, native.uv.y};
    hit.m_Collider = WrapperOf<Collider>(native.collider);
}

// The physics manager to cast with and the direction made unit length; null when there is no
// manager or the direction is too short to cast along.
PhysicsManager* CastingManager(const Vector3& direction, ::Vector3f& unitDirection)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && NormalizedDirection(direction, unitDirection) ? manager : nullptr;
}

// A cast that reports its nearest hit: the script hit is cleared first and filled when the cast hits.
template<class Cast>
bool CastForHit(const Vector3& direction, RaycastHit* hit, Cast cast)
{
    hit->m_Collider = nullptr;
    ::Vector3f d;
    PhysicsManager* manager = CastingManager(direction, d);
    ::RaycastHit native;
    if (manager == nullptr || !cast(*manager, d, native))
        return false;
    ToScriptHit(native, *hit);
    return true;
}

bool Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3* origin, const Vector3* direction, float maxDistance,
                                                int32_t layerMask, int32_t qti)
{
    ::Vector3f d;
    PhysicsManager* manager = CastingManager(*direction, d);
    return manager != nullptr && manager->RaycastTest(::Ray(ToEngine(*origin), d), maxDistance, layerMask, qti);
}

bool Physics_INTERNAL_CALL_Internal_Raycast(const Vector3* origin, const Vector3* direction, RaycastHit* hit, float maxDistance,
                                            int32_t layerMask, int32_t qti)
{
    return CastForHit(*direction, hit, [&](PhysicsManager& manager, const ::Vector3f& d, ::RaycastHit& native) {
        return manager.Raycast(::Ray(ToEngine(*origin), d), native, maxDistance, layerMask, qti);
    });
}

Ref<Array<RaycastHit>> Physics_INTERNAL_CALL_RaycastAll(const Vector3* origin, const Vector3* direction, float maxDistance,
                                                        int32_t layerMask, int32_t qti)
{
    ::Vector3f d;
    PhysicsManager* manager = CastingManager(*direction, d);
    if (manager == nullptr)
        return Array<RaycastHit>::New(0);
    const dynamic_array<::RaycastHit>& hits = manager->RaycastAll(::Ray(ToEngine(*origin), d), maxDistance, layerMask, qti);
    Ref<Array<RaycastHit>> result = Array<RaycastHit>::New(int32_t(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i)
        ToScriptHit(hits[i], result->Data()[i]);
    return result;
}

bool Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3* point1, const Vector3* point2, float radius,
                                                const Vector3* direction, RaycastHit* hit, float maxDistance,
                                                int32_t layerMask, int32_t qti)
{
    return CastForHit(*direction, hit, [&](PhysicsManager& manager, const ::Vector3f& d, ::RaycastHit& native) {
        return manager.CapsuleCast(ToEngine(*point1), ToEngine(*point2), radius, d, native, maxDistance, layerMask, qti);
    });
}

bool Physics_INTERNAL_CALL_CheckSphere(const Vector3* position, float radius, int32_t layerMask, int32_t qti)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->CheckSphere(ToEngine(*position), radius, layerMask, qti);
}

bool Physics_INTERNAL_CALL_CheckCapsule(const Vector3* start, const Vector3* end, float radius, int32_t layerMask, int32_t qti)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->CheckCapsule(ToEngine(*start), ToEngine(*end), radius, layerMask, qti);
}

::Rigidbody& BodyOf(Object* self) { return *ScriptingNativeOrThrow<::Rigidbody>(self); }
::Collider& ColliderOf(Object* self) { return *ScriptingNativeOrThrow<::Collider>(self); }
::BoxCollider& BoxOf(Object* self) { return *ScriptingNativeOrThrow<::BoxCollider>(self); }
::SphereCollider& SphereOf(Object* self) { return *ScriptingNativeOrThrow<::SphereCollider>(self); }
::CapsuleCollider& CapsuleOf(Object* self) { return *ScriptingNativeOrThrow<::CapsuleCollider>(self); }
::MeshCollider& MeshColliderOf(Object* self) { return *ScriptingNativeOrThrow<::MeshCollider>(self); }

void Rigidbody_set_useGravity(Object* self, bool value) { BodyOf(self).SetUseGravity(value); }
void Rigidbody_set_isKinematic(Object* self, bool value) { BodyOf(self).SetIsKinematic(value); }
void Rigidbody_INTERNAL_CALL_AddForce(Object* self, const Vector3* force, int32_t mode) { BodyOf(self).AddForce(ToEngine(*force), mode); }

bool Collider_get_enabled(Object* self) { return ColliderOf(self).GetEnabled(); }
void Collider_set_enabled(Object* self, bool value) { ColliderOf(self).SetEnabled(value); }
Ref<Object> Collider_get_attachedRigidbody(Object* self)
{
    ::Rigidbody* body = ColliderOf(self).GetRigidbody();
    return body != nullptr ? WrapperOf<Object>(body) : Ref<Object>();
}
bool Collider_get_isTrigger(Object* self) { return ColliderOf(self).GetIsTrigger(); }
void Collider_set_isTrigger(Object* self, bool value) { ColliderOf(self).SetIsTrigger(value); }
void Collider_INTERNAL_get_bounds(Object* self, Bounds* out)
{
    const AABB bounds = ColliderOf(self).GetBounds();
    *out = Bounds{ToScript(bounds.m_Center), ToScript(bounds.m_Extent)};
}

void BoxCollider_INTERNAL_get_center(Object* self, Vector3* out) { *out = ToScript(BoxOf(self).GetCenter()); }
void BoxCollider_INTERNAL_set_center(Object* self, const Vector3* value) { BoxOf(self).SetCenter(ToEngine(*value)); }
void BoxCollider_INTERNAL_get_size(Object* self, Vector3* out) { *out = ToScript(BoxOf(self).GetSize()); }
void BoxCollider_INTERNAL_set_size(Object* self, const Vector3* value) { BoxOf(self).SetSize(ToEngine(*value)); }
void SphereCollider_INTERNAL_get_center(Object* self, Vector3* out) { *out = ToScript(SphereOf(self).GetCenter()); }
float SphereCollider_get_radius(Object* self) { return SphereOf(self).GetRadius(); }
Ref<Object> MeshCollider_get_sharedMesh(Object* self)
{
    ::Mesh* mesh = MeshColliderOf(self).GetSharedMesh();
    return mesh != nullptr ? WrapperOf<Object>(mesh) : Ref<Object>();
}
void CapsuleCollider_INTERNAL_get_center(Object* self, Vector3* out) { *out = ToScript(CapsuleOf(self).GetCenter()); }
void CapsuleCollider_INTERNAL_set_center(Object* self, const Vector3* value) { CapsuleOf(self).SetCenter(ToEngine(*value)); }
float CapsuleCollider_get_radius(Object* self) { return CapsuleOf(self).GetRadius(); }
void CapsuleCollider_set_radius(Object* self, float value) { CapsuleOf(self).SetRadius(value); }
float CapsuleCollider_get_height(Object* self) { return CapsuleOf(self).GetHeight(); }
void CapsuleCollider_set_height(Object* self, float value) { CapsuleOf(self).SetHeight(value); }

// The script Collision of a report for its receiver side: the other side's body and collider, the
// relative velocity seen from the receiver, contact normals pointing away from the receiver.
System::Object* CollisionToScript(const ::CollisionReport& report)
{
    const int self = report.receiverSide == 0 ? 0 : 1;
    const int other = 1 - self;
    Ref<Collision> collision = New<Collision>();
    collision->m_Impulse = ToScript(report.impulse);
    collision->m_RelativeVelocity = ToScript(self == 0 ? -report.relativeVelocity : report.relativeVelocity);
    collision->m_Rigidbody = WrapperOf<Rigidbody>(report.bodies[other]);
    collision->m_Collider = WrapperOf<Collider>(report.colliders[other]);
    Ref<Array<ContactPoint>> contacts = Array<ContactPoint>::New(report.contactCount);
    for (int i = 0; i < report.contactCount; ++i)
    {
        const ::ContactReportPoint& point = report.contacts[i];
        ContactPoint& out = contacts->Data()[i];
        out.m_Point = ToScript(point.point);
        out.m_Normal = ToScript(self == 1 ? -point.normal : point.normal);
        out.m_ThisColliderInstanceID = point.colliders[self] != nullptr ? point.colliders[self]->GetInstanceID() : 0;
        out.m_OtherColliderInstanceID = point.colliders[other] != nullptr ? point.colliders[other]->GetInstanceID() : 0;
    }
    collision->m_Contacts = contacts;
    // The message invocation takes its own reference; the object lives on through it.
    return collision.Detach();
}
} // namespace

void RegisterPhysicsInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Physics::INTERNAL_CALL_RaycastAll", &Physics_INTERNAL_CALL_RaycastAll);
    RegisterTypedInternalCall("ZorvoEngine.Physics::INTERNAL_CALL_CheckSphere", &Physics_INTERNAL_CALL_CheckSphere);
    RegisterTypedInternalCall("ZorvoEngine.Physics::INTERNAL_CALL_CheckCapsule", &Physics_INTERNAL_CALL_CheckCapsule);
    RegisterTypedInternalCall("ZorvoEngine.Physics::INTERNAL_CALL_Internal_Raycast", &Physics_INTERNAL_CALL_Internal_Raycast);
    RegisterTypedInternalCall("ZorvoEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast", &Physics_INTERNAL_CALL_Internal_CapsuleCast);
    RegisterTypedInternalCall("ZorvoEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", &Physics_INTERNAL_CALL_Internal_RaycastTest);
    RegisterTypedInternalCall("ZorvoEngine.Rigidbody::set_useGravity", &Rigidbody_set_useGravity);
    RegisterTypedInternalCall("ZorvoEngine.Rigidbody::set_isKinematic", &Rigidbody_set_isKinematic);
    RegisterTypedInternalCall("ZorvoEngine.Rigidbody::INTERNAL_CALL_AddForce", &Rigidbody_INTERNAL_CALL_AddForce);
    RegisterTypedInternalCall("ZorvoEngine.Collider::get_enabled", &Collider_get_enabled);
    RegisterTypedInternalCall("ZorvoEngine.Collider::set_enabled", &Collider_set_enabled);
    RegisterTypedInternalCall("ZorvoEngine.Collider::get_attachedRigidbody", &Collider_get_attachedRigidbody);
    RegisterTypedInternalCall("ZorvoEngine.Collider::get_isTrigger", &Collider_get_isTrigger);
    RegisterTypedInternalCall("ZorvoEngine.Collider::set_isTrigger", &Collider_set_isTrigger);
    RegisterTypedInternalCall("ZorvoEngine.Collider::INTERNAL_get_bounds", &Collider_INTERNAL_get_bounds);
    RegisterTypedInternalCall("ZorvoEngine.BoxCollider::INTERNAL_get_center", &BoxCollider_INTERNAL_get_center);
    RegisterTypedInternalCall("ZorvoEngine.BoxCollider::INTERNAL_set_center", &BoxCollider_INTERNAL_set_center);
    RegisterTypedInternalCall("ZorvoEngine.BoxCollider::INTERNAL_get_size", &BoxCollider_INTERNAL_get_size);
    RegisterTypedInternalCall("ZorvoEngine.BoxCollider::INTERNAL_set_size", &BoxCollider_INTERNAL_set_size);
    RegisterTypedInternalCall("ZorvoEngine.SphereCollider::INTERNAL_get_center", &SphereCollider_INTERNAL_get_center);
    RegisterTypedInternalCall("ZorvoEngine.SphereCollider::get_radius", &SphereCollider_get_radius);
    RegisterTypedInternalCall("ZorvoEngine.MeshCollider::get_sharedMesh", &MeshCollider_get_sharedMesh);
    RegisterTypedInternalCall("ZorvoEngine.CapsuleCollider::INTERNAL_get_center", &CapsuleCollider_INTERNAL_get_center);
    RegisterTypedInternalCall("ZorvoEngine.CapsuleCollider::INTERNAL_set_center", &CapsuleCollider_INTERNAL_set_center);
    RegisterTypedInternalCall("ZorvoEngine.CapsuleCollider::get_radius", &CapsuleCollider_get_radius);
    RegisterTypedInternalCall("ZorvoEngine.CapsuleCollider::set_radius", &CapsuleCollider_set_radius);
    RegisterTypedInternalCall("ZorvoEngine.CapsuleCollider::get_height", &CapsuleCollider_get_height);
    RegisterTypedInternalCall("ZorvoEngine.CapsuleCollider::set_height", &CapsuleCollider_set_height);
    SetCollisionToScriptFunction(&CollisionToScript);
}
} // namespace ZorvoEngine
