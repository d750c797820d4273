#pragma once
// The rendering side of the application controller: the rendering-API choice made once at launch,
// the shared OpenGL ES context, the engine's graphics callbacks and the display link that produces
// one frame every N display refreshes. A frame runs on the main thread: input, frame start on the
// main display surface, one step of the player loop, frame end.

#include <functional>
#include <memory>

#include "Classes/Zorvo/EngineInterface.h"

namespace ios
{
class DisplayLink;
class GLContext;
}

class ZorvoAppController
{
public:
    virtual ~ZorvoAppController();

    void selectRenderingAPI();
    int renderingAPI();
    void createDisplayLink();
    void repaintDisplayLink();
    void repaint();
    // One frame: input, frame start on the main display surface, a player-loop step, frame end.
    void produceFrame();
    void callbackGfxInited();
    void callbackPresent(const void* frameStats);
    void callbackFramerateChange(int fps);
    bool paused();
    void setPaused(bool paused);

    // A hook for subclasses to set the render delegate.
    virtual void shouldAttachRenderDelegate() {}

    // Steps of the repaint owned by the view controller and the rendering view.
    std::function<void()> checkOrientationRequest;
    std::function<void()> recreateGLESSurfaceIfNeeded;
    std::function<void()> recreateGLESSurface;

    ios::DisplayLink* displayLink() const { return _displayLink.get(); }

    bool engineReady = false;
    bool graphicsReady = false;
    bool firstFrameInProgress = false;
    bool resignedActive = false;

protected:
    std::shared_ptr<ios::DisplayLink> _displayLink;
};

// The shared application's delegate.
void SetAppController(ZorvoAppController* controller);
ZorvoAppController* GetAppController();

// Accessors for the graphics modules.
int GetSelectedRenderingAPI();
ios::GLContext* GetSharedEAGLContext();
void* GetMetalBundle();
void* GetMetalDevice();
RenderSurfaceBase* GetMainDisplayColorSurface();
RenderSurfaceBase* GetMainDisplayDepthSurface();

// Bridges the engine calls.
void ShellInitMainDisplayRendering();
void ShellGfxInited();
void ShellFramePresented(const void* frameStats);
void ShellFrameRateChanged(int fps);

// The requested resolution from the target-resolution setting; (0, 0) is the native one.
typedef void (*TargetResolutionQuery)(unsigned& width, unsigned& height);
void SetTargetResolutionQuery(TargetResolutionQuery query);

// The frame interval for a target frame rate at creation (non-positive means 30) and after a
// change (non-positive means every refresh).
int FrameIntervalAtCreation(int targetFrameRate);
int FrameIntervalForChange(int fps);

// The content orientation of the rendering view (1-4), as the view controller last laid it out.
int GetAppContentOrientation();
void SetAppContentOrientation(int orientation);

namespace ios
{
class View;
}
// The main rendering view.
ios::View* GetAppRenderingView();
void SetAppRenderingView(ios::View* view);

// Tests: forget the selected API and the shared context.
void ResetRenderingAPIState();
