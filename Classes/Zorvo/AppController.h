#pragma once
// The rendering side of the application controller: the rendering-API choice made once at launch,
// the shared OpenGL ES context, the engine's graphics callbacks and the display link that produces
// one frame every N display refreshes. A frame runs on the main thread: input, frame start on the
// main display surface, one step of the player loop, frame end.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Classes/Zorvo/EngineInterface.h"
#include "Platform/iOS/Application.h"

class ZorvoView;
class DisplayConnection;
namespace ios
{
class View;
class ViewController;
class Window;
}

namespace ios
{
class DisplayLink;
class GLContext;
}

// What the system hands to the launch: a local notification and a remote-notification payload.
struct LaunchOptions
{
    std::optional<std::map<std::string, std::string>> localNotification;
    std::optional<NotificationDictionary> remoteNotification;
};

class ZorvoAppController : public ios::ApplicationDelegate
{
public:
    ZorvoAppController();
    ~ZorvoAppController() override;

    // The application's life cycle.
    bool WillFinishLaunching() { return true; }
    bool DidFinishLaunching() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void WillTerminate() override;
    void DidReceiveMemoryWarning() override;
    unsigned supportedInterfaceOrientationsForWindow() const { return 30; }
    LaunchOptions launchOptions;

    // System callbacks, republished for plugins and handed to the engine.
    void didReceiveLocalNotification(const std::map<std::string, std::string>& notification);
    void didReceiveRemoteNotification(const NotificationDictionary& payload);
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& description);
    bool openURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                 const std::optional<std::string>& annotation);

    // The engine start on the first activation, and the game view shown once it is ready.
    void startZorvo();
    void showGameUI();
    // Hooks for subclasses: before the keyboard is set up at the end of launch, and the view made
    // for the game.
    virtual void preStartZorvo() {}
    virtual std::unique_ptr<ZorvoView> createZorvoView();
    // A picture of the root view that covers it while the application is inactive.
    std::unique_ptr<ios::View> createSnapshotView();
    ios::View* snapshotView() const { return _snapshotView.get(); }
    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    ZorvoView* zorvoView() const { return _zorvoView; }
    bool startScheduled = false;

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

    // Steps of the repaint: when set, these replace the view controllers' orientation check and the
    // rendering view's surface checks (used before the views exist, and by tests).
    std::function<void()> checkOrientationRequestHook;
    std::function<void()> recreateGLESSurfaceIfNeededHook;
    std::function<void()> recreateGLESSurfaceHook;
    // While the engine is paused a repaint draws no frame; when set, it runs this instead (a
    // full-screen movie shows its picture this way).
    std::function<void()> pausedFrameHook;

    // View handling. The window setter of the application ignores its argument; tests hand the
    // controller a window with setWindow.
    void setApplicationWindow(ios::Window*) {}
    void setWindow(ios::Window* window) { _window = window; }
    void setZorvoView(ZorvoView* view) { _zorvoView = view; }
    ios::Window* window() const { return _window; }
    ios::View* rootView() const { return _rootView; }
    ios::ViewController* rootViewController() const { return _rootController; }
    int interfaceOrientation() const { return _curOrientation; }
    ios::ViewController* viewControllerForOrientation(int slot) const;
    void createUI();
    ios::ViewController* createRootViewController();
    ios::ViewController* createRootViewControllerForOrientation(int orientation);
    std::unique_ptr<ios::ViewController> createZorvoViewControllerForOrientation(int orientation);
    std::unique_ptr<ios::ViewController> createAutorotatingZorvoViewController();
    void willStartWithViewController(ios::ViewController* controller);
    void willTransitionToViewController(ios::ViewController* to, ios::ViewController* from);
    void transitionToViewController(ios::ViewController* controller);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void updateAppOrientation(int orientation);
    void orientInterface(int orientation);
    void orientZorvo(int orientation);
    void checkOrientationRequest();
    void layoutRootView();

    ios::DisplayLink* displayLink() const { return _displayLink.get(); }

    bool engineReady = false;
    bool graphicsReady = false;
    bool firstFrameInProgress = false;
    bool resignedActive = false;

protected:
    std::shared_ptr<ios::DisplayLink> _displayLink;
    ios::Window* _window = nullptr;
    ZorvoView* _zorvoView = nullptr;
    ios::View* _rootView = nullptr;
    ios::ViewController* _rootController = nullptr;
    std::unique_ptr<ios::ViewController> _viewControllerForOrientation[5];
    int _curOrientation = 0;
    std::unique_ptr<ios::Window> _ownedWindow;
    std::unique_ptr<ZorvoView> _ownedZorvoView;
    std::unique_ptr<ios::View> _snapshotView;
    DisplayConnection* _mainDisplay = nullptr;
};

// Notifications for native plugins, posted with the application controller as the object.
void PostAppNotification(const char* name, const std::map<std::string, std::string>& userInfo = {});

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

// Tests: forget the selected API and the shared context; or act as if the API had been chosen.
void ResetRenderingAPIState();
void SetSelectedRenderingAPIForTests(int api, void* metalDevice = nullptr);
