#include "ScriptingAPI/Math/MathTypes.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZorvoEngine;

namespace
{
bool Near(Quaternion a, Quaternion b, float eps = 1e-6f)
{
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
           std::fabs(a.w - b.w) <= eps;
}
} // namespace

TEST(Quaternions, AngleAxis)
{
    const Quaternion id = Quaternion::get_identity();
    EXPECT_TRUE(Near(Quaternion::AngleAxis(45, Vector3::Make(0, 0, 0)), id, 0));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(45, Vector3::Make(0, 1e-7f, 0)), id, 0));
    const Quaternion q = Quaternion::AngleAxis(90, Vector3::Make(0, 0, 2));
    EXPECT_TRUE(Near(q, Quaternion::Make(0, 0, 0.7071068f, 0.7071068f)));
    const Vector3 turned = q * Vector3::Make(1, 0, 0);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
}

TEST(Quaternions, LookRotation)
{
    {
        LogCapture log;
        EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::Make(0, 0, 0)), Quaternion::get_identity(), 0));
        ASSERT_EQ(log.Size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Look rotation viewing vector is zero");
        EXPECT_EQ(log.Entries()[0].mode & kModeError, 0);
    }
    LogCapture log;
    const Quaternion up = Quaternion::LookRotation(Vector3::Make(0, 1, 0));
    const Vector3 f = up * Vector3::Make(0, 0, 1);
    EXPECT_NEAR(f.y, 1.0f, 1e-5f);
    EXPECT_EQ(log.Size(), 0u);
}

TEST(Quaternions, InterpolationClampsT)
{
    const Quaternion a = Quaternion::AngleAxis(10, Vector3::Make(0, 1, 0));
    const Quaternion b = Quaternion::AngleAxis(80, Vector3::Make(0, 1, 0));
    EXPECT_TRUE(Near(Quaternion::Slerp(a, b, 1.5f), b, 1e-6f));
    EXPECT_TRUE(Near(Quaternion::Lerp(a, b, 1.5f), b, 1e-6f));
    EXPECT_TRUE(Near(Quaternion::Slerp(a, b, -1), a, 1e-6f));
    EXPECT_TRUE(Near(Quaternion::Lerp(a, b, -1), a, 1e-6f));
    const Quaternion nb = Quaternion::Make(-b.x, -b.y, -b.z, -b.w);
    EXPECT_TRUE(Near(Quaternion::Lerp(a, nb, 1.5f), b, 1e-6f));
    EXPECT_TRUE(Near(Quaternion::Slerp(a, nb, 1.5f), b, 1e-6f));
}

TEST(Quaternions, EulerRoundTripAndOrder)
{
    EXPECT_NEAR(Quaternion::FromEulerDegrees(90, 0, 0).get_eulerAngles().x, 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::FromEulerDegrees(-90, 0, 0).get_eulerAngles().x, 270.0f, 1e-3f);
    const Vector3 e = Quaternion::FromEulerDegrees(10, 20, 30).get_eulerAngles();
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 20.0f, 1e-3f);
    EXPECT_NEAR(e.z, 30.0f, 1e-3f);
    // Ry * Rx * Rz: z turns first, then x, then y.
    const Quaternion q = Quaternion::FromEulerDegrees(30, 40, 50);
    const Quaternion composed = Quaternion::AngleAxis(40, Vector3::get_up()) *
                                Quaternion::AngleAxis(30, Vector3::get_right()) *
                                Quaternion::AngleAxis(50, Vector3::get_forward());
    EXPECT_TRUE(Near(q, composed, 1e-5f));
    // A negative angle is brought into [0, 360).
    EXPECT_NEAR(Quaternion::FromEulerDegrees(0, -10, 0).get_eulerAngles().y, 350.0f, 1e-3f);
}

