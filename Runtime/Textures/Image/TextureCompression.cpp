#include "Runtime/Textures/Image/TextureCompression.h"

#include <algorithm>
#include <cmath>
#include <squish.h>

#include "Runtime/Textures/Image/TextureDecompression.h"

namespace
{
bool IsPowerOfTwoSide(int v) { return v > 0 && (v & (v - 1)) == 0; }

inline void StoreLittle32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint32_t QuantizeChannel(int value, int bits)
{
    const int top = (1 << bits) - 1;
    return uint32_t((value * top + 127) / 255);
}

// Translucent colours keep at most 14/15 of full alpha (238): nearer to full, the opaque form.
constexpr int kOpaqueFrom = 247;

// Colour A of a block: opaque 1 r5 g5 b4 (and the mode bit, left 0), else 0 a3 r4 g4 b3 (mode bit).
uint32_t PackColourA(const int c[4])
{
    if (c[3] >= kOpaqueFrom)
        return 0x8000u | QuantizeChannel(c[0], 5) << 10 | QuantizeChannel(c[1], 5) << 5 | QuantizeChannel(c[2], 4) << 1;
    return QuantizeChannel(c[3], 3) << 12 | QuantizeChannel(c[0], 4) << 8 | QuantizeChannel(c[1], 4) << 4 | QuantizeChannel(c[2], 3) << 1;
}

// Colour B: opaque 1 r5 g5 b5, else 0 a3 r4 g4 b4.
uint32_t PackColourB(const int c[4])
{
    if (c[3] >= kOpaqueFrom)
        return 0x8000u | QuantizeChannel(c[0], 5) << 10 | QuantizeChannel(c[1], 5) << 5 | QuantizeChannel(c[2], 5);
    return QuantizeChannel(c[3], 3) << 12 | QuantizeChannel(c[0], 4) << 8 | QuantizeChannel(c[1], 4) << 4 | QuantizeChannel(c[2], 4);
}

// The colours at both ends of the pixels' main direction of change over the 8 x 8 pixels from
// (x0, y0): the mean moved along the direction of largest variance (by power iteration) to the
// smallest and the largest projection. PVRTC blends along the line between its two colours, so
// colours that change against each other (red into blue) keep their ends.
template<class Pixel>
void BlockEndpoints(const Pixel& pixel, int x0, int y0, bool alpha, int low[4], int high[4])
{
    const int channels = alpha ? 4 : 3;
    float values[64][4];
    float mean[4] = {0, 0, 0, 0};
    for (int i = 0; i < 64; ++i)
    {
        const uint8_t* p = pixel(x0 + i % 8, y0 + i / 8);
        for (int c = 0; c < 4; ++c)
        {
            values[i][c] = c < channels ? float(p[c]) : 255.0f;
            mean[c] += values[i][c] / 64.0f;
        }
    }
    float covariance[4][4] = {};
    for (const float* v : values)
        for (int a = 0; a < channels; ++a)
            for (int b = 0; b < channels; ++b)
                covariance[a][b] += (v[a] - mean[a]) * (v[b] - mean[b]);
    float axis[4] = {1, 1, 1, alpha ? 1.0f : 0.0f};
    for (int iteration = 0; iteration < 8; ++iteration)
    {
        float next[4] = {0, 0, 0, 0}, length = 0;
        for (int a = 0; a < channels; ++a)
        {
            for (int b = 0; b < channels; ++b)
                next[a] += covariance[a][b] * axis[b];
            length = std::max(length, std::fabs(next[a]));
        }
        if (length <= 0)
            break;
        for (int a = 0; a < channels; ++a)
            axis[a] = next[a] / length;
    }
    float norm = 0;
    for (int c = 0; c < channels; ++c)
        norm += axis[c] * axis[c];
    norm = norm > 0 ? 1.0f / std::sqrt(norm) : 0.0f;
    float smallest = 0, largest = 0;
    for (const float* v : values)
    {
        float t = 0;
        for (int c = 0; c < channels; ++c)
            t += (v[c] - mean[c]) * axis[c] * norm;
        smallest = std::min(smallest, t);
        largest = std::max(largest, t);
    }
    for (int c = 0; c < 4; ++c)
    {
        const float along = c < channels ? axis[c] * norm : 0.0f;
        low[c] = int(std::lround(std::clamp(mean[c] + smallest * along, 0.0f, 255.0f)));
        high[c] = int(std::lround(std::clamp(mean[c] + largest * along, 0.0f, 255.0f)));
    }
}

// PVRTC 4 bpp: each block's colours A and B are the ends of the pixels its colours reach (the block
// and two pixels around it; see BlockEndpoints). The decoder blends the colours of the four nearest blocks per pixel, so the modulation is chosen
// afterwards against what the decoder makes of the colours: decoding with every weight 0 gives each
// pixel's colour A, with every weight 8 its colour B, and each pixel takes the weight (0, 3/8, 5/8
// or 1) whose blend of the two comes nearest to it.
bool CompressPVRTC4(TextureFormat format, int width, int height, const uint8_t* rgba, uint8_t* destination)
{
    if (!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height))
        return false;
    const bool alpha = format == kTexFormatPVRTC_RGBA4;
    const int paddedWidth = std::max(width, 8), paddedHeight = std::max(height, 8);
    const int blocksX = paddedWidth / 4, blocksY = paddedHeight / 4;
    // The level repeated over the padded size; coordinates wrap as the decoder's do.
    const auto pixel = [&](int x, int y) {
        x = ((x % paddedWidth) + paddedWidth) % paddedWidth % width;
        y = ((y % paddedHeight) + paddedHeight) % paddedHeight % height;
        return rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
    };

    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            int low[4], high[4];
            BlockEndpoints(pixel, bx * 4 - 2, by * 4 - 2, alpha, low, high);
            uint8_t* block = destination + size_t(PVRTCBlockIndex(bx, by, blocksX, blocksY)) * 8;
            StoreLittle32(block, 0);
            StoreLittle32(block + 4, PackColourA(low) | PackColourB(high) << 16);
        }

    std::vector<uint8_t> colourA(size_t(paddedWidth) * paddedHeight * 4), colourB(colourA.size());
    const size_t blockCount = size_t(blocksX) * blocksY;
    DecompressPVRTC(format, paddedWidth, paddedHeight, destination, paddedWidth, colourA.data());
    for (size_t i = 0; i < blockCount; ++i)
        StoreLittle32(destination + i * 8, 0xFFFFFFFFu);
    DecompressPVRTC(format, paddedWidth, paddedHeight, destination, paddedWidth, colourB.data());

    static const int kWeights[4] = {0, 3, 5, 8};
    const int channels = alpha ? 4 : 3;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            uint32_t modulation = 0;
            for (int ly = 0; ly < 4; ++ly)
                for (int lx = 0; lx < 4; ++lx)
                {
                    const int x = bx * 4 + lx, y = by * 4 + ly;
                    const size_t at = (size_t(y) * paddedWidth + size_t(x)) * 4;
                    const uint8_t* p = pixel(x, y);
                    int best = 0, bestError = -1;
                    for (int m = 0; m < 4; ++m)
                    {
                        int error = 0;
                        for (int c = 0; c < channels; ++c)
                        {
                            const int a = colourA[at + c], b = colourB[at + c];
                            const int d = (((b - a) * kWeights[m] + a * 8) >> 3) - p[c];
                            error += d * d;
                        }
                        if (bestError < 0 || error < bestError)
                        {
                            best = m;
                            bestError = error;
                        }
                    }
                    modulation |= uint32_t(best) << (2 * (4 * ly + lx));
                }
            StoreLittle32(destination + size_t(PVRTCBlockIndex(bx, by, blocksX, blocksY)) * 8, modulation);
        }
    return true;
}
} // namespace

