#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/PixelAccess.h"
#include "Tests/Support/LogCapture.h"

TEST(PixelAccessTest, WritesAndReadsFollowEachFormatsRules)
{
    uint8_t p[16] = {};
    SetPixelColorInFormat(p, ColorRGBAf(1.5f, -0.5f, 0.5f, 1.0f), kTexFormatRGBA32);
    EXPECT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>{255, 0, 128, 255}));
    SetPixelColorInFormat(p, ColorRGBAf(1.5f, -0.5f, 0.5f, 1.0f), kTexFormatRGB565);
    const uint16_t word = uint16_t(p[0] | p[1] << 8);
    EXPECT_EQ(word >> 11, 31);
    EXPECT_EQ((word >> 5) & 63, 0);
    EXPECT_EQ(word & 31, 16);

    // Alpha8 writes only alpha and reads as white.
    SetPixelColorInFormat(p, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.2f), kTexFormatAlpha8);
    EXPECT_EQ(p[0], 51);
    ColorRGBAf c;
    GetPixelColorInFormat(p, kTexFormatAlpha8, c);
    EXPECT_EQ(c, ColorRGBAf(1, 1, 1, 51 / 255.0f));
    ColorRGBA32 c32;
    GetPixel32InFormat(p, kTexFormatAlpha8, c32);
    EXPECT_EQ(c32, ColorRGBA32(255, 255, 255, 51));

    // ARGB32 byte order, 4444 and float layouts.
    SetPixel32InFormat(p, ColorRGBA32(1, 2, 3, 4), kTexFormatARGB32);
    EXPECT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>{4, 1, 2, 3}));
    GetPixel32InFormat(p, kTexFormatARGB32, c32);
    EXPECT_EQ(c32, ColorRGBA32(1, 2, 3, 4));
    SetPixel32InFormat(p, ColorRGBA32(0xF0, 0x80, 0x30, 0x1F), kTexFormatRGBA4444);
    GetPixel32InFormat(p, kTexFormatRGBA4444, c32);
    EXPECT_EQ(c32, ColorRGBA32(0xFF, 0x88, 0x33, 0x11));
    SetPixelColorInFormat(p, ColorRGBAf(0.25f, 0.5f, 0.75f, 2.0f), kTexFormatARGBFloat);
    float f[4];
    std::memcpy(f, p, 16);
    EXPECT_EQ(f[0], 2.0f);
    EXPECT_EQ(f[1], 0.25f);
    GetPixelColorInFormat(p, kTexFormatARGBFloat, c);
    EXPECT_EQ(c, ColorRGBAf(0.25f, 0.5f, 0.75f, 2.0f));

    // Halves: exact reads, missing channels 1.
    const uint16_t halves[2] = {0x8000, 0x7C00};
    std::memcpy(p, halves, 4);
    GetPixelColorInFormat(p, kTexFormatRGHalf, c);
    EXPECT_TRUE(std::signbit(c.r) && c.r == 0.0f);
    EXPECT_TRUE(std::isinf(c.g));
    EXPECT_EQ(c.b, 1.0f);
    const uint16_t tiny = 0x0001;
    std::memcpy(p, &tiny, 2);
    GetPixelColorInFormat(p, kTexFormatRHalf, c);
    EXPECT_EQ(c.r, std::ldexp(1.0f, -24));

    LogCapture log;
    const ColorRGBAf before = c;
    GetPixelColorInFormat(p, kTexFormatABGR32Internal, c);
    EXPECT_EQ(c, before);
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or "
                             "one of supported compressed formats."));
    SetPixel32InFormat(p, ColorRGBA32(), kTexFormatARGBFloat);
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"));
}

TEST(PixelAccessTest, AddressingWrapsOrClamps)
{
    PixelImage image(4, 2, kTexFormatAlpha8);
    std::memset(image.data, 0, 8);
    SetImagePixel(image, -1, 0, false, ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(image.data[3], 255);
    SetImagePixel(image, -1, 5, true, ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(image.GetRow(1)[0], 255);

    PixelImage rgba(4, 1, kTexFormatRGBA32);
    for (int i = 0; i < 16; ++i)
        rgba.data[i] = uint8_t(i * 10);
    const size_t size = 16;
    EXPECT_EQ(GetPixelBilinear(rgba.data, size, 4, 1, kTexFormatRGBA32, false, 0, 0), ColorRGBAf(0, 10 / 255.0f, 20 / 255.0f, 30 / 255.0f));
    // u = 1 lands on texel 4: texel 0 when wrapping, texel 3 when clamping.
    EXPECT_EQ(GetPixelBilinear(rgba.data, size, 4, 1, kTexFormatRGBA32, false, 1, 0).r, 0.0f);
    EXPECT_EQ(GetPixelBilinear(rgba.data, size, 4, 1, kTexFormatRGBA32, true, 1, 0).r, 120 / 255.0f);
    // Half-way between texels 0 and 1.
    EXPECT_FLOAT_EQ(GetPixelBilinear(rgba.data, size, 4, 1, kTexFormatRGBA32, true, 0.125f, 0).r, 20 / 255.0f);
}

TEST(PixelAccessTest, RectangleReadsCheckBoundsFirst)
{
    PixelImage image(4, 2, kTexFormatARGB32);
    for (int i = 0; i < 32; ++i)
        image.data[i] = uint8_t(i);
    const size_t size = 32;
    ColorRGBA32 out[8];
    ASSERT_TRUE(GetPixels32Rect(image.data, size, 4, 2, kTexFormatARGB32, 1, 1, 2, 1, out));
    EXPECT_EQ(out[0], ColorRGBA32(21, 22, 23, 20));
    EXPECT_EQ(out[1], ColorRGBA32(25, 26, 27, 24));

    struct Case { int x, y, w, h; const char* message; };
    const Case cases[] = {
        {-1, 0, 2, 1, "Texture rectangle is out of bounds (-1 < 0)"},
        {3, 0, 2, 1, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {-1, 1, 2, 3, "Texture rectangle is out of bounds (1 + 3 > 2)"},
        {0, 0, 0, 1, "Width and height must be positive"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ColorRGBAf untouched[8];
        EXPECT_FALSE(GetPixelsRect(image.data, size, 4, 2, kTexFormatARGB32, c.x, c.y, c.w, c.h, untouched));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(untouched[0], ColorRGBAf());
    }
    LogCapture log;
    EXPECT_FALSE(GetPixels32Rect(image.data, size, 4, 2, kTexFormatRGBA4444, 0, 0, 1, 1, out));
    EXPECT_EQ(log.Size(), 1u);
    // A buffer shorter than the image is refused rather than read past its end.
    EXPECT_FALSE(GetPixels32Rect(image.data, 8, 4, 2, kTexFormatARGB32, 0, 0, 1, 1, out));
}
