// Sorting 10,000 shadow caster draws by their keys beside std::sort of the same items, and the
// shadow caster culling of 10,000 nodes for one light beside a plain loop of their boxes against the
// light's caster planes, on the calling thread and with the job workers, each in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "Benchmarks/Shadows/ShadowQuality.h"
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int kDraws = 10000;

// Keys as casters give them: a few materials and meshes, depths spread over the map, one in eight
// casters two-sided.
std::vector<ShadowDrawItem> MakeShadowDraws()
{
    std::mt19937 random(3);
    std::uniform_int_distribution<uint32_t> state(0, 15), mesh(0, 63);
    std::uniform_real_distribution<float> depth(0.0f, 1.0f);
    std::vector<ShadowDrawItem> items;
    for (int i = 0; i < kDraws; ++i)
        items.push_back(ShadowDrawItem{MakeShadowDrawKey(i % 8 == 0, state(random) * 0x01234567u, mesh(random), depth(random)), uint32_t(i), 0});
    return items;
}

void BM_SortShadowDraws(benchmark::State& state)
{
    const std::vector<ShadowDrawItem> source = MakeShadowDraws();
    std::vector<ShadowDrawItem> items;
    for (auto _ : state)
    {
        items = source;
        SortShadowDrawItems(items);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_SortShadowDraws);

void BM_StdSortShadowDraws(benchmark::State& state)
{
    const std::vector<ShadowDrawItem> source = MakeShadowDraws();
    std::vector<ShadowDrawItem> items;
    for (auto _ : state)
    {
        items = source;
        std::sort(items.begin(), items.end(), [](const ShadowDrawItem& a, const ShadowDrawItem& b) { return int64_t(a.key) < int64_t(b.key); });
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_StdSortShadowDraws);

// Both in turn, so that they see the same load: each one's median in microseconds and their ratio.
void BM_SortAgainstStdSort(benchmark::State& state)
{
    const std::vector<ShadowDrawItem> source = MakeShadowDraws();
    std::vector<ShadowDrawItem> items;
    std::vector<double> oursUs, stdUs;
    for (auto _ : state)
    {
        items = source;
        const auto a = std::chrono::steady_clock::now();
        SortShadowDrawItems(items);
        benchmark::ClobberMemory();
        const auto b = std::chrono::steady_clock::now();
        items = source;
        const auto c = std::chrono::steady_clock::now();
        std::sort(items.begin(), items.end(), [](const ShadowDrawItem& x, const ShadowDrawItem& y) { return int64_t(x.key) < int64_t(y.key); });
        benchmark::ClobberMemory();
        const auto d = std::chrono::steady_clock::now();
        oursUs.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        stdUs.push_back(std::chrono::duration<double, std::micro>(d - c).count());
    }
    auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    const double ours = median(oursUs), plain = median(stdUs);
    state.counters["sortUs"] = ours;
    state.counters["stdSortUs"] = plain;
    state.counters["ratio"] = ours / plain;
}
BENCHMARK(BM_SortAgainstStdSort);

// ---- Caster culling

class CasterBenchRenderer : public BaseRenderer
{
public:
    explicit CasterBenchRenderer(const AABB& box) : BaseRenderer(kRendererMesh)
    {
        m_TransformInfo.worldAABB = box;
        m_TransformDirty = m_BoundsDirty = false;
        SetSceneHandle(GetRendererScene().AddNode(this, 0, box));
    }
    void UpdateTransformInfo() override {}
    void Render(int, const Quillon::ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    Material* GetMaterial(int) const override { return nullptr; }
    int GetLayer() const override { return 0; }
};

// A camera looking along +Z over 10,000 boxes spread around it, a shadowed directional light from
// above, shadows on up to 100 along the view (the device's shadow capabilities are set by hand: no
// device is needed to cull).
struct CasterWorld
{
    std::vector<std::unique_ptr<CasterBenchRenderer>> renderers;
    Camera* camera = nullptr;
    CullingOutput output;

    CasterWorld()
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterShaderClasses, &RegisterMeshClass,
                                   &RegisterCameraModule, &RegisterQualitySettingsClass};
        StartEngine(startup);
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.hasRenderToCubemap = true;
        gGraphicsCaps.hasNativeShadowMaps = true;
        gGraphicsCaps.npotRenderTextureSupport = 2;
        UseOneCascadeShadows();

        std::mt19937 random(5);
        std::uniform_real_distribution<float> across(-150.0f, 150.0f);
        for (int i = 0; i < kDraws; ++i)
            renderers.push_back(std::make_unique<CasterBenchRenderer>(AABB(Vector3f(across(random), across(random) * 0.1f, across(random)), Vector3f(1, 1, 1))));
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        camera = static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera));
        camera->SetFar(300.0f);
        Zorvo::GameObject* lightObject = CreateGameObjectWithComponents("Sun", "Transform", "Light", nullptr);
        static_cast<Transform*>(lightObject->GetTransform())->SetLocalRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.0f));
        Light& light = *static_cast<Light*>(lightObject->GetComponentExactClassID(ClassID_Light));
        light.SetType(kLightDirectional);
        light.SetShadowType(1);
        camera->CullDefault(output);
    }

    // The camera's caster culling for the light, again from the start.
    size_t CullCasters()
    {
        ShadowCullResults& shadows = *output.shadows;
        for (ShadowedLightCull* light : shadows.lights)
        {
            if (!light->fence.IsEmpty())
                CompleteJob(light->fence);
            delete light;
        }
        shadows.lights.clear();
        PrepareShadowedLights(output, *camera);
        size_t casters = 0;
        for (ShadowedLightCull* light : shadows.lights)
        {
            if (!light->fence.IsEmpty())
                CompleteJob(light->fence);
            for (const auto& list : light->casters)
                casters += list.size();
        }
        return casters;
    }

    // The plain loop: every node's box against the light's caster planes.
    size_t PlainLoop(std::vector<int32_t>& out) const
    {
        const ShadowedLightCull& light = *output.shadows->lights[0];
        const AABB* boxes = GetRendererScene().GetBoxes();
        const int count = GetRendererScene().GetNodeCount();
        size_t n = 0;
        for (int i = 0; i < count; ++i)
            if (IsBoxInsidePlanes(boxes[i], light.parameters.planes, light.parameters.planeCount))
                out[n++] = i;
        return n;
    }
};

