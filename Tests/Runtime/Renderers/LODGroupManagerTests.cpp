#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Renderers/LODGroupManager.h"

namespace LODManagerTesting
{
double gLODNow = 0.0;
double LODTestClock()
{
    return gLODNow;
}

struct RecordingOwner : LODGroupEntryOwner
{
    int index = -1;
    void SetManagerIndex(int i) override { index = i; }
};

LODGroupDescription ThreeLODs(int32_t fadeMode = kLODFadeNone)
{
    LODGroupDescription d;
    d.fadeMode = fadeMode;
    d.lodCount = 3;
    d.screenRelativeHeights[0] = 0.6f;
    d.screenRelativeHeights[1] = 0.3f;
    d.screenRelativeHeights[2] = 0.1f;
    return d;
}

// The camera scale of a 60 degree perspective camera.
float Scale60()
{
    return 2.0f * float(std::tan(double(60.0f / 360.0f * 2.0f * 3.14159265358979323846f * 0.5f)));
}

LODParameters At(float z)
{
    LODParameters p;
    p.cameraPosition = Vector3f(0, 0, z);
    p.fieldOfView = 60.0f;
    return p;
}

// A manager with the test clock installed; every computation moves the clock on by a frame.
class LODManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { SetLODTimeQuery(&LODTestClock); }
    void TearDown() override { SetLODTimeQuery(nullptr); }
    LODSelection Compute(LODGroupManager& manager, const LODParameters& p, float dt = 0.1f, const Camera* camera = nullptr)
    {
        gLODNow += 0.1;
        return manager.ComputeForCamera(p, camera, dt);
    }
};
} // namespace LODManagerTesting
using namespace LODManagerTesting;

TEST_F(LODManagerTest, PerspectiveDistancesBiasAndMaximumLevel)
{
    LODGroupManager manager;
    const int index = manager.AddGroup(nullptr, ThreeLODs(), Vector3f(0, 0, 0), 1.0f);
    ASSERT_EQ(index, 1);
    const float k = Scale60();
    const struct
    {
        float distance;
        uint8_t mask;
    } cases[] = {
        {1.0f / 0.6f / k * 0.99f, 1}, {1.0f / 0.6f / k * 1.01f, 2}, {1.0f / 0.3f / k * 1.01f, 4},
        {10.0f / k * 0.99f, 4},        {10.0f / k * 1.01f, 8},
    };
    for (const auto& c : cases)
    {
        LODSelection s = Compute(manager, At(c.distance));
        ASSERT_EQ(s.count, 2);
        EXPECT_EQ(s.masks[0], 0);
        EXPECT_EQ(s.masks[1], c.mask) << "distance " << c.distance;
        EXPECT_EQ(s.fades[1], 0.0f);
    }
    // Bias 2 doubles every distance.
    manager.SetLODBias(2.0f);
    EXPECT_EQ(Compute(manager, At(2.0f / 0.6f / k * 0.99f)).masks[1], 1);
    EXPECT_EQ(Compute(manager, At(2.0f / 0.6f / k * 1.01f)).masks[1], 2);
    manager.SetLODBias(1.0f);
    // Maximum LOD level 1 never shows LOD 0; a level past the LOD count shows nothing.
    manager.SetMaximumLODLevel(1);
    EXPECT_EQ(Compute(manager, At(0.1f)).masks[1], 2);
    manager.SetMaximumLODLevel(3);
    EXPECT_EQ(Compute(manager, At(0.1f)).masks[1], 0);
}

TEST_F(LODManagerTest, DistanceCrossFadeAndRendererFades)
{
    LODGroupManager manager;
    LODGroupDescription d = ThreeLODs(kLODFadeCrossFade);
    d.lodCount = 2;
    d.fadeTransitionWidths[0] = 0.5f; // from height 0.6 up to 0.8
    manager.AddGroup(nullptr, d, Vector3f(0, 0, 0), 1.0f);
    const float k = Scale60();
    const float fadeStart = 1.0f / 0.8f / k;
    const float lod0End = 1.0f / 0.6f / k;

    EXPECT_EQ(Compute(manager, At(fadeStart * 0.98f)).masks[1], 1);
    float previous = 2.0f;
    for (float t : {0.1f, 0.5f, 0.9f})
    {
        LODSelection s = Compute(manager, At(fadeStart + (lod0End - fadeStart) * t));
        ASSERT_EQ(s.masks[1], 3) << t;
        EXPECT_GT(s.fades[1], 0.0f);
        EXPECT_LT(s.fades[1], previous) << "the detailed LOD's share falls with distance";
        previous = s.fades[1];
        const float lod0 = CalculateLODFade(1, 1, s.masks, s.fades);
        const float lod1 = CalculateLODFade(1, 2, s.masks, s.fades);
        EXPECT_NEAR(lod0 + lod1, 1.0f, 1e-3f);
        EXPECT_NE(lod0, 0.5f);
        EXPECT_EQ(CalculateLODFade(1, 3, s.masks, s.fades), 0.0f) << "in both LODs: no fade";
        EXPECT_EQ(CalculateLODFade(1, 0, s.masks, s.fades), 0.0f) << "not under LOD control";
    }
    // The clamp keeps the shares off 0, 0.5 and 1.
    const uint8_t masks[2] = {0, 3};
    const float fades[] = {0.0f, 0.5f};
    EXPECT_EQ(CalculateLODFade(1, 1, masks, fades), 0.4999f);
    const float ends[] = {0.0f, 1.0f};
    EXPECT_EQ(CalculateLODFade(1, 1, masks, ends), 0.9999f);
    EXPECT_EQ(CalculateLODFade(1, 2, masks, ends), 0.0001f);
}

