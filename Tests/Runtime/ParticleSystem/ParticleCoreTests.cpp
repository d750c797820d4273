// Particle buffers, per-particle random values, min-max curves and gradients, emission counts and
// the quad writers, without an engine.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

namespace ParticleCoreTesting
{
void Fill(ParticleBuffer& b, size_t n)
{
    b.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        b.position[i] = Vector3f(float(i), 0, 0);
        b.velocity[i] = b.moduleVelocity[i] = Vector3f(0, 0, 0);
        b.rotation[i] = 0.0f;
        b.size[i] = 1.0f;
        b.color[i] = ColorRGBA32(255, 255, 255, 255);
        b.randomSeed[i] = uint32_t(i);
        b.agePercent[i] = 0.0f;
        b.inverseLifetime[i] = 1.0f;
    }
}

AnimationCurve Keys(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve c;
    for (const auto& k : keys)
        c.GetKeys().push_back(Keyframe(k.first, k.second));
    c.SetStoredInfinityModes(kCurveWrapClamp, kCurveWrapClamp);
    return c;
}
} // namespace ParticleCoreTesting
using namespace ParticleCoreTesting;

TEST(ParticleBufferTest, AddParticlesRespectsAndLowersTheLimit)
{
    ParticleBuffer b;
    Fill(b, 95);
    EXPECT_EQ(b.AddParticles(10, 100), 95u);
    EXPECT_EQ(b.GetCount(), 100u);
    EXPECT_GE(b.position.capacity(), 128u) << "capacity rounds up to whole 64s";
    Fill(b, 120);
    EXPECT_EQ(b.AddParticles(10, 100), 100u);
    EXPECT_EQ(b.GetCount(), 100u);
}

TEST(ParticleBufferTest, KillMovesTheLastParticleIntoTheSlot)
{
    ParticleBuffer b;
    Fill(b, 3);
    b.EnableRotationSpeed();
    b.rotationSpeed[2] = 7.0f;
    b.KillParticle(0, 3);
    b.Resize(2);
    EXPECT_EQ(b.GetCount(), 2u);
    EXPECT_EQ(b.position[0].x, 2.0f);
    EXPECT_EQ(b.rotationSpeed[0], 7.0f) << "optional attributes move too";
}

TEST(ParticleBufferTest, OptionalAttributesStartFromKnownValues)
{
    ParticleBuffer b;
    Fill(b, 4);
    b.EnableRotationAxis();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(b.rotationAxis[i].y, 1.0f);
    b.SetEmitAccumulatorCount(1);
    b.emitAccumulator[0][1] = 0.5f;
    b.SetEmitAccumulatorCount(2);
    EXPECT_EQ(b.emitAccumulator[0][1], 0.5f) << "only the new array is zeroed";
    EXPECT_EQ(b.emitAccumulator[1][1], 0.0f);
    b.SetEmitAccumulatorCount(1);
    EXPECT_EQ(b.numEmitAccumulators, 1);
}

TEST(ParticleBufferTest, AliasedBufferUsesTheCallersBlock)
{
    std::vector<uint8_t> block(ParticleBuffer::MaxBytesPerParticle() * 8);
    ParticleBuffer b;
    b.AliasExternal(block.data(), 8);
    EXPECT_EQ(b.GetCount(), 8u);
    EXPECT_EQ(static_cast<void*>(b.position.data()), static_cast<void*>(block.data()));
    EXPECT_FALSE(b.position.owns_data());
}

TEST(ParticleRandomTest, SeededValuesRepeatAndStayBelowOne)
{
    for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 123456789u})
    {
        const float a = SeededRandom01(seed);
        EXPECT_EQ(a, SeededRandom01(seed));
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 1.0f);
        Xorshift128 r(seed);
        EXPECT_EQ(Xorshift128::ToFloat(r.Next()), a) << "the first output of the seeded generator";
    }
    Xorshift128 zero;
    EXPECT_EQ(zero.y, 1u);
    EXPECT_EQ(zero.z, 0x6C078966u);
    EXPECT_EQ(zero.w, 0x714ACB3Fu);
}

