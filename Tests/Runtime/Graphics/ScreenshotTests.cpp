#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/DataFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Tests/Runtime/Graphics/GraphicsTestSupport.h"
#include "Tests/Support/Display/ScreenshotFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

namespace
{
using ScreenshotFiles::PngFile;
using ScreenshotFiles::ReadPng;
std::string& DocumentsFolder() { return ScreenshotFiles::Folder(); }

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
            bytes.append(chunk, got);
        std::fclose(f);
    }
    return bytes;
}

class ScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsStandIns();
        DocumentsFolder() = NewTestFolder("zorvo-screenshot");
        ASSERT_FALSE(DocumentsFolder().empty());
        CreateFileSystem();
        SetDocumentsDirectoryQuery(&ScreenshotFiles::FolderQuery);
    }
    void TearDown() override
    {
        if (IsScreenshotQueued())
        {
            // Drop a request a test left pending.
            LogCapture quiet;
            TestDevice().failReadback = true;
            CaptureQueuedScreenshot();
        }
        WaitForScreenshotWriter();
        SetDocumentsDirectoryQuery(nullptr);
        DestroyFileSystem();
        std::filesystem::remove_all(DocumentsFolder());
    }

    std::string PathOf(const char* name) { return DocumentsFolder() + "/" + name; }

    // Captures the pending request and waits for the file.
    void Capture()
    {
        CaptureQueuedScreenshot();
        WaitForScreenshotWriter();
    }
};

TEST_F(ScreenshotTest, RequestIsRecordedUntilTheCapture)
{
    EXPECT_FALSE(IsScreenshotQueued());
    QueueScreenshot("shot.png", 0);
    EXPECT_TRUE(IsScreenshotQueued());
    EXPECT_EQ(std::string(GetQueuedScreenshotPath()), PathOf("shot.png"));
    EXPECT_EQ(TestDevice().readbacks, 0);
    Capture();
    EXPECT_FALSE(IsScreenshotQueued());
    EXPECT_EQ(TestDevice().readbacks, 1);
    CaptureQueuedScreenshot();
    EXPECT_EQ(TestDevice().readbacks, 1) << "nothing pending: nothing captured";
}

TEST_F(ScreenshotTest, SuperSizeIsClamped)
{
    const int cases[][2] = {{-3, 0}, {0, 0}, {1, 1}, {16, 16}, {20, 16}};
    for (const auto& c : cases)
    {
        QueueScreenshot("shot.png", c[0]);
        EXPECT_EQ(GetQueuedScreenshotSuperSize(), c[1]) << c[0];
    }
}

TEST_F(ScreenshotTest, SmallSuperSizesCaptureAtScreenSizeAsRGB)
{
    TestDevice().painter = [](int x, int y) { return 0x80000000u | uint32_t(x * 10) | uint32_t(y * 20) << 8 | 0x330000u; };
    for (int superSize : {1, 0, -2})
    {
        QueueScreenshot("small.png", superSize);
        Capture();
        PngFile file = ReadPng(PathOf("small.png"));
        ASSERT_TRUE(file.ok) << superSize;
        EXPECT_EQ(file.width, 4);
        EXPECT_EQ(file.height, 3);
        EXPECT_FALSE(file.hasAlpha);
        EXPECT_TRUE(file.isColor);
        const uint8_t* pixel = file.Pixel(3, 2);
        EXPECT_EQ(pixel[0], 30);
        EXPECT_EQ(pixel[1], 40);
        EXPECT_EQ(pixel[2], 0x33);
        std::filesystem::remove(PathOf("small.png"));
    }
}

// A frame read hands the next frame's pixels (RGBA, top row first) to its callback once, beside a
// screenshot of the same frame or alone; a frame that cannot be read calls nothing and says nothing.
TEST_F(ScreenshotTest, AFrameReadGetsTheFramesPixelsOnce)
{
    TestDevice().painter = [](int x, int y) { return 0xFF000000u | uint32_t(x * 10) | uint32_t(y * 20) << 8 | 0x330000u; };
    for (bool withShot : {false, true})
    {
        int calls = 0, width = 0, height = 0;
        std::vector<uint8_t> corner;
        QueueFrameRead([&](int w, int h, const unsigned char* rgba) {
            ++calls, width = w, height = h;
            corner.assign(rgba + (2 * w + 3) * 4, rgba + (2 * w + 3) * 4 + 4);
        });
        if (withShot)
            QueueScreenshot("beside.png", 0);
        EXPECT_TRUE(IsFrameReadQueued());
        Capture();
        EXPECT_FALSE(IsFrameReadQueued());
        CaptureQueuedScreenshot();
        ASSERT_EQ(calls, 1) << withShot;
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(corner, (std::vector<uint8_t>{30, 40, 0x33, 0xFF})) << withShot;
        EXPECT_EQ(ReadPng(PathOf("beside.png")).ok, withShot);
        std::filesystem::remove(PathOf("beside.png"));
    }
    TestDevice().failReadback = true;
    LogCapture capture;
    int calls = 0;
    QueueFrameRead([&](int, int, const unsigned char*) { ++calls; });
    Capture();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(IsFrameReadQueued());
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(ScreenshotTest, OnlyTheLastRequestOfAFrameIsWritten)
{
    QueueScreenshot("first.png", 0);
    QueueScreenshot("second.png", 0);
    Capture();
    EXPECT_FALSE(std::filesystem::exists(PathOf("first.png")));
    EXPECT_TRUE(ReadPng(PathOf("second.png")).ok);
}

TEST_F(ScreenshotTest, ReadbackFailureIsReported)
{
    TestDevice().failReadback = true;
    LogCapture capture;
    QueueScreenshot("failed.png", 1);
    Capture();
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Failed to capture screen shot");
    EXPECT_EQ(capture.Entries()[0].mode, 1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("failed.png")));
    EXPECT_FALSE(IsScreenshotQueued());
}

