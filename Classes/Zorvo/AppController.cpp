#include "Classes/Zorvo/AppController.h"

#include <cassert>

#include "Classes/Zorvo/DisplayManager.h"
#include "Classes/Zorvo/GlesHelper.h"
#include "Classes/Zorvo/ZorvoView.h"
#include "Platform/iOS/View.h"
#include "Platform/iOS/Assert.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/GLContext.h"
#include "Platform/iOS/RunLoop.h"

namespace
{
ZorvoAppController* gController = nullptr;
int gSelectedAPI = apiNone;
std::shared_ptr<ios::GLContext> gSharedContext;
void* gMetalBundle = nullptr;
void* gMetalDevice = nullptr;
TargetResolutionQuery gTargetResolution = nullptr;
const char* const kAppControllerSource = "Classes/Zorvo/AppController";

// There is no Metal framework on this platform: loading its bundle fails and the walk goes on.
void* LoadMetalBundle()
{
    return nullptr;
}

ZorvoDisplaySurfaceGLES* MainSurface()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    return main != nullptr ? main->surfaceGLES() : nullptr;
}
}

ZorvoAppController::~ZorvoAppController()
{
    if (gController == this)
        gController = nullptr;
}

void ZorvoAppController::selectRenderingAPI()
{
    if (gSelectedAPI != apiNone)
        ios::AssertionFailure("[ZorvoAppController selectRenderingApi] called twice", kAppControllerSource, __LINE__);

    int wanted[3] = {};
    const int count = GetShellEngine().GetWantedRenderingAPIs(3, wanted);
    int selected = apiNone;
    for (int i = 0; i < count && i < 3 && selected == apiNone; ++i)
    {
        switch (wanted[i])
        {
        case apiOpenGLES2:
            gSharedContext = ios::GLContext::Create(ios::kGLESAPI2);
            if (gSharedContext)
                selected = apiOpenGLES2;
            break;
        case apiOpenGLES3:
            if (!ios::SystemVersionAtLeast(7, 0))
                break;
            gSharedContext = ios::GLContext::Create(ios::kGLESAPI3);
            if (gSharedContext)
                selected = apiOpenGLES3;
            break;
        case apiMetal:
            if (!ios::SystemVersionAtLeast(8, 0))
                break;
            gMetalBundle = LoadMetalBundle();
            gMetalDevice = nullptr;
            if (gMetalBundle == nullptr)
                break;
            break;
        default:
            break;
        }
    }
    gSelectedAPI = selected;
}

int ZorvoAppController::renderingAPI()
{
    if (gSelectedAPI == apiNone)
        ios::AssertionFailure("[ZorvoAppController renderingAPI] called before [ZorvoAppController selectRenderingApi]",
                              kAppControllerSource, __LINE__);
    return gSelectedAPI;
}

int FrameIntervalAtCreation(int targetFrameRate)
{
    int target = targetFrameRate <= 0 ? 30 : targetFrameRate;
    if (target > 60)
        target = 60;
    return static_cast<int>(60.0 / target);
}

int FrameIntervalForChange(int fps)
{
    if (fps <= 0)
        return 1;
    int interval = static_cast<int>(60.0 / fps);
    return interval < 1 ? 1 : interval;
}

void ZorvoAppController::createDisplayLink()
{
    const int interval = FrameIntervalAtCreation(GetShellEngine().TargetFrameRate());
    assert(interval >= 1 && "animationFrameInterval >= 1");
    _displayLink = ios::DisplayLink::Create([this](ios::DisplayLink&) { repaintDisplayLink(); });
    _displayLink->SetFrameInterval(interval);
    _displayLink->AddToRunLoop();
}

void ZorvoAppController::repaintDisplayLink()
{
    _displayLink->SetPaused(true);
    // At most one repaint is queued: the link stays paused until it has run.
    ios::MainQueue::Async([this] {
        if (!resignedActive)
            repaint();
        _displayLink->SetPaused(false);
    });
}

void ZorvoAppController::repaint()
{
    if (checkOrientationRequestHook)
        checkOrientationRequestHook();
    else if (_rootController != nullptr)
        checkOrientationRequest();
    if (recreateGLESSurfaceIfNeededHook)
        recreateGLESSurfaceIfNeededHook();
    else if (_zorvoView != nullptr)
        _zorvoView->recreateGLESSurfaceIfNeeded();
    GetShellEngine().DeliverDeferredUIEvents();
    if (GetShellEngine().IsPaused())
    {
        if (pausedFrameHook)
            pausedFrameHook();
        return;
    }
    produceFrame();
}

