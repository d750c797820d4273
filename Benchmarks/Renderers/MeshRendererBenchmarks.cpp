// 5,000 mesh renderers drawn the way the render loop draws visible nodes (world matrix of the node,
// then the renderer's draw), beside the same 5,000 device draws issued with precomputed arguments,
// on the same GL ES context in the same run.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Benchmarks/Renderers/MeshRendererGrid.h"
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/GLESBenchmarkDevice.h"
#include "Platform/iOS/GLContext.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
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
constexpr int kRendererCount = 5000;

const char* const kProgram =
    "!!GLES3#ifdef VERTEX\n#version 300 es\nuniform highp mat4 glstate_matrix_mvp;\nin highp vec4 in_POSITION0;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nout mediump vec4 c;\nvoid main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n#endif\n";

struct Scene
{
    std::shared_ptr<ios::GLContext> context;
    GfxDeviceGLES* device = nullptr;
    CreateGpuProgramOutput output;
    GpuProgram* program = nullptr;
    std::vector<uint8_t> values;
    Mesh* mesh = nullptr;
    std::vector<MeshRenderer*> renderers;

    Scene()
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterMeshClass,
                                   &RegisterShaderClasses, &RegisterRendererClasses};
        StartEngine(startup);

        const GLESBenchmarkDevice gles = CreateGLESBenchmarkBareDevice(64, 64, {.depthStencil = false});
        context = gles.context;
        device = gles.device;

        program = device->CreateGpuProgram(kProgram, output);
        const GpuProgramParameters& params = *output.GetParams();
        values.assign(size_t(params.GetValueBufferSize()) + 16, 0);
        GpuProgram* programs[kShaderStageCount] = {program};
        const GpuProgramParameters* paramList[kShaderStageCount] = {&params};
        const uint8_t* buffers[kShaderStageCount] = {values.data()};
        device->SetShadersThreadable(programs, paramList, buffers);
        const Matrix4x4f identity(Matrix4x4f::kIdentity);
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);

        mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        const Vector3f corners[4] = {Vector3f(-0.05f, -0.05f, 0), Vector3f(0.05f, -0.05f, 0), Vector3f(0.05f, 0.05f, 0),
                                     Vector3f(-0.05f, 0.05f, 0)};
        mesh->SetVertices(corners, 4);
        const int32_t tris[] = {0, 1, 2, 0, 2, 3};
        mesh->SetTriangles(tris, 6, 0, kPrimitiveTriangles);
        AddMeshRendererGrid(mesh, "R", kRendererCount, 70, 0.028f, -1.0f, renderers);
        UpdateDirtyRenderers();
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void MeshRenderersRendered(benchmark::State& state)
{
    Scene& scene = GetScene();
    const Quillon::ChannelAssigns& channels = *scene.output.GetChannelAssigns();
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
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}

void PrecomputedDraws(benchmark::State& state)
{
    Scene& scene = GetScene();
    const Quillon::ChannelAssigns& channels = *scene.output.GetChannelAssigns();
    // Everything the renderers would look up is fetched once: matrices, buffers, the range.
    std::vector<Matrix4x4f> matrices;
    for (MeshRenderer* renderer : scene.renderers)
        matrices.push_back(renderer->GetTransformInfo().worldMatrix);
    MeshBuffers buffers;
    scene.mesh->GetDrawBuffers(buffers, channels.GetSourceMap());
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    range.instanceCount = 1;
    for (auto _ : state)
    {
        for (const Matrix4x4f& m : matrices)
        {
            scene.device->SetWorldMatrix(m);
            scene.device->DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &range, 1,
                                      buffers.vertexDecl, channels);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
} // namespace

BENCHMARK(MeshRenderersRendered)->Unit(benchmark::kMillisecond);
BENCHMARK(PrecomputedDraws)->Unit(benchmark::kMillisecond);
ZORVO_BENCHMARK_MAIN()