TEST_F(ScreenshotTest, TheNullDeviceHasNothingToCapture)
{
    // Read back directly and super-sampled: both fail with the message and write nothing.
    NullGfxDevice device;
    SetGfxDevice(&device);
    for (int superSize : {0, 3})
    {
        LogCapture capture;
        QueueScreenshot("null.png", superSize);
        Capture();
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Failed to capture screen shot"}) << superSize;
        EXPECT_FALSE(std::filesystem::exists(PathOf("null.png"))) << superSize;
        EXPECT_FALSE(IsScreenshotQueued());
    }
    SetGfxDevice(&TestDevice());
}

TEST_F(ScreenshotTest, SuperSamplingStopsAtAFailedReadBackAndRestoresTheSettings)
{
    FakeTexture2D* texture = NewTestObject<FakeTexture2D>();
    texture->mipMaps = true;
    texture->GetSettings().mipBias = 0.25f;
    TestDevice().failReadback = true;
    LogCapture capture;
    QueueScreenshot("failed.png", 2);
    Capture();
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Failed to capture screen shot"});
    EXPECT_EQ(TestDevice().readbacks, 1) << "no more renders after the first failed read-back";
    EXPECT_EQ(TestServices().renders.size(), 1u);
    EXPECT_EQ(texture->GetSettings().mipBias, 0.25f);
    EXPECT_EQ(texture->appliedBiases, (std::vector<float>{-1.75f, 0.25f}));
    EXPECT_FALSE(std::filesystem::exists(PathOf("failed.png")));
    DeleteObject(texture);
}

