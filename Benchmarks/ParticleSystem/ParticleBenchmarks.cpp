// The particle update and vertex writers beside plain loops doing the least of the same work, in one
// run: a step of 10,000 particles (default modules; with curves; with the curve fallback) against a
// structure-of-arrays loop, 64 systems on the job workers against one thread, billboard quads for a
// full chunk against a memcpy of the chunk's bytes, and the distance sort against std::sort of
// (key, index) pairs; a legacy emitter's frame with about 12,000 live particles (emission, animator)
// and the legacy billboard writer for 16,250 particles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ParticleSystem/LegacyParticleRenderer.h"
#include "Runtime/ParticleSystem/LegacyParticles.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

namespace
{
double gClock = 1.0;
double Clock() { return gClock; }

TimeManager* StartOnce()
{
    static TimeManager* time = nullptr;
    if (time != nullptr)
        return time;
    SetPlatformTimeQuery(&Clock);
    EngineStartup startup;
    startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterTagManagerClass,
                               &RegisterMeshClass, &RegisterShaderClasses, &RegisterTextureClasses, &RegisterCameraClass,
                               &RegisterRendererClasses, &RegisterParticleSystemClasses};
    StartEngine(startup);
    time = static_cast<TimeManager*>(CreateGameManagerFromCode(ClassID_TimeManager));
    SetManagerInSlot(kTimeManager, time);
    time->ResetTime(true);
    time->SetCaptureFramerate(33);
    return time;
}

ParticleSystem& MakeSystem(int particles, int mode)
{
    StartOnce();
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Bench", "Transform", nullptr);
    AddComponent(*go, ClassID_ParticleSystem);
    ParticleSystem& s = *static_cast<ParticleSystem*>(go->GetComponentDerivedFrom(ClassID_ParticleSystem));
    s.Stop();
    s.Clear();
    s.GetSettings().randomSeed = 1;
    s.GetInitialModule().maxNumParticles = particles;
    s.GetInitialModule().startLifetime.SetScalar(1000.0f);
    EmissionModule& e = s.GetEmissionModule();
    e.rate.SetScalar(0.0f);
    e.m_BurstCount = 1;
    e.burstCounts[0] = uint16_t(std::min(particles, 65535));
    if (mode >= 1)
    {
        AnimationCurve curve;
        curve.GetKeys().push_back(Keyframe(0.0f, 1.0f));
        if (mode == 2)
        {
            curve.GetKeys().push_back(Keyframe(0.3f, 0.5f));
            curve.GetKeys().push_back(Keyframe(0.6f, 0.8f));
        }
        curve.GetKeys().push_back(Keyframe(1.0f, 0.0f));
        s.GetSizeModule().enabled = true;
        s.GetSizeModule().curve.SetCurve(curve, 1.0f);
        s.GetRotationModule().enabled = true;
        s.GetRotationModule().curve.SetCurve(curve, 2.0f);
        s.GetVelocityModule().enabled = true;
        s.GetVelocityModule().x.SetCurve(curve, 1.0f);
        s.GetVelocityModule().y.SetCurve(curve, 1.0f);
        s.GetVelocityModule().z.SetCurve(curve, 1.0f);
        s.GetColorModule().enabled = true;
        s.GetColorModule().gradient.minMaxState = 1;
    }
    s.Play();
    s.UpdateImmediate(false, false, 0, 0.03f);
    return s;
}

// The step (and, with curves, the render values the curves feed) of 1 s in 0.03 s steps.
void RunSteps(benchmark::State& state, int mode)
{
    ParticleSystem& s = MakeSystem(10000, mode);
    std::vector<ColorRGBA32> colors(10000);
    std::vector<float> sizes(10000);
    for (auto _ : state)
    {
        for (int i = 0; i < 33; ++i)
            s.UpdateImmediate(false, false, 0, 0.03f);
        if (mode >= 1)
        {
            ParticleRenderData data;
            data.colors = colors.data();
            data.sizes = sizes.data();
            s.GetRenderValues(s.GetParticles(), data, 0, s.GetParticleCount());
        }
        // Ages are restored so every iteration steps the same 10,000 particles.
        std::fill(s.GetParticles().agePercent.begin(), s.GetParticles().agePercent.end(), 0.0f);
    }
    state.counters["particles"] = double(s.GetParticleCount());
    DestroyGameObjectHierarchy(s.GetGameObject());
}

