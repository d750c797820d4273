#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace SkinnedTesting
{
Mesh* NewSkinnedQuad(int bindPoses)
{
    StartRendererTestEngine();
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f v[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    mesh->SetVertices(v, 4);
    const int32_t tris[] = {0, 1, 2, 0, 2, 3};
    mesh->SetTriangles(tris, 6, 0, kPrimitiveTriangles);
    BoneInfluence skin[4];
    for (int i = 0; i < 4; ++i)
    {
        skin[i].weight[0] = 1.0f;
        skin[i].boneIndex[0] = (i == 1 || i == 2) ? 1 : 0;
    }
    mesh->SetBoneWeights(skin, 4);
    std::vector<Matrix4x4f> poses(size_t(bindPoses), Matrix4x4f(Matrix4x4f::kIdentity));
    mesh->SetBindposes(poses.data(), uint32_t(poses.size()));
    return mesh;
}
} // namespace SkinnedTesting
using namespace SkinnedTesting;

TEST(SkinnedMeshRenderer, BlendShapeWeightsGrowAndRefuseOutOfRange)
{
    Mesh* mesh = NewSkinnedQuad(2);
    for (int i = 0; i < 5; ++i)
    {
        MeshBlendShapeChannel channel;
        channel.name = "shape" + std::to_string(i);
        mesh->GetBlendShapeData().channels.push_back(channel);
    }
    Zorvo::GameObject& go = MakeRendererObject("Skin", {ClassID_SkinnedMeshRenderer});
    SkinnedMeshRenderer& r = GetComponentOf<SkinnedMeshRenderer>(go);
    r.SetMesh(mesh);
    EXPECT_EQ(r.GetBlendShapeCount(), 5);
    r.SetBlendShapeWeight(3, 1.0f);
    EXPECT_EQ(r.GetBlendShapeWeight(3), 1.0f);
    EXPECT_EQ(r.GetBlendShapeWeight(4), 0.0f);
    EXPECT_EQ(r.GetBlendShapeWeight(7), 0.0f);
    {
        LogCapture log;
        r.SetBlendShapeWeight(5, 1.0f);
        EXPECT_TRUE(log.Contains("Array index (5) is out of bounds (size=5)"));
    }
    const struct
    {
        std::vector<float> weights;
        int active;
    } cases[] = {{{0, 0.5f, 0, 0.00005f}, 2}, {{0.00005f}, 0}, {{0, 0, 0, 0, 0.2f}, 5}};
    for (const auto& c : cases)
    {
        for (int i = 0; i < 5; ++i)
            r.SetBlendShapeWeight(i, i < int(c.weights.size()) ? c.weights[size_t(i)] : 0.0f);
        EXPECT_EQ(r.GetActiveBlendShapeCount(), c.active);
    }
    DestroyRendererObject(go);
    DestroyObjectChecked(mesh, true);
}

TEST(SkinnedMeshRenderer, TooFewBonesIsNotSkinnedAndBonesPerVertexShowsInTheType)
{
    Mesh* mesh = NewSkinnedQuad(3);
    Zorvo::GameObject& go = MakeRendererObject("Skin", {ClassID_SkinnedMeshRenderer});
    Zorvo::GameObject& b0 = MakeRendererObject("B0", {});
    Zorvo::GameObject& b1 = MakeRendererObject("B1", {});
    SkinnedMeshRenderer& r = GetComponentOf<SkinnedMeshRenderer>(go);
    r.SetMesh(mesh);
    r.SetBones({b0.GetTransform()->GetInstanceID(), b1.GetTransform()->GetInstanceID()});
    {
        LogCapture log;
        EXPECT_FALSE(r.SkinNow()) << "three bind poses, two bones";
        EXPECT_EQ(log.Size(), 0u);
    }
    const struct
    {
        int quality;
        uint32_t type;
    } cases[] = {{1, 0}, {2, 2}, {4, 2}};
    for (const auto& c : cases)
    {
        r.SetQuality(c.quality);
        r.SetTransformDirty();
        EXPECT_EQ(r.GetTransformInfo().transformType, c.type) << c.quality;
    }
    // Bounds from the bones every flush: the renderer keeps re-linking itself.
    r.SetUpdateWhenOffscreen(true);
    UpdateDirtyRenderers();
    EXPECT_TRUE(r.IsLinked());
    UpdateDirtyRenderers();
    EXPECT_TRUE(r.IsLinked());

    // A deleted mesh leaves nothing to draw while the reference stays.
    const int id = mesh->GetInstanceID();
    DestroyObjectChecked(mesh, true);
    EXPECT_EQ(r.GetCachedMesh(), nullptr);
    EXPECT_FALSE(r.SkinNow());
    (void)id;
    for (Zorvo::GameObject* o : {&go, &b0, &b1})
        DestroyRendererObject(*o);
}
