// Camera culling of 10,000 nodes in a scene of 16 rooms with baked occlusion data (the portal query
// and the node culling under it) beside the plane-only culling of the same nodes, in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Core/IUmbra.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Occlusion/UmbraModule.h"
#include "Tools/OcclusionBake/OcclusionBaker.h"

namespace
{
constexpr int kNodes = 10000;
constexpr int kRooms = 4; // per side: 16 rooms
constexpr float kRoomSize = 25;

class OcclusionBenchRenderer : public BaseRenderer
{
public:
    explicit OcclusionBenchRenderer(const AABB& box) : BaseRenderer(kRendererMesh) { m_TransformInfo.worldAABB = box; }
    void UpdateTransformInfo() override {}
    void Render(int, const Quillon::ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    Material* GetMaterial(int) const override { return nullptr; }
    int GetLayer() const override { return 0; }
};

// The baked objects are the scene's renderers, in order.
class OcclusionBenchSource final : public RendererSceneOcclusionSource
{
public:
    OcclusionData* GetSceneOcclusionData() override { return data; }
    BaseRenderer* GetSceneOcclusionRenderer(int index) override
    {
        return index >= 0 && size_t(index) < renderers->size() ? (*renderers)[size_t(index)].get() : nullptr;
    }
    OcclusionData* data = nullptr;
    const std::vector<std::unique_ptr<OcclusionBenchRenderer>>* renderers = nullptr;
};

struct OcclusionWorld
{
    RendererScene scene;
    std::vector<std::unique_ptr<OcclusionBenchRenderer>> renderers;
    OcclusionBenchSource source;
    SceneCullingParameters parameters;
    OcclusionQueryParameters query;
    std::vector<uint8_t> bytes;