TEST_F(LODManagerTest, InterpolatedLODsReportNegativeFadesAndBillboardLastCrossFades)
{
    LODGroupManager manager;
    LODGroupDescription d = ThreeLODs(kLODFadeInterpolated);
    d.fadeTransitionWidths[2] = 0.5f;
    manager.AddGroup(nullptr, d, Vector3f(0, 0, 0), 1.0f);
    const LODGroupEntry& entry = manager.GetEntry(1);
    EXPECT_EQ(entry.fadeParameters[0], kLODFadeInterpolatedMarker);
    EXPECT_EQ(entry.fadeParameters[1], kLODFadeInterpolatedMarker);
    EXPECT_FALSE((entry.fadeParameters[2] & 0x80000000u) != 0) << "the last LOD cross-fades by its width";
    EXPECT_GT(entry.fadeParameters[2], 0u);

    const float k = Scale60();
    const float lod0End = 1.0f / 0.6f / k;
    LODSelection s = Compute(manager, At((1.0f / k + lod0End) * 0.5f));
    ASSERT_EQ(s.masks[1], 1);
    const float fade = CalculateLODFade(1, 1, s.masks, s.fades);
    EXPECT_LT(fade, 0.0f);
    EXPECT_GT(fade, -1.0f);

    d.lastLODIsSingleBillboard = true;
    manager.UpdateGroup(1, nullptr, d, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(entry.fadeParameters[0], kLODFadeInterpolatedMarker);
    EXPECT_EQ(entry.fadeParameters[1], 0u) << "LOD 1 cross-fades into the billboard; no width given";

    d.animateCrossFading = true;
    d.fadeMode = kLODFadeCrossFade;
    manager.UpdateGroup(1, nullptr, d, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(entry.fadeParameters[0], kLODFadeAnimatedMarker);
    EXPECT_EQ(entry.fadeParameters[1], kLODFadeAnimatedAfterAnimatedMarker);
    // A world size at most 1e-6 gets hard switches.
    manager.UpdateGroup(1, nullptr, d, Vector3f(0, 0, 0), 1e-7f);
    EXPECT_EQ(entry.fadeParameters[0], 0u);
}

TEST_F(LODManagerTest, AnimatedCrossFadeTakesTheDurationAndPausedSwitchesAtOnce)
{
    LODGroupManager manager;
    LODGroupDescription d = ThreeLODs(kLODFadeCrossFade);
    d.animateCrossFading = true;
    manager.AddGroup(nullptr, d, Vector3f(0, 0, 0), 1.0f);
    const float k = Scale60();
    const LODParameters nearCamera = At(1.0f / 0.6f / k * 0.5f);
    const LODParameters farCamera = At(1.0f / 0.6f / k * 1.5f);

    EXPECT_EQ(Compute(manager, nearCamera).masks[1], 1);
    // Stepping across the switch: both LODs for 0.5 s of game time, fade running down from 1.
    LODSelection s = Compute(manager, farCamera, 0.1f);
    EXPECT_EQ(s.masks[1], 3);
    EXPECT_EQ(s.fades[1], 1.0f);
    int frames = 0;
    while (s.masks[1] == 3 && frames < 20)
    {
        s = Compute(manager, farCamera, 0.1f);
        ++frames;
    }
    EXPECT_EQ(s.masks[1], 2);
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 6);

    // Paused (delta time 0): straight back.
    EXPECT_EQ(Compute(manager, nearCamera, 0.0f).masks[1], 1);

    // Past the last LOD the group fades out first.
    s = Compute(manager, At(10.0f / k * 0.9f), 0.0f);
    EXPECT_EQ(s.masks[1], 4);
    s = Compute(manager, At(10.0f / k * 1.1f), 0.1f);
    EXPECT_EQ(s.masks[1], 4 | 8);
    for (int i = 0; i < 10; ++i)
        s = Compute(manager, At(10.0f / k * 1.1f), 0.1f);
    EXPECT_EQ(s.masks[1], 8);
}

TEST_F(LODManagerTest, OrthographicSelectsBySize)
{
    LODGroupManager manager;
    manager.AddGroup(nullptr, ThreeLODs(), Vector3f(0, 0, 0), 1.0f);
    LODParameters p;
    p.orthographic = true;
    const struct
    {
        float size;
        uint8_t mask;
    } cases[] = {{0.5f, 1}, {1.0f, 2}, {2.0f, 4}, {6.0f, 8}};
    for (const auto& c : cases)
        for (float x : {0.0f, 500.0f})
        {
            p.orthoSize = c.size;
            p.cameraPosition = Vector3f(x, 0, -x);
            EXPECT_EQ(Compute(manager, p).masks[1], c.mask) << c.size << " at " << x;
        }
}

TEST_F(LODManagerTest, RemovingMovesTheLastEntryAndItsCameraState)
{
    LODGroupManager manager;
    RecordingOwner owners[5];
    const float k = Scale60();
    // Group g sits at z = 10 g: the camera at the origin sees each with its own LOD.
    for (int g = 0; g < 4; ++g)
        owners[g].index = manager.AddGroup(&owners[g], ThreeLODs(), Vector3f(0, 0, float(g + 1) * 10.0f), 0.5f * float(g + 1) * 10.0f * k);
    ASSERT_EQ(manager.GetEntryCount(), 5);
    const Camera* camera = reinterpret_cast<const Camera*>(&owners[4]);
    LODSelection s = Compute(manager, At(0.0f), 0.1f, camera);
    const uint8_t lastMask = s.masks[4];
    const float lastPoint = manager.GetEntry(4).worldReferencePoint.z;

    manager.RemoveGroup(3);
    EXPECT_EQ(owners[3].index, 3) << "the last group's owner hears its new index";
    EXPECT_EQ(manager.GetEntryCount(), 4);
    EXPECT_EQ(manager.GetEntry(3).worldReferencePoint.z, lastPoint);
    gLODNow += 0.0001; // within a millisecond: the stored results come back unchanged
    s = manager.ComputeForCamera(At(0.0f), camera, 0.1f);
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.masks[3], lastMask);
}