TEST(Quaternions, ComparisonAndInverse)
{
    EXPECT_TRUE(Quaternion::Make(0, 0, 0, 1) != Quaternion::Make(0, 0, 0, -1));
    EXPECT_FALSE(Quaternion::Make(0, 0, 0, 1) != Quaternion::Make(0, 0, 0, 1));
    const Quaternion inv = Quaternion::Inverse(Quaternion::Make(1, 2, 3, 4));
    EXPECT_EQ(inv.x, -1.0f);
    EXPECT_EQ(inv.w, 4.0f);
    EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::get_identity(), Quaternion::AngleAxis(90, Vector3::get_up())), 90.0f);
    EXPECT_TRUE(Quaternion::Make(0, 0, 0, 1).Equals(System::Box(Quaternion::Make(0, 0, 0, 1))));
}

TEST(Matrices, IdentityTestTolerance)
{
    Matrix4x4 m = Matrix4x4::get_identity();
    EXPECT_TRUE(m.get_isIdentity());
    m.m00 = 1.000005f;
    EXPECT_TRUE(m.get_isIdentity());
    m.m00 = 1.0001f;
    EXPECT_FALSE(m.get_isIdentity());
}

TEST(Matrices, InverseOfSingularIsZero)
{
    const Matrix4x4 zero = Matrix4x4::get_zero();
    const Matrix4x4 inv = Matrix4x4::InverseOf(zero);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inv[i], 0.0f);
    Matrix4x4 out = Matrix4x4::get_identity();
    EXPECT_FALSE(Matrix4x4::Invert(zero, out));
    EXPECT_EQ(out.m00, 0.0f);

    const Matrix4x4 trs = Matrix4x4::TRS(Vector3::Make(1, 2, 3), Quaternion::AngleAxis(30, Vector3::get_up()),
                                         Vector3::Make(2, 2, 2));
    Matrix4x4 back;
    EXPECT_TRUE(Matrix4x4::Invert(trs, back));
    EXPECT_TRUE((trs * back) == Matrix4x4::get_identity());
    const Vector3 p = trs.MultiplyPoint3x4(Vector3::Make(0, 0, 0));
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_EQ(Matrix4x4::TransposeOf(trs).m30, trs.m03);
}

TEST(Matrices, ProjectionAndAccess)
{
    const Matrix4x4 p = Matrix4x4::Perspective(60, 1, 0.3f, 1000);
    EXPECT_NEAR(p.MultiplyPoint(Vector3::Make(0, 0, -0.3f)).z, -1.0f, 1e-4f);
    EXPECT_EQ(p.m32, -1.0f);
    const Matrix4x4 o = Matrix4x4::Ortho(-1, 1, -1, 1, 0, 2);
    EXPECT_EQ(o.m22, -1.0f);
    EXPECT_EQ(o.m23, -1.0f);

    Matrix4x4 m = Matrix4x4::get_zero();
    m.SetRow(1, Vector4::Make(1, 2, 3, 4));
    EXPECT_EQ(m[13], 4.0f);
    EXPECT_EQ(m(1, 2), 3.0f);
    EXPECT_EQ(m.GetColumn(3).y, 4.0f);
    try
    {
        (void)m.GetColumn(4);
        ADD_FAILURE();
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass(), System::IndexOutOfRangeException::StaticClass());
    }
}

TEST(Rects, EdgesAndOverlap)
{
    const Rect r = Rect::Make(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(Vector2::Make(0, 0)));
    EXPECT_TRUE(r.Contains(Vector2::Make(9.99f, 5)));
    EXPECT_FALSE(r.Contains(Vector2::Make(10, 5)));
    EXPECT_FALSE(r.Contains(Vector2::Make(5, 10)));
    EXPECT_FALSE(r.Overlaps(Rect::Make(10, 0, 5, 5)));
    EXPECT_TRUE(r.Overlaps(Rect::Make(9.9f, 0, 5, 5)));
    Rect s = r;
    s.set_xMin(2);
    EXPECT_TRUE(s == Rect::Make(2, 0, 8, 10));
    EXPECT_TRUE(Rect::Make(std::nanf(""), 0, 0, 0) != Rect::Make(std::nanf(""), 0, 0, 0));
    EXPECT_TRUE(Rect::MinMaxRect(1, 2, 4, 6) == Rect::Make(1, 2, 3, 4));
}

