#include "Classes/Zorvo/ZorvoView.h"
#include "Tests/Support/Shell/ShellFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The colour of one pixel of a renderbuffer, read through a framebuffer of its own.
std::array<int, 4> ReadRenderbufferPixel(uint32_t renderbuffer, int x, int y)
{
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    return {p[0], p[1], p[2], p[3]};
}

void ClearTo(float r, float g, float b)
{
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
}

using DisplaySurfaceTest = ShellFixture;

TEST_F(DisplaySurfaceTest, SameSizeRendersStraightIntoTheSystemBuffer)
{
    StartGraphics({apiOpenGLES3});
    ZorvoDisplaySurfaceGLES* s = MainSurface();
    EXPECT_EQ(s->systemWidth, 16u);
    EXPECT_EQ(s->systemHeight, 8u);
    EXPECT_EQ(s->targetWidth, 16u);
    EXPECT_EQ(s->targetFramebuffer, 0u);
    EXPECT_EQ(s->msaaFramebuffer, 0u);
    EXPECT_EQ(s->systemColorBuffer, nullptr);
    EXPECT_EQ(s->systemDepthBuffer, nullptr);
    EXPECT_EQ(Fake(s->engineColorSurface)->renderbuffer, s->systemColorRenderbuffer);
    EXPECT_EQ(Fake(s->engineDepthSurface)->renderbuffer, s->depthRenderbuffer);
    EXPECT_EQ(s->depthFormat, 0x88F0u);
    EXPECT_TRUE(s->layer->opaque);
    EXPECT_FALSE(s->layer->retainedBacking);

    engine.onRunFrame = [] { ClearTo(0, 1, 0); };
    controller.repaint();
    ios::HeadlessDriver::Instance().ResetPresents();
    ShellFramePresented(nullptr);
    EXPECT_EQ(engine.blits, 0);
    EXPECT_EQ(ios::HeadlessDriver::Instance().PresentCount(), 1);
    EXPECT_EQ(ios::HeadlessDriver::Instance().LastPresentedRenderbuffer(), s->systemColorRenderbuffer);
    ios::GLContext::SetCurrent(s->context.get());
    EXPECT_EQ(ReadRenderbufferPixel(s->systemColorRenderbuffer, 15, 7), (std::array<int, 4>{0, 255, 0, 255}));

    // The same parameters again rebuild nothing.
    uint32_t system = s->systemFramebuffer, depth = s->depthRenderbuffer;
    int created = engine.createdSurfaces;
    RecreateMain(params);
    EXPECT_EQ(s->systemFramebuffer, system);
    EXPECT_EQ(s->depthRenderbuffer, depth);
    EXPECT_EQ(engine.createdSurfaces, created);
}

