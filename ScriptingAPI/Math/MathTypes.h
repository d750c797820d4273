#pragma once
// The math value types of the script API: vectors, colours, quaternions, matrices, rectangles,
// boxes, rays, planes, layer masks and the scalar library. Single precision, copied by value. The
// equality operators are approximate; Equals with an object is exact (NaN equals NaN).

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace ZorvoEngine
{
using System::Ref;

// Squared distance below which two vectors compare equal (the single-precision square of 1e-5).
constexpr float kVectorEqualityEpsilonSq = 9.99999944e-11f;
// Below or at this length a vector normalises to zero.
constexpr float kNormalizeEpsilon = 1e-05f;
constexpr float kRad2DegF = 57.29578f;
constexpr float kDeg2RadF = 0.017453292f;

// The 32-bit pattern of a float as its hash.
int32_t FloatHash(float f);
// The class library's float equality: NaN equals NaN.
bool FloatEqualsExact(float a, float b);

struct Vector3;

struct Vector2
{
    ZORVO_VALUE_TYPE(Vector2)
    float x, y;

    static Vector2 Make(float x, float y) { return {x, y}; }
    void Set(float nx, float ny) { x = nx; y = ny; }
    float operator[](int index) const;
    void SetByIndex(int index, float value);

    static Vector2 get_zero() { return {0, 0}; }
    static Vector2 get_one() { return {1, 1}; }
    static Vector2 get_up() { return {0, 1}; }
    static Vector2 get_right() { return {1, 0}; }

    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    float get_length() const;
    float get_squaredLength() const { return x * x + y * y; }
    static float SquaredLength(Vector2 a) { return a.x * a.x + a.y * a.y; }
    void Normalize();
    Vector2 get_normalized() const;
    static float Distance(Vector2 a, Vector2 b);
    static float Angle(Vector2 from, Vector2 to);
    static Vector2 ClampLength(Vector2 v, float maxLength);
    static Vector2 FromVector3(const Vector3& v);
    static Vector3 ToVector3(Vector2 v);

    bool Equals(const Ref<System::Object>& other) const;
    int32_t GetHashCode() const;
    Ref<System::String> ToString() const;
};
inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
inline Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
inline Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
bool operator==(Vector2 a, Vector2 b);
bool operator!=(Vector2 a, Vector2 b);

struct Vector3
{
    ZORVO_VALUE_TYPE(Vector3)
    float x, y, z;

    static Vector3 Make(float x, float y, float z = 0.0f) { return {x, y, z}; }
    float operator[](int index) const;
    void SetByIndex(int index, float value);

    static Vector3 get_zero() { return {0, 0, 0}; }
    static Vector3 get_one() { return {1, 1, 1}; }
    static Vector3 get_forward() { return {0, 0, 1}; }
    static Vector3 get_back() { return {0, 0, -1}; }
    static Vector3 get_up() { return {0, 1, 0}; }
    static Vector3 get_down() { return {0, -1, 0}; }
    static Vector3 get_left() { return {-1, 0, 0}; }
    static Vector3 get_right() { return {1, 0, 0}; }

    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    void Scale(Vector3 s) { x *= s.x; y *= s.y; z *= s.z; }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    float get_length() const;
    static float Length(Vector3 a) { return a.get_length(); }
    float get_squaredLength() const { return x * x + y * y + z * z; }
    static float SquaredLength(Vector3 a) { return a.get_squaredLength(); }
    void Normalize();
    static Vector3 Normalize(Vector3 v);
    Vector3 get_normalized() const { return Normalize(*this); }
    static float Distance(Vector3 a, Vector3 b);
    static float Angle(Vector3 from, Vector3 to);
    static Vector3 ClampLength(Vector3 v, float maxLength);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);

    bool Equals(const Ref<System::Object>& other) const;
    int32_t GetHashCode() const;
    Ref<System::String> ToString() const;
    Ref<System::String> ToString(const Ref<System::String>& format) const;
};
inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
bool operator==(Vector3 a, Vector3 b);
bool operator!=(Vector3 a, Vector3 b);

