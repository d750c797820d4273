#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

namespace IntermediateTesting
{
Mesh* MakeTwoSubMeshMesh()
{
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f v[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)};
    mesh->SetVertices(v, 3);
    mesh->SetSubMeshCount(2, false);
    const int32_t tri[] = {0, 1, 2};
    mesh->SetTriangles(tri, 3, 0, kPrimitiveTriangles);
    mesh->SetTriangles(tri, 3, 1, kPrimitiveTriangles);
    return mesh;
}
} // namespace IntermediateTesting
using namespace IntermediateTesting;

TEST(IntermediateRenderer, CreationClampsSubMeshAndLayerAndFixesTheBoxes)
{
    StartRendererTestEngine();
    Mesh* mesh = MakeTwoSubMeshMesh();
    IntermediateRendererList list;
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(10, 0, 0));
    const struct
    {
        int subMesh;
        int expected;
    } subMeshes[] = {{1, 1}, {5, 0}, {-1, 0}};
    for (const auto& c : subMeshes)
    {
        MeshIntermediateRenderer* r = AddMeshIntermediateRenderer(moved, mesh, 77, 3, 1, true, c.subMesh, &list);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetSubsetIndex(0), c.expected) << c.subMesh;
        EXPECT_EQ(r->GetLayerMask(), 8u);
        EXPECT_EQ(r->GetMaterialCount(), 1);
        EXPECT_EQ(r->GetMaterialID(), 77);
        EXPECT_TRUE(r->IsInView());
        EXPECT_TRUE(r->CanBatch());
    }
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetBoxes()[0].m_Center, Vector3f(11, 1, 0));
    EXPECT_EQ(list.GetNodes()[0].layer, 3u);

    Matrix4x4f mirrored;
    mirrored.SetScale(Vector3f(-1, 1, 1));
    MeshIntermediateRenderer* far = AddMeshIntermediateRenderer(mirrored, mesh, 0, 40, 0, false, 0, &list);
    EXPECT_EQ(far->GetLayer(), 0) << "layers above 31 become 0";
    EXPECT_NE(far->GetTransformInfo().transformType & kOddNegativeScaleTransform, 0u);
    EXPECT_FALSE(far->IsTransformDirty());

    // Clearing from index 2 keeps the first two.
    list.Clear(2);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetRenderer(1)->GetSubsetIndex(0), 0);

    // The mesh goes away before the camera draws: nothing is drawn, nothing fails.
    DestroyObjectChecked(mesh, true);
    auto* first = static_cast<MeshIntermediateRenderer*>(list.GetRenderer(0));
    EXPECT_EQ(first->GetMesh(), nullptr);
    EXPECT_FALSE(first->CanBatch());
    const Quillon::ChannelAssigns channels;
    first->Render(0, channels);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(IntermediateRenderer, WithoutACameraTheSceneHoldsThemForTheFrame)
{
    StartRendererTestEngine();
    RendererScene& scene = GetRendererScene();
    scene.ClearIntermediateRenderers();
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    AddMeshIntermediateRenderer(identity, nullptr, 0, 0, 0, false, 0);
    CanvasBatchIntermediateRenderer* canvas = AddCanvasBatchIntermediateRenderer(
        nullptr, nullptr, 24, nullptr, identity, 9, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0, 5, 0, false);
    for (int i = 0; i < 3; ++i)
        canvas->AddDrawRange(DrawBuffersRange(), nullptr);
    EXPECT_EQ(canvas->GetDrawRangeCount(), 3);
    EXPECT_EQ(canvas->GetRendererSortValue(), 9);
    EXPECT_EQ(scene.GetIntermediateRenderers().size(), 2u);
    scene.ClearIntermediateRenderers();
    EXPECT_EQ(scene.GetIntermediateRenderers().size(), 0u);
}
