// Native bodies of the math internal calls. Value types arrive by pointer and are read as the
// engine's own types, whose layouts are the same floats in the same order.

#include "ScriptingAPI/Math/MathTypes.h"

#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstring>

namespace ZorvoEngine
{
namespace
{
static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Quaternion) == sizeof(Quaternionf));
static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f));

Vector3f ToEngine(const Vector3& v) { return Vector3f(v.x, v.y, v.z); }
Quaternionf ToEngine(const Quaternion& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
Quaternion FromEngine(const Quaternionf& q) { return {q.x, q.y, q.z, q.w}; }
Matrix4x4f ToEngine(const Matrix4x4& m)
{
    Matrix4x4f r;
    std::memcpy(r.m_Data, &m.m00, sizeof r.m_Data);
    return r;
}
Matrix4x4 FromEngine(const Matrix4x4f& m)
{
    Matrix4x4 r;
    std::memcpy(&r.m00, m.m_Data, sizeof m.m_Data);
    return r;
}

// ---- Quaternion ----

Quaternion Quaternion_AngleAxis(float angle, const Vector3* axis)
{
    const float len = std::sqrt(axis->x * axis->x + axis->y * axis->y + axis->z * axis->z);
    if (!(len > 1e-06f))
        return Quaternion::get_identity();
    const float h = angle / 360.0f * 2.0f * 3.1415927f * 0.5f;
    const float s = std::sin(h), c = std::cos(h);
    return {axis->x * s / len, axis->y * s / len, axis->z * s / len, c};
}

Quaternion Quaternion_LookRotation(const Vector3* forward, const Vector3* up)
{
    Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
    const Vector3f f = ToEngine(*forward);
    if (LookRotationToQuaternion(f, ToEngine(*up), &q))
        return FromEngine(q);
    const float len = Magnitude(f);
    if (len > 1e-05f)
    {
        Matrix3x3f m;
        m.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), f / len);
        MatrixToQuaternion(m, q);
        return FromEngine(q);
    }
    LogString("Look rotation viewing vector is zero");
    return Quaternion::get_identity();
}

