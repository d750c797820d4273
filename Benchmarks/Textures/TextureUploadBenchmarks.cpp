// Uploading a 2048 x 2048 RGBA texture through Texture2D and the OpenGL ES device, beside a direct
// glTexImage2D of the same bytes on the same context in the same run. Each iteration ends with
// glFinish so that the driver's copy is counted on both sides.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/GLESBenchmarkDevice.h"
#include "Platform/iOS/GLContext.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureClasses.h"

namespace
{
constexpr int kUploadSize = 2048;

struct UploadContext
{
    std::shared_ptr<ios::GLContext> context;
    GfxDeviceGLES* device = nullptr;

    UploadContext()
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterTextureClasses};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
        const GLESBenchmarkDevice gles = CreateGLESBenchmarkBareDevice(64, 64, {.depthStencil = false});
        context = gles.context;
        device = gles.device;
    }
};

UploadContext& GetUploadContext()
{
    static UploadContext context;
    return context;
}

void FillPattern(uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + (i >> 12));
}

void BM_Texture2DUpload(benchmark::State& state)
{
    GetUploadContext();
    Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(kUploadSize, kUploadSize, kTexFormatRGBA32, 0);
    FillPattern(texture->GetRawImageData(), size_t(texture->GetImageSize()));
    texture->UploadTexture(true);
    glFinish();
    for (auto _ : state)
    {
        texture->UploadTexture(true);
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kUploadSize * kUploadSize * 4);
    DeleteObject(texture);
}
BENCHMARK(BM_Texture2DUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectTexImage2D(benchmark::State& state)
{
    GetUploadContext();
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(kUploadSize) * kUploadSize * 4]);
    FillPattern(bytes.get(), size_t(kUploadSize) * kUploadSize * 4);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kUploadSize, kUploadSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.get());
    glFinish();
    for (auto _ : state)
    {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kUploadSize, kUploadSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.get());
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kUploadSize * kUploadSize * 4);
    glDeleteTextures(1, &name);
}
BENCHMARK(BM_DirectTexImage2D)->Unit(benchmark::kMillisecond)->UseRealTime();
}
ZORVO_BENCHMARK_MAIN()