struct Vector4
{
    ZORVO_VALUE_TYPE(Vector4)
    float x, y, z, w;

    static Vector4 Make(float x, float y, float z, float w) { return {x, y, z, w}; }
    float operator[](int index) const;
    void SetByIndex(int index, float value);
    static Vector4 get_zero() { return {0, 0, 0, 0}; }
    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Length(Vector4 a);
    static float SquaredLength(Vector4 a) { return Dot(a, a); }
    float get_squaredLength() const { return Dot(*this, *this); }
    static Vector2 ToVector2(Vector4 v) { return {v.x, v.y}; }

    bool Equals(const Ref<System::Object>& other) const;
    int32_t GetHashCode() const;
    Ref<System::String> ToString() const;
};
inline Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
inline Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
bool operator==(Vector4 a, Vector4 b);
bool operator!=(Vector4 a, Vector4 b);

struct Color
{
    ZORVO_VALUE_TYPE(Color)
    float r, g, b, a;

    static Color Make(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
    static Color get_red() { return {1, 0, 0, 1}; }
    static Color get_green() { return {0, 1, 0, 1}; }
    static Color get_blue() { return {0, 0, 1, 1}; }
    static Color get_white() { return {1, 1, 1, 1}; }
    static Color get_black() { return {0, 0, 0, 1}; }
    static Color get_yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
    static Color get_cyan() { return {0, 1, 1, 1}; }
    static Color get_magenta() { return {1, 0, 1, 1}; }
    static Color get_gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color get_gray2() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color get_clear() { return {0, 0, 0, 0}; }

    static Color Lerp(Color a, Color b, float t);
    float get_grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float get_maxComponent() const;
    Color get_linear() const;
    Color get_gamma() const;
    static Vector4 ToVector4(Color c) { return {c.r, c.g, c.b, c.a}; }
    static Color FromVector4(Vector4 v) { return {v.x, v.y, v.z, v.w}; }

    bool Equals(const Ref<System::Object>& other) const;
    int32_t GetHashCode() const;
    Ref<System::String> ToString() const;
};
inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
inline Color operator*(Color a, float d) { return {a.r * d, a.g * d, a.b * d, a.a * d}; }
inline Color operator/(Color a, float d) { return {a.r / d, a.g / d, a.b / d, a.a / d}; }
bool operator==(Color a, Color b);
bool operator!=(Color a, Color b);

struct Color32
{
    ZORVO_VALUE_TYPE(Color32)
    uint8_t r, g, b, a;

    static Color32 Make(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r, g, b, a}; }
    static Color32 FromColor(Color c);
    static Color ToColor(Color32 c);
    Ref<System::String> ToString() const;
};

struct Quaternion
{
    ZORVO_VALUE_TYPE(Quaternion)
    float x, y, z, w;

    static Quaternion Make(float x, float y, float z, float w) { return {x, y, z, w}; }
    static Quaternion get_identity() { return {0, 0, 0, 1}; }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards);
    static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, Vector3::get_up()); }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Inverse(Quaternion rotation);
    Vector3 get_eulerAngles() const;
    static Quaternion FromEulerDegrees(float x, float y, float z);
    static Quaternion FromEulerDegreesVector(Vector3 euler);
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    static Quaternion Internal_FromEulerRad(Vector3 euler);

    bool Equals(const Ref<System::Object>& other) const;
    int32_t GetHashCode() const;
    Ref<System::String> ToString() const;
};
Quaternion operator*(Quaternion a, Quaternion b);
Vector3 operator*(Quaternion rotation, Vector3 point);
bool operator==(Quaternion a, Quaternion b);
bool operator!=(Quaternion a, Quaternion b);