float Clamp01Strict(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

Quaternion Quaternion_Slerp(const Quaternion* a, const Quaternion* b, float t)
{
    return FromEngine(QuaternionSlerp(ToEngine(*a), ToEngine(*b), Clamp01Strict(t)));
}

Quaternion Quaternion_Lerp(const Quaternion* a, const Quaternion* b, float t)
{
    t = Clamp01Strict(t);
    Quaternion q = *b;
    if (Quaternion::Dot(*a, q) < 0.0f)
        q = {-q.x, -q.y, -q.z, -q.w};
    Quaternion r{a->x + t * (q.x - a->x), a->y + t * (q.y - a->y), a->z + t * (q.z - a->z), a->w + t * (q.w - a->w)};
    const float len = std::sqrt(Quaternion::Dot(r, r));
    return {r.x / len, r.y / len, r.z / len, r.w / len};
}

Quaternion Quaternion_Inverse(const Quaternion* q) { return {-q->x, -q->y, -q->z, q->w}; }

float WrapAngle(float a)
{
    if (a < -1e-04f)
        a += 6.2831855f;
    else if (a > 6.2830853f)
        a -= 6.2831855f;
    return a;
}

Vector3 Quaternion_ToEulerRad(const Quaternion* rotation)
{
    Quaternion q = *rotation;
    const float n = std::sqrt(Quaternion::Dot(q, q));
    if (n < 1e-05f)
        q = Quaternion::get_identity();
    else
        q = {q.x / n, q.y / n, q.z / n, q.w / n};
    Matrix3x3f m;
    QuaternionToMatrix(ToEngine(q), m);
    Vector3 e;
    const float m12 = m.Get(1, 2);
    if (m12 < 0.999f && m12 > -0.999f)
    {
        e.x = std::asin(-m12);
        e.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        e.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
    }
    else if (m12 <= -0.999f)
    {
        e.x = 3.1415927f * 0.5f;
        e.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        e.z = 0.0f;
    }
    else
    {
        e.x = 4.712389f;
        e.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        e.z = 0.0f;
    }
    return {WrapAngle(e.x), WrapAngle(e.y), WrapAngle(e.z)};
}

Quaternion Quaternion_FromEulerRad(const Vector3* e)
{
    const Quaternion qx{std::sin(e->x * 0.5f), 0.0f, 0.0f, std::cos(e->x * 0.5f)};
    const Quaternion qy{0.0f, std::sin(e->y * 0.5f), 0.0f, std::cos(e->y * 0.5f)};
    const Quaternion qz{0.0f, 0.0f, std::sin(e->z * 0.5f), std::cos(e->z * 0.5f)};
    return qy * qx * qz;
}

// ---- Matrix4x4 ----

Matrix4x4 Matrix_Inverse(const Matrix4x4* m)
{
    Matrix4x4f copy = ToEngine(*m);
    Matrix4x4f::Invert(copy, copy); // singular: the zero matrix
    return FromEngine(copy);
}

int32_t Matrix_Invert(const Matrix4x4* in, Matrix4x4* out)
{
    Matrix4x4f r;
    const bool ok = Matrix4x4f::Invert(ToEngine(*in), r);
    *out = FromEngine(r);
    return ok ? 1 : 0;
}

Matrix4x4 Matrix_Transpose(const Matrix4x4* m)
{
    Matrix4x4f r = ToEngine(*m);
    r.Transpose();
    return FromEngine(r);
}

int32_t Matrix_IsIdentity(const Matrix4x4* m) { return ToEngine(*m).IsIdentity(1e-05f) ? 1 : 0; }

Matrix4x4 Matrix_TRS(const Vector3* pos, const Quaternion* q, const Vector3* s)
{
    Matrix4x4f r;
    r.SetTRS(ToEngine(*pos), ToEngine(*q), ToEngine(*s));
    return FromEngine(r);
}

Matrix4x4 Matrix_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4 m{};
    m.m00 = 2.0f / (right - left);
    m.m03 = -(right + left) / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m22 = -2.0f / (zFar - zNear);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix_Perspective(float fov, float aspect, float zNear, float zFar)
{
    const float h = fov * 0.5f / 360.0f * 2.0f * 3.1415927f;
    const float f = std::cos(h) / std::sin(h);
    Matrix4x4 m{};
    m.m00 = f / aspect;
    m.m11 = f;
    m.m22 = (zNear + zFar) / (zNear - zFar);
    m.m23 = 2.0f * zNear * zFar / (zNear - zFar);
    m.m32 = -1.0f;
    m.m33 = 0.0f;
    return m;
}

// ---- Bounds ----

int32_t Bounds_Contains(const Bounds* b, const Vector3* p)
{
    const Vector3 c = b->m_Center, e = b->m_Extents;
    for (int i = 0; i < 3; ++i)
    {
        const float pv = (&p->x)[i], cv = (&c.x)[i], ev = (&e.x)[i];
        if (pv < cv - ev || pv > cv + ev)
            return 0;
    }
    return 1;
}

float Bounds_SqrDistance(const Bounds* b, const Vector3* p)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float d = (&p->x)[i] - (&b->m_Center.x)[i], e = (&b->m_Extents.x)[i];
        if (d < -e)
            sum += (d + e) * (d + e);
        else if (d > e)
            sum += (d - e) * (d - e);
    }
    return sum;
}

Vector3 Bounds_ClosestPoint(const Bounds* b, const Vector3* p)
{
    Vector3 d = *p - b->m_Center;
    bool clamped = false;
    for (int i = 0; i < 3; ++i)
    {
        float& v = (&d.x)[i];
        const float e = (&b->m_Extents.x)[i];
        if (v < -e) { v = -e; clamped = true; }
        else if (v > e) { v = e; clamped = true; }
    }
    return clamped ? b->m_Center + d : *p;
}

