#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Mono/BuiltinResourceManager.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// The screen of the camera tests without a device.
constexpr int kTestScreenWidth = 640, kTestScreenHeight = 480;
} // namespace

std::vector<void (*)()>& CameraTestExtraClasses()
{
    static std::vector<void (*)()> extra;
    return extra;
}

void StartCameraTestEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterShaderClasses, &RegisterMeshClass,
                               &RegisterCameraModule, &RegisterTextureClasses, &RegisterScriptMapperClass,
                               +[] { SetClassImplementation(ClassID_QualitySettings, &QualitySettings::ProduceInstance, int(sizeof(QualitySettings))); }};
    for (void (*extra)() : CameraTestExtraClasses())
        startup.registerClasses.push_back(extra);
    StartEngine(startup);
    // Depth textures and other temporaries come from the pool, as in the player.
    if (GetTempRenderTexturePool() == nullptr)
        CreateTempRenderTexturePool();
    // Messages logged once are remembered as in the player.
    InitializeLogMessagesOnce();
    // Cameras without a device measure the screen.
    if (GetScreenManagerPtr() == nullptr)
        SetScreenManager(new ScreenManagerHeadless(kTestScreenWidth, kTestScreenHeight));
}

namespace
{
class CameraTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { StartCameraTestEngine(); }
};
::testing::Environment* const gCameraTestEnvironment = ::testing::AddGlobalTestEnvironment(new CameraTestEnvironment());
} // namespace

Camera& MakeTestCamera(const char* name)
{
    StartCameraTestEngine();
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "Camera", nullptr);
    return *static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera));
}

void DestroyTestObject(Zorvo::GameObject& go)
{
    DestroyGameObjectHierarchy(go);
}

std::vector<std::string>& CameraTestDrawTrace()
{
    static std::vector<std::string> trace;
    return trace;
}

CameraTestRenderer::CameraTestRenderer(const std::string& name, const Vector3f& position, Material* material, int layer)
    : BaseRenderer(kRendererMesh), m_Name(name), m_Position(position), m_Layer(layer)
{
    if (material != nullptr)
        m_Materials.push_back(material);
    m_Mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f corners[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    m_Mesh->SetVertices(corners, 4);
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    m_Mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);
    SetSceneHandle(GetRendererScene().AddRenderer(this));
}

CameraTestRenderer::~CameraTestRenderer()
{
    if (IsInScene())
        GetRendererScene().RemoveRenderer(GetSceneHandle());
    m_Mesh->CleanupBeforeDestroy();
    DeleteObject(m_Mesh);
}

void CameraTestRenderer::UpdateTransformInfo()
{
    m_TransformInfo.worldMatrix.SetTranslate(m_Position);
    m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0));
    m_TransformInfo.worldAABB = AABB(m_Position, Vector3f(1, 1, 0));
    m_TransformInfo.transformType = 0;
}

void CameraTestRenderer::Render(int subsetIndex, const Quillon::ChannelAssigns& channels)
{
    CameraTestDrawTrace().push_back(m_Name);
    DrawUtil::DrawMeshRaw(channels, *m_Mesh, subsetIndex);
}

void CameraTestRenderer::RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels, bool allowDynamicBatching)
{
    ++multiDraws;
    lastDynamicBatching = allowDynamicBatching;
    BaseRenderer::RenderMultiple(items, count, channels, allowDynamicBatching);
}

int CameraTestRenderer::GetMeshInstanceID() const { return m_Mesh->GetInstanceID(); }

void CameraTestRenderer::SetPosition(const Vector3f& position)
{
    m_Position = position;
    SetTransformDirty();
    GetRendererScene().UpdateNode(GetSceneHandle(), uint32_t(m_Layer), false);
}

void CameraTestRenderer::SetLayer(int layer)
{
    m_Layer = layer;
    GetRendererScene().UpdateNode(GetSceneHandle(), uint32_t(layer), false);
}

void CameraGLESTest::SetUp()
{
    GLESDeviceTest::SetUp();
    if (HasFatalFailure())
        return;
    // The camera scenes are square.
    ResizeTarget(kSize, kSize);
    // The screen is the back buffer, as in the player: what sizes itself by the screen (the back
    // buffer's viewport outside a camera) covers these 64 x 64 pixels.
    StartCameraTestEngine();
    GetScreenManager().ChangeResolutionNow(kSize, kSize, false, 0);
    InstallGfxShaderDevice();
    CameraTestDrawTrace().clear();
}

void CameraGLESTest::TearDown()
{
    for (CameraTestRenderer* r : m_Renderers)
        delete r;
    for (Zorvo::GameObject* go : m_Objects)
        DestroyTestObject(*go);
    for (Material* m : m_Materials)
        DeleteObject(m);
    for (Shader* s : m_Shaders)
        DeleteObject(s);
    // Pooled render textures hold this device's surfaces: none may outlive it into the next test.
    if (GetTempRenderTexturePool() != nullptr)
        GetTempRenderTexturePool()->DestroyAll();
    // Nor may the sky's buffers (the engine releases them at shutdown, before its device goes).
    ReleaseSkyboxBuffers();
    Shader::ResetStatics();
    Material::ForgetDefaults();
    GetMeshVertexFormatManager().ClearDeclarationCaches();
    RemoveGfxShaderDevice();
    GetScreenManager().ChangeResolutionNow(kTestScreenWidth, kTestScreenHeight, false, 0);
    GLESDeviceTest::TearDown();
}

