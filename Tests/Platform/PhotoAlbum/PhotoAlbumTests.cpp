// The photo album: only complete PNG pictures join it, each as a new numbered copy.

#include "Platform/PhotoAlbum/PhotoAlbum.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// A small RGB picture encoded by libpng.
Bytes EncodePng(int width, int height)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(width * 3);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width * 3; ++x)
            row[x] = static_cast<unsigned char>(x * 7 + y * 13);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PhotoAlbumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Home = NewTestFolder("zorvo-album");
        ASSERT_FALSE(m_Home.empty());
        m_PreviousHome = ios::ApplicationHome();
        ios::SetApplicationHome(m_Home);
    }
    void TearDown() override
    {
        ios::SetApplicationHome(m_PreviousHome);
        std::filesystem::remove_all(m_Home);
    }
    std::string Write(const char* name, const Bytes& bytes)
    {
        const std::string path = m_Home + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    std::string m_Home;
    std::string m_PreviousHome;
};

TEST_F(PhotoAlbumTest, EachSavedPictureIsANewNumberedCopy)
{
    const Bytes picture = EncodePng(40, 30);
    const std::string path = Write("Account_a.png", picture);
    std::string first, second;
    ASSERT_TRUE(album::SaveImageToPhotoAlbum(path, &first));
    // The same file saved again (a second screenshot of the account) is a second picture.
    ASSERT_TRUE(album::SaveImageToPhotoAlbum(path, &second));
    EXPECT_EQ(first, album::AlbumDirectory() + "/IMG_0001.PNG");
    EXPECT_EQ(second, album::AlbumDirectory() + "/IMG_0002.PNG");
    EXPECT_EQ(album::Pictures(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(ReadAll(first), picture);
    EXPECT_EQ(album::AlbumDirectory(), m_Home + "/Media/DCIM/100APPLE");
    // Numbering goes on from the highest number present, and no temporary file is left.
    std::filesystem::rename(second, album::AlbumDirectory() + "/IMG_0041.PNG");
    std::string third;
    ASSERT_TRUE(album::SaveImageToPhotoAlbum(path, &third));
    EXPECT_EQ(third, album::AlbumDirectory() + "/IMG_0042.PNG");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(album::AlbumDirectory()), {}), 3);
}

TEST_F(PhotoAlbumTest, AnythingButACompletePngIsRefused)
{
    const Bytes picture = EncodePng(16, 16);
    Bytes truncated(picture.begin(), picture.begin() + picture.size() / 2);
    Bytes corrupted = picture;
    corrupted[corrupted.size() / 2] ^= 0xFF;
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"truncated", truncated},
        {"corrupted", corrupted},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(album::SaveImageToPhotoAlbum(Write(c.name, c.bytes)));
    }
    EXPECT_FALSE(album::SaveImageToPhotoAlbum(m_Home + "/missing.png"));
    EXPECT_FALSE(album::SaveImageToPhotoAlbum(m_Home));
    EXPECT_TRUE(album::Pictures().empty());
}
} // namespace