void BM_PlainStructureOfArraysStep(benchmark::State& state)
{
    const size_t n = 10000;
    std::vector<float> px(n), py(n), pz(n), vx(n, 1), vy(n, 1), vz(n, 1), age(n, 0), inv(n, 0.001f);
    for (auto _ : state)
    {
        for (int step = 0; step < 33; ++step)
        {
            size_t count = n;
            for (size_t i = 0; i < count;)
            {
                age[i] += 0.03f * 100.0f * inv[i];
                if (age[i] > 100.0f)
                {
                    --count;
                    px[i] = px[count];
                    age[i] = age[count];
                    continue;
                }
                px[i] += vx[i] * 0.03f;
                py[i] += vy[i] * 0.03f;
                pz[i] += vz[i] * 0.03f;
                ++i;
            }
        }
        std::fill(age.begin(), age.end(), 0.0f);
        benchmark::DoNotOptimize(px.data());
    }
}
BENCHMARK(BM_PlainStructureOfArraysStep);

void BM_StepDefaultModules(benchmark::State& state) { RunSteps(state, 0); }
BENCHMARK(BM_StepDefaultModules);
void BM_StepWithPolynomialCurves(benchmark::State& state) { RunSteps(state, 1); }
BENCHMARK(BM_StepWithPolynomialCurves);
void BM_StepWithCurveFallback(benchmark::State& state) { RunSteps(state, 2); }
BENCHMARK(BM_StepWithCurveFallback);

// 64 systems of 2,000 particles, one frame through the job workers (argument: workers, 0 = one thread).
void BM_SixtyFourSystemsFrame(benchmark::State& state)
{
    TimeManager* time = StartOnce();
    const int workers = int(state.range(0));
    if (JobQueueExists())
        DestroyJobQueue();
    if (workers > 0)
    {
        SetProcessorCountOverride(workers + 1);
        CreateJobQueue();
    }
    ParticlesModuleStartup();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 64; ++i)
    {
        ParticleSystem& s = MakeSystem(2000, 1);
        systems.push_back(&s);
    }
    gClock += 0.03;
    time->Update();
    for (auto _ : state)
    {
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        for (ParticleSystem* s : systems)
            std::fill(s->GetParticles().agePercent.begin(), s->GetParticles().agePercent.end(), 0.0f);
    }
    for (ParticleSystem* s : systems)
        DestroyGameObjectHierarchy(s->GetGameObject());
    ParticlesModuleShutdown();
    if (JobQueueExists())
        DestroyJobQueue();
    SetProcessorCountOverride(0);
}
BENCHMARK(BM_SixtyFourSystemsFrame)->Arg(0)->Arg(8)->UseRealTime();

void FillBuffer(ParticleBuffer& b, size_t n)
{
    b.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        b.position[i] = Vector3f(float(i % 100), float(i / 100), float((i * 7919) % 1000) * 0.01f - 20.0f);
        b.velocity[i] = b.moduleVelocity[i] = Vector3f(0, 0, 0);
        b.rotation[i] = 0.1f * float(i);
        b.size[i] = 1.0f;
        b.color[i] = ColorRGBA32(255, 255, 255, 255);
        b.randomSeed[i] = uint32_t(i);
        b.agePercent[i] = float(i % 100);
        b.inverseLifetime[i] = 1.0f;
    }
}

