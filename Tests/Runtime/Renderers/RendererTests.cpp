#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

namespace RendererTesting
{
struct SceneObject
{
    Zorvo::GameObject& go;
    SceneObject(const char* name, std::initializer_list<int> components) : go(MakeRendererObject(name, components)) {}
    ~SceneObject() { DestroyRendererObject(go); }
    template<class T>
    T& Get()
    {
        return GetComponentOf<T>(go);
    }
};

std::vector<uint32_t> Remap(const Renderer& r)
{
    return std::vector<uint32_t>(r.GetSubsetIndices().begin(), r.GetSubsetIndices().end());
}
} // namespace RendererTesting
using namespace RendererTesting;

class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartRendererTestEngine();
        UpdateDirtyRenderers();
        VisibilityRecorder::Messages().clear();
    }
};

TEST_F(RendererTest, SceneMembershipFollowsTheFlushAndTheEnabledFlag)
{
    SceneObject object("A", {ClassID_MeshRenderer, VisibilityRecorder::kClassID});
    Renderer& renderer = object.Get<MeshRenderer>();
    EXPECT_FALSE(renderer.IsInScene()) << "additions wait for the next flush";
    EXPECT_TRUE(renderer.IsLinked());
    UpdateDirtyRenderers();
    ASSERT_TRUE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsLinked());
    EXPECT_EQ(GetRendererScene().GetNodes()[renderer.GetSceneHandle()].renderer, &renderer);

    // Seen by a camera, then disabled: out of the scene at once, with the notice.
    renderer.RendererBecameVisible();
    EXPECT_TRUE(renderer.IsVisibleInScene());
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsVisibleInScene());
    EXPECT_EQ(VisibilityRecorder::Messages(), (std::vector<std::string>{"OnBecameVisible", "OnBecameInvisible"}));

    // Visible again while disabled: not linked; enabling links it for the next flush.
    renderer.SetVisible(true);
    EXPECT_FALSE(renderer.IsLinked());
    renderer.SetEnabled(true);
    EXPECT_TRUE(renderer.IsLinked());
    EXPECT_FALSE(renderer.IsInScene());
    UpdateDirtyRenderers();
    EXPECT_TRUE(renderer.IsInScene());

    // Deactivating the game object takes it out and unlinks it.
    object.go.SetActive(false);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsLinked());
    object.go.SetActive(true);
    UpdateDirtyRenderers();
    EXPECT_TRUE(renderer.IsInScene());
}

TEST_F(RendererTest, TheWalkSurvivesRenderersUnlinkingOrDestroyingTheNextOne)
{
    // Linking puts a node in front, so the walk meets C, then B, then A.
    auto* a = new SceneObject("A", {HookedTestRenderer::kClassID});
    SceneObject b("B", {HookedTestRenderer::kClassID});
    auto* c = new SceneObject("C", {HookedTestRenderer::kClassID});
    HookedTestRenderer& rb = b.Get<HookedTestRenderer>();
    HookedTestRenderer& rc = c->Get<HookedTestRenderer>();
    // C's refresh destroys A (still waiting in this walk); B's refresh links itself again.
    rc.onRefresh = [&](HookedTestRenderer&) {
        if (a != nullptr)
        {
            delete a;
            a = nullptr;
        }
    };
    rb.onRefresh = [&](HookedTestRenderer& self) { self.ScheduleUpdate(true); };
    UpdateDirtyRenderers();
    EXPECT_EQ(a, nullptr);
    EXPECT_TRUE(rc.IsInScene());
    EXPECT_TRUE(rb.IsInScene());
    EXPECT_EQ(rb.refreshCount, 1) << "a renderer linking itself again is not refreshed twice in one walk";
    EXPECT_TRUE(rb.IsLinked());
    // A camera's flush (false) leaves it waiting; the frame's flush takes it.
    rb.onRefresh = nullptr;
    rb.SetTransformDirty();
    GetRendererUpdateList().Flush(false);
    EXPECT_TRUE(rb.IsLinked());
    UpdateDirtyRenderers();
    EXPECT_FALSE(rb.IsLinked());
    delete c;
}