    OcclusionWorld()
    {
        OcclusionModuleStartup();
        // A 4 x 4 grid of rooms 25 wide and 5 high; a door of 2 x 3 in the middle of every inner wall.
        OcclusionBakeScene baked;
        for (int z = 0; z < kRooms; ++z)
            for (int x = 0; x < kRooms; ++x)
                baked.cells.push_back(OcclusionBakeBox{{x * kRoomSize, 0, z * kRoomSize}, {(x + 1) * kRoomSize, 5, (z + 1) * kRoomSize}});
        for (int z = 0; z < kRooms; ++z)
            for (int x = 0; x < kRooms; ++x)
            {
                const float cx = (x + 0.5f) * kRoomSize, cz = (z + 0.5f) * kRoomSize;
                if (x + 1 < kRooms)
                    baked.portals.push_back(OcclusionBakeBox{{(x + 1) * kRoomSize - 0.1f, 0, cz - 1}, {(x + 1) * kRoomSize + 0.1f, 3, cz + 1}});
                if (z + 1 < kRooms)
                    baked.portals.push_back(OcclusionBakeBox{{cx - 1, 0, (z + 1) * kRoomSize - 0.1f}, {cx + 1, 3, (z + 1) * kRoomSize + 0.1f}});
            }
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(0.5f, kRooms * kRoomSize - 0.5f);
        std::uniform_real_distribution<float> height(0.5f, 4.5f);
        for (int i = 0; i < kNodes; ++i)
        {
            const Vector3f centre(across(random), height(random), across(random));
            const AABB box(centre, Vector3f(0.5f, 0.5f, 0.5f));
            renderers.push_back(std::make_unique<OcclusionBenchRenderer>(box));
            renderers.back()->SetSceneHandle(scene.AddNode(renderers.back().get(), 0, box));
            baked.objects.push_back(OcclusionBakeBox{{centre.x - 0.5f, centre.y - 0.5f, centre.z - 0.5f},
                                                     {centre.x + 0.5f, centre.y + 0.5f, centre.z + 0.5f}});
        }
        std::string error;
        BakeOcclusionData(baked, bytes, error);
        source.data = GetIUmbra()->LoadOcclusionData(bytes.data(), uint32_t(bytes.size()));
        source.renderers = &renderers;
        SetRendererSceneOcclusionSource(&source);
        scene.InitializeOcclusion();
        SetRendererSceneOcclusionSource(nullptr);

        // A camera in a corner room looking across the grid: the doors in line show rooms beyond.
        const float eye[3] = {12.5f, 1.7f, 6}, target[3] = {60, 1.7f, 90};
        const Umbra::CameraDesc camera = MakeOcclusionCamera(eye, target, 60, 16.0f / 9.0f, 0.3f, 500);
        parameters.planeCount = 6;
        for (int i = 0; i < 6; ++i)
            parameters.planes[i] = SceneCullPlane{camera.planes[i].x, camera.planes[i].y, camera.planes[i].z, camera.planes[i].d};
        parameters.layerCullMode = kLayerCullNone;
        query.data = source.data;
        query.portalStates = scene.GetPortalStates();
        std::memcpy(query.worldToClip, camera.worldToClip, sizeof(query.worldToClip));
        std::memcpy(query.eye, eye, sizeof(query.eye));
        query.culling = &parameters;
    }
};

OcclusionWorld& GetOcclusionWorld()
{
    static OcclusionWorld world;
    return world;
}

void OcclusionCull(OcclusionWorld& world, SceneOcclusionState& state, dynamic_array<int32_t>& visible)
{
    JobFence fence;
    ScheduleOcclusionQueryJobs(fence, world.query, world.scene.GetStaticNodeCount(), state);
    if (!fence.IsEmpty())
        CompleteJob(fence);
    CullSceneNodes(world.parameters, world.scene, visible, &state);
}

void BM_OcclusionCull(benchmark::State& state)
{
    OcclusionWorld& world = GetOcclusionWorld();
    SceneOcclusionState occlusion;
    dynamic_array<int32_t> visible;
    for (auto _ : state)
    {
        OcclusionCull(world, occlusion, visible);
        benchmark::DoNotOptimize(visible.size());
    }
    state.counters["visible"] = double(visible.size());
}
BENCHMARK(BM_OcclusionCull);

void BM_PlaneOnlyCull(benchmark::State& state)
{
    OcclusionWorld& world = GetOcclusionWorld();
    dynamic_array<int32_t> visible;
    for (auto _ : state)
    {
        CullSceneNodes(world.parameters, world.scene, visible);
        benchmark::DoNotOptimize(visible.size());
    }
    state.counters["visible"] = double(visible.size());
}
BENCHMARK(BM_PlaneOnlyCull);

// Both measured in turn so that they see the same load: the counters are each one's median in
// microseconds, the ratio of the medians and how many nodes each lets through.
void BM_OcclusionAgainstPlaneOnly(benchmark::State& state)
{
    OcclusionWorld& world = GetOcclusionWorld();
    SceneOcclusionState occlusion;
    dynamic_array<int32_t> withOcclusion, planesOnly;
    std::vector<double> occlusionUs, planeUs;
    for (auto _ : state)
    {
        const auto a = std::chrono::steady_clock::now();
        OcclusionCull(world, occlusion, withOcclusion);
        benchmark::ClobberMemory();
        const auto b = std::chrono::steady_clock::now();
        CullSceneNodes(world.parameters, world.scene, planesOnly);
        benchmark::ClobberMemory();
        const auto c = std::chrono::steady_clock::now();
        occlusionUs.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        planeUs.push_back(std::chrono::duration<double, std::micro>(c - b).count());
    }
    auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    const double o = median(occlusionUs), p = median(planeUs);
    state.counters["occlusionUs"] = o;
    state.counters["planesUs"] = p;
    state.counters["ratio"] = o / p;
    state.counters["visibleOcclusion"] = double(withOcclusion.size());
    state.counters["visiblePlanes"] = double(planesOnly.size());
}
BENCHMARK(BM_OcclusionAgainstPlaneOnly);
} // namespace

ZORVO_BENCHMARK_MAIN()
