#include <gtest/gtest.h>

#include <cstring>
#include <png.h>
#include <vector>

#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageCodecs.h"

namespace
{
// Writes a PNG with libpng's own writer (rows given top first) for the decoder to read.
std::vector<uint8_t> MakePng(int width, int height, int bitDepth, int colourType, const std::vector<std::vector<uint8_t>>& rows,
                             const std::vector<png_color>& palette = {}, const std::vector<uint8_t>& transparency = {})
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out, [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    png_write_info(png, info);
    for (const auto& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> PixelBytes(const ImageDescriptor& image, int x, int y)
{
    const int b = GetBytesPerPixel(image.format);
    return std::vector<uint8_t>(image.GetRow(y) + x * b, image.GetRow(y) + (x + 1) * b);
}
} // namespace

TEST(ImageCodecsTest, PngRoundTripKeepsPixelsAndRowOrder)
{
    PixelImage image(3, 2, kTexFormatRGBA32);
    for (int i = 0; i < 24; ++i)
        image.data[i] = uint8_t(i * 10);
    dynamic_array<uint8_t> bytes(kMemTexture);
    ASSERT_TRUE(EncodeImageToPNG(image, bytes));
    EXPECT_EQ(bytes[0], 0x89);

    PixelImage decoded;
    ASSERT_TRUE(DecodeImageFromMemory(bytes.data(), bytes.size(), kTexFormatRGBA32, kTexFormatRGB24, decoded));
    ASSERT_EQ(decoded.width, 3);
    ASSERT_EQ(decoded.height, 2);
    EXPECT_EQ(std::memcmp(decoded.data, image.data, 24), 0);

    // The file's first row is the image's last row.
    PngDecoder reader;
    ImageDecoderSetMemorySource(reader, bytes.data(), bytes.size());
    std::vector<uint8_t> fileOrder(24);
    reader.Decode(fileOrder.data(), 12, false, kTexFormatRGBA32);
    ASSERT_FALSE(reader.HasFailed());
    EXPECT_EQ(std::memcmp(fileOrder.data(), image.GetRow(1), 12), 0);

    // ARGB32 and BGRA32 outputs.
    PixelImage argb;
    ASSERT_TRUE(DecodeImageFromMemory(bytes.data(), bytes.size(), kTexFormatARGB32, kTexFormatRGB24, argb));
    EXPECT_EQ(PixelBytes(argb, 0, 0), (std::vector<uint8_t>{30, 0, 10, 20}));
    PixelImage bgra;
    ASSERT_TRUE(DecodeImageFromMemory(bytes.data(), bytes.size(), kTexFormatBGRA32, kTexFormatRGB24, bgra));
    EXPECT_EQ(PixelBytes(bgra, 0, 0), (std::vector<uint8_t>{20, 10, 0, 30}));
}

TEST(ImageCodecsTest, PngEncodingPicksRgbOrRgba)
{
    PixelImage alpha(2, 2, kTexFormatAlpha8);
    std::memset(alpha.data, 0x40, 4);
    dynamic_array<uint8_t> bytes(kMemTexture);
    ASSERT_TRUE(EncodeImageToPNG(alpha, bytes));
    EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_RGB_ALPHA); // the IHDR colour type byte
    PixelImage decoded;
    ASSERT_TRUE(DecodeImageFromMemory(bytes.data(), bytes.size(), kTexFormatRGBA32, 0, decoded));
    EXPECT_EQ(PixelBytes(decoded, 1, 1), (std::vector<uint8_t>{0, 0, 0, 0x40}));

    PixelImage rgb(2, 2, kTexFormatRGB24);
    std::memset(rgb.data, 0x80, 12);
    dynamic_array<uint8_t> rgbBytes(kMemTexture);
    ASSERT_TRUE(EncodeImageToPNG(rgb, rgbBytes));
    EXPECT_EQ(rgbBytes[25], PNG_COLOR_TYPE_RGB);
}

TEST(ImageCodecsTest, PngExpansions)
{
    // Grey, 1 bit: becomes R = G = B with alpha 255.
    const std::vector<uint8_t> grey = MakePng(2, 1, 1, PNG_COLOR_TYPE_GRAY, {{0x80}});
    PixelImage image;
    ASSERT_TRUE(DecodeImageFromMemory(grey.data(), grey.size(), kTexFormatARGB32, 0, image));
    EXPECT_EQ(PixelBytes(image, 0, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(PixelBytes(image, 1, 0), (std::vector<uint8_t>{255, 0, 0, 0}));

    // A palette with a transparency chunk keeps its transparency as alpha.
    const std::vector<uint8_t> palette = MakePng(2, 1, 8, PNG_COLOR_TYPE_PALETTE, {{0, 1}}, {{10, 20, 30}, {40, 50, 60}}, {0x11});
    ASSERT_TRUE(DecodeImageFromMemory(palette.data(), palette.size(), kTexFormatRGBA32, 0, image));
    EXPECT_EQ(PixelBytes(image, 0, 0), (std::vector<uint8_t>{10, 20, 30, 0x11}));
    EXPECT_EQ(PixelBytes(image, 1, 0), (std::vector<uint8_t>{40, 50, 60, 255}));

    // 16-bit samples are cut to 8 bits.
    const std::vector<uint8_t> deep = MakePng(1, 1, 16, PNG_COLOR_TYPE_RGB, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}});
    ASSERT_TRUE(DecodeImageFromMemory(deep.data(), deep.size(), kTexFormatRGBA32, 0, image));
    EXPECT_EQ(PixelBytes(image, 0, 0), (std::vector<uint8_t>{0x12, 0x56, 0x9A, 255}));
}

TEST(ImageCodecsTest, BrokenInputFails)
{
    PixelImage image(2, 2, kTexFormatRGBA32);
    dynamic_array<uint8_t> bytes(kMemTexture);
    ASSERT_TRUE(EncodeImageToPNG(image, bytes));
    PixelImage decoded;
    // Truncated: the reader runs out ("Read Error") and the decode fails.
    EXPECT_FALSE(DecodeImageFromMemory(bytes.data(), bytes.size() - 20, kTexFormatRGBA32, 0, decoded));
    EXPECT_FALSE(DecodeImageFromMemory(bytes.data(), 30, kTexFormatRGBA32, 0, decoded));
    const uint8_t text[] = "GIF89a";
    EXPECT_FALSE(DecodeImageFromMemory(text, sizeof(text), kTexFormatRGBA32, kTexFormatRGB24, decoded));
    // PNG into a format the decoder does not write.
    EXPECT_FALSE(DecodeImageFromMemory(bytes.data(), bytes.size(), kTexFormatRGB24, 0, decoded));
    PngDecoder none;
    ImageDecoderSetMemorySource(none, nullptr, 10);
    EXPECT_TRUE(none.HasFailed());
    EXPECT_EQ(none.GetWidth(), 0);
}

TEST(ImageCodecsTest, JpegRoundTripAndShortFiles)
{
    PixelImage image(64, 64, kTexFormatRGBA32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            uint8_t* p = image.GetRow(y) + x * 4;
            p[0] = y < 32 ? 200 : 20;
            p[1] = x < 16 ? 100 : uint8_t((x * 37 + y * 91) & 255);
            p[2] = 50;
            p[3] = 255;
        }
    dynamic_array<uint8_t> bytes(kMemTexture);
    ASSERT_TRUE(EncodeImageToJPG(image, bytes, 95));
    EXPECT_EQ(bytes[0], 0xFF);
    PixelImage decoded;
    ASSERT_TRUE(DecodeImageFromMemory(bytes.data(), bytes.size(), 0, kTexFormatRGB24, decoded));
    ASSERT_EQ(decoded.width, 64);
    // Lossy, but close, and rows come back where they were.
    EXPECT_NEAR(PixelBytes(decoded, 3, 2)[0], 200, 8);
    EXPECT_NEAR(PixelBytes(decoded, 3, 61)[0], 20, 8);
    EXPECT_NEAR(PixelBytes(decoded, 3, 61)[1], 100, 8);

    PixelImage bgra;
    ASSERT_TRUE(DecodeImageFromMemory(bytes.data(), bytes.size(), 0, kTexFormatBGRA32, bgra));
    EXPECT_NEAR(PixelBytes(bgra, 3, 2)[2], 200, 8);
    EXPECT_EQ(PixelBytes(bgra, 3, 61)[3], 255);

    // A file cut short reaches the end-of-image marker the source appends and still decodes.
    PixelImage shortened;
    EXPECT_TRUE(DecodeImageFromMemory(bytes.data(), bytes.size() / 2, 0, kTexFormatRGB24, shortened));
    EXPECT_EQ(shortened.width, 64);
    // A header alone is not enough.
    EXPECT_FALSE(DecodeImageFromMemory(bytes.data(), 4, 0, kTexFormatRGB24, shortened));
}

TEST(ImageCodecsTest, PlaceholderPicture)
{
    const uint8_t* p = GetPlaceholderImagePixels();
    EXPECT_EQ((std::vector<uint8_t>(p, p + 3)), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ((std::vector<uint8_t>(p + 9, p + 12)), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ((std::vector<uint8_t>(p + (7 * 8 + 2) * 3, p + (7 * 8 + 3) * 3)), (std::vector<uint8_t>{255, 0, 0}));
}
