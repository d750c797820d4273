// The screenshot routine on a GL ES back buffer: after the frame's end it reads the screen, writes
// the picture as a PNG with the screen's pixels and appends the name to the name log.

#include "Game/Module4/ScreenshotReadRoutine.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/TestFolders.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <GLES3/gl3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Game
{
namespace
{
class ScreenshotReadTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        GLESDeviceTest::SetUp();
        UITest::SetScreenSize(kWidth, kHeight);
        folder = NewTestFolder("screenshot");
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        ScreenshotReadRoutine::FilePath().clear();
        GLESDeviceTest::TearDown();
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string folder;
};

TEST_F(ScreenshotReadTest, TheScreenIsReadAfterTheFrameAndSavedAsAPngBesideTheNameLog)
{
    // The left half green, the right half blue.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kWidth / 2, kHeight);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(kWidth / 2, 0, kWidth / 2, kHeight);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const std::string picture = folder + "/shot.png";
    const std::string log = folder + "/names.txt";
    ScreenshotReadRoutine::FilePath() = picture;
    System::Ref<System::IEnumerator> routine =
        ScreenshotReadRoutine::Create(System::String::New("shot.png"), System::String::New(log));
    ASSERT_TRUE(routine->MoveNext()) << "waits for the frame's end first";
    EXPECT_FALSE(std::filesystem::exists(picture));
    EXPECT_FALSE(routine->MoveNext());

    const std::string png = Read(picture);
    ASSERT_FALSE(png.empty());
    PixelImage image(1, 1, kTexFormatRGBA32);
    ASSERT_TRUE(DecodeImageFromMemory(png.data(), png.size(), kTexFormatRGBA32, kTexFormatRGBA32, image));
    const ImageDescriptor& pixels = image;
    ASSERT_EQ(pixels.width, kWidth);
    ASSERT_EQ(pixels.height, kHeight);
    const uint8_t* left = pixels.GetRow(kHeight / 2) + 4 * 4;
    const uint8_t* right = pixels.GetRow(kHeight / 2) + 4 * (kWidth - 4);
    EXPECT_EQ((std::vector<int>{left[0], left[1], left[2]}), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ((std::vector<int>{right[0], right[1], right[2]}), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(Read(log), "shot.png");

    // A second picture appends its name to the log.
    routine = ScreenshotReadRoutine::Create(System::String::New("two.png"), System::String::New(log));
    routine->MoveNext();
    routine->MoveNext();
    EXPECT_EQ(Read(log), "shot.pngtwo.png");
}
} // namespace
} // namespace Game
