#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Geometry/Culling.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Geometry/SpriteOutline.h"

static void BM_MatrixMultiply(benchmark::State& state)
{
    Matrix4x4f a, b;
    a.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(1, 2, 3));
    b.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    for (auto _ : state)
    {
        Matrix4x4f r = a;
        r.MultiplyRight(b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixMultiply);

static void BM_MatrixInvert(benchmark::State& state)
{
    Matrix4x4f a, out;
    a.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(1, 2, 3));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Matrix4x4f::Invert(a, out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixInvert);

static void BM_MatrixInvertAffine(benchmark::State& state)
{
    Matrix4x4f a, out;
    a.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(1, 2, 3));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Matrix4x4f::InvertAffine(a, out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixInvertAffine);

// Many evaluations moving forward through a 16-key curve: mostly cache hits and hinted searches.
static void BM_CurveEvaluateSequential(benchmark::State& state)
{
    AnimationCurve curve;
    for (int i = 0; i < 16; ++i)
    {
        Keyframe key((float)i, std::sin((float)i));
        key.inSlope = key.outSlope = std::cos((float)i);
        curve.AddKey(key);
    }
    curve.SetPostInfinity(2);
    float t = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        t += 0.01f;
        if (t > 100.0f)
            t = 0.0f;
    }
}
BENCHMARK(BM_CurveEvaluateSequential);

static void BM_CullBoxesOptimizedPlanes(benchmark::State& state)
{
    Matrix4x4f proj;
    proj.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    // Six planes from the rows of the projection (left, right, bottom, top, near, far).
    Plane planes[6];
    for (int i = 0; i < 3; ++i)
    {
        const Vector4f r3 = proj.GetRow(3), ri = proj.GetRow(i);
        planes[2 * i] = Plane(r3.x + ri.x, r3.y + ri.y, r3.z + ri.z, r3.w + ri.w);
        planes[2 * i + 1] = Plane(r3.x - ri.x, r3.y - ri.y, r3.z - ri.z, r3.w - ri.w);
    }
    float optimized[32];
    const int rounded = PrepareOptimizedPlanes(planes, 6, optimized);
    std::vector<AABB> boxes;
    for (int i = 0; i < 1024; ++i)
        boxes.push_back(AABB(Vector3f((float)(i % 32) - 16.0f, (float)(i / 32 % 8) - 4.0f, -(float)(i % 97)), Vector3f(0.5f, 0.5f, 0.5f)));
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : boxes)
            visible += IntersectAABBOptimizedPlanes(box, optimized, rounded);
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)boxes.size());
}
BENCHMARK(BM_CullBoxesOptimizedPlanes);

static void BM_SpriteOutline128(benchmark::State& state)
{
    const int size = 128;
    std::vector<uint8_t> pixels((size_t)size * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = x - 64.0f, dy = y - 64.0f;
            const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            pixels[4 * ((size_t)y * size + x) + 3] = r < 40.0f + 12.0f * std::sin(5.0f * a) ? 255 : 0;
        }
    const int mode = (int)state.range(0);
    for (auto _ : state)
    {
        SpriteOutline outline;
        GenerateSpriteOutline(outline, pixels.data(), size, size, 0, 1, 1, mode, -1.0f, 1.0f);
        dynamic_array<Vector2f> vertices(kMemTempAlloc);
        dynamic_array<int> indices(kMemTempAlloc);
        TessellateSpriteOutline(outline, vertices, indices);
        benchmark::DoNotOptimize(indices.size());
    }
}
BENCHMARK(BM_SpriteOutline128)->Arg(0)->Arg(1);

ZORVO_BENCHMARK_MAIN()