void ZorvoAppController::produceFrame()
{
    ZorvoDisplaySurfaceGLES* main = MainSurface();
    ContextScope scope(main);
    GetShellEngine().ProcessInput();
    GetShellEngine().StartFrame(main ? main->engineColorSurface : nullptr, main ? main->engineDepthSurface : nullptr);
    GetShellEngine().RunFrame();
    DisplayManager::Instance().EndFrameRendering();
    GetShellEngine().EndFrame();
}

void ZorvoAppController::callbackGfxInited()
{
    InitRenderingGLES();
    graphicsReady = true;
    shouldAttachRenderDelegate();
    ZorvoDisplaySurfaceGLES* main = MainSurface();
    if (ShellRenderDelegate* delegate = GetShellRenderDelegate())
        delegate->MainDisplayInited(main);
    if (recreateGLESSurfaceHook)
        recreateGLESSurfaceHook();
    else if (_zorvoView != nullptr)
        _zorvoView->recreateGLESSurface();
    if (main = MainSurface(); main != nullptr)
        main->allowScreenshot = 1;
}

void ZorvoAppController::callbackPresent(const void*)
{
    if (!firstFrameInProgress && !resignedActive)
        DisplayManager::Instance().Present();
}

void ZorvoAppController::callbackFramerateChange(int fps)
{
    if (_displayLink)
        _displayLink->SetFrameInterval(FrameIntervalForChange(fps));
}

bool ZorvoAppController::paused()
{
    return GetShellEngine().IsPaused();
}

void ZorvoAppController::setPaused(bool paused)
{
    GetShellEngine().SetPaused(paused);
}

void SetAppController(ZorvoAppController* controller)
{
    gController = controller;
}

ZorvoAppController* GetAppController()
{
    return gController;
}

int GetSelectedRenderingAPI()
{
    return gSelectedAPI;
}

ios::GLContext* GetSharedEAGLContext()
{
    return gSharedContext.get();
}

void* GetMetalBundle()
{
    return gMetalBundle;
}

void* GetMetalDevice()
{
    return gMetalDevice;
}

RenderSurfaceBase* GetMainDisplayColorSurface()
{
    ZorvoDisplaySurfaceGLES* main = MainSurface();
    return main ? main->engineColorSurface : nullptr;
}

RenderSurfaceBase* GetMainDisplayDepthSurface()
{
    ZorvoDisplaySurfaceGLES* main = MainSurface();
    return main ? main->engineDepthSurface : nullptr;
}

void SetTargetResolutionQuery(TargetResolutionQuery query)
{
    gTargetResolution = query;
}

void ShellInitMainDisplayRendering()
{
    unsigned width = 0, height = 0;
    if (gTargetResolution != nullptr)
        gTargetResolution(width, height);
    GetShellEngine().RequestResolution(width, height);
    if (DisplayConnection* main = DisplayManager::Instance().mainDisplay())
        main->InitRendering();
}

void ShellGfxInited()
{
    if (gController)
        gController->callbackGfxInited();
}

void ShellFramePresented(const void* frameStats)
{
    if (gController)
        gController->callbackPresent(frameStats);
}

void ShellFrameRateChanged(int fps)
{
    if (gController)
        gController->callbackFramerateChange(fps);
}

static int gContentOrientation = 1;
static ios::View* gRenderingView = nullptr;

ios::View* GetAppRenderingView()
{
    return gRenderingView;
}

void SetAppRenderingView(ios::View* view)
{
    gRenderingView = view;
}

int GetAppContentOrientation()
{
    return gContentOrientation;
}

void SetAppContentOrientation(int orientation)
{
    gContentOrientation = orientation;
}

void ResetRenderingAPIState()
{
    gSelectedAPI = apiNone;
    gSharedContext.reset();
    gMetalBundle = gMetalDevice = nullptr;
}

void SetSelectedRenderingAPIForTests(int api, void* metalDevice)
{
    gSelectedAPI = api;
    gMetalDevice = metalDevice;
}