TEST(SolveCubicTest, Cases)
{
    double r[3];
    EXPECT_EQ(SolveCubic(0, 0, 0, 5, r), 0);
    ASSERT_EQ(SolveCubic(0, 1, 0, -4, r), 2);
    EXPECT_DOUBLE_EQ(std::max(r[0], r[1]), 2.0);
    EXPECT_DOUBLE_EQ(std::min(r[0], r[1]), -2.0);
    ASSERT_EQ(SolveCubic(1, 0, 0, 0, r), 3) << "triple root without dividing by zero";
    EXPECT_EQ(r[0], 0.0);
    ASSERT_EQ(SolveCubic(1, -6, 11, -6, r), 3);
    std::vector<double> roots(r, r + 3);
    std::sort(roots.begin(), roots.end());
    EXPECT_NEAR(roots[0], 1.0, 1e-9);
    EXPECT_NEAR(roots[1], 2.0, 1e-9);
    EXPECT_NEAR(roots[2], 3.0, 1e-9);
}

TEST(MinMaxCurveTest, DefaultIsOneAndCompiles)
{
    MinMaxCurve c;
    EXPECT_EQ(c.Evaluate(0.3f, 0.5f), 1.0f);
    c.minMaxState = kMMCCurve;
    EXPECT_TRUE(c.BuildOptimized());
    c.isOptimized = true;
    EXPECT_FLOAT_EQ(c.Evaluate(0.3f, 0.5f), 1.0f);
    EXPECT_TRUE(c.IsSegmentedRepresentable());
}

TEST(MinMaxCurveTest, ThreeKeysSplitAtTheMiddleKeyAndMatchTheCurve)
{
    MinMaxCurve c;
    c.SetCurve(Keys({{0, 0}, {0.5f, 2}, {1, 1}}), 1.0f);
    ASSERT_TRUE(c.isOptimized);
    EXPECT_EQ(c.maxPolynomial.splitTime, 0.5f);
    for (float t : {0.0f, 0.2f, 0.5f, 0.75f, 1.0f})
        EXPECT_NEAR(c.Evaluate(t, 0), c.maxCurve.Evaluate(t), 1e-5f) << t;
    // Four keys: no two-segment form, but three segments.
    MinMaxCurve four;
    four.SetCurve(Keys({{0, 0}, {0.3f, 1}, {0.6f, 0}, {1, 1}}), 2.0f);
    EXPECT_FALSE(four.isOptimized);
    EXPECT_TRUE(four.IsSegmentedRepresentable());
    EXPECT_NEAR(four.Evaluate(0.3f, 0), 2.0f, 1e-5f);
}

