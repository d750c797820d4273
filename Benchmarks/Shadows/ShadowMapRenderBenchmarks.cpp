// A directional light's 2048 x 2048 shadow map of 1,000 caster cubes on the OpenGL ES device (the
// map's job: caster items, projections, sorted draw keys, then the caster passes into the pooled
// shadow map texture, glFinish so the rasteriser's work is in the figure), beside a hand-written GL
// loop drawing the same cubes with the same caster program text and the same matrices into a depth
// texture of the same size (one matrix uniform and one indexed draw per cube), in the same run on the
// same context.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/Shadows/ShadowQuality.h"
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Renderers/MeshRendererGrid.h"
#include "Benchmarks/Support/GLESBenchmarkDevice.h"
#include "Platform/iOS/GLContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int kCasterCount = 1000;
constexpr int kColumns = 40;
constexpr int kMapSize = 2048;
constexpr int kWidth = 512;
constexpr int kHeight = 512;

// Depth only, pushed back by the light's constant bias as the engine's casters are.
const char* const kCasterVertexText = R"(#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 zorvo_LightShadowBias;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += clamp(zorvo_LightShadowBias.x / gl_Position.w, 0.0, 1.0);
}
)";
const char* const kCasterFragmentText = R"(#version 300 es
precision mediump float;
out mediump vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

std::string CasterShaderText()
{
    return OnePassGLES3ShaderText("Bench/Caster", "", "Tags { \"LightMode\"=\"ShadowCaster\" }\n    Cull Back ZTest LEqual ZWrite On",
                                  kCasterVertexText, kCasterFragmentText);
}

// A cube of half size 0.4: 8 corners, 36 indices wound counter-clockwise seen from outside.
void MakeCube(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices)
{
    for (int i = 0; i < 8; ++i)
        positions.push_back(Vector3f((i & 1) ? 0.4f : -0.4f, (i & 2) ? 0.4f : -0.4f, (i & 4) ? 0.4f : -0.4f));
    indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
}

struct ShadowMapWorld
{
    std::shared_ptr<ios::GLContext> context;
    GfxDeviceGLES* device = nullptr;
    GLuint framebuffer = 0;
    Camera* camera = nullptr;
    CullingOutput output;
    const ActiveLight* sun = nullptr;
    Vector3f receiverMin = Vector3f(-30, -1, -20), receiverMax = Vector3f(30, 2, 20);
    std::vector<Matrix4x4f> worlds;
    GLuint rawProgram = 0, rawArray = 0, rawVertices = 0, rawIndices = 0, rawDepth = 0, rawFramebuffer = 0;
    GLint rawMvp = -1, rawBias = -1;

