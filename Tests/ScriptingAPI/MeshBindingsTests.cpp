#include "ScriptingAPI/Bindings/MeshBindings.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Platform/Managed/Box.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using System::Array;
using System::Ref;
using ZorvoEngine::Bounds;
using ZorvoEngine::Color32;
using ZorvoEngine::Vector3;

namespace
{
template<class T>
Ref<Array<T>> MakeArray(std::initializer_list<T> items)
{
    Ref<Array<T>> a = Array<T>::New(int32_t(items.size()));
    int32_t i = 0;
    for (const T& item : items)
        a->Data()[i++] = item;
    return a;
}

::Mesh* NativeMesh(const Ref<ZorvoEngine::Mesh>& mesh)
{
    return static_cast<::Mesh*>(GetCachedNativePointer(mesh.Get()));
}
} // namespace

TEST(MeshBindings, AScriptBuildsAMeshThroughTheMeshClass)
{
    Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
    ::Mesh* native = NativeMesh(mesh);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetClassID(), ClassID_Mesh);

    mesh->set_vertices(MakeArray<Vector3>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}));
    mesh->set_triangles(MakeArray<int32_t>({0, 1, 2, 0, 2, 3}));
    mesh->set_colors32(MakeArray<Color32>({{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}}));
    EXPECT_EQ(mesh->get_vertexCount(), 4);
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    Ref<Array<int32_t>> triangles = mesh->get_triangles();
    ASSERT_EQ(triangles->get_Length(), 6);
    EXPECT_EQ(triangles->Data()[5], 3);
    EXPECT_EQ(mesh->get_vertices()->Data()[2].x, 2.0f);
    EXPECT_EQ(mesh->get_colors32()->Data()[3].g, 255);
    const Bounds b = mesh->get_bounds();
    EXPECT_EQ(b.m_Center.x, 1.0f);
    EXPECT_EQ(b.m_Extents.y, 1.0f);

    // Null normals remove the channel; a negative sub-mesh count is refused.
    mesh->set_normals(MakeArray<Vector3>({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
    EXPECT_TRUE(native->GetVertexData().HasChannel(kShaderChannelNormal));
    mesh->set_normals(Ref<Array<Vector3>>());
    EXPECT_FALSE(native->GetVertexData().HasChannel(kShaderChannelNormal));
    {
        LogCapture log;
        mesh->set_subMeshCount(-1);
        EXPECT_TRUE(log.Contains("subMeshCount can't be set to negative value"));
        EXPECT_EQ(mesh->get_subMeshCount(), 1);
    }
    // A mesh that is not readable keeps its vertices from scripts.
    native->SetName("Locked");
    native->SetIsReadable(false);
    {
        LogCapture log;
        EXPECT_EQ(mesh->get_vertices()->get_Length(), 0);
        EXPECT_TRUE(log.Contains("Not allowed to access vertices on mesh 'Locked'"));
    }
    EXPECT_EQ(mesh->get_vertexCount(), 4) << "the count needs no readability";
    native->SetIsReadable(true);
    mesh->Clear();
    EXPECT_EQ(mesh->get_vertexCount(), 0);
    DestroyObjectChecked(native, true);
}

TEST(MeshBindings, MeshFilterHandsTheScriptMeshToTheRenderer)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Drawn", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    ASSERT_NE(go, nullptr);
    auto* nativeFilter = static_cast<::MeshFilter*>(go->GetComponentExactClassID(ClassID_MeshFilter));
    auto* renderer = static_cast<::MeshRenderer*>(go->GetComponentExactClassID(ClassID_MeshRenderer));
    Ref<ZorvoEngine::MeshFilter> filter =
        ZorvoEngine::CheckedCast<ZorvoEngine::MeshFilter>(Ref<System::Object>(GetScriptingObjectOf(nativeFilter)));
    ASSERT_TRUE(filter.Get() != nullptr);

    Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
    filter->set_sharedMesh(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), NativeMesh(mesh));
    EXPECT_EQ(filter->get_sharedMesh().Get(), mesh.Get());
    // The filter's own instance: a copy the first time, then that copy.
    Ref<ZorvoEngine::Mesh> own = filter->get_mesh();
    EXPECT_NE(own.Get(), mesh.Get());
    EXPECT_EQ(renderer->GetCachedMesh(), NativeMesh(own));
    EXPECT_EQ(filter->get_mesh().Get(), own.Get());
    DestroyGameObjectHierarchy(*go);
    DestroyObjectChecked(NativeMesh(mesh), true);
    DestroyObjectChecked(NativeMesh(own), true);
}

