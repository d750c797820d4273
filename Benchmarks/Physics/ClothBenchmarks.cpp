// The kit's cloth: a 32 x 32 curtain (1,024 particles) pinned along its top row, 50 collision spheres
// in front of it, 300 frames of 1/60 s stepped through a scene; against a plain loop over flat arrays
// that makes the same constraint projections (the fabric's stretch and bending constraints, one tether
// per particle, every particle against every sphere) the same number of times.
//
// Pair to compare (one run, on one core):
//   BM_KitCloth / BM_PlainProjections

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Benchmarks/Physics/KitBenchmarkSupport.h"
#include "Platform/PhysX/PxCloth.h"

namespace
{
constexpr int kSide = 32;
constexpr int kSpheres = 50;
constexpr int kFrames = 300;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSolverFrequency = 120.0f;

using KitBenchmark::Physics;
using KitBenchmark::Shader;

struct Curtain
{
    std::vector<physx::PxClothParticle> particles;
    std::vector<physx::PxU16> triangles;
    std::vector<physx::PxClothCollisionSphere> spheres;
    Curtain()
    {
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                particles.emplace_back(physx::PxVec3(0.1f * float(c), -0.1f * float(r), 0.0f), r == 0 ? 0.0f : 1.0f);
        for (int r = 0; r + 1 < kSide; ++r)
            for (int c = 0; c + 1 < kSide; ++c)
            {
                const physx::PxU16 a = physx::PxU16(r * kSide + c), b = physx::PxU16(a + 1), d = physx::PxU16(a + kSide),
                                   e = physx::PxU16(d + 1);
                triangles.insert(triangles.end(), {a, d, b, b, d, e});
            }
        for (int s = 0; s < kSpheres; ++s)
        {
            physx::PxClothCollisionSphere sphere;
            sphere.pos = physx::PxVec3(0.3f + 0.06f * float(s % 10), -0.6f - 0.4f * float(s / 10), 0.15f);
            sphere.radius = 0.1f;
            spheres.push_back(sphere);
        }
    }
};

physx::PxClothFabric* Cook(const Curtain& curtain)
{
    physx::PxClothMeshDesc desc;
    desc.points.data = curtain.particles.data();
    desc.points.stride = sizeof(physx::PxClothParticle);
    desc.points.count = physx::PxU32(curtain.particles.size());
    desc.invMasses.data = &curtain.particles[0].invWeight;
    desc.invMasses.stride = sizeof(physx::PxClothParticle);
    desc.invMasses.count = physx::PxU32(curtain.particles.size());
    desc.triangles.data = curtain.triangles.data();
    desc.triangles.stride = 3 * sizeof(physx::PxU16);
    desc.triangles.count = physx::PxU32(curtain.triangles.size() / 3);
    desc.flags = physx::PxMeshFlagExt::e16_BIT_INDICES;
    return physx::PxClothFabricCreate(Physics(), desc, physx::PxVec3(0, -9.81f, 0), true);
}

void BM_KitCloth(benchmark::State& state)
{
    const Curtain curtain;
    for (auto _ : state)
    {
        physx::PxSceneDesc desc(Physics().getTolerancesScale());
        desc.gravity = physx::PxVec3(0, -9.81f, 0);
        desc.filterShader = &Shader;
        physx::PxScene* scene = Physics().createScene(desc);
        physx::PxClothFabric* fabric = Cook(curtain);
        physx::PxCloth* cloth = Physics().createCloth(physx::PxTransform(physx::PxVec3(0), physx::PxQuat(0, 0, 0, 1)), *fabric,
                                                      curtain.particles.data(), 0);
        cloth->setSolverFrequency(kSolverFrequency);
        cloth->setCollisionSpheres(curtain.spheres.data(), physx::PxU32(curtain.spheres.size()));
        physx::PxClothTetherConfig tethers;
        cloth->setTetherConfig(tethers);
        scene->addActor(*cloth);
        for (int f = 0; f < kFrames; ++f)
        {
            scene->simulate(kFrame);
            scene->fetchResults(true);
        }
        benchmark::DoNotOptimize(cloth->lockParticleData()->particles[kSide * kSide - 1].pos.y);
        cloth->release();
        fabric->release();
        scene->release();
    }
}
BENCHMARK(BM_KitCloth)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same projections over flat arrays: positions, previous positions and inverse weights; the
// fabric's constraints as index pairs with rest lengths; tethers as anchor and length.
void BM_PlainProjections(benchmark::State& state)
{
    const Curtain curtain;
    physx::PxClothFabric* fabric = Cook(curtain);
    std::vector<physx::PxU32> indices(fabric->getNbParticleIndices()), anchors(fabric->getNbTethers());
    std::vector<float> rest(fabric->getNbRestvalues()), lengths(fabric->getNbTethers());
    fabric->getParticleIndices(indices.data(), physx::PxU32(indices.size()));
    fabric->getRestvalues(rest.data(), physx::PxU32(rest.size()));
    fabric->getTetherAnchors(anchors.data(), physx::PxU32(anchors.size()));
    fabric->getTetherLengths(lengths.data(), physx::PxU32(lengths.size()));
    fabric->release();
    const size_t n = curtain.particles.size();
    const int iterations = std::max(1, int(kSolverFrequency * kFrame + 0.5f));
    const float h = kFrame / float(iterations);
    for (auto _ : state)
    {
        std::vector<float> x(3 * n), p(3 * n), w(n);
        for (size_t i = 0; i < n; ++i)
        {
            x[3 * i] = p[3 * i] = curtain.particles[i].pos.x;
            x[3 * i + 1] = p[3 * i + 1] = curtain.particles[i].pos.y;
            x[3 * i + 2] = p[3 * i + 2] = curtain.particles[i].pos.z;
            w[i] = curtain.particles[i].invWeight;
        }
        for (int f = 0; f < kFrames; ++f)
            for (int it = 0; it < iterations; ++it)
            {
                for (size_t i = 0; i < n; ++i)
                {
                    if (w[i] <= 0)
                        continue;
                    for (int k = 0; k < 3; ++k)
                    {
                        const float v = x[3 * i + k] - p[3 * i + k];
                        p[3 * i + k] = x[3 * i + k];
                        x[3 * i + k] += v + (k == 1 ? -9.81f * h * h : 0.0f);
                    }
                }
                for (size_t c = 0; c < rest.size(); ++c)
                {
                    const size_t a = indices[2 * c], b = indices[2 * c + 1];
                    const float ws = w[a] + w[b];
                    const float dx = x[3 * b] - x[3 * a], dy = x[3 * b + 1] - x[3 * a + 1], dz = x[3 * b + 2] - x[3 * a + 2];
                    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
                    if (ws <= 0 || len <= 1e-9f)
                        continue;
                    const float k = (len - rest[c]) / (len * ws);
                    x[3 * a] += dx * k * w[a];
                    x[3 * a + 1] += dy * k * w[a];
                    x[3 * a + 2] += dz * k * w[a];
                    x[3 * b] -= dx * k * w[b];
                    x[3 * b + 1] -= dy * k * w[b];
                    x[3 * b + 2] -= dz * k * w[b];
                }
                for (size_t i = 0; i < anchors.size(); ++i)
                {
                    if (w[i] <= 0)
                        continue;
                    const size_t a = anchors[i];
                    const float dx = x[3 * i] - x[3 * a], dy = x[3 * i + 1] - x[3 * a + 1], dz = x[3 * i + 2] - x[3 * a + 2];
                    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
                    if (len > lengths[i] && len > 0)
                    {
                        const float k = (len - lengths[i]) / len;
                        x[3 * i] -= dx * k;
                        x[3 * i + 1] -= dy * k;
                        x[3 * i + 2] -= dz * k;
                    }
                }
                for (size_t i = 0; i < n; ++i)
                {
                    if (w[i] <= 0)
                        continue;
                    for (const physx::PxClothCollisionSphere& s : curtain.spheres)
                    {
                        const float dx = x[3 * i] - s.pos.x, dy = x[3 * i + 1] - s.pos.y, dz = x[3 * i + 2] - s.pos.z;
                        const float d2 = dx * dx + dy * dy + dz * dz;
                        if (d2 < s.radius * s.radius && d2 > 1e-18f)
                        {
                            const float k = s.radius / std::sqrt(d2);
                            x[3 * i] = s.pos.x + dx * k;
                            x[3 * i + 1] = s.pos.y + dy * k;
                            x[3 * i + 2] = s.pos.z + dz * k;
                        }
                    }
                }
            }
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_PlainProjections)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
