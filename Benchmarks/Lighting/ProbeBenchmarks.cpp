// Light-probe queries of an object that moves little (the cached cell) beside a plain blend of four
// probes, and reflection-probe selection for 1,000 renderers among 64 probes beside a plain
// box-overlap loop, each pair in the same run.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/LightProbeBake/LightProbeBaker.h"

namespace
{
struct ProbeCloud
{
    LightProbes probes{kMemBaseObject};
    ProbeCloud()
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
        std::vector<Vector3f> points;
        for (int z = 0; z < 8; ++z)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                    points.push_back(Vector3f(float(x) + jitter(random), float(y) + jitter(random), float(z) + jitter(random)) * 2.0f);
        LightProbeBakeResult result;
        std::string error;
        BakeLightProbeCells(points, probes.GetData(), result, error);
        for (const Vector3f& p : points)
            probes.GetBakedCoefficients().push_back(StoredSphericalHarmonicsL2(ConstantProbeLighting(p.x, p.y, p.z)));
    }
};

ProbeCloud& Cloud()
{
    static ProbeCloud cloud;
    return cloud;
}

// An object drifting slowly through the cloud, its cell kept from query to query.
void BM_LightProbeQueryCachedCell(benchmark::State& state)
{
    const LightProbes& probes = Cloud().probes;
    int cell = -1;
    float t = 0.0f;
    for (auto _ : state)
    {
        t += 0.001f;
        const Vector3f p(3.0f + 4.0f * t - float(int(t)) * 4.0f, 3.0f, 7.0f);
        float weights[4], ray = 0.0f;
        SphericalHarmonicsL2 sh;
        probes.GetInterpolatedProbe(p, cell, weights, ray, sh, 1.0f);
        benchmark::DoNotOptimize(sh);
    }
}
BENCHMARK(BM_LightProbeQueryCachedCell);

// The same blend of four probes' coefficients with known weights.
void BM_PlainFourProbeBlend(benchmark::State& state)
{
    const dynamic_array<StoredSphericalHarmonicsL2>& sets = Cloud().probes.GetBakedCoefficients();
    int k = 0;
    float t = 0.0f;
    for (auto _ : state)
    {
        t += 0.001f;
        const float w[4] = {0.25f + t * 1e-6f, 0.25f, 0.25f, 0.25f - t * 1e-6f};
        SphericalHarmonicsL2 sh;
        sh.Clear();
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 27; ++i)
                sh.sh[i] += sets[size_t(k + c)].sh[i] * w[c];
        k = (k + 1) & 63;
        benchmark::DoNotOptimize(sh);
    }
}
BENCHMARK(BM_PlainFourProbeBlend);

struct ProbeWorld
{
    std::vector<AABB> renderers;
    std::vector<AABB> boxes;
    ReflectionProbeBlend defaults;
    ProbeWorld()
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterReflectionProbeClass};
        startup.managerContext = false;
        StartEngine(startup);
        std::mt19937 random(9);
        std::uniform_real_distribution<float> where(0.0f, 100.0f), size(5.0f, 25.0f);
        for (int i = 0; i < 64; ++i)
        {
            Zorvo::GameObject* go = CreateGameObjectWithComponents("Probe", "Transform", "ReflectionProbe", nullptr);
            static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(where(random), where(random) * 0.2f, where(random)));
            ReflectionProbe& probe = *static_cast<ReflectionProbe*>(go->GetComponentExactClassID(ClassID_ReflectionProbe));
            probe.SetBoxSize(Vector3f(size(random), size(random), size(random)));
            probe.SetImportance(int(random() % 2));
            boxes.push_back(probe.GetBounds());
        }
        GetReflectionProbes().UpdateProbeRecords();
        for (int i = 0; i < 1000; ++i)
            renderers.push_back(AABB(Vector3f(where(random), where(random) * 0.2f, where(random)), Vector3f(0.5f, 1.0f, 0.5f)));
        GetDefaultReflectionProbeBlend(defaults);
    }
};

ProbeWorld& World()
{
    static ProbeWorld world;
    return world;
}

void BM_ReflectionProbeSelection1000Among64(benchmark::State& state)
{
    ProbeWorld& world = World();
    const ReflectionProbes& manager = GetReflectionProbes();
    ReflectionProbeBlend out;
    for (auto _ : state)
        for (const AABB& box : world.renderers)
        {
            manager.SelectProbes(box, 0, 1, world.defaults, out);
            benchmark::DoNotOptimize(out);
        }
}
BENCHMARK(BM_ReflectionProbeSelection1000Among64);

// Every renderer against every box: the shared volume, keeping the largest.
void BM_PlainBoxOverlap1000Among64(benchmark::State& state)
{
    ProbeWorld& world = World();
    for (auto _ : state)
        for (const AABB& box : world.renderers)
        {
            float best = -1.0f;
            int bestIndex = -1;
            for (size_t i = 0; i < world.boxes.size(); ++i)
            {
                const float v = ReflectionProbes::IntersectionVolume(box, world.boxes[i]);
                if (v > best)
                {
                    best = v;
                    bestIndex = int(i);
                }
            }
            benchmark::DoNotOptimize(bestIndex);
        }
}
BENCHMARK(BM_PlainBoxOverlap1000Among64);
} // namespace

ZORVO_BENCHMARK_MAIN();
