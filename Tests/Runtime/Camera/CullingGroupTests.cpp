// Culling groups: visibility and distance bands of script spheres per camera cull, the events of the
// spheres whose state changed (newly visible first), groups of another camera, groups disposed by
// their own event handlers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace CullingGroupTesting
{
// The events each group received, one list per call.
struct Received
{
    CullingGroup* group;
    std::vector<CullingGroupEvent> events;
};
std::vector<Received> gReceived;
CullingGroup* gDisposeOnEvent = nullptr;

void Record(CullingGroup& group, const CullingGroupEvent* events, int count)
{
    gReceived.push_back(Received{&group, std::vector<CullingGroupEvent>(events, events + count)});
    if (gDisposeOnEvent == &group)
    {
        gDisposeOnEvent = nullptr;
        DestroyCullingGroup(&group);
    }
}

struct Sink
{
    Sink()
    {
        gReceived.clear();
        SetCullingGroupEventSink(&Record);
    }
    ~Sink() { SetCullingGroupEventSink(nullptr); }
};

// Culling parameters of one plane keeping x >= 0.
SceneCullingParameters RightHalf()
{
    SceneCullingParameters parameters;
    parameters.planes[0] = SceneCullPlane{1, 0, 0, 0};
    parameters.planeCount = 1;
    return parameters;
}
} // namespace CullingGroupTesting
using namespace CullingGroupTesting;

TEST(CullingGroup, SpheresGetVisibilityAndBandsAndEachChangeIsSentOnce)
{
    Sink sink;
    // Spheres left (hidden), touching the plane from the left (visible), right near, right far.
    std::vector<float> spheres = {-5, 0, 0, 1, -0.5f, 0, 0, 1, 2, 0, 0, 1, 30, 0, 0, 1};
    auto* group = new CullingGroup;
    group->targetCamera = 7;
    group->SetBoundingSpheres(spheres.data(), 4);
    const float bands[] = {10.0f * 10.0f, 20.0f * 20.0f};
    group->SetBoundingDistances(bands, 2);
    AddCullingGroup(*group);

    UpdateCullingGroups(RightHalf(), 7);
    EXPECT_EQ(group->GetState(0), 0);
    EXPECT_EQ(group->GetState(1), CullingGroup::kVisible | 0);
    EXPECT_EQ(group->GetState(2), CullingGroup::kVisible | 0);
    EXPECT_EQ(group->GetState(3), CullingGroup::kVisible | 2) << "beyond the last band, still visible";
    ASSERT_EQ(gReceived.size(), 2u) << "the visible call, then the others";
    ASSERT_EQ(gReceived[0].events.size(), 3u);
    EXPECT_EQ(gReceived[0].events[0].index, 1);
    EXPECT_EQ(gReceived[0].events[0].previousState, 0);
    EXPECT_TRUE(gReceived[1].events.empty()) << "sphere 0 stayed at state 0";

    // No change: both calls come with no events. Then sphere 2 moves left: hidden, in the second call.
    gReceived.clear();
    UpdateCullingGroups(RightHalf(), 7);
    ASSERT_EQ(gReceived.size(), 2u);
    EXPECT_TRUE(gReceived[0].events.empty() && gReceived[1].events.empty());
    gReceived.clear();
    spheres[8] = -3;
    UpdateCullingGroups(RightHalf(), 7);
    ASSERT_EQ(gReceived.size(), 2u);
    EXPECT_TRUE(gReceived[0].events.empty());
    ASSERT_EQ(gReceived[1].events.size(), 1u);
    EXPECT_EQ(gReceived[1].events[0].index, 2);
    EXPECT_EQ(gReceived[1].events[0].previousState, CullingGroup::kVisible);
    EXPECT_EQ(gReceived[1].events[0].currentState, 0);

    // Culling beyond the last band hides the far sphere although it is in the frustum.
    gReceived.clear();
    group->visibleBeyondLastBand = false;
    UpdateCullingGroups(RightHalf(), 7);
    EXPECT_EQ(group->GetState(3), 2);
    DestroyCullingGroup(group);
    EXPECT_EQ(GetCullingGroupCount(), 0);
}

