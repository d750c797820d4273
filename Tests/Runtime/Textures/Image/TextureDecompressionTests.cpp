#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Runtime/Textures/Image/TextureDecompression.h"
#include "Tests/Support/LogCapture.h"

namespace
{
typedef std::array<uint8_t, 4> Pixel;

std::vector<uint8_t> BigEndian(uint64_t v)
{
    std::vector<uint8_t> out(8);
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(v >> (56 - 8 * i));
    return out;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Decodes one level and returns its pixels.
std::vector<Pixel> Decode(TextureFormat format, int w, int h, const std::vector<uint8_t>& data)
{
    std::vector<Pixel> out(size_t(w) * h, Pixel{1, 2, 3, 4});
    EXPECT_TRUE(DecompressNativeTextureFormat(format, w, h, data.data(), data.size(), w, h, out.data())) << "format " << format;
    return out;
}

Pixel At(const std::vector<Pixel>& pixels, int w, int x, int y) { return pixels[size_t(y) * w + x]; }
} // namespace

TEST(TextureDecompressionTest, DXT)
{
    // Red and blue end points, pixels 0-3 take indices 0, 1, 2, 3.
    const std::vector<uint8_t> dxt1 = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    const std::vector<Pixel> a = Decode(kTexFormatDXT1, 4, 4, dxt1);
    EXPECT_EQ(a[0], (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(a[1], (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(a[2], (Pixel{170, 0, 85, 255}));
    EXPECT_EQ(a[3], (Pixel{85, 0, 170, 255}));
    EXPECT_EQ(a[4], (Pixel{255, 0, 0, 255}));

    // DXT5 alpha: end points 255 and 0, pixels 0-2 take alpha indices 0, 1, 2.
    const std::vector<uint8_t> dxt5 = Concat({255, 0, 0x88, 0, 0, 0, 0, 0}, dxt1);
    const std::vector<Pixel> b = Decode(kTexFormatDXT5, 4, 4, dxt5);
    EXPECT_EQ(b[0], (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(b[1], (Pixel{0, 0, 255, 0}));
    EXPECT_EQ(b[2][3], 218);
    EXPECT_EQ(b[3][3], 255);

    // DXT3: explicit 4-bit alpha.
    const std::vector<uint8_t> dxt3 = Concat({0x0F, 0x80, 0, 0, 0, 0, 0, 0}, dxt1);
    const std::vector<Pixel> c = Decode(kTexFormatDXT3, 4, 4, dxt3);
    EXPECT_EQ(c[0][3], 0xFF);
    EXPECT_EQ(c[1][3], 0x00);
    EXPECT_EQ(c[3][3], 0x88);
}

TEST(TextureDecompressionTest, ETC1)
{
    // Individual mode, left half red, right half green, modifier table 0 (+2, +8, -2, -8); pixel
    // (0, 0) takes index 3 (-8).
    std::vector<uint8_t> block = {0xF0, 0x0F, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
    std::vector<Pixel> p = Decode(kTexFormatETC_RGB4, 4, 4, block);
    EXPECT_EQ(At(p, 4, 0, 0), (Pixel{247, 0, 0, 255}));
    EXPECT_EQ(At(p, 4, 1, 3), (Pixel{255, 2, 2, 255}));
    EXPECT_EQ(At(p, 4, 2, 0), (Pixel{2, 255, 2, 255}));

    // Differential mode, flipped: top half red 16 (132), bottom 16 + 1 (140), +2 each.
    p = Decode(kTexFormatETC_RGB4, 4, 4, {0x81, 0x00, 0x00, 0x03, 0, 0, 0, 0});
    EXPECT_EQ(At(p, 4, 3, 1), (Pixel{134, 2, 2, 255}));
    EXPECT_EQ(At(p, 4, 0, 2), (Pixel{142, 2, 2, 255}));

    // A 6 x 6 level is 2 x 2 blocks (32 bytes); texels beyond the level are not written.
    std::vector<uint8_t> four;
    for (int i = 0; i < 4; ++i)
        four.insert(four.end(), block.begin(), block.end());
    std::vector<Pixel> six = Decode(kTexFormatETC_RGB4, 6, 6, four);
    EXPECT_EQ(At(six, 6, 4, 4), (Pixel{247, 0, 0, 255}));
    EXPECT_EQ(At(six, 6, 5, 5), (Pixel{255, 2, 2, 255}));
}

TEST(TextureDecompressionTest, ETC2ModesAndAlpha)
{
    // T mode: paint colours (0, 255, 0), 136 + 3, 136, 136 - 3; row 0 takes indices 0-3.
    std::vector<Pixel> p = Decode(kTexFormatETC2_RGB, 4, 4, BigEndian(0x04F0888211001010ull));
    EXPECT_EQ(At(p, 4, 0, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(p, 4, 1, 0), (Pixel{139, 139, 139, 255}));
    EXPECT_EQ(At(p, 4, 2, 0), (Pixel{136, 136, 136, 255}));
    EXPECT_EQ(At(p, 4, 3, 0), (Pixel{133, 133, 133, 255}));
    // ETC1 reads the same bits as a differential block, not a T block.
    EXPECT_NE(At(Decode(kTexFormatETC_RGB4, 4, 4, BigEndian(0x04F0888211001010ull)), 4, 0, 0), (Pixel{0, 255, 0, 255}));

    // H mode: base colours (0, 0, 17) and (255, 0, 0), distance 3.
    p = Decode(kTexFormatETC2_RGB, 4, 4, BigEndian(0x0004F80211001010ull));
    EXPECT_EQ(At(p, 4, 0, 0), (Pixel{3, 3, 20, 255}));
    EXPECT_EQ(At(p, 4, 1, 0), (Pixel{0, 0, 14, 255}));
    EXPECT_EQ(At(p, 4, 2, 0), (Pixel{255, 3, 3, 255}));
    EXPECT_EQ(At(p, 4, 3, 0), (Pixel{252, 0, 0, 255}));

    // Planar mode: red 255 everywhere, green rising from 0 to 255 across x.
    p = Decode(kTexFormatETC2_RGB, 4, 4, BigEndian(0x7E00047FFE07E000ull));
    for (int y = 0; y < 4; ++y)
    {
        EXPECT_EQ(At(p, 4, 0, y), (Pixel{255, 0, 0, 255}));
        EXPECT_EQ(At(p, 4, 1, y), (Pixel{255, 64, 0, 255}));
        EXPECT_EQ(At(p, 4, 2, y), (Pixel{255, 128, 0, 255}));
        EXPECT_EQ(At(p, 4, 3, y), (Pixel{255, 191, 0, 255}));
    }

    // Punch-through alpha: without the opaque bit, index 2 is transparent black and the small
    // modifiers are 0. Differential red 16 (132), pixel (0, 0) index 2, pixel (1, 0) index 1.
    p = Decode(kTexFormatETC2_RGBA1, 4, 4, {0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x10});
    EXPECT_EQ(At(p, 4, 0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(At(p, 4, 1, 0), (Pixel{140, 8, 8, 255}));
    EXPECT_EQ(At(p, 4, 2, 0), (Pixel{132, 0, 0, 255}));

    // RGBA8: an EAC alpha block (base 100, multiplier 2, table 13) before a colour block.
    // Pixel (0, 0) alpha index 7 (+9 * 2), pixel (0, 1) index 3 (-10 * 2), others index 4 (0).
    uint64_t alpha = uint64_t(100) << 56 | uint64_t(2) << 52 | uint64_t(13) << 48;
    for (int i = 0; i < 16; ++i)
        alpha |= uint64_t(i == 0 ? 7 : (i == 1 ? 3 : 4)) << (45 - 3 * i);
    p = Decode(kTexFormatETC2_RGBA8, 4, 4, Concat(BigEndian(alpha), {0xF0, 0x0F, 0x00, 0x00, 0, 0, 0, 0}));
    EXPECT_EQ(At(p, 4, 0, 0), (Pixel{255, 2, 2, 118}));
    EXPECT_EQ(At(p, 4, 0, 1), (Pixel{255, 2, 2, 80}));
    EXPECT_EQ(At(p, 4, 3, 3), (Pixel{2, 255, 2, 100}));
}

TEST(TextureDecompressionTest, EAC11)
{
    // Base 255, multiplier 15, table 0: index 7 (+14) saturates at 2047, index 0 (-3) gives 1684.
    uint64_t block = uint64_t(255) << 56 | uint64_t(15) << 52;
    block |= uint64_t(7) << 45;
    std::vector<Pixel> p = Decode(kTexFormatEAC_R, 4, 4, BigEndian(block));
    EXPECT_EQ(At(p, 4, 0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(p, 4, 1, 0), (Pixel{210, 0, 0, 255}));
    // RG: a second block for green; multiplier 0 adds the bare modifier.
    const uint64_t green = uint64_t(128) << 56 | uint64_t(0) << 52 | uint64_t(13) << 48 | (uint64_t(4) << 45);
    p = Decode(kTexFormatEAC_RG, 4, 4, Concat(BigEndian(block), BigEndian(green)));
    EXPECT_EQ(At(p, 4, 0, 0)[1], (1028 * 255 + 1023) / 2047);
    // Signed: base -128 reads as -127, -1016 after the modifier maps near 0.
    const uint64_t negative = uint64_t(0x80) << 56 | uint64_t(1) << 52 | uint64_t(13) << 48 | (uint64_t(4) << 45);
    p = Decode(kTexFormatEAC_R_SIGNED, 4, 4, BigEndian(negative));
    EXPECT_EQ(At(p, 4, 0, 0)[0], 1);
}

TEST(TextureDecompressionTest, ATC)
{
    // Colour 0 red (5:5:5), colour 1 blue (5:6:5); pixels 0-3 take indices 0-3.
    const std::vector<uint8_t> method0 = {0x00, 0x7C, 0x1F, 0x00, 0xE4, 0, 0, 0};
    std::vector<Pixel> p = Decode(kTexFormatATC_RGB4, 4, 4, method0);
    EXPECT_EQ(p[0], (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(p[1], (Pixel{159, 0, 95, 255}));
    EXPECT_EQ(p[2], (Pixel{95, 0, 159, 255}));
    EXPECT_EQ(p[3], (Pixel{0, 0, 255, 255}));
    // Method 1: black, colour 0 minus a quarter of colour 1, colour 0, colour 1.
    p = Decode(kTexFormatATC_RGB4, 4, 4, {0x00, 0xFC, 0x1F, 0x00, 0xE4, 0, 0, 0});
    EXPECT_EQ(p[0], (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(p[1], (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(p[3], (Pixel{0, 0, 255, 255}));
    // Interpolated alpha in front.
    p = Decode(kTexFormatATC_RGBA8, 4, 4, Concat({255, 0, 0x88, 0, 0, 0, 0, 0}, method0));
    EXPECT_EQ(p[1], (Pixel{159, 0, 95, 0}));
    EXPECT_EQ(p[2][3], 218);
}

TEST(TextureDecompressionTest, PVRTC)
{
    auto blocks = [](int count, uint32_t modulation, uint32_t colour) {
        std::vector<uint8_t> out;
        for (int i = 0; i < count; ++i)
            for (uint32_t word : {modulation, colour})
                for (int b = 0; b < 4; ++b)
                    out.push_back(uint8_t(word >> (8 * b)));
        return out;
    };
    // Opaque red (A, 5:5:4) and opaque blue (B, 5:5:5), the punch-through flag set, modulation 2
    // everywhere: the midpoint with alpha 0.
    const uint32_t colour = 0x801Fu << 16 | 0xFC00u | 1u;
    std::vector<Pixel> p = Decode(kTexFormatPVRTC_RGBA4, 8, 8, blocks(4, 0xAAAAAAAA, colour));
    for (const Pixel& pixel : p)
        ASSERT_EQ(pixel, (Pixel{127, 0, 127, 0}));
    // Without the flag, modulation 3 gives colour B and 0 colour A.
    p = Decode(kTexFormatPVRTC_RGB4, 8, 8, blocks(4, 0xFFFFFFFF, colour & ~1u));
    EXPECT_EQ(p[0], (Pixel{0, 0, 255, 255}));
    p = Decode(kTexFormatPVRTC_RGB4, 8, 8, blocks(4, 0, colour & ~1u));
    EXPECT_EQ(p[27], (Pixel{255, 0, 0, 255}));
    // A 4 x 4 image of a 4 bpp format still reads 2 x 2 blocks.
    EXPECT_EQ(Decode(kTexFormatPVRTC_RGB4, 4, 4, blocks(4, 0, colour & ~1u))[5], (Pixel{255, 0, 0, 255}));
    // Translucent colour A: alpha 7 of 3 bits becomes 14 of 4 bits, 238 of 8.
    const uint32_t translucent = 0x801Fu << 16 | 0x7F00u;
    EXPECT_EQ(Decode(kTexFormatPVRTC_RGBA4, 8, 8, blocks(4, 0, translucent))[9][3], 238);
    // 2 bpp without the flag: one bit per pixel, set bits take colour B.
    p = Decode(kTexFormatPVRTC_RGB2, 16, 8, blocks(4, 0xFFFFFFFF, colour & ~1u));
    EXPECT_EQ(p[17], (Pixel{0, 0, 255, 255}));
    // 2 bpp with the flag: stored values 3 everywhere, the others average their neighbours.
    p = Decode(kTexFormatPVRTC_RGB2, 16, 8, blocks(4, 0xFFFFFFFE, colour));
    EXPECT_EQ(p[1], (Pixel{0, 0, 255, 255}));

    // Destination rows longer than the image keep the bytes between rows.
    std::vector<Pixel> wide(16 * 8, Pixel{9, 9, 9, 9});
    ASSERT_TRUE(DecompressPVRTC(kTexFormatPVRTC_RGB4, 8, 8, blocks(4, 0, colour & ~1u).data(), 16, wide.data()));
    EXPECT_EQ(wide[8], (Pixel{9, 9, 9, 9}));
    EXPECT_EQ(wide[16], (Pixel{255, 0, 0, 255}));
    EXPECT_FALSE(DecompressPVRTC(29, 8, 8, wide.data(), 8, wide.data()));
    EXPECT_FALSE(DecompressPVRTC(34, 8, 8, wide.data(), 8, wide.data()));
}

TEST(TextureDecompressionTest, ASTCVoidExtentBlocks)
{
    // A constant-colour block: red 0xFFFF, green 0, blue 0x8080, alpha 0xFFFF.
    const std::vector<uint8_t> block = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF};
    for (TextureFormat format : {48, 54, 51, 59})
    {
        const std::vector<Pixel> p = Decode(format, 5, 3, (format == 48 || format == 54) ? Concat(block, block) : block);
        for (const Pixel& pixel : p)
            ASSERT_EQ(pixel, (Pixel{255, 0, 128, 255})) << "format " << format;
    }
}

TEST(TextureDecompressionTest, RefusesWhatItCannotDecode)
{
    std::vector<uint8_t> data(64, 0);
    std::vector<Pixel> out(64, Pixel{7, 7, 7, 7});
    struct Case { TextureFormat format; int w, h; size_t size; };
    const Case cases[] = {
        {kTexFormatRGBA32, 4, 4, 64},          // not a block format
        {kTexFormatPVRTC_RGB4, 6, 8, 64},      // not a power of two
        {kTexFormatDXT5, 8, 8, 63},            // shorter than four blocks
        {kTexFormatETC_RGB4, 6, 6, 18},        // the 18 bytes a bit count would ask for
        {kTexFormatPVRTC_RGB2, 16, 8, 31},
        {kTexFormatASTC_RGB_4x4, 8, 4, 16},
        {kTexFormatDXT1, 0, 4, 64},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(DecompressNativeTextureFormat(c.format, c.w, c.h, data.data(), c.size, 8, 8, out.data())) << c.format;
        EXPECT_EQ(log.Size(), 1u) << c.format;
    }
    for (const Pixel& pixel : out)
        ASSERT_EQ(pixel, (Pixel{7, 7, 7, 7}));
}
