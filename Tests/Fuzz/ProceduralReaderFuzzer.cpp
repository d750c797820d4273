// Reads any bytes as a stored procedural material, substance archive or procedural texture (the first
// byte picks the class and the byte order), then loads what came out (a texture uploads its baked
// pixels through a device that draws nothing), reads pixels the way scripts do and writes it back.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/ProceduralTexture.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/StoredObjectRead.h"

namespace
{
int ProceduralFuzzQuiet(int, const char*, va_list)
{
    return 0;
}

template<class Transfer, class T>
void ProceduralFuzzRead(T& object, const uint8_t* data, size_t size)
{
    ReadFieldsFromBytes<Transfer>(object, data, size);
}

template<class T>
void ProceduralFuzzWriteBack(T& object, dynamic_array<uint8_t>& out)
{
    MemoryCacheWriter sink(out);
    WriteTransfer write(0);
    write.GetCache().Init(&sink);
    object.Transfer(write);
    write.GetCache().Finish();
}

template<class T>
T* ProceduralFuzzMake()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

template<class T>
void ProceduralFuzzOne(const uint8_t* data, size_t size, bool swapped)
{
    T* object = ProceduralFuzzMake<T>();
    if (object == nullptr)
        return;
    if (swapped)
        ProceduralFuzzRead<SwappedReadTransfer>(*object, data, size);
    else
        ProceduralFuzzRead<ReadTransfer>(*object, data, size);
    object->PostLoad(0);
    if constexpr (std::is_same_v<T, ProceduralTexture>)
    {
        PixelImage image(5, 3, kTexFormatRGBA32, kMemTempAlloc);
        object->ExtractImage(image, 0);
        object->RestoreGpuTexture();
    }
    dynamic_array<uint8_t> out(kMemTempAlloc);
    ProceduralFuzzWriteBack(*object, out);
    DeleteObject(object);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NullGfxDevice* device = [] {
        SetConsolePrintHook(&ProceduralFuzzQuiet);
        EngineStartup startup;
        startup.registerClasses = {&RegisterShaderClasses, &RegisterTextureClasses};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
        NullGfxDevice* made = new NullGfxDevice();
        SetGfxDevice(made);
        return made;
    }();
    (void)device;
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const bool swapped = (mode & 4) != 0;
    switch (mode % 3)
    {
        case 0: ProceduralFuzzOne<ProceduralMaterial>(data + 1, size - 1, swapped); break;
        case 1: ProceduralFuzzOne<SubstanceArchive>(data + 1, size - 1, swapped); break;
        default: ProceduralFuzzOne<ProceduralTexture>(data + 1, size - 1, swapped); break;
    }
    return 0;
}

#ifdef PROCEDURAL_READER_SEEDS
// The seed writer (ProceduralReaderSeedGenerator DIR): each class as a new object stores it, behind
// the harness's selector byte.
#include <cstdio>
#include <string>

namespace
{
template<class T>
void ProceduralWriteSeed(const std::string& path, uint8_t selector)
{
    T* object = ProceduralFuzzMake<T>();
    if (object == nullptr)
        return;
    dynamic_array<uint8_t> out(kMemTempAlloc);
    ProceduralFuzzWriteBack(*object, out);
    DeleteObject(object);
    if (std::FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(&selector, 1, 1, f);
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 1;
    }
    const uint8_t noInput = 0;
    LLVMFuzzerTestOneInput(&noInput, 0); // starts the engine and the device
    const std::string folder = argv[1];
    ProceduralWriteSeed<ProceduralMaterial>(folder + "/procedural-material", 0);
    ProceduralWriteSeed<SubstanceArchive>(folder + "/substance-archive", 1);
    ProceduralWriteSeed<ProceduralTexture>(folder + "/procedural-texture", 2);
    return 0;
}
#endif
