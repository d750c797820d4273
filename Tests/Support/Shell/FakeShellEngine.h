#pragma once
// An engine for the shell's tests: records the calls the shell makes, keeps render surfaces as
// plain records and does the few GL operations the shell relies on (binding framebuffers and the
// blit into the system surface) for real, so tests can read back pixels.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/Zorvo/EngineInterface.h"

struct FakeRenderSurface
{
    bool isColor = false;
    bool dummy = false;
    uint32_t texture = 0;
    uint32_t renderbuffer = 0;
    uint32_t format = 0;
    RenderSurfaceDesc desc;
    bool destroyed = false;
    void* metalTexture = nullptr;
    void* metalSecondTexture = nullptr; // resolve or stencil
};

inline FakeRenderSurface* Fake(RenderSurfaceBase* surface)
{
    return reinterpret_cast<FakeRenderSurface*>(surface);
}

class FakeShellEngine : public ShellEngine
{
public:
    std::vector<int> wantedAPIs{3};
    int targetFrameRate = 0;
    bool paused = false;
    std::set<std::string> extensions;
    bool disableDepthAndStencil = false;
    bool screenshotRequested = false;
    int accelerometerFrequency = 60;
    std::vector<std::string> calls;
    std::function<void()> onRunFrame;
    std::map<RenderSurfaceBase*, uint32_t> framebufferOf;
    std::vector<std::unique_ptr<FakeRenderSurface>> surfaces;
    int blits = 0;
    int createdSurfaces = 0;
    int destroyedSurfaces = 0;
    RenderSurfaceBase* startedColor = nullptr;
    RenderSurfaceBase* startedDepth = nullptr;

    // Sensor and controller values as published.
    struct Published
    {
        std::vector<float> values;
    };
    std::map<std::string, std::vector<float>> published;
    std::vector<std::vector<double>> accelerations;
    std::map<int, float> axes;      // joystick * 100 + axis
    std::map<int, bool> buttons;    // key code
    std::map<std::string, int> keyCodes;

    int backgroundBehavior = 0;
    std::vector<std::map<std::string, std::string>> localNotifications;
    std::vector<NotificationDictionary> remoteNotifications;
    std::string deviceToken, registrationError;
    void StartNoGraphics(const char* bundlePath) override { calls.push_back(std::string("StartNoGraphics(") + bundlePath + ")"); }
    void StartGraphics() override;
    void LoadFirstScene() override { calls.push_back("LoadFirstScene"); }
    void Quit() override { calls.push_back("Quit"); }
    void SetFocus(bool focused) override { calls.push_back(focused ? "SetFocus(1)" : "SetFocus(0)"); }
    void WillPause() override { calls.push_back("WillPause"); }
    void WillResume() override { calls.push_back("WillResume"); }
    void FinishFullScreenMovie() override { calls.push_back("FinishFullScreenMovie"); }
    int AppBackgroundBehavior() override { return backgroundBehavior; }
    void ReceivedLocalNotification(const std::map<std::string, std::string>& n) override
    {
        calls.push_back("ReceivedLocalNotification");
        localNotifications.push_back(n);
    }
    void ReceivedRemoteNotification(const NotificationDictionary& n) override
    {
        calls.push_back("ReceivedRemoteNotification");
        remoteNotifications.push_back(n);
    }
    void ReceivedDeviceToken(const std::string& token) override { deviceToken = token; }
    void ReceivedRegistrationError(const std::string& text) override
    {
        registrationError = text.empty() ? "unknown error" : text;
    }

