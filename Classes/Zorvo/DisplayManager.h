#pragma once
// One display connection per screen: its window, its view and its display surface. Surfaces are
// re-created when their size or rendering settings change; frames start, end and present over all
// displays; screens come and go with the platform's notifications.

#include <memory>
#include <utility>
#include <vector>

#include "Classes/Zorvo/GlesHelper.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/Screen.h"
#include "Platform/iOS/View.h"

namespace ios
{
class GLContext;
}

class DisplayConnection
{
public:
    explicit DisplayConnection(ios::Screen* screen); // init:
    ~DisplayConnection();

    // The main screen's window and view belong to the application controller.
    void CreateWithWindow(ios::Window* window, ios::View* view);
    void CreateView(bool useForRendering, bool showRightAway = true);
    void ShouldShowWindow(bool show);
    void InitRendering();
    void RecreateSurface(const RenderingSurfaceParams& params);
    void RequestRenderingResolution(ios::Size size);
    void Present();

    ios::Screen* screen() const { return _screen; }
    ios::Window* window() const { return _window; }
    ios::View* view() const { return _view; }
    ios::Size screenSize() const { return _screenSize; }
    ZorvoDisplaySurfaceBase* surface() const { return _surface.get(); }
    ZorvoDisplaySurfaceGLES* surfaceGLES() const;
    bool needRecreateSurface() const { return _needRecreateSurface; }
    ios::Size requestedRenderingSize() const { return _requestedRenderingSize; }

private:
    ios::Screen* _screen;
    ios::Window* _window = nullptr;
    ios::View* _view = nullptr;
    std::unique_ptr<ios::Window> _ownedWindow;
    std::unique_ptr<ios::View> _ownedView;
    ios::Size _screenSize;
    std::unique_ptr<ZorvoDisplaySurfaceBase> _surface;
    bool _needRecreateSurface = false;
    ios::Size _requestedRenderingSize{-1, -1};
};

class DisplayManager
{
public:
    static void Initialize();
    static DisplayManager& Instance();
    // Tests: drop the instance (its connections and surfaces are released).
    static void Destroy();

    DisplayManager();
    ~DisplayManager();

    void RegisterScreen(ios::Screen* screen);
    bool DisplayAvailable(ios::Screen* screen) const;
    DisplayConnection* Display(ios::Screen* screen) const;
    DisplayConnection* operator[](ios::Screen* screen) const { return Display(screen); }
    template <class F>
    void EnumerateDisplaysWithBlock(F&& block)
    {
        for (auto& [screen, connection] : _displayConnection)
            if (connection->surface() != nullptr)
                block(connection.get());
    }
    void StartFrameRendering();
    void EndFrameRendering();
    void Present();
    void UpdateDisplayListInZorvo();
    void ScreenDidConnect(const ios::Notification& notification);
    void ScreenDidDisconnect(const ios::Notification& notification);

    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    int displayCount() const { return static_cast<int>(_displayConnection.size()); }

private:
    // In registration order; keys compared by identity.
    std::vector<std::pair<ios::Screen*, std::unique_ptr<DisplayConnection>>> _displayConnection;
    DisplayConnection* _mainDisplay = nullptr;
    ios::NotificationCenter::ObserverID _connectObserver = 0, _disconnectObserver = 0;
};

// C interface for the engine's display queries.
int GetDisplayCount();
bool IsDisplayAvailable(ios::Screen* screen);
void GetDisplaySystemSize(ios::Screen* screen, int* width, int* height);
void GetDisplayRenderSurfaces(ios::Screen* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth);
void SetDisplayRenderingResolution(ios::Screen* screen, int width, int height);
ios::GLContext* GetMainDisplayGLESContext();
void StartDisplaysFrameRendering();
void EnsureDisplayReady(DisplayConnection* display);