// Column-major: element number row + 4 * column.
struct Matrix4x4
{
    ZORVO_VALUE_TYPE(Matrix4x4)
    float m00, m10, m20, m30;
    float m01, m11, m21, m31;
    float m02, m12, m22, m32;
    float m03, m13, m23, m33;

    float operator[](int index) const;
    void SetByIndex(int index, float value);
    float operator()(int row, int column) const { return (*this)[row + column * 4]; }
    void SetElement(int row, int column, float value) { SetByIndex(row + column * 4, value); }
    Vector4 GetColumn(int i) const;
    Vector4 GetRow(int i) const;
    void SetColumn(int i, Vector4 v);
    void SetRow(int i, Vector4 v);

    static Matrix4x4 get_zero();
    static Matrix4x4 get_identity();
    static Matrix4x4 Scale(Vector3 v);
    Vector3 MultiplyPoint(Vector3 v) const;
    Vector3 MultiplyPoint3x4(Vector3 v) const;
    Vector3 MultiplyVector(Vector3 v) const;
    static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s);
    void SetTRS(Vector3 pos, Quaternion q, Vector3 s) { *this = TRS(pos, q, s); }
    static Matrix4x4 InverseOf(const Matrix4x4& m);
    Matrix4x4 get_inverse() const { return InverseOf(*this); }
    static bool Invert(const Matrix4x4& in, Matrix4x4& out);
    static Matrix4x4 TransposeOf(const Matrix4x4& m);
    Matrix4x4 get_transpose() const { return TransposeOf(*this); }
    bool get_isIdentity() const;
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

    bool Equals(const Ref<System::Object>& other) const;
    int32_t GetHashCode() const;
    Ref<System::String> ToString() const;
    Ref<System::String> ToString(const Ref<System::String>& format) const;
};
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
bool operator!=(const Matrix4x4& a, const Matrix4x4& b);

struct Rect
{
    ZORVO_VALUE_TYPE(Rect)
    float m_XMin, m_YMin, m_Width, m_Height;

    static Rect Make(float x, float y, float w, float h) { return {x, y, w, h}; }
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }
    float get_x() const { return m_XMin; }
    void set_x(float v) { m_XMin = v; }
    float get_y() const { return m_YMin; }
    void set_y(float v) { m_YMin = v; }
    float get_width() const { return m_Width; }
    void set_width(float v) { m_Width = v; }
    float get_height() const { return m_Height; }
    void set_height(float v) { m_Height = v; }
    Vector2 get_position() const { return {m_XMin, m_YMin}; }
    Vector2 get_min() const { return {m_XMin, m_YMin}; }
    Vector2 get_size() const { return {m_Width, m_Height}; }
    Vector2 get_center() const { return {m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f}; }
    Vector2 get_max() const { return {m_XMin + m_Width, m_YMin + m_Height}; }
    float get_xMin() const { return m_XMin; }
    float get_yMin() const { return m_YMin; }
    float get_xMax() const { return m_XMin + m_Width; }
    float get_yMax() const { return m_YMin + m_Height; }
    void set_xMin(float v) { m_Width = (m_XMin + m_Width) - v; m_XMin = v; }
    void set_yMin(float v) { m_Height = (m_YMin + m_Height) - v; m_YMin = v; }
    void set_xMax(float v) { m_Width = v - m_XMin; }
    void set_yMax(float v) { m_Height = v - m_YMin; }
    bool Contains(Vector2 p) const;
    bool Contains(Vector3 p) const { return Contains(Vector2{p.x, p.y}); }
    bool Overlaps(const Rect& other) const;

    bool Equals(const Ref<System::Object>& other) const;
    int32_t GetHashCode() const;
    Ref<System::String> ToString() const;
};
bool operator==(const Rect& a, const Rect& b);
bool operator!=(const Rect& a, const Rect& b);

struct Ray;

struct Bounds
{
    ZORVO_VALUE_TYPE(Bounds)
    Vector3 m_Center, m_Extents;

