#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/Services/CameraCapture.h"
#include <GLES3/gl3.h>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Platform/iOS/GLContext.h"
#include "Runtime/Video/CameraCaptureServices.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class FakeDevice : public CaptureDevice
{
public:
    FakeDevice(std::string n, int p) : name(std::move(n)), position(p) {}
    std::string LocalizedName() const override { return name; }
    int Position() const override { return position; }
    bool ActiveFormatRanges(std::vector<CaptureFrameRateRange>& out) const override
    {
        out = ranges;
        return hasFormat;
    }
    bool LockForConfiguration() override { return true; }
    void UnlockForConfiguration() override {}
    void SetActiveFrameDurations(const CaptureFrameRateRange& range) override { active.push_back(range); }
    std::string name;
    int position;
    bool hasFormat = true;
    std::vector<CaptureFrameRateRange> ranges;
    std::vector<CaptureFrameRateRange> active;
};

class FakeSession : public CaptureSession
{
public:
    explicit FakeSession(std::set<std::string> accepted) : accepted(std::move(accepted)) {}
    bool CanSetPreset(const std::string& p) override { return accepted.count(p) != 0; }
    void SetPreset(const std::string& p) override { preset = p; }
    void StartRunning() override { running = true; }
    void StopRunning() override { running = false; }
    std::set<std::string> accepted;
    std::string preset;
    bool running = false;
};

const std::set<std::string> kAllPresets = {"AVCaptureSessionPreset352x288", "AVCaptureSessionPreset640x480",
                                           "AVCaptureSessionPreset1280x720", "AVCaptureSessionPreset1920x1080"};

class FakeProvider : public CaptureProvider
{
public:
    std::vector<CaptureDevice*> Devices() override { return devices; }
    int CameraAuthorization() override { return authorization; }
    std::unique_ptr<CaptureSession> CreateSession(CaptureDevice*) override
    {
        if (!sessionsAvailable)
            return nullptr;
        auto session = std::make_unique<FakeSession>(accepted);
        last = session.get();
        return session;
    }
    std::vector<CaptureDevice*> devices;
    int authorization = 1;
    bool sessionsAvailable = true;
    std::set<std::string> accepted = kAllPresets;
    FakeSession* last = nullptr;
};

CaptureFrameRateRange Range(double lo, double hi, int32_t minDurationScale)
{
    CaptureFrameRateRange r;
    r.minFrameRate = lo;
    r.maxFrameRate = hi;
    r.minFrameDurationTimescale = minDurationScale;
    return r;
}

int gFrames = 0;
void* gLastRecord = nullptr;
intptr_t gLastTexture = 0;

class CameraCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Frames become textures of the OpenGL ES context current on the main thread.
        context = ios::GLContext::Create(ios::kGLESAPI3);
        ASSERT_TRUE(context);
        ios::GLContext::SetCurrent(context.get());
        SetSelectedRenderingAPIForTests(apiOpenGLES3);
        back.ranges = {Range(2, 30, 30), Range(2, 60, 60)};
        provider.devices = {&back, &front};
        SetCaptureProvider(&provider);
        gFrames = 0;
        SetWebCamFrameCallback([](intptr_t texture, void* record) {
            ++gFrames;
            gLastRecord = record;
            gLastTexture = texture;
        });
    }
    void TearDown() override
    {
        SetCaptureProvider(nullptr);
        SetWebCamFrameCallback(nullptr);
        SetAppContentOrientation(0);
        SetSelectedRenderingAPIForTests(0);
        ios::GLContext::SetCurrent(nullptr);
        context.reset();
    }
    std::shared_ptr<ios::GLContext> context;
    FakeDevice back{"Back Camera", 1};
    FakeDevice front{"Front Camera", 2};
    FakeProvider provider;
};
}

TEST_F(CameraCaptureTest, DevicesAndCreation)
{
    std::vector<std::string> listed;
    CameraCaptureListDevices(&listed, [](void* u, const char* name, bool isFront) {
        static_cast<std::vector<std::string>*>(u)->push_back(std::string(name) + (isFront ? " front" : ""));
    });
    EXPECT_EQ(listed, (std::vector<std::string>{"Back Camera", "Front Camera front"}));

    EXPECT_EQ(CameraCaptureCreate(5, 640, 480, 30, nullptr), nullptr);
    provider.authorization = 2;
    EXPECT_EQ(CameraCaptureCreate(0, 640, 480, 30, nullptr), nullptr);
    provider.authorization = 0;
    provider.sessionsAvailable = false;
    EXPECT_EQ(CameraCaptureCreate(0, 640, 480, 30, nullptr), nullptr);
    provider.sessionsAvailable = true;

    int record = 0;
    CameraCaptureController* controller = CameraCaptureCreate(0, 640, 480, 30, &record);
    ASSERT_NE(controller, nullptr);
    FakeSession* session = provider.last;
    EXPECT_EQ(session->preset, "AVCaptureSessionPreset640x480");
    EXPECT_FALSE(session->running);
    int w = -1, h = -1;
    CameraCaptureFrameSize(controller, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    CameraCaptureRun(controller);
    EXPECT_TRUE(session->running);
    auto frame = std::make_shared<CaptureFrame>();
    frame->width = 2;
    frame->height = 2;
    frame->bytesPerRow = 12; // padded rows
    frame->pixels = {1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 3, 3, 3, 3, 4, 4, 4, 4, 0, 0, 0, 0};
    session->frameSink(frame);
    EXPECT_EQ(gFrames, 1);
    EXPECT_EQ(gLastRecord, &record);
    CameraCaptureFrameSize(controller, &w, &h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);

    std::vector<uint8_t> out(16, 0xEE);
    ZorvoCameraCaptureReadToMemory(controller, out.data(), 2, 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));

    LogCapture log;
    std::vector<uint8_t> small(4, 0xEE);
    ZorvoCameraCaptureReadToMemory(controller, small.data(), 1, 1);
    EXPECT_EQ(small, std::vector<uint8_t>(4, 0xEE));
    EXPECT_TRUE(log.ContainsSubstring("w == controller->_width && h == controller->_height"));

    CameraCaptureHalt(controller);
    EXPECT_FALSE(session->running);
    CameraCaptureDestroy(controller);
}

