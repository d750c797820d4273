// Reads any bytes as a PNG or JPEG file (the loader picks by the first byte) into every output format
// the decoders write, with and without flipping.
#include <cstddef>
#include <cstdint>

#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"

namespace
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetConsolePrintHook(&QuietFuzzConsole);
    if (size < 2)
        return 0;
    static const TextureFormat kPng[] = {kTexFormatRGBA32, kTexFormatARGB32, kTexFormatBGRA32, kTexFormatRGB24};
    static const TextureFormat kJpeg[] = {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatBGR24, kTexFormatBGRA32, kTexFormatAlpha8};
    const uint8_t selector = data[0];
    PixelImage image;
    if (DecodeImageFromMemory(data + 1, size - 1, kPng[selector & 3], kJpeg[(selector >> 2) % 6], image))
    {
        // A decoded image survives encoding again.
        dynamic_array<uint8_t> bytes(kMemTexture);
        if (image.width * image.height <= 4096)
            EncodeImageToPNG(image, bytes);
    }
    // Header only, then a decode without flipping into a buffer of the header's size.
    PngDecoder png;
    ImageDecoderSetMemorySource(png, data + 1, size - 1);
    if (!png.HasFailed() && png.GetWidth() > 0 && png.GetHeight() > 0 && int64_t(png.GetWidth()) * png.GetHeight() <= (1 << 20))
    {
        PixelImage target(png.GetWidth(), png.GetHeight(), kTexFormatRGBA32);
        png.Decode(target.data, target.rowBytes, (selector & 0x80) != 0, kTexFormatRGBA32);
    }
    return 0;
}
