#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/Services/FullScreenMovie.h"
#include "Classes/Services/VideoPlayer.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Platform/Audio/fmod.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/GLContext.h"
#include "Platform/iOS/HeadlessDriver.h"
#include "Platform/iOS/RunLoop.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shell/FakeShellEngine.h"
#include "Tests/Support/Shell/ShellFixture.h"
#include "Tools/MovieTool/MovieWriter.h"
#include "Tests/Support/TestFolders.h"

namespace
{
// 8 frames at 10 per second, 64 x 32: red, green, blue, white, red, green, blue, white.
class MovieFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = NewTestFolder("zorvo-video");
        ASSERT_FALSE(m_Folder.empty());
        m_Movie = m_Folder + "/clip.mp4";
        MovieOptions options;
        options.frameCount = 8;
        std::string error;
        ASSERT_TRUE(WriteSolidColorMovie(m_Movie, options, error)) << error;
        std::ofstream(m_Folder + "/text.mp4") << "not a movie";
        ios::MainQueue::Reset();
        ios::NotificationCenter::Reset();
        ios::HeadlessDriver::Instance().ResetClock();
        VideoPlayer::ResetAudioRouteChangedForTests();
    }
    void TearDown() override
    {
        ios::MainQueue::Drain();
        ios::NotificationCenter::Reset();
        std::filesystem::remove_all(m_Folder);
    }
    std::string URL(const std::string& name) const { return media::FileURLWithPath(m_Folder + "/" + name); }

    std::string m_Folder, m_Movie;
};

bool Near(uint32_t bgra, uint8_t r, uint8_t g, uint8_t b)
{
    auto close = [](int a, int b) { return std::abs(a - b) <= 12; };
    return close(int((bgra >> 16) & 255), r) && close(int((bgra >> 8) & 255), g) && close(int(bgra & 255), b);
}

uint32_t PixelOf(const media::ImageBuffer& image, int x, int y)
{
    const uint8_t* p = image.bytes.data() + size_t(y) * image.bytesPerRow + size_t(x) * 4;
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(MediaTimeTest, ComparesAndConverts)
{
    using namespace media;
    struct Case
    {
        MediaTime a, b;
        int expected;
    } cases[] = {
        {MakeMediaTime(1, 2), MakeMediaTime(500, 1000), 0},
        {MakeMediaTime(1, 3), MakeMediaTime(1, 2), -1},
        {MediaTime{}, ZeroMediaTime(), -1},        // a time never set is before every valid time
        {IndefiniteMediaTime(), MakeMediaTime(1000000, 1), 1},
        {MediaTime{}, MediaTime{}, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CompareMediaTime(c.a, c.b), c.expected);
        EXPECT_EQ(CompareMediaTime(c.b, c.a), -c.expected);
    }
    EXPECT_DOUBLE_EQ(IndefiniteMediaTime().Seconds(), 0.0);
    EXPECT_DOUBLE_EQ(MakeMediaTimeWithSeconds(0.25, 1000).Seconds(), 0.25);
}

TEST_F(MovieFixture, AssetLoadsItsKeysAndTheReaderDecodesEveryFrameInOrder)
{
    auto asset = media::Asset::CreateWithURL(URL("clip.mp4"));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->StatusOfValue("tracks"), media::kKeyValueStatusUnknown);
    bool completed = false;
    asset->LoadValuesAsynchronously({"tracks", "playable"}, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(asset->StatusOfValue("tracks"), media::kKeyValueStatusLoaded);
    EXPECT_TRUE(asset->Playable());
    EXPECT_NEAR(asset->Duration().Seconds(), 0.8, 0.05);
    auto video = asset->TracksWithMediaType(media::MediaType::Video);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].naturalWidth, 64);
    EXPECT_EQ(video[0].naturalHeight, 32);
    EXPECT_TRUE(asset->TracksWithMediaType(media::MediaType::Audio).empty());

    std::string error;
    auto reader = media::AssetReader::Create(asset, &error);
    ASSERT_TRUE(reader) << error;
    auto output = std::make_shared<media::AssetReaderTrackOutput>(video[0], media::kPixelFormat32BGRA);
    EXPECT_FALSE(reader->CanAddOutput(media::AssetReaderTrackOutput(video[0], 0x79757632))); // '2vuy'
    ASSERT_TRUE(reader->CanAddOutput(*output));
    reader->AddOutput(output);
    EXPECT_EQ(output->CopyNextSampleBuffer(), nullptr); // not reading yet
    ASSERT_TRUE(reader->StartReading());
    const uint8_t expected[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 8; ++i)
    {
        auto sample = output->CopyNextSampleBuffer();
        ASSERT_TRUE(sample) << "frame " << i;
        EXPECT_NEAR(sample->presentationTime.Seconds(), i * 0.1, 0.001);
        ASSERT_EQ(sample->imageBuffer->width, 64u);
        ASSERT_EQ(sample->imageBuffer->height, 32u);
        const uint32_t pixel = PixelOf(*sample->imageBuffer, 10, 20);
        EXPECT_TRUE(Near(pixel, expected[i % 4][0], expected[i % 4][1], expected[i % 4][2])) << std::hex << pixel << " frame " << i;
    }
    EXPECT_EQ(output->CopyNextSampleBuffer(), nullptr);
    EXPECT_EQ(reader->GetStatus(), media::AssetReader::kStatusCompleted);
}

