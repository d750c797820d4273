#include "ScriptingAPI/Math/MathTypes.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <cmath>
#include <cstring>

namespace ZorvoEngine
{
using namespace System;

#define ZORVO_ENGINE_MATH_IMAGE "ZorvoEngine.dll"
#define ADD_FLOAT(T, name) b.AddField(#name, offsetof(T, name), TypeRefOf<float>(), kFieldPublic)

ZORVO_DEFINE_VALUE_TYPE_IN(Vector2, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Vector2")
{
    ADD_FLOAT(Vector2, x);
    ADD_FLOAT(Vector2, y);
}
ZORVO_DEFINE_VALUE_TYPE_IN(Vector3, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Vector3")
{
    ADD_FLOAT(Vector3, x);
    ADD_FLOAT(Vector3, y);
    ADD_FLOAT(Vector3, z);
}
ZORVO_DEFINE_VALUE_TYPE_IN(Vector4, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Vector4")
{
    ADD_FLOAT(Vector4, x);
    ADD_FLOAT(Vector4, y);
    ADD_FLOAT(Vector4, z);
    ADD_FLOAT(Vector4, w);
}
ZORVO_DEFINE_VALUE_TYPE_IN(Color, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Color")
{
    ADD_FLOAT(Color, r);
    ADD_FLOAT(Color, g);
    ADD_FLOAT(Color, b);
    ADD_FLOAT(Color, a);
}
ZORVO_DEFINE_VALUE_TYPE_IN(Color32, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Color32")
{
    b.AddField("r", offsetof(Color32, r), TypeRefOf<uint8_t>(), kFieldPublic);
    b.AddField("g", offsetof(Color32, g), TypeRefOf<uint8_t>(), kFieldPublic);
    b.AddField("b", offsetof(Color32, b), TypeRefOf<uint8_t>(), kFieldPublic);
    b.AddField("a", offsetof(Color32, a), TypeRefOf<uint8_t>(), kFieldPublic);
}
ZORVO_DEFINE_VALUE_TYPE_IN(Quaternion, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Quaternion")
{
    ADD_FLOAT(Quaternion, x);
    ADD_FLOAT(Quaternion, y);
    ADD_FLOAT(Quaternion, z);
    ADD_FLOAT(Quaternion, w);
}
ZORVO_DEFINE_VALUE_TYPE_IN(Matrix4x4, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Matrix4x4")
{
    ADD_FLOAT(Matrix4x4, m00); ADD_FLOAT(Matrix4x4, m10); ADD_FLOAT(Matrix4x4, m20); ADD_FLOAT(Matrix4x4, m30);
    ADD_FLOAT(Matrix4x4, m01); ADD_FLOAT(Matrix4x4, m11); ADD_FLOAT(Matrix4x4, m21); ADD_FLOAT(Matrix4x4, m31);
    ADD_FLOAT(Matrix4x4, m02); ADD_FLOAT(Matrix4x4, m12); ADD_FLOAT(Matrix4x4, m22); ADD_FLOAT(Matrix4x4, m32);
    ADD_FLOAT(Matrix4x4, m03); ADD_FLOAT(Matrix4x4, m13); ADD_FLOAT(Matrix4x4, m23); ADD_FLOAT(Matrix4x4, m33);
}
ZORVO_DEFINE_VALUE_TYPE_IN(Rect, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Rect")
{
    b.AddField("m_XMin", offsetof(Rect, m_XMin), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_YMin", offsetof(Rect, m_YMin), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_Width", offsetof(Rect, m_Width), TypeRefOf<float>(), kFieldPrivate);
    b.AddField("m_Height", offsetof(Rect, m_Height), TypeRefOf<float>(), kFieldPrivate);
}
ZORVO_DEFINE_VALUE_TYPE_IN(Bounds, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Bounds")
{
    b.AddField("m_Center", offsetof(Bounds, m_Center), TypeRefOf<Vector3>(), kFieldPrivate);
    b.AddField("m_Extents", offsetof(Bounds, m_Extents), TypeRefOf<Vector3>(), kFieldPrivate);
}
ZORVO_DEFINE_VALUE_TYPE_IN(Ray, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Ray")
{
    b.AddField("m_Origin", offsetof(Ray, m_Origin), TypeRefOf<Vector3>(), kFieldPrivate);
    b.AddField("m_Direction", offsetof(Ray, m_Direction), TypeRefOf<Vector3>(), kFieldPrivate);
}
ZORVO_DEFINE_VALUE_TYPE_IN(Plane, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "Plane")
{
    b.AddField("m_Normal", offsetof(Plane, m_Normal), TypeRefOf<Vector3>(), kFieldPrivate);
    b.AddField("m_Distance", offsetof(Plane, m_Distance), TypeRefOf<float>(), kFieldPrivate);
}
ZORVO_DEFINE_VALUE_TYPE_IN(LayerMask, ZORVO_ENGINE_MATH_IMAGE, "ZorvoEngine", "LayerMask")
{
    b.AddField("m_Mask", offsetof(LayerMask, m_Mask), TypeRefOf<int32_t>(), kFieldPrivate);
}

// ---- shared rules ------------------------------------------------------------------------------

int32_t FloatHash(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

bool FloatEqualsExact(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

namespace
{
// Approximate equality over n components: squared distance below the threshold. NaN gives false
// for both == and != (both comparisons with NaN are false).
bool ApproxEqual(const float* a, const float* b, int n)
{
    float sq = 0.0f;
    for (int i = 0; i < n; ++i)
        sq += (a[i] - b[i]) * (a[i] - b[i]);
    return sq < kVectorEqualityEpsilonSq;
}
bool ApproxUnequal(const float* a, const float* b, int n)
{
    float sq = 0.0f;
    for (int i = 0; i < n; ++i)
        sq += (a[i] - b[i]) * (a[i] - b[i]);
    return sq >= kVectorEqualityEpsilonSq;
}

template<class T>
bool BoxedEquals(const Ref<Object>& other, const T& self, int n)
{
    Object* o = other.Get();
    if (o == nullptr || o->GetClass() != T::StaticClass())
        return false;
    const T value = Unbox<T>(other);
    const float* a = reinterpret_cast<const float*>(&self);
    const float* b = reinterpret_cast<const float*>(&value);
    for (int i = 0; i < n; ++i)
        if (!FloatEqualsExact(a[i], b[i]))
            return false;
    return true;
}

int32_t Hash4(float x, float y, float z, float w)
{
    return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}

[[noreturn]] void ThrowIndex(const char* message)
{
    ThrowWithMessage(IndexOutOfRangeException::StaticClass(), message);
}

float NormalizedLength(float sq) { return std::sqrt(sq); }
} // namespace

// ---- Vector2 ------------------------------------------------------------------------------------

float Vector2::operator[](int index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    default: ThrowIndex("Invalid Vector2 index!");
    }
}
void Vector2::SetByIndex(int index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    default: ThrowIndex("Invalid Vector2 index!");
    }
}
float Vector2::get_length() const { return NormalizedLength(x * x + y * y); }
void Vector2::Normalize() { *this = get_normalized(); }
Vector2 Vector2::get_normalized() const
{
    const float len = get_length();
    return len > kNormalizeEpsilon ? *this / len : get_zero();
}
float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).get_length(); }
float Vector2::Angle(Vector2 from, Vector2 to)
{
    float d = Dot(from.get_normalized(), to.get_normalized());
    if (d < -1.0f)
        d = -1.0f;
    d = Mathf::Min(d, 1.0f);
    return std::acos(d) * kRad2DegF;
}
Vector2 Vector2::ClampLength(Vector2 v, float maxLength)
{
    return v.get_squaredLength() > maxLength * maxLength ? v.get_normalized() * maxLength : v;
}
Vector2 Vector2::FromVector3(const Vector3& v) { return {v.x, v.y}; }
Vector3 Vector2::ToVector3(Vector2 v) { return {v.x, v.y, 0.0f}; }
bool Vector2::Equals(const Ref<Object>& other) const { return BoxedEquals(other, *this, 2); }
int32_t Vector2::GetHashCode() const { return FloatHash(x) ^ (FloatHash(y) << 2); }
Ref<String> Vector2::ToString() const { return String::Format(u"({0:F1}, {1:F1})", x, y); }
bool operator==(Vector2 a, Vector2 b) { return ApproxEqual(&a.x, &b.x, 2); }
bool operator!=(Vector2 a, Vector2 b) { return ApproxUnequal(&a.x, &b.x, 2); }

// ---- Vector3 ------------------------------------------------------------------------------------

float Vector3::operator[](int index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: ThrowIndex("Invalid Vector3 index!");
    }
}
void Vector3::SetByIndex(int index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    default: ThrowIndex("Invalid Vector3 index!");
    }
}
float Vector3::get_length() const { return NormalizedLength(x * x + y * y + z * z); }
void Vector3::Normalize() { *this = Normalize(*this); }
Vector3 Vector3::Normalize(Vector3 v)
{
    const float len = v.get_length();
    return len > kNormalizeEpsilon ? v / len : get_zero();
}
float Vector3::Distance(Vector3 a, Vector3 b)
{
    const Vector3 d{a.x - b.x, a.y - b.y, a.z - b.z};
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
float Vector3::Angle(Vector3 from, Vector3 to)
{
    float d = Dot(Normalize(from), Normalize(to));
    if (d < -1.0f)
        d = -1.0f;
    d = Mathf::Min(d, 1.0f);
    return std::acos(d) * kRad2DegF;
}
Vector3 Vector3::ClampLength(Vector3 v, float maxLength)
{
    return v.get_squaredLength() > maxLength * maxLength ? Normalize(v) * maxLength : v;
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t)
{
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
Vector3 Vector3::Min(Vector3 a, Vector3 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)}; }
Vector3 Vector3::Max(Vector3 a, Vector3 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)}; }
bool Vector3::Equals(const Ref<Object>& other) const { return BoxedEquals(other, *this, 3); }
int32_t Vector3::GetHashCode() const { return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2); }
Ref<String> Vector3::ToString() const { return String::Format(u"({0:F1}, {1:F1}, {2:F1})", x, y, z); }
Ref<String> Vector3::ToString(const Ref<String>& format) const
{
    const std::u16string_view f = format.Get() ? format->View() : std::u16string_view{};
    return String::Format(u"({0}, {1}, {2})", ToStringOf(FormatArg(x), f), ToStringOf(FormatArg(y), f),
                          ToStringOf(FormatArg(z), f));
}
bool operator==(Vector3 a, Vector3 b) { return ApproxEqual(&a.x, &b.x, 3); }
bool operator!=(Vector3 a, Vector3 b) { return ApproxUnequal(&a.x, &b.x, 3); }

// ---- Vector4 ------------------------------------------------------------------------------------

float Vector4::operator[](int index) const
{
    if (index < 0 || index > 3)
        ThrowIndex("Invalid Vector4 index!");
    return (&x)[index];
}
void Vector4::SetByIndex(int index, float value)
{
    if (index < 0 || index > 3)
        ThrowIndex("Invalid Vector4 index!");
    (&x)[index] = value;
}
float Vector4::Length(Vector4 a) { return std::sqrt(Dot(a, a)); }
bool Vector4::Equals(const Ref<Object>& other) const { return BoxedEquals(other, *this, 4); }
int32_t Vector4::GetHashCode() const { return Hash4(x, y, z, w); }
Ref<String> Vector4::ToString() const { return String::Format(u"({0:F1}, {1:F1}, {2:F1}, {3:F1})", x, y, z, w); }
bool operator==(Vector4 a, Vector4 b) { return ApproxEqual(&a.x, &b.x, 4); }
bool operator!=(Vector4 a, Vector4 b) { return ApproxUnequal(&a.x, &b.x, 4); }

// ---- Color --------------------------------------------------------------------------------------

Color Color::Lerp(Color a, Color b, float t)
{
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
float Color::get_maxComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
Color Color::get_linear() const
{
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}
Color Color::get_gamma() const
{
    return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}
bool Color::Equals(const Ref<Object>& other) const { return BoxedEquals(other, *this, 4); }
int32_t Color::GetHashCode() const { return Hash4(r, g, b, a); }
Ref<String> Color::ToString() const { return String::Format(u"RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", r, g, b, a); }
bool operator==(Color a, Color b) { return ApproxEqual(&a.r, &b.r, 4); }
bool operator!=(Color a, Color b) { return ApproxUnequal(&a.r, &b.r, 4); }

namespace
{
uint8_t ChannelToByte(float v)
{
    if (!(v >= 0.0f)) // below zero, and NaN
        return 0;
    if (v > 1.0f)
        v = 1.0f;
    return static_cast<uint8_t>(static_cast<int32_t>(v * 255.0f));
}
} // namespace

Color32 Color32::FromColor(Color c)
{
    return {ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)};
}
Color Color32::ToColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
Ref<String> Color32::ToString() const { return String::Format(u"RGBA({0}, {1}, {2}, {3})", r, g, b, a); }

// ---- Quaternion ---------------------------------------------------------------------------------

Quaternion operator*(Quaternion a, Quaternion b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Vector3 operator*(Quaternion q, Vector3 p)
{
    const float X = q.x * 2.0f, Y = q.y * 2.0f, Z = q.z * 2.0f;
    const float xx = q.x * X, yy = q.y * Y, zz = q.z * Z, xy = q.x * Y, xz = q.x * Z, yz = q.y * Z;
    const float wx = q.w * X, wy = q.w * Y, wz = q.w * Z;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}
bool operator==(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > 0.999999f; }
bool operator!=(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) <= 0.999999f; }

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    return std::acos(Mathf::Min(std::fabs(Dot(a, b)), 1.0f)) * 2.0f * kRad2DegF;
}
Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
{
    return ZORVO_ICALL(Quaternion(float, const Vector3*),
                       "ZorvoEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,ZorvoEngine.Vector3&)")(angle, &axis);
}
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards)
{
    return ZORVO_ICALL(Quaternion(const Vector3*, const Vector3*),
                       "ZorvoEngine.Quaternion::INTERNAL_CALL_LookRotation(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&)")(
        &forward, &upwards);
}
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    return ZORVO_ICALL(Quaternion(const Quaternion*, const Quaternion*, float),
                       "ZorvoEngine.Quaternion::INTERNAL_CALL_Slerp(ZorvoEngine.Quaternion&,ZorvoEngine.Quaternion&,System.Single)")(
        &a, &b, t);
}
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    return ZORVO_ICALL(Quaternion(const Quaternion*, const Quaternion*, float),
                       "ZorvoEngine.Quaternion::INTERNAL_CALL_Lerp(ZorvoEngine.Quaternion&,ZorvoEngine.Quaternion&,System.Single)")(
        &a, &b, t);
}
Quaternion Quaternion::Inverse(Quaternion rotation)
{
    return ZORVO_ICALL(Quaternion(const Quaternion*),
                       "ZorvoEngine.Quaternion::INTERNAL_CALL_Inverse(ZorvoEngine.Quaternion&)")(&rotation);
}
Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    return ZORVO_ICALL(Vector3(const Quaternion*),
                       "ZorvoEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(ZorvoEngine.Quaternion&)")(&rotation);
}
Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    return ZORVO_ICALL(Quaternion(const Vector3*),
                       "ZorvoEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(ZorvoEngine.Vector3&)")(&euler);
}
Vector3 Quaternion::get_eulerAngles() const { return Internal_ToEulerRad(*this) * kRad2DegF; }
Quaternion Quaternion::FromEulerDegrees(float x, float y, float z)
{
    return Internal_FromEulerRad(Vector3{x, y, z} * kDeg2RadF);
}
Quaternion Quaternion::FromEulerDegreesVector(Vector3 euler) { return Internal_FromEulerRad(euler * kDeg2RadF); }
bool Quaternion::Equals(const Ref<Object>& other) const { return BoxedEquals(other, *this, 4); }
int32_t Quaternion::GetHashCode() const { return Hash4(x, y, z, w); }
Ref<String> Quaternion::ToString() const { return String::Format(u"({0:F1}, {1:F1}, {2:F1}, {3:F1})", x, y, z, w); }

