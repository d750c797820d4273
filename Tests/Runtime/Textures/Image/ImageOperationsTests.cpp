#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageOperations.h"

namespace
{
void Fill(PixelImage& image, std::initializer_list<uint8_t> pixel)
{
    const size_t bytes = pixel.size();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            std::memcpy(image.GetRow(y) + x * bytes, pixel.begin(), bytes);
}
} // namespace

TEST(ImageOperationsTest, HighQualityRescaleConvertsAroundTheLibrary)
{
    PixelImage source(4, 4, kTexFormatRGBA32);
    Fill(source, {200, 100, 50, 255});
    // A flat image stays flat whichever filter runs.
    for (int size : {2, 8})
    {
        PixelImage target(size, size, kTexFormatRGBA32);
        PixelImage::Blit(target, source, 3);
        for (int i = 0; i < size * size; ++i)
            ASSERT_EQ((std::vector<uint8_t>(target.data + i * 4, target.data + i * 4 + 4)), (std::vector<uint8_t>{200, 100, 50, 255}));
    }
    // RGBA32 into R4 G4 B4 A4: rescaled as RGBA32, then converted.
    PixelImage packed(2, 2, kTexFormatRGBA4444);
    PixelImage::Blit(packed, source, 3);
    EXPECT_EQ(packed.data[0] | packed.data[1] << 8, 0xC63F);
    // Format 2 into format 13: both sides go through ARGB32.
    PixelImage argb4444(4, 4, kTexFormatARGB4444);
    Fill(argb4444, {0x34, 0xF2}); // A F, R 2, G 3, B 4
    PixelImage::Blit(packed, argb4444, 3);
    EXPECT_EQ(packed.data[0] | packed.data[1] << 8, 0x234F);
    // R5 G6 B5 works in three 8-bit channels.
    PixelImage rgb565(4, 4, kTexFormatRGB565), small565(2, 2, kTexFormatRGB565);
    Fill(rgb565, {0x1F, 0xF8});
    PixelImage::Blit(small565, rgb565, 3);
    EXPECT_EQ(small565.data[0] | small565.data[1] << 8, 0xF81F);
}

TEST(ImageOperationsTest, MipmapsFollowEachOtherInOneBuffer)
{
    // 8 x 2 Alpha8: levels 4 x 1, 2 x 1 and 1 x 1 right after each other.
    std::vector<uint8_t> chain(16 + 4 + 2 + 1 + 16, 0xEE);
    for (int i = 0; i < 16; ++i)
        chain[i] = uint8_t(i < 8 ? 0 : 200);
    GenerateMipmaps(chain.data(), 8, 2, 1, kTexFormatAlpha8);
    EXPECT_EQ((std::vector<uint8_t>(chain.begin() + 16, chain.begin() + 23)), (std::vector<uint8_t>{100, 100, 100, 100, 100, 100, 100}));
    EXPECT_EQ(chain[23], 0xEE);

    // 4 x 4 x 3 volume: the 2 x 2 x 1 level averages slices 0 and 1; slice 2 is left out.
    std::vector<uint8_t> volume(48 + 4 + 1 + 8, 0);
    std::memset(volume.data(), 10, 16);
    std::memset(volume.data() + 16, 30, 16);
    std::memset(volume.data() + 32, 250, 16);
    GenerateMipmaps(volume.data(), 4, 4, 3, kTexFormatAlpha8);
    EXPECT_EQ((std::vector<uint8_t>(volume.begin() + 48, volume.begin() + 53)), (std::vector<uint8_t>{20, 20, 20, 20, 20}));
}

TEST(ImageOperationsTest, CompressedBlockHelpersAndBorders)
{
    // Two DXT1 blocks (8 x 4) padded into a 12 x 8 buffer: 3 blocks per row, 2 rows.
    std::vector<uint8_t> source(16);
    for (int i = 0; i < 16; ++i)
        source[i] = uint8_t(i + 1);
    std::vector<uint8_t> padded(48, 0xAA);
    CopyCompressedBlocksPadded(kTexFormatDXT1, source.data(), 8, 4, padded.data(), 12, 8, true);
    EXPECT_EQ((std::vector<uint8_t>(padded.begin(), padded.begin() + 16)), source);
    EXPECT_EQ((std::vector<uint8_t>(padded.begin() + 16, padded.end())), std::vector<uint8_t>(32, 0));

    std::vector<uint8_t> expanded(32, 0);
    ExpandDXT1ToDXT5(source.data(), 8, 4, expanded.data(), 8);
    EXPECT_EQ((std::vector<uint8_t>(expanded.begin(), expanded.begin() + 8)), std::vector<uint8_t>(8, 0xFF));
    EXPECT_EQ((std::vector<uint8_t>(expanded.begin() + 8, expanded.begin() + 16)), (std::vector<uint8_t>(source.begin(), source.begin() + 8)));
    EXPECT_EQ((std::vector<uint8_t>(expanded.begin() + 24, expanded.begin() + 32)), (std::vector<uint8_t>(source.begin() + 8, source.end())));

    PixelImage image(3, 3, kTexFormatAlpha8);
    const uint8_t pixels[9] = {1, 2, 0, 3, 4, 0, 0, 0, 0};
    std::memcpy(image.data, pixels, 9);
    FillImageBorder(image, 2, 2);
    EXPECT_EQ((std::vector<uint8_t>(image.data, image.data + 9)), (std::vector<uint8_t>{1, 2, 2, 3, 4, 4, 3, 4, 4}));
    FillImageBorder(image, 3, 3);
    EXPECT_EQ((std::vector<uint8_t>(image.data, image.data + 9)), (std::vector<uint8_t>{1, 2, 2, 3, 4, 4, 3, 4, 4}));
}

TEST(ImageOperationsTest, HDRDecodeValues)
{
    const HDRDecodeValues linear = GetHDRDecodeValues(5, true);
    uint32_t bits;
    std::memcpy(&bits, &linear.x, 4);
    EXPECT_EQ(bits, 0x4209F915u);
    EXPECT_EQ(linear.y, 2.2f);
    const HDRDecodeValues other = GetHDRDecodeValues(3, false);
    EXPECT_EQ(other.x, 1.0f);
    EXPECT_EQ(other.y, 0.01f);
    EXPECT_EQ(GetHDRDecodeValues(4, true).z, -1.0f);
    EXPECT_EQ(GetHDRDecodeValuesScaled(2, false, 0.5f).x, 2.5f);
    EXPECT_EQ(GetHDRDecodeValuesScaled(1, true, 0.5f).x, 1.0f);
    EXPECT_FLOAT_EQ(GetHDRDecodeValuesScaled(0, true, 0.5f).x, 0.21404114f);
}