    int GetWantedRenderingAPIs(int max, int* out) override;
    int TargetFrameRate() override { return targetFrameRate; }
    bool IsPaused() override { return paused; }
    void SetPaused(bool p) override { paused = p; calls.push_back(p ? "SetPaused(1)" : "SetPaused(0)"); }
    void ProcessInput() override { calls.push_back("ProcessInput"); }
    void DeliverDeferredUIEvents() override { calls.push_back("DeliverDeferredUIEvents"); }
    void StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void RunFrame() override;
    void EndFrame() override { calls.push_back("EndFrame"); }
    void RequestResolution(unsigned width, unsigned height) override;
    bool HasGLExtension(const char* name) override { return extensions.count(name) != 0; }
    void BindGLFramebuffer(int target, uint32_t framebuffer) override;
    RenderSurfaceBase* CreateGLRenderSurface(RenderSurfaceBase* surface, bool isColor, uint32_t texture,
                                             uint32_t renderbuffer, uint32_t format,
                                             const RenderSurfaceDesc& desc) override;
    RenderSurfaceBase* CreateDummyRenderSurface(RenderSurfaceBase* surface, bool isColor,
                                                const RenderSurfaceDesc& desc) override;
    void DestroyRenderSurface(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* CreateMetalColorSurface(RenderSurfaceBase* surface, void* texture, void* resolveTexture,
                                               const RenderSurfaceDesc& desc) override;
    RenderSurfaceBase* CreateMetalDepthSurface(RenderSurfaceBase* surface, void* texture, void* stencilTexture,
                                               const RenderSurfaceDesc& desc) override;
    void SetRenderTarget(RenderSurfaceBase*, RenderSurfaceBase*) override { calls.push_back("SetRenderTarget"); }
    void PresentDrawable(void*) override { calls.push_back("PresentDrawable"); }
    void SetFramebufferForSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) override;
    void ForgetRenderSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    bool IsScreenshotRequested() override { return screenshotRequested; }
    void CaptureScreenshot() override { calls.push_back("CaptureScreenshot"); }
    void BlitToSystemSurface(void* displaySurface, RenderSurfaceBase* systemColor,
                             RenderSurfaceBase* systemDepth) override;
    void UpdateDisplayList(DisplayManager*) override { calls.push_back("UpdateDisplayList"); }
    bool DisableDepthAndStencilBuffers() override { return disableDepthAndStencil; }
    void SetMainRenderSurfaces(RenderSurfaceBase*, RenderSurfaceBase*) override { calls.push_back("SetMainRenderSurfaces"); }
    void GetRequestedResolution(int& width, int& height) override;
    int AntiAliasingSamples(int defaultSamples) override { return antiAliasing; }
    bool UsesLinearColorSpace() override { return linear; }
    void GetScreenSize(int& width, int& height) override { width = screenWidth; height = screenHeight; }
    int UpdateScreenFromView(unsigned width, unsigned height, int orientation) override
    {
        reportedViewWidth = width;
        reportedViewHeight = height;
        return orientation;
    }
    void UpdateTouchMouseEmulation() override {}
    bool IsAutorotating() override { return requestedOrientation == 5; }
    int RequestedOrientation() override { return requestedOrientation; }
    bool IsOrientationAllowed(int orientation) override { return (allowedOrientations >> (orientation - 1)) & 1; }
    void FinishRendering() override { calls.push_back("FinishRendering"); }
    bool UseOSAutorotation() override { return false; }
    int requestedOrientation = 1;
    unsigned allowedOrientations = 0xF; // bit o-1 for orientation o

    int requestedWidth = 0, requestedHeight = 0;
    int antiAliasing = 0;
    bool linear = false;
    int screenWidth = 16, screenHeight = 8;
    unsigned reportedViewWidth = 0, reportedViewHeight = 0;

    void QueueAcceleration(float x, float y, float z, double timestamp) override;
    void SetGyroRotationRate(float x, float y, float z) override { published["gyro"] = {x, y, z}; }
    void SetGyroRotationRateUnbiased(float x, float y, float z) override { published["gyroUnbiased"] = {x, y, z}; }
    void SetUserAcceleration(float x, float y, float z) override { published["userAcceleration"] = {x, y, z}; }
    void SetGravity(float x, float y, float z) override { published["gravity"] = {x, y, z}; }
    void SetAttitude(float x, float y, float z, float w) override { published["attitude"] = {x, y, z, w}; }
    void SetJoystickAxis(int joystick, int axis, float value) override { axes[joystick * 100 + axis] = value; }
    int KeyCodeForName(const std::string& name) override;
    void SetJoystickButton(int key, bool pressed) override { buttons[key] = pressed; }
    int AccelerometerFrequency() override { return accelerometerFrequency; }
    void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                         float verticalAccuracy) override;
    void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                        double timestamp) override;

    int CountCalls(const std::string& name) const;

private:
    // The fake behind the surface, or a new one where there is none.
    FakeRenderSurface* SurfaceFor(RenderSurfaceBase* surface);
};