// A damaged movie is read as far as it goes, and a reader that could not read it whole fails with the
// reason instead of completing: whatever the damage, it is all frames and completed, or failed and said.
TEST_F(MovieFixture, ADamagedMovieFailsItsReaderWithTheReasonUnlessEveryFrameCame)
{
    MovieOptions options;
    options.frameCount = 30;
    std::string error;
    const std::string whole = m_Folder + "/whole.mp4";
    ASSERT_TRUE(WriteSolidColorMovie(whole, options, error)) << error;
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 2000u);
    int failedWithReason = 0, readable = 0;
    // Runs of bytes overwritten at places spread over the file (the frames lie before the index).
    for (size_t step = 1; step < 20; ++step)
    {
        const size_t at = bytes.size() * step / 20;
        for (const char fill : {'\0', '\xff', '\x5a'})
        {
            SCOPED_TRACE("damage at " + std::to_string(at) + " of " + std::to_string(bytes.size()));
            std::string damaged = bytes;
            for (size_t i = at; i < std::min(damaged.size(), at + 24); ++i)
                damaged[i] = fill;
            const std::string name = "damaged.mp4";
            std::ofstream(m_Folder + "/" + name, std::ios::binary | std::ios::trunc) << damaged;
            auto asset = media::Asset::CreateWithURL(URL(name));
            ASSERT_TRUE(asset);
            bool loaded = false;
            asset->LoadValuesAsynchronously({"tracks"}, [&] { loaded = true; });
            ios::MainQueue::Drain();
            std::string why;
            if (asset->StatusOfValue("tracks", &why) != media::kKeyValueStatusLoaded)
            {
                EXPECT_FALSE(why.empty());
                continue;
            }
            const auto video = asset->TracksWithMediaType(media::MediaType::Video);
            if (video.empty())
                continue;
            auto reader = media::AssetReader::Create(asset, &why);
            if (!reader)
            {
                EXPECT_FALSE(why.empty());
                continue;
            }
            auto output = std::make_shared<media::AssetReaderTrackOutput>(video[0], media::kPixelFormat32BGRA);
            reader->AddOutput(output);
            if (!reader->StartReading())
            {
                EXPECT_FALSE(reader->Error().empty());
                continue;
            }
            int frames = 0;
            while (output->CopyNextSampleBuffer())
                ++frames;
            ++readable;
            if (reader->GetStatus() == media::AssetReader::kStatusFailed)
            {
                ++failedWithReason;
                EXPECT_NE(reader->Error().find("could not be read whole"), std::string::npos) << reader->Error();
            }
            else
            {
                EXPECT_EQ(reader->GetStatus(), media::AssetReader::kStatusCompleted);
                EXPECT_EQ(frames, 30) << "a reader that completed gave every frame";
            }
        }
    }
    EXPECT_GT(readable, 0);
    EXPECT_GT(failedWithReason, 0) << "some damage is found while reading";
}