// ---- Matrix4x4 ----------------------------------------------------------------------------------

float Matrix4x4::operator[](int index) const
{
    if (index < 0 || index > 15)
        ThrowIndex("Invalid matrix index!");
    return (&m00)[index];
}
void Matrix4x4::SetByIndex(int index, float value)
{
    if (index < 0 || index > 15)
        ThrowIndex("Invalid matrix index!");
    (&m00)[index] = value;
}
Vector4 Matrix4x4::GetColumn(int i) const
{
    return {(*this)[i * 4], (*this)[i * 4 + 1], (*this)[i * 4 + 2], (*this)[i * 4 + 3]};
}
Vector4 Matrix4x4::GetRow(int i) const { return {(*this)[i], (*this)[i + 4], (*this)[i + 8], (*this)[i + 12]}; }
void Matrix4x4::SetColumn(int i, Vector4 v)
{
    SetByIndex(i * 4, v.x);
    SetByIndex(i * 4 + 1, v.y);
    SetByIndex(i * 4 + 2, v.z);
    SetByIndex(i * 4 + 3, v.w);
}
void Matrix4x4::SetRow(int i, Vector4 v)
{
    SetByIndex(i, v.x);
    SetByIndex(i + 4, v.y);
    SetByIndex(i + 8, v.z);
    SetByIndex(i + 12, v.w);
}
Matrix4x4 Matrix4x4::get_zero() { return Matrix4x4{}; }
Matrix4x4 Matrix4x4::get_identity()
{
    Matrix4x4 m{};
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}
Matrix4x4 Matrix4x4::Scale(Vector3 v)
{
    Matrix4x4 m{};
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    m.m33 = 1.0f;
    return m;
}
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 r{};
    float* out = &r.m00;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            out[row + col * 4] = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) +
                                 a(row, 3) * b(3, col);
    return r;
}
Vector4 operator*(const Matrix4x4& m, Vector4 v)
{
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}
Vector3 Matrix4x4::MultiplyPoint(Vector3 v) const
{
    Vector3 r{m00 * v.x + m01 * v.y + m02 * v.z + m03, m10 * v.x + m11 * v.y + m12 * v.z + m13,
              m20 * v.x + m21 * v.y + m22 * v.z + m23};
    const float w = 1.0f / (m30 * v.x + m31 * v.y + m32 * v.z + m33);
    return {r.x * w, r.y * w, r.z * w};
}
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 v) const
{
    return {m00 * v.x + m01 * v.y + m02 * v.z + m03, m10 * v.x + m11 * v.y + m12 * v.z + m13,
            m20 * v.x + m21 * v.y + m22 * v.z + m23};
}
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}
Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s)
{
    return ZORVO_ICALL(Matrix4x4(const Vector3*, const Quaternion*, const Vector3*),
                       "ZorvoEngine.Matrix4x4::INTERNAL_CALL_TRS(ZorvoEngine.Vector3&,ZorvoEngine.Quaternion&,ZorvoEngine.Vector3&)")(
        &pos, &q, &s);
}
Matrix4x4 Matrix4x4::InverseOf(const Matrix4x4& m)
{
    return ZORVO_ICALL(Matrix4x4(const Matrix4x4*),
                       "ZorvoEngine.Matrix4x4::INTERNAL_CALL_Inverse(ZorvoEngine.Matrix4x4&)")(&m);
}
bool Matrix4x4::Invert(const Matrix4x4& in, Matrix4x4& out)
{
    return ZORVO_ICALL(int32_t(const Matrix4x4*, Matrix4x4*),
                       "ZorvoEngine.Matrix4x4::INTERNAL_CALL_Invert(ZorvoEngine.Matrix4x4&,ZorvoEngine.Matrix4x4&)")(&in, &out) != 0;
}
Matrix4x4 Matrix4x4::TransposeOf(const Matrix4x4& m)
{
    return ZORVO_ICALL(Matrix4x4(const Matrix4x4*),
                       "ZorvoEngine.Matrix4x4::INTERNAL_CALL_Transpose(ZorvoEngine.Matrix4x4&)")(&m);
}
bool Matrix4x4::get_isIdentity() const
{
    return ZORVO_ICALL(int32_t(const Matrix4x4*), "ZorvoEngine.Matrix4x4::get_isIdentity()")(this) != 0;
}
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    return ZORVO_ICALL(Matrix4x4(float, float, float, float, float, float),
                       "ZorvoEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single,System.Single,System.Single,System.Single)")(
        left, right, bottom, top, zNear, zFar);
}
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    return ZORVO_ICALL(Matrix4x4(float, float, float, float),
                       "ZorvoEngine.Matrix4x4::Perspective(System.Single,System.Single,System.Single,System.Single)")(
        fov, aspect, zNear, zFar);
}
bool operator==(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int c = 0; c < 4; ++c)
        if (!(a.GetColumn(c) == b.GetColumn(c)))
            return false;
    return true;
}
bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
bool Matrix4x4::Equals(const Ref<Object>& other) const { return BoxedEquals(other, *this, 16); }
int32_t Matrix4x4::GetHashCode() const
{
    return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
           (GetColumn(3).GetHashCode() >> 1);
}
Ref<String> Matrix4x4::ToString() const
{
    return String::Format(u"{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n",
                          m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
}
Ref<String> Matrix4x4::ToString(const Ref<String>& format) const
{
    const std::u16string_view f = format.Get() ? format->View() : std::u16string_view{};
    auto t = [&](float v) { return ToStringOf(FormatArg(v), f); };
    return String::Format(u"{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n",
                          t(m00), t(m01), t(m02), t(m03), t(m10), t(m11), t(m12), t(m13), t(m20), t(m21), t(m22),
                          t(m23), t(m30), t(m31), t(m32), t(m33));
}

// ---- Rect ---------------------------------------------------------------------------------------

bool Rect::Contains(Vector2 p) const
{
    return p.x >= m_XMin && p.x < m_XMin + m_Width && p.y >= m_YMin && p.y < m_YMin + m_Height;
}
bool Rect::Overlaps(const Rect& o) const
{
    return o.m_XMin + o.m_Width > m_XMin && o.m_XMin < m_XMin + m_Width && o.m_YMin + o.m_Height > m_YMin &&
           o.m_YMin < m_YMin + m_Height;
}
bool operator==(const Rect& a, const Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}
bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
bool Rect::Equals(const Ref<Object>& other) const { return BoxedEquals(other, *this, 4); }
int32_t Rect::GetHashCode() const { return Hash4(m_XMin, m_Width, m_YMin, m_Height); }
Ref<String> Rect::ToString() const
{
    return String::Format(u"(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", m_XMin, m_YMin, m_Width, m_Height);
}

// ---- Bounds -------------------------------------------------------------------------------------

void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    m_Extents = (max - min) * 0.5f;
    m_Center = min + m_Extents;
}
void Bounds::Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point)); }
void Bounds::Encapsulate(const Bounds& other)
{
    Encapsulate(other.m_Center - other.m_Extents);
    Encapsulate(other.m_Center + other.m_Extents);
}
void Bounds::Expand(float amount)
{
    amount *= 0.5f;
    m_Extents = m_Extents + Vector3{amount, amount, amount};
}
void Bounds::Expand(Vector3 amount) { m_Extents = m_Extents + amount * 0.5f; }
bool Bounds::Intersects(const Bounds& o) const
{
    const Vector3 mn = get_min(), mx = get_max(), omn = o.get_min(), omx = o.get_max();
    return mn.x <= omx.x && mx.x >= omn.x && mn.y <= omx.y && mx.y >= omn.y && mn.z <= omx.z && mx.z >= omn.z;
}
bool Bounds::Contains(Vector3 point) const
{
    return ZORVO_ICALL(int32_t(const Bounds*, const Vector3*),
                       "ZorvoEngine.Bounds::INTERNAL_CALL_Internal_Contains(ZorvoEngine.Bounds&,ZorvoEngine.Vector3&)")(this, &point) != 0;
}
float Bounds::SqrDistance(Vector3 point) const
{
    return ZORVO_ICALL(float(const Bounds*, const Vector3*),
                       "ZorvoEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(ZorvoEngine.Bounds&,ZorvoEngine.Vector3&)")(this, &point);
}
bool Bounds::IntersectRay(const Ray& ray) const
{
    float distance;
    return IntersectRay(ray, distance);
}
bool Bounds::IntersectRay(const Ray& ray, float& distance) const
{
    return ZORVO_ICALL(int32_t(const Ray*, const Bounds*, float*),
                       "ZorvoEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(ZorvoEngine.Ray&,ZorvoEngine.Bounds&,System.Single&)")(
               &ray, this, &distance) != 0;
}
Vector3 Bounds::ClosestPoint(Vector3 point) const
{
    return ZORVO_ICALL(Vector3(const Bounds*, const Vector3*),
                       "ZorvoEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint(ZorvoEngine.Bounds&,ZorvoEngine.Vector3&)")(this, &point);
}
bool operator==(const Bounds& a, const Bounds& b) { return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents; }
bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
bool Bounds::Equals(const Ref<Object>& other) const { return BoxedEquals(other, *this, 6); }
int32_t Bounds::GetHashCode() const { return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2); }
Ref<String> Bounds::ToString() const
{
    return String::Format(u"Center: {0}, Extents: {1}", m_Center.ToString(), m_Extents.ToString());
}
Ref<String> Bounds::ToString(const Ref<String>& format) const
{
    return String::Format(u"Center: {0}, Extents: {1}", m_Center.ToString(format), m_Extents.ToString(format));
}