    static Bounds Make(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }
    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 v) { m_Center = v; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(Vector3 v) { m_Extents = v; }
    Vector3 get_size() const { return m_Extents * 2.0f; }
    void set_size(Vector3 v) { m_Extents = v * 0.5f; }
    Vector3 get_min() const { return m_Center - m_Extents; }
    Vector3 get_max() const { return m_Center + m_Extents; }
    void SetMinMax(Vector3 min, Vector3 max);
    void set_min(Vector3 v) { SetMinMax(v, get_max()); }
    void set_max(Vector3 v) { SetMinMax(get_min(), v); }
    void Encapsulate(Vector3 point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount);
    void Expand(Vector3 amount);
    bool Intersects(const Bounds& other) const;
    bool Contains(Vector3 point) const;
    float SqrDistance(Vector3 point) const;
    bool IntersectRay(const Ray& ray) const;
    bool IntersectRay(const Ray& ray, float& distance) const;
    Vector3 ClosestPoint(Vector3 point) const;

    bool Equals(const Ref<System::Object>& other) const;
    int32_t GetHashCode() const;
    Ref<System::String> ToString() const;
    Ref<System::String> ToString(const Ref<System::String>& format) const;
};
bool operator==(const Bounds& a, const Bounds& b);
bool operator!=(const Bounds& a, const Bounds& b);

struct Ray
{
    ZORVO_VALUE_TYPE(Ray)
    Vector3 m_Origin, m_Direction;

    static Ray Make(Vector3 origin, Vector3 direction) { return {origin, Vector3::Normalize(direction)}; }
    Vector3 get_origin() const { return m_Origin; }
    Vector3 get_direction() const { return m_Direction; }
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
    Ref<System::String> ToString() const;
};

struct Plane
{
    ZORVO_VALUE_TYPE(Plane)
    Vector3 m_Normal;
    float m_Distance;

    static Plane Make(Vector3 inNormal, Vector3 inPoint);
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    bool Raycast(const Ray& ray, float& enter) const;
};

struct LayerMask
{
    ZORVO_VALUE_TYPE(LayerMask)
    int32_t m_Mask;

    static int32_t ToInt(LayerMask mask) { return mask.m_Mask; }
    static LayerMask FromInt(int32_t value) { return {value}; }
    static Ref<System::String> LayerToName(int32_t layer);
    static int32_t NameToLayer(const Ref<System::String>& layerName);
    static int32_t MaskFromNames(const Ref<System::Array<Ref<System::String>>>& layerNames);
};

struct FloatLimits
{
    static constexpr float MinNormal = 1.17549435e-38f;
    static constexpr float MinDenormal = 1.40129846e-45f;
    static constexpr bool IsFlushToZeroEnabled = true;
};

struct Mathf
{
    static constexpr float Epsilon = FloatLimits::IsFlushToZeroEnabled ? FloatLimits::MinNormal : FloatLimits::MinDenormal;

    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Acos(float f);
    static float Atan(float f);
    static float Atan2(float y, float x);
    static float Pow(float f, float p);
    static float Log(float f);
    static float LogBase(float f, float p);
    static float Sqrt(float f);
    static float Abs(float f);
    static int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
    static float Ceil(float f);
    static float Floor(float f);
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static float Round(float f);
    static int32_t RoundToInt(float f);
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    static float Max(const Ref<System::Array<float>>& values);
    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    static float Clamp01(float value) { return value < 0.0f ? 0.0f : Min(value, 1.0f); }
    static float Lerp(float a, float b, float t) { return (b - a) * Clamp01(t) + a; }
    static float InverseLerp(float a, float b, float value);
    static float SmoothStep(float from, float to, float t);
    static float Repeat(float t, float length);
    static float DeltaAngle(float current, float target);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static bool Approximately(float a, float b);
    static float GammaToLinearSpace(float value);
    static float LinearToGammaSpace(float value);
};

// The native bodies of this file's internal calls, registered under their names.
void RegisterMathInternalCalls();

} // namespace ZorvoEngine