TEST_F(MovieFixture, AssetsThatCannotBeReadFailTheirKeys)
{
    for (const std::string& url : {URL("missing.mp4"), URL("text.mp4"), std::string("https://host/remote.mp4")})
    {
        auto asset = media::Asset::CreateWithURL(url);
        ASSERT_TRUE(asset);
        asset->LoadValuesAsynchronously({"tracks"}, nullptr);
        std::string error;
        EXPECT_EQ(asset->StatusOfValue("tracks", &error), media::kKeyValueStatusFailed) << url;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(media::AssetReader::Create(media::Asset::CreateWithURL("https://host/remote.mp4"), &error));
    EXPECT_FALSE(media::Asset::CreateWithURL(""));
}

struct RecordingDelegate : VideoPlayerDelegate
{
    int ready = 0, finished = 0;
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
};

class VideoPlayerTest : public MovieFixture
{
protected:
    void SetUp() override
    {
        MovieFixture::SetUp();
        m_Context = ios::GLContext::Create(3);
        ASSERT_TRUE(m_Context);
        ios::GLContext::SetCurrent(m_Context.get());
        SetSelectedRenderingAPIForTests(apiOpenGLES3);
        glGenFramebuffers(1, &m_Framebuffer);
    }
    void TearDown() override
    {
        glDeleteFramebuffers(1, &m_Framebuffer);
        SetSelectedRenderingAPIForTests(0);
        ios::GLContext::SetCurrent(nullptr);
        m_Context.reset();
        MovieFixture::TearDown();
    }
    // The texture's pixel at (x, y) as 0x00RRGGBB.
    uint32_t TexturePixel(intptr_t texture, int x, int y)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
        uint8_t rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    }
    void LoadReady(VideoPlayer& player, RecordingDelegate& delegate)
    {
        player.delegate = &delegate;
        ASSERT_TRUE(player.loadVideo(URL("clip.mp4")));
        EXPECT_FALSE(player.readyToPlay()); // the asset is prepared on the main queue
        ios::MainQueue::Drain();
        ASSERT_TRUE(player.readyToPlay());
    }

    std::shared_ptr<ios::GLContext> m_Context;
    GLuint m_Framebuffer = 0;
};

TEST_F(VideoPlayerTest, PlaysAFileIntoTexturesFrameByFrameOnThePlayersClock)
{
    RecordingDelegate delegate;
    VideoPlayer player;
    EXPECT_FALSE(player.playToTexture()); // not ready
    LoadReady(player, delegate);
    EXPECT_EQ(delegate.ready, 1);
    EXPECT_EQ(player.videoSize().width, 64);
    EXPECT_EQ(player.videoSize().height, 32);
    EXPECT_NEAR(player.durationSeconds(), 0.8, 0.05);

    EXPECT_EQ(player.curFrameTexture(), 0); // no reader before playing
    ASSERT_TRUE(player.playToTexture());
    EXPECT_TRUE(player.isPlaying());
    const intptr_t first = player.curFrameTexture();
    ASSERT_NE(first, 0);
    // Frames up to the first one after the player's time are read: at time 0 that is the second (green).
    EXPECT_TRUE(Near(TexturePixel(first, 5, 5), 0, 255, 0)) << std::hex << TexturePixel(first, 5, 5);
    // The time has not moved: the same texture again.
    EXPECT_EQ(player.curFrameTexture(), first);

    ios::HeadlessDriver::Instance().Advance(0.25);
    const intptr_t later = player.curFrameTexture();
    ASSERT_NE(later, 0);
    EXPECT_TRUE(Near(TexturePixel(later, 60, 30), 255, 255, 255)) << std::hex << TexturePixel(later, 60, 30); // frame 3

    player.pause();
    EXPECT_FALSE(player.isPlaying());
    ios::HeadlessDriver::Instance().Advance(1.0);
    EXPECT_EQ(player.curFrameTexture(), later);
    player.resume();
    ios::HeadlessDriver::Instance().Advance(1.0);
    // Past the last frame: the reader runs dry, the cache goes, and the item's end reaches the delegate.
    EXPECT_EQ(player.curFrameTexture(), 0);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_FALSE(player.isPlaying());

    player.unloadPlayer();
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_EQ(player.videoSize().width, 0);
    EXPECT_EQ(player.durationSeconds(), 0);
    EXPECT_FALSE(player.setAudioVolume(0.5f));
}

