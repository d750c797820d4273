#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Lighting/LightingCallbacks.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Tests/Runtime/Lighting/LightingTestRenderer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct RendererSceneFixture
{
    RendererScene scene;
    std::vector<std::unique_ptr<LightingTestRenderer>> renderers;

    explicit RendererSceneFixture(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<LightingTestRenderer>(AABB(Vector3f(float(i), 0, 0), Vector3f(1, 1, 1)), i));
            renderers.back()->SetSceneHandle(scene.AddRenderer(renderers.back().get()));
        }
    }
    ~RendererSceneFixture()
    {
        while (scene.GetNodeCount() > 0)
            scene.RemoveRenderer(scene.GetNodeCount() - 1);
    }
    LightingTestRenderer& operator[](int i) { return *renderers[i]; }
};
} // namespace

TEST(RendererScene, AddKeepsArraysParallelAndHandlesAreIndices)
{
    RendererSceneFixture f(3);
    ASSERT_EQ(f.scene.GetNodeCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(f[i].GetSceneHandle(), i);
        EXPECT_EQ(f.scene.GetNodes()[i].renderer, &f[i]);
        EXPECT_EQ(f.scene.GetNodes()[i].layer, uint32_t(i));
        EXPECT_EQ(f.scene.GetNodes()[i].occlusionIndex, -1);
        EXPECT_EQ(f.scene.GetBoxes()[i].m_Center, Vector3f(float(i), 0, 0));
        EXPECT_EQ(f.scene.GetStates()[i], 0);
    }
    EXPECT_EQ(f.scene.GetStaticNodeCount(), 0);
    EXPECT_EQ(f.scene.GetDynamicNodeCount(), 3);
}

TEST(RendererScene, RemovalMovesTheLastNodeIntoTheSlot)
{
    RendererSceneFixture f(8);
    EXPECT_EQ(f.scene.RemoveRenderer(5), &f[5]);
    EXPECT_EQ(f.scene.GetNodeCount(), 7);
    EXPECT_EQ(f.scene.GetNodes()[5].renderer, &f[7]);
    EXPECT_EQ(f[7].GetSceneHandle(), 5);
    EXPECT_EQ(f.scene.GetBoxes()[5].m_Center, Vector3f(7, 0, 0));
    // The last node goes without moving anything.
    EXPECT_EQ(f.scene.RemoveRenderer(6), &f[6]);
    EXPECT_EQ(f.scene.GetNodeCount(), 6);
}

TEST(RendererScene, InvalidHandleIsReported)
{
    LogCapture log;
    RendererSceneFixture f(2);
    EXPECT_EQ(f.scene.RemoveRenderer(2), nullptr);
    EXPECT_EQ(f.scene.RemoveRenderer(-1), nullptr);
    EXPECT_EQ(log.Count("Invalid SceneHandle"), 2);
    EXPECT_EQ(f.scene.GetNodeCount(), 2);
}

TEST(RendererScene, LockedTableRefusesAddsAndDefersRemovalsHighestFirst)
{
    RendererSceneFixture f(8);
    LightingTestRenderer extra;
    f.scene.SetPreventAddRemove(true);
    EXPECT_EQ(f.scene.AddRenderer(&extra), -1);
    f.scene.RemoveRenderer(2);
    f.scene.RemoveRenderer(6);
    EXPECT_EQ(f.scene.GetNodeCount(), 8) << "nodes stay while locked";
    EXPECT_EQ(f.scene.GetNodes()[6].pendingRemoval, 1);
    // A renderer removed while locked may be destroyed before the removals run: its node no longer names it.
    EXPECT_EQ(f.scene.GetNodes()[6].renderer, nullptr);
    EXPECT_EQ(f.scene.GetNodes()[2].renderer, nullptr);
    f.scene.SetPreventAddRemove(false);
    f.scene.ProcessPendingRemovals();
    // 6 first (node 7 moves into slot 6), then 2 (slot 6, now last and holding node 7, moves into 2).
    ASSERT_EQ(f.scene.GetNodeCount(), 6);
    EXPECT_EQ(f.scene.GetNodes()[5].renderer, &f[5]);
    EXPECT_EQ(f.scene.GetNodes()[2].renderer, &f[7]);
    EXPECT_EQ(f[7].GetSceneHandle(), 2);
    for (int i = 0; i < f.scene.GetNodeCount(); ++i)
    {
        EXPECT_NE(f.scene.GetNodes()[i].renderer, &f[2]);
        EXPECT_NE(f.scene.GetNodes()[i].renderer, &f[6]);
        EXPECT_EQ(f.scene.GetNodes()[i].renderer->GetSceneHandle(), i);
    }
    EXPECT_EQ(f.scene.GetPendingRemovalCount(), 0);
}