TEST_F(RendererTest, MaterialCountKeepsTheRemapInStep)
{
    SceneObject object("A", {ClassID_MeshRenderer});
    Renderer& r = object.Get<MeshRenderer>();
    r.SetMaterialCount(1);
    r.SetSubsetIndex(0, 3);
    EXPECT_EQ(Remap(r), (std::vector<uint32_t>{3}));
    r.SetMaterialCount(2);
    EXPECT_EQ(Remap(r), (std::vector<uint32_t>{3, 1}));
    r.SetMaterialCount(1);
    EXPECT_EQ(Remap(r), (std::vector<uint32_t>{3}));
    r.ClearSubsetIndices();
    r.SetMaterialCount(4);
    EXPECT_TRUE(Remap(r).empty()) << "an empty remap stays empty";

    r.SetMaterialCount(2);
    UpdateDirtyRenderers();
    r.GetTransformInfo();
    ASSERT_FALSE(r.IsBoundsDirty());
    r.SetSubsetIndex(5, 2);
    EXPECT_EQ(Remap(r), (std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(r.IsBoundsDirty());
    EXPECT_EQ(r.GetSubsetIndex(1), 1);
}

TEST(RendererSorting, KeysOrderByLayerThenOrder)
{
    const struct
    {
        uint16_t layer;
        int16_t order;
        uint32_t key;
    } cases[] = {
        {0, 0, 0x80008000u}, {0, -1, 0x80007FFFu}, {1, 0, 0x80018000u}, {0xFFFF, 0, 0x7FFF8000u}, {0, 32767, 0x8000FFFFu},
        {0, -32768, 0x80000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Renderer::ComputeSortingKey(c.layer, c.order), c.key) << c.layer << " " << c.order;
    EXPECT_LT(Renderer::ComputeSortingKey(0xFFFF, 0), Renderer::ComputeSortingKey(0, -32768));
}

TEST_F(RendererTest, StaticallyBatchedRendererWithoutRootUsesTheFallbackPlacement)
{
    SceneObject object("A", {HookedTestRenderer::kClassID});
    Renderer& r = object.Get<HookedTestRenderer>();
    static_cast<Transform*>(object.go.GetTransform())->SetPosition(Vector3f(5, 0, 0));
    r.SetMaterialCount(1);
    r.GetTransformInfo();
    EXPECT_EQ(r.GetTransformInfo().worldMatrix.GetPosition().x, 5.0f);
    r.SetSubsetIndex(0, 0);
    r.SetTransformDirty();
    EXPECT_EQ(r.GetTransformInfo().worldMatrix.GetPosition().x, 0.0f);
    static_cast<Transform*>(object.go.GetTransform())->SetPosition(Vector3f(9, 0, 0));
    EXPECT_EQ(r.GetTransformInfo().worldMatrix.GetPosition().x, 0.0f);
    ASSERT_NE(Renderer::GetStaticBatchFallbackTransform(), nullptr);
    EXPECT_EQ(Renderer::GetStaticBatchFallbackTransform()->GetGameObject().GetHideFlags(), 61);
}

TEST_F(RendererTest, TransformMovesDirtyTheBoxOnce)
{
    SceneObject object("A", {HookedTestRenderer::kClassID});
    HookedTestRenderer& r = object.Get<HookedTestRenderer>();
    UpdateDirtyRenderers();
    ASSERT_TRUE(r.IsInScene());
    static_cast<Transform*>(object.go.GetTransform())->SetPosition(Vector3f(0, 7, 0));
    EXPECT_TRUE(r.IsTransformDirty());
    EXPECT_EQ(GetRendererScene().GetNodes()[r.GetSceneHandle()].boxDirty, 1);
    GetRendererScene().UpdateDirtyBounds();
    EXPECT_EQ(GetRendererScene().GetBoxes()[r.GetSceneHandle()].m_Center.y, 7.0f);
}
