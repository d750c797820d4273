// Decodes any bytes as block-compressed texture data of one decoder family (chosen when the harness is
// built: BLOCK_FAMILY 0 DXT, 1 ETC and EAC, 2 ATC, 3 PVRTC, 4 ASTC), whole and by rectangle.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Textures/Image/PixelAccess.h"
#include "Runtime/Textures/Image/TextureDecompression.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"

namespace
{
void QuietLog(const char*, const char*, const char*, int, const char*, int, int, int) {}

TextureFormat PickFormat(uint8_t selector)
{
    static const TextureFormat kFamilies[5][12] = {
        {10, 11, 12}, {34, 41, 42, 43, 44, 45, 46, 47}, {35, 36}, {30, 31, 32, 33}, {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59}};
    static const int kCounts[5] = {3, 8, 2, 4, 12};
    return kFamilies[BLOCK_FAMILY][selector % kCounts[BLOCK_FAMILY]];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetConsolePrintHook(&QuietFuzzConsole);
    SetLogFinalHook(&QuietLog);
    if (size < 4)
        return 0;
    const TextureFormat format = PickFormat(data[0]);
    // Sizes up to 64 x 64; PVRTC gets powers of two most of the time but not always.
    int width = 1 + data[1] % 64, height = 1 + data[2] % 64;
    if (BLOCK_FAMILY == 3 && (data[3] & 1))
    {
        width = 1 << (data[1] % 7);
        height = 1 << (data[2] % 7);
    }
    const uint8_t* blocks = data + 4;
    const size_t blockBytes = size - 4;
    std::vector<uint8_t> out(size_t(width) * height * 4);
    DecompressNativeTextureFormat(format, width, height, blocks, blockBytes, width, height, out.data());
    // A smaller destination clips.
    std::vector<uint8_t> clipped(size_t(width / 2 + 1) * (height / 2 + 1) * 4);
    DecompressNativeTextureFormat(format, width, height, blocks, blockBytes, width / 2 + 1, height / 2 + 1, clipped.data());
    // Rectangle reads and bilinear sampling decode regions.
    const int x = data[3] % width, y = (data[3] >> 2) % height;
    std::vector<ColorRGBA32> rect(size_t(width - x) * (height - y));
    GetPixels32Rect(blocks, blockBytes, width, height, format, x, y, width - x, height - y, rect.data());
    (void)GetPixelBilinear(blocks, blockBytes, width, height, format, (data[3] & 0x40) != 0, 0.37f, 0.91f);
    return 0;
}
