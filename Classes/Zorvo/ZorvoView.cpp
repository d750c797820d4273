#include "Classes/Zorvo/ZorvoView.h"

#include <algorithm>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Classes/Zorvo/GlesHelper.h"
#include "Classes/Zorvo/TouchInput.h"

namespace
{
int gLayerAPI = -1; // no layer class before InitializeForAPI
}

void ZorvoRenderingView::InitializeForAPI(int api)
{
    gLayerAPI = api;
}

bool ZorvoRenderingView::HasLayerClass()
{
    return gLayerAPI == apiOpenGLES2 || gLayerAPI == apiOpenGLES3;
}

ios::GLLayer* ZorvoRenderingView::Layer()
{
    return HasLayerClass() ? GLView::Layer() : nullptr;
}

ZorvoView::ZorvoView()
{
    ios::Screen* screen = ios::Screen::MainScreen();
    double scale = screen->NativeScale() > 0 ? screen->NativeScale() : screen->Scale();
    initImpl(screen->Bounds(), scale);
}

ZorvoView::ZorvoView(ios::Rect frame, double scale)
{
    initImpl(frame, scale);
}

void ZorvoView::initImpl(ios::Rect frame, double scale)
{
    origin = {frame.x, frame.y};
    bounds = {0, 0, frame.width, frame.height};
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    contentScaleFactor = scale;
    LayoutLayer();
    onUpdateSurfaceSize(frame.size());
}

void ZorvoView::onUpdateSurfaceSize(ios::Size size)
{
    _surfaceSize = size;
    const unsigned width = static_cast<unsigned>(size.width * contentScaleFactor);
    const unsigned height = static_cast<unsigned>(size.height * contentScaleFactor);
    _curOrientation = GetShellEngine().UpdateScreenFromView(width, height, _curOrientation);
}

void ZorvoView::layoutSubviews()
{
    if (_surfaceSize.width != bounds.width || _surfaceSize.height != bounds.height)
        _recreateView = true;
    LayoutLayer();
    onUpdateSurfaceSize(bounds.size());
}

// Orientations in quarter turns clockwise from portrait.
namespace
{
int QuarterTurns(int orientation)
{
    switch (orientation)
    {
    case 2: return 2;
    case 3: return 1;
    case 4: return 3;
    default: return 0;
    }
}

int OrientationOfTurns(int turns)
{
    static const int orientations[4] = {1, 3, 2, 4};
    return orientations[((turns % 4) + 4) % 4];
}
}

void ZorvoView::willRotateToOrientation(int toOrientation, int fromOrientation)
{
    if (toOrientation > 4)
        toOrientation = 1;
    if (fromOrientation > 4)
        fromOrientation = 1;
    if (fromOrientation == 0)
        _curOrientation = toOrientation;
    else
        _curOrientation =
            OrientationOfTurns(QuarterTurns(_curOrientation) + QuarterTurns(toOrientation) - QuarterTurns(fromOrientation));
}

void ZorvoView::didRotate()
{
    if (!_recreateView)
        return;
    recreateGLESSurface();
    ZorvoAppController* controller = GetAppController();
    if (controller != nullptr && controller->engineReady && !GetShellEngine().IsPaused())
        controller->produceFrame();
}

int DesiredSampleCount()
{
    return std::clamp(GetShellEngine().AntiAliasingSamples(0), 0, 4);
}

void ZorvoView::recreateGLESSurfaceIfNeeded()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    ZorvoDisplaySurfaceBase* s = main != nullptr ? main->surface() : nullptr;
    bool upToDate = !_recreateView && s != nullptr;
    if (upToDate)
    {
        int width = 0, height = 0;
        GetShellEngine().GetRequestedResolution(width, height);
        upToDate = s->targetWidth == static_cast<uint32_t>(width) && s->targetHeight == static_cast<uint32_t>(height) &&
                   (s->disableDepthAndStencil != 0) == GetShellEngine().DisableDepthAndStencilBuffers() &&
                   (!msaaSupported || s->sampleCount == DesiredSampleCount()) &&
                   (s->srgb != 0) == GetShellEngine().UsesLinearColorSpace();
    }
    if (!upToDate)
        recreateGLESSurface();
}

void ZorvoView::recreateGLESSurface()
{
    ZorvoAppController* controller = GetAppController();
    if (controller != nullptr && controller->graphicsReady)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = DesiredSampleCount();
        int width = 0, height = 0;
        GetShellEngine().GetRequestedResolution(width, height);
        params.renderW = width;
        params.renderH = height;
        params.srgb = GetShellEngine().UsesLinearColorSpace();
        params.disableDepthAndStencil = GetShellEngine().DisableDepthAndStencilBuffers();
        params.useCVTextureCache = 0;
        ShellRenderDelegate* delegate = GetShellRenderDelegate();
        if (delegate != nullptr)
            delegate->OnBeforeMainDisplaySurfaceRecreate(&params);
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        main->RecreateSurface(params);
        GetShellEngine().SetMainRenderSurfaces(main->surface()->engineColorSurface, main->surface()->engineDepthSurface);
        if (delegate != nullptr)
            delegate->OnAfterMainDisplaySurfaceRecreate();
        if (controller->engineReady)
        {
            controller->firstFrameInProgress = true;
            if (!GetShellEngine().IsPaused())
                controller->produceFrame();
            controller->firstFrameInProgress = false;
        }
    }
    _recreateView = false;
}

void ZorvoView::TouchesBegan(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e) { SendTouchesBegan(t, e); }
void ZorvoView::TouchesMoved(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e) { SendTouchesMoved(t, e); }
void ZorvoView::TouchesEnded(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e) { SendTouchesEnded(t, e); }
void ZorvoView::TouchesCancelled(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e)
{
    SendTouchesCancelled(t, e);
}
