// The frame-rate overlay: half-second measuring windows, the memory figure, the line texts from the
// installed sources and the line placement.
#include "Game/Scene/FrameRateOverlay.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
using Game::FrameRateOverlay;

struct Frame
{
    float delta;
    float scale;
};

class FrameRateOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        object = System::New<ZorvoEngine::GameObject>(System::String::New("Overlay"));
        overlay = object->AddComponent<FrameRateOverlay>();
        overlay->Start();
    }
    void TearDown() override
    {
        FrameRateOverlay::Installed() = {};
        ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(object.Get()));
    }
    void Run(const std::vector<Frame>& frames)
    {
        for (const Frame& f : frames)
            overlay->Measure(f.delta, f.scale, 0);
    }
    static std::vector<Frame> Repeat(int n, float delta, float scale = 1.0f) { return std::vector<Frame>(size_t(n), {delta, scale}); }

    System::Ref<ZorvoEngine::GameObject> object;
    System::Ref<FrameRateOverlay> overlay;
};

TEST_F(FrameRateOverlayTest, WindowsCloseOnceTheirFrameLengthsReachTheInterval)
{
    struct Case
    {
        const char* name;
        std::vector<Frame> frames;
        float fps;
        float frameTime;
        int32_t framesLeft;
    };
    std::vector<Case> cases = {
        {"open window", Repeat(29, 1.0f / 60.0f), 0.0f, 0.0f, 29},
        {"30 frames at 60 Hz", Repeat(30, 1.0f / 60.0f), 60.0f, 1000.0f / 60.0f, 0},
        {"slow motion halves the rate", Repeat(30, 1.0f / 60.0f, 0.5f), 30.0f, 1000.0f / 30.0f, 0},
        {"one long frame", {{0.6f, 1.0f}}, 1.0f / 0.6f, 600.0f, 0},
        {"second window", Repeat(60, 1.0f / 60.0f), 60.0f, 1000.0f / 60.0f, 0},
        {"frames without length are left out", {{0.0f, 1.0f}, {0.25f, 1.0f}, {0.0f, 1.0f}, {0.25f, 1.0f}}, 4.0f, 250.0f, 0},
        {"paused game", Repeat(30, 1.0f / 60.0f, 0.0f), 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        overlay->Start();
        overlay->fps = 0;
        overlay->frameTime = 0;
        overlay->accumulated = 0;
        overlay->frames = 0;
        Run(c.frames);
        EXPECT_NEAR(overlay->GetFps(), c.fps, 0.01f);
        EXPECT_NEAR(overlay->GetFrameTime(), c.frameTime, 0.01f);
        EXPECT_EQ(overlay->frames, c.framesLeft);
        if (c.framesLeft == 0)
        {
            EXPECT_FLOAT_EQ(overlay->timeLeft, overlay->interval);
        }
    }
}

TEST_F(FrameRateOverlayTest, MemoryIsTheReservedBytesInMegabytesEveryFrame)
{
    overlay->Measure(0.01f, 1.0f, 3u * 1048576u);
    EXPECT_FLOAT_EQ(overlay->GetMemory(), 3.0f);
    overlay->Measure(0.0f, 1.0f, 0xFFFFFFFFu);
    EXPECT_NEAR(overlay->GetMemory(), 4096.0f, 0.001f);
}

TEST_F(FrameRateOverlayTest, LinesComeFromTheInstalledSourcesAndStackDownFromTheScreensLowerRight)
{
    std::array<std::string, FrameRateOverlay::kLineCount> lines = overlay->LineTexts();
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[4], "Config: 0");
    EXPECT_EQ(lines[5], "Sounds: 0");

    FrameRateOverlay::Sources& sources = FrameRateOverlay::Installed();
    sources.infoText = [] { return std::string("build 7"); };
    sources.startupValue = [] { return 4000000000u; };
    sources.soundCount = [] { return 3; };
    sources.serviceValue = [] { return -2; };
    overlay->RefreshInfoText();
    Run(Repeat(30, 1.0f / 60.0f));
    overlay->Measure(0.01f, 1.0f, 5u * 1048576u / 2u);
    lines = overlay->LineTexts();
    EXPECT_EQ(lines[0], "build 7");
    EXPECT_EQ(lines[1].rfind("Server time: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "FPS: 60.0");
    EXPECT_EQ(lines[3], "Memory: 2.50 MB");
    EXPECT_EQ(lines[4], "Config: 4000000000");
    EXPECT_EQ(lines[5], "Sounds: 3");
    EXPECT_EQ(lines[6], "Service: -2");

    const ZorvoEngine::Rect first = FrameRateOverlay::LineRect(0, 1000.0f, 500.0f);
    const ZorvoEngine::Rect last = FrameRateOverlay::LineRect(6, 1000.0f, 500.0f);
    EXPECT_FLOAT_EQ(first.get_x(), 800.0f);
    EXPECT_FLOAT_EQ(first.get_y(), 300.0f);
    EXPECT_FLOAT_EQ(first.get_width(), 234.0f);
    EXPECT_FLOAT_EQ(first.get_height(), 24.0f);
    EXPECT_FLOAT_EQ(last.get_y(), 300.0f + 6 * 24.0f);
}
} // namespace
