#include "Tests/Support/Shell/ShellFixture.h"
#include "Tests/Support/LogCapture.h"

TEST(FrameInterval, FromTheTargetFrameRate)
{
    struct
    {
        int fps, atCreation, afterChange;
    } cases[] = {{0, 2, 1}, {-5, 2, 1}, {30, 2, 2}, {60, 1, 1}, {120, 1, 1}, {25, 2, 2}, {45, 1, 1}, {7, 8, 8}};
    for (auto c : cases)
    {
        EXPECT_EQ(FrameIntervalAtCreation(c.fps), c.atCreation) << c.fps;
        EXPECT_EQ(FrameIntervalForChange(c.fps), c.afterChange) << c.fps;
    }
}

using AppControllerTest = ShellFixture;

TEST_F(AppControllerTest, RenderingApiWalk)
{
    struct
    {
        std::vector<int> wanted;
        int systemMajor;
        int expected;
    } cases[] = {
        {{apiMetal, apiOpenGLES2}, 7, apiOpenGLES2},          // no Metal before iOS 8 either way
        {{apiMetal, apiOpenGLES3, apiOpenGLES2}, 10, apiOpenGLES3}, // no Metal framework here
        {{apiOpenGLES3, apiOpenGLES2}, 6, apiOpenGLES2},      // OpenGL ES 3 needs iOS 7
        {{apiOpenGLES3}, 6, apiNone},
        {{apiOpenGLES2, apiOpenGLES3}, 10, apiOpenGLES2},
        {{apiMetal, apiMetal, apiMetal, apiOpenGLES2}, 10, apiNone}, // only three wishes are asked for
    };
    for (const auto& c : cases)
    {
        ResetRenderingAPIState();
        ios::DeviceProfile profile = ios::GetDeviceProfile();
        profile.systemMajor = c.systemMajor;
        ios::SetDeviceProfile(profile);
        engine.wantedAPIs = c.wanted;
        LogCapture capture;
        controller.selectRenderingAPI();
        EXPECT_EQ(GetSelectedRenderingAPI(), c.expected);
        EXPECT_EQ(controller.renderingAPI(), c.expected);
        EXPECT_EQ(GetSharedEAGLContext() != nullptr, c.expected != apiNone);
        if (GetSharedEAGLContext())
        {
            EXPECT_EQ(GetSharedEAGLContext()->API(), c.expected);
        }
        EXPECT_EQ(GetMetalDevice(), nullptr);
        EXPECT_EQ(capture.Contains("[ZorvoAppController renderingAPI] called before [ZorvoAppController selectRenderingApi]"),
                  c.expected == apiNone);
    }
    engine.wantedAPIs = {apiOpenGLES2};
    controller.selectRenderingAPI();
    LogCapture capture;
    controller.selectRenderingAPI();
    EXPECT_TRUE(capture.Contains("[ZorvoAppController selectRenderingApi] called twice"));
    EXPECT_EQ(GetSelectedRenderingAPI(), apiOpenGLES2); // the walk still runs
}

TEST_F(AppControllerTest, DisplayLinkRepaintsEveryIntervalAndFollowsFrameRateChanges)
{
    StartGraphics({apiOpenGLES3});
    engine.targetFrameRate = 0;
    controller.createDisplayLink();
    EXPECT_EQ(controller.displayLink()->FrameInterval(), 2);
    ios::HeadlessDriver::Instance().StepRefresh(6);
    EXPECT_EQ(engine.CountCalls("RunFrame"), 3);
    ShellFrameRateChanged(0);
    EXPECT_EQ(controller.displayLink()->FrameInterval(), 1);
    ios::HeadlessDriver::Instance().StepRefresh(6);
    EXPECT_EQ(engine.CountCalls("RunFrame"), 9);
    ShellFrameRateChanged(7);
    EXPECT_EQ(controller.displayLink()->FrameInterval(), 8);

    // Inactive: ticks only resume the link.
    ShellFrameRateChanged(60);
    controller.resignedActive = true;
    ios::HeadlessDriver::Instance().StepRefresh(3);
    EXPECT_EQ(engine.CountCalls("RunFrame"), 9);
    EXPECT_FALSE(controller.displayLink()->Paused());
    controller.resignedActive = false;
    ios::HeadlessDriver::Instance().StepRefresh(1);
    EXPECT_EQ(engine.CountCalls("RunFrame"), 10);
}

TEST_F(AppControllerTest, TickPausesTheLinkUntilTheQueuedRepaintHasRun)
{
    StartGraphics({apiOpenGLES3});
    engine.targetFrameRate = 60;
    controller.createDisplayLink();
    controller.displayLink()->OnRefresh(1.0);
    EXPECT_TRUE(controller.displayLink()->Paused());
    EXPECT_EQ(ios::MainQueue::Pending(), 1u);
    controller.displayLink()->OnRefresh(1.1); // paused: no second repaint queued
    EXPECT_EQ(ios::MainQueue::Pending(), 1u);
    ios::MainQueue::Drain();
    EXPECT_FALSE(controller.displayLink()->Paused());
    EXPECT_EQ(engine.CountCalls("RunFrame"), 1);
}

