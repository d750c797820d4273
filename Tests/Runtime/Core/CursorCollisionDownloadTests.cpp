#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/CursorState.h"
#include "Runtime/Core/DownloadTimeEstimate.h"
#include "Runtime/Core/MeshCollisionCache.h"

namespace
{
double gNow = 0.0;
double FakeNow()
{
    return gNow;
}

struct ClockScope
{
    ClockScope() { SetTimeSinceStartupQuery(FakeNow); }
    ~ClockScope() { SetTimeSinceStartupQuery(nullptr); }
};

// Records what the cache asks of the physics module; handles are addresses in a local array.
class FakeBuilder : public CollisionMeshBuilder
{
public:
    void* BuildCollisionMesh(Mesh&, int kind) override
    {
        built.push_back(kind);
        return fail ? nullptr : &handles[kind];
    }
    void ReleaseCollisionMesh0(void* handle) override { released.push_back(handle == &handles[0] ? 0 : -1); }
    void ReleaseCollisionMesh1(void* handle) override { released.push_back(handle == &handles[1] ? 1 : -1); }

    int handles[2] = {};
    std::vector<int> built;
    std::vector<int> released;
    bool fail = false;
};
}

TEST(CursorState, DefaultCursor)
{
    DestroyCursorState();
    SetDefaultCursor(0, 1, 2);
    ASSERT_NE(GetCursorState(), nullptr);
    EXPECT_FALSE(GetCursorState()->changed);
    EXPECT_EQ(GetCursorState()->defaultCursorTexture, 0);

    SetDefaultCursor(-1234, 3, 4);
    const CursorState& state = *GetCursorState();
    EXPECT_TRUE(state.changed);
    EXPECT_EQ(state.defaultCursorTexture, -1234);
    EXPECT_EQ(state.currentCursorTexture, -1234);
    EXPECT_EQ(state.defaultHotspot.x, 3.0f);
    EXPECT_EQ(state.currentHotspot.y, 4.0f);
    DestroyCursorState();
    EXPECT_EQ(GetCursorState(), nullptr);
}

TEST(MeshCollisionCache, BuildsOnceAndReleasesBoth)
{
    FakeBuilder builder;
    SetCollisionMeshBuilder(&builder);
    Mesh& mesh = *reinterpret_cast<Mesh*>(&builder); // never dereferenced by the cache
    {
        MeshCollisionCache cache;
        cache.MarkDirty();
        EXPECT_FALSE(cache.IsDirty()) << "nothing built yet";

        cache.Prebuild(mesh, MeshCollisionCache::kPrebuildMesh0);
        EXPECT_EQ(builder.built, (std::vector<int>{0}));
        EXPECT_EQ(cache.GetMesh0(mesh), &builder.handles[0]);
        EXPECT_EQ(cache.GetMesh1(mesh), &builder.handles[1]);
        cache.Prebuild(mesh, MeshCollisionCache::kPrebuildMesh0 | MeshCollisionCache::kPrebuildMesh1);
        EXPECT_EQ(builder.built, (std::vector<int>{0, 1})) << "built kinds are not built again";

        cache.MarkDirty();
        EXPECT_TRUE(cache.IsDirty());
        cache.Release();
        EXPECT_EQ(builder.released, (std::vector<int>{0, 1}));
        EXPECT_EQ(cache.PeekMesh0(), nullptr);
        EXPECT_EQ(cache.PeekMesh1(), nullptr);

        builder.fail = true;
        EXPECT_EQ(cache.GetMesh0(mesh), nullptr);
        EXPECT_EQ(cache.GetMesh0(mesh), nullptr);
        EXPECT_EQ(builder.built.size(), 4u) << "a failed build is tried again on the next request";
    }
    SetCollisionMeshBuilder(nullptr);
    MeshCollisionCache withoutPhysics;
    EXPECT_EQ(withoutPhysics.GetMesh1(mesh), nullptr);
}

TEST(DownloadTimeEstimate, RateSoFarAppliedToTheBytesLeft)
{
    ClockScope clock;
    gNow = 12.0;
    DownloadTimeEstimate estimate = EstimateRemainingDownloadTime(0, 1000, 10.0);
    EXPECT_TRUE(std::isinf(estimate.remainingSeconds));
    EXPECT_EQ(estimate.remainingBytes, 1000u);

    estimate = EstimateRemainingDownloadTime(500, 1000, 10.0); // 250 bytes a second
    EXPECT_DOUBLE_EQ(estimate.remainingSeconds, 2.0);
    EXPECT_EQ(estimate.remainingBytesSigned, 500);

    estimate = EstimateRemainingDownloadTime(1000, 1000, 10.0);
    EXPECT_EQ(estimate.remainingSeconds, 0.0);
    estimate = EstimateRemainingDownloadTime(0, 0, 10.0);
    EXPECT_EQ(estimate.remainingSeconds, 0.0) << "an empty download is done";
    estimate = EstimateRemainingDownloadTime(1200, 1000, 10.0);
    EXPECT_EQ(estimate.remainingBytes, 0u);

    gNow = 10.0; // the rate is measured over at least 0.1 seconds
    estimate = EstimateRemainingDownloadTime(100, 200, 10.0);
    EXPECT_DOUBLE_EQ(estimate.remainingSeconds, 0.1);
}