TEST_F(VideoPlayerTest, ARouteChangeRestartsAStoppedTexturePlayerOnceAndViewsTakeThePlayer)
{
    RecordingDelegate delegate;
    VideoPlayer player;
    LoadReady(player, delegate);
    VideoPlayerView view;
    ASSERT_TRUE(player.playToView(&view));
    ASSERT_NE(view.player(), nullptr);
    EXPECT_EQ(player.curFrameTexture(), 0); // a view player has no reader
    EXPECT_TRUE(player.setAudioVolume(0.25f));

    ASSERT_TRUE(player.playToTexture());
    player.pause();
    ios::NotificationCenter::Post(kAudioSessionRouteChangeNotification);
    EXPECT_TRUE(VideoPlayer::AudioRouteChanged());
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FALSE(VideoPlayer::AudioRouteChanged());
    player.pause();
    player.curFrameTexture(); // the flag was used: a later pause holds
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VideoPlayerTest, FilesThatCannotBePlayedReportAndStayNotReady)
{
    struct Case
    {
        std::string name;
        const char* message;
    } cases[] = {
        {"missing.mp4", "[prepareAsset]Error: The file could not be found."},
        {"text.mp4", "[prepareAsset]Error: The file could not be opened"},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        RecordingDelegate delegate;
        VideoPlayer player;
        player.delegate = &delegate;
        ASSERT_TRUE(player.loadVideo(URL(c.name)));
        ios::MainQueue::Drain();
        EXPECT_FALSE(player.readyToPlay()) << c.name;
        EXPECT_EQ(delegate.ready, 0);
        EXPECT_NE(capture.ConsoleText().find(c.message), std::string::npos) << capture.ConsoleText();
    }
    VideoPlayer player;
    EXPECT_FALSE(player.loadVideo(""));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture(URL("clip.mp4")));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("https://host/clip.mp4"));
}

TEST_F(VideoPlayerTest, SamplingMakesLinearClampedTexturesAndReleasesThem)
{
    CMVideoSampling sampling;
    CMVideoSampling_Initialize(&sampling);
    ASSERT_NE(sampling.cvTextureCache, nullptr);
    EXPECT_EQ(CMVideoSampling_LastSampledTexture(&sampling), 0);
    media::SampleBuffer sample;
    sample.imageBuffer = std::make_shared<media::ImageBuffer>();
    media::ImageBuffer& image = *sample.imageBuffer;
    image.width = 2;
    image.height = 2;
    image.pixelFormat = media::kPixelFormat32BGRA;
    image.bytesPerRow = 8;
    image.bytes = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
    int width = 0, height = 0;
    const intptr_t texture = CMVideoSampling_SampleBuffer(&sampling, &sample, &width, &height);
    ASSERT_NE(texture, 0);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(CMVideoSampling_LastSampledTexture(&sampling), texture);
    EXPECT_EQ(TexturePixel(texture, 1, 0), 0x3C3228u); // BGRA (40, 50, 60) is RGB (60, 50, 40)
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The next frame replaces the texture; the old one is deleted when the cache is flushed.
    const intptr_t second = CMVideoSampling_SampleBuffer(&sampling, &sample, &width, &height);
    ASSERT_NE(second, 0);
    EXPECT_FALSE(glIsTexture(GLuint(texture)) && texture != second);
    // A buffer too small for its size makes no texture.
    image.bytes.resize(4);
    LogCapture capture;
    EXPECT_EQ(CMVideoSampling_SampleBuffer(&sampling, &sample, &width, &height), 0);
    EXPECT_NE(capture.ConsoleText().find("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6682"), std::string::npos);
    CMVideoSampling_Uninitialize(&sampling);
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
    EXPECT_EQ(sampling.cvTextureCacheTexture, nullptr);
}