TEST_F(DisplaySurfaceTest, SmallerTargetIsBlittedIntoTheSystemBufferAtPresent)
{
    params.renderW = 8;
    params.renderH = 4;
    StartGraphics({apiOpenGLES3});
    ZorvoDisplaySurfaceGLES* s = MainSurface();
    EXPECT_EQ(s->targetWidth, 8u);
    ASSERT_NE(s->targetFramebuffer, 0u);
    EXPECT_EQ(Fake(s->engineColorSurface)->texture, s->targetColorTexture);
    EXPECT_EQ(Fake(s->engineColorSurface)->desc.width, 8u);
    ASSERT_NE(s->systemColorBuffer, nullptr);
    EXPECT_EQ(Fake(s->systemColorBuffer)->desc.width, 16u);
    EXPECT_TRUE(Fake(s->systemDepthBuffer)->dummy);
    EXPECT_EQ(s->resolvedColorSurface, nullptr);

    engine.onRunFrame = [] { ClearTo(1, 0, 0); };
    controller.repaint();
    ShellFramePresented(nullptr);
    EXPECT_EQ(engine.blits, 1);
    ios::GLContext::SetCurrent(s->context.get());
    EXPECT_EQ(ReadRenderbufferPixel(s->systemColorRenderbuffer, 15, 7), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(DisplaySurfaceTest, MultisampledTargetResolvesThenBlits)
{
    params.msaaSampleCount = 4;
    params.renderW = 8;
    params.renderH = 4;
    StartGraphics({apiOpenGLES3});
    ZorvoDisplaySurfaceGLES* s = MainSurface();
    ASSERT_NE(s->msaaFramebuffer, 0u);
    EXPECT_EQ(s->sampleCount, 4);
    EXPECT_EQ(Fake(s->engineColorSurface)->renderbuffer, s->msaaColorRenderbuffer);
    ASSERT_NE(s->resolvedColorSurface, nullptr);
    EXPECT_EQ(Fake(s->resolvedColorSurface)->texture, s->targetColorTexture);

    engine.onRunFrame = [] { ClearTo(0, 0, 1); };
    engine.screenshotRequested = true;
    controller.repaint();
    ShellFramePresented(nullptr);
    EXPECT_EQ(engine.CountCalls("CaptureScreenshot"), 1);
    ios::GLContext::SetCurrent(s->context.get());
    EXPECT_EQ(ReadRenderbufferPixel(s->systemColorRenderbuffer, 3, 3), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(DisplaySurfaceTest, NoDepthBufferWhenDisabled)
{
    params.disableDepthAndStencil = 1;
    StartGraphics({apiOpenGLES3});
    ZorvoDisplaySurfaceGLES* s = MainSurface();
    EXPECT_EQ(s->depthRenderbuffer, 0u);
    EXPECT_TRUE(Fake(s->engineDepthSurface)->dummy);
}

TEST_F(DisplaySurfaceTest, ExternalScreensComeAndGo)
{
    StartGraphics({apiOpenGLES3});
    DisplayManager& manager = DisplayManager::Instance();
    EXPECT_EQ(GetDisplayCount(), 1);
    engine.calls.clear();
    ios::Screen* external = ios::Screen::Connect({20, 10}, 1);
    EXPECT_EQ(GetDisplayCount(), 2);
    EXPECT_TRUE(IsDisplayAvailable(external));
    EXPECT_EQ(engine.CountCalls("UpdateDisplayList"), 1);
    DisplayConnection* connection = manager.Display(external);
    EXPECT_EQ(connection->window(), nullptr); // nothing shown until the game asks
    EXPECT_EQ(external->OverscanCompensation(), ios::kOverscanCompensationNone);

    int width = 0, height = 0;
    GetDisplaySystemSize(external, &width, &height);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 10);
    ASSERT_NE(connection->window(), nullptr);
    EXPECT_TRUE(connection->window()->IsKey());
    EXPECT_EQ(ios::GLContext::Current(), GetMainDisplayGLESContext());
    RenderSurfaceBase *color = nullptr, *depth = nullptr;
    GetDisplayRenderSurfaces(external, &color, nullptr);
    GetDisplayRenderSurfaces(external, nullptr, &depth);
    EXPECT_EQ(color, connection->surface()->engineColorSurface);
    EXPECT_EQ(depth, connection->surface()->engineDepthSurface);

    // A resolution request takes effect after the next present; the drawable keeps its size.
    SetDisplayRenderingResolution(external, 10, 6);
    EXPECT_EQ(connection->surface()->targetWidth, 20u);
    manager.Present();
    EXPECT_EQ(connection->surface()->targetWidth, 10u);
    EXPECT_EQ(connection->surface()->targetHeight, 6u);
    EXPECT_EQ(connection->surface()->systemWidth, 20u);
    EXPECT_EQ(connection->requestedRenderingSize(), (ios::Size{10, 6}));
    EXPECT_FALSE(connection->needRecreateSurface());

    // The main screen's resolution goes through the engine.
    engine.calls.clear();
    SetDisplayRenderingResolution(ios::Screen::MainScreen(), 4, 2);
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"RequestResolution(4,2)"}));
    EXPECT_FALSE(manager.mainDisplay()->needRecreateSurface());

    // Disconnecting: the engine forgets the surfaces before they are destroyed.
    engine.calls.clear();
    ios::Screen::Disconnect(external);
    EXPECT_EQ(GetDisplayCount(), 1);
    ASSERT_GE(engine.calls.size(), 3u);
    EXPECT_EQ(engine.calls.front(), "ForgetRenderSurfaces");
    EXPECT_EQ(engine.calls.back(), "UpdateDisplayList");
    EXPECT_GE(engine.CountCalls("DestroyRenderSurface"), 2);

    // A screen without a connection answers zeros.
    GetDisplaySystemSize(external, &width, &height);
    EXPECT_EQ(width, 0);
}

