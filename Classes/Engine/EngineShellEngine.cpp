// The engine's side of the shell interface: each call forwards to an entry point or to the engine
// service behind it. The render-surface calls keep the shell's surfaces as records; at each frame
// start the main colour surface's framebuffer becomes the OpenGL ES device's back buffer.

#include <GLES3/gl3.h>
#include <cstring>
#include <memory>
#include <set>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Engine/ScreenManagerIPhone.h"
#include "Classes/Engine/ShellFrameDevice.h"
#include "Classes/Engine/TouchMouseEmulation.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/TouchInput.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/IMGUI/EventQueue.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// The touch table's size: at most this many records are published per frame.
constexpr unsigned kMaxTouchMouseRecords = 128;
struct SurfaceRecord
{
    bool isColor = false;
    uint32_t texture = 0;
    uint32_t renderbuffer = 0;
    uint32_t format = 0;
    uint32_t framebuffer = 0;
    bool hasFramebuffer = false; // framebuffer 0 can be a window's back buffer
    RenderSurfaceDesc desc;
};

SurfaceRecord* Record(RenderSurfaceBase* surface)
{
    return reinterpret_cast<SurfaceRecord*>(surface);
}

RenderSurfaceBase* Handle(SurfaceRecord* record)
{
    return reinterpret_cast<RenderSurfaceBase*>(record);
}

class EngineShellEngine final : public ShellEngine
{
public:
    void StartNoGraphics(const char* bundlePath) override { EngineStartNoGraphics(bundlePath); }
    void StartGraphics() override { EngineStartGraphics(); }
    void LoadFirstScene() override { EngineLoadFirstScene(); }
    void Quit() override { EngineQuit(); }
    void SetFocus(bool focused) override { EngineSetFocus(focused); }
    void WillPause() override { EngineWillPause(); }
    void WillResume() override { EngineWillResume(); }
    void FinishFullScreenMovie() override { EngineFinishFullScreenMovie(); }
    int AppBackgroundBehavior() override { return EngineAppBackgroundBehavior(); }
    void ReceivedLocalNotification(const std::map<std::string, std::string>& notification) override
    {
        EngineReceivedLocalNotification(notification);
    }
    void ReceivedRemoteNotification(const NotificationDictionary& payload) override
    {
        EngineReceivedRemoteNotification(payload);
    }
    void ReceivedDeviceToken(const std::string& token) override { EngineReceivedDeviceToken(token); }
    void ReceivedRegistrationError(const std::string& description) override
    {
        EngineReceivedRegistrationError(description);
    }