void BM_BillboardQuadsFullChunk(benchmark::State& state)
{
    const size_t n = kMaxParticlesPerChunk;
    ParticleBuffer b;
    FillBuffer(b, n);
    std::vector<ColorRGBA32> colors(n, ColorRGBA32(255, 255, 255, 255));
    std::vector<float> sizes(n, 1.0f);
    ParticleRenderData data;
    data.colors = colors.data();
    data.sizes = sizes.data();
    ParticleRendererSettings settings;
    QuadGenerationContext c;
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    c.Build(settings, identity, identity, false, 0.0f, 0.0f, Vector3f(0, 0, 0), 1, 1, false);
    c.maxSizeConstant = -1.0f;
    std::vector<ParticleVertex> out(4 * n);
    for (auto _ : state)
    {
        WriteQuadVertices(c, settings, b, data, out.data(), 0, n);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BillboardQuadsFullChunk);

void BM_MemcpyOfAFullChunk(benchmark::State& state)
{
    const size_t bytes = kMaxParticlesPerChunk * 4 * sizeof(ParticleVertex);
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfAFullChunk);

void BM_DistanceSort10000(benchmark::State& state)
{
    ParticleBuffer source;
    FillBuffer(source, 10000);
    ParticleBuffer b;
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    for (auto _ : state)
    {
        state.PauseTiming();
        FillBuffer(b, 10000);
        state.ResumeTiming();
        SortParticles(identity, b, kParticleSortByDistance, nullptr);
        benchmark::DoNotOptimize(b.position.data());
    }
}
BENCHMARK(BM_DistanceSort10000);

void BM_StdSortOfKeyIndexPairs10000(benchmark::State& state)
{
    ParticleBuffer b;
    FillBuffer(b, 10000);
    std::vector<std::pair<uint32_t, uint32_t>> pairs(10000);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            const float k = -b.position[i].z;
            uint32_t bits;
            std::memcpy(&bits, &k, sizeof(bits));
            pairs[i] = {bits, uint32_t(i)};
        }
        state.ResumeTiming();
        std::sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        benchmark::DoNotOptimize(pairs.data());
    }
}
BENCHMARK(BM_StdSortOfKeyIndexPairs10000);
// A legacy emitter with an animator in its steady state: 20,000 particles a second living 0.5 to 1 s
// (each frame replaces the particles that died).
void BM_LegacyEmitterFrameFull(benchmark::State& state)
{
    StartOnce();
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Legacy", "Transform", nullptr);
    AddComponent(*go, ClassID_EllipsoidParticleEmitter);
    AddComponent(*go, ClassID_ParticleAnimator);
    auto& e = *static_cast<ParticleEmitter*>(go->GetComponentDerivedFrom(ClassID_ParticleEmitter));
    auto& a = *static_cast<ParticleAnimator*>(go->GetComponentDerivedFrom(ClassID_ParticleAnimator));
    e.minEmission = e.maxEmission = 20000.0f;
    e.minEnergy = 0.5f;
    e.maxEnergy = 1.0f;
    e.rndVelocity = Vector3f(1, 1, 1);
    a.force = Vector3f(0, -9.81f, 0);
    a.rndForce = Vector3f(0.5f, 0.5f, 0.5f);
    a.damping = 0.9f;
    for (int i = 0; i < 10; ++i)
        e.UpdateEmitter(0.03f);
    for (auto _ : state)
    {
        e.UpdateEmitter(0.03f);
        benchmark::DoNotOptimize(e.GetParticles().data());
    }
    state.counters["particles"] = double(e.GetParticles().size());
    DestroyGameObjectHierarchy(*go);
}
BENCHMARK(BM_LegacyEmitterFrameFull);

// The legacy animator over 16,000 live particles (colour keys, forces, random force, damping,
// rotation axis, growth), against a plain loop over the same records doing the same arithmetic
// without the component (one colour blend, one random term per axis).
std::vector<LegacyParticle> LegacyRecords(size_t n)
{
    std::vector<LegacyParticle> particles(n);
    for (size_t i = 0; i < n; ++i)
    {
        LegacyParticle& p = particles[i];
        p.position = Vector3f(float(i % 100), float(i / 100), 0.0f);
        p.velocity = Vector3f(0.0f, 1.0f, 0.5f);
        p.size = 1.0f;
        p.rotation = 0.0f;
        p.angularVelocity = 0.5f;
        p.energy = p.startEnergy = 1000.0f;
        p.color = ColorRGBA32(255, 255, 255, 255);
    }
    return particles;
}

