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
#include "Tests/Fuzz/NullDeviceStart.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/StoredObjectRead.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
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
        ReadFieldsFromBytes<SwappedReadTransfer>(*object, data, size);
    else
        ReadFieldsFromBytes<ReadTransfer>(*object, data, size);
    object->PostLoad(0);
    if constexpr (std::is_same_v<T, ProceduralTexture>)
    {
        PixelImage image(5, 3, kTexFormatRGBA32, kMemTempAlloc);
        object->ExtractImage(image, 0);
        object->RestoreGpuTexture();
    }
    (void)WriteFields(*object, 0, kMemTempAlloc);
    DeleteObject(object);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] { StartClassesOnNullDevice({&RegisterShaderClasses, &RegisterTextureClasses}); });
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
#include <string>

#include "Tests/Fuzz/SeedFiles.h"

namespace
{
template<class T>
bool ProceduralWriteSeed(const std::string& folder, const char* name, uint8_t selector)
{
    T* object = ProceduralFuzzMake<T>();
    if (object == nullptr)
        return false;
    const dynamic_array<uint8_t> out = WriteFields(*object, 0, kMemTempAlloc);
    DeleteObject(object);
    return SeedFiles::WriteBehindSelector(folder, name, selector, out);
}

bool WriteSeeds(const std::string& folder)
{
    SeedFiles::StartHarness(); // the engine and the device
    bool ok = ProceduralWriteSeed<ProceduralMaterial>(folder, "procedural-material", 0);
    ok = ProceduralWriteSeed<SubstanceArchive>(folder, "substance-archive", 1) && ok;
    ok = ProceduralWriteSeed<ProceduralTexture>(folder, "procedural-texture", 2) && ok;
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    return SeedFiles::Main(argc, argv, &WriteSeeds);
}
#endif
