// 1,000 cubes drawn at 256x256 the way the render loop draws visible nodes (world matrix of the
// node, then the mesh renderer's draw), beside a plain GL loop making the same draw calls (one
// matrix uniform and one indexed draw per cube) with its own program and buffers, on the same
// context in the same run.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/Renderers/MeshRendererGrid.h"
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/GLESBenchmarkDevice.h"
#include "Platform/iOS/GLContext.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int kCubeCount = 1000;
constexpr int kCubeTarget = 256;

const char* const kCubeProgram =
    "!!GLES3#ifdef VERTEX\n#version 300 es\nuniform highp mat4 glstate_matrix_mvp;\nin highp vec4 in_POSITION0;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nout mediump vec4 c;\nvoid main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n#endif\n";
const char* const kCubeRawVertex = "#version 300 es\nuniform highp mat4 mvp;\nin highp vec4 pos;\n"
                                   "void main() { gl_Position = mvp * pos; }\n";
const char* const kCubeRawFragment = "#version 300 es\nout mediump vec4 c;\nvoid main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n";

struct CubeScene
{
    std::shared_ptr<ios::GLContext> context;
    GfxDeviceGLES* device = nullptr;
    GLuint framebuffer = 0, color = 0, depth = 0;
    CreateGpuProgramOutput output;
    GpuProgram* program = nullptr;
    std::vector<uint8_t> values;
    Mesh* mesh = nullptr;
    std::vector<MeshRenderer*> renderers;
    // The plain GL loop's own objects.
    GLuint rawProgram = 0, rawArray = 0, rawVertices = 0, rawIndices = 0;
    GLint rawMatrix = -1;

    CubeScene()
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterMeshClass,
                                   &RegisterShaderClasses, &RegisterRendererClasses};
        StartEngine(startup);

        context = ios::GLContext::Create(ios::kGLESAPI3);
        ios::GLContext::SetCurrent(context.get());
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kCubeTarget, kCubeTarget);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kCubeTarget, kCubeTarget);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        RegisterGfxDeviceGLES();
        CreateTextureIdMap();
        device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(RendererOpenGLES3x));
        device->SetBackBufferFramebuffer(framebuffer, kCubeTarget, kCubeTarget);
        SetGfxDevice(device);
        device->BeginFrame();

        program = device->CreateGpuProgram(kCubeProgram, output);
        const GpuProgramParameters& params = *output.GetParams();
        values.assign(size_t(params.GetValueBufferSize()) + 16, 0);
        const Matrix4x4f identity(Matrix4x4f::kIdentity);
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);

        // Eight corners, twelve triangles.
        const float h = 0.03f;
        const Vector3f corners[8] = {Vector3f(-h, -h, -h), Vector3f(h, -h, -h), Vector3f(h, h, -h), Vector3f(-h, h, -h),
                                     Vector3f(-h, -h, h),  Vector3f(h, -h, h),  Vector3f(h, h, h),  Vector3f(-h, h, h)};
        const int32_t tris[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                  3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(corners, 8);
        mesh->SetTriangles(tris, 36, 0, kPrimitiveTriangles);
        AddMeshRendererGrid(mesh, "Cube", kCubeCount, 32, 0.062f, -0.95f, renderers);
        UpdateDirtyRenderers();

        rawProgram = LinkPlainProgram(kCubeRawVertex, kCubeRawFragment, {"pos"});
        rawMatrix = glGetUniformLocation(rawProgram, "mvp");
        std::vector<uint16_t> shorts(tris, tris + 36);
        glGenVertexArrays(1, &rawArray);
        glBindVertexArray(rawArray);
        rawVertices = PlainVertexAttribute(0, corners, sizeof(corners));
        rawIndices = PlainIndexBuffer(shorts.data(), shorts.size() * 2);
        glBindVertexArray(0);
    }

    void UseDeviceShaders()
    {
        GpuProgram* programs[kShaderStageCount] = {program};
        const GpuProgramParameters* paramList[kShaderStageCount] = {output.GetParams()};
        const uint8_t* buffers[kShaderStageCount] = {values.data()};
        device->SetShadersThreadable(programs, paramList, buffers);
    }
};

// Red pixels of the target after a run, reported beside the timing to show both loops really draw.
double CubeRedPixels()
{
    const double red = CountPixels(kCubeTarget, kCubeTarget, [](const uint8_t* p) { return p[0] == 255 && p[1] == 0; });
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return red;
}

CubeScene& GetCubeScene()
{
    static CubeScene scene;
    return scene;
}

void CubesDrawnByMeshRenderers(benchmark::State& state)
{
    CubeScene& scene = GetCubeScene();
    const Quillon::ChannelAssigns& channels = *scene.output.GetChannelAssigns();
    scene.device->InvalidateState();
    scene.UseDeviceShaders();
    for (auto _ : state)
    {
        for (MeshRenderer* renderer : scene.renderers)
        {
            const TransformInfo& info = renderer->GetTransformInfo();
            scene.device->SetWorldMatrixAndType(info.worldMatrix, int(info.transformType));
            renderer->Render(0, channels);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kCubeCount);
    state.counters["redPixels"] = CubeRedPixels();
}

void CubesDrawnByPlainGL(benchmark::State& state)
{
    CubeScene& scene = GetCubeScene();
    std::vector<Matrix4x4f> matrices;
    for (MeshRenderer* renderer : scene.renderers)
        matrices.push_back(renderer->GetTransformInfo().worldMatrix);
    glUseProgram(scene.rawProgram);
    glBindVertexArray(scene.rawArray);
    for (auto _ : state)
    {
        for (const Matrix4x4f& m : matrices)
        {
            glUniformMatrix4fv(scene.rawMatrix, 1, GL_FALSE, m.m_Data);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    glBindVertexArray(0);
    state.SetItemsProcessed(state.iterations() * kCubeCount);
    state.counters["redPixels"] = CubeRedPixels();
}
} // namespace

BENCHMARK(CubesDrawnByMeshRenderers)->Unit(benchmark::kMillisecond);
BENCHMARK(CubesDrawnByPlainGL)->Unit(benchmark::kMillisecond);
ZORVO_BENCHMARK_MAIN()
