#include "ScriptingAPI/Math/MathTypes.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZorvoEngine;
using System::Box;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

template<class F>
void ExpectIndexError(F&& f)
{
    try
    {
        f();
        ADD_FAILURE() << "no exception";
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass(), System::IndexOutOfRangeException::StaticClass());
    }
}
} // namespace

TEST(VectorTypes, NormalisationThreshold)
{
    EXPECT_EQ(Vector3::Normalize(Vector3::Make(1e-5f, 0, 0)).x, 0.0f);
    const Vector3 n = Vector3::Normalize(Vector3::Make(2e-5f, 0, 0));
    EXPECT_EQ(n.x, 1.0f);
    EXPECT_EQ(n.y, 0.0f);

    Vector3 inPlace = Vector3::Make(3, 0, 4);
    inPlace.Normalize();
    EXPECT_FLOAT_EQ(inPlace.x, 0.6f);
    EXPECT_FLOAT_EQ(inPlace.z, 0.8f);
    EXPECT_EQ(Vector2::Make(1e-5f, 0).get_normalized().x, 0.0f);
    EXPECT_EQ(Vector2::Make(0, 2e-5f).get_normalized().y, 1.0f);
}

TEST(VectorTypes, ApproximateEqualityAtTheThreshold)
{
    const Vector3 a = Vector3::Make(1, 2, 3);
    // Differences chosen so the squared distance lands on either side of 9.99999944e-11.
    const Vector3 atThreshold = Vector3::Make(0, 0, 0);
    const Vector3 farther = Vector3::Make(1e-5f, 0, 0);
    EXPECT_FALSE(atThreshold == farther); // squared distance equals the threshold
    EXPECT_TRUE(atThreshold != farther);
    EXPECT_TRUE(atThreshold == Vector3::Make(5e-6f, 0, 0));
    EXPECT_FALSE(atThreshold != Vector3::Make(5e-6f, 0, 0));
    EXPECT_TRUE(a == a);
    EXPECT_TRUE(Vector2::Make(0, 0) == Vector2::Make(0, 5e-6f));
    EXPECT_FALSE(Vector4::Make(0, 0, 0, 0) == Vector4::Make(0, 0, 0, 1e-5f));
    EXPECT_TRUE(Color::Make(0, 0, 0, 0) == Color::Make(0, 0, 5e-6f, 0));
    EXPECT_FALSE(Color::Make(0, 0, 0, 0) == Color::Make(1e-5f, 0, 0, 0));
}

TEST(VectorTypes, NaNAndExactEquals)
{
    const Vector3 v = Vector3::Make(kNaN, 1, 2);
    EXPECT_FALSE(v == v);
    EXPECT_FALSE(v != v);
    EXPECT_TRUE(v.Equals(Box(v)));

    // Equal by the operator, not by Equals.
    const Vector3 a = Vector3::Make(1, 1, 1), b = Vector3::Make(1, 1, 1.000001f);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(Box(b)));

    // Other types and null give false.
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_FALSE(a.Equals(Box(Vector4::Make(1, 1, 1, 0))));
    EXPECT_FALSE(Color::Make(1, 1, 1, 0).Equals(Box(Vector4::Make(1, 1, 1, 0))));
    EXPECT_TRUE(Color::Make(1, 1, 1, 0).Equals(Box(Color::Make(1, 1, 1, 0))));
}

TEST(VectorTypes, HashCombinesBitPatterns)
{
    auto h = [](float f) { return FloatHash(f); };
    EXPECT_EQ(h(1.0f), 0x3f800000);
    EXPECT_EQ(Vector2::Make(1, -2).GetHashCode(), h(1) ^ (h(-2) << 2));
    EXPECT_EQ(Vector3::Make(1, 2, -3).GetHashCode(), h(1) ^ (h(2) << 2) ^ (h(-3) >> 2));
    EXPECT_EQ(Vector4::Make(1, 2, 3, -4).GetHashCode(), h(1) ^ (h(2) << 2) ^ (h(3) >> 2) ^ (h(-4) >> 1));
    EXPECT_EQ(Color::Make(1, 2, 3, -4).GetHashCode(), Vector4::Make(1, 2, 3, -4).GetHashCode());
    // The right shift keeps the sign.
    EXPECT_LT(h(-3) >> 2, 0);
}

TEST(VectorTypes, IndexAccess)
{
    Vector3 v = Vector3::Make(1, 2, 3);
    EXPECT_EQ(v[2], 3.0f);
    v.SetByIndex(0, 7);
    EXPECT_EQ(v.x, 7.0f);
    ExpectIndexError([&] { (void)v[3]; });
    ExpectIndexError([&] { v.SetByIndex(-1, 0); });
    Vector2 v2 = Vector2::Make(1, 2);
    ExpectIndexError([&] { (void)v2[2]; });
    Vector4 v4 = Vector4::Make(1, 2, 3, 4);
    EXPECT_EQ(v4[3], 4.0f);
    ExpectIndexError([&] { v4.SetByIndex(4, 0); });
}

