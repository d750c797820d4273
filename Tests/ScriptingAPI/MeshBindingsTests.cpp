#include "ScriptingAPI/Bindings/MeshBindings.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/MeshRenderer.h"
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
