#pragma once
// The engine entry points the shell calls, as one interface. The engine installs its
// implementation at start-up (SetShellEngine); tests install a fake. Every call is made on the
// main thread.

#include "Classes/Zorvo/NotificationPayload.h"
#include <cstdint>
#include <map>
#include <string>

struct RenderSurfaceBase; // the engine's render surface record; opaque to the shell

// Rendering APIs, numbered as engine and shell share them.
enum
{
    apiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

struct RenderSurfaceDesc
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    int samples = 1;
    uint32_t flags = 1;
};

class DisplayManager;

class ShellEngine
{
public:
    virtual ~ShellEngine() = default;

    // Life cycle: the two start phases, the first scene, quitting, focus and pause messages.
    // A failed start phase ends the process with status 1 after printing its line.
    virtual void StartNoGraphics(const char* bundlePath) = 0;
    virtual void StartGraphics() = 0;
    virtual void LoadFirstScene() = 0;
    virtual void Quit() = 0;
    virtual void SetFocus(bool focused) = 0;
    virtual void WillPause() = 0;
    virtual void WillResume() = 0;
    virtual void FinishFullScreenMovie() = 0;
    // The player setting iosAppInBackgroundBehavior.
    virtual int AppBackgroundBehavior() = 0;
    // System callbacks handed on by the application controller.
    virtual void ReceivedLocalNotification(const std::map<std::string, std::string>& notification) = 0;
    virtual void ReceivedRemoteNotification(const NotificationDictionary& payload) = 0;
    virtual void ReceivedDeviceToken(const std::string& token) = 0;
    // An empty description is stored as "unknown error".
    virtual void ReceivedRegistrationError(const std::string& description) = 0;

    // Frames.
    virtual int GetWantedRenderingAPIs(int max, int* out) = 0;
    virtual int TargetFrameRate() = 0;
    virtual bool IsPaused() = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void ProcessInput() = 0;
    virtual void DeliverDeferredUIEvents() = 0;
    virtual void StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    virtual void RunFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void RequestResolution(unsigned width, unsigned height) = 0;

    // OpenGL ES surfaces.
    virtual bool HasGLExtension(const char* name) = 0;
    // target 0 draw, 1 read.
    virtual void BindGLFramebuffer(int target, uint32_t framebuffer) = 0;
    virtual RenderSurfaceBase* CreateGLRenderSurface(RenderSurfaceBase* surface, bool isColor, uint32_t texture,
                                                     uint32_t renderbuffer, uint32_t format,
                                                     const RenderSurfaceDesc& desc) = 0;
    virtual RenderSurfaceBase* CreateDummyRenderSurface(RenderSurfaceBase* surface, bool isColor,
                                                        const RenderSurfaceDesc& desc) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceBase* surface) = 0;
    // Metal surfaces: an existing texture (with its resolve or stencil texture) as an engine colour
    // or depth surface; the record is created when surface is null.
    virtual RenderSurfaceBase* CreateMetalColorSurface(RenderSurfaceBase* surface, void* texture, void* resolveTexture,
                                                       const RenderSurfaceDesc& desc) = 0;
    virtual RenderSurfaceBase* CreateMetalDepthSurface(RenderSurfaceBase* surface, void* texture, void* stencilTexture,
                                                       const RenderSurfaceDesc& desc) = 0;
    virtual void SetRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    // The engine's Metal command buffer of the frame presents the drawable.
    virtual void PresentDrawable(void* drawable) = 0;
    virtual void SetFramebufferForSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) = 0;
    virtual void ForgetRenderSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    virtual bool IsScreenshotRequested() = 0;
    virtual void CaptureScreenshot() = 0;
    virtual void BlitToSystemSurface(void* displaySurface, RenderSurfaceBase* systemColor,
                                     RenderSurfaceBase* systemDepth) = 0;
    virtual void UpdateDisplayList(DisplayManager* manager) = 0;
    // The player setting disableDepthAndStencilBuffers.
    virtual bool DisableDepthAndStencilBuffers() = 0;
    virtual void SetMainRenderSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    // Each dimension: the requested one when above 0, else the screen size the engine sees.
    virtual void GetRequestedResolution(int& width, int& height) = 0;
    virtual int AntiAliasingSamples(int defaultSamples) = 0;
    virtual bool UsesLinearColorSpace() = 0;

    // Screen manager: the screen size in pixels, and the view's size and orientation report
    // (answers the orientation the content is drawn in).
    virtual void GetScreenSize(int& width, int& height) = 0;
    virtual int UpdateScreenFromView(unsigned width, unsigned height, int orientation) = 0;
    // Orientation requests of the game (engine numbering 1-4; 5 autorotation).
    virtual bool IsAutorotating() = 0;
    virtual int RequestedOrientation() = 0;
    virtual bool IsOrientationAllowed(int orientation) = 0;
    virtual void FinishRendering() = 0;
    // The player setting useOSAutorotation.
    virtual bool UseOSAutorotation() = 0;

    // The touch-driven mouse emulation, run after the touches of a frame are published.
    virtual void UpdateTouchMouseEmulation() = 0;

    // Sensors and controllers.
    virtual void QueueAcceleration(float x, float y, float z, double timestamp) = 0;
    virtual void SetGyroRotationRate(float x, float y, float z) = 0;
    virtual void SetGyroRotationRateUnbiased(float x, float y, float z) = 0;
    virtual void SetUserAcceleration(float x, float y, float z) = 0;
    virtual void SetGravity(float x, float y, float z) = 0;
    virtual void SetAttitude(float x, float y, float z, float w) = 0;
    virtual void SetJoystickAxis(int joystick, int axis, float value) = 0;
    virtual int KeyCodeForName(const std::string& name) = 0;
    virtual void SetJoystickButton(int key, bool pressed) = 0;
    virtual int AccelerometerFrequency() = 0;
    virtual void SetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                                 float horizontalAccuracy, float verticalAccuracy) = 0;
    virtual void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                                double timestamp) = 0;
};

void SetShellEngine(ShellEngine* engine);
// The installed engine; calling it before one is installed is a programming error.
ShellEngine& GetShellEngine();
bool HasShellEngine();

// The application controller's render delegate (plugins); optional.
struct RenderingSurfaceParams;

class ShellRenderDelegate
{
public:
    virtual ~ShellRenderDelegate() = default;
    // Answer true when handled; the parameters may be changed before the main surface is rebuilt.
    virtual bool OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) { return false; }
    virtual bool OnAfterMainDisplaySurfaceRecreate() { return false; }
    virtual void MainDisplayInited(void* surface) {}
    virtual bool RespondsToOnFrameResolved() { return false; }
    virtual void OnFrameResolved() {}
};
void SetShellRenderDelegate(ShellRenderDelegate* delegate);
ShellRenderDelegate* GetShellRenderDelegate();
