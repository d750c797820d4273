#include "Classes/Zorvo/DisplayManager.h"

#include <cmath>

#include "Classes/Zorvo/AppController.h"
#include "Platform/iOS/Assert.h"
#include "Platform/iOS/GLContext.h"

namespace
{
std::unique_ptr<DisplayManager> gInstance;
const char* const kDisplayManagerSource = "Classes/Zorvo/DisplayManager";
}

DisplayConnection::DisplayConnection(ios::Screen* screen) : _screen(screen)
{
    _screen->SetCurrentMode(_screen->PreferredMode());
    _screen->SetOverscanCompensation(ios::kOverscanCompensationNone);
    _screenSize = _screen->CurrentMode().size;
}

DisplayConnection::~DisplayConnection()
{
    // At process exit the engine may be gone already; its surfaces and GL objects go with it.
    auto* gles = dynamic_cast<ZorvoDisplaySurfaceGLES*>(_surface.get());
    if (gles != nullptr && HasShellEngine())
    {
        ReleaseSystemBuffersGLES(gles);
        ReleaseTargetBuffersGLES(gles);
        ReleaseDepthBufferGLES(gles);
        ReleaseEngineSurfacesGLES(gles);
        gles->layer = nullptr;
    }
    _surface.reset();
    _ownedView.reset();
    _ownedWindow.reset();
}

ZorvoDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    if (_surface && _surface->api == apiMetal)
        ios::AssertionFailure("_surface->api != apiMetal", kDisplayManagerSource, __LINE__);
    return dynamic_cast<ZorvoDisplaySurfaceGLES*>(_surface.get());
}

void DisplayConnection::CreateWithWindow(ios::Window* window, ios::View* view)
{
    _window = window;
    _view = view;
    ios::GLLayer* layer = view->Layer();
    double width = layer ? layer->bounds.width : view->bounds.width;
    double height = layer ? layer->bounds.height : view->bounds.height;
    _screenSize = {view->contentScaleFactor * std::round(width), view->contentScaleFactor * std::round(height)};
}

void DisplayConnection::CreateView(bool useForRendering, bool showRightAway)
{
    if (_screen == ios::Screen::MainScreen())
    {
        ios::AssertionFailure("DisplayConnection for mainScreen should be created with createWithWindow:andView:",
                              kDisplayManagerSource, __LINE__);
        return;
    }
    if (_view == nullptr)
    {
        _ownedWindow = std::make_unique<ios::Window>();
        _ownedWindow->bounds = _screen->Bounds();
        _ownedWindow->screen = _screen;
        std::unique_ptr<ios::View> view;
        if (useForRendering)
            view = std::make_unique<ios::GLView>();
        else
            view = std::make_unique<ios::View>();
        view->bounds = _screen->Bounds();
        view->contentScaleFactor = _screen->NativeScale();
        if (auto* gl = dynamic_cast<ios::GLView*>(view.get()))
            gl->LayoutLayer();
        _ownedView = std::move(view);
        CreateWithWindow(_ownedWindow.get(), _ownedView.get());
        if (showRightAway)
        {
            _window->AddSubview(_view);
            _window->MakeKeyAndVisible();
        }
    }
}

void DisplayConnection::ShouldShowWindow(bool show)
{
    if (_window == nullptr)
        return;
    _window->hidden = !show;
    _window->screen = show ? _screen : nullptr;
}

void DisplayConnection::InitRendering()
{
    if (_surface)
        return;
    // Only OpenGL ES exists here; a Metal surface would need the Metal device.
    auto surface = std::make_unique<ZorvoDisplaySurfaceGLES>();
    surface->layer = _view != nullptr ? _view->Layer() : nullptr;
    surface->context = CreateSharedGLESContext(GetSharedEAGLContext(), GetSelectedRenderingAPI());
    surface->api = GetSelectedRenderingAPI();
    _surface = std::move(surface);
}