TEST_F(MovieFixture, AMoviesSoundPlaysThroughTheAudioEngineWhileItPlays)
{
    MovieOptions options;
    options.frameCount = 10; // one second
    options.audioToneHz = 441; // 100 samples a period at 44.1 kHz
    std::string error;
    ASSERT_TRUE(WriteSolidColorMovie(m_Folder + "/tone.mkv", options, error)) << error;

    auto asset = media::Asset::CreateWithURL(URL("tone.mkv"));
    asset->LoadValuesAsynchronously({"tracks"}, nullptr);
    ASSERT_EQ(asset->TracksWithMediaType(media::MediaType::Audio).size(), 1u);
    media::AudioPCM pcm;
    ASSERT_TRUE(media::DecodeAudioTrack(*asset, pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.sampleRate, 44100);
    ASSERT_EQ(pcm.samples.size(), 44100u);
    EXPECT_EQ(pcm.samples[0], 8000);
    EXPECT_EQ(pcm.samples[50], -8000);
    EXPECT_FALSE(media::DecodeAudioTrack(*media::Asset::CreateWithURL(URL("clip.mp4")), pcm, error)); // no sound

    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT), FMOD_OK);
    ASSERT_EQ(system->setSoftwareFormat(44100, FMOD_SOUND_FORMAT_PCM16, 0, 8, 1), FMOD_OK);
    ASSERT_EQ(system->init(16, 0, nullptr), FMOD_OK);
    SetMovieAudioSystemForTests(system);
    auto loudness = [&] {
        std::vector<float> out(1024 * 2);
        system->mixOutput(out.data(), 1024);
        float peak = 0;
        for (float v : out)
            peak = std::max(peak, std::fabs(v));
        return peak;
    };

    std::unique_ptr<MoviePlayerController> player = MoviePlayerController::Create(URL("tone.mkv"));
    ASSERT_TRUE(player);
    player->PrepareToPlay();
    ASSERT_NE(player->SoundChannel(), nullptr);
    EXPECT_GT(loudness(), 0.1f);
    player->Pause();
    loudness(); // the block under way when it paused
    EXPECT_EQ(loudness(), 0.0f);
    player->Play();
    EXPECT_GT(loudness(), 0.1f);
    player->Stop();
    EXPECT_EQ(player->SoundChannel(), nullptr);
    loudness();
    EXPECT_EQ(loudness(), 0.0f);
    player.reset();

    SetMovieAudioSystemForTests(nullptr);
    system->release();
}

class VideoTestController : public ZorvoAppController
{
public:
    void SetRoot(ios::View* view) { _rootView = view; }
};

TEST_F(MovieFixture, FullScreenMoviePausesTheEngineForTheMoviesDuration)
{
    ios::View root;
    root.bounds = ios::Rect{0, 0, 320, 480};
    VideoTestController controller;
    controller.SetRoot(&root);
    SetAppController(&controller);
    FakeShellEngine engine;
    SetShellEngine(&engine);
    const std::string oldBundle = ios::BundlePath();
    ios::SetBundlePath(m_Folder);

    StartFullScreenMovie("/clip.mp4", {}, 3, 0);
    ios::MainQueue::Drain();
    ASSERT_NE(CurrentFullScreenMovie(), nullptr);
    ASSERT_NE(CurrentFullScreenMovie()->moviePlayer(), nullptr);
    EXPECT_NEAR(CurrentFullScreenMovie()->moviePlayer()->DurationSeconds(), 0.8, 0.05);
    EXPECT_TRUE(engine.paused);
    ios::HeadlessDriver::Instance().Advance(0.5);
    ios::HeadlessDriver::Instance().StepRefresh();
    EXPECT_TRUE(engine.paused);
    ios::HeadlessDriver::Instance().Advance(0.5);
    ios::HeadlessDriver::Instance().StepRefresh();
    ios::MainQueue::Drain();
    EXPECT_FALSE(engine.paused);
    EXPECT_EQ(CurrentFullScreenMovie(), nullptr);

    ios::SetBundlePath(oldBundle);
    SetShellEngine(nullptr);
    SetAppController(nullptr);
}
// The main display is 16 x 8 pixels; the movie is square, 32 x 32: red, then green from 0.1 s.
class MovieOverTheGameTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_Folder = NewTestFolder("zorvo-movie-draw");
        ASSERT_FALSE(m_Folder.empty());
        MovieOptions options;
        options.width = options.height = 32;
        options.frameCount = 4;
        ASSERT_TRUE(WriteSolidColorMovie(m_Folder + "/square.mp4", options, m_Error)) << m_Error;
        m_OldBundle = ios::BundlePath();
        ios::SetBundlePath(m_Folder);
        ios::HeadlessDriver::Instance().ResetClock();
        controller.setWindow(&window);
    }
    void TearDown() override
    {
        StopFullScreenMovie();
        ios::MainQueue::Drain();
        ios::SetBundlePath(m_OldBundle);
        std::filesystem::remove_all(m_Folder);
        ShellFixture::TearDown();
    }
    // The main display's pixel at (x, y), y from the top, as 0xRRGGBB.
    uint32_t ScreenPixel(int x, int y)
    {
        ios::GLContext::SetCurrent(GetMainDisplayGLESContext());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, MainSurface()->systemFramebuffer);
        uint8_t rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, 7 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    }
    static bool Close(uint32_t a, uint32_t b)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 12)
                return false;
        return true;
    }
    std::string m_Folder, m_OldBundle, m_Error;
};

