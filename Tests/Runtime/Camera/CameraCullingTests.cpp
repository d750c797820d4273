// Node tests of camera culling and the culling parameters a camera hands them.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/JobQueueOfWorkers.h"
#include "Tests/Support/LogCapture.h"

namespace
{
SceneNode CullingTestNode(uint32_t layer, uint32_t lodMask = 0, uint16_t lodGroup = 0)
{
    static int dummy;
    SceneNode node;
    node.renderer = reinterpret_cast<BaseRenderer*>(&dummy);
    node.layer = layer;
    node.lodMask = lodMask;
    node.lodGroup = lodGroup;
    return node;
}
} // namespace

TEST(SceneCulling, LayerAndLODMasks)
{
    SceneCullingParameters p;
    p.cullingMask = 1u << 1;
    const uint8_t lodMasks[2] = {1, 2};
    p.lodMasks = lodMasks;
    struct Case
    {
        SceneNode node;
        bool visible;
    };
    SceneNode skipped = CullingTestNode(1);
    skipped.skip = 1;
    SceneNode empty = CullingTestNode(1);
    empty.renderer = nullptr;
    const Case cases[] = {
        {CullingTestNode(1), true},
        {CullingTestNode(33), true}, // layers wrap modulo 32
        {CullingTestNode(2), false},
        {skipped, false},
        {empty, false},
        {CullingTestNode(1, 2, 0), false}, // group 0 shows LOD bit 0 only
        {CullingTestNode(1, 2, 1), true},
        {CullingTestNode(1, 0, 0), true}, // mask 0 ignores the LOD masks
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(IsNodeVisibleByLayerAndLOD(cases[i].node, p), cases[i].visible) << i;
}

TEST(SceneCulling, LayerDistances)
{
    SceneCullingParameters p;
    p.eyePosition = Vector3f(0, 0, 0);
    p.layerCullMode = kLayerCullSpherical;
    p.layerCullDistances[0] = 0;
    p.layerCullDistances[1] = 10;
    const AABB atTen(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
    const AABB beyond(Vector3f(0, 0, 10.5f), Vector3f(1, 1, 1));
    EXPECT_TRUE(PassesLayerCullDistance(CullingTestNode(0), AABB(Vector3f(0, 0, 1e6f), Vector3f(0, 0, 0)), p));
    EXPECT_TRUE(PassesLayerCullDistance(CullingTestNode(1), atTen, p)) << "exactly at the distance passes";
    EXPECT_FALSE(PassesLayerCullDistance(CullingTestNode(1), beyond, p));
    // Planar: the far plane moved to the layer's distance term.
    p.layerCullMode = kLayerCullPlanar;
    p.farPlaneNormal = Vector3f(0, 0, -1);
    p.layerCullDistances[1] = 10;
    EXPECT_TRUE(PassesLayerCullDistance(CullingTestNode(1), beyond, p)) << "the box reaches back to 9.5";
    EXPECT_FALSE(PassesLayerCullDistance(CullingTestNode(1), AABB(Vector3f(0, 0, 12), Vector3f(1, 1, 1)), p));
    p.layerCullMode = kLayerCullNone;
    EXPECT_TRUE(PassesLayerCullDistance(CullingTestNode(1), AABB(Vector3f(0, 0, 1e6f), Vector3f(0, 0, 0)), p));
}

TEST(SceneCulling, BoxesAgainstPlanesAndListFilters)
{
    SceneCullingParameters p;
    p.planes[0] = SceneCullPlane{1, 0, 0, 0}; // x >= 0
    p.planeCount = 1;
    const AABB boxes[4] = {AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(-5, 0, 0), Vector3f(1, 1, 1)),
                           AABB(Vector3f(-1, 0, 0), Vector3f(1, 1, 1)), // touches the plane from inside
                           AABB(Vector3f(-1.001f, 0, 0), Vector3f(1, 1, 1))};
    int32_t indices[4] = {0, 1, 2, 3};
    IndexList list{indices, 4, 4};
    CullNodeListByPlanes(p, boxes, list);
    ASSERT_EQ(list.size, 2);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 2);
    IndexList empty{indices, 0, 4};
    CullNodeListByPlanes(p, boxes, empty);
    EXPECT_EQ(empty.size, 0);
    p.planeCount = 0;
    int32_t all[4];
    IndexList out{all, 0, 4};
    CullNodeRangeByPlanes(p, boxes, 0, 4, out);
    EXPECT_EQ(out.size, 4) << "with no planes everything passes";
}