// ---- Ray and Plane ------------------------------------------------------------------------------

Ref<String> Ray::ToString() const
{
    return String::Format(u"Origin: {0}, Dir: {1}", m_Origin.ToString(), m_Direction.ToString());
}

Plane Plane::Make(Vector3 inNormal, Vector3 inPoint)
{
    const Vector3 n = Vector3::Normalize(inNormal);
    return {n, -Vector3::Dot(n, inPoint)};
}
bool Plane::Raycast(const Ray& ray, float& enter) const
{
    const float v = Vector3::Dot(ray.m_Direction, m_Normal);
    const float n = -Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance;
    if (Mathf::Approximately(v, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = n / v;
    return enter > 0.0f;
}

// ---- LayerMask ----------------------------------------------------------------------------------

Ref<String> LayerMask::LayerToName(int32_t layer)
{
    return ZORVO_ICALL(Ref<String>(int32_t), "ZorvoEngine.LayerMask::LayerToName(System.Int32)")(layer);
}
int32_t LayerMask::NameToLayer(const Ref<String>& layerName)
{
    return ZORVO_ICALL(int32_t(String*), "ZorvoEngine.LayerMask::NameToLayer(System.String)")(layerName.Get());
}
int32_t LayerMask::MaskFromNames(const Ref<Array<Ref<String>>>& layerNames)
{
    if (layerNames.Get() == nullptr)
        ThrowNullReferenceException();
    int32_t mask = 0;
    for (int32_t i = 0; i < layerNames->GetLength(); ++i)
    {
        const int32_t layer = NameToLayer((*layerNames)[i]);
        if (layer != 0)
            mask |= static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    }
    return mask;
}

// ---- Mathf --------------------------------------------------------------------------------------

float Mathf::Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
float Mathf::Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
float Mathf::Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
float Mathf::Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
float Mathf::Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
float Mathf::Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
float Mathf::Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }
float Mathf::Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
float Mathf::LogBase(float f, float p)
{
    double r = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
    if (r == 0.0)
        r = 0.0; // negative zero becomes +0
    return static_cast<float>(r);
}
float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Abs(float f) { return std::fabs(f); }
float Mathf::Ceil(float f) { return std::ceil(f); }
float Mathf::Floor(float f) { return std::floor(f); }
namespace
{
// To int32 as the 64-bit ARM devices convert: toward zero, NaN gives 0 and values beyond the range
// saturate (a plain cast is undefined there).
int32_t ConvertToInt32(double v)
{
    if (v != v)
        return 0;
    if (v >= 2147483648.0)
        return INT32_MAX;
    if (v <= -2147483649.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}
} // namespace

int32_t Mathf::CeilToInt(float f) { return ConvertToInt32(std::ceil(static_cast<double>(f))); }
int32_t Mathf::FloorToInt(float f) { return ConvertToInt32(std::floor(static_cast<double>(f))); }

namespace
{
// Half to even, on the value widened to double.
double RoundHalfEven(double v)
{
    double n;
    const double f = std::modf(v, &n);
    if (v >= 0.0)
    {
        if (f != 0.5)
            return std::floor(v + 0.5);
        return std::fmod(n, 2.0) != 0.0 ? n + 1.0 : n;
    }
    if (f != -0.5)
        return std::ceil(v - 0.5);
    return std::fmod(n, 2.0) != 0.0 ? n - 1.0 : n;
}
} // namespace

float Mathf::Round(float f) { return static_cast<float>(RoundHalfEven(f)); }
int32_t Mathf::RoundToInt(float f) { return ConvertToInt32(RoundHalfEven(f)); }

float Mathf::Max(const Ref<Array<float>>& values)
{
    if (values.Get() == nullptr)
        ThrowNullReferenceException();
    const int32_t n = values->GetLength();
    if (n == 0)
        return 0.0f;
    float m = (*values)[0];
    for (int32_t i = 1; i < n; ++i)
        if ((*values)[i] > m)
            m = (*values)[i];
    return m;
}
float Mathf::Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}
int32_t Mathf::Clamp(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}
float Mathf::InverseLerp(float a, float b, float value)
{
    if (a != b)
        return Clamp01((value - a) / (b - a));
    return 0.0f;
}
float Mathf::SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
float Mathf::Repeat(float t, float length) { return t - std::floor(t / length) * length; }
float Mathf::DeltaAngle(float current, float target)
{
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}
float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}
float Mathf::MoveTowardsAngle(float current, float target, float maxDelta)
{
    return MoveTowards(current, current + DeltaAngle(current, target), maxDelta);
}
float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    if (change > maxChange)
        change = maxChange;
    if (change < -maxChange)
        change = -maxChange;
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    float output = target + (change + temp) * k;
    if ((originalTarget - current > 0.0f) == (output > originalTarget))
    {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    else
        currentVelocity = (currentVelocity - omega * temp) * k;
    return output;
}
bool Mathf::Approximately(float a, float b)
{
    return std::fabs(b - a) < Max(1e-06f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
float Mathf::GammaToLinearSpace(float value)
{
    return ZORVO_ICALL(float(float), "ZorvoEngine.Mathf::GammaToLinearSpace(System.Single)")(value);
}
float Mathf::LinearToGammaSpace(float value)
{
    return ZORVO_ICALL(float(float), "ZorvoEngine.Mathf::LinearToGammaSpace(System.Single)")(value);
}

} // namespace ZorvoEngine
