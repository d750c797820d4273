// Writes seed files for Texture2DReaderFuzzer: stored 2D textures of several formats and sizes, a cube
// map and a volume texture, each prefixed with the mode byte the harness reads.
#include <cstdio>
#include <string>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
template<class T>
void WriteSeed(const std::string& folder, const char* name, uint8_t mode, T& texture)
{
    const dynamic_array<uint8_t> out = WriteFields(texture, 0, kMemTempAlloc);
    FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(&mode, 1, 1, file);
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

template<class T>
T* New()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: Texture2DCorpusGenerator OUTPUT_DIR\n");
        return 2;
    }
    EngineStartup startup;
    startup.registerClasses = {&RegisterTextureClasses};
    startup.lastStage = kEngineStartClasses;
    StartEngine(startup);
    const std::string folder = argv[1];
    const struct
    {
        const char* name;
        int width, height, format, flags;
    } textures[] = {
        {"rgba-mips", 8, 8, kTexFormatRGBA32, Texture2D::kMipmapMask},
        {"rgb-npot", 5, 3, kTexFormatRGB24, 0},
        {"alpha", 16, 4, kTexFormatAlpha8, Texture2D::kMipmapMask},
        {"dxt1", 8, 8, kTexFormatDXT1, Texture2D::kMipmapMask},
        {"etc1-npot", 12, 8, kTexFormatETC_RGB4, 0},
        {"pvrtc4", 16, 16, kTexFormatPVRTC_RGB4, 0},
        {"astc", 10, 10, kTexFormatASTC_RGB_4x4 + 1, 0},
        {"half", 4, 4, kTexFormatRGBAHalf, 0},
        {"rgb565", 4, 2, kTexFormatRGB565, 0},
    };
    for (const auto& t : textures)
    {
        Texture2D* texture = New<Texture2D>();
        if (texture->InitTexture(t.width, t.height, t.format, t.flags))
        {
            WriteSeed(folder, t.name, 0, *texture);
            WriteSeed(folder, (std::string(t.name) + "-npot-device").c_str(), 4, *texture);
        }
        DeleteObject(texture);
    }
    Cubemap* cube = New<Cubemap>();
    if (cube->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask))
        WriteSeed(folder, "cube", 2, *cube);
    DeleteObject(cube);
    Texture3D* volume = New<Texture3D>();
    if (volume->Init(4, 2, 2, kTexFormatARGB32, true))
        WriteSeed(folder, "volume", 4, *volume);
    DeleteObject(volume);
    return 0;
}
