#include <gtest/gtest.h>

#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace LODGroupTesting
{
LOD MakeLOD(float height, std::initializer_list<Renderer*> renderers)
{
    LOD lod;
    lod.screenRelativeHeight = height;
    for (Renderer* r : renderers)
        lod.renderers.push_back(LODRenderer{PPtr<Renderer>(r)});
    return lod;
}

const SceneNode& NodeOf(const Renderer& r)
{
    return GetRendererScene().GetNodes()[r.GetSceneHandle()];
}

struct LODScene
{
    Zorvo::GameObject& groupObject = MakeRendererObject("Group", {ClassID_LODGroup});
    Zorvo::GameObject& a = MakeRendererObject("A", {HookedTestRenderer::kClassID});
    Zorvo::GameObject& b = MakeRendererObject("B", {HookedTestRenderer::kClassID});
    LODScene() { UpdateDirtyRenderers(); }
    ~LODScene()
    {
        for (Zorvo::GameObject* go : {&groupObject, &a, &b})
            DestroyRendererObject(*go);
    }
    LODGroup& Group() { return GetComponentOf<LODGroup>(groupObject); }
    Renderer& RA() { return GetComponentOf<HookedTestRenderer>(a); }
    Renderer& RB() { return GetComponentOf<HookedTestRenderer>(b); }
};
} // namespace LODGroupTesting
using namespace LODGroupTesting;

TEST(LODGroup, RenderersGetTheGroupIndexAndTheMaskOfTheirLODs)
{
    LODScene scene;
    scene.Group().SetLODs({MakeLOD(0.6f, {&scene.RA()}), MakeLOD(0.3f, {&scene.RB()}), MakeLOD(0.1f, {&scene.RA()})});
    const int index = scene.Group().GetManagerIndex();
    ASSERT_GE(index, 1);
    EXPECT_EQ(NodeOf(scene.RA()).lodIndex, index);
    EXPECT_EQ(NodeOf(scene.RA()).lodMask, 0b101u);
    EXPECT_EQ(NodeOf(scene.RB()).lodMask, 0b010u);
    EXPECT_EQ(scene.RA().GetLODGroup(), &scene.Group());
    EXPECT_EQ(GetLODGroupManager().GetEntry(index).lodCount, 3);

    // A renderer entering the scene later picks its fields up in the flush.
    scene.RA().SetEnabled(false);
    scene.RA().SetEnabled(true);
    UpdateDirtyRenderers();
    EXPECT_EQ(NodeOf(scene.RA()).lodMask, 0b101u);

    // Deactivated: the renderers are drawn without LOD control; reactivated: masks again.
    scene.groupObject.SetActive(false);
    EXPECT_EQ(NodeOf(scene.RA()).lodMask, 0u);
    EXPECT_EQ(scene.RA().GetLODGroup(), nullptr);
    EXPECT_EQ(scene.Group().GetManagerIndex(), -1);
    scene.groupObject.SetActive(true);
    EXPECT_EQ(NodeOf(scene.RA()).lodMask, 0b101u);

    // Disabled: the renderers stay claimed under entry 0, whose mask is always 0.
    scene.Group().SetEnabled(false);
    EXPECT_EQ(scene.Group().GetManagerIndex(), 0);
    EXPECT_EQ(NodeOf(scene.RB()).lodIndex, 0);
    EXPECT_EQ(NodeOf(scene.RB()).lodMask, 0b010u);
}

TEST(LODGroup, ARendererStaysWithTheFirstGroupThatClaimedIt)
{
    LODScene scene;
    scene.Group().SetLODs({MakeLOD(0.5f, {&scene.RA()})});
    Zorvo::GameObject& other = MakeRendererObject("Other", {ClassID_LODGroup});
    LODGroup& second = GetComponentOf<LODGroup>(other);
    LogCapture log;
    second.SetLODs({MakeLOD(0.5f, {&scene.RA()}), MakeLOD(0.2f, {&scene.RA()})});
    EXPECT_GE(log.Count("Renderer 'A' is registered with more than one LODGroup ('Other' and 'Group')."), 1);
    EXPECT_EQ(scene.RA().GetLODGroup(), &scene.Group());
    EXPECT_EQ(NodeOf(scene.RA()).lodIndex, scene.Group().GetManagerIndex());
    EXPECT_EQ(NodeOf(scene.RA()).lodMask, 1u);
    DestroyRendererObject(other);
}

TEST(LODGroup, RemovingAGroupMovesTheLastEntryAndRewritesItsNodes)
{
    LODScene scene;
    Zorvo::GameObject& firstObject = MakeRendererObject("First", {ClassID_LODGroup});
    Zorvo::GameObject& lastObject = MakeRendererObject("Last", {ClassID_LODGroup});
    LODGroup& first = GetComponentOf<LODGroup>(firstObject);
    LODGroup& last = GetComponentOf<LODGroup>(lastObject);
    first.SetLODs({MakeLOD(0.5f, {&scene.RA()})});
    last.SetLODs({MakeLOD(0.5f, {&scene.RB()})});
    const int freed = first.GetManagerIndex();
    ASSERT_GT(last.GetManagerIndex(), freed);
    DestroyRendererObject(firstObject);
    EXPECT_EQ(last.GetManagerIndex(), freed);
    EXPECT_EQ(NodeOf(scene.RB()).lodIndex, freed);
    EXPECT_EQ(NodeOf(scene.RA()).lodMask, 0u) << "the destroyed group's renderer is free again";
    EXPECT_EQ(scene.RA().GetLODGroup(), nullptr);
    DestroyRendererObject(lastObject);
}

TEST(LODGroup, LimitsDefaultsAndTransformChanges)
{
    LODScene scene;
    LODGroup& group = scene.Group();
    std::vector<LOD> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(MakeLOD(0.9f - 0.1f * float(i), {}));
    group.SetLODs(nine);
    EXPECT_EQ(group.GetLODCount(), 8);
    group.ResetFromContext();
    EXPECT_EQ(group.GetLODCount(), 11);
    EXPECT_EQ(group.GetLOD(8).screenRelativeHeight, 0.6f) << "the three new LODs follow the ones present";

    group.SetLODs({MakeLOD(0.5f, {}), MakeLOD(0.25f, {})});
    const int index = group.GetManagerIndex();
    Transform& t = *static_cast<Transform*>(scene.groupObject.GetTransform());
    t.SetPosition(Vector3f(3, 0, 0));
    EXPECT_EQ(GetLODGroupManager().GetEntry(index).worldReferencePoint.x, 3.0f);
    EXPECT_EQ(GetLODGroupManager().GetEntry(index).worldSize, 1.0f);
    t.SetLocalScale(Vector3f(1, 4, 2));
    EXPECT_EQ(GetLODGroupManager().GetEntry(index).worldSize, 4.0f);
    EXPECT_EQ(GetLODGroupManager().GetEntry(index).lodDistances[0], 8.0f);
}
