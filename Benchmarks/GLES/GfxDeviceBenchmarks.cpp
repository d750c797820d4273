// Draw submission and parameter updates through the OpenGL ES device, each beside a hand-written
// loop that makes the same GL calls directly on the same context in the same run.

#include <GLES3/gl3.h>
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/GLESBenchmarkDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Platform/iOS/GLContext.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/GLES/GpuProgramGLES.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/TextureIdMap.h"

namespace
{
const char* const kProgram =
    "!!GLES3#ifdef VERTEX\n#version 300 es\nuniform highp mat4 glstate_matrix_mvp;\nin highp vec4 in_POSITION0;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nuniform mediump vec4 _Color;\nout mediump vec4 c;\nvoid main() { c = _Color; }\n#endif\n";

// Sixteen vectors: the parameter-update case.
const char* const kManyVectors =
    "!!GLES3#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
    "uniform highp vec4 _V0, _V1, _V2, _V3, _V4, _V5, _V6, _V7, _V8, _V9, _V10, _V11, _V12, _V13, _V14, _V15;\n"
    "void main() { gl_Position = in_POSITION0 + _V0 + _V1 + _V2 + _V3 + _V4 + _V5 + _V6 + _V7 + _V8 + _V9 + _V10 + _V11 + _V12 + _V13 + _V14 + _V15; }\n"
    "#endif\n#ifdef FRAGMENT\n#version 300 es\nout mediump vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";

struct Context
{
    std::shared_ptr<ios::GLContext> context;
    GfxDeviceGLES* device = nullptr;

    Context()
    {
        const GLESBenchmarkDevice gles = CreateGLESBenchmarkBareDevice(64, 64, {.depthStencil = false});
        context = gles.context;
        device = gles.device;
    }
};

Context& GetContext()
{
    static Context context;
    return context;
}

// A small mesh: one quad, four positions and six indices.
struct Mesh
{
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;
};

Mesh MakeMesh(GfxDeviceGLES& device)
{
    Mesh mesh;
    const float positions[12] = {-0.1f, -0.1f, 0, 0.1f, -0.1f, 0, 0.1f, 0.1f, 0, -0.1f, 0.1f, 0};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh.vb = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(mesh.vb, 0, 0, sizeof(positions), positions, 0);
    mesh.ib = device.CreateIndexBuffer();
    device.UpdateIndexBuffer(mesh.ib, 0, 0, sizeof(indices), indices, 0);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex].dimension = 3;
    mesh.decl = device.GetVertexDeclaration(layout);
    return mesh;
}

void DrawSubmissionDevice(benchmark::State& state)
{
    GfxDeviceGLES& device = *GetContext().device;
    CreateGpuProgramOutput output;
    GpuProgram* program = device.CreateGpuProgram(kProgram, output);
    Mesh mesh = MakeMesh(device);
    const GpuProgramParameters& params = *output.GetParams();
    std::vector<uint8_t> values(size_t(params.GetValueBufferSize()) + 16, 0);
    const float color[4] = {1, 0, 0, 1};
    std::memcpy(values.data(), color, 16);
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* paramList[kShaderStageCount] = {&params};
    const uint8_t* buffers[kShaderStageCount] = {values.data()};
    VertexStreamSource stream{mesh.vb, 12};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    Matrix4x4f world(Matrix4x4f::kIdentity);
    // Identity view and projection: the model-view-projection is the world matrix, as in the direct loop.
    device.SetProjectionMatrix(world);
    device.SetViewMatrix(world);
    device.SetShadersThreadable(programs, paramList, buffers);
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            world.SetPosition(Vector3f(float(i % 10) * 0.1f - 0.5f, float(i / 100) * 0.1f - 0.5f, 0));
            device.SetWorldMatrix(world);
            device.DrawBuffers(mesh.ib, &stream, 1, &range, 1, mesh.decl, *output.GetChannelAssigns());
        }
        glFinish();
    }
    device.DeleteVertexBuffer(mesh.vb);
    device.DeleteIndexBuffer(mesh.ib);
    device.DestroyGpuProgram(program);
}