    int GetWantedRenderingAPIs(int max, int* out) override { return EngineGetWantedRenderingAPIs(max, out); }
    int TargetFrameRate() override { return EngineTargetFrameRate(); }
    bool IsPaused() override { return EngineIsPaused(); }
    void SetPaused(bool paused) override { EngineSetPaused(paused); }
    void ProcessInput() override
    {
        if (GetPlayerPause() != 0)
            return;
        UpdateTouchesForFrame();
    }
    // The on-screen keyboard that script code opened since the last repaint shows now.
    void DeliverDeferredUIEvents() override { DeliverDeferredKeyboardShow(); }
    void StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        SetMainRenderSurfaces(color, depth);
        // The pair is the frame's target: its framebuffer is bound, whatever the cache believes
        // (the shell's own surface code binds framebuffers too).
        if (color != nullptr && m_Surfaces.count(Record(color)) != 0 && Record(color)->hasFramebuffer)
        {
            const SurfaceRecord& record = *Record(color);
            glBindFramebuffer(GL_FRAMEBUFFER, record.framebuffer);
            m_Bound[0] = m_Bound[1] = record.framebuffer;
            SetShellFrameTarget(record.framebuffer, int(record.desc.width), int(record.desc.height));
        }
        if (GetSelectedRenderingAPI() != apiNone)
            DisplayManager::Instance().StartFrameRendering();
    }
    void RunFrame() override { EngineRunFrame(); }
    void EndFrame() override {}
    void RequestResolution(unsigned width, unsigned height) override { EngineRequestResolution(width, height); }

    bool HasGLExtension(const char* name) override
    {
        if (name == nullptr || *name == '\0' || HasArgument("no-extensions"))
            return false;
        // Without a current context the queries answer nothing and no extension is reported.
        if (GetSelectedRenderingAPI() == apiOpenGLES3)
        {
            GLint count = 0;
            glGetIntegerv(GL_NUM_EXTENSIONS, &count);
            for (GLint i = 0; i < count; ++i)
            {
                const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
                if (extension != nullptr && std::strcmp(extension, name) == 0)
                    return true;
            }
            return false;
        }
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (extensions == nullptr)
            return false;
        const char* found = std::strstr(extensions, name);
        if (found == nullptr)
            return false;
        char after = found[std::strlen(name)];
        return after == ' ' || after == '\0';
    }
    void BindGLFramebuffer(int target, uint32_t framebuffer) override
    {
        int slot = target == 1 ? 1 : 0;
        // With the device installed its binding cache decides; the shell's own record follows it.
        if (BindShellFramebuffer(slot, framebuffer))
        {
            m_Bound[slot] = framebuffer;
            return;
        }
        if (m_Bound[slot] == framebuffer)
            return;
        glBindFramebuffer(slot == 1 ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER, framebuffer);
        m_Bound[slot] = framebuffer;
    }
    RenderSurfaceBase* CreateGLRenderSurface(RenderSurfaceBase* surface, bool isColor, uint32_t texture,
                                             uint32_t renderbuffer, uint32_t format,
                                             const RenderSurfaceDesc& desc) override
    {
        SurfaceRecord* record = surface != nullptr ? Record(surface) : NewRecord();
        record->isColor = isColor;
        record->texture = texture;
        record->renderbuffer = renderbuffer;
        record->format = format;
        record->desc = desc;
        record->desc.depth = 1;
        return Handle(record);
    }
    RenderSurfaceBase* CreateDummyRenderSurface(RenderSurfaceBase* surface, bool isColor,
                                                const RenderSurfaceDesc& desc) override
    {
        SurfaceRecord* record = surface != nullptr ? Record(surface) : NewRecord();
        *record = SurfaceRecord();
        record->isColor = isColor;
        record->desc.width = desc.width;
        record->desc.height = desc.height;
        record->desc.flags = desc.flags;
        return Handle(record);
    }
    // This platform has no Metal device: Metal surfaces are kept as records like the others.
    RenderSurfaceBase* CreateMetalColorSurface(RenderSurfaceBase* surface, void*, void*,
                                               const RenderSurfaceDesc& desc) override
    {
        return CreateGLRenderSurface(surface, true, 0, 0, 0, desc);
    }
    RenderSurfaceBase* CreateMetalDepthSurface(RenderSurfaceBase* surface, void*, void*,
                                               const RenderSurfaceDesc& desc) override
    {
        return CreateGLRenderSurface(surface, false, 0, 0, 0, desc);
    }
    void SetRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        SetMainRenderSurfaces(color, depth);
    }
    void PresentDrawable(void*) override {}
    void DestroyRenderSurface(RenderSurfaceBase* surface) override
    {
        SurfaceRecord* record = Record(surface);
        if (m_Surfaces.erase(record) != 0)
            delete record;
        if (m_MainColor == surface)
            m_MainColor = nullptr;
        if (m_MainDepth == surface)
            m_MainDepth = nullptr;
    }
    void SetFramebufferForSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) override
    {
        for (RenderSurfaceBase* surface : {color, depth})
            if (surface != nullptr && m_Surfaces.count(Record(surface)) != 0)
            {
                Record(surface)->framebuffer = framebuffer;
                Record(surface)->hasFramebuffer = true;
            }
    }
    void ForgetRenderSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        if (m_MainColor == color)
            m_MainColor = nullptr;
        if (m_MainDepth == depth)
            m_MainDepth = nullptr;
    }
    // A screenshot queued by a script is taken from the resolved frame, before it is presented; one
    // queued during a frame left undrawn is taken from the next, which is drawn.
    bool IsScreenshotRequested() override { return !ShellFrameDrawSkipped() && (IsScreenshotQueued() || IsFrameReadQueued()); }
    void CaptureScreenshot() override { CaptureQueuedScreenshot(); }
    void BlitToSystemSurface(void*, RenderSurfaceBase*, RenderSurfaceBase*) override {}
    // Script code gets the available screens' handles in the system's order now, and hears that the
    // list changed at the start of the next frame.
    void UpdateDisplayList(DisplayManager* manager) override
    {
        std::vector<void*> handles;
        for (ios::Screen* screen : ios::Screen::Screens())
            if (manager == nullptr || manager->DisplayAvailable(screen))
                handles.push_back(screen);
        RecreateScriptDisplayList(handles);
        MarkDisplayListUpdated();
    }
    bool DisableDepthAndStencilBuffers() override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr && settings->disableDepthAndStencilBuffers;
    }
    void SetMainRenderSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        m_MainColor = color;
        m_MainDepth = depth;
        // The back buffer's size is the screen size the engine sees.
        if (color != nullptr && m_Surfaces.count(Record(color)) != 0)
            SetScreenSize(int(Record(color)->desc.width), int(Record(color)->desc.height));
    }
    void GetRequestedResolution(int& width, int& height) override { EngineGetRequestedResolution(width, height); }
    int AntiAliasingSamples(int defaultSamples) override { return EngineAntiAliasingSamples(defaultSamples); }
    bool UsesLinearColorSpace() override { return EngineUsesLinearColorSpace(); }

    void GetScreenSize(int& width, int& height) override
    {
        width = GetScreenState().width;
        height = GetScreenState().height;
    }
    int UpdateScreenFromView(unsigned width, unsigned height, int orientation) override
    {
        return EngineUpdateSurfaceSize(width, height, orientation);
    }
    bool IsAutorotating() override { return EngineIsAutorotating(); }
    int RequestedOrientation() override { return EngineRequestedOrientation(); }
    bool IsOrientationAllowed(int orientation) override { return EngineIsOrientationAllowed(orientation); }
    void FinishRendering() override
    {
        if (PlayerLoopDevice* device = GetPlayerLoopDevice())
            device->FinishRendering();
    }
    bool UseOSAutorotation() override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr && settings->useOSAutorotation;
    }

    void UpdateTouchMouseEmulation() override
    {
        InputManager* input = GetInputManagerPtr();
        if (input == nullptr)
            return;
        TouchRecord touches[kMaxTouchMouseRecords];
        unsigned count = 0;
        // Touches away from the screen (a pointer's pinch) are no mouse.
        for (unsigned i = 0; count < kMaxTouchMouseRecords && i < ::GetTouchCount(); ++i)
            if (::GetTouch(i, touches[count]) && touches[count].type != ios::kTouchTypeIndirect)
                ++count;
        GetTouchMouseEmulation().Update(touches, count, *input, float(GetScreenState().height), GetEventQueue());
    }

    void QueueAcceleration(float x, float y, float z, double timestamp) override
    {
        QueueAccelerationSample(x, y, z, timestamp);
    }
    void SetGyroRotationRate(float x, float y, float z) override { Set3(GetMotionValues().gyroRotationRate, x, y, z); }
    void SetGyroRotationRateUnbiased(float x, float y, float z) override
    {
        Set3(GetMotionValues().gyroRotationRateUnbiased, x, y, z);
    }
    void SetUserAcceleration(float x, float y, float z) override { Set3(GetMotionValues().userAcceleration, x, y, z); }
    void SetGravity(float x, float y, float z) override { Set3(GetMotionValues().gravity, x, y, z); }
    void SetAttitude(float x, float y, float z, float w) override
    {
        float* attitude = GetMotionValues().attitude;
        attitude[0] = x;
        attitude[1] = y;
        attitude[2] = z;
        attitude[3] = w;
    }
    void SetJoystickAxis(int joystick, int axis, float value) override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->StoreJoystickAxisValue(joystick, axis, value);
    }
    int KeyCodeForName(const std::string& name) override { return KeyCodeFromName(name); }
    void SetJoystickButton(int key, bool pressed) override
    {
        if (InputManager* input = GetInputManagerPtr())
            if (key >= 0 && key < kKeyCodeCount)
                input->ApplyKeyTransition(key, pressed);
    }
    int AccelerometerFrequency() override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->accelerometerFrequency : 60;
    }
    void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                         float verticalAccuracy) override
    {
        ::SetLastLocation(timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy);
    }
    void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                        double timestamp) override
    {
        ::SetLastHeading(magneticHeading, trueHeading, rawX, rawY, rawZ, timestamp);
    }

    ~EngineShellEngine() override
    {
        for (SurfaceRecord* record : m_Surfaces)
            delete record;
    }

private:
    SurfaceRecord* NewRecord()
    {
        SurfaceRecord* record = new SurfaceRecord();
        m_Surfaces.insert(record);
        return record;
    }
    static void Set3(float* target, float x, float y, float z)
    {
        target[0] = x;
        target[1] = y;
        target[2] = z;
    }

    std::set<SurfaceRecord*> m_Surfaces;
    RenderSurfaceBase* m_MainColor = nullptr;
    RenderSurfaceBase* m_MainDepth = nullptr;
    uint32_t m_Bound[2] = {0, 0};
};
}

ShellEngine& GetEngineShellEngine()
{
    static EngineShellEngine engine;
    return engine;
}

void InstallEngineShellEngine()
{
    SetShellEngine(&GetEngineShellEngine());
}