TEST_F(CameraCaptureTest, PresetChoice)
{
    struct Case
    {
        int width;
        std::set<std::string> accepted;
        std::string preset;
    } cases[] = {
        {496, kAllPresets, "AVCaptureSessionPreset352x288"},
        {500, kAllPresets, "AVCaptureSessionPreset640x480"},
        {4000, kAllPresets, "AVCaptureSessionPreset1920x1080"},
        {4000, {"AVCaptureSessionPreset352x288", "AVCaptureSessionPreset640x480"}, "AVCaptureSessionPreset640x480"},
        {640, {}, "AVCaptureSessionPresetHigh"},
    };
    for (const Case& c : cases)
    {
        provider.accepted = c.accepted;
        LogCapture log;
        CameraCaptureController* controller = CameraCaptureCreate(0, c.width, 0, 30, nullptr);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(provider.last->preset, c.preset) << c.width;
        EXPECT_EQ(log.ConsoleText(), c.accepted.empty() ? "Cannot pick capture preset\n" : "");
        CameraCaptureDestroy(controller);
    }
}

TEST_F(CameraCaptureTest, FrameRateRanges)
{
    CameraCaptureController* controller = CameraCaptureCreate(0, 640, 480, 30, nullptr);
    ASSERT_EQ(back.active.size(), 1u);
    EXPECT_EQ(back.active[0].maxFrameRate, 30); // both fit 30: the first wins
    CameraCaptureDestroy(controller);

    controller = CameraCaptureCreate(0, 640, 480, 120, nullptr);
    ASSERT_EQ(back.active.size(), 2u);
    EXPECT_EQ(back.active[1].maxFrameRate, 60);
    EXPECT_EQ(back.active[1].minFrameDurationTimescale, 60);
    CameraCaptureDestroy(controller);

    back.hasFormat = false;
    controller = CameraCaptureCreate(0, 640, 480, 24, nullptr);
    EXPECT_EQ(back.active.size(), 2u);
    EXPECT_EQ(provider.last->outputMinFrameDurationTimescale, 24);
    CameraCaptureDestroy(controller);
}

TEST_F(CameraCaptureTest, RotationByContentOrientation)
{
    CameraCaptureController* backController = CameraCaptureCreate(0, 640, 480, 30, nullptr);
    CameraCaptureController* frontController = CameraCaptureCreate(1, 640, 480, 30, nullptr);
    const int expected[5][2] = {{0, 0}, {90, 90}, {270, 270}, {0, 180}, {180, 0}};
    for (int orientation = 1; orientation <= 4; ++orientation)
    {
        SetAppContentOrientation(orientation);
        EXPECT_EQ(ZorvoCameraCaptureVideoRotationDeg(backController), expected[orientation][0]) << orientation;
        EXPECT_EQ(ZorvoCameraCaptureVideoRotationDeg(frontController), expected[orientation][1]) << orientation;
    }
    CameraCaptureDestroy(backController);
    CameraCaptureDestroy(frontController);
}

TEST_F(CameraCaptureTest, FramesArriveAsTexturesThroughTheEnginesInterface)
{
    InstallCameraCaptureServices();
    CameraCaptureServices* services = GetCameraCaptureServices();
    ASSERT_NE(services, nullptr);
    std::vector<CameraCaptureDeviceInfo> devices = services->CameraCaptureListDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1].name, "Front Camera");
    EXPECT_TRUE(devices[1].frontFacing);
    // The engine's frame callback is installed with the services; the test's own one replaces it again.
    SetWebCamFrameCallback([](intptr_t texture, void* record) {
        ++gFrames;
        gLastRecord = record;
        gLastTexture = texture;
    });

    CameraCaptureState state;
    void* controller = services->CameraCaptureCreate(1, 352, 288, 30, &state);
    ASSERT_NE(controller, nullptr);
    services->CameraCaptureRun(controller);
    auto frame = std::make_shared<CaptureFrame>();
    frame->width = 2;
    frame->height = 1;
    frame->bytesPerRow = 8;
    frame->pixels = {255, 0, 0, 255, 0, 0, 255, 255}; // BGRA: blue, red
    provider.last->frameSink(frame);
    ASSERT_NE(gLastTexture, 0);
    EXPECT_EQ(gLastRecord, &state);
    EXPECT_FALSE(services->CameraCaptureIsFlipped(controller));
    int w = 0, h = 0;
    services->CameraCaptureFrameSize(controller, &w, &h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(gLastTexture), 0);
    uint8_t rgba[8] = {0};
    glReadPixels(0, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 8), (std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255}));

    services->CameraCaptureHalt(controller);
    services->CameraCaptureDestroy(controller);
    SetCameraCaptureServices(nullptr);
}