TEST_F(MovieOverTheGameTest, RepaintsShowTheMoviesFramesPlacedByTheScalingMode)
{
    StartGraphics({apiOpenGLES3});
    struct Case
    {
        int scaling;
        int x, y;
        uint32_t expected; // at (x, y) while the first (red) frame shows
    } cases[] = {
        {1, 1, 4, 0x0000FF}, // fit: an 8 x 8 square in the middle, the blue background beside it
        {1, 8, 4, 0xFF0000},
        {2, 1, 4, 0xFF0000}, // fill: 16 x 16 over the whole display
        {3, 1, 1, 0xFF0000}, // stretch
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scaling);
        engine.calls.clear();
        const unsigned char blue[4] = {0, 0, 255, 255};
        PlayFullScreenMovieGlue("/square.mp4", blue, 3, c.scaling);
        ios::MainQueue::Drain();
        ASSERT_TRUE(engine.paused);
        ASSERT_TRUE(controller.pausedFrameHook);
        auto& driver = ios::HeadlessDriver::Instance();
        driver.ResetPresents();
        controller.repaint();
        EXPECT_EQ(driver.PresentCount(), 1);
        EXPECT_EQ(engine.CountCalls("RunFrame"), 0); // the game stays paused
        EXPECT_TRUE(Close(ScreenPixel(c.x, c.y), c.expected)) << std::hex << ScreenPixel(c.x, c.y);
        StopFullScreenMovie();
        ios::MainQueue::Drain();
        EXPECT_FALSE(controller.pausedFrameHook);
    }

    // The picture follows the player's clock, and the movie's end gives the game back.
    const unsigned char black[4] = {0, 0, 0, 255};
    PlayFullScreenMovieGlue("/square.mp4", black, 3, 3);
    ios::MainQueue::Drain();
    controller.repaint();
    EXPECT_TRUE(Close(ScreenPixel(8, 4), 0xFF0000));
    ios::HeadlessDriver::Instance().Advance(0.15);
    controller.repaint();
    EXPECT_TRUE(Close(ScreenPixel(8, 4), 0x00FF00)) << std::hex << ScreenPixel(8, 4);
    ios::HeadlessDriver::Instance().Advance(1.0);
    ios::HeadlessDriver::Instance().StepRefresh();
    ios::MainQueue::Drain();
    EXPECT_FALSE(engine.paused);
    EXPECT_FALSE(controller.pausedFrameHook);
}

// The controller's root view, which the movie's holder joins (the fixture's controller creates no UI).
struct RootViewAccess : ZorvoAppController
{
    static constexpr ios::View* ZorvoAppController::*kRootView = &RootViewAccess::_rootView;
};

// The platform player's controls on a 160 x 80 point display at scale 2: bars 10 points (20 pixels)
// high, drawn over the movie, stretched to the whole display.
class MovieControlsTest : public MovieOverTheGameTest
{
protected:
    void SetUp() override
    {
        MovieOverTheGameTest::SetUp();
        ios::DeviceProfile profile;
        profile.screenWidthPoints = 160;
        profile.screenHeightPoints = 80;
        profile.screenScale = profile.screenNativeScale = 2;
        ios::SetDeviceProfile(profile);
        root.bounds = ios::Rect{0, 0, 160, 80};
        controller.*RootViewAccess::kRootView = &root;
    }
    void TearDown() override
    {
        StopFullScreenMovie();
        ios::MainQueue::Drain();
        controller.*RootViewAccess::kRootView = nullptr;
        MovieOverTheGameTest::TearDown();
    }
    // The pixel at (x, y) of the 320 x 160 display, y from the top, as 0xRRGGBB.
    uint32_t Pixel(int x, int y)
    {
        ios::GLContext::SetCurrent(GetMainDisplayGLESContext());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, MainSurface()->systemFramebuffer);
        uint8_t rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, 159 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    }
    // A touch that ends at a point of the root view, delivered to the view hit there.
    ios::View* Tap(double x, double y)
    {
        ios::Touch touch;
        touch.phase = ios::kTouchPhaseEnded;
        touch.windowLocation = {x, y};
        touch.view = root.HitTest(touch.windowLocation);
        ios::DeliverTouches({&touch}, {});
        return touch.view;
    }
    ios::View root;
};