TEST_F(ScreenshotTest, WriteFailureIsReportedByTheWriter)
{
    LogCapture capture;
    QueueScreenshot("missing-folder/shot.png", 1);
    Capture();
    EXPECT_TRUE(capture.Contains("Failed to store screen shot"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing-folder/shot.png")));
}

// A new picture replaces the file whole (a reader of the old file keeps the old picture, so a
// write cut short could never have damaged it), and what an earlier cut-short write left beside
// it is removed.
TEST_F(ScreenshotTest, ANewPictureReplacesTheOldOneWhole)
{
    TestDevice().painter = [](int, int) { return 0xFF102030u; };
    QueueScreenshot("shot.png", 1);
    Capture();
    const std::string path = PathOf("shot.png");
    const std::string oldBytes = ReadFileBytes(path);
    ASSERT_FALSE(oldBytes.empty());
    // Held open across the next write: a file replaced by a rename keeps its bytes here.
    std::FILE* old = std::fopen(path.c_str(), "rb");
    ASSERT_NE(old, nullptr);
    std::FILE* stale = std::fopen((path + ".tmp-Xy12zQ").c_str(), "wb");
    ASSERT_NE(stale, nullptr);
    std::fclose(stale);

    TestDevice().painter = [](int x, int y) { return 0xFF000000u | uint32_t(x * 40) | uint32_t(y * 50) << 8; };
    QueueScreenshot("shot.png", 1);
    Capture();
    std::string held(oldBytes.size() + 16, '\0');
    held.resize(std::fread(held.data(), 1, held.size(), old));
    std::fclose(old);
    EXPECT_EQ(held, oldBytes);
    EXPECT_EQ(ReadPng(path).Pixel(3, 2)[0], 120);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(DocumentsFolder()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"shot.png"});
}

TEST_F(ScreenshotTest, SuperSamplingInterleavesShiftedRenders)
{
    FakeRenderingServices& services = TestServices();
    // Two stand-in camera objects (any registered object serves as a camera for the services).
    FakeTexture2D* perspective = NewTestObject<FakeTexture2D>();
    FakeTexture2D* orthographic = NewTestObject<FakeTexture2D>();
    int perspectiveID = perspective->GetInstanceID(), orthographicID = orthographic->GetInstanceID();
    services.cameras = {perspectiveID, orthographicID};
    services.state[orthographicID].orthographic = true;
    services.state[perspectiveID].viewport = Rectf(0.25f, 0, 0.5f, 1);

    FakeTexture2D* mipmapped = NewTestObject<FakeTexture2D>();
    mipmapped->mipMaps = true;
    mipmapped->GetSettings().mipBias = 0.5f;

    std::vector<float> biasDuringRender;
    std::vector<int> anisoDuringRender;
    int render = 0;
    services.onRender = [&] {
        ++render;
        // The viewport is changed by the frame; the capture restores it.
        services.state[perspectiveID].viewport = Rectf(0, 0, 1, 1);
        biasDuringRender.push_back(mipmapped->GetSettings().mipBias);
        int minimum = 0, maximum = 0;
        Texture::GetAnisoLimits(minimum, maximum);
        anisoDuringRender.push_back(minimum);
    };
    TestDevice().painter = [&](int x, int y) { return 0xFF000000u | uint32_t(render) | uint32_t(x) << 8 | uint32_t(y) << 16; };

    QueueScreenshot("super.png", 2);
    Capture();

    PngFile file = ReadPng(PathOf("super.png"));
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.width, 8);
    EXPECT_EQ(file.height, 6);
    // Renders run j outer, k inner: (k, j) = (1, 1) is the fourth.
    const uint8_t* pixel = file.Pixel(1, 1);
    EXPECT_EQ(pixel[0], 4);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    pixel = file.Pixel(7, 4); // x 3, k 1, y 2, j 0: the second render
    EXPECT_EQ(pixel[0], 2);
    EXPECT_EQ(pixel[1], 3);
    EXPECT_EQ(pixel[2], 2);

    // Sub-pixel offsets: the pixel rectangle is the 4 x 3 screen.
    ASSERT_EQ(services.renders.size(), 4u);
    const Matrix4x4f& last = services.renders[3][perspectiveID];
    EXPECT_FLOAT_EQ(last.Get(0, 2), 0.0f);
    EXPECT_FLOAT_EQ(last.Get(1, 2), 0.0f);
    const Matrix4x4f& first = services.renders[0][perspectiveID];
    EXPECT_FLOAT_EQ(first.Get(0, 2), -0.5f / 2.0f);
    EXPECT_FLOAT_EQ(first.Get(1, 2), -0.5f / 1.5f);
    const Matrix4x4f& firstOrtho = services.renders[0][orthographicID];
    EXPECT_FLOAT_EQ(firstOrtho.Get(0, 3), 0.5f / 2.0f);
    EXPECT_FLOAT_EQ(firstOrtho.Get(1, 3), 0.5f / 1.5f);
    EXPECT_FLOAT_EQ(firstOrtho.Get(0, 2), 0.0f);

    // During the renders: bias lowered by 1 + log2(2), anisotropy forced to 16. Afterwards restored.
    EXPECT_EQ(biasDuringRender, std::vector<float>(4, -1.5f));
    EXPECT_EQ(anisoDuringRender, std::vector<int>(4, 16));
    EXPECT_FLOAT_EQ(mipmapped->GetSettings().mipBias, 0.5f);
    EXPECT_EQ(mipmapped->appliedBiases, (std::vector<float>{-1.5f, 0.5f}));
    EXPECT_EQ(perspective->GetSettings().mipBias, 0.0f) << "a texture without mip levels keeps its bias";
    EXPECT_EQ(perspective->appliedBiases, (std::vector<float>{0.0f, 0.0f}));
    int minimum = 0, maximum = 0;
    Texture::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 16);
    EXPECT_FLOAT_EQ(services.state[perspectiveID].viewport.x, 0.25f);
    EXPECT_FLOAT_EQ(services.state[perspectiveID].viewport.width, 0.5f);
    EXPECT_FALSE(services.state[perspectiveID].custom);
    EXPECT_FALSE(services.state[orthographicID].custom);

    DeleteObject(perspective);
    DeleteObject(orthographic);
    DeleteObject(mipmapped);
}

TEST_F(ScreenshotTest, CamerasDestroyedDuringTheCaptureAreSkipped)
{
    FakeRenderingServices& services = TestServices();
    FakeTexture2D* camera = NewTestObject<FakeTexture2D>();
    int id = camera->GetInstanceID();
    services.cameras = {id};
    services.onRender = [&] {
        if (camera != nullptr)
        {
            DeleteObject(camera);
            camera = nullptr;
        }
    };
    QueueScreenshot("gone.png", 2);
    Capture();
    EXPECT_EQ(services.renders.size(), 4u);
    EXPECT_TRUE(ReadPng(PathOf("gone.png")).ok);
}

TEST(PixelImage, ConvertsBetweenRGBAAndRGB)
{
    PixelImage image(2, 1, kTexFormatRGBA32);
    ASSERT_NE(image.data, nullptr);
    const uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::copy(rgba, rgba + 8, image.data);
    image.SetSizeAndFormat(2, 1, kTexFormatRGB24, 0);
    EXPECT_EQ(image.format, kTexFormatRGB24);
    EXPECT_EQ(std::vector<uint8_t>(image.data, image.data + 6), (std::vector<uint8_t>{1, 2, 3, 5, 6, 7}));
    image.SetSizeAndFormat(2, 1, kTexFormatRGBA32, 0);
    EXPECT_EQ(std::vector<uint8_t>(image.data, image.data + 8), (std::vector<uint8_t>{1, 2, 3, 255, 5, 6, 7, 255}));
    image.Init(1, 1, 9);
    EXPECT_EQ(image.data, nullptr);
}
} // namespace