TEST(MinMaxCurveTest, SegmentedFormHoldsConstantEnds)
{
    const AnimationCurve curve = Keys({{0.2f, 1}, {0.8f, 3}});
    SegmentedPolynomial p;
    p.BuildFromCurve(curve, 1.0f);
    EXPECT_EQ(p.segmentCount, 3);
    EXPECT_FLOAT_EQ(p.Evaluate(0.1f), 1.0f);
    EXPECT_NEAR(p.Evaluate(0.5f), curve.Evaluate(0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(p.Evaluate(0.9f), 3.0f);
}

TEST(MinMaxCurveTest, StatesAndExtremes)
{
    MinMaxCurve c;
    c.SetTwoConstants(2.0f, 4.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(c.EvaluateMax(0.5f), 4.0f);
    EXPECT_FLOAT_EQ(c.FindMinMax().second, 4.0f);

    MinMaxCurve minusOne;
    minusOne.SetScalar(-1.0f);
    const auto integrated = minusOne.FindMinMaxIntegrated();
    EXPECT_NEAR(integrated.first, -1.0f, 1e-5f);
    EXPECT_EQ(integrated.second, 0.0f);
    MinMaxCurve two;
    two.SetScalar(2.0f);
    const auto twice = two.FindMinMaxDoubleIntegrated();
    EXPECT_EQ(twice.first, 0.0f);
    EXPECT_NEAR(twice.second, 1.0f, 1e-5f);
    EXPECT_NEAR(two.EvaluateDoubleIntegral(1.0f, 0.0f), 1.0f, 1e-6f);

    // A stepped key keeps the curve from the fast forms.
    AnimationCurve stepped = Keys({{0, 0}, {1, 1}});
    stepped.GetKey(0).outSlope = INFINITY;
    MinMaxCurve s;
    s.SetCurve(stepped, 1.0f);
    EXPECT_FALSE(s.isOptimized);
    EXPECT_FALSE(s.IsSegmentedRepresentable());
}

TEST(MinMaxGradientTest, StatesAndColourArithmetic)
{
    MinMaxGradient g;
    OptimizedGradient hi, lo;
    g.BuildEvaluationForm(hi, lo);
    EXPECT_EQ(g.Evaluate(hi, lo, 0.5f, 0), ColorRGBA32(255, 255, 255, 255));
    g.minMaxState = 2;
    g.minColor = ColorRGBA32(0, 0, 0, 0);
    EXPECT_EQ(g.Evaluate(hi, lo, 0.0f, 128), ColorRGBA32(127, 127, 127, 127));
    g.minMaxState = 1;
    g.maxGradient.m_Keys[0] = ColorRGBA32(255, 0, 0, 255);
    g.maxGradient.m_Keys[1] = ColorRGBA32(0, 0, 255, 255);
    g.BuildEvaluationForm(hi, lo);
    EXPECT_EQ(g.Evaluate(hi, lo, 0.0f, 0), ColorRGBA32(255, 0, 0, 255));
    const ColorRGBA32 mid = g.Evaluate(hi, lo, 0.5f, 0);
    EXPECT_NEAR(mid.r, 127, 1);
    EXPECT_NEAR(mid.b, 128, 1);
    EXPECT_EQ(MultiplyColor32(ColorRGBA32(200, 100, 50, 255), ColorRGBA32(255, 255, 255, 255)), ColorRGBA32(200, 100, 50, 255));
    EXPECT_EQ(MultiplyColor32(ColorRGBA32(200, 100, 50, 255), ColorRGBA32(128, 128, 128, 128)), ColorRGBA32(100, 50, 25, 128));
}

TEST(EmissionModuleTest, RateCarriesTheRemainder)
{
    EmissionModule e;
    e.rate.SetScalar(10.0f);
    float state[2] = {0, 0};
    std::vector<int> counts;
    float t = 0.0f;
    for (int i = 0; i < 6; ++i)
    {
        counts.push_back(e.ComputeCount(state, Vector3f(0, 0, 0), t, t + 0.05f, 0.05f, 5.0f).first);
        t += 0.05f;
    }
    int sum = 0;
    for (int c : counts)
    {
        EXPECT_LE(c, 1);
        sum += c;
    }
    EXPECT_EQ(sum, 3);
}

TEST(EmissionModuleTest, BurstsFireOncePerCycleAcrossTheWrap)
{
    EmissionModule e;
    e.rate.SetScalar(0.0f);
    e.m_BurstCount = 2;
    e.burstTimes[0] = 0.0f;
    e.burstCounts[0] = 5;
    e.burstTimes[1] = 5.0f;
    e.burstCounts[1] = 7;
    struct Case
    {
        float t0, t1;
        int expected;
    } cases[] = {
        {0.0f, 0.1f, 5},   // the start of the first step
        {0.1f, 4.99f, 0},  // nothing inside the cycle
        {4.99f, 0.01f, 12}, // the wrap: the burst at the duration and the one at 0
        {0.99f, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        float state[2] = {0, 0};
        EXPECT_EQ(e.ComputeCount(state, Vector3f(0, 0, 0), c.t0, c.t1, 0.1f, 5.0f).first, c.expected) << c.t0 << " " << c.t1;
    }
    EmissionModule d;
    d.m_Type = 1;
    d.rate.SetScalar(1.0f);
    d.m_BurstCount = 1;
    float state[2] = {0, 0};
    EXPECT_EQ(d.ComputeCount(state, Vector3f(3, 0, 0), 0.0f, 0.1f, 1.0f, 5.0f).first, 3) << "by distance, never bursts";
}

TEST(ParticleSortTest, AgeModesOrderAsAsked)
{
    ParticleBuffer b;
    Fill(b, 3);
    b.agePercent[0] = 50;
    b.agePercent[1] = 10;
    b.agePercent[2] = 90;
    Matrix4x4f identity(Matrix4x4f::kIdentity);
    SortParticles(identity, b, kParticleSortOldestOnTop, nullptr);
    EXPECT_EQ(b.agePercent[0], 10.0f);
    EXPECT_EQ(b.agePercent[1], 50.0f);
    EXPECT_EQ(b.agePercent[2], 90.0f);
    SortParticles(identity, b, kParticleSortYoungestOnTop, nullptr);
    EXPECT_EQ(b.agePercent[0], 90.0f);
    EXPECT_EQ(b.agePercent[2], 10.0f);
    // By distance in front of the camera (negative view z): farthest first; a point behind the
    // camera gets the smallest key and comes last.
    b.position[0] = Vector3f(0, 0, -1);
    b.position[1] = Vector3f(0, 0, -5);
    b.position[2] = Vector3f(0, 0, 2);
    SortParticles(identity, b, kParticleSortByDistance, nullptr);
    EXPECT_EQ(b.position[0].z, -5.0f);
    EXPECT_EQ(b.position[1].z, -1.0f);
    EXPECT_EQ(b.position[2].z, 2.0f);
}

TEST(ParticleQuadTest, WritersPlaceCornersPerRenderMode)
{
    ParticleBuffer b;
    Fill(b, 1);
    b.position[0] = Vector3f(0, 0, 0);
    b.velocity[0] = Vector3f(1, 0, 0);
    ColorRGBA32 color(10, 20, 30, 40);
    float size = 1.0f, frame = 0.5f;
    ParticleRenderData data;
    data.colors = &color;
    data.sizes = &size;
    data.count = 1;
    ParticleRendererSettings settings;
    settings.maxParticleSize = -1.0f;
    Matrix4x4f identity(Matrix4x4f::kIdentity);
    ParticleVertex v[4];

    QuadGenerationContext c;
    c.Build(settings, identity, identity, true, 0.0f, 0.0f, Vector3f(0, 0, 0), 1, 1, false);
    c.maxSizeConstant = -1.0f;
    WriteQuadVertices(c, settings, b, data, v, 0, 1);
    EXPECT_NEAR(v[0].position.x, -0.5f, 1e-6f);
    EXPECT_NEAR(v[0].position.y, 0.5f, 1e-6f);
    EXPECT_NEAR(v[2].position.x, 0.5f, 1e-6f);
    EXPECT_NEAR(v[2].position.y, -0.5f, 1e-6f);
    EXPECT_EQ(v[1].color, color);
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[0].v, 1.0f);

    settings.renderMode = kParticleRenderHorizontal;
    c.Build(settings, identity, identity, true, 0.0f, 0.0f, Vector3f(0, 0, 0), 1, 1, false);
    c.maxSizeConstant = -1.0f;
    WriteQuadVertices(c, settings, b, data, v, 0, 1);
    EXPECT_NEAR(v[0].position.x, -0.3535f, 1e-3f);
    EXPECT_NEAR(v[0].position.z, 0.3535f, 1e-3f);
    EXPECT_NEAR(v[0].position.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v[2].position.x, 0.3535f, 1e-3f);

    settings.renderMode = kParticleRenderStretched;
    settings.velocityScale = 0.0f;
    settings.lengthScale = 2.0f;
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -5));
    c.Build(settings, view, identity, true, 0.0f, 0.0f, Vector3f(0, 0, 0), 1, 1, false);
    c.maxSizeConstant = -1.0f;
    WriteQuadVertices(c, settings, b, data, v, 0, 1);
    EXPECT_NEAR(Magnitude(v[1].position - v[0].position), 2.0f, 1e-4f) << "length scale times size";
    EXPECT_NEAR(Magnitude(v[3].position - v[0].position), 1.0f, 1e-4f) << "width is the size";

    // A 4 x 2 sheet at frame 0.5: tile 4 (column 0, row 1), next tile 5.
    settings.renderMode = kParticleRenderBillboard;
    data.sheetFrames = &frame;
    c.Build(settings, identity, identity, true, 0.0f, 0.0f, Vector3f(0, 0, 0), 4, 2, true);
    c.maxSizeConstant = -1.0f;
    WriteQuadVertices(c, settings, b, data, v, 0, 1);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[0].tangent[0], 0.25f);
    EXPECT_FLOAT_EQ(v[0].tangent[1], 0.5f);
    EXPECT_FLOAT_EQ(v[0].tangent[2], 0.0f);

    // An orthographic camera 20 units wide with maxParticleSize 0.5 limits sizes to 10.
    settings.maxParticleSize = 0.5f;
    size = 30.0f;
    data.sheetFrames = nullptr;
    c.Build(settings, identity, identity, true, 20.0f, 100.0f, Vector3f(0, 0, 0), 1, 1, false);
    WriteQuadVertices(c, settings, b, data, v, 0, 1);
    EXPECT_NEAR(v[2].position.x - v[0].position.x, 10.0f, 1e-4f);
}