TEST_F(DisplaySurfaceTest, ManagerAssertions)
{
    StartGraphics({apiOpenGLES3});
    LogCapture capture;
    DisplayManager::Initialize();
    EXPECT_TRUE(capture.Contains("[DisplayManager Initialize] called after creating handler"));
    DisplayManager::Instance().mainDisplay()->CreateView(true);
    EXPECT_TRUE(capture.Contains("DisplayConnection for mainScreen should be created with createWithWindow:andView:"));
}

TEST_F(DisplaySurfaceTest, GLErrorsArePrintedAndExecutionContinues)
{
    StartGraphics({apiOpenGLES3});
    LogCapture capture;
    glBindTexture(0x1234, 1); // invalid enum
    CheckGLError("Classes/Zorvo/GlesHelper.mm", 42);
    EXPECT_EQ(capture.ConsoleText(), "OpenGLES error 0x0500 in Classes/Zorvo/GlesHelper.mm:42\n");
}

TEST_F(DisplaySurfaceTest, TheRenderingViewRebuildsTheMainSurfaceOnlyWhenSomethingChanged)
{
    StartGraphics({apiOpenGLES3});
    ZorvoRenderingView::InitializeForAPI(apiOpenGLES3);
    ZorvoView zorvoView(ios::Rect{0, 0, 8, 4}, 2.0);
    EXPECT_NE(zorvoView.Layer(), nullptr);
    engine.calls.clear();
    zorvoView.recreateGLESSurfaceIfNeeded();
    EXPECT_EQ(engine.CountCalls("SetMainRenderSurfaces"), 0);

    engine.requestedWidth = 8;
    engine.requestedHeight = 4;
    controller.engineReady = true;
    zorvoView.recreateGLESSurfaceIfNeeded();
    EXPECT_EQ(engine.CountCalls("SetMainRenderSurfaces"), 1);
    EXPECT_EQ(MainSurface()->targetWidth, 8u);
    EXPECT_EQ(engine.CountCalls("RunFrame"), 1); // one frame at once, with presents suppressed
    EXPECT_FALSE(controller.firstFrameInProgress);
    zorvoView.recreateGLESSurfaceIfNeeded();
    EXPECT_EQ(engine.CountCalls("SetMainRenderSurfaces"), 1);
    engine.linear = true; // an sRGB request differs
    zorvoView.recreateGLESSurfaceIfNeeded();
    EXPECT_EQ(engine.CountCalls("SetMainRenderSurfaces"), 2);

    // A new size marks the view; the rotation's end rebuilds and draws.
    zorvoView.bounds = {0, 0, 4, 8};
    zorvoView.layoutSubviews();
    EXPECT_TRUE(zorvoView.recreateView());
    zorvoView.didRotate();
    EXPECT_FALSE(zorvoView.recreateView());
    EXPECT_EQ(engine.CountCalls("SetMainRenderSurfaces"), 3);

    zorvoView.willRotateToOrientation(3, 1);
    EXPECT_EQ(zorvoView.contentOrientation(), 3);
    zorvoView.willRotateToOrientation(4, 3);
    EXPECT_EQ(zorvoView.contentOrientation(), 4);
    zorvoView.willRotateToOrientation(2, 0);
    EXPECT_EQ(zorvoView.contentOrientation(), 2);
    zorvoView.willRotateToOrientation(5, 6); // both count as portrait: no turn
    EXPECT_EQ(zorvoView.contentOrientation(), 2);
    ZorvoRenderingView::InitializeForAPI(-1);
}
