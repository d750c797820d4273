#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Textures/Image/Image.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// An image of the given format whose bytes are set from a list, row 0 first.
struct TestImage
{
    PixelImage image;
    TestImage(int w, int h, TextureFormat f, std::vector<uint8_t> bytes = {}) : image(w, h, f)
    {
        if (!bytes.empty())
            for (int y = 0; y < h; ++y)
                std::memcpy(image.GetRow(y), bytes.data() + size_t(y) * image.rowBytes, image.rowBytes);
    }
    std::vector<uint8_t> Row(int y) const { return std::vector<uint8_t>(image.GetRow(y), image.GetRow(y) + image.rowBytes); }
};
} // namespace

TEST(TextureFormatTest, LevelSizesFollowTheFormatTable)
{
    struct Case { int w, h; TextureFormat f; int64_t bytes; };
    const Case cases[] = {
        {1, 1, kTexFormatDXT1, 8},  {1, 1, kTexFormatPVRTC_RGB2, 32}, {6, 6, 53 - 4, 64}, {3, 2, kTexFormatRGB24, 18},
        {6, 6, kTexFormatETC_RGB4, 32}, // four whole blocks, not the 18 bytes a bit count would give
        {6, 6, kTexFormatETC2_RGBA8, 64}, {6, 6, kTexFormatEAC_RG, 64}, {5, 5, kTexFormatEAC_R, 32},
        {8, 8, kTexFormatPVRTC_RGBA4, 32}, {4, 4, kTexFormatPVRTC_RGB4, 32}, {4, 4, kTexFormatATC_RGBA8, 16},
        {12, 12, kTexFormatASTC_RGBA_12x12, 16}, {13, 12, kTexFormatASTC_RGBA_12x12, 32}, {2, 2, 22, 0}, {2, 2, 60, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeImageSize(c.w, c.h, c.f), c.bytes) << c.w << "x" << c.h << " format " << c.f;
    EXPECT_FALSE(IsValidTextureFormat(37));
    EXPECT_FALSE(IsValidTextureFormat(0));
    EXPECT_TRUE(IsValidTextureFormat(22));
    EXPECT_TRUE(IsValidTextureFormat(61));
    EXPECT_EQ(ComputeMipLevelCount(256, 1, 1), 9);
    EXPECT_EQ(ComputeMipLevelCount(0, 0, 0), 0);
    EXPECT_EQ(ComputeMipChainSize(4, 1, kTexFormatRGBA32, 3), 16 + 8 + 4);
    EXPECT_EQ(ComputeMipChainSize(0, 4, kTexFormatRGBA32, 3), 0);
    // Sizes are 64-bit: a 65536 x 65536 float image does not wrap.
    EXPECT_EQ(ComputeImageSize(65536, 65536, kTexFormatRGBAFloat), int64_t(65536) * 65536 * 16);
}

TEST(ImageRecordTest, DescriptorKeepsDataOnlyForValidRecords)
{
    uint8_t bytes[16];
    EXPECT_NE(MakeImageDescriptor(kTexFormatRGBA32, 2, 2, 8, bytes).data, nullptr);
    EXPECT_EQ(MakeImageDescriptor(kTexFormatDXT1, 2, 2, 8, bytes).data, nullptr);
    EXPECT_EQ(MakeImageDescriptor(9, 2, 2, 8, bytes).data, nullptr);
    EXPECT_EQ(MakeImageDescriptor(kTexFormatRGBA32, 0, 2, 8, bytes).data, nullptr);
    PixelImage none(4, 4, kTexFormatDXT5);
    EXPECT_EQ(none.data, nullptr);
    PixelImage image(3, 2, kTexFormatRGB24);
    ASSERT_NE(image.data, nullptr);
    EXPECT_EQ(image.rowBytes, 9);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.data) % 16, 0u);
}

TEST(ImageRecordTest, ReformatKeepsTheBlockWhenItFits)
{
    PixelImage image(4, 4, kTexFormatRGBA32);
    uint8_t* block = image.data;
    image.Reformat(4, 4, kTexFormatRGB24, false);
    EXPECT_EQ(image.data, block);
    EXPECT_EQ(image.rowBytes, 12);
    image.Reformat(4, 4, kTexFormatRGB24, true);
    EXPECT_EQ(image.data, block); // same size as before: exact keeps it too
    image.Reformat(8, 8, kTexFormatRGBA32, false);
    EXPECT_NE(image.data, nullptr);
    EXPECT_EQ(image.rowBytes, 32);
}

