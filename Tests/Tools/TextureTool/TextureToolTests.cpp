#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Tools/TextureTool/TextureTool.h"
#include "Tests/Support/TestFolders.h"

namespace
{
class TextureToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = NewTestFolder("zorvo-texture-tool");
        ASSERT_FALSE(m_Folder.empty());
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::string Path(const std::string& name) const { return m_Folder + "/" + name; }

    void Write(const std::string& name, const dynamic_array<uint8_t>& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Reads an image file back through the engine's decoder (PNG as RGBA32, JPEG as RGB24).
    bool Load(const std::string& name, PixelImage& image) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return DecodeImageFromMemory(bytes.data(), bytes.size(), kTexFormatRGBA32, kTexFormatRGB24, image);
    }

    int Run(std::vector<std::string> arguments, std::string* error = nullptr)
    {
        std::string message;
        const int result = RunTextureTool(arguments, message);
        if (error != nullptr)
            *error = message;
        return result;
    }

    std::string m_Folder;
};

// A 4 x 4 picture with four flat quadrants.
void MakeQuadrants(PixelImage& image)
{
    image.Init(4, 4, kTexFormatRGBA32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* p = image.GetRow(y) + x * 4;
            p[0] = x < 2 ? 240 : 10;
            p[1] = y < 2 ? 200 : 30;
            p[2] = 90;
            p[3] = 255;
        }
}
} // namespace

TEST_F(TextureToolTest, PngRoundTripsExactly)
{
    PixelImage source;
    MakeQuadrants(source);
    dynamic_array<uint8_t> bytes(kMemTexture);
    ASSERT_TRUE(EncodeImageToPNG(source, bytes));
    Write("in.png", bytes);
    ASSERT_EQ(Run({Path("in.png"), Path("out.png")}), 0);
    PixelImage out;
    ASSERT_TRUE(Load("out.png", out));
    ASSERT_EQ(out.width, 4);
    EXPECT_EQ(std::memcmp(out.data, source.data, 64), 0);
}

TEST_F(TextureToolTest, ConvertsBetweenPngAndJpegWithResizeAndMips)
{
    PixelImage source;
    MakeQuadrants(source);
    dynamic_array<uint8_t> bytes(kMemTexture);
    ASSERT_TRUE(EncodeImageToPNG(source, bytes));
    Write("in.png", bytes);

    ASSERT_EQ(Run({Path("in.png"), "--to", "jpg", Path("out.jpg")}), 0);
    PixelImage jpeg;
    ASSERT_TRUE(Load("out.jpg", jpeg));
    EXPECT_EQ(jpeg.format, kTexFormatRGB24);
    EXPECT_NEAR(jpeg.GetRow(0)[0], 240, 12);
    EXPECT_NEAR(jpeg.GetRow(3)[3 * 3 + 1], 30, 12);

    // Back to PNG, doubled in size, with the mip levels 4 x 4, 2 x 2 and 1 x 1 beside it.
    ASSERT_EQ(Run({Path("out.jpg"), "--resize", "8x8", "--mips", Path("back.png")}), 0);
    PixelImage big;
    ASSERT_TRUE(Load("back.png", big));
    EXPECT_EQ(big.width, 8);
    EXPECT_EQ(big.height, 8);
    EXPECT_NEAR(big.GetRow(0)[0], 240, 16);
    for (int level = 1; level <= 3; ++level)
    {
        PixelImage mip;
        ASSERT_TRUE(Load(std::filesystem::path(MipLevelPath(Path("back.png"), level)).filename(), mip)) << level;
        EXPECT_EQ(mip.width, 8 >> level);
    }
    EXPECT_FALSE(std::filesystem::exists(MipLevelPath(Path("back.png"), 4)));
}

TEST_F(TextureToolTest, DecodesRawBlocks)
{
    // Two DXT5 blocks: opaque red, then blue at half alpha.
    const uint8_t blocks[32] = {255, 255, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0,
                                128, 128, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    std::ofstream(Path("blocks.raw"), std::ios::binary).write(reinterpret_cast<const char*>(blocks), 32);
    ASSERT_EQ(Run({"--decode", "dxt5", "8x4", Path("blocks.raw"), Path("blocks.png")}), 0);
    PixelImage image;
    ASSERT_TRUE(Load("blocks.png", image));
    ASSERT_EQ(image.width, 8);
    EXPECT_EQ((std::vector<uint8_t>(image.data, image.data + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ((std::vector<uint8_t>(image.data + 16, image.data + 20)), (std::vector<uint8_t>{0, 0, 255, 128}));
}

TEST_F(TextureToolTest, RefusesBadArguments)
{
    std::ofstream(Path("short.raw"), std::ios::binary).write("abc", 3);
    std::ofstream(Path("text.png"), std::ios::binary).write("hello", 5);
    struct Case { std::vector<std::string> arguments; std::string error; };
    const Case cases[] = {
        {{"--decode", "bc7", "4x4", Path("short.raw"), Path("o.png")}, "unknown block format 'bc7' (pvrtc4, etc1 or dxt5)"},
        {{"--decode", "etc1", "4by4", Path("short.raw"), Path("o.png")}, "bad size '4by4' (WxH, 1 to 16384 each)"},
        {{"--decode", "etc1", "4x4", Path("short.raw"), Path("o.png")}, "cannot decode " + Path("short.raw") + " as etc1 4x4"},
        {{"--decode", "pvrtc4", "12x8", Path("short.raw"), Path("o.png")}, "cannot decode " + Path("short.raw") + " as pvrtc4 12x8"},
        {{Path("missing.png"), Path("o.png")}, "cannot read " + Path("missing.png")},
        {{Path("text.png"), Path("o.png")}, Path("text.png") + " is not a PNG or JPEG file the engine can read"},
        {{Path("text.png"), "--resize", "0x4", Path("o.png")}, "--resize needs WxH (1 to 16384 each)"},
        {{Path("text.png"), "--to", "gif", Path("o.png")}, "--to needs png or jpg"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(Run(c.arguments, &error), 1);
        EXPECT_EQ(error, c.error);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("o.png")));
}