TEST(RendererScene, DirtyBoxesRefreshBeforeCulling)
{
    RendererSceneFixture f(3);
    f[1].MoveTo(Vector3f(9, 9, 9));
    f.scene.SetBoxDirty(1);
    EXPECT_EQ(f.scene.GetBoxes()[1].m_Center, Vector3f(1, 0, 0));
    // A dirty node moved by a removal keeps its refresh.
    f[2].MoveTo(Vector3f(5, 5, 5));
    f.scene.SetBoxDirty(2);
    f.scene.RemoveRenderer(0);
    f.scene.UpdateDirtyBounds();
    EXPECT_EQ(f.scene.GetNodes()[0].renderer, &f[2]);
    EXPECT_EQ(f.scene.GetBoxes()[0].m_Center, Vector3f(5, 5, 5));
    EXPECT_EQ(f.scene.GetBoxes()[1].m_Center, Vector3f(9, 9, 9));
    EXPECT_EQ(f.scene.GetNodes()[1].boxDirty, 0);
}

TEST(RendererScene, VisibilityIsAnnouncedOncePerChange)
{
    RendererSceneFixture f(3);
    const int32_t visible[] = {1};
    // Seen by two cameras in one frame: one call.
    f.scene.OnSceneCulled(nullptr, 0, visible, 1);
    f.scene.OnSceneCulled(nullptr, 0, visible, 1);
    EXPECT_EQ(f[1].becameVisible, 1);
    EXPECT_EQ(f[0].becameVisible, 0);
    f.scene.NotifyBecameInvisible();
    EXPECT_EQ(f[1].becameInvisible, 0);
    // Still visible next frame: nothing new.
    f.scene.OnSceneCulled(nullptr, 0, visible, 1);
    EXPECT_EQ(f[1].becameVisible, 1);
    f.scene.NotifyBecameInvisible();
    // Not seen in the next frame: one became-invisible.
    f.scene.NotifyBecameInvisible();
    EXPECT_EQ(f[1].becameInvisible, 1);
    f.scene.NotifyBecameInvisible();
    EXPECT_EQ(f[1].becameInvisible, 1);
}

TEST(RendererScene, SceneCulledCallbackReachesTheGlobalScene)
{
    RendererScene& scene = GetRendererScene();
    LightingTestRenderer renderer;
    renderer.SetSceneHandle(scene.AddRenderer(&renderer));
    const int32_t visible[] = {renderer.GetSceneHandle()};
    GetGlobalCallbacks()[kCallbackSceneCulled].Invoke((const int32_t*)nullptr, 0, (const int32_t*)visible, 1);
    EXPECT_EQ(renderer.becameVisible, 1);
    scene.RemoveRenderer(renderer.GetSceneHandle());
}

namespace
{
struct LightingIntermediate : LightingTestRenderer
{
    explicit LightingIntermediate(int* destroyed) : m_Destroyed(destroyed) {}
    void DestroyIntermediate() override
    {
        ++*m_Destroyed;
        delete this;
    }
    int* m_Destroyed;
};
} // namespace

TEST(RendererScene, IntermediateRenderersAreDestroyedInBulk)
{
    RendererScene scene;
    int destroyed = 0;
    scene.AddIntermediateRenderer(new LightingIntermediate(&destroyed));
    scene.AddIntermediateRenderer(new LightingIntermediate(&destroyed));
    scene.ClearIntermediateRenderers();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(scene.GetIntermediateRenderers().empty());
}
