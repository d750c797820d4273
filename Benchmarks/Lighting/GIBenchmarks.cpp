// One realtime-GI bounce over 64k elements of 16 links each beside a plain sparse gather of the same
// links, and the main-thread cost of a GI frame in which nothing changed beside computing the combined
// hashes alone, each pair in the same run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "Platform/Enlighten/UpdateManager.h"
#include "Runtime/Lighting/GI/EnlightenRuntimeManager.h"
#include "Runtime/Lighting/GI/GIInputs.h"
#include "Runtime/Lighting/GI/HLRTManager.h"

namespace
{
constexpr int kElementSide = 256; // 256 x 256 = 65,536 elements, one output texel each
constexpr int kElements = kElementSide * kElementSide;
constexpr int kLinksPerElement = 16;

struct BounceScene
{
    Geo::AnsiAllocator allocator;
    Enlighten::RadSystemCore core{};
    Enlighten::InputWorkspace workspace{};
    std::vector<Enlighten::SystemElement> elements;
    std::vector<Enlighten::ElementLink> links;
    std::vector<int32_t> map;
    std::vector<uint8_t> albedo;
    Enlighten::MultithreadCpuUpdateManager* manager = nullptr;

    BounceScene()
    {
        if (Geo::GetAllocator() == nullptr)
            Geo::SetAllocator(&allocator);
        std::mt19937 random(11);
        std::uniform_int_distribution<int32_t> pick(0, kElements - 1);
        std::uniform_real_distribution<float> weight(0.0f, 1.0f / kLinksPerElement);
        for (int e = 0; e < kElements; ++e)
        {
            elements.push_back(Enlighten::SystemElement{{float(e % kElementSide), 0, float(e / kElementSide)}, {0, 1, 0}, 1, 0});
            map.push_back(e);
            for (int l = 0; l < kLinksPerElement; ++l)
                links.push_back(Enlighten::ElementLink{pick(random), e, weight(random)});
        }
        const uint64_t id = 77;
        std::memcpy(core.head, &id, 8);
        const int32_t size[2] = {kElementSide, kElementSide};
        std::memcpy(core.head + 16, size, 8);
        core.blocks[0].data = map.data();
        core.blocks[0].length = int32_t(map.size() * 4);
        workspace.blocks[0].data = elements.data();
        workspace.blocks[0].length = int32_t(elements.size() * sizeof(Enlighten::SystemElement));
        workspace.blocks[3].data = links.data();
        workspace.blocks[3].length = int32_t(links.size() * sizeof(Enlighten::ElementLink));
        albedo.assign(size_t(kElementSide / 2) * (kElementSide / 2) * 4, 180);

        Enlighten::UpdateManagerProperties properties;
        properties.runOnCallerThread = 1;
        manager = Enlighten::CreateMultithreadCpuUpdateManager(properties);
        Enlighten::CpuSystem* system = manager->AllocateSystem(&core, &workspace, nullptr, 1);
        manager->AddSystem(system);
        Enlighten::SystemAlbedoData input;
        input.albedoTexels = albedo.data();
        system->SetAlbedoData(&input);
        Enlighten::InputLight sun;
        sun.type = Enlighten::kInputLightDirectional;
        sun.direction[1] = -1.0f;
        sun.colour[0] = sun.colour[1] = sun.colour[2] = 1.0f;
        manager->UpdateLight(Geo::GeoGuid{1, 0}, sun, 1, 0, 0, 1);
        manager->Update();
    }
    ~BounceScene()
    {
        manager->Release();
        if (Geo::GetAllocator() == &allocator)
            Geo::SetAllocator(nullptr);
    }
};

void BM_GIBounce64kElements16Links(benchmark::State& state)
{
    BounceScene scene;
    for (auto _ : state)
    {
        scene.manager->MarkAllForUpdate(); // a settled kit would not solve again
        scene.manager->Update();           // one solve, on the calling thread
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kElements * kLinksPerElement);
}
BENCHMARK(BM_GIBounce64kElements16Links)->Unit(benchmark::kMillisecond);

void BM_PlainSparseGather64kElements16Links(benchmark::State& state)
{
    BounceScene scene;
    std::vector<float> source(size_t(kElements) * 3, 0.5f), target(size_t(kElements) * 3);
    for (auto _ : state)
    {
        std::fill(target.begin(), target.end(), 0.0f);
        for (const Enlighten::ElementLink& link : scene.links)
            for (int c = 0; c < 3; ++c)
                target[size_t(link.receiver) * 3 + size_t(c)] += link.weight * source[size_t(link.source) * 3 + size_t(c)];
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kElements * kLinksPerElement);
}
BENCHMARK(BM_PlainSparseGather64kElements16Links)->Unit(benchmark::kMillisecond);

// A manager with its kit running and nothing to change: lights, environment and settings compared by
// their hashes; the settled kit queues no solve.
void BM_GIIdleFrame(benchmark::State& state)
{
    Geo::AnsiAllocator allocator;
    const bool ownAllocator = Geo::GetAllocator() == nullptr;
    if (ownAllocator)
        Geo::SetAllocator(&allocator);
    {
        EnlightenRuntimeManager manager;
        manager.LoadGIData("");
        // Until the kit has settled (the first solves after start-up).
        for (int i = 0; i < 4; ++i)
        {
            manager.Update();
            manager.GetUpdateManager()->Flush();
        }
        for (auto _ : state)
            manager.Update();
    }
    if (ownAllocator)
        Geo::SetAllocator(nullptr);
}
BENCHMARK(BM_GIIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_GICombinedHashesAlone(benchmark::State& state)
{
    for (auto _ : state)
    {
        // What an unchanged frame must compute: the environment hash, the lights that feed GI with
        // their hashes and combined hash, and the combined hashes of the systems and probe sets.
        dynamic_array<Light*> found(kMemTempAlloc);
        CollectRealtimeLights(found, 4);
        Hash128Set lights, systems, probeSets;
        for (Light* light : found)
            lights.Add(ComputeLightHash(*light));
        benchmark::DoNotOptimize(ComputeEnvironmentHash());
        benchmark::DoNotOptimize(lights.GetCombinedHash());
        benchmark::DoNotOptimize(systems.GetCombinedHash());
        benchmark::DoNotOptimize(probeSets.GetCombinedHash());
    }
}
BENCHMARK(BM_GICombinedHashesAlone)->Unit(benchmark::kMicrosecond);
} // namespace