TEST(BoundsAndRays, NativeQueries)
{
    Bounds b = Bounds::Make(Vector3::Make(0, 0, 0), Vector3::Make(2, 2, 2));
    EXPECT_TRUE(b.Contains(Vector3::Make(1, 0, 0)));
    EXPECT_FALSE(b.Contains(Vector3::Make(1.01f, 0, 0)));
    EXPECT_TRUE(b.Intersects(Bounds::Make(Vector3::Make(2, 0, 0), Vector3::Make(2, 2, 2))));
    EXPECT_EQ(b.SqrDistance(Vector3::Make(3, 0, 0)), 4.0f);
    EXPECT_EQ(b.SqrDistance(Vector3::Make(0.5f, 0, 0)), 0.0f);
    EXPECT_EQ(b.ClosestPoint(Vector3::Make(5, 0.5f, 0)).x, 1.0f);

    float d = 99;
    EXPECT_TRUE(b.IntersectRay(Ray::Make(Vector3::Make(0, 0, 0), Vector3::Make(1, 0, 0)), d));
    EXPECT_LT(d, 0.0f);
    d = 99;
    EXPECT_FALSE(b.IntersectRay(Ray::Make(Vector3::Make(5, 0, 0), Vector3::Make(1, 0, 0)), d));
    EXPECT_EQ(d, 99.0f);
    EXPECT_TRUE(b.IntersectRay(Ray::Make(Vector3::Make(-5, 0, 0), Vector3::Make(1, 0, 0)), d));
    EXPECT_EQ(d, 4.0f);

    b.Encapsulate(Vector3::Make(3, 0, 0));
    EXPECT_EQ(b.get_max().x, 3.0f);
    EXPECT_EQ(b.get_min().x, -1.0f);
}

TEST(BoundsAndRays, Planes)
{
    const Plane p = Plane::Make(Vector3::Make(0, 2, 0), Vector3::Make(0, 5, 0));
    EXPECT_EQ(p.get_normal().y, 1.0f);
    EXPECT_EQ(p.get_distance(), -5.0f);
    float enter = -1;
    EXPECT_TRUE(p.Raycast(Ray::Make(Vector3::Make(0, 10, 0), Vector3::Make(0, -1, 0)), enter));
    EXPECT_EQ(enter, 5.0f);
    EXPECT_FALSE(p.Raycast(Ray::Make(Vector3::Make(0, 10, 0), Vector3::Make(1, 0, 0)), enter));
    EXPECT_EQ(enter, 0.0f);
    EXPECT_FALSE(p.Raycast(Ray::Make(Vector3::Make(0, 10, 0), Vector3::Make(0, 1, 0)), enter));
    EXPECT_EQ(enter, -5.0f);
    EXPECT_EQ(Ray::Make(Vector3::Make(0, 0, 0), Vector3::Make(0, 0, 1e-5f)).get_direction().z, 0.0f);
}

TEST(Scalars, ApproximatelyAndRounding)
{
    EXPECT_EQ(Mathf::Epsilon, 1.17549435e-38f);
    EXPECT_TRUE(Mathf::Approximately(1, 1.0000005f));
    EXPECT_FALSE(Mathf::Approximately(1, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0, 1e-38f));
    EXPECT_FALSE(Mathf::Approximately(0, 1e-36f));

    const struct { float in; float out; } rounds[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2}, {-2.6f, -3}, {-0.5f, 0}};
    for (const auto& r : rounds)
    {
        EXPECT_EQ(Mathf::Round(r.in), r.out) << r.in;
        EXPECT_EQ(Mathf::RoundToInt(r.in), static_cast<int32_t>(r.out)) << r.in;
    }
}

