// Commands to the realtime-GI worker: found by GUID in its sorted tables, run in the order issued,
// on the worker's thread or at once on the caller's.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Lighting/GI/GICommands.h"

namespace
{
Geo::GeoGuid Guid(uint64_t a, uint64_t b = 0) { return Geo::GeoGuid{a, b}; }
} // namespace

TEST(GIWorkerCommands, FindGuidIndexFindsPresentKeysOnly)
{
    EXPECT_EQ(Enlighten::FindGuidIndex(nullptr, 0, Guid(1)), -1);
    const Geo::GeoGuid one[] = {Guid(5)};
    EXPECT_EQ(Enlighten::FindGuidIndex(one, 1, Guid(5)), 0);
    const Geo::GeoGuid ac[] = {Guid(1), Guid(3)};
    EXPECT_EQ(Enlighten::FindGuidIndex(ac, 2, Guid(2)), -1);
    // Every element of sorted arrays of many lengths is found at its place; keys between them are not.
    for (int n = 1; n <= 70; ++n)
    {
        std::vector<Geo::GeoGuid> guids;
        for (int i = 0; i < n; ++i)
            guids.push_back(Guid(uint64_t(i / 3), uint64_t(i % 3) * 2)); // ties in the first word
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ(Enlighten::FindGuidIndex(guids.data(), n, guids[size_t(i)]), i) << n;
            ASSERT_EQ(Enlighten::FindGuidIndex(guids.data(), n, Guid(guids[size_t(i)].a, guids[size_t(i)].b + 1)), -1) << n;
        }
        ASSERT_EQ(Enlighten::FindGuidIndex(guids.data(), n, Guid(1000)), -1);
    }
}

TEST(GIWorkerCommands, CommandsReachTheirObjectsInOrder)
{
    for (bool ownThread : {false, true})
    {
        SCOPED_TRACE(ownThread ? "worker thread" : "calling thread");
        Enlighten::CpuWorker worker(ownThread);
        Enlighten::BaseSystem a, b;
        a.guid = Guid(7);
        b.guid = Guid(3);
        a.inputLighting = {1.0f, 2.0f, 3.0f};
        Enlighten::BaseProbeSet probes;
        probes.guid = Guid(9);
        worker.AddSystem(&a);
        worker.AddSystem(&b);
        worker.AddProbeSet(&probes);

        EnqueueSetSystemGuidParameter(worker, Guid(7), &SetSystemEnvironmentGuid, Guid(42));
        if (!ownThread)
        {
            EXPECT_EQ(a.environmentGuid, Guid(42)) << "changed before the issue returns";
        }
        EnqueueSetSystemGuidParameter(worker, Guid(3), &SetSystemEnvironmentGuid, Guid(0)); // unchanged: no flag
        EnqueueSetProbeSetGuidParameter(worker, Guid(9), &SetProbeSetEnvironmentGuid, Guid(42));
        uint8_t texels[4] = {};
        Enlighten::SystemAlbedoData albedo;
        albedo.albedoTexels = texels;
        EnqueueSetSystemAlbedoParameter(worker, Guid(3), &SetSystemAlbedoData, albedo);
        // A command for a system removed before it runs does nothing (tables change between commands).
        worker.Flush();
        worker.RemoveSystem(Guid(7));
        EnqueueSetSystemGuidParameter(worker, Guid(7), &SetSystemEnvironmentGuid, Guid(43));
        float* copy = reinterpret_cast<float*>(&copy);
        Geo::AnsiAllocator allocator;
        Geo::SetAllocator(&allocator);
        EnqueueCopyInputLighting(worker, Guid(7), &copy);
        worker.Flush();
        EXPECT_EQ(copy, nullptr) << "no system, no copy";
        worker.AddSystem(&a);
        EnqueueCopyInputLighting(worker, Guid(7), &copy);
        worker.Flush();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy[2], 3.0f);
        Geo::GeoFree(copy);
        Geo::SetAllocator(nullptr);

        EXPECT_EQ(a.environmentGuid, Guid(42));
        EXPECT_EQ(a.updateFlags, Enlighten::kSystemEnvironmentChanged);
        EXPECT_EQ(b.updateFlags, 0u);
        EXPECT_EQ(probes.environmentGuid, Guid(42));
        EXPECT_TRUE(b.albedoChanged);
        EXPECT_EQ(b.albedo.albedoTexels, texels);
        EXPECT_EQ(b.albedo.emissiveRange, 97.0f);
    }
}