TEST(ImageRecordTest, ConversionsWidenAndNarrowChannels)
{
    struct Case { TextureFormat from; std::vector<uint8_t> pixel; TextureFormat to; std::vector<uint8_t> expected; };
    const Case cases[] = {
        {kTexFormatAlpha8, {0x80}, kTexFormatRGBA32, {0, 0, 0, 0x80}},
        {kTexFormatRGB24, {1, 2, 3}, kTexFormatRGBA32, {1, 2, 3, 255}},
        {kTexFormatRGB565, {0xFF, 0xFF}, kTexFormatRGBA32, {255, 255, 255, 255}},
        {kTexFormatRGB565, {0x10, 0x84}, kTexFormatRGBA32, {132, 130, 132, 255}}, // R 16, G 32, B 16
        {kTexFormatARGB32, {9, 1, 2, 3}, kTexFormatRGBA32, {1, 2, 3, 9}},
        {kTexFormatRGBA32, {1, 2, 3, 9}, kTexFormatBGRA32, {3, 2, 1, 9}},
        {kTexFormatRGBA32, {1, 2, 3, 9}, kTexFormatABGR32Internal, {9, 3, 2, 1}},
        {kTexFormatRGBA4444, {0x4F, 0x12}, kTexFormatRGBA32, {0x11, 0x22, 0x44, 0xFF}}, // word 0x124F
        {kTexFormatARGB4444, {0x4F, 0x12}, kTexFormatRGBA32, {0x22, 0x44, 0xFF, 0x11}},
        {kTexFormatRGBA32, {0xFF, 0x80, 0x0F, 0x7F}, kTexFormatRGB565, {0x01, 0xFC}}, // 31, 32, 1
        {kTexFormatRGBA32, {0xFF, 0x80, 0x0F, 0x7F}, kTexFormatRGBA4444, {0x07, 0xF8}},
        {kTexFormatBGR24, {1, 2, 3}, kTexFormatAlpha8, {255}},
    };
    for (const Case& c : cases)
    {
        TestImage source(1, 1, c.from, c.pixel), target(1, 1, c.to);
        PixelImage::Blit(target.image, source.image, 0);
        EXPECT_EQ(target.Row(0), c.expected) << c.from << " -> " << c.to;
    }
}

