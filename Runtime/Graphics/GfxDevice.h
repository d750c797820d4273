#pragma once
// The graphics device as the engine core sees it: its renderer, the frame (begin, end, finish,
// present), the device-lost state, sRGB writes, the stereo eye, frame statistics, default
// render-texture formats, CPU fences in the render-command stream and the read-back of the current
// frame. Start-up creates the device and installs it with SetGfxDevice; it lives until the engine
// shuts down.

#include <cstdint>
#include <string>

// Every device carries one of these ids.
enum GfxDeviceRenderer : int32_t
{
    RendererNull = 4, // no graphics
    RendererOpenGLES20 = 8,
    RendererOpenGLES3x = 11,
    RendererMetal = 16,
    RendererOpenGLCore = 17,
};

// Whether the renderer belongs to the OpenGL family {8, 11, 17}.
bool IsOpenGLRenderer(int renderer);

// The frame-timing part of a device's statistics.
struct GfxDeviceFrameStats
{
    // Host monotonic clock, seconds; set by BeginFrameStats.
    double frameStartTime = 0.0;
    // EndFrameStats adds the time since the last frame start.
    float clientFrameTime = 0.0f;
    // True between BeginFrameStats and EndFrameStats.
    bool timing = false;
};

class GfxDevice
{
public:
    virtual ~GfxDevice();

    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }

    // Forgets every cached state so that the next setting of each reaches the GPU.
    virtual void InvalidateState() {}
    // A native render plugin draws with the device between these two.
    virtual void BeginPluginRendering() { InvalidateState(); }
    virtual void EndPluginRendering() { InvalidateState(); }
    // The API level the device was created with; 0 when it has none.
    virtual int GetDeviceLevel() const { return 0; }

    // Stores the flag; a real device also flips its device projection when the flag changes.
    virtual void SetInvertProjectionMatrix(bool invert) { m_InvertProjection = invert; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjection; }

    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;

    // The frame: BeginFrame, the passes, EndFrame, then PresentFrame. IsInsideFrame answers whether
    // the frame has begun.
    virtual bool IsInsideFrame() const { return m_InsideFrame; }
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentBackBuffer() = 0;
    // The argument is not read; callers pass null.
    virtual void PresentFrame(void* /*presentArgument*/ = nullptr) { PresentBackBuffer(); }
    // Waits until the GPU has finished all submitted work.
    virtual void FinishRendering() = 0;

    // False while the device is lost; HandleInvalidState tries to recover and answers whether the
    // device is usable again.
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }

    // Selects the left (0) or right (1) back buffer of a stereo display.
    virtual void SetStereoTarget(int /*eye*/) {}

    // Frame statistics. Resetting clears the per-frame counters and leaves the frame times alone;
    // the end of a frame adds the time since the last start to the client frame time.
    virtual void ResetFrameStats() {}
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    const GfxDeviceFrameStats& GetFrameStats() const { return m_FrameStats; }

    // Releases the device's own GPU resources at engine cleanup.
    virtual void ReleaseDeviceResources() {}

    // The base device answers 0 and 2; a real device answers its own configured formats.
    virtual int GetDefaultRTFormat() const { return 0; }
    virtual int GetDefaultHDRRTFormat() const { return 2; }

    // Devices without a render thread place no fences (id 0) and never wait.
    virtual uint32_t PlaceCPUFence() { return 0; }
    virtual void WaitCPUFence(uint32_t /*fence*/) {}

    // Copies the pixels of the current frame in the rectangle into width x height RGBA pixels, the top
    // row of the frame first (the order in which picture files store rows). False on failure.
    virtual bool ReadbackImage(int x, int y, int width, int height, uint8_t* rgbaPixels) = 0;

protected:
    explicit GfxDevice(GfxDeviceRenderer renderer) : m_Renderer(renderer) {}

    GfxDeviceRenderer m_Renderer;
    bool m_InsideFrame = false;
    bool m_InvertProjection = false;
    GfxDeviceFrameStats m_FrameStats;
};

// The device installed by start-up; null while none exists.
GfxDevice* GetGfxDevicePtr();
GfxDevice& GetGfxDevice();
bool IsGfxDeviceCreated();
void SetGfxDevice(GfxDevice* device);

// A new device for the renderer, allocated with the graphics-device memory label: the null device
// for RendererNull; null for the renderers whose backends are not part of this build.
GfxDevice* CreateRealGfxDevice(int renderer);
// Destroys a device made by CreateRealGfxDevice; null does nothing. The caller uninstalls it first.
void DestroyGfxDevice(GfxDevice* device);

// Facts about the graphics driver that the requirement check reads.
struct GpuDriverInfo
{
    int level = 0; // the device's API level
    int majorVersion = 0;
    int minorVersion = 0;
    std::string rendererString;
};

// Whether the driver offers the API version that a device of the renderer was created for: empty
// when it does, else the message. Devices outside the OpenGL family always pass.
std::string GetGpuRequirementError(int renderer, const GpuDriverInfo& driver);
// The check for the current device (empty when there is none). The null device always passes.
std::string CheckGPUSupport();