TEST(Scalars, IntegerConversionsSaturateAndMapNaNToZero)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const struct
    {
        float in;
        int32_t floor, ceil, round;
    } cases[] = {
        {-0.5f, -1, 0, 0},
        {2.5f, 2, 3, 2},
        {nan, 0, 0, 0},
        {inf, INT32_MAX, INT32_MAX, INT32_MAX},
        {-inf, INT32_MIN, INT32_MIN, INT32_MIN},
        {3e9f, INT32_MAX, INT32_MAX, INT32_MAX},
        {-3e9f, INT32_MIN, INT32_MIN, INT32_MIN},
        // The float next to 2^31 is the largest one inside the range; 2^31 itself is outside.
        {2147483520.0f, 2147483520, 2147483520, 2147483520},
        {2147483648.0f, INT32_MAX, INT32_MAX, INT32_MAX},
        {-2147483648.0f, INT32_MIN, INT32_MIN, INT32_MIN},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
    }
}

TEST(Scalars, AnglesInterpolationAndDamping)
{
    EXPECT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
    EXPECT_EQ(Mathf::DeltaAngle(0, 180), 180.0f);
    EXPECT_EQ(Mathf::DeltaAngle(0, 540), 180.0f);
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_EQ(Mathf::Sign(std::nanf("")), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 10, 1), 10.0f); // min wins
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
    EXPECT_EQ(Mathf::LogBase(1, 10), 0.0f);
    EXPECT_FALSE(std::signbit(Mathf::LogBase(1, 0.5f)));

    float velocity = 0;
    EXPECT_EQ(Mathf::SmoothDamp(4, 4, velocity, 0.3f, INFINITY, 0), 4.0f);
    EXPECT_EQ(velocity, 0.0f);
    velocity = 0;
    const float moved = Mathf::SmoothDamp(0, 10, velocity, 1, INFINITY, 0.1f);
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, 10.0f);
    EXPECT_GT(velocity, 0.0f);

    auto values = System::Array<float>::New(0);
    EXPECT_EQ(Mathf::Max(values), 0.0f);
    auto some = System::Array<float>::New(3);
    (*some)[0] = -3;
    (*some)[1] = 7;
    (*some)[2] = 7;
    EXPECT_EQ(Mathf::Max(some), 7.0f);
    EXPECT_THROW(Mathf::Max(System::Ref<System::Array<float>>()), System::ManagedException);
}

TEST(LayerMasks, NameLookups)
{
    EXPECT_EQ(LayerMask::LayerToName(2)->ToUtf8(), "Ignore Raycast");
    EXPECT_EQ(LayerMask::LayerToName(31)->ToUtf8(), "");
    {
        LogCapture log;
        EXPECT_EQ(LayerMask::LayerToName(32)->ToUtf8(), "");
        EXPECT_EQ(LayerMask::LayerToName(-1)->ToUtf8(), "");
        EXPECT_EQ(log.Count("Layer index out of bounds"), 2);
    }
    EXPECT_EQ(LayerMask::NameToLayer(System::String::New("Ignore Raycast")), 2);
    EXPECT_EQ(LayerMask::NameToLayer(System::String::New("Nowhere")), -1);

    // Layer 0 adds no bit; an unknown name (-1) sets bit 31.
    auto names = System::Array<System::Ref<System::String>>::New(3);
    (*names)[0] = System::String::New("Default");
    (*names)[1] = System::String::New("Ignore Raycast");
    (*names)[2] = System::String::New("TransparentFX");
    EXPECT_EQ(LayerMask::MaskFromNames(names), (1 << 2) | (1 << 1));
    (*names)[0] = System::String::New("Nowhere");
    EXPECT_EQ(LayerMask::MaskFromNames(names), static_cast<int32_t>(0x80000000u | 6u));
    EXPECT_THROW(LayerMask::MaskFromNames(nullptr), System::ManagedException);
}