TEST(ImageRecordTest, SameFormatDifferentSizeCopiesTheCommonRectangle)
{
    TestImage source(3, 2, kTexFormatAlpha8, {1, 2, 3, 4, 5, 6});
    TestImage target(2, 3, kTexFormatAlpha8, {9, 9, 9, 9, 9, 9});
    PixelImage::Blit(target.image, source.image, 0);
    EXPECT_EQ(target.Row(0), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(target.Row(1), (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(target.Row(2), (std::vector<uint8_t>{9, 9}));
    // Mode 2 with equal sizes but different formats only converts.
    TestImage rgba(3, 2, kTexFormatRGBA32);
    PixelImage::Blit(rgba.image, source.image, 2);
    EXPECT_EQ(rgba.Row(1), (std::vector<uint8_t>{0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6}));
}

TEST(ImageRecordTest, NearestAndBilinearScaling)
{
    // Nearest 4 -> 2 picks the centre-most pixel of each pair: step 2, start 1.
    TestImage source(4, 1, kTexFormatAlpha8, {10, 20, 30, 40});
    TestImage half(2, 1, kTexFormatAlpha8);
    PixelImage::Blit(half.image, source.image, 1);
    EXPECT_EQ(half.Row(0), (std::vector<uint8_t>{20, 40}));

    // Bilinear enlarging puts the first and last pixels on the source's.
    TestImage two(2, 1, kTexFormatAlpha8, {0, 200});
    TestImage three(3, 1, kTexFormatAlpha8);
    PixelImage::Blit(three.image, two.image, 2);
    EXPECT_EQ(three.Row(0), (std::vector<uint8_t>{0, 100, 200}));

    // A 1-pixel-wide image scaled up: every pixel of a row is that row's pixel.
    TestImage column(1, 2, kTexFormatRGBA32, {1, 2, 3, 4, 5, 6, 7, 8});
    TestImage wide(3, 2, kTexFormatRGBA32);
    PixelImage::Blit(wide.image, column.image, 2);
    EXPECT_EQ(wide.Row(0), (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(wide.Row(1), (std::vector<uint8_t>{5, 6, 7, 8, 5, 6, 7, 8, 5, 6, 7, 8}));

    // Shrinking RGB24 2x2 into RGB565 1x1 samples in RGB24 and converts the result.
    TestImage rgb(2, 2, kTexFormatRGB24, {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255});
    TestImage small(1, 1, kTexFormatRGB565);
    PixelImage::Blit(small.image, rgb.image, 2);
    // Sampling at x = 0.5 (fraction 0x8000): (0 * 128 + 255 * 128) >> 8 = 127 per channel -> 15, 31, 15.
    EXPECT_EQ(small.Row(0), (std::vector<uint8_t>{0xEF, 0x7B}));
}

TEST(ImageRecordTest, BilinearHalvingOfFourByteImagesMixesEachChannelOnItsOwn)
{
    // Halving samples at the centre of every 2 x 2 block (fractions 128 of 256 both ways): each byte
    // is ((a + b) / 2 rounded down, twice), whatever the order of the four channels.
    for (TextureFormat format : {kTexFormatRGBA32, kTexFormatARGB32, kTexFormatBGRA32})
    {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 4 * 2 * 4; ++i)
            bytes.push_back(uint8_t((i * 53 + 7) % 256));
        TestImage source(4, 2, format, bytes);
        TestImage half(2, 1, format);
        PixelImage::Blit(half.image, source.image, 2);
        std::vector<uint8_t> expected;
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c)
            {
                auto at = [&](int px, int py) { return uint32_t(bytes[size_t(py * 16 + px * 4 + c)]); };
                const uint32_t top = (at(2 * x, 0) * 128 + at(2 * x + 1, 0) * 128) >> 8;
                const uint32_t bottom = (at(2 * x, 1) * 128 + at(2 * x + 1, 1) * 128) >> 8;
                expected.push_back(uint8_t((top * 128 + bottom * 128) >> 8));
            }
        EXPECT_EQ(half.Row(0), expected) << "format " << format;
    }
}

TEST(ImageRecordTest, ClearFlipSubImageAndBlitAt)
{
    TestImage argb(2, 1, kTexFormatARGB32, {1, 2, 3, 4, 5, 6, 7, 8});
    const uint8_t colour[4] = {10, 20, 30, 40};
    ClearImage(argb.image, colour, 2);
    EXPECT_EQ(argb.Row(0), (std::vector<uint8_t>{40, 2, 3, 4, 40, 6, 7, 8}));
    ClearImage(argb.image, colour, 1);
    EXPECT_EQ(argb.Row(0), (std::vector<uint8_t>{40, 10, 20, 30, 40, 10, 20, 30}));
    TestImage rgb565(1, 1, kTexFormatRGB565);
    ClearImage(rgb565.image, colour, 3);
    EXPECT_EQ(rgb565.Row(0), (std::vector<uint8_t>{0xA3, 0x08})); // R 1, G 5, B 3

    {
        LogCapture log;
        TestImage floats(1, 1, kTexFormatRGBAFloat, std::vector<uint8_t>(16, 0));
        ClearImage(floats.image, colour, 3);
        EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));
        EXPECT_EQ(floats.Row(0), std::vector<uint8_t>(16, 0));
    }

    TestImage rows(1, 3, kTexFormatAlpha8, {1, 2, 3});
    FlipImageY(rows.image);
    EXPECT_EQ(rows.Row(0)[0], 3);
    EXPECT_EQ(rows.Row(1)[0], 2);
    EXPECT_EQ(rows.Row(2)[0], 1);

    PixelImage wide(100, 2, kTexFormatRGBA32);
    const ImageDescriptor inside = GetSubImage(wide, 10, 1, 20, 5);
    EXPECT_EQ(inside.width, 20);
    EXPECT_EQ(inside.height, 1);
    EXPECT_EQ(inside.data, wide.data + wide.rowBytes + 40);
    // A rectangle that starts left of the image keeps its right edge.
    const ImageDescriptor clipped = GetSubImage(wide, -5, 0, 10, 1);
    EXPECT_EQ(clipped.width, 5);
    EXPECT_EQ(clipped.data, wide.data);
    EXPECT_EQ(GetSubImage(wide, 200, 0, 10, 1).width, 0);

    TestImage target(3, 3, kTexFormatAlpha8, std::vector<uint8_t>(9, 0));
    TestImage stamp(2, 2, kTexFormatAlpha8, {1, 2, 3, 4});
    BlitImageAt(target.image, 2, -1, stamp.image);
    EXPECT_EQ(target.Row(0), (std::vector<uint8_t>{0, 0, 3}));
    EXPECT_EQ(target.Row(1), (std::vector<uint8_t>{0, 0, 0}));
    BlitImageAt(target.image, 5, 5, stamp.image);
    EXPECT_EQ(target.Row(2), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(ImageFloatTest, FloatToHalfRoundsAndSaturates)
{
    struct Case { float value; uint16_t half; };
    const Case cases[] = {
        {1.0f, 0x3C00}, {65504.0f, 0x7BFF}, {65520.0f, 0x7C00}, {-0.0f, 0x0000}, {5.9604645e-8f, 0x0001},
        {2.9802322e-8f, 0x0001}, {1.4901161e-8f, 0x0000}, {-2.0f, 0xC000}, {0.5f, 0x3800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
    EXPECT_EQ(HalfToFloat(0x0001), 5.9604645e-8f);
    EXPECT_TRUE(std::isinf(HalfToFloat(0x7C00)));
    EXPECT_EQ(ConvertFloatToHalfTruncating(1.0f + 1.0f / 1500.0f), 0x3C00); // truncates what FloatToHalf rounds up
    EXPECT_EQ(FloatToHalf(1.0f + 1.0f / 1500.0f), 0x3C01);
}

TEST(ImageFloatTest, FloatConversionsAndScaling)
{
    float values[4] = {1.5f, -0.2f, 0.5f, 1.0f};
    PixelImage floats(1, 1, kTexFormatRGBAFloat);
    std::memcpy(floats.data, values, 16);
    TestImage bytes(1, 1, kTexFormatRGBA32);
    PixelImage::Blit(bytes.image, floats, 0);
    EXPECT_EQ(bytes.Row(0), (std::vector<uint8_t>{255, 0, 128, 255}));

    TestImage alpha(1, 1, kTexFormatAlpha8, {51});
    PixelImage::Blit(floats, alpha.image, 0);
    float out[4];
    std::memcpy(out, floats.data, 16);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 51 * 0.003921569f);

    TestImage rgb(1, 1, kTexFormatRGB24, {255, 0, 0});
    PixelImage halves(1, 1, kTexFormatRGBAHalf);
    PixelImage::Blit(halves, rgb.image, 0);
    uint16_t h[4];
    std::memcpy(h, halves.data, 8);
    EXPECT_EQ(h[3], 0x3C00);
    EXPECT_EQ(h[1], 0x0000);

    // Between float formats: 20 -> 6 stores alpha first; 18 -> 20 fills missing channels with 1.
    float rgbaValues[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    PixelImage rgbaFloat(1, 1, kTexFormatRGBAFloat), argbFloat(1, 1, kTexFormatARGBFloat);
    std::memcpy(rgbaFloat.data, rgbaValues, 16);
    PixelImage::Blit(argbFloat, rgbaFloat, 0);
    std::memcpy(out, argbFloat.data, 16);
    EXPECT_EQ(out[0], 0.4f);
    EXPECT_EQ(out[1], 0.1f);
    PixelImage single(1, 1, kTexFormatRFloat);
    const float r = 0.7f;
    std::memcpy(single.data, &r, 4);
    PixelImage::Blit(rgbaFloat, single, 0);
    std::memcpy(out, rgbaFloat.data, 16);
    EXPECT_EQ(out[0], 0.7f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[3], 1.0f);

    // Bilinear scaling of four-float images; refusals for other float formats leave the target alone.
    float two[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    PixelImage source(2, 1, kTexFormatRGBAFloat), target(3, 1, kTexFormatRGBAFloat);
    std::memcpy(source.data, two, 32);
    PixelImage::Blit(target, source, 2);
    std::memcpy(out, target.data + 16, 16);
    EXPECT_EQ(out[0], 0.5f);

    LogCapture log;
    PixelImage halfSource(2, 1, kTexFormatRGBAHalf), halfTarget(3, 1, kTexFormatRGBAHalf);
    std::memset(halfTarget.data, 0x5A, 24);
    PixelImage::Blit(halfTarget, halfSource, 2);
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is only supported for RGBA float formats"));
    EXPECT_EQ(halfTarget.data[0], 0x5A);
    PixelImage mixed(3, 1, kTexFormatARGBFloat);
    PixelImage::Blit(mixed, source, 2);
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is not supported for different pixel formats"));
}