TEST(VectorTypes, AngleClampLengthAndLerp)
{
    EXPECT_EQ(Vector3::Angle(Vector3::Make(1, 0, 0), Vector3::Make(0, 0, 0)), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Make(1, 0, 0), Vector3::Make(-1, 0, 0)), 180.0f);
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::Make(1, 0), Vector2::Make(0, 3)), 90.0f);

    const Vector3 a = Vector3::Make(1, 2, 3), b = Vector3::Make(-4, 5, 9);
    const Vector3 past = Vector3::Lerp(a, b, 2), before = Vector3::Lerp(a, b, -1);
    EXPECT_EQ(past.x, b.x);
    EXPECT_EQ(past.y, b.y);
    EXPECT_EQ(past.z, b.z);
    EXPECT_EQ(before.x, a.x);
    EXPECT_EQ(before.z, a.z);

    const Vector3 clamped = Vector3::ClampLength(Vector3::Make(0, 10, 0), 2);
    EXPECT_EQ(clamped.y, 2.0f);
    EXPECT_EQ(Vector3::ClampLength(Vector3::Make(0, 1, 0), 2).y, 1.0f);
    EXPECT_EQ(Vector2::ClampLength(Vector2::Make(3, 4), 1).x, 0.6f);

    EXPECT_EQ(Vector3::Cross(Vector3::get_right(), Vector3::get_up()).z, 1.0f);
    EXPECT_EQ(Vector3::Distance(Vector3::Make(0, 0, 0), Vector3::Make(3, 4, 0)), 5.0f);
}

TEST(VectorTypes, Conversions)
{
    const Vector2 a = Vector2::FromVector3(Vector3::Make(1, 2, 3));
    EXPECT_EQ(a.x, 1.0f);
    EXPECT_EQ(a.y, 2.0f);
    const Vector3 b = Vector2::ToVector3(Vector2::Make(1, 2));
    EXPECT_EQ(b.z, 0.0f);
    const Vector2 c = Vector4::ToVector2(Vector4::Make(1, 2, 3, 4));
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_EQ(c.y, 2.0f);
    EXPECT_EQ(Vector3::Make(1, 2).z, 0.0f);
    EXPECT_EQ(Vector4::Length(Vector4::Make(2, 0, 0, 0)), 2.0f);
}

TEST(ColorTypes, To32BitTruncates)
{
    const Color32 c = Color32::FromColor(Color::Make(0.5f, 1.2f, -0.1f, 1));
    EXPECT_EQ(c.r, 127);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 255);
    const Color32 d = Color32::FromColor(Color::Make(0.999f, 1.0f, kNaN, 0));
    EXPECT_EQ(d.r, 254);
    EXPECT_EQ(d.g, 255);
    EXPECT_EQ(d.b, 0);
    EXPECT_EQ(d.a, 0);
    EXPECT_EQ(Color32::ToColor(Color32::Make(255, 0, 51, 255)).b, 51 / 255.0f);
}

TEST(ColorTypes, ConstantsAndComponents)
{
    EXPECT_EQ(Color::get_yellow().g, 0.921568632f);
    EXPECT_EQ(Color::get_yellow().b, 0.0156862754f);
    EXPECT_EQ(Color::get_gray().r, 0.5f);
    EXPECT_EQ(Color::get_gray2().r, 0.5f);
    EXPECT_EQ(Color::get_clear().a, 0.0f);
    EXPECT_EQ(Color::Make(0.2f, 0.3f, 0.1f, 0.9f).get_maxComponent(), 0.3f);
    EXPECT_EQ(Color::Make(1, 1, 1).a, 1.0f);
    EXPECT_FLOAT_EQ(Color::Make(1, 1, 1).get_grayscale(), 1.0f);
    const Color l = Color::Lerp(Color::Make(0, 0, 0, 0), Color::Make(1, 1, 1, 1), 3);
    EXPECT_EQ(l.a, 1.0f);
    const Color m = Color::Make(0.5f, 0.5f, 0.5f, 0.5f) * Color::Make(0.5f, 1, 2, 2);
    EXPECT_EQ(m.a, 1.0f);
}

TEST(ColorTypes, GammaCurves)
{
    const Color g = Color::Make(1, 0.5f, 0.04045f, 0.25f).get_linear();
    EXPECT_EQ(g.r, 1.0f);
    EXPECT_NEAR(g.g, 0.2140411f, 1e-6f);
    EXPECT_EQ(g.b, 0.04045f / 12.92f);
    EXPECT_EQ(g.a, 0.25f);
    const Color back = Color::Make(-0.5f, 0.002f, 0.5f, 1).get_gamma();
    EXPECT_EQ(back.r, 0.0f);
    EXPECT_EQ(back.g, 0.002f * 12.92f);
    EXPECT_NEAR(back.b, 0.7353569f, 1e-5f);
    EXPECT_EQ(Mathf::LinearToGammaSpace(4.0f), powf(4.0f, 0.45454547f));
    EXPECT_EQ(Mathf::GammaToLinearSpace(2.0f), powf(2.0f, 2.2f));
}

TEST(VectorTypes, Text)
{
    EXPECT_EQ(Vector3::Make(1, 2.25f, -3).ToString()->ToUtf8(), "(1.0, 2.3, -3.0)");
    EXPECT_EQ(Vector3::Make(1, 2.25f, -3).ToString(System::String::New("F2"))->ToUtf8(), "(1.00, 2.25, -3.00)");
    EXPECT_EQ(Vector2::Make(1, 2).ToString()->ToUtf8(), "(1.0, 2.0)");
    EXPECT_EQ(Color32::Make(1, 2, 3, 4).ToString()->ToUtf8(), "RGBA(1, 2, 3, 4)");
}