TEST_F(AppControllerTest, RepaintOrderAndNothingButTheChecksWhilePaused)
{
    StartGraphics({apiOpenGLES3});
    std::vector<std::string>& calls = engine.calls;
    controller.checkOrientationRequestHook = [&] { calls.push_back("checkOrientationRequest"); };
    controller.recreateGLESSurfaceIfNeededHook = [&] { calls.push_back("recreateGLESSurfaceIfNeeded"); };
    calls.clear();
    engine.paused = true;
    controller.repaint();
    EXPECT_EQ(calls, (std::vector<std::string>{"checkOrientationRequest", "recreateGLESSurfaceIfNeeded",
                                               "DeliverDeferredUIEvents"}));
    calls.clear();
    engine.paused = false;
    ios::GLContext::SetCurrent(nullptr);
    ios::GLContext* seen = nullptr;
    engine.onRunFrame = [&] { seen = ios::GLContext::Current(); };
    controller.repaint();
    EXPECT_EQ(calls, (std::vector<std::string>{"checkOrientationRequest", "recreateGLESSurfaceIfNeeded",
                                               "DeliverDeferredUIEvents", "ProcessInput", "StartFrame", "RunFrame",
                                               "EndFrame"}));
    EXPECT_EQ(seen, MainSurface()->context.get()); // the main context during the frame
    EXPECT_EQ(ios::GLContext::Current(), nullptr);  // and the previous one afterwards
    EXPECT_EQ(engine.startedColor, GetMainDisplayColorSurface());
    EXPECT_EQ(engine.startedDepth, GetMainDisplayDepthSurface());
}

TEST_F(AppControllerTest, GraphicsStartAndPresentsAreSuppressedDuringTheFirstFrame)
{
    struct Delegate : ShellRenderDelegate
    {
        void* inited = nullptr;
        int resolved = 0;
        void MainDisplayInited(void* surface) override { inited = surface; }
        bool RespondsToOnFrameResolved() override { return true; }
        void OnFrameResolved() override { ++resolved; }
    } delegate;
    SetShellRenderDelegate(&delegate);
    StartGraphics({apiOpenGLES3});
    EXPECT_TRUE(controller.graphicsReady);
    EXPECT_TRUE(msaaSupported && discardFramebufferSupported && packedDepthStencilSupported);
    EXPECT_EQ(delegate.inited, MainSurface());
    EXPECT_EQ(MainSurface()->allowScreenshot, 1);
    EXPECT_EQ(engine.calls.front(), "RequestResolution(0,0)");

    auto& driver = ios::HeadlessDriver::Instance();
    driver.ResetPresents();
    controller.firstFrameInProgress = true;
    ShellFramePresented(nullptr);
    EXPECT_EQ(driver.PresentCount(), 0);
    controller.firstFrameInProgress = false;
    ShellFramePresented(nullptr);
    EXPECT_EQ(driver.PresentCount(), 1);
    EXPECT_EQ(delegate.resolved, 1);
    SetShellRenderDelegate(nullptr);
}

TEST_F(AppControllerTest, OpenGLES2FlagsComeFromTheEngineExtensions)
{
    engine.extensions = {"GL_EXT_discard_framebuffer"};
    StartGraphics({apiOpenGLES2});
    EXPECT_TRUE(discardFramebufferSupported);
    EXPECT_FALSE(msaaSupported);
    EXPECT_FALSE(packedDepthStencilSupported);
    EXPECT_EQ(MainSurface()->depthFormat, 0x81A6u); // 24-bit depth, no stencil
    GLint type = -1;
    ios::GLContext::SetCurrent(MainSurface()->context.get());
    glBindFramebuffer(GL_FRAMEBUFFER, MainSurface()->systemFramebuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    EXPECT_EQ(type, GL_NONE);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    EXPECT_EQ(type, GL_RENDERBUFFER);
}

TEST_F(AppControllerTest, InitRenderingWithoutAnOpenGLESApiIsAnAssertion)
{
    LogCapture capture;
    InitRenderingGLES();
    EXPECT_TRUE(capture.Contains("api == apiOpenGLES2 || api == apiOpenGLES3"));
}

namespace
{
ios::GLContext* gSeenMainContext = nullptr;
}

TEST_F(AppControllerTest, TheGraphicsDeviceGetsTheMainDisplayContext)
{
    engine.wantedAPIs = {apiOpenGLES3};
    controller.selectRenderingAPI();
    view.bounds = window.bounds = ios::Screen::MainScreen()->Bounds();
    view.LayoutLayer();
    DisplayManager::Instance().mainDisplay()->CreateWithWindow(&window, &view);
    EXPECT_TRUE(GLESDeviceInitContext([](ios::GLContext* main) { gSeenMainContext = main; }));
    ASSERT_NE(GetMainDisplayGLESContext(), nullptr);
    EXPECT_EQ(gSeenMainContext, GetMainDisplayGLESContext());
    EXPECT_EQ(GLESCurrentContext(), GetMainDisplayGLESContext());
    EXPECT_EQ(GLESSharedContext(), GetSharedEAGLContext());
    EXPECT_EQ(GetMainDisplayGLESContext()->ShareGroup(), GetSharedEAGLContext()->ShareGroup());
    bool lost = true;
    EXPECT_TRUE(GLESCheckContextLost(&lost));
    EXPECT_FALSE(lost);
    EXPECT_TRUE(GLESContextIsValid());
    GLESReleaseCurrentContext();
    EXPECT_EQ(GLESCurrentContext(), nullptr);
    GLESMakeMainContextCurrent();
    EXPECT_EQ(GLESCurrentContext(), GetMainDisplayGLESContext());
    EXPECT_EQ(engine.calls.front(), "RequestResolution(0,0)");
}
