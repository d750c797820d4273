// The engine's built-in resource file as the tool writes it, read back through the persistent manager
// and the built-in resource table, its shaders compiled and drawn on the GL ES device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SampleData/BuiltinResources.h"

namespace
{
class BuiltinResourceFile : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        SetUpWithBuiltinResources(m_Mount, m_Resources);
    }
    void TearDown() override
    {
        m_Resources.UnloadAllResources();
        m_Mount.Unmount();
        CameraGLESTest::TearDown();
    }

    BuiltinResourceFileMount m_Mount;
    BuiltinResourceManager m_Resources;
};
} // namespace

TEST_F(BuiltinResourceFile, ShadersAndMeshesResolveByClassAndName)
{
    LogCapture log;
    struct ShaderCase
    {
        const char* name;
        const char* shaderName;
        int passes;
    };
    const ShaderCase shaders[] = {
        {"Internal-ErrorShader.shader", "Hidden/InternalErrorShader", 1},
        {"Internal-Clear.shader", "Hidden/InternalClear", 8},
        {"Internal-BlitCopy.shader", "Hidden/BlitCopy", 1},
        {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture", 1},
        {"Standard.shader", "Standard", 2},
        {"Unlit-Color.shader", "Unlit/Color", 1},
        {"Internal-GIDebug-TextureUV.shader", "Hidden/GIDebug/TextureUV", 1},
        {"Internal-GIDebug-UV1sAsPositions.shader", "Hidden/GIDebug/UV1sAsPositions", 1},
    };
    for (const ShaderCase& c : shaders)
    {
        SCOPED_TRACE(c.name);
        Shader* shader = dynamic_object_cast<Shader>(m_Resources.GetResource(ClassID_Shader, c.name));
        ASSERT_NE(shader, nullptr) << log.ConsoleText();
        shader->EnsureParsed();
        // The program text compiles for the device's OpenGL ES kind.
        EXPECT_TRUE(shader->IsSupported());
        EXPECT_EQ(shader->GetShaderName(), c.shaderName);
        ASSERT_NE(shader->GetParsedForm(), nullptr);
        EXPECT_EQ(shader->GetParsedForm()->GetActiveSubShader().GetPassCount(), c.passes);
    }

    struct MeshCase
    {
        const char* name;
        int vertices;
        int indices;
        float extentX;
        float extent;
        float centreZ;
    };
    // The light volumes: the spot pyramid runs from its apex at the origin to a 2 x 2 base at z = 1;
    // both point volumes hold the whole unit sphere (every face at least at distance 1).
    const MeshCase meshes[] = {{"Quad.fbx", 4, 6, 0.5f, 0.0f, 0.0f},
                               {"Cube.fbx", 24, 36, 0.5f, 0.5f, 0.0f},
                               {"pyramid.fbx", 5, 18, 1.0f, 0.5f, 0.5f},
                               {"icosahedron.fbx", 12, 60, 1.0706f, 1.0706f, 0.0f},
                               {"icosphere.fbx", 42, 240, -1.0f, -1.0f, 0.0f}};
    for (const MeshCase& c : meshes)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = dynamic_object_cast<Mesh>(m_Resources.GetResource(ClassID_Mesh, c.name));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(int(mesh->GetVertexCount()), c.vertices);
        EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
        EXPECT_EQ(int(mesh->GetSubMesh(0).indexCount), c.indices);
        EXPECT_NEAR(mesh->GetBounds().m_Center.z, c.centreZ, 1e-4f);
        if (c.extentX < 0.0f)
        {
            // The split faces sit closer to the corners: the sphere's corners lie just beyond 1.
            EXPECT_GT(mesh->GetBounds().m_Extent.x, 1.0f);
            EXPECT_LT(mesh->GetBounds().m_Extent.x, 1.1f);
            continue;
        }
        EXPECT_NEAR(mesh->GetBounds().m_Extent.x, c.extentX, 1e-3f);
        EXPECT_NEAR(mesh->GetBounds().m_Extent.z, c.extent, 1e-3f);
    }
    // A name the file does not hold is still reported.
    EXPECT_EQ(m_Resources.GetResource(ClassID_Mesh, "Sphere.fbx"), nullptr);
    EXPECT_TRUE(log.Contains("The resource Sphere.fbx could not be loaded from the resource file!"));
    EXPECT_FALSE(log.Contains("Shader error"));
}

TEST_F(BuiltinResourceFile, ErrorShaderDrawsMagenta)
{
    Shader* error = dynamic_object_cast<Shader>(m_Resources.GetResource(ClassID_Shader, "Internal-ErrorShader.shader"));
    ASSERT_NE(error, nullptr);
    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetClearFlags(kClearSolidColor);
    Material* material = Material::CreateFromShader(error, 0);
    m_Materials.push_back(material);
    AddRenderer("error", Vector3f(0, 0, 5), material);
    RenderCamera(camera);
    EXPECT_EQ(At(kSize / 2, kSize / 2), CameraTestRGBA(255, 0, 255));
    EXPECT_EQ(At(0, 0), CameraTestRGBA(49, 77, 121, 5));
}

// A cube render texture takes each rendered face through the blit copy: the +Z face shows the quad,
// the -Z face the background, and faces left out of the mask keep what they held.
TEST_F(BuiltinResourceFile, RenderToCubemapIntoACubeRenderTexture)
{
    // The copy into the cube goes through the engine's built-in blit-copy shader.
    GetBuiltinResourceManager().InitializeResources();
    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetClearFlags(kClearSolidColor);
    AddRenderer("quad", Vector3f(0, 0, 5), MakeMaterial(MakeColorShader(1, 0, 0)));
    RenderTexture* cube = static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
    cube->SetWidth(16);
    cube->SetHeight(16);
    cube->SetDimension(kTexDimCube);
    cube->SetDepthFormat(0);
    cube->PostLoad(kPostLoadCreated);
    ASSERT_TRUE(cube->Create());
    ASSERT_TRUE(RenderTexture::SetActive(cube, 0, 0));
    m_Device->Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    RenderTexture::SetActive(nullptr);

    // Faces 1 to 5: +X is left as it was.
    EXPECT_TRUE(camera.RenderToCubemap(cube, 0x3E));
    auto facePixel = [&](int face) {
        EXPECT_TRUE(RenderTexture::SetActive(cube, 0, face));
        const uint32_t pixel = At(8, 8);
        RenderTexture::SetActive(nullptr);
        return pixel;
    };
    EXPECT_EQ(facePixel(4) & 0xFFFFFF, CameraTestRGBA(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(facePixel(5) & 0xFFFFFF, CameraTestRGBA(49, 77, 121) & 0xFFFFFF);
    EXPECT_EQ(facePixel(0) & 0xFFFFFF, CameraTestRGBA(0, 255, 0) & 0xFFFFFF);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);
    DeleteObject(cube);
    // The pooled temporary belongs to this test's device.
    GetTempRenderTexturePool()->DestroyAll();
    // Back to a manager that knows no table, as the other tests of this program expect.
    GetBuiltinResourceManager().UnloadAllResources();
    GetBuiltinResourceManager() = BuiltinResourceManager();
}