    ShadowMapWorld()
    {
        GLESBenchmarkDevice gles = StartGLESBenchmarkEngine({&RegisterTransformClass, &RegisterTagManagerClass, &RegisterShaderClasses,
                                                             &RegisterMeshClass, &RegisterCameraModule, &RegisterTextureClasses,
                                                             &RegisterRendererClasses, &RegisterQualitySettingsClass},
                                                            kWidth, kHeight);
        context = gles.context;
        device = gles.device;
        framebuffer = gles.framebuffer;
        if (GetTempRenderTexturePool() == nullptr)
            CreateTempRenderTexturePool();
        // The software rasteriser reports little video memory, which would halve the map to fit its
        // budget: the figure is for a device of 1 GB.
        gGraphicsCaps.videoMemoryMB = 1024.0f;

        // Shadows on within 100 of the eye, one cascade, the map's size from the quality level: at
        // resolution 3 (no shift) a 512-wide view asks for 3.8 x 512, rounded up to 2048.
        UseOneCascadeShadows().shadowResolution = 3;

        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        MakeCube(positions, indices);
        Mesh* mesh = MakeTriangleMesh(positions, {}, indices);
        Material* material = MaterialOfShaderText(CasterShaderText());

        // A 40 x 25 field of cubes on the ground, 1.2 apart, below a camera looking down at it.
        const int rows = kCasterCount / kColumns;
        for (int i = 0; i < kCasterCount; ++i)
        {
            const Vector3f position((float(i % kColumns) - (kColumns - 1) * 0.5f) * 1.2f, 0.4f, (float(i / kColumns) - (rows - 1) * 0.5f) * 1.2f);
            worlds.push_back(AddMeshRendererAt(mesh, material, "Cube", position)->GetLocalToWorldMatrix());
        }
        UpdateDirtyRenderers();

        Zorvo::GameObject* lightObject = CreateGameObjectWithComponents("Sun", "Transform", "Light", nullptr);
        static_cast<Transform*>(lightObject->GetTransform())
            ->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.4f) * AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.0f));
        Light* light = static_cast<Light*>(lightObject->GetComponentExactClassID(ClassID_Light));
        light->SetType(kLightDirectional);
        light->SetShadowType(1);

        Zorvo::GameObject* go = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        camera = static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera));
        static_cast<Transform*>(go->GetTransform())
            ->SetPositionAndRotation(Vector3f(0, 30, -30), AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.8f));
        camera->SetFov(60.0f);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        camera->CullDefault(output);
        for (const ActiveLight& active : output.activeLights.lights)
            if (active.light == light && active.shadow != nullptr)
                sun = &active;
        MakePlainObjects(positions, indices);
    }

    void MakePlainObjects(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices)
    {
        rawProgram = LinkPlainProgram(kCasterVertexText, kCasterFragmentText, {"in_POSITION0"});
        rawMvp = glGetUniformLocation(rawProgram, "glstate_matrix_mvp");
        rawBias = glGetUniformLocation(rawProgram, "zorvo_LightShadowBias");
        glGenVertexArrays(1, &rawArray);
        glBindVertexArray(rawArray);
        rawVertices = PlainVertexAttribute(0, positions.data(), positions.size() * sizeof(Vector3f));
        rawIndices = PlainIndexBuffer(indices.data(), indices.size() * 2);
        glBindVertexArray(0);
        glGenTextures(1, &rawDepth);
        glBindTexture(GL_TEXTURE_2D, rawDepth);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, kMapSize, kMapSize);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &rawFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, rawFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, rawDepth, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }

    // One map as the render paths make it: the job, the drawn map, the texture back to the pool.
    // Returns the map's width (0 when none was made) and the cascade's matrices and bias.
    int RenderEngineMap(Matrix4x4f* viewProjection = nullptr, float* bias = nullptr)
    {
        ShadowMapJobHeader* job = CreateShadowMapJob(output, *sun, receiverMin, receiverMax);
        if (job == nullptr)
            return 0;
        RenderTexture* map = RenderShadowMap(*job, nullptr);
        glFinish();
        const int width = map != nullptr ? job->width : 0;
        if (viewProjection != nullptr)
            MultiplyMatrices4x4(job->cascades[0].projection, job->cascades[0].view, *viewProjection);
        if (bias != nullptr)
            *bias = -(job->bias * job->cascades[0].projection.Get(2, 2));
        if (map != nullptr)
            GetTempRenderTexturePool()->Release(map);
        ReleaseShadowMapJob(job);
        return width;
    }
};

ShadowMapWorld& GetShadowMapWorld()
{
    static ShadowMapWorld world;
    return world;
}

void BM_EngineShadowMap2048(benchmark::State& state)
{
    ShadowMapWorld& world = GetShadowMapWorld();
    if (world.sun == nullptr)
    {
        state.SkipWithError("the sun has no shadow data in the cull");
        return;
    }
    world.device->InvalidateState();
    const int drawsBefore = world.device->GetFrameStats().draws;
    int width = 0;
    for (auto _ : state)
        width = world.RenderEngineMap();
    state.counters["mapSize"] = double(width);
    state.counters["drawsPerMap"] = double(world.device->GetFrameStats().draws - drawsBefore) / double(state.iterations());
    state.counters["casters"] = double(world.worlds.size());
}
BENCHMARK(BM_EngineShadowMap2048)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainGLShadowMap2048(benchmark::State& state)
{
    ShadowMapWorld& world = GetShadowMapWorld();
    if (world.sun == nullptr)
    {
        state.SkipWithError("the sun has no shadow data in the cull");
        return;
    }
    // The engine's own light matrices and bias for this map, taken once.
    Matrix4x4f viewProjection;
    float bias = 0.0f;
    world.RenderEngineMap(&viewProjection, &bias);
    std::vector<Matrix4x4f> mvps(world.worlds.size());
    for (size_t i = 0; i < world.worlds.size(); ++i)
        MultiplyMatrices4x4(viewProjection, world.worlds[i], mvps[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, world.rawFramebuffer);
    glViewport(1, 1, kMapSize - 2, kMapSize - 2);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glUseProgram(world.rawProgram);
    glUniform4f(world.rawBias, bias, 1.0f, 0.0f, 0.0f);
    glBindVertexArray(world.rawArray);
    for (auto _ : state)
    {
        glClearDepthf(1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const Matrix4x4f& mvp : mvps)
        {
            glUniformMatrix4fv(world.rawMvp, 1, GL_FALSE, mvp.m_Data);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, world.framebuffer);
    EndPlainLoop(*world.device);
    state.counters["mapSize"] = double(kMapSize);
    state.counters["casters"] = double(mvps.size());
}
BENCHMARK(BM_PlainGLShadowMap2048)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

ZORVO_BENCHMARK_MAIN()