bool CanCompressTextureFormat(TextureFormat format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT5 || format == kTexFormatPVRTC_RGB4 ||
           format == kTexFormatPVRTC_RGBA4;
}

bool CompressTextureLevel(TextureFormat format, int width, int height, const uint8_t* rgba, uint8_t* destination)
{
    if (width <= 0 || height <= 0 || rgba == nullptr || destination == nullptr)
        return false;
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatDXT5:
        squish::CompressImage(rgba, width, height, destination, format == kTexFormatDXT1 ? squish::kDxt1 : squish::kDxt5);
        return true;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return CompressPVRTC4(format, width, height, rgba, destination);
    default:
        return false;
    }
}

bool CompressMipChain(TextureFormat format, int width, int height, int levelCount, const uint8_t* rgba,
                      std::vector<uint8_t>& compressed)
{
    if (!CanCompressTextureFormat(format) || width <= 0 || height <= 0 || levelCount <= 0)
        return false;
    compressed.assign(size_t(ComputeMipChainSize(width, height, format, levelCount)), 0);
    uint8_t* out = compressed.data();
    for (int level = 0; level < levelCount; ++level)
    {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level);
        if (!CompressTextureLevel(format, w, h, rgba, out))
        {
            compressed.clear();
            return false;
        }
        rgba += size_t(w) * size_t(h) * 4;
        out += size_t(ComputeImageSize(w, h, format));
    }
    return true;
}