TEST_F(LODManagerTest, CameraStatesExpireAndAreRemoved)
{
    LODGroupManager manager;
    manager.AddGroup(nullptr, ThreeLODs(), Vector3f(0, 0, 0), 1.0f);
    int a = 0, b = 0;
    const Camera* first = reinterpret_cast<const Camera*>(&a);
    const Camera* second = reinterpret_cast<const Camera*>(&b);
    Compute(manager, At(0.0f), 0.1f, first);
    Compute(manager, At(0.0f), 0.1f, second);
    EXPECT_EQ(manager.GetCameraStateCount(), 2);
    gLODNow += 0.35;
    manager.ExpireCameraStates();
    EXPECT_EQ(manager.GetCameraStateCount(), 2) << "the first was computed 0.45 s ago";
    gLODNow += 0.1;
    Compute(manager, At(0.0f), 0.1f, second);
    manager.ExpireCameraStates();
    EXPECT_EQ(manager.GetCameraStateCount(), 1);
    manager.RemoveCamera(second);
    EXPECT_EQ(manager.GetCameraStateCount(), 0);
    // A new group after that starts every new state at mask 0.
    manager.AddGroup(nullptr, ThreeLODs(), Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(Compute(manager, At(0.0f), 0.1f, first).count, 3);
}

TEST(LODGroupManagers, GlobalManagerHasIdZeroAndIdsAreReused)
{
    EXPECT_EQ(GetLODGroupManager().GetManagerId(), 0);
    int reusedId;
    {
        LODGroupManager trees;
        EXPECT_GE(trees.GetManagerId(), 1);
        reusedId = trees.GetManagerId();
        dynamic_array<LODGroupManager*> managers;
        CollectLODGroupManagers(nullptr, managers);
        EXPECT_EQ(int(managers.size()), GetLODGroupManagerIdCount());
        EXPECT_EQ(managers[0], &GetLODGroupManager());
        EXPECT_EQ(managers[size_t(reusedId)], nullptr) << "only the terrain collector fills other slots";
    }
    LODGroupManager again;
    EXPECT_EQ(again.GetManagerId(), reusedId);
}
