// The block encoders, checked through the engine's own decoders: what is encoded decodes back near
// the pixels it came from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Textures/Image/TextureCompression.h"
#include "Runtime/Textures/Image/TextureDecompression.h"

namespace
{
typedef std::function<void(int x, int y, uint8_t* rgba)> Painter;

std::vector<uint8_t> Paint(int w, int h, const Painter& paint)
{
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            paint(x, y, &rgba[(size_t(y) * w + x) * 4]);
    return rgba;
}

struct Errors
{
    int largest = 0;
    double mean = 0;
};

// Largest and mean difference per channel between the pixels and their encoded and decoded copy.
Errors RoundTrip(TextureFormat format, int w, int h, const std::vector<uint8_t>& rgba, bool withAlpha)
{
    std::vector<uint8_t> encoded(size_t(ComputeImageSize(w, h, format)));
    EXPECT_TRUE(CompressTextureLevel(format, w, h, rgba.data(), encoded.data()));
    std::vector<uint8_t> decoded(rgba.size());
    EXPECT_TRUE(DecompressNativeTextureFormat(format, w, h, encoded.data(), encoded.size(), w, h, decoded.data()));
    Errors errors;
    long total = 0, count = 0;
    for (size_t i = 0; i < rgba.size(); ++i)
    {
        if (i % 4 == 3 && !withAlpha)
            continue;
        const int d = std::abs(int(decoded[i]) - int(rgba[i]));
        errors.largest = std::max(errors.largest, d);
        total += d;
        ++count;
    }
    errors.mean = double(total) / double(count);
    return errors;
}

void Solid(int, int, uint8_t* p)
{
    p[0] = 200, p[1] = 60, p[2] = 160, p[3] = 255;
}
void Gradient(int x, int y, uint8_t* p)
{
    p[0] = uint8_t(x * 8), p[1] = uint8_t(y * 8), p[2] = uint8_t(255 - x * 4), p[3] = 255;
}
// A ramp up and down again across 32 pixels, so that it repeats without an edge (PVRTC wraps).
void Ramp(int x, int y, uint8_t* p)
{
    const int t = x < 16 ? x * 16 : (31 - x) * 16;
    p[0] = uint8_t(t), p[1] = uint8_t(t / 2 + y * 2), p[2] = uint8_t(255 - t), p[3] = 255;
}
// Red and blue squares of 4 pixels, half transparent on the left half.
void Checker(int x, int y, uint8_t* p)
{
    const bool red = ((x / 4) + (y / 4)) % 2 == 0;
    p[0] = red ? 230 : 20, p[1] = 30, p[2] = red ? 20 : 220, p[3] = x < 16 ? 128 : 255;
}
} // namespace

TEST(TextureCompressionTest, EncodedLevelsDecodeNearTheirPixels)
{
    struct Case
    {
        TextureFormat format;
        const char* picture;
        Painter paint;
        int size;
        bool alpha;
        int largest;  // at most this far on any channel
        double mean;  // and on average
    };
    const Case cases[] = {
        {kTexFormatDXT1, "solid", Solid, 16, false, 4, 4},
        {kTexFormatDXT5, "solid", Solid, 16, true, 4, 4},
        {kTexFormatPVRTC_RGB4, "solid", Solid, 16, false, 6, 6},
        {kTexFormatPVRTC_RGBA4, "solid", Solid, 16, true, 6, 6},
        {kTexFormatPVRTC_RGBA4, "solid level of 4", Solid, 4, true, 6, 6},
        {kTexFormatPVRTC_RGBA4, "solid level of 1", Solid, 1, true, 6, 6},
        {kTexFormatDXT1, "solid level of 2", Solid, 2, false, 4, 4},
        {kTexFormatDXT1, "gradient", Gradient, 32, false, 16, 5},
        {kTexFormatPVRTC_RGB4, "ramp", Ramp, 32, false, 48, 8},
        // Colours changing against each other (red into blue) and alpha edges.
        {kTexFormatDXT5, "checker", Checker, 32, true, 2, 0.5},
        {kTexFormatPVRTC_RGBA4, "checker", Checker, 32, true, 96, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.picture) + " format " + std::to_string(int(c.format)));
        const Errors errors = RoundTrip(c.format, c.size, c.size, Paint(c.size, c.size, c.paint), c.alpha);
        EXPECT_LE(errors.largest, c.largest);
        EXPECT_LE(errors.mean, c.mean);
    }
}

TEST(TextureCompressionTest, ChainsTakeEveryLevelAndRefuseWhatTheyCannotHold)
{
    // A 16 x 8 chain of five levels, each level its own colour.
    const int levels = 5;
    std::vector<uint8_t> rgba;
    for (int level = 0; level < levels; ++level)
    {
        const int w = std::max(1, 16 >> level), h = std::max(1, 8 >> level);
        const std::vector<uint8_t> one = Paint(w, h, [level](int, int, uint8_t* p) {
            p[0] = uint8_t(level * 60), p[1] = uint8_t(255 - level * 60), p[2] = 90, p[3] = 255;
        });
        rgba.insert(rgba.end(), one.begin(), one.end());
    }
    for (TextureFormat format : {kTexFormatDXT1, kTexFormatDXT5, kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4})
    {
        SCOPED_TRACE(int(format));
        std::vector<uint8_t> chain;
        ASSERT_TRUE(CompressMipChain(format, 16, 8, levels, rgba.data(), chain));
        ASSERT_EQ(chain.size(), size_t(ComputeMipChainSize(16, 8, format, levels)));
        size_t offset = 0;
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(1, 16 >> level), h = std::max(1, 8 >> level);
            const size_t bytes = size_t(ComputeImageSize(w, h, format));
            uint8_t first[4] = {};
            std::vector<uint8_t> decoded(size_t(w) * h * 4);
            ASSERT_TRUE(DecompressNativeTextureFormat(format, w, h, chain.data() + offset, bytes, w, h, decoded.data()));
            std::copy(decoded.begin(), decoded.begin() + 4, first);
            EXPECT_NEAR(first[0], level * 60, 6) << "level " << level;
            EXPECT_NEAR(first[1], 255 - level * 60, 6) << "level " << level;
            offset += bytes;
        }
    }

    std::vector<uint8_t> chain;
    const std::vector<uint8_t> pixels(12 * 8 * 4, 255);
    EXPECT_FALSE(CompressMipChain(kTexFormatPVRTC_RGBA4, 12, 8, 1, pixels.data(), chain)) << "PVRTC needs powers of two";
    EXPECT_TRUE(chain.empty());
    EXPECT_FALSE(CompressMipChain(kTexFormatETC_RGB4, 8, 8, 1, pixels.data(), chain)) << "no ETC encoder";
    EXPECT_FALSE(CanCompressTextureFormat(kTexFormatRGBA32));
}
