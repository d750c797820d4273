// One camera frame of 1,000 lit cubes under one directional light at 1024x768 on the OpenGL ES device
// (culling, the render loop's forward base pass with the light's values, glFinish so the rasteriser's
// work is in the frame), beside a plain GL loop drawing the same cubes with the same program text (one
// pair of matrix uniforms and one indexed draw per cube) on the same context in the same run. Real time
// is the frame; the CPU column is the main thread's submission.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/CameraFrames.h"
#include "Benchmarks/Renderers/MeshRendererGrid.h"
#include "Benchmarks/Support/GLESBenchmarkDevice.h"
#include "Platform/iOS/GLContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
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
constexpr int kCubeCount = 1000;
constexpr int kColumns = 40;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kSpacing = 1.1f;
constexpr float kCubeHalf = 0.4f;
constexpr float kDistance = 30.0f;

// Per-vertex Lambert with a little ambient: colour (0.8, 0.4, 0.2).
const char* const kVertexText = R"(#version 300 es
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
in highp vec4 in_POSITION0;
in mediump vec3 in_NORMAL0;
out lowp vec4 color;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    mediump vec3 normal = normalize((_Object2World * vec4(in_NORMAL0, 0.0)).xyz);
    mediump float diffuse = max(0.0, dot(normal, _WorldSpaceLightPos0.xyz));
    color = vec4(vec3(0.8, 0.4, 0.2) * (_LightColor0.rgb * diffuse + 0.15), 1.0);
}
)";
const char* const kFragmentText = R"(#version 300 es
precision mediump float;
in lowp vec4 color;
out mediump vec4 fragColor;
void main() { fragColor = color; }
)";

std::string LitShaderText()
{
    return OnePassGLES3ShaderText("Bench/LitCube", "", "Tags { \"LightMode\"=\"ForwardBase\" }\n    Cull Back ZTest LEqual ZWrite On",
                                  kVertexText, kFragmentText);
}

// 24 corners (4 per face, each with the face's normal) and 36 indices, wound counter-clockwise seen
// from outside.
void MakeCube(std::vector<Vector3f>& positions, std::vector<Vector3f>& normals, std::vector<uint16_t>& indices)
{
    const float h = kCubeHalf;
    const Vector3f faceNormals[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                     Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
    for (const Vector3f& n : faceNormals)
    {
        // Two axes across the face, chosen so that u x v = n.
        const Vector3f u = std::fabs(n.y) > 0.5f ? Vector3f(0, 0, n.y) : Vector3f(-n.z, 0, n.x);
        const Vector3f v = Cross(n, u);
        const uint16_t base = uint16_t(positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            positions.push_back((n + u * c[0] + v * c[1]) * h);
            normals.push_back(n);
        }
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(base + k));
    }
}

struct LitCubeWorld
{
    std::shared_ptr<ios::GLContext> context;
    GfxDeviceGLES* device = nullptr;
    GLuint framebuffer = 0;
    Camera* camera = nullptr;
    Light* light = nullptr;
    Transform* lightTransform = nullptr;
    std::vector<Matrix4x4f> worlds;
    GLuint rawProgram = 0, rawArray = 0, rawVertices = 0, rawNormals = 0, rawIndices = 0;
    GLint rawMvp = -1, rawWorld = -1, rawLight = -1, rawLightColor = -1;