TEST(CameraCulling, FrustumAndLayerCullTheRendererScene)
{
    Camera& camera = MakeTestCamera();
    CameraTestRenderer front("front", Vector3f(0, 0, 5), nullptr);
    CameraTestRenderer behind("behind", Vector3f(0, 0, -5), nullptr);
    CameraTestRenderer side("side", Vector3f(50, 0, 5), nullptr);
    CameraTestRenderer layered("layered", Vector3f(0, 1, 5), nullptr, 3);
    CameraTestRenderer distant("distant", Vector3f(0, 0, 60), nullptr, 4);
    float distances[32] = {};
    distances[4] = 50;
    camera.SetLayerCullDistances(distances);
    camera.SetCullingMask(~(1u << 3));

    CullingOutput output;
    camera.CullDefault(output);
    ASSERT_TRUE(output.valid);
    ASSERT_EQ(output.visibleObjects.size(), 1u);
    EXPECT_EQ(output.visibleObjects[0].renderer, &front);
    EXPECT_EQ(output.visibleObjects[0].worldMatrix.GetPosition(), Vector3f(0, 0, 5));

    // Spherical layer distances of 0 never cull.
    distances[4] = 0;
    camera.SetLayerCullDistances(distances);
    camera.SetLayerCullSpherical(true);
    CullingOutput again;
    camera.CullDefault(again);
    EXPECT_EQ(again.visibleObjects.size(), 2u);
    DestroyTestObject(*camera.GetGameObjectPtr());
}

TEST(CameraCulling, DisabledCameraCullsOnlyOnDemand)
{
    Camera& camera = MakeTestCamera();
    CameraTestRenderer front("front", Vector3f(0, 0, 5), nullptr);
    camera.SetEnabled(false);
    CullingOutput skipped;
    camera.CullDefault(skipped);
    EXPECT_FALSE(skipped.valid);
    CullingOutput onDemand;
    camera.CullWithReplacement(nullptr, "", onDemand);
    EXPECT_TRUE(onDemand.valid);
    EXPECT_EQ(onDemand.visibleObjects.size(), 1u);
    DestroyTestObject(*camera.GetGameObjectPtr());
}

TEST(CameraCulling, ManyNodesCullTheSameWithWorkerJobs)
{
    if (!JobQueueExists())
        CreateJobQueue();
    Camera& camera = MakeTestCamera();
    std::vector<std::unique_ptr<CameraTestRenderer>> renderers;
    for (int i = 0; i < 3000; ++i)
    {
        const float x = float(i % 100) - 50.0f;
        const float z = float(i / 100) * 4.0f - 20.0f;
        renderers.push_back(std::make_unique<CameraTestRenderer>("n", Vector3f(x, 0, z), nullptr, i % 5));
    }
    camera.SetCullingMask(~(1u << 2));
    CullingOutput output;
    camera.CullDefault(output);
    // The same tests on one thread over the whole table.
    const RendererScene& scene = GetRendererScene();
    std::vector<int32_t> reference(size_t(scene.GetNodeCount()));
    IndexList list{reference.data(), 0, int(reference.size())};
    CullNodeRange(output.parameters, scene.GetNodes(), scene.GetBoxes(), 0, scene.GetNodeCount(), list);
    reference.resize(size_t(list.size));
    ASSERT_GT(reference.size(), 100u);
    EXPECT_EQ(std::vector<int32_t>(output.visibleIndices.begin(), output.visibleIndices.end()), reference);
    EXPECT_EQ(output.visibleObjects.size(), reference.size());
    DestroyTestObject(*camera.GetGameObjectPtr());
}

namespace
{
// Records the list each range job hands the user callback and drops every third node.
struct RangeRecorder
{
    std::mutex mutex;
    std::vector<int> capacities;
    static void Filter(const SceneNode*, const AABB*, IndexList& list, void* userData)
    {
        RangeRecorder& self = *static_cast<RangeRecorder*>(userData);
        {
            std::lock_guard<std::mutex> lock(self.mutex);
            self.capacities.push_back(list.capacity);
        }
        int kept = 0;
        for (int i = 0; i < list.size; ++i)
            if (list.indices[i] % 3 != 0)
                list.indices[kept++] = list.indices[i];
        list.size = kept;
    }
};
} // namespace

