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

namespace
{
int ProceduralFuzzQuiet(int, const char*, va_list)
{
    return 0;
}

template<class Transfer, class T>
void ProceduralFuzzRead(T& object, const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    Transfer read(0);
    read.GetCache().Init(&source, 0, bytes.size());
    object.Transfer(read);
}

template<class T>
void ProceduralFuzzWriteBack(T& object)
{
    dynamic_array<uint8_t> out(kMemTempAlloc);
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
    ProceduralFuzzWriteBack(*object);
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