TEST_F(MovieControlsTest, ControlsAreDrawnOverTheMovieAndTakeTheirTouches)
{
    StartGraphics({apiOpenGLES3});
    const uint32_t kRed = 0xFF0000, kBar = 0x1A1A1A, kFace = 0x404040, kGlyph = 0xE6E6E6, kTrack = 0x808080;
    const unsigned char black[4] = {0, 0, 0, 255};
    struct Case
    {
        int mode;
        bool top, bottom;
    } cases[] = {{0, true, true}, {1, false, true}, {2, false, false}, {3, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        PlayFullScreenMovieGlue("/square.mp4", black, c.mode, 3);
        ios::MainQueue::Drain();
        ASSERT_TRUE(controller.pausedFrameHook);
        controller.repaint();
        EXPECT_TRUE(Close(Pixel(160, 80), kRed)) << "the movie in the middle";
        // Top bar, the Done button's face and glyph.
        EXPECT_TRUE(Close(Pixel(160, 5), c.top ? kBar : kRed)) << std::hex << Pixel(160, 5);
        EXPECT_TRUE(Close(Pixel(2, 2), c.top ? kFace : kRed));
        EXPECT_TRUE(Close(Pixel(10, 10), c.top ? kGlyph : kRed));
        // Bottom bar; the play/pause button shows pause (two bars, a gap between) while playing; the
        // track has played nothing yet.
        EXPECT_TRUE(Close(Pixel(160, 143), c.bottom ? kBar : kRed));
        EXPECT_TRUE(Close(Pixel(7, 150), c.bottom ? kGlyph : kRed));
        EXPECT_TRUE(Close(Pixel(10, 150), c.bottom ? kFace : kRed));
        EXPECT_TRUE(Close(Pixel(40, 150), c.bottom ? kTrack : kRed)) << std::hex << Pixel(40, 150);
        if (c.bottom)
        {
            // Half the movie later, half the track (from 30 to 310) is played.
            ios::HeadlessDriver::Instance().Advance(0.2);
            controller.repaint();
            EXPECT_TRUE(Close(Pixel(160, 80), 0x0000FF)) << std::hex << Pixel(160, 80);
            EXPECT_TRUE(Close(Pixel(160, 150), kGlyph)) << std::hex << Pixel(160, 150);
            EXPECT_TRUE(Close(Pixel(180, 150), kTrack)) << std::hex << Pixel(180, 150);
        }
        MPVideoContext* movie = CurrentFullScreenMovie();
        ASSERT_NE(movie, nullptr);
        MoviePlayerController* player = movie->moviePlayer();
        ASSERT_NE(player, nullptr);
        // Touches: the movie's view takes them only where it has controls; elsewhere they reach the
        // holder, which ends the movie in mode 2 only.
        ios::View* holder = movie->movieHolderView();
        ios::View* hit = Tap(80, 40);
        EXPECT_EQ(hit, c.bottom ? player->View() : holder);
        ios::MainQueue::Drain();
        EXPECT_EQ(CurrentFullScreenMovie() == nullptr, c.mode == 2);
        EXPECT_EQ(engine.paused, c.mode != 2);
        if (c.mode == 2)
            continue;
        if (c.bottom)
        {
            // Play/pause pauses the player, shows the play glyph, and plays again.
            Tap(5, 75);
            EXPECT_FALSE(player->IsPlaying());
            controller.repaint();
            EXPECT_TRUE(Close(Pixel(10, 150), kGlyph)) << "play";
            Tap(5, 75);
            EXPECT_TRUE(player->IsPlaying());
            controller.repaint();
            EXPECT_TRUE(Close(Pixel(10, 150), kFace)) << "pause";
        }
        if (c.top)
        {
            // Done leaves full screen: the movie ends and the game goes on.
            Tap(5, 5);
            EXPECT_TRUE(engine.paused);
            ios::MainQueue::Drain();
            EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
            EXPECT_FALSE(engine.paused);
            EXPECT_FALSE(controller.pausedFrameHook);
        }
        StopFullScreenMovie();
        ios::MainQueue::Drain();
        ios::HeadlessDriver::Instance().ResetClock();
    }
}
} // namespace
