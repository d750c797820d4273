#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

namespace MeshRendererTesting
{
// Two unit cubes' worth of corners: sub-mesh 0 around the origin, sub-mesh 1 around (4, 0, 0).
Mesh* MakeTwoBoxMesh()
{
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> v;
    for (float cx : {0.0f, 4.0f})
    {
        v.emplace_back(cx - 1, -1, -1);
        v.emplace_back(cx + 1, -1, -1);
        v.emplace_back(cx + 1, 1, 1);
    }
    mesh->SetVertices(v.data(), uint32_t(v.size()));
    mesh->SetSubMeshCount(2, false);
    const int32_t first[] = {0, 1, 2};
    const int32_t second[] = {3, 4, 5};
    mesh->SetTriangles(first, 3, 0, kPrimitiveTriangles);
    mesh->SetTriangles(second, 3, 1, kPrimitiveTriangles);
    return mesh;
}

void DestroyMesh(Mesh* mesh)
{
    DestroyObjectChecked(mesh, true);
}

struct MeshObject
{
    Zorvo::GameObject& go;
    explicit MeshObject(std::initializer_list<int> components) : go(MakeRendererObject("M", components)) {}
    ~MeshObject() { DestroyRendererObject(go); }
    MeshFilter& Filter() { return GetComponentOf<MeshFilter>(go); }
    MeshRenderer& Renderer() { return GetComponentOf<MeshRenderer>(go); }
};
} // namespace MeshRendererTesting
using namespace MeshRendererTesting;

TEST(MeshRenderer, AddedRendererTakesTheFiltersMesh)
{
    StartRendererTestEngine();
    Mesh* mesh = MakeTwoBoxMesh();
    {
        MeshObject object({ClassID_MeshFilter});
        object.Filter().SetSharedMesh(mesh);
        AddComponent(object.go, ClassID_MeshRenderer);
        EXPECT_EQ(object.Renderer().GetCachedMesh(), mesh) << "handed over on OnDidAddComponent";
        EXPECT_EQ(object.Renderer().GetSharedMeshID(), mesh->GetInstanceID());
        EXPECT_EQ(mesh->GetObjectUserCount(), 1);

        // The same mesh again changes nothing: the remap survives.
        object.Renderer().SetMaterialCount(1);
        object.Renderer().SetSubsetIndex(0, 1);
        object.Filter().SetSharedMesh(mesh);
        EXPECT_EQ(object.Renderer().GetSubsetIndices().size(), 1u);
        EXPECT_EQ(object.Renderer().GetStaticBatchIndex(), mesh->GetInstanceID());
        EXPECT_EQ(object.Renderer().GetMeshSortKey(), mesh->GetMeshID());

        // Another mesh clears the remap; none leaves an empty box.
        object.Filter().SetSharedMesh(nullptr);
        EXPECT_EQ(object.Renderer().GetCachedMesh(), nullptr);
        EXPECT_TRUE(object.Renderer().GetSubsetIndices().empty());
        EXPECT_EQ(mesh->GetObjectUserCount(), 0);
        EXPECT_EQ(object.Renderer().GetTransformInfo().localAABB.m_Extent, Vector3f(0, 0, 0));
    }
    DestroyMesh(mesh);
}

TEST(MeshRenderer, LocalBoundsFromTheMeshOrTheRemappedSubMeshes)
{
    StartRendererTestEngine();
    Mesh* mesh = MakeTwoBoxMesh();
    {
        MeshObject object({ClassID_MeshFilter, ClassID_MeshRenderer});
        object.Filter().SetSharedMesh(mesh);
        MeshRenderer& r = object.Renderer();
        r.SetMaterialCount(2);
        // Without a remap: the whole mesh whatever the material count.
        EXPECT_EQ(r.GetTransformInfo().localAABB.m_Center, mesh->GetBounds().m_Center);
        EXPECT_EQ(r.GetTransformInfo().localAABB.m_Extent, mesh->GetBounds().m_Extent);
        // Remap [0, 1]: the union of both sub-mesh boxes.
        r.SetSubsetIndex(0, 0);
        const AABB both = r.GetTransformInfo().localAABB;
        EXPECT_EQ(both.m_Center, Vector3f(2, 0, 0));
        EXPECT_EQ(both.m_Extent, Vector3f(3, 1, 1));
        // One material: the sub-mesh it maps to.
        r.SetMaterialCount(1);
        r.SetSubsetIndex(0, 1);
        EXPECT_EQ(r.GetTransformInfo().localAABB.m_Center, Vector3f(4, 0, 0));

        // An edit of the mesh dirties the bounds.
        r.GetTransformInfo();
        ASSERT_FALSE(r.IsBoundsDirty());
        std::vector<Vector3f> v(6, Vector3f(0, 0, 0));
        mesh->SetVertices(v.data(), 6);
        EXPECT_TRUE(r.IsBoundsDirty());

        EXPECT_TRUE(r.CanBatch());
        r.SetTreeFlag(1);
        EXPECT_FALSE(r.CanBatch());
    }
    DestroyMesh(mesh);
}

TEST(MeshRenderer, DeletedMeshLeavesTheRendererWithNothingToDraw)
{
    StartRendererTestEngine();
    Mesh* mesh = MakeTwoBoxMesh();
    MeshObject object({ClassID_MeshFilter, ClassID_MeshRenderer});
    object.Filter().SetSharedMesh(mesh);
    const int id = mesh->GetInstanceID();
    DestroyMesh(mesh);
    EXPECT_EQ(object.Renderer().GetCachedMesh(), nullptr);
    EXPECT_EQ(object.Renderer().GetSharedMeshID(), id);
    // Drawing without a mesh (and without a device) does nothing.
    const Quillon::ChannelAssigns channels;
    object.Renderer().Render(0, channels);
}