Shader* CameraGLESTest::MakeColorShader(float r, float g, float b, const std::string& subShaderTags, const std::string& passTags)
{
    char color[96];
    std::snprintf(color, sizeof(color), "(%g, %g, %g, 1)", r, g, b);
    const std::string program = "\"" + std::string(kSolidColorGLSL) + "\"";
    const std::string text = std::string("Shader \"Test/Color") + std::to_string(m_Shaders.size()) + "\" {\n" +
                             "  Properties { _Color (\"Color\", Color) = " + color + " }\n" +
                             "  SubShader {\n" + (subShaderTags.empty() ? "" : "    Tags { " + subShaderTags + " }\n") +
                             "    Pass {\n" + (passTags.empty() ? "" : "      Tags { " + passTags + " }\n") +
                             "      Cull Off ZTest LEqual ZWrite On\n" +
                             "      Program \"vp\" { SubProgram \"gles3 \" { " + program + " } }\n" +
                             "      Program \"fp\" { SubProgram \"gles3 \" { " + program + " } }\n" +
                             "    }\n  }\n}";
    return KeepShader(text);
}

Material* CameraGLESTest::MakeMaterial(Shader* shader)
{
    Material* material = Material::CreateFromShader(shader, 0);
    m_Materials.push_back(material);
    return material;
}

CameraTestRenderer& CameraGLESTest::AddRenderer(const std::string& name, const Vector3f& position, Material* material, int layer)
{
    m_Renderers.push_back(new CameraTestRenderer(name, position, material, layer));
    return *m_Renderers.back();
}

void CameraGLESTest::RenderCamera(Camera& camera)
{
    // The frame makes the reflection probes' records before its on-screen cameras.
    GetReflectionProbes().Update();
    CullingOutput output;
    camera.CullDefault(output);
    camera.Render(output, nullptr, kRenderFlagSetRenderTarget);
}

void CameraGLESTest::ExpectCentre(int r, int g, int b)
{
    const uint32_t p = At(kSize / 2, kSize / 2);
    const int got[3] = {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)};
    const int want[3] = {r, g, b};
    for (int c = 0; c < 3; ++c)
        EXPECT_LE(std::abs(got[c] - want[c]), 2) << "channel " << c << " got " << got[c] << " want " << want[c];
}

Camera& CameraGLESTest::NewCamera()
{
    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetClearFlags(kClearSolidColor);
    return camera;
}

Camera& CameraGLESTest::NewCamera(const Vector3f& position, const Quaternionf& rotation)
{
    Camera& camera = NewCamera();
    static_cast<Transform*>(camera.GetGameObjectPtr()->GetTransform())->SetPositionAndRotation(position, rotation);
    return camera;
}

RenderTexture* MakeTestRenderTexture(int size)
{
    RenderTexture* texture = static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
    texture->SetWidth(size);
    texture->SetHeight(size);
    texture->SetDepthFormat(2);
    texture->PostLoad(kPostLoadCreated);
    return texture;
}

void CameraGLESTest::SetUpWithBuiltinResources(BuiltinResourceFileMount& mount, BuiltinResourceManager& resources)
{
    CameraGLESTest::SetUp();
    if (HasFatalFailure())
        return;
    std::string error;
    ASSERT_TRUE(mount.Mount(&error)) << error;
    resources.InitializeResources();
}

void CameraGLESTest::SetUpWithScriptMapper()
{
    CameraGLESTest::SetUp();
    if (HasFatalFailure())
        return;
    InstallScriptMapper();
}

void CameraGLESTest::InstallScriptMapper()
{
    m_Mapper = static_cast<ScriptMapper*>(ProduceObject(ClassID_ScriptMapper, 0, kMemBaseObject, 0));
    SetManagerInSlot(kScriptMapper, m_Mapper);
}

void CameraGLESTest::RemoveScriptMapper()
{
    SetManagerInSlot(kScriptMapper, nullptr);
    DestroyObjectChecked(m_Mapper);
    m_Mapper = nullptr;
}

void CameraGLESTest::MapShader(const char* name, const std::string& text)
{
    Shader* shader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    ASSERT_TRUE(shader->SetScript(text)) << name;
    m_Shaders.push_back(shader);
    m_Mapper->AddShader(shader, name);
}

void CameraGLESTest::MapBuiltinShaders(BuiltinResourceManager& resources, std::initializer_list<const char*> files, bool mustBeSupported)
{
    for (const char* file : files)
    {
        Shader* shader = dynamic_object_cast<Shader>(resources.GetResource(ClassID_Shader, file));
        ASSERT_NE(shader, nullptr) << file;
        shader->EnsureParsed();
        if (mustBeSupported)
        {
            ASSERT_TRUE(shader->IsSupported()) << file;
        }
        m_Mapper->AddShader(shader, shader->GetShaderName());
    }
}

Shader* CameraGLESTest::KeepShader(const std::string& text)
{
    Shader* shader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    shader->SetScript(text);
    m_Shaders.push_back(shader);
    return shader;
}