void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    ZorvoDisplaySurfaceGLES* s = surfaceGLES();
    if (s == nullptr || s->layer == nullptr)
        return;
    double scale = _screen->NativeScale() > 0 ? _screen->NativeScale() : _screen->Scale();
    ios::Size size{s->layer->bounds.width * scale, s->layer->bounds.height * scale};
    _screenSize = size;
    s->layer->contentsScale = scale;

    const uint32_t newWidth = static_cast<uint32_t>(size.width);
    const uint32_t newHeight = static_cast<uint32_t>(size.height);
    const uint32_t oldSystemWidth = s->systemWidth, oldSystemHeight = s->systemHeight;
    const bool systemSizeChanged = s->systemWidth != newWidth || s->systemHeight != newHeight;
    const bool msaaChanged = msaaSupported && s->sampleCount != params.msaaSampleCount;
    const bool cvChanged = s->useCVTextureCache != params.useCVTextureCache;
    const bool depthChanged = s->disableDepthAndStencil != params.disableDepthAndStencil;
    const bool targetSizeChanged =
        (params.renderW > 0 && s->targetWidth != static_cast<uint32_t>(params.renderW)) ||
        (params.renderH > 0 && s->targetHeight != static_cast<uint32_t>(params.renderH)) ||
        (params.renderW <= 0 && s->targetWidth != oldSystemWidth) ||
        (params.renderH <= 0 && s->targetHeight != oldSystemHeight);

    s->disableDepthAndStencil = params.disableDepthAndStencil;
    s->systemWidth = newWidth;
    s->systemHeight = newHeight;
    s->targetWidth = params.renderW > 0 ? static_cast<uint32_t>(params.renderW) : newWidth;
    s->targetHeight = params.renderH > 0 ? static_cast<uint32_t>(params.renderH) : newHeight;
    s->sampleCount = msaaSupported ? params.msaaSampleCount : 0;
    s->useCVTextureCache = params.useCVTextureCache;
    s->srgb = params.srgb;

    // A drawable drawn straight into the window takes its depth and stencil from the window.
    const bool rebuildSystem = systemSizeChanged || s->systemFramebuffer == 0 || (depthChanged && s->systemOnWindow);
    const bool rebuildTarget = msaaChanged || cvChanged || systemSizeChanged || targetSizeChanged;
    const bool rebuildDepth = msaaChanged || depthChanged || systemSizeChanged || targetSizeChanged;
    if (rebuildSystem)
        BuildSystemBuffersGLES(s);
    if (rebuildTarget)
        BuildTargetBuffersGLES(s);
    if (rebuildDepth)
        BuildDepthBufferGLES(s);
    if (rebuildSystem || rebuildTarget)
        BuildEngineSurfacesGLES(s);
}

void DisplayConnection::RequestRenderingResolution(ios::Size size)
{
    _requestedRenderingSize = size;
    _needRecreateSurface = true;
}

void DisplayConnection::Present()
{
    ZorvoDisplaySurfaceGLES* s = surfaceGLES();
    if (s == nullptr)
        return;
    PreparePresentGLES(s);
    PresentGLES(s);
    if (_needRecreateSurface)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = s->sampleCount;
        params.srgb = s->srgb;
        params.disableDepthAndStencil = s->disableDepthAndStencil;
        params.useCVTextureCache = s->cvTextureCache != nullptr;
        params.renderW = static_cast<int32_t>(_requestedRenderingSize.width);
        params.renderH = static_cast<int32_t>(_requestedRenderingSize.height);
        RecreateSurface(params);
        _needRecreateSurface = false;
        _requestedRenderingSize = {static_cast<double>(s->targetWidth), static_cast<double>(s->targetHeight)};
    }
}

void DisplayManager::Initialize()
{
    if (gInstance)
    {
        ios::AssertionFailure("[DisplayManager Initialize] called after creating handler", kDisplayManagerSource, __LINE__);
        return;
    }
    gInstance = std::make_unique<DisplayManager>();
}

DisplayManager& DisplayManager::Instance()
{
    if (!gInstance)
        gInstance = std::make_unique<DisplayManager>();
    return *gInstance;
}

void DisplayManager::Destroy()
{
    gInstance.reset();
}

DisplayManager::DisplayManager()
{
    _connectObserver = ios::NotificationCenter::AddObserver(
        ios::kScreenDidConnectNotification, [this](const ios::Notification& n) { ScreenDidConnect(n); });
    _disconnectObserver = ios::NotificationCenter::AddObserver(
        ios::kScreenDidDisconnectNotification, [this](const ios::Notification& n) { ScreenDidDisconnect(n); });
    for (ios::Screen* screen : ios::Screen::Screens())
        RegisterScreen(screen);
    _mainDisplay = Display(ios::Screen::MainScreen());
}

DisplayManager::~DisplayManager()
{
    ios::NotificationCenter::RemoveObserver(_connectObserver);
    ios::NotificationCenter::RemoveObserver(_disconnectObserver);
}

void DisplayManager::RegisterScreen(ios::Screen* screen)
{
    for (auto& [s, connection] : _displayConnection)
        if (s == screen)
        {
            connection = std::make_unique<DisplayConnection>(screen);
            return;
        }
    _displayConnection.emplace_back(screen, std::make_unique<DisplayConnection>(screen));
}