TEST(CullingGroup, AnotherCamerasCullClearsVisibilityAndSendsNothing)
{
    Sink sink;
    const float spheres[] = {1, 0, 0, 1, 2, 0, 0, 1};
    auto* group = new CullingGroup;
    group->targetCamera = 7;
    group->SetBoundingSpheres(spheres, 2);
    AddCullingGroup(*group);
    UpdateCullingGroups(RightHalf(), 7);
    ASSERT_EQ(group->GetState(1), CullingGroup::kVisible);
    gReceived.clear();
    UpdateCullingGroups(RightHalf(), 8);
    EXPECT_EQ(group->GetState(0), 0);
    EXPECT_EQ(group->GetState(1), 0) << "a group without thresholds keeps band 0";
    EXPECT_TRUE(gReceived.empty());
    DestroyCullingGroup(group);
}

TEST(CullingGroup, AHandlerMayDisposeItsGroupAndTheListGoesOn)
{
    Sink sink;
    const float spheres[] = {1, 0, 0, 1};
    std::vector<CullingGroup*> groups;
    for (int i = 0; i < 3; ++i)
    {
        groups.push_back(new CullingGroup);
        groups.back()->targetCamera = 7;
        groups.back()->SetBoundingSpheres(spheres, 1);
        AddCullingGroup(*groups.back());
    }
    gDisposeOnEvent = groups[0];
    UpdateCullingGroups(RightHalf(), 7);
    // Group 0 got its visible call and was disposed; the last group took its slot and was still visited.
    ASSERT_EQ(GetCullingGroupCount(), 2);
    EXPECT_EQ(GetCullingGroup(0), groups[2]);
    EXPECT_EQ(groups[2]->listIndex, 0);
    size_t calls[3] = {0, 0, 0};
    for (const Received& r : gReceived)
        for (int i = 0; i < 3; ++i)
            calls[i] += r.group == groups[size_t(i)] ? 1 : 0;
    EXPECT_EQ(calls[0], 1u);
    EXPECT_EQ(calls[1], 2u);
    EXPECT_EQ(calls[2], 2u);
    DestroyCullingGroup(groups[1]);
    DestroyCullingGroup(groups[2]);
}

TEST(CullingGroup, ManySpheresAcrossGroupsMatchTheOneByOneTest)
{
    Sink sink;
    // 3,000 spheres in three groups: the jobs' pieces cross group boundaries.
    std::vector<std::vector<float>> data(3);
    std::vector<CullingGroup*> groups;
    for (int g = 0; g < 3; ++g)
    {
        for (int i = 0; i < 1000; ++i)
            data[size_t(g)].insert(data[size_t(g)].end(), {float((i * 7919 + g * 31) % 200) - 100.0f, 0, float(i % 50), 0.5f});
        groups.push_back(new CullingGroup);
        groups.back()->targetCamera = 7;
        groups.back()->SetBoundingSpheres(data[size_t(g)].data(), 1000);
        const float bands[] = {25.0f * 25.0f};
        groups.back()->SetBoundingDistances(bands, 1);
        AddCullingGroup(*groups.back());
    }
    UpdateCullingGroups(RightHalf(), 7);
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 1000; ++i)
        {
            const float* s = &data[size_t(g)][size_t(4 * i)];
            const bool visible = s[0] >= -s[3];
            const bool far = s[0] * s[0] + s[1] * s[1] + s[2] * s[2] - s[3] * s[3] > 625.0f;
            ASSERT_EQ(groups[size_t(g)]->GetState(i), (visible ? CullingGroup::kVisible : 0) | (far ? 1 : 0)) << g << " " << i;
        }
    for (CullingGroup* group : groups)
        DestroyCullingGroup(group);
}

TEST(CullingGroup, ACameraCullUpdatesTheGroupsThatTargetIt)
{
    Sink sink;
    Camera& camera = MakeTestCamera();
    const float spheres[] = {0, 0, 5, 1, 0, 0, -5, 1};
    auto* group = new CullingGroup;
    group->targetCamera = camera.GetInstanceID();
    group->SetBoundingSpheres(spheres, 2);
    AddCullingGroup(*group);
    CullingOutput output;
    camera.CullDefault(output);
    EXPECT_EQ(group->GetState(0), CullingGroup::kVisible) << "in front of the camera";
    EXPECT_EQ(group->GetState(1), 0) << "behind it";
    EXPECT_EQ(gReceived.size(), 2u);
    DestroyCullingGroup(group);
    DestroyTestObject(*camera.GetGameObjectPtr());
}
