#pragma once
// The camera tests' world: the engine with the transform, shader, mesh and camera classes; game
// objects with cameras; a renderer that draws a mesh with a material made from shader text and
// records its draws; and a GL ES back buffer of 64 x 64 pixels.

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

class BuiltinResourceManager;
class Mesh;
class RenderTexture;
class Material;
class ScriptMapper;
class Shader;
class Transform;
namespace Zorvo
{
class GameObject;
}

void StartCameraTestEngine();
// More class registrations for the engine of a program that uses this support (added before the
// engine starts, for example from a static initialiser).
std::vector<void (*)()>& CameraTestExtraClasses();

// A camera at the origin looking along +Z on a new game object.
Camera& MakeTestCamera(const char* name = "Camera");
// A square render texture of the size with a depth buffer (format 2), created; the caller deletes it.
RenderTexture* MakeTestRenderTexture(int size);
void DestroyTestObject(Zorvo::GameObject& go);

// The names of the renderers drawn, in draw order, by every CameraTestRenderer.
std::vector<std::string>& CameraTestDrawTrace();

class CameraTestRenderer : public BaseRenderer
{
public:
    // A 2 x 2 quad in the XY plane centred on the position, drawn with the material.
    CameraTestRenderer(const std::string& name, const Vector3f& position, Material* material, int layer = 0);
    ~CameraTestRenderer() override;

    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_CanBatch; }
    void RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels, bool allowDynamicBatching) override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    Material* GetMaterial(int index) const override { return m_Materials[size_t(index)]; }
    int GetLayer() const override { return m_Layer; }

    void SetPosition(const Vector3f& position);
    void SetLayer(int layer);
    void AddMaterial(Material* material) { m_Materials.push_back(material); }
    void SetCanBatch(bool canBatch) { m_CanBatch = canBatch; }
    int GetMeshInstanceID() const;
    int multiDraws = 0;
    bool lastDynamicBatching = false;

private:
    std::string m_Name;
    Vector3f m_Position;
    std::vector<Material*> m_Materials;
    Mesh* m_Mesh;
    int m_Layer;
    bool m_CanBatch = false;
};

// A GL ES device with a 64 x 64 back buffer, the shader bridge installed and materials made from
// shader text.
class CameraGLESTest : public GLESDeviceTest
{
protected:
    static constexpr int kSize = 64;
    void SetUp() override;
    void TearDown() override;

    // A one-pass shader with a constant colour, depth test LEqual and depth writes on; optional tags
    // ("Queue"="Transparent") go into the subshader.
    Shader* MakeColorShader(float r, float g, float b, const std::string& subShaderTags = "", const std::string& passTags = "");
    // A shader made from the text (whether it parsed is not checked), deleted with the test.
    Shader* KeepShader(const std::string& text);
    Material* MakeMaterial(Shader* shader);
    CameraTestRenderer& AddRenderer(const std::string& name, const Vector3f& position, Material* material, int layer = 0);
    // A test camera, destroyed with the test, clearing to its solid background colour.
    Camera& NewCamera();
    // The same placed at the position and turned by the rotation.
    Camera& NewCamera(const Vector3f& position, const Quaternionf& rotation);
    // This fixture's set-up, then the built-in resource file mounted and its resources read through
    // `resources`; a caller with more to set up checks HasFatalFailure() first.
    void SetUpWithBuiltinResources(BuiltinResourceFileMount& mount, BuiltinResourceManager& resources);
    // This fixture's set-up, then InstallScriptMapper; a caller with more to set up checks
    // HasFatalFailure() first.
    void SetUpWithScriptMapper();
    // A script mapper made and installed as the manager, m_Mapper; RemoveScriptMapper uninstalls and
    // destroys it.
    void InstallScriptMapper();
    void RemoveScriptMapper();
    // A shader made from the text, which must parse, deleted with the test and mapped under the name.
    void MapShader(const char* name, const std::string& text);
    // The built-in resources' shaders in the files, parsed (and supported, where asked) and mapped under
    // their shader names.
    void MapBuiltinShaders(BuiltinResourceManager& resources, std::initializer_list<const char*> files, bool mustBeSupported);
    // Culls and renders one camera the way the frame does.
    void RenderCamera(Camera& camera);
    uint32_t At(int x, int y) { return Pixel(x, y); }
    // The centre pixel's red, green and blue within 2 of the values given.
    void ExpectCentre(int r, int g, int b);

    std::vector<Shader*> m_Shaders;
    std::vector<Material*> m_Materials;
    std::vector<CameraTestRenderer*> m_Renderers;
    std::vector<Zorvo::GameObject*> m_Objects;
    ScriptMapper* m_Mapper = nullptr;
};

// 0xAABBGGRR of a colour given in 0-255 channels.
constexpr uint32_t CameraTestRGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}
