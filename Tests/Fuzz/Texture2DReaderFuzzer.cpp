// Reads any bytes as a stored 2D texture, cube map or volume texture (the first byte picks the class, the
// byte order and the device's non-power-of-two support), then uploads what came out through a device
// that draws nothing, reads its pixels the ways scripts do and writes it back.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/NullDeviceStart.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/StoredObjectRead.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
void Exercise(Texture2D& texture)
{
    texture.UploadTexture(false);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    for (int mip = 0; mip < texture.GetMipmapCount(); ++mip)
        texture.GetPixels32(mip, colors, texture.GetImageCount() - 1);
    (void)texture.GetPixelBilinear(0, 0.3f, 0.7f);
    PixelImage image(7, 5, kTexFormatRGBA32, kMemTempAlloc);
    texture.ExtractImage(image, 0);
    texture.RebuildMipMap();
    dynamic_array<uint8_t> png(kMemTempAlloc);
    if (texture.GetDataWidth() * texture.GetDataHeight() <= 4096)
        texture.EncodeToPNG(png);
    (void)WriteFields(texture, 0, kMemTempAlloc);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] { StartClassesOnNullDevice({&RegisterTextureClasses}); });
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    gGraphicsCaps.npotSupport = (mode & 4) == 0 ? 2 : 0;
    gGraphicsCaps.maxTextureSize = 2048;
    gGraphicsCaps.has3DTextures = true;
    const bool swapped = (mode & 1) != 0;
    switch ((mode >> 1) % 3)
    {
    case 0:
    {
        Texture2D* texture = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        swapped ? ReadFieldsFromBytes<SwappedReadTransfer>(*texture, data + 1, size - 1)
                : ReadFieldsFromBytes<ReadTransfer>(*texture, data + 1, size - 1);
        Exercise(*texture);
        DeleteObject(texture);
        break;
    }
    case 1:
    {
        Cubemap* cube = static_cast<Cubemap*>(ProduceObject(ClassID_Cubemap, 0, kMemBaseObject, kCreateObjectDefault));
        swapped ? ReadFieldsFromBytes<SwappedReadTransfer>(*cube, data + 1, size - 1)
                : ReadFieldsFromBytes<ReadTransfer>(*cube, data + 1, size - 1);
        Exercise(*cube);
        DeleteObject(cube);
        break;
    }
    default:
    {
        Texture3D* volume = static_cast<Texture3D*>(ProduceObject(ClassID_Texture3D, 0, kMemBaseObject, kCreateObjectDefault));
        swapped ? ReadFieldsFromBytes<SwappedReadTransfer>(*volume, data + 1, size - 1)
                : ReadFieldsFromBytes<ReadTransfer>(*volume, data + 1, size - 1);
        volume->Apply(true);
        PixelImage image(5, 3, kTexFormatRGBA32, kMemTempAlloc);
        volume->ExtractImage(image, 0);
        (void)WriteFields(*volume, 0, kMemTempAlloc);
        DeleteObject(volume);
        break;
    }
    }
    return 0;
}