CasterWorld& GetCasterWorld()
{
    static CasterWorld world;
    return world;
}

double MedianOf(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Caster culling against the plain loop in turn; with the argument 1 the job queue (workers from
// ZORVO_BENCH_WORKERS when set) runs the caster jobs, with 0 there is none and all runs here.
void BM_CasterCullingAgainstPlainLoop(benchmark::State& state)
{
    CasterWorld& world = GetCasterWorld();
    const bool jobs = state.range(0) != 0;
    if (jobs && !JobQueueExists())
    {
        if (const char* workers = std::getenv("ZORVO_BENCH_WORKERS"))
            SetProcessorCountOverride(std::atoi(workers) + 1);
        CreateJobQueue();
    }
    if (!jobs && JobQueueExists())
        DestroyJobQueue();
    std::vector<int32_t> out(static_cast<size_t>(kDraws));
    std::vector<double> cullUs, plainUs;
    size_t casters = 0, plain = 0;
    world.CullCasters();
    for (auto _ : state)
    {
        const auto a = std::chrono::steady_clock::now();
        casters = world.CullCasters();
        benchmark::ClobberMemory();
        const auto b = std::chrono::steady_clock::now();
        plain = world.PlainLoop(out);
        benchmark::ClobberMemory();
        const auto c = std::chrono::steady_clock::now();
        cullUs.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        plainUs.push_back(std::chrono::duration<double, std::micro>(c - b).count());
    }
    const double cull = MedianOf(cullUs), loop = MedianOf(plainUs);
    state.counters["cullUs"] = cull;
    state.counters["plainUs"] = loop;
    state.counters["ratio"] = cull / loop;
    state.counters["casters"] = double(casters);
    state.counters["plainCasters"] = double(plain);
    state.counters["workers"] = GetJobWorkerThreadCount();
}
BENCHMARK(BM_CasterCullingAgainstPlainLoop)->Arg(0)->Arg(1)->UseRealTime();
} // namespace

ZORVO_BENCHMARK_MAIN()
