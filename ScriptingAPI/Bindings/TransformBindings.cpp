#include "ScriptingAPI/Bindings/TransformBindings.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstring>

namespace ZorvoEngine
{
using namespace System;

namespace
{
Vector3f ToEngine(const Vector3& v) { return Vector3f(v.x, v.y, v.z); }
Vector3 FromEngine(const Vector3f& v) { return {v.x, v.y, v.z}; }
Quaternionf ToEngine(const Quaternion& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
Quaternion FromEngine(const Quaternionf& q) { return {q.x, q.y, q.z, q.w}; }
Matrix4x4 FromEngine(const Matrix4x4f& m)
{
    // Both are column-major with sixteen floats.
    static_assert(sizeof(Matrix4x4) == sizeof(float) * 16);
    Matrix4x4 out;
    std::memcpy(&out.m00, m.GetPtr(), sizeof(float) * 16);
    return out;
}

::Transform& Self(Object* self) { return *ScriptingNativeOrThrow<::Transform>(self); }

// The transform behind a wrapper argument, or null for a null reference or a destroyed object.
::Transform* TransformOrNull(Object* wrapper)
{
    return wrapper != nullptr ? static_cast<::Transform*>(GetCachedNativePointer(wrapper)) : nullptr;
}

Ref<Object> WrapperOf(::Object* native)
{
    return native != nullptr ? Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(native))) : Ref<Object>();
}

void Transform_get_position(Object* self, Vector3* out) { *out = FromEngine(Self(self).GetPosition()); }
void Transform_set_position(Object* self, const Vector3* v) { Self(self).SetPosition(ToEngine(*v)); }
void Transform_get_localPosition(Object* self, Vector3* out) { *out = FromEngine(Self(self).GetLocalPosition()); }
void Transform_set_localPosition(Object* self, const Vector3* v) { Self(self).SetLocalPosition(ToEngine(*v)); }
void Transform_get_rotation(Object* self, Quaternion* out) { *out = FromEngine(Self(self).GetRotation()); }
void Transform_set_rotation(Object* self, const Quaternion* q) { Self(self).SetRotation(ToEngine(*q)); }
void Transform_get_localRotation(Object* self, Quaternion* out) { *out = FromEngine(Self(self).GetLocalRotation()); }
void Transform_set_localRotation(Object* self, const Quaternion* q) { Self(self).SetLocalRotation(ToEngine(*q)); }
void Transform_get_localEulerAngles(Object* self, Vector3* out) { *out = FromEngine(Self(self).GetLocalEulerAngles()); }
void Transform_set_localEulerAngles(Object* self, const Vector3* v) { Self(self).SetLocalEulerAngles(ToEngine(*v)); }
void Transform_get_localScale(Object* self, Vector3* out) { *out = FromEngine(Self(self).GetLocalScale()); }
void Transform_set_localScale(Object* self, const Vector3* v) { Self(self).SetLocalScale(ToEngine(*v)); }
void Transform_get_lossyScale(Object* self, Vector3* out) { *out = FromEngine(Self(self).GetLossyScale()); }
void Transform_get_worldToLocalMatrix(Object* self, Matrix4x4* out) { *out = FromEngine(Self(self).GetWorldToLocalMatrix()); }
void Transform_get_localToWorldMatrix(Object* self, Matrix4x4* out)
{
    Matrix4x4f m;
    Self(self).GetWorldMatrix(m);
    *out = FromEngine(m);
}
Vector3 Transform_TransformPoint(Object* self, const Vector3* p) { return FromEngine(Self(self).TransformPoint(ToEngine(*p))); }
Vector3 Transform_InverseTransformPoint(Object* self, const Vector3* p)
{
    return FromEngine(Self(self).InverseTransformPoint(ToEngine(*p)));
}
Vector3 Transform_TransformDirection(Object* self, const Vector3* d)
{
    return FromEngine(Self(self).TransformDirection(ToEngine(*d)));
}

void Transform_LookAt(Object* self, const Vector3* worldPosition, const Vector3* worldUp)
{
    ::Transform& t = Self(self);
    const Vector3f forward = ToEngine(*worldPosition) - t.GetPosition();
    Quaternionf q(0, 0, 0, 1);
    if (!LookRotationToQuaternion(forward, ToEngine(*worldUp), &q))
    {
        const float length = Magnitude(forward);
        if (!(length > 1e-5f))
            return;
        Matrix3x3f m;
        m.SetFromToRotation(Vector3f(0, 0, 1), forward / length);
        MatrixToQuaternion(m, q);
    }
    t.SetRotation(q);
}

Ref<Object> Transform_get_parentInternal(Object* self) { return WrapperOf(Self(self).GetParent()); }
void Transform_set_parentInternal(Object* self, Object* parent)
{
    Self(self).SetParent(TransformOrNull(parent), kTransformWorldPositionStays);
}
void Transform_SetParent(Object* self, Object* parent, int32_t worldPositionStays)
{
    Self(self).SetParent(TransformOrNull(parent),
                         worldPositionStays != 0 ? kTransformWorldPositionStays : kTransformLocalPositionStays);
}
Ref<Object> Transform_get_root(Object* self) { return WrapperOf(&Self(self).GetRoot()); }
int32_t Transform_get_childCount(Object* self) { return Self(self).GetChildrenCount(); }
Ref<Object> Transform_GetChild(Object* self, int32_t index)
{
    ::Transform& t = Self(self);
    if (index < 0 || index >= t.GetChildrenCount())
        RaiseZorvoException("Transform child out of bounds");
    return WrapperOf(&t.GetChild(index));
}
int32_t Transform_GetSiblingIndex(Object* self) { return Self(self).GetSiblingIndex(); }
void Transform_SetSiblingIndex(Object* self, int32_t index) { Self(self).SetSiblingIndex(index); }
void Transform_SetAsFirstSibling(Object* self) { Self(self).SetSiblingIndex(0); }
void Transform_SetAsLastSibling(Object* self) { Self(self).SetSiblingIndex(2147483647); }
Ref<Object> Transform_Find(Object* self, String* path)
{
    ::Transform& t = Self(self);
    const std::string text = IcallStringToUtf8(path);
    return WrapperOf(t.FindByPath(text.c_str(), false));
}
int32_t Transform_IsChildOf(Object* self, Object* parent)
{
    ::Transform& t = Self(self);
    return t.IsChildOf(*ScriptingNativeOrThrow<::Transform>(parent)) ? 1 : 0;
}
} // namespace

void RegisterTransformInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_get_position", &Transform_get_position);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_set_position", &Transform_set_position);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_get_localPosition", &Transform_get_localPosition);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_set_localPosition", &Transform_set_localPosition);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_get_rotation", &Transform_get_rotation);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_set_rotation", &Transform_set_rotation);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_get_localRotation", &Transform_get_localRotation);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_set_localRotation", &Transform_set_localRotation);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_get_localEulerAngles", &Transform_get_localEulerAngles);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_set_localEulerAngles", &Transform_set_localEulerAngles);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_get_localScale", &Transform_get_localScale);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_set_localScale", &Transform_set_localScale);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_get_lossyScale", &Transform_get_lossyScale);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_get_worldToLocalMatrix", &Transform_get_worldToLocalMatrix);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_get_localToWorldMatrix", &Transform_get_localToWorldMatrix);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_CALL_TransformPoint", &Transform_TransformPoint);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_CALL_InverseTransformPoint", &Transform_InverseTransformPoint);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_CALL_TransformDirection", &Transform_TransformDirection);
    RegisterTypedInternalCall("ZorvoEngine.Transform::INTERNAL_CALL_LookAt", &Transform_LookAt);
    RegisterTypedInternalCall("ZorvoEngine.Transform::get_parentInternal", &Transform_get_parentInternal);
    RegisterTypedInternalCall("ZorvoEngine.Transform::set_parentInternal", &Transform_set_parentInternal);
    RegisterTypedInternalCall("ZorvoEngine.Transform::SetParent", &Transform_SetParent);
    RegisterTypedInternalCall("ZorvoEngine.Transform::get_root", &Transform_get_root);
    RegisterTypedInternalCall("ZorvoEngine.Transform::get_childCount", &Transform_get_childCount);
    RegisterTypedInternalCall("ZorvoEngine.Transform::GetChild", &Transform_GetChild);
    RegisterTypedInternalCall("ZorvoEngine.Transform::GetSiblingIndex", &Transform_GetSiblingIndex);
    RegisterTypedInternalCall("ZorvoEngine.Transform::SetSiblingIndex", &Transform_SetSiblingIndex);
    RegisterTypedInternalCall("ZorvoEngine.Transform::SetAsFirstSibling", &Transform_SetAsFirstSibling);
    RegisterTypedInternalCall("ZorvoEngine.Transform::SetAsLastSibling", &Transform_SetAsLastSibling);
    RegisterTypedInternalCall("ZorvoEngine.Transform::Find", &Transform_Find);
    RegisterTypedInternalCall("ZorvoEngine.Transform::IsChildOf", &Transform_IsChildOf);
}
} // namespace ZorvoEngine