bool DisplayManager::DisplayAvailable(ios::Screen* screen) const
{
    return Display(screen) != nullptr;
}

DisplayConnection* DisplayManager::Display(ios::Screen* screen) const
{
    for (auto& [s, connection] : _displayConnection)
        if (s == screen)
            return connection.get();
    return nullptr;
}

void DisplayManager::StartFrameRendering()
{
    EnumerateDisplaysWithBlock([](DisplayConnection* c) { StartFrameRenderingGLES(c->surfaceGLES()); });
}

void DisplayManager::EndFrameRendering()
{
    EnumerateDisplaysWithBlock([](DisplayConnection* c) { EndFrameRenderingGLES(c->surfaceGLES()); });
}

void DisplayManager::Present()
{
    EnumerateDisplaysWithBlock([](DisplayConnection* c) { c->Present(); });
}

void DisplayManager::UpdateDisplayListInZorvo()
{
    GetShellEngine().UpdateDisplayList(this);
}

void DisplayManager::ScreenDidConnect(const ios::Notification& notification)
{
    RegisterScreen(static_cast<ios::Screen*>(notification.object));
    UpdateDisplayListInZorvo();
}

void DisplayManager::ScreenDidDisconnect(const ios::Notification& notification)
{
    auto* screen = static_cast<ios::Screen*>(notification.object);
    DisplayConnection* connection = Display(screen);
    if (connection == nullptr)
        return;
    if (ZorvoDisplaySurfaceBase* surface = connection->surface())
        GetShellEngine().ForgetRenderSurfaces(surface->engineColorSurface, surface->engineDepthSurface);
    std::erase_if(_displayConnection, [screen](auto& entry) { return entry.first == screen; });
    UpdateDisplayListInZorvo();
}

void EnsureDisplayReady(DisplayConnection* display)
{
    if (display->view() == nullptr)
        display->CreateView(true);
    ZorvoDisplaySurfaceGLES* s = display->surfaceGLES();
    if (s == nullptr || s->systemFramebuffer == 0)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = 0;
        params.renderW = params.renderH = -1;
        params.disableDepthAndStencil = GetShellEngine().DisableDepthAndStencilBuffers();
        params.useCVTextureCache = 0;
        display->RecreateSurface(params);
        ios::GLContext::SetCurrent(GetMainDisplayGLESContext());
    }
}

int GetDisplayCount()
{
    return DisplayManager::Instance().displayCount();
}

bool IsDisplayAvailable(ios::Screen* screen)
{
    return DisplayManager::Instance().DisplayAvailable(screen);
}

namespace
{
// The surface of the screen's display, made ready first; null for a screen without a connection
// (disconnected after the display list was built).
ZorvoDisplaySurfaceBase* ReadyDisplaySurface(ios::Screen* screen)
{
    DisplayConnection* display = DisplayManager::Instance().Display(screen);
    if (display == nullptr)
        return nullptr;
    EnsureDisplayReady(display);
    return display->surface();
}
} // namespace

// A screen without a connection answers zeros.
void GetDisplaySystemSize(ios::Screen* screen, int* width, int* height)
{
    ZorvoDisplaySurfaceBase* s = ReadyDisplaySurface(screen);
    if (width)
        *width = s ? static_cast<int>(s->systemWidth) : 0;
    if (height)
        *height = s ? static_cast<int>(s->systemHeight) : 0;
}

void GetDisplayRenderSurfaces(ios::Screen* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    ZorvoDisplaySurfaceBase* s = ReadyDisplaySurface(screen);
    if (color)
        *color = s ? s->engineColorSurface : nullptr;
    if (depth)
        *depth = s ? s->engineDepthSurface : nullptr;
}

void SetDisplayRenderingResolution(ios::Screen* screen, int width, int height)
{
    DisplayConnection* display = DisplayManager::Instance().Display(screen);
    if (display == nullptr)
        return;
    EnsureDisplayReady(display);
    if (screen == ios::Screen::MainScreen())
        GetShellEngine().RequestResolution(static_cast<unsigned>(width), static_cast<unsigned>(height));
    else
        display->RequestRenderingResolution({static_cast<double>(width), static_cast<double>(height)});
}

ios::GLContext* GetMainDisplayGLESContext()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    ZorvoDisplaySurfaceGLES* s = main != nullptr ? main->surfaceGLES() : nullptr;
    return s != nullptr ? s->context.get() : nullptr;
}

void StartDisplaysFrameRendering()
{
    DisplayManager::Instance().StartFrameRendering();
}