    LitCubeWorld()
    {
        GLESBenchmarkDevice gles = StartGLESBenchmarkEngine({&RegisterTransformClass, &RegisterTagManagerClass, &RegisterShaderClasses,
                                                             &RegisterMeshClass, &RegisterCameraModule, &RegisterTextureClasses,
                                                             &RegisterRendererClasses},
                                                            kWidth, kHeight);
        context = gles.context;
        device = gles.device;
        framebuffer = gles.framebuffer;

        std::vector<Vector3f> positions, normals;
        std::vector<uint16_t> indices;
        MakeCube(positions, normals, indices);
        Mesh* mesh = MakeTriangleMesh(positions, normals, indices);
        Material* material = MaterialOfShaderText(LitShaderText());

        // A 40 x 25 wall of cubes, each turned so that three faces show, facing the camera at the origin.
        const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.52f) * AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.35f);
        const int rows = kCubeCount / kColumns;
        for (int i = 0; i < kCubeCount; ++i)
        {
            const Vector3f position((float(i % kColumns) - (kColumns - 1) * 0.5f) * kSpacing,
                                    (float(i / kColumns) - (rows - 1) * 0.5f) * kSpacing, kDistance);
            Transform* transform = AddMeshRendererAt(mesh, material, "Cube", position);
            transform->SetLocalRotation(turn);
            worlds.push_back(transform->GetLocalToWorldMatrix());
        }
        UpdateDirtyRenderers();

        Zorvo::GameObject* lightObject = CreateGameObjectWithComponents("Sun", "Transform", "Light", nullptr);
        lightTransform = static_cast<Transform*>(lightObject->GetTransform());
        lightTransform->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), -0.5f) * AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.87f));
        light = static_cast<Light*>(lightObject->GetComponentExactClassID(ClassID_Light));
        light->SetType(kLightDirectional);
        light->SetColor(ColorRGBAf(1, 1, 1, 1));
        light->SetIntensity(1.0f);

        Zorvo::GameObject* go = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        camera = static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera));
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetFov(60.0f);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);

        MakePlainObjects(positions, normals, indices);
    }

    void MakePlainObjects(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
                          const std::vector<uint16_t>& indices)
    {
        rawProgram = LinkPlainProgram(kVertexText, kFragmentText, {"in_POSITION0", "in_NORMAL0"});
        rawMvp = glGetUniformLocation(rawProgram, "glstate_matrix_mvp");
        rawWorld = glGetUniformLocation(rawProgram, "_Object2World");
        rawLight = glGetUniformLocation(rawProgram, "_WorldSpaceLightPos0");
        rawLightColor = glGetUniformLocation(rawProgram, "_LightColor0");
        glGenVertexArrays(1, &rawArray);
        glBindVertexArray(rawArray);
        rawVertices = PlainVertexAttribute(0, positions.data(), positions.size() * sizeof(Vector3f));
        rawNormals = PlainVertexAttribute(1, normals.data(), normals.size() * sizeof(Vector3f));
        rawIndices = PlainIndexBuffer(indices.data(), indices.size() * 2);
        glBindVertexArray(0);
    }
};

LitCubeWorld& GetLitCubeWorld()
{
    static LitCubeWorld world;
    return world;
}

// Pixels lit brighter than the ambient term alone: the cubes were drawn and the light reached them.
double LitPixels()
{
    return CountPixels(kWidth, kHeight, [](const uint8_t* p) { return p[0] > 40; });
}

void BM_LitCubeFrame1000(benchmark::State& state)
{
    LitCubeWorld& world = GetLitCubeWorld();
    world.device->InvalidateState();
    const int drawsBefore = world.device->GetFrameStats().draws;
    state.counters["visible"] = double(RenderCameraFrames(state, *world.camera, true));
    state.counters["drawsPerFrame"] = double(world.device->GetFrameStats().draws - drawsBefore) / double(state.iterations());
    state.counters["lit"] = LitPixels();
}
BENCHMARK(BM_LitCubeFrame1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainLitCubeDraws1000(benchmark::State& state)
{
    LitCubeWorld& world = GetLitCubeWorld();
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(world.camera->GetProjectionMatrix(), world.camera->GetViewMatrix(), viewProjection);
    std::vector<Matrix4x4f> mvps(world.worlds.size());
    for (size_t i = 0; i < world.worlds.size(); ++i)
        MultiplyMatrices4x4(viewProjection, world.worlds[i], mvps[i]);
    // Towards the light: the opposite of the direction it shines in (its +Z).
    const Vector3f toLight = -world.lightTransform->TransformDirection(Vector3f(0, 0, 1));
    glBindFramebuffer(GL_FRAMEBUFFER, world.framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glUseProgram(world.rawProgram);
    glUniform4f(world.rawLight, toLight.x, toLight.y, toLight.z, 0.0f);
    glUniform4f(world.rawLightColor, 1, 1, 1, 1);
    glBindVertexArray(world.rawArray);
    for (auto _ : state)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (size_t i = 0; i < mvps.size(); ++i)
        {
            glUniformMatrix4fv(world.rawMvp, 1, GL_FALSE, mvps[i].m_Data);
            glUniformMatrix4fv(world.rawWorld, 1, GL_FALSE, world.worlds[i].m_Data);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    EndPlainLoop(*world.device);
    state.counters["lit"] = LitPixels();
}
BENCHMARK(BM_PlainLitCubeDraws1000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

ZORVO_BENCHMARK_MAIN()
