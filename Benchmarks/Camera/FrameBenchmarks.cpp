// One camera frame of 1,000 visible objects on the OpenGL ES device, beside a plain loop that sets
// the same pass once and issues the same draws on the same device in the same run.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Benchmarks/Support/CameraFrames.h"
#include "Benchmarks/Support/GLESBenchmarkDevice.h"
#include "Platform/iOS/GLContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const std::string kFrameShader =
    OnePassGLES3ShaderText("Bench/Solid", "_Color (\"Color\", Color) = (1, 0, 0, 1)", "Cull Off ZTest LEqual ZWrite On",
                           R"(#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
)",
                           R"(#version 300 es
uniform mediump vec4 _Color;
out mediump vec4 fragColor;
void main() { fragColor = _Color; }
)");

class FrameRenderer : public BaseRenderer
{
public:
    FrameRenderer(Mesh* mesh, Material* material, const Vector3f& position) : BaseRenderer(kRendererMesh), m_Mesh(mesh), m_Material(material)
    {
        m_TransformInfo.worldMatrix.SetTranslate(position);
        m_TransformInfo.worldAABB = AABB(position, Vector3f(0.1f, 0.1f, 0));
        m_TransformDirty = m_BoundsDirty = false;
        SetSceneHandle(GetRendererScene().AddRenderer(this));
    }
    void UpdateTransformInfo() override {}
    void Render(int subset, const Quillon::ChannelAssigns& channels) override { DrawUtil::DrawMeshRaw(channels, *m_Mesh, subset); }
    int GetMaterialCount() const override { return 1; }
    Material* GetMaterial(int) const override { return m_Material; }
    int GetLayer() const override { return 0; }

private:
    Mesh* m_Mesh;
    Material* m_Material;
};

struct FrameWorld
{
    std::shared_ptr<ios::GLContext> context;
    GfxDeviceGLES* device = nullptr;
    Camera* camera = nullptr;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    std::vector<std::unique_ptr<FrameRenderer>> renderers;

    FrameWorld()
    {
        const GLESBenchmarkDevice gles = StartGLESBenchmarkEngine(
            {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterShaderClasses, &RegisterMeshClass, &RegisterCameraModule}, 64, 64);
        context = gles.context;
        device = gles.device;

        material = MaterialOfShaderText(kFrameShader);
        mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        const Vector3f corners[4] = {Vector3f(-0.1f, -0.1f, 0), Vector3f(0.1f, -0.1f, 0), Vector3f(0.1f, 0.1f, 0), Vector3f(-0.1f, 0.1f, 0)};
        mesh->SetVertices(corners, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);
        for (int i = 0; i < 1000; ++i)
            renderers.push_back(std::make_unique<FrameRenderer>(mesh, material, Vector3f(float(i % 10) - 4.5f, float((i / 10) % 10) - 4.5f,
                                                                                         20.0f + float(i / 100))));
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        camera = static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera));
        camera->SetClearFlags(kClearSolidColor);
    }
};

FrameWorld& GetFrameWorld()
{
    static FrameWorld world;
    return world;
}

void BM_CameraFrame1000(benchmark::State& state)
{
    FrameWorld& world = GetFrameWorld();
    state.counters["visible"] = double(RenderCameraFrames(state, *world.camera, false));
}
BENCHMARK(BM_CameraFrame1000);

// The same frame with a directional and four point lights among the objects: the light culling,
// the per-object light runs and their split are added to every frame.
void BM_CameraFrame1000Lights(benchmark::State& state)
{
    FrameWorld& world = GetFrameWorld();
    std::vector<Zorvo::GameObject*> lights;
    for (int i = 0; i < 5; ++i)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        Light& light = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
        light.SetType(i == 0 ? kLightDirectional : kLightPoint);
        light.SetRange(6.0f);
        static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(float(i % 2) * 4.0f - 2.0f, float(i / 2) * 3.0f - 3.0f, 22.0f));
        lights.push_back(go);
    }
    size_t visible = 0, records = 0;
    for (auto _ : state)
    {
        CullingOutput output;
        world.camera->CullDefault(output);
        world.camera->Render(output, nullptr, kRenderFlagSetRenderTarget);
        visible = output.visibleObjects.size();
        records = output.perObjectLightIndices.size();
    }
    glFinish();
    for (Zorvo::GameObject* go : lights)
        DestroyGameObjectHierarchy(*go);
    state.counters["visible"] = double(visible);
    state.counters["lightRecords"] = double(records);
}
BENCHMARK(BM_CameraFrame1000Lights);

void BM_PlainDrawLoop1000(benchmark::State& state)
{
    FrameWorld& world = GetFrameWorld();
    GfxDevice& device = *world.device;
    Shader* shader = world.material->GetShader();
    Quillon::Pass* pass = shader->GetParsedForm()->GetActiveSubShader().passes[0];
    for (auto _ : state)
    {
        device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device.SetProjectionMatrix(world.camera->GetProjectionMatrix());
        device.SetViewMatrix(world.camera->GetViewMatrix());
        const Quillon::ChannelAssigns* channels = SetMaterialPass(*world.material, shader, pass);
        for (const std::unique_ptr<FrameRenderer>& r : world.renderers)
        {
            device.SetWorldMatrix(r->GetTransformInfo().worldMatrix);
            r->Render(0, *channels);
        }
    }
    glFinish();
}
BENCHMARK(BM_PlainDrawLoop1000);
} // namespace
