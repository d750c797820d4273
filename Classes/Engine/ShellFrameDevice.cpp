#include "Classes/Engine/ShellFrameDevice.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "Classes/VR/VRDevice.h"
#include "Classes/Zorvo/AppController.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
class ShellFrameDevice final : public GfxDevice, public VRGraphics
{
public:
    explicit ShellFrameDevice(GfxDeviceRenderer renderer) : GfxDevice(renderer) {}

    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void BeginFrame() override
    {
        m_InsideFrame = true;
        const float* c = kFrameBackgroundColor;
        ClearCurrentTarget(Vector4f(c[0], c[1], c[2], c[3]), 1.0f, 0);
    }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentBackBuffer() override { ShellFramePresented(nullptr); }
    void FinishRendering() override { glFinish(); }
    bool IsValidState() override { return true; }

    // The frame's target is the framebuffer the frame start bound; its rows come bottom first.
    bool ReadbackImage(int x, int y, int width, int height, uint8_t* rgbaPixels) override
    {
        if (width <= 0 || height <= 0 || rgbaPixels == nullptr)
            return false;
        while (glGetError() != GL_NO_ERROR)
        {
        }
        const size_t row = static_cast<size_t>(width) * 4;
        std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (glGetError() != GL_NO_ERROR)
            return false;
        for (int r = 0; r < height; ++r)
            std::memcpy(rgbaPixels + row * static_cast<size_t>(r), pixels.data() + row * static_cast<size_t>(height - 1 - r),
                        row);
        return true;
    }

    void ClearCurrentTarget(const Vector4f& color, float depth, int stencil) override
    {
        glClearColor(color.x, color.y, color.z, color.w);
        glClearDepthf(depth);
        glClearStencil(stencil);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    int GetRendererCode() override { return GetRenderer(); }

private:
    bool m_SRGBWrite = false;
};

ShellFrameDevice gES2Device(RendererOpenGLES20);
ShellFrameDevice gES3Device(RendererOpenGLES3x);
ShellFrameDevice* gInstalled = nullptr;
}

void InstallShellFrameDevice()
{
    RemoveShellFrameDevice();
    gInstalled = GetSelectedRenderingAPI() == apiOpenGLES2 ? &gES2Device : &gES3Device;
    SetGfxDevice(gInstalled);
    SetPlayerLoopGfxDevice(gInstalled);
    SetVRGraphics(gInstalled);
}

void RemoveShellFrameDevice()
{
    if (gInstalled == nullptr)
        return;
    SetPlayerLoopGfxDevice(nullptr);
    if (GetGfxDevicePtr() == gInstalled)
        SetGfxDevice(nullptr);
    SetVRGraphics(nullptr);
    gInstalled = nullptr;
}

bool IsShellFrameDeviceInstalled()
{
    return gInstalled != nullptr;
}

GfxDevice* GetShellFrameDevice()
{
    return gInstalled;
}