TEST(SceneCullingJobs, GroupsAreCutIntoRangesFilteredByTheUserCallbackAndJoinedInOrder)
{
    JobQueueOfWorkers workers(2);
    ASSERT_EQ(GetJobWorkerThreadCount(), 2);
    // Group sizes 0, 300, 3, 0, 600; every node passes the built-in tests (no planes, every layer).
    const int sizes[kSceneNodeGroupCount] = {0, 300, 3, 0, 600};
    std::vector<SceneNode> nodes[kSceneNodeGroupCount];
    std::vector<AABB> boxes[kSceneNodeGroupCount];
    std::vector<int32_t> lists[kSceneNodeGroupCount];
    SceneNodeGroup groups[kSceneNodeGroupCount];
    IndexList outputs[kSceneNodeGroupCount];
    for (int k = 0; k < kSceneNodeGroupCount; ++k)
    {
        nodes[k].assign(size_t(sizes[k]), CullingTestNode(0));
        boxes[k].assign(size_t(sizes[k]), AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)));
        lists[k].assign(size_t(sizes[k]), -1);
        groups[k] = SceneNodeGroup{boxes[k].data(), nodes[k].data(), sizes[k]};
        outputs[k] = IndexList{lists[k].data(), 0, sizes[k]};
    }
    EXPECT_EQ(CountNonEmptyNodeGroups(groups), 3);
    SceneCullingParameters parameters;
    RangeRecorder recorder;
    parameters.userCulling = &RangeRecorder::Filter;
    parameters.userCullingData = &recorder;
    SceneOcclusionState occlusion;
    JobFence fence;
    ScheduleSceneCullingJobs(fence, JobFence(), parameters, groups, outputs, occlusion);
    ASSERT_FALSE(fence.IsEmpty());
    CompleteJob(fence);

    // 300 nodes: two ranges of 150; 3 nodes: one range; 600 nodes: three ranges of 200.
    std::sort(recorder.capacities.begin(), recorder.capacities.end());
    EXPECT_EQ(recorder.capacities, (std::vector<int>{3, 150, 150, 200, 200, 200}));
    for (int k = 0; k < kSceneNodeGroupCount; ++k)
    {
        std::vector<int32_t> expected;
        for (int i = 0; i < sizes[k]; ++i)
            if (i % 3 != 0)
                expected.push_back(i);
        EXPECT_EQ(std::vector<int32_t>(lists[k].begin(), lists[k].begin() + outputs[k].size), expected) << "group " << k;
    }

    // Without a job queue the same lists come back before the call returns, each group as one range.
    DestroyJobQueue();
    recorder.capacities.clear();
    for (int k = 0; k < kSceneNodeGroupCount; ++k)
        std::fill(lists[k].begin(), lists[k].end(), -1);
    JobFence inline_;
    ScheduleSceneCullingJobs(inline_, JobFence(), parameters, groups, outputs, occlusion);
    EXPECT_TRUE(inline_.IsEmpty());
    EXPECT_EQ(outputs[4].size, 400);
    EXPECT_EQ(lists[4][0], 1);
    EXPECT_EQ(lists[4][399], 599);
    std::sort(recorder.capacities.begin(), recorder.capacities.end());
    EXPECT_EQ(recorder.capacities, (std::vector<int>{3, 300, 600}));
}

TEST(SceneCullingJobs, EmptyGroupsScheduleOnlyTheClosingJob)
{
    const bool hadQueue = JobQueueExists();
    if (!hadQueue)
        CreateJobQueue();
    SceneNodeGroup groups[kSceneNodeGroupCount];
    IndexList outputs[kSceneNodeGroupCount];
    outputs[1].size = 7; // a stale size is reset
    SceneCullingParameters parameters;
    SceneOcclusionState occlusion;
    EXPECT_EQ(CountNonEmptyNodeGroups(groups), 0);
    JobFence fence;
    ScheduleSceneCullingJobs(fence, JobFence(), parameters, groups, outputs, occlusion);
    EXPECT_FALSE(fence.IsEmpty());
    CompleteJob(fence);
    EXPECT_EQ(outputs[1].size, 0);
    if (!hadQueue)
        DestroyJobQueue();
}