int32_t Bounds_IntersectRay(const Ray* ray, const Bounds* b, float* distance)
{
    float tNear = -INFINITY, tFar = INFINITY;
    for (int i = 0; i < 3; ++i)
    {
        const float d = (&b->m_Center.x)[i] - (&ray->m_Origin.x)[i];
        const float e = (&b->m_Extents.x)[i];
        const float s = 1.0f / (&ray->m_Direction.x)[i];
        const float t1 = s * (d + e), t2 = s * (d - e);
        tNear = std::max(tNear, std::min(t1, t2));
        tFar = std::min(tFar, std::max(t1, t2));
        if (tFar < tNear || tFar < 0.0f)
            return 0;
    }
    *distance = tNear;
    return 1;
}

// ---- LayerMask ----

System::Ref<System::String> LayerMask_LayerToName(int32_t layer)
{
    System::Ref<System::String> s;
    if (layer < 0 || layer > 31)
    {
        ErrorString("Layer index out of bounds");
        s = ScriptingStringNew("");
    }
    else
    {
        TagManager* tags = GetTagManagerPtr();
        s = ScriptingStringNew(tags ? tags->LayerToString(layer).c_str() : "");
    }
    return s;
}

int32_t LayerMask_NameToLayer(System::String* name)
{
    TagManager* tags = GetTagManagerPtr();
    return tags ? tags->StringToLayer(IcallStringToUtf8(name)) : -1;
}
} // namespace

void RegisterMathInternalCalls()
{
    using System::RegisterTypedInternalCall;
    RegisterTypedInternalCall("ZorvoEngine.Quaternion::INTERNAL_CALL_AngleAxis", &Quaternion_AngleAxis);
    RegisterTypedInternalCall("ZorvoEngine.Quaternion::INTERNAL_CALL_LookRotation", &Quaternion_LookRotation);
    RegisterTypedInternalCall("ZorvoEngine.Quaternion::INTERNAL_CALL_Slerp", &Quaternion_Slerp);
    RegisterTypedInternalCall("ZorvoEngine.Quaternion::INTERNAL_CALL_Lerp", &Quaternion_Lerp);
    RegisterTypedInternalCall("ZorvoEngine.Quaternion::INTERNAL_CALL_Inverse", &Quaternion_Inverse);
    RegisterTypedInternalCall("ZorvoEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", &Quaternion_ToEulerRad);
    RegisterTypedInternalCall("ZorvoEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", &Quaternion_FromEulerRad);
    RegisterTypedInternalCall("ZorvoEngine.Matrix4x4::INTERNAL_CALL_Inverse", &Matrix_Inverse);
    RegisterTypedInternalCall("ZorvoEngine.Matrix4x4::INTERNAL_CALL_Transpose", &Matrix_Transpose);
    RegisterTypedInternalCall("ZorvoEngine.Matrix4x4::INTERNAL_CALL_Invert", &Matrix_Invert);
    RegisterTypedInternalCall("ZorvoEngine.Matrix4x4::get_isIdentity", &Matrix_IsIdentity);
    RegisterTypedInternalCall("ZorvoEngine.Matrix4x4::INTERNAL_CALL_TRS", &Matrix_TRS);
    RegisterTypedInternalCall("ZorvoEngine.Matrix4x4::Ortho", &Matrix_Ortho);
    RegisterTypedInternalCall("ZorvoEngine.Matrix4x4::Perspective", &Matrix_Perspective);
    RegisterTypedInternalCall("ZorvoEngine.Bounds::INTERNAL_CALL_Internal_Contains", &Bounds_Contains);
    RegisterTypedInternalCall("ZorvoEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance", &Bounds_SqrDistance);
    RegisterTypedInternalCall("ZorvoEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay", &Bounds_IntersectRay);
    RegisterTypedInternalCall("ZorvoEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint", &Bounds_ClosestPoint);
    RegisterTypedInternalCall("ZorvoEngine.Mathf::GammaToLinearSpace", &::GammaToLinearSpace);
    RegisterTypedInternalCall("ZorvoEngine.Mathf::LinearToGammaSpace", &::LinearToGammaSpace);
    RegisterTypedInternalCall("ZorvoEngine.LayerMask::LayerToName", &LayerMask_LayerToName);
    RegisterTypedInternalCall("ZorvoEngine.LayerMask::NameToLayer", &LayerMask_NameToLayer);
}

} // namespace ZorvoEngine