void BM_LegacyAnimator16000(benchmark::State& state)
{
    StartOnce();
    Zorvo::GameObject* go = CreateGameObjectWithComponents("LegacyAnimator", "Transform", nullptr);
    AddComponent(*go, ClassID_ParticleAnimator);
    auto& a = *static_cast<ParticleAnimator*>(go->GetComponentDerivedFrom(ClassID_ParticleAnimator));
    a.force = Vector3f(0, -9.81f, 0);
    a.rndForce = Vector3f(0.5f, 0.5f, 0.5f);
    a.damping = 0.9f;
    a.sizeGrow = 0.1f;
    a.worldRotationAxis = Vector3f(0, 1, 0);
    const std::vector<LegacyParticle> records = LegacyRecords(16000);
    LegacyParticleArray particles(kMemTempAlloc);
    particles.assign(records.begin(), records.end());
    PrivateParticleInfo info;
    for (auto _ : state)
    {
        a.UpdateAnimator(particles, info, 0.03f);
        benchmark::DoNotOptimize(particles.data());
    }
    state.counters["particles"] = double(particles.size());
    DestroyGameObjectHierarchy(*go);
}
BENCHMARK(BM_LegacyAnimator16000);

void BM_PlainLegacyRecordLoop16000(benchmark::State& state)
{
    std::vector<LegacyParticle> particles = LegacyRecords(16000);
    const float dt = 0.03f, damp = 0.9968f, grow = 1.0029f;
    const Vector3f force(0, -9.81f, 0), omega(0, 0.03f, 0), extent(0.015f, 0.015f, 0.015f);
    uint32_t seed = 1;
    Vector3f lo(0, 0, 0), hi(0, 0, 0);
    for (auto _ : state)
    {
        for (LegacyParticle& p : particles)
        {
            p.energy -= dt;
            const float key = 4.0f * p.energy / p.startEnergy;
            const uint32_t w = uint32_t((key - float(int(key))) * 255.0f + 0.5f);
            p.color.r = uint8_t((p.color.r * (255 - w) + 128 * w) >> 8);
            Vector3f r;
            for (int k = 0; k < 3; ++k)
            {
                seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
                r[k] = 1.0f - 2.0f * float(seed >> 8) * (1.0f / 16777216.0f);
            }
            const Vector3f v = force * dt + p.velocity * damp + Scale(extent, r);
            p.velocity = v + Cross(omega, v);
            p.position += p.velocity * dt;
            p.size *= grow;
            p.rotation += p.angularVelocity * dt;
            lo = Vector3f(std::min(lo.x, p.position.x), std::min(lo.y, p.position.y), std::min(lo.z, p.position.z));
            hi = Vector3f(std::max(hi.x, p.position.x), std::max(hi.y, p.position.y), std::max(hi.z, p.position.z));
        }
        benchmark::DoNotOptimize(particles.data());
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
}
BENCHMARK(BM_PlainLegacyRecordLoop16000);

void BM_LegacyBillboardQuads16250(benchmark::State& state)
{
    std::vector<LegacyParticle> particles(kMaxLegacyParticles);
    for (size_t i = 0; i < particles.size(); ++i)
    {
        particles[i] = LegacyParticle{};
        particles[i].position = Vector3f(float(i % 100), float(i / 100), -10.0f);
        particles[i].size = 0.5f;
        particles[i].energy = particles[i].startEnergy = 1.0f;
    }
    std::vector<LegacyParticleVertex> vertices(particles.size() * 4);
    LegacyQuadContext context;
    context.toView.SetIdentity();
    context.limitSizes = true;
    context.viewWidth = 0.1f;
    LegacyRendererSettings settings;
    for (auto _ : state)
    {
        WriteLegacyParticleQuads(context, settings, nullptr, 0, particles.data(), particles.size(), vertices.data());
        benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_LegacyBillboardQuads16250);
} // namespace

// The emitter of the side-by-side run (godot/side-by-side.sh): 10,000 live particles from a sphere,
// gravity, a colour ramp, a size curve, angular velocity and damping; one 1/60 s frame is the update
// plus the render values and the billboards of every particle, on one thread.
void BM_SideBySideEmitterFrame(benchmark::State& state)
{
    StartOnce();
    Zorvo::GameObject* go = CreateGameObjectWithComponents("SideBySide", "Transform", nullptr);
    AddComponent(*go, ClassID_ParticleSystem);
    ParticleSystem& s = *static_cast<ParticleSystem*>(go->GetComponentDerivedFrom(ClassID_ParticleSystem));
    s.Stop();
    s.Clear();
    s.GetSettings().randomSeed = 3;
    InitialModule& initial = s.GetInitialModule();
    initial.maxNumParticles = 10000;
    initial.startLifetime.SetScalar(2.0f);
    initial.startSpeed.SetScalar(5.0f);
    initial.gravityModifier = 1.0f;
    ShapeModule& shape = s.GetShapeModule();
    shape.type = kShapeSphereVolume;
    shape.radius = 1.0f;
    s.GetEmissionModule().rate.SetScalar(5000.0f);
    Gradient ramp;
    ramp.m_NumColorKeys = 2;
    ramp.m_NumAlphaKeys = 2;
    ramp.m_Keys[0] = ColorRGBA32(255, 204, 51, 255);
    ramp.m_Keys[1] = ColorRGBA32(255, 25, 0, 0);
    ramp.m_ColorTimes[0] = ramp.m_AlphaTimes[0] = 0;
    ramp.m_ColorTimes[1] = ramp.m_AlphaTimes[1] = 65535;
    s.GetColorModule().enabled = true;
    s.GetColorModule().gradient.maxGradient = ramp;
    s.GetColorModule().gradient.minMaxState = 1;
    AnimationCurve size;
    size.GetKeys().push_back(Keyframe(0.0f, 0.2f));
    size.GetKeys().push_back(Keyframe(0.5f, 1.0f));
    size.GetKeys().push_back(Keyframe(1.0f, 0.0f));
    s.GetSizeModule().enabled = true;
    s.GetSizeModule().curve.SetCurve(size, 1.0f);
    s.GetRotationModule().enabled = true;
    s.GetRotationModule().curve.SetScalar(1.5707964f);
    ClampVelocityModule& damping = s.GetClampVelocityModule();
    damping.enabled = true;
    damping.magnitude.SetScalar(4.0f);
    damping.dampen = 0.5f;
    s.Play();
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 150; ++i)
        s.UpdateImmediate(false, false, 0, dt);

    std::vector<ColorRGBA32> colors(10000);
    std::vector<float> sizes(10000);
    std::vector<ParticleVertex> quads(4 * 10000);
    ParticleRendererSettings settings;
    QuadGenerationContext context;
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    context.Build(settings, identity, identity, false, 0.0f, 0.0f, Vector3f(0, 0, 0), 1, 1, false);
    context.maxSizeConstant = -1.0f;
    for (auto _ : state)
    {
        s.UpdateImmediate(false, false, 0, dt);
        const size_t n = s.GetParticleCount();
        ParticleRenderData data;
        data.count = n;
        data.colors = colors.data();
        data.sizes = sizes.data();
        s.GetRenderValues(s.GetParticles(), data, 0, n);
        WriteQuadVertices(context, settings, s.GetParticles(), data, quads.data(), 0, n);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["particles"] = double(s.GetParticleCount());
    DestroyGameObjectHierarchy(*go);
}
BENCHMARK(BM_SideBySideEmitterFrame)->Iterations(600);

ZORVO_BENCHMARK_MAIN()