void DrawSubmissionDirect(benchmark::State& state)
{
    GfxDeviceGLES& device = *GetContext().device;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = static_cast<GlslGpuProgramGLES*>(device.CreateGpuProgram(kProgram, output));
    const GLuint gl = program->GetGLProgram();
    const GLint mvp = glGetUniformLocation(gl, "glstate_matrix_mvp");
    const GLint colorLocation = glGetUniformLocation(gl, "_Color");
    const float positions[12] = {-0.1f, -0.1f, 0, 0.1f, -0.1f, 0, 0.1f, 0.1f, 0, -0.1f, 0.1f, 0};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GLuint vb = 0, ib = 0;
    glGenBuffers(1, &vb);
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glBufferData(GL_ARRAY_BUFFER, sizeof(positions), positions, GL_STATIC_DRAW);
    glGenBuffers(1, &ib);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    glUseProgram(gl);
    const float color[4] = {1, 0, 0, 1};
    glUniform4fv(colorLocation, 1, color);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    Matrix4x4f world(Matrix4x4f::kIdentity);
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            world.SetPosition(Vector3f(float(i % 10) * 0.1f - 0.5f, float(i / 100) * 0.1f - 0.5f, 0));
            glUniformMatrix4fv(mvp, 1, GL_FALSE, world.GetPtr());
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    glDeleteBuffers(1, &vb);
    glDeleteBuffers(1, &ib);
    device.InvalidateState();
    device.DestroyGpuProgram(program);
}

// 10,000 vector properties set and applied: 625 rounds of the sixteen vectors, every value new.
void PropertyUpdatesDevice(benchmark::State& state)
{
    GfxDeviceGLES& device = *GetContext().device;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = static_cast<GlslGpuProgramGLES*>(device.CreateGpuProgram(kManyVectors, output));
    const GpuProgramParameters& params = *output.GetParams();
    std::vector<uint8_t> values(size_t(params.GetValueBufferSize()) + 16, 0);
    float counter = 0;
    for (auto _ : state)
    {
        for (int round = 0; round < 625; ++round)
        {
            float* v = reinterpret_cast<float*>(values.data());
            for (int i = 0; i < 16; ++i, counter += 1.0f)
            {
                v[i * 4] = counter;
                v[i * 4 + 1] = counter;
                v[i * 4 + 2] = counter;
                v[i * 4 + 3] = counter;
            }
            program->ApplyValues(device, params, values.data());
        }
        glFinish();
    }
    device.DestroyGpuProgram(program);
}

void PropertyUpdatesDirect(benchmark::State& state)
{
    GfxDeviceGLES& device = *GetContext().device;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = static_cast<GlslGpuProgramGLES*>(device.CreateGpuProgram(kManyVectors, output));
    const GLuint gl = program->GetGLProgram();
    GLint locations[16];
    for (int i = 0; i < 16; ++i)
        locations[i] = glGetUniformLocation(gl, ("_V" + std::to_string(i)).c_str());
    glUseProgram(gl);
    float plain[16][4];
    float counter = 0;
    for (auto _ : state)
    {
        for (int round = 0; round < 625; ++round)
        {
            for (int i = 0; i < 16; ++i, counter += 1.0f)
            {
                plain[i][0] = plain[i][1] = plain[i][2] = plain[i][3] = counter;
            }
            for (int i = 0; i < 16; ++i)
                glUniform4fv(locations[i], 1, plain[i]);
        }
        glFinish();
    }
    device.InvalidateState();
    device.DestroyGpuProgram(program);
}
}

BENCHMARK(DrawSubmissionDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawSubmissionDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(PropertyUpdatesDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(PropertyUpdatesDirect)->Unit(benchmark::kMicrosecond);
ZORVO_BENCHMARK_MAIN()