TEST(MeshBindings, ChannelsByArrayAndByListAndTheSkin)
{
    using ZorvoEngine::BoneWeight;
    using ZorvoEngine::Color;
    using ZorvoEngine::Matrix4x4;
    using ZorvoEngine::Vector2;
    using ZorvoEngine::Vector4;
    Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
    ::Mesh* native = NativeMesh(mesh);

    // Lists pass their items up to their count, not their capacity.
    Ref<System::List<Vector3>> positions = System::List<Vector3>::New(8);
    for (Vector3 v : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 1, 0}})
        positions->Add(v);
    mesh->SetVertices(positions);
    EXPECT_EQ(mesh->get_vertexCount(), 3);
    Ref<System::List<int32_t>> triangles = System::List<int32_t>::New();
    for (int32_t i : {0, 1, 2})
        triangles->Add(i);
    mesh->SetTriangles(triangles, 0);
    EXPECT_EQ(mesh->GetIndices(0)->get_Length(), 3);

    mesh->set_tangents(MakeArray<Vector4>({{1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, 1}}));
    EXPECT_EQ(mesh->get_tangents()->Data()[2].w, 1.0f);
    EXPECT_EQ(mesh->get_uv()->get_Length(), 0) << "an absent channel gives an empty array";
    mesh->set_uv2(MakeArray<Vector2>({{0.5f, 0.25f}, {1, 1}, {0, 1}}));
    EXPECT_EQ(mesh->get_uv2()->Data()[0].y, 0.25f);
    Ref<System::List<Vector2>> uvs = System::List<Vector2>::New();
    for (Vector2 v : {Vector2{0, 0}, Vector2{1, 0}, Vector2{0.75f, 1}})
        uvs->Add(v);
    mesh->SetUV(0, uvs);
    EXPECT_EQ(mesh->get_uv()->Data()[2].x, 0.75f);
    mesh->set_colors(MakeArray<Color>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}}));
    EXPECT_EQ(mesh->get_colors()->Data()[1].g, 1.0f);
    EXPECT_EQ(mesh->get_colors32()->Data()[2].b, 255);
    Ref<System::List<Color32>> colors = System::List<Color32>::New();
    for (int i = 0; i < 3; ++i)
        colors->Add(Color32{10, 20, 30, 40});
    mesh->SetColors32(colors);
    EXPECT_EQ(mesh->get_colors32()->Data()[0].g, 20);

    // Skin and bind poses move as bytes.
    EXPECT_EQ(mesh->get_boneWeights()->get_Length(), 0) << "no skin yet";
    BoneWeight weight{0.75f, 0.25f, 0, 0, 1, 0, 0, 0};
    mesh->set_boneWeights(MakeArray<BoneWeight>({weight, weight, weight}));
    ASSERT_EQ(mesh->get_boneWeights()->get_Length(), 3);
    EXPECT_EQ(mesh->get_boneWeights()->Data()[1].boneIndex0, 1);
    EXPECT_EQ(native->GetBoneWeights()[2].weight[0], 0.75f);
    Matrix4x4 pose{};
    pose.m00 = pose.m11 = pose.m22 = pose.m33 = 1;
    pose.m03 = 5;
    mesh->set_bindposes(MakeArray<Matrix4x4>({pose, pose}));
    ASSERT_EQ(mesh->get_bindposes()->get_Length(), 2);
    EXPECT_EQ(mesh->get_bindposes()->Data()[1].m03, 5.0f);
    EXPECT_EQ(native->GetBindposes()[0].m_Data[12], 5.0f) << "column-major on both sides";

    native->SetName("Sealed");
    native->SetIsReadable(false);
    {
        LogCapture log;
        EXPECT_EQ(mesh->get_tangents()->get_Length(), 0);
        EXPECT_EQ(mesh->GetIndices(0)->get_Length(), 0);
        mesh->SetUV(0, uvs);
        EXPECT_TRUE(log.Contains("Not allowed to access tangents on mesh 'Sealed'"));
        EXPECT_TRUE(log.Contains("Not allowed to call GetIndices() on mesh 'Sealed'"));
        EXPECT_TRUE(log.Contains("Not allowed to access uvs on mesh 'Sealed'"));
    }
    EXPECT_EQ(mesh->get_boneWeights()->get_Length(), 3) << "bone weights need no readability";
    DestroyObjectChecked(native, true);
}

TEST(MeshBindings, BoneWeightEqualityAndHash)
{
    using ZorvoEngine::BoneWeight;
    const BoneWeight zero{};
    EXPECT_EQ(zero.GetHashCode(), 0);
    const BoneWeight a{0.5f, 0.5f, 0, 0, 1, 2, 0, 0};
    BoneWeight b = a;
    b.weight1 += 1e-6f;
    EXPECT_TRUE(a == b) << "within the vector tolerance";
    EXPECT_FALSE(a.Equals(System::Box(b))) << "object equality compares the weights exactly";
    EXPECT_TRUE(a.Equals(System::Box(a)));
    BoneWeight c = a;
    c.boneIndex3 = 4;
    EXPECT_TRUE(a != c);
    EXPECT_FALSE(a.Equals(System::Box(ZorvoEngine::Vector4{0.5f, 0.5f, 0, 0})));
    // h(boneIndex1) << 2 and h(weight0) << 5 of the float's bits.
    const BoneWeight one{1.0f, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(one.GetHashCode(), int32_t(uint32_t(0x3F800000u) << 5) ^ (1 << 2));
}
